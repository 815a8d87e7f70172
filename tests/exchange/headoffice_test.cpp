// The store's exchange with the head office: bills up, dispatch bills down,
// between two account sets of the test server.

#include "billdata/OtherBill.h"
#include "billdata/module.h"
#include "closeinprogress.h"
#include "cuttingproxy.h"
#include "dbcheck.h"
#include "exchange/billcopy.h"
#include "exchange/headoffice.h"
#include "exchange/mastercopy.h"
#include "exchange/runfailure.h"
#include "testenv.h"

#include "db/connection.h"
#include "db/recordset.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

using zq::exchange::BillCopyOptions;
using zq::exchange::copyBills;

// A head office and a store. The same product (code 01.001) and size
// (group G1, size S) under other ids in each; the head office's bill
// counter at 100; store 7 "店A" at the head office, customer 30 for the
// store, supplier 9 and store 2 at the store.
class HeadOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ho = zqtest::freshAccountSet();
        store = zqtest::freshAccountSet();
        zq::billdata::moduleState() = {};
        zq::billdata::SetConnString(store);
        for (const QString &cs : {ho, store}) {
            zqtest::exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1')"));
        }
        archive(ho, 5100, 5200, 5201);
        archive(store, 100, 300, 301);
        zqtest::exec(ho, QStringLiteral("insert into ICMaxNum (FTranType, FMaxNum) values (0, 100) "
                                        "on conflict (FTranType) do update set FMaxNum = 100"));
        zqtest::exec(ho, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7, 'A', '店A')"));
        zqtest::exec(ho, QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values (30, 'C30', '店A')"));
        zqtest::exec(store, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
        zqtest::exec(store, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '02', '门店')"));
    }

    static void archive(const QString &cs, int product, int group, int size)
    {
        zqtest::exec(cs, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                                        "(?, 'G1', '尺码组', 0), (?, 'S', 'S', ?)"),
                     {group, size, group});
        zqtest::exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FPurPrice) "
                                        "values (?, '01.001', '衬衫', ?, 12.345678)"),
                     {product, group});
    }

    // A bill of one line of `qty` of the set's product in its size S.
    static void bill(const QString &cs, int id, int kind, const char *no, const char *date, int product, int size,
                     int qty = 2, const char *remark = "", int orga = 0)
    {
        zqtest::exec(cs,
                     QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FRemark, FOrgaID, "
                                    "FSumQty, FSumAmount, FInStockID, FOutStockID, FDeleted) "
                                    "values (?, ?, ?, ?::date, ?, ?, ?, ? * 10, 2, 2, 0)"),
                     {id, kind, QString::fromUtf8(no), QString::fromLatin1(date), QString::fromUtf8(remark), orga, qty,
                      qty});
        zqtest::exec(cs,
                     QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                    "FAmount, FRetailPrice, FRetailAmount) values (?, 0, ?, 'k1', ?, 10, ? * 10, 20, ? * 20)"),
                     {id, product, qty, qty, qty});
        zqtest::exec(cs,
                     QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                    "values (?, ?, 'k1', '红', ?, ?)"),
                     {id, product, size, qty});
    }

    static QString identity(const QString &cs)
    {
        return zqtest::scalar(cs, QStringLiteral("select zq_AcctSetID()::text")).toString();
    }
    QStringList column(const QString &cs, const char *sql)
    {
        return zqtest::column(zqtest::testConnection(cs), QString::fromUtf8(sql));
    }

    BillCopyOptions upload() const { return zq::exchange::storeUploadOptions(7, QStringLiteral("店A"), false); }
    BillCopyOptions dispatch(bool noPrices = false) const { return zq::exchange::dispatchOptions(30, 9, 2, 1, noPrices); }

    QString ho, store;
};

TEST_F(HeadOffice, EveryAccountSetHasItsOwnIdentity)
{
    EXPECT_FALSE(identity(ho).isEmpty());
    EXPECT_NE(identity(ho), identity(store));
}

// Sales, other receipts and issues and opening stock go up under the head
// office's ids and codes; another purchase receipt stays home.
TEST_F(HeadOffice, UploadSendsTheUnsentBillsUnderTheReceiversIdsAndCodes)
{
    bill(store, 1, 99, "P1", "2026-01-05", 100, 301);
    bill(store, 2, 115, "Q1", "2026-01-05", 100, 301);
    bill(store, 3, 125, "R1", "2026-01-05", 100, 301);
    bill(store, 4, 112, "J1", "2026-01-05", 100, 301, 2, "期初库存");
    bill(store, 5, 112, "J2", "2026-01-05", 100, 301);

    const auto r = copyBills(store, ho, upload());
    EXPECT_EQ(r.stored, 4);
    EXPECT_EQ(r.marked, 4);
    // Header and lines name the store's id at the head office.
    EXPECT_EQ(column(ho, "select FInterID || ':' || FTranType || ':' || FBillNo || ':' || coalesce(FInStockID, 0) "
                         "|| ':' || coalesce(FOutStockID, 0) from ICStockBill order by FInterID"),
              (QStringList{"101:112:店A_J1:7:7", "102:99:店A_P1:7:7", "103:15:店A_Q1:7:7", "104:25:店A_R1:7:7"}));
    EXPECT_EQ(column(ho, "select distinct e.FItemID || ':' || e.FInStockID || ':' || d.FSizeID || ':' || d.FColor "
                         "from ICStockBillEntry e join ICStockBillEntry_1 d using (FInterID, FRowKey)"),
              QStringList{"5100:7:5201:红"});
    EXPECT_EQ(column(ho, "select count(*) from ICStockBill where FOriginSet = zq_AcctSetID()"), QStringList{"0"});
    EXPECT_EQ(zqtest::scalar(ho, QStringLiteral("select count(distinct FOriginSet)::text || ':' || min(FOriginSet::text) "
                                                "from ICStockBill")).toString(),
              QStringLiteral("1:") + identity(store));
    EXPECT_EQ(column(store, "select FInterID || ':' || coalesce(FUpLoad, 0) from ICStockBill order by FInterID"),
              (QStringList{"1:1", "2:1", "3:1", "4:1", "5:0"}));
    // Nothing left: a second run sends nothing.
    EXPECT_EQ(copyBills(store, ho, upload()).read, 0);
}

