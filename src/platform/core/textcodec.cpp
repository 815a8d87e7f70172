#include "core/textcodec.h"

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

int gbkLength(const QString &s)
{
    int n = 0;
    for (const QChar c : s) {
        if (c.isLowSurrogate()) continue;
        n += c.unicode() < 0x80 ? 1 : 2;
    }
    return n;
}

}  // namespace zq::text
