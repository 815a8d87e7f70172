/*
 * Opens queries on a PostgreSQL table and checks what a Recordset hands back: the type and exact
 * digits of values, Null against empty text, lookup of fields, movement and the results of a
 * batch. The fixture rebuilds t_types empty before a test runs, so a test inserts what it needs
 * through the inherited connection cn or through the recordset itself, then reads it back. Rows
 * are compared by position in several tests, which is why their queries order by FID. One test
 * opens the recordset on a connection string instead of cn, to see what its own session keeps.
 */
#include "dbtest.h"

#include "db/command.h"
#include "db/dberror.h"

using namespace zq::db;
using dbtest::DbTest;
using zq::Currency;
using zq::Decimal6;

namespace {

class RecordsetRead : public DbTest {
protected:
    void SetUp() override
    {
        // The base class supplies cn, so its setup has to come before the statements below.
        DbTest::SetUp();
        // Dropping the table first lets tests reuse the same FID values without breaking the
        // primary key. The numeric columns differ in scale on purpose: four decimals, six decimals
        // and none declared map to different value types.
        cn.Execute(R"(drop table if exists t_types;
            create table t_types(FID int primary key, FBig bigint, FSmall smallint, FQty numeric(18,4),
                FRate numeric(10,6), FAny numeric, FNote varchar(80), FCode char(5), FText text, FDay date,
                FTime timestamp, FFlag bool, FPic bytea, FReal float8, FPrice numeric(18,6)))");
    }
};

TEST_F(RecordsetRead, ValuesComeBackInTheirOwnTypes)
{
    // The length is passed because the data starts with a zero byte; without it the constructor
    // would stop there and give an empty array.
    const QByteArray pic("\x00\x01\xff\x00", 4);
    const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 9, 123));
    // At four decimals the raw 123456789012345678 is 12345678901234.5678, eighteen digits that
    // fill numeric(18,4) and are more than a double keeps. The list gives 14 values for 15
    // columns, so FPrice stays Null.
    cn.Execute("insert into t_types values (?, ?, 3, ?, 1.234567, 2.5, ?, 'ab', 'long', ?, ?, true, ?, 0.1)",
               {1, qint64(-9000000000LL), QVariant::fromValue(Currency::fromRaw(123456789012345678LL)),
                QStringLiteral("衬衫"), QDate(2024, 5, 6), stamp, pic});
    Recordset rs;
    rs.Open("select * from t_types", cn);

    struct Expect {
        const char *field;
        QMetaType type;
        QVariant value;
    };
    // FAny declares no scale and still comes back as Currency, 2.5 being raw 25000. FCode is
    // char(5), so the server pads 'ab' with three blanks, and the smallint arrives as a plain int.
    const Expect cases[] = {
        {"FID", QMetaType::fromType<int>(), 1},
        {"FBig", QMetaType::fromType<qlonglong>(), qlonglong(-9000000000LL)},
        {"FSmall", QMetaType::fromType<int>(), 3},
        {"FQty", QMetaType::fromType<Currency>(), QVariant::fromValue(Currency::fromRaw(123456789012345678LL))},
        {"FRate", QMetaType::fromType<Decimal6>(), QVariant::fromValue(Decimal6::fromRaw(1234567))},
        {"FAny", QMetaType::fromType<Currency>(), QVariant::fromValue(Currency::fromRaw(25000))},
        {"FNote", QMetaType::fromType<QString>(), QStringLiteral("衬衫")},
        {"FCode", QMetaType::fromType<QString>(), QStringLiteral("ab   ")},
        {"FDay", QMetaType::fromType<QDate>(), QDate(2024, 5, 6)},
        {"FTime", QMetaType::fromType<QDateTime>(), stamp},
        {"FFlag", QMetaType::fromType<bool>(), true},
        {"FPic", QMetaType::fromType<QByteArray>(), pic},
        {"FReal", QMetaType::fromType<double>(), 0.1},
    };
    for (const Expect &c : cases) {
        const QVariant v = rs.value(c.field);
        // The type is checked on its own because QVariant equality converts between numbers: an
        // int 3 equals a qlonglong 3, so comparing values alone would miss a wrong type.
        EXPECT_EQ(v.metaType(), c.type) << c.field << " is " << v.metaType().name();
        EXPECT_EQ(v, c.value) << c.field;
    }
}

