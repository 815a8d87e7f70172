#include "product_fixture.h"

#include "com/registry.h"
#include "modal.h"
#include "products/components.h"
#include "products/ctlGroup.h"
#include "products/frmDustBin.h"
#include "products/frmItem.h"
#include "products/frmItemList.h"
#include "products/frmPageSet.h"
#include "products/frmSearch.h"
#include "products/frmSelfItem.h"
#include "products/frmUpdateBatch.h"
#include "products/spitem.h"
#include "settings/settings.h"

#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zq;
using namespace producttest;
using products::frmItemList;
using ui::MsgBoxHook;

namespace {

class ProductList : public ProductData {
protected:
    void SetUp() override
    {
        ProductData::SetUp();
        products::registerProductComponents();
        settings::SaveSetting(QStringLiteral("ZqIkpry"), QStringLiteral("DefaultValue"), QStringLiteral("DisEditProduct"),
                              QStringLiteral("0"));
        cn->Execute(QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc, "
                                   "FVisibleForView) values (4, 30, 'FCifPrice', 'decimal', '到仓价', 1), "
                                   "(4, 31, 'FSalePrice_1', 'decimal', '批发价1', 1), (4, 32, 'FDisZk', 'bit', '不打折', 1)"));
        white = add(QStringLiteral("01.02.001"), QStringLiteral("白衬衫"), QStringLiteral("A100"));
        blue = add(QStringLiteral("01.02.002"), QStringLiteral("蓝衬衫"), QStringLiteral("A200"));
        binned = add(QStringLiteral("01.02.003"), QStringLiteral("旧衬衫"), QStringLiteral("A300"));
        cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {binned});
        cn->Execute(QStringLiteral("update t_ICItem set FRetailPrice_1 = 1234.5, FDisZk = 1 where FItemID = ?"), {white});
    }
    void grant(int user, const char *right)
    {
        cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, '1')"),
                    {user, QLatin1String(right)});
    }
    static QStringList keys(const frmItemList &w)
    {
        QStringList out;
        for (int c = 0; c < w.Flex->Cols(); ++c) out << w.Flex->ColKey(c);
        return out;
    }
    static QStringList cells(const frmItemList &w, const char *key)
    {
        QStringList out;
        const int c = w.Flex->ColIndex(QLatin1String(key));
        for (int r = 1; r < w.Flex->Rows(); ++r) out << w.Flex->TextMatrix(r, c);
        return out;
    }
    int white = 0, blue = 0, binned = 0;
};


// A field layout change is stored whole or not at all: a refused row leaves
// the order and the saved layout as they were, the grid too.
TEST_F(ProductList, FieldLayoutChangesAreOneTransactionEach)
{
    products::frmPageSet layout;
    ASSERT_GT(layout.Flex->Rows(), 5);
    const QString order = "select string_agg(FFieldName || ':' || FFieldID || ':' || coalesce(FColWidth, 0), ',' "
                          "order by FInterID) from t_ItemDetail where FItemClassID = 4";
    const QString before = scalar(order).toString();
    const QString third = layout.Flex->TextMatrix(3, 5), second = layout.Flex->TextMatrix(2, 5);
    cn->Execute(QStringLiteral("create function pageset_refuse() returns trigger language plpgsql as "
                               "$$ begin raise exception 'refused'; end $$"));
    cn->Execute(QStringLiteral("create trigger pageset_refuse before update on t_ItemDetail for each row "
                               "when (new.FFieldName = '%1') execute function pageset_refuse()").arg(second));
    MsgBoxHook::clear();
    layout.Flex->setRow(3);
    layout.cmdUp_Click();
    EXPECT_TRUE(MsgBoxHook::last().prompt.contains(QStringLiteral("refused")));
    EXPECT_EQ(layout.Flex->TextMatrix(3, 5), third);
    EXPECT_EQ(scalar(order).toString(), before);

    for (int r = 1; r < layout.Flex->Rows(); ++r) layout.Flex->setTextMatrix(r, 3, QStringLiteral("777"));
    layout.cmdOK_Click();
    EXPECT_FALSE(layout.Isok());
    EXPECT_EQ(scalar(order).toString(), before);
    cn->Execute(QStringLiteral("drop trigger pageset_refuse on t_ItemDetail"));
}
}  // namespace

