#pragma once
// Registers the controls of this part under their program identifiers:
// "XqdSuperControl.SuperTextbox", "XqdSuperControl.SuperAdjust",
// "NuvTip.NuvctlLable".

namespace zq::ui {

void registerUiComponents();

}  // namespace zq::ui
