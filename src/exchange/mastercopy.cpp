/*
 * Copies sizes, categories, products, barcodes, colours and split rules from one PostgreSQL
 * account set into another, matching records by code because ids differ between sets. The exact
 * copy first reads the sender into a SourceData held in memory, then writeExact stages those rows
 * in the receiver, gives unknown codes new ids and merges them class by class. Run covers the
 * whole job: read() gathers the data and queues the writes, and write() carries them out with
 * members and the time mark last. The order of writes matters, since products look up categories
 * and size groups already stored, and barcodes and colours look up products. The write functions
 * open no transaction of their own, so the caller must hold one for the run to succeed or fail as
 * a whole.
 */
#include "exchange/mastercopy_p.h"

#include "exchange/billcopy.h"

namespace zq::exchange {

// Named, not anonymous: the library builds as one unit with its other files.
namespace master_copy {

// Each row keeps the column order of its select in readSource. The writers use these rows by
// position, as r[4] or as the column list given to stage or RowWriter, so a column added or moved
// in a select must be changed there too.
struct SourceData {
    QList<QVariantList> sizes, categories, products, barcodes, colours, colourList, splitRules;
};

// Runs seven separate selects and opens no transaction, so the caller must hold one snapshot
// around the call. Otherwise a barcode could be read whose size was added after the sizes were
// read.
SourceData readSource(db::Connection &src, const MasterCopyOptions &o)
{
    SourceData d;
    // The last column tells groups from sizes: null marks a group, anything else is the code of a
    // size's group. Group A travels as (A, ..., null) and its size 38 as (38, ..., A). A group
    // without a number gives its sizes an empty string, so they are still not taken for groups. A
    // size whose group row is missing is left out.
    d.sizes = readAll(src, QStringLiteral(
        "select coalesce(s.FNumber, ''), coalesce(s.FName, ''), coalesce(s.FDel, 0), coalesce(s.FSplitBarCode, ''), "
        "case when coalesce(s.FParentID, 0) = 0 then null else coalesce(g.FNumber, '') end "
        "from t_Size s left join t_Size g on g.FItemID = s.FParentID and g.FParentID = 0 "
        "where coalesce(s.FParentID, 0) = 0 or g.FItemID is not null"));
    // FDetail = 0 keeps this to categories, as products sit in t_Item under the same class 4 with
    // FDetail = 1. The joins are left joins, so a category with no parent or size group still
    // travels, with null in that column.
    d.categories = readAll(src, QStringLiteral(
        "select c.FNumber, coalesce(c.FName, ''), p.FNumber, g.FNumber, c.FLevel from t_Item c "
        "left join t_Item p on p.FItemID = c.FParentID and p.FItemClassID = 4 "
        "left join t_Size g on g.FItemID = c.FSizeGroupID and g.FParentID = 0 "
        "where c.FItemClassID = 4 and c.FDetail = 0 and coalesce(c.FDeleted, 0) = 0"));

    // The products sent: all (of the brands) or those of the pending
    // dispatch bills and returns, whose lines must find them.
    QString products;
    // Holds the values for the placeholders inside `products`. A statement that embeds that
    // condition, directly or through productIds, must bind this list; one that leaves it out must
    // bind none.
    QVariantList values;
    if (o.allProducts) {
        products = QStringLiteral("true");
        if (!o.brands.isEmpty()) {
            // The brands travel as one JSON array in a single parameter, so the statement has one
            // placeholder however many brands are chosen.
            QJsonArray brands;
            for (const QString &b : o.brands) brands.append(b);
            products = QStringLiteral("i.Fpp in (select jsonb_array_elements_text(?::jsonb))");
            values << jsonText(brands);
        }
    } else {
        products = QStringLiteral("i.FItemID in (select e.FItemID from ICStockBillEntry e "
                                  "join ICStockBill h on h.FInterID = e.FInterID where h.FTranType in (22, 24) "
                                  "and h.FOrgaID = ? and coalesce(h.FDownLoad, 0) = 0)");
        values << o.customerId;
    }
    const QString productIds = QStringLiteral("(select i.FItemID from t_ICItem i where %1)").arg(products);
    d.products = readAll(src, QStringLiteral(
        "select i.FNumber, i.FName, i.FUnit, i.FProductNo, c.FNumber, g.FNumber, i.FPurYear, i.FQuarter, i.FSex, "
        "i.FShortName, i.FBarCode_Ikpo, i.Fpp, i.FRetailPrice_1, i.FRetailPrice_2 from t_ICItem i "
        "left join t_Item t on t.FItemID = i.FItemID "
        "left join t_Item c on c.FItemID = t.FParentID and c.FItemClassID = 4 and c.FDetail = 0 "
        "left join t_Size g on g.FItemID = i.FSizeID and g.FParentID = 0 where %1").arg(products), values);
    // The size joins are left joins on purpose: a barcode whose size row is missing still arrives,
    // with a null size code beside its raw FSizeID, and checkBarcodeSizes can then name it. An
    // inner join would drop it silently.
    d.barcodes = readAll(src, QStringLiteral(
        "select b.FBarCode, i.FNumber, coalesce(b.FColor, ''), g.FNumber, s.FNumber, coalesce(b.FProductNo, ''), "
        "coalesce(b.FSizeID, 0) "
        "from t_ICItem_BarCode b join t_ICItem i on i.FItemID = b.FItemID "
        "left join t_Size s on s.FItemID = b.FSizeID and s.FParentID <> 0 "
        "left join t_Size g on g.FItemID = s.FParentID where coalesce(b.FBarCode, '') <> ''%1")
        .arg(o.allBarcodes ? QString() : QStringLiteral(" and b.FItemID in ") + productIds),
        o.allBarcodes ? QVariantList{} : values);
    // With allProducts the brands do not narrow this select, so colours of other brands come too;
    // writeColours drops those whose product the receiver lacks.
    d.colours = readAll(src, QStringLiteral(
        "select i.FNumber, coalesce(c.FNumber, ''), c.FColor from t_Color c join t_ICItem i on i.FItemID = c.FItemID "
        "where coalesce(c.FColor, '') <> ''%1")
        .arg(o.allProducts ? QString() : QStringLiteral(" and c.FItemID in ") + productIds),
        o.allProducts ? QVariantList{} : values);
    // The narrower select has two placeholders, one inside productIds and one for h.FOrgaID, bound
    // in that order. For customer 7 the list is (7, 7). The second part adds colours named on
    // pending bills that may be absent from t_Color.
    d.colourList = o.allProducts
        ? readAll(src, QStringLiteral("select coalesce(l.FNumber, ''), coalesce(l.FName, '') from t_colorlist l"))
        : readAll(src, QStringLiteral(
              "select coalesce(l.FNumber, ''), coalesce(l.FName, '') from t_colorlist l "
              "where l.FName in (select c.FColor from t_Color c where c.FItemID in %1) "
              "or l.FName in (select d.FColor from ICStockBillEntry_1 d join ICStockBill h on h.FInterID = d.FInterID "
              "where h.FTranType in (22, 24) and h.FOrgaID = ? and coalesce(h.FDownLoad, 0) = 0)").arg(productIds),
              values + QVariantList{o.customerId});
    d.splitRules = readAll(src, QStringLiteral(
        "select FOrder, FProductNoFrom, FProductNoLen, FColorFrom, FColorLen, FSizeFrom, FSizeLen, FSumLen "
        "from t_icitem_barcode_split"));
    return d;
}

// Deletes those of the given ids that nothing uses; an id still in use after both passes stays,
// without an error.
void removeUnused(db::Connection &tgt, int cls, const QString &classTable, QList<int> ids)
{
    const TableInfo table = tableInfo(tgt, classTable);
    // Higher ids go first, and the second pass takes ids freed by the first. Say group 40 is in
    // use only through its size 25: pass one skips 40 and deletes 25, and pass two deletes 40. An
    // id already gone is merely deleted again with no effect.
    std::sort(ids.begin(), ids.end(), std::greater<int>());
    for (int pass = 0; pass < 2; ++pass) {
        for (int id : ids) {
            // An id that belongs to a product row is kept whatever zq_ArchiveInUse answers, since
            // the deletes below would take the product itself.
            if (scalar(tgt,
                       QStringLiteral("select exists (select 1 from t_Item where FItemID = ? and FItemClassID = 4 "
                                      "and FDetail <> 0) or zq_ArchiveInUse(?, ?)"),
                       {id, cls, id})
                    .toBool())
                continue;
            if (table.exists())
                tgt.Execute(QStringLiteral("delete from %1 where FItemID = ?").arg(table.quoted()), {id});
            tgt.Execute(QStringLiteral("delete from t_Item where FItemID = ? and FItemClassID = ?"), {id, cls});
        }
    }
}

// Returns the store's sizes and size groups the head office does not hold.
QList<int> writeSizes(db::Connection &cn, const QList<QVariantList> &rows)
{
    // gid is declared but not loaded: it is the store's id of the size's group, known only once
    // the groups have theirs. rid is the row's own id in the store, and fresh marks the rows that
    // must be inserted.
    stage(cn, QStringLiteral("x_size"),
          QStringLiteral("code varchar, name varchar, del smallint, split varchar, gcode varchar, gid integer"),
          {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("del"), QStringLiteral("split"),
           QStringLiteral("gcode")},
          rows);
    // Groups by code, then sizes by their group and code.
    cn.Execute(QStringLiteral("update x_size x set rid = r.FItemID from t_Size r "
                              "where x.gcode is null and r.FParentID = 0 and r.FNumber = x.code"));
    // New groups need their ids before the next statement copies them into the sizes' gid. If new
    // group A gets 500, its size 38 gets gid 500 and is then looked up as 38 under parent 500, so
    // a 38 in another group is never matched.
    newIds(cn, QStringLiteral("x_size"), QStringLiteral("gcode is null and rid is null"));
    cn.Execute(QStringLiteral("update x_size x set gid = g.rid from x_size g where g.gcode is null and g.code = x.gcode"));
    cn.Execute(QStringLiteral("update x_size x set rid = r.FItemID from t_Size r "
                              "where x.gcode is not null and r.FParentID = x.gid and r.FNumber = x.code"));
    newIds(cn, QStringLiteral("x_size"), QStringLiteral("gcode is not null and rid is null"));
    // The updates skip fresh rows, which the inserts have just filled. A group is stored at level
    // 0 with FDetail 0, a size at level 1 with FDetail 1. FSplitBarCode is sent for sizes only; a
    // group already in the store keeps its own.
    const QStringList sql{
        QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FFullName, FParentID, FDetail, FLevel, "
                       "FEditTime) select rid, 15, code, name, name, coalesce(gid, 0), "
                       "case when gcode is null then 0 else 1 end, case when gcode is null then 0 else 1 end, "
                       "localtimestamp(0) from x_size where fresh"),
        QStringLiteral("insert into t_Size (FItemID, FParentID, FNumber, FName, FFullName, FSplitBarCode, FDel, FEditTime) "
                       "select rid, coalesce(gid, 0), code, name, name, case when gcode is null then '' else split end, "
                       "del, localtimestamp(0) from x_size where fresh"),
        QStringLiteral("update t_Size r set FName = x.name, FFullName = x.name, FDel = x.del, "
                       "FSplitBarCode = case when x.gcode is null then r.FSplitBarCode else x.split end, "
                       "FEditTime = localtimestamp(0) from x_size x where not x.fresh and r.FItemID = x.rid"),
        QStringLiteral("update t_Item r set FName = x.name, FEditTime = localtimestamp(0) from x_size x "
                       "where not x.fresh and r.FItemID = x.rid and r.FItemClassID = 15"),
    };
    for (const QString &s : sql) cn.Execute(s);
    // The null filter matters: in SQL, `not in` over a list containing a null is never true, and
    // nothing would be returned. If no sizes were sent, all of the store's sizes are returned as
    // candidates for removal.
    return ids(cn, QStringLiteral("select r.FItemID from t_Size r "
                                  "where r.FItemID not in (select rid from x_size where rid is not null)"));
}

// Returns the store's categories the head office does not hold.
QList<int> writeCategories(db::Connection &cn, const QList<QVariantList> &rows)
{
    stage(cn, QStringLiteral("x_cat"), QStringLiteral("code varchar, name varchar, pcode varchar, gcode varchar, lvl integer"),
          {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("pcode"), QStringLiteral("gcode"),
           QStringLiteral("lvl")},
          rows);
    // Only rows with FDetail = 0 are matched, so a product that happens to carry the same code is
    // not turned into a category.
    cn.Execute(QStringLiteral("update x_cat x set rid = r.FItemID from t_Item r "
                              "where r.FItemClassID = 4 and r.FDetail = 0 and r.FNumber = x.code"));
    newIds(cn, QStringLiteral("x_cat"));
    // New categories go in with parent 0, and the update then sets parent and size group for new
    // and old rows alike. By then each sent row has its rid, so a child may come before its parent
    // in the list. Size groups are looked up in t_Size, so writeSizes must have run. A parent or
    // group that is not found becomes 0, and a category marked deleted in the store is revived.
    const QStringList sql{
        QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FFullName, FParentID, FDetail, FLevel, "
                       "FEditTime) select rid, 4, code, name, name, 0, 0, coalesce(lvl, 1), localtimestamp(0) "
                       "from x_cat where fresh"),
        QStringLiteral("update t_Item r set FName = x.name, FFullName = x.name, FDeleted = 0, FLevel = coalesce(x.lvl, r.FLevel), "
                       "FParentID = coalesce((select p.rid from x_cat p where p.code = x.pcode), 0), "
                       "FSizeGroupID = coalesce((select g.FItemID from t_Size g where g.FParentID = 0 and g.FNumber = x.gcode "
                       " order by g.FItemID limit 1), 0), FEditTime = localtimestamp(0) "
                       "from x_cat x where r.FItemID = x.rid"),
    };
    for (const QString &s : sql) cn.Execute(s);
    return ids(cn, QStringLiteral("select r.FItemID from t_Item r where r.FItemClassID = 4 and r.FDetail = 0 "
                                  "and r.FItemID not in (select rid from x_cat)"));
}

