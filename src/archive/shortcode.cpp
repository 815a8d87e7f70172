#include "archive/shortcode.h"

#include "archive/wordtable.h"
#include "core/error.h"
#include "vb/vb.h"

#include <utility>

namespace zq::archive {

namespace {

// The character at `i` (a surrogate pair is one character) and its length
// in UTF-16 units.
std::pair<char32_t, qsizetype> characterAt(const QString &text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
    return {text[i].unicode(), 1};
}

}  // namespace

namespace {

// The wubi keys of a phrase's characters: one key per character.
void addPhraseWubi(ShortCodes &out, const QString &text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to;) {
        const auto [ch, units] = characterAt(text, i);
        if (const auto e = wordtable::find(ch); e && !e->wubi.isEmpty()) out.wubi += e->wubi.front();
        i += units;
    }
}

// A stretch without trade words: by the dictionary's phrases, then each
// character by its most used reading.
void readByDictionary(ShortCodes &out, const QString &text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to;) {
        // A phrase decides the reading of its characters (银行 is YH, not
        // YX); the wubi code stays one key per character.
        if (const auto phrase = wordtable::longestPhrase(QStringView(text).mid(i, to - i))) {
            out.pinyin += phrase->initials;
            addPhraseWubi(out, text, i, i + phrase->length);
            i += phrase->length;
            continue;
        }
        // A lone surrogate is taken as it is.
        const auto [ch, units] = characterAt(text, i);
        if (const auto e = wordtable::find(ch)) {
            if (e->pinyinInitial) out.pinyin += QLatin1Char(e->pinyinInitial);
            if (!e->wubi.isEmpty()) out.wubi += e->wubi.front();
        } else if (!QChar::isSpace(ch)) {
            const QStringView piece(text.constData() + i, units);
            out.pinyin += piece;
            out.wubi += piece;
        }
        i += units;
    }
}

}  // namespace

ShortCodes shortCodes(const QString &text)
{
    // The trade's words are found first, so a dictionary phrase that
    // overlaps one (深藏 in 深藏青) never hides it.
    ShortCodes out;
    const qsizetype n = text.size();
    qsizetype plain = 0;
    for (qsizetype i = 0; i < n;) {
        if (const auto word = wordtable::tradePhrase(QStringView(text).mid(i))) {
            readByDictionary(out, text, plain, i);
            out.pinyin += word->initials;
            addPhraseWubi(out, text, i, i + word->length);
            i += word->length;
            plain = i;
            continue;
        }
        i += characterAt(text, i).second;
    }
    readByDictionary(out, text, plain, n);
    return out;
}

QString shortCode(const QString &name, ShortCodeKind kind)
{
    ShortCodes codes = shortCodes(name);
    return kind == ShortCodeKind::Pinyin ? std::move(codes.pinyin) : std::move(codes.wubi);
}

QString GetQuickNum(const QString &source, QString &wubi)
{
    ShortCodes codes = shortCodes(source);
    wubi = std::move(codes.wubi);
    return std::move(codes.pinyin);
}

bool isShortCodeUserField(const QString &fieldName)
{
    return fieldName.startsWith(QLatin1String("FSelf_"), Qt::CaseInsensitive)
        && !fieldName.endsWith(QLatin1String("no"), Qt::CaseInsensitive);
}

int gs1CheckDigit(QStringView digits)
{
    int sum = 0;
    bool tripled = true;  // the rightmost digit weighs 3
    for (qsizetype i = digits.size() - 1; i >= 0; --i, tripled = !tripled) {
        const QChar c = digits[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw Error(err::TypeMismatch, QStringLiteral("类型不匹配"));
        sum += (c.unicode() - '0') * (tripled ? 3 : 1);
    }
    return (10 - sum % 10) % 10;
}

namespace {

QString withCheckDigit(const QString &text, qsizetype count)
{
    if (text.size() < count || !vb::IsNumeric(text)) return {};
    return text + QChar(u'0' + gs1CheckDigit(QStringView(text).left(count)));
}

}  // namespace

QString eanWithCheckDigit(const QString &text, int bodyLength)
{
    if (text.size() < bodyLength || !vb::IsNumeric(text)) return {};
    const QStringView body = QStringView(text).left(bodyLength);
    for (const QChar c : body)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    return text + QChar(u'0' + gs1CheckDigit(body));
}

QString AddEan13CheckDigit(const QString &digits)
{
    return withCheckDigit(digits, 12);
}

QString AddEan8CheckDigit(const QString &digits)
{
    return withCheckDigit(digits, 7);
}

}  // namespace zq::archive
