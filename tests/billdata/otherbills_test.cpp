/*
 * Runs the remaining bill classes against one database: transfers and other receipts and issues,
 * loans to members and their returns, member orders, and receipts and payments. The fixture lends
 * 5 pieces on bill 60, and the credit tests return against that line and read its returned
 * quantity back. Saves are made through the classes themselves or, in one test, through the
 * component registry by name, while blanking out and restoring go mostly through PublicData.
 * Refused calls are checked twice, by their message and by the rows that must not have changed.
 */
#include "billdata_fixture.h"

#include "billdata/Credit.h"
#include "billdata/OtherBill.h"
#include "billdata/PublicData.h"
#include "billdata/PurRkd.h"
#include "billdata/SFKData.h"
#include "billdata/components.h"
#include "billdata/vipOrder.h"
#include "com/registry.h"

#include <functional>

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Member 1 and a bill of 5 pieces lent to it from store 2 (bill 60).
class OtherBills : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        // Makes the classes known to the registry, which createObject needs to find one by its
        // name.
        registerBillDataComponents();
        exec("insert into Vip (FVipID, FVipNo, FOwner) values (1, 'V001', '王五')");
        // FYear and FPeriod are left unset here, so a test that changes this bill fills them in
        // first.
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted) "
             "values (60, 27, '2011-09-01', 'JC1', 2, 0)");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FRowKey, FItemID, FQty) values (60, 0, '0', 200, 5)");
        exec("insert into ICStockBillEntry_1 (FInterID, FRowKey, FItemID, FQty) values (60, '0', 200, 5)");
    }
    // FRtnQty starts as NULL, which counts as 0 here. Bill 60 has a single line, so one value is
    // enough.
    QString returned() { return scalar("select trim_scale(coalesce(FRtnQty, 0)) from ICStockBillEntry where FInterID = 60").toString(); }
};

TEST_F(OtherBills, TransfersReceiptsAndIssuesNumberLinesFromZeroWithTheirStores)
{
    OtherBill other;
    other.Init(cs, 2011, 9);
    // Store 3 and the other store 7 are passed for each kind. Kinds 31 and 115 keep them as the in
    // and out store, while kind 125 stores 3 in both fields and drops the 7.
    const struct {
        int kind;
        const char *expected;
    } cases[] = {{31, "DB121218-001/3/7/转出/0,1,2"}, {115, "QR121218-001/3/7/转出/0,1,2"}, {125, "QC121218-001/3/3/转出/0,1,2"}};
    for (const auto &c : cases) {
        QString billNo;
        int id = 0;
        RecordsetPtr rs = lines({"200 k1 2 5", "200 k2 3 5", "100 k3 1 10"});
        EXPECT_TRUE(other.SaveData(c.kind, QDate(2012, 12, 18), billNo, 3, QStringLiteral("转出"), 7, {}, 1, id, rs,
                                   cells({"100 k3 300 红 1 0"})));
        // The save takes the recordset over and leaves the caller's pointer null, so a second save
        // needs new lines.
        EXPECT_EQ(rs, nullptr);
        EXPECT_EQ(scalar("select concat_ws('/', FBillNo, FInStockID, FOutStockID, FCause, "
                         "(select string_agg(FEntryID::text, ',' order by FEntryID) from ICStockBillEntry e "
                         "where e.FInterID = h.FInterID)) from ICStockBill h where FInterID = ?", {id}).toString(),
                  QString::fromUtf8(c.expected));
        // Totals from the lines; price and amount are the cost.
        EXPECT_EQ(scalar("select concat_ws('/', trim_scale(FSumQty), trim_scale(FSumAmount), trim_scale(FSumRetailAmount), "
                         "(select trim_scale(sum(FCost)) from ICStockBillEntry e where e.FInterID = h.FInterID and "
                         "e.FUnitCost = e.FPrice)) from ICStockBill h where FInterID = ?", {id}).toString(),
                  QStringLiteral("6/35/300/35"));
    }
}

