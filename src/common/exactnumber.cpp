#include "common/exactnumber.h"

#include "core/error.h"

#include <QRegularExpression>

namespace zq::common {

std::optional<Currency> parseExactNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]{0,4})?|\\.[0-9]{1,4})$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    try {
        return Currency::parse(t);
    } catch (const Error &) {
        return std::nullopt;   // beyond the range of an amount
    }
}

}  // namespace zq::common