// Opened, the list shows the root's products at once, the root chosen, as
// a click on it would.
TEST_F(ProductList, OpensWithTheRootsProductsShown)
{
    const int loose = add(QStringLiteral("09"), QStringLiteral("散货"), QStringLiteral("Z900"));
    cn->Execute(QStringLiteral("update t_ICItem set FParentID = 0 where FItemID = ?"), {loose});
    products::SetUserID(Manager);
    frmItemList w;
    w.show();
    EXPECT_EQ(w.ItemGroup->GroupID(), 0);
    EXPECT_EQ(cells(w, "FNumber"), QStringList{QStringLiteral("09")});
    w.close();
}

// The columns follow the field layout less what the user may not see; the
// chosen category lists its live products with formatted cells.
TEST_F(ProductList, ShowsTheCategorysProductsByTheLayout)
{
    struct Case {
        int user;
        std::vector<const char *> rights;
        bool purchase, wholesale;
    };
    const Case cases[] = {{Manager, {}, true, true}, {Clerk, {}, false, false}, {Clerk, {"702", "709"}, true, true}};
    for (const Case &c : cases) {
        for (const char *r : c.rights) grant(c.user, r);
        products::SetUserID(c.user);
        frmItemList w;
        w.Form_Load();
        const QStringList k = keys(w);
        EXPECT_EQ(k.contains(QStringLiteral("FPurPrice")), c.purchase) << c.user;
        EXPECT_EQ(k.contains(QStringLiteral("FCifPrice")), c.purchase) << c.user;
        EXPECT_EQ(k.contains(QStringLiteral("FSalePrice_1")), c.wholesale) << c.user;
        EXPECT_TRUE(k.contains(QStringLiteral("FPjCost")));
        EXPECT_TRUE(w.Flex->ColHidden(w.Flex->ColIndex(QStringLiteral("FItemID"))));
    }

    // Purchase prices are read only for a user who may see them: after a
    // change to a clerk the open list's price column comes back empty. A
    // price shows the four decimals a bill keeps it to.
    cn->Execute(QStringLiteral("update t_ICItem set FPurPrice = case when FNumber = '01.02.001' then 77.1234 else 77 end, "
                               "FCifPrice = 78"));
    cn->Execute(QStringLiteral("delete from t_Grant where FUserID = 2"));
    products::SetUserID(Manager);
    {
        frmItemList w;
        w.Form_Load();
        ASSERT_TRUE(w.ItemGroup->SelectGroup(shirts));
        EXPECT_EQ(cells(w, "FPurPrice"), QStringList({"77.1234", "77.00"}));
        products::SetUserID(Clerk);
        w.FillProductList(0);
        EXPECT_EQ(cells(w, "FPurPrice"), QStringList({"", ""}));
        EXPECT_EQ(cells(w, "FCifPrice"), QStringList({"", ""}));
        EXPECT_EQ(cells(w, "FNumber"), QStringList({"01.02.001", "01.02.002"}));
    }

    products::SetUserID(Manager);
    frmItemList w;
    w.Form_Load();
    ASSERT_TRUE(w.ItemGroup->SelectGroup(shirts));
    EXPECT_EQ(cells(w, "FNumber"), QStringList({"01.02.001", "01.02.002"}));
    EXPECT_EQ(cells(w, "FRetailPrice_1"), QStringList({"1,234.50", "0.00"}));
    EXPECT_EQ(cells(w, "FDisZk"), QStringList({"√", ""}));
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("共2条记录"));

    // A card's save reports back: a change rewrites the row in place.
    cn->Execute(QStringLiteral("update t_ICItem set FDisZk = 0, FName = '米白衬衫' where FItemID = ?"), {white});
    w.FillProductList(white, true);
    EXPECT_EQ(cells(w, "FName"), QStringList({"米白衬衫", "蓝衬衫"}));
    EXPECT_EQ(cells(w, "FDisZk"), QStringList({"", ""}));

    // A search lists across categories until a category is picked again.
    zqtest::whenModal<products::frmSearch>([](products::frmSearch *dlg) {
        dlg->txtValue->setText(QStringLiteral("A"));
        dlg->cmdQuery_Click();
    });
    w.runTool(QStringLiteral("search"));
    EXPECT_EQ(cells(w, "FProductNo"), QStringList({"A100", "A200"}));
    ASSERT_TRUE(w.ItemGroup->SelectGroup(menswear));
    EXPECT_EQ(w.Flex->Rows(), 1);
    EXPECT_TRUE(w.searchCondition().isEmpty());
}

