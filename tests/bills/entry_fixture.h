#pragma once
// The stock bill entry windows on the bills suite's account set, with the
// components they stand on registered, stores 1 总仓 and 2 门店, two
// suppliers sharing one name (19 and 29), and helpers to write bills, open
// windows as the menus do and type lines into their grids.

#include "accountsettest.h"
#include "archive/components.h"
#include "archive_garment/components.h"
#include "billdata/stockbill.h"
#include "billgrid/bill.h"
#include "billgrid/components.h"
#include "bills/RunBill.h"
#include "bills/billentry.h"
#include "bills_fixture.h"
#include "keyboard.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "products/components.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <functional>

namespace billstest {

class EntrySuite : public BillsSuite {
protected:
    static void SetUpTestSuite()
    {
        BillsSuite::SetUpTestSuite();
        zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                              zq::archive::registerArchiveComponents, zq::garment::registerGarmentComponents,
                              zq::products::registerProductComponents, zq::billgrid::registerBillGridComponents});
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (1, 5, '01', '总仓'), "
             "(2, 5, '02', '门店'), (19, 2, 'S19', '同名供应商'), (29, 2, 'S29', '同名供应商')");
        exec("insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总仓'), (2, '02', '门店')");
        exec("insert into t_Supplier (FItemID, FNumber, FName) values (19, 'S19', '同名供应商'), "
             "(29, 'S29', '同名供应商')");
        exec("update t_ICItem set FRetailPrice_1 = 20, FPurPrice = 10");
    }

    void SetUp() override
    {
        BillsSuite::SetUp();
        // The costs and prices a test's saves left (the server's worker may
        // still be at them) go with its bills: a dispatch costed out at the
        // price of the test before.
        zqtest::costsMade(cs, 10);
        for (const char *table : {"ICStockBillEntry_1", "ICStockBillEntry", "ICStockBill", "WLBill", "t_DbStyle",
                                  "t_icitem_cost_wait", "t_icitem_cost"})
            zqtest::exec(cs, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec("update t_User set FStockID = 0, FDays = 0");
        exec("update t_ICItem set FPurPrice = 10, FPjCost = null");
    }

    void TearDown() override
    {
        QList<QPointer<zq::bills::BillEntry>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *entry = qobject_cast<zq::bills::BillEntry *>(w)) windows << entry;
        for (const auto &w : windows) delete w.data();
    }

    static void asClerk()
    {
        zq::bills::SetUserID(2);
        zq::bills::SetUserName(QStringLiteral("店员"));
    }

    // The entry window that `open` put on the screen.
    template <class W>
    static W *openedBy(const std::function<void()> &open)
    {
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets()) before.insert(w);
        open();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<W *>(w); t && t->isVisible() && !before.contains(w)) return t;
        return nullptr;
    }

    // A window of the class on bill `id` of `kind`, shown as the list's
    // modify opens it.
    template <class W, class... Args>
    static W *show(Args... init)
    {
        auto *w = new W;
        w->Init(init...);
        w->show();
        return w;
    }

    // A stock bill with one line of socks (200): 2 at 10. Without colour
    // rows the data layer's lists leave it out.
    static void stockBill(int id, int kind, const char *date, int inStock, int outStock, int orga,
                          bool colourRows = true, int checker = 0, int deleted = 0)
    {
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, "
             "FAcctID, FRemark, FCause, FBillerID, FCheckerID, FDeleted, FSumQty, FSumAmount) "
             "values (?, ?, ?::date, ?, ?, ?, ?, 5, '原备注', '盘盈入库', 1, ?, ?, 2, 20)",
             {id, kind, QString::fromLatin1(date), QStringLiteral("B%1").arg(id), inStock, outStock, orga, checker,
              deleted});
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
             "FRetailPrice, FRetailAmount) values (?, 1, 200, 'k1', 2, 10, 20, 20, 40)",
             {id});
        if (colourRows)
            exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "values (?, 200, 'k1', '', 0, 2)",
                 {id});
    }

    static int col(zq::bills::BillEntry *w, const char *key)
    {
        return w->Bill->flex()->ColIndex(QLatin1String(key));
    }
    static QString cell(zq::bills::BillEntry *w, int row, const char *key)
    {
        return w->Bill->flex()->TextMatrix(row, col(w, key));
    }

    // A line of `item` as the product picker adds it, then its quantity
    // typed into the grid.
    static void addLine(zq::bills::BillEntry *w, int item, const QString &qty)
    {
        zq::ui::FlexGrid *g = w->Bill->flex();
        g->Select(1, col(w, "FProductNo"));
        w->m_objItem_SelectItem(item);
        g->Select(1, col(w, "FQty"));
        zqtest::typeIntoGrid(g, qty);
        QWidget *to = g->isEditing() ? g->editorWidget() : g;
        zqtest::sendKey(to, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }

    static void click(zq::bills::BillEntry *w, const char *key) { w->actBar->clickTool(QLatin1String(key)); }
    static bool enabled(zq::bills::BillEntry *w, const char *key) { return w->actBar->tool(QLatin1String(key)).Enabled(); }
};

}  // namespace billstest
