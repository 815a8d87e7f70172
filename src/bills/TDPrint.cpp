#include "bills/TDPrint.h"

#include "common/capitals.h"

namespace zq::bills {

QString TDPrint::GetDxAmount(double Amount) const { return common::capitalAmount(Amount); }

}  // namespace zq::bills
