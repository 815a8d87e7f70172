#pragma once

namespace zq::opening {

// ZqIkpnu_Init.RunInit and ZqIkpnu_Init.HandleData.
void registerInitComponents();

}  // namespace zq::opening
