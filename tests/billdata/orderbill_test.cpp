/*
 * Saves purchase orders through OrderBill and lists, blanks out, restores and deletes them through
 * PublicData, then compares the stored rows as text. An order spans a header, its lines, its size
 * and colour cells and, when a deposit is given, a payment in WLBill, and the tests check that
 * these change together or not at all. The id and bill number are passed by reference: a first
 * save fills them, and passing them again saves over the same order. The last test follows an
 * order until receipts have closed it.
 */
#include "billdata_fixture.h"

#include "billdata/OrderBill.h"
#include "billdata/PublicData.h"
#include "db/recordset.h"

using namespace billfixture;
using namespace zq::billdata;
using zq::Currency;

namespace {

class Orders : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        order.Init(cs, 2011, 9);
        data.Init(cs);
    }

    // Saves the two-line order of the grid: three cells of product 100 (and
    // one deleted in the grid), product 200 without sizes.
    QString save(int &interId, QString &billNo, const char *deposit)
    {
        // A line reads product, row key, quantity and price; a cell reads product, row key, size,
        // colour, quantity and a deleted flag. The cells 2 + 1 + 3 make up the 6 of product 100,
        // and the cell of 9 carries the flag and must not be stored. The amount is 6 x 20 + 2 x 5
        // = 130.
        return order.SaveData(11, QDate(2011, 9, 1), billNo, 9, QStringLiteral("首单"), 1, interId,
                              lines({"100 k1 6 20", "200 k2 2 5"}),
                              Currency::fromString(QString::fromLatin1(deposit)), 5,
                              cells({"100 k1 300 红 2 0", "100 k1 301 红 1 0", "100 k1 300 蓝 3 0",
                                     "100 k1 301 蓝 9 1"}));
    }
    // Header first, then lines, then cells. The header entry is there even when the order is gone,
    // as an empty string, so a deleted order compares equal to a list of one empty string.
    // concat_ws skips NULL, so a column that turned NULL would shorten the text instead of leaving
    // a gap.
    QStringList stored(int id)
    {
        QStringList out;
        out << scalar("select concat_ws('/', FBillNo, FTranType, trim_scale(FSumQty), trim_scale(FSumAmount), "
                      "trim_scale(FSumRetailAmount), trim_scale(FEarnest), FAcctID, FDeleted) from ICOrder "
                      "where FInterID = ?", {id}).toString();
        out += column("select concat_ws('/', FEntryID, FItemID, FRowKey, trim_scale(FQty)) from ICOrderEntry "
                      "where FInterID = ? order by FEntryID", {id});
        out += column("select concat_ws('/', FItemID, FRowKey, FSizeID, FColor, trim_scale(FQty)) from ICOrderEntry_1 "
                      "where FInterID = ? order by FItemID, FSizeID, FColor", {id});
        return out;
    }
    // Blanked-out payments are listed too, with FDeleted as the last field.
    QStringList deposits()
    {
        return column("select concat_ws('/', FTranType, FBillNo, FOrderBillID, trim_scale(FSumAmount), FAcctID, "
                      "FOrgaID, FDeleted) from WLBill order by FInterID");
    }

    OrderBill order;
    PublicData data;
    // The comma expression sets the user while the fixture is being constructed. Members are
    // initialised in the order of their declaration, so this one must stay below data, and it runs
    // before SetUp calls Init.
    const bool operatorSet = (data.SetUserID(1), true);
};

TEST_F(Orders, ANewOrderKeepsLinesCellsAndDeposit)
{
    int id = 0;
    QString billNo;
    EXPECT_EQ(save(id, billNo, "50"), QStringLiteral("True"));
    EXPECT_EQ(id, scalar("select FMaxNum from ICMaxNum where FTranType = 11").toInt());
    EXPECT_EQ(billNo, QStringLiteral("CD110901-001"));
    // The double slash in the last cell shows that a product without sizes and colours is stored
    // with size 0 and an empty colour, not with NULL.
    EXPECT_EQ(stored(id), (QStringList{"CD110901-001/11/8/130/400/50/5/0", "0/100/k1/6", "1/200/k2/2",
                                       "100/k1/300/红/2", "100/k1/300/蓝/3", "100/k1/301/红/1", "200/k2/0//2"}));
    EXPECT_EQ(deposits(), QStringList{QStringLiteral("13/Fkd110901-001/%1/50/5/9/0").arg(id)});
    // One row for each stored cell: three of product 100 and one of product 200. The bill list
    // below gives one row for the order, or these same four when its last argument is true.
    EXPECT_EQ(order.GetBillList(11, {})->RecordCount(), 4);
    EXPECT_EQ(data.GetBillData(11, {}, 1, false)->RecordCount(), 1);
    EXPECT_EQ(data.GetBillData(11, {}, 1, true)->RecordCount(), 4);
    EXPECT_EQ(data.GetBillData(11, {QStringLiteral("a3.FColor = ?"), {QStringLiteral("蓝")}}, 1, true)->RecordCount(), 1);
    EXPECT_EQ(order.GetBillInterID({QStringLiteral("t1.FBillNo = ?"), {billNo}}), QList<int>{id});
    // The value is bound as a parameter, so the quotes in it stay plain text and match no bill
    // number.
    EXPECT_EQ(order.GetBillInterID({QStringLiteral("t1.FBillNo = ?"), {QStringLiteral("x' or '1'='1")}}), QList<int>());
    EXPECT_EQ(order.GetBill(11, {})->RecordCount(), 2);
}

