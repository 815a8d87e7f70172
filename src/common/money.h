#pragma once
// Money as every grid and report shows it: thousands grouped, two
// decimals ("#,0.00"). One routine, so a change of the form is made once.

#include "core/currency.h"

#include <QString>

namespace zq::common {

QString moneyText(const Currency &value);

}  // namespace zq::common
