#include "core/error.h"
#include "database/accountsets.h"
#include "database/schema.h"
#include "db/connection.h"
#include "testenv.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zq::database;

namespace {

bool listed(const QString &name)
{
    for (const auto &a : listAccountSets({}))
        if (a.name == name) return true;
    return false;
}

bool databaseExists(const QString &db)
{
    AdminSession admin({}, QStringLiteral("postgres"));
    return !admin.column(QStringLiteral("select 1 from pg_database where datname = ?"), {db}).isEmpty();
}

}  // namespace

TEST(AccountSets, CreateListsTheSetAndCarriesTheVersion)
{
    zqtest::masterConnString();   // starts the test server
    const QString db = createAccountSet({}, QStringLiteral("门店一号"));
    EXPECT_TRUE(isValidDatabaseName(db));
    EXPECT_TRUE(listed(QStringLiteral("门店一号")));

    AdminSession s({}, db);
    const auto ver = s.column(QStringLiteral("select FValue from t_systemprofile where FKey = 'Ver'"));
    ASSERT_EQ(ver.size(), 1);
    EXPECT_EQ(ver[0].toString(), databaseVersion());

    dropAccountSet({}, QStringLiteral("门店一号"));
    EXPECT_FALSE(listed(QStringLiteral("门店一号")));
    EXPECT_FALSE(databaseExists(db));
}

TEST(AccountSets, RefusesDuplicatesAndBadNamesWithoutLeavingAnything)
{
    zqtest::masterConnString();
    createAccountSet({}, QStringLiteral("dup"), QStringLiteral("zq_dup"));
    EXPECT_THROW(createAccountSet({}, QStringLiteral("dup"), QStringLiteral("zq_dup2")), zq::Error);
    EXPECT_FALSE(databaseExists(QStringLiteral("zq_dup2")));

    // A name that could change the statement never reaches the server.
    EXPECT_THROW(createAccountSet({}, QStringLiteral("evil"), QStringLiteral("x\"; drop database zq_dup; --")),
                 zq::Error);
    EXPECT_FALSE(listed(QStringLiteral("evil")));
    EXPECT_TRUE(databaseExists(QStringLiteral("zq_dup")));
    dropAccountSet({}, QStringLiteral("dup"));

    // A name longer than the list keeps is told naming the name, before any
    // database is made.
    const QString longName(300, QChar(0x5e97));
    try {
        createAccountSet({}, longName, QStringLiteral("zq_long"));
        ADD_FAILURE() << "made";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("帐套名称太长：最多 100 个字，现在是 300 个。帐套没有建立，请改短后再建。"));
    }
    EXPECT_FALSE(databaseExists(QStringLiteral("zq_long")));
    EXPECT_FALSE(listed(longName));
}

// A name that stands for two listed account sets drops neither.
TEST(AccountSets, DropMatchesExactlyOneListedSet)
{
    zqtest::masterConnString();
    createAccountSet({}, QStringLiteral("甲店"), QStringLiteral("zq_drop_a"));
    createAccountSet({}, QStringLiteral("zq_drop_a2"), QStringLiteral("zq_drop_b"));
    {
        // Shown name of the second equals the database of the first.
        AdminSession master({}, masterDatabaseName());
        master.exec(QStringLiteral("update zq_DbList set FDbName = 'zq_drop_a' where FDbFileName = 'zq_drop_b'"));
    }
    EXPECT_THROW(dropAccountSet({}, QStringLiteral("zq_drop_a")), zq::Error);
    EXPECT_TRUE(databaseExists(QStringLiteral("zq_drop_a")));
    EXPECT_TRUE(databaseExists(QStringLiteral("zq_drop_b")));
    EXPECT_TRUE(listed(QStringLiteral("甲店")));

    dropAccountSet({}, QStringLiteral("甲店"));
    EXPECT_FALSE(databaseExists(QStringLiteral("zq_drop_a")));
    EXPECT_TRUE(databaseExists(QStringLiteral("zq_drop_b")));
    dropAccountSet({}, QStringLiteral("zq_drop_b"));
    EXPECT_FALSE(listed(QStringLiteral("zq_drop_a")));
}

// Windows on an account set leave their connections idle in the pool when
// they close; copying the set right after must not find them there, nor
// dropping it leave one behind.
TEST(AccountSets, CopyAndDropRightAfterTheWindowsClosed)
{
    zqtest::masterConnString();
    const QString db = createAccountSet({}, QStringLiteral("复制源"), QStringLiteral("zq_copy_src"));
    auto useSet = [&](const QString &database) {
        zq::db::Connection cn(connectionString({}, database));
        zq::db::Transaction t(cn);
        cn.Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue) values ('PoolProbe', '1') on conflict do nothing"));
        t.commit();
    };
    useSet(db);
    createDatabaseWithSchema({}, QStringLiteral("zq_copy_dst"), db);
    EXPECT_TRUE(databaseExists(QStringLiteral("zq_copy_dst")));
    {
        AdminSession copy({}, QStringLiteral("zq_copy_dst"));
        EXPECT_EQ(copy.column(QStringLiteral("select FValue from t_systemprofile where FKey = 'PoolProbe'")).size(), 1);
    }
    useSet(db);
    dropAccountSet({}, QStringLiteral("复制源"));
    EXPECT_FALSE(databaseExists(db));
    EXPECT_EQ(zq::db::closeIdleConnections(db), 0);
    AdminSession admin({}, QStringLiteral("postgres"));
    admin.exec(QStringLiteral("drop database zq_copy_dst"));
}