TEST_F(Orders, AnUnknownUserListsNothing)
{
    int id = 0;
    QString billNo;
    save(id, billNo, "0");
    EXPECT_EQ(data.GetBillData(11, {}, 4242, true)->RecordCount(), 0);
    // The same call for user 1 shows that the order is there and that the empty list came from the
    // user.
    EXPECT_EQ(data.GetBillData(11, {}, 1, true)->RecordCount(), 4);
}

TEST_F(Orders, AReplacedOrderKeepsIdAndNumberAndItsDepositFollows)
{
    int id = 0;
    QString billNo;
    save(id, billNo, "50");
    const int first = id;
    // The id is no longer 0, so this saves over the first order. A deposit of 0 removes the
    // payment made before.
    save(id, billNo, "0");
    EXPECT_EQ(id, first);
    EXPECT_EQ(billNo, QStringLiteral("CD110901-001"));
    EXPECT_EQ(deposits(), QStringList());
    save(id, billNo, "-20");
    // A negative deposit is kept as a payment. It draws a fresh number, 002, because the counter
    // is not set back when payment 001 is removed.
    EXPECT_EQ(deposits(), QStringList{QStringLiteral("13/Fkd110901-002/%1/-20/5/9/0").arg(id)});
    EXPECT_EQ(stored(id).value(0), QStringLiteral("CD110901-001/11/8/130/400/-20/5/0"));
    // Three saves leave four cells, not twelve, so each save replaced the cells of the one before.
    EXPECT_EQ(scalar("select count(*) from ICOrderEntry_1").toInt(), 4);
}

struct RefusalCase {
    const char *what;
    const char *check;   // statement run before the change
    const char *refusal;
};

TEST_F(Orders, ACheckedOrderOrDepositRefusesChangeAndBlankOut)
{
    const RefusalCase cases[] = {
        {"checked order", "update ICOrder set FCheckerID = 1", "删除单据失败，单据“CD110901-001”已经审核！"},
        {"checked deposit", "update WLBill set FCheckerID = 1", "对不起，该单据已经审核，不能删除或修改！"},
        // Blanked out since the load: a save over it is refused, as for the other bills.
        {"blanked out", "update ICOrder set FDeleted = 1", "单据“CD110901-001”已经作废，不能修改！"},
    };
    for (const RefusalCase &c : cases) {
        // Emptying ICBillNo as well makes each order CD110901-001 again, the number the refusal
        // texts name. It also leaves a single order and payment, so the updates in the cases need
        // no condition.
        exec("delete from ICOrder");
        exec("delete from ICOrderEntry");
        exec("delete from ICOrderEntry_1");
        exec("delete from WLBill");
        exec("delete from ICBillNo");
        int id = 0;
        QString billNo;
        save(id, billNo, "50");
        exec(c.check);
        // Taken after the check is set and before the refused save. That save carries a deposit of
        // 10 in place of 50, so a partial write would show up in the comparison.
        const QStringList before = stored(id) + deposits();
        QString refusal;
        zqtest::errorNumberOf([&] { save(id, billNo, "10"); }, &refusal);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.what;
        EXPECT_EQ(stored(id) + deposits(), before) << c.what;
        if (QLatin1String(c.what) == QLatin1String("blanked out")) continue;   // blanking out again changes nothing
        // Cleared so that the text of the refused save cannot pass for that of the blanking out,
        // which must be the same.
        refusal.clear();
        zqtest::errorNumberOf([&] { data.DelBill(id, 11, 2011, 9, true); }, &refusal);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.what;
        EXPECT_EQ(stored(id) + deposits(), before) << c.what;
    }
}

