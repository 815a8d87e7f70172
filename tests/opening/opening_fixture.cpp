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
    static bool done = false;
    if (done) return;
    done = true;
    zq::registerCoreTypes();
    zq::outside::registerComponents();
    zq::pageset::registerFormatGrid();
    zq::pageset::registerPageSet();
    zq::archive::registerArchiveComponents();
    zq::garment::registerGarmentComponents();
    zq::products::registerProductComponents();
    zq::billgrid::registerBillGridComponents();
    zq::opening::registerInitComponents();
}

void OpeningTest::SetUp()
{
    registerOnce();
    cs = zqtest::freshAccountSet();
    exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1)"));
    setSetting("StartYear", 2011);
    setSetting("StartPeriod", 9);
    setSetting("CurrentYear", 2011);
    setSetting("CurrentPeriod", 9);
    setSetting("Closed", 0);
    zq::opening::SetConnString(cs);
    zq::opening::SetUserID(1);
    zq::ui::MsgBoxHook::clear();
}

void OpeningTest::TearDown() { zq::ui::MsgBoxHook::clear(); }

void OpeningTest::setSetting(const char *key, const QVariant &value)
{
    exec(QStringLiteral("select zq_SetSetting(?, ?)"), {QLatin1String(key), value.toString()});
}

int OpeningTest::newItem(int itemClass, const QString &number, const QString &name)
{
    const int id = scalar(QStringLiteral("select zq_NewItemID()")).toInt();
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                        "values (?, ?, ?, ?, 0, 1)"),
         {id, itemClass, number, name});
    return id;
}

int OpeningTest::addRecord(int itemClass, const char *table, const QString &number, const QString &name)
{
    const int id = newItem(itemClass, number, name);
    exec(QStringLiteral("insert into %1 (FItemID, FNumber, FName) values (?, ?, ?)").arg(QLatin1String(table)),
         {id, number, name});
    return id;
}

int OpeningTest::addProduct(const QString &productNo, bool sized, const QVariant &purPrice)
{
    if (sized && !sizeGroup) {
        auto addSize = [this](int parent, const QString &code, const QString &name) {
            const int id = scalar(QStringLiteral("select zq_NewItemID()")).toInt();
            exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                "values (?, 15, ?, ?, ?, ?)"),
                 {id, code, name, parent, parent ? 1 : 0});
            exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, ?, ?, ?)"),
                 {id, code, name, parent});
            return id;
        };
        sizeGroup = addSize(0, QStringLiteral("01"), QStringLiteral("男装码"));
        size31 = addSize(sizeGroup, QStringLiteral("01.01"), QStringLiteral("31"));
        size32 = addSize(sizeGroup, QStringLiteral("01.02"), QStringLiteral("32"));
    }
    const int id = newItem(4, QStringLiteral("P") + productNo, QStringLiteral("品") + productNo);
    exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FRetailPrice_1, FPurPrice, "
                        "FSizeID, FDel) values (?, ?, ?, ?, '件', 100, cast(? as numeric), ?, 0)"),
         {id, QStringLiteral("P") + productNo, QStringLiteral("品") + productNo, productNo, purPrice.toString(),
          sized ? sizeGroup : 0});
    return id;
}

QStringList OpeningTest::prompts() const
{
    QStringList out;
    for (const auto &m : zq::ui::MsgBoxHook::messages()) out << m.prompt;
    return out;
}

}  // namespace openingtest