// Two stores of one name with equal numbers, sending one after the other
// (and their ids taken by the head office's own counter): every bill kept.
TEST_F(HeadOffice, TwoStoresOfOneNameKeepEveryBill)
{
    const QString other = zqtest::freshAccountSet();
    archive(other, 100, 300, 301);
    bill(store, 1, 99, "P1", "2026-01-05", 100, 301);
    bill(other, 1, 99, "P1", "2026-01-05", 100, 301);
    copyBills(store, ho, upload());
    copyBills(other, ho, upload());
    EXPECT_EQ(column(ho, "select FInterID || ':' || FBillNo from ICStockBill order by FInterID"),
              (QStringList{"101:店A_P1", "102:店A_P1"}));
}

// Two stores of one name sending at the same moment, each on a thread of
// its own: both bills kept under distinct ids.
TEST_F(HeadOffice, TwoStoresSendingAtOnceKeepEveryBill)
{
    const QString other = zqtest::freshAccountSet();
    archive(other, 100, 300, 301);
    for (int i = 1; i <= 20; ++i) {
        bill(store, i, 99, QStringLiteral("P%1").arg(i).toUtf8().constData(), "2026-01-05", 100, 301);
        bill(other, i, 99, QStringLiteral("P%1").arg(i).toUtf8().constData(), "2026-01-05", 100, 301);
    }
    QString failures;
    const auto send = [&](const QString &from) {
        try {
            copyBills(from, ho, upload());
        } catch (const zq::Error &e) {
            failures += e.description();
        }
    };
    std::thread a(send, store), b(send, other);
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.toStdString();
    EXPECT_EQ(column(ho, "select count(*) || ':' || count(distinct FInterID) || ':' || count(distinct FOriginSet) "
                         "from ICStockBill"),
              QStringList{"40:40:2"});
}

// A till that sells while bills are received is never kept waiting: it
// draws its id and commits during the copy.
TEST_F(HeadOffice, ATillSellsWhileDispatchBillsArrive)
{
    bill(ho, 500, 22, "D1", "2026-01-06", 5100, 5201, 5, "", 30);
    bill(ho, 501, 22, "D2", "2026-01-06", 5100, 5201, 5, "", 30);
    BillCopyOptions o = dispatch();
    int sold = 0;
    QString failure;
    o.progress = [&](const QString &, int, int) {
        try {
            zq::db::Connection till(store);
            zq::db::Transaction t(till);
            till.Execute(QStringLiteral("set local lock_timeout = '2s'"));
            const int id = till.OpenRecordset(QStringLiteral("select zq_NewInterID(0)"))->Fields(0).toInt();
            till.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate) "
                                        "values (?, 99, ?, '2026-01-06')"),
                         {id, QStringLiteral("T%1").arg(id)});
            t.commit();
            ++sold;
        } catch (const zq::Error &e) {
            failure = e.description();
        }
    };
    copyBills(ho, store, o);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(sold, 2);
    EXPECT_EQ(column(store, "select count(*) || ':' || count(distinct FInterID) from ICStockBill"), QStringList{"4:4"});
}

// A failure on the last colour row (a size the head office lacks) leaves
// the head office as it was, its counter too, and marks nothing.
TEST_F(HeadOffice, AFailureOnTheLastRowLeavesNothing)
{
    bill(store, 1, 99, "P1", "2026-01-05", 100, 301);
    bill(store, 2, 99, "P2", "2026-01-05", 100, 301);
    zqtest::exec(store, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (302, 'XL', 'XL', 300)"));
    zqtest::exec(store, QStringLiteral("update ICStockBillEntry_1 set FSizeID = 302 where FInterID = 2"));
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { copyBills(store, ho, upload()); }, &why), 0);
    EXPECT_TRUE(why.contains(QStringLiteral("G1")) && why.contains(QStringLiteral("XL"))) << why.toStdString();
    EXPECT_EQ(column(ho, "select count(*) || ':' || (select FMaxNum from ICMaxNum where FTranType = 0) from ICStockBill"),
              QStringList{"0:100"});
    EXPECT_EQ(column(store, "select count(*) from ICStockBill where FUpLoad = 1"), QStringList{"0"});
}

// A mark that fails after the commit only means a resend, which replaces
// the copy in place.
TEST_F(HeadOffice, AFailedMarkThenARerunLeavesOneCopy)
{
    bill(store, 1, 99, "P1", "2026-01-05", 100, 301);
    BillCopyOptions broken = upload();
    broken.markColumn = QStringLiteral("FNoSuchMark");
    const auto first = copyBills(store, ho, broken);
    EXPECT_FALSE(first.markError.isEmpty());
    EXPECT_EQ(column(store, "select coalesce(FUpLoad, 0) from ICStockBill"), QStringList{"0"});
    const auto again = copyBills(store, ho, upload());
    EXPECT_EQ(again.replaced, 1);
    EXPECT_EQ(column(ho, "select h.FInterID || ':' || (select count(*) from ICStockBillEntry e where e.FInterID = h.FInterID) "
                         "|| ':' || (select count(*) from ICStockBillEntry_1 d where d.FInterID = h.FInterID) "
                         "from ICStockBill h"),
              QStringList{"101:1:1"});
}

// A bill saved again while the run copies it keeps its change unsent.
TEST_F(HeadOffice, ABillChangedDuringTheRunStaysUnsent)
{
    bill(store, 1, 99, "P1", "2026-01-05", 100, 301);
    bill(store, 2, 99, "P2", "2026-01-05", 100, 301);
    BillCopyOptions o = upload();
    o.progress = [&](const QString &no, int, int) {
        if (no == QStringLiteral("P2")) {
            zq::db::Connection other(store);
            other.Execute(QStringLiteral("update ICStockBill set FRemark = '改' where FInterID = 2"));
        }
    };
    EXPECT_EQ(copyBills(store, ho, o).marked, 1);
    EXPECT_EQ(column(store, "select FInterID || ':' || coalesce(FUpLoad, 0) from ICStockBill order by FInterID"),
              (QStringList{"1:1", "2:0"}));
    copyBills(store, ho, upload());
    EXPECT_EQ(column(ho, "select FBillNo || ':' || FRemark from ICStockBill order by FBillNo"),
              (QStringList{"店A_P1:", "店A_P2:改"}));
}