void writeProducts(db::Connection &cn, const QList<QVariantList> &rows)
{
    // The loaded columns follow the products select one for one. cid and gid, the store's ids of
    // category and size group, are filled in below from ccode and gcode.
    stage(cn, QStringLiteral("x_item"),
          QStringLiteral("code varchar, name varchar, unit varchar, productno varchar, ccode varchar, gcode varchar, "
                         "puryear varchar, quarter varchar, sex varchar, shortname varchar, barcode varchar, pp varchar, "
                         "rp1 numeric, rp2 numeric, cid integer, gid integer"),
          {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("unit"), QStringLiteral("productno"),
           QStringLiteral("ccode"), QStringLiteral("gcode"), QStringLiteral("puryear"), QStringLiteral("quarter"),
           QStringLiteral("sex"), QStringLiteral("shortname"), QStringLiteral("barcode"), QStringLiteral("pp"),
           QStringLiteral("rp1"), QStringLiteral("rp2")},
          rows);
    cn.Execute(QStringLiteral("update x_item x set rid = r.FItemID from t_ICItem r where r.FNumber = x.code"));
    newIds(cn, QStringLiteral("x_item"));
    // The category and group lookups need writeCategories and writeSizes to have run; a code not
    // found leaves null, stored later as 0. A new product sits one level below its category: level
    // 3 under a category of level 2, level 1 with no category. Its t_ICItem row starts with id and
    // code only.
    const QStringList sql{
        QStringLiteral("update x_item x set cid = (select c.FItemID from t_Item c where c.FItemClassID = 4 "
                       "and c.FDetail = 0 and c.FNumber = x.ccode limit 1), "
                       "gid = (select g.FItemID from t_Size g where g.FParentID = 0 and g.FNumber = x.gcode "
                       "order by g.FItemID limit 1)"),
        QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FFullName, FParentID, FDetail, FLevel, "
                       "FEditTime) select x.rid, 4, x.code, x.name, x.name, coalesce(x.cid, 0), 1, "
                       "coalesce((select c.FLevel from t_Item c where c.FItemID = x.cid), 0) + 1, localtimestamp(0) "
                       "from x_item x where x.fresh"),
        QStringLiteral("insert into t_ICItem (FItemID, FNumber) select rid, code from x_item where fresh"),
    };
    for (const QString &s : sql) cn.Execute(s);
    // A store's first download of a chain's catalogue: the tables' figures
    // still say empty, and the planner would scan them once a product.
    if (scalar(cn, QStringLiteral("select count(*) from x_item where fresh")).toInt() > 1000)
        cn.Execute(QStringLiteral("analyze t_Item, t_ICItem"));
    // The first update covers fresh rows too, and fills in the bare rows inserted above. The
    // second leaves them out, because their t_Item rows already have name and parent.
    const QStringList merge{
        // The head office's columns, exactly; the store's own stay.
        QStringLiteral("update t_ICItem r set FName = x.name, FUnit = x.unit, FProductNo = x.productno, "
                       "FParentID = coalesce(x.cid, 0), FSizeID = coalesce(x.gid, 0), FPurYear = x.puryear, "
                       "FQuarter = x.quarter, FSex = x.sex, FShortName = x.shortname, FBarCode_Ikpo = x.barcode, "
                       "Fpp = x.pp, FRetailPrice_1 = x.rp1, FRetailPrice_2 = x.rp2, FEditTime = localtimestamp(0) "
                       "from x_item x where r.FItemID = x.rid"),
        QStringLiteral("update t_Item r set FName = x.name, FParentID = coalesce(x.cid, 0), FEditTime = localtimestamp(0) "
                       "from x_item x where r.FItemID = x.rid and not x.fresh"),
    };
    for (const QString &s : merge) cn.Execute(s);
}

