#pragma once

namespace zq::pos {

// Registers ZqPos_Ikpnu.RunPos.
void registerPosComponents();

}  // namespace zq::pos
