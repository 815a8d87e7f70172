#pragma once
// A fresh account set with a manager (1) and a clerk (2), the grid library
// pointed at it, a size group 男装码 with the sizes 31 and 32, and a host
// window named frmPurRkd holding one Bill control.

#include "accountsettest.h"
#include "billgrid/bill.h"
#include "billgrid/billrecordsets.h"
#include "billgrid/module.h"
#include "com/registry.h"
#include "dbcheck.h"
#include "db/connection.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace billgridtest {

constexpr int Manager = 1, Clerk = 2;

void registerOnce();

class BillGridTest : public ::testing::Test {
protected:
    // One account set per suite; each test starts from its users and sizes.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A product straight into t_Item and t_ICItem; a size group makes it sized.
    int addProduct(const QString &productNo, const QString &retail, const QVariant &purPrice = {},
                   const QVariant &pjCost = {}, int sizeGroup = 0);
    void grant(int userId, const char *code, const char *value)
    {
        zqtest::StoreBuilder(*cn).grant(userId, QLatin1String(code), QLatin1String(value));
    }
    // A size group (parent 0) or a size of one, in t_Item and t_Size.
    static int addSize(int parent, const QString &code, const QString &name)
    {
        return zqtest::StoreBuilder(*cn).size(parent, code, name);
    }
    void setProfile(const char *key, const char *value)
    {
        zqtest::StoreBuilder(*cn).profile(QLatin1String(key), QLatin1String(value));
    }
    // A host window named frmPurRkd with a Bill set up for the kind.
    zq::billgrid::Bill *makeBill(int tranType, int userId = Manager, bool disEditPrice = false);

    int col(const char *key) const { return grid()->ColIndex(QLatin1String(key)); }
    zq::ui::FlexGrid *grid() const { return bill->flex(); }
    QString cell(int row, const char *key) const { return grid()->TextMatrix(row, col(key)); }
    // Types a style number into the current empty line and commits it with Enter.
    void typeProductNo(int row, const QString &text);
    // Types into a cell of any grid and commits it with Enter.
    void typeCell(zq::ui::FlexGrid *on, int row, int col, const QString &text);
    void pressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, zq::ui::FlexGrid *on = nullptr);

    static inline QString cs;
    static inline std::unique_ptr<zq::db::Connection> cn;
    static inline int sizeGroup = 0, size31 = 0, size32 = 0;
    std::unique_ptr<QWidget> host;
    zq::billgrid::Bill *bill = nullptr;
};

}  // namespace billgridtest
