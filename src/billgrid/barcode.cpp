#include "billgrid/barcode.h"

#include "billgrid/module.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billgrid {

namespace {

QString cut(const QString &code, int from, int length)
{
    if (from < 1 || length < 0) throw Error(err::DataLayer, QStringLiteral("条码拆分规则的起始位置或长度不正确！"));
    return code.mid(from - 1, length);
}

QString firstText(db::Connection &cn, const QString &sql, const QVariantList &values)
{
    auto rs = cn.OpenRecordset(sql, values);
    return rs->Eof() ? QString() : rs->value(0).toString();
}

std::optional<ScanResult> productRow(db::Connection &cn, const QString &where, const QVariant &value)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FSizeID, FProductNo, FName, FRetailPrice_1 from t_ICItem "
                                              "where %1 = ? limit 1")
                                   .arg(where),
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

db::RecordsetPtr ReadSplitRules()
{
    db::RecordsetPtr rules;
    RunDataStep([&] {
        db::Connection cn(GetConnString());
        rules = cn.OpenRecordset(QStringLiteral("select * from t_icitem_barcode_split order by FOrder"));
    });
    return rules;
}

QString ColorOfCode(const QString &code, int itemId)
{
    db::Connection cn(GetConnString());
    return firstText(cn,
                     QStringLiteral("select FColor from t_Color where FItemID = ? and "
                                    "(FNumber = ? or strpos(FNumber, '/' || ?) > 0) limit 1"),
                     {itemId, code, code});
}

QString SizeOfSplitCode(const QString &code, int itemId)
{
    db::Connection cn(GetConnString());
    return firstText(cn,
                     QStringLiteral("select s.FName from t_Size s join t_ICItem i on i.FSizeID = s.FParentID "
                                    "where i.FItemID = ? and s.FParentID > 0 and "
                                    "(s.FSplitBarCode = ? or strpos(s.FSplitBarCode, ',' || ? || ',') > 0) limit 1"),
                     {itemId, code, code});
}

std::optional<SaleBarCodeHit> FindSaleBarCode(const QString &code)
{
    db::Connection cn(GetConnString());
    auto rs = cn.OpenRecordset(QStringLiteral("select b.FItemID, b.FColor, "
                                              "coalesce((select s.FName from t_Size s where s.FItemID = b.FSizeID "
                                              "and s.FParentID > 0 limit 1), '') as FSize "
                                              "from t_ICItem_BarCode b where b.FBarCode = ? or b.FBarCode = ? "
                                              "order by case when b.FBarCode = ? then 0 else 1 end limit 1"),
                               {code, code.left(7), code});
    if (rs->Eof()) return std::nullopt;
    return SaleBarCodeHit{rs->value("FItemID").toInt(), rs->value("FColor").toString(), rs->value("FSize").toString()};
}

std::optional<SplitPieces> SplitSaleCode(const QString &code, db::Recordset &splitRules)
{
    if (splitRules.RecordCount() == 0) return std::nullopt;
    for (splitRules.MoveFirst(); !splitRules.Eof(); splitRules.MoveNext()) {
        auto rule = [&](const char *f) { return splitRules.value(QLatin1String(f)).toInt(); };
        if (rule("FSumLen") != code.size()) continue;
        SplitPieces pieces;
        if (rule("FColorFrom") > 0) pieces.color = cut(code, rule("FColorFrom"), rule("FColorLen"));
        if (rule("FSizeFrom") > 0) pieces.size = cut(code, rule("FSizeFrom"), rule("FSizeLen"));
        pieces.productNo = cut(code, rule("FProductNoFrom"), rule("FProductNoLen"));
        return pieces;
    }
    return std::nullopt;
}

std::optional<ScanResult> DecodeBarCode(const QString &code, db::Recordset &splitRules)
{
    db::Connection cn(GetConnString());
    // 1. A composed code, under the first rule of its length only.
    if (splitRules.RecordCount() > 0) {
        for (splitRules.MoveFirst(); !splitRules.Eof(); splitRules.MoveNext()) {
            if (splitRules.value("FSumLen").toInt() != code.size()) continue;
            auto rule = [&](const char *f) { return splitRules.value(QLatin1String(f)).toInt(); };
            auto found = productRow(cn, QStringLiteral("FProductNo"),
                                    cut(code, rule("FProductNoFrom"), rule("FProductNoLen")));
            if (found) {
                if (rule("FColorLen") != 0) found->color = ColorOfCode(cut(code, rule("FColorFrom"), rule("FColorLen")), found->itemId);
                if (rule("FSizeLen") != 0) found->size = SizeOfSplitCode(cut(code, rule("FSizeFrom"), rule("FSizeLen")), found->itemId);
                auto size = cn.OpenRecordset(QStringLiteral("select FItemID from t_Size where FParentID = ? and FName = ? "
                                                            "limit 1"),
                                             {found->sizeGroupId, found->size});
                if (!size->Eof()) found->sizeId = size->value(0).toInt();
                return found;
            }
            break;
        }
    }
    // 2. The barcode table.
    auto bar = cn.OpenRecordset(QStringLiteral("select b.FItemID, b.FColor, coalesce(b.FSizeID, 0) as FSizeID, "
                                               "coalesce(s.FName, '') as FSize from t_ICItem_BarCode b "
                                               "join t_ICItem i on i.FItemID = b.FItemID "
                                               "left join t_Size s on s.FItemID = b.FSizeID where b.FBarCode = ? limit 1"),
                                {code});
    if (!bar->Eof()) {
        auto found = productRow(cn, QStringLiteral("FItemID"), bar->value("FItemID"));
        if (found) {
            found->color = bar->value("FColor").toString();
            found->sizeId = bar->value("FSizeID").toInt();
            found->size = bar->value("FSize").toString();
            return found;
        }
    }
    // 3. The product's own barcode.
    auto found = productRow(cn, QStringLiteral("FBarCode_Ikpo"), code);
    if (found) found->sizeId = 0;
    return found;
}

}  // namespace zq::billgrid
