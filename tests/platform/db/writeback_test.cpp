/*
 * Edits rows through a Recordset and checks when and how the changes reach the server: at once by
 * default, or together in UpdateBatch when opened with LockType::BatchOptimistic. The fixture
 * rebuilds t_bill with three rows before a test, and peek and rows look at the table through a
 * second connection, so they see committed data and not what a recordset or an open transaction
 * still holds. Conflicts are made by changing a row on another connection between the read and the
 * write.
 */
#include "dbtest.h"

#include "db/dberror.h"
#include "db/stream.h"
#include "testenv.h"

#include <QFile>

using namespace zq::db;
using dbtest::DbTest;
using zq::Currency;

namespace {

class WriteBack : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Dropping the table also drops the sequence behind the serial key, so the three rows get
        // FID 1 to 3 and the next insert gets 4. Tests below rely on those numbers.
        cn.Execute(R"(drop table if exists t_bill cascade;
            create table t_bill(FID serial primary key, FName varchar(40) not null default '',
                FQty numeric(18,4), FStamp timestamp default now(), FNote varchar(40));
            insert into t_bill(FName, FQty, FNote) values ('a', 1, 'n1'), ('b', 2, 'n2'), ('c', 3, null))");
    }
    // A row as another user sees it.
    QString peek(int id, const char *field)
    {
        // A separate session is what makes this a real check: through cn, a change not yet
        // committed would already show.
        Connection other(dbtest::connString());
        auto rs = other.OpenRecordset(QStringLiteral("select * from t_bill where FID = ?"), {id});
        return rs->Eof() ? QStringLiteral("<none>") : rs->Fields(field).toString();
    }
    qint64 rows()
    {
        Connection other(dbtest::connString());
        return other.OpenRecordset("select count(*) as n from t_bill")->value("n").toLongLong();
    }
};

TEST_F(WriteBack, UpdateWritesAtOnceAndTracksTheRowState)
{
    Recordset rs;
    rs.Open("select * from t_bill where FID = 2", cn);
    EXPECT_EQ(rs.Status(), RecordStatus::Unmodified);
    rs["FQty"] = QVariant::fromValue(Currency::fromRaw(25));
    EXPECT_EQ(rs.Status(), RecordStatus::Modified);
    EXPECT_EQ(rs["FQty"].OriginalValue().value<Currency>(), Currency(2));
    // The edit lives in memory until Update, so the other connection still reads the old 2.
    EXPECT_EQ(peek(2, "FQty"), "2");
    rs.Update();
    EXPECT_EQ(rs.Status(), RecordStatus::Unmodified);
    EXPECT_EQ(peek(2, "FQty"), "0.0025");
    // After the write the stored value becomes the new original, raw 25 being 0.0025, so a later
    // edit starts from it.
    EXPECT_EQ(rs["FQty"].OriginalValue().value<Currency>(), Currency::fromRaw(25));

    // Moving off a row with changes writes them.
    rs["FNote"] = QVariant();
    // The query returned one row, so this step goes to Eof, and the pending edit is written on the
    // way.
    rs.MoveNext();
    EXPECT_EQ(peek(2, "FNote"), "");
    // peek returns "" for Null as well as for empty text, so the field itself is asked.
    EXPECT_TRUE(Connection(dbtest::connString()).OpenRecordset("select FNote from t_bill where FID = 2")->Fields("FNote").isNull());
}

TEST_F(WriteBack, InsertReadsBackTheKeyAndDefaults)
{
    Recordset rs;
    // A condition that is never true gives the columns without loading rows, enough for adding new
    // ones.
    rs.Open("select * from t_bill where false", cn);
    rs.AddNew();
    EXPECT_EQ(rs.Status(), RecordStatus::New);
    EXPECT_TRUE(rs["FID"].isNull());
    rs["FQty"] = 4;
    rs.Update();
    const int id = rs["FID"].toInt();
    // The server assigned the key, and Update read it back into the row; without it the change and
    // the delete below could not find the row.
    EXPECT_EQ(id, 4);
    EXPECT_EQ(rs["FName"].toString(), "");          // the column's default
    EXPECT_FALSE(rs["FStamp"].isNull());           // now()
    EXPECT_EQ(rs.Status(), RecordStatus::Unmodified);
    EXPECT_EQ(peek(id, "FQty"), "4");

    // The row read back can be changed and deleted by its new key.
    rs["FName"] = "new";
    rs.Update();
    EXPECT_EQ(peek(id, "FName"), "new");
    rs.Delete();
    EXPECT_EQ(peek(id, "FName"), "<none>");
    EXPECT_EQ(rs.RecordCount(), 0);
}

