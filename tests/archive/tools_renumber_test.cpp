/*
 * Checks how a class's codes are generated anew, from the padding of a single number through the
 * whole run to the window that starts it. Each database test builds the same supplier tree, runs
 * the renumbering and compares codes by record id, since the codes themselves change. The window
 * adds two checks before the run, the widths and then the user's right on the chosen class, and a
 * refusal by either must leave the codes as they were.
 */
#include "archive/frmGenNumber.h"
#include "archive/renumber.h"
#include "tools_fixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

// A supplier tree with codes out of order and of mixed widths.
struct Tree {
    int g1, g10, g2, g1a, g1a1, g1a1a, g1a1a1, d1, d2, d3, top1, top2, deep;
};

}  // namespace

class Renumbering : public ArchiveTools {
protected:
    // Creates parents before children, because each put needs the parent's id. Four of the groups
    // are nested below g1, which takes the tree one level past the deepest one that is renumbered.
    Tree build()
    {
        Tree t{};
        t.g1 = put(Suppliers, 0, "1", "一", true);
        t.g10 = put(Suppliers, 0, "10", "十", true);
        t.g2 = put(Suppliers, 0, "2", "二", true);
        t.g1a = put(Suppliers, t.g1, "1.5", "一甲", true);
        t.g1a1 = put(Suppliers, t.g1a, "1.5.7", "三级", true);
        t.g1a1a = put(Suppliers, t.g1a1, "1.5.7.9", "四级", true);
        t.g1a1a1 = put(Suppliers, t.g1a1a, "1.5.7.9.3", "五级", true);
        // Old segments 1, 10, 2 take the running numbers 1, 2, 3 in that order.
        t.d1 = put(Suppliers, t.g10, "10.1", "甲");
        t.d2 = put(Suppliers, t.g10, "10.10", "乙");
        t.d3 = put(Suppliers, t.g10, "10.2", "丙");
        t.top1 = put(Suppliers, 0, "7", "顶甲");
        t.top2 = put(Suppliers, 0, "8", "顶乙");
        t.deep = put(Suppliers, t.g1a1a1, "1.5.7.9.3.4", "深");
        // The record stays in t_Item with FDeleted set, so it still takes a number: 顶乙 becomes
        // 002.
        cn->Execute("update t_Item set FDeleted = 1 where FItemID = ?", {t.top2});   // in the recycle bin
        return t;
    }
};

// The width is a minimum. A longer number is kept whole, so 100 at width 2 stays "100" and is not
// cut.
TEST(RenumberText, PadLevelNumber)
{
    const struct {
        int width;
        qint64 n;
        const char *expected;
    } cases[] = {{2, 2, "02"}, {3, 3, "003"}, {2, 100, "100"}, {1, 7, "7"}, {4, 12, "0012"}};
    for (const auto &c : cases) EXPECT_EQ(PadLevelNumber(c.width, c.n), QString::fromLatin1(c.expected)) << c.n;
}

TEST_F(Renumbering, ClassIsRenumberedLevelByLevel)
{
    const Tree t = build();
    QStringList tips;
    // The empty widths stand for the defaults, which the codes below show as 2 for groups and 3
    // for detail records.
    renumberClassCodes(lib, Suppliers, {}, [&](const QString &tip, int) { tips << tip; });
    // Siblings are taken in text order of their old codes, so 10 comes before 2 and g10 gets 02. A
    // child takes its parent's new code as prefix: d3 is third under g10 and becomes 02.003.
    const struct {
        int id;
        const char *code;
    } expected[] = {
        {t.g1, "01"},          {t.g10, "02"},           {t.g2, "03"},
        {t.g1a, "01.01"},      {t.g1a1, "01.01.01"},    {t.g1a1a, "01.01.01.01"},
        {t.g1a1a1, "1.5.7.9.3"},                        // deeper than level 4: kept
        {t.d1, "02.001"},      {t.d2, "02.002"},        {t.d3, "02.003"},
        {t.top1, "001"},       {t.top2, "002"},         // at the top: no prefix; the bin counts
        {t.deep, "1.5.7.9.3.001"},                      // under the kept group's code
    };
    for (const auto &e : expected) {
        EXPECT_EQ(codeOf(e.id), QString::fromLatin1(e.code)) << e.code;
        // Groups have no row in the class table, so the second copy of the code is checked for
        // detail records only.
        if (scalar("select FDetail from t_Item where FItemID = ?", {e.id}).toInt() == 1) {
            EXPECT_EQ(tableCodeOf(Suppliers, e.id), QString::fromLatin1(e.code)) << e.code;
        }
    }
    // The callback is called once for each pass, which is what a progress display can count on.
    EXPECT_EQ(tips.size(), RenumberPasses);
    EXPECT_EQ(tips.first(), QStringLiteral("正在生成第一级分类代码……"));

    // Wider widths on a second run.
    RenumberWidths wide;
    // Only the first group level and the detail width change. d3 becomes 002.03, while g1a on
    // level two keeps width 2 and becomes 001.01.
    wide.group[0] = 3;
    wide.detail = 2;
    renumberClassCodes(lib, Suppliers, wide);
    EXPECT_EQ(codeOf(t.d3), QStringLiteral("002.03"));
    EXPECT_EQ(codeOf(t.g1a), QStringLiteral("001.01"));
}

