/*
 * Resolves a code against the split rules, the barcode table and the product table. SplitCode cuts
 * strings without querying, so its pieces still have to be looked up: DecodeBarCode does that
 * itself, while ReadSaleScan takes pieces as arguments. The SQL fragments for colours, sizes and
 * barcode rows serve both the single look-ups and the combined sale statement, so a change to one
 * reaches both. The overloads without a connection open one from GetConnString and hand over to
 * the overload that takes it.
 */
#include "billgrid/barcode.h"

#include "billgrid/module.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billgrid {

namespace {

// Rule positions count from 1 while mid counts from 0: from 3 with length 2 takes "CD" out of
// "ABCDEF". A piece running past the end comes back shorter, or empty, without an error.
QString cut(const QString &code, int from, int length)
{
    if (from < 1 || length < 0) throw Error(err::DataLayer, QStringLiteral("条码拆分规则的起始位置或长度不正确！"));
    return code.mid(from - 1, length);
}

// No row and a Null value both end as an empty string, so callers cannot tell them apart.
QString firstText(db::Connection &cn, const QString &sql, const QVariantList &values)
{
    auto rs = cn.OpenRecordset(sql, values);
    return rs->Eof() ? QString() : rs->value(0).toString();
}

// Several products may share a style number: a live one comes first, then
// the lowest id, so a code always finds the same product.
const char *const StyleOrder = " order by case when coalesce(FDel, 0) = 0 then 0 else 1 end, FItemID";

// The column name is pasted into the SQL, so it must be a fixed name from the code; the value is
// bound. StyleOrder is added for FProductNo alone, and the comparison is exact, case included.
// Colour, size and sizeId are left at their defaults for the caller to fill.
std::optional<ScanResult> productRow(db::Connection &cn, const QString &where, const QVariant &value)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FSizeID, FProductNo, FName, FRetailPrice_1 from t_ICItem "
                                              "where %1 = ?%2 limit 1")
                                   .arg(where, where == QLatin1String("FProductNo") ? QLatin1String(StyleOrder)
                                                                                    : QLatin1String("")),
                               {value});
    if (rs->Eof()) return std::nullopt;
    ScanResult r;
    r.itemId = rs->value("FItemID").toInt();
    r.sizeGroupId = rs->value("FSizeID").toInt();
    r.productNo = rs->value("FProductNo").toString();
    r.name = rs->value("FName").toString();
    r.retailPrice = Currency::fromVariant(rs->value("FRetailPrice_1"));
    return r;
}

}  // namespace

// The FOrder sort matters: SplitCode stops at the first rule of fitting length.
db::RecordsetPtr ReadSplitRules()
{
    db::RecordsetPtr rules;
    RunDataStep([&] {
        db::Connection cn(GetConnString());
        rules = cn.OpenRecordset(QStringLiteral("select * from t_icitem_barcode_split order by FOrder"));
    });
    return rules;
}

// strpos, not LIKE: the code is text to find, never a pattern. The
// colour of t_Color c and the size of t_Size s joined to t_ICItem i whose
// codes are the bound value (given twice).
const char *const ColorCodeMatch = "(c.FNumber = ? or strpos(c.FNumber, '/' || ?) > 0)";
// The commas around the code stop partial hits: "3" is not found in ",34,35,". The list therefore
// needs its outer commas too, as "35" is not found in "34,35".
const char *const SizeCodeMatch = "s.FParentID > 0 and (s.FSplitBarCode = ? or strpos(s.FSplitBarCode, ',' || ? || ',') > 0)";

QString ColorOfCode(const QString &code, int itemId)
{
    db::Connection cn(GetConnString());
    return ColorOfCode(cn, code, itemId);
}

QString ColorOfCode(db::Connection &cn, const QString &code, int itemId)
{
    // The product id is bound first because its placeholder stands before the inserted fragment.
    return firstText(cn,
                     QStringLiteral("select c.FColor from t_Color c where c.FItemID = ? and %1 limit 1")
                         .arg(QLatin1String(ColorCodeMatch)),
                     {itemId, code, code});
}

QString SizeOfSplitCode(const QString &code, int itemId)
{
    db::Connection cn(GetConnString());
    return SizeOfSplitCode(cn, code, itemId);
}

QString SizeOfSplitCode(db::Connection &cn, const QString &code, int itemId)
{
    // The size group is reached through the product's FSizeID, so the same split code can name
    // different sizes for products of different groups.
    return firstText(cn,
                     QStringLiteral("select s.FName from t_Size s join t_ICItem i on i.FSizeID = s.FParentID "
                                    "where i.FItemID = ? and %1 limit 1")
                         .arg(QLatin1String(SizeCodeMatch)),
                     {itemId, code, code});
}

