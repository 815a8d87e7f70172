/*
 * Runs the catalogue's routines and windows against a PostgreSQL database and checks both what the
 * user is told and what the tables hold afterwards. The tests share a fixture that supplies the
 * connection cn, seeded categories (menswear, shirts), a size group, and helpers such as add,
 * scalar and column. Routines are called on a second connection, work, while results are read back
 * through the fixture. Windows are driven without a user: answers are queued in MsgBoxHook before
 * the click, prompts are read from it afterwards, and it is cleared first so that old prompts do
 * not count. The current user set by SetUserID is state outside the test objects, so a test that
 * becomes Clerk switches back to Manager when it needs that user's rights again.
 */
#include "product_fixture.h"

#include "core/error.h"
#include "cuttingproxy.h"
#include "modal.h"
#include "products/catalog.h"
#include "products/frmBatchUpdatePrice.h"
#include "products/frmItemGroup.h"
#include "products/frmModifySizeGroup.h"
#include "products/frmSizeGroup.h"
#include "products/module.h"
#include "products/sizes.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>

using namespace zq;
using namespace producttest;
using ui::MsgBoxHook;

namespace {

// value() yields an empty entry when there is no message at that index, so an empty result means
// no box appeared. The category cases rely on this to express "saved".
QString promptOf(int i) { return MsgBoxHook::messages().value(i).prompt; }

// Keeps only the error text and drops the number. A step that succeeds leaves the text empty, so
// comparing the result with an empty string is how these tests say "not refused".
QString refusalOf(const std::function<void()> &step)
{
    QString why;
    zqtest::errorNumberOf(step, &why);
    return why;
}

}  // namespace

// Moving products into category 03: the own segment when free, else the
// number after the greatest code there, stepping on past taken codes; all
// in one transaction over both product tables.
TEST_F(ProductData, MovedProductsTakeCodesUnderTheCategory)
{
    // 03 is the destination and 04 only holds products whose codes start with 03. without
    // belonging to it, which separates "taken anywhere" from "greatest under the target".
    const int target = addCategory(QStringLiteral("03"), QStringLiteral("童装"));
    const int other = addCategory(QStringLiteral("04"), QStringLiteral("配件"));
    const int moving = add(QStringLiteral("01.02.0007"), QStringLiteral("甲"));
    struct Case {
        const char *what;
        // A leading "!" marks a product that is stored under 04; the loop strips the mark before
        // the code is written.
        QStringList before;   // products already under 03 (other codes go to 04)
        const char *expected;
    };
    // The number grows past its padding: 03.0999 gives 03.1000 and 03.9999 gives 03.10000. In the
    // fifth case 03.0007 is taken but belongs to 04, so 03 has no greatest code and counting
    // starts at 0001. In the last one the greatest under 03 is 0007, 0008 is held under 04, and
    // the result is 0009.
    const Case cases[] = {
        {"own segment free", {}, "03.0007"},
        {"taken, greatest 0012", {"03.0007", "03.0012"}, "03.0013"},
        {"greatest 0999", {"03.0007", "03.0999"}, "03.1000"},
        {"greatest 9999", {"03.0007", "03.9999"}, "03.10000"},
        {"taken elsewhere, none under 03", {"!03.0007"}, "03.0001"},
        {"the next one taken elsewhere too", {"03.0007", "!03.0008"}, "03.0009"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the one moving product, put back to 01.02.0007 under shirts in
        // both tables. Without this the codes of earlier cases would still be taken.
        cn->Execute(QStringLiteral("delete from t_ICItem where FItemID <> ?"), {moving});
        // FDetail = 1 limits the delete to product rows; the category nodes live in the same table
        // and must survive for the next case.
        cn->Execute(QStringLiteral("delete from t_Item where FDetail = 1 and FItemID <> ?"), {moving});
        cn->Execute(QStringLiteral("update t_ICItem set FNumber = '01.02.0007', FParentID = ? where FItemID = ?"),
                    {shirts, moving});
        cn->Execute(QStringLiteral("update t_Item set FNumber = '01.02.0007', FParentID = ? where FItemID = ?"),
                    {shirts, moving});
        for (QString code : c.before) {
            const bool elsewhere = code.startsWith(QLatin1Char('!'));
            code.remove(QLatin1Char('!'));
            const int id = scalar("select zq_NewItemID()").toInt();
            // The statement writes t_ICItem only, so the expected codes depend on taken codes
            // being looked for in that table.
            cn->Execute(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID) values (?, ?, 'x', ?)"),
                        {id, code, elsewhere ? other : target});
        }
        db::Connection work(products::GetConnString());
        EXPECT_EQ(products::moveProducts(work, {moving}, target), QStringList{QString::fromUtf8(c.expected)});
        // Joins both rows of the product, so a move that updated just one table shows up as a
        // differing half. The two arg calls fill four places because each replaces every
        // occurrence of its marker; the final 1 is the level directly below a top category.
        EXPECT_EQ(scalar("select i.FNumber || '/' || i.FParentID || '/' || t.FNumber || '/' || t.FParentID || '/' || "
                         "t.FLevel from t_ICItem i join t_Item t on t.FItemID = i.FItemID where i.FItemID = ?",
                         {moving})
                      .toString(),
                  QStringLiteral("%1/%2/%1/%2/1").arg(QString::fromUtf8(c.expected)).arg(target));
    }
    // A category that is gone moves nothing.
    db::Connection work(products::GetConnString());
    // 999999 stands for a category id that does not exist. The error number is compared here, not
    // the text.
    EXPECT_EQ(errorNumberOf([&] { products::moveProducts(work, {moving}, 999999); }), err::DataLayer);
}

