#pragma once
// The stand-ins of the outside components, registered under their program
// identifiers (and the other spellings callers use).

namespace zq::outside {

// Registers XQDPrinter.DoPrint, XQDExpImp.ExPData, EncryptStr.clsEncrypt,
// XqdFilter.Filter, Zq_Filter.Filter, the label printers
// Zq_PrintBarcode.PrintBarCode and Zq_PrintBarcode.BarCode_TSC, and zq_getip.getip (alias ZqGetIP.GetIP). Calling it again does no harm.
void registerComponents();

}  // namespace zq::outside