// The open list shows what its card saves: on a category each save adds a
// row while the card stays open; a new store without categories adds at
// the top, where the card closes after its save.
TEST_F(ProductList, ListFollowsTheCardsSaves)
{
    {
        frmItemList w;
        w.Form_Load();
        ASSERT_TRUE(w.ItemGroup->SelectGroup(shirts));
        zqtest::whenModal<products::frmItem>([](products::frmItem *card) {
            card->typeInto(card->rowOf("FName"), QStringLiteral("新衬衫"));
            EXPECT_TRUE(card->SaveProduct());
            card->close();
        });
        w.runTool(QStringLiteral("new"));
        EXPECT_EQ(cells(w, "FName"), QStringList({"白衬衫", "蓝衬衫", "新衬衫"}));
        EXPECT_EQ(w.lblCount->text(), QStringLiteral("共3条记录"));
    }
    cn->Execute(QStringLiteral("delete from t_Item where FItemClassID = 4 and FDetail = 0"));
    frmItemList w;
    w.Form_Load();
    zqtest::whenModal<products::frmItem>([](products::frmItem *card) {
        card->typeInto(card->rowOf("FNumber"), QStringLiteral("0001"));
        card->typeInto(card->rowOf("FName"), QStringLiteral("首款"));
        card->SaveProduct();
    });
    w.runTool(QStringLiteral("new"));
    EXPECT_EQ(cells(w, "FName"), QStringList({"首款"}));
}

// Changing with no product row current (a new window, a category without
// products) opens no card: one on no product would save an empty record.
TEST_F(ProductList, ModifyWithoutAProductRowOpensNoCard)
{
    frmItemList w;
    w.Form_Load();
    auto opened = std::make_shared<bool>(false);
    // Closes a card should one open.
    QTimer::singleShot(300, [opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            *opened = true;
            modal->close();
        }
    });
    w.runTool(QStringLiteral("modify"));
    QTest::qWait(400);   // the closer fires here, not in a later test
    EXPECT_FALSE(*opened);
}