// The category window proposes codes, refuses what would break the tree,
// and a changed code carries over to everything below it.
TEST_F(ProductData, CategoryWindowProposesChecksAndRenumbers)
{
    // A fresh window per call makes each proposal come from the categories stored at that moment.
    // The first argument 0 means a new category, and prepare() fills the fields without the window
    // being shown.
    const auto proposal = [&](int parent) {
        products::frmItemGroup w;
        w.init(0, parent, QStringLiteral("增加"));
        w.prepare();
        return w.txtNumber->text();
    };
    // 01.02 has no category below it yet, so numbering starts at 01.
    EXPECT_EQ(proposal(shirts), QStringLiteral("01.02.01"));
    const int kids = addCategory(QStringLiteral("03"), QStringLiteral("童装"));
    addCategory(QStringLiteral("03.99"), QStringLiteral("甲"));
    // The step is numeric, not textual: 99 becomes 100 and the segment gets wider.
    EXPECT_EQ(proposal(kids), QStringLiteral("03.100"));
    addCategory(QStringLiteral("03.100"), QStringLiteral("乙"));
    addCategory(QStringLiteral("03.101"), QStringLiteral("丙"));
    // The greatest in text order is 03.99; 03.100 and 03.101 are taken.
    EXPECT_EQ(proposal(kids), QStringLiteral("03.102"));
    // Parent 0 asks for a top-level code. 01 and 03 exist, so the proposal follows the greatest
    // and does not fill the gap at 02.
    EXPECT_EQ(proposal(0), QStringLiteral("04"));

    // Adding: each save is announced, the next code proposed, the size
    // group kept; refusals say why and store nothing.
    products::frmItemGroup adder;
    QList<QStringList> saved;
    // Connected before the first save and called once per stored category, so the length of saved
    // also proves that the refused cases announced nothing.
    QObject::connect(&adder, &products::frmItemGroup::SaveSuccess, [&](int id, const QString &text, int parent) {
        saved << QStringList{QString::number(id), text, QString::number(parent)};
    });
    adder.init(0, menswear, QStringLiteral("增加-->男装下级分类"));
    adder.prepare();
    struct Case {
        const char *code, *name;
        const char *message;   // empty: saved
    };
    // The order matters: 01.05 is refused for its name only because the first case has already
    // stored 外套 under 01. The last case uses the same name under 03, where it is allowed, since
    // names need to be unique only within one parent.
    const Case cases[] = {
        {"01.03", "外套", ""},
        {"01.02", "新", "代码重复！"},
        {"07.01", "无", "保存失败，上级组“07”不存在！"},
        {"01.05", "外套", "同一上级组中不允许有相同名称！"},
        {"03.05", "外套", ""},
    };
    // Set once before the loop and not again, so the check after it shows that the choice survives
    // saves and refusals alike. Index 1 is the fixture's size group, as the stored FSizeGroupID
    // confirms.
    adder.cmbSizeGroup->setCurrentIndex(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Clearing per case makes message 0 the one that this case produced.
        MsgBoxHook::clear();
        adder.txtNumber->setText(QString::fromUtf8(c.code));
        adder.txtName->setText(QString::fromUtf8(c.name));
        adder.cmdSave_Click();
        EXPECT_EQ(promptOf(0), QString::fromUtf8(c.message));
    }
    ASSERT_EQ(saved.size(), 2);
    // mid(1) drops the new id, which cannot be known beforehand. The announced text carries only
    // the last segment of the code, so 01.03 appears as "03 外套".
    EXPECT_EQ(saved.at(0).mid(1), QStringList({"03 外套", QString::number(menswear)}));
    // The window was opened under 01, yet this category landed under 03: the parent follows from
    // the code that was typed, not from the one passed to init.
    EXPECT_EQ(saved.at(1).mid(1), QStringList({"05 外套", QString::number(kids)}));
    // After a save the count goes on from the code just stored, 03.05 to 03.06, although 03.101
    // exists under the same parent.
    EXPECT_EQ(adder.txtNumber->text(), QStringLiteral("03.06"));
    EXPECT_EQ(adder.cmbSizeGroup->currentIndex(), 1);
    EXPECT_EQ(scalar("select FSizeGroupID from t_CateGory where FItemID = ?", {saved.at(0).at(0).toInt()}).toInt(),
              sizeGroup);
    // 01, 01.02, 03, 03.99, 03.100 and 03.101 were there before; 01.03 and 03.05 are the two
    // saves, which makes 8.
    EXPECT_EQ(scalar("select count(*) from t_CateGory").toInt(), 8);

    // Changing 01 to 05: products and categories below follow, 011.001 not.
    const int deep = addCategory(QStringLiteral("01.02.01"), QStringLiteral("长袖"));
    // One product sits directly under 01 and the next two levels deeper, so the renumbering has to
    // reach beyond direct children.
    add(QStringLiteral("01.001"), QStringLiteral("甲"));
    add(QStringLiteral("01.02.01.0001"), QStringLiteral("乙"));
    // 011 begins with the text 01 but is not below it. A match on the bare prefix without the dot
    // would wrongly turn it into 051.
    const int lone = addCategory(QStringLiteral("011"), QStringLiteral("独立"));
    ASSERT_GT(lone, 0);
    add(QStringLiteral("011.001"), QStringLiteral("丙"));
    // Gives all products an old edit time, so that those touched by the renumbering can be told
    // from the rest by date.
    cn->Execute(QStringLiteral("update t_ICItem set FEditTime = '2000-01-01'"));
    products::frmItemGroup changer;
    // Here the first argument is an existing id, which makes this window change that category
    // where the ones above added one.
    changer.init(menswear, 0, QStringLiteral("修改分类"));
    changer.prepare();
    EXPECT_EQ(changer.txtNumber->text(), QStringLiteral("01"));
    EXPECT_EQ(changer.cmbSizeGroup->currentIndex(), -1);
    MsgBoxHook::clear();
    // 01.02.05 would lie inside the branch that is being renumbered, so 01 would become its own
    // descendant.
    changer.txtNumber->setText(QStringLiteral("01.02.05"));
    changer.cmdSave_Click();
    EXPECT_EQ(promptOf(0), QStringLiteral("保存失败，“01”不能成为自己的下级！"));
    // The same window is used again after the refusal; a refused save must leave it ready for
    // another attempt.
    changer.txtNumber->setText(QStringLiteral("05"));
    changer.cmdSave_Click();
    EXPECT_TRUE(changer.OK());
    EXPECT_EQ(changer.ItemName(), QStringLiteral("05 男装"));
    // Collation "C" compares bytes, so the dot sorts before digits and the order does not depend
    // on the database's locale. Without it the expected lists could fail on another server
    // setting.
    EXPECT_EQ(column("select FNumber from t_ICItem order by FNumber collate \"C\""),
              QStringList({"011.001", "05.001", "05.02.01.0001"}));
    // Class 4 with FDetail = 0 selects the category nodes. There are ten: the eight counted above
    // plus 01.02.01 and 011.
    EXPECT_EQ(column("select FNumber from t_Item where FItemClassID = 4 and FDetail = 0 order by FNumber collate \"C\""),
              QStringList({"011", "03", "03.05", "03.100", "03.101", "03.99", "05", "05.02", "05.02.01", "05.03"}));
    // The single product that keeps its old time is 011.001; the two renumbered ones got a new
    // edit time.
    EXPECT_EQ(scalar("select count(*) from t_ICItem where FEditTime = '2000-01-01'").toInt(), 1);
    // Only the codes change. 05.02.01 is as deep as 01.02.01 was, with levels counted from 0 at
    // the top.
    EXPECT_EQ(scalar("select FLevel from t_Item where FItemID = ?", {deep}).toInt(), 2);
}

