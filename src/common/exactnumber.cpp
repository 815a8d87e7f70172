#include "common/exactnumber.h"

#include "core/error.h"

namespace zq::common {

std::optional<Currency> parseExactNumber(const QString &text) { return readTypedNumber(text); }

Currency requireExactNumber(const QString &text, const QString &caption)
{
    if (text.trimmed().isEmpty()) return {};
    if (const auto value = readTypedNumber(text)) return *value;
    throw Error(13, typedNumberRefusal(caption, text));
}

}  // namespace zq::common