// A clerk bound to store 2 saves into store 2 alone, whatever window or
// caller hands the bill in, and never over a bill of another store.
TEST_F(OtherBills, ABoundClerksSaveIntoAnotherStoreIsRefusedInTheTransaction)
{
    exec("insert into t_User (FUserID, FUserName, FStockID) values (4, '门店店员', 2)");
    PurRkd pur;
    pur.Init(cs, 2011, 9);
    OtherBill other;
    other.Init(cs, 2011, 9);
    Credit credit;
    credit.Init(cs, 2011, 9);
    // The lambdas hide the different parameter lists of the classes; they all pass user 4. Only
    // the transfers use the second store, and for them one end in store 2 is enough: out of 2 into
    // 1 is accepted, between 1 and 3 is refused.
    const struct {
        const char *what;
        int store, otherStore;   // the bill's store(s)
        bool refused;
        std::function<void(int store, int otherStore, int &id)> save;
    } cases[] = {
        {"purchase into the other store", 1, 0, true,
         [&](int st, int, int &id) {
             QString no;
             RecordsetPtr rs = lines({"200 k1 2 5"});
             pur.SaveData(112, QDate(2011, 9, 5), no, st, 9, 5, {}, 4, 0, id, rs, {}, {}, cells({}));
         }},
        {"purchase into his store", 2, 0, false,
         [&](int st, int, int &id) {
             QString no;
             RecordsetPtr rs = lines({"200 k1 2 5"});
             pur.SaveData(112, QDate(2011, 9, 5), no, st, 9, 5, {}, 4, 0, id, rs, {}, {}, cells({}));
         }},
        {"other issue from the other store", 1, 0, true,
         [&](int st, int, int &id) {
             QString no;
             RecordsetPtr rs = lines({"200 k1 2 5"});
             other.SaveData(125, QDate(2011, 9, 5), no, st, QStringLiteral("报损单"), 0, {}, 4, id, rs, cells({}));
         }},
        {"transfer between two other stores", 1, 3, true,
         [&](int in, int out, int &id) {
             QString no;
             RecordsetPtr rs = lines({"200 k1 2 5"});
             other.SaveData(31, QDate(2011, 9, 5), no, in, {}, out, {}, 4, id, rs, cells({}));
         }},
        {"transfer out of his store", 1, 2, false,
         [&](int in, int out, int &id) {
             QString no;
             RecordsetPtr rs = lines({"200 k1 2 5"});
             other.SaveData(31, QDate(2011, 9, 5), no, in, {}, out, {}, 4, id, rs, cells({}));
         }},
        {"lending from the other store", 1, 0, true,
         [&](int st, int, int &id) {
             QString no;
             RecordsetPtr rs = retailLines({"200 1 20 0 0 0 0"});
             credit.SaveData(27, QDate(2011, 9, 5), no, st, {}, 1, {}, {}, 4, id, rs);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Compared after a refusal, to show that no header was left behind.
        const int before = scalar("select count(*) from ICStockBill").toInt();
        int id = 0;
        QString refusal;
        zqtest::errorNumberOf([&] { c.save(c.store, c.otherStore, id); }, &refusal);
        if (c.refused) {
            EXPECT_EQ(refusal, QStringLiteral("您只能保存“门店”的单据！"));
            EXPECT_EQ(scalar("select count(*) from ICStockBill").toInt(), before);
        } else {
            EXPECT_EQ(refusal, QString());
            // The id went in as 0, so a positive one shows that the save drew it.
            EXPECT_GT(id, 0);
        }
    }
    // Over bill 60 of store 2 he may save; a bill of store 1 he may not,
    // even when he moves it into his store.
    exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FDeleted) "
         "values (900, 115, '2011-09-02', 'QR1', 1, 0)");
    int id = 900;
    QString no = QStringLiteral("QR1"), refusal;
    RecordsetPtr rs = lines({"200 k1 2 5"});
    // Store 2 is passed in, so a check of the new store alone would let this through. The store
    // already in the database has to be checked too, and it must still be 1 afterwards.
    zqtest::errorNumberOf([&] { other.SaveData(115, QDate(2011, 9, 5), no, 2, QStringLiteral("盘盈入库"), 0, {}, 4, id, rs, cells({})); },
                          &refusal);
    EXPECT_EQ(refusal, QStringLiteral("您只能保存“门店”的单据！"));
    EXPECT_EQ(scalar("select FInStockID from ICStockBill where FInterID = 900").toInt(), 1);
}

