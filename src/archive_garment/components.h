#pragma once

namespace zq::garment {

// Registers the garment build's classes under ZqItem_Ikpo.*.
void registerGarmentComponents();

}  // namespace zq::garment
