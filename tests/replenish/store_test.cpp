// The request store at the head office: numbers per store and year, ids on
// the orders' counter, colour and size rows from the window's work table,
// refusals when the head office changed the request, and the lists.

#include "replenish_fixture.h"

#include "billdata/module.h"
#include "billdata/vipOrder.h"
#include "replenish/POrderBill.h"
#include "replenish/PurOrderBill.h"
#include "replenish/module.h"

#include <thread>

namespace replenishtest {
namespace {

using zq::replenish::POrderBill;

// Adds nothing but a suite name of its own. gtest runs SetUpTestSuite once per suite, so these
// tests get their own pair of account sets.
class Store : public ReplenishTest {};

// The saves share the counters, so the order of the cases is part of the test: the last one
// returns to A店 in 2026 after B店 and 2027 have had their turn and must still get 3.
TEST_F(Store, NumbersRunPerStoreAndYearFrom0001)
{
    auto cn = zq::replenish::openWorkConnection();
    struct Case {
        int store;
        const char *name;
        QDate date;
        const char *number;
    };
    // A number is the store name, two digits of the year and a four-digit count. The date within
    // the year plays no part: 1 June gets 0003 although 31 December was numbered before it.
    const Case cases[] = {
        {storeA, "A店", QDate(2026, 3, 1), "A店260001"},  {storeA, "A店", QDate(2026, 12, 31), "A店260002"},
        {storeB, "B店", QDate(2026, 5, 1), "B店260001"},  {storeA, "A店", QDate(2027, 1, 1), "A店270001"},
        {storeA, "A店", QDate(2026, 6, 1), "A店260003"},
    };
    for (const Case &c : cases) {
        useStore(c.store, QString::fromUtf8(c.name));
        // Empty on each pass, so that SaveData has to allot a number instead of keeping the last
        // one.
        QString no;
        save(*cn, c.date, {{plain, "k1", "1"}}, QStringLiteral("w"), &no);
        EXPECT_EQ(no, QString::fromUtf8(c.number));
    }
    // The counter row is keyed by "R" with the store's id and by the first day of the year. It
    // holds the last number given, 3 after the three saves of A店 in 2026.
    EXPECT_EQ(scalar(QStringLiteral("select FMaxNum from ICBillNo where FTranType = ? and FDate = '2026-01-01'"),
                     {QStringLiteral("R%1").arg(storeA)})
                  .toInt(),
              3);
    // Written to the head office only.
    EXPECT_EQ(zqtest::scalar(store, QStringLiteral("select count(*) from ICOrder")).toInt(), 0);
}

// A remark its column cannot hold is refused naming the field, and no
// request is written, never the server's "value too long".
TEST_F(Store, ARemarkTooLongIsRefusedNamingTheField)
{
    auto cn = zq::replenish::openWorkConnection();
    POrderBill s;
    QString no, why;
    int id = 0;
    auto rs = lines({{plain, "k1", "1"}});
    // The 256 characters go in as the remark of the whole request. The lines' own FMemo is two
    // characters long, so it cannot be what is refused.
    EXPECT_NE(zqtest::errorNumberOf([&] { s.SaveData(*cn, QDate(2026, 3, 1), no, QString(256, QChar(0x6025)), 0, id, rs,
                                                     QStringLiteral("w")); },
                                    &why),
              0);
    EXPECT_TRUE(why.contains(QStringLiteral("“备注”太长"))) << why.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder")).toInt(), 0);
}

// Requests draw from the orders' counter 11 like every other order, and
// the VIP-order list of the head office shows none of them.
TEST_F(Store, IdsComeFromTheOrdersCounterAndStayOutOfVipOrders)
{
    auto cn = zq::replenish::openWorkConnection();
    // Reading the counter uses up an id. If this draw gives 5, the request must get 6 and the draw
    // after it 7, which also shows that a save takes exactly one id.
    const int before = scalar(QStringLiteral("select zq_NewInterID(11)")).toInt();
    const int id = save(*cn, QDate(2026, 3, 1), {{plain, "k1", "2"}}, QStringLiteral("w"));
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(scalar(QStringLiteral("select zq_NewInterID(11)")).toInt(), id + 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder where FInterID = ? and FTranType = 21 "
                                    "and FOrgaInput = 1 and Ftype = '补货' and FClosed = 0 and FOrgaID = ?"),
                     {id, storeA})
                  .toInt(),
              1);
    // The period is the month of the saved request, so an empty list cannot come from looking at
    // another month. The list is asked for type 21, the FTranType the request itself has, so the
    // type alone does not keep the two apart.
    zq::billdata::InitModule(ho, 2026, 3);
    zq::billdata::vipOrder vip;
    EXPECT_TRUE(vip.GetBillList(21, {})->Eof());
    // Knowing the id is not enough either: the VIP module must refuse to delete the request, and
    // the row must still be there.
    EXPECT_NE(zqtest::errorNumberOf([&] { vip.DeleteBill(21, id); }), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrder where FInterID = ?"), {id}).toInt(), 1);
}

// Each POrderBill keeps the store that was set when it was built. Both are therefore made here,
// one after the other, before a thread starts; the threads themselves leave the module's entry
// alone.
TEST_F(Store, TwoStoresSavingAtOnceGetDistinctIdsAndNumbers)
{
    useStore(storeA, QStringLiteral("A店"));
    POrderBill a;
    useStore(storeB, QStringLiteral("B店"));
    POrderBill b;
    constexpr int kEach = 8;
    QStringList numbers[2];
    QList<int> ids[2];
    // Each thread opens its own connection and needs a work table on it, so the shared key "w"
    // does not mix their rows. Results go to separate array elements, which needs no lock as they
    // are read after both joins.
    const auto run = [&](POrderBill &s, int i) {
        zq::db::Connection cn(ho);
        zq::replenish::ensureWorkTable(cn);
        for (int n = 0; n < kEach; ++n) {
            QString no;
            int id = 0;
            auto rs = lines({{plain, "k", "1"}});
            s.SaveData(cn, QDate(2026, 4, 1), no, QString(), 0, id, rs, QStringLiteral("w"));
            numbers[i] << no;
            ids[i] << id;
        }
    };
    std::thread ta([&] { run(a, 0); });
    std::thread tb([&] { run(b, 1); });
    ta.join();
    tb.join();
    // Ids come from one counter for both stores. A repeated id would collapse in the set and leave
    // fewer than 16.
    QSet<int> all(ids[0].begin(), ids[0].end());
    all.unite(QSet<int>(ids[1].begin(), ids[1].end()));
    EXPECT_EQ(all.size(), 2 * kEach);
    // Numbers run per store, so both must hold 0001 to 0008 without a gap; n = 7 is padded to
    // A店260008.
    for (int n = 0; n < kEach; ++n) {
        EXPECT_TRUE(numbers[0].contains(QStringLiteral("A店26%1").arg(n + 1, 4, 10, QLatin1Char('0'))));
        EXPECT_TRUE(numbers[1].contains(QStringLiteral("B店26%1").arg(n + 1, 4, 10, QLatin1Char('0'))));
    }
}

// The work rows become the request's colour and size rows (0.5 + 0.5 is 1
// exactly); a line without any gets one row of size 0; the list shows them
// and a reload puts them back as the window's work rows.
TEST_F(Store, ColourRowsAreSavedListedAndReloaded)
{
    auto cn = zq::replenish::openWorkConnection();
    const QString key = QStringLiteral("work-1");
    workRow(*cn, key, sized, QStringLiteral("L1"), QStringLiteral("红"), size31, "0.5");
    workRow(*cn, key, sized, QStringLiteral("L1"), QStringLiteral("蓝"), size32, "0.5");
    // If this row were taken in, the request's sum would be 11 instead of 1 + 3 = 4.
    workRow(*cn, key, sized, QStringLiteral("OTHER"), QStringLiteral("蓝"), size32, "7");   // no such line
    const int id = save(*cn, QDate(2026, 3, 1), {{sized, "L1", "1"}, {plain, "L2", "3"}}, key);
    EXPECT_EQ(zq::Currency::fromVariant(scalar(QStringLiteral("select FSumQty from ICOrder where FInterID = ?"), {id})),
              zq::Currency(4));
    // The entry ids count from 0 in the order of the lines and are not the FEntryID 1 of the work
    // rows. The plain line has an empty colour, size 0 and its full quantity of 3.
    EXPECT_EQ(column(QStringLiteral("select FEntryID || ':' || FItemIDKey || ':' || FRowKey || ':' || FColor || ':' "
                                    "|| FSizeID || ':' || FQty::numeric(18,1) from ICOrderEntry_1 where FInterID = ? "
                                    "order by FEntryID, FSizeID"),
                     {id}),
              (QStringList{QStringLiteral("0:L1:L1:红:%1:0.5").arg(size31),
                           QStringLiteral("0:L1:L1:蓝:%1:0.5").arg(size32), QStringLiteral("1:L2:L2::0:3.0")}));

    POrderBill store;
    zq::db::Condition mine = zq::replenish::storeRequests();
    auto list = store.GetBillList(mine);
    QStringList rows;
    // The amount is split over the colour rows at price 10: 0.5 gives 5 twice, and the plain
    // line's 3 gives 30.
    for (; !list->Eof(); list->MoveNext())
        rows << list->value("FColor").toString() + QLatin1Char('/') + list->value("FSize").toString() + QLatin1Char('=')
                    + zq::Currency::fromVariant(list->value("FAmount")).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("红/31=5"), QStringLiteral("蓝/32=5"), QStringLiteral("/=30")}));
    // One row for the request, although it has three colour rows. An open request shows an empty
    // FClosed, not 0.
    auto simple = store.GetBillList_Simple(mine);
    ASSERT_FALSE(simple->Eof());
    EXPECT_EQ(simple->value("FOrgaName").toString(), QStringLiteral("A店"));
    EXPECT_EQ(simple->value("FClosed").toString(), QString());
    simple->MoveNext();
    EXPECT_TRUE(simple->Eof());

    // Another window loads it: its work rows are the sized ones.
    auto other = zq::replenish::openWorkConnection();
    zq::replenish::PurOrderBill grid;
    // The grid puts its work rows on this connection under its own key. It gets a raw pointer, so
    // the connection is declared first and outlives it.
    grid.init(ho, QStringLiteral("work-2"), other.get());
    auto rs = store.GetBill({QStringLiteral("t1.FInterID = ?"), {id}});
    grid.FillData(rs);
    EXPECT_EQ(grid.ModifyInterID(), id);
    EXPECT_EQ(grid.SumQty(), zq::Currency(4));
    // The size 0 row saved for the plain line does not come back as a work row, though its
    // quantity does count in SumQty.
    EXPECT_EQ(zqtest::column(*other, QStringLiteral("select FItemIDKey || ':' || FColor || ':' || FEntryID || ':' || "
                                                    "FQty::numeric(18,1) from tmp_BillDetail where FID = 'work-2' "
                                                    "order by FSizeID")),
              (QStringList{QStringLiteral("L1:红:1:0.5"), QStringLiteral("L1:蓝:1:0.5")}));
    // The first window's temporary rows are its own.
    EXPECT_EQ(zqtest::scalar(*other, QStringLiteral("select count(*) from tmp_BillDetail where FID = ?"), {key}).toInt(),
              0);
}

