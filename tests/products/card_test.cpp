#include "product_fixture.h"

#include "com/registry.h"
#include "db/recordset.h"
#include "keyboard.h"
#include "modal.h"
#include "products/components.h"
#include "products/frmColorList.h"
#include "products/frmItem.h"
#include "settings/settings.h"
#include "ui/toolband.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QDate>

using namespace zq;
using namespace producttest;
using products::frmItem;
using ui::MsgBoxHook;

namespace {

class ProductCard : public ProductData {
protected:
    void SetUp() override
    {
        ProductData::SetUp();
        products::registerProductComponents();
        settings::SaveSetting(QStringLiteral("ZqIkpo"), QStringLiteral("DefaultValue"), QStringLiteral("Genname"),
                              QStringLiteral("0"));
        settings::SaveSetting(QStringLiteral("ZqSoft"), QStringLiteral("DefaultValue"), QStringLiteral("ItemView.Group1"),
                              QStringLiteral("-1"));
    }
    QStringList comboItems(QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
};

}  // namespace

// A bill meets an unknown style number: the card opens without a category,
// the clerk picks one in the combos, and one save stores the product with
// its size group, name, automatic style number and colours, then closes
// and hands back the new id.
TEST_F(ProductCard, AddFromABillThroughSpItem)
{
    setProfile("AutoProductNo", "1");
    settings::SaveSetting(QStringLiteral("ZqIkpo"), QStringLiteral("DefaultValue"), QStringLiteral("Genname"),
                          QStringLiteral("3"));
    auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spItem"));
    QString styleNo;
    zqtest::whenModal<frmItem>([&](frmItem *card) {
        EXPECT_EQ(card->windowTitle(), QStringLiteral("新增"));
        EXPECT_TRUE(card->categoryFrame()->isVisibleTo(card));
        EXPECT_EQ(comboItems(card->groupCombo(1)), QStringList({"男装"}));
        card->chooseGroup(1, 0);
        EXPECT_EQ(comboItems(card->groupCombo(2)), QStringList({"衬衫"}));
        card->chooseGroup(2, 0);
        EXPECT_EQ(card->shownOf("FNumber"), "01.02.0001");
        EXPECT_EQ(card->valueOf("FNumber"), "01.02.0001");
        EXPECT_EQ(card->shownOf("FSizeID"), "男装码");
        EXPECT_EQ(card->valueOf("FSizeID"), QString::number(sizeGroup));
        EXPECT_EQ(card->valueOf("FName"), "男装衬衫");
        styleNo = card->valueOf("FProductNo");
        card->colorBox()->setText(QStringLiteral("01*红,白"));
        card->SaveProduct();
    });
    com::call(spitem.get(), QStringLiteral("AddItem"), {products::GetConnString(), Manager, QStringLiteral("P-77")});
    EXPECT_TRUE(com::property(spitem.get(), QStringLiteral("OK")).toBool());
    const int id = com::property(spitem.get(), QStringLiteral("newItemID")).toInt();
    ASSERT_GT(id, 0);
    // The automatic number, not the bill's: yymmdd and a random tail.
    EXPECT_TRUE(styleNo.startsWith(QDate::currentDate().toString(QStringLiteral("yyMMdd")))) << styleNo.toStdString();
    EXPECT_TRUE(styleNo.size() > 6 && styleNo.size() <= 12) << styleNo.toStdString();
    EXPECT_EQ(scalar("select FNumber || '|' || FName || '|' || FProductNo || '|' || FSizeID || '|' || FParentID "
                     "from t_ICItem where FItemID = ?", {id}).toString(),
              QStringLiteral("01.02.0001|男装衬衫|%1|%2|%3").arg(styleNo).arg(sizeGroup).arg(shirts));
    EXPECT_EQ(column("select FNumber || '*' || FColor from t_Color where FItemID = ? order by FNumber desc", {id}),
              QStringList({"01*红", "*白"}));
}

// Changing a product: loaded exactly, saved in place, the caller told.
TEST_F(ProductCard, ModifyThroughSpItem)
{
    auto g = grid(QStringLiteral("01.02.001"), QStringLiteral("甲"), QStringLiteral("A1"), QStringLiteral("129.500001"));
    int id = 0;
    ASSERT_TRUE(store->AddItem(*g, id, {true, QStringLiteral("01*红,白"), {}}));
    auto spitem = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
    zqtest::whenModal<frmItem>([&](frmItem *card) {
        EXPECT_EQ(card->windowTitle(), QStringLiteral("修改"));
        EXPECT_TRUE(card->toolBands()->tool(QStringLiteral("next")).Visible());
        EXPECT_FALSE(card->categoryFrame()->isVisibleTo(card));
        EXPECT_EQ(card->shownOf("FRetailPrice_1"), "129.500001");
        EXPECT_EQ(card->shownOf("FSizeID"), "(无)");
        EXPECT_EQ(card->valueOf("FSizeID"), "0");
        EXPECT_EQ(card->colorBox()->text(), "01*红,白");
        EXPECT_FALSE(card->isChanged());
        // A saved product keeps its size group.
        EXPECT_FALSE(card->typeInto(card->rowOf("FSizeID"), QStringLiteral("男装码")));
        EXPECT_TRUE(card->typeInto(card->rowOf("FName"), QStringLiteral("甲改")));
        EXPECT_TRUE(card->isChanged());
        MsgBoxHook::clear();
        EXPECT_TRUE(card->SaveProduct());
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("保存数据成功！"));
        card->close();
    });
    com::call(spitem.get(), QStringLiteral("ModifyItem"), {products::GetConnString(), Manager, id});
    EXPECT_TRUE(com::property(spitem.get(), QStringLiteral("OK")).toBool());
    EXPECT_EQ(scalar("select FName || '|' || FRetailPrice_1 from t_ICItem where FItemID = ?", {id}).toString(),
              "甲改|129.500001");
}

