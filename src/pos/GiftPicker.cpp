/*
 * Builds the search row and goods grid that a derived window places in its layout, fills the grid
 * from a recordset and hands back the row the clerk takes. The buttons and the Enter key both lead
 * to the same two steps, FillList and then cmdGet_Click. showGoods writes each goods row into the
 * grid as text, ids included, and cmdGet_Click parses the same cells back into the members behind
 * the getters. The grid is thus the only store between the two, and a change to how a cell is
 * written must be matched where it is read.
 */
#include "pos/GiftPicker.h"

#include "db/condition.h"
#include "pos/module.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::pos {

namespace {
// Key and heading of each grid column in display order. Code finds columns by key, except that
// addSearchAndList right-aligns index 4, the retail price, so reordering this table means changing
// that index too. The columns without a heading carry ids and cost for cmdGet_Click and are
// hidden.
const char *const GoodsCols[][2] = {{"FName", "品名"},       {"FProductNo", "货号"}, {"FColor", "颜色"},
                                    {"FSize", "尺码"},       {"FRetailPrice", "零售价"}, {"FQty", "赠送数量"},
                                    {"FStockQty", "库存数"},
                                    {"FSupplier", "供应商"}, {"FPp", "品牌"},        {"FPurYear", "采购年度"},
                                    {"FItemID", ""},         {"FUnitCost", ""},      {"FSize_ID", ""}};
}  // namespace

// The three arguments are pasted in as SQL text, so they must be fragments and not values. `from`
// has to bring its own "from" and name the product table i, which the later joins refer to. A
// placeholder inside quantity or unitCost would come before the store's name and shift the
// binding. The left joins keep a product without colours or sizes as one row with nulls there.
QString goodsQuery(const QString &quantity, const QString &unitCost, const QString &from)
{
    // 库存数 is what the store holds of the colour and size, beside what
    // the scheme gives: a clerk picks a gift the shelf has.
    return QStringLiteral("select i.FItemID, i.FProductNo, i.FName, i.Fpp, sp.FName as FSupplier, i.FPurYear, i.FQuarter, "
                          "i.FRetailPrice_1, %1 as FQty, %2 as FUnitCost, c.FColor, sz.FItemID as FSize_ID, "
                          "sz.FName as FSize, (select coalesce(sum(q.FQty), 0) from t_Stock st, "
                          "zq_StockAt(current_date, st.FItemID, i.FItemID, c.FColor, sz.FItemID) q "
                          "where st.FName = ?) as FStockQty %3 "
                          "left join t_Supplier sp on sp.FItemID = i.FSupplierID "
                          "left join t_Color c on c.FItemID = i.FItemID "
                          "left join t_Size sz on sz.FParentID > 0 and sz.FParentID = i.FSizeID ")
        .arg(quantity, unitCost, from);
}

GiftPicker::GiftPicker(const QString &formName, const QString &caption, QWidget *parent) : QDialog(parent), m_form(formName)
{
    setObjectName(formName);
    setWindowTitle(caption);
}

void GiftPicker::addSearchAndList(QVBoxLayout *layout)
{
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("货号/条码："), this));
    search->addWidget(cmbValue, 1);
    auto *query = ui::namedButton(this, "cmdQuery", "搜(&Q)");
    auto *all = ui::namedButton(this, "cmdShowAll", "显示全部赠品");
    auto *get = ui::namedButton(this, "cmdGet", "取回赠品");
    for (QWidget *b : {query, all, get}) search->addWidget(b);
    layout->addLayout(search);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setCols(int(std::size(GoodsCols)));
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, QLatin1String(GoodsCols[c][0]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(GoodsCols[c][1]));
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        Flex->setColAlignment(c, c == 4 ? ui::FlexGrid::AlignRightCenter : ui::FlexGrid::AlignLeftCenter);
    }
    Flex->setEditable(ui::FlexGrid::EditNone);
    SetGridFormat(Flex, m_form);
    // Hidden after SetGridFormat has run, so the last word on these three columns is here.
    for (const char *key : {"FItemID", "FUnitCost", "FSize_ID"}) Flex->setColHidden(Flex->ColIndex(QLatin1String(key)), true);
    layout->addWidget(Flex, 1);

    connect(query, &QPushButton::clicked, this, [this] {
        FillList();
        Flex->setFocus();
    });
    // With the box emptied, the pattern from productNoPattern is "%%", which matches every number
    // that is not null.
    connect(all, &QPushButton::clicked, this, [this] {
        cmbValue->setEditText(QString());
        FillList();
    });
    connect(get, &QPushButton::clicked, this, &GiftPicker::cmdGet_Click);
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) { SaveGridWidths(Flex, m_form); });
    cmbValue->installEventFilter(this);
    Flex->installEventFilter(this);
}

