// One sales figure: a day with a spend-and-get sale, a rounded-off sale and
// a gift, read by every report that shows what was sold. Each gives what
// the tills took, the customers' debts after every discount; gifts are
// given, not sold.

#include "salefixture_test.h"

#include "cash/cashquery.h"
#include "db/connection.h"
#include "salereport/frmRp_SaleMxb.h"
#include "salereport/frmRp_SalerHzb.h"
#include "salereport/frmRp_Syyrbb.h"
#include "salereport/frmViewQtBill.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "salereport/salequery.h"
#include "vip/reportdata.h"

#include <functional>

using namespace zq::salereport;
using namespace zq::salereport::Internal;
using namespace salefixture;

namespace {

class SaleFigure : public SaleReports {
protected:
    static void SetUpTestSuite()
    {
        SaleReports::SetUpTestSuite();
        zq::database::AdminSession s({}, dbName);
        // 3 June 2024 at 总店, as the counter saves them. S31: the member's
        // shirt 199 and shoes 200 under "满300送30", 399 paid 369 (the 30
        // shared over the lines by amount, stored positive), and a shirt of
        // the same colour and size given with them. S32: 2.5 pairs of socks
        // for 45.50, rounded off to 45. The tills took 414.
        const char *const statements[] = {
            "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, FVipID, FBillerID, "
            "FClassName, FYear, FPeriod, FSumQty, FSumAmount, FBzkBillAmount, FSumOddMent, FSumCost, FGetCash) values "
            "(31, 99, '2024-06-03', 'S31', 1, 0, 77, 7, '早班', 2024, 6, 3, 369, 399, 30, 270, 369), "
            "(32, 99, '2024-06-03', 'S32', 1, 0, null, 7, '早班', 2024, 6, 2.5, 45, 45.5, 0.5, 12.5, 45)",
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice, "
            "FRetailAmount, FOddMentEntry, FCost, FSalerID, FPreSend, FMemo) values "
            "(31, 0, 100, '0', 1, 199, 199, 199, 199, 14.96, 60, 11, 0, null), "
            "(31, 1, 300, '1', 1, 200, 200, 300, 300, 15.04, 150, 11, 0, null), "
            "(31, 2, 100, '2', 1, 0, 0, 120, 120, null, 60, 0, 1, '赠品'), "
            "(32, 0, 200, '0', 2.5, 18.2, 45.5, 18.2, 45.5, 0.5, 12.5, 12, 0, null)",
            "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
            "(31, 100, '0', '红', 51, 1), (31, 300, '1', '黑', 61, 1), (31, 100, '2', '红', 51, 1)",
            // 4 June, as the counter stores a rounding to 0.1. S41: the
            // member's shirt 199 and socks 18.24, 217.24 rounded down to
            // 217.2 (0.04 let off), a shirt given with them. S42: 2 pairs of
            // socks at 18.23, 36.46 rounded up to 36.5 (-0.04). S43: the
            // member's shoes 200 and a pair of socks for 50 points. The
            // tills took 453.70, the member paid 417.20; 5 pieces were sold.
            "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, FVipID, FBillerID, "
            "FClassName, FYear, FPeriod, FSumQty, FSumAmount, FBzkBillAmount, FSumOddMent, FSumCost, FGetCash, "
            "FJfExchange) values "
            "(41, 99, '2024-06-04', 'S41', 1, 0, 77, 7, '早班', 2024, 6, 3, 217.2, 217.24, 0.04, 125, 217.2, 0), "
            "(42, 99, '2024-06-04', 'S42', 1, 0, null, 7, '早班', 2024, 6, 2, 36.5, 36.46, -0.04, 10, 36.5, 0), "
            "(43, 99, '2024-06-04', 'S43', 1, 0, 77, 7, '早班', 2024, 6, 2, 200, 200, 0, 155, 200, 50)",
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice, "
            "FRetailAmount, FOddMentEntry, FCost, FSalerID, FPreSend, FMemo) values "
            "(41, 0, 100, '0', 1, 199, 199, 199, 199, 0.04, 60, 11, 0, null), "
            "(41, 1, 200, '1', 1, 18.24, 18.24, 18.24, 18.24, 0, 5, 11, 0, null), "
            "(41, 2, 100, '2', 1, 0, 0, 120, 120, null, 60, 0, 1, '赠品'), "
            "(42, 0, 200, '0', 2, 18.23, 36.46, 18.23, 36.46, -0.04, 10, 12, 0, null), "
            "(43, 0, 300, '0', 1, 200, 200, 300, 300, 0, 150, 11, 0, null), "
            "(43, 1, 200, '1', 1, 0, 0, 12, 12, null, 5, 0, 1, '积分换商品：减少积分50')",
            "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
            "(41, 100, '0', '红', 51, 1), (41, 200, '1', '', 0, 1), (41, 100, '2', '红', 51, 1), "
            "(42, 200, '0', '', 0, 2), (43, 300, '0', '黑', 61, 1), (43, 200, '1', '', 0, 1)",
        };
        for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
    }

