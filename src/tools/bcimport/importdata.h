#pragma once
// The barcode import's data step: a sheet's rows written into
// t_ICItem_BarCode, linked to their product and size, all in one
// transaction or nothing.

#include "sheet/sheet.h"

#include <QString>

namespace zq::bcimport {

// The four target fields in order: 货号, 颜色, 尺码, 条形码.
enum Field { ProductNo = 0, Color = 1, Size = 2, BarCode = 3, FieldCount = 4 };

struct FieldMap {
    QString column[FieldCount];   // the sheet column read for each field
    bool read[FieldCount] = {true, true, true, true};
};

// Imports every row (right B42). A row whose barcode is blank is passed
// over and counted in `passedOver`. Every row is checked first; a bad one is
// named by its row number in the sheet (the header is row 1) and the field,
// all of them in one message, and then nothing is written. A row is bad when
// its barcode comes twice, its style number names no product, its colour is
// not one of the product's colours or its size not in the product's size
// group (blank ones name none), or its barcode is already in use on another
// product or another colour and size: a code in use is never moved. A field
// not read is not written: new rows get it empty, existing rows keep theirs.
// A barcode links to the first product of its style number by code that is
// not deleted. Returns the rows written.
int importBarcodes(const QString &connString, int userId, const sheet::Sheet &sheet, const FieldMap &map,
                   int *passedOver = nullptr);

}  // namespace zq::bcimport