// A sent bill blanked out goes again and arrives blanked out; deleting a
// sent bill is refused; a restored one goes again too.
TEST_F(HeadOffice, BlankingOutASentBillSendsItAgain)
{
    bill(store, 1, 115, "Q1", "2026-01-05", 100, 301);
    copyBills(store, ho, upload());
    zq::billdata::OtherBill bills;
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { bills.DeleteBill(115, 1, false); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("单据“Q1”已上传总部，不能删除，请作废！"));
    bills.DeleteBill(115, 1, true);
    EXPECT_EQ(column(store, "select coalesce(FUpLoad, 0) || ':' || FDeleted from ICStockBill"), QStringList{"0:1"});
    copyBills(store, ho, upload());
    EXPECT_EQ(column(ho, "select FInterID || ':' || FDeleted from ICStockBill"), QStringList{"101:1"});
    bills.UnblankOut(1);
    EXPECT_EQ(column(store, "select coalesce(FUpLoad, 0) || ':' || FDeleted from ICStockBill"), QStringList{"0:0"});
    copyBills(store, ho, upload());
    EXPECT_EQ(column(ho, "select FInterID || ':' || FDeleted from ICStockBill"), QStringList{"101:0"});
}

// Dispatch bills and returns become purchase receipts and returns of the
// receiving supplier into the receiving store, in stock and priced; a
// blanked-out one is marked but not stored; a store bill of a high id stays.
TEST_F(HeadOffice, DispatchBillsArriveAsPurchasesInStock)
{
    bill(ho, 500, 22, "D1", "2026-01-06", 5100, 5201, 5, "", 30);
    bill(ho, 501, 24, "T1", "2026-01-07", 5100, 5201, 1, "", 30);
    bill(ho, 502, 22, "D2", "2026-01-07", 5100, 5201, 3, "", 30);
    zqtest::exec(ho, QStringLiteral("update ICStockBill set FDeleted = 1 where FInterID = 502"));
    bill(ho, 503, 22, "D3", "2026-01-07", 5100, 5201, 3, "", 31);   // another store's
    bill(store, 100000500, 99, "P9", "2026-01-08", 100, 301, 1);

    const auto r = copyBills(ho, store, dispatch());
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(column(store, "select FTranType || ':' || FBillNo || ':' || FOrgaID || ':' || FInStockID || ':' || FYear "
                            "|| ':' || FPeriod from ICStockBill where FOriginSet is not null order by FBillNo"),
              (QStringList{"112:D1:9:2:2026:1", "114:T1:9:2:2026:1"}));
    EXPECT_EQ(column(store, "select e.FEntryID || ':' || e.FItemID || ':' || d.FSizeID from ICStockBill h "
                            "join ICStockBillEntry e using (FInterID) join ICStockBillEntry_1 d using (FInterID, FRowKey) "
                            "where h.FOriginSet is not null"),
              (QStringList{"1:100:301", "1:100:301"}));
    EXPECT_EQ(column(store, "select coalesce(sum(FQty), 0) from zq_StockAt('2026-01-07', 2)"), QStringList{"4"});
    EXPECT_EQ(column(store, "select FPurPrice from t_ICItem"), QStringList{"10"});
    EXPECT_EQ(column(store, "select count(*) from ICStockBill where FInterID = 100000500"), QStringList{"1"});
    EXPECT_EQ(column(ho, "select FInterID || ':' || coalesce(FDownLoad, 0) from ICStockBill order by FInterID"),
              (QStringList{"500:1", "501:1", "502:1", "503:0"}));
}

// Under the price switch the store's purchase price stays, to the last
// decimal, and the lines carry no price.
TEST_F(HeadOffice, ThePriceSwitchKeepsThePurchasePrice)
{
    bill(ho, 500, 22, "D1", "2026-01-06", 5100, 5201, 5, "", 30);
    copyBills(ho, store, dispatch(true));
    EXPECT_EQ(column(store, "select FPurPrice from t_ICItem"), QStringList{"12.345678"});
    EXPECT_EQ(column(store, "select FPrice || ':' || FAmount from ICStockBillEntry"), QStringList{"0.0000:0.0000"});
}

// A dispatch bill taken again (its mark failed) replaces its copy.
TEST_F(HeadOffice, ADispatchTakenAgainReplacesItsCopy)
{
    bill(ho, 500, 22, "D1", "2026-01-06", 5100, 5201, 5, "", 30);
    BillCopyOptions broken = dispatch();
    broken.markColumn = QStringLiteral("FNoSuchMark");
    EXPECT_FALSE(copyBills(ho, store, broken).markError.isEmpty());
    const QString firstId = column(store, "select FInterID from ICStockBill").value(0);
    zqtest::exec(ho, QStringLiteral("update ICStockBillEntry set FQty = 6 where FInterID = 500"));
    zqtest::exec(ho, QStringLiteral("update ICStockBillEntry_1 set FQty = 6 where FInterID = 500"));
    EXPECT_EQ(copyBills(ho, store, dispatch()).replaced, 1);
    EXPECT_EQ(column(store, "select FInterID from ICStockBill"), QStringList{firstId});
    EXPECT_EQ(column(store, "select coalesce(sum(FQty), 0) from zq_StockAt('2026-01-07', 2)"), QStringList{"6"});
}