// The purchase price is shown only to a user with right 702, asked each
// time a card opens.
TEST_F(ProductCard, PurchasePriceFollowsTheCurrentUser)
{
    const struct {
        int user;
        const char *grant;   // nullptr: no row
        bool shown;
    } cases[] = {{Manager, nullptr, true}, {Clerk, nullptr, false}, {Clerk, "0", false}, {Clerk, "1", true}};
    for (const auto &c : cases) {
        cn->Execute(QStringLiteral("delete from t_Grant"));
        if (c.grant)
            cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, '702', ?)"),
                        {c.user, QLatin1String(c.grant)});
        products::SetUserID(c.user);
        frmItem card;
        card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
        card.prepare();
        EXPECT_EQ(card.rowOf("FPurPrice") > 0, c.shown) << c.user << (c.grant ? c.grant : "-");
        EXPECT_EQ(card.rowOf("FPjCost"), -1);   // not shown for editing in any case
        EXPECT_EQ(card.shownOf("FNumber"), "01.02.0001");
        EXPECT_FALSE(card.categoryFrame()->isVisibleTo(&card));
    }
}

// Opened by the product list on a category: each save adds a product and
// keeps the card open for the next one, with or without the values kept.
TEST_F(ProductCard, AddFromTheListKeepsTheCardOpen)
{
    for (const bool keep : {true, false}) {
        frmItem card;
        QList<int> added;
        QObject::connect(&card, &frmItem::AddItem, [&](int id) { added << id; });
        card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
        card.prepare();
        card.keepDataOption()->setChecked(keep);
        const QString code = card.shownOf("FNumber");
        card.typeInto(card.rowOf("FName"), QStringLiteral("款%1").arg(keep));
        card.typeInto(card.rowOf("FRetailPrice_1"), QStringLiteral("88"));
        ASSERT_TRUE(card.SaveProduct());
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(scalar("select FNumber from t_ICItem where FItemID = ?", {added.at(0)}).toString(), code);
        EXPECT_EQ(card.ItemID(), 0);
        EXPECT_EQ(card.shownOf("FNumber"), products::ItemData::NextNumber(code));
        EXPECT_EQ(card.shownOf("FRetailPrice_1"), keep ? QStringLiteral("88") : QString());
        EXPECT_TRUE(card.Isok());
        // A required field left empty is named and nothing is written.
        card.typeInto(card.rowOf("FName"), QString());
        MsgBoxHook::clear();
        EXPECT_FALSE(card.SaveProduct());
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“名称”必须输入！"));
    }
    EXPECT_EQ(productCodes(), QStringList({"01.02.0001", "01.02.0002"}));
}

