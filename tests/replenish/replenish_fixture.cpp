/*
 * Builds the database the replenish tests run on and the helpers that save requests into it.
 * SetUpTestSuite makes two account sets and seeds one, ho, with stores, sizes, products and stock,
 * keeping the new ids in static members. SetUp empties the order tables and counters before a test
 * and points the module back at storeA, while the seeded records stay. A test that needs colours
 * fills the work table with workRow, then calls save, which turns its Line values into a recordset
 * through lines and hands that to POrderBill. Both steps need the same connection.
 */
#include "replenish_fixture.h"

#include "accountsettest.h"
#include "archive/components.h"
#include "archive_garment/components.h"
#include "billdata/components.h"
#include "billgrid/components.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "products/components.h"
#include "replenish/POrderBill.h"
#include "replenish/module.h"
#include "ui/msgbox.h"

namespace replenishtest {

// Static, because the account sets are made once for the suite while gtest builds a new fixture
// object for each test. Nothing here seeds store, so a test can check that a save left no order in
// it.
QString ReplenishTest::ho, ReplenishTest::store;
int ReplenishTest::storeA = 0, ReplenishTest::storeB = 0, ReplenishTest::sized = 0, ReplenishTest::plain = 0,
    ReplenishTest::nullDel = 0,
    ReplenishTest::size31 = 0, ReplenishTest::size32 = 0, ReplenishTest::stockX = 0, ReplenishTest::stockY = 0;

namespace {

int newId(zq::db::Connection &cn) { return zqtest::scalar(cn, QStringLiteral("select zq_NewItemID()")).toInt(); }

// Writes the t_Item row and, if a table is named, that table's row under the same id. The id
// doubles as FNumber, so callers need not invent distinct numbers. The table name is spliced into
// the SQL, since a placeholder cannot stand for an identifier.
int addRecord(zq::db::Connection &cn, int itemClass, const char *table, const QString &name, int parent = 0,
              bool detail = true)
{
    const int id = newId(cn);
    cn.Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                              "values (?, ?, ?, ?, ?, ?)"),
               {id, itemClass, QString::number(id), name, parent, detail ? 1 : 0});
    if (table)
        cn.Execute(QStringLiteral("insert into %1 (FItemID, FNumber, FName) values (?, ?, ?)").arg(QLatin1String(table)),
                   {id, QString::number(id), name});
    return id;
}

}  // namespace

void ReplenishTest::SetUpTestSuite()
{
    zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                          zq::pageset::registerPageSet, zq::archive::registerArchiveComponents,
                          zq::garment::registerGarmentComponents, zq::products::registerProductComponents,
                          zq::billgrid::registerBillGridComponents, zq::billdata::registerBillDataComponents,
                          zq::replenish::registerReplenishComponents});
    store = zqtest::freshAccountSet();
    ho = zqtest::freshAccountSet();
    zq::db::Connection &cn = zqtest::testConnection(ho);
    storeA = addRecord(cn, 1, "t_Organization", QStringLiteral("A店"));
    storeB = addRecord(cn, 1, "t_Organization", QStringLiteral("B店"));
    stockX = addRecord(cn, 5, "t_Stock", QStringLiteral("总仓"));
    stockY = addRecord(cn, 5, "t_Stock", QStringLiteral("分仓"));
    // The size group is itself a t_Item and t_Size pair with FDetail 0. The sizes hang below it by
    // FParentID, and their codes 01.01 and 01.02 extend the group's 01.
    const int group = newId(cn);
    cn.Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                              "values (?, 15, '01', '男装码', 0, 0)"),
               {group});
    cn.Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, '01', '男装码', 0)"),
               {group});
    // The tuples hold pointers so that the loop can write the new ids into the static members; a
    // plain int would only change a copy.
    for (auto [id, code, name] : {std::tuple{&size31, "01.01", "31"}, std::tuple{&size32, "01.02", "32"}}) {
        *id = newId(cn);
        cn.Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                  "values (?, 15, ?, ?, ?, 1)"),
                   {*id, QLatin1String(code), QLatin1String(name), group});
        cn.Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, ?, ?, ?)"),
                   {*id, QLatin1String(code), QLatin1String(name), group});
    }
    // The text "S100" gives number PS100, name 品S100 and barcode 69S100. FSizeID takes the id of a
    // size group, not of one size, and 0 for a product without sizes.
    const auto product = [&](const char *no, int sizeGroup) {
        const int id = newId(cn);
        cn.Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                  "values (?, 4, ?, ?, 0, 1)"),
                   {id, QStringLiteral("P") + QLatin1String(no), QStringLiteral("品") + QLatin1String(no)});
        cn.Execute(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FPurYear, "
                                  "FQuarter, FRetailPrice_1, FSizeID, FBarCode_Ikpo, FDel) "
                                  "values (?, ?, ?, ?, '件', '2026', '春', 100, ?, ?, 0)"),
                   {id, QStringLiteral("P") + QLatin1String(no), QStringLiteral("品") + QLatin1String(no),
                    QLatin1String(no), sizeGroup, QStringLiteral("69") + QLatin1String(no)});
        return id;
    };
    sized = product("S100", group);
    plain = product("U200", 0);
    nullDel = product("N300", 0);
    // Has to follow product(), which writes FDel 0 and price 100. A null FDel does not match a
    // condition such as FDel = 0, so this product shows how a query treats the unset flag.
    cn.Execute(QStringLiteral("update t_ICItem set FDel = null, FRetailPrice_1 = 0 where FItemID = ?"), {nullDel});
    cn.Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '红', '01'), (?, '蓝', '02')"),
               {sized, sized});
    // Head-office stock of the sized product: 5 red 31 in one store, 2 in the other.
    int bill = 900;
    // The counter goes up before its first use, so the bills are 901 and 902. The entry and its
    // size row carry the same quantity and are tied by FInterID and the row key 'K'.
    for (auto [stock, qty] : {std::pair{stockX, 5}, std::pair{stockY, 2}}) {
        ++bill;
        cn.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FOutStockID, "
                                  "FDeleted) values (?, 115, current_date, ?, 0, 0)"),
                   {bill, stock});
        cn.Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) "
                                  "values (?, 1, ?, 'K', ?)"),
                   {bill, sized, qty});
        cn.Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                                  "FColorEntryID, FQty) values (?, ?, 'K', ?, '红', 1, ?)"),
                   {bill, sized, size31, qty});
    }
}