TEST_F(WriteBack, ChangedByAnotherUserIsAConflict)
{
    Recordset mine, theirs;
    mine.Open("select * from t_bill where FID = 1", cn);
    Connection other(dbtest::connString());
    theirs.Open("select * from t_bill where FID = 1", other);

    theirs["FQty"] = 10;
    theirs.Update();

    // This recordset still holds the quantity 1 it read, while the table now has 10, so writing 20
    // would silently overwrite the other user's change.
    mine["FQty"] = 20;
    EXPECT_ZQ_ERROR(mine.Update(), {
        EXPECT_EQ(error.number(), zq::err::UpdateConflict);
        EXPECT_TRUE(error.description().contains("已被其他用户更改"));
    });
    EXPECT_EQ(peek(1, "FQty"), "10");
    EXPECT_TRUE(mine.editInProgress());   // what the user typed stays
    // The refused edit is still pending and would be sent again with the next Update, so it is
    // dropped first.
    mine.CancelUpdate();

    // A column the other user did not touch can still be written.
    mine["FNote"] = "mine";
    mine.Update();
    EXPECT_EQ(peek(1, "FNote"), "mine");
    EXPECT_EQ(peek(1, "FQty"), "10");

    // Deleted by another user: neither a change nor a delete goes through.
    Recordset gone;
    gone.Open("select * from t_bill where FID = 3", cn);
    other.Execute("delete from t_bill where FID = 3");
    gone["FQty"] = 1;
    EXPECT_ZQ_ERROR(gone.Update(), EXPECT_EQ(error.number(), zq::err::UpdateConflict));
    gone.CancelUpdate();
    // Delete takes the row out of view before the server refuses, so a failure has to put it back,
    // as the count below shows.
    EXPECT_ZQ_ERROR(gone.Delete(), EXPECT_EQ(error.number(), zq::err::UpdateConflict));
    EXPECT_EQ(gone.RecordCount(), 1);   // the row is back in view
}

TEST_F(WriteBack, TimestampsWithMicrosecondsDoNotConflict)
{
    // QDateTime holds milliseconds, so .123456 is read as .123. Comparing that exactly with the
    // stored value would report a conflict nobody caused.
    cn.Execute("update t_bill set FStamp = '2024-05-06 07:08:09.123456'");
    Recordset rs;
    rs.Open("select FID, FStamp from t_bill where FID = 1", cn);
    // The stamp itself is changed because a column left alone is not compared, as the conflict
    // test above shows with FQty.
    rs["FStamp"] = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
    rs.Update();
    EXPECT_EQ(peek(1, "FStamp"), "2024-06-01 12:00:00");
}

TEST_F(WriteBack, BatchWritesEverythingInOneTransaction)
{
    Recordset rs;
    rs.Open("select * from t_bill order by FID", cn, {}, LockType::BatchOptimistic);
    rs["FQty"] = 100;                 // row 1
    // In batch mode, moving off a changed row keeps the change pending instead of writing it.
    rs.MoveNext();
    rs.Delete();                      // row 2
    rs.MoveNext();
    rs["FName"] = "cc";               // row 3
    rs.AddNew();
    rs["FName"] = "d";
    // Here Update finishes the new row in memory; its status stays New until UpdateBatch inserts
    // it.
    rs.Update();
    EXPECT_EQ(rs.Status(), RecordStatus::New);
    EXPECT_EQ(peek(1, "FQty"), "1");  // nothing written yet
    EXPECT_EQ(rows(), 3);

    rs.UpdateBatch();
    EXPECT_EQ(peek(1, "FQty"), "100");
    EXPECT_EQ(peek(2, "FName"), "<none>");
    EXPECT_EQ(peek(3, "FName"), "cc");
    // One row deleted and one added: 3 - 1 + 1 is 3 again, so the checks by id above are what
    // prove the delete.
    EXPECT_EQ(rows(), 3);
    rs.MoveLast();
    EXPECT_EQ(rs["FID"].toInt(), 4);
    EXPECT_EQ(rs.Status(), RecordStatus::Unmodified);
}