// A product the store lacks on the last bill stops the run by its code and
// the bill that holds it: nothing stored, nothing marked.
TEST_F(HeadOffice, AnUnknownProductOnTheLastBillStoresNothing)
{
    bill(ho, 500, 22, "D1", "2026-01-06", 5100, 5201, 5, "", 30);
    zqtest::exec(ho, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (5199, '09.009', '新品')"));
    bill(ho, 501, 22, "D2", "2026-01-07", 5199, 0, 1, "", 30);
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { copyBills(ho, store, dispatch()); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("接收帐套中没有代码为“09.009”的商品，单据“D2”未能上传/下载！"));
    EXPECT_EQ(column(store, "select count(*) from ICStockBill"), QStringList{"0"});
    EXPECT_EQ(column(ho, "select count(*) from ICStockBill where FDownLoad = 1"), QStringList{"0"});
}

// A copy that may not take bills dated before the receiver's open month
// refuses the whole run: nothing stored, nothing marked, the numbers listed,
// and those of the bills held back with them. (A store's upload takes
// them: ChainBooks.)
TEST_F(HeadOffice, UploadedBillsOfAClosedMonthStopTheRun)
{
    zqtest::exec(ho, QStringLiteral("select zq_SetSetting('CurrentPeriod', '2')"));
    bill(store, 1, 99, "P1", "2026-01-06", 100, 301);
    bill(store, 2, 99, "P2", "2026-02-06", 100, 301);
    bill(store, 3, 115, "Q3", "2026-02-07", 100, 301);
    BillCopyOptions refusing = upload();
    refusing.closedMonthTaken = false;
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { copyBills(store, ho, refusing); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("以下单据的日期在已结账的月份，未能上传/下载：\nP1\n以下单据随之未能上传/下载：\nP2\nQ3"));
    EXPECT_EQ(column(ho, "select count(*) from ICStockBill"), QStringList{"0"});
    EXPECT_EQ(column(store, "select count(*) from ICStockBill where FUpLoad = 1"), QStringList{"0"});
}

// A dispatch bill dated in a month the store has closed holds back no other:
// they come down, it stays unmarked at the head office, named with the month
// to move it to, and comes down by itself at the first run after the head
// office has changed its date. A blanked-out one in a closed month is marked
// as ever.
TEST_F(HeadOffice, ADispatchBillOfAClosedMonthStaysBehindAlone)
{
    zqtest::exec(store, QStringLiteral("select zq_SetSetting('CurrentPeriod', '2')"));
    bill(ho, 500, 22, "D1", "2026-01-06", 5100, 5201, 5, "", 30);
    bill(ho, 501, 22, "D2", "2026-02-06", 5100, 5201, 5, "", 30);
    bill(ho, 502, 24, "T3", "2026-02-07", 5100, 5201, 1, "", 30);
    bill(ho, 503, 22, "D4", "2026-01-08", 5100, 5201, 2, "", 30);
    zqtest::exec(ho, QStringLiteral("update ICStockBill set FDeleted = 1 where FInterID = 503"));

    auto r = copyBills(ho, store, dispatch());
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.leftInClosedMonths,
              QStringLiteral("以下单据的日期在本店已结账的月份，本次没有下载：\nD1（2026-01-06）\n"
                             "请总部把这些单据的日期改到2026年2月或以后，改后下次交互时自动下载。"));
    EXPECT_EQ(column(store, "select FBillNo from ICStockBill order by FBillNo"), (QStringList{"D2", "T3"}));
    EXPECT_EQ(column(store, "select coalesce(sum(FQty), 0) from zq_StockAt('2026-02-28', 2)"), QStringList{"4"});
    EXPECT_EQ(column(ho, "select FBillNo || ':' || coalesce(FDownLoad, 0) from ICStockBill order by FInterID"),
              (QStringList{"D1:0", "D2:1", "T3:1", "D4:1"}));

    // Left as it is, it is named again and nothing else moves.
    r = copyBills(ho, store, dispatch());
    EXPECT_EQ(r.stored, 0);
    EXPECT_FALSE(r.leftInClosedMonths.isEmpty());

    zqtest::exec(ho, QStringLiteral("update ICStockBill set FDate = '2026-02-01', FPeriod = 2 where FInterID = 500"));
    r = copyBills(ho, store, dispatch());
    EXPECT_EQ(r.stored, 1);
    EXPECT_TRUE(r.leftInClosedMonths.isEmpty());
    EXPECT_EQ(column(store, "select coalesce(sum(FQty), 0) from zq_StockAt('2026-02-28', 2)"), QStringList{"9"});
    EXPECT_EQ(column(ho, "select count(*) from ICStockBill where FDownLoad = 1"), QStringList{"4"});
}

}  // namespace

namespace {

using zq::exchange::copyHeadOfficeMaster;
using zq::exchange::MasterCopyOptions;

// The head office's master data: a second size (M), a category 01 with
// the group as its default, the product in it with a barcode and a colour,
// a colour list and a split rule. The store holds the product under its own
// id with a VIP price and an in-store barcode, and a size of its own.
class Download : public HeadOffice {
protected:
    void SetUp() override
    {
        HeadOffice::SetUp();
        zqtest::exec(ho, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID, FSplitBarCode, FDel) "
                                        "values (5202, 'M', 'M', 5200, ',M,', 1)"));
        zqtest::exec(ho, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail, FParentID, "
                                        "FLevel, FSizeGroupID) values (5300, 4, '01', '上衣', 0, 0, 1, 5200), "
                                        "(5100, 4, '01.001', '衬衫', 1, 5300, 2, 0)"));
        zqtest::exec(ho, QStringLiteral("update t_ICItem set FParentID = 5300, FRetailPrice_1 = 99, Fpp = '甲', "
                                        "FProductNo = 'A100', FName = '新衬衫'"));
        zqtest::exec(ho, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, Fpp) values (5101, '01.002', '裤子', '乙')"));
        zqtest::exec(ho, QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID, FProductNo) "
                                        "values (5100, '690001', '红', 5202, 'A100')"));
        zqtest::exec(ho, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (5100, '01', '红'), (5100, '02', '蓝')"));
        zqtest::exec(ho, QStringLiteral("insert into t_colorlist (FItemID, FNumber, FName) values (5400, '01', '红'), (5401, '02', '蓝')"));
        zqtest::exec(ho, QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, "
                                        "FSumLen) values (1, 1, 6, 10)"));
        zqtest::exec(store, QStringLiteral("update t_ICItem set FVipPrice = 88"));
        zqtest::exec(store, QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FSizeID) values (100, '2000001', 301)"));
        // A size only the store has, in use by a bill, and one unused.
        zqtest::exec(store, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) "
                                           "values (302, 'XL', 'XL', 300), (303, 'XXL', 'XXL', 300)"));
        zqtest::exec(store, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                           "values (302, 15, 'XL', 'XL', 300, 1), (303, 15, 'XXL', 'XXL', 300, 1)"));
        bill(store, 1, 99, "P1", "2026-01-05", 100, 302);
        bill(ho, 500, 22, "D1", "2026-01-06", 5100, 5201, 5, "", 30);
    }

    MasterCopyOptions choice(bool all) const
    {
        MasterCopyOptions o;
        o.allProducts = all;
        o.allBarcodes = all;
        o.customerId = 30;
        return o;
    }
};

