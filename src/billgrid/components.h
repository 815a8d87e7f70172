#pragma once

namespace zq::billgrid {

// Registers ZqTable_IkpoNu.Bill.
void registerBillGridComponents();

}  // namespace zq::billgrid
