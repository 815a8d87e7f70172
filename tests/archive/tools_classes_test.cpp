#include "archive/frmDefineField.h"
#include "tools_fixture.h"
#include "ui/flexgrid.h"

#include <QComboBox>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

struct DefineWindow {
    explicit DefineWindow(Library &lib, int cls) : w(lib)
    {
        w.setItemClassID(cls);
        w.Form_Load();
    }
    QComboBox *classes() { return w.findChild<QComboBox *>("cmbItemClass"); }
    void choose(const QString &name)
    {
        classes()->setCurrentText(name);
        w.cmbItemClass_Click();
    }
    QStringList shownFields()
    {
        auto *flex = w.findChild<ui::FlexGrid *>("Flex");
        QStringList out;
        for (int r = 1; r < flex->Rows(); ++r) out << flex->TextMatrix(r, flex->ColIndex("FName"));
        return out;
    }
    frmDefineField w;
};

}  // namespace

TEST_F(ArchiveTools, AddedClassGetsItsTableFieldsAndTheNextFreeId)
{
    DefineWindow d(lib, Suppliers);
    ui::MsgBoxHook::enqueueInput("品牌");
    d.w.cmdAddGrp_Click();
    EXPECT_EQ(d.w.itemClassID(), 100);
    EXPECT_EQ(d.classes()->currentText(), QStringLiteral("品牌"));
    EXPECT_EQ(d.shownFields(), QStringList({"代码", "名称"}));
    EXPECT_EQ(scalar("select FNumber || '/' || FTableName from t_ItemClass where FItemClassID = 100").toString(),
              QStringLiteral("S_100/t_Self_100"));
    EXPECT_TRUE(columnExists("t_Self_100", "FQuickNum_Wb"));
    EXPECT_FALSE(d.w.Isok());   // the browser's list is not the class list

    ui::MsgBoxHook::enqueueInput("供应商");   // taken
    d.w.cmdAddGrp_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral(" 操作失败，类别名称“供应商”已经存在！"));
    ui::MsgBoxHook::enqueueInputCancel();
    d.w.cmdAddGrp_Click();
    ui::MsgBoxHook::enqueueInput("颜色组");
    d.w.cmdAddGrp_Click();
    EXPECT_EQ(d.w.itemClassID(), 101);
    EXPECT_EQ(scalar("select count(*) from t_ItemClass where FItemClassID >= 100").toInt(), 2);
}

// A deleted class's id is never handed out again: rows elsewhere that
// still carry it (grants, layouts) must not fall to a new class.
TEST_F(ArchiveTools, AClassIdIsNeverHandedOutTwice)
{
    DefineWindow d(lib, Suppliers);
    ui::MsgBoxHook::enqueueInput("品牌");
    d.w.cmdAddGrp_Click();
    ASSERT_EQ(d.w.itemClassID(), 100);
    d.choose("品牌");
    ui::MsgBoxHook::enqueue(ui::mb::Yes);
    ui::MsgBoxHook::enqueue(ui::mb::Yes);
    d.w.cmdDeleteGrp_Click();
    ASSERT_EQ(scalar("select count(*) from t_ItemClass where FItemClassID = 100").toInt(), 0);

    ui::MsgBoxHook::enqueueInput("颜色组");
    d.w.cmdAddGrp_Click();
    EXPECT_EQ(d.w.itemClassID(), 101);
    EXPECT_EQ(scalar("select FTableName from t_ItemClass where FName = '颜色组'").toString(), QStringLiteral("t_Self_101"));
}

