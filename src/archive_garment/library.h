#pragma once
// The garment build of the archive library (ZqItem_Ikpo): the same data
// layer and windows as the common build, with its own numbering, rights
// texts and error numbers, and one set of state of its own.

#include "archive/library.h"
#include "archive/options.h"

namespace zq::garment {

// What the garment build sets apart from the common build.
archive::Options garmentOptions();

// The garment build's library state, one per process.
archive::Library &garmentLibrary();

}  // namespace zq::garment
