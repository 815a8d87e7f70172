#pragma once
// The stock reports' names for the shared size matrix.

#include "common/sizematrix.h"

namespace zq::stockreport::Internal {

using common::buildMatrixColumns;
using common::buildSizeHeader;
using common::fillSizeMatrix;
using common::MatrixRecord;
using common::readSizeGroups;
using common::SizeHeader;
using common::SizeName;
using common::sizeColumn;
using common::TailColumn;

}  // namespace zq::stockreport::Internal
