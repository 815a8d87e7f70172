#pragma once

namespace zq::billgrid {

// Registers ZqTable_IkpoNu.Bill and ZqTable_IkpoNu.LsBill.
void registerBillGridComponents();

}  // namespace zq::billgrid
