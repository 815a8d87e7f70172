/*
 * Lists the frozen goods of a freeze that were not counted, either one row per product or as a
 * matrix with sizes across. The radio buttons hold the choice: FillData picks the matching format
 * key and then runs FillList or FillSizeView. Both reset the grid through BuildListColumns and
 * query the same procedure with the freeze name and the style filter. init must supply the freeze
 * name before the first activation, which starts the first fill.
 */
#include "stocktake/frmQueryUnInputQty.h"

#include "common/money.h"
#include "common/sizematrix.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "reportframe/module.h"
#include "stocktake/frmFilter.h"
#include "stocktake/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace zq::stocktake {

namespace {

// With '0' or '1' appended this is the format key of the list or the size view, so each keeps its
// own column widths.
const QString UnInputName = QStringLiteral("frmQueryUnInputQty");
constexpr qint64 UnInputListTotal = 0xA4FFF7;

// The key is both the recordset field and the grid's column key, so one entry ties a column to its
// data.
struct UnInputColumn {
    const char *key;
    const char *caption;
};
const UnInputColumn UnInputList[] = {{"FName", "商品名称"}, {"FUnit", "单位"},      {"FPurYear", "采购年度"},
                                     {"FProductNo", "货号"}, {"FStockQty", "库存数"}, {"FRetailPrice", "零售价"}};


// showColor is 0 for one row per product and 1 for rows by colour and size. The connection belongs
// to the caller, because the size view goes on reading from it after this call.
db::RecordsetPtr runUnInput(db::Connection &cn, const QString &backName, int showColor, const QString &productNo,
                            int userId)
{
    return cn.OpenRecordset(QStringLiteral("select * from sp_GenPdUnInput(?, ?, ?, ?)"),
                            {backName, showColor, productNo, userId});
}

}  // namespace

frmQueryUnInputQty::frmQueryUnInputQty(QWidget *parent)
    : ReportWindow(reportModule(), UnInputName, QStringLiteral("未盘点到的货号"), UnInputName + QLatin1Char('0'),
                   QStringLiteral("未输入盘点货号"), parent)
{
    auto *grid = new QGridLayout(panel());
    grid->addWidget(addTitleLabel(QStringLiteral("未盘点到的货号")), 0, 0, 2, 1);
    auto *note = new QLabel(QStringLiteral("注意：明细到货号是指未盘点到的货号，明细到尺码是指未盘点到的尺码，会存在一个货号"
                                           "部份尺码未盘到的情况，导致查询的结果数量可能不一致"),
                            panel());
    note->setWordWrap(true);
    QFont noteFont(QStringLiteral("宋体"));
    noteFont.setPointSizeF(10.5);
    note->setFont(noteFont);
    note->setStyleSheet(QStringLiteral("color: blue"));
    grid->addWidget(note, 0, 1, 1, 3);
    opt[0] = new QRadioButton(QStringLiteral("明细到货号"), panel());
    opt[1] = new QRadioButton(QStringLiteral("明细到尺码"), panel());
    opt[0]->setObjectName(QStringLiteral("opt0"));
    opt[1]->setObjectName(QStringLiteral("opt1"));
    // setChecked does not emit clicked, so neither this line nor init starts a query; only the
    // user's click does.
    opt[0]->setChecked(true);
    grid->addWidget(opt[0], 1, 1);
    grid->addWidget(opt[1], 1, 2);
    grid->setColumnStretch(3, 1);
    addTools({{"print", "打印"}, {"pageset", "设置表格格式"}, {"excel", "导出"}, {"refresh", "刷新"},
              {"filter", "筛选"}, {"exit", "关闭"}});
    Flex->setEditable(ui::FlexGrid::EditNone);
    for (QRadioButton *o : opt) connect(o, &QRadioButton::clicked, this, [this] { FillData(); });
}

// Only stores the choice and loads nothing. The two buttons share a parent and exclude each other,
// so checking the second clears the first.
void frmQueryUnInputQty::init(const QString &CurBackName, int ShowSize)
{
    m_backName = CurBackName;
    if (ShowSize != 0) opt[1]->setChecked(true);
}

bool frmQueryUnInputQty::sizeView() const { return opt[1]->isChecked(); }

bool frmQueryUnInputQty::runCriteria()
{
    frmFilter dialog(this);
    dialog.exec();
    // A cancelled filter leaves the previous style number in force.
    if (!dialog.OK()) return false;
    m_productNo = dialog.ProductNo();
    return true;
}

void frmQueryUnInputQty::FillData()
{
    // Set before filling, since both views read formatKey() for their saved layout.
    setFormatKey(UnInputName + (sizeView() ? QLatin1Char('1') : QLatin1Char('0')));
    if (sizeView())
        FillSizeView();
    else
        FillList();
}

// Cutting the grid to its header row drops all earlier results, so every fill starts from an empty
// grid.
void frmQueryUnInputQty::BuildListColumns()
{
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setCols(int(std::size(UnInputList)));
    // Set back each time because the same grid also serves the size matrix.
    Flex->setMergeCells(ui::FlexGrid::MergeNever);
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, QString::fromLatin1(UnInputList[c].key));
        Flex->setTextMatrix(0, c, QString::fromUtf8(UnInputList[c].caption));
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    module().SetGridFormat(Flex, formatKey(), false);
}

