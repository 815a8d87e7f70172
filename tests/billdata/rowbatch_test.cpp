/*
 * Checks that a RowBatch turned into JSON is unpacked by PostgreSQL into the same texts, amounts
 * and nulls that were put in.
 */
#include "billdata_fixture.h"

#include "billdata/stockbill.h"
#include "core/currency.h"

using namespace billfixture;

namespace {

class RowBatchJson : public BillData {};

// The rows a save sends in one JSON value arrive as they were given, texts
// that need escaping, money and nulls included, each in its column's type.
TEST_F(RowBatchJson, EveryValueArrivesAsGiven)
{
    // The control character 0x1f is not allowed raw inside a JSON string, and the last character
    // of the mixed text takes two UTF-16 units. The null QString at the end is sent as a null
    // value.
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("a \"quoted\" word"),
        QStringLiteral("back\\slash"),
        QStringLiteral("two\nlines\r\nand\ttab"),
        QString(QChar(0x1f)) + QStringLiteral("unit separator"),
        QStringLiteral("红色 / 黑色 · 𠀀"),
        QString(),
    };
    zq::billdata::RowBatch batch;
    batch.table = QStringLiteral("ICStockBillEntry");
    batch.columns = {QStringLiteral("FMemo"), QStringLiteral("FQty"), QStringLiteral("FEntryID")};
    batch.marks = {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    int n = 0;
    for (const QString &t : texts)
        batch.rows << QVariantList{t.isNull() ? QVariant() : QVariant(t),
                                   QVariant::fromValue(zq::Currency::fromString(QStringLiteral("40.6667"))), n++};
    // Nothing is inserted: the null record only lends the table's column types. Ordering by
    // FEntryID, filled from n, restores the input order for the comparison.
    const QString got = scalar("select string_agg(coalesce(r.FMemo, '<null>') || '|' || r.FQty::text, '#' "
                               "order by r.FEntryID) from jsonb_populate_recordset(null::ICStockBillEntry, ?::jsonb) r",
                               {batch.json()})
                            .toString();
    QStringList want;
    for (const QString &t : texts) want << (t.isNull() ? QStringLiteral("<null>") : t) + QStringLiteral("|40.6667");
    EXPECT_EQ(got, want.join(QLatin1Char('#')));
}

}  // namespace