int FindStyleProduct(const QString &productNo)
{
    db::Connection cn(GetConnString());
    return FindStyleProduct(cn, productNo);
}

int FindStyleProduct(db::Connection &cn, const QString &productNo)
{
    const auto found = productRow(cn, QStringLiteral("FProductNo"), productNo);
    return found ? found->itemId : 0;
}

// Moves the cursor of the caller's recordset and leaves it on the matching rule, or at the end
// when none fits. With FSumLen 8, product from 1 length 4, colour from 5 length 2 and size from 7
// length 2, "A1230135" gives "A123", "01" and "35".
std::optional<SplitPieces> SplitCode(const QString &code, db::Recordset &splitRules, DecodeOrder order)
{
    if (splitRules.RecordCount() == 0) return std::nullopt;
    for (splitRules.MoveFirst(); !splitRules.Eof(); splitRules.MoveNext()) {
        // A Null field reads as 0, which the tests below treat as a missing piece.
        auto rule = [&](const char *f) { return splitRules.value(QLatin1String(f)).toInt(); };
        if (rule("FSumLen") != code.size()) continue;
        const bool scanning = order == DecodeOrder::Scanning;
        SplitPieces pieces;
        pieces.productNo = cut(code, rule("FProductNoFrom"), rule("FProductNoLen"));
        // The two tests differ on half-filled rules. With FColorFrom 0 and FColorLen 2, scanning
        // calls cut and raises its error, while the sale order skips the colour. With FColorFrom 5
        // and FColorLen 0, scanning skips it, while the sale order returns a colour that is
        // present but empty.
        if (scanning ? rule("FColorLen") != 0 : rule("FColorFrom") > 0)
            pieces.color = cut(code, rule("FColorFrom"), rule("FColorLen"));
        if (scanning ? rule("FSizeLen") != 0 : rule("FSizeFrom") > 0)
            pieces.size = cut(code, rule("FSizeFrom"), rule("FSizeLen"));
        return pieces;
    }
    return std::nullopt;
}

namespace {

// The barcode table row of a code: values the code, its first characters
// (the code again outside the sale order) and the code.
QString barCodeRowSql(DecodeOrder order)
{
    // Both forms keep the same columns and three placeholders, so callers bind the same way
    // whichever order they ask for.
    const bool sale = order == DecodeOrder::Sale;
    // The scanning window takes only rows whose product exists; the sale
    // grid finds out when it reads the product's sale data. A whole-code
    // row comes before one of the first 7 characters.
    return QStringLiteral("select b.FItemID, b.FColor, coalesce(b.FSizeID, 0) as FSizeID, "
                          "coalesce((select s.FName from t_Size s where s.FItemID = b.FSizeID%1 "
                          "limit 1), '') as FSize from t_ICItem_BarCode b%2 "
                          "where b.FBarCode = ? or b.FBarCode = ? "
                          "order by case when b.FBarCode = ? then 0 else 1 end limit 1")
        .arg(sale ? QStringLiteral(" and s.FParentID > 0") : QString(),
             sale ? QString() : QStringLiteral(" join t_ICItem i on i.FItemID = b.FItemID"));
}

}  // namespace

std::optional<BarCodeRow> FindBarCodeRow(const QString &code, DecodeOrder order)
{
    db::Connection cn(GetConnString());
    return FindBarCodeRow(cn, code, order);
}

std::optional<BarCodeRow> FindBarCodeRow(db::Connection &cn, const QString &code, DecodeOrder order)
{
    const bool sale = order == DecodeOrder::Sale;
    // For "12345670135" the sale order also accepts a row for "1234567"; the third value feeds the
    // sort that prefers the whole code. A code of 7 characters or fewer has no shorter form to
    // fall back on.
    auto rs = cn.OpenRecordset(barCodeRowSql(order), {code, sale ? code.left(7) : code, code});
    if (rs->Eof()) return std::nullopt;
    return BarCodeRow{rs->value("FItemID").toInt(), rs->value("FColor").toString(), rs->value("FSize").toString(),
                      rs->value("FSizeID").toInt()};
}