// A return of 2, saved over with 3, blanked out, restored (twice),
// blanked out and deleted: the lent line's returned quantity follows the
// live return exactly.
TEST_F(OtherBills, ALentLinesReturnedQuantityIsItsLiveReturns)
{
    auto credit = zq::com::createObject(QStringLiteral("Zq_BillData_IKPNu.Credit"));
    zq::com::call(credit.get(), QStringLiteral("Init"), QVariantList{cs, 2011, 9});
    // The call writes its results back into the argument list: entry 9 goes in as 0 for a new
    // bill, or as the id to save over, and comes out as the id of the bill. Entry 10 is the
    // recordset, null after the save.
    auto save = [&](const char *qty, int modify) {
        QVariantList args{17, QDate(2012, 4, 5), QString(), 2, QStringLiteral("还货"), 1, QStringLiteral("王五"),
                          QStringLiteral("123"), 1, modify,
                          QVariant::fromValue(retailLines({QStringLiteral("200 %1 50 4 60 0 27").arg(QLatin1String(qty))}))};
        zq::com::call(credit.get(), QStringLiteral("SaveData"), args);
        EXPECT_EQ(args[10].value<RecordsetPtr>(), nullptr);
        return args[9].toInt();
    };
    const int id = save("2", 0);
    EXPECT_EQ(returned(), QStringLiteral("2"));
    EXPECT_EQ(scalar("select concat_ws('/', FBillNo, FInStockID, FSeason, FMonth, FVipID) from ICStockBill "
                     "where FInterID = ?", {id}).toString(),
              QStringLiteral("JR120405-001/2/2012年2季度/2012年04月/1"));
    PublicData data;
    data.SetUserID(1);
    exec("update ICStockBill set FDate = '2011-09-05', FYear = 2011, FPeriod = 9 where FInterID = ?", {id});
    // Saving over with 3 gives 3, not 2 + 3. Restoring a live return must not add its 3 a second
    // time, and deleting one already blanked out must not take 3 off again, which would give -3.
    const struct {
        const char *name;
        std::function<void()> run;
        const char *returned;
    } steps[] = {
        {"save over with 3", [&] { EXPECT_EQ(save("3", id), id); }, "3"},
        {"blank out", [&] { data.DelBill(id, 17, 2011, 9, true); }, "0"},
        {"restore", [&] { data.UnblankOut(id, 17, 2011, 9); }, "3"},
        {"restore a live return", [&] { data.UnblankOut(id, 17, 2011, 9); }, "3"},
        {"blank out again", [&] { data.DelBill(id, 17, 2011, 9, true); }, "0"},
        {"delete", [&] { data.DelBill(id, 17, 2011, 9, false); }, "0"},
    };
    for (const auto &s : steps) {
        // Repeated before each step because saving over writes the date of April 2012 back, and
        // the calls name period 9 of 2011.
        exec("update ICStockBill set FDate = '2011-09-05', FYear = 2011, FPeriod = 9 where FInterID = ?", {id});
        s.run();
        EXPECT_EQ(returned(), QString::fromLatin1(s.returned)) << s.name;
    }
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry where FInterID = ?", {id}).toInt(), 0);
}

