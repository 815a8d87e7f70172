#pragma once

namespace zq::archive {

// Registers the archive browser's classes: XqdItemGy.ViewItem, the item
// picker XqdItemGy.SearchItem, the group tree XqdItemGroup.atvItem and the
// code viewer ZqItem_Code.EditCode; and lets captioned look-up boxes find
// a typed name or code in t_Item.
void registerBrowserComponents();

}  // namespace zq::archive