// One transaction: a failure at the last step (the class table cannot be
// written) leaves every old code, in t_Item too.
TEST_F(Renumbering, FailedRunLeavesTheOldCodes)
{
    build();
    const QStringList before = codes(Suppliers);
    // Points the class at a table that does not exist, so the run fails only when it comes to
    // write the class table, after t_Item was changed.
    cn->Execute("update t_ItemClass set FTableName = 't_NoSuchTable' where FItemClassID = 2");
    EXPECT_EQ(errorNumberOf([&] { renumberClassCodes(lib, Suppliers, {}); }), err::DataLayer);
    EXPECT_EQ(codes(Suppliers), before);
}

TEST_F(Renumbering, WindowChecksWidthsAndTheRightOnTheChosenClass)
{
    const Tree t = build();
    frmGenNumber w(lib);
    auto *classes = w.findChild<QComboBox *>("cmbItem");
    ASSERT_GT(classes->count(), 5);
    EXPECT_EQ(classes->currentIndex(), 0);
    // The list starts on its first entry, so the class has to be chosen; the right checked later
    // is that of this class.
    classes->setCurrentText("供应商");

    // Boxes 1 to 4 are the group levels and box 5 the detail width. Text, an empty box and 0.5 are
    // refused like 0, and the detail width has to be above 1, so 1 is refused there.
    const struct {
        const char *widths[5];
        const char *message;
    } checks[] = {
        {{"0", "2", "2", "2", "3"}, "一级分类代码长度必须大于0！"},
        {{"2", "x", "2", "2", "3"}, "二级分类代码长度必须大于0！"},
        {{"2", "2", "", "2", "3"}, "三级分类代码长度必须大于0！"},
        {{"2", "2", "2", "0.5", "3"}, "四级分类代码长度必须大于0！"},
        {{"2", "2", "2", "2", "1"}, "明细代码长度必须大于1！"},
    };
    for (const auto &c : checks) {
        for (int i = 0; i < 5; ++i)
            w.findChild<QLineEdit *>(QStringLiteral("txtLen%1").arg(i + 1))->setText(QString::fromLatin1(c.widths[i]));
        w.cmdOk_Click();
        EXPECT_EQ(ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
    }
    // None of the refused widths started a run.
    EXPECT_EQ(codeOf(t.g10), QStringLiteral("10"));

    const char *defaults[] = {"2", "2", "2", "2.6", "3"};   // 2.6 is taken as 3
    for (int i = 0; i < 5; ++i)
        w.findChild<QLineEdit *>(QStringLiteral("txtLen%1").arg(i + 1))->setText(QString::fromLatin1(defaults[i]));
    // The user changes after the window was built, so this also shows that the right is read when
    // OK is clicked.
    lib.userId = Clerk;
    grant(Clerk, "B12");   // the class the browser may show is not the one chosen
    w.cmdOk_Click();
    // B12 is the modify right on class 1. It doesn't help for suppliers, which need B22.
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("没有“修改供应商”的权限！"));
    EXPECT_EQ(codeOf(t.g10), QStringLiteral("10"));
    // After a refusal the window must be usable again, since the same one is used for the next
    // try.
    EXPECT_TRUE(w.isEnabled() && !w.running());

    grant(Clerk, "B22");
    w.cmdOk_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("重新生成代码完成！"));
    // The fourth level was given as 2.6 and became width 3, hence the last segment 001.
    EXPECT_EQ(codeOf(t.g1a1a), QStringLiteral("01.01.01.001"));
    EXPECT_EQ(codeOf(t.d1), QStringLiteral("02.001"));
}