// Default and full runs alike: the head office's columns come exactly, the
// store keeps its purchase and VIP prices and its own barcode; records map
// by code, whatever their ids.
TEST_F(Download, TheStoreKeepsItsOwnColumnsAndCodesMapById)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "full" : "default");
        copyHeadOfficeMaster(ho, store, choice(all));
        EXPECT_EQ(column(store, "select FItemID || ':' || FName || ':' || FPurPrice || ':' || FVipPrice || ':' "
                                "|| FRetailPrice_1 || ':' || FProductNo from t_ICItem where FNumber = '01.001'"),
                  QStringList{"100:新衬衫:12.345678:88.000000:99.000000:A100"});
        EXPECT_EQ(column(store, "select b.FBarCode || ':' || b.FItemID || ':' || s.FNumber from t_ICItem_BarCode b "
                                "join t_Size s on s.FItemID = b.FSizeID order by b.FBarCode"),
                  (QStringList{"2000001:100:S", "690001:100:M"}));
        EXPECT_EQ(column(store, "select i.FParentID = c.FItemID and c.FSizeGroupID = 300 from t_ICItem i "
                                "join t_Item c on c.FItemClassID = 4 and c.FNumber = '01' where i.FItemID = 100"),
                  QStringList{"true"});
        EXPECT_EQ(column(store, "select FNumber || ':' || coalesce(FDel, 0) || ':' || coalesce(FSplitBarCode, '') from t_Size "
                                "where FParentID = 300 order by FNumber"),
                  (QStringList{"M:1:,M,", "S:0:", "XL:0:"}));
        EXPECT_EQ(column(store, "select FColor from t_Color where FItemID = 100 order by FColor"),
                  (QStringList{"红", "蓝"}));
        EXPECT_EQ(column(store, "select count(*) from t_icitem_barcode_split"), QStringList{"1"});
    }
    // The full run brought the other product under a new id of the store.
    EXPECT_EQ(column(store, "select t.FItemClassID || ':' || t.FDetail from t_ICItem i "
                            "join t_Item t on t.FItemID = i.FItemID where i.FNumber = '01.002'"),
              QStringList{"4:1"});
    EXPECT_EQ(column(store, "select count(*) from t_Item where FItemClassID = 21"), QStringList{"2"});
}

// The default run copies only the products of pending dispatch bills; a
// brand list limits the full run.
TEST_F(Download, WhichProductsCome)
{
    copyHeadOfficeMaster(ho, store, choice(false));
    EXPECT_EQ(column(store, "select count(*) from t_ICItem where FNumber = '01.002'"), QStringList{"0"});
    MasterCopyOptions o = choice(true);
    o.brands = QStringList{QStringLiteral("甲")};
    copyHeadOfficeMaster(ho, store, o);
    EXPECT_EQ(column(store, "select count(*) from t_ICItem where FNumber = '01.002'"), QStringList{"0"});
    o.brands = QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
    copyHeadOfficeMaster(ho, store, o);
    EXPECT_EQ(column(store, "select count(*) from t_ICItem where FNumber = '01.002'"), QStringList{"1"});
}

// A failure in the last stage leaves every table of the store as it was.
TEST_F(Download, AFailureInTheLastStageChangesNothing)
{
    zqtest::exec(store, QStringLiteral("create function zq_test_refuse() returns trigger language plpgsql as "
                                       "$$ begin raise exception 'refused'; end $$"));
    zqtest::exec(store, QStringLiteral("create trigger zq_test_refuse before insert on t_icitem_barcode_split "
                                       "for each row execute function zq_test_refuse()"));
    EXPECT_NE(zqtest::errorNumberOf([&] { copyHeadOfficeMaster(ho, store, choice(true)); }), 0);
    EXPECT_EQ(column(store, "select FName || ':' || (select count(*) from t_Size) || ':' "
                            "|| (select count(*) from t_ICItem_BarCode) || ':' || (select count(*) from t_Color) "
                            "from t_ICItem"),
              QStringList{"衬衫:4:1:0"});
}

// The whole download, as the exchange window runs it, failing at one of its
// stages: the store's master tables, its bills and the head office's marks
// stay as they were, and the next run takes each dispatch bill once (the
// second one in a size the same run brings).
struct FailingStage {
    const char *name;
    const char *caption;   // the progress caption at which it fails
    const char *trigger;   // else a store table whose first insert fails
};

class DownloadFailure : public Download, public ::testing::WithParamInterface<FailingStage> {
protected:
    QString masterTables()
    {
        return zqtest::scalar(store, QStringLiteral(
            "select md5(string_agg(x, '|' order by x)) from ("
            "select 'i' || t::text x from t_ICItem t union all select 'm' || t::text from t_Item t "
            "union all select 's' || t::text from t_Size t union all select 'b' || t::text from t_ICItem_BarCode t "
            "union all select 'c' || t::text from t_Color t union all select 'l' || t::text from t_colorlist t "
            "union all select 'p' || t::text from t_icitem_barcode_split t "
            "union all select 'h' || t::text from ICStockBill t) q")).toString();
    }
};

