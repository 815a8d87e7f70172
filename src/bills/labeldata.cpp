/*
 * Reads product texts for labels and turns a stock bill, an order or opening stock into label
 * lines, creating barcodes that are missing. FillLabelLines opens its own connection and
 * transaction, picks the tables, sums the rows, and for each resulting line locks the product,
 * looks for a stored code and makes one if there is none. The barcode helpers work on the caller's
 * connection, so lock, look-up and insert belong in one transaction in that order.
 */
#include "bills/labeldata.h"

#include "billgrid/module.h"
#include "bills/serialcodes.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zq::bills {

namespace {

// Every column of the product row `i` as text (nulls left out), and its
// supplier's code without dots from `sp`.
const char *const ProductColumns =
    "(select jsonb_object_agg(j.key, j.value #>> '{}') from jsonb_each(to_jsonb(i)) j "
    "where j.value <> 'null'::jsonb)::text as FProductJson, replace(sp.FNumber, '.', '') as FSupNum";

// Expects a row selected with ProductColumns, whose SQL in turn needs the aliases i and sp. The
// query already turns the values into JSON strings; a bare JSON number would come out of
// toString() as empty text.
LabelProduct productOf(db::Recordset &rs)
{
    LabelProduct product;
    const QJsonObject columns = QJsonDocument::fromJson(rs.value("FProductJson").toString().toUtf8()).object();
    for (auto it = columns.begin(); it != columns.end(); ++it) product.insert(it.key().toLower(), it.value().toString());
    // A product without a supplier has a null here from the left join, and the key is then absent
    // rather than empty.
    if (!rs.value("FSupNum").isNull()) product.insert(QStringLiteral("fsupnum"), rs.value("FSupNum").toString());
    return product;
}

struct SourceTables {
    const char *header;     // with the bill's total; none for the opening stock
    const char *rows;
    const char *key;        // the column the rows are chosen by
};

// readInitData wins when both flags are set. The names are pasted into the SQL text, so they must
// stay constants from here; the ids are bound as parameters.
SourceTables sourceTables(const LabelSource &source)
{
    if (source.readInitData) return {nullptr, "ICInitData_Entry", "FStockID"};
    if (source.readOrderData) return {"ICOrder", "ICOrderEntry_1", "FInterID"};
    return {"ICStockBill", "ICStockBillEntry_1", "FInterID"};
}

}  // namespace

QList<QPair<QString, QString>> ReadLabelUserFields(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FFieldName, FFieldDesc from t_itemdetail where fitemclassid = 4 and fsystem = 0 "
                           "order by FInterID"),
            connString);
    QList<QPair<QString, QString>> fields;
    for (; !rs.Eof(); rs.MoveNext()) fields.append({rs.value("FFieldName").toString(), rs.value("FFieldDesc").toString()});
    return fields;
}

std::optional<LabelProduct> ReadLabelProduct(const QString &connString, int itemId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select %1 from t_ICItem i left join t_Supplier sp on sp.FItemID = i.FSupplierID "
                           "where i.FItemID = ?")
                .arg(QLatin1String(ProductColumns)),
            connString, {itemId});
    if (rs.Eof()) return std::nullopt;
    return productOf(rs);
}

// The fetched row is not needed. The lock belongs to the transaction and outlives the recordset;
// without an open transaction it would end with the statement.
void LockLabelProduct(db::Connection &cn, int itemId)
{
    cn.OpenRecordset(QStringLiteral("select FItemID from t_ICItem where FItemID = ? for update"), {itemId});
}

// Both sources are ranked by FOrder, so the product's own code (0) beats one from t_ICItem_BarCode
// (1). The own code counts for a product without sizes, when no colour is asked for or the product
// does not choose its colour. In the second source a null colour or size matches '' and 0, the
// same values FillLabelLines passes in.
std::optional<QString> StoredBarCode(db::Connection &cn, int itemId, const QString &color, int sizeId)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FBarCode from ("
                       " select i.FBarCode_Ikpo as FBarCode, 0 as FOrder from t_ICItem i"
                       " where i.FItemID = ? and coalesce(i.FSizeID, 0) = 0 and coalesce(i.FBarCode_Ikpo, '') <> ''"
                       // A product that chooses its colour: each colour its own code.
                       " and (?::varchar = '' or not %1)"
                       " union all"
                       " select b.FBarCode, 1 from t_ICItem_BarCode b"
                       " where b.FItemID = ? and coalesce(b.FColor, '') = ? and coalesce(b.FSizeID, 0) = ?) c "
                       "order by FOrder, FBarCode limit 1")
            .arg(billgrid::ChoosesColourSql(QStringLiteral("i.FItemID"))),
        {itemId, color, itemId, color, sizeId});
    if (rs->Eof()) return std::nullopt;
    return rs->value("FBarCode").toString();
}

