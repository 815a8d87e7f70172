/*
 * Runs PurRkd against a PostgreSQL database: receipts (kind 112) and returns (kind 114) are saved,
 * saved over, blanked out, deleted and listed. Tests save through the fixture's helper or call
 * PurRkd directly, then read the tables back as slash-joined strings and compare them with
 * literals. The revaluation amounts they expect follow from the stock and the last price of 12.5
 * that SetUp puts in place, so a change there shifts many literals. Refusals go through
 * errorNumberOf, which gives 0 when the call went through and otherwise hands back the message.
 */
#include "billdata_fixture.h"

#include "billdata/PublicData.h"
#include "billdata/PurRkd.h"
#include "com/registry.h"
#include "billdata/components.h"

#include <thread>

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Product 100 last bought at 12.5 from supplier 7; before the bills saved
// here store 1 holds 10 pieces of it, store 2 none and store 3 is 2 short.
class Purchases : public BillData {
protected:
    void SetUp() override
    {
        // Has to run first: the statements below update product 100, a row they do not insert
        // themselves.
        BillData::SetUp();
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (3, 5, '03', '三店'), "
             "(7, 2, 'S7', '供应商七')");
        exec("insert into t_Stock (FItemID, FNumber, FName) values (3, '03', '三店')");
        exec("update t_ICItem set FPurPrice = 12.5, FSupplierID = 7 where FItemID = 100");
        bill(50, 112, "2011-09-01", 1, 0, {"100 10 12.5"}, 7);
        // Gives the tests a negative balance: when the price rises by 0.5, store 3 must be booked
        // -2 x 0.5 = -1.
        bill(51, 99, "2011-09-02", 0, 3, {"100 2 30"});
        // The counter costs its sale at the price in force.
        exec("update ICStockBillEntry set FUnitCost = 12.5, FCost = 25 where FInterID = 51");
        // September 2011 is the working period. Bills dated 2012 can still be saved, while
        // removing one moved back to August 2011 is refused as belonging to an earlier month.
        pur.Init(cs, 2011, 9);
    }

    // Saves kind `kind` into store 1 from supplier 9; returns the inner id.
    int save(int kind, const QDate &date, const QStringList &rows, const QStringList &cellRows, QString &billNo,
             int oldId = 0)
    {
        RecordsetPtr rs = lines(rows);
        // The number and the id are passed in and out. An empty billNo is filled with a new number
        // and a given one is kept; an id of 0 becomes the new bill's id, while an existing id is
        // saved over and comes back unchanged. The sums 20 and 260 are fixed here, so a header
        // shows quantity 20 whatever its lines add up to.
        EXPECT_TRUE(pur.SaveData(kind, date, billNo, 1, 9, 5, QStringLiteral("备注"), 1, 1, oldId, rs, Currency(20),
                                 Currency(260), cells(cellRows)));
        // A successful save clears the caller's pointer, so the lines cannot be used again. When
        // SaveData throws, this check is not reached.
        EXPECT_EQ(rs, nullptr);
        return oldId;
    }
    QStringList adjustments(int id)
    {
        // Entries with a negative FEntryID revalue stock that was already held. Their FQty is 0,
        // so the piece count does not move; FPrice is the change per piece, FAmount the change in
        // value and FMemo the pieces concerned.
        return column("select concat_ws('/', FTjStockID, FEntryID, trim_scale(FQty), trim_scale(FPrice), "
                      "trim_scale(FAmount), FMemo) from ICStockBillEntry where FInterID = ? and FEntryID < 0 "
                      "order by FTjStockID",
                      {id});
    }
    QStringList details(int id)
    {
        // concat_ws skips nulls, so "200/k2/0//2" shows a colour stored as empty text; a null
        // colour would read "200/k2/0/2".
        return column("select concat_ws('/', FItemID, FRowKey, FSizeID, FColor, trim_scale(FQty)) "
                      "from ICStockBillEntry_1 where FInterID = ? and FRowKey is not null "
                      "order by FItemID, FSizeID, FColor",
                      {id});
    }
    QString product()
    {
        return scalar("select concat_ws('/', trim_scale(FPurPrice), FSupplierID) from t_ICItem where FItemID = 100")
            .toString();
    }
    QString header(int id)
    {
        return scalar("select concat_ws('/', FBillNo, FYear, FPeriod, FSeason, FMonth, FInStockID, FOrgaID, "
                      "trim_scale(FSumQty), trim_scale(FSumRetailAmount), FDeleted) from ICStockBill where FInterID = ?",
                      {id})
            .toString();
    }

    PurRkd pur;
};

