#pragma once
// Counts a handheld data collector wrote, brought into a stock take: the
// file read into barcodes and quantities, each distinct barcode decoded to a
// product, colour and size, and the count lines built from them for the
// count-entry grid. Nothing of it is written to the database.
//
// The collector file: UTF-8 where its bytes are UTF-8 (a byte-order mark
// dropped), else GB18030. A line ends at CR LF, LF or a lone CR. A line
// without "," is skipped (trailers, empty lines), and so is a first line
// with "," whose quantity holds no digit (a heading, "条码,数量"); fields are
// cut at "," with no quoting, blanks and tabs around a field dropped. A used
// line holds a non-empty barcode and a quantity the count's cell would take
// typed (whole pieces, negative too, inside a quantity's range) at the
// chosen 1-based positions. The first line that does not refuses the file,
// naming its line and field, before anything reaches the grid.

#include "core/currency.h"
#include "db/recordset.h"

#include <QString>
#include <optional>
#include <vector>

namespace zq::stocktake {

struct CollectorLine {
    QString barCode;
    Currency qty;
};

// The used lines of the file in file order. zq::Error "导入文件第N行格式不正确：
// <line>（<what is wrong>）" at the first bad used line; a file that cannot
// be read raises its own error.
std::vector<CollectorLine> ReadCollectorFile(const QString &path, int barCodePosition, int qtyPosition);
// The same on the file's bytes.
std::vector<CollectorLine> ParseCollectorText(const QByteArray &bytes, int barCodePosition, int qtyPosition);

// One distinct barcode, its summed quantity and what it decoded to.
struct ImportedCode {
    QString barCode;
    Currency qty;
    int itemId = 0;   // 0: no product
    QString number, name, productNo, color, size;
    int sizeGroupId = 0;   // the product's size group; 0 also for none (NULL)
    int sizeId = 0;
    Currency retailPrice;
    // "成功" or "失败".
    QString status() const;
    bool resolved() const { return status() == QStringLiteral("成功"); }
};

// Sums the lines by barcode and decodes each barcode once, as the scanning
// window does: its split rule (the first rule of its length by FOrder), the
// product of the style number, the colour and size of the codes; when the
// rule finds no product, the barcode table's whole code. Ordered by barcode.
// `splitRules` is the table t_icitem_barcode_split by FOrder.
std::vector<ImportedCode> ResolveCollectorLines(const QString &connString, const std::vector<CollectorLine> &lines,
                                                db::Recordset &splitRules);

// The split rules, read once per import window.
db::RecordsetPtr ReadImportSplitRules(const QString &connString);

// What the count-entry grid loads: one line per product by its FNumber
// (fields of the grid's lines; FPrice by the account set's cost style:
// the average cost FPjCost when it keeps monthly averages, else the
// purchase price FPurPrice) and the colour and size rows of the sized
// products, one per colour and size, joined to their line by a new line
// key, the sizes of one colour under one colour entry (1, 2, ... by the
// colour's first appearance). A product without sizes has no row: the save
// writes its size-0 row.
struct CountLines {
    db::RecordsetPtr lines, details;
};
CountLines BuildCountLineSets(const QString &connString, const std::vector<ImportedCode> &codes);

}  // namespace zq::stocktake