TEST_F(Store, ChangesReplaceTheRequestUnderItsIdAndNumber)
{
    auto cn = zq::replenish::openWorkConnection();
    QString no;
    const int id = save(*cn, QDate(2026, 3, 1), {{plain, "a", "1"}, {plain, "b", "2"}}, QStringLiteral("w"), &no);
    // Passing the id and number back makes this a change. One line replaces two, so an old line
    // left behind would show in the checks below.
    const int again = save(*cn, QDate(2026, 3, 2), {{plain, "c", "5"}}, QStringLiteral("w"), &no, id);
    EXPECT_EQ(again, id);
    EXPECT_EQ(no, QStringLiteral("A店260001"));
    // "0c5" reads as entry 0, line key c, quantity 5.
    EXPECT_EQ(column(QStringLiteral("select FEntryID || FItemIDKey || FQty::numeric(18,0) from ICOrderEntry "
                                    "where FInterID = ?"),
                     {id}),
              QStringList{QStringLiteral("0c5")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrderEntry_1 where FInterID = ?"), {id}).toInt(), 1);
}

// Shipped, blanked out, gone or another store's since the load: the save is
// refused and leaves the request as the head office has it; a delete of a
// shipped one deletes nothing.
TEST_F(Store, RequestsChangedAtTheHeadOfficeAreRefused)
{
    auto cn = zq::replenish::openWorkConnection();
    struct Case {
        const char *change;
        const char *message;
    };
    // A request marked deleted gets the same message as a shipped one. With another FOrgaID it
    // counts as not existing, since a store's save finds just its own requests.
    const Case cases[] = {
        {"update ICOrder set FClosed = 1 where FInterID = ?", "该补货申请单已经发货，不能修改！"},
        {"update ICOrder set FDeleted = 1 where FInterID = ?", "该补货申请单已经发货，不能修改！"},
        {"update ICOrder set FOrgaID = FOrgaID + 1 where FInterID = ?", "单据不存在!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        QString no;
        // Each case changes a new request of its own; the changed ones stay in the table for the
        // delete check after the loop.
        const int id = save(*cn, QDate(2026, 3, 1), {{plain, "a", "1"}}, QStringLiteral("w"), &no);
        exec(QLatin1String(c.change), {id});
        QString why;
        EXPECT_NE(zqtest::errorNumberOf([&] { save(*cn, QDate(2026, 3, 1), {{plain, "b", "9"}}, QStringLiteral("w"),
                                                   &no, id); },
                                        &why),
                  0);
        EXPECT_EQ(why, QString::fromUtf8(c.message));
        // Key a, not b, shows that the refused save did not replace the lines.
        EXPECT_EQ(column(QStringLiteral("select FItemIDKey from ICOrderEntry where FInterID = ?"), {id}),
                  QStringList{QStringLiteral("a")});
    }
    // Ids rise with each save, so the smallest belongs to the first case, the one with FClosed =
    // 1.
    const int shipped = scalar(QStringLiteral("select min(FInterID) from ICOrder")).toInt();
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { zq::replenish::deleteRequest(shipped); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("不能删除已经发货的单据！"));
    // The counterpart: an open request can be deleted, and its lines and colour rows go with it.
    const int open = save(*cn, QDate(2026, 3, 1), {{plain, "a", "1"}}, QStringLiteral("w"));
    zq::replenish::deleteRequest(open);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrderEntry where FInterID = ?"), {open}).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICOrderEntry_1 where FInterID = ?"), {open}).toInt(), 0);
}

}  // namespace
}  // namespace replenishtest
