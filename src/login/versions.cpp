/*
 * Compares dotted version texts number by number. Both public functions split at the dots and
 * share one loop, which decides at the first differing segment.
 */
#include "login/versions.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace zq::login {

namespace {

// Reading stops at the first character that is not a digit, so "12b" gives 12, while "b12" and an
// empty segment give 0.
qint64 leadingNumber(const QString &segment)
{
    qint64 n = 0;
    for (const QChar c : segment.trimmed()) {
        if (c < u'0' || c > u'9') break;
        // Tested before multiplying: taking off 9 leaves room for the largest digit, so the next
        // line cannot overflow.
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10) break;   // absurdly long: keep what fits
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

int compareSegments(const QStringList &a, const QStringList &b, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 x = i < a.size() ? leadingNumber(a[i]) : 0;
        const qint64 y = i < b.size() ? leadingNumber(b[i]) : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.'));
    const QStringList y = b.split(QLatin1Char('.'));
    return compareSegments(x, y, std::max(x.size(), y.size()));
}

int CompareVersion(const QString &program, const QString &recorded)
{
    if (recorded.trimmed().isEmpty()) return 2;
    const QStringList r = recorded.split(QLatin1Char('.'));
    if (r.size() < 4) return 2;
    const int c = compareSegments(r, program.split(QLatin1Char('.')), 4);
    if (c < 0) return 2;
    return c > 0 ? 1 : 0;
}

}  // namespace zq::login
