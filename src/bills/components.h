#pragma once

namespace zq::bills {

// ZqDj_Ikpnu.RunBill and ZqDj_Ikpnu.TDPrint, and the library's windows.
void registerBillComponents();

}  // namespace zq::bills
