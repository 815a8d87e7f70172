#include "archive/wordtable.h"

#include <algorithm>

// Parallel arrays written by wordtable_gen.py, sorted by code point. The
// initials hold '.' for "no reading"; each wubi code takes four places,
// padded with '.'.
namespace zq::archive::wordtable_data {
extern const std::size_t kCount;
extern const char32_t kChars[];
extern const char kInitials[];
extern const char kWubi[];
}  // namespace zq::archive::wordtable_data

namespace zq::archive::wordtable {

namespace data = wordtable_data;
constexpr std::size_t kWubiWidth = 4;
constexpr char kNone = '.';

std::optional<Entry> find(char32_t ch)
{
    const char32_t *end = data::kChars + data::kCount;
    const char32_t *it = std::lower_bound(data::kChars, end, ch);
    if (it == end || *it != ch) return std::nullopt;
    const std::size_t i = std::size_t(it - data::kChars);

    Entry e;
    if (data::kInitials[i] != kNone) e.pinyinInitial = data::kInitials[i];
    const char *code = data::kWubi + i * kWubiWidth;
    std::size_t len = 0;
    while (len < kWubiWidth && code[len] != kNone) ++len;
    e.wubi = QLatin1StringView(code, qsizetype(len));
    return e;
}

std::size_t size()
{
    return data::kCount;
}

}  // namespace zq::archive::wordtable