TEST(AccountSets, UpgradeRestoresMissingTablesAndColumns)
{
    QString db;
    zqtest::freshAccountSet(&db);
    {
        AdminSession s({}, db);
        s.exec(QStringLiteral("alter table t_PrintFormat drop column FPrintColor"));
        s.exec(QStringLiteral("drop table t_BillFormat"));
        s.exec(QStringLiteral("delete from t_systemprofile where FKey = 'Ver'"));
    }
    upgradeAccountSet({}, db);
    AdminSession s({}, db);
    s.exec(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColWidth, FColKey) values ('k', 0, 100, 'a')"));
    s.exec(QStringLiteral("update t_PrintFormat set FPrintColor = 1"));
    EXPECT_EQ(s.column(QStringLiteral("select FValue from t_systemprofile where FKey = 'Ver'")).value(0).toString(),
              databaseVersion());
    // A second run has nothing left to do and must not fail.
    EXPECT_NO_THROW(upgradeAccountSet({}, db));
}

// A set of the program before the save keys: the upgrade brings the keys'
// table and records the version, so a login needs no second upgrade; a
// set recorded as newer keeps its version.
TEST(AccountSets, UpgradeRecordsTheVersionItBringsTheSetTo)
{
    QString db;
    zqtest::freshAccountSet(&db);
    const struct {
        const char *stored, *after;
    } cases[] = {{"6.5.20110901", nullptr}, {"6.5", nullptr}, {"99.1", "99.1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        {
            AdminSession s({}, db);
            s.exec(QStringLiteral("drop table if exists zq_SaveKey"));
            s.exec(QStringLiteral("update t_systemprofile set FValue = ? where FKey = 'Ver'"), {QString::fromLatin1(c.stored)});
        }
        upgradeAccountSet({}, db);
        AdminSession s({}, db);
        EXPECT_EQ(s.column(QStringLiteral("select FValue from t_systemprofile where FKey = 'Ver'")).value(0).toString(),
                  c.after ? QString::fromLatin1(c.after) : databaseVersion());
        EXPECT_EQ(s.column(QStringLiteral("select count(*) from zq_SaveKey")).value(0).toInt(), 0);
    }
}

// The preset classes' own fields: in the field descriptions the record
// editor offers, and as columns of the class tables, in a new account set
// and again after an upgrade of one that lacks them.
TEST(AccountSets, PresetClassesCarryTheirFieldsNewAndUpgraded)
{
    const struct {
        int cls;
        const char *table, *field, *type, *caption;
    } fields[] = {
        {3, "t_ExpenseItem", "FObjClassID", "int", "核算类别"},
        {5, "t_Stock", "FBegChar", "varchar", "单据前缀"},
        {10, "t_Emp", "FPhone", "varchar", "电话"},
    };
    QString db;
    zqtest::freshAccountSet(&db);
    auto check = [&](const char *when) {
        AdminSession s({}, db);
        for (const auto &f : fields) {
            SCOPED_TRACE(std::string(when) + " " + f.field);
            const auto row = s.column(QStringLiteral("select FDataType || '|' || FFieldDesc || '|' || FVisibleForEdit "
                                                     "|| '|' || FVisibleForUse from t_ItemDetail "
                                                     "where FItemClassID = ? and FFieldName = ?"),
                                      {f.cls, QString::fromLatin1(f.field)});
            ASSERT_EQ(row.size(), 1);
            EXPECT_EQ(row[0].toString(),
                      QStringLiteral("%1|%2|1|1").arg(QString::fromLatin1(f.type), QString::fromUtf8(f.caption)));
            EXPECT_NO_THROW(s.exec(QStringLiteral("update %1 set %2 = null").arg(QString::fromLatin1(f.table),
                                                                                 QString::fromLatin1(f.field))));
        }
    };
    check("new");
    {
        AdminSession s({}, db);
        for (const auto &f : fields) {
            s.exec(QStringLiteral("delete from t_ItemDetail where FItemClassID = ? and FFieldName = ?"),
                   {f.cls, QString::fromLatin1(f.field)});
            s.exec(QStringLiteral("alter table %1 drop column %2").arg(QString::fromLatin1(f.table),
                                                                       QString::fromLatin1(f.field)));
        }
    }
    upgradeAccountSet({}, db);
    check("upgraded");
}

TEST(Procedures, ServerDateTimeAndCounters)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    EXPECT_EQ(s.column(QStringLiteral("select RtnValue from GetCurDate()")).value(0).toDate(), QDate::currentDate());
    const QDateTime now = s.column(QStringLiteral("select RtnValue from GetCurTime()")).value(0).toDateTime();
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);

    // Each key counts on its own; a block of numbers moves the counter by its size.
    EXPECT_EQ(s.column(QStringLiteral("select zq_NextNum(0)")).value(0).toInt(), 1);
    EXPECT_EQ(s.column(QStringLiteral("select zq_NextNum(0)")).value(0).toInt(), 2);
    EXPECT_EQ(s.column(QStringLiteral("select zq_NextNum(2)")).value(0).toInt(), 1);
    EXPECT_EQ(s.column(QStringLiteral("select zq_NextNum(0, 10)")).value(0).toInt(), 12);

    // A rolled-back draw leaves the counter where it was.
    s.exec(QStringLiteral("begin"));
    s.column(QStringLiteral("select zq_NextNum(0)"));
    s.exec(QStringLiteral("rollback"));
    EXPECT_EQ(s.column(QStringLiteral("select zq_NextNum(0)")).value(0).toInt(), 13);
}