// The batch price formula: the factor is one exact decimal, the result is
// rounded half away from zero, only the products the builder chooses.
TEST_F(ProductData, BatchPriceFormulaRoundsExactly)
{
    struct Factor {
        const char *typed, *taken;
    };
    // An empty taken means the text was rejected. Spaces around the number are dropped and ".5" is
    // kept as typed. "-2" passes because this function judges only the form; the sign is refused
    // later by updatePrices.
    for (const Factor f : {Factor{"0.8", "0.8"}, Factor{" 1.25 ", "1.25"}, Factor{"-2", "-2"}, Factor{".5", ".5"},
                           Factor{"0.8*2", ""}, Factor{"1e3", ""}, Factor{"abc", ""}, Factor{"", ""}})
        EXPECT_EQ(products::exactDecimal(QString::fromUtf8(f.typed)), QString::fromUtf8(f.taken)) << f.typed;

    const int a = add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    const int b = add(QStringLiteral("01.02.002"), QStringLiteral("乙"));
    const int c = add(QStringLiteral("01.02.003"), QStringLiteral("丙"));
    // 2.345 and -2.345 lie exactly on the half at two decimals, which shows the rounding rule on
    // both sides of zero. The third product costs 7 and is kept outside the window's range.
    cn->Execute(QStringLiteral("update t_ICItem set FRetailPrice_1 = case FItemID when ? then 2.345 when ? then -2.345 "
                               "else 7 end"),
                {a, b});
    products::frmBatchUpdatePrice w;
    // The range takes in the first two products only.
    w.init(QStringLiteral("01.02.001"), QStringLiteral("01.02.002"));
    w.cmbCacuPrice->setCurrentIndex(1);
    w.CmbFormula->setCurrentIndex(0);
    w.txtValue->setText(QStringLiteral("1"));
    MsgBoxHook::clear();
    // The answers must be queued before the click, in the order in which the window asks.
    MsgBoxHook::enqueue(ui::mb::Yes);   // whole numbers?
    MsgBoxHook::enqueue(ui::mb::Yes);   // confirm
    w.cmdOk_Click();
    EXPECT_TRUE(w.OK()) << promptOf(0).toStdString();
    // Whole numbers with factor 1: 2.345 becomes 2 and -2.345 becomes -2. The third product is out
    // of range and stays 0; the coalesce would show a null as such instead of as an empty text.
    EXPECT_EQ(column("select coalesce(FRetailPrice_2::text, 'null') from t_ICItem order by FNumber"),
              QStringList({"2.000000", "-2.000000", "0.000000"}));

    db::Connection work(products::GetConnString());
    // With false the source is multiplied by the factor: 2.345 × 1 at two decimals is 2.35, and
    // the negative price goes to -2.35. Rounding half to even would give 2.34. The last argument
    // is an SQL condition together with the values for its markers.
    products::updatePrices(work, QStringLiteral("FVipPrice"), QStringLiteral("FRetailPrice_1"), false,
                           QStringLiteral("1"), 2, {QStringLiteral("FItemID in (?, ?)"), {a, b}});
    EXPECT_EQ(column("select FVipPrice::text from t_ICItem where FItemID in (?, ?) order by FNumber", {a, b}),
              QStringList({"2.350000", "-2.350000"}));
    // With true the source is divided by the factor: 7 / 0.8 = 8.75.
    products::updatePrices(work, QStringLiteral("FVipPrice"), QStringLiteral("FRetailPrice_1"), true,
                           QStringLiteral("0.8"), 2, {QStringLiteral("FItemID = ?"), {c}});
    EXPECT_EQ(scalar("select FVipPrice::text from t_ICItem where FItemID = ?", {c}).toString(), QStringLiteral("8.750000"));
    // A negative factor is refused by the routine itself: no price turns negative.
    EXPECT_EQ(refusalOf([&] {
                  products::updatePrices(work, QStringLiteral("FVipPrice"), QStringLiteral("FRetailPrice_1"), false,
                                         QStringLiteral("-0.8"), 2, {QStringLiteral("FItemID = ?"), {c}});
              }),
              QStringLiteral("调整的比例“-0.8”不能是负数！"));
    // The price is still the 8.75 from the division above, so the refusal came before any write.
    EXPECT_EQ(scalar("select FVipPrice::text from t_ICItem where FItemID = ?", {c}).toString(), QStringLiteral("8.750000"));

    // A factor that is no plain number stops the run before anything changes.
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(ui::mb::Yes);
    MsgBoxHook::enqueue(ui::mb::Yes);
    products::frmBatchUpdatePrice again;
    again.cmbCacuPrice->setCurrentIndex(0);
    again.CmbFormula->setCurrentIndex(0);
    again.txtValue->setText(QStringLiteral("0.8*2"));
    again.cmdOk_Click();
    EXPECT_FALSE(again.OK());
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("公式语法错误！"));
}