// One save and what the tables must hold after it. The line and the product are read with
// fromLatin1 and must stay ASCII; the header goes through fromUtf8 because it holds Chinese text.
struct SaveCase {
    const char *name;
    int kind;
    QDate date;
    const char *line;   // item rowkey qty price lastprice
    const char *header;
    QStringList adjustments;
    const char *product;
};

class PurchaseSave : public Purchases, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(PurchaseSave, WritesNumberLinesAdjustmentsAndProduct)
{
    const SaveCase &c = GetParam();
    QString billNo;
    // The second line is bought at its last price of 5, so it adds no revaluation entry. The third
    // cell ends in 1, the mark of a deleted cell, and must not reach the detail table.
    const int id = save(c.kind, c.date, {QString::fromLatin1(c.line), QStringLiteral("200 k2 2 5 5")},
                        {QStringLiteral("100 k1 300 红 15 0"), QStringLiteral("100 k1 301 红 5 0"),
                         QStringLiteral("100 k1 301 蓝 9 1")},
                        billNo);
    // The retail sum depends on the lines, unlike the quantity: 20 + 2 pieces give 1100 and 4 + 2
    // give 300, which fits a retail price of 50 for both products.
    EXPECT_EQ(header(id), QString::fromUtf8(c.header));
    // The number is ZP for a receipt or ZT for a return, then the date as yymmdd and a three-digit
    // counter.
    EXPECT_EQ(billNo, header(id).section(QLatin1Char('/'), 0, 0));
    EXPECT_EQ(adjustments(id), c.adjustments);
    EXPECT_EQ(product(), QString::fromLatin1(c.product));
    EXPECT_EQ(column("select FEntryID from ICStockBillEntry where FInterID = ? and FEntryID > 0 order by 1", {id}),
              (QStringList{"1", "2"}));
    // The grid's live cells, and one size-0 row for the unsized product.
    EXPECT_EQ(details(id), (QStringList{"100/k1/300/红/15", "100/k1/301/红/5", "200/k2/0//2"}));
}

