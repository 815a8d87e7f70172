#include "exchange/mastercopy.h"

#include "common/headoffice.h"
#include "core/error.h"
#include "database/changemark.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/rowwriter.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

namespace zq::exchange {

// Named, not anonymous: the library builds as one unit with its other files.
namespace master_copy {

const QString NoMark = database::noChangeMark();

constexpr int ProductClass = 4;
constexpr int StoreClass = 5;
constexpr int SizeClass = 15;

Error downloadError(const QString &text) { return Error(err::DataLayer, text); }

QVariant scalar(db::Connection &cn, const QString &sql, const QVariantList &params = {})
{
    auto rs = cn.OpenRecordset(sql, params);
    return rs->Eof() ? QVariant() : rs->Fields(0).Value();
}

QString q(const QString &column) { return QLatin1Char('"') + column + QLatin1Char('"'); }

// Rows of one receiver table found by a key and written in two statements
// (update what the receiver holds, insert what it lacks); its other rows
// and columns stay. Each row is the sender's row as JSON (by column name,
// "{}" when the caller gives every value) with the receiver's values over
// it (mapped ids, exact columns), bound as the row writer binds its rows
// (database/rowwriter.h): numbers stay exact on the way.
class KeyedRows {
public:
    // The columns a copy by name writes: those both tables have, less
    // `skip`, and the receiver's values given over them.
    static QStringList common(const TableInfo &target, const TableInfo &source, const QStringList &over,
                              const QStringList &skip = {})
    {
        QStringList out;
        for (const QString &c : source.columns)
            if (target.has(c) && !skip.contains(c) && !over.contains(c)) out << c;
        for (const QString &c : over) {
            if (!target.has(c)) throw downloadError(QStringLiteral("表%1没有列%2").arg(target.name, c));
            out << c;
        }
        return out;
    }
    static QJsonObject over(const QStringList &names, const QVariantList &values)
    {
        QJsonObject o;
        for (int i = 0; i < names.size(); ++i) o.insert(names[i], jsonCell(values.value(i)));
        return o;
    }

    KeyedRows(TableInfo table, QStringList columns, QStringList key)
        : m_table(std::move(table)), m_columns(std::move(columns)), m_key(std::move(key))
    {
    }
    void add(const QString &rowJson, const QJsonObject &over) { m_rows << database::rowWith(rowJson, over); }
    int size() const { return int(m_rows.size()); }

    // `onlyDiffering`: the rows the receiver holds are updated only where a
    // column written differs, so that rows unchanged are not locked.
    void write(db::Connection &cn, bool onlyDiffering = false) const
    {
        if (m_rows.isEmpty()) return;
        const QString rows = QLatin1Char('[') + m_rows.join(QLatin1Char(',')) + QLatin1Char(']');
        const QString from = QStringLiteral("jsonb_populate_recordset(null::%1, cast(? as jsonb)) x").arg(m_table.quoted());
        QStringList set, names, values, match, keys;
        for (const QString &c : m_columns) {
            set << q(c) + QStringLiteral(" = x.") + q(c);
            names << q(c);
            values << QStringLiteral("x.") + q(c);
        }
        // Compared as text, so that a hash join serves a large table.
        for (const QString &k : m_key) {
            match << QStringLiteral("coalesce(r.%1::text, '') = coalesce(x.%1::text, '')").arg(q(k));
            keys << QStringLiteral("x.") + q(k);
        }
        QString differs;
        if (onlyDiffering) {
            QStringList mine;
            for (const QString &c : m_columns) mine << QStringLiteral("r.") + q(c);
            differs = QStringLiteral(" and (%1) is distinct from (%2)").arg(mine.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        }
        cn.Execute(QStringLiteral("update %1 r set %2 from %3 where %4%5")
                       .arg(m_table.quoted(), set.join(QLatin1Char(',')), from, match.join(QStringLiteral(" and ")), differs),
                   {rows});
        cn.Execute(QStringLiteral("insert into %1 (%2) select distinct on (%3) %4 from %5 "
                                  "where not exists (select 1 from %1 r where %6)")
                       .arg(m_table.quoted(), names.join(QLatin1Char(',')), keys.join(QLatin1Char(',')),
                            values.join(QLatin1Char(',')), from, match.join(QStringLiteral(" and "))),
                   {rows});
    }

private:
    TableInfo m_table;
    QStringList m_columns, m_key;
    QStringList m_rows;
};

// The ids of archive records on both sides, by class and code: a size by
// its group's code and its own (sizes repeat codes across groups), every
// other record by its code.
class ArchiveMaps {
public:
    ArchiveMaps(db::Connection &source, db::Connection &target) : m_src(source), m_tgt(target) {}

    QString className(int cls)
    {
        if (!m_names.contains(cls))
            m_names.insert(cls, scalar(m_tgt, QStringLiteral("select FName from t_ItemClass where FItemClassID = ?"), {cls})
                                    .toString());
        const QString name = m_names.value(cls);
        return name.isEmpty() ? QString::number(cls) : name;
    }

    // The source record's key; empty when the source holds no such record.
    QString sourceKey(int cls, int sourceId) { return of(cls).sourceKey.value(sourceId); }
    QString sourceCode(int cls, int sourceId) { return of(cls).sourceCode.value(sourceId); }
    QString keyOf(int cls, int sourceParent, const QString &code)
    {
        if (cls != SizeClass) return code;
        return (sourceParent ? sourceCode(cls, sourceParent) : QString()) + QChar(0x1f) + code;
    }