// Size groups and sizes live in t_Size and as class-15 nodes, written
// together; names are checked inside the save, and a size whose group
// vanished is refused.
TEST_F(ProductData, SizesAreSavedCheckedAndDeletedTogether)
{
    db::Connection work(products::GetConnString());
    // An entry holds the id (0 for new), the parent group, whether it is a group, the code, the
    // name and the split bar code. The call returns the id of the stored row.
    const int group = products::saveSize(work, {0, 0, true, QStringLiteral("02"), QStringLiteral("女装码"), QStringLiteral("x")});
    const int s = products::saveSize(work, {0, group, false, QStringLiteral("01"), QStringLiteral("S"), QStringLiteral(",34,")});
    // The "x" given for the group is not stored: the bar code part after the last slash is
    // expected to be empty, since only sizes carry one.
    EXPECT_EQ(scalar("select FParentID || '/' || FNumber || '/' || FName || '/' || coalesce(FSplitBarCode, '') "
                     "from t_Size where FItemID = ?", {group}).toString(),
              QStringLiteral("0/02/女装码/"));
    // The matching node in t_Item has class 15, the group as its parent and FDetail 1, which marks
    // a size as a leaf.
    EXPECT_EQ(scalar("select FItemClassID || '/' || FParentID || '/' || FDetail || '/' || FName from t_Item "
                     "where FItemID = ?", {s}).toString(),
              QStringLiteral("15/%1/1/S").arg(group));

    struct Case {
        products::SizeEntry entry;
        const char *message;
    };
    // The first two fail on the name S, which a size already has: once for a new group and once
    // for another size in the same group. The last two name a group that does not exist and no
    // group at all, and get the same answer.
    const Case cases[] = {
        {{0, 0, true, "03", "S", {}}, "尺码组重复！"},
        {{0, group, false, "02", "S", {}}, "尺码重复！"},
        {{0, 999999, false, "02", "M", {}}, "请选择尺码组！"},
        {{0, 0, false, "02", "M", {}}, "请选择尺码组！"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusalOf([&] { products::saveSize(work, c.entry); }), QString::fromUtf8(c.message));
    }
    // A size may carry a group's name; a change keeps its own name.
    EXPECT_GT(products::saveSize(work, {0, group, false, "02", "男装码", {}}), 0);
    // Passing an existing id changes that row and returns the same id. The check for duplicates
    // has to leave out the row itself, or no size could be saved under its own name.
    EXPECT_EQ(products::saveSize(work, {s, group, false, "01", "S", ",34,35,"}), s);

    // The group still contains sizes, and these have to be deleted before it.
    EXPECT_EQ(refusalOf([&] { products::deleteSizeGroup(work, group); }), QStringLiteral("请选删除明细尺码！"));
    add(QStringLiteral("01.02.009"), QStringLiteral("甲"));
    // FSizeID in t_ICItem holds the product's size group, not a single size. The group still has
    // its sizes, so the new message also shows that use by a product is reported ahead of them.
    cn->Execute(QStringLiteral("update t_ICItem set FSizeID = ?"), {group});
    EXPECT_EQ(refusalOf([&] { products::deleteSizeGroup(work, group); }),
              QStringLiteral("本尺码组被使用过，不能删除！"));
    // The tables that can hold a size are listed as data in t_ReferenceTable. Registering a table
    // created here is enough to block the delete, so a new table that stores sizes needs an entry
    // there for its rows to be considered.
    cn->Execute(QStringLiteral("create table t_size_use (FSizeID integer)"));
    cn->Execute(QStringLiteral("insert into t_ReferenceTable (FItemClassID, FTableRef, FFieldRef) values (15, 't_size_use', 'FSizeID')"));
    cn->Execute(QStringLiteral("insert into t_size_use values (?)"), {s});
    EXPECT_EQ(refusalOf([&] { products::deleteSize(work, s); }),
              QStringLiteral("要删除的尺码已经被使用过，禁止删除！"));
    // With the reference row gone the same delete goes through, and it must remove the size from
    // both t_Size and t_Item.
    cn->Execute(QStringLiteral("delete from t_size_use"));
    products::deleteSize(work, s);
    EXPECT_EQ(scalar("select count(*) from t_Size where FItemID = ?", {s}).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from t_Item where FItemID = ?", {s}).toInt(), 0);

    // The next code is the number plus one, padded to two digits whatever the width before: 001
    // gives 02 and 9 gives 10. A code that is no number, such as S, starts again at 01.
    for (const auto &[saved, next] : {std::pair{"01", "02"}, {"9", "10"}, {"S", "01"}, {"001", "02"}})
        EXPECT_EQ(products::nextSizeEntryCode(QString::fromUtf8(saved)), QString::fromUtf8(next)) << saved;
}

// The catalogue's changes ask the user's right themselves, whoever calls
// them, and name the right a clerk lacks.
TEST_F(ProductData, CatalogueChangesAskTheRightThemselves)
{
    const int a = add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    db::Connection work(products::GetConnString());
    // Created before the user changes, because the clerk lacks the right to add sizes.
    const int sizeS = products::saveSize(work, {0, sizeGroup, false, QStringLiteral("01"), QStringLiteral("S"), QString()});
    products::SetUserID(Clerk);
    // The lambdas run later, inside refusalOf, and capture by reference. The entry at index 1 is
    // called again further down once the right is granted, so it has to keep its place when cases
    // are added.
    const struct {
        const char *what, *refusal;
        std::function<void()> change;
    } cases[] = {
        {"remove", "没有“删除商品档案”的权限！", [&] { products::removeProduct(work, a, [] { return false; }); }},
        {"batch field", "没有“修改商品档案”的权限！",
         [&] { products::updateProductField(work, QStringLiteral("FPP"), QStringLiteral("牌"), false, QList<int>{a}); }},
        {"move", "没有“修改商品档案”的权限！", [&] { products::moveProducts(work, {a}, menswear); }},
        {"extend codes", "没有“修改商品档案”的权限！",
         [&] { products::extendProductCodes(work, 0, QStringLiteral("9"), QStringLiteral("01"), QStringLiteral("01")); }},
        {"restore", "没有“修改商品档案”的权限！", [&] { products::restoreProducts(work, {a}); }},
        {"purge", "没有“删除商品档案”的权限！", [&] { products::purgeUnusedProducts(work, {a}); }},
        {"new category", "没有“增加商品档案”的权限！",
         [&] {
             int parent = 0;
             products::saveCategory(work, {0, QStringLiteral("05"), QStringLiteral("鞋"), 0}, parent);
         }},
        {"new size", "没有“增加商品档案”的权限！",
         [&] { products::saveSize(work, {0, 0, true, QStringLiteral("09"), QStringLiteral("童装码"), QString()}); }},
        {"size change", "没有“修改商品档案”的权限！",
         [&] { products::saveSize(work, {sizeS, 0, false, QStringLiteral("01"), QStringLiteral("XS"), QString()}); }},
        {"size delete", "没有“删除商品档案”的权限！", [&] { products::deleteSize(work, sizeS); }},
        {"size group delete", "没有“删除商品档案”的权限！", [&] { products::deleteSizeGroup(work, sizeGroup); }},
        {"product's size group", "没有“修改商品档案”的权限！",
         [&] { products::changeProductSizeGroup(work, a, sizeGroup, {}); }},
        {"price formula", "没有“修改售价”的权限！",
         [&] {
             products::updatePrices(work, QStringLiteral("FRetailPrice_2"), QStringLiteral("FRetailPrice_1"), false,
                                    QStringLiteral("1"), 2, {});
         }},
    };
    // Taken before the attempts so that it can be compared afterwards; a refusal text alone would
    // not prove that nothing had been written.
    const QString before = scalar("select concat_ws('/', FNumber, FParentID, FPP, FPurPrice, FDel) from t_ICItem "
                                  "where FItemID = ?", {a}).toString();
    for (const auto &c : cases) EXPECT_EQ(refusalOf(c.change), QString::fromUtf8(c.refusal)) << c.what;
    EXPECT_EQ(scalar("select concat_ws('/', FNumber, FParentID, FPP, FPurPrice, FDel) from t_ICItem where FItemID = ?",
                     {a}).toString(), before);
    EXPECT_EQ(scalar("select count(*) from t_Item where FItemClassID = 4 and FNumber = '05'").toInt(), 0);
    // Covers the refused size changes in one go: S was neither renamed to XS nor deleted, and its
    // group is still there.
    EXPECT_EQ(scalar("select string_agg(FName, ',' order by FItemID) from t_Size where FItemID = ? or FParentID = ?",
                     {sizeGroup, sizeGroup}).toString(),
              QStringLiteral("男装码,S"));
    // Granted, the change goes through; a purchase price needs its own right too.
    cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, 'B42', '1')"));
    // The grant works without setting the user again, so rights are looked up at the time of the
    // call. An empty text means that the change was made.
    EXPECT_EQ(refusalOf(cases[1].change), QString());
    EXPECT_EQ(refusalOf([&] {
                  products::updateProductField(work, QStringLiteral("FPurPrice"), QStringLiteral("9"), true, QList<int>{a});
              }),
              QStringLiteral("没有“查询进价”的权限！"));
    // A price formula reads its source as it writes its target: a clerk who
    // may change sale prices but not see purchase prices cannot copy them.
    cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, '701', '1')"));
    // The clerk may now change sale prices, so what is refused here is reading FPurPrice as the
    // source.
    EXPECT_EQ(refusalOf([&] {
                  products::updatePrices(work, QStringLiteral("FVipPrice"), QStringLiteral("FPurPrice"), false,
                                         QStringLiteral("1"), 2, {QStringLiteral("FItemID = ?"), {a}});
              }),
              QStringLiteral("没有“查询进价”的权限！"));
    // The list's field update refuses a negative price as the card does.
    EXPECT_EQ(refusalOf([&] {
                  // The last argument is the label shown to the user; it appears in the refusal in
                  // place of the column name.
                  products::updateProductField(work, QStringLiteral("FRetailPrice_1"), QStringLiteral("-5"), true,
                                               QList<int>{a}, QStringLiteral("零售价1"));
              }),
              QStringLiteral("“零售价1”不能为负数！"));
    // trim_scale removes trailing zeros, so 0.000000 reads as 0. Both prices are still at their
    // starting value after the two refusals.
    EXPECT_EQ(scalar("select concat_ws('/', trim_scale(FVipPrice), trim_scale(FRetailPrice_1)) from t_ICItem "
                     "where FItemID = ?", {a}).toString(),
              QStringLiteral("0/0"));
    products::SetUserID(Manager);
}