// The store's ids of the head office's codes: products by code, sizes by
// their group's code and their own (the lowest id where codes repeat).
struct StoreIds {
    QHash<QString, int> products;
    QHash<QPair<QString, QString>, int> sizes;
    // The time is read once, as text, for the rows built in C++. In PostgreSQL localtimestamp
    // stays at the start of the transaction, so it equals the edit times set by the SQL statements
    // of the same run.
    QString now;
};

// A picture of the store at the time of the call. It must be taken again after products or sizes
// are written, or new ones would be missing from it.
StoreIds storeIds(db::Connection &cn)
{
    StoreIds ids;
    // Descending order makes the lowest id win, since a later insert replaces an earlier one. With
    // code A on ids 90 and 12, 90 goes in first and 12 overwrites it.
    for (auto rs = cn.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_ICItem where FNumber is not null "
                                                   "order by FItemID desc"));
         !rs->Eof(); rs->MoveNext())
        ids.products.insert(rs->Fields(0).toString(), rs->Fields(1).toInt());
    for (auto rs = cn.OpenRecordset(QStringLiteral("select g.FNumber, s.FNumber, s.FItemID from t_Size s "
                                                   "join t_Size g on g.FItemID = s.FParentID and g.FParentID = 0 "
                                                   "order by g.FItemID desc, s.FItemID desc"));
         !rs->Eof(); rs->MoveNext())
        ids.sizes.insert({rs->Fields(0).toString(), rs->Fields(1).toString()}, rs->Fields(2).toInt());
    ids.now = scalar(cn, QStringLiteral("select to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")).toString();
    return ids;
}

