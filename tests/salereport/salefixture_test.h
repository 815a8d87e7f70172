#pragma once
// The shared test class of the sales reports: one account set with the
// sales fixture, the components the windows create, and a row reader.

#include "sale_fixture.h"

#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "reportsuite.h"
#include "salereport/module.h"
#include "salereport/salereport.h"

class SaleReports : public zqtest::ReportSuite<SaleReports> {
protected:
    static void SetUpTestSuite()
    {
        openAccountSet(salefixture::loadSaleFixture);
        zqtest::registerOnce({zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                              zq::pageset::registerPageSet, zq::salereport::registerSaleReportComponents});
    }
    void SetUp() override
    {
        login(salefixture::Manager);
        zq::ui::MsgBoxHook::clear();
    }

    static void login(int user) { loginTo(zq::salereport::Internal::saleModule(), user); }
};