QString StoreNewBarCode(db::Connection &cn, int itemId, const QString &productNo, const QString &color, int sizeId,
                        const QString &sizeName, bool useEan8)
{
    QString code;
    // A code that reached the table another way (imported, typed) uses up
    // its serial; the next one is tried.
    do {
        // A code already taken makes the insert affect 0 rows, and the loop goes on. A plain
        // insert would raise an error instead, and PostgreSQL would then refuse further statements
        // in the transaction. The conflict clause needs a unique index on FBarCode.
        code = TakeSerialBarCode(cn, useEan8);
    } while (cn.Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FProductNo, FColor, FSizeID, FSize, "
                                       "FBarCode, FEditTime) values (?, ?, ?, ?, ?, ?, localtimestamp(0)) "
                                       "on conflict (FBarCode) do nothing"),
                        {itemId, productNo, color, sizeId, sizeName, code})
             == 0);
    // A colour's code is not the code of a product that chooses its colour.
    cn.Execute(QStringLiteral("update t_ICItem set FBarCode_Ikpo = ? where FItemID = ? and coalesce(FSizeID, 0) = 0 "
                              "and coalesce(FBarCode_Ikpo, '') = '' and (?::varchar = '' or not %1)")
                   .arg(billgrid::ChoosesColourSql(QStringLiteral("t_ICItem.FItemID"))),
               {code, itemId, color});
    // The update may match no row, for a product with sizes for example; the code is still valid
    // through its row in t_ICItem_BarCode.
    return code;
}

QList<LabelLine> FillLabelLines(const QString &connString, const LabelSource &source, bool useEan8)
{
    // Opening stock is chosen by stockId, so a missing interId is no reason to stop there.
    if (source.interId < 1 && !source.readInitData) return {};
    const SourceTables tables = sourceTables(source);
    db::Connection cn(connString);
    db::Transaction transaction(cn);
    // The header check separates a missing bill, which raises, from an existing one without
    // positive rows, which gives an empty list.
    if (tables.header) {
        auto header = cn.OpenRecordset(QStringLiteral("select FInterID from %1 where FInterID = ?")
                                           .arg(QLatin1String(tables.header)),
                                       {source.interId});
        if (header->Eof()) raise(QStringLiteral("单据不存在!"));
    }
    // Rows of one product, colour and size are summed after the filter on quantity: 2 and 3 give
    // one line of 5, while 5 and -2 give 5. A null and an empty colour form separate groups but
    // share a barcode, since both are looked up as ''. Opening stock is limited to products whose
    // own barcode is empty.
    auto rs = cn.OpenRecordset(
        QStringLiteral("select g.FItemID, coalesce(g.FColor, '') as FLabelColor, coalesce(g.FSizeID, 0) as FLabelSizeID, "
                       "coalesce(s.FName, '') as FLabelSize, g.FLabelQty, coalesce(i.FProductNo, '') as FLabelProductNo, %1 "
                       "from (select FItemID, FColor, FSizeID, sum(FQty) as FLabelQty from %2 "
                       "      where %3 = ? and FQty > 0 group by FItemID, FColor, FSizeID) g "
                       "join t_ICItem i on i.FItemID = g.FItemID "
                       "left join t_Size s on s.FItemID = g.FSizeID "
                       "left join t_Supplier sp on sp.FItemID = i.FSupplierID "
                       "%4 order by i.FNumber, coalesce(g.FColor, ''), s.FNumber, g.FColor nulls first")
            .arg(QLatin1String(ProductColumns), QLatin1String(tables.rows), QLatin1String(tables.key),
                 source.readInitData ? QStringLiteral("where coalesce(i.FBarCode_Ikpo, '') = ''") : QString()),
        {source.readInitData ? source.stockId : source.interId});
    QList<LabelLine> lines;
    for (; !rs->Eof(); rs->MoveNext()) {
        LabelLine line;
        const int itemId = rs->value("FItemID").toInt();
        line.color = rs->value("FLabelColor").toString();
        line.size = rs->value("FLabelSize").toString();
        line.qty = Currency::fromVariant(rs->value("FLabelQty"));
        line.product = productOf(*rs);
        const int sizeId = rs->value("FLabelSizeID").toInt();
        // The lock must come before the look-up; otherwise a code committed by another fill in the
        // meantime could be missed and a second one made.
        LockLabelProduct(cn, itemId);
        const std::optional<QString> stored = StoredBarCode(cn, itemId, line.color, sizeId);
        line.barCode = stored ? *stored
                              : StoreNewBarCode(cn, itemId, rs->value("FLabelProductNo").toString(), line.color, sizeId,
                                                line.size, useEan8);
        lines.append(line);
    }
    // Committed once after the last line, so an error halfway does not leave the codes of the
    // earlier lines committed.
    transaction.commit();
    return lines;
}

int LabelTotal(const QList<Currency> &counts)
{
    Currency total;
    for (const Currency &count : counts) total = (total + count).roundHalfEven(0);
    return int(total.toInt64Truncated());
}

}  // namespace zq::bills