// Before anything is written: every size of a barcode sent must map to the
// store's, as it holds them (`store`) or as the head office's sizes sent
// (`d.sizes`) will make them; else the run stops naming size and barcode.
// A barcode never arrives without its size.
void checkBarcodeSizes(const SourceData &d, const StoreIds &store)
{
    // Keys are (group code, size code), as in StoreIds::sizes. Group rows, with r[4] null, are
    // left out because a barcode refers to a size and not to a group.
    QSet<QPair<QString, QString>> sent;
    for (const QVariantList &r : d.sizes)
        if (!r[4].isNull()) sent.insert({r[4].toString(), r[0].toString()});
    for (const QVariantList &r : d.barcodes) {
        // Size id 0 means the barcode has no size, which is allowed. A nonzero id with a null code
        // means the sender has no such size, and that stops the run.
        if (r[6].toInt() == 0) continue;
        if (r[4].isNull())
            throw downloadError(QStringLiteral("下载中止：总部条码“%1”的尺码（内码%2）在总部帐套中不存在。")
                                    .arg(r[0].toString())
                                    .arg(r[6].toInt()));
        const QPair<QString, QString> key{r[3].toString(), r[4].toString()};
        if (!sent.contains(key) && !store.sizes.contains(key))
            throw downloadError(QStringLiteral("下载中止：尺码“%1”（尺码组“%2”）在本帐套中找不到，条码“%3”不能下载。")
                                    .arg(r[4].toString(), r[3].toString(), r[0].toString()));
    }
}