// A card never placed opens over its list, not at the screen's corner;
// once closed, the next one opens where it was.
TEST_F(ProductCard, OpensOverItsListThenWhereItWas)
{
    settings::DeleteSetting(QStringLiteral("ZqIkpBZb"), QStringLiteral("DefaultValue"), QStringLiteral("Item.WinLeft"));
    QWidget list;
    list.setGeometry(400, 300, 1000, 700);
    list.show();
    QRect first;
    {
        frmItem card(&list);
        card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
        card.prepare();
        card.show();
        first = card.geometry();
        EXPECT_LE((first.center() - list.geometry().center()).manhattanLength(), 8)
            << first.x() << "," << first.y();
        card.move(first.topLeft() + QPoint(30, 40));
        first = card.geometry();
        card.close();
    }
    for (int again = 0; again < 2; ++again) {
        frmItem card(&list);
        card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
        card.prepare();
        card.show();
        EXPECT_EQ(card.geometry().topLeft(), first.topLeft()) << again;
        card.close();
    }
}

// Closing the card with unsaved edits asks first: Cancel keeps it open,
// No drops the edits, Yes saves them.
TEST_F(ProductCard, CloseAsksToSaveChanges)
{
    const int id = add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    const struct {
        int answer;
        bool open;
        const char *stored;
    } cases[] = {{ui::mb::Cancel, true, "甲"}, {ui::mb::No, false, "甲"}, {ui::mb::Yes, false, "甲改"}};
    for (const auto &c : cases) {
        frmItem card;
        card.init(id, 0, {}, products::EditForModify, {});
        card.prepare();
        card.show();
        card.typeInto(card.rowOf("FName"), QStringLiteral("甲改"));
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(c.answer);
        card.close();
        EXPECT_EQ(MsgBoxHook::messages().value(0).prompt, QStringLiteral("数据已经改变，是否保存修改！")) << c.answer;
        EXPECT_EQ(card.isVisible(), c.open) << c.answer;
        EXPECT_EQ(scalar("select FName from t_ICItem where FItemID = ?", {id}).toString(), QString::fromUtf8(c.stored));
    }
    // Nothing changed, rows only chosen by clicks: it closes without a word.
    frmItem card;
    card.init(id, 0, {}, products::EditForModify, {});
    card.prepare();
    card.show();
    for (const char *field : {"FName", "FProductNo"}) {
        card.fieldGrid()->Select(card.rowOf(field), 0);
        card.clickGrid();
        if (card.fieldGrid()->isEditing()) card.fieldGrid()->FinishEditing(true);
    }
    MsgBoxHook::clear();
    card.close();
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    EXPECT_FALSE(card.isVisible());
}

// A negative price is refused naming its box; a style number another
// product holds, in whatever case, is refused naming that product. Nothing
// is written.
TEST_F(ProductCard, SaveRefusesNegativePricesAndNamesTheStyleHolder)
{
    setProfile("ProductNoAlone", "1");
    add(QStringLiteral("01.02.001"), QStringLiteral("白衬衫"), QStringLiteral("A100"));
    const struct {
        const char *field, *text, *message;
    } cases[] = {
        {"FRetailPrice_1", "-1", "“零售价”不能为负数！"},
        {"FPurPrice", "-0.5", "“进价”不能为负数！"},
        {"FProductNo", "A100", "禁止货号重复！货号“A100”已是商品“01.02.001 白衬衫”的货号。"},
        {"FProductNo", "a100", "禁止货号重复！货号“a100”已是商品“01.02.001 白衬衫”的货号。"},
    };
    for (const auto &c : cases) {
        frmItem card;
        card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
        card.prepare();
        card.typeInto(card.rowOf("FName"), QStringLiteral("新款"));
        card.typeInto(card.rowOf("FProductNo"), QStringLiteral("B200"));
        ASSERT_TRUE(card.typeInto(card.rowOf(QLatin1String(c.field)), QLatin1String(c.text))) << c.field;
        MsgBoxHook::clear();
        EXPECT_FALSE(card.SaveProduct()) << c.field;
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(card.fieldGrid()->Row(), card.rowOf(QLatin1String(c.field)));
    }
    EXPECT_EQ(productCodes(), QStringList({"01.02.001"}));
}

