#pragma once
// An amount written in Chinese capital numerals, as bills print it: every
// place keeps its digit and unit, zeros included (100 is 壹佰零拾零元零角零分整).

#include "core/currency.h"

#include <QString>

namespace zq::common {

// The amount is rounded to 分 half away from zero first, so the words
// agree with the printed figure. A negative amount reads "负" + the words of its size. Ten or more
// integer digits after rounding raise zq::Error 0x800403E9.
QString capitalAmount(const Currency &amount);

// The receipt's spaced form: each numeral followed by two blanks where the
// full form writes its unit, and no "整" (123.45 is 壹  贰  叁  肆  伍  ).
// Same rounding, sign and range as the full form.
QString spacedCapitalAmount(const Currency &amount);

}  // namespace zq::common
