/*
 * Supplies a SummaryWindow with the stock summary by bill kind: its options, its columns, its rows
 * and the ledger opened from a row. kindShow turns the criteria into columns, and kindFill uses
 * those column keys as the field names it reads from the recordset, so the columns must be laid
 * before the fill. The grouping test against "货号" stands in both and has to agree. The "stockmxz"
 * tool, which is also the double click, goes through rowLedger to presetLedger with the criteria's
 * dates.
 */
#include "stockman/summaries.h"

#include "core/error.h"
#include "db/recordset.h"
#include "stockman/kinddialog.h"
#include "stockman/module.h"
#include "stockman/runreport.h"
#include "stockman/stockmandata.h"
#include "stockman/summarygrid.h"
#include "ui/flexgrid.h"

#include <QLabel>

namespace zq::stockman {

namespace {

void kindShow(SummaryWindow &w, const SummaryCriteria &c)
{
    ui::FlexGrid *Flex = w.Flex;
    w.label("lblDate")->setText(QStringLiteral("起止日期：") + shortDate(c.FromDate) + QStringLiteral(" ～ ") +
                                shortDate(c.ToDate));
    w.label("Label1")->setText(c.QueryCaption);
    const QString in = QStringLiteral("入  库  数  量"), out = QStringLiteral("出  库  数  量");
    // Puts one caption in both header rows, for columns that belong to no receipt or issue group.
    auto same = [](const char *key, const char *caption, bool figure = false) {
        return GridColumn{QString::fromLatin1(key), QString::fromUtf8(caption), QString::fromUtf8(caption), 1000, figure};
    };
    std::vector<GridColumn> cols{same("FNumber", "商品代码"), same("FName", "商品名称"), same("FUnit", "单位"),
                                 same("FProductNo", "货号")};
    if (c.TotalName1 != QStringLiteral("货号")) {
        cols.push_back(same("FColor", "颜色"));
        cols.push_back(same("FSize", "尺码"));
    }
    cols.push_back(same("FBegQty", "期初结存", true));
    // The order here is the order on screen. The flag picks the upper caption, receipts or issues,
    // and the lower one names the kind. Kind 31 has two columns, F31_1 under receipts and F31_2
    // under issues. A new key must also be a field of tranTypeSummary's rows.
    const struct {
        const char *key, *caption;
        bool in;
    } kinds[] = {{"F112", "进货单", true},   {"F114", "退货单", true},   {"F115", "其他入库单", true},
                 {"F31_1", "调拨入库", true}, {"FSumIn", "小计", true},   {"F99", "Pos单", false},
                 {"F125", "其他出库", false}, {"F31_2", "调拨出库", false}, {"FSumOut", "小计", false}};
    for (const auto &k : kinds)
        cols.push_back({QString::fromLatin1(k.key), k.in ? in : out, QString::fromUtf8(k.caption), 1000, true});
    cols.push_back(same("FEndQty", "期末结存", true));
    layHeader(*Flex, cols);
    stockManModule().SetGridFormat(Flex, QStringLiteral("frmRp_TranTypeHzb"), false);
}

void kindFill(SummaryWindow &w, const SummaryCriteria &c)
{
    ui::FlexGrid *Flex = w.Flex;
    auto rs = tranTypeSummary(c.FromDate, c.ToDate, c.QuerySql, c.TranType, c.TotalName1 != QStringLiteral("货号"));
    // Rows 0 and 1 are the header; cutting back to them drops the rows of an earlier fill.
    Flex->setRows(2);
    const int cols = Flex->Cols();
    // Everything left of FBegQty is text, everything from it on is a quantity. That is column 4
    // when grouped by "货号" and column 6 when colour and size are shown.
    const int firstFigure = Flex->ColIndex(QStringLiteral("FBegQty"));
    std::vector<Currency> totals(static_cast<size_t>(cols));
    for (; !rs->Eof(); rs->MoveNext()) {
        std::vector<Currency> figures(static_cast<size_t>(cols));
        bool moved = false;
        for (int col = firstFigure; col < cols; ++col) {
            figures[size_t(col)] = Currency::fromVariant(rs->value(Flex->ColKey(col)));
            const QString key = Flex->ColKey(col);
            // Opening and closing don't count as movement: opening 10, no bills, closing 10 is not
            // moved. Receipts of 5 and issues of 5 are, though the closing equals the opening.
            if (key != QLatin1String("FBegQty") && key != QLatin1String("FEndQty") && !figures[size_t(col)].isZero())
                moved = true;
        }
        // "只显示有发生的商品": only rows that moved in the range.
        if (c.ShowOnlyHappen && !moved) continue;
        // The row is added after the test above, so a record passed over leaves no blank line.
        const int row = Flex->Rows();
        Flex->setRows(row + 1);
        for (int col = 0; col < cols; ++col) {
            if (col < firstFigure) {
                const QVariant v = rs->value(Flex->ColKey(col));
                if (!v.isNull()) Flex->setTextMatrix(row, col, v.toString());
            } else {
                Flex->setTextMatrix(row, col, quantityText(figures[size_t(col)]));
                // Adds up the rows shown; a product left out by ShowOnlyHappen doesn't enter the
                // total with its opening either.
                totals[size_t(col)] += figures[size_t(col)];
            }
        }
    }
    // No record was shown, so there is no total row.
    if (Flex->Rows() <= 2) return;
    const int row = Flex->Rows();
    Flex->setRows(row + 1);
    Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FName")), QStringLiteral("合计"));
    for (int col = firstFigure; col < cols; ++col) Flex->setTextMatrix(row, col, quantityText(totals[size_t(col)]));
}

}  // namespace

// Gives the ledger for the current row, or nullptr when that row is part of the header; callers
// must test for it.
QWidget *rowLedger(SummaryWindow &w)
{
    ui::FlexGrid *Flex = w.Flex;
    const int row = Flex->Row();
    if (row < Flex->FixedRows()) return nullptr;
    auto text = [&](const char *key) {
        // Colour and size have no column when grouped by "货号". They are then passed empty, which
        // asks for the whole product.
        const int col = Flex->ColIndex(QString::fromLatin1(key));
        return col < 0 ? QString() : Flex->TextMatrix(row, col);
    };
    return presetLedger(text("FNumber"), text("FColor"), text("FSize"), w.criteria().FromDate, w.criteria().ToDate,
                        QString(), &w);
}

const SummaryOptions &tranTypeOptions()
{
    static const SummaryOptions o{
        .module = stockManModule,
        .name = QStringLiteral("frmRp_TranTypeHzb"),
        .caption = QStringLiteral("商品分事务进出汇总表"),
        .tools = {{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
                  {"refresh", "刷新"}, {"stockmxz", "库存台帐"}, {"exit", "关闭"}},
        .frame = {.narrowColumns = true, .doubleClickTool = QStringLiteral("stockmxz")},
        .labels = {{"lblDate", "报表日期：", 1, 0}, {"Label2", "高级条件：", 1, 1}, {"Label1", "", 1, 2}},
        .headerLabels = {QStringLiteral("lblDate"), QString(), QString()},
        .dialog =
            [](SummaryWindow &w) -> std::unique_ptr<SummaryDialog> {
                auto dialog = std::make_unique<frmRp_TranTypeHzb_1>(&w);
                // Captions and expressions pair by position, so an entry added to one list needs
                // its partner at the same place in the other.
                dialog->Init({QStringLiteral("仓库名称051)"), QStringLiteral("仓库代码050)"),
                             QStringLiteral("商品代码040)"), QStringLiteral("商品名称041)"), QStringLiteral("货号")},
                            {QStringLiteral("t4.FName"), QStringLiteral("t4.FNumber"), QStringLiteral("t3.FNumber"),
                             QStringLiteral("t3.FName"), QStringLiteral("t3.FProductNo")});
                return dialog;
            },
        .show = kindShow,
        .fill = kindFill,
        .tool =
            [](SummaryWindow &w, const QString &key) {
                if (key != QLatin1String("stockmxz")) return;
                if (QWidget *ledger = rowLedger(w)) {
                    // Set before show(), because Qt doesn't apply a changed modality to a window
                    // already visible.
                    ledger->setWindowModality(Qt::ApplicationModal);
                    ledger->show();
                }
            },
    };
    return o;
}

}  // namespace zq::stockman
