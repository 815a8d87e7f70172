#pragma once

namespace zq::archive {

// Registers the archive tool dialogs that other windows open by program
// identifier on the common library: XqdItemGy.frmDefineField, frmMove,
// frmExtend, frmMoveGroup and frmGenNumber.
void registerArchiveToolComponents();

}  // namespace zq::archive