void ReplenishTest::TearDownTestSuite() { zqtest::closeTestConnections(); }

void ReplenishTest::SetUp()
{
    // The number counters go along with the orders; otherwise a test expecting A店260001 would
    // depend on how many requests ran before it.
    for (const char *sql : {"delete from ICOrder", "delete from ICOrderEntry", "delete from ICOrderEntry_1",
                            "delete from ICBillNo", "delete from ICMaxNum where FTranType = 11"})
        exec(QLatin1String(sql));
    // The entry is state of the module, so a test that ended on B店 would otherwise pass that store
    // on to the next one.
    useStore(storeA, QStringLiteral("A店"));
    zq::ui::MsgBoxHook::clear();
}

void ReplenishTest::TearDown() { zq::ui::MsgBoxHook::clear(); }

void ReplenishTest::useStore(int orgaId, const QString &name) { zq::replenish::setEntry(ho, orgaId, name); }

// The fields are appended before Open and the rows after it. qty and price must be text that
// Currency::parse accepts, as its result is dereferenced directly.
zq::db::RecordsetPtr ReplenishTest::lines(const QList<Line> &rows)
{
    auto rs = std::make_shared<zq::db::Recordset>();
    auto f = rs->Fields();
    f.Append(QStringLiteral("FItemID"), zq::db::DataType::Integer);
    f.Append(QStringLiteral("FItemIDKey"), zq::db::DataType::VarChar, 50);
    for (const char *name : {"FQty", "FZkRate", "FPrice", "FAmount", "FRetailPrice", "FRetailAmount"})
        f.Append(QLatin1String(name), zq::db::DataType::Currency);
    f.Append(QStringLiteral("FMemo"), zq::db::DataType::VarChar, 255);
    rs->Open();
    for (const Line &l : rows) {
        const zq::Currency qty = *zq::Currency::parse(QLatin1String(l.qty));
        const zq::Currency price = *zq::Currency::parse(QLatin1String(l.price));
        rs->AddNew();
        rs->setValue("FItemID", l.item);
        rs->setValue("FItemIDKey", QLatin1String(l.key));
        rs->setValue("FQty", qty.toVariant());
        rs->setValue("FZkRate", zq::Currency(10).toVariant());
        rs->setValue("FPrice", price.toVariant());
        // Quantity "3" at the default price "10" gives FAmount 30, and FRetailAmount 300 from the
        // fixed retail price of 100.
        rs->setValue("FAmount", (qty * price).toVariant());
        rs->setValue("FRetailPrice", zq::Currency(100).toVariant());
        rs->setValue("FRetailAmount", (qty * zq::Currency(100)).toVariant());
        rs->setValue("FMemo", QStringLiteral("备注"));
        rs->Update();
    }
    // Puts the cursor back on the first line for the reader; an empty list has no row to move to.
    if (!rows.isEmpty()) rs->MoveFirst();
    return rs;
}

void ReplenishTest::workRow(zq::db::Connection &cn, const QString &workKey, int item, const QString &lineKey,
                            const QString &color, int size, const char *qty)
{
    // The quantity travels as text and is cast by the server, so "0.5" never passes through a
    // binary float.
    cn.Execute(QStringLiteral("insert into tmp_BillDetail (FID, FItemID, FItemIDKey, FColor, FEntryID, FSizeID, FQty) "
                              "values (?, ?, ?, ?, 1, ?, cast(? as numeric))"),
               {workKey, item, lineKey, color, size, QLatin1String(qty)});
}

// SaveData updates the number and the id it is given, so interId comes back as the id of the
// request. 0 asks for a new request, another value replaces that one.
int ReplenishTest::save(zq::db::Connection &cn, const QDate &date, const QList<Line> &rows, const QString &workKey,
                        QString *billNo, int interId)
{
    zq::replenish::POrderBill store;
    QString no = billNo ? *billNo : QString();
    auto rs = lines(rows);
    store.SaveData(cn, date, no, QStringLiteral("急"), 0, interId, rs, workKey);
    // Reached only when SaveData did not throw, so a refused save leaves the caller's number as it
    // was.
    if (billNo) *billNo = no;
    return interId;
}

}  // namespace replenishtest