// Renaming and deleting are judged by the rights on the class chosen in
// the window, not on the class the browser opened it for.
TEST_F(ArchiveTools, RenameAndDeleteCheckTheRightOnTheChosenClass)
{
    DefineWindow setup(lib, Suppliers);
    ui::MsgBoxHook::enqueueInput("品牌");
    setup.w.cmdAddGrp_Click();
    ASSERT_EQ(setup.w.itemClassID(), 100);
    const int record = put(100, 0, "01", "某品牌");
    lib.userId = Clerk;
    grant(Clerk, "B22");   // may change suppliers, where the browser stood
    grant(Clerk, "B23");

    const struct {
        const char *grant;   // granted before the action, or null
        bool rename;
        const char *message; // last message, null: none
        bool done;
    } steps[] = {
        {nullptr, true, "没有“修改品牌”的权限！", false},
        {"B1002", true, nullptr, true},
        {nullptr, false, "没有“删除名牌”的权限！", false},
        {"B1003", false, "删除成功！", true},
    };
    DefineWindow d(lib, Suppliers);
    for (const auto &s : steps) {
        SCOPED_TRACE(s.grant ? s.grant : (s.rename ? "rename" : "delete"));
        if (s.grant) grant(Clerk, QString::fromLatin1(s.grant));
        ui::MsgBoxHook::clear();
        d.choose(s.rename ? "品牌" : "名牌");
        ASSERT_EQ(d.w.itemClassID(), 100);
        if (s.rename) {
            ui::MsgBoxHook::enqueueInput("名牌");
            d.w.cmdModifyGrp_Click();
        } else {
            ui::MsgBoxHook::enqueue(ui::mb::Yes);
            ui::MsgBoxHook::enqueue(ui::mb::Yes);
            d.w.cmdDeleteGrp_Click();
        }
        if (s.message)
            EXPECT_EQ(ui::MsgBoxHook::last().prompt, QString::fromUtf8(s.message));
        else
            EXPECT_FALSE(ui::MsgBoxHook::last().prompt.contains("禁止"));
        const QString name = scalar("select FName from t_ItemClass where FItemClassID = 100").toString();
        if (s.rename) {
            EXPECT_EQ(name, s.done ? QStringLiteral("名牌") : QStringLiteral("品牌"));
            EXPECT_EQ(d.classes()->findText("名牌") >= 0, s.done);
        } else {
            EXPECT_EQ(name.isEmpty(), s.done);
            EXPECT_EQ(columnExists("t_Self_100", "FItemID"), !s.done);
            EXPECT_EQ(scalar("select count(*) from t_Item where FItemID = ?", {record}).toInt(), s.done ? 0 : 1);
            EXPECT_EQ(scalar("select count(*) from t_ItemDetail where FItemClassID = 100").toInt(), s.done ? 0 : 4);
            EXPECT_EQ(d.classes()->findText("名牌") < 0, s.done);
        }
    }
}

TEST_F(ArchiveTools, ClassRenameAndDeleteRefusals)
{
    DefineWindow d(lib, Suppliers);
    const struct {
        const char *chosen, *newName;   // newName null: delete
        const char *message;
        const char *nameAfter;
    } cases[] = {
        {"供应商", "客户", "类别名称“客户”重复，修改失败！", "供应商"},
        {"供应商", "供应商", nullptr, "供应商"},   // its own name passes
        {"供应商", "厂商", nullptr, "厂商"},       // system classes may be renamed
        {"客户", nullptr, "对不起，您不能删除系统预设的类别！", "客户"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        ui::MsgBoxHook::clear();
        d.choose(QString::fromUtf8(c.chosen));
        const int cls = d.w.itemClassID();
        if (c.newName) {
            ui::MsgBoxHook::enqueueInput(QString::fromUtf8(c.newName));
            d.w.cmdModifyGrp_Click();
        } else {
            ui::MsgBoxHook::enqueue(ui::mb::Yes);
            ui::MsgBoxHook::enqueue(ui::mb::Yes);
            d.w.cmdDeleteGrp_Click();
        }
        if (c.message) {
            EXPECT_EQ(ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
        } else {
            EXPECT_FALSE(ui::MsgBoxHook::last().prompt.contains("重复"));
        }
        EXPECT_EQ(scalar("select FName from t_ItemClass where FItemClassID = ?", {cls}).toString(),
                  QString::fromUtf8(c.nameAfter));
    }
    EXPECT_TRUE(columnExists("t_Organization", "FItemID"));
}
