#pragma once
// The garment build's bill body: one row per style number and colour, the
// quantity of each size under its position in the caption row of the
// product's size group; unit, retail price and amount, discount, price,
// amount and memo; "A100(小计)" (its style number) after a style of several rows and "总合计" at
// the end when totalling by style. Widths from the template decide which
// columns print.

#include "tdprint/bodytable.h"
#include "tdprint/tdtemplate.h"

namespace zq::tdprint::garment {

struct GarmentBodyOptions {
    bool totalProductNo = false;    // subtotal and grand total rows
    bool settlementTitles = false;  // "结算价", "结算额", "标价", "标价金额"
};

// Order lines for the orders and their templates (11, 111, 21, 211) only:
// an other receipt (1151) keeps stock lines.
bool isGarmentOrderKind(int tranType);

// The user's "frmTDFmtSelect.Check3" switch.
bool storedSettlementTitles();

// Rows come ordered by style number, a style's colours together. Every row
// is closed alike from the exact sums of its lines; a line whose size has
// no column still counts in its row and the totals.
BodyTable buildGarmentBody(db::Recordset &rows, const QList<BillSize> &sizes, const TemplateRow &t,
                           const GarmentBodyOptions &options);

}  // namespace zq::tdprint::garment
