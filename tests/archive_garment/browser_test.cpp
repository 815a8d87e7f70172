// The garment build as the main program reaches it: its browser by program
// id, the rights with the build's own refusals, and the garment editor
// opened from the browser's commands.

#include "data_fixture.h"
#include "dbcheck.h"
#include "archive/FrmView.h"
#include "archive/browserstate.h"
#include "archive/atvitem.h"
#include "archive/fieldgrid.h"
#include "archive/frmColor.h"
#include "archive/frmSearch.h"
#include "archive/itemdata.h"
#include "archive_garment/components.h"
#include "archive_garment/frmItem.h"
#include "archive_garment/library.h"
#include "archive_garment/viewitem.h"
#include "com/registry.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "modal.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace zq;
using ui::MsgBoxHook;

namespace {

constexpr int Departments = 14;
constexpr int Manager = 1, Clerk = 2;

class GarmentBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = zqtest::freshAccountSet();
        cn = std::make_unique<db::Connection>(conn);
        cn->Execute("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1), (2, '店员', 0)");
        garment::registerGarmentComponents();
        archive::browserState() = archive::BrowserState{};
        MsgBoxHook::clear();
    }
    void TearDown() override { MsgBoxHook::clear(); }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    // The browser of departments, modeless as the archive menu opens it.
    archive::FrmView *browse(garment::ViewItem &view, int user, int cls = Departments)
    {
        view.ShowItem(cls, conn, true, user);
        archive::FrmView *w = view.window();
        QApplication::processEvents();
        return w;
    }
    int addDepartment(const QString &code, const QString &name, bool group = false)
    {
        archive::ItemData data(garment::garmentLibrary());
        return garmentdata::addRecord(data, Departments, code, name, group);
    }

    QString conn;
    std::unique_ptr<db::Connection> cn;
};

TEST_F(GarmentBrowser, RightsNameTheirRefusalsAndTheEditorAddsAndChanges)
{
    auto object = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));
    auto *view = qobject_cast<garment::ViewItem *>(object.get());
    ASSERT_TRUE(view);

    // No grant row, then a grant of "0": either refusal names the right.
    const struct {
        const char *grant;
        QString refusal;
    } refusals[] = {{nullptr, QStringLiteral("没有“增加部门”的权限！")}, {"0", QStringLiteral("没有“增加部门”的权限！")}};
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.grant ? c.grant : "none");
        if (c.grant)
            cn->Execute("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, 'B141', ?)",
                        {Clerk, QString::fromUtf8(c.grant)});
        archive::FrmView *w = browse(*view, Clerk);
        MsgBoxHook::clear();
        w->AddRecord();
        EXPECT_EQ(MsgBoxHook::last().prompt, c.refusal);
        w->close();
    }
    EXPECT_EQ(scalar("select count(*) from t_Item where FItemClassID = ?", {Departments}).toInt(), 0);

    // A manager adds a department through the garment editor.
    archive::FrmView *w = browse(*view, Manager);
    ASSERT_TRUE(w);
    zqtest::whenModal<garment::frmItem>([](garment::frmItem *ed) {
        EXPECT_EQ(ed->fieldGrid()->TextMatrix(1, 1), QStringLiteral("01"));
        ed->typeInto(ed->rowOf(QStringLiteral("FName")), QStringLiteral("销售部"));
        EXPECT_TRUE(ed->SaveRecord());
        ed->close();
    });
    w->AddRecord();
    const int id = scalar("select FItemID from t_Item where FItemClassID = ? and FNumber = '01'", {Departments}).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar("select FName from t_Department where FItemID = ?", {id}).toString(), QStringLiteral("销售部"));
    EXPECT_EQ(garment::garmentLibrary().connString, conn);
    w->close();
}

// The entry as callers reach it, by name and with their arguments: no view
// flag or a false one is the modal pick, a true one the modeless browser
// that outlives the object.
TEST_F(GarmentBrowser, ShowItemPicksModallyAndBrowsesModeless)
{
    garment::garmentLibrary().connString = conn;
    addDepartment(QStringLiteral("01"), QStringLiteral("销售部"));
    addDepartment(QStringLiteral("02"), QStringLiteral("财务部"));
    auto object = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));

    struct PickCase {
        const char *what;
        QVariantList args;
        bool pick;
    } picks[] = {
        {"no view flag", {Departments, conn}, true},
        {"false", {Departments, conn, false, Manager}, true},
        {"closed without a pick", {Departments, conn, false, Manager}, false},
    };
    for (const PickCase &c : picks) {
        SCOPED_TRACE(c.what);
        zqtest::whenModal<archive::FrmView>([&c](archive::FrmView *w) {
            EXPECT_FALSE(w->ViewStatus());
            if (!c.pick) {
                w->actBar_ToolClick(QStringLiteral("exit"));
                return;
            }
            ASSERT_EQ(w->Flex()->Rows(), 4);
            w->Flex()->Select(3, 0);
            w->Flex_DblClick();
        });
        com::call(object.get(), QStringLiteral("ShowItem"), c.args);
        EXPECT_EQ(com::property(object.get(), QStringLiteral("isok")).toBool(), c.pick);
        // A pick stays readable after a window closed without one.
        EXPECT_EQ(com::property(object.get(), QStringLiteral("ItemName")).toString(), QStringLiteral("财务部"));
        EXPECT_EQ(com::property(object.get(), QStringLiteral("ItemNumber")).toString(), QStringLiteral("02"));
    }

    com::call(object.get(), QStringLiteral("ShowItem"), {0, conn, true, Manager});
    QPointer<archive::FrmView> w = qobject_cast<garment::ViewItem *>(object.get())->window();
    ASSERT_TRUE(w);
    EXPECT_FALSE(com::property(object.get(), QStringLiteral("Isok")).toBool());
    object.reset();
    QApplication::processEvents();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->ItemGroup()->SelectNodeByKey(QStringLiteral("a_0_5")));   // every class is there
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(w);
}

