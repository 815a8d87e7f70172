/*
 * Registers the component sets of the program's modules in one pass, core types first, and then
 * connects the exchange windows to the main program's state. registerProgramComponents() is the
 * single entry point and has to run before other code asks for one of these components by name.
 * The exchange host gets callbacks, not values, so the login and the start period may be set or
 * changed after registration.
 */
#include "app/program/programcomponents.h"

#include "app/appcomponents.h"
#include "archive/components.h"
#include "archive_garment/components.h"
#include "billdata/components.h"
#include "billgrid/components.h"
#include "bills/components.h"
#include "cash/CashBill.h"
#include "core/currency.h"
#include "login/components.h"
#include "messages/messages.h"
#include "opening/components.h"
#include "oplog/logman.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "pos/components.h"
#include "products/components.h"
#include "promotion/cxStyle.h"
#include "purreport/purreport.h"
#include "replenish/POrderBill.h"
#include "salereport/salereport.h"
#include "stockreport/stockreport.h"
#include "stocktake/PdSystem.h"
#include "tdprint/DoPrint.h"
#include "tdprint_garment/DoPrint.h"
#include "stockman/runreport.h"
#include "ui/components.h"
#include "users/userman.h"
#include "vip/vipman.h"
#include "exchange/exchangehost.h"
#include "app/appdialogs.h"
#include "app/module1.h"

namespace zq::app {

void registerProgramComponents()
{
    zq::registerCoreTypes();
    zq::ui::registerUiComponents();
    zq::outside::registerComponents();
    zq::pageset::registerFormatGrid();
    zq::pageset::registerPageSet();
    zq::app::registerAppComponents();
    zq::login::registerLoginComponents();
    zq::users::registerUserComponents();
    zq::messages::registerMessageComponents();
    zq::oplog::registerLogComponents();
    zq::archive::registerArchiveComponents();
    zq::garment::registerGarmentComponents();
    zq::billdata::registerBillDataComponents();
    zq::bills::registerBillComponents();
    zq::products::registerProductComponents();
    zq::billgrid::registerBillGridComponents();
    zq::stockreport::registerStockReportComponents();
    zq::salereport::registerSaleReportComponents();
    zq::purreport::registerPurReportComponents();
    zq::tdprint::registerTdPrintComponents();
    zq::opening::registerInitComponents();
    zq::pos::registerPosComponents();
    zq::promotion::registerPromotionComponents();
    zq::cash::registerCashComponents();
    zq::vip::registerVipComponents();
    zq::stocktake::registerStockTakeComponents();
    zq::replenish::registerReplenishComponents();
    zq::tdprint::garment::registerTdPrintGarmentComponents();
    zq::stockman::registerStockManComponents();
    // The exchange windows' login, settings dialog and start month.
    {
        // Held by reference, because the callbacks have to be stored in the host that
        // exchangeHost() hands out; a copy would lose them at the end of this block.
        auto &host = zq::exchange::exchangeHost();
        // The getter runs each time the host calls back. A connection string set with
        // SetConnString() after this point is therefore the one the exchange windows get, and the
        // same holds for the user and the start period below.
        host.connString = [] { return GetConnString(); };
        host.userId = [] { return GetUserID(); };
        host.startYear = [] { return GetStartYear(); };
        host.startPeriod = [] { return GetStartPeriod(); };
        // The calling window is passed on as parent; nothing is captured, so no window has to
        // exist when the callback is stored.
        host.askForSettings = [](QWidget *parent) { askForHeadOfficeSettings(parent); };
    }
}

}  // namespace zq::app
