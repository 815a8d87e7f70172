/*
 * Draws bill numbers and inner ids against a real database and checks the value returned, the
 * prefix written back and the counter left behind. Draws happen inside a transaction that the
 * caller commits, so the tests also cover what a rollback undoes and what two connections drawing
 * together get. Tables of cases run in order on one database, and later rows often go on from the
 * counter that an earlier row left. The last tests upgrade an account set that holds numbers from
 * separate counters, and count stock from an opening balance and the bills with lower ids.
 */
#include "billdata_fixture.h"

#include "billdata/module.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/connectionstring.h"

#include <QSet>

#include <thread>

using namespace billfixture;
using namespace zq::billdata;

namespace {

class Numbering : public BillData {};

struct NumberCase {
    const char *what;
    int kind;
    const char *date;
    const char *prefix;     // passed in
    // A negative value leaves ICBillNo as it stands, so the draw goes on from whatever earlier
    // rows did that day. The second kind without prefix has -1 here and still gets 002, because
    // the row above it committed 001 into the counter both share.
    int before;             // the day's counter before the draw (-1: no row)
    const char *number;
    const char *prefixOut;  // written back
};

TEST_F(Numbering, BillNumbersCarryPrefixDateAndTheDaysCounter)
{
    // Order matters. The store sale MD110903-002 follows pos110903-001 only because both draw from
    // the counter of kind 99. The lower-case zp passed in for a sale gets 001 instead of 003,
    // since those letters lead to another counter, and they come back in the case they were given.
    const NumberCase cases[] = {
        {"first of the day", 112, "2011-09-01", "", -1, "ZP110901-001", "ZP"},
        {"two digits", 112, "2011-09-01", "", 41, "ZP110901-042", "ZP"},
        {"three digits", 112, "2011-09-01", "", 998, "ZP110901-999", "ZP"},
        {"more than three digits", 112, "2011-09-01", "", 999, "ZP110901-1000", "ZP"},
        {"past 16 bits", 112, "2011-09-01", "", 40000, "ZP110901-40001", "ZP"},
        {"a new day starts again", 112, "2011-09-02", "", -1, "ZP110902-001", "ZP"},
        {"counter sale without a store prefix", 99, "2011-09-03", "", -1, "pos110903-001", "pos"},
        {"counter sale of a store: the same counter", 99, "2011-09-03", "MD", -10, "MD110903-002", "MD"},
        {"purchase order", 11, "2011-09-03", "", -1, "CD110903-001", "CD"},
        {"a kind without prefix", 22, "2011-09-03", "", -1, "110903-001", ""},
        {"another kind without prefix: the same counter", 111, "2011-09-03", "", -1, "110903-002", ""},
        {"letters of another kind: its counter", 99, "2011-09-03", "zp", -1, "zp110903-001", "zp"},
    };
    zq::db::Connection cn(cs);
    for (const NumberCase &c : cases) {
        if (c.before >= 0) {
            cn.Execute(QStringLiteral("delete from ICBillNo where FTranType = ? and FDate = ?::date"),
                       {QString::number(c.kind), QString::fromLatin1(c.date)});
            cn.Execute(QStringLiteral("insert into ICBillNo (FTranType, FDate, FMaxNum) values (?, ?::date, ?)"),
                       {QString::number(c.kind), QString::fromLatin1(c.date), c.before});
        }
        // Each draw is committed by itself. Without the commit the destructor would roll it back,
        // and the next case on the same counter would get the same number again.
        zq::db::Transaction t(cn);
        // The prefix goes in and comes out: an empty one is filled with the letters of the kind,
        // such as ZP for 112, or stays empty for a kind without letters.
        QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(GetNewBillNo(cn, c.kind, QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate), prefix),
                  QString::fromLatin1(c.number))
            << c.what;
        EXPECT_EQ(prefix, QString::fromLatin1(c.prefixOut)) << c.what;
        t.commit();
    }
}

// The expected id is the larger of the counter and the highest bill id in the table of the key,
// plus the count. With the counter at 100 and bills 250 and 7, one draw gives 251. For a block the
// last id is returned: five drawn after 252 give 257, so the caller owns 253 to 257.
struct IdCase {
    const char *what;
    int key;
    int count;
    // -1 deletes the row first, and -2 keeps what the case before left, which is how 252 follows
    // 251 and the block of five follows 252.
    int counter;      // ICMaxNum before (-1: no row)
    const char *bills;   // statement that puts bills in, or nullptr
    int expected;
    int stored;       // FMaxNum after
};

