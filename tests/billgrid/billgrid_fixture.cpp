/*
 * Shares one account set and one connection across the suite and returns the tables to a known
 * state before each test. SetUpTestSuite registers the components, opens the connection, adds
 * users and sizes and keeps a copy of the profile settings; SetUp clears what tests wrote and
 * restores the settings from that copy. makeBill must run before grid(), col() or cell(), because
 * they go through the bill it creates. The typing helpers send key events, so tests take the
 * keyboard's path through the grid.
 */
#include "billgrid_fixture.h"

#include "billgrid/components.h"
#include "keyboard.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "products/components.h"
#include "archive/components.h"
#include "archive_garment/components.h"

#include <QApplication>
#include <QVBoxLayout>

namespace billgridtest {

void registerOnce()
{
    zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                          zq::archive::registerArchiveComponents, zq::garment::registerGarmentComponents,
                          zq::products::registerProductComponents, zq::billgrid::registerBillGridComponents});
}

void BillGridTest::SetUpTestSuite()
{
    registerOnce();
    cs = zqtest::freshAccountSet();
    cn = std::make_unique<zq::db::Connection>(cs);
    zqtest::StoreBuilder b(*cn);
    b.user(Manager, QStringLiteral("管理员"), true);
    b.user(Clerk, QStringLiteral("店员"), false);
    // A temp table belongs to its connection, so cn must stay open for the whole suite or SetUp
    // has nothing to restore from.
    cn->Execute(QStringLiteral("create temp table keep_settings as select * from t_systemprofile"));
    const zqtest::SizeGroup g =
        b.sizeGroup(QStringLiteral("01"), QStringLiteral("男装码"), {QStringLiteral("31"), QStringLiteral("32")});
    sizeGroup = g.group;
    size31 = g.sizes[0];
    size32 = g.sizes[1];
}

void BillGridTest::TearDownTestSuite() { cn.reset(); }

void BillGridTest::SetUp()
{
    // What a test adds goes; the users, sizes and settings of the suite stay.
    for (const char *sql :
         {"delete from t_ICItem", "delete from t_Item where FItemClassID <> 15", "delete from t_Grant",
          "delete from t_Color", "delete from t_ICItem_BarCode", "delete from t_icitem_barcode_split",
          "delete from ICStockBill", "delete from ICInitData", "delete from ICInitData_Entry", "delete from WLBal",
          "delete from WLBill", "delete from t_systemprofile",
          "insert into t_systemprofile select * from keep_settings"})
        cn->Execute(QLatin1String(sql));
    // These settings belong to the library, not to a Bill, so a value changed by one test would
    // otherwise carry into the next.
    zq::billgrid::SetConnString(cs);
    zq::billgrid::SetUserID(Manager);
    zq::billgrid::SetActionWhenShortStock(0);
    zq::ui::MsgBoxHook::clear();
}

void BillGridTest::TearDown()
{
    // The Bill is a Qt child of the host and is deleted with it; the plain bill pointer must not
    // be used after this.
    host.reset();
    zq::ui::MsgBoxHook::clear();
}

int BillGridTest::addProduct(const QString &productNo, const QString &retail, const QVariant &purPrice,
                             const QVariant &pjCost, int sizeGroupId)
{
    zqtest::Product p;
    p.productNo = productNo;
    p.purYear = QStringLiteral("2012");
    p.quarter = QStringLiteral("4");
    p.retail = retail;
    p.purPrice = purPrice;
    p.pjCost = pjCost;
    p.sizeGroup = sizeGroupId;
    return zqtest::StoreBuilder(*cn).product(p);
}

zq::billgrid::Bill *BillGridTest::makeBill(int tranType, int userId, bool disEditPrice)
{
    // A second call within a test destroys the earlier host and its Bill, so pointers from the
    // first call end here.
    host = std::make_unique<QWidget>();
    host->setObjectName(QStringLiteral("frmPurRkd"));
    auto *layout = new QVBoxLayout(host.get());
    bill = new zq::billgrid::Bill(host.get());
    layout->addWidget(bill);
    host->resize(1000, 500);
    host->show();
    int user = userId;
    bill->init(tranType, cs, user, QStringLiteral("tmp1"), disEditPrice);
    return bill;
}

void BillGridTest::typeProductNo(int row, const QString &text) { typeCell(grid(), row, col("FProductNo"), text); }

void BillGridTest::typeCell(zq::ui::FlexGrid *on, int row, int col, const QString &text)
{
    on->Select(row, col);
    zqtest::typeIntoGrid(on, text);
    pressKey(Qt::Key_Return, Qt::NoModifier, on);
}

void BillGridTest::pressKey(int key, Qt::KeyboardModifiers mods, zq::ui::FlexGrid *on)
{
    zq::ui::FlexGrid *g = on ? on : grid();
    // An open cell editor takes the keys, otherwise the grid does.
    QWidget *to = g->isEditing() ? g->editorWidget() : g;
    zqtest::sendKey(to, QEvent::KeyPress, key, mods, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    // The press may have opened or closed an editor, so the receiver of the release is looked up
    // again.
    to = g->isEditing() ? g->editorWidget() : g;
    zqtest::sendKey(to, QEvent::KeyRelease, key, mods);
}

}  // namespace billgridtest
