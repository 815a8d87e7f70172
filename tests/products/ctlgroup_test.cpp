#include "product_fixture.h"

#include "com/registry.h"
#include "core/error.h"
#include "products/components.h"
#include "products/ctlGroup.h"

#include <QTreeWidget>

using namespace zq;
using namespace producttest;

namespace {

QStringList shownTree(const products::ctlGroup &tree)
{
    QStringList lines;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.tree()->topLevelItemCount(); ++i) walk(tree.tree()->topLevelItem(i), 0);
    return lines;
}

}  // namespace

// The tree shows the categories by code under the root, and the chosen
// node tells what a product list filters on; a report window reaches it by
// its program identifier.
TEST_F(ProductData, CategoryTreeShowsAndTellsTheChosenCategory)
{
    const int coats = addCategory(QStringLiteral("02"), QStringLiteral("外套"));
    products::registerProductComponents();
    auto obj = com::createObject(QStringLiteral("zqikpbzb_group.CTLGROUP"));
    auto *tree = qobject_cast<products::ctlGroup *>(obj.get());
    ASSERT_TRUE(tree);
    int clicks = 0;
    QObject::connect(tree, &products::ctlGroup::GroupClick, [&] { ++clicks; });
    com::call(tree, QStringLiteral("Load"), {products::GetConnString()});
    EXPECT_EQ(shownTree(*tree), QStringList({"商品档案", "  01 男装", "    02 衬衫", "  02 外套"}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(tree->GroupID(), 0);
    EXPECT_EQ(tree->Text(), QStringLiteral("商品档案"));
    EXPECT_EQ(tree->GroupNumber(), QString());
    EXPECT_EQ(tree->ChildCount(), 2);

    ASSERT_TRUE(tree->SelectGroup(shirts));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tree->GroupID(), shirts);
    EXPECT_EQ(tree->GroupNumber(), QStringLiteral("01.02"));
    EXPECT_EQ(tree->GroupName(), QStringLiteral("衬衫"));
    EXPECT_EQ(tree->property("Text").toString(), QStringLiteral("02 衬衫"));
    EXPECT_EQ(tree->ChildCount(), 0);

    // A category saved elsewhere joins under its parent; a code changed
    // elsewhere is read again for the node and those below it.
    const int tees = addCategory(QStringLiteral("02.05"), QStringLiteral("T恤"));
    tree->AddNode(tees, QStringLiteral("05 T恤"), coats);
    EXPECT_EQ(tree->GroupID(), tees);
    EXPECT_EQ(tree->GroupNumber(), QStringLiteral("02.05"));
    cn->Execute(QStringLiteral("update t_Item set FNumber = '07' || substr(FNumber, 3) "
                               "where FItemClassID = 4 and FDetail = 0 and FNumber like '02%'"));
    ASSERT_TRUE(tree->SelectGroup(coats));
    tree->ModifyNode(QStringLiteral("07 外套"));
    EXPECT_EQ(tree->GroupNumber(), QStringLiteral("07"));
    ASSERT_TRUE(tree->SelectGroup(tees));
    EXPECT_EQ(tree->GroupNumber(), QStringLiteral("07.05"));
    EXPECT_EQ(shownTree(*tree).mid(3), QStringList({"  07 外套", "    05 T恤"}));
}

// Deleting goes through the archive layer: a category holding categories
// or products stays, an empty one goes from storage and tree, and the
// product library's own account is left as it was.
TEST_F(ProductData, CategoryTreeDeletesOnlyAnEmptyCategory)
{
    add(QStringLiteral("01.02.001"), QStringLiteral("白衬衫"));
    const int empty = addCategory(QStringLiteral("03"), QStringLiteral("配件"));
    const QString ours = products::GetConnString();
    products::ctlGroup tree;
    tree.Load(ours);
    products::SetConnString(QStringLiteral("elsewhere"));

    struct Case {
        int group;
        bool gone;
    };
    for (const Case c : {Case{menswear, false}, Case{shirts, false}, Case{empty, true}}) {
        ASSERT_TRUE(tree.SelectGroup(c.group));
        if (c.gone) {
            EXPECT_TRUE(tree.DeleteGroup());
            EXPECT_EQ(tree.GroupID(), 0);
            EXPECT_FALSE(tree.SelectGroup(c.group));
        } else {
            EXPECT_EQ(errorNumberOf([&] { tree.DeleteGroup(); }), err::DataLayer) << c.group;
            EXPECT_EQ(tree.GroupID(), c.group);
        }
        EXPECT_EQ(scalar("select count(*) from t_CateGory where FItemID = ?", {c.group}).toInt(), c.gone ? 0 : 1);
        EXPECT_EQ(products::GetConnString(), QStringLiteral("elsewhere"));
    }
    products::SetConnString(ours);
}