TEST_F(GarmentBrowser, ToolsSearchRefreshAndTheListCount)
{
    garment::garmentLibrary().connString = conn;
    const int group = addDepartment(QStringLiteral("01"), QStringLiteral("门店"), true);
    addDepartment(QStringLiteral("01.001"), QStringLiteral("一店"));
    addDepartment(QStringLiteral("01.002"), QStringLiteral("二店"));
    garment::ViewItem view;
    archive::FrmView *w = browse(view, Manager, 0);
    ASSERT_TRUE(w);
    const QString node = QStringLiteral("b_%1_%2").arg(group).arg(Departments);
    ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(node));
    // The node shows the group's code once.
    EXPECT_EQ(w->ItemGroup()->tree()->currentItem()->text(0), QStringLiteral("01 门店"));
    ASSERT_EQ(w->Flex()->Rows(), 4);
    // The title band counts the rows; the caption names the class.
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共2条记录"));
    EXPECT_EQ(w->windowTitle(), w->ItemGroup()->ClassName() + QStringLiteral(" 项目"));

    // Refresh keeps the class, the group and the row.
    w->Flex()->Select(3, 0);
    w->actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(w->ItemGroup()->SelectedNode().Key, node);
    EXPECT_EQ(w->Flex()->Row(), 3);
    EXPECT_EQ(w->Flex()->TextMatrix(3, w->Flex()->ColIndex(QStringLiteral("FName"))), QStringLiteral("二店"));

    // A group the editor adds reads as the loaded ones do; a record the
    // editor adds counts at once.
    const int sub = addDepartment(QStringLiteral("01.003"), QStringLiteral("三店组"), true);
    w->onCardAddGroup(sub, group, QStringLiteral("003 三店组"));
    ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_%2").arg(sub).arg(Departments)));
    EXPECT_EQ(w->ItemGroup()->tree()->currentItem()->text(0), QStringLiteral("01.003 三店组"));
    ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(node));
    // The sub-group is a row of its parent's list, and counts with the records.
    w->onCardAddItem(true, 999, {QStringLiteral("FName")}, {QStringLiteral("四店")});
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共4条记录"));

    // The search tool opens the search of the class.
    bool searched = false;
    zqtest::whenModal<archive::frmSearch>([&](archive::frmSearch *dlg) {
        searched = true;
        dlg->reject();
    });
    w->actBar_ToolClick(QStringLiteral("search"));
    EXPECT_TRUE(searched);
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
    w->close();
}

// A product's size group reads by its name in the product list, never by
// its inner id.
TEST_F(GarmentBrowser, TheProductListNamesTheSizeGroup)
{
    cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                "values (40001, 15, '01', '男装尺码', 0, 0), (700, 4, '01', '衬衫', 0, 1)");
    cn->Execute("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FSizeID) "
                "values (700, '01', '衬衫', 'A01', 40001)");
    garment::ViewItem view;
    archive::FrmView *w = browse(view, Manager, 4);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Flex()->Rows(), 3);
    const int sizes = w->Flex()->ColIndex(QStringLiteral("FSizeID"));
    ASSERT_GE(sizes, 0);
    EXPECT_EQ(w->Flex()->TextMatrix(2, sizes), QStringLiteral("男装尺码"));
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
    w->close();
}

// 色号 opens the product's colours on the account set the browser serves,
// whatever the common build's library holds.
TEST_F(GarmentBrowser, ColourToolWorksOnTheBrowsedAccountSet)
{
    cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                "values (700, 4, '01', '衬衫', 0, 1)");
    cn->Execute("insert into t_ICItem (FItemID, FNumber, FName, FProductNo) values (700, '01', '衬衫', 'A01')");
    cn->Execute("insert into t_Color (FItemID, FColor) values (700, '红')");
    garment::ViewItem view;
    archive::FrmView *w = browse(view, Manager, 4);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Flex()->Rows(), 3);
    w->Flex()->Select(2, 0);
    QStringList shown;
    zqtest::whenModal<archive::frmColor>([&](archive::frmColor *dlg) {
        for (int r = 1; r < dlg->grid()->Rows(); ++r) shown << dlg->grid()->TextMatrix(r, 0);
        dlg->close();
    });
    w->actBar_ToolClick(QStringLiteral("color"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("红")});
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
    w->close();
}

}  // namespace
