#pragma once
// The tables behind the short codes: for each Chinese character its pinyin
// initial and its wubi 86 code, and the phrases whose reading decides how a
// character with several readings is read (银行 is yin hang, 行走 xing zou).
// They are generated when the program is built, from Debian's
// rime-data-pinyin-simp (pinyin_simp.dict.yaml: phrases, and the most used
// reading of each character), unicode-data (Unihan readings, for characters
// that dictionary lacks) and rime-data-wubi (wubi86.dict.yaml: the full code
// of each character), and compiled in, so there is no word file to ship or
// open.

#include <QLatin1StringView>
#include <QStringView>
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

struct Phrase {
    qsizetype length = 0;       // in UTF-16 units
    QLatin1StringView initials; // upper-case, one per character
};

// The longest phrase of two or more characters that `text` begins with, or
// none.
std::optional<Phrase> longestPhrase(QStringView text);

// The longest of the trade's own words (colours, parts of shoes and
// garments, stock terms) that `text` begins with, or none. These are words
// whose characters' most used reading is not theirs and which the phrase
// dictionary lacks (系带 is ji dai, 浅咖 qian ka); they are read before it.
std::optional<Phrase> tradePhrase(QStringView text);

}  // namespace zq::archive::wordtable