// Barcodes by FBarCode; one of a product the store does not have is of no
// use there.
void writeBarcodes(db::Connection &cn, const QList<QVariantList> &rows, const StoreIds &ids)
{
    // fbarcode alone is the key, so a barcode the store already has is matched even if it belonged
    // to another product there.
    KeyedRows out(tableInfo(cn, QStringLiteral("t_ICItem_BarCode")),
                  {QStringLiteral("fitemid"), QStringLiteral("fbarcode"), QStringLiteral("fcolor"), QStringLiteral("fsizeid"),
                   QStringLiteral("fproductno"), QStringLiteral("fedittime")},
                  {QStringLiteral("fbarcode")});
    for (const QVariantList &r : rows) {
        const auto item = ids.products.constFind(r[1].toString());
        if (item == ids.products.cend()) continue;
        // A barcode without a size has null codes, finds nothing in the map and takes the default
        // 0.
        out.add(QStringLiteral("{}"), QJsonObject{{QStringLiteral("fitemid"), *item},
                                                  {QStringLiteral("fbarcode"), r[0].toString()},
                                                  {QStringLiteral("fcolor"), r[2].toString()},
                                                  {QStringLiteral("fsizeid"), ids.sizes.value({r[3].toString(), r[4].toString()}, 0)},
                                                  {QStringLiteral("fproductno"), r[5].toString()},
                                                  {QStringLiteral("fedittime"), ids.now}});
    }
    out.write(cn);
}