// Deleting: a product nothing uses goes for good with its colours; one in
// use goes to the recycle bin when the user agrees, and stays otherwise.
TEST_F(ProductList, DeleteRemovesOrRecycles)
{
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '白')"), {white});
    cn->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID) values (1, 1, ?)"), {blue});
    frmItemList w;
    w.Form_Load();
    ASSERT_TRUE(w.ItemGroup->SelectGroup(shirts));

    struct Case {
        int row;
        std::vector<int> answers;
        const char *lastPrompt;
        int rowsAfter;
    };
    const Case cases[] = {
        {2, {ui::mb::Yes, ui::mb::No}, "该货号已经被使用过，不能删除，是否将其放入垃圾箱中？", 3},
        {2, {ui::mb::Yes, ui::mb::Yes}, "该货号已经被使用过，不能删除，是否将其放入垃圾箱中？", 2},
        {1, {ui::mb::Yes}, "是否删除货号“A100 白衬衫”？", 1},
    };
    for (const Case &c : cases) {
        MsgBoxHook::clear();
        for (int a : c.answers) MsgBoxHook::enqueue(a);
        w.Flex->setRow(c.row);
        QTest::keyClick(w.Flex, Qt::Key_Delete);
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.lastPrompt));
        EXPECT_EQ(w.Flex->Rows(), c.rowsAfter);
    }
    EXPECT_EQ(scalar("select FDel || '/' || (select FDeleted from t_Item where FItemID = ?) from t_ICItem "
                     "where FItemID = ?", {blue, blue}).toString(),
              QStringLiteral("1/1"));
    EXPECT_EQ(scalar("select (select count(*) from t_ICItem where FItemID = ?) + (select count(*) from t_Item "
                     "where FItemID = ?) + (select count(*) from t_Color where FItemID = ?)",
                     {white, white, white}).toInt(),
              0);
    EXPECT_EQ(column("select FContext from t_userLog order by FContext"),
              QStringList({"删除商品:A100", "删除商品到垃圾箱:A200"}));
}

// The head-office lock stops adds and changes before any right; a category
// with sub-categories takes no products; a clerk without B43 deletes nothing.
TEST_F(ProductList, LockRightsAndFinestCategory)
{
    frmItemList w;
    w.Form_Load();
    settings::SaveSetting(QStringLiteral("ZqIkpry"), QStringLiteral("DefaultValue"), QStringLiteral("DisEditProduct"),
                          QStringLiteral("1"));
    products::SetUserID(Clerk);
    struct Case {
        const char *key, *message;
    };
    for (const Case c : {Case{"new", "与总部相连接版本，禁止增加款号！"}, Case{"copynew", "与总部相连接版本，禁止增加款号！"},
                         Case{"modify", "与总部相连接版本，禁止修改款号！"}, Case{"batchupdate", "与总部相连接版本，禁止修改款号！"},
                         Case{"delete", "没有“删除商品档案”的权限！"}}) {
        MsgBoxHook::clear();
        w.runTool(QLatin1String(c.key));
        EXPECT_EQ(MsgBoxHook::messages().size(), 1) << c.key;
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.message)) << c.key;
    }
    settings::SaveSetting(QStringLiteral("ZqIkpry"), QStringLiteral("DefaultValue"), QStringLiteral("DisEditProduct"),
                          QStringLiteral("0"));
    ASSERT_TRUE(w.ItemGroup->SelectGroup(menswear));
    MsgBoxHook::clear();
    w.runTool(QStringLiteral("new"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请在最细一级分类下增加！"));
    EXPECT_EQ(scalar("select count(*) from t_ICItem").toInt(), 3);
}

// A bill picks a product from the list: ShowItem in pick mode, a double
// click on a row raises SelectItem with its id and hides the window.
TEST_F(ProductList, PickModeRaisesSelectItem)
{
    auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
    int picked = 0;
    QObject::connect(static_cast<products::SpItem *>(spitem.get()), &products::SpItem::SelectItem,
                     [&](int id) { picked = id; });
    zqtest::whenModal<frmItemList>([&](frmItemList *w) {
        ASSERT_TRUE(w->ItemGroup->SelectGroup(shirts));
        w->Flex->setRow(2);
        emit w->Flex->DblClick();
    });
    com::call(spitem.get(), QStringLiteral("ShowItem"), {products::GetConnString(), Manager, true});
    EXPECT_EQ(picked, blue);
    auto *list = static_cast<products::SpItem *>(spitem.get())->listWindow();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->ItemNumber(), QStringLiteral("01.02.002"));
}

