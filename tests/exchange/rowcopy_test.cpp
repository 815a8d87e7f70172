// Rows written by the exchange's copies: every kind of value arrives as it
// was sent, whatever route the rows take (bills, the head office's master
// data, the offline counter's download).

#include "db/connection.h"
#include "db/datatypes.h"
#include "db/statementlog.h"
#include "exchange/mastercopy.h"
#include "exchange/offlinedownload.h"
#include "exchange/rowwriter.h"

#include "dbcheck.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace zq;
using zqtest::exec;
using zqtest::scalar;

namespace {

struct CellCase {
    const char *column;
    QVariant value;
    const char *stored;  // the column as text (bytes in hex); "NULL" for Null
};

// Each value through the bill copy's writer into a column of its type, read
// back as the server keeps it.
TEST(RowWriter, EveryValueArrivesExactly)
{
    const QString cs = zqtest::freshAccountSet();
    exec(cs, QStringLiteral("create table zq_test_rows (id integer, i integer, s smallint, b bigint, n numeric(18,4), "
                            "d double precision, t varchar(50), dt date, ts timestamp, by bytea, u uuid)"));
    const CellCase cases[] = {
        {"i", 42, "42"},
        {"i", QVariant(), "NULL"},
        {"s", 1, "1"},
        // Past a double's exact integers.
        {"b", QVariant(qint64(9007199254740993LL)), "9007199254740993"},
        {"n", QVariant::fromValue(*db::numericFromText(u"12345678901234.5678")), "12345678901234.5678"},
        {"n", QStringLiteral("-0.0001"), "-0.0001"},
        {"n", 0.1, "0.1000"},
        {"d", 2.5, "2.5"},
        {"t", QStringLiteral("a'b\"c\\d{},红"), "a'b\"c\\d{},红"},
        {"t", QString::fromLatin1("", 0), ""},
        {"dt", QDate(2026, 6, 1), "2026-06-01"},
        {"ts", QDateTime(QDate(2026, 6, 1), QTime(13, 45, 6, 789)), "2026-06-01 13:45:06.789"},
        {"by", QByteArray("\x00\xff'", 3), "00ff27"},
        {"u", QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"), "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
    };
    db::Connection cn(cs);
    int id = 0;
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.column);
        exchange::RowWriter w(cn, QStringLiteral("zq_test_rows"), {QStringLiteral("id"), QString::fromLatin1(c.column)});
        w.add({++id, c.value});
        w.flush();
        const QString column = QString::fromLatin1(c.column);
        const QString text = column == QLatin1String("by") ? QStringLiteral("encode(by, 'hex')") : column + QStringLiteral("::text");
        EXPECT_EQ(scalar(cs, QStringLiteral("select coalesce(%1, 'NULL') from zq_test_rows where id = ?").arg(text),
                         {id})
                      .toString(),
                  QString::fromUtf8(c.stored));
    }
}

// Many rows go in a few statements, none lost at the seams.
TEST(RowWriter, ManyRowsGoInAFewStatements)
{
    const QString cs = zqtest::freshAccountSet();
    exec(cs, QStringLiteral("create table zq_test_rows (id integer, v integer)"));
    int inserts = 0;
    db::setStatementSink([&](const QString &sql, const QVariantList &) {
        if (sql.startsWith(QStringLiteral("insert"))) ++inserts;
    });
    {
        db::Connection cn(cs);
        exchange::RowWriter w(cn, QStringLiteral("zq_test_rows"), {QStringLiteral("id"), QStringLiteral("v")});
        for (int i = 1; i <= 60000; ++i) w.add({i, i % 7});
        w.flush();
    }
    db::setStatementSink({});
    EXPECT_EQ(inserts, 2);
    EXPECT_EQ(scalar(cs, QStringLiteral("select count(distinct id) || ':' || sum(v) from zq_test_rows")).toString(),
              QStringLiteral("60000:179997"));
}

// A decimal of eighteen digits and a text a statement would choke on come
// through both kinds of master-data copy: the head office's exact columns
// and the offline download's copy by column name.
TEST(MasterCopy, LargeDecimalsAndOddTextsArriveExactlyEitherWay)
{
    const QString sender = zqtest::freshAccountSet();
    const QString receiver = zqtest::freshAccountSet();
    const QString odd = QStringLiteral("O'Neil \"红\" \\ {1,2}");
    const int item = scalar(sender, QStringLiteral("select zq_NewItemID()")).toInt();
    exec(sender, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail) "
                                "values (?, 4, 'X1', 'X1', 0, 1, 1)"),
         {item});
    exec(sender, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FRetailPrice_1) "
                                "values (?, 'X1', ?, 123456789012.345678)"),
         {item, odd});
    exec(sender, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FEditTime) "
                                "values (zq_NewInterID(62), 'V9', ?, 12345678901234.5678, localtimestamp)"),
         {odd});

    exchange::MasterCopyOptions exact;
    exact.allProducts = true;
    exchange::copyMasterData(sender, receiver, exact);
    EXPECT_EQ(scalar(receiver, QStringLiteral("select FRetailPrice_1::text || '|' || FName from t_ICItem where FNumber = 'X1'"))
                  .toString(),
              QStringLiteral("123456789012.345678|") + odd);

    exchange::OfflineDownload(sender, receiver, true).run();
    EXPECT_EQ(scalar(receiver, QStringLiteral("select FSumJf::text || '|' || FOwner from Vip where FVipNo = 'V9'")).toString(),
              QStringLiteral("12345678901234.5678|") + odd);
}

// The head office gives a product without sizes its first colour: the
// store's stock of it, held without colour, goes into that colour as the
// colour arrives, so the store's next sale meets it in one cell.
TEST(MasterCopy, AFirstColourSentTakesTheStoresStockIntoIt)
{
    const QString sender = zqtest::freshAccountSet();
    const QString receiver = zqtest::freshAccountSet();
    for (const QString &cs : {sender, receiver}) {
        const int item = scalar(cs, QStringLiteral("select zq_NewItemID()")).toInt();
        exec(cs, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail) "
                                "values (?, 4, 'X2', '袜子', 0, 1, 1)"),
             {item});
        exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID) values (?, 'X2', '袜子', 0)"), {item});
        if (cs == sender) {
            exec(cs, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '白')"), {item});
            continue;
        }
        exec(cs, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FDeleted) "
                                "values (1, 115, current_date, 'Q1', 7, 0)"));
        exec(cs, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) values (1, 1, ?, 'a', 5)"),
             {item});
        exec(cs, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                "values (1, ?, 'a', '', 0, 5)"),
             {item});
    }
    const QString cells = QStringLiteral("select string_agg(coalesce(FColor, '') || ':' || trim_scale(FQty), ',') "
                                         "from zq_StockAt(current_date)");
    ASSERT_EQ(scalar(receiver, cells).toString(), QStringLiteral(":5"));
    exchange::MasterCopyOptions exact;
    exact.allProducts = true;
    exchange::copyMasterData(sender, receiver, exact);
    EXPECT_EQ(scalar(receiver, cells).toString(), QStringLiteral("白:5"));
}

}  // namespace
