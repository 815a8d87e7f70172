/*
 * Runs PublicData's delete, blank-out, restore, check and uncheck calls against a database and
 * compares the outcome with the expected rows and refusal texts. For four bill kinds the
 * registered keeper creator is swapped for one that makes a FakeKeeper, which notes what it was
 * asked to do in the shared variable passed; an empty op there means the call was stopped before a
 * keeper changed anything. Checking and unchecking are judged by reading FCheckerID back instead.
 * The last two tests reach the same routines by program id and member name.
 */
#include "billdata_fixture.h"

#include "billdata/billkeeper.h"
#include "billdata/PublicData.h"
#include "com/registry.h"
#include "billdata/components.h"

#include <QHash>

using namespace billfixture;
using namespace zq::billdata;

namespace {

// Stands for the classes of the kinds while a test runs: records what
// PublicData passed on.
struct Passed {
    QString op;
    int year = 0;
    int period = 0;
};
// Shared because the creator gives its FakeKeeper away as a unique_ptr, so a test holds no
// instance to inspect. Reset it before a call whose op is examined.
Passed passed;

class FakeKeeper : public BillKeeper {
public:
    void Init(const QString &, int year, int period) override
    {
        // Leaves op alone, so a keeper that was initialised but never asked to change a bill still
        // counts as a refusal.
        passed.year = year;
        passed.period = period;
    }
    void UnblankOut(int id) override { passed.op = QStringLiteral("restore %1").arg(id); }
    void DeleteBill(int, int id, zq::db::Connection *, bool blankOut) override
    {
        passed.op = QStringLiteral("%1 %2").arg(blankOut ? QStringLiteral("blank") : QStringLiteral("delete")).arg(id);
    }
    zq::db::RecordsetPtr GetBillList(int, const zq::db::Condition &) override { return {}; }
    zq::db::RecordsetPtr GetBillList_Simple(int, const zq::db::Condition &) override { return {}; }
};

class BillOperations : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        for (int kind : Kinds) {
            // The real creator has to be read before the fake is registered; the other way round,
            // real would hold the fake and TearDown would put that back.
            real.insert(kind, billKeeperCreator(kind));
            registerBillKeeper({kind}, [] { return std::make_unique<FakeKeeper>(); });
        }
        passed = {};
    }
    void TearDown() override
    {
        for (int kind : Kinds) registerBillKeeper({kind}, real.value(kind));
    }

    // Kind 50 is left out on purpose of the swap: one test needs it to have no class. A kind used
    // in a new delete or restore test belongs here, or its call will not reach FakeKeeper.
    const QList<int> Kinds{13, 21, 99, 112};
    QHash<int, BillKeeperCreator> real;
};

enum class Op { Delete, BlankOut, Restore };

struct MonthCase {
    const char *what;
    int kind;
    const char *date;
    Op op;
    const char *refusal;   // nullptr: passed to the class
};

TEST_F(BillOperations, TheMonthRuleReadsTheOpenMonthWhateverTheCallerPasses)
{
    const MonthCase cases[] = {
        {"delete last month", 112, "2011-08-31", Op::Delete, "对不起，不能删除以前月份的单据！"},
        {"blank out last month", 112, "2011-08-31", Op::BlankOut, "对不起，不能作废以前月份的单据！"},
        {"restore last month", 112, "2011-08-31", Op::Restore, "对不起，不能恢复已前月份已作废的单据！"},
        {"first day of the open month", 112, "2011-09-01", Op::Delete, nullptr},
        {"a later month", 112, "2011-10-05", Op::BlankOut, nullptr},
        {"a payment is dated in WLBill", 13, "2011-08-31", Op::Delete, "对不起，不能删除以前月份的单据！"},
        {"a VIP order is dated in ICOrder", 21, "2011-08-31", Op::Restore, "对不起，不能恢复已前月份已作废的单据！"},
        {"a counter sale is dated in ICStockBill", 99, "2011-08-31", Op::BlankOut, "对不起，不能作废以前月份的单据！"},
    };
    int id = 0;
    PublicData data;
    data.Init(cs);
    data.SetUserID(1);
    for (const MonthCase &c : cases) {
        // A fresh id per case keeps the rows of earlier cases, which stay in the tables, from
        // colliding with this one.
        ++id;
        // The same id in every table, dated in the open month except in the
        // table of the kind.
        const QString date = QString::fromLatin1(c.date);
        // Lies in the open month, so looking in the wrong table shows up: for kind 13, reading
        // ICStockBill would find 2011-09-15 and let the delete pass instead of refusing it for
        // WLBill's 2011-08-31.
        const QString other = QStringLiteral("2011-09-15");
        const QString table = headerTable(c.kind);
        exec("insert into ICStockBill (FInterID, FTranType, FDate) values (?, ?, ?::date)",
             {id, c.kind, table == QLatin1String("ICStockBill") ? date : other});
        exec("insert into WLBill (FInterID, FTranType, FDate) values (?, ?, ?::date)",
             {id, c.kind, table == QLatin1String("WLBill") ? date : other});
        exec("insert into ICOrder (FInterID, FTranType, FDate) values (?, ?, ?::date)",
             {id, c.kind, table == QLatin1String("ICOrder") ? date : other});
        passed = {};
        QString refusal;
        // The caller believes August is open.
        zqtest::errorNumberOf(
            [&] {
                // With month 8 taken at its word, a bill of 2011-08-31 would be accepted; the
                // expected refusal proves that the argument does not decide.
                if (c.op == Op::Restore) data.UnblankOut(id, c.kind, 2011, 8);
                else data.DelBill(id, c.kind, 2011, 8, c.op == Op::BlankOut);
            },
            &refusal);
        // When nothing is thrown, refusal stays a null string and equals QString().
        EXPECT_EQ(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString()) << c.what;
        if (c.refusal) {
            EXPECT_EQ(passed.op, QString()) << c.what;
        } else {
            EXPECT_FALSE(passed.op.isEmpty()) << c.what;
            // Year and period are folded into one number, 2011 * 100 + 9 = 201109, so the keeper
            // must have been given September although the caller said August.
            EXPECT_EQ(passed.year * 100 + passed.period, 201109) << c.what;
        }
    }
}