TEST_P(DownloadFailure, LeavesTheStoreAsItWasAndTheNextRunTakesEachBillOnce)
{
    const FailingStage stage = GetParam();
    bill(ho, 501, 22, "D2", "2026-01-07", 5100, 5202, 2, "", 30);
    zq::common::HeadOfficeLink link;
    link.downloadOrgaNo = QStringLiteral("C30");
    link.acceptSupplier = QStringLiteral("HQ");
    link.acceptStock = QStringLiteral("02");
    const zq::exchange::DownloadChoice all{true, true, 1};
    const QString before = masterTables();
    if (stage.trigger) {
        zqtest::exec(store, QStringLiteral("create function zq_test_refuse() returns trigger language plpgsql as "
                                           "$$ begin raise exception 'refused'; end $$"));
        zqtest::exec(store, QStringLiteral("create trigger zq_test_refuse before insert on %1 "
                                           "for each row execute function zq_test_refuse()")
                                .arg(QString::fromLatin1(stage.trigger)));
    }
    const auto failAt = [&](const QString &caption) {
        if (stage.caption && caption.startsWith(QString::fromUtf8(stage.caption))) zq::raise(QStringLiteral("refused"));
    };
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { zq::exchange::downloadFromHeadOffice(store, ho, link, all, failAt); }, &why), 0);
    EXPECT_TRUE(why.contains(QStringLiteral("refused"))) << why.toStdString();
    EXPECT_EQ(masterTables(), before);
    EXPECT_EQ(column(ho, "select count(*) from ICStockBill where FDownLoad = 1"), QStringList{"0"});

    if (stage.trigger) zqtest::exec(store, QStringLiteral("drop function zq_test_refuse() cascade"));
    EXPECT_EQ(zq::exchange::downloadFromHeadOffice(store, ho, link, all, {}).stored, 2);
    EXPECT_EQ(column(store, "select h.FBillNo || ':' || s.FNumber || ':' || d.FQty from ICStockBill h "
                            "join ICStockBillEntry_1 d using (FInterID) join t_Size s on s.FItemID = d.FSizeID "
                            "where h.FOriginSet is not null order by h.FBillNo"),
              (QStringList{"D1:S:5.0000", "D2:M:2.0000"}));
    EXPECT_EQ(column(ho, "select count(*) from ICStockBill where FDownLoad = 1"), QStringList{"2"});
}

INSTANTIATE_TEST_SUITE_P(
    Stages, DownloadFailure,
    ::testing::Values(FailingStage{"Sizes", "正在下载尺码档案", nullptr}, FailingStage{"Products", "正在下载商品资料", nullptr},
                      FailingStage{"SplitRules", "正在下载条码拆分规则", nullptr},
                      FailingStage{"Bills", "正在下载配货单", nullptr},
                      FailingStage{"LastBill", "正在下载进货单(Bill)--->D2", nullptr},
                      FailingStage{"LastRows", nullptr, "ICStockBillEntry_1"}),
    [](const ::testing::TestParamInfo<FailingStage> &info) { return std::string(info.param.name); });