TEST_F(WriteBack, BatchWithAConflictWritesNothing)
{
    Recordset rs;
    rs.Open("select * from t_bill order by FID", cn, {}, LockType::BatchOptimistic);
    rs["FQty"] = 100;
    rs.MoveNext();
    rs["FQty"] = 200;
    // Row 2 changes behind the recordset's back, while row 1 could be written without trouble. Row
    // 1 still being 1 afterwards shows that the batch is undone as a whole.
    Connection(dbtest::connString()).Execute("update t_bill set FQty = 9 where FID = 2");
    EXPECT_ZQ_ERROR(rs.UpdateBatch(), EXPECT_EQ(error.number(), zq::err::UpdateConflict));
    EXPECT_EQ(peek(1, "FQty"), "1");
    EXPECT_EQ(rs.Status(), RecordStatus::Modified);   // still pending
    // The failed batch must end the transaction it ran in, or later work on cn would go on inside
    // it.
    EXPECT_FALSE(cn.inTransaction());
}

TEST_F(WriteBack, BatchInsideTheCallersTransaction)
{
    Recordset rs;
    rs.Open("select * from t_bill order by FID", cn, {}, LockType::BatchOptimistic);
    rs["FQty"] = 100;
    cn.BeginTrans();
    // With a transaction already open, UpdateBatch joins it and must not commit; otherwise the
    // rollback below could not bring back the 1.
    rs.UpdateBatch();
    EXPECT_TRUE(cn.inTransaction());
    cn.RollbackTrans();
    EXPECT_EQ(peek(1, "FQty"), "1");
}

TEST_F(WriteBack, CancelBatchRestoresTheRowsAsRead)
{
    Recordset rs;
    rs.Open("select * from t_bill order by FID", cn, {}, LockType::BatchOptimistic);
    rs["FName"] = "x";
    rs.MoveNext();
    rs.Delete();
    rs.AddNew();
    rs["FName"] = "y";
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), 3);
    // Undoes all three kinds of pending change at once: the edit of row 1, the delete of row 2 and
    // the added row. The count was 3 before as well, so the names are compared.
    rs.CancelBatch();
    rs.MoveFirst();
    EXPECT_EQ(dbtest::column(rs, "FName"), QStringList({"a", "b", "c"}));
    rs.UpdateBatch();   // nothing left to write
    EXPECT_EQ(rows(), 3);
}

TEST_F(WriteBack, TableWithoutKeyChangesOneRowOfIdenticalOnes)
{
    // Without a key the two 'x' rows cannot be told apart by their values, so a plain condition on
    // the columns would match both.
    cn.Execute("drop table if exists t_nokey; create table t_nokey(FCode varchar(10), FQty numeric(18,4));"
               "insert into t_nokey values ('x', 1), ('x', 1), ('y', 2)");
    Recordset rs;
    rs.Open("select * from t_nokey", cn);
    rs["FQty"] = 5;
    rs.Update();
    rs.MoveLast();
    rs.Delete();
    auto check = cn.OpenRecordset("select FQty from t_nokey order by FQty");
    // The row 'y' is gone and one 'x' has changed; had the update hit both, this would read 5 and
    // 5.
    EXPECT_EQ(dbtest::column(*check, "FQty"), QStringList({"1", "5"}));
}

TEST_F(WriteBack, OnlyTheTablesColumnsAreWritten)
{
    Recordset rs;
    rs.Open("select t.FID, t.FName, t.FQty * 2 as FDouble from t_bill t where FID = 1", cn);
    rs["FDouble"] = 99;   // computed: kept in memory only
    rs["FName"] = "aa";
    rs.Update();
    EXPECT_EQ(peek(1, "FName"), "aa");
    EXPECT_EQ(rs["FDouble"].toInt(), 99);
    EXPECT_TRUE(rs["FID"].Attributes() & FieldAttribute::KeyColumn);
    // The attributes say beforehand what Update will leave out: the computed column is not marked
    // Updatable, though it can be assigned in memory.
    EXPECT_FALSE(rs["FDouble"].Attributes() & FieldAttribute::Updatable);
}