// A price box keeps what a bill keeps, four decimals: more, or no number,
// are refused as the box is left, naming it, the editor keeping what was
// typed to be mended, and the save is refused while it does; nothing is
// stored, nothing rounded. Mended, the price is stored as typed. The store
// itself refuses what its column cannot keep, whoever hands it the grid.
TEST_F(ProductCard, APriceWithMorePlacesThanABillKeepsIsRefusedNamingItsBox)
{
    const struct {
        const char *field, *typed, *refusal;
    } cases[] = {
        {"FPurPrice", "12.1234567", "进价“12.1234567”的小数太多：最多4位小数！"},
        {"FRetailPrice_1", "99.12345", "零售价“99.12345”的小数太多：最多4位小数！"},
        {"FPurPrice", "12a", "进价“12a”不是数字！"},
    };
    int n = 0;
    for (const auto &c : cases) {
        frmItem card;
        card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
        card.prepare();
        const QString code = QStringLiteral("01.02.%1").arg(++n, 3, 10, QLatin1Char('0'));
        card.typeInto(card.rowOf("FNumber"), code);
        card.typeInto(card.rowOf("FName"), QStringLiteral("新款"));
        const int row = card.rowOf(QLatin1String(c.field));
        ASSERT_GT(row, 0) << c.field;
        zq::ui::FlexGrid *g = card.fieldGrid();
        MsgBoxHook::clear();
        ASSERT_TRUE(card.typeInto(row, QLatin1String(c.typed)));
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
        EXPECT_TRUE(g->isEditing() && g->Row() == row) << c.field;
        EXPECT_EQ(g->EditText(), QLatin1String(c.typed));
        EXPECT_FALSE(card.SaveProduct());
        EXPECT_EQ(productCodes(), QStringList());
        g->setEditText(QStringLiteral("12.1234"));
        EXPECT_TRUE(g->FinishEditing());
        ASSERT_TRUE(card.SaveProduct());
        EXPECT_EQ(scalar(QStringLiteral("select trim_scale(%1)::text from t_ICItem where FNumber = ?").arg(QLatin1String(c.field)),
                         {code}).toString(),
                  QStringLiteral("12.1234"));
        cn->Execute(QStringLiteral("delete from t_ICItem; delete from t_Item where FItemClassID = 4 and FDetail = 1"));
    }
    auto g = grid(QStringLiteral("01.02.050"), QStringLiteral("乙"), {}, QStringLiteral("9.1234567"));
    int id = 0;
    QString description;
    EXPECT_EQ(errorNumberOf([&] { store->AddItem(*g, id); }, &description), err::DataLayer);
    EXPECT_TRUE(description.contains(QStringLiteral("“9.1234567”的小数太多：最多6位小数！"))) << description.toStdString();
    EXPECT_EQ(productCodes(), QStringList());
}