QString GiftPicker::productNoPattern() const
{
    return QLatin1Char('%') + db::likeLiteral(cmbValue->currentText()) + QLatin1Char('%');
}

void GiftPicker::showGoods(db::Recordset &rs)
{
    // Shrinking to the heading row drops the previous result. The row count before growing is then
    // the new row's index: with the heading alone it is 1, the first goods row.
    Flex->setRows(1);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = Flex->Rows();
        Flex->setRows(r + 1);
        auto put = [&](const char *key, const QString &text) { Flex->setTextMatrix(r, Flex->ColIndex(QLatin1String(key)), text); };
        for (const char *key : {"FProductNo", "FName", "FPp", "FSupplier", "FItemID", "FSize_ID", "FColor", "FSize"})
            put(key, rs.value(QLatin1String(key)).toString());
        // Year and quarter share one cell: 2023 and 3 show as "2023.3", and a null part is left
        // out together with its dot.
        QStringList year;
        for (const char *part : {"FPurYear", "FQuarter"})
            if (!rs.value(QLatin1String(part)).isNull()) year << rs.value(QLatin1String(part)).toString();
        put("FPurYear", year.join(QLatin1Char('.')));
        if (!rs.value(QStringLiteral("FRetailPrice_1")).isNull())
            put("FRetailPrice", vb::Format(rs.value(QStringLiteral("FRetailPrice_1")), QStringLiteral("#,0.00")));
        put("FQty", plainNumber(Currency::fromVariant(rs.value(QStringLiteral("FQty")))));
        put("FStockQty", plainNumber(Currency::fromVariant(rs.value(QStringLiteral("FStockQty")))));
        put("FUnitCost", plainNumber(Currency::fromVariant(rs.value(QStringLiteral("FUnitCost")))));
    }
    // The first goods row is selected at once, so Enter in the grid can take it without a further
    // move.
    if (Flex->Rows() > 1) Flex->Select(1, 0);
}

void GiftPicker::cmdGet_Click()
{
    const int r = Flex->Row();
    // Row 0 is the heading. With an empty list the click does nothing and the window stays open.
    if (r < 1 || r >= Flex->Rows()) return;
    auto cell = [&](const char *key) { return Flex->TextMatrix(r, Flex->ColIndex(QLatin1String(key))); };
    // Cells hold text, so whole numbers are parsed back and rounded half to even: "2.5" gives 2
    // and "3.5" gives 4.
    auto whole = [&](const char *key) { return int(leadingNumber(cell(key)).roundHalfEven(0).toInt64Truncated()); };
    m_itemId = whole("FItemID");
    m_qty = whole("FQty");
    m_sizeId = whole("FSize_ID");
    m_productNo = cell("FProductNo");
    m_name = cell("FName");
    m_color = cell("FColor");
    m_size = cell("FSize");
    m_unitCost = leadingNumber(cell("FUnitCost"));
    // showGoods writes the price with thousands separators, as in "1,234.50", so the commas go
    // before the number is parsed.
    m_retail = leadingNumber(cell("FRetailPrice").remove(QLatin1Char(',')));
    m_ok = true;
    accept();
}

// Enter is offered to enterIn first, so a derived window can handle its own boxes. Both Enter keys
// are then swallowed even when nothing was done, because QDialog would otherwise press its default
// button.
bool GiftPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (enterIn(watched)) return true;
            if (watched == cmbValue) {
                FillList();
                Flex->setFocus();
            } else if (watched == Flex) {
                cmdGet_Click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::pos
