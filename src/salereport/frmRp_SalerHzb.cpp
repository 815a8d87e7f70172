/*
 * Asks for a period, a store, a member, a grouping and three rates, then lists the member's sales
 * beside the store's and works out what he earns from the profit. The dialog checks its inputs and
 * hands over one criteria object; showCriteria turns it into labels and headings, and FillData
 * queries the rows and derives the remaining figures. Both address columns by number, so the
 * column table, the headings and the arithmetic have to keep one order. The right 188 governs both
 * which columns are hidden and which figures are computed.
 */
#include "salereport/frmRp_SalerHzb.h"

#include "core/currency.h"
#include "core/error.h"
#include "core/fixedpoint.h"
#include "db/recordset.h"
#include "reportframe/calccolumn.h"
#include "reportframe/criteriadialog.h"
#include "salereport/module.h"
#include "salereport/salereport.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "db/connection.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <optional>

namespace zq::salereport::Internal {

namespace {

const QString salerName = QStringLiteral("frmRp_SalerHzb");
// The position in this table is the grid column number that FillData uses, such as 4 for the
// store's amount, so an entry moved here puts figures under the wrong heading. The captions of 0,
// 8, 9, 10, 12 and 13 stand only until showCriteria rewrites them.
const char *const salerColumns[][2] = {
    {"FTotalName", "日期"},           {"FQty", "销售数量"},           {"FAmount", "销售金额"},
    {"FSumQty", "整店销售数量"},      {"FSumAmount", "整店销售金额"}, {"FSumCost", "整店销售成本"},
    {"FSumExpense", "整店销售费用"},  {"FNetProfit", "整店销售利润"}, {"FSumNetProfit", "整店销售利润"},
    {"FSumNetProfit_1", "整店销售利润"}, {"FSumNetProfit_2", "整店销售利润"}, {"FSaleRate", "本人销售占总销售比率"},
    {"FProfit", "本人实现利润"},      {"FProfit_1", "本人实现利润"},  {"FSumProfit", "本人总利润"}};
// What the profit right (188) guards: the store's cost and all that is
// derived from it.
const char *const profitKeys[] = {"FSumCost", "FNetProfit", "FSumNetProfit", "FSumNetProfit_1", "FSumNetProfit_2",
                                  "FProfit", "FProfit_1", "FSumProfit"};

// The value a money cell shows: two decimals, half away from zero.
Currency shown(Currency v) { return v.roundHalfAwayFromZero(2); }
Currency shown(Decimal6 v) { return v.toCurrency().roundHalfAwayFromZero(2); }

// part / whole of an amount in cents, half away from zero, from the exact
// quotient.
Currency poolShare(Currency amount, Currency part, Currency whole)
{
    // Multiplies first, in 128 bits because the product can outgrow 64, so only one rounding takes
    // place. With a Scale of 10000, 16.00 shared by 300.00 out of 900.00 is 160000 * 3000000 /
    // (9000000 * 100) = 533.33, hence 533 cents or 5.33. The whole must not be zero.
    const __int128 cents = fixed::divRound(__int128(amount.raw()) * part.raw(), __int128(whole.raw()) * 100, false);
    return Currency::fromRaw(fixed::checked(cents * (Currency::Scale / 100)));
}

QString percent(Decimal6 rate) { return (rate * Decimal6(100)).toString(); }

// A rate box: the number typed; refused naming the box when it is none.
std::optional<Decimal6> rateOf(QLineEdit *box, const char *caption)
{
    QString text = box->text().trimmed();
    text.remove(QLatin1Char(','));
    // An empty box counts as zero and is left to the caller's range check. An empty optional means
    // the user has already seen a message, so the caller just returns.
    if (text.isEmpty()) return Decimal6();
    const std::optional<Decimal6> v = Decimal6::parse(text);
    if (!v) {
        ui::MsgBox(QStringLiteral("“%1”非法的数字格式!").arg(QString::fromUtf8(caption)), ui::mb::Exclamation);
        box->setFocus();
    }
    return v;
}

}  // namespace

frmRp_SalerHzb_1::frmRp_SalerHzb_1(QWidget *parent) : CriteriaDialog(parent)
{
    auto *form = new QFormLayout;
    reportframe::addDateRows(form, this, txtFromDate, txtToDate);
    txtStock = storeBox(this, "txtStock");
    txtSaler = storeBox(this, "txtSaler");
    txtTotal = new QComboBox(this);
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    txtTotal->addItems(texts({"日期", "月份", "季度", "年度"}));
    txtTotal->setCurrentIndex(0);
    auto rateBox = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Rates that run as they stand: eight tenths of a tenth of the net
    // profit shared by sales, the rest in one share.
    txtRate = rateBox("txtRate");
    txtRate->setText(QStringLiteral("0.8"));
    txtRate_1 = rateBox("txtRate_1");
    txtRate_1->setText(QStringLiteral("0.1"));
    txtRate_2 = rateBox("txtRate_2");
    txtRate_2->setText(QStringLiteral("1"));
    form->addRow(QStringLiteral("专卖店："), txtStock);
    form->addRow(QStringLiteral("会员："), txtSaler);
    form->addRow(QStringLiteral("汇总依据："), txtTotal);
    form->addRow(QStringLiteral("按整店净利润计算的比例："), txtRate);
    form->addRow(QStringLiteral("净利润扣除百分比："), txtRate_1);
    form->addRow(QStringLiteral("20%利润部份分摊份数："), txtRate_2);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_SalerHzb_1"), QStringLiteral("会员业绩统计"), form);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_SalerHzb_1::cmdOK_Click);
    try {
        fillStores(txtStock);
        txtStock->setCurrentIndex(txtStock->count() > 0 ? 0 : -1);
        db::Recordset rs;
        rs.Open(QStringLiteral("select FOwner from Vip where coalesce(FOwner, '') <> '' order by FVipNo"),
                saleModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtSaler->addItem(rs["FOwner"].toString());
        txtSaler->setCurrentIndex(txtSaler->count() > 0 ? 0 : -1);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Stops at the first input that fails and reaches confirm only when all have passed. FillData
// leans on this: it divides by the share count and applies the rates without testing them again.
void frmRp_SalerHzb_1::cmdOK_Click()
{
    auto refuse = [](QWidget *box, const QString &text) {
        ui::MsgBox(text, ui::mb::Exclamation);
        box->setFocus();
    };
    if (!reportframe::dialogDatesInOrder(this)) return;
    if (txtTotal->currentText().isEmpty()) return refuse(txtTotal, QStringLiteral("请选择汇总依据!"));
    if (txtSaler->currentText().trimmed().isEmpty()) return refuse(txtSaler, QStringLiteral("请选择会员！"));
    if (txtStock->currentText().trimmed().isEmpty()) return refuse(txtStock, QStringLiteral("请选择专卖店！"));
    const std::optional<Decimal6> share = rateOf(txtRate, "按整店净利润计算的比例");
    if (!share) return;
    // Zero is excluded and one is allowed: 0.8 passes, 80 typed as a percentage does not, and 1
    // leaves nothing for the part split by count.
    if (*share <= Decimal6() || *share > Decimal6(1)) return refuse(txtRate, QStringLiteral("比例必须在0-1之间！"));
    const std::optional<Decimal6> pool = rateOf(txtRate_1, "净利润扣除百分比");
    if (!pool) return;
    if (*pool <= Decimal6() || *pool > Decimal6(1)) return refuse(txtRate_1, QStringLiteral("比例必须在0-1之间！"));
    const std::optional<Decimal6> count = rateOf(txtRate_2, "20%利润部份分摊份数");
    if (!count) return;
    if (*count <= Decimal6()) return refuse(txtRate_2, QStringLiteral("必须大于0！"));
    // The values fill SalerHzbCriteria in its declared order. The last three are all Decimal6, so
    // the compiler would not notice two rates swapped.
    confirm({txtFromDate->date(), txtToDate->date(), txtStock->currentText().trimmed(),
             txtSaler->currentText().trimmed(), txtTotal->currentText(), *share, *pool, *count});
}

frmRp_SalerHzb::frmRp_SalerHzb(QWidget *parent)
    : CriteriaWindow(saleModule(), salerName, QStringLiteral("会员业绩统计表"), salerName,
                     QStringLiteral("业务员业绩统计表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"cacu", "辅助计算"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.narrowColumns = true;
    frame.costsSummed = true;
    frame.costRight = QStringLiteral("188");
    setFrameOptions(frame);
    layPanel(QStringLiteral("会员业绩统计表"), lblTitle,
             {{&lblDate, "lblDate", "查询日期："}, {&lblSaler, "lblSaler", "会员："}, {&lblStock, "lblStock", "专卖店："}});
    reportframe::headerRowGrid(*Flex);
    Flex->setCols(15);
    for (int c = 0; c < 15; ++c) {
        Flex->setColKey(c, QString::fromLatin1(salerColumns[c][0]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(salerColumns[c][1]));
    }
    try {
        module().SetGridFormat(Flex, salerName, false);
        // Runs after the grid format has been set, so hiding has the last word on these columns.
        hideProfitColumns();
    } catch (const Error &e) {
        ui::showError(e);
    }
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    Flex->setRowHeight(0, 420);
}

// Looks the columns up by key, so their position does not matter here. Hiding is half of the rule:
// without the right FillData also leaves these same columns empty, so the two sets have to match.
void frmRp_SalerHzb::hideProfitColumns()
{
    if (module().CheckRight(QStringLiteral("188"), false)) return;
    for (const char *key : profitKeys) Flex->setColHidden(Flex->ColIndex(QString::fromLatin1(key)), true);
}

void frmRp_SalerHzb::showCriteria()
{
    const SalerHzbCriteria &c = m_criteria;
    lblDate->setText(reportframe::rangeText(QStringLiteral("查询日期："), c.FromDate, c.ToDate));
    lblSaler->setText(QStringLiteral("会员：") + c.Saler);
    lblStock->setText(QStringLiteral("专卖店：") + c.StockName);
    // The part of the pool not shared by sales. With rates of 0.8 and 0.1 the headings give 10%
    // for the pool, 80% for the part shared by sales and 20% for this rest.
    const Decimal6 rest = Decimal6(1) - c.TcRate;
    Flex->setTextMatrix(0, 0, c.GroupBy);
    Flex->setTextMatrix(0, 8, QStringLiteral("整店销售利润(%1%)").arg(percent(c.TcRate_1)));
    Flex->setTextMatrix(0, 9, QStringLiteral("整店销售利润(%1%)").arg(percent(c.TcRate)));
    Flex->setTextMatrix(0, 10, QStringLiteral("整店销售利润(%1%)").arg(percent(rest)));
    Flex->setTextMatrix(0, 12, QStringLiteral("本人实现利润(%1%分摊)").arg(percent(c.TcRate)));
    Flex->setTextMatrix(0, 13, QStringLiteral("本人实现利润(%1%分摊)").arg(percent(rest)));
}

void frmRp_SalerHzb::FillData()
{
    ui::WaitCursor wait;
    auto rs = SaleReport().Rp_SalerHzb(m_criteria.FromDate, m_criteria.ToDate, m_criteria.StockName,
                                       m_criteria.Saler, m_criteria.GroupBy);
    const bool profit = module().CheckRight(QStringLiteral("188"), false);
    Flex->setRows(1);
    // A computed column stays, its cells empty until computed again.
    std::array<Currency, 15> totals{};
    // Tells a column whose values sum to zero from one that never had a value. The latter, such as
    // the cost without the right, stays blank in the total row.
    std::array<bool, 15> filled{};
    const Decimal6 rest = Decimal6(1) - m_criteria.TcRate;
    // Gives a fraction, not a percentage, with three decimals and ties to the even digit: 62.50 of
    // 1000.00 is 0.0625 and becomes 0.062. The total must not be zero, which both callers check
    // first.
    auto rateText = [](Currency amount, Currency total) {
        return (Decimal6::fromCurrency(amount) / Decimal6::fromCurrency(total)).roundHalfEven(3).toString();
    };
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        const int at = Flex->Rows();
        Flex->setRows(at + 1);
        // Indexed by column number. An entry left empty keeps its cell blank and stays out of the
        // totals.
        std::array<std::optional<Currency>, 15> v{};
        auto field = [&](const char *name) -> std::optional<Currency> {
            return r[QString::fromLatin1(name)].isNull() ? std::nullopt
                                                         : std::optional<Currency>(r[QString::fromLatin1(name)].toCurrency());
        };
        Flex->setTextMatrix(at, 0, r["FTotalName"].toString());
        v[1] = field("FQty");
        // Amounts are rounded before anything is derived from them, so the net profit and the
        // total row agree with the figures the reader sees.
        auto money = [&](const char *name) {
            const std::optional<Currency> x = field(name);
            return x ? std::optional<Currency>(shown(*x)) : std::nullopt;
        };
        v[2] = money("FAmount");
        v[3] = field("FSumQty");
        v[4] = money("FSumAmount");
        v[6] = money("FSumExpense");
        if (profit) {
            // A figure the store lacks counts 0, so the pool is always defined.
            const Currency cost = shown(field("FSumCost").value_or(Currency()));
            v[5] = cost;
            // Sales of 900.00, cost of 600.00 and expenses of 100.00 leave 200.00. A pool rate of
            // 0.1 makes 20.00 of it, which 0.8 splits into 16.00 and 4.00. A loss is not cut off
            // at zero, so pool and shares then turn negative.
            const Currency net = v[4].value_or(Currency()) - cost - v[6].value_or(Currency());
            v[7] = net;
            const Currency pool = shown(Decimal6::fromCurrency(net) * m_criteria.TcRate_1);
            v[8] = pool;
            v[9] = shown(Decimal6::fromCurrency(pool) * m_criteria.TcRate);
            v[10] = shown(Decimal6::fromCurrency(pool) * rest);
        }
        QString rate;
        // There is no rate without store sales to divide by. Below, an empty rate text gives the
        // holder a zero share and so keeps poolShare from dividing by zero.
        if (v[4] && !v[4]->isZero()) rate = rateText(v[2].value_or(Currency()), *v[4]);
        if (!rate.isEmpty()) Flex->setTextMatrix(at, 11, rate);
        if (profit) {
            // The holder's share of the pool by the exact ratio of his sales
            // to the store's; the rate shown is rounded for reading only.
            v[12] = rate.isEmpty() ? Currency() : poolShare(*v[9], v[2].value_or(Currency()), *v[4]);
            // This part does not depend on the holder's own sales: 4.00 over a count of 2 gives
            // 2.00 even where he sold nothing. With 5.33 from the sales share his total is 7.33.
            v[13] = shown(Decimal6::fromCurrency(*v[10]) / m_criteria.TcRate_2);
            v[14] = *v[12] + *v[13];
        }
        for (int c = 1; c < 15; ++c) {
            if (c == 11 || !v[size_t(c)]) continue;
            const Currency x = *v[size_t(c)];
            Flex->setTextMatrix(at, c, c == 1 || c == 3 ? x.toString() : amountText(x));
            totals[size_t(c)] += x;
            filled[size_t(c)] = true;
        }
        if (!rate.isEmpty()) {
            totals[11] += Decimal6::fromString(rate).toCurrency();
            filled[11] = true;
        }
    }
    if (Flex->Rows() == 1) return;
    const int at = Flex->Rows();
    Flex->setRows(at + 1);
    Flex->setTextMatrix(at, 0, QStringLiteral("合计"));
    for (int c = 1; c < 15; ++c)
        if (filled[size_t(c)]) Flex->setTextMatrix(at, c, amountText(totals[size_t(c)]));
    // Has to follow the loop above, since it replaces the sum of the row rates with the rate of
    // the sums. Rows of 100 in 200 and 100 in 800 add up to 0.625, while together they give 200 in
    // 1000, or 0.2.
    if (!totals[4].isZero()) Flex->setTextMatrix(at, 11, rateText(totals[2], totals[4]));
    Flex->setCellBackColor(at, 0, at, Flex->Cols() - 1, 0xC0C0FF);
}

void frmRp_SalerHzb::AddCalcColumn(const QString &formula, const QString &caption)
{
    reportframe::AddCalcColumn(*Flex, formula, caption, [](int) { return true; });
}

// The key must match the entry in addTools; other keys are ignored here. The predicate accepts
// everything, as in AddCalcColumn.
void frmRp_SalerHzb::onTool(const QString &key)
{
    if (key == QLatin1String("cacu")) runCalcTool([](int) { return true; });
}

QStringList frmRp_SalerHzb::headerCells() const { return {lblDate->text(), lblSaler->text()}; }

QString frmRp_SalerHzb::exportTitle() const { return lblTitle->text(); }

}  // namespace zq::salereport::Internal