TEST_F(RecordsetRead, FieldDescriptions)
{
    Recordset rs;
    // The table is empty here; the descriptions come from the result's columns and need no row.
    rs.Open("select FID, FQty, FNote, FCode, FDay, FPic, FText from t_types", cn);
    ASSERT_EQ(rs.Fields().Count(), 7);
    // PostgreSQL folds unquoted names to lower case, so FID is reported as "fid".
    EXPECT_EQ(rs.Fields(0).Name(), "fid");
    EXPECT_EQ(rs.Fields("FQty").Type(), DataType::Numeric);
    EXPECT_EQ(rs.Fields("FQty").Precision(), 18);
    EXPECT_EQ(rs.Fields("FQty").NumericScale(), 4);
    EXPECT_EQ(rs.Fields("FNote").Type(), DataType::VarChar);
    EXPECT_EQ(rs.Fields("FNote").DefinedSize(), 80);
    EXPECT_EQ(rs.Fields("FCode").Type(), DataType::Char);
    EXPECT_EQ(rs.Fields("FDay").Type(), DataType::DBDate);
    EXPECT_EQ(rs.Fields("FPic").Type(), DataType::LongVarBinary);
    EXPECT_TRUE(rs.Fields("FText").Attributes() & FieldAttribute::Long);
}

TEST_F(RecordsetRead, FieldsAreFoundWithoutCase)
{
    cn.Execute("insert into t_types(FID, FNote) values (1, 'x')");
    Recordset rs;
    // The quoted alias replaces the column's name in the result, so FNote can no longer be found
    // under its own name.
    rs.Open("select FID, FNote as \"商品名称\" from t_types", cn);
    EXPECT_EQ(rs.value("FID").toInt(), 1);
    EXPECT_EQ(rs.value("fid").toInt(), 1);
    EXPECT_EQ(rs.value(u"FiD").toInt(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("FID")).toInt(), 1);
    EXPECT_EQ(rs.value("商品名称").toString(), "x");
    // A missing field is reported in two ways: fieldIndex returns -1, value throws ItemNotFound.
    EXPECT_EQ(rs.fieldIndex("FNOTE"), -1);
    EXPECT_ZQ_ERROR(rs.value("FNote"), EXPECT_EQ(error.number(), errc::ItemNotFound));
}

TEST_F(RecordsetRead, NullIsNotTheEmptyText)
{
    cn.Execute("insert into t_types(FID, FNote, FText) values (1, '', null), (2, null, ''), (3, 'x', 'y')");
    // QString("") is empty but not null and must be stored as empty text, while an invalid
    // QVariant must be stored as Null.
    cn.Execute("insert into t_types(FID, FNote) values (?, ?), (?, ?)", {4, QString(""), 5, QVariant()});
    Recordset rs;
    rs.Open("select FID, FNote, FQty from t_types order by FID", cn);
    const bool nullNote[] = {false, true, false, false, true};
    for (int i = 0; i < 5; ++i, rs.MoveNext()) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rs["FNote"].isNull(), nullNote[i]);
        EXPECT_EQ(isNull(rs.value("FNote")), nullNote[i]);
        EXPECT_TRUE(rs["FQty"].isNull());
        // Null reads as zero here, so code that must tell the two apart has to ask isNull first.
        EXPECT_EQ(rs["FQty"].toCurrency(), Currency(0));
    }
    // Unlike SQL, where a comparison with null is never true, the filter's "= NULL" selects the
    // Null rows. Setting a filter replaces the one before.
    rs.setFilter("FNote = NULL");
    EXPECT_EQ(dbtest::column(rs, "FID"), QStringList({"2", "5"}));
    rs.setFilter("FNote = ''");
    EXPECT_EQ(dbtest::column(rs, "FID"), QStringList({"1", "4"}));
    rs.setFilter("FNote <> NULL");
    EXPECT_EQ(dbtest::column(rs, "FID"), QStringList({"1", "3", "4"}));
}

