#pragma once
// Layout of the tables that wordtable_gen.py writes at build time; only
// wordtable.cpp reads them.

#include <cstddef>

namespace zq::archive::wordtable_data {

// Parallel arrays sorted by code point. The initials hold '.' for "no
// reading"; each wubi code takes four places, padded with '.'.
extern const std::size_t kCount;
extern const char32_t kChars[];
extern const char kInitials[];
extern const char kWubi[];

// The phrases of one length in UTF-16 units, sorted by their units: `count`
// phrases of `units` units each in `text`, and in `initials` the pinyin
// initials of each (one per character, padded with '.' to `units` places).
struct PhraseGroup {
    int units;
    int count;
    const char16_t *text;
    const char *initials;
};

extern const std::size_t kPhraseGroupCount;
extern const PhraseGroup kPhraseGroups[];

}  // namespace zq::archive::wordtable_data
