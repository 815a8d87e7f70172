// Bound values and the rows read back, checked against what the Qt driver
// itself binds and reads: the layer talks to libpq directly and must not
// change a single value or type on the way.

#include "dbtest.h"

#include "db/dberror.h"
#include "db/rowset_p.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace zq::db;
using dbtest::DbTest;
using zq::Currency;
using zq::Decimal6;

namespace {

// One column type with the value written to it and the value expected back. The two differ where
// the column converts, as when a time stamp goes into a date column.
struct TypeCase {
    const char *name;
    const char *column;   // the column's type
    QVariant bound;       // written as a bound value
    QVariant expected;    // read back through a recordset
    int definedSize = -1, precision = -1, scale = -1;   // -1: not checked
};

// GoogleTest prints the parameter of a failed case with this. Without it the output would be the
// raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const TypeCase &c) { return os << c.name; }

// A local time with milliseconds, less than two seconds before midnight, so a lost fraction or a
// shift forward in time changes the value visibly.
QDateTime localStamp() { return QDateTime(QDate(2026, 12, 17), QTime(23, 59, 58, 123)); }

// The values are picked to break on a detour through another type. 9007199254740993 is 2^53 + 1,
// which a double cannot hold, and the currency row uses all 18 digits. The bytes row needs its
// explicit length of 6, because its first byte is zero. A null QString is written as empty text,
// and only an invalid or null variant of another type becomes NULL. The UTC stamp comes back as
// the same moment in local time.
const TypeCase typeCases[] = {
    {"int", "int", 42, 42},
    {"bigint", "bigint", qlonglong(9007199254740993LL), qlonglong(9007199254740993LL)},
    {"smallint", "smallint", -7, -7},
    {"currency", "numeric(18,4)", QVariant::fromValue(*Currency::parse("-12345678901234.5678")),
     QVariant::fromValue(*Currency::parse("-12345678901234.5678")), -1, 18, 4},
    {"decimal6", "numeric(18,6)", QVariant::fromValue(*Decimal6::parse("1234.567891")),
     QVariant::fromValue(*Decimal6::parse("1234.567891")), -1, 18, 6},
    {"numericFromText", "numeric(18,4)", QStringLiteral("12.5"), QVariant::fromValue(*Currency::parse("12.5"))},
    {"numericNull", "numeric(18,4)", QVariant(), QVariant()},
    {"double", "float8", 0.1, 0.1},
    {"boolTrue", "bool", true, true},
    {"boolFalse", "bool", false, false},
    {"text", "text", QStringLiteral("单价 'x' ? \"y\" \\ $1"), QStringLiteral("单价 'x' ? \"y\" \\ $1")},
    {"emptyTextIsNotNull", "varchar(20)", QString(), QString::fromLatin1("", 0), 20},
    {"textNull", "varchar(20)", QVariant(), QVariant()},
    {"bytes", "bytea", QByteArray("\x00\x01\xff'\\x", 6), QByteArray("\x00\x01\xff'\\x", 6)},
    {"date", "date", QDate(2026, 12, 31), QDate(2026, 12, 31)},
    {"dateFromStamp", "date", localStamp(), QDate(2026, 12, 17)},
    {"timestamp", "timestamp", localStamp(), localStamp(), 16, 19},
    {"timestampTz", "timestamptz", localStamp(), localStamp()},
    {"timestampUtc", "timestamp", localStamp().toUTC(), localStamp()},
    {"time", "time", QTime(8, 30, 15, 250), QTime(8, 30, 15, 250)},
    {"dateNull", "date", QVariant(QMetaType::fromType<QDate>()), QVariant()},
};

// Stricter than QVariant's own comparison. Two Nulls match whatever their types, but otherwise the
// types must be identical, so an int 42 does not pass for a bigint 42.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b)) return isNull(a) == isNull(b);
    if (a.metaType() != b.metaType()) return false;
    // QDateTime compares moments, so a UTC and a local value can be equal. The time spec is
    // therefore compared as well.
    if (a.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime() && a.toDateTime().timeSpec() == b.toDateTime().timeSpec();
    // Qt treats a null QString and an empty one as equal, so their null state is compared
    // separately.
    if (a.typeId() == QMetaType::QString) return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    return a == b;
}

// DbTest already brings the GoogleTest base class, so only the parameter interface is added here.
// TestWithParam would bring that base in a second time.
class BoundTypes : public DbTest, public ::testing::WithParamInterface<TypeCase> {};

// Writes the same value twice, once through the layer and once through the Qt driver, and lets the
// server compare the two rows. Row 1 is then read back both ways and compared on the client, so an
// error in writing and one in reading are reported apart.
TEST_P(BoundTypes, WriteAndReadAsTheQtDriverDid)
{
    const TypeCase &c = GetParam();
    // Two statements fit into one call here only because no values are bound. With values the
    // server refuses them, as the twoStatements case further down shows.
    cn.Execute(QStringLiteral("drop table if exists t_bind; create table t_bind(FID int primary key, v %1)")
                   .arg(QLatin1String(c.column)));
    // Row 1 through the layer, row 2 through the Qt driver's own binding.
    cn.Execute("insert into t_bind values (?, ?)", {1, c.bound});
    QSqlQuery qt(cn.database());
    ASSERT_TRUE(qt.prepare("insert into t_bind values (2, ?)"));
    // Currency and Decimal6 are types of this code base, so the value goes through bindValue
    // before the driver gets it.
    qt.addBindValue(bindValue(c.bound));
    ASSERT_TRUE(qt.exec()) << qt.lastError().text().toStdString();
    // Ends the driver's use of the result before the layer works on the same connection again.
    qt.finish();

    // A plain = would give NULL for the Null cases. "is not distinct from" counts two NULLs as the
    // same and always answers true or false.
    auto same = cn.OpenRecordset("select a.v is not distinct from b.v as same from t_bind a, t_bind b "
                                 "where a.FID = 1 and b.FID = 2");
    EXPECT_TRUE(same->value("same").toBool()) << "bound differently from the driver";
    // The bound value finds its row as a condition too.
    EXPECT_EQ(cn.OpenRecordset("select count(*) as n from t_bind where v is not distinct from ?", {c.bound})
                  ->value("n").toLongLong(), 2);

    auto rs = cn.OpenRecordset("select v from t_bind where FID = ?", {1});
    const QVariant got = rs->value("v");
    EXPECT_TRUE(sameValue(got, c.expected)) << got.typeName() << " " << valueText(got).toStdString();

    // The same row as the Qt driver reads it, made a field's value the same way.
    QSqlQuery read(cn.database());
    // Makes the driver hand numeric columns over as text, so no digits are lost in a double. It
    // has to be set before exec to apply to this result.
    read.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(read.exec("select v from t_bind where FID = 1") && read.next());
    // The scale is needed along with the type: numeric(18,4) is read as Currency, numeric(18,6) as
    // Decimal6.
    const ValueKind kind = valueKindOf(rs->Fields("v").Type(), rs->Fields("v").NumericScale());
    const QVariant driver = detail::fromDriver(read.value(0), kind);
    EXPECT_TRUE(sameValue(got, driver)) << "driver read " << driver.typeName() << " " << valueText(driver).toStdString();
    read.finish();

    // Only the attributes given in the row are checked, for example 20 for varchar(20), or 18 and
    // 4 for numeric(18,4).
    if (c.definedSize >= 0) EXPECT_EQ(rs->Fields("v").DefinedSize(), c.definedSize);
    if (c.precision >= 0) EXPECT_EQ(rs->Fields("v").Precision(), c.precision);
    if (c.scale >= 0) EXPECT_EQ(rs->Fields("v").NumericScale(), c.scale);
}

// The name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BoundTypes, ::testing::ValuesIn(typeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DbTest, PlaceholdersInsideQuotesAreText)
{
    // Of the four question marks only the bare one takes a value. The others are a text literal
    // and a quoted column name, and counting one of them would leave a placeholder without its
    // value.
    auto rs = cn.OpenRecordset("select '?' as q, \"?\" as w, ? as v from (select 1 as \"?\") s", {QStringLiteral("x")});
    EXPECT_EQ(rs->value("q").toString(), "?");
    EXPECT_EQ(rs->value("w").toInt(), 1);
    EXPECT_EQ(rs->value("v").toString(), "x");
}

// One failing statement with the kind, SQLSTATE and text it must produce. With exact false the
// description only has to contain the given text.
struct BoundErrorCase {
    const char *name;
    const char *sql;
    QVariantList params;
    zq::DbErrorKind kind;
    const char *state;
    const char *description;   // contained in the description
    bool exact;
};

std::ostream &operator<<(std::ostream &os, const BoundErrorCase &c) { return os << c.name; }

// Text raised by a database function reaches the user unchanged, while errors of the server itself
// are replaced by a fixed sentence, with the code added where no better wording exists. The unique
// row collides with FID 1 from SetUp.
const BoundErrorCase boundErrorCases[] = {
    {"unique", "insert into t_berr values (?, ?)", {1, QStringLiteral("dup")}, zq::DbErrorKind::UniqueViolation,
     "23505", "数据重复：要保存的编号或名称已经存在。", true},
    {"raise", "select t_berr_raise(?)", {QStringLiteral("库存不足，不能出库！")}, zq::DbErrorKind::Other, "P0001",
     "库存不足，不能出库！", true},
    {"missingTable", "select * from t_nothere where FID = ?", {1}, zq::DbErrorKind::Other, "42P01",
     "数据库操作失败（错误代码 42P01）。", true},
    // A number never reads "12a" as 12.
    {"notANumber", "insert into t_berr values (?, 'x')", {QStringLiteral("12a")}, zq::DbErrorKind::Other, "22P02",
     "数据格式不对：有一项的值不是它应有的类型。", true},
    {"tooFewValues", "select ?::int + ?::int", {1}, zq::DbErrorKind::Other, "42601", "数据库操作失败", false},
    {"twoStatements", "select ?; select 1", {1}, zq::DbErrorKind::Other, "42601", "数据库操作失败（错误代码 42601）。",
     true},
};

class BoundErrors : public DbTest, public ::testing::WithParamInterface<BoundErrorCase> {
protected:
    // The base SetUp runs first, because cn is used straight after it. The function raises with
    // '%' and the message as argument, so a percent sign within the message would not be taken as
    // a format.
    void SetUp() override
    {
        DbTest::SetUp();
        cn.Execute("drop table if exists t_berr; create table t_berr(FID int primary key, FName varchar(20));"
                   "insert into t_berr values (1, 'a');"
                   "create or replace function t_berr_raise(msg text) returns int language plpgsql as "
                   "$$ begin raise exception '%', msg; end $$");
    }
};

TEST_P(BoundErrors, KeepTheirKindStateAndText)
{
    const BoundErrorCase &c = GetParam();
    // Shared by both runs below, so Execute and OpenRecordset are held to the same error.
    auto check = [&](const zq::Error &error) {
        EXPECT_EQ(error.number(), zq::err::Database);
        EXPECT_EQ(error.kind(), c.kind) << error.description().toStdString();
        EXPECT_EQ(error.sqlState(), c.state);
        if (c.exact) EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
        else EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.description))) << error.description().toStdString();
    };
    // Alone, and inside a transaction, which then rolls back and leaves the
    // connection usable.
    EXPECT_ZQ_ERROR(cn.Execute(QString::fromUtf8(c.sql), c.params), check(error));
    cn.BeginTrans();
    // Changes the row within the transaction. The final read gives "a" only if this update has
    // really been rolled back.
    cn.Execute("update t_berr set FName = ? where FID = ?", {QStringLiteral("b"), 1});
    EXPECT_ZQ_ERROR(cn.OpenRecordset(QString::fromUtf8(c.sql), c.params), check(error));
    // After an error PostgreSQL refuses further statements in the transaction until it is rolled
    // back, so the read below also shows that the connection works again.
    cn.RollbackTrans();
    EXPECT_EQ(cn.OpenRecordset("select FName from t_berr where FID = ?", {1})->value("FName").toString(), "a");
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundErrors, ::testing::ValuesIn(boundErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DbTest, BoundStatementOnALockedRowIsALock)
{
    cn.Execute("drop table if exists t_block; create table t_block(FID int primary key, FName text);"
               "insert into t_block values (2, 'b')");
    // A second connection is needed, since a session never waits for its own row locks. Its open
    // transaction holds the lock until the end of the test.
    Connection holder(dbtest::connString());
    holder.BeginTrans();
    holder.Execute("select * from t_block where FID = ? for update", {2});
    // PostgreSQL waits for a lock without limit by default, and the update would hang. With the
    // timeout it fails after 100 ms with 55P03.
    cn.Execute("SET lock_timeout = '100ms'");
    EXPECT_ZQ_ERROR(cn.Execute("update t_block set FName = ? where FID = ?", {QStringLiteral("z"), 2}), {
        EXPECT_EQ(error.kind(), zq::DbErrorKind::Lock);
        EXPECT_EQ(error.sqlState(), "55P03");
        EXPECT_TRUE(error.description().contains("锁"));
    });
}

}  // namespace
