// The garment build as the main program reaches it: its browser by program
// id, the rights with the build's own refusals, and the garment editor
// opened from the browser's commands.

#include "dbcheck.h"
#include "archive/FrmView.h"
#include "archive/browserstate.h"
#include "archive/viewitem.h"
#include "archive_garment/components.h"
#include "archive_garment/frmItem.h"
#include "archive_garment/library.h"
#include "com/registry.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "modal.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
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
    // The browser of departments, opened the way the archive menu opens it.
    archive::FrmView *browse(archive::ViewItem &view, int user)
    {
        view.ShowItem(Departments, conn, {}, true, true, {}, user);
        archive::FrmView *w = view.window();
        QApplication::processEvents();
        return w;
    }

    QString conn;
    std::unique_ptr<db::Connection> cn;
};

TEST_F(GarmentBrowser, RightsUseTheBuildsRefusalsAndTheEditorAddsAndChanges)
{
    auto object = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));
    auto *view = qobject_cast<archive::ViewItem *>(object.get());
    ASSERT_TRUE(view);

    // No grant row, then a grant of "0": the build's two refusals.
    const struct {
        const char *grant;
        QString refusal;
    } refusals[] = {{nullptr, QStringLiteral("访问被拒绝！")}, {"0", QStringLiteral("对不起,您没有权限！")}};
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

}  // namespace
