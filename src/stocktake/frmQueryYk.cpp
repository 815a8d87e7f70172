/*
 * Shows how the counts of a freeze differ from its stock, grouped by style number with subtotals
 * and a grand total, and with losses in their own text colour. RefreshResult drives it: it
 * rebuilds the columns if m_layout asks for it, queries sp_GenPdResult with the current choices,
 * and hands the rows to fillGroups, which calls back to write rows and sums. Choosing another
 * range only repeats the query, while switching the detail level also changes the format key and
 * the columns.
 */
#include "stocktake/frmQueryYk.h"

#include "common/money.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "reportframe/groupfill.h"
#include "reportframe/module.h"
#include "stocktake/frmFilter.h"
#include "stocktake/frmQueryUnInputQty.h"
#include "stocktake/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace zq::stocktake {

namespace {

const QString YkName = QStringLiteral("frmQueryYk");
constexpr qint64 YkSubtotalColour = 0xFFF4F0;
constexpr qint64 YkTotalColour = 0xA4FFF7;
constexpr qint64 YkLossColour = 0x0000FF;

// The five summed columns, in this order.
const char *const YkSums[5] = {"FStockQty", "FQty", "FDiffQty", "FPurAmount", "FRetailAmount"};

// The five summed figures of a row, a group or the whole result.
struct YkFigures {
    // Same order as YkSums: 0 to 2 are quantities, 3 and 4 are money. writeSums relies on that
    // split.
    Currency sums[5];
    // Adds column by column, so the figures of single rows can be gathered into a group and groups
    // into the total.
    YkFigures &operator+=(const YkFigures &o)
    {
        for (int i = 0; i < 5; ++i) sums[i] += o.sums[i];
        return *this;
    }
};


}  // namespace

frmQueryYk::frmQueryYk(QWidget *parent)
    : ReportWindow(reportModule(), YkName, QStringLiteral("查询盘盈盘亏结果"), YkName + QLatin1Char('0'),
                   QStringLiteral("盘点结果数据"), parent)
{
    auto *grid = new QGridLayout(panel());
    opt[0] = new QRadioButton(QStringLiteral("明细到货号"), panel());
    opt[1] = new QRadioButton(QStringLiteral("明细到尺码"), panel());
    opt[0]->setObjectName(QStringLiteral("opt0"));
    opt[1]->setObjectName(QStringLiteral("opt1"));
    opt[0]->setChecked(true);
    cmbRange = new QComboBox(panel());
    cmbRange->setObjectName(QStringLiteral("cmbRange"));
    // The position is the value sent to the procedure: 0 for all goods, 1 for gains, 2 for losses.
    // Reordering the entries would change what is queried.
    cmbRange->addItems({QStringLiteral("(全部)"), QStringLiteral("只显示盘盈的商品"), QStringLiteral("只显示盘亏的商品")});
    cmbRange->setCurrentIndex(0);
    chkOnlyPd = new QCheckBox(QStringLiteral("只显示盘点到的货号"), panel());
    chkOnlyPd->setObjectName(QStringLiteral("chkOnlyPd"));
    // Ticked at the start, so the first result holds counted goods only; RefreshResult reads the
    // tick each time it runs.
    chkOnlyPd->setChecked(true);
    auto *title = new QLabel(QStringLiteral("盘盈盘亏结果"), panel());
    grid->addWidget(title, 0, 0, 2, 1);
    grid->addWidget(opt[0], 0, 1);
    grid->addWidget(opt[1], 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("显示范围："), panel()), 0, 2);
    grid->addWidget(cmbRange, 0, 3);
    grid->addWidget(chkOnlyPd, 1, 2, 1, 2);
    grid->setColumnStretch(4, 1);
    addTools({{"print", "打印"},
              {"pageset", "设置表格格式"},
              {"excel", "导出"},
              {"refresh", "刷新"},
              {"filter", "筛选"},
              {"unpdmxb", "未盘点到的货号"},
              {"exit", "关闭"}});
    Flex->setEditable(ui::FlexGrid::EditNone);
    Flex->setToolTip(QStringLiteral("双击查看库存台帐"));
    connect(cmbRange, &QComboBox::activated, this, [this] { RefreshResult(); });
    for (QRadioButton *o : opt) {
        connect(o, &QRadioButton::clicked, this, [this] {
            // The size level has two more columns, so new ones are requested. Flag and format key
            // are both set before the refresh, which reads them.
            m_layout = true;
            setFormatKey(YkName + (opt[0]->isChecked() ? QLatin1Char('0') : QLatin1Char('1')));
            RefreshResult();
        });
    }
}