TEST_F(Orders, DeleteBlankOutAndRestoreThroughTheBillList)
{
    int id = 0;
    QString billNo;
    save(id, billNo, "50");
    data.DelBill(id, 11, 2011, 9, true);
    // Section -1 is the last field, FDeleted, in the header and in the payment alike.
    EXPECT_EQ(stored(id).value(0).section(QLatin1Char('/'), -1), QStringLiteral("1"));
    EXPECT_EQ(deposits().value(0).section(QLatin1Char('/'), -1), QStringLiteral("1"));
    data.UnblankOut(id, 11, 2011, 9);
    EXPECT_EQ(stored(id).value(0).section(QLatin1Char('/'), -1), QStringLiteral("0"));
    EXPECT_EQ(deposits().value(0).section(QLatin1Char('/'), -1), QStringLiteral("0"));
    // Without the last argument the order is deleted, not blanked out.
    data.DelBill(id, 11, 2011, 9);
    EXPECT_EQ(stored(id), QStringList{QString()});
    EXPECT_EQ(deposits().size(), 1);   // the payment stays a payment

    QString refusal;
    zqtest::errorNumberOf([&] { data.DelBill(id, 11, 2011, 9); }, &refusal);
    EXPECT_EQ(refusal, QStringLiteral("删除单据失败，单据已经不存在！"));
}

TEST_F(Orders, AFailingDepositLeavesNoOrder)
{
    // The trigger makes the insert of the payment fail, which must undo the header, lines, cells
    // and drawn id as well. The caller's id also has to stay 0, or a second try would be taken for
    // a change of an existing order.
    exec("create function fail_payment() returns trigger language plpgsql as $$ "
         "begin raise exception 'payment refused'; end $$");
    exec("create trigger fail_payment before insert on WLBill for each row execute function fail_payment()");
    int id = 0;
    QString billNo;
    QString failure;
    EXPECT_EQ(zqtest::errorNumberOf([&] { save(id, billNo, "50"); }, &failure), zq::err::DataLayer);
    EXPECT_TRUE(failure.contains(QStringLiteral("payment refused"))) << failure.toStdString();
    EXPECT_EQ(id, 0);
    EXPECT_EQ(scalar("select count(*) from ICOrder").toInt() + scalar("select count(*) from ICOrderEntry").toInt()
                  + scalar("select count(*) from ICOrderEntry_1").toInt(),
              0);
    EXPECT_FALSE(scalar("select FMaxNum from ICMaxNum where FTranType = 11").isValid());
}

TEST_F(Orders, AnOrderWithoutLinesIsStoredButNotListed)
{
    int id = 0;
    QString billNo;
    order.SaveData(11, QDate(2011, 9, 2), billNo, 9, QString(), 1, id, lines({}), Currency(), 5, cells({}));
    // The header alone is stored, with all sums 0, and the day's counter starts at 001 because the
    // date is another day.
    EXPECT_EQ(stored(id), QStringList{QStringLiteral("CD110902-001/11/0/0/0/0/5/0")});
    EXPECT_EQ(order.GetBillList_Simple(11, {})->RecordCount(), 0);
}

}  // namespace

namespace {

// An order line of a product without sizes of one colour, handed no
// colours, stands in that colour, as its receipts do: part received it is
// open for the rest, received in full it is open no more.
TEST_F(Orders, AnOrderOfAOneColourProductReceivedInFullIsClosed)
{
    exec("insert into t_Color (FItemID, FNumber, FColor) values (200, '01', '白')");
    int id = 0;
    QString billNo;
    ASSERT_EQ(order.SaveData(11, QDate(2011, 9, 1), billNo, 9, QString(), 1, id, lines({"200 k2 5 5"}), Currency(), 5,
                             cells({})),
              QStringLiteral("True"));
    EXPECT_EQ(column("select FColor || '/' || trim_scale(FQty) from ICOrderEntry_1 where FInterID = ?", {id}),
              QStringList{"白/5"});
    // The query gives what is still open for each colour: 5 ordered less 2 received leaves 3, and
    // after 3 more the row disappears instead of showing 0.
    const char *open = "select FColor || ' ' || trim_scale(FQty) from Rp_UnCplOrderMxb(9, 1)";
    bill(50, 112, "2011-09-02", 1, 0, {"200 2 5"});
    EXPECT_EQ(column(open), QStringList{"白 3"});
    bill(51, 112, "2011-09-03", 1, 0, {"200 3 5"});
    EXPECT_EQ(column(open), QStringList());
}

}  // namespace
