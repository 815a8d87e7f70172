// The bill print road: routing by the bill window's family, the print rows
// of the procedures, the print count of direct prints.

#include "bills/TDPrint.h"
#include "bills_fixture.h"
#include "db/recordset.h"
#include "outside/registry.h"

#include <QDir>

namespace {

using namespace zq::bills;
using billstest::BillsSuite;

// The first member goes into printRoute; the other two are what must come out.
struct RouteCase {
    int templateKind;
    int windowKind;
    const char *procedure;
};

class PrintRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PrintRoutes, FollowTheWindowsFamily)
{
    const PrintRoute r = printRoute(GetParam().templateKind);
    EXPECT_EQ(r.windowKind, GetParam().windowKind);
    EXPECT_EQ(r.procedure, QString::fromLatin1(GetParam().procedure));
}

// The window kind is not simply the template kind without its last digit: 141 gives 14 and 1152
// gives 115, but 115 and 125 stay as they are. Kind 13 has no route, which shows as window 0 and
// an empty procedure name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrintRoutes,
    ::testing::Values(RouteCase{12, 12, "sp_GenPurBillPrintData"}, RouteCase{141, 14, "sp_GenPurBillPrintData"},
                      RouteCase{11, 11, "sp_GenOrderBillPrintData"}, RouteCase{112, 11, "sp_GenOrderBillPrintData"},
                      RouteCase{115, 115, "sp_GenOtherBillPrintData"}, RouteCase{1152, 115, "sp_GenOtherBillPrintData"},
                      RouteCase{125, 125, "sp_GenOtherBillPrintData"}, RouteCase{312, 31, "sp_GenOtherBillPrintData"},
                      RouteCase{13, 0, ""}));

class PrintRoad : public BillsSuite {
protected:
    // Runs once for the whole suite, so the tests below share these rows and any print count they
    // leave behind. The base set-up must come first because the inserts need its database.
    static void SetUpTestSuite()
    {
        BillsSuite::SetUpTestSuite();
        zq::outside::registerComponents();
        // Sends printed output into the test's temporary folder; both the variable and the folder
        // must be in place before the first print.
        qputenv("ZQ_PRINT_PDF_DIR", QDir(zqtest::tempDir()).filePath(QStringLiteral("prints")).toUtf8());
        QDir().mkpath(QDir(zqtest::tempDir()).filePath(QStringLiteral("prints")));
        // Receipt 51: shirt in S (2) and M (1) on one line, socks without sizes;
        // transfer 52 of one shirt.
        exec("insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总仓'), (2, '02', '门店')");
        // The header totals agree with the lines below: 3 shirts and 2 pairs of socks make 5, and
        // 30 plus 20 make 50.
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, "
             "FBillerID, FSumQty, FSumAmount) values (51, 112, '2011-09-05', 'ZP110905-001', 1, null, 9, 1, 5, 50), "
             "(52, 31, '2011-09-06', 'DB110906-001', 2, 1, null, 1, 1, 10)");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice) "
             "values (51, 0, 100, 'k1', 3, 10, 30, 20), (51, 1, 200, 'k2', 2, 10, 20, 15), "
             "(52, 0, 100, 'k1', 1, 10, 10, 20)");
        // The receipt revalued the shirts held in 总仓: no line of the bill.
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FTjStockID, FItemID, FQty, FPrice, FAmount, FMemo) "
             "values (51, -1, 1, 100, 0, 2, 160, '80')");
        // FRowKey ties these rows to their bill line, so k1's quantity of 3 is split into 2 of
        // size 300 and 1 of size 301. The socks have size id 0, which matches no size and prints
        // as a null.
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
             "(51, 100, 'k1', '红', 300, 2), (51, 100, 'k1', '红', 301, 1), (51, 200, 'k2', '', 0, 2), "
             "(52, 100, 'k1', '蓝', 300, 1)");
    }

    // Flattens each print row into one string so that a whole result can be compared at once. The
    // sort makes the order fixed, with M before S.
    static QStringList rows(const char *procedure, int id, bool total)
    {
        zq::db::Recordset rs;
        // A function name cannot be a bound parameter, so it goes into the text, while the id, the
        // flag and the amount in words are bound.
        rs.Open(QStringLiteral("select * from %1(?, ?, ?) order by FProductNo, FColor, FSize").arg(QLatin1String(procedure)),
                cs, {id, total, QStringLiteral("伍拾元零角零分整")});
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                       .arg(rs["FBillNo"].toString(), rs["FProductNo"].toString(), rs["FColor"].toString(),
                            rs["FSize"].isNull() ? QStringLiteral("-") : rs["FSize"].toString(),
                            rs["FQty"].toCurrency().toString(), rs["FAmount"].toCurrency().toString(),
                            rs["FDxAmount"].toString());
        return out;
    }
    // A bill that was never printed may hold null, which counts as 0.
    static int printTimes(int id) { return scalar("select coalesce(FPrintTimes, 0) from ICStockBill where FInterID = ?", {id}).toInt(); }
};