TEST_F(RecordsetRead, CurrencyRoundTripsThroughNumeric)
{
    // Raw values count ten-thousandths: 1 is 0.0001 and -15000 is -1.5.
    const qint64 raws[] = {1, -1, 0, -15000, 123456789012345678LL, -123456789012345678LL, 99999999};
    Recordset rs;
    rs.Open("select FID, FQty from t_types", cn);
    int id = 0;
    for (qint64 raw : raws) {
        rs.AddNew();
        rs["FID"] = ++id;
        rs["FQty"] = QVariant::fromValue(Currency::fromRaw(raw));
        rs.Update();
    }
    // Bound as a parameter too.
    cn.Execute("insert into t_types(FID, FQty) values (100, ?)", {QVariant::fromValue(Currency::fromRaw(-1))});

    Recordset back;
    // Ordering by FID lines the rows up with raws, and FID < 100 leaves out the row bound as a
    // parameter. The largest value doubled, 246913578024691356, still fits in a qint64.
    back.Open("select FID, FQty, FQty * 2 as FDouble from t_types where FID < 100 order by FID", cn);
    for (qint64 raw : raws) {
        EXPECT_EQ(back["FQty"].toCurrency(), Currency::fromRaw(raw));
        EXPECT_EQ(back["FDouble"].toCurrency(), Currency::fromRaw(raw * 2));
        back.MoveNext();
    }
    EXPECT_EQ(cn.OpenRecordset("select FQty from t_types where FID = 100")->value("FQty").value<Currency>(),
              Currency::fromRaw(-1));
}

TEST_F(RecordsetRead, SixDecimalColumnsKeepEveryDigitBothWays)
{
    // Twelve digits before the point and six after: more than a double holds.
    const char *prices[] = {"12.00004", "-0.000001", "999999999999.999999", "-123456789012.345678", "19.99", "0"};
    Recordset rs;
    rs.Open("select FID, FPrice from t_types", cn);
    int id = 200;
    for (const char *p : prices) {
        rs.AddNew();
        rs["FID"] = ++id;
        // Going from text to Decimal6 avoids a double, which would already have lost the last
        // digits of 999999999999.999999.
        rs["FPrice"] = Decimal6::fromString(QString::fromLatin1(p)).toVariant();
        rs.Update();
    }
    // Bound by a command whose parameter is numeric with six decimals.
    Command ins(cn, "insert into t_types(FID, FPrice) values (?, ?)");
    ins.Parameters().Append(Command::CreateParameter("id", DataType::Integer));
    Parameter price = Command::CreateParameter("price", DataType::Numeric);
    // The parameter gets its text as a string; with the scale at six, 123456.654321 must arrive
    // with all its decimals.
    price.setNumericScale(6);
    ins.Parameters().Append(price);
    ins.Execute({300, QStringLiteral("123456.654321")});

    Recordset back;
    // FServer is the server's own text of the stored number. Checking it beside FPrice tells a
    // loss while writing from a loss while reading.
    back.Open("select FID, FPrice, FPrice::text as FServer from t_types where FID > 200 order by FID", cn);
    QStringList read, held;
    for (; !back.Eof(); back.MoveNext()) {
        EXPECT_EQ(back["FPrice"].Value().metaType(), QMetaType::fromType<Decimal6>()) << back["FID"].toInt();
        read << back["FPrice"].toDecimal6().toString();
        // The server writes 12.00004 as 12.000040; passing it through Decimal6 drops the trailing
        // zeros so that it matches the expected text.
        held << Decimal6::fromString(back["FServer"].toString()).toString();
    }
    QStringList expected;
    for (const char *p : prices) expected << QString::fromLatin1(p);
    expected << QStringLiteral("123456.654321");
    EXPECT_EQ(read, expected);
    EXPECT_EQ(held, expected);

    // A filter compares all six decimals.
    back.setFilter(QStringLiteral("FPrice = 12.00004"));
    EXPECT_EQ(back.RecordCount(), 1);
    // Near this size neighbouring doubles lie about 0.0001 apart, so both figures would round to
    // the same double and row 203 would not be found.
    back.setFilter(QStringLiteral("FPrice > 999999999999.999998"));
    EXPECT_EQ(dbtest::column(back, "FID"), QStringList{QStringLiteral("203")});
}