// The size window, as the main menu and the category window's "…" reach
// it, asks for right 721 itself.
TEST_F(ProductData, SizeWindowNeedsItsRight)
{
    products::SetUserID(Clerk);
    products::frmSizeGroup w;
    MsgBoxHook::clear();
    // exec() has to return by itself here: nothing is scheduled to close the window, so if it
    // opened, the test would hang.
    EXPECT_EQ(w.exec(), QDialog::Rejected);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有“尺码档案管理”的权限！"));

    products::SetUserID(Manager);
    w.cmbGroup->setCurrentIndex(0);
    EXPECT_EQ(w.cmbGroup->currentText(), QStringLiteral("男装码"));
    MsgBoxHook::clear();
    // Must be registered before onTool, because that call does not return while the dialog is
    // open. The dialog stays open after each save and moves its code on, 01 for S and 02 for M, so
    // 03 is proposed at the end. Without reject() the test would never continue.
    zqtest::whenModal<products::frmSize>([](products::frmSize *dlg) {
        EXPECT_EQ(dlg->txtNumber->text(), QStringLiteral("01"));
        for (const char *name : {"S", "M"}) {
            dlg->txtName->setText(QString::fromUtf8(name));
            dlg->cmdSave_Click();
        }
        EXPECT_EQ(dlg->txtNumber->text(), QStringLiteral("03"));
        dlg->reject();
    });
    w.onTool(QStringLiteral("new"));
    // One heading row plus the two sizes; the list has been refreshed by the time onTool returns.
    EXPECT_EQ(w.Flex->Rows(), 3);
    EXPECT_EQ(w.Flex->TextMatrix(2, 1), QStringLiteral("M"));

    // Every tool shows on the bar, none behind its "»".
    w.show();
    auto *bar = qobject_cast<QToolBar *>(w.actBar->bandWidget(QStringLiteral("tools")));
    ASSERT_NE(bar, nullptr);
    for (QAction *a : bar->actions()) {
        QWidget *button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
        // Compares the button's right edge with the bar's width, both in the bar's own
        // coordinates. This has meaning only after show(), when the layout has been done.
        EXPECT_LE(button->geometry().right(), bar->width()) << a->objectName().toStdString();
    }
    w.close();
}