TEST_F(OtherBills, ReturnsBeyondTheOpenQuantityAndChangesOfSettledLoansAreRefused)
{
    Credit credit;
    credit.Init(cs, 2011, 9);
    QString billNo, message;
    int id = 0;
    // 6 pieces against the 5 lent. The refusal must also leave the returned quantity at 0.
    RecordsetPtr rs = retailLines({"200 6 50 4 60 0 27"});
    EXPECT_NE(zqtest::errorNumberOf([&] { credit.SaveData(17, QDate(2011, 9, 5), billNo, 2, {}, 1, {}, {}, 1, id, rs); },
                                    &message), 0);
    EXPECT_EQ(message, QStringLiteral("对不起，引用的借出单或会员订单行已没有足够的未结数量！"));
    EXPECT_EQ(returned(), QStringLiteral("0"));

    // One piece counts as sold from here on. The new quantity of 4 below equals what is left of
    // the loan, and the change is still refused, because a settled line closes the whole bill to
    // changes.
    exec("update ICStockBillEntry set FSaleQty = 1 where FInterID = 60");
    exec("update ICStockBill set FYear = 2011, FPeriod = 9 where FInterID = 60");
    int lent = 60;
    billNo = QStringLiteral("JC1");
    rs = retailLines({"200 4 50 4 0 0 0"});
    EXPECT_NE(zqtest::errorNumberOf([&] { credit.SaveData(27, QDate(2011, 9, 5), billNo, 2, {}, 1, {}, {}, 1, lent, rs); },
                                    &message), 0);
    EXPECT_EQ(message, QStringLiteral("对不起，单据中已有商品销售或归还，不能修改！"));
}

TEST_F(OtherBills, AVipOrderKeepsItsDepositReceipt)
{
    vipOrder order;
    order.Init(cs, 2011, 9);
    QString billNo;
    RecordsetPtr rs = retailLines({"200 2 50 4 0 0 0", "100 1 90 40 0 0 0"});
    order.SaveData(21, QDate(2024, 3, 5), billNo, Currency(30), 5, QStringLiteral("王's"), 1, QStringLiteral("王五"),
                   QStringLiteral("139"), 1, 0, rs);
    EXPECT_EQ(rs, nullptr);
    EXPECT_EQ(billNo, QStringLiteral("XD240305-001"));
    // The save got a plain 0 for the id and cannot hand one back, so the id is looked up by the
    // bill number.
    const int id = scalar("select FInterID from ICOrder where FBillNo = ?", {billNo}).toInt();
    // A member order of kind 21 draws its id from counter 11, as purchase orders do, since both
    // are stored in ICOrder.
    EXPECT_EQ(scalar("select FMaxNum from ICMaxNum where FTranType = 11").toInt(), id);   // the order counter
    auto deposit = [&] {
        return column("select concat_ws('/', FTranType, FBillNo, trim_scale(FSumAmount), FMemo, FOrgaID, FDeleted) "
                      "from WLBill where FOrderBillID = ? order by FInterID", {id});
    };
    EXPECT_EQ(deposit(), QStringList{"23/SK240305-001/30/会员订单：XD240305-001/1/0"});

    // Saved over with one line: one deposit, a new receipt.
    rs = retailLines({"200 1 50 4 0 0 0"});
    // With no deposit a receipt of 0 is still written, and under a new number. A purchase order
    // saved over without a deposit has no payment at all.
    order.SaveData(21, QDate(2024, 3, 5), billNo, Currency(), 5, {}, 1, {}, {}, 1, id, rs);
    EXPECT_EQ(deposit(), QStringList{"23/SK240305-002/0/会员订单：XD240305-001/1/0"});
    EXPECT_EQ(column("select FRowKey from ICOrderEntry_1 where FInterID = ?", {id}), QStringList{"0"});

    PublicData data;
    data.SetUserID(1);
    // Moves the order into period 9 of 2011, which the following calls name.
    exec("update ICOrder set FDate = '2011-09-05' where FInterID = ?", {id});
    data.DelBill(id, 21, 2011, 9, true);
    EXPECT_EQ(deposit(), QStringList{"23/SK240305-002/0/会员订单：XD240305-001/1/1"});
    data.UnblankOut(id, 21, 2011, 9);
    EXPECT_EQ(deposit(), QStringList{"23/SK240305-002/0/会员订单：XD240305-001/1/0"});
    auto list = order.GetBillList(21, zq::db::Condition{QStringLiteral("t1.FInterID = ?"), {id}});
    ASSERT_EQ(list->RecordCount(), 1);
    EXPECT_EQ(list->Fields("FVipCard").toString(), QStringLiteral("V001 王五"));
    data.DelBill(id, 21, 2011, 9, false);
    // Deleting a member order takes its receipt along, while the payment of a deleted purchase
    // order stays.
    EXPECT_TRUE(deposit().isEmpty());
    EXPECT_EQ(scalar("select count(*) from ICOrderEntry where FInterID = ?", {id}).toInt(), 0);
}

