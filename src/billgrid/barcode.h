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

// The sale grid's reading of a code. A barcode table row matching the whole
// code, else its first 7 characters: the product with the row's colour and
// size name.
struct SaleBarCodeHit {
    int itemId = 0;
    QString color, size;
};
std::optional<SaleBarCodeHit> FindSaleBarCode(const QString &code);

// The pieces a split rule cuts from a code: the first rule by FOrder whose
// FSumLen is the code's length decides, its colour piece when FColorFrom
// > 0 and its size piece when FSizeFrom > 0. Nothing when no rule has the
// length.
struct SplitPieces {
    QString productNo;
    std::optional<QString> color, size;
};
std::optional<SplitPieces> SplitSaleCode(const QString &code, db::Recordset &splitRules);

// Nothing when no product has the code.
std::optional<ScanResult> DecodeBarCode(const QString &code, db::Recordset &splitRules);

}  // namespace zq::billgrid
