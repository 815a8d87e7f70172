/*
 * Checks the code shift, the choice of a target group, and the creation of the tool windows by
 * program identifier. The shift is tried both as a plain call and through its window, so the
 * message shown can be compared with the error raised. Results are read from t_Item and from the
 * class table, because a moved code has to change in both.
 */
#include "archive/atvitem.h"
#include "archive/codeshift.h"
#include "archive/components.h"
#include "archive/frmMove.h"
#include "archive/frmMoveGroup.h"
#include "tools_fixture.h"
#include "ui/superadjust.h"
#include "ui/supertextbox.h"

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

TEST_F(ArchiveTools, ShiftWindowRefusesATakenCodeAndShiftsInTheClassTable)
{
    const int g = put(Suppliers, 0, "01", "组", true);
    const int a = put(Suppliers, g, "01.0001", "甲");
    const int b = put(Suppliers, g, "01.0002", "乙");
    put(Suppliers, g, "01.0003", "丙");
    // The library's current table is another class's: the shift still
    // works on the suppliers' own table.
    lib.SetCurTableName("t_Organization");

    // The shift itself refuses with 1010.
    QString description;
    // Moving 0001 to 0002 by 1 would put 01.0002 on 01.0003, which belongs to 丙 outside the run,
    // so the shift is refused.
    EXPECT_EQ(errorNumberOf([&] { MoveNumberPosition(lib).Move(Suppliers, "01.0001", "01.0002", 1); }, &description),
              err::DuplicateCode);

    frmMove w(lib);
    w.init(Suppliers, "01.0001", "01.0002");
    EXPECT_EQ(w.findChild<ui::SuperTextbox *>("txtFromItem")->text(), QStringLiteral("01.0001"));
    EXPECT_EQ(w.RemoteCnstr(), lib.connString);
    auto *bits = w.findChild<ui::SuperAdjust *>("txtBits");
    EXPECT_EQ(bits->Min(), -1000);
    EXPECT_EQ(bits->Max(), 1000);
    bits->setValue(1);
    w.cmdOK_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, description);
    EXPECT_EQ(description, QStringLiteral("移位失败,移位后的代码“01.0003”重复！"));
    EXPECT_FALSE(w.Isok());
    EXPECT_EQ(codes(Suppliers), QStringList({"01", "01.0001", "01.0002", "01.0003"}));

    // The whole run moves, the highest code first.
    w.findChild<ui::SuperTextbox *>("txtToItem")->setText("01.0003");
    // With the run now reaching 0003, a shift of 2 gives 0003, 0004 and 0005. 甲 needs the code 丙
    // still holds, so 丙 must move first.
    bits->setValue(2);
    w.cmdOK_Click();
    EXPECT_TRUE(w.Isok());
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("操作成功！"));
    EXPECT_EQ(codeOf(a), QStringLiteral("01.0003"));
    EXPECT_EQ(tableCodeOf(Suppliers, b), QStringLiteral("01.0004"));
    EXPECT_EQ(scalar("select count(*) from t_Organization").toInt(), 0);
}

TEST_F(ArchiveTools, GroupChoiceRefusesAGroupWithSubGroups)
{
    const int top = put(Suppliers, 0, "01", "华东", true);
    const int sub = put(Suppliers, top, "01.01", "上海", true);
    put(Suppliers, sub, "01.01.001", "甲");
    const struct {
        int group;   // 0: the class node
        bool accepted;
        // 华东 contains the group 上海, so records may not be put directly into it. 上海 holds records
        // only, and the class node is accepted even though it has groups below it.
        const char *number;
    } cases[] = {{top, false, "01"}, {sub, true, "01.01"}, {0, true, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        ui::MsgBoxHook::clear();
        frmMoveGroup w(lib);
        w.init(Suppliers, true);
        w.Form_Load();
        // A group's key is b_, its id and the class; the class node's key is a_0_ and the class.
        ASSERT_TRUE(w.tree()->SelectNodeByKey(c.group ? QStringLiteral("b_%1_%2").arg(c.group).arg(Suppliers)
                                                      : QStringLiteral("a_0_%1").arg(Suppliers)));
        w.cmdOk_Click();
        EXPECT_EQ(w.Isok(), c.accepted);
        // The id and number are filled in even when the choice is refused, so a caller has to look
        // at Isok before using them.
        EXPECT_EQ(w.NewGroupID(), c.group);
        EXPECT_EQ(w.NewGroupNumber(), QString::fromLatin1(c.number));
        if (!c.accepted) {
            EXPECT_EQ(ui::MsgBoxHook::last().prompt,
                      QStringLiteral("操作失败，目标分类存在下级分组，\n系统不允许分组与明细资料存在同一级别！"));
            w.cmdExit_Click();
            EXPECT_FALSE(w.Isok());
        }
    }
}

// Other windows open the tools by program identifier.
TEST_F(ArchiveTools, ToolDialogsAreComponentsOfTheLibrary)
{
    // The components work on commonLibrary, not on the fixture's lib, so it needs this test's
    // connection string before a window is created.
    commonLibrary().connString = lib.connString;
    registerArchiveComponents();
    // The first identifier is written in lower case on purpose: the lookup must not depend on
    // case.
    for (const char *id : {"xqditemgy.frmdefinefield", "XqdItemGy.frmMove", "XqdItemGy.frmExtend",
                           "XqdItemGy.frmMoveGroup", "XqdItemGy.frmGenNumber"}) {
        auto obj = com::createObject(QString::fromLatin1(id));
        ASSERT_TRUE(obj) << id;
    }
    auto move = com::createObject("XqdItemGy.frmMove");
    // init is reached by name with variant arguments, as a window outside this library would do
    // it.
    com::call(move.get(), "init", {Suppliers, QStringLiteral("01"), QStringLiteral("02")});
    EXPECT_FALSE(com::property(move.get(), "Isok").toBool());
}