// A product's colours by product and name.
void writeColours(db::Connection &cn, const QList<QVariantList> &colours, const StoreIds &ids)
{
    KeyedRows out(tableInfo(cn, QStringLiteral("t_Color")),
                  {QStringLiteral("fitemid"), QStringLiteral("fnumber"), QStringLiteral("fcolor"), QStringLiteral("fedittime")},
                  {QStringLiteral("fitemid"), QStringLiteral("fcolor")});
    // Collects each product once, however many colours it was sent, for the stock step after the
    // write.
    QSet<int> given;
    for (const QVariantList &r : colours) {
        const auto item = ids.products.constFind(r[0].toString());
        if (item == ids.products.cend()) continue;
        out.add(QStringLiteral("{}"), QJsonObject{{QStringLiteral("fitemid"), *item},
                                                  {QStringLiteral("fnumber"), r[1].toString()},
                                                  {QStringLiteral("fcolor"), r[2].toString()},
                                                  {QStringLiteral("fedittime"), ids.now}});
        given.insert(*item);
    }
    // The colours must be stored before zq_JoinItemCells runs, as it works on the products that
    // now have them.
    out.write(cn);
    // A product given its first colour takes its stock into it.
    QStringList items;
    // The ids are passed as one text parameter, such as 12,15, which string_to_array turns back
    // into an integer array.
    for (int id : std::as_const(given)) items << QString::number(id);
    if (items.isEmpty()) return;
    cn.Execute(QStringLiteral("select zq_JoinItemCells(string_to_array(?, ',')::integer[])"),
               {items.join(QLatin1Char(','))});
}

void writeColourList(db::Connection &cn, const QList<QVariantList> &list)
{
    // Colours are only added or renamed here. Those the store alone holds stay, which is why no
    // list of ids is returned as for sizes and categories.
    stage(cn, QStringLiteral("x_colorlist"), QStringLiteral("code varchar, name varchar"),
          {QStringLiteral("code"), QStringLiteral("name")}, list);
    // Where a code repeats in the store, the lowest id is the one renamed; the others are left
    // alone.
    cn.Execute(QStringLiteral("update x_colorlist x set rid = (select r.FItemID from t_colorlist r where r.FNumber = x.code "
                              "order by r.FItemID limit 1)"));
    newIds(cn, QStringLiteral("x_colorlist"));
    const QStringList sql{
        QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail, FParentID, FLevel, FEditTime) "
                       "select rid, 21, code, name, 1, 0, 1, localtimestamp(0) from x_colorlist where fresh"),
        QStringLiteral("insert into t_colorlist (FItemID, FNumber, FName, FParentID, FEditTime) "
                       "select rid, code, name, 0, localtimestamp(0) from x_colorlist where fresh"),
        QStringLiteral("update t_colorlist r set FName = x.name, FEditTime = localtimestamp(0) from x_colorlist x "
                       "where not x.fresh and r.FItemID = x.rid"),
        QStringLiteral("update t_Item r set FName = x.name, FEditTime = localtimestamp(0) from x_colorlist x "
                       "where not x.fresh and r.FItemID = x.rid and r.FItemClassID = 21"),
    };
    for (const QString &s : sql) cn.Execute(s);
}

void writeSplitRules(db::Connection &cn, const QList<QVariantList> &rows)
{
    // The rules have no code to match on, so the whole set is replaced. If the sender has none,
    // the store ends up with none.
    cn.Execute(QStringLiteral("delete from t_icitem_barcode_split"));
    RowWriter w(cn, QStringLiteral("t_icitem_barcode_split"),
                {QStringLiteral("FOrder"), QStringLiteral("FProductNoFrom"), QStringLiteral("FProductNoLen"),
                 QStringLiteral("FColorFrom"), QStringLiteral("FColorLen"), QStringLiteral("FSizeFrom"),
                 QStringLiteral("FSizeLen"), QStringLiteral("FSumLen")});
    for (const QVariantList &r : rows) w.add(r);
    w.flush();
}



