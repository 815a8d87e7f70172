#pragma once
// The character table behind the short codes: for each Chinese character its
// pinyin initial and its wubi 86 code. It is generated when the program is
// built, from Debian's unicode-data (Unihan readings: the first kMandarin
// reading, or the first dictionary reading when there is none) and
// rime-data-wubi (wubi86.dict.yaml: the full code of each character), and
// compiled in, so there is no word file to ship or open.

#include <QLatin1StringView>
#include <cstddef>
#include <optional>

namespace zq::archive::wordtable {

struct Entry {
    char pinyinInitial = 0;  // 'A'..'Z', 0 when the character has no reading
    QLatin1StringView wubi;  // upper-case wubi 86 code, empty when it has none
};

// The entry of a character (a Unicode code point), or none when the table
// does not hold it (letters, digits, punctuation, unknown characters).
std::optional<Entry> find(char32_t ch);

// Number of characters in the table.
std::size_t size();

}  // namespace zq::archive::wordtable