TEST_F(RecordsetRead, MovingAroundTheRows)
{
    cn.Execute("insert into t_types(FID) select g from generate_series(1, 5) g");
    Recordset rs;
    rs.Open("select FID from t_types order by FID", cn);
    EXPECT_TRUE(rs.Bof() == false && rs.Eof() == false);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.value("FID").toInt(), 5);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.AbsolutePosition(), Position::EOF_);
    EXPECT_ZQ_ERROR(rs.value("FID"), EXPECT_EQ(error.number(), zq::err::NoCurrentRecord));
    // One step past the last row reaches Eof; a second step is an error, not a silent stay.
    EXPECT_ZQ_ERROR(rs.MoveNext(), EXPECT_EQ(error.number(), zq::err::NoCurrentRecord));
    // Stepping back from Eof lands on the last row, not on the one before it.
    rs.MovePrevious();
    EXPECT_EQ(rs.value("FID").toInt(), 5);

    rs.setAbsolutePosition(2);
    const Bookmark second = rs.Bookmark();
    rs.Move(2);
    EXPECT_EQ(rs.value("FID").toInt(), 4);
    // A move that overshoots the start stops at Bof without throwing, unlike setAbsolutePosition
    // below, which refuses 6 of 5 rows.
    rs.Move(-10);
    EXPECT_TRUE(rs.Bof());
    rs.setBookmark(second);
    EXPECT_EQ(rs.value("FID").toInt(), 2);
    // The offset counts from the bookmarked row: 2 + 1 gives position 3.
    rs.Move(1, second);
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    EXPECT_ZQ_ERROR(rs.setAbsolutePosition(6), EXPECT_EQ(error.number(), errc::InvalidArgument));

    Recordset none;
    none.Open("select FID from t_types where false", cn);
    EXPECT_TRUE(none.Bof());
    EXPECT_TRUE(none.Eof());
    EXPECT_EQ(none.RecordCount(), 0);
    // MoveFirst on an empty result does not throw; both Bof and Eof are true there, so a loop up
    // to Eof runs zero times.
    none.MoveFirst();
    EXPECT_TRUE(none.Eof());
}

TEST_F(RecordsetRead, OwnConnectionKeepsTemporaryTables)
{
    Recordset rs;
    // Requery runs the whole batch again, insert included, so the count goes from 1 to 2. On a new
    // session the temporary table would be created afresh and the count would stay at 1.
    rs.Open("create temp table if not exists tmp_own(FID int); insert into tmp_own values (7); "
            "select * from tmp_own",
            dbtest::connString());
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.Requery();   // the same connection: its temporary table is still there
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.Close();
    EXPECT_EQ(rs.State(), ObjectState::Closed);
    // A closed recordset throws even for Eof, so State is the call to use when it may be closed.
    EXPECT_ZQ_ERROR(rs.Eof(), EXPECT_EQ(error.number(), errc::ObjectClosed));
}

TEST_F(RecordsetRead, EachSelectOfABatchIsAResult)
{
    Recordset rs;
    rs.Open("insert into t_types(FID) values (1), (2); select FID from t_types; update t_types set FSmall = 1; "
            "select count(*) as n from t_types where FSmall = 1",
            cn);
    EXPECT_EQ(rs.RecordCount(), 2);
    // The insert and the update give no recordset of their own: the next result after the first
    // select is the count. After the last one NextRecordset returns a null pointer.
    RecordsetPtr next = rs.NextRecordset();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->value("n").toInt(), 2);
    EXPECT_EQ(next->NextRecordset(), nullptr);
}

TEST_F(RecordsetRead, ReadOnlyRecordsetRefusesChanges)
{
    cn.Execute("insert into t_types(FID) values (1)");
    // OpenRecordset with no further arguments gives a read-only recordset; the tests that add rows
    // call Recordset::Open instead.
    auto rs = cn.OpenRecordset("select * from t_types");
    EXPECT_ZQ_ERROR(rs->setValue("FNote", "x"), EXPECT_EQ(error.number(), errc::NotUpdatable));
    EXPECT_ZQ_ERROR(rs->AddNew(), EXPECT_EQ(error.number(), errc::NotUpdatable));
}

}  // namespace