    bool hasTarget(int cls, const QString &key) { return of(cls).targetId.contains(key); }
    int targetId(int cls, const QString &key) { return of(cls).targetId.value(key); }
    void addTarget(int cls, const QString &key, int id) { of(cls).targetId.insert(key, id); }
    // The counter's records of a class whose key the main set does not hold.
    QList<int> targetOnly(int cls)
    {
        Map &m = of(cls);
        const QSet<QString> source(m.sourceKey.cbegin(), m.sourceKey.cend());
        QList<int> out;
        for (auto it = m.targetId.cbegin(); it != m.targetId.cend(); ++it)
            if (!source.contains(it.key())) out << it.value();
        return out;
    }

    // The counter's id of a source record; 0 and NULL stay as they are.
    QVariant map(int cls, const QVariant &sourceId)
    {
        if (sourceId.isNull()) return sourceId;
        const int id = sourceId.toInt();
        if (id == 0) return 0;
        Map &m = of(cls);
        if (!m.sourceKey.contains(id))
            throw downloadError(QStringLiteral("下载中止：主帐套的%1资料（内码%2）不存在。").arg(className(cls)).arg(id));
        const QString key = m.sourceKey.value(id);
        if (!m.targetId.contains(key))
            throw downloadError(QStringLiteral("下载中止：%1“%2”在本帐套中找不到。").arg(className(cls), m.sourceCode.value(id)));
        return m.targetId.value(key);
    }

private:
    struct Map {
        QHash<int, QString> sourceKey;
        QHash<int, QString> sourceCode;
        QHash<QString, int> targetId;
    };

    Map &of(int cls)
    {
        auto it = m_maps.find(cls);
        if (it != m_maps.end()) return it->second;
        Map &m = m_maps[cls];
        const QString sql = QStringLiteral(
            "select i.FItemID, i.FNumber, coalesce(p.FNumber, '') from t_Item i "
            "left join t_Item p on p.FItemID = i.FParentID and p.FItemClassID = i.FItemClassID and i.FParentID <> 0 "
            "where i.FItemClassID = ?");
        auto key = [cls](const QString &parentCode, const QString &code) {
            return cls == SizeClass ? parentCode + QChar(0x1f) + code : code;
        };
        for (auto rs = m_src.OpenRecordset(sql, {cls}); !rs->Eof(); rs->MoveNext()) {
            m.sourceKey.insert(rs->Fields(0).toInt(), key(rs->Fields(2).toString(), rs->Fields(1).toString()));
            m.sourceCode.insert(rs->Fields(0).toInt(), rs->Fields(1).toString());
        }
        for (auto rs = m_tgt.OpenRecordset(sql + QStringLiteral(" order by i.FItemID desc"), {cls}); !rs->Eof(); rs->MoveNext())
            m.targetId.insert(key(rs->Fields(2).toString(), rs->Fields(1).toString()), rs->Fields(0).toInt());
        return m;
    }