    static Currency sum(const std::shared_ptr<zq::db::Recordset> &rs, const char *field,
                        const std::function<bool(zq::db::Recordset &)> &keep = {})
    {
        return zqtest::columnSum(rs, field, keep);
    }
    static std::shared_ptr<zq::db::Recordset> open(const QString &sql, const QVariantList &values)
    {
        zq::db::Connection cn(connString);
        return cn.OpenRecordset(sql, values);
    }

    static inline const QDate June3{2024, 6, 3};
};

}  // namespace

TEST_F(SaleFigure, EverySalesReportShowsWhatTheCustomersOwe)
{
    const QString all = QStringLiteral("(全部)");
    const struct {
        const char *report;
        std::function<Currency()> figure;
        const char *expected;
    } cases[] = {
        {"category summary", [] { return sum(SaleReport().Rp_SaleHzb(June3, June3, {}, QStringLiteral("日期"), {}, {}), "FAmount"); },
         "414"},
        {"cross analysis",
         [] {
             return sum(SaleReport().Rp_Salefxb(June3, June3, {}, QStringLiteral("专卖店"), QStringLiteral("日期"), {}),
                        "FAmount");
         },
         "414"},
        {"goods sales detail",
         [] {
             zq::db::Connection cn(connString);
             return sum(SaleReport().Rp_SaleMxb(June3, June3, {}, {}, &cn), "FSaleAmount");
         },
         "414"},
        // By size: S32's socks carry no size rows; S31 is 369.
        {"bill summary by size",
         [] {
             zq::db::Connection cn(connString);
             return sum(SaleReport().Rp_BillTotal(June3, June3, {}, 99, {}, &cn), "FAmount");
         },
         "369"},
        {"best sellers by product", [] { return sum(bestSellers(June3, June3, QStringLiteral("商品代码"), 10, {}), "FSaleAmount"); },
         "414"},
        {"best sellers by style", [] { return sum(bestSellers(June3, June3, QStringLiteral("货号"), 10, {}), "FSaleAmount"); },
         "414"},
        {"best sellers by size", [] { return sum(bestSellers(June3, June3, QStringLiteral("尺码"), 10, {}), "FSaleAmount"); },
         "414"},
        {"cashier daily report: sales",
         [&] {
             const DailySql d = cashierDailySql({June3, June3, all, 1, QStringLiteral("总店"), all}, Manager);
             return sum(open(d.sql, d.values), "FSumSale");
         },
         "414"},
        {"cashier daily report: takings",
         [&] {
             const DailySql d = cashierDailySql({June3, June3, all, 1, QStringLiteral("总店"), all}, Manager);
             return sum(open(d.sql, d.values), "FSumAmount");
         },
         "414"},
        {"performance: the store",
         [&] { return sum(SaleReport().Rp_SalerHzb(June3, June3, all, QStringLiteral("张三"), QStringLiteral("日期")), "FSumAmount"); },
         "414"},
        {"performance: the member's holder",
         [&] { return sum(SaleReport().Rp_SalerHzb(June3, June3, all, QStringLiteral("张三"), QStringLiteral("日期")), "FAmount"); },
         "369"},
        {"member statement: the lines",
         [] {
             return sum(open(QStringLiteral("select * from Rp_Dzd(?::date, ?::date, 77)"), {June3, June3}), "FAmount",
                        [](zq::db::Recordset &r) { return r["FTranType"].toString() == QStringLiteral("Pos单"); });
         },
         "369"},
        {"member statement: the bill",
         [] {
             return sum(open(QStringLiteral("select * from Rp_Dzd(?::date, ?::date, 77)"), {June3, June3}), "FAmount",
                        [](zq::db::Recordset &r) { return r["FTranType"].toString() == QStringLiteral("Pos单(小计)"); });
         },
         "369"},
        {"member purchases: the lines",
         [] {
             const zq::vip::ListQuery q = zq::vip::purchaseDetailQuery(June3, June3, QStringLiteral("V001"));
             return sum(open(q.sql, q.params), "FAmount");
         },
         "369"},
        {"member purchases: the summary",
         [] {
             const zq::vip::ListQuery q = zq::vip::purchaseSummaryQuery(June3, June3, QString(), QString());
             return sum(open(q.sql, q.params), "FSumAmount");
         },
         "369"},
        {"profit statement: income",
         [&] {
             zq::cash::CashContext ctx;
             ctx.connString = connString;
             ctx.userId = Manager;
             zq::cash::Report r(ctx);
             return sum(r.GetSyb(June3, June3, all, QStringLiteral("日期")), "FInCome");
         },
         "414"},
        {"profit statement: gross profit over the goods' cost 282.50",
         [&] {
             zq::cash::CashContext ctx;
             ctx.connString = connString;
             ctx.userId = Manager;
             zq::cash::Report r(ctx);
             return sum(r.GetSyb(June3, June3, all, QStringLiteral("专卖店")), "FProfit");
         },
         "131.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(c.figure().toString(), QString::fromLatin1(c.expected));
    }
}

TEST_F(SaleFigure, AGiftIsARowOfItsOwnAndNoSale)
{
    // Sold: one shirt, one pair of shoes, 2.5 pairs of socks; the shirt
    // given away is not.
    EXPECT_EQ(rows(bestSellers(June3, June3, QStringLiteral("商品代码"), 10, {}), {"FNumber", "FSaleQty", "FSaleAmount"}),
              (QStringList{"011.001|2.5|45", "01.02.001|1|184.04", "02.001|1|184.96"}));
    EXPECT_EQ(sorted(rows(bestSellers(June3, June3, QStringLiteral("颜色"), 10, {}), {"FTotal", "FSaleQty"})),
              (QStringList{"|2.5", "红|1", "黑|1"}));

    // In the goods detail the gift is a row beside the shirt sold, of the
    // same colour and size, and no part of the pieces sold.
    Report report;
    report.ShowReport(connString, Manager, QStringLiteral("m"), 7);
    std::unique_ptr<frmRp_SaleMxb> w(qobject_cast<frmRp_SaleMxb *>(report.lastWindow()));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->takeCriteria({June3, June3, {}, QString(), QString()});
    w->FillData();
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(gridRows(*w->Flex, {"FBillNo", "FProductNo", "FColor", "FSumQty", "FGiftQty", "FAmount", "FOddMentEntry",
                                  "FSumAmount", "FMemo"}),
              (QStringList{"S31|P100|红|1||199.00|14.96|184.04|", "S31|P100|红||1||||赠品",
                           "S31|P300|黑|1||200.00|15.04|184.96|", "S32|P200||2.5||45.50|0.50|45.00|",
                           "|合计||4.5|1|444.50|30.50|414.00|"}));
}

// What the counter gave away cost the store as much as what it sold: the
// supplier summary's sales are the sales reports', product by product (the
// socks are of no supplier): the pieces sold without the gift, which
// leaves among the other issues, the cost with it.
TEST_F(SaleFigure, TheSupplierSummaryCostsTheSalesAsTheSalesReportsDo)
{
    // The rows still balance, in pieces and in value.
    EXPECT_EQ(rows(open(QStringLiteral("select FProductNo, FOutQty, FSaleAmount, FOutAmount, FQtOutQty, FQtOutAmount, "
                                       "FBegQty + FInQty - FRtnQty + FQtInQty - FOutQty - FQtOutQty - FEndQty as FGap, "
                                       "FBegAmount + FInAmount - FRtnAmount + FTjAmount + FQtInAmount - FOutAmount "
                                       "- FQtOutAmount - FEndAmount as FValueGap "
                                       "from rp_supjxchzb(?, ?, null, null, ?) order by 1"),
                        {June3, June3, Manager}),
                   {"FProductNo", "FOutQty", "FSaleAmount", "FOutAmount", "FQtOutQty", "FQtOutAmount", "FGap",
                    "FValueGap"}),
              (QStringList{"P100|1|184.04|120|1|0|0|0", "P300|1|184.96|150|0|0|0|0"}));
    EXPECT_EQ(sorted(rows(SaleReport().Rp_SaleHzb(June3, June3, {}, QStringLiteral("货号"), {}, {}),
                          {"FTotal1", "FQty", "FAmount", "FCost"})),
              (QStringList{"P100|1|184.04|120", "P200|2.5|45|12.5", "P300|1|184.96|150"}));
    // The lines behind it: the gift a line of its own, its cost and no
    // takings, no piece sold.
    EXPECT_EQ(rows(open(QStringLiteral("select FBillNo, FProductNo, FOutQty, FOutAmount, FOutPurAmount "
                                       "from rp_supjxcmxb(?, ?, null, null, ?)"),
                        {June3, June3, Manager}),
                   {"FBillNo", "FProductNo", "FOutQty", "FOutAmount", "FOutPurAmount"}),
              (QStringList{"S31|P100|1|184.04|60", "S31|P300|1|184.96|150", "S31|P100||0|60"}));
}

// A day of rounded bills, a gift and goods for points: every report that
// shows what was sold gives the tills' takings and the pieces sold, gifts
// and goods for points apart.
TEST_F(SaleFigure, RoundedBillsGiftsAndGoodsForPointsGiveOneAmountAndOneQuantity)
{
    const QDate June4{2024, 6, 4};
    const QString all = QStringLiteral("(全部)");
    using Figures = std::pair<Currency, Currency>;   // amount, quantity sold
    auto of = [](const std::shared_ptr<zq::db::Recordset> &rs, const char *amount, const char *qty) {
        Figures f;
        for (; !rs->Eof(); rs->MoveNext()) {
            f.first += (*rs)[QString::fromLatin1(amount)].toCurrency();
            f.second += (*rs)[QString::fromLatin1(qty)].toCurrency();
        }
        return f;
    };
    auto daily = [&] {
        const DailySql d = cashierDailySql({June4, June4, all, 1, QStringLiteral("总店"), all}, Manager);
        return open(d.sql, d.values);
    };
    // The last row of a grid, its figures as shown.
    auto totalRow = [](const zq::ui::FlexGrid &g, const char *amount, const char *qty) {
        const int r = g.Rows() - 1;
        auto cell = [&](const char *key) {
            return Currency::fromString(g.TextMatrix(r, g.ColIndex(QString::fromLatin1(key))).remove(QLatin1Char(',')));
        };
        return Figures{cell(amount), cell(qty)};
    };
    const struct {
        const char *report;
        std::function<Figures()> figures;
        const char *amount, *qty;
    } cases[] = {
        {"category summary",
         [&] { return of(SaleReport().Rp_SaleHzb(June4, June4, {}, QStringLiteral("日期"), {}, {}), "FAmount", "FQty"); },
         "453.7", "5"},
        {"category summary by size",
         [&] { return of(SaleReport().Rp_SaleHzb(June4, June4, {}, QStringLiteral("尺码"), {}, {}), "FAmount", "FQty"); },
         "453.7", "5"},
        {"cross analysis",
         [&] {
             return of(SaleReport().Rp_Salefxb(June4, June4, {}, QStringLiteral("专卖店"), QStringLiteral("日期"), {}),
                       "FAmount", "FQty");
         },
         "453.7", "5"},
        {"goods sales detail: its total row",
         [&] {
             Report report;
             report.ShowReport(connString, Manager, QStringLiteral("m"), 7);
             std::unique_ptr<frmRp_SaleMxb> w(qobject_cast<frmRp_SaleMxb *>(report.lastWindow()));
             w->setAttribute(Qt::WA_DeleteOnClose, false);
             w->takeCriteria({June4, June4, {}, QString(), QString()});
             w->FillData();
             return totalRow(*w->Flex, "FSumAmount", "FSumQty");
         },
         "453.7", "5"},
        {"best sellers",
         [&] { return of(bestSellers(June4, June4, QStringLiteral("商品代码"), 10, {}), "FSaleAmount", "FSaleQty"); },
         "453.7", "5"},
        {"POS sales detail: its total row",
         [&] {
             frmViewQtBill w;
             w.setAttribute(Qt::WA_DeleteOnClose, false);
             w.Init(June4, June4, QStringLiteral("总店"), {}, {});
             w.actBar_ToolClick(QStringLiteral("refresh"));
             return totalRow(*w.Flex, "FSumAmount", "FQty");
         },
         "453.7", "5"},
        {"cashier daily report", [&] { return of(daily(), "FSumSale", "FSaleQty"); }, "453.7", "5"},
        {"performance: the store",
         [&] {
             return of(SaleReport().Rp_SalerHzb(June4, June4, all, QStringLiteral("张三"), QStringLiteral("日期")),
                       "FSumAmount", "FSumQty");
         },
         "453.7", "5"},
        {"performance: the member's holder",
         [&] {
             return of(SaleReport().Rp_SalerHzb(June4, June4, all, QStringLiteral("张三"), QStringLiteral("日期")),
                       "FAmount", "FQty");
         },
         "417.2", "3"},
        {"member purchases: the lines",
         [&] {
             const zq::vip::ListQuery q = zq::vip::purchaseDetailQuery(June4, June4, QStringLiteral("V001"));
             return of(open(q.sql, q.params), "FAmount", "FQty");
         },
         "417.2", nullptr},   // its lines list the gifts beside what was bought
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        const Figures f = c.figures();
        EXPECT_EQ(f.first.toString(), QString::fromLatin1(c.amount));
        if (c.qty) EXPECT_EQ(f.second.toString(), QString::fromLatin1(c.qty));
    }
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();

    // The daily report's row adds up for a reader: the till took 0.04 off
    // one bill and put 0.04 on another; the member's 100 off the shoes'
    // retail price is his saving, the gift and the socks for points in
    // neither.
    EXPECT_EQ(rows(daily(), {"FSumSale", "FSumZkAmount", "FSumAmount", "FVipYh"}), (QStringList{"453.7|0|453.7|100"}));
}

// 4 June: the member paid 417.20 of the store's 453.70, whose goods cost
// 290.00; with the whole net profit of 163.70 as the pool his share is
// 163.70 × 417.20 / 453.70 = 150.53, not 0.92 (the rate shown) × 163.70.
TEST_F(SaleFigure, MemberPerformanceSharesThePoolByTheExactRatio)
{
    Report report;
    report.ShowReport(connString, Manager, QStringLiteral("m"), 10);
    std::unique_ptr<frmRp_SalerHzb> w(qobject_cast<frmRp_SalerHzb *>(report.lastWindow()));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    const QDate June4{2024, 6, 4};
    w->takeCriteria({June4, June4, QStringLiteral("(全部)"), QStringLiteral("张三"), QStringLiteral("日期"),
                     zq::Decimal6(1), zq::Decimal6(1), zq::Decimal6(1)});
    w->FillData();
    ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(gridRows(*w->Flex, {"FAmount", "FSumAmount", "FNetProfit", "FSaleRate", "FProfit"}).value(0),
              QStringLiteral("417.20|453.70|163.70|0.92|150.53"));
}

// A clerk bound to 分店 who names 总店 gets 分店's figures in every sales
// report, as if he had named his own store; never an empty report.
TEST_F(SaleFigure, ABoundClerkNamingAnotherStoreGetsHisOwnStoresFigures)
{
    const QDate from{2024, 3, 1}, to{2024, 3, 31};
    login(salefixture::Bound);
    const struct {
        const char *report;
        std::function<QString(const QString &store)> figures;
    } cases[] = {
        {"category summary",
         [&](const QString &store) {
             return rows(SaleReport().Rp_SaleHzb(from, to, {}, QStringLiteral("专卖店"), {}, store), {"FTotal1", "FQty", "FAmount"})
                 .join(QLatin1Char(','));
         }},
        {"cross analysis",
         [&](const QString &store) {
             return rows(SaleReport().Rp_Salefxb(from, to, {}, QStringLiteral("专卖店"), QStringLiteral("日期"), store),
                         {"FTotal1", "FTotal2", "FQty", "FAmount"})
                 .join(QLatin1Char(','));
         }},
        {"goods sales detail",
         [&](const QString &store) {
             zq::db::Connection cn(connString);
             return rows(SaleReport().Rp_SaleMxb(from, to, {}, store, &cn), {"FBillNo", "FQty", "FSaleAmount"})
                 .join(QLatin1Char(','));
         }},
        {"bill summary by size",
         [&](const QString &store) {
             zq::db::Connection cn(connString);
             return rows(SaleReport().Rp_BillTotal(from, to, {}, 99, store, &cn), {"FNumber", "FSize", "FQty", "FAmount"})
                 .join(QLatin1Char(','));
         }},
        {"best sellers",
         [&](const QString &store) {
             return rows(bestSellers(from, to, QStringLiteral("货号"), 10, store), {"FTotal", "FSaleQty", "FSaleAmount"})
                 .join(QLatin1Char(','));
         }},
        {"performance",
         [&](const QString &store) {
             return rows(SaleReport().Rp_SalerHzb(from, to, store, QStringLiteral("张三"), QStringLiteral("日期")),
                         {"FTotalName", "FSumQty", "FSumAmount"})
                 .join(QLatin1Char(','));
         }},
        {"POS sales detail",
         [&](const QString &store) {
             frmViewQtBill w;
             w.setAttribute(Qt::WA_DeleteOnClose, false);
             w.Init(from, to, store, {}, {});
             w.actBar_ToolClick(QStringLiteral("refresh"));
             return gridRows(*w.Flex, {"FBillNo", "FQty", "FSumAmount"}).join(QLatin1Char(','));
         }},
        {"cashier daily report",
         [&](const QString &store) {
             const DailySql d = cashierDailySql({from, to, QStringLiteral("(全部)"), store == QStringLiteral("总店") ? 1 : 2,
                                                 store, QStringLiteral("(全部)")},
                                                salefixture::Bound);
             return rows(open(d.sql, d.values), {"FDate", "FSaleQty", "FSumSale", "FSumAmount"}).join(QLatin1Char(','));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        const QString own = c.figures(QStringLiteral("分店"));
        EXPECT_FALSE(own.isEmpty());
        EXPECT_EQ(c.figures(QStringLiteral("总店")), own);
    }
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
}