// A download or an upload that meets a month close at the receiver, or
// whose link breaks as one of its connections opens, says what it did not
// do, on which server and at which stage, and leaves both sets as they
// were; a close is told to wait for, the link as lost.
TEST_F(Download, AMonthCloseOrALinkCutAsItOpensIsToldForTheRun)
{
    zq::common::HeadOfficeLink link;
    link.downloadOrgaNo = QStringLiteral("C30");
    link.acceptSupplier = QStringLiteral("HQ");
    link.acceptStock = QStringLiteral("02");
    const zq::exchange::DownloadChoice all{true, true, 1};
    const struct {
        const char *name;
        bool upload;
        bool closing;      // else the link to `throughProxy` cut as it opens
        bool storeSide;    // the store's link (else the head office's)
        const char *said;  // %1 the server
    } cases[] = {
        {"download, a close at the store", false, true, true,
         "未下载：服务器“%1”上正在月底结帐（正在下载配货单……），本次没有下载任何资料和单据，请稍后再下载。"},
        {"download, the head office's link", false, false, false,
         "与服务器“%1”的连接中断（正在连接），本次没有下载任何资料和单据。"},
        {"download, the store's link", false, false, true,
         "与服务器“%1”的连接中断（正在连接），本次没有下载任何资料和单据。"},
        {"upload, a close at the head office", true, true, false,
         "未上传：服务器“%1”上正在月底结帐（正在上传单据），本次没有上传任何单据，请稍后再上传。"},
        {"upload, the head office's link", true, false, false,
         "与服务器“%1”的连接中断（正在连接），本次没有上传任何单据。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString held = c.storeSide ? store : ho;
        const int before = zqtest::scalar(held, QStringLiteral("select count(*) from ICStockBill")).toInt();
        QString said, server;
        {
            std::optional<zqtest::CuttingProxy> proxy;
            std::optional<zqtest::CloseInProgress> closing;
            QString storeConn = store, hoConn = ho;
            if (c.closing) {
                closing.emplace(held);
                server = zq::exchange::serverOf(held);
            } else {
                proxy.emplace(zqtest::Cut::AtFirstStatement, QByteArray());
                (c.storeSide ? storeConn : hoConn) = proxy->connString(held);
                server = zq::exchange::serverOf(proxy->connString(held));
            }
            try {
                if (c.upload)
                    zq::exchange::uploadStoreBills(storeConn, hoConn, QStringLiteral("A"), false, {});
                else
                    zq::exchange::downloadFromHeadOffice(storeConn, hoConn, link, all, {});
            } catch (const zq::Error &e) {
                said = e.description();
            }
            zq::db::closeIdleConnections();
            if (proxy) EXPECT_TRUE(proxy->didCut());
        }
        EXPECT_EQ(said, QString::fromUtf8(c.said).arg(server));
        EXPECT_EQ(zqtest::scalar(held, QStringLiteral("select count(*) from ICStockBill")).toInt(), before);
        EXPECT_EQ(column(ho, "select count(*) from ICStockBill where coalesce(FDownLoad, 0) = 1"), QStringList{"0"});
        EXPECT_EQ(column(store, "select count(*) from ICStockBill where coalesce(FUpLoad, 0) = 1"), QStringList{"0"});
    }
}

// The store's commit of a download loses its answer: looked up within
// seconds, never with the till's wait or notice. Found, the run goes on and
// marks the head office; not looked up (the store out of reach), it says
// so, and the next run takes each bill once.
TEST_F(Download, ALostAnswerAtTheStoresCommitIsLookedUpInSeconds)
{
    zq::common::HeadOfficeLink link;
    link.downloadOrgaNo = QStringLiteral("C30");
    link.acceptSupplier = QStringLiteral("HQ");
    link.acceptStock = QStringLiteral("02");
    const zq::exchange::DownloadChoice all{true, true, 1};
    for (const bool outOfReach : {false, true}) {
        SCOPED_TRACE(outOfReach ? "out of reach" : "found");
        SetUp();
        int waits = 0;
        QStringList notices;
        zq::db::setSaveCheckWait([&](const QString &, int, int) {
            ++waits;
            return zq::db::SaveCheckAnswer::CheckLater;
        });
        zq::db::setSaveNotice([&](const QString &text) { notices << text; });
        QString said;
        int stored = 0;
        QElapsedTimer t;
        {
            zqtest::CuttingProxy proxy(zqtest::Cut::AfterCommit, "zq_SaveKey (FKey");
            if (outOfReach) proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
            t.start();
            try {
                stored = zq::exchange::downloadFromHeadOffice(proxy.connString(store), ho, link, all, {}).stored;
            } catch (const zq::Error &e) {
                said = e.description();
            }
            zq::db::closeIdleConnections();
            EXPECT_TRUE(proxy.didCut());
        }
        zq::db::setSaveCheckWait({});
        zq::db::setSaveNotice({});
        EXPECT_LT(t.elapsed(), 25000);
        EXPECT_EQ(waits, 0);
        EXPECT_EQ(notices, QStringList());
        EXPECT_EQ(said, outOfReach ? QStringLiteral("与服务器“本机”的连接中断（正在写入本店帐套），未能核实这次是否已经下载；"
                                                    "再次下载不会重复，已下载的单据会被替换。")
                                   : QString());
        EXPECT_EQ(stored, outOfReach ? 0 : 1);
        EXPECT_EQ(column(ho, "select count(*) from ICStockBill where FDownLoad = 1"), QStringList{outOfReach ? "0" : "1"});
        EXPECT_EQ(zq::exchange::downloadFromHeadOffice(store, ho, link, all, {}).stored, outOfReach ? 1 : 0);
        EXPECT_EQ(column(store, "select h.FBillNo || ':' || sum(d.FQty) from ICStockBill h join ICStockBillEntry_1 d "
                                "using (FInterID) where h.FOriginSet is not null group by h.FBillNo"),
                  QStringList{"D1:5.0000"});
        EXPECT_EQ(column(ho, "select count(*) from ICStockBill where FDownLoad = 1"), QStringList{"1"});
    }
}

// A barcode whose size the store cannot map stops the download before it
// writes anything, naming the size and the barcode.
TEST_F(Download, ABarcodeOfASizeTheStoreCannotMapStopsTheRun)
{
    // XL hangs under a group the head office no longer has.
    zqtest::exec(ho, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (5203, 'XL', 'XL', 5299)"));
    zqtest::exec(ho, QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (5100, '690009', '红', 5203)"));
    const QString before = column(store, "select string_agg(FName, ',' order by FItemID) from t_ICItem").value(0);
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { copyHeadOfficeMaster(ho, store, choice(true)); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("下载中止：尺码“XL”（尺码组“”）在本帐套中找不到，条码“690009”不能下载。"));
    EXPECT_EQ(column(store, "select string_agg(FName, ',' order by FItemID) from t_ICItem").value(0), before);
    EXPECT_EQ(column(store, "select count(*) from t_ICItem_BarCode"), QStringList{"1"});
}

// The opening stock by size goes up only when every product and size maps
// at the head office by code; else nothing there changes and the message
// names the size (a store-only size) or the product.
TEST_F(HeadOffice, OpeningStockOfASizeTheHeadOfficeLacksIsRefused)
{
    for (const QString &cs : {ho, store})
        zqtest::exec(cs, QStringLiteral("select zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '1')"));
    zqtest::exec(store, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (302, 'XL', 'XL', 300)"));
    zqtest::exec(store, QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                                       "values (2026, 1, 2, 100, 5, 10.5, 52.5)"));
    zqtest::exec(store, QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                                       "values (2026, 1, 2, 100, '红', 301, 3), (2026, 1, 2, 100, '红', 302, 2)"));
    zqtest::exec(ho, QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty) values (2026, 1, 7, 5100, 1)"));
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { zq::exchange::uploadOpeningStock(store, ho, 7, 2026, 1); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("总部帐套中没有尺码组“G1”下代码为“XL”的尺码（商品“01.001”），不能上传期初数据！"));
    EXPECT_EQ(column(ho, "select FBegQty || ':' || (select count(*) from ICBal_Entry) from ICBal"),
              QStringList{"1.0000:0"});

    zqtest::exec(ho, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (5202, 'XL', 'XL', 5200)"));
    zq::exchange::uploadOpeningStock(store, ho, 7, 2026, 1);
    EXPECT_EQ(column(ho, "select s.FNumber || ':' || e.FBegQty from ICBal_Entry e join t_Size s on s.FItemID = e.FSizeID "
                         "order by s.FNumber"),
              (QStringList{"S:3.0000", "XL:2.0000"}));
}

// A sent bill whose figures a later cost run changes goes again and
// replaces its copy at the head office: a loss bill re-costed after a
// dispatch arrived.
TEST_F(HeadOffice, ASentBillRecostedLaterGoesAgain)
{
    zqtest::exec(store, QStringLiteral("select zq_SetSetting('CostStyle', '1')"));
    bill(store, 1, 112, "J1", "2026-01-05", 100, 301, 2);
    bill(store, 2, 125, "L1", "2026-01-06", 100, 301, 1);
    zqtest::exec(store, QStringLiteral("update ICStockBill set FYear = 2026, FPeriod = 1"));
    zqtest::exec(store, QStringLiteral("update ICStockBillEntry set FPrice = 10.5, FAmount = 21 where FInterID = 1"));
    zqtest::exec(store, QStringLiteral("select sp_CacuCost()"));
    EXPECT_EQ(copyBills(store, ho, upload()).stored, 1);
    EXPECT_EQ(column(ho, "select trim_scale(FSumAmount) from ICStockBill"), QStringList{"10.5"});

    bill(ho, 500, 22, "D1", "2026-01-07", 5100, 5201, 3, "", 30);
    zqtest::exec(ho, QStringLiteral("update ICStockBillEntry set FPrice = 40.6667, FAmount = 122.0001 where FInterID = 500"));
    copyBills(ho, store, dispatch());
    EXPECT_EQ(column(store, "select trim_scale(FSumAmount) || ':' || coalesce(FUpLoad, 0) from ICStockBill where FBillNo = 'L1'"),
              QStringList{"28.6:0"});
    const auto again = copyBills(store, ho, upload());
    EXPECT_EQ(again.replaced, 1);
    EXPECT_EQ(column(ho, "select FBillNo || ':' || trim_scale(FSumAmount) from ICStockBill where FOriginSet is not null"),
              QStringList{"店A_L1:28.6"});
}

// A statement re-costing many lines (a month's cost run) touches each bill
// whose figures changed once, however many of its lines changed, so that
// the run does not write every header over and over; a sent bill whose
// lines were written unchanged stays marked sent.
TEST_F(HeadOffice, ReCostingLinesTouchesEachChangedBillOnce)
{
    for (int id : {1, 2, 3}) {
        bill(store, id, 99, id == 1 ? "P1" : id == 2 ? "P2" : "P3", "2026-01-05", 100, 301);
        zqtest::exec(store,
                     QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                    "FAmount, FUnitCost, FCost) select ?, e, 100, 'k' || (e + 1), 1, 10, 10, 4, 4 "
                                    "from generate_series(1, 4) e"),
                     {id});
    }
    zqtest::exec(store, QStringLiteral("update ICStockBill set FUpLoad = 1"));
    zq::db::Connection cn(store);
    zq::db::Transaction t(cn);
    cn.Execute(QStringLiteral("update ICStockBillEntry set FUnitCost = 6, FCost = FQty * 6 where FInterID in (1, 2)"));
    cn.Execute(QStringLiteral("update ICStockBillEntry set FQty = FQty where FInterID = 3"));
    EXPECT_EQ(cn.OpenRecordset(QStringLiteral("select pg_stat_get_xact_tuples_updated('icstockbill'::regclass)"))
                  ->Fields(0)
                  .toInt(),
              2);
    t.commit();
    EXPECT_EQ(column(store, "select FInterID || ':' || coalesce(FUpLoad, 0) from ICStockBill order by FInterID"),
              (QStringList{"1:0", "2:0", "3:1"}));
}

// A store sale arrives at the head office with every figure of its header
// as the till saved it (what was due, paid in each way, owed, given back
// and the points), from the exchange's run and the manual upload alike.
TEST_F(HeadOffice, ASaleArrivesWithEveryFigureOfItsHeader)
{
    const QString figures = QStringLiteral(
        "select concat_ws('/', trim_scale(FSumQty), trim_scale(FSumAmount), trim_scale(FBzkBillAmount), "
        "trim_scale(FSumRetailAmount), trim_scale(FSumZkAmount), trim_scale(FSumOddMent), trim_scale(FSumCost), "
        "trim_scale(FSumProfit), trim_scale(FGetAmount), trim_scale(FGetCash), trim_scale(FGetBlank), "
        "trim_scale(FGetDyq), trim_scale(FQkAmount), trim_scale(FGetQk), trim_scale(FChange), trim_scale(FSumJf), "
        "trim_scale(FJfExchange), trim_scale(FGetJfAmount), FSettleID) from ICStockBill where FBillNo = ?");
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual upload" : "exchange");
        const int id = manual ? 2 : 1;
        const QString no = QStringLiteral("P%1").arg(id);
        bill(store, id, 99, manual ? "P2" : "P1", "2026-01-05", 100, 301);
        zqtest::exec(store,
                     QStringLiteral("update ICStockBill set FSumAmount = 140, FBzkBillAmount = 140, FSumRetailAmount = 150, "
                                    "FSumZkAmount = 10, FSumOddMent = 0.5, FSumCost = 60, FSumProfit = 80, "
                                    "FGetAmount = 140.5, FGetCash = 90, FGetBlank = 20, FGetDyq = 5, FQkAmount = 15, "
                                    "FGetQk = 0.25, FChange = 0.5, FSumJf = 14, FJfExchange = 100, FGetJfAmount = 10, "
                                    "FSettleID = 1 where FInterID = ?"),
                     {id});
        const QString sent = zqtest::scalar(store, figures, {no}).toString();
        ASSERT_EQ(sent, QStringLiteral("2/140/140/150/10/0.5/60/80/140.5/90/20/5/15/0.25/0.5/14/100/10/1"));
        EXPECT_EQ(zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), manual, {}).sent, 1);
        EXPECT_EQ(zqtest::scalar(ho, figures, {QStringLiteral("店A_") + no}).toString(), sent);
    }
}

}  // namespace