// A receipt at 13 after 12.5 revalues each store by 0.5 a piece: 10 x 0.5 = 5 in store 1 and -2 x
// 0.5 = -1 in store 3, with no entry for the empty store 2. A return of 4 at 11 books only its own
// pieces, 4 x -1.5 = -6, and leaves the product alone. At an unchanged price there are no entries,
// yet the supplier still becomes 9. The case names become test names, so they must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseSave,
    ::testing::Values(
        SaveCase{"ReceiptAtANewPrice", 112, QDate(2012, 12, 18), "100 k1 20 13 12.5",
                 "ZP121218-001/2012/12/2012年4季度/2012年12月/1/9/20/1100/0",
                 {"1/-1/0/0.5/5/10", "3/-1/0/0.5/-1/-2"}, "13/9"},
        SaveCase{"ReceiptAtTheLastPrice", 112, QDate(2012, 12, 18), "100 k1 20 12.5 12.5",
                 "ZP121218-001/2012/12/2012年4季度/2012年12月/1/9/20/1100/0", {}, "12.5/9"},
        SaveCase{"ReturnBelowTheLastPrice", 114, QDate(2012, 4, 5), "100 k1 4 11 12.5",
                 "ZT120405-001/2012/4/2012年2季度/2012年04月/1/9/20/300/0", {"1/-1/0/-1.5/-6/4"}, "12.5/7"},
        // A caller that hands no last price: the stock is revalued from its
        // own cost (12.5 a piece), never from 0.
        SaveCase{"ReceiptWithoutALastPrice", 112, QDate(2012, 12, 18), "100 k1 20 13 0",
                 "ZP121218-001/2012/12/2012年4季度/2012年12月/1/9/20/1100/0",
                 {"1/-1/0/0.5/5/10", "3/-1/0/0.5/-1/-2"}, "13/9"},
        SaveCase{"ReturnWithoutALastPrice", 114, QDate(2012, 4, 5), "100 k1 4 11 0",
                 "ZT120405-001/2012/4/2012年2季度/2012年04月/1/9/20/300/0", {"1/-1/0/-1.5/-6/4"}, "12.5/7"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Purchases, NoLinesIsRefusedAndWritesNothing)
{
    QString billNo, message;
    int id = 0;
    RecordsetPtr rs = lines({});
    EXPECT_NE(zqtest::errorNumberOf([&] {
                  pur.SaveData(112, QDate(2011, 9, 5), billNo, 1, 9, 5, {}, 1, 0, id, rs, {}, {}, cells({}));
              }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("没有数据可以保存!"));
    // SetUp's own bills are 50 and 51, so a bill written in spite of the refusal would show up
    // above them.
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FInterID > 51").toInt(), 0);
}

TEST_F(Purchases, SavingOverKeepsTheIdAndReplacesEveryRow)
{
    QString billNo;
    const int id = save(112, QDate(2011, 9, 5), {"100 k1 20 13 12.5", "200 k2 2 5 5"}, {"100 k1 300 红 20 0"}, billNo);
    QString passed = QStringLiteral("ZP110905-099");
    // The bill moves to the 6th, but the number handed in still carries the 5th: a given number is
    // not rebuilt from the new date.
    EXPECT_EQ(save(112, QDate(2011, 9, 6), {"200 k3 4 6 5"}, {}, passed, id), id);
    EXPECT_EQ(header(id).section(QLatin1Char('/'), 0, 0), passed);
    // There is no filter on FEntryID here, so the single row shows that the first save's
    // revaluation entries went together with its lines.
    EXPECT_EQ(column("select concat_ws('/', FEntryID, FItemID, FRowKey) from ICStockBillEntry where FInterID = ? "
                     "order by FEntryID", {id}),
              (QStringList{"1/200/k3"}));
    EXPECT_EQ(details(id), (QStringList{"200/k3/0//4"}));
    // The first save raised the price to 13; without that bill it is back
    // at the price before it.
    EXPECT_EQ(product(), QStringLiteral("12.5/9"));
}

TEST_F(Purchases, AFailedSaveOverLeavesTheOldBillAsItWas)
{
    QString billNo;
    const int id = save(112, QDate(2011, 9, 5), {"100 k1 20 13 12.5"}, {"100 k1 300 红 20 0"}, billNo);
    // Both number counters are recorded, because the failed save must not use up an id or a bill
    // number either.
    const QStringList before = column("select concat_ws('/', FTranType, FMaxNum) from ICMaxNum "
                                      "union all select concat_ws('/', FTranType, FDate, FMaxNum) from ICBillNo");
    const QString head = header(id);
    const QStringList adj = adjustments(id);
    // A row key longer than the column fails inside the transaction.
    EXPECT_NE(zqtest::errorNumberOf([&] {
                  save(112, QDate(2011, 9, 5), {QStringLiteral("200 %1 2 5 5").arg(QString(300, QLatin1Char('k')))}, {},
                       billNo, id);
              }),
              0);
    EXPECT_EQ(header(id), head);
    EXPECT_EQ(adjustments(id), adj);
    // Saving over takes the old bill out of the price chain, which by itself would bring back
    // 12.5. Reading 13 shows that this step was rolled back too.
    EXPECT_EQ(product(), QStringLiteral("13/9"));
    EXPECT_EQ(column("select concat_ws('/', FTranType, FMaxNum) from ICMaxNum "
                     "union all select concat_ws('/', FTranType, FDate, FMaxNum) from ICBillNo"),
              before);
}

// A product on two lines of a receipt takes the later line's price and the
// receipt's supplier, also under average costing where no cost chain sets
// it afterwards; a return leaves them as they were.
TEST_F(Purchases, AProductOnTwoLinesTakesTheLaterLinesPrice)
{
    setSetting(cs, "CostStyle", "1");
    const struct {
        int kind;
        const char *product;
    } cases[] = {{112, "14.25/9"}, {114, "12.5/7"}};
    for (const auto &c : cases) {
        // The receipt case leaves 14.25 and supplier 9 behind, so the return case needs the
        // starting values again to show that it changes neither.
        exec("update t_ICItem set FPurPrice = 12.5, FSupplierID = 7 where FItemID = 100");
        QString billNo;
        const int id = save(c.kind, QDate(2011, 9, 5), {"100 k1 2 13 12.5", "200 k2 1 5 5", "100 k3 1 14.25 12.5"},
                            {}, billNo);
        EXPECT_EQ(product(), QString::fromLatin1(c.product)) << c.kind;
        EXPECT_EQ(column("select concat_ws('/', FEntryID, FItemID, FRowKey, trim_scale(FQty), trim_scale(FPrice)) "
                         "from ICStockBillEntry where FInterID = ? and FEntryID > 0 order by 1",
                         {id}),
                  (QStringList{"1/100/k1/2/13", "2/200/k2/1/5", "3/100/k3/1/14.25"}))
            << c.kind;
    }
}

// Under average costing the month's costs follow the commit; when that
// fails the bill stays saved and its id and number come back with the error.
TEST_F(Purchases, ACostRunThatFailsAfterTheCommitLeavesTheBillSaved)
{
    setSetting(cs, "CostStyle", "1");
    // The argument types must match the existing function's. With other types PostgreSQL would add
    // an overload beside it, and the working version could still be called.
    exec("create or replace function sp_CacuCost(p_items integer[] default null, "
         "p_touched_only boolean default false, p_with_bills integer[] default null) returns void "
         "language plpgsql as $$ begin raise exception 'no cost'; end $$");
    QString billNo, message;
    int id = 0;
    RecordsetPtr rs = lines({"200 k1 2 5 5"});
    EXPECT_NE(zqtest::errorNumberOf([&] {
                  pur.SaveData(112, QDate(2011, 9, 5), billNo, 1, 9, 5, {}, 1, 0, id, rs, {}, {}, cells({}));
              }, &message),
              0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("单据已保存，但成本计算出错："))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("no cost")));
    // The number and the id are set through the reference arguments although the call ends in an
    // exception, so a caller can go on with the saved bill.
    EXPECT_EQ(billNo, QStringLiteral("ZP110905-001"));
    EXPECT_EQ(scalar("select FBillNo from ICStockBill where FInterID = ?", {id}).toString(), billNo);
}