// Changing a product's size group: every old size must be given a new one;
// the product and its stored sizes in every table move together, or, when
// any table fails, nothing moves.
TEST_F(ProductData, SizeGroupChangeMovesEveryStoredSize)
{
    db::Connection work(products::GetConnString());
    // Both groups use the codes 01 and 02, so old and new sizes can be told apart only by id and
    // name.
    const int s = products::saveSize(work, {0, sizeGroup, false, "01", "S", {}});
    const int m = products::saveSize(work, {0, sizeGroup, false, "02", "M", {}});
    const int women = products::saveSize(work, {0, 0, true, "02", "女装码", {}});
    const int xs = products::saveSize(work, {0, women, false, "01", "XS", {}});
    const int xl = products::saveSize(work, {0, women, false, "02", "XL", {}});
    const int item = add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    const int other = add(QStringLiteral("01.02.002"), QStringLiteral("乙"));
    cn->Execute(QStringLiteral("update t_ICItem set FSizeID = ?"), {sizeGroup});
    const char *tables[] = {"ICStockBillEntry_1", "t_ICItem_BarCode", "ICBillEntry_1", "ICPD_BillEntry"};
    // Fills four tables with two products and two sizes each, 16 rows in all. The second product
    // uses the same sizes and later shows that the change is limited to the chosen product.
    for (const char *t : tables)
        for (const int id : {item, other})
            for (const int size : {s, m}) {
                // The bar code is built from product and size, so it differs in each of the four
                // rows of this table.
                if (QLatin1String(t) == QLatin1String("t_ICItem_BarCode"))
                    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FSizeID, FBarCode) values (?, ?, ?)"),
                                {id, size, QStringLiteral("B%1-%2").arg(id).arg(size)});
                else if (QLatin1String(t) == QLatin1String("ICStockBillEntry_1"))
                    cn->Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FSizeID) values (1, ?, ?)"),
                                {id, size});
                else
                    cn->Execute(QStringLiteral("insert into %1 (FItemID, FSizeID) values (?, ?)").arg(QLatin1String(t)),
                                {id, size});
            }
    // Returns one text per table, in the order of the array above. The ids are sorted inside each
    // text, so expected values must list the smaller id first.
    const auto sizesOf = [&](int id) {
        QStringList out;
        for (const char *t : tables)
            out << column(QStringLiteral("select string_agg(FSizeID::text, ',' order by FSizeID) from %1 where FItemID = ?")
                              .arg(QLatin1String(t)),
                          {id})
                       .join(QString());
        return out;
    };
    const QString oldSizes = QStringLiteral("%1,%2").arg(s).arg(m);

    products::frmModifySizeGroup w;
    w.init(item);
    w.chooseGroup(w.cmbnewSizegroup->findText(QStringLiteral("女装码")));
    // One heading row and one row for each old size, S in row 1 and M in row 2.
    ASSERT_EQ(w.Flex->Rows(), 3);
    EXPECT_EQ(w.Flex->TextMatrix(0, 0), QStringLiteral("旧尺码组(男装码)"));
    EXPECT_EQ(w.Flex->ColComboList(1), QStringLiteral("XS|XL"));
    // Only S gets a new size. The save must then name M as the missing one and put the cursor on
    // its row.
    w.choose(1, QStringLiteral("XL"));
    MsgBoxHook::clear();
    w.cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请指定旧尺码“M”对应的新尺码！"));
    EXPECT_EQ(w.Flex->Row(), 2);

    // A table that refuses its update undoes everything.
    cn->Execute(QStringLiteral("create function cb_refuse() returns trigger language plpgsql as $$ "
                               "begin raise exception 'refused'; end $$"));
    // Raises an error for each row updated in ICPD_BillEntry, which makes the save fail inside the
    // database and not in the window's own checks.
    cn->Execute(QStringLiteral("create trigger cb_refuse before update on ICPD_BillEntry "
                               "for each row execute function cb_refuse()"));
    // Row 1 still holds XL from before, so each old size now has a choice and the check for
    // missing ones no longer applies.
    w.choose(2, QStringLiteral("XL"));
    w.cmdSave_Click();
    EXPECT_FALSE(w.Isok());
    EXPECT_EQ(scalar("select FSizeID from t_ICItem where FItemID = ?", {item}).toInt(), sizeGroup);
    // The three tables without the trigger must show the old sizes as well, which holds only if
    // all the updates share one transaction.
    EXPECT_EQ(sizesOf(item), QStringList(4, oldSizes));

    cn->Execute(QStringLiteral("drop trigger cb_refuse on ICPD_BillEntry"));
    w.choose(1, QStringLiteral("XS"));
    MsgBoxHook::clear();
    w.cmdSave_Click();
    EXPECT_TRUE(w.Isok());
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("修改成功！"));
    // The group is stored twice, as FSizeID in t_ICItem and as FSizeGroupID in t_Item, and both
    // must name the new one.
    EXPECT_EQ(scalar("select FSizeID || '/' || (select FSizeGroupID from t_Item where FItemID = ?) from t_ICItem "
                     "where FItemID = ?", {item, item}).toString(),
              QStringLiteral("%1/%1").arg(women));
    // S became XS and M became XL. min and max put the ids in the sorted order that sizesOf
    // returns.
    EXPECT_EQ(sizesOf(item), QStringList(4, QStringLiteral("%1,%2").arg(std::min(xs, xl)).arg(std::max(xs, xl))));
    EXPECT_EQ(sizesOf(other), QStringList(4, oldSizes));
    // Exactly one log entry, from the successful save; the attempt that failed left none.
    EXPECT_EQ(column("select FContext from t_userLog"), QStringList{"修改尺码组：男装码-->女装码"});
}

