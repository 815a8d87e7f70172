#pragma once

namespace zq::billdata {

// Registers PublicData, OrderBill and InitData under Zq_BillData_IKPNu.*.
void registerBillDataComponents();

}  // namespace zq::billdata
