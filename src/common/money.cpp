#include "common/money.h"

#include "vb/vb.h"

namespace zq::common {

QString moneyText(const Currency &value) { return vb::Format(value.toVariant(), QStringLiteral("#,0.00")); }

}  // namespace zq::common