TEST_F(PrintRoad, ProceduresGiveEachBillItsOwnRowsLineColourAndSize)
{
    // The shirt line's 30 is shared out by quantity at a price of 10: 10 for the one M and 20 for
    // the two S. The revaluation's 160 must not appear as a row.
    EXPECT_EQ(rows("sp_GenPurBillPrintData", 51, false),
              (QStringList{"ZP110905-001/A100/红/M/1/10/伍拾元零角零分整", "ZP110905-001/A100/红/S/2/20/伍拾元零角零分整",
                           "ZP110905-001/B200//-/2/20/伍拾元零角零分整"}));
    EXPECT_EQ(rows("sp_GenOtherBillPrintData", 52, true), (QStringList{"DB110906-001/A100/蓝/S/1/10/伍拾元零角零分整"}));
    EXPECT_TRUE(rows("sp_GenPurBillPrintData", 999, false).isEmpty());
    // Receipt 51 must not turn up through the order procedure, even though its id is a valid one
    // for stock bills.
    EXPECT_TRUE(rows("sp_GenOrderBillPrintData", 51, false).isEmpty());
}

TEST_F(PrintRoad, TwoDirectPrintsCountTwoAPreviewOrAnOrderNone)
{
    TDPrint print;
    // Compared as a difference, since the receipt's row is shared by the suite and may already
    // have a count.
    const int before = printTimes(51);
    // The second argument chooses a direct print; with false the call is a preview and leaves the
    // count alone. Templates 12 and 122 both print receipt 51, so each adds one.
    print.Print_Bill(12, true, false, QStringLiteral("51"), QStringLiteral("进货单"), true, 50);
    print.Print_Bill(122, true, false, QStringLiteral("51"), QStringLiteral("货号汇总"), true, 50);
    print.Print_Bill(12, false, false, QStringLiteral("51"), QStringLiteral("进货单"), true, 50);
    EXPECT_EQ(printTimes(51), before + 2);
    // An order's id names no stock bill: printing order 51 leaves receipt 51 alone.
    print.Print_Bill(112, true, false, QStringLiteral("51"), QStringLiteral("订货单"), true, 0);
    EXPECT_EQ(printTimes(51), before + 2);
    // Sizes across wait for the template printing component.
    QString why;
    // The call must fail with an error that says why, and the count checked after it shows that a
    // failed print is not counted.
    EXPECT_EQ(zqtest::errorNumberOf([&] { print.Print_Bill(121, true, false, QStringLiteral("51"), {}, false, 50); }, &why),
              zq::err::DataLayer);
    EXPECT_TRUE(why.contains(QStringLiteral("component not available"))) << why.toStdString();
    EXPECT_EQ(printTimes(51), before + 2);
}

}  // namespace