// Needs an open transaction on the receiver: an exception half way, from a statement or a
// callback, leaves the earlier steps to be rolled back by the caller.
MasterCopyResult writeExact(db::Connection &tgt, const SourceData &d, const MasterCopyOptions &o)
{
    // Either callback may be unset. Both are called before the stage's work, so an exception
    // thrown from one stops the run before that stage writes.
    const auto step = [&o](const char *stage, const QString &caption) {
        if (o.onStep) o.onStep(DownloadStep{QString::fromLatin1(stage), caption, 0, 0});
        if (o.progress) o.progress(caption);
    };
    MasterCopyResult r;
    // Uses the store's ids as they are before the run, together with the sizes about to arrive, so
    // a bad barcode is reported before the slow writes begin.
    checkBarcodeSizes(d, storeIds(tgt));
    step("sizes", QStringLiteral("正在下载尺码档案……"));
    const QList<int> sizesOnlyHere = writeSizes(tgt, d.sizes);
    removeUnused(tgt, SizeClass, QStringLiteral("t_Size"), sizesOnlyHere);
    step("categories", QStringLiteral("正在下载其他档案……"));
    // The argument is evaluated first, so the categories are written before the leftover ones are
    // removed.
    removeUnused(tgt, ProductClass, QStringLiteral("t_ICItem"), writeCategories(tgt, d.categories));
    step("products", QStringLiteral("正在下载商品资料……"));
    writeProducts(tgt, d.products);
    // Read again because new products and sizes now have ids; the map used for the check above
    // does not know them.
    const StoreIds ids = storeIds(tgt);
    step("barcodes", QStringLiteral("正在下载条形码档案……"));
    writeBarcodes(tgt, d.barcodes, ids);
    step("colours", QStringLiteral("正在下载颜色档案……"));
    writeColours(tgt, d.colours, ids);
    writeColourList(tgt, d.colourList);
    step("splitrules", QStringLiteral("正在下载条码拆分规则……"));
    writeSplitRules(tgt, d.splitRules);
    // These count the rows sent, not those changed. Groups count among the sizes, and a barcode
    // skipped for want of its product is still counted.
    r.sizes = int(d.sizes.size());
    r.categories = int(d.categories.size());
    r.products = int(d.products.size());
    r.barcodes = int(d.barcodes.size());
    r.colours = int(d.colours.size());
    r.colourList = int(d.colourList.size());
    r.splitRules = int(d.splitRules.size());
    return r;
}

void Run::read()
{
    if (m_o.counterTables) step(QStringLiteral("read"), QStringLiteral("正在读取主帐套"));
    // The mark must be known before any rows are chosen, as changedOnly compares against it.
    if (m_o.timeMark || m_o.changedOnly) readMark();
    if (m_o.columns == MasterCopyOptions::Columns::Exact) {
        step(QStringLiteral("check"), QStringLiteral("正在检查下载数据……"));
        // The rows are kept in m_exact because the queued write runs after the sender's
        // transaction has ended, when they can no longer be read.
        m_exact = std::make_shared<const SourceData>(readSource(m_src, m_o));
        later([this] { m_result = writeExact(m_tgt, *m_exact, m_o); });
    } else {
        const QList<ArchiveClass> classes = archiveClasses();
        // Two loops rather than one: the records of all classes are handled before the first class
        // row, whose id columns may point to records of another class.
        for (const ArchiveClass &c : classes) copyRecords(c);
        for (const ArchiveClass &c : classes) copyClassRows(c);
        for (const ArchiveClass &c : classes)
            if (c.id == SizeClass || c.id == ProductClass)
                later([this, id = c.id, table = c.target.name, only = m_maps.targetOnly(c.id)] {
                    removeUnused(id, table, only);
                });
        copyColours();
        copyBarcodes();
    }
    if (m_o.counterTables) {
        readMembers();
        copyUsers();
        copySettings();
        copyRights();
        copyTemplates();
    }
}

MasterCopyResult Run::write()
{
    if (m_o.columns == MasterCopyOptions::Columns::ByName)
        step(QStringLiteral("write"), QStringLiteral("正在保存下载的资料……"));
    // The writes run in the order read() queued them, so the order of calls there decides what is
    // stored first.
    for (const auto &w : m_writes) w();
    // Frees what the closures captured and keeps a second call from running them again.
    m_writes.clear();
    if (m_o.timeMark) step(QStringLiteral("mark"), QStringLiteral("正在保存下载时间..."));
    // Last, with nothing after them but the commit.
    writeMembers();
    if (m_o.timeMark) writeMark();
    return m_result;
}

