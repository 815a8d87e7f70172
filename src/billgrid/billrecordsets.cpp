/*
 * Builds the two recordset layouts a bill is filled into and appends records to the second. Both
 * builders define their columns before Open and hand back an open, empty recordset. Records of the
 * two are tied together by FRowKey.
 */
#include "billgrid/billrecordsets.h"

namespace zq::billgrid {

using db::DataType;

db::RecordsetPtr NewBillLineRs()
{
    auto rs = std::make_shared<db::Recordset>();
    auto f = rs->Fields();
    // Passed as the attribute argument of the columns below; FMemo alone leaves that argument to
    // Append's default.
    const int notNull = db::FieldAttribute::None;
    f.Append(QStringLiteral("FItemID"), DataType::Integer, 0, notNull);
    f.Append(QStringLiteral("FQty"), DataType::Currency, 0, notNull);
    f.Append(QStringLiteral("FPrice"), DataType::Currency, 0, notNull);
    f.Append(QStringLiteral("FAmount"), DataType::Currency, 0, notNull);
    f.Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    // 50 wide here but 255 in the detail recordset, so a key used in both has to fit the narrower
    // column.
    f.Append(QStringLiteral("FRowKey"), DataType::VarChar, 50, notNull);
    f.Append(QStringLiteral("FAskSize"), DataType::Boolean, 0, notNull);
    f.Append(QStringLiteral("FZkRate"), DataType::Currency, 0, notNull);
    f.Append(QStringLiteral("FRetailPrice"), DataType::Currency, 0, notNull);
    f.Append(QStringLiteral("FRetailAmount"), DataType::Currency, 0, notNull);
    f.Append(QStringLiteral("FHisPrice"), DataType::Currency, 0, notNull);
    rs->Open();
    return rs;
}

db::RecordsetPtr NewBillDetailRs()
{
    auto rs = std::make_shared<db::Recordset>();
    auto f = rs->Fields();
    f.Append(QStringLiteral("FRowKey"), DataType::VarChar, 255);
    f.Append(QStringLiteral("FItemID"), DataType::Integer);
    f.Append(QStringLiteral("FColor"), DataType::VarChar, 255);
    f.Append(QStringLiteral("FColorEntryID"), DataType::Integer);
    f.Append(QStringLiteral("FSizeID"), DataType::Integer);
    // AddDetailRecord writes these columns by name, so a renamed column has to change there too.
    f.Append(QStringLiteral("Fqty"), DataType::Currency);
    f.Append(QStringLiteral("FDel"), DataType::Integer);
    rs->Open();
    return rs;
}

void AddDetailRecord(db::Recordset &rs, const QString &rowKey, int itemId, const QString &color, int colorEntryId,
                     int sizeId, const Currency &qty)
{
    // The values belong to the new record until Update stores it, so all seven columns are set in
    // between.
    rs.AddNew();
    rs.setValue("FRowKey", rowKey);
    rs.setValue("FItemID", itemId);
    rs.setValue("FColor", color);
    rs.setValue("FColorEntryID", colorEntryId);
    rs.setValue("FSizeID", sizeId);
    rs.setValue("Fqty", qty.toVariant());
    rs.setValue("FDel", 0);
    rs.Update();
}

}  // namespace zq::billgrid