TEST_F(OtherBills, ReceiptsAndPaymentsNumberApartAndRefuseCheckedOrEarlierBills)
{
    exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (7, 2, 'S7', '供应商七')");
    exec("insert into t_Supplier (FItemID, FNumber, FName) values (7, 'S7', '供应商七')");
    SFKData sfk;
    sfk.Init(cs, 2011, 9);
    QString first, second, receipt;
    // The settled amount is the sum of both amounts, 100 + 2.5 = 102.5. The memo holds a quote to
    // show that it is stored as it was given.
    sfk.SaveData(13, QDate(2011, 9, 5), first, 5, 9, 0, Currency(100), Currency::fromString(QStringLiteral("2.5")),
                 QStringLiteral("O'Brien"), 1, 0, 0, 0);
    sfk.SaveData(13, QDate(2011, 9, 5), second, 5, 7, 0, Currency(50), Currency(), {}, 1, 0, 0, 0);
    sfk.SaveData(23, QDate(2011, 9, 5), receipt, 5, 1, 0, Currency(80), Currency(), {}, 1, 0, 0, 0);
    // Payments of kind 13 go on from 001 to 002 whoever they are for, and the receipt of kind 23
    // starts its own count.
    EXPECT_EQ(QStringList({first, second, receipt}), (QStringList{"Fkd110905-001", "Fkd110905-002", "SK110905-001"}));
    EXPECT_EQ(column("select concat_ws('/', FBillNo, trim_scale(FSettleAmount), FMemo) from WLBill order by FInterID"),
              (QStringList{"Fkd110905-001/102.5/O'Brien", "Fkd110905-002/50/", "SK110905-001/80/"}));
    EXPECT_EQ(sfk.GetBillList(13, {})->RecordCount(), 2);
    EXPECT_EQ(sfk.GetBillList(99, {})->RecordCount(), 1);

    const QList<int> ids = sfk.GetBillInterID(13, {});
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(ids.size(), 2);
    // Only bills in force and unchecked are checked; the count says so.
    EXPECT_EQ(sfk.CheckBill({ids[0]}, 1), 1);
    EXPECT_EQ(sfk.CheckBill({ids[0]}, 1), 0);
    sfk.DeleteBill(13, ids[1], true);
    // A blanked-out payment is passed over without an error and the count is 0. It is restored
    // next so that the later refusal comes from its date alone.
    EXPECT_EQ(sfk.CheckBill({ids[1]}, 1), 0);
    sfk.UnblankOut(ids[1]);
    QString message;
    EXPECT_NE(zqtest::errorNumberOf([&] { sfk.DeleteBill(13, ids[0], true); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("对不起，该单据已经审核，不能删除或修改！"));
    EXPECT_NE(zqtest::errorNumberOf([&] { sfk.SaveData(13, QDate(2011, 9, 5), first, 5, 9, 0, Currency(1), Currency(), {},
                                                       1, ids[0], 0, 0); }),
              0);
    // The last day of August lies before period 9 of 2011, which Init set, so the payment belongs
    // to an earlier month and cannot be deleted.
    exec("update WLBill set FDate = '2011-08-31' where FInterID = ?", {ids[1]});
    EXPECT_NE(zqtest::errorNumberOf([&] { sfk.DeleteBill(13, ids[1]); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("对不起,不能删除以前月份的单据!"));
    sfk.DeleteBill(13, 999);   // no such bill: nothing said
    // All three rows remain: blanking out keeps the row, both deletions were refused, and id 999
    // matched nothing.
    EXPECT_EQ(scalar("select count(*) from WLBill").toInt(), 3);
}

}  // namespace
