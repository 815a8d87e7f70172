#pragma once
// Exact arithmetic on a text: numbers, + - * /, unary signs and
// parentheses, every step on six-decimal values (a quotient rounds there),
// so 19.99*1.1 is 21.989. No names and no scripting: a caller replaces its
// names by numbers first. Shared by the price formulas and the reports'
// computed columns.

#include "core/decimal6.h"

#include <QString>

#include <optional>

namespace zq::common {

// The value of `expression`; nullopt on a syntax error (a name left in it
// among them). Throws zq::Error on a division by zero or a result out of
// range.
std::optional<Decimal6> evaluateExact(const QString &expression);

}  // namespace zq::common