TEST_F(Purchases, ABillCheckedOrBlankedOutMeanwhileIsNotSavedOver)
{
    QString billNo, message;
    const int id = save(112, QDate(2011, 9, 5), {"200 k1 2 5 5"}, {}, billNo);
    exec("update ICStockBill set FCheckerID = 1 where FInterID = ?", {id});
    EXPECT_NE(zqtest::errorNumberOf([&] { save(112, QDate(2011, 9, 5), {"200 k2 3 5 5"}, {}, billNo, id); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("删除单据失败，单据“%1”已经审核！").arg(billNo));
    // The check mark is cleared first, so that only the blanked-out state can cause the second
    // refusal.
    exec("update ICStockBill set FCheckerID = 0, FDeleted = 1 where FInterID = ?", {id});
    EXPECT_NE(zqtest::errorNumberOf([&] { save(112, QDate(2011, 9, 5), {"200 k2 3 5 5"}, {}, billNo, id); }), 0);
    // Product 200 comes in at its last price and has no revaluation entries, so the one row key k1
    // is the whole bill as first saved.
    EXPECT_EQ(column("select FRowKey from ICStockBillEntry where FInterID = ?", {id}), QStringList{"k1"});
}

TEST_F(Purchases, TwoConnectionsSavingAtOnceGetTheirOwnIdsAndNumbers)
{
    QString numbers[2];
    int ids[2] = {0, 0};
    // Each thread has its own PurRkd and writes only its own array elements, which are read after
    // both joins. An exception leaving this lambda would end the whole test program, not just fail
    // the test.
    auto saveOne = [&](int i) {
        PurRkd p;
        RecordsetPtr rs = lines({"200 k1 2 5 5"});
        p.SaveData(112, QDate(2011, 9, 5), numbers[i], 1, 9, 5, {}, 1, 0, ids[i], rs, {}, {}, cells({}));
    };
    std::thread a(saveOne, 0), b(saveOne, 1);
    a.join();
    b.join();
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 112 and FDate = '2011-09-05'").toInt(), 2);
}

// Checked bills are refused before bills of an earlier month, for delete
// and blank out alike; a bill removed takes the cost chain back.
TEST_F(Purchases, RemovalRefusesCheckedAndEarlierBills)
{
    const struct {
        const char *name;
        // True keeps the rows and sets FDeleted to 1; false erases the bill.
        bool blankOut;
        int checker;
        const char *date;
        const char *refusal;   // empty: done
    } cases[] = {{"delete", false, 0, "2011-09-05", ""},
                 {"blank out", true, 0, "2011-09-05", ""},
                 {"checked delete", false, 1, "2011-09-05", "删除单据失败，单据“%1”已经审核！"},
                 {"checked blank out", true, 1, "2011-09-05", "删除单据失败，单据“%1”已经审核！"},
                 {"earlier month", false, 0, "2011-08-05", "对不起,不能删除以前月份的单据!"},
                 {"checked earlier month", true, 1, "2011-08-05", "删除单据失败，单据“%1”已经审核！"}};
    for (const auto &c : cases) {
        QString billNo;
        const int id = save(112, QDate(2011, 9, 5), {"100 k1 20 13 12.5"}, {"100 k1 300 红 20 0"}, billNo);
        // The date is moved by SQL after a normal September save, so each case starts from the
        // same kind of bill. FPeriod has to follow FDate, 8 for August, and the date is therefore
        // bound twice.
        exec("update ICStockBill set FCheckerID = ?, FDate = ?::date, FPeriod = extract(month from ?::date) "
             "where FInterID = ?",
             {c.checker, QString::fromLatin1(c.date), QString::fromLatin1(c.date), id});
        QString message;
        const qint64 error = zqtest::errorNumberOf([&] { pur.DeleteBill(112, id, c.blankOut); }, &message);
        // For the cases that go through, the expected text is empty and so is the message. The
        // last case is both checked and of an earlier month, and must give the checked message.
        EXPECT_EQ(message, QString::fromUtf8(c.refusal).replace(QStringLiteral("%1"), billNo)) << c.name;
        // An erased bill has no row, so the state reads as an empty string, while a blanked-out
        // one reads "1".
        const QString state = scalar("select FDeleted from ICStockBill where FInterID = ?", {id}).toString();
        if (error) {
            EXPECT_EQ(state, QStringLiteral("0")) << c.name;
            EXPECT_EQ(product(), QStringLiteral("13/9")) << c.name;
        } else {
            EXPECT_EQ(state, c.blankOut ? QStringLiteral("1") : QString()) << c.name;
            EXPECT_EQ(product(), QStringLiteral("12.5/9")) << c.name;   // the chain without the bill
            // Three rows are the one line plus the revaluation entries of stores 1 and 3.
            EXPECT_EQ(scalar("select count(*) from ICStockBillEntry where FInterID = ?", {id}).toInt(),
                      c.blankOut ? 3 : 0)
                << c.name;
        }
        // Refused and blanked-out cases leave their bill behind, and refused ones also leave the
        // price at 13. Both are cleared so that the next case again rises from 12.5 to 13.
        exec("delete from ICStockBill where FInterID = ?", {id});
        exec("update t_ICItem set FPurPrice = 12.5, FSupplierID = 9 where FItemID = 100");
    }
}

TEST_F(Purchases, BlankOutRestoreAndDeleteThroughTheBillList)
{
    registerBillDataComponents();
    QString billNo;
    const int id = save(112, QDate(2011, 9, 5), {"100 k1 20 13 12.5"}, {"100 k1 300 红 20 0"}, billNo);
    PublicData data;
    data.SetUserID(1);
    data.DelBill(id, 112, 2011, 9, true);
    EXPECT_EQ(product(), QStringLiteral("12.5/9"));
    data.UnblankOut(id, 112, 2011, 9);
    // Run twice on purpose: the entries checked below must appear once, not doubled by the second
    // restore.
    data.UnblankOut(id, 112, 2011, 9);   // a live bill: nothing more
    EXPECT_EQ(product(), QStringLiteral("13/9"));
    EXPECT_EQ(adjustments(id), (QStringList{"1/-1/0/0.5/5/10", "3/-1/0/0.5/-1/-2"}));
    data.DelBill(id, 112, 2011, 9, false);
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry_1 where FInterID = ?", {id}).toInt(), 0);
    // Nothing is asserted, but an exception here would fail the test.
    pur.DeleteBill(112, id);   // gone already: nothing said
}

TEST_F(Purchases, ListsShowColourAndSizeRowsAndMarks)
{
    QString billNo;
    const int id = save(112, QDate(2011, 9, 5), {"100 k1 20 13 12.5", "200 k2 2 5 5"},
                        {"100 k1 300 红 15 0", "100 k1 301 红 5 0"}, billNo);
    // The text goes into the list's own query, so it must use that query's alias t1, with its
    // values bound separately.
    const zq::db::Condition one{QStringLiteral("t1.FInterID = ?"), {id}};
    auto rows = pur.GetBillList(112, one);
    QStringList got;
    for (; !rows->Eof(); rows->MoveNext())
        got << QStringLiteral("%1/%2/%3/%4/%5/%6").arg(rows->Fields("FProductNo").toString(),
                                                      rows->Fields("FQty").toCurrency().toString(),
                                                      rows->Fields("FAmount").toCurrency().toString(),
                                                      rows->Fields("FSettle").toString(),
                                                      rows->Fields("FDeleted").toString(),
                                                      rows->Fields("FChecked").toString());
    // Sorting keeps the test independent of the list's row order. The sized product gives one row
    // per cell, 15 x 13 = 195 and 5 x 13 = 65, and the other one row of 2 x 5 = 10.
    got.sort();
    EXPECT_EQ(got, (QStringList{"A100/15/195/欠款//", "A100/5/65/欠款//", "B200/2/10/欠款//"}));

    exec("update ICStockBill set FCheckerID = 1, FDeleted = 1 where FInterID = ?", {id});
    auto simple = pur.GetBillList_Simple(112, one);
    // This list has one row per bill, although the bill has two lines. The fields below are read
    // from that row, hence the ASSERT.
    ASSERT_EQ(simple->RecordCount(), 1);
    EXPECT_EQ(simple->Fields("FDeleted").toString() + simple->Fields("FChecked").toString(), QStringLiteral("※※"));
    EXPECT_EQ(simple->Fields("FSupplier").toString(), QStringLiteral("供应商九"));

    // Through the bill list: a user bound to store 2 sees none of store 1's
    // bills; a user with a day window of 7 sees the last seven days.
    exec("insert into t_User (FUserID, FUserName, FStockID, FDays) values (2, '李四', 2, 0), (3, '赵六', 0, 7)");
    PublicData data;
    data.SetUserID(1);
    // The third argument is the user whose limits apply. It decides the result here, as SetUserID
    // stays at 1 throughout.
    EXPECT_EQ(data.GetBillData(112, one, 2, false)->RecordCount(), 0);
    EXPECT_EQ(data.GetBillData(112, one, 1, false)->RecordCount(), 1);
    const QDate today = QDate::currentDate();
    QString older, recent;
    // The window of 7 counts today as its first day: six days back is still inside, seven days
    // back is not. User 3 has FStockID 0 and still sees store 1's bill, so 0 binds to no store.
    save(112, today.addDays(-7), {"200 k1 1 5 5"}, {}, older);
    save(112, today.addDays(-6), {"200 k1 1 5 5"}, {}, recent);
    QStringList listed;
    for (auto rs = data.GetBillData(112, {}, 3, false); !rs->Eof(); rs->MoveNext()) listed << rs->Fields("FBillNo").toString();
    EXPECT_EQ(listed, QStringList{recent});
}

}  // namespace

namespace {

// A value its column cannot hold is refused before anything is written,
// naming the field (and the line), never as the server's own message.
TEST_F(Purchases, ValuesTheColumnsCannotHoldAreRefusedNamingTheField)
{
    struct Case {
        const char *name;
        QString remark, billNo, memo, color;
        const char *lastPrice;
        const char *named;
        // The defaulted fields come last so that most rows can leave them out; only the decimals
        // and half-piece cases set them.
        const char *price = "10.5";
        const char *qty = "3";
    };
    const QString ok = QStringLiteral("红");
    const Case cases[] = {
        {"remark", QString(256, QChar(0x5907)), {}, {}, ok, "10.5", "“备注”太长：最多255个字，现在是256个字"},
        {"number", {}, QString(51, QLatin1Char('9')), {}, ok, "10.5", "“单据编号”太长"},
        {"memo", {}, {}, QString(300, QLatin1Char('m')), ok, "10.5", "第1行“备注”太长"},
        {"past the digits", {}, {}, {}, ok, "100000000000000", "第1行“上次进价”“100000000000000”超出范围"},
        {"past the decimals", {}, {}, {}, ok, "10.5", "第1行“单价”“1.123457”的小数太多：最多4位小数", "1.1234567"},
        {"colour", {}, {}, {}, QString(101, QChar(0x7EA2)), "10.5", "第1行“颜色”太长"},
        {"half a piece", {}, {}, {}, ok, "10.5", "第1行“数量”“1.5”不是整数：数量以件计", "10.5", "1.5"},
    };
    // Counted once before the loop and compared once after it, so a bill written by any of the
    // cases is noticed.
    const QVariant bills = scalar("select count(*) from ICStockBill");
    for (const Case &c : cases) {
        RecordsetPtr rs = lines({QStringLiteral("200 1 %1 %2 %3")
                                     .arg(QLatin1String(c.qty), QLatin1String(c.price), QLatin1String(c.lastPrice))});
        // The memo is set on the recordset afterwards, and the cursor is put back on the first row
        // before the save.
        if (!c.memo.isEmpty()) {
            rs->MoveFirst();
            (*rs)["FMemo"] = c.memo;
            rs->Update();
            rs->MoveFirst();
        }
        QString billNo = c.billNo, message;
        int id = 0;
        EXPECT_NE(zqtest::errorNumberOf([&] {
                      pur.SaveData(112, QDate(2011, 9, 9), billNo, 1, 9, 5, c.remark, 1, 1, id, rs, Currency(3),
                                   Currency::fromString(QStringLiteral("31.5")),
                                   cells({QStringLiteral("200 1 0 %1 3 0").arg(c.color)}));
                  }, &message), 0)
            << c.name;
        // Only a part of the message is compared. In the decimals case it quotes 1.1234567 rounded
        // to six places, as 1.123457.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.named))) << c.name << ": " << message.toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from ICStockBill"), bills);
}

}  // namespace
