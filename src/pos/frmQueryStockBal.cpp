/*
 * Queries the stock of styles by part of their number and shows it as a matrix of sizes. A query
 * runs in a fixed order: GetStockRows reads the records and the size groups, BuildSizeHeader makes
 * the columns from those groups, and fillSizeMatrix puts the quantities under them. m_header links
 * the last two steps, so it must be rebuilt before each fill.
 */
#include "pos/frmQueryStockBal.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/counterdata.h"
#include "pos/module.h"
#include "ui/button.h"
#include "ui/colors.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zq::pos {

namespace {

const QString QueryForm = QStringLiteral("frmQueryStockBal");
// At 1440 twips to the inch this is about 33 pixels on a 96 dpi screen.
constexpr int QuerySizeWidth = 500;   // twips
constexpr int QueryStockTimeout = 240;   // seconds: the stock of a large database takes long

// Starts from the product matrix settings and replaces only the colours.
common::MatrixOptions queryOptions()
{
    auto options = common::MatrixOptions::products();
    options.colors = {ui::rgb(240, 244, 255), ui::rgb(0, 128, 0), ui::rgb(192, 255, 255)};
    return options;
}

}  // namespace

// The four parameters are bound in order: date, store, user, number. Stock without a size survives
// the left join with size id 0 and a null size name, and a product with no t_Item row counts as
// not deleted. The ordering keeps the rows of one style and colour together.
StockQueryRows GetStockRows(const QString &cnStr, int userId, const QString &productNo, const QString &stockName)
{
    // Stock up to a day far ahead in the store of the name (empty: every
    // store; a user bound to a store gets his), the stores summed into one;
    // style numbers containing the text as typed (search kind 1), so a quote
    // or a % is a plain character.
    static const QString sql = QStringLiteral(
        "select coalesce(t2.FSizeID, 0) as FSizeID, t2.FProductNo, t1.FColor, t3.FName as FSize, t1.FQty "
        "from sp_GetICInventory(?::date, ?::varchar, 0, 1, ?::integer, null, null, 1::smallint, ?::varchar) t1 "
        "join t_ICItem t2 on t2.FItemID = t1.FItemID "
        "left join t_Size t3 on t3.FItemID = t1.FSizeID "
        "left join t_Item t4 on t4.FItemID = t1.FItemID "
        "where coalesce(t4.FDeleted, 0) = 0 "
        "order by t2.FProductNo, t1.FColor, t3.FNumber");
    db::Connection cn(cnStr);
    // Set before the query is opened, so that the long stock query runs under it.
    cn.setCommandTimeout(QueryStockTimeout);
    auto rows = cn.OpenRecordset(sql, {QDate(2099, 1, 1), stockName, userId, productNo});
    StockQueryRows out;
    out.sizes = common::readSizeGroups(cn);
    for (; !rows->Eof(); rows->MoveNext()) {
        db::Recordset &r = *rows;
        common::MatrixRecord m;
        m.item = r["FProductNo"].toString();
        const QString color = r["FColor"].toString();
        // "Red" and "Red " both give the row key "Red" and so share one matrix row, while the cell
        // text keeps the colour as stored.
        m.row = color.trimmed();   // colours told apart without their blanks
        m.cells = {{"FProductNo", m.item}, {"FColor", color}};
        m.sizeId = r["FSizeID"].toInt();
        // Kept as a plain value instead of text, so a missing size name can still be told from an
        // empty one.
        m.size = r["FSize"].Value();
        m.qty = r["FQty"].toCurrency();
        out.records.push_back(std::move(m));
    }
    return out;
}