void frmQueryUnInputQty::FillList()
{
    ui::WaitCursor wait;
    try {
        db::Connection cn(module().GetConnString());
        // The query runs before the columns are rebuilt, so if it fails the previous rows stay on
        // screen.
        auto rs = runUnInput(cn, m_backName, 0, m_productNo, module().GetUserID());
        BuildListColumns();
        Currency total;
        for (; !rs->Eof(); rs->MoveNext()) {
            // Row 0 is the header, so the old row count is the index of the new row: the first
            // product lands in row 1.
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            total += Currency::fromVariant(rs->Fields(QStringLiteral("FStockQty")));
            for (int c = 0; c < Flex->Cols(); ++c) {
                // Fields are found by the column's key, not its position, so the values stay right
                // in any column order.
                const QString key = Flex->ColKey(c);
                const QVariant v = rs->Fields(key);
                if (v.isNull()) continue;
                if (key.contains(QLatin1String("Amount")) || key.contains(QLatin1String("Price"))) {
                    // A price of zero leaves the cell blank, while a stock quantity of zero is
                    // written out.
                    if (Currency::fromVariant(v) != Currency()) Flex->setTextMatrix(row, c, common::moneyText(Currency::fromVariant(v)));
                } else if (db::isExactDecimal(v)) {
                    Flex->setTextMatrix(row, c, Currency::fromVariant(v).toString());
                } else {
                    Flex->setTextMatrix(row, c, v.toString());
                }
            }
        }
        // An empty result shows only the header, without a total of zero. Three products with 5, 2
        // and 1 in stock fill rows 1 to 3, and row 4 then shows 8.
        if (Flex->Rows() > 1) {
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FProductNo")), QStringLiteral("合计"));
            Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FStockQty")), total.toString());
            Flex->setCellBackColor(row, 0, row, Flex->Cols() - 1, UnInputListTotal);
            Flex->setRow(1);
            Flex->setCol(1);
        }
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

// Collects the rows first and lets the shared size matrix code lay them out, since one line of the
// matrix gathers several size rows of the query.
void frmQueryUnInputQty::FillSizeView()
{
    ui::WaitCursor wait;
    try {
        BuildListColumns();
        // The procedure's size groups are read on the connection that ran it.
        db::Connection cn(module().GetConnString());
        auto rs = runUnInput(cn, m_backName, 1, m_productNo, module().GetUserID());
        const std::vector<common::SizeName> sizes = common::readSizeGroups(cn);
        const QStringList lead = {QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("采购年度"),
                                  QStringLiteral("货号"), QStringLiteral("颜色")};
        const std::vector<common::TailColumn> tail = {
            {"FStockQty", QStringLiteral("库存数"), ui::FlexGrid::AlignRightCenter, 0},
            {"FRetailPrice", QStringLiteral("零售价"), ui::FlexGrid::AlignRightCenter, 0}};
        const common::SizeHeader header = common::buildMatrixColumns(*Flex, lead, sizes, tail, 500);
        // Must follow the order of the captions in lead, because the keys are assigned by
        // position.
        const char *leadKeys[] = {"FName", "FUnit", "FPurYear", "FProductNo", "FColor"};
        for (int c = 0; c < 5; ++c) {
            Flex->setColKey(c, QString::fromLatin1(leadKeys[c]));
            Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
        }
        // Between the 5 leading and 2 trailing columns lie the sizes. With 8 size columns the grid
        // has 15, and columns 5 to 12 get an empty key.
        for (int c = 5; c < Flex->Cols() - 2; ++c) Flex->setColKey(c, QString());
        // The widths saved under the size view's key, by column key.
        auto widths = cn.OpenRecordset(QStringLiteral("select FColKey, FColWidth from t_BillFormat where FBillName = ? "
                                                      "order by FColID"),
                                       {formatKey()});
        for (; !widths->Eof(); widths->MoveNext()) {
            const QString key = widths->value(0).toString();
            // An empty key is skipped, otherwise a saved width could be looked up among the size
            // columns. A key the grid no longer has gives a negative index and is skipped too.
            const int c = key.isEmpty() ? -1 : Flex->ColIndex(key);
            if (c >= 0) Flex->setColWidth(c, widths->value(1).toInt());
        }

        std::vector<common::MatrixRecord> records;
        for (; !rs->Eof(); rs->MoveNext()) {
            // One record is one size of one colour of a style; item and row tell the matrix which
            // records belong together.
            common::MatrixRecord r;
            r.item = rs->Fields(QStringLiteral("FProductNo")).toString();
            r.row = rs->Fields(QStringLiteral("FColor")).toString();
            r.cells = {{"FProductNo", r.item},
                       {"FName", rs->Fields(QStringLiteral("FName")).toString()},
                       {"FColor", r.row},
                       {"FUnit", rs->Fields(QStringLiteral("FUnit")).toString()},
                       {"FPurYear", rs->Fields(QStringLiteral("FPurYear")).toString()},
                       {"FRetailPrice", common::moneyText(Currency::fromVariant(rs->Fields(QStringLiteral("FRetailPrice"))))}};
            r.sizeId = rs->Fields(QStringLiteral("FSizeID")).toInt();
            // Only a positive id names a size; for other rows the size stays unset.
            if (r.sizeId > 0) r.size = rs->Fields(QStringLiteral("FSize"));
            r.qty = Currency::fromVariant(rs->Fields(QStringLiteral("FStockQty")));
            records.push_back(std::move(r));
        }
        auto options = common::MatrixOptions::products();
        // Names the quantity column declared in tail above; the two must agree for the line
        // quantities to find their column.
        options.qtyKey = "FStockQty";
        options.colors = {0xFFF4F0, 0xA4FFF7, 0xFFFFC0};
        common::fillSizeMatrix(*Flex, header, records, false, options);
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

}  // namespace zq::stocktake