// Each step falls through to the next when it finds no product, so a code whose length fits a rule
// may still be found in the barcode table. An error raised by a faulty rule ends the decoding
// instead.
std::optional<ScanResult> DecodeBarCode(const QString &code, db::Recordset &splitRules)
{
    db::Connection cn(GetConnString());
    // 1. A composed code, under the first rule of its length only; deleted
    //    products too.
    if (const auto pieces = SplitCode(code, splitRules, DecodeOrder::Scanning)) {
        if (auto found = productRow(cn, QStringLiteral("FProductNo"), pieces->productNo)) {
            // A colour code without a match leaves the colour empty but keeps the product.
            if (pieces->color) found->color = ColorOfCode(*pieces->color, found->itemId);
            if (pieces->size) found->size = SizeOfSplitCode(*pieces->size, found->itemId);
            auto size = cn.OpenRecordset(QStringLiteral("select FItemID from t_Size where FParentID = ? and FName = ? "
                                                        "limit 1"),
                                         {found->sizeGroupId, found->size});
            // Without a match sizeId stays unset, which callers can tell from the 0 that the later
            // steps use for no size.
            if (!size->Eof()) found->sizeId = size->value(0).toInt();
            // Finding the product settles the code, even with colour or size unresolved; the
            // barcode table is not asked.
            return found;
        }
    }
    // 2. The barcode table.
    if (const auto row = FindBarCodeRow(code, DecodeOrder::Scanning)) {
        if (auto found = productRow(cn, QStringLiteral("FItemID"), row->itemId)) {
            found->color = row->color;
            found->sizeId = row->sizeId;
            found->size = row->size;
            return found;
        }
    }
    // 3. The product's own barcode.
    auto found = productRow(cn, QStringLiteral("FBarCode_Ikpo"), code);
    if (found) found->sizeId = 0;
    return found;
}

std::optional<SaleBarCodeHit> FindSaleBarCode(const QString &code)
{
    const auto row = FindBarCodeRow(code, DecodeOrder::Sale);
    if (!row) return std::nullopt;
    return SaleBarCodeHit{row->itemId, row->color, row->size};
}

std::optional<SplitPieces> SplitSaleCode(const QString &code, db::Recordset &splitRules)
{
    return SplitCode(code, splitRules, DecodeOrder::Sale);
}

// The limit of 2 on products is enough to tell one match from several: three matches still give
// FScanCount 2. Detail is then asked for with an empty id, and the left join keeps the row when no
// detail comes back. Style numbers are compared without regard to case here, unlike in productRow.
db::RecordsetPtr ReadSaleScan(const QString &code, const QString &productCode, const QString &colorCode,
                              const QString &sizeCode, const QString &stockName)
{
    // The product look-up runs only when the barcode table has no row.
    const QString sql = QStringLiteral(
        "with b as (%1), "
        "p as (select i.FItemID from t_ICItem i where not exists (select 1 from b) "
        "and (i.FBarCode_Ikpo = ? or lower(i.FProductNo) = lower(?)) and coalesce(i.FDel, 0) = 0 limit 2), "
        "h as (select 1 as FKind, 1::bigint as FCount, b.FItemID, coalesce(b.FColor, '')::text as FColor, "
        "b.FSize::text as FSize from b "
        "union all select 2, count(*) over (), p.FItemID, "
        "coalesce((select c.FColor from t_Color c where c.FItemID = p.FItemID and %2 limit 1), '')::text, "
        "coalesce((select s.FName from t_Size s join t_ICItem i on i.FSizeID = s.FParentID "
        "where i.FItemID = p.FItemID and %3 limit 1), '')::text from p "
        "order by 1 limit 1) "
        "select h.FKind as FScanKind, h.FCount as FScanCount, h.FItemID as FScanItemID, h.FColor as FScanColor, "
        "h.FSize as FScanSize, d.* from h "
        "left join lateral sp_GetPosItemDetail(?, case when h.FCount = 1 then h.FItemID::text else '' end) d on true")
        .arg(barCodeRowSql(DecodeOrder::Sale), QLatin1String(ColorCodeMatch), QLatin1String(SizeCodeMatch));
    db::Connection cn(GetConnString());
    // Values follow the placeholders of the assembled text: three for the barcode row, two for the
    // product, two for the colour, two for the size, then the stock name. A placeholder added to a
    // shared fragment shifts everything after it.
    auto rs = cn.OpenRecordset(sql, {code, code.left(7), code, productCode, productCode, colorCode, colorCode,
                                     sizeCode, sizeCode, stockName});
    // Must come before the return, because cn is local and the recordset outlives it.
    rs->Detach();
    return rs;
}

}  // namespace zq::billgrid
