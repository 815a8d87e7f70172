#pragma once

namespace zq::archive {

// Registers the creatable classes of the common archive library
// (XQDItemGy.MoveNumberPosition). The windows register with their own
// entry classes.
void registerArchiveComponents();

}  // namespace zq::archive