// onStep gets each report, progress only those with value 0. A stage reporting 0, 50 and 100 calls
// onStep three times and progress once, so the caption is not repeated.
void Run::step(const QString &stage, const QString &caption, int value, int maximum)
{
    if (m_o.onStep) m_o.onStep(DownloadStep{stage, caption, value, maximum});
    if (m_o.progress && value == 0) m_o.progress(caption);
}

void Run::removeUnused(int cls, const QString &classTable, QList<int> ids)
{
    // The qualified name is needed because this member hides the free function of the same name.
    master_copy::removeUnused(m_tgt, cls, classTable, std::move(ids));
}

void Run::readMark()
{
    // to_regclass gives null for a missing table where a plain select would fail, and a failed
    // statement in PostgreSQL spoils the rest of the transaction. Without the table m_sourceSet
    // stays empty and the run stops with its own message below.
    if (scalar(m_src, QStringLiteral("select to_regclass('zq_acctsetidentity') is not null")).toBool())
        m_sourceSet = scalar(m_src, QStringLiteral("select FSetID::text from zq_AcctSetIdentity limit 1")).toString();
    if (m_sourceSet.isEmpty()) throw downloadError(QStringLiteral("主帐套没有帐套标识，不能下载。"));
    // Marks are kept per sender, so downloads from two account sets do not disturb each other. The
    // text keeps microseconds; cut to whole seconds, the mark would move back and select rows
    // again.
    m_mark = scalar(m_tgt,
                    QStringLiteral("select to_char(FTime, 'YYYY-MM-DD HH24:MI:SS.US') from zq_DownLoadMark "
                                   "where FSourceSet = cast(? as uuid)"),
                    {m_sourceSet})
                 .toString();
    if (m_mark.isEmpty()) m_mark = NoMark;
}

void Run::writeMark()
{
    // One row per sender: the first run inserts it, later runs overwrite its time. It shares the
    // transaction of the copied rows, so a run that fails leaves the old mark and the next one
    // starts from there.
    m_tgt.Execute(QStringLiteral("insert into zq_DownLoadMark (FSourceSet, FTime) values (cast(? as uuid), cast(? as timestamp)) "
                                 "on conflict (FSourceSet) do update set FTime = excluded.FTime"),
                  {m_sourceSet, m_newMark});
}

}  // namespace master_copy

MasterCopyResult copyMasterData(const QString &senderConn, const QString &receiverConn, const MasterCopyOptions &o)
{
    db::Connection src(senderConn);
    db::Connection tgt(receiverConn);
    // Read before the snapshot opens. A change made between the two is in the snapshot and later
    // than the mark, so it is copied now and once more next time; in the opposite order it could
    // be missed for good.
    const QString mark = o.timeMark ? database::readChangeMark(src) : QString();
    // One consistent picture of the sender, read whole and closed before
    // the receiver's writes; nothing written there.
    src.BeginTrans();
    // Must come straight after BeginTrans, because PostgreSQL accepts an isolation level only
    // before a transaction's first query.
    beginReadSnapshot(src);
    // Opened before the read because the advisory lock lasts exactly as long as this transaction.
    // A second run waits at the lock until this one ends, and then finds the codes it stored.
    db::Transaction write(tgt);
    // Two runs at once would map the same codes to two new records.
    tgt.Execute(QStringLiteral("select pg_advisory_xact_lock(28100, 1)"));
    master_copy::Run run(src, tgt, o, mark);
    run.read();
    // Nothing was changed in the sender, so rolling back simply ends the snapshot. From here on
    // the run may use only what read() has kept in memory.
    src.RollbackTrans();
    const MasterCopyResult r = run.write();
    write.markSave();
    write.commit();
    return r;
}

std::shared_ptr<const master_copy::SourceData> readMasterData(db::Connection &sender, const MasterCopyOptions &o)
{
    return std::make_shared<const master_copy::SourceData>(master_copy::readSource(sender, o));
}

MasterCopyResult writeMasterData(db::Connection &receiver, const master_copy::SourceData &data, const MasterCopyOptions &o)
{
    // The lock is tied to the caller's transaction. Without an open one it would be released as
    // soon as this statement ended, and two writers could again give one code two ids.
    receiver.Execute(QStringLiteral("select pg_advisory_xact_lock(28100, 1)"));
    return master_copy::writeExact(receiver, data, o);
}

}  // namespace zq::exchange
