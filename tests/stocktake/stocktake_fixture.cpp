/*
 * Builds the shop that a stock-take test starts from, then writes and reads its data. SetUp fills
 * a new account set and keeps its connection string in cs, which login passes to the stock-take
 * module and rows uses for its queries. bill and counts insert their rows with plain SQL, while
 * freeze goes through BackupStock. The usual order is bill, freeze, counts, because counts needs
 * the id that freeze returns. gridLines stands apart: it fills a recordset in memory and touches
 * no database.
 */
#include "stocktake_fixture.h"

#include "billdata/components.h"
#include "billdata/module.h"
#include "core/currency.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "stocktake/BackupStock.h"
#include "stocktake/PdSystem.h"
#include "stocktake/module.h"

namespace pdtest {

using zq::Currency;
using zq::db::DataType;

void StockTake::SetUp()
{
    // Components have to be registered before a test creates one by name, as the window tests do
    // with the PdSystem class.
    zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                          zq::pageset::registerPageSet, zq::billdata::registerBillDataComponents,
                          zq::stocktake::registerStockTakeComponents});
    cs = zqtest::freshAccountSet();
    // Module state outlives a single test, so it is emptied before the new connection string goes
    // in; the other order would wipe the string again.
    zq::billdata::moduleState() = {};
    zq::billdata::SetConnString(cs);
    zqtest::StoreBuilder b = build();
    b.setting(QStringLiteral("CurrentYear"), QStringLiteral("2026"));
    b.setting(QStringLiteral("CurrentPeriod"), QStringLiteral("11"));
    const QString stock = QStringLiteral("FStockID");
    b.user(1, QStringLiteral("管理员"), true, {{stock, 0}});
    b.user(2, QStringLiteral("店员"), false, {{stock, 2}});
    b.user(3, QStringLiteral("路人"), false, {{stock, 0}});
    // Only the clerk gets grants 382 and 383. User 3 gets none, so tests of a refusal have someone
    // to log in as.
    b.grant(2, QStringLiteral("382"), QStringLiteral("1"));
    b.grant(2, QStringLiteral("383"), QStringLiteral("1"));
    // Fixed ids, which the tests name.
    b.store(QStringLiteral("01"), QStringLiteral("总仓"), {}, Store1);
    b.store(QStringLiteral("02"), QStringLiteral("门店"), {}, Store2);
    // A group is a size whose parent is 0; the id returned here becomes the parent of S and M and
    // the shirt's sizeGroup.
    const int sizeGroup = b.size(0, QStringLiteral("01"), QStringLiteral("上衣码"), 300);
    b.size(sizeGroup, QStringLiteral("01"), QStringLiteral("S"), SizeS);
    b.size(sizeGroup, QStringLiteral("02"), QStringLiteral("M"), SizeM);
    b.product({.productNo = QStringLiteral("A100"), .number = QStringLiteral("01.001"), .name = QStringLiteral("衬衫"),
               .unit = QStringLiteral("件"), .retail = 100, .purPrice = 40, .pjCost = 35, .sizeGroup = sizeGroup,
               .purYear = QStringLiteral("2026"), .id = Shirt});
    // No sizeGroup is given, so lines and counts of the socks use size 0, as in "200 - 0 10".
    b.product({.productNo = QStringLiteral("B200"), .number = QStringLiteral("01.002"), .name = QStringLiteral("袜子"),
               .unit = QStringLiteral("双"), .retail = 20, .purPrice = 10, .pjCost = 8, .purYear = QStringLiteral("2026"),
               .id = Socks});
    login(1);
    zq::ui::MsgBoxHook::clear();
}

void StockTake::login(int userId)
{
    zq::stocktake::SetConnString(cs);
    zq::stocktake::SetUserID(userId);
}

// Each line must split at single spaces into exactly four parts, since p[0] to p[3] are read
// without a length check. An empty colour therefore needs its "-".
void StockTake::bill(int id, int kind, const char *date, int inStock, int outStock, const QStringList &lines,
                     const QVariant &deleted)
{
    // A store id of 0 is stored as null, so a receipt passes 0 for outStock and leaves that side
    // empty.
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FDeleted) "
                        "values (?, ?, ?::date, ?, ?, ?, ?)"),
         {id, kind, QString::fromLatin1(date), QStringLiteral("B%1").arg(id), inStock ? QVariant(inStock) : QVariant(),
          outStock ? QVariant(outStock) : QVariant(), deleted});
    // The line number doubles as the row key that ties an entry to its colour and size row, so two
    // lines of one product in a bill stay apart.
    int entry = 0;
    for (const QString &line : lines) {
        const QStringList p = line.split(QLatin1Char(' '));
        const QString color = p[1] == QLatin1String("-") ? QString() : p[1];
        ++entry;
        // The price is fixed at 10, so "100 Red 301 5" is stored with an amount of 50.
        exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                            "values (?, ?, ?, ?, ?::numeric, 10, 10 * ?::numeric)"),
             {id, entry, p[0].toInt(), QString::number(entry), p[3], p[3]});
        exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                            "values (?, ?, ?, ?, ?, ?::numeric)"),
             {id, p[0].toInt(), QString::number(entry), color, p[2].toInt(), p[3]});
    }
}