TEST_F(BillOperations, AKindWithoutClassIsRefused)
{
    PublicData data;
    data.Init(cs);
    data.SetUserID(1);
    EXPECT_EQ(zqtest::errorNumberOf([&] { data.DelBill(1, 50, 2011, 9); }), zq::err::DataLayer);
}

TEST_F(BillOperations, CheckingTouchesTheGivenKindOnly)
{
    exec("insert into ICOrder (FInterID, FTranType) values (1, 11), (2, 21)");
    exec("insert into WLBill (FInterID, FTranType) values (1, 13), (2, 23)");
    exec("insert into ICSpTjd (FInterID) values (1), (2)");
    exec("insert into ICStockBill (FInterID, FTranType) values (1, 99), (2, 112)");
    // concat_ws skips nulls, so an unchecked row must hold 0 to print as O:1:0; a null would give
    // O:1. The order is by table letter, then id.
    const char *const checkers =
        "select string_agg(concat_ws(':', t, FInterID, FCheckerID), ' ' order by t, FInterID) from ("
        "select 'O' as t, FInterID, FCheckerID from ICOrder union all select 'W', FInterID, FCheckerID from WLBill "
        "union all select 'T', FInterID, FCheckerID from ICSpTjd "
        "union all select 'S', FInterID, FCheckerID from ICStockBill) x";
    PublicData data;
    data.Init(cs);
    data.SetUserID(1);
    exec("insert into t_User (FUserID, FUserName, FManager) values (6, 'u6', 1), (7, 'u7', 1), (8, 'u8', 1), "
         "(9, 'u9', 1), (123, 'u123', 1)");
    // Row 1 of ICOrder is kind 11 and row 2 is kind 21, so the list 1,2 marks row 2 alone with 7.
    // The closing 0 matches no row.
    data.CheckBill(21, QStringLiteral("1,2,0"), 7);
    data.CheckBill(23, QStringLiteral("2"), 8);
    data.CheckBill(50, QStringLiteral("1,2,0"), 9);
    // Blanks around the ids are accepted. Row 1 is kind 99 and gets 6; row 2 is kind 112 and stays
    // 0.
    data.CheckBill(99, QStringLiteral(" 1 , 2 ,0"), 6);
    EXPECT_EQ(scalar(checkers).toString(), QStringLiteral("O:1:0 O:2:7 S:1:6 S:2:0 T:1:9 T:2:9 W:1:0 W:2:8"));
    // User 123 clears the check that user 9 set, so unchecking is not tied to the one who checked.
    // Row 1 is not in the list and keeps its 9.
    data.UnCheckBill(50, QStringLiteral("2,0"), 123);
    data.UnCheckBill(21, QStringLiteral("1,2,0"), 6);
    EXPECT_EQ(scalar(checkers).toString(), QStringLiteral("O:1:0 O:2:0 S:1:6 S:2:0 T:1:9 T:2:0 W:1:0 W:2:8"));

    QString refusal;
    // A list holding nothing but the closing 0 names no bill and is refused.
    EXPECT_EQ(zqtest::errorNumberOf([&] { data.CheckBill(99, QStringLiteral("0"), 7); }, &refusal), zq::err::DataLayer);
    EXPECT_EQ(refusal, QStringLiteral("没有需要审核的单据!"));
    EXPECT_EQ(zqtest::errorNumberOf([&] { data.CheckBill(99, QStringLiteral("1;drop table ICOrder"), 7); }),
              zq::err::DataLayer);
    EXPECT_EQ(scalar("select count(*) from ICOrder").toInt(), 2);
}

