// One store chain's two months, saved through the program's own routines,
// read by the reports that show the same figure: each gives what the other
// and the bills give.

#include "store_fixture.h"

#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "reportsuite.h"
#include "salereport/frmRp_SaleMxb.h"
#include "salereport/frmRp_Zxfx.h"
#include "salereport/frmViewQtBill.h"
#include "salereport/module.h"
#include "salereport/salequery.h"
#include "salereport/salereport.h"
#include "stockman/module.h"
#include "stockman/runreport.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "stockreport/summarywindow.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"
#include "ui/msgbox.h"

#include <functional>

namespace storefixture {
namespace {

class StoreFigures : public zqtest::ReportSuite<StoreFigures> {
protected:
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        zqtest::registerOnce({zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                              zq::pageset::registerPageSet, zq::salereport::registerSaleReportComponents,
                              zq::stockreport::registerStockReportComponents});
        StoreData(connString).load();
    }
    void SetUp() override
    {
        loginTo(zq::salereport::Internal::saleModule(), Manager);
        loginTo(zq::stockman::stockManModule(), Manager);
        loginTo(zq::stockreport::Internal::stockModule(), Manager);
        zq::ui::MsgBoxHook::clear();
    }

    static Currency sum(const std::shared_ptr<zq::db::Recordset> &rs, const char *field,
                        const std::function<bool(zq::db::Recordset &)> &keep = {})
    {
        return zqtest::columnSum(rs, field, keep);
    }
    static std::function<bool(zq::db::Recordset &)> where(const char *field, const char *value)
    {
        return [=](zq::db::Recordset &r) { return r[QString::fromLatin1(field)].toString() == QString::fromUtf8(value); };
    }
    // A grid's last row's cell, as a figure.
    static Currency totalCell(const zq::ui::FlexGrid &g, int col)
    {
        return Currency::fromString(g.TextMatrix(g.Rows() - 1, col).remove(QLatin1Char(',')));
    }
    // The stock analysis of this month by store at the purchase price, its
    // total of totals.
    static Currency analysisTotal()
    {
        const QDate today = QDate::currentDate();
        zq::stockreport::Report report;
        report.ShowReport(connString, Manager, QStringLiteral("u"), 6);
        auto *w = qobject_cast<zq::stockreport::Internal::SummaryWindow *>(report.lastWindow());
        if (!w) return Currency(-1);
        w->takeCriteria({.QueryYear = today.year(), .QueryPeriod = today.month(),
                         .StockName = QStringLiteral("(全部仓库)"), .TotalName1 = QStringLiteral("仓库"),
                         .PriceName = QStringLiteral("进价"), .FieldName = QStringLiteral("FPurPrice")});
        w->FillData();
        const Currency total = totalCell(*w->Flex, w->Flex->Cols() - 1);
        w->close();
        return total;
    }
    // The stock balance of today at the purchase price, its total.
    static Currency balanceTotal()
    {
        zq::stockreport::Report report;
        report.ShowReport(connString, Manager, QStringLiteral("u"), 2);
        std::unique_ptr<zq::stockreport::Internal::frmRp_StockBal> w(
            qobject_cast<zq::stockreport::Internal::frmRp_StockBal *>(report.lastWindow()));
        if (!w) return Currency(-1);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->cmbPrice->setCurrentIndex(0);
        w->actBar_ToolClick(QStringLiteral("showall"));
        return totalCell(*w->Flex, w->Flex->ColIndex(QStringLiteral("FAmount")));
    }
    // The stock-management build's receipts and issues at bill price, as
    // its component hands them over.
    static std::shared_ptr<zq::db::Recordset> atBillPrice(const QDate &from, const QDate &to, const char *grouping)
    {
        return zq::stockman::ReportData()
            .SFCHzb(from, to, QString::fromUtf8(grouping), {})
            .value<std::shared_ptr<zq::db::Recordset>>();
    }
};

}  // namespace

