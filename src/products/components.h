#pragma once

namespace zq::products {

// Registers the product library's classes under ZqIkp_BaseItem.*, and the
// category tree ZqikpBzb_Group.ctlGroup.
void registerProductComponents();

}  // namespace zq::products