frmQueryStockBal::frmQueryStockBal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QueryForm);
    setWindowTitle(QStringLiteral("单品库存查询"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    txtProductNo = new QLineEdit(this);
    txtProductNo->setObjectName(QStringLiteral("txtProductNo"));
    cmbStock = new QComboBox(this);
    cmbStock->setObjectName(QStringLiteral("cmbStock"));
    cmbStock->setEditable(true);
    // A store name can be typed freely, and Enter does not add it to the list.
    cmbStock->setInsertPolicy(QComboBox::NoInsert);
    cmbStock->setMinimumContentsLength(12);
    cmdOK = ui::namedButton(this, "cmdOK", "查询(&Q)");
    cmdExit = ui::namedButton(this, "cmdExit", "关闭(&C)");
    top->addWidget(new QLabel(QStringLiteral("查询货号："), this));
    top->addWidget(txtProductNo);
    top->addWidget(new QLabel(QStringLiteral("查询仓库："), this));
    top->addWidget(cmbStock);
    top->addWidget(cmdOK);
    top->addWidget(cmdExit);
    top->addStretch();

    FlexStock = new ui::FlexGrid(this);
    FlexStock->setObjectName(QStringLiteral("FlexStock"));
    FlexStock->setEditable(ui::FlexGrid::EditNone);
    layout->addWidget(FlexStock, 1);
    resize(ui::twipsSize(9600, 6000));

    connect(cmdOK, &QPushButton::clicked, this, &frmQueryStockBal::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtProductNo, &QLineEdit::returnPressed, this, &frmQueryStockBal::cmdOK_Click);
    connect(cmbStock->lineEdit(), &QLineEdit::returnPressed, this, &frmQueryStockBal::cmdOK_Click);
    // The grid keeps Esc for itself; here it closes the window all the same.
    connect(FlexStock, &ui::FlexGrid::KeyPress, this, [this](int &keyAscii) {
        if (keyAscii == 27) reject();
    });

    // Opening: a bare header, the store list.
    FlexStock->setRows(1);
    FlexStock->setFixedRows(1);
    FlexStock->setFixedCols(0);
    FlexStock->setCols(2);
    FlexStock->setColKey(0, QStringLiteral("FProductNo"));
    FlexStock->setColKey(1, QStringLiteral("FColor"));
    FlexStock->setTextMatrix(0, 0, QStringLiteral("货号"));
    FlexStock->setTextMatrix(0, 1, QStringLiteral("颜色"));
    FlexStock->setColWidth(0, 1500);
    FlexStock->setColWidth(1, 1000);
    for (int c = 0; c < 2; ++c) FlexStock->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    FlexStock->setRowHeight(-1, 280);
    try {
        // A failure here is shown and the window still opens; a store name can then be typed by
        // hand.
        cmbStock->addItems(storeNames(GetConnString()));
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Adding items to an empty combo box selects the first one. Clearing that leaves the box
    // blank, which the query takes as all stores.
    cmbStock->setCurrentIndex(-1);
}

// Sets the text, not an index, so it works for a name that is not in the list. Call it after
// construction, which blanks the box.
void frmQueryStockBal::setStockname(const QString &name) { cmbStock->setEditText(name); }

void frmQueryStockBal::cmdOK_Click()
{
    // An empty number would match every style, so no query is run. An empty store is allowed.
    if (txtProductNo->text().isEmpty()) return;
    ui::WaitCursor wait;
    try {
        // This comes before any change to the grid: if the query throws, the previous result stays
        // on screen.
        const StockQueryRows rows = GetStockRows(GetConnString(), GetUserID(), txtProductNo->text(), cmbStock->currentText());
        BuildSizeHeader(rows.sizes);
        const Currency total = common::fillSizeMatrix(*FlexStock, m_header, rows.records, false, queryOptions());
        wait.restore();
        // The grid takes the focus only for a total other than zero. Stock of 5 in one size and -5
        // in another adds up to 0, so the focus stays where it was although rows are shown.
        if (!total.isZero()) FlexStock->setFocus();
    } catch (const Error &e) {
        // Restored before the message, so the box does not appear under a wait cursor.
        wait.restore();
        ui::showError(e);
    }
}

void frmQueryStockBal::BuildSizeHeader(const std::vector<common::SizeName> &sizes)
{
    m_header = common::buildMatrixColumns(*FlexStock, {QStringLiteral("货号"), QStringLiteral("颜色")}, sizes,
                                          {{"FQty", QStringLiteral("库存数"), ui::FlexGrid::AlignCenterCenter, 0}},
                                          QuerySizeWidth);
    // Applied after the columns are built, because every query builds them anew.
    SetGridFormat(FlexStock, QueryForm);
}

}  // namespace zq::pos