// Leaves out the hidden FItemID column that SetFlexColumns puts last: of 12 columns, page setup
// offers 11.
int frmQueryYk::pageSetColumns() const { return Flex->Cols() - 1; }

bool frmQueryYk::runCriteria()
{
    frmFilter dialog(this);
    dialog.exec();
    // Cancelling keeps the style number of the last filter.
    if (!dialog.OK()) return false;
    m_productNo = dialog.ProductNo();
    return true;
}

// Opens the uncounted goods of the same freeze in list view. The style filter set here is not
// passed on.
void frmQueryYk::onTool(const QString &key)
{
    if (key == QLatin1String("unpdmxb")) {
        auto *w = new frmQueryUnInputQty;
        w->init(m_backName, 0);
        w->showReport();
    }
}

// Builds keys and captions side by side; every key needs its caption at the same position. By
// product there are 12 columns with the cost right and 10 without, and the size level adds two.
void frmQueryYk::SetFlexColumns()
{
    const bool sizes = !opt[0]->isChecked();
    QStringList keys = {QStringLiteral("FNumber"), QStringLiteral("FName"), QStringLiteral("FUnit"),
                        QStringLiteral("FProductNo")};
    QStringList captions = {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                            QStringLiteral("货号")};
    if (sizes) {
        keys << QStringLiteral("FColor") << QStringLiteral("FSize");
        captions << QStringLiteral("颜色") << QStringLiteral("尺码");
    }
    keys << QStringLiteral("FStockQty") << QStringLiteral("FQty") << QStringLiteral("FDiffQty");
    captions << QStringLiteral("库存数") << QStringLiteral("盘点数") << QStringLiteral("盈亏数");
    // Without this right the cost columns are not created at all, so no saved format can bring
    // them back. writeSums copes with their absence.
    if (module().CheckRight(QStringLiteral("702"), false)) {
        // The unit cost the gain and loss bills book: the average cost under
        // the average cost style, named as the stock balance names it.
        db::Recordset style;
        style.Open(QStringLiteral("select zq_CostStyle()"), module().GetConnString());
        // If the query gives no row, the caption falls back to the purchase price.
        const bool average = !style.Eof() && style.value(0).toInt() == 2;
        keys << QStringLiteral("FPurPrice") << QStringLiteral("FPurAmount");
        captions << (average ? QStringLiteral("平均价") : QStringLiteral("进价"))
                 << (average ? QStringLiteral("平均价金额") : QStringLiteral("进价金额"));
    }
    keys << QStringLiteral("FRetailPrice_1") << QStringLiteral("FRetailAmount") << QStringLiteral("FItemID");
    captions << QStringLiteral("零售价") << QStringLiteral("零售价金额") << QString();
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setCols(int(keys.size()));
    for (int c = 0; c < keys.size(); ++c) {
        Flex->setColKey(c, keys[c]);
        Flex->setTextMatrix(0, c, captions[c]);
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    module().SetGridFormat(Flex, formatKey(), false);
    // Hidden after the saved format, so no format can show it.
    Flex->setColHidden(Flex->ColIndex(QStringLiteral("FItemID")), true);
    Flex->setExplorerBar(ui::FlexGrid::ExplorerSortMove);
    // Cleared last: if a step above throws, the flag stays set and the next refresh builds the
    // columns again.
    m_layout = false;
}

// Writes one line of sums, for a subtotal or the total, into whichever of the five columns the
// grid has.
void frmQueryYk::writeSums(int row, const Currency sums[5])
{
    for (int i = 0; i < 5; ++i) {
        const int c = Flex->ColIndex(QLatin1String(YkSums[i]));
        // This is the case for FPurAmount when the user lacks the cost right.
        if (c < 0) continue;
        Flex->setTextMatrix(row, c, i < 3 ? sums[i].toString() : common::moneyText(sums[i]));
    }
}

// Rereads everything with the current choices; errors are shown here, so the signal handlers need
// no handling of their own.
void frmQueryYk::RefreshResult()
{
    ui::WaitCursor wait;
    try {
        if (m_layout) SetFlexColumns();
        db::Connection cn(module().GetConnString());
        // The losses at size level with the tick removed go in as 2 and 1, then the style number,
        // then 0. All values are bound as parameters.
        auto rs = cn.OpenRecordset(QStringLiteral("select * from sp_GenPdResult(?, ?, ?, ?, ?, ?)"),
                                   {m_backName, cmbRange->currentIndex(), opt[1]->isChecked() ? 1 : 0, m_productNo,
                                    chkOnlyPd->isChecked() ? 1 : 0, module().GetUserID()});
        // The old rows go only after the query has succeeded, so a failed query with unchanged
        // columns leaves the last result visible.
        Flex->setRows(1);
        const int diffCol = Flex->ColIndex(QStringLiteral("FDiffQty"));
        reportframe::GroupFillOptions options;
        options.twoLevels = true;
        options.subtotalNamesGroup = true;
        options.lastSubtotalNamed = true;
        options.subtotalColor = YkSubtotalColour;
        options.totalColor = YkTotalColour;
        // One column does three jobs: its value forms the groups, and the subtotal and total
        // captions are written into it.
        options.groupKey = options.subtotalKey = options.totalKey = QStringLiteral("FProductNo");
        options.totalMark = QStringLiteral("合计");
        options.nullJoinsGroup = false;
        reportframe::GroupFill<YkFigures> fill;
        // Writes one result row and returns its figures for the sums. It captures locals by
        // reference, so it may be used only while RefreshResult runs.
        fill.writeItem = [&](int row, db::Recordset &record) {
            for (int c = 0; c < Flex->Cols(); ++c) {
                const QString key = Flex->ColKey(c);
                const QVariant v = record.Fields(key);
                if (v.isNull()) continue;
                if (key.contains(QLatin1String("Amount")) || key.contains(QLatin1String("Price"))) {
                    const Currency money = Currency::fromVariant(v);
                    // Zero amounts stay blank, but a difference of zero is a quantity and is
                    // shown.
                    if (money != Currency()) Flex->setTextMatrix(row, c, common::moneyText(money));
                } else if (db::isExactDecimal(v)) {
                    Flex->setTextMatrix(row, c, Currency::fromVariant(v).toString());
                } else {
                    Flex->setTextMatrix(row, c, v.toString());
                }
            }
            YkFigures figures;
            // The figures come from the record and not from the cells, so blank cells and absent
            // cost columns do not disturb the sums.
            for (int i = 0; i < 5; ++i) {
                const QVariant v = record.Fields(QLatin1String(YkSums[i]));
                if (!v.isNull()) figures.sums[i] = Currency::fromVariant(v);
            }
            const QVariant diff = record.Fields(QStringLiteral("FDiffQty"));
            // A difference of -2 colours the row from the difference column to the last one; 0 or
            // 3 keeps the normal colour, and so does a null.
            if (!diff.isNull() && Currency::fromVariant(diff) < Currency())
                Flex->setCellForeColor(row, diffCol, row, Flex->Cols() - 1, YkLossColour);
            return figures;
        };
        fill.writeSums = [&](int row, const YkFigures &figures) { writeSums(row, figures.sums); };
        reportframe::fillGroups(*Flex, *rs, options, fill);
        // With no rows there is only the header, and no cell to select.
        if (Flex->Rows() > 1) {
            Flex->setRow(1);
            Flex->setCol(1);
        }
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
}

}  // namespace zq::stocktake
