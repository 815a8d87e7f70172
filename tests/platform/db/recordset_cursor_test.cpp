// Filter, sort, find and clone over a recordset built in memory.

#include "dbtest.h"

#include "db/dberror.h"

using namespace zq::db;
using zq::Currency;

namespace {

QVariant cur(const char *text) { return QVariant::fromValue(*Currency::parse(QString::fromUtf8(text))); }

// id | name | qty | note | day
void fill(Recordset &rs)
{
    rs.Fields().Append("FID", DataType::Integer);
    rs.Fields().Append("FName", DataType::VarChar, 40);
    rs.Fields().Append("FQty", DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
    rs.Fields().Append("FNote", DataType::VarChar, 40);
    rs.Fields().Append("FDay", DataType::DBDate);
    rs.Open();
    struct Row { int id; const char *name; const char *qty; QVariant note; QVariant day; };
    const Row rows[] = {
        {1, "衬衫", "5", "a", QDate(2024, 1, 5)},
        {2, "Shirt", "0", QVariant(), QDate(2024, 2, 1)},
        {3, "shirt", "-2.5", "", QVariant()},
        {4, "裤子", "12", "it's", QDate(2024, 1, 31)},
        {5, "衬衣", "5", "b", QDate(2024, 3, 1)},
    };
    for (const Row &r : rows) {
        rs.AddNew();
        rs["FID"] = r.id;
        rs["FName"] = QString::fromUtf8(r.name);
        rs["FQty"] = cur(r.qty);
        rs["FNote"] = r.note;
        rs["FDay"] = r.day;
        rs.Update();
    }
    rs.MoveFirst();
}

QString ids(Recordset &rs)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs["FID"].toString();
    return out.join(',');
}

struct Case {
    const char *text;
    const char *expected;   // ids in order
};

class Filter : public ::testing::TestWithParam<Case> {};

TEST_P(Filter, ShowsTheMatchingRows)
{
    Recordset rs;
    fill(rs);
    rs.setFilter(QString::fromUtf8(GetParam().text));
    const QString expected = QString::fromUtf8(GetParam().expected);
    EXPECT_EQ(rs.RecordCount(), expected.isEmpty() ? 0 : int(expected.count(',')) + 1);
    if (!expected.isEmpty()) {
        EXPECT_EQ(rs["FID"].toString(), expected.section(',', 0, 0));   // on the first row
    }
    EXPECT_EQ(ids(rs), expected);
}

INSTANTIATE_TEST_SUITE_P(Criteria, Filter, ::testing::Values(
    Case{"FQty > 0", "1,4,5"},
    Case{"fqty = 5.0", "1,5"},
    Case{"FQty >= 5 AND FName LIKE '衬*'", "1,5"},
    Case{"FName = 'shirt'", "2,3"},
    Case{"FName LIKE '*IRT'", "2,3"},
    Case{"FName LIKE '%子'", "4"},
    Case{"FName LIKE '*衬*'", "1,5"},
    Case{"FNote = 'it''s'", "4"},
    Case{"FNote = NULL", "2"},
    Case{"FNote <> NULL", "1,3,4,5"},
    Case{"FNote = ''", "3"},
    Case{"FNote <> 'a'", "3,4,5"},
    Case{"(FQty < 0 OR FQty > 10) AND FID <> 4", "3"},
    Case{"FID = 2 OR FID = 5 AND FQty = 0", "2"},
    Case{"FDay >= #2024-01-31# AND FDay < #2024/3/1#", "2,4"},
    Case{"FDay > #1/31/2024#", "2,5"},
    Case{"[FName] = '裤子'", "4"},
    Case{"FID > 10", ""},
    Case{"", "1,2,3,4,5"}));

TEST(FilterErrors, BadCriteriaAreRefused)
{
    Recordset rs;
    fill(rs);
    struct Bad { const char *text; qint64 number; };
    const Bad bad[] = {{"FQty >", errc::InvalidArgument}, {"FNope = 1", errc::ItemNotFound},
                       {"FQty = 'abc'", errc::InvalidArgument}, {"FName = 'open", errc::InvalidArgument},
                       {"FQty > NULL", errc::InvalidArgument}, {"(FID = 1", errc::InvalidArgument}};
    for (const Bad &b : bad) {
        EXPECT_ZQ_ERROR(rs.setFilter(QString::fromUtf8(b.text)), EXPECT_EQ(error.number(), b.number) << b.text);
    }
    EXPECT_EQ(rs.RecordCount(), 5);   // the last good filter (none) stays
}

class Sort : public ::testing::TestWithParam<Case> {};

TEST_P(Sort, OrdersTheRows)
{
    Recordset rs;
    fill(rs);
    rs.setSort(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ids(rs), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, Sort, ::testing::Values(
    Case{"FQty", "3,2,1,5,4"},                  // stable: 1 before 5
    Case{"FQty DESC, FID ASC", "4,1,5,2,3"},
    Case{"FQty DESC, FID DESC", "4,5,1,2,3"},
    Case{"FNote ASC", "2,3,1,5,4"},             // Null first, then the empty text
    Case{"FNote DESC", "4,5,1,3,2"},
    Case{"FName", "2,3,5,1,4"},                 // by Unicode: "Shirt" < "shirt" < 衬衣 < 衬衫 < 裤子
    Case{"FDay", "3,1,4,2,5"},
    Case{"", "1,2,3,4,5"}));

TEST(SortAndFilter, Combine)
{
    Recordset rs;
    fill(rs);
    rs.setSort("FQty DESC");
    rs.setFilter("FQty >= 0");
    EXPECT_EQ(ids(rs), "4,1,5,2");
    rs.setFilter("");
    EXPECT_EQ(ids(rs), "4,1,5,2,3");
    EXPECT_ZQ_ERROR(rs.setSort("FNope"), EXPECT_EQ(error.number(), errc::ItemNotFound));
}

TEST(Find, SearchesFromTheCurrentRow)
{
    Recordset rs;
    fill(rs);
    struct FindCase {
        int from;   // absolute position to start on, 0 for EOF
        const char *criterion;
        int skip;
        SearchDirection dir;
        int expected;   // id found, 0 for none
    };
    const auto F = SearchDirection::Forward, B = SearchDirection::Backward;
    const FindCase cases[] = {
        {1, "FName = 'shirt'", 0, F, 2},
        {2, "FName = 'shirt'", 0, F, 2},   // the current row counts
        {2, "FName = 'shirt'", 1, F, 3},
        {1, "FID = 99", 0, F, 0},
        {5, "FQty = 5", 0, B, 5},
        {5, "FQty = 5", 1, B, 1},
        {0, "FQty = 5", 0, B, 5},          // from EOF backwards: the last row first
        {3, "FID = 99", 0, B, 0},
        {1, "FNote = NULL", 0, F, 2},
    };
    for (const FindCase &c : cases) {
        SCOPED_TRACE(c.criterion);
        if (c.from) rs.setAbsolutePosition(c.from);
        else { rs.MoveLast(); rs.MoveNext(); }
        EXPECT_EQ(rs.Find(QString::fromUtf8(c.criterion), c.skip, c.dir), c.expected != 0);
        if (c.expected) {
            EXPECT_EQ(rs["FID"].toInt(), c.expected);
        } else {
            EXPECT_TRUE(c.dir == F ? rs.Eof() : rs.Bof());
        }
    }
    rs.setAbsolutePosition(4);
    const Bookmark fourth = rs.Bookmark();
    rs.MoveFirst();
    EXPECT_TRUE(rs.Find("FQty = 5", 0, F, fourth));
    EXPECT_EQ(rs["FID"].toInt(), 5);
}

TEST(Clone, SharesTheRowsNotThePosition)
{
    Recordset rs;
    fill(rs);
    Recordset other = rs.Clone();
    rs.setFilter("FQty > 0");
    EXPECT_EQ(other.RecordCount(), 5);   // a clone has its own filter

    other.setAbsolutePosition(4);
    other["FNote"] = "changed";
    other.Update();
    EXPECT_TRUE(rs.Find("FID = 4"));
    EXPECT_EQ(rs["FNote"].toString(), "changed");

    other.AddNew();
    other["FID"] = 6;
    other["FQty"] = 1;
    other.Update();
    EXPECT_EQ(rs.RecordCount(), 4);   // a new row joins every view
    rs.MoveLast();
    EXPECT_EQ(rs["FID"].toInt(), 6);

    other.MoveFirst();
    other.Delete();   // id 1
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(ids(rs), "4,5,6");
    EXPECT_EQ(other.RecordCount(), 5);
}

TEST(Memory, AddUpdateDeleteWithoutAServer)
{
    Recordset rs;
    fill(rs);
    EXPECT_EQ(rs.Status(), RecordStatus::New);   // nothing written anywhere yet
    rs.UpdateBatch();                             // no connection: accepted as they are
    EXPECT_EQ(rs.Status(), RecordStatus::Unmodified);

    rs.setAbsolutePosition(3);
    rs.Delete();
    EXPECT_EQ(rs.Status(), RecordStatus::Deleted);
    EXPECT_ZQ_ERROR(rs.value("FID"), EXPECT_EQ(error.number(), zq::err::NoCurrentRecord));
    rs.MoveNext();
    EXPECT_EQ(rs["FID"].toInt(), 4);
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    EXPECT_EQ(rs.RecordCount(), 4);

    rs["FQty"] = "7.25";   // text converts to the field's type
    EXPECT_EQ(rs.value("FQty").value<Currency>(), Currency::fromRaw(72500));
    EXPECT_EQ(rs["FQty"].OriginalValue().value<Currency>(), Currency(12));
    rs.CancelUpdate();
    EXPECT_EQ(rs["FQty"].toCurrency(), Currency(12));

    rs.AddNew();
    rs["FID"] = 9;
    rs.CancelUpdate();   // the new row is dropped, back on the row before
    EXPECT_EQ(rs["FID"].toInt(), 4);
    EXPECT_EQ(rs.RecordCount(), 4);

    EXPECT_ZQ_ERROR(rs["FQty"] = "abc", EXPECT_EQ(error.number(), zq::err::TypeMismatch));
    EXPECT_ZQ_ERROR(rs.Fields().Append("FMore", DataType::Integer), EXPECT_EQ(error.number(), errc::ObjectOpen));

    rs.CancelBatch();   // the delete comes back
    EXPECT_EQ(rs.RecordCount(), 5);
}

// A number handed as text or as a double keeps every decimal it carries, or
// the field refuses it naming itself and keeps what it held: a four-place
// field never stores a typed 1.1234567 as 1.1235. An exact Decimal6 worked
// out with more places still rounds to a four-place field; a figure's range
// (a barcode as a quantity) is the save's to judge, not the field's.
TEST(Memory, NumericFieldsKeepTheDecimalsTheyAreGivenOrRefuseThem)
{
    const struct {
        const char *name;
        const char *field;
        QVariant value;
        const char *stored;    // what the field then holds, or nullptr when refused
        const char *message;   // the refusal's words; nullptr for a type mismatch's own
    } cases[] = {
        {"seven decimals as a double", "FQty", 1.1234567, nullptr, "FQty“1.1234567”的小数太多：最多4位小数！"},
        {"five decimals as text", "FQty", QStringLiteral(" 2.00005 "), nullptr, "FQty“2.00005”的小数太多：最多4位小数！"},
        {"an exponent's decimals", "FQty", QStringLiteral("1.5e-5"), nullptr, "FQty“1.5e-5”的小数太多：最多4位小数！"},
        {"seven decimals to a currency field", "FCash", QStringLiteral("79.1234567"), nullptr,
         "FCash“79.1234567”的小数太多：最多4位小数！"},
        {"seven decimals to a six-place price", "FPrice", 1.1234567, nullptr, "FPrice“1.1234567”的小数太多：最多6位小数！"},
        {"no number at all", "FQty", QStringLiteral("1.2.34567"), nullptr, nullptr},
        {"trailing zeros are no decimals", "FQty", QStringLiteral("1.12340000"), "1.1234", nullptr},
        {"four decimals as a double", "FQty", 1.1234, "1.1234", nullptr},
        {"a double worked out with binary noise rounds", "FQty", 0.1 + 0.2, "0.3", nullptr},
        {"two thirds worked out rounds", "FQty", 2.0 / 3.0, "0.6667", nullptr},
        {"six decimals to a six-place price", "FPrice", 1.123456, "1.123456", nullptr},
        {"a barcode's digits", "FQty", 6901234567892.0, "6901234567892", nullptr},
        {"a worked-out Decimal6 rounds", "FQty", QVariant::fromValue(zq::Decimal6::fromRaw(1123456)), "1.1235", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        rs.Fields().Append("FQty", DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
        rs.Fields().Append("FCash", DataType::Currency);
        rs.Fields().Append("FPrice", DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 6);
        rs.Open();
        rs.AddNew();
        rs[c.field] = 3;
        rs.Update();
        if (c.stored) {
            rs[c.field] = c.value;
            EXPECT_EQ(zq::db::valueText(rs.value(c.field)), QString::fromUtf8(c.stored));
            continue;
        }
        EXPECT_ZQ_ERROR(rs[c.field] = c.value, {
            EXPECT_EQ(error.number(), zq::err::TypeMismatch);
            if (c.message) EXPECT_EQ(error.description(), QString::fromUtf8(c.message));
            else EXPECT_FALSE(error.description().contains(QStringLiteral("小数太多")));
        });
        EXPECT_EQ(zq::db::valueText(rs.value(c.field)), QStringLiteral("3"));
        EXPECT_FALSE(rs.editInProgress());   // nothing of the row was touched
    }
}

// With the program's captions set, every refusal of a field names it by
// them, as a box would be named: letters, too many decimals, a number past
// what the field can hold; the field keeps what it held.
TEST(Memory, RefusalsNameTheFieldByItsCaption)
{
    zq::db::setFieldCaptions([](const QString &field) {
        return field == u"FQty" ? QStringLiteral("数量") : field == u"FAmount" ? QStringLiteral("金额") : QString();
    });
    const struct {
        const char *name;
        const char *field;
        QVariant value;
        const char *message;
    } cases[] = {
        {"letters after the digits", "FQty", QStringLiteral("12a"), "数量“12a”不是数字！"},
        {"seven decimals", "FQty", 1.1234567, "数量“1.1234567”的小数太多：最多4位小数！"},
        {"seven decimals of an amount", "FAmount", QStringLiteral("1.1234567"), "金额“1.1234567”的小数太多：最多4位小数！"},
        {"past any amount", "FAmount", -9e16, "金额“-9e+16”超出金额的范围（溢出）！"},
        {"an exponent's text", "FAmount", QStringLiteral("-9e16"), "金额“-9e16”超出金额的范围（溢出）！"},
        {"a field without a caption", "FCount", QStringLiteral("3000000000"), "FCount“3000000000”超出数值的范围（溢出）！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        rs.Fields().Append("FQty", DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
        rs.Fields().Append("FAmount", DataType::Currency);
        rs.Fields().Append("FCount", DataType::Integer);
        rs.Open();
        rs.AddNew();
        rs[c.field] = 3;
        rs.Update();
        EXPECT_ZQ_ERROR(rs[c.field] = c.value, {
            EXPECT_EQ(error.number(), zq::err::TypeMismatch);
            EXPECT_EQ(error.description(), QString::fromUtf8(c.message));
        });
        EXPECT_EQ(zq::db::valueText(rs.value(c.field)), QStringLiteral("3"));
    }
    zq::db::setFieldCaptions(nullptr);
}

}  // namespace
