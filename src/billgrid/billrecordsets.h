#pragma once
// The two in-memory recordsets a stock bill travels in from the line grid
// to the bill data layer: the line recordset (one record per grid line with
// a product) and the colour by size recordset (the split of those lines).
// Quantities, prices and amounts are exact decimals, never doubles.

#include "db/recordset.h"

namespace zq::billgrid {

// FItemID, FQty, FPrice, FAmount, FMemo, FRowKey, FAskSize, FZkRate,
// FRetailPrice, FRetailAmount, FHisPrice; opened empty, bound to nothing.
db::RecordsetPtr NewBillLineRs();
// FRowKey, FItemID, FColor, FColorEntryID, FSizeID, Fqty, FDel.
db::RecordsetPtr NewBillDetailRs();

// Appends one live colour/size record.
void AddDetailRecord(db::Recordset &rs, const QString &rowKey, int itemId, const QString &color, int colorEntryId,
                     int sizeId, const Currency &qty);

}  // namespace zq::billgrid