// Texts and codes are kept as typed or refused naming their box: a name
// longer than its field is refused as it is left and as it is typed, never
// cut; a code another product holds in other letters is refused naming that
// product, by the card and by the store; after a save the next code is
// proposed only where counting on means something.
TEST_F(ProductCard, TextsAndCodesAreRefusedNamingTheirBoxNeverCutOrGuessed)
{
    frmItem card;
    card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
    card.prepare();
    card.show();
    zq::ui::FlexGrid *g = card.fieldGrid();
    const int name = card.rowOf("FName"), code = card.rowOf("FNumber");
    MsgBoxHook::clear();
    ASSERT_TRUE(card.typeInto(name, QString(300, QChar(0x886B))));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“名称”太长：最多255个字，现在是300个字！"));
    EXPECT_TRUE(g->isEditing() && g->Row() == name);
    EXPECT_FALSE(card.SaveProduct());
    EXPECT_EQ(productCodes(), QStringList());
    g->setEditText(QString(255, QChar(0x886B)));
    MsgBoxHook::clear();
    zqtest::typeIntoGrid(g, QStringLiteral("x"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“名称”太长：最多255个字！"));
    EXPECT_EQ(g->EditText().size(), 255);
    g->setEditText(QStringLiteral("新款"));
    ASSERT_TRUE(g->FinishEditing());

    add(QStringLiteral("01.02.A001"), QStringLiteral("白衬衫"));
    const QString taken = QStringLiteral("禁止代码重复！代码“01.02.a001”已是商品“01.02.A001 白衬衫”的代码（代码不分大小写）。");
    card.typeInto(code, QStringLiteral("01.02.a001"));
    MsgBoxHook::clear();
    EXPECT_FALSE(card.SaveProduct());
    EXPECT_EQ(MsgBoxHook::last().prompt, taken);
    EXPECT_EQ(g->Row(), code);
    auto other = grid(QStringLiteral("01.02.a001"), QStringLiteral("新款"));
    int id = 0;
    QString description;
    EXPECT_EQ(errorNumberOf([&] { store->AddItem(*other, id); }, &description), err::DataLayer);
    EXPECT_EQ(description, taken);
    EXPECT_EQ(productCodes(), QStringList({"01.02.A001"}));

    const struct {
        const char *saved, *proposed;
    } proposals[] = {{"01.02.G7%", ""}, {"01.02.G7", "01.02.G8"}, {"01.02.A9", ""}, {"01.02.0009", "01.02.0010"}};
    for (const auto &p : proposals) {
        if (g->isEditing()) g->FinishEditing(true);
        card.typeInto(code, QLatin1String(p.saved));
        card.typeInto(name, QStringLiteral("新款"));
        MsgBoxHook::clear();
        ASSERT_TRUE(card.SaveProduct()) << p.saved << " " << MsgBoxHook::last().prompt.toStdString();
        EXPECT_EQ(card.shownOf("FNumber"), QLatin1String(p.proposed)) << p.saved;
    }
}

// A code holds what was typed or is refused naming 代码: a typed quote is
// refused as it is typed, a pasted one at the save; nothing is written.
TEST_F(ProductCard, AQuoteInTheCodeIsRefusedNamingTheField)
{
    frmItem card;
    card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
    card.prepare();
    card.show();
    const int code = card.rowOf("FNumber");
    zq::ui::FlexGrid *g = card.fieldGrid();
    g->Select(code, 1);
    MsgBoxHook::clear();
    zqtest::typeIntoGrid(g, QStringLiteral("X'9\"%_"));
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“代码”不能含有单引号（'）！"));
    EXPECT_EQ(g->EditText(), QStringLiteral("X9\"%_"));
    g->FinishEditing(true);

    card.typeInto(code, QStringLiteral("X'9\"%_"));   // pasted
    card.typeInto(card.rowOf("FName"), QStringLiteral("新款"));
    MsgBoxHook::clear();
    EXPECT_FALSE(card.SaveProduct());
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“代码”“X'9\"%_”不能含有单引号（'）！"));
    EXPECT_EQ(productCodes(), QStringList());
}

// Moving to another product asks before unsaved edits are dropped; the
// ends are said.
TEST_F(ProductCard, PreviousAndNextAskFirst)
{
    const int first = add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    add(QStringLiteral("01.02.002"), QStringLiteral("乙"));
    frmItem card;
    card.init(first, 0, {}, products::EditForModify, {});
    card.prepare();
    card.typeInto(card.rowOf("FName"), QStringLiteral("甲改"));
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(ui::mb::Cancel);
    card.toolBands()->clickTool(QStringLiteral("next"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("数据已经改变，是否保存修改！"));
    EXPECT_EQ(card.shownOf("FName"), "甲改");
    MsgBoxHook::enqueue(ui::mb::No);
    card.toolBands()->clickTool(QStringLiteral("next"));
    EXPECT_EQ(card.shownOf("FName"), "乙");
    card.toolBands()->clickTool(QStringLiteral("next"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("已经到最后一条！"));
    EXPECT_EQ(card.shownOf("FNumber"), "01.02.002");
    card.toolBands()->clickTool(QStringLiteral("previous"));
    EXPECT_EQ(card.shownOf("FName"), "甲");
    EXPECT_EQ(scalar("select FName from t_ICItem where FItemID = ?", {first}).toString(), "甲");
}

// A new product after one of category 01.1 is numbered in 01.1, not in 01.10;
// a copy takes the source's values under a new code.
TEST_F(ProductCard, NewProductAndCopyNumberInTheCategory)
{
    addCategory(QStringLiteral("01.1"), QStringLiteral("一"));
    addCategory(QStringLiteral("01.10"), QStringLiteral("十"));
    const int source = add(QStringLiteral("01.1.0001"), QStringLiteral("丙"), QStringLiteral("C1"));
    add(QStringLiteral("01.10.0005"), QStringLiteral("丁"));
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红')"), {source});
    {
        frmItem card;
        card.init(source, 0, {}, products::EditForModify, {});
        card.prepare();
        card.toolBands()->clickTool(QStringLiteral("new"));
        EXPECT_EQ(card.shownOf("FNumber"), "01.1.0002");
        EXPECT_EQ(card.shownOf("FName"), QString());
        EXPECT_EQ(card.editMode(), products::EditForAdd);
        EXPECT_FALSE(card.toolBands()->tool(QStringLiteral("next")).Visible());
    }
    frmItem copy;
    copy.init(source, 0, {}, products::EditForCopy, {});
    copy.prepare();
    EXPECT_EQ(copy.windowTitle(), QStringLiteral("新增"));
    EXPECT_EQ(copy.ItemID(), 0);
    EXPECT_EQ(copy.editMode(), products::EditForAdd);
    EXPECT_EQ(copy.shownOf("FNumber"), "01.1.0002");
    EXPECT_EQ(copy.shownOf("FProductNo"), "C1");
    EXPECT_EQ(copy.colorBox()->text(), "01*红");
}

// Colours typed by their archive code are the archive's colours: the dialog
// lists them by name, and the product saves each with its code and name, so
// every window shows 蓝 and not "02"; a name the archive lacks stays a name,
// and so does a word the product already held.
TEST_F(ProductCard, ColoursTypedByCodeAreTheArchivesColours)
{
    for (const auto &[code, name] : {std::pair{"02", "蓝"}, std::pair{"01", "红"}, std::pair{"03", "白"}})
        cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (zq_NewItemID(), 21, ?, ?)"),
                    {QLatin1String(code), QString::fromUtf8(name)});
    products::frmColorList dialog;
    dialog.init(0, QStringLiteral("02,红,"));
    QStringList chosen;
    for (int i = 0; i < dialog.chosenList()->count(); ++i) chosen << dialog.chosenList()->item(i)->text();
    EXPECT_EQ(chosen, QStringList({"02*蓝", "01*红"}));
    ASSERT_EQ(dialog.archiveList()->count(), 1);
    EXPECT_EQ(dialog.archiveList()->item(0)->text(), QStringLiteral("03*白"));

    auto g = grid(QStringLiteral("01.02.001"), QStringLiteral("甲"), QStringLiteral("A1"), QStringLiteral("10"));
    int id = 0;
    ASSERT_TRUE(store->AddItem(*g, id, {true, QStringLiteral("01,02,紫"), {}}));
    EXPECT_EQ(column("select FNumber || '*' || FColor from t_Color where FItemID = ? order by FNumber", {id}),
              QStringList({"*紫", "01*红", "02*蓝"}));
    // A word the product already held (its bills carry it) stays as it was.
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '', '03')"), {id});
    ASSERT_TRUE(store->ModifyItem(id, *g, {true, QStringLiteral("01*红,02*蓝,紫,03"), {}}));
    EXPECT_EQ(column("select FNumber || '*' || FColor from t_Color where FItemID = ? order by FNumber, FColor", {id}),
              QStringList({"*03", "*紫", "01*红", "02*蓝"}));
}

// The colour list: the archive's colours on the left less those chosen,
// the product's on the right; OK gives the chosen ones, each with ",".
TEST_F(ProductCard, ColourListMovesEntries)
{
    for (const auto &[code, name] : {std::pair{"02", "蓝"}, std::pair{"01", "红"}, std::pair{"", "白"}})
        cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (zq_NewItemID(), 21, ?, ?)"),
                    {QLatin1String(code), QString::fromUtf8(name)});
    products::frmColorList dialog;
    dialog.init(0, QStringLiteral("01*红,黑,"));
    auto texts = [](QListWidget *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    };
    EXPECT_EQ(texts(dialog.chosenList()), QStringList({"01*红", "黑"}));
    EXPECT_EQ(texts(dialog.archiveList()), QStringList({"白", "02*蓝"}));
    dialog.archiveList()->setCurrentRow(1);
    dialog.moveRight();
    dialog.chosenList()->setCurrentRow(0);
    dialog.moveLeft();
    EXPECT_EQ(texts(dialog.archiveList()), QStringList({"白", "01*红"}));
    dialog.confirm();
    EXPECT_TRUE(dialog.OK());
    EXPECT_EQ(dialog.ColorList(), "黑,02*蓝,");
}

// A product without sizes given its first colour after it holds stock: the
// stock goes into that colour in the same save, and the next sale meets it
// there, one cell. Given several colours at once, stock without a colour
// cannot be told apart: the save is refused naming it, the colours as they
// were; once the stock is in a colour, a second colour beside it is taken.
TEST_F(ProductCard, ColoursGivenAfterStockKeepOneCell)
{
    cn->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7001, '01', '总店')"));
    const auto product = [&](const QString &code, const QString &styleNo, int bill) {
        auto g = grid(code, QStringLiteral("袜子"), styleNo, QStringLiteral("10"));
        int id = 0;
        EXPECT_TRUE(store->AddItem(*g, id, {true, QString(), {}}));
        cn->Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FDeleted) "
                                   "values (?, 112, current_date, ?, 7001, 0)"),
                    {bill, QStringLiteral("J%1").arg(bill)});
        cn->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                   "values (?, 1, ?, 'a', 5, 4, 20)"),
                    {bill, id});
        cn->Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                   "values (?, ?, 'a', '', 0, 5)"),
                    {bill, id});
        return std::pair{id, std::move(g)};
    };
    const auto cells = [&](int id) {
        return column("select coalesce(FColor, '') || ' ' || trim_scale(sum(FQty)) from zq_StockAt(current_date, null, ?) "
                      "group by FColor order by 1",
                      {id});
    };

    auto [socks, socksCard] = product(QStringLiteral("01.001"), QStringLiteral("W1"), 9001);
    ASSERT_EQ(cells(socks), QStringList{" 5"});
    ASSERT_TRUE(store->ModifyItem(socks, *socksCard, {true, QStringLiteral("白"), {}}));
    EXPECT_EQ(cells(socks), QStringList{"白 5"});
    // The till's sale, in the barcode's colour or in none.
    cn->Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted) "
                               "values (9100, 99, current_date, 'S1', 7001, 0)"));
    cn->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                               "values (9100, 1, ?, 'b', 1, 10, 10)"),
                {socks});
    cn->Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                               "values (9100, ?, 'b', '', 0, 1)"),
                {socks});
    EXPECT_EQ(cells(socks), QStringList{"白 4"});
    ASSERT_TRUE(store->ModifyItem(socks, *socksCard, {true, QStringLiteral("白,黑"), {}}));
    EXPECT_EQ(cells(socks), QStringList{"白 4"});

    auto [tights, tightsCard] = product(QStringLiteral("01.002"), QStringLiteral("W2"), 9002);
    try {
        store->ModifyItem(tights, *tightsCard, {true, QStringLiteral("红,蓝"), {}});
        ADD_FAILURE() << "two colours given over stock without a colour";
    } catch (const Error &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("W2")) && e.description().contains(QStringLiteral("总店：无颜色 5")))
            << e.description().toStdString();
    }
    EXPECT_EQ(column("select FColor from t_Color where FItemID = ?", {tights}), QStringList());
    EXPECT_EQ(cells(tights), QStringList{" 5"});
}
