/*
 * Gives each opening test a fresh database with user 1 and a current month equal to the start
 * month, and points the opening library at it. Component types are registered first, then the
 * account set is created and filled, and its connection string is handed to the library last.
 * Products are added on demand, and the sized ones share one size group remembered in the fixture.
 */
#include "opening_fixture.h"

#include "archive/components.h"
#include "archive_garment/components.h"
#include "billgrid/components.h"
#include "core/currency.h"
#include "opening/components.h"
#include "opening/module.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "products/components.h"

namespace openingtest {

void registerOnce()
{
    // The qualifier picks the helper in zqtest and not this function of the same name.
    zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                          zq::pageset::registerPageSet, zq::archive::registerArchiveComponents,
                          zq::garment::registerGarmentComponents, zq::products::registerProductComponents,
                          zq::billgrid::registerBillGridComponents, zq::opening::registerInitComponents});
}

void OpeningTest::SetUp()
{
    registerOnce();
    cs = zqtest::freshAccountSet();
    zqtest::StoreBuilder b = build();
    b.user(1, QStringLiteral("管理员"), true);
    b.setting(QStringLiteral("StartYear"), 2011);
    b.setting(QStringLiteral("StartPeriod"), 9);
    b.setting(QStringLiteral("CurrentYear"), 2011);
    b.setting(QStringLiteral("CurrentPeriod"), 9);
    b.setting(QStringLiteral("Closed"), 0);
    zq::opening::SetConnString(cs);
    zq::opening::SetUserID(1);
    // Starts the test with no recorded prompts, as many tests compare the full list.
    zq::ui::MsgBoxHook::clear();
}

int OpeningTest::addProduct(const QString &productNo, bool sized, const QVariant &purPrice)
{
    zqtest::StoreBuilder b = build();
    // A group id of 0 means none exists yet; later sized products reuse the first group and its
    // two sizes.
    if (sized && !sizeGroup) {
        const zqtest::SizeGroup g = b.sizeGroup(QStringLiteral("01"), QStringLiteral("男装码"),
                                                {QStringLiteral("31"), QStringLiteral("32")});
        sizeGroup = g.group;
        size31 = g.sizes[0];
        size32 = g.sizes[1];
    }
    zqtest::Product p;
    p.productNo = productNo;
    p.retail = 100;
    p.purPrice = purPrice.toString();
    p.sizeGroup = sized ? sizeGroup : 0;
    return b.product(p);
}

}  // namespace openingtest
