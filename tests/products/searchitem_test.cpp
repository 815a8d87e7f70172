#include "product_fixture.h"

#include "com/registry.h"
#include "modal.h"
#include "pageset/formatgrid.h"
#include "products/components.h"
#include "products/frmSearchItem.h"
#include "settings/settings.h"
#include "testenv.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>

using namespace zq;
using namespace producttest;
using products::frmSearchItem;

namespace {

class ProductPick : public ProductData {
protected:
    void SetUp() override
    {
        ProductData::SetUp();
        products::registerProductComponents();
        zq::pageset::registerFormatGrid();
        settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"),
                              QStringLiteral("SearchItem.Order"), QStringLiteral("0"));
        cn->Execute(QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (900, 'S1', '华纺')"));
        white = product("01.02.001", "白衬衫", "A100", "99.5");
        blue = product("01.02.002", "蓝衬衫", "A200", "150");
        const int binned = product("01.02.003", "裤子", "A100-B", "200");
        cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {binned});
        cn->Execute(QStringLiteral("update t_ICItem set FSupplierID = 900, FPurYear = '2011', FQuarter = '秋', "
                                   "FPp = 'ZQ' where FItemID = ?"),
                    {white});
        cn->Execute(QStringLiteral("update t_ICItem set FSupplierID = 901 where FItemID = ?"), {blue});
    }
    int product(const char *code, const char *name, const char *styleNo, const char *price)
    {
        auto g = grid(QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(styleNo),
                      QString::fromUtf8(price));
        int id = 0;
        EXPECT_TRUE(store->AddItem(*g, id));
        return id;
    }
    static QStringList column(const frmSearchItem &dlg, const char *key)
    {
        QStringList cells;
        const int c = dlg.Flex->ColIndex(QLatin1String(key));
        for (int r = 1; r < dlg.Flex->Rows(); ++r) cells << dlg.Flex->TextMatrix(r, c);
        cells.sort();
        return cells;
    }
    int white = 0, blue = 0;
};

}  // namespace

// Each criterion finds live products only; a price is read from the
// leading number of the text; typed wildcards keep their meaning.
TEST_F(ProductPick, CriteriaFindLiveProducts)
{
    struct Case {
        int criterion;
        const char *text;
        QStringList styleNos;
    };
    const Case cases[] = {
        {0, "A1", {"A100"}},           {0, "", {"A100", "A200"}},      {0, "A_00", {"A100", "A200"}},
        {1, "蓝", {"A200"}},           {2, "150元", {"A100", "A200"}}, {2, "99.49", {}},
        {3, "abc", {"A100", "A200"}},  {3, "100", {"A200"}},
    };
    frmSearchItem dlg;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " by " + std::to_string(c.criterion));
        dlg.opt[c.criterion]->setChecked(true);
        dlg.cmbValue->setEditText(QString::fromUtf8(c.text));
        dlg.cmdQuery_Click();
        EXPECT_EQ(column(dlg, "FProductNo"), c.styleNos);
    }
    // Supplier, year and price cells; a supplier that has no row shows nothing.
    dlg.opt[0]->setChecked(true);
    dlg.cmbValue->setEditText(QString());
    dlg.cmdQuery_Click();
    EXPECT_EQ(column(dlg, "FSupplier"), QStringList({"", "华纺"}));
    EXPECT_EQ(column(dlg, "FPurYear"), QStringList({"", "2011.秋"}));
    EXPECT_EQ(column(dlg, "FRetailPrice_1"), QStringList({"150.00", "99.50"}));
    EXPECT_TRUE(dlg.Flex->ColHidden(dlg.Flex->ColIndex(QStringLiteral("FItemID"))));
    EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty());
}

// A bill line hands its typed style number to SpItem.SearchItem: the dialog
// comes up listing the matches, Enter in the list picks the current row;
// a later search closed without a pick keeps the earlier code and style
// number but no id. The remembered criterion is the one last clicked.
TEST_F(ProductPick, BillLinePicksThroughSpItem)
{
    products::SetUserID(Clerk);
    auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spItem"));
    zqtest::whenModal<frmSearchItem>([&](frmSearchItem *dlg) {
        EXPECT_EQ(dlg->Flex->Rows(), 2);
        EXPECT_EQ(dlg->Flex->Row(), 1);
        dlg->opt[1]->click();
        dlg->opt[0]->click();
        QTest::keyClick(dlg->Flex, Qt::Key_Return);
    });
    com::call(spitem.get(), QStringLiteral("SearchItem"), {products::GetConnString(), QStringLiteral("A2")});
    EXPECT_TRUE(spitem->property("OK").toBool());
    EXPECT_EQ(spitem->property("newItemID").toInt(), blue);
    EXPECT_EQ(spitem->property("ItemNumber").toString(), QStringLiteral("01.02.002"));
    EXPECT_EQ(spitem->property("ProductNo").toString(), QStringLiteral("A200"));
    EXPECT_EQ(products::GetUserID(), Clerk);

    // Nothing found: Enter in the list picks nothing; the dialog stays until Esc.
    zqtest::whenModal<frmSearchItem>([&](frmSearchItem *dlg) {
        EXPECT_EQ(dlg->Flex->Rows(), 1);
        dlg->opt[1]->click();
        QTest::keyClick(dlg->Flex, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    com::call(spitem.get(), QStringLiteral("SearchItem"), {products::GetConnString(), QStringLiteral("无此货号")});
    EXPECT_FALSE(spitem->property("OK").toBool());
    EXPECT_EQ(spitem->property("newItemID").toInt(), 0);
    EXPECT_EQ(spitem->property("ProductNo").toString(), QStringLiteral("A200"));
    EXPECT_EQ(spitem->property("ItemNumber").toString(), QStringLiteral("01.02.002"));

    frmSearchItem again;
    EXPECT_TRUE(again.opt[1]->isChecked());
}

// A request into the head office searches the head office's products; the
// library's own windows keep working on the store's set afterwards.
TEST_F(ProductPick, SearchingAnotherSetLeavesTheLibraryOnItsOwn)
{
    const QString own = products::GetConnString();
    const QString other = zqtest::freshAccountSet();
    auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spItem"));
    bool searchedOther = false;
    zqtest::whenModal<frmSearchItem>([&](frmSearchItem *dlg) {
        searchedOther = products::GetConnString() == other;
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    com::call(spitem.get(), QStringLiteral("SearchItem"), {other, QStringLiteral("A1")});
    EXPECT_TRUE(searchedOther);
    EXPECT_EQ(products::GetConnString(), own);
}