TEST_F(Numbering, InnerIdsNeverFallBelowTheBillsOfTheirTable)
{
    const IdCase cases[] = {
        {"stock bills above the counter", 0, 1, 100,
         "insert into ICStockBill (FInterID, FTranType) values (250, 112), (7, 99)", 251, 251},
        {"the next draw follows", 0, 1, -2, nullptr, 252, 252},
        {"a block of five", 0, 5, -2, nullptr, 257, 257},
        {"counter above the bills", 0, 1, 400, nullptr, 401, 401},
        {"no counter row yet", 4, 1, -1, "insert into WLBill (FInterID, FTranType) values (30, 13)", 31, 31},
        {"orders", 11, 1, 5, "insert into ICOrder (FInterID, FTranType) values (60, 21)", 61, 61},
        {"a work key has no table", 50, 1, 3, nullptr, 4, 4},
        {"count 0 draws one", 50, 0, -2, nullptr, 5, 5},
    };
    zq::db::Connection cn(cs);
    for (const IdCase &c : cases) {
        if (c.bills) cn.Execute(QString::fromLatin1(c.bills));
        if (c.counter == -1) cn.Execute(QStringLiteral("delete from ICMaxNum where FTranType = ?"), {c.key});
        if (c.counter >= 0) {
            cn.Execute(QStringLiteral("delete from ICMaxNum where FTranType = ?"), {c.key});
            cn.Execute(QStringLiteral("insert into ICMaxNum (FTranType, FMaxNum) values (?, ?)"), {c.key, c.counter});
        }
        zq::db::Transaction t(cn);
        EXPECT_EQ(GetNewInterID(cn, c.key, c.count), c.expected) << c.what;
        t.commit();
        EXPECT_EQ(scalar("select FMaxNum from ICMaxNum where FTranType = ?", {c.key}).toInt(), c.stored) << c.what;
    }
}

TEST_F(Numbering, ADrawRolledBackMovesNothing)
{
    zq::db::Connection cn(cs);
    {
        // No commit follows, so leaving this block rolls both draws back.
        zq::db::Transaction t(cn);
        GetNewInterID(cn, 11);
        QString prefix;
        GetNewBillNo(cn, 11, QDate(2011, 9, 1), prefix);
    }
    // The first draw of a counter also creates its row, so after the rollback there must be no row
    // at all, not one reset to zero.
    EXPECT_FALSE(scalar("select FMaxNum from ICMaxNum where FTranType = 11").isValid());
    EXPECT_FALSE(scalar("select FMaxNum from ICBillNo where FTranType = '11'").isValid());
}

TEST_F(Numbering, TwoConnectionsDrawingAtOnceNeverCollide)
{
    constexpr int perThread = 25;
    QList<int> ids[2];
    QStringList numbers[2];
    QString failures[2];
    // Each thread opens its own connection and writes only to the list elements of its own index,
    // so the lists need no lock. The bill is stored in the same transaction as the draws, as a
    // real save does it.
    auto saver = [&](int which) {
        try {
            zq::db::Connection cn(cs);
            for (int i = 0; i < perThread; ++i) {
                zq::db::Transaction t(cn);
                const int id = GetNewInterID(cn, 0);
                QString prefix;
                const QString no = GetNewBillNo(cn, 112, QDate(2011, 9, 1), prefix);
                cn.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo) values (?, 112, ?)"),
                           {id, no});
                t.commit();
                // Listed only after the commit, so a draw that was rolled back cannot count as
                // used.
                ids[which] << id;
                numbers[which] << no;
            }
        } catch (const zq::Error &e) {
            failures[which] = e.description();
        }
    };
    std::thread a(saver, 0), b(saver, 1);
    // Both threads must have ended before their lists are read here.
    a.join();
    b.join();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    const QList<int> all = ids[0] + ids[1];
    const QStringList allNumbers = numbers[0] + numbers[1];
    // A set drops duplicates, so 50 distinct entries mean that no id was handed out twice and that
    // neither thread stopped early.
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), 2 * perThread);
    EXPECT_EQ(QSet<QString>(allNumbers.begin(), allNumbers.end()).size(), 2 * perThread);
}