    db::Connection &m_src;
    db::Connection &m_tgt;
    std::map<int, Map> m_maps;
    QHash<int, QString> m_names;
};

struct ArchiveClass {
    int id;
    QString name;
    TableInfo target;
    TableInfo source;
};

// The exact columns: the head office's rows read into memory, staged in
// temporary tables of the store's transaction and merged by code.

// A source table read whole into memory, its rows in the order of the
// select list.
QList<QVariantList> readAll(db::Connection &cn, const QString &sql, const QVariantList &params = {})
{
    QList<QVariantList> out;
    auto rs = cn.OpenRecordset(sql, params);
    const int n = rs->Fields().Count();
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < n; ++i) row << rs->Fields(i).Value();
        out << row;
    }
    return out;
}

QList<int> ids(db::Connection &cn, const QString &sql)
{
    QList<int> out;
    for (auto rs = cn.OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toInt();
    return out;
}

// A work table of the receiver's transaction holding the source's rows.
void stage(db::Connection &cn, const QString &table, const QString &columns, const QStringList &names,
           const QList<QVariantList> &rows)
{
    cn.Execute(QStringLiteral("create temp table %1 (%2, rid integer, fresh boolean default false) on commit drop")
                   .arg(table, columns));
    RowWriter w(cn, table, names);
    for (const QVariantList &r : rows) w.add(r);
    w.flush();
}

struct SourceData {
    QList<QVariantList> sizes, categories, products, barcodes, colours, colourList, splitRules;
};

SourceData readSource(db::Connection &src, const MasterCopyOptions &o)
{
    SourceData d;
    d.sizes = readAll(src, QStringLiteral(
        "select coalesce(s.FNumber, ''), coalesce(s.FName, ''), coalesce(s.FDel, 0), coalesce(s.FSplitBarCode, ''), "
        "case when coalesce(s.FParentID, 0) = 0 then null else coalesce(g.FNumber, '') end "
        "from t_Size s left join t_Size g on g.FItemID = s.FParentID and g.FParentID = 0 "
        "where coalesce(s.FParentID, 0) = 0 or g.FItemID is not null"));
    d.categories = readAll(src, QStringLiteral(
        "select c.FNumber, coalesce(c.FName, ''), p.FNumber, g.FNumber, c.FLevel from t_Item c "
        "left join t_Item p on p.FItemID = c.FParentID and p.FItemClassID = 4 "
        "left join t_Size g on g.FItemID = c.FSizeGroupID and g.FParentID = 0 "
        "where c.FItemClassID = 4 and c.FDetail = 0 and coalesce(c.FDeleted, 0) = 0"));

    // The products sent: all (of the brands) or those of the pending
    // dispatch bills and returns, whose lines must find them.
    QString products;
    QVariantList values;
    if (o.allProducts) {
        products = QStringLiteral("true");
        if (!o.brands.isEmpty()) {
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
    d.barcodes = readAll(src, QStringLiteral(
        "select b.FBarCode, i.FNumber, coalesce(b.FColor, ''), g.FNumber, s.FNumber, coalesce(b.FProductNo, ''), "
        "coalesce(b.FSizeID, 0) "
        "from t_ICItem_BarCode b join t_ICItem i on i.FItemID = b.FItemID "
        "left join t_Size s on s.FItemID = b.FSizeID and s.FParentID <> 0 "
        "left join t_Size g on g.FItemID = s.FParentID where coalesce(b.FBarCode, '') <> ''%1")
        .arg(o.allBarcodes ? QString() : QStringLiteral(" and b.FItemID in ") + productIds),
        o.allBarcodes ? QVariantList{} : values);
    d.colours = readAll(src, QStringLiteral(
        "select i.FNumber, coalesce(c.FNumber, ''), c.FColor from t_Color c join t_ICItem i on i.FItemID = c.FItemID "
        "where coalesce(c.FColor, '') <> ''%1")
        .arg(o.allProducts ? QString() : QStringLiteral(" and c.FItemID in ") + productIds),
        o.allProducts ? QVariantList{} : values);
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

// Returns the store's sizes and size groups the head office does not hold.
QList<int> writeSizes(db::Connection &cn, const QList<QVariantList> &rows)
{
    stage(cn, QStringLiteral("x_size"),
          QStringLiteral("code varchar, name varchar, del smallint, split varchar, gcode varchar, gid integer"),
          {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("del"), QStringLiteral("split"),
           QStringLiteral("gcode")},
          rows);
    const QStringList sql{
        // Groups by code, then sizes by their group and code.
        QStringLiteral("update x_size x set rid = r.FItemID from t_Size r "
                       "where x.gcode is null and r.FParentID = 0 and r.FNumber = x.code"),
        QStringLiteral("update x_size set rid = zq_NewItemID(), fresh = true where gcode is null and rid is null"),
        QStringLiteral("update x_size x set gid = g.rid from x_size g where g.gcode is null and g.code = x.gcode"),
        QStringLiteral("update x_size x set rid = r.FItemID from t_Size r "
                       "where x.gcode is not null and r.FParentID = x.gid and r.FNumber = x.code"),
        QStringLiteral("update x_size set rid = zq_NewItemID(), fresh = true where gcode is not null and rid is null"),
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
    const QStringList sql{
        QStringLiteral("update x_cat x set rid = r.FItemID from t_Item r "
                       "where r.FItemClassID = 4 and r.FDetail = 0 and r.FNumber = x.code"),
        QStringLiteral("update x_cat set rid = zq_NewItemID(), fresh = true where rid is null"),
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
    stage(cn, QStringLiteral("x_item"),
          QStringLiteral("code varchar, name varchar, unit varchar, productno varchar, ccode varchar, gcode varchar, "
                         "puryear varchar, quarter varchar, sex varchar, shortname varchar, barcode varchar, pp varchar, "
                         "rp1 numeric, rp2 numeric, cid integer, gid integer"),
          {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("unit"), QStringLiteral("productno"),
           QStringLiteral("ccode"), QStringLiteral("gcode"), QStringLiteral("puryear"), QStringLiteral("quarter"),
           QStringLiteral("sex"), QStringLiteral("shortname"), QStringLiteral("barcode"), QStringLiteral("pp"),
           QStringLiteral("rp1"), QStringLiteral("rp2")},
          rows);
    const QStringList sql{
        QStringLiteral("update x_item x set rid = r.FItemID from t_ICItem r where r.FNumber = x.code"),
        QStringLiteral("update x_item set rid = zq_NewItemID(), fresh = true where rid is null"),
        QStringLiteral("update x_item x set cid = (select c.FItemID from t_Item c where c.FItemClassID = 4 "
                       "and c.FDetail = 0 and c.FNumber = x.ccode limit 1), "
                       "gid = (select g.FItemID from t_Size g where g.FParentID = 0 and g.FNumber = x.gcode "
                       "order by g.FItemID limit 1)"),
        QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FFullName, FParentID, FDetail, FLevel, "
                       "FEditTime) select x.rid, 4, x.code, x.name, x.name, coalesce(x.cid, 0), 1, "
                       "coalesce((select c.FLevel from t_Item c where c.FItemID = x.cid), 0) + 1, localtimestamp(0) "
                       "from x_item x where x.fresh"),
        QStringLiteral("insert into t_ICItem (FItemID, FNumber) select rid, code from x_item where fresh"),
        // The head office's columns, exactly; the store's own stay.
        QStringLiteral("update t_ICItem r set FName = x.name, FUnit = x.unit, FProductNo = x.productno, "
                       "FParentID = coalesce(x.cid, 0), FSizeID = coalesce(x.gid, 0), FPurYear = x.puryear, "
                       "FQuarter = x.quarter, FSex = x.sex, FShortName = x.shortname, FBarCode_Ikpo = x.barcode, "
                       "Fpp = x.pp, FRetailPrice_1 = x.rp1, FRetailPrice_2 = x.rp2, FEditTime = localtimestamp(0) "
                       "from x_item x where r.FItemID = x.rid"),
        QStringLiteral("update t_Item r set FName = x.name, FParentID = coalesce(x.cid, 0), FEditTime = localtimestamp(0) "
                       "from x_item x where r.FItemID = x.rid and not x.fresh"),
    };
    for (const QString &s : sql) cn.Execute(s);
}

// The store's ids of the head office's codes: products by code, sizes by
// their group's code and their own (the lowest id where codes repeat).
struct StoreIds {
    QHash<QString, int> products;
    QHash<QPair<QString, QString>, int> sizes;
    QString now;
};

StoreIds storeIds(db::Connection &cn)
{
    StoreIds ids;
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
    QSet<QPair<QString, QString>> sent;
    for (const QVariantList &r : d.sizes)
        if (!r[4].isNull()) sent.insert({r[4].toString(), r[0].toString()});
    for (const QVariantList &r : d.barcodes) {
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
    KeyedRows out(tableInfo(cn, QStringLiteral("t_ICItem_BarCode")),
                  {QStringLiteral("fitemid"), QStringLiteral("fbarcode"), QStringLiteral("fcolor"), QStringLiteral("fsizeid"),
                   QStringLiteral("fproductno"), QStringLiteral("fedittime")},
                  {QStringLiteral("fbarcode")});
    for (const QVariantList &r : rows) {
        const auto item = ids.products.constFind(r[1].toString());
        if (item == ids.products.cend()) continue;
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
    for (const QVariantList &r : colours) {
        const auto item = ids.products.constFind(r[0].toString());
        if (item == ids.products.cend()) continue;
        out.add(QStringLiteral("{}"), QJsonObject{{QStringLiteral("fitemid"), *item},
                                                  {QStringLiteral("fnumber"), r[1].toString()},
                                                  {QStringLiteral("fcolor"), r[2].toString()},
                                                  {QStringLiteral("fedittime"), ids.now}});
    }
    out.write(cn);
}

void writeColourList(db::Connection &cn, const QList<QVariantList> &list)
{
    stage(cn, QStringLiteral("x_colorlist"), QStringLiteral("code varchar, name varchar"),
          {QStringLiteral("code"), QStringLiteral("name")}, list);
    const QStringList sql{
        QStringLiteral("update x_colorlist x set rid = (select r.FItemID from t_colorlist r where r.FNumber = x.code "
                       "order by r.FItemID limit 1)"),
        QStringLiteral("update x_colorlist set rid = zq_NewItemID(), fresh = true where rid is null"),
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
    cn.Execute(QStringLiteral("delete from t_icitem_barcode_split"));
    RowWriter w(cn, QStringLiteral("t_icitem_barcode_split"),
                {QStringLiteral("FOrder"), QStringLiteral("FProductNoFrom"), QStringLiteral("FProductNoLen"),
                 QStringLiteral("FColorFrom"), QStringLiteral("FColorLen"), QStringLiteral("FSizeFrom"),
                 QStringLiteral("FSizeLen"), QStringLiteral("FSumLen")});
    for (const QVariantList &r : rows) w.add(r);
    w.flush();
}


class Run {
public:
    Run(db::Connection &src, db::Connection &tgt, const MasterCopyOptions &o)
        : m_src(src), m_tgt(tgt), m_o(o), m_full(!o.changedOnly), m_maps(src, tgt)
    {
    }

    // The sender is read while the receiver is written: `src` holds one
    // read-only snapshot throughout.
    MasterCopyResult go()
    {
        MasterCopyResult r;
        if (m_o.timeMark || m_o.changedOnly) readMark();
        if (m_o.columns == MasterCopyOptions::Columns::Exact) {
            step(QStringLiteral("check"), QStringLiteral("正在检查下载数据……"));
            const SourceData d = readSource(m_src, m_o);
            checkBarcodeSizes(d, storeIds(m_tgt));
            step(QStringLiteral("sizes"), QStringLiteral("正在下载尺码档案……"));
            const QList<int> sizesOnlyHere = writeSizes(m_tgt, d.sizes);
            removeUnused(SizeClass, QStringLiteral("t_Size"), sizesOnlyHere);
            step(QStringLiteral("categories"), QStringLiteral("正在下载其他档案……"));
            removeUnused(ProductClass, QStringLiteral("t_ICItem"), writeCategories(m_tgt, d.categories));
            step(QStringLiteral("products"), QStringLiteral("正在下载商品资料……"));
            writeProducts(m_tgt, d.products);
            const StoreIds ids = storeIds(m_tgt);
            step(QStringLiteral("barcodes"), QStringLiteral("正在下载条形码档案……"));
            writeBarcodes(m_tgt, d.barcodes, ids);
            step(QStringLiteral("colours"), QStringLiteral("正在下载颜色档案……"));
            writeColours(m_tgt, d.colours, ids);
            writeColourList(m_tgt, d.colourList);
            step(QStringLiteral("splitrules"), QStringLiteral("正在下载条码拆分规则……"));
            writeSplitRules(m_tgt, d.splitRules);
            r.sizes = int(d.sizes.size());
            r.categories = int(d.categories.size());
            r.products = int(d.products.size());
            r.barcodes = int(d.barcodes.size());
            r.colours = int(d.colours.size());
            r.colourList = int(d.colourList.size());
            r.splitRules = int(d.splitRules.size());
        } else {
            const QList<ArchiveClass> classes = archiveClasses();
            for (const ArchiveClass &c : classes) copyRecords(c);
            for (const ArchiveClass &c : classes) copyClassRows(c);
            for (const ArchiveClass &c : classes)
                if (c.id == SizeClass || c.id == ProductClass) removeUnused(c.id, c.target.name, m_maps.targetOnly(c.id));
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
        if (m_o.timeMark) step(QStringLiteral("mark"), QStringLiteral("正在保存下载时间..."));
        // Last, with nothing after them but the commit.
        writeMembers();
        if (m_o.timeMark) writeMark();
        return r;
    }

private:
    void step(const QString &stage, const QString &caption, int value = 0, int maximum = 0)
    {
        if (m_o.onStep) m_o.onStep(DownloadStep{stage, caption, value, maximum});
        if (m_o.progress && value == 0) m_o.progress(caption);
    }

    // Records only the receiver holds go when nothing uses them, the
    // deepest first so that a group emptied here can go too; products
    // stay (bills name them).
    void removeUnused(int cls, const QString &classTable, QList<int> ids)
    {
        const TableInfo table = tableInfo(m_tgt, classTable);
        std::sort(ids.begin(), ids.end(), std::greater<int>());
        for (int pass = 0; pass < 2; ++pass) {
            for (int id : ids) {
                if (scalar(m_tgt,
                           QStringLiteral("select exists (select 1 from t_Item where FItemID = ? and FItemClassID = 4 "
                                          "and FDetail <> 0) or zq_ArchiveInUse(?, ?)"),
                           {id, cls, id})
                        .toBool())
                    continue;
                if (table.exists())
                    m_tgt.Execute(QStringLiteral("delete from %1 where FItemID = ?").arg(table.quoted()), {id});
                m_tgt.Execute(QStringLiteral("delete from t_Item where FItemID = ? and FItemClassID = ?"), {id, cls});
            }
        }
    }

    // The source's identity and its time at the start of this snapshot:
    // no earlier than the start of any transaction still open there, so a
    // row such a transaction commits later is taken by the next download.
    void readMark()
    {
        if (scalar(m_src, QStringLiteral("select to_regclass('zq_acctsetidentity') is not null")).toBool())
            m_sourceSet = scalar(m_src, QStringLiteral("select FSetID::text from zq_AcctSetIdentity limit 1")).toString();
        if (m_sourceSet.isEmpty()) throw downloadError(QStringLiteral("主帐套没有帐套标识，不能下载。"));
        m_newMark = scalar(m_src, database::changeMarkQuery()).toString();
        m_mark = scalar(m_tgt,
                        QStringLiteral("select to_char(FTime, 'YYYY-MM-DD HH24:MI:SS.US') from zq_DownLoadMark "
                                       "where FSourceSet = cast(? as uuid)"),
                        {m_sourceSet})
                     .toString();
        if (m_mark.isEmpty()) m_mark = NoMark;
    }

    void writeMark()
    {
        m_tgt.Execute(QStringLiteral("insert into zq_DownLoadMark (FSourceSet, FTime) values (cast(? as uuid), cast(? as timestamp)) "
                                     "on conflict (FSourceSet) do update set FTime = excluded.FTime"),
                      {m_sourceSet, m_newMark});
    }

    // Changed since the mark; a row without a change time counts as
    // changed in every stage.
    QString changed(const QString &alias) const { return database::changedSince(alias); }

    // Every class the counter's own list names whose table is a class
    // table on both sides (the same table for the same class): a row
    // naming another table (t_User, a view) copies nothing.
    QList<ArchiveClass> archiveClasses()
    {
        QList<ArchiveClass> out;
        auto rs = m_tgt.OpenRecordset(QStringLiteral("select FItemClassID, FName, FTableName from t_ItemClass order by FItemClassID"));
        for (; !rs->Eof(); rs->MoveNext()) {
            ArchiveClass c{rs->Fields(0).toInt(), rs->Fields(1).toString(), {}, {}};
            const QString table = rs->Fields(2).toString().trimmed();
            const QString sourceTable =
                scalar(m_src, QStringLiteral("select FTableName from t_ItemClass where FItemClassID = ?"), {c.id}).toString().trimmed();
            if (sourceTable.compare(table, Qt::CaseInsensitive) != 0) continue;
            c.target = tableInfo(m_tgt, table);
            c.source = tableInfo(m_src, table);
            auto isClassTable = [](const TableInfo &t) {
                return t.has(QStringLiteral("fitemid")) && t.has(QStringLiteral("fnumber")) && t.has(QStringLiteral("fname"))
                       && t.has(QStringLiteral("fedittime")) && t.has(QStringLiteral("fparentid"));
            };
            if (!isClassTable(c.target) || !isClassTable(c.source)) continue;
            out << c;
        }
        // Sizes first: a product's size group is mapped by their codes.
        std::stable_sort(out.begin(), out.end(), [](const ArchiveClass &a, const ArchiveClass &b) {
            return (a.id == SizeClass) > (b.id == SizeClass);
        });
        return out;
    }

    // The record tree rows of a class, parents before children.
    void copyRecords(const ArchiveClass &c)
    {
        step(QStringLiteral("classes"), QStringLiteral("正在下载") + c.name + QStringLiteral("..."));
        QString sql = QStringLiteral("select i.FItemID, coalesce(i.FParentID, 0), coalesce(i.FNumber, ''), to_jsonb(i)::text "
                                     "from t_Item i where i.FItemClassID = ?");
        QVariantList params{c.id};
        if (!m_full) {
            sql += QStringLiteral(" and (%1 or exists (select 1 from %2 x where x.FItemID = i.FItemID and %3))")
                       .arg(changed(QStringLiteral("i")), c.source.quoted(), changed(QStringLiteral("x")));
            params << m_mark << m_mark;
        }
        struct Row {
            int id, parent;
            QString code, json;
        };
        QList<Row> pending;
        for (auto rs = m_src.OpenRecordset(sql + QStringLiteral(" order by i.FItemID"), params); !rs->Eof(); rs->MoveNext())
            pending << Row{rs->Fields(0).toInt(), rs->Fields(1).toInt(), rs->Fields(2).toString(), rs->Fields(3).toString()};
        if (pending.isEmpty()) return;

        const TableInfo items = tableInfo(m_tgt, QStringLiteral("t_Item"));
        const TableInfo sourceItems = tableInfo(m_src, QStringLiteral("t_Item"));
        QStringList overrides{QStringLiteral("fitemid"), QStringLiteral("fitemclassid"), QStringLiteral("fparentid")};
        const bool sizeGroups = items.has(QStringLiteral("fsizegroupid")) && sourceItems.has(QStringLiteral("fsizegroupid"));
        if (sizeGroups) overrides << QStringLiteral("fsizegroupid");
        KeyedRows writer(items, KeyedRows::common(items, sourceItems, overrides),
                         {QStringLiteral("fitemid"), QStringLiteral("fitemclassid")});
        QHash<int, QVariant> sizeGroupOf;
        if (sizeGroups) {
            auto rs = m_src.OpenRecordset(QStringLiteral("select FItemID, FSizeGroupID from t_Item where FItemClassID = ?"), {c.id});
            for (; !rs->Eof(); rs->MoveNext()) sizeGroupOf.insert(rs->Fields(0).toInt(), rs->Fields(1).Value());
        }

        const int total = int(pending.size());
        int done = 0;
        while (!pending.isEmpty()) {
            QList<Row> later;
            for (const Row &r : pending) {
                const QString parentKey = r.parent ? m_maps.sourceKey(c.id, r.parent) : QString();
                if (r.parent && !m_maps.hasTarget(c.id, parentKey)) {
                    later << r;
                    continue;
                }
                const QString key = m_maps.keyOf(c.id, r.parent, r.code);
                int id = m_maps.targetId(c.id, key);
                if (!m_maps.hasTarget(c.id, key)) {
                    id = scalar(m_tgt, QStringLiteral("select zq_NewItemID()")).toInt();
                    m_maps.addTarget(c.id, key, id);
                }
                QVariantList values{id, c.id, r.parent ? m_maps.targetId(c.id, parentKey) : 0};
                if (sizeGroups) values << m_maps.map(SizeClass, sizeGroupOf.value(r.id));
                writer.add(r.json, KeyedRows::over(overrides, values));
                step(QStringLiteral("classes"), QStringLiteral("正在下载") + c.name + QStringLiteral("   -->") + r.code, ++done, total);
            }
            if (later.size() == pending.size())
                throw downloadError(QStringLiteral("下载中止：%1“%2”的上级在主帐套中不存在。").arg(c.name, later.first().code));
            pending = later;
        }
        writer.write(m_tgt);
    }

    // The columns of a target table that hold records of one class, as
    // its reference rows say (one class only: a column whose class the
    // row's kind decides is not mapped here).
    QHash<QString, int> referenceColumns(const TableInfo &table)
    {
        QHash<QString, int> out;
        QHash<QString, int> count;
        auto rs = m_tgt.OpenRecordset(QStringLiteral("select lower(FFieldRef), FItemClassID from t_ReferenceTable "
                                                     "where lower(FTableRef) = ?"),
                                      {table.name});
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString column = rs->Fields(0).toString();
            out.insert(column, rs->Fields(1).toInt());
            ++count[column];
        }
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (it.value() > 1) out.remove(it.key());
        return out;
    }

    // Copies rows of a table with mapped id columns: `own` maps the row's
    // own ids (column → class), the reference rows map the rest.
    struct MappedCopy {
        TableInfo target, source;
        QStringList overrides;
        QHash<QString, int> classes;  // override column → class
    };
    MappedCopy mappedCopy(const QString &table, const QHash<QString, int> &own, const QStringList &skip = {})
    {
        MappedCopy m{tableInfo(m_tgt, table), tableInfo(m_src, table), {}, own};
        if (!m.target.exists() || !m.source.exists()) throw downloadError(QStringLiteral("表%1不存在，不能下载。").arg(table));
        const QHash<QString, int> refs = referenceColumns(m.target);
        for (auto it = refs.cbegin(); it != refs.cend(); ++it)
            if (!m.classes.contains(it.key()) && !skip.contains(it.key())) m.classes.insert(it.key(), it.value());
        for (auto it = m.classes.cbegin(); it != m.classes.cend(); ++it)
            if (m.target.has(it.key()) && m.source.has(it.key())) m.overrides << it.key();
        return m;
    }
    // The source columns the statement reads beside the row's JSON: the
    // mapped ones, in the order of `overrides`.
    static QString mappedSelect(const MappedCopy &m, const QString &alias)
    {
        QStringList cols;
        for (const QString &c : m.overrides) cols << alias + QLatin1Char('.') + q(c);
        return cols.join(QLatin1Char(','));
    }
    QVariantList mappedValues(const MappedCopy &m, db::Recordset &rs, int first)
    {
        QVariantList values;
        for (int i = 0; i < m.overrides.size(); ++i) values << m_maps.map(m.classes.value(m.overrides[i]), rs.Fields(first + i).Value());
        return values;
    }

    // The class table's rows of the records copied, by the counter's ids.
    void copyClassRows(const ArchiveClass &c)
    {
        MappedCopy m = mappedCopy(c.target.name, {{QStringLiteral("fitemid"), c.id}, {QStringLiteral("fparentid"), c.id}});
        QString sql = QStringLiteral("select to_jsonb(x)::text, %1 from %2 x").arg(mappedSelect(m, QStringLiteral("x")), c.source.quoted());
        QVariantList params;
        if (!m_full) {
            sql += QStringLiteral(" where %1 or exists (select 1 from t_Item i where i.FItemID = x.FItemID and i.FItemClassID = ? and %2)")
                       .arg(changed(QStringLiteral("x")), changed(QStringLiteral("i")));
            params << m_mark << c.id << m_mark;
        }
        KeyedRows writer(m.target, KeyedRows::common(m.target, m.source, m.overrides), {QStringLiteral("fitemid")});
        auto rs = m_src.OpenRecordset(sql, params);
        const int total = rs->RecordCount();
        int done = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            writer.add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, mappedValues(m, *rs, 1)));
            if (++done % 50 == 0) step(QStringLiteral("classes"), QStringLiteral("正在下载") + c.name + QStringLiteral("..."), done, total);
        }
        writer.write(m_tgt);
    }

    // Product colours, whole: by product and colour name.
    void copyColours()
    {
        step(QStringLiteral("colours"), QStringLiteral("正在下载颜色档案……"));
        copyKeyed(QStringLiteral("t_Color"), {QStringLiteral("fitemid"), QStringLiteral("fcolor")}, QString(), QString());
    }

    // Barcodes by FBarCode: the counter's own (in-store labels) stay.
    void copyBarcodes()
    {
        copyKeyed(QStringLiteral("t_ICItem_BarCode"), {QStringLiteral("fbarcode")}, QStringLiteral("barcodes"),
                  QStringLiteral("正在下载商品条码--->"));
    }

    // A table's rows by column name, found by `key`, their product and the
    // other id columns mapped (whole, or changed since the mark).
    void copyKeyed(const QString &table, const QStringList &key, const QString &stage, const QString &caption)
    {
        MappedCopy m = mappedCopy(table, {{QStringLiteral("fitemid"), ProductClass}});
        KeyedRows out(m.target, KeyedRows::common(m.target, m.source, m.overrides), key);
        QString sql = QStringLiteral("select to_jsonb(x)::text, %1, x.%2 from %3 x")
                          .arg(mappedSelect(m, QStringLiteral("x")), q(key.last()), m.source.quoted());
        QVariantList params;
        if (!m_full && !stage.isEmpty()) {
            sql += QStringLiteral(" where ") + changed(QStringLiteral("x"));
            params << m_mark;
        }
        auto rs = m_src.OpenRecordset(sql, params);
        const int codeAt = 1 + int(m.overrides.size());
        const int total = rs->RecordCount();
        for (; !rs->Eof(); rs->MoveNext()) {
            out.add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, mappedValues(m, *rs, 1)));
            if (!stage.isEmpty()) step(stage, caption + rs->Fields(codeAt).toString(), out.size(), total);
        }
        out.write(m_tgt);
    }

    // Members by card number, read here and written at the very end of the
    // run (writeMembers): a till selling to a member updates his row, and
    // must not wait for the rest of the download.
    void readMembers()
    {
        step(QStringLiteral("members"), QStringLiteral("正在下载会员档案……"));
        QString sql = QStringLiteral("select to_jsonb(x)::text, x.FVipNo, g.FGroupName from Vip x "
                                     "left join VipGroup g on g.FGroupID = x.FVipGroupID where x.FVipNo is not null");
        QVariantList params;
        if (!m_full) {
            sql += QStringLiteral(" and ") + changed(QStringLiteral("x"));
            params << m_mark;
        }
        for (auto rs = m_src.OpenRecordset(sql, params); !rs->Eof(); rs->MoveNext()) {
            m_members << Member{rs->Fields(0).toString(), rs->Fields(1).toString(), rs->Fields(2).Value()};
            step(QStringLiteral("members"), QStringLiteral("正在下载会员--->") + m_members.last().card,
                 int(m_members.size()), rs->RecordCount());
        }
    }

    // The members read, in a few statements and no call-back: rows that
    // differ are updated, a card new to the counter gets an id of the
    // counter's member counter; their group is matched by name. Their
    // locks last only until the commit that follows.
    void writeMembers()
    {
        if (m_members.isEmpty()) return;
        const TableInfo target = tableInfo(m_tgt, QStringLiteral("Vip"));
        const TableInfo source = tableInfo(m_src, QStringLiteral("Vip"));
        QSet<QString> known;
        for (auto rs = m_tgt.OpenRecordset(QStringLiteral("select FVipNo from Vip where FVipNo is not null")); !rs->Eof(); rs->MoveNext())
            known.insert(rs->Fields(0).toString());
        QHash<QString, int> groups;
        for (auto rs = m_tgt.OpenRecordset(QStringLiteral("select FGroupName, FGroupID from VipGroup")); !rs->Eof(); rs->MoveNext())
            groups.insert(rs->Fields(0).toString(), rs->Fields(1).toInt());
        int fresh = 0;
        for (const Member &v : std::as_const(m_members))
            if (!known.contains(v.card)) ++fresh;
        int nextId = fresh ? scalar(m_tgt, QStringLiteral("select zq_NewInterID(62, ?)"), {fresh}).toInt() - fresh + 1 : 0;

        const QStringList groupOnly{QStringLiteral("fvipgroupid")}, groupAndId{QStringLiteral("fvipgroupid"), QStringLiteral("fvipid")};
        KeyedRows update(target, KeyedRows::common(target, source, groupOnly, {QStringLiteral("fvipid")}), {QStringLiteral("fvipno")});
        KeyedRows insert(target, KeyedRows::common(target, source, groupAndId), {QStringLiteral("fvipno")});
        for (const Member &v : std::as_const(m_members)) {
            const QVariant group = v.group.isNull() ? QVariant(0) : QVariant(groups.value(v.group.toString(), 0));
            if (known.contains(v.card))
                update.add(v.json, KeyedRows::over(groupOnly, {group}));
            else
                insert.add(v.json, KeyedRows::over(groupAndId, {group, nextId++}));
        }
        update.write(m_tgt, true);
        insert.write(m_tgt);
    }

    // Users by name, their store mapped by code; a user the main set does
    // not hold goes with his rights. A main set without users leaves the
    // counter's alone.
    void copyUsers()
    {
        step(QStringLiteral("users"), QStringLiteral("正在下载操作员档案..."));
        if (scalar(m_src, QStringLiteral("select count(*) from t_User")).toInt() <= 0) return;
        MappedCopy m = mappedCopy(QStringLiteral("t_User"), {{QStringLiteral("fstockid"), StoreClass}});
        KeyedRows users(m.target, KeyedRows::common(m.target, m.source, m.overrides, {QStringLiteral("fuserid")}),
                        {QStringLiteral("fusername")});
        QSet<QString> names;
        auto rs = m_src.OpenRecordset(QStringLiteral("select to_jsonb(x)::text, %1, x.FUserName from t_User x").arg(mappedSelect(m, QStringLiteral("x"))));
        const int nameAt = 1 + int(m.overrides.size());
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString name = rs->Fields(nameAt).toString();
            names.insert(name);
            users.add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, mappedValues(m, *rs, 1)));
        }
        users.write(m_tgt);
        QList<QVariant> gone;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FUserID, FUserName from t_User")); !t->Eof(); t->MoveNext())
            if (!names.contains(t->Fields(1).toString())) gone << t->Fields(0).Value();
        for (const QVariant &id : gone) {
            m_tgt.Execute(QStringLiteral("delete from t_Grant where FUserID = ?"), {id});
            m_tgt.Execute(QStringLiteral("delete from t_User where FUserID = ?"), {id});
        }
    }

    // The main set's settings: its keys and values, nothing else, less its
    // head-office link: the counter's sales go to the main set, which alone
    // exchanges with the head office (a link on the counter goes).
    void copySettings()
    {
        step(QStringLiteral("settings"), QStringLiteral("正在下载系统参数..."));
        const QStringList &link = common::headOfficeLinkKeys();
        QSet<QString> keys;
        auto rs = m_src.OpenRecordset(QStringLiteral("select FKey, FValue from t_systemprofile"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString key = rs->Fields(0).toString();
            if (link.contains(key.toLower())) continue;
            keys.insert(key.toLower());
            // Only a value that differs is written, so that settings left
            // as they were stay unlocked for the rest of the run.
            m_tgt.Execute(QStringLiteral("update t_systemprofile set FValue = ? where lower(FKey) = lower(?) "
                                         "and FValue is distinct from ?"),
                          {rs->Fields(1).Value(), key, rs->Fields(1).Value()});
            m_tgt.Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue) select ?, ? where not exists "
                                         "(select 1 from t_systemprofile where lower(FKey) = lower(?))"),
                          {key, rs->Fields(1).Value(), key});
        }
        QList<QVariant> gone;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FKey from t_systemprofile")); !t->Eof(); t->MoveNext())
            if (!keys.contains(t->Fields(0).toString().toLower())) gone << t->Fields(0).Value();
        for (const QVariant &key : gone) m_tgt.Execute(QStringLiteral("delete from t_systemprofile where FKey = ?"), {key});
    }

    // Rights of the main set's users, given to the counter's users of the
    // same names.
    void copyRights()
    {
        step(QStringLiteral("rights"), QStringLiteral("正在下载权限..."));
        QHash<QString, int> users;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FUserName, FUserID from t_User")); !t->Eof(); t->MoveNext())
            users.insert(t->Fields(0).toString(), t->Fields(1).toInt());
        m_tgt.Execute(QStringLiteral("delete from t_Grant"));
        auto rs = m_src.OpenRecordset(QStringLiteral("select u.FUserName, g.FSubSystemID, g.FGrant from t_Grant g "
                                                     "join t_User u on u.FUserID = g.FUserID"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const auto user = users.constFind(rs->Fields(0).toString());
            if (user == users.cend()) continue;
            m_tgt.Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                          {user.value(), rs->Fields(1).Value(), rs->Fields(2).Value()});
        }
    }

    // Receipt templates by store code and kind, every store's.
    void copyTemplates()
    {
        step(QStringLiteral("templates"), QStringLiteral("正在下载小票格式..."));
        MappedCopy m = mappedCopy(QStringLiteral("TDPosBill"), {{QStringLiteral("fstockid"), StoreClass}});
        KeyedRows writer(m.target, KeyedRows::common(m.target, m.source, m.overrides),
                         {QStringLiteral("fstockid"), QStringLiteral("ftrantype")});
        const int storeAt = int(m.overrides.indexOf(QStringLiteral("fstockid")));
        QSet<QPair<int, int>> kept;
        auto rs = m_src.OpenRecordset(QStringLiteral("select to_jsonb(x)::text, %1, x.FTranType from TDPosBill x").arg(mappedSelect(m, QStringLiteral("x"))));
        const int kindAt = 1 + int(m.overrides.size());
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariantList values = mappedValues(m, *rs, 1);
            const int store = values.at(storeAt).toInt();
            const int kind = rs->Fields(kindAt).toInt();
            kept.insert({store, kind});
            writer.add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, values));
        }
        writer.write(m_tgt);
        QList<QPair<int, int>> gone;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FStockID, FTranType from TDPosBill")); !t->Eof(); t->MoveNext())
            if (!kept.contains({t->Fields(0).toInt(), t->Fields(1).toInt()})) gone << qMakePair(t->Fields(0).toInt(), t->Fields(1).toInt());
        for (const auto &k : gone)
            m_tgt.Execute(QStringLiteral("delete from TDPosBill where FStockID = ? and FTranType = ?"), {k.first, k.second});
    }

    db::Connection &m_src;
    db::Connection &m_tgt;
    const MasterCopyOptions &m_o;
    bool m_full;
    ArchiveMaps m_maps;
    QString m_sourceSet;
    QString m_mark;
    QString m_newMark;
    struct Member {
        QString json, card;
        QVariant group;
    };
    QList<Member> m_members;
};

}  // namespace master_copy

MasterCopyResult copyMasterData(const QString &senderConn, const QString &receiverConn, const MasterCopyOptions &o)
{
    db::Connection src(senderConn);
    db::Connection tgt(receiverConn);
    // One consistent picture of the sender, and nothing written there.
    src.BeginTrans();
    src.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
    db::Transaction write(tgt);
    const MasterCopyResult r = copyMasterDataIn(src, tgt, o);
    write.commit();
    src.RollbackTrans();
    return r;
}

MasterCopyResult copyMasterDataIn(db::Connection &src, db::Connection &tgt, const MasterCopyOptions &o)
{
    // Two runs at once would map the same codes to two new records.
    tgt.Execute(QStringLiteral("select pg_advisory_xact_lock(28100, 1)"));
    return master_copy::Run(src, tgt, o).go();
}

}  // namespace zq::exchange