// The recycle bin puts chosen products back (both of their rows) and
// purges, with their colours, those nothing uses; each needs its right.
TEST_F(ProductList, RecycleBinRestoresAndPurges)
{
    const int used = add(QStringLiteral("01.02.004"), QStringLiteral("旧裤"), QStringLiteral("A400"));
    cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {used});
    cn->Execute(QStringLiteral("update t_Item set FDeleted = 1 where FItemID in (?, ?)"), {used, binned});
    cn->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID) values (1, 1, ?)"), {used});
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '白')"), {binned});
    products::frmDustBin bin;
    ASSERT_EQ(bin.Flex->Rows(), 3);
    EXPECT_EQ(bin.Flex->TextMatrix(1, bin.Flex->ColIndex(QStringLiteral("FProductNo"))), QStringLiteral("A300"));

    products::SetUserID(Clerk);
    MsgBoxHook::clear();
    bin.onTool(QStringLiteral("clear"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有“删除商品档案”的权限！"));
    products::SetUserID(Manager);

    bin.Flex->setIsSelected(2, true);
    bin.onTool(QStringLiteral("reuse"));
    EXPECT_EQ(scalar("select FDel || '/' || (select FDeleted from t_Item where FItemID = ?) from t_ICItem "
                     "where FItemID = ?", {used, used}).toString(),
              QStringLiteral("0/0"));
    cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {used});
    bin.Fill();
    bin.onTool(QStringLiteral("clear"));
    ASSERT_EQ(bin.Flex->Rows(), 2);
    EXPECT_EQ(bin.Flex->TextMatrix(1, bin.Flex->ColIndex(QStringLiteral("FProductNo"))), QStringLiteral("A400"));
    EXPECT_EQ(scalar("select (select count(*) from t_ICItem where FItemID = ?) + (select count(*) from t_Item "
                     "where FItemID = ?) + (select count(*) from t_Color where FItemID = ?)",
                     {binned, binned, binned}).toInt(),
              0);
}

// The batch field update: numbers must be numbers, purchase prices are
// offered only with right 702, the chosen range is changed and then logged.
TEST_F(ProductList, BatchFieldUpdateChangesTheChosenRange)
{
    frmItemList w;
    w.Form_Load();
    ASSERT_TRUE(w.ItemGroup->SelectGroup(shirts));
    w.Flex->setIsSelected(2, true);
    zqtest::whenModal<products::frmUpdateBatch>([](products::frmUpdateBatch *dlg) {
        dlg->cmbItem->setCurrentIndex(dlg->cmbItem->findText(QStringLiteral("进价")));
        dlg->txtValue->setText(QStringLiteral("abc"));
        MsgBoxHook::clear();
        dlg->cmdOK_Click();
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("非法的数字格式!"));
        dlg->txtValue->setText(QStringLiteral("12.5"));
        dlg->optRange[1]->setChecked(true);
        MsgBoxHook::enqueue(ui::mb::Yes);
        dlg->cmdOK_Click();
    });
    w.runTool(QStringLiteral("updateitem"));
    w.Flex->setIsSelected(2, true);
    EXPECT_EQ(column("select FPurPrice::text from t_ICItem order by FNumber"),
              QStringList({"12.500000", "12.500000", "0.000000"}));

    zqtest::whenModal<products::frmUpdateBatch>([](products::frmUpdateBatch *dlg) {
        dlg->cmbItem->setCurrentIndex(dlg->cmbItem->findText(QStringLiteral("商品名称")));
        dlg->txtValue->setText(QStringLiteral("O'Neil"));
        MsgBoxHook::enqueue(ui::mb::Yes);
        dlg->cmdOK_Click();
    });
    w.runTool(QStringLiteral("updateitem"));
    EXPECT_EQ(column("select FName from t_ICItem order by FNumber"), QStringList({"白衬衫", "O'Neil", "旧衬衫"}));
    EXPECT_EQ(column("select FContext from t_userLog order by FContext collate \"C\""),
              QStringList({"批量修改：商品名称=O'Neil", "批量修改：进价=12.5"}));

    products::SetUserID(Clerk);
    products::frmUpdateBatch clerk;
    EXPECT_EQ(clerk.cmbItem->findText(QStringLiteral("进价")), -1);
    EXPECT_EQ(clerk.cmbItem->findText(QStringLiteral("到仓价")), -1);
    EXPECT_EQ(clerk.cmbItem->count(), 17);
}

