#pragma once

namespace zq::products {

// Registers the product library's classes under ZqIkp_BaseItem.*.
void registerProductComponents();

}  // namespace zq::products