TEST_F(WriteBack, JoinsNeedTheTableNamed)
{
    cn.Execute("drop table if exists t_side; create table t_side(FID int, FText varchar(10)); "
               "insert into t_side values (1, 's')");
    Recordset rs;
    rs.Open("select b.*, s.FText from t_bill b join t_side s on s.FID = b.FID", cn);
    rs["FName"] = "joined";
    // The changed column belongs to t_bill alone, yet with two tables in the query the write is
    // refused until one is named.
    EXPECT_ZQ_ERROR(rs.Update(), EXPECT_EQ(error.number(), errc::NotUpdatable));
    rs.CancelUpdate();

    Recordset named;
    // Names the table that receives the changes; columns of t_side are then read along but are not
    // its target.
    named.setUniqueTable("t_bill");
    named.Open("select b.*, s.FText from t_bill b join t_side s on s.FID = b.FID", cn);
    named["FName"] = "joined";
    named.Update();
    EXPECT_EQ(peek(1, "FName"), "joined");
}

TEST_F(WriteBack, DetachedRowsAreWrittenLater)
{
    Recordset rs;
    rs.Open("select * from t_bill where FID = 1", cn, {}, LockType::BatchOptimistic);
    // The rows stay usable without a connection. Batch mode matters here, since Update then has
    // nothing to write to and must keep the new row in memory.
    rs.Detach();
    rs["FName"] = "offline";
    rs.AddNew();
    rs["FName"] = "added offline";
    rs.Update();
    EXPECT_EQ(peek(1, "FName"), "a");
    // A connection has to be set again before UpdateBatch can send the stored changes.
    rs.setActiveConnection(cn);
    rs.UpdateBatch();
    EXPECT_EQ(peek(1, "FName"), "offline");
    EXPECT_EQ(rows(), 4);

    // Built in memory, then written to a table.
    Recordset lines;
    lines.Fields().Append("FName", DataType::VarChar, 40);
    lines.Fields().Append("FQty", DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
    lines.Open();
    for (int i = 0; i < 3; ++i) {
        lines.AddNew();
        lines["FName"] = QStringLiteral("line %1").arg(i);
        lines["FQty"] = i;
        lines.Update();
    }
    // Rows built in memory come from no query, so the target table must be named. They have no FID
    // field either; the server numbers them.
    lines.setUniqueTable("t_bill");
    lines.setActiveConnection(cn);
    lines.UpdateBatch();
    // Three rows from the fixture, one added offline and three lines make 7.
    EXPECT_EQ(rows(), 7);
}

TEST_F(WriteBack, BinaryFieldsAndStreams)
{
    cn.Execute("drop table if exists t_pic; create table t_pic(FID int primary key, FPic bytea)");
    QByteArray bytes;
    // Steps of 7 run through all 256 byte values, zero included, so a path that treats the data as
    // text or stops at a zero byte is caught.
    for (int i = 0; i < 70000; ++i) bytes.append(char(i * 7));
    const QString in = zqtest::tempDir() + "/pic_in.bin", out = zqtest::tempDir() + "/pic_out.bin";
    {
        // The inner block closes the file, which flushes it, before the stream loads it.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    Stream s;
    s.Open();
    s.LoadFromFile(in);
    Recordset rs;
    rs.Open("select * from t_pic", cn);
    rs.AddNew();
    rs["FID"] = 1;
    // Loading leaves the position at the start, so Read returns the whole file.
    rs["FPic"] = s.Read();
    rs.Update();

    Recordset back;
    back.Open("select * from t_pic", cn);
    Stream t;
    t.Open();
    t.Write(back["FPic"].toByteArray());
    t.SaveToFile(out, SaveOptions::CreateOverWrite);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // Without CreateOverWrite an existing file is refused rather than replaced.
    EXPECT_ZQ_ERROR(t.SaveToFile(out), EXPECT_EQ(error.number(), errc::FileWrite));   // exists
}

}  // namespace
