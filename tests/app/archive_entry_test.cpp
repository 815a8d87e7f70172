// The archive browser as the main window's archive command and the settings
// dialog's store and supplier buttons open it, with the arguments they
// pass: records are added through it as the manager and as a clerk with and
// without the right, and a pick comes back into the dialog.

#include "dbcheck.h"
#include "keyboard.h"
#include "modal.h"
#include "testenv.h"

#include "app/frmMain.h"
#include "app/frmSetPara.h"
#include "app/module1.h"
#include "archive/FrmView.h"
#include "archive/atvitem.h"
#include "archive_garment/frmItem.h"
#include "archive_garment/components.h"
#include "archive_garment/viewitem.h"
#include "com/registry.h"
#include "db/connection.h"
#include "outside/registry.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using zq::archive::FrmView;
using zq::garment::frmItem;
using zq::ui::MsgBoxHook;

namespace {

constexpr int Suppliers = 2, Stores = 5;

class ArchiveEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::outside::registerComponents();
        cn = zqtest::freshAccountSet();
        zq::app::SetConnString(cn);
        zq::app::SetMasterConnString(zqtest::masterConnString());
        zq::garment::registerGarmentComponents();
        MsgBoxHook::clear();
    }
    void TearDown() override
    {
        // Other tests of this program find the archive missing.
        for (const char *id : {"ZqItem_Ikpo.ViewItem", "ZqItem_Ikpo.frmItem"})
            zq::com::Registry::instance().remove(QString::fromLatin1(id));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmView *>(w)) w->close();
        QApplication::processEvents();
        MsgBoxHook::clear();
    }

    int addUser(const QString &name, bool manager, const char *right = nullptr, const char *grant = nullptr)
    {
        zq::db::Connection c(cn);
        const int id = zqtest::scalar(c, QStringLiteral("insert into t_User (FUserName, FManager) values (?, ?) "
                                                        "returning FUserID"),
                                      {name, manager ? 1 : 0})
                           .toInt();
        if (grant)
            c.Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                      {id, QString::fromLatin1(right), QString::fromLatin1(grant)});
        zq::app::SetUserID(id);
        zq::app::SetUserName(name);
        zq::app::SetIsManager(manager);
        return id;
    }
    int count(int cls, const QString &name)
    {
        return zqtest::scalar(cn, QStringLiteral("select count(*) from t_Item where FItemClassID = ? and FName = ?"),
                              {cls, name})
            .toInt();
    }
    // The record card of the browser's "new" tool: the name typed as a clerk
    // types it, then saved.
    static void addThroughCard(const QString &name)
    {
        zqtest::whenModal<frmItem>([name](frmItem *card) {
            zq::ui::FlexGrid *grid = card->fieldGrid();
            grid->Select(card->rowOf(QStringLiteral("FName")), 1);
            grid->setFocus();
            zqtest::typeIntoGrid(grid, name);
            zqtest::sendKey(grid->editorWidget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            EXPECT_TRUE(card->SaveRecord());
            card->close();
        });
    }
    static FrmView *openBrowser()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<FrmView *>(w); v && v->isVisible()) return v;
        return nullptr;
    }

    QString cn;
};

struct AddCase {
    const char *who;
    bool manager;
    const char *grant;     // of B21; nullptr: no grant row
    const char *refusal;   // nullptr: the record is added
};

TEST_F(ArchiveEntry, MainMenuOpensTheWholeArchiveToMaintain)
{
    const AddCase cases[] = {
        {"manager", true, nullptr, nullptr},
        {"clerk with the right", false, "1", nullptr},
        {"clerk without a grant", false, nullptr, "没有“增加供应商”的权限！"},
        {"clerk refused", false, "0", "没有“增加供应商”的权限！"},
    };
    int n = 0, added = 0;
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.who);
        addUser(QStringLiteral("u%1").arg(++n), c.manager, "B21", c.grant);
        zq::app::frmMain main;
        main.RunFunction(503);
        // Modeless: the command returned with the window open.
        FrmView *view = openBrowser();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->ViewStatus());
        EXPECT_FALSE(view->isModal());
        ASSERT_TRUE(view->ItemGroup()->SelectNodeByKey(QStringLiteral("a_0_%1").arg(Suppliers)));

        const QString name = QStringLiteral("LYQ%1").arg(n);
        MsgBoxHook::clear();
        if (!c.refusal) addThroughCard(name);
        view->actBar_ToolClick(QStringLiteral("new"));
        EXPECT_EQ(count(Suppliers, name), c.refusal ? 0 : 1);
        if (c.refusal) {
            ASSERT_FALSE(MsgBoxHook::messages().isEmpty());
            EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
        } else {
            EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
            // The title band counts the new record with those added before;
            // the caption names the class.
            EXPECT_EQ(view->lblCount()->text(), QStringLiteral("共%1条记录").arg(++added));
            EXPECT_EQ(view->windowTitle(), QStringLiteral("供应商 项目"));
        }
        view->close();
        QApplication::processEvents();
    }
}

// A new account set's shift list shows the store's first shift before the
// counter was ever opened, and opening the list again makes no second one.
TEST_F(ArchiveEntry, ShiftListOfANewStoreHoldsItsFirstShift)
{
    addUser(QStringLiteral("manager"), true);
    const auto shifts = [this] {
        return zqtest::scalar(cn, QStringLiteral("select string_agg(FNumber || ' ' || FName, ',') from t_ClassName"))
            .toString();
    };
    EXPECT_EQ(shifts(), QString());
    for (int round = 0; round < 2; ++round) {
        zq::app::frmMain main;
        main.RunFunction(503);
        FrmView *view = openBrowser();
        ASSERT_TRUE(view);
        EXPECT_EQ(shifts(), QStringLiteral("01 全天"));
        EXPECT_EQ(count(26, QStringLiteral("全天")), 1);
        view->close();
        QApplication::processEvents();
    }
}

TEST_F(ArchiveEntry, SettingsButtonsPickAStoreAddedOnTheSpot)
{
    addUser(QStringLiteral("boss"), true);
    zq::app::frmSetPara dlg;
    zqtest::whenModal<FrmView>([](FrmView *view) {
        EXPECT_FALSE(view->ViewStatus());
        addThroughCard(QStringLiteral("总仓"));
        view->actBar_ToolClick(QStringLiteral("new"));
        ASSERT_EQ(view->Flex()->Rows(), 3);
        view->Flex()->Select(2, 0);
        view->handleKey(Qt::Key_Return, Qt::NoModifier);
    });
    dlg.cmdRef_Click(0);
    EXPECT_EQ(count(Stores, QStringLiteral("总仓")), 1);
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("txt_AcceptStock"))->text(), QStringLiteral("总仓"));

    // Closing the supplier picker without a pick leaves the field alone.
    zqtest::whenModal<FrmView>([](FrmView *view) {
        EXPECT_EQ(view->ItemGroup()->ItemClassID(), Suppliers);
        view->actBar_ToolClick(QStringLiteral("exit"));
    });
    dlg.cmdRef_Click(1);
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("txt_AcceptSupplier"))->text(), QString());
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
}

}  // namespace