int StockTake::freeze(int stockId, const QString &name, const QString &cutOff)
{
    return zq::stocktake::BackupStock().BackData(stockId, QStringLiteral("2026-12-17 10:00:00"), cutOff, name);
}

// Cells of one product share a single line, keyed "k" plus the product id, and the line's quantity
// is the sum of its cells. "100 Red 301 5" and "100 Red 302 4" give line k100 with 9 and two
// detail rows. A later call for the same freeze adds to the line already there.
void StockTake::counts(int freezeId, const QStringList &cells)
{
    for (const QString &cell : cells) {
        const QStringList p = cell.split(QLatin1Char(' '));
        const QString color = p[1] == QLatin1String("-") ? QString() : p[1];
        const QString rowKey = QStringLiteral("k%1").arg(p[0]);
        // The line starts at 0 and is made only for the product's first cell; the update below
        // then adds every cell, the first included, in the same way.
        if (scalar(QStringLiteral("select count(*) from ICPD_Data where FInterID = ? and FRowKey = ?"), {freezeId, rowKey})
                .toInt() == 0)
            exec(QStringLiteral("insert into ICPD_Data (FInterID, FEntryID, FItemID, FRowKey, FQty) values (?, 1, ?, ?, 0)"),
                 {freezeId, p[0].toInt(), rowKey});
        exec(QStringLiteral("update ICPD_Data set FQty = FQty + ?::numeric where FInterID = ? and FRowKey = ?"),
             {p[3], freezeId, rowKey});
        exec(QStringLiteral("insert into ICPD_DataEntry (FInterID, FItemID, FRowKey, FSizeID, FColor, FQty) "
                            "values (?, ?, ?, ?, ?, ?::numeric)"),
             {freezeId, p[0].toInt(), rowKey, p[2].toInt(), color, p[3]});
    }
}

// Rows keep the order the query returns, so a test comparing several rows needs an "order by" or
// has to sort them itself.
QStringList StockTake::rows(const QString &sql, const QVariantList &values)
{
    QStringList out;
    for (auto rs = zqtest::testConnection(cs).OpenRecordset(sql, values); !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->Fields().Count(); ++i) {
            const QVariant v = rs->value(i);
            // Exact decimals are written through Currency, so expected lists can hold a quantity
            // as "2".
            cells << (zq::db::isExactDecimal(v) ? Currency::fromVariant(v).toString() : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

namespace {

// The columns must accept null because gridLines leaves FRetailPrice and FRetailAmount unset.
void appendMoney(zq::db::Recordset &rs, const char *name)
{
    rs.Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull, 18, 4);
}

}  // namespace

zq::db::RecordsetPtr gridLines(const QStringList &rows)
{
    auto rs = std::make_shared<zq::db::Recordset>();
    rs->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount"})
        appendMoney(*rs, name);
    rs->Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    // Columns are appended before Open, and rows can be added only once the recordset is open.
    rs->Open();
    for (const QString &row : rows) {
        const QStringList p = row.split(QLatin1Char(' '));
        rs->AddNew();
        (*rs)["FItemID"] = p[0].toInt();
        (*rs)["FRowKey"] = p[1];
        (*rs)["FQty"] = QVariant::fromValue(Currency::fromString(p[2]));
        // Without a fourth part the cost is 10: "100 k1 3" gets an amount of 30, "100 k1 3 2.5"
        // one of 7.5.
        const Currency price = p.size() > 3 ? Currency::fromString(p[3]) : Currency(10);
        (*rs)["FPrice"] = QVariant::fromValue(price);
        (*rs)["FAmount"] = QVariant::fromValue(Currency::fromString(p[2]) * price);
        (*rs)["FZkRate"] = QVariant::fromValue(Currency(100));
        rs->Update();
    }
    // Adding rows leaves the cursor on the last one, so it goes back to the first for the reader.
    // An empty list returns an open recordset without rows, and the cursor is not moved.
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return rs;
}

}  // namespace pdtest
