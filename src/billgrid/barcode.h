#pragma once
// Turning a scanned or typed code into a product, a colour and a size. One
// decoder with two orders:
// - the scanning window's: a composed code under its split rule, then the
//   barcode table's whole code, then the product's own barcode;
// - the sale grid's: the barcode table's whole code, else its first 7
//   characters, then the split rule's pieces, then one live product by
//   product barcode or style number.
// In both the code is taken as entered and the first rule by FOrder whose
// FSumLen is the code's length decides; no later rule is tried.

#include "core/currency.h"
#include "db/recordset.h"

#include <QString>
#include <optional>

namespace zq::db { class Connection; }

namespace zq::billgrid {

enum class DecodeOrder { Scanning, Sale };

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
// and R/012), and the size of its group whose split code is `code` ("35"
// matches 35 and ,34,35,). `%` and `_` in a code match only themselves.
// The steps that take a connection run on the caller's account set, not the
// module's.
QString ColorOfCode(const QString &code, int itemId);
QString SizeOfSplitCode(const QString &code, int itemId);
QString ColorOfCode(db::Connection &cn, const QString &code, int itemId);
QString SizeOfSplitCode(db::Connection &cn, const QString &code, int itemId);

// The product of a style number: a live one before a deleted one, then the
// lowest FItemID; deleted products are still found. 0 when none.
int FindStyleProduct(const QString &productNo);
int FindStyleProduct(db::Connection &cn, const QString &productNo);

// The pieces the rule of a code cuts from it. The scanning order takes a
// colour piece when FColorLen is not 0 and a size piece when FSizeLen is
// not 0; the sale order when FColorFrom and FSizeFrom are above 0. Nothing
// when no rule has the code's length; a start below 1 or a negative length
// is refused as a fault of the rule.
struct SplitPieces {
    QString productNo;
    std::optional<QString> color, size;
};
std::optional<SplitPieces> SplitCode(const QString &code, db::Recordset &splitRules, DecodeOrder order);

// A barcode table row of a live or deleted product: the whole code (and,
// in the sale order, after it the code's first 7 characters), with the
// row's colour, size id and size name.
struct BarCodeRow {
    int itemId = 0;
    QString color, size;
    int sizeId = 0;
};
std::optional<BarCodeRow> FindBarCodeRow(const QString &code, DecodeOrder order);
std::optional<BarCodeRow> FindBarCodeRow(db::Connection &cn, const QString &code, DecodeOrder order);

// The scanning order, whole. Nothing when no product has the code.
std::optional<ScanResult> DecodeBarCode(const QString &code, db::Recordset &splitRules);

// The sale grid's steps, as it calls them.
struct SaleBarCodeHit {
    int itemId = 0;
    QString color, size;
};
std::optional<SaleBarCodeHit> FindSaleBarCode(const QString &code);
std::optional<SplitPieces> SplitSaleCode(const QString &code, db::Recordset &splitRules);

// The sale grid's whole look-up of a scanned code in one statement: the
// barcode table row of `code` (FScanKind 1, as FindSaleBarCode), else the
// live products whose product barcode or style number is `productCode`
// (FScanKind 2, FScanCount of them, two at most) with the colour of
// `colorCode` and the size of `sizeCode` as ColorOfCode and
// SizeOfSplitCode find them; FScanItemID, FScanColor, FScanSize, then the
// columns of sp_GetPosItemDetail for the one product found (Null when it
// is no live product). No row when nothing has the code.
db::RecordsetPtr ReadSaleScan(const QString &code, const QString &productCode, const QString &colorCode,
                              const QString &sizeCode, const QString &stockName);

}  // namespace zq::billgrid
