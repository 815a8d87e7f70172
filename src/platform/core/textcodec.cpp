/*
 * Converts between Qt strings and GB18030 bytes through iconv, with UTF-8 as the form in between.
 * Encoding and decoding share one lenient loop that replaces bad bytes, while the reader of
 * unknown files makes its own strict pass and gives up at the first bad byte. The width count
 * converts nothing.
 */
#include "core/textcodec.h"

#include <QStringDecoder>

#include <iconv.h>
#include <cerrno>
#include <vector>

namespace zq::text {

namespace {

QByteArray convert(const char *to, const char *from, const QByteArray &in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return {};
    std::vector<char> out(size_t(in.size()) * 4 + 16);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        // On failure iconv has already moved the pointers and counts past what it converted, so
        // the loop resumes exactly at the offending byte.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)) break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A byte sequence the code page cannot hold becomes "?".
            ++src; --srcLeft;
            if (dstLeft) { *dst++ = '?'; --dstLeft; }
        } else {
            break;
        }
    }
    const size_t used = out.size() - dstLeft;
    iconv_close(cd);
    return QByteArray(out.data(), qsizetype(used));
}

}  // namespace

QByteArray toGbk(const QString &s)
{
    return convert("GB18030", "UTF-8", s.toUtf8());
}

QString fromGbk(const QByteArray &bytes)
{
    return QString::fromUtf8(convert("UTF-8", "GB18030", bytes));
}

std::optional<QString> fromUtf8ElseGbk(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    // Stateless makes a character cut off at the end an error instead of being held back for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1)) return std::nullopt;
    QByteArray out(data.size() * 4 + 4, '\0');
    char *in = data.data();
    size_t inLeft = size_t(data.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1)) return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

int gbkLength(const QString &s)
{
    int n = 0;
    for (const QChar c : s) {
        // A surrogate pair counts once, at its high half, as 2, though GB18030 spends four bytes
        // on it.
        if (c.isLowSurrogate()) continue;
        n += c.unicode() < 0x80 ? 1 : 2;
    }
    return n;
}

}  // namespace zq::text
