/*
 * Ties each program identifier to a factory in the shared com::Registry, so that a component can
 * be made from its name alone.
 */
#include "outside/registry.h"

#include "com/registry.h"
#include "outside/conditionbuilder.h"
#include "outside/designer.h"
#include "outside/filter.h"
#include "outside/getip.h"
#include "outside/gridexport.h"
#include "outside/gridprinter.h"
#include "outside/labelprinter.h"
#include "outside/stringcipher.h"
#include "outside/tdprinter.h"

namespace zq::outside {

void registerComponents()
{
    auto &r = com::Registry::instance();
    // Each run of a factory makes a new object, so what an object keeps, such as TdPrinter's title
    // and result, is not shared with the next one.
    r.add(QStringLiteral("XQDPrinter.DoPrint"), [] { return new GridPrinter; });
    r.add(QStringLiteral("XQDExpImp.ExPData"), [] { return new GridExporter; });
    r.add(QStringLiteral("EncryptStr.clsEncrypt"), [] { return new StringCipher; });
    r.add(QStringLiteral("zq_getip.getip"), [] { return new GetIp; });
    r.alias(QStringLiteral("ZqGetIP.GetIP"), QStringLiteral("zq_getip.getip"));
    r.add(QStringLiteral("XqdFilter.Filter"), [] { return new Filter; });
    // Not another spelling of the entry above: XqdFilter.Filter makes a Filter, this one a
    // ConditionBuilder.
    r.add(QStringLiteral("Zq_Filter.Filter"), [] { return new ConditionBuilder; });
    r.add(QStringLiteral("ZqTdPrinter.Printer"), [] { return new TdPrinter; });
    r.add(QStringLiteral("ZqDesiger_Dll.Desiger"), [] { return new Desiger; });
    r.add(QStringLiteral("Zq_PrintBarcode.PrintBarCode"), [] { return new LabelPrinter; });
    r.add(QStringLiteral("Zq_PrintBarcode.BarCode_TSC"), [] { return new TscLabelPrinter; });
}

}  // namespace zq::outside