// Figures that two reports, or a report and the bills, gave apart; last
// month's, and the stock held now.
TEST_F(StoreFigures, TwoReportsOfOneFigureAgree)
{
    const QDate from = lastMonth(1), to = from.addMonths(1).addDays(-1);
    const struct {
        const char *figure;
        std::function<Currency()> shown, agreed;
        const char *value;
    } cases[] = {
        // 分店 issued nothing but the member's sale: 3 shirts at 50, 2 pairs
        // at 100 and a shirt given.
        {"分店's issues at bill price, as its goods sales detail's amount",
         [&] { return sum(atBillPrice(from, to, "仓库"), "FOutAmount", where("FStockName", "分店")); },
         [&] {
             zq::db::Connection cn(connString);
             return sum(zq::salereport::SaleReport().Rp_SaleMxb(from, to, {}, QStringLiteral("分店"), &cn), "FAmount");
         },
         "350"},
        // By colour and size: 2 sold, 1 brought back, 3 at member price and
        // 1 given, 1 issued and 4 dispatched.
        {"the shirts' issues at bill price by style, colour and size, as their bills' lines",
         [&] { return sum(atBillPrice(from, to, "货号+尺码"), "FOutAmount", where("FProductNo", "P100")); },
         [&] {
             return Currency::fromVariant(zqtest::scalar(
                 connString,
                 QStringLiteral("select sum(e.FAmount) from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                                "where h.FTranType in (99, 125, 22) and e.FItemID = ? and h.FDate between ? and ?"),
                 {Shirt, from, to}));
         },
         "262.5"},
        // 2 sold, 3 at member price, 1 brought back; the one given is not.
        {"the shirts sold in the slow sellers, as in the best sellers",
         [&] {
             zq::salereport::Report report;
             report.ShowReport(connString, Manager, QStringLiteral("u"), 22);
             std::unique_ptr<zq::salereport::Internal::frmRp_Zxfx> w(
                 qobject_cast<zq::salereport::Internal::frmRp_Zxfx *>(report.lastWindow()));
             if (!w) return Currency(-1);
             w->setAttribute(Qt::WA_DeleteOnClose, false);
             w->takeCriteria({from, to, Currency(100)});
             w->FillData();
             const int col = w->Flex->ColIndex(QStringLiteral("FSaleQty"));
             for (int r = w->Flex->FixedRows(); r < w->Flex->Rows(); ++r)
                 if (w->Flex->TextMatrix(r, w->Flex->ColIndex(QStringLiteral("FNumber"))) == QStringLiteral("01.001"))
                     return Currency::fromString(w->Flex->TextMatrix(r, col));
             return Currency(-1);
         },
         [&] {
             return sum(zq::salereport::Internal::bestSellers(from, to, QStringLiteral("商品代码"), 10, {}), "FSaleQty",
                        where("FNumber", "01.001"));
         },
         "4"},
        // 2 sold, 3 at member price, 1 brought back; the one given and the
        // one for points are other issues there.
        {"the shirts sold in the supplier purchase-sale-stock summary, as in the best sellers",
         [&] {
             return Currency::fromVariant(zqtest::scalar(
                 connString, QStringLiteral("select FOutQty from rp_supjxchzb(?, ?, null, null, ?) where FItemID = ?"),
                 {from, to, Manager, Shirt}));
         },
         [&] {
             return sum(zq::salereport::Internal::bestSellers(from, to, QStringLiteral("商品代码"), 10, {}), "FSaleQty",
                        where("FNumber", "01.001"));
         },
         "4"},
        // 分店 9 shirts and a pair of socks (135.1667, shown 135.17), 总店 13
        // shirts and 4 pairs (299.1668, shown 299.17).
        {"the stock analysis' total at purchase price, as the stock balance's", analysisTotal, balanceTotal, "434.33"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.figure);
        EXPECT_EQ(c.shown().toString(), QString::fromLatin1(c.value));
        EXPECT_EQ(c.agreed().toString(), QString::fromLatin1(c.value));
    }
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
}

// The member's day at 分店: 3 shirts and 2 pairs of socks sold under
// "满300送30", a shirt given and a shirt for points. Every report that
// shows a quantity sold gives 5 pieces, and each column's rows add up to
// the sum under them.
TEST_F(StoreFigures, ADayOfGiftsAndGoodsForPointsAddsUpInEveryColumn)
{
    const QDate day = lastMonth(12);
    auto figure = [](const zq::ui::FlexGrid &g, int row, const char *key) {
        return Currency::fromString(g.TextMatrix(row, g.ColIndex(QString::fromLatin1(key))).remove(QLatin1Char(',')));
    };
    // The columns whose rows [from, to) do not add up to row `sum`.
    auto notAddingUp = [&](const zq::ui::FlexGrid &g, int from, int to, int sum, const QStringList &keys) {
        QStringList off;
        for (const QString &key : keys) {
            if (g.ColIndex(key) < 0) {
                off << key + QStringLiteral(": no column");
                continue;
            }
            Currency rows;
            for (int r = from; r < to; ++r) rows += figure(g, r, key.toLatin1().constData());
            const Currency shown = figure(g, sum, key.toLatin1().constData());
            if (rows != shown) off << QStringLiteral("%1: %2 under %3").arg(key, shown.toString(), rows.toString());
        }
        return off;
    };

    // The supplier's report: the shirts sold, the two given among the other
    // issues, the row balancing; its detail lists the sales alone.
    EXPECT_EQ(rows(zq::db::Connection(connString).OpenRecordset(
                       QStringLiteral("select FOutQty, FQtOutQty, FBegQty + FInQty - FRtnQty + FQtInQty - FOutQty "
                                      "- FQtOutQty - FEndQty as FGap from rp_supjxchzb(?, ?, null, null, ?) "
                                      "where FItemID = ?"),
                       {day, day, Manager, Shirt}),
                   {"FOutQty", "FQtOutQty", "FGap"}),
              QStringList{QStringLiteral("3|2|0")});
    EXPECT_EQ(rows(zq::db::Connection(connString).OpenRecordset(
                       QStringLiteral("select FNumber, sum(FOutQty) as FOutQty from rp_supjxcmxb(?, ?, null, null, ?) "
                                      "where FOutQty is not null group by FNumber order by FNumber"),
                       {day, day, Manager}),
                   {"FNumber", "FOutQty"}),
              (QStringList{"01.001|3", "01.002|2"}));

    // The goods detail: the gifts' quantities in their own column, the
    // retail amount saying it holds theirs.
    zq::salereport::Report report;
    report.ShowReport(connString, Manager, QStringLiteral("u"), 7);
    std::unique_ptr<zq::salereport::Internal::frmRp_SaleMxb> detail(
        qobject_cast<zq::salereport::Internal::frmRp_SaleMxb *>(report.lastWindow()));
    ASSERT_NE(detail, nullptr);
    detail->setAttribute(Qt::WA_DeleteOnClose, false);
    detail->takeCriteria({day, day, {}, QString(), QStringLiteral("分店")});
    detail->FillData();
    const zq::ui::FlexGrid &g = *detail->Flex;
    const int total = g.Rows() - 1;
    EXPECT_EQ(notAddingUp(g, g.FixedRows(), total, total,
                          {"FSumQty", "FGiftQty", "FAmount", "FOddMentEntry", "FSumAmount", "FRetailAmount"}),
              QStringList());
    EXPECT_EQ(gridRows(g, {"FProductNo", "FSumQty", "FGiftQty", "FSumAmount", "FRetailAmount"}).last(),
              QStringLiteral("合计|5|2|320.00|530.24"));
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex(QStringLiteral("FRetailAmount"))), QStringLiteral("零售金额(含赠品)"));

    // The counter's detail, with its profit: each line adds up to the bill.
    zq::salereport::Internal::frmViewQtBill pos;
    pos.setAttribute(Qt::WA_DeleteOnClose, false);
    pos.Init(day, day, QStringLiteral("分店"), {}, {});
    pos.actBar->tool(QStringLiteral("showml")).setChecked(true);
    pos.actBar_ToolClick(QStringLiteral("refresh"));
    const zq::ui::FlexGrid &p = *pos.Flex;
    ASSERT_EQ(p.TextMatrix(p.Rows() - 2, p.ColIndex(QStringLiteral("FBillNo"))), QStringLiteral("(小计)"));
    EXPECT_EQ(notAddingUp(p, p.FixedRows(), p.Rows() - 2, p.Rows() - 2,
                          {"FQty", "FGiftQty", "FRetailAmount", "FAmount", "FCost", "FProfit"}),
              QStringList());
    EXPECT_EQ(gridRows(p, {"FBillNo", "FQty", "FGiftQty", "FSumAmount"}).last(), QStringLiteral("共1单合计|5|2|320.00"));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
}

}  // namespace storefixture
