#include "exchange/mastercopy.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/rowwriter.h"

namespace zq::exchange {

namespace {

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
        "select b.FBarCode, i.FNumber, coalesce(b.FColor, ''), g.FNumber, s.FNumber, coalesce(b.FProductNo, '') "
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

void writeSizes(db::Connection &cn, const QList<QVariantList> &rows)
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
        // What only the store has goes when unused: sizes first, so that a
        // group left empty can go too.
        QStringLiteral("create temp table x_gone on commit drop as select r.FItemID from t_Size r "
                       "where r.FParentID <> 0 and r.FItemID not in (select rid from x_size where rid is not null) "
                       "and not zq_ArchiveInUse(15, r.FItemID)"),
        QStringLiteral("delete from t_Size where FItemID in (select FItemID from x_gone)"),
        QStringLiteral("delete from t_Item where FItemClassID = 15 and FItemID in (select FItemID from x_gone)"),
        QStringLiteral("delete from x_gone"),
        QStringLiteral("insert into x_gone select r.FItemID from t_Size r "
                       "where r.FParentID = 0 and r.FItemID not in (select rid from x_size where rid is not null) "
                       "and not zq_ArchiveInUse(15, r.FItemID)"),
        QStringLiteral("delete from t_Size where FItemID in (select FItemID from x_gone)"),
        QStringLiteral("delete from t_Item where FItemClassID = 15 and FItemID in (select FItemID from x_gone)"),
    };
    for (const QString &s : sql) cn.Execute(s);
}

void writeCategories(db::Connection &cn, const QList<QVariantList> &rows)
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
        QStringLiteral("delete from t_Item r where r.FItemClassID = 4 and r.FDetail = 0 "
                       "and r.FItemID not in (select rid from x_cat) and not zq_ArchiveInUse(4, r.FItemID)"),
    };
    for (const QString &s : sql) cn.Execute(s);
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

void writeBarcodes(db::Connection &cn, const QList<QVariantList> &rows)
{
    stage(cn, QStringLiteral("x_bar"),
          QStringLiteral("barcode varchar, icode varchar, color varchar, gcode varchar, scode varchar, productno varchar"),
          {QStringLiteral("barcode"), QStringLiteral("icode"), QStringLiteral("color"), QStringLiteral("gcode"),
           QStringLiteral("scode"), QStringLiteral("productno")},
          rows);
    // A barcode of a product the store does not have is of no use there.
    cn.Execute(QStringLiteral(
        "insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID, FProductNo, FEditTime) "
        "select distinct on (x.barcode) i.FItemID, x.barcode, x.color, coalesce(s.FItemID, 0), x.productno, "
        "localtimestamp(0) from x_bar x join t_ICItem i on i.FNumber = x.icode "
        "left join t_Size g on g.FParentID = 0 and g.FNumber = x.gcode "
        "left join t_Size s on s.FParentID = g.FItemID and s.FNumber = x.scode "
        "order by x.barcode, g.FItemID, s.FItemID "
        "on conflict (FBarCode) do update set FItemID = excluded.FItemID, FColor = excluded.FColor, "
        "FSizeID = excluded.FSizeID, FProductNo = excluded.FProductNo, FEditTime = excluded.FEditTime"));
}

void writeColours(db::Connection &cn, const QList<QVariantList> &colours, const QList<QVariantList> &list)
{
    stage(cn, QStringLiteral("x_color"), QStringLiteral("icode varchar, code varchar, color varchar"),
          {QStringLiteral("icode"), QStringLiteral("code"), QStringLiteral("color")}, colours);
    cn.Execute(QStringLiteral("update t_Color r set FNumber = x.code, FEditTime = localtimestamp(0) from x_color x "
                              "join t_ICItem i on i.FNumber = x.icode where r.FItemID = i.FItemID and r.FColor = x.color"));
    cn.Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor, FEditTime) "
                              "select distinct on (i.FItemID, x.color) i.FItemID, x.code, x.color, localtimestamp(0) "
                              "from x_color x join t_ICItem i on i.FNumber = x.icode "
                              "where not exists (select 1 from t_Color r where r.FItemID = i.FItemID and r.FColor = x.color) "
                              "order by i.FItemID, x.color, x.code"));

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

}  // namespace

MasterCopyResult copyHeadOfficeMaster(const QString &headOfficeConn, const QString &storeConn,
                                      const MasterCopyOptions &o)
{
    const auto say = [&](const char *caption) {
        if (o.progress) o.progress(QString::fromUtf8(caption));
    };
    say("正在检查下载数据……");
    SourceData d;
    {
        db::Connection src(headOfficeConn);
        db::Transaction snapshot(src);
        src.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
        d = readSource(src, o);
        snapshot.commit();
    }

    db::Connection cn(storeConn);
    db::Transaction t(cn);
    // Two runs at once would map the same codes to two new records.
    cn.Execute(QStringLiteral("select pg_advisory_xact_lock(28100, 1)"));
    say("正在下载尺码档案……");
    writeSizes(cn, d.sizes);
    say("正在下载其他档案……");
    writeCategories(cn, d.categories);
    say("正在下载商品资料……");
    writeProducts(cn, d.products);
    say("正在下载条形码档案……");
    writeBarcodes(cn, d.barcodes);
    say("正在下载颜色档案……");
    writeColours(cn, d.colours, d.colourList);
    say("正在下载条码拆分规则……");
    writeSplitRules(cn, d.splitRules);
    t.commit();

    MasterCopyResult r;
    r.sizes = int(d.sizes.size());
    r.categories = int(d.categories.size());
    r.products = int(d.products.size());
    r.barcodes = int(d.barcodes.size());
    r.colours = int(d.colours.size());
    r.colourList = int(d.colourList.size());
    r.splitRules = int(d.splitRules.size());
    return r;
}

}  // namespace zq::exchange