// Code extension: only products of the range change, in both rows, at
// server time; a code that would be taken or leave its category stops it all.
TEST_F(ProductData, CodeExtensionChangesProductsOnly)
{
    for (const char *code : {"01.001", "01.005", "01.020", "01.02.001"}) add(QString::fromUtf8(code), QStringLiteral("甲"));
    db::Connection work(products::GetConnString());
    struct Case {
        // The number of characters kept in front of the inserted text: position 3 with "0" turns
        // 01.005 into 01.0005.
        int position;
        const char *text, *from, *to;
        const char *refusal;   // empty: done
        QStringList codes;
    };
    // The three refused cases leave the codes as they were, so the cases can share one set of
    // products; the one that changes data has to come last. In the third, 01.02.001 counts as
    // inside a range that ends at 01.02, and becoming 01.002.001 would take it out of its
    // category. That one product also holds back 01.005, which could have been extended.
    const Case cases[] = {
        {1, "9", "01.001", "01.020", "扩展失败，扩展后的代码“091.001”不在其分类“01”之下！",
         {"01.001", "01.005", "01.02.001", "01.020"}},
        {3, "02", "01.001", "01.001", "扩展失败，扩展后的代码“01.02001”已经存在！", {"01.001", "01.005", "01.02.001", "01.020"}},
        {3, "0", "01.005", "01.02", "扩展失败，扩展后的代码“01.002.001”不在其分类“01.02”之下！",
         {"01.001", "01.005", "01.02.001", "01.020"}},
        {3, "0", "01.005", "01.010", "", {"01.0005", "01.001", "01.02.001", "01.020"}},
    };
    // Occupies the code that the second case would produce: 01. + 02 + 001. Its different name
    // keeps it out of the queries below, which select by 甲.
    add(QStringLiteral("01.02001"), QStringLiteral("占位"));
    cn->Execute(QStringLiteral("update t_ICItem set FEditTime = '2000-01-01'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString why = refusalOf([&] {
            products::extendProductCodes(work, c.position, QString::fromUtf8(c.text), QString::fromUtf8(c.from),
                                         QString::fromUtf8(c.to));
        });
        EXPECT_EQ(why, QString::fromUtf8(c.refusal)) << why.toStdString();
        QStringList codes = column("select FNumber from t_ICItem where FName = '甲' order by FNumber collate \"C\"");
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(column("select t.FNumber from t_Item t join t_ICItem i on i.FItemID = t.FItemID "
                         "where i.FName = '甲' order by t.FNumber collate \"C\""),
                  c.codes);
    }
    // Only 01.005 lies between 01.005 and 01.010, so a single product has a new edit time; the
    // refused runs touched none.
    EXPECT_EQ(scalar("select count(*) from t_ICItem where FEditTime > '2000-01-01'").toInt(), 1);
    EXPECT_EQ(column("select FNumber from t_CateGory order by FNumber"), QStringList({"01", "01.02"}));
}