TEST_F(BillOperations, ComponentsAreCreatedByProgramIdInAnyCase)
{
    registerBillDataComponents();
    for (const char *id : {"Zq_BillData_IKPNu.PublicData", "zq_billdata_ikpnu.orderbill", "ZQ_BILLDATA_IKPNU.InitData"})
        EXPECT_NE(zq::com::createObject(QString::fromLatin1(id)), nullptr) << id;
    // The bill list window's call: Init, then a check of its listed ids.
    exec("insert into ICStockBill (FInterID, FTranType) values (15, 112), (18, 112)");
    exec("insert into t_User (FUserID, FUserName, FManager) values (4, 'u4', 1)");
    auto data = zq::com::createObject(QStringLiteral("Zq_BillData_IKPNu.PublicData"));
    zq::com::call(data.get(), QStringLiteral("Init"), {cs});
    zq::com::call(data.get(), QStringLiteral("CheckBill"), {112, QStringLiteral("15,18,0"), 4});
    // Both bills carry operator 4, and 4 + 4 = 8; a single checked bill would give 4.
    EXPECT_EQ(scalar("select sum(FCheckerID) from ICStockBill").toInt(), 8);
}

// A caller by program id reaches the data routines without any window:
// each asks the operator's right of the kind itself and names it.
TEST_F(BillOperations, ChangesAskTheOperatorsRightThemselves)
{
    registerBillDataComponents();
    exec("insert into t_User (FUserID, FUserName) values (2, '店员')");
    exec("insert into ICStockBill (FInterID, FTranType, FDate) values (15, 112, '2011-09-05')");
    const struct {
        const char *what;
        const char *member;
        QVariantList args;   // the operator comes last for the check calls
        // code is the FSubSystemID whose grant lets the call pass; blank out and restore share
        // 216, check and uncheck share 215. A null done marks the calls judged by FCheckerID, not
        // by passed.
        const char *code, *refusal, *done;
    } cases[] = {
        {"delete", "DelBill", {15, 112, 2011, 9, false}, "214", "没有“删除采购入库单”的权限！", "delete 15"},
        {"blank out", "DelBill", {15, 112, 2011, 9, true}, "216", "没有“作废采购入库单”的权限！", "blank 15"},
        {"restore", "UnblankOut", {15, 112, 2011, 9}, "216", "没有“作废采购入库单”的权限！", "restore 15"},
        {"check", "CheckBill", {112, QStringLiteral("15"), 2}, "215", "没有“审核采购入库单”的权限！", nullptr},
        {"uncheck", "UnCheckBill", {112, QStringLiteral("15"), 2}, "215", "没有“审核采购入库单”的权限！", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Restore needs the same code as the blank out before it, so a grant left over would let
        // it through where a refusal is expected.
        exec("delete from t_Grant");
        const bool unchecking = QLatin1String(c.member) == QLatin1String("UnCheckBill");
        // Unchecking starts from a bill checked by user 2, the others from an unchecked one, so a
        // change is visible in either direction.
        exec("update ICStockBill set FCheckerID = ? where FInterID = 15", {unchecking ? 2 : 0});
        // A new object per case, so that the operator set in the previous case is not still in
        // place for the round without one.
        auto data = zq::com::createObject(QStringLiteral("Zq_BillData_IKPNu.PublicData"));
        zq::com::call(data.get(), QStringLiteral("Init"), {cs});
        QVariantList args = c.args;
        // Without an operator nobody passes; then the clerk without the right.
        for (int user : {0, 2}) {
            if (user) zq::com::call(data.get(), QStringLiteral("SetUserID"), {user});
            passed = {};
            QString refusal;
            EXPECT_EQ(zqtest::errorNumberOf([&] { zq::com::call(data.get(), QString::fromLatin1(c.member), args); },
                                            &refusal),
                      zq::err::DataLayer);
            if (user) EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
            EXPECT_EQ(passed.op, QString());
        }
        EXPECT_EQ(scalar("select coalesce(FCheckerID, 0) from ICStockBill where FInterID = 15").toInt(), unchecking ? 2 : 0);
        // The grant is added after the same object has already refused, so the right must be
        // looked up again at the next call rather than remembered.
        exec("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, ?, '1')", {QString::fromLatin1(c.code)});
        zq::com::call(data.get(), QString::fromLatin1(c.member), args);
        if (c.done) EXPECT_EQ(passed.op, QString::fromLatin1(c.done));
        else EXPECT_EQ(scalar("select coalesce(FCheckerID, 0) from ICStockBill where FInterID = 15").toInt(),
                       unchecking ? 0 : 2);
    }
}

}  // namespace
