/*
 * Finds single characters and phrases by binary search in sorted, compiled-in tables, and the
 * trade's own words by a plain scan of a short list. Results are views into static storage, so
 * there is nothing to free. Both phrase searches match only at the start of the text and return
 * the longest hit, with its length in UTF-16 units.
 */
#include "archive/wordtable.h"

#include "archive/wordtable_data.h"

#include <algorithm>
#include <string_view>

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
    // Codes are packed without terminators, so entry 2 takes places 8 to 11. A full four-letter
    // code has no '.' after it, which is why the loop below also stops at the width.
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

namespace {

// The index of the phrase of `group` that equals `key`, or -1.
int findInGroup(const data::PhraseGroup &group, std::u16string_view key)
{
    const auto at = [&group](int i) {
        return std::u16string_view(group.text + std::size_t(i) * std::size_t(group.units), std::size_t(group.units));
    };
    int lo = 0, hi = group.count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (at(mid) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo is now the first phrase not below the key, possibly one past the last, so the bound is
    // tested before at(lo) is read.
    return lo < group.count && at(lo) == key ? lo : -1;
}

}  // namespace

std::optional<Phrase> longestPhrase(QStringView text)
{
    // The groups are listed shortest first.
    for (std::size_t g = data::kPhraseGroupCount; g-- > 0;) {
        const data::PhraseGroup &group = data::kPhraseGroups[g];
        // The key takes `units` units straight from the text's buffer, so a shorter text must be
        // skipped first.
        if (text.size() < group.units) continue;
        const std::u16string_view key(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(group.units));
        const int i = findInGroup(group, key);
        if (i < 0) continue;
        const char *initials = group.initials + std::size_t(i) * std::size_t(group.units);
        // A character outside the basic plane takes two units but has one initial: such a
        // character plus an ordinary one gives length 3 and two letters, then a '.'.
        qsizetype letters = 0;
        while (letters < group.units && initials[letters] != kNone) ++letters;
        return Phrase{group.units, QLatin1StringView(initials, letters)};
    }
    return std::nullopt;
}

namespace {

struct TradeWord {
    const char16_t *text;
    const char *initials;
};

// Each with the reading the trade gives it.
constexpr TradeWord kTradeWords[] = {
    // colours
    {u"藏青", "ZQ"}, {u"藏蓝", "ZL"}, {u"咖色", "KS"}, {u"浅咖", "QK"}, {u"深咖", "SK"}, {u"奶咖", "NK"},
    // parts of shoes and garments
    {u"系带", "JD"}, {u"系扣", "JK"}, {u"系绳", "JS"}, {u"粘扣", "ZK"}, {u"卡腰", "QY"},
    // stock
    {u"调货", "DH"},
};

}  // namespace

std::optional<Phrase> tradePhrase(QStringView text)
{
    std::optional<Phrase> best;
    for (const TradeWord &w : kTradeWords) {
        const QStringView word(w.text);
        // Only a strictly longer word replaces the best one, so the order of the list does not
        // matter.
        if (word.size() > text.size() || (best && word.size() <= best->length)) continue;
        if (text.startsWith(word)) best = Phrase{word.size(), QLatin1StringView(w.initials)};
    }
    return best;
}

}  // namespace zq::archive::wordtable
