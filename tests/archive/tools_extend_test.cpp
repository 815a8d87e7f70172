#include "archive/codeextend.h"
#include "archive/frmExtend.h"
#include "tools_fixture.h"
#include "ui/supertextbox.h"

#include <QRadioButton>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

struct Ids {
    int g01, d1, d2, d3, g02, g0201, d4;
};

}  // namespace

class Extension : public ArchiveTools {
protected:
    Ids build()
    {
        Ids i{};
        i.g01 = put(Suppliers, 0, "01", "华东", true);
        i.d1 = put(Suppliers, i.g01, "01.001", "甲");
        i.d2 = put(Suppliers, i.g01, "01.002", "乙");
        i.d3 = put(Suppliers, i.g01, "01.099", "丙");
        i.g02 = put(Suppliers, 0, "02", "华南", true);
        i.g0201 = put(Suppliers, i.g02, "02.01", "广东", true);
        i.d4 = put(Suppliers, i.g0201, "02.01.001", "丁");
        return i;
    }
    // Every member's code still begins with its group's code and a point.
    int membersOutsideTheirGroup()
    {
        return scalar("select count(*) from t_Item m join t_Item g on g.FItemID = m.FParentID "
                      "where m.FItemClassID = 2 and left(m.FNumber, length(g.FNumber) + 1) <> g.FNumber || '.'")
            .toInt();
    }
    int run(ExtendColumn col, int position, const QString &text, const QString &from, const QString &to)
    {
        db::Transaction tx(*cn);
        const int n = extendArchive(*cn, Suppliers, col, position, text, from, to);
        tx.commit();
        return n;
    }
};

TEST_F(Extension, CodesOfARunAndOfTheGroupsInItKeepMembersUnderTheirGroup)
{
    const Ids i = build();
    const struct {
        int position;
        const char *text, *from, *to;
        int changed;
        std::vector<std::pair<int, const char *>> codes;
    } cases[] = {
        // Behind the group's part: only the members change.
        {3, "0", "01.001", "01.099", 3, {{i.g01, "01"}, {i.d1, "01.0001"}, {i.d3, "01.0099"}, {i.g02, "02"}}},
        // In front: the groups of the run change and their members follow.
        {0, "9", "01", "02", 7,
         {{i.g01, "901"}, {i.d2, "901.0002"}, {i.g02, "902"}, {i.g0201, "902.01"}, {i.d4, "902.01.001"}}},
        // A last code of 902 takes in every code that begins with it.
        {3, "8", "902", "902", 3, {{i.g02, "9028"}, {i.g0201, "9028.01"}, {i.d4, "9028.01.001"}, {i.g01, "901"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(run(ExtendColumn::Number, c.position, c.text, c.from, c.to), c.changed);
        for (const auto &[id, code] : c.codes) {
            EXPECT_EQ(codeOf(id), QString::fromLatin1(code));
            if (id == i.d1 || id == i.d2 || id == i.d3 || id == i.d4) {
                EXPECT_EQ(tableCodeOf(Suppliers, id), codeOf(id));
            }
        }
        EXPECT_EQ(membersOutsideTheirGroup(), 0);
    }
}

TEST_F(Extension, RefusalsChangeNothing)
{
    build();
    const QStringList before = codes(Suppliers);
    const struct {
        int position;
        const char *text, *from, *to, *message;
    } cases[] = {
        // The group 01 is not in the run: its members would leave it.
        {1, "X", "01.001", "01.099", "扩展失败,扩展后的代码“0X1.001”不在其分类“01”之下！"},
        {3, "0", "01.001", "02.01.001", "对不起，起始代码和截止代码必须在同一级别下！"},
        {3, ".", "01.001", "01.099", "插入内容不能包含小数点！"},
        // 01.002 -> 01.0002, 01.0002 is there already.
        {3, "0", "01.002", "01.002", "扩展失败,扩展后的代码“01.0002”重复！"},
    };
    put(Suppliers, 1001, "01.0002", "已有");
    const QStringList withTaken = codes(Suppliers);
    for (const auto &c : cases) {
        QString description;
        EXPECT_EQ(errorNumberOf([&] { run(ExtendColumn::Number, c.position, c.text, c.from, c.to); }, &description),
                  err::DataLayer);
        EXPECT_EQ(description, QString::fromUtf8(c.message));
        EXPECT_EQ(codes(Suppliers), withTaken);
    }
    EXPECT_EQ(before.size() + 1, withTaken.size());
}

TEST_F(Extension, NamesOfTheDetailRecordsOnly)
{
    const Ids i = build();
    EXPECT_EQ(run(ExtendColumn::Name, 1, "新", "01", "02"), 4);
    const struct {
        int id;
        const char *name;
    } names[] = {{i.g01, "华东"}, {i.d1, "甲新"}, {i.d3, "丙新"}, {i.g0201, "广东"}, {i.d4, "丁新"}};
    for (const auto &n : names) {
        EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {n.id}).toString(), QString::fromUtf8(n.name));
    }
    EXPECT_EQ(scalar("select FName from t_Supplier where FItemID = ?", {i.d1}).toString(), QStringLiteral("甲新"));
    EXPECT_EQ(codes(Suppliers).first(), QStringLiteral("01"));
}

TEST_F(Extension, WindowAsksConfirmsAndReports)
{
    const Ids i = build();
    frmExtend w(lib);
    w.init("01.001", "01.099", Suppliers);
    EXPECT_EQ(w.findChild<ui::SuperTextbox *>("txtFromItem")->text(), QStringLiteral("01.001"));
    EXPECT_TRUE(w.findChild<QRadioButton *>("optRange_1")->isChecked());
    w.findChild<QRadioButton *>("optRange_0")->setChecked(true);

    // Position 0 asks first; No stops.
    w.findChild<ui::SuperTextbox *>("txtValue")->setText("0");
    ui::MsgBoxHook::enqueue(ui::mb::No);
    w.cmdOK_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("插入位置为0，是否在首位插入，是否继续？"));

    w.findChild<ui::SuperTextbox *>("txtPosition")->setText("3");
    ui::MsgBoxHook::clear();
    ui::MsgBoxHook::enqueue(ui::mb::No);
    w.cmdOK_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt,
              QStringLiteral("您现在将要扩展代码“01.001——01.099”的档案资料，\n在代码的第3位后面插入“0”，是否继续？"));
    EXPECT_FALSE(w.Isok());
    EXPECT_EQ(codeOf(i.d1), QStringLiteral("01.001"));

    ui::MsgBoxHook::enqueue(ui::mb::Yes);
    w.cmdOK_Click();
    EXPECT_TRUE(w.Isok());
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("更新成功！"));
    EXPECT_EQ(codeOf(i.d1), QStringLiteral("01.0001"));
}
