#pragma once
// Turning a scanned code into a product, a colour and a size: by the split
// rules of composed codes, then by the barcode table, then by the product's
// own barcode.

#include "core/currency.h"
#include "db/recordset.h"

#include <QString>
#include <optional>

namespace zq::billgrid {

struct ScanResult {
    int itemId = 0;
    int sizeGroupId = 0;
    QString productNo, name, color, size;
    Currency retailPrice;
    std::optional<int> sizeId;   // nothing: a size name was sought and the group has none
};

// The split rules, read once per opening of a scanning window.
db::RecordsetPtr ReadSplitRules();

// The colour of the product whose code is `code` ("01" matches 01, R/01
// and R/012), and the size of its group whose split code is `code`.
QString ColorOfCode(const QString &code, int itemId);
QString SizeOfSplitCode(const QString &code, int itemId);

// Nothing when no product has the code.
std::optional<ScanResult> DecodeBarCode(const QString &code, db::Recordset &splitRules);

}  // namespace zq::billgrid