// A catalogue change whose answer is lost at the commit is looked up: found,
// it is told saved once; not found, "未保存：" and a second press makes it
// once (a new size or category would be refused as taken, an extension of
// codes would insert its text twice).
TEST_F(ProductData, ACatalogueChangeWhoseAnswerIsLostIsMadeOnce)
{
    // The code extension works on 01.005 for number 0 and on 01.006 for number 1, so each number
    // needs its own product here.
    add(QStringLiteral("01.005"), QStringLiteral("甲"));
    add(QStringLiteral("01.006"), QStringLiteral("乙"));
    const struct {
        const char *name;
        std::function<void(db::Connection &, int)> save;   // made distinct by the cut's number
        const char *stored;                                  // how many of it are stored; ? the cut's number
    } saves[] = {
        {"new size",
         [&](db::Connection &c, int i) {
             products::saveSize(c, {0, sizeGroup, false, QStringLiteral("1%1").arg(i), QStringLiteral("M%1").arg(i), {}});
         },
         "select count(*) from t_Size where FParentID <> 0 and FName = 'M' || ?"},
        {"new category",
         [&](db::Connection &c, int i) {
             int parent = 0;
             products::saveCategory(c, {0, QStringLiteral("0%1").arg(5 + i), QStringLiteral("鞋%1").arg(i), 0}, parent);
         },
         "select count(*) from t_CateGory where FNumber = '0' || (5 + ?::integer)"},
        {"code extension",
         [&](db::Connection &c, int i) {
             const QString code = QStringLiteral("01.00%1").arg(5 + i);
             // The code is six characters long, so position 6 appends: 01.005 becomes 01.0051.
             // From and to are the same code, which limits the run to that product.
             products::extendProductCodes(c, 6, QStringLiteral("1"), code, code);
         },
         "select count(*) from t_ICItem i join t_Item t on t.FItemID = i.FItemID "
         "where i.FNumber = '01.00' || (5 + ?::integer) || '1' and t.FNumber = i.FNumber"},
    };
    for (const auto &s : saves) {
        SCOPED_TRACE(s.name);
        // The save runs on its own connection, opened from the string it is handed, while the
        // count is read through the fixture. What is counted is therefore what was really
        // committed, whatever the saving side was told.
        zqtest::expectLostAnswersSettled(
            products::GetConnString(),
            [&](const QString &cs, int round) {
                db::Connection through(cs);
                s.save(through, round);
            },
            [&](int round) { return scalar(QString::fromUtf8(s.stored), {round}).toInt(); });
    }
}

// The automatic style number setting follows the account set as it is now.
TEST_F(ProductData, AutoStyleNumberSettingIsReadAtEachCall)
{
    // Going to 0 and back to 1 would expose a value remembered from an earlier call.
    for (const char *value : {"1", "0", "1"}) {
        setProfile("AutoProductNo", value);
        EXPECT_EQ(products::IsAutoProductNo(), QLatin1String(value) == QLatin1String("1")) << value;
    }
}
