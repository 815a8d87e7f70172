#pragma once
// The garment build of the archive library (ZqItem_Ikpo): the same data
// layer and windows as the common build, with its own numbering (three-
// character segments below the top), rights texts, handling of taken codes
// and repeated names, list form and department limit, and one set of state
// of its own. Its record store is archive::ItemData(garmentLibrary()).

#include "archive/library.h"
#include "archive/options.h"

namespace zq::garment {

// What the garment build sets apart from the common build.
archive::Options garmentOptions();

// The garment build's library state, one per process.
archive::Library &garmentLibrary();

}  // namespace zq::garment