// An account set numbered while every kind drew from its own counter: a
// store lettered "ZD" (a cash transfer's letters, in either case) drew its
// sales from the sales' counter, and the kinds without letters each from
// their own. Once upgraded they share counters, and the next number of each
// is above every one drawn that day into the counter it now shares; an
// upgrade run again moves nothing.
TEST_F(Numbering, AfterTheUpgradeNoKindRepeatsANumberDrawnUnderItsOldCounter)
{
    exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo) values "
         "(1, 99, '2011-09-20', 'MD110920-001'), (2, 99, '2011-09-20', 'ZD110920-002'), "
         "(3, 99, '2011-09-20', 'zd110920-003'), (4, 99, '2011-09-19', 'ZD110919-007')");
    exec("insert into CashBill (FInterID, FTranType, FDate, FBillNo) values "
         "(1, 105, '2011-09-20', 'ZD110920-001'), (2, 111, '2011-09-20', '110920-001'), "
         "(3, 111, '2011-09-20', '110920-002'), (4, 121, '2011-09-20', '110920-001')");
    exec("delete from ICBillNo");
    // These are the old separate counters: sales at 3 for the 20th and 7 for the 19th, the
    // transfer at 1, and the two kinds without letters at 2 and 1. They match the highest numbers
    // in the bills inserted above.
    exec("insert into ICBillNo (FTranType, FDate, FMaxNum) values "
         "('99', '2011-09-20', 3), ('99', '2011-09-19', 7), ('105', '2011-09-20', 1), "
         "('111', '2011-09-20', 2), ('121', '2011-09-20', 1)");
    const QString db = zq::db::ConnectionString(cs).database();
    zq::database::upgradeAccountSet({}, db);
    zq::database::upgradeAccountSet({}, db);

    // Numbers are held in upper case, so zd110920-003 also blocks ZD110920-003.
    QSet<QString> held;
    for (const QString &no : column("select upper(FBillNo) from ICStockBill union all "
                                    "select upper(FBillNo) from CashBill"))
        held << no;
    // The shared counter must start at the highest number drawn into it. ZD stood at 3 through the
    // sales and at 1 through the transfer, so the next is 004, then 005. Without letters, 2 and 1
    // give 003, then 004. MD stays on the sales' counter, which is still at 3, and gets 004.
    const struct {
        const char *what;
        int kind;
        const char *date;
        const char *prefix;
        const char *number;
    } cases[] = {
        {"a sale of the store lettered as a cash transfer", kind::CounterSale, "2011-09-20", "ZD", "ZD110920-004"},
        {"a cash transfer after it", kind::AccountTransfer, "2011-09-20", "", "ZD110920-005"},
        {"that store's sale on the day before", kind::CounterSale, "2011-09-19", "ZD", "ZD110919-008"},
        {"a cash payment, without letters", kind::CashPayment, "2011-09-20", "", "110920-003"},
        {"a fixed asset, without letters", kind::FixedAsset, "2011-09-20", "", "110920-004"},
        {"another store: the sales' counter goes on", kind::CounterSale, "2011-09-20", "MD", "MD110920-004"},
    };
    zq::db::Connection cn(cs);
    for (const auto &c : cases) {
        zq::db::Transaction t(cn);
        QString prefix = QString::fromLatin1(c.prefix);
        const QString no = GetNewBillNo(cn, c.kind, QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate), prefix);
        t.commit();
        EXPECT_FALSE(held.contains(no.toUpper())) << c.what << ": " << no.toStdString();
        EXPECT_EQ(no, QString::fromLatin1(c.number)) << c.what;
    }
}

class StockBefore : public BillData {};

TEST_F(StockBefore, CountsTheBillsInForceWithLowerIdsOnly)
{
    // The opening balance of 10 in store 1 is the base. Bills 10 and 15 add 5 and 1, bill 20 takes
    // 2 out, bill 25 is blanked out, and bill 30 adds 3. Bill 40 goes to store 2.
    exec("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty) values (2011, 9, 1, 100, 10)");
    bill(10, 112, "2011-09-02", 1, 0, {"100 5 10"});
    bill(15, 112, "2011-09-20", 1, 0, {"100 1 10"});   // later date, lower id
    bill(20, 99, "2011-09-05", 0, 1, {"100 2 30"});
    bill(25, 112, "2011-09-06", 1, 0, {"100 4 10"}, 9, 1);   // blanked out
    bill(30, 112, "2011-09-07", 1, 0, {"100 3 10"});
    bill(40, 112, "2011-09-08", 2, 0, {"100 7 10"});
    // Ids decide, not dates. Bill 20 of 5 September sees 10 + 5 + 1 = 16, counting bill 15
    // although it is dated the 20th. Bill 30 sees 16 - 2 = 14, and id 999 sees 17. In store 2 bill
    // 40 leaves out its own 7, and with no opening balance the result is 0, not an empty value.
    const struct {
        const char *what;
        int store;
        int bill;
        const char *qty;
    } cases[] = {
        {"before the first bill: the opening balance", 1, 10, "10"},
        {"the bill itself excluded, a lower id dated later counted", 1, 20, "16"},
        {"a blanked-out bill ignored", 1, 30, "14"},
        {"a bill with no header yet: everything so far", 1, 999, "17"},
        {"another store", 2, 999, "7"},
        {"a store without stock", 2, 40, "0"},
    };
    zq::db::Connection cn(cs);
    for (const auto &c : cases)
        EXPECT_EQ(GetStockQty(cn, c.store, 100, c.bill).toString(), QString::fromLatin1(c.qty)) << c.what;
}

}  // namespace