// The field layout: moves are stored at once, the save stores the grid,
// user fields are added with their label variable and deleted without
// their column; system fields stay. The list lays itself out again.
TEST_F(ProductList, FieldLayoutAndUserFields)
{
    products::frmSelfItem adder;
    adder.setClock([] { return QDateTime(QDate(2011, 3, 5), QTime(9, 7, 3)); });
    struct Case {
        const char *caption;
        int type;
        const char *message;
    };
    for (const Case c : {Case{"面料", 0, ""}, Case{"克重", 1, ""}, Case{"货号", 0, "项目名称不允许重复！"},
                         Case{"", 0, "名称不能为空！"}}) {
        MsgBoxHook::clear();
        adder.txtName->setText(QString::fromUtf8(c.caption));
        adder.cmbDataType->setCurrentIndex(c.type);
        adder.cmdOk_Click();
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.message)) << c.caption;
    }
    EXPECT_EQ(column("select FFieldName || ' ' || FDataType || ' ' || FFieldID from t_ItemDetail "
                     "where FItemClassID = 4 and FFieldName like 'FSelf%' order by FFieldName"),
              QStringList({"FSelf_201135973_0 varchar 999", "FSelf_201135973_1 decimal 999"}));
    EXPECT_EQ(column("select FVarCaption || FVarName from barcode_fieldname order by FVarName"),
              QStringList({"<面料>FSelf_201135973_0", "<克重>FSelf_201135973_1"}));

    products::frmPageSet layout;
    const int rows = layout.Flex->Rows();
    ASSERT_GT(rows, 4);
    EXPECT_EQ(layout.Flex->TextMatrix(rows - 1, 5), QStringLiteral("FSelf_201135973_1"));
    MsgBoxHook::clear();
    layout.Flex->setRow(2);
    layout.cmdUp_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("对不起,不能移动该行!"));
    const QString third = layout.Flex->TextMatrix(3, 5);
    layout.Flex->setRow(3);
    layout.cmdUp_Click();
    EXPECT_EQ(scalar("select FFieldID from t_ItemDetail where FItemClassID = 4 and FFieldName = ?", {third}).toInt(), 2);
    EXPECT_TRUE(layout.Isok());

    // Deleting: a system field stays, a user field goes with its variable.
    for (const int r : {1, rows - 1}) {
        MsgBoxHook::enqueue(ui::mb::Yes);
        layout.Flex->setRow(r);
        layout.cmdDel_Click();
    }
    EXPECT_EQ(layout.Flex->Rows(), rows - 1);
    EXPECT_EQ(column("select FVarName from barcode_fieldname"), QStringList{"FSelf_201135973_0"});
    EXPECT_EQ(scalar("select count(*) from information_schema.columns where table_name = 't_icitem' "
                     "and column_name = 'fself_201135973_1'").toInt(), 1);

    // The save stores the grid; the list then shows the user field's column.
    const int userRow = layout.Flex->Rows() - 1;
    layout.Flex->setTextMatrix(userRow, 3, QStringLiteral("abc"));
    layout.Flex->setTextMatrix(userRow, 4, QStringLiteral("棉|麻'布"));
    layout.cmdOK_Click();
    EXPECT_EQ(scalar("select FColWidth || '/' || FSelectText || '/' || FVisibleForView from t_ItemDetail "
                     "where FFieldName = 'FSelf_201135973_0'").toString(),
              QStringLiteral("0/棉|麻'布/1"));
    frmItemList w;
    w.Form_Load();
    EXPECT_GE(w.Flex->ColIndex(QStringLiteral("FSelf_201135973_0")), 0);
}