namespace {

// An uploaded sale keeps the cost the store gave it, at the head office's
// costing after the upload and its whole month's alike: the store's goods
// came at the dispatches' prices, not at the head office's average (10.5).
TEST_F(HeadOffice, AnUploadsSalesKeepTheStoresCosts)
{
    zqtest::exec(ho, QStringLiteral("select zq_SetSetting('CostStyle', '1')"));
    bill(ho, 50, 112, "J1", "2026-01-02", 5100, 5201, 4);
    zqtest::exec(ho, QStringLiteral("update ICStockBill set FYear = 2026, FPeriod = 1 where FInterID = 50"));
    zqtest::exec(ho, QStringLiteral("update ICStockBillEntry set FPrice = 10.5, FAmount = 42 where FInterID = 50"));
    zqtest::exec(ho, QStringLiteral("select sp_CacuCost()"));
    bill(store, 1, 99, "P1", "2026-01-05", 100, 301, 2);
    zqtest::exec(store, QStringLiteral("update ICStockBillEntry set FUnitCost = 4, FCost = 8 where FInterID = 1"));
    zqtest::exec(store, QStringLiteral("update ICStockBill set FSumAmount = 20, FSumCost = 8, FSumProfit = 12 "
                                       "where FInterID = 1"));

    EXPECT_EQ(zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), false, {}).sent, 1);
    const QString figures = QStringLiteral(
        "select concat_ws('/', trim_scale(e.FUnitCost), trim_scale(e.FCost), trim_scale(h.FSumCost), "
        "trim_scale(h.FSumProfit)) from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
        "where h.FBillNo = '店A_P1'");
    EXPECT_EQ(zqtest::scalar(ho, figures).toString(), QStringLiteral("4/8/8/12"));
    zqtest::exec(ho, QStringLiteral("select sp_CacuCost()"));
    EXPECT_EQ(zqtest::scalar(ho, figures).toString(), QStringLiteral("4/8/8/12"));
}

}  // namespace
