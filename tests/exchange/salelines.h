/*
 * Builds a one-row recordset in memory, with no query behind it. The columns are appended first,
 * then the set is opened, and the single row is added, filled and stored before the cursor returns
 * to it. The caller shares ownership through the returned pointer.
 */
#pragma once
// The one line of a counter sale in the shape PosData::SaveData reads it:
// `qty` pieces of `item` at `price`, no size, colour, saler or reference.

#include "core/currency.h"
#include "db/recordset.h"

#include <memory>

namespace exchangetest {

inline zq::db::RecordsetPtr saleLine(int item, const zq::Currency &qty, const zq::Currency &price,
                                     const zq::Currency &unitCost)
{
    using zq::db::DataType;
    auto lines = std::make_shared<zq::db::Recordset>();
    for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        lines->Fields().Append(QString::fromLatin1(name), DataType::Integer);
    lines->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
        lines->Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull, 18, 4);
    lines->Open();
    lines->AddNew();
    // FItemID is left out of this list because it takes the real product below; the other
    // whole-number columns hold 0, not Null.
    for (const char *name : {"FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        (*lines)[QString::fromLatin1(name)] = 0;
    (*lines)["FItemID"] = item;
    (*lines)["FColor"] = QString();
    (*lines)["FQty"] = QVariant::fromValue(qty);
    for (const char *name : {"FPrice", "FRetailPrice"}) (*lines)[QString::fromLatin1(name)] = QVariant::fromValue(price);
    // Retail price and price are the same here, so both amounts agree with the rate of 100. The
    // sign of the quantity carries through: -1 at 49.87 gives -49.87, a return.
    for (const char *name : {"FAmount", "FRetailAmount"}) (*lines)[QString::fromLatin1(name)] = QVariant::fromValue(qty * price);
    (*lines)["FZkRate"] = QVariant::fromValue(zq::Currency(100));
    (*lines)["FUnitCost"] = QVariant::fromValue(unitCost);
    lines->Update();
    lines->MoveFirst();
    return lines;
}

}  // namespace exchangetest
