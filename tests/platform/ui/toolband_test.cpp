/*
 * Checks that a tool is one shared thing however many bands show it: a change made through a
 * handle shows up in the other bands where the same key stands. The fixture builds a window with
 * its bands, and the tests act through ToolBands, a Tool handle or the widgets themselves, then
 * look at the Qt actions and widgets behind them. Clicks and combo choices come back as signals
 * that carry the tool's key. The last test uses a plain widget as host, where the bands go into
 * its layout.
 */
#include "ui/toolband.h"

#include "core/error.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zq::ui;

namespace {

// A bill window's bands: the menu bar with a "文件" menu, the tool bar and
// a right-click band, "save" standing in all three.
class ToolBandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bands = new ToolBands(&window);
        bands->addBand(QStringLiteral("mnuMain"), BandKind::MenuBar);
        bands->addBand(QStringLiteral("Band1"), BandKind::ToolBar, QStringLiteral("工具栏"));
        bands->addBand(QStringLiteral("popupmenu"), BandKind::Popup);
        // The submenu name given here becomes a band of its own. This has to come before the loop
        // below, which adds to that band, because adding to an unknown band throws.
        bands->addTool(QStringLiteral("mnuMain"), QStringLiteral("MnuFile"), QStringLiteral("文件(&F)"),
                       {}, ToolStyle::SubMenu, QStringLiteral("subMenuFile"));
        for (const char *band : {"subMenuFile", "Band1", "popupmenu"})
            bands->addTool(QString::fromLatin1(band), QStringLiteral("save"), QStringLiteral("保存"));
        bands->addTool(QStringLiteral("Band1"), QStringLiteral("new"), QStringLiteral("新建"));
        window.show();
    }

    // Goes from the key to the tool's shared action, and from that to the button Band1 made for
    // it. It works only for tools that stand in Band1; for others the bar has no widget and the
    // result is null.
    QToolButton *toolButton(const QString &key) const
    {
        auto *bar = qobject_cast<QToolBar *>(bands->bandWidget(QStringLiteral("Band1")));
        return qobject_cast<QToolButton *>(bar->widgetForAction(bands->tool(key).action()));
    }

    QMainWindow window;
    ToolBands *bands = nullptr;
};

TEST_F(ToolBandsTest, OneKeyIsOneToolInEveryBand)
{
    ASSERT_TRUE(window.menuBar() == bands->bandWidget(QStringLiteral("mnuMain")));
    QMenu *fileMenu = bands->menu(QStringLiteral("subMenuFile"));
    ASSERT_NE(fileMenu, nullptr);
    QAction *inMenu = fileMenu->actions().value(0);
    QAction *inPopup = bands->menu(QStringLiteral("popupmenu"))->actions().value(0);
    ASSERT_NE(inMenu, nullptr);
    // Both menus hold the same QAction object, not two alike, which is why one change through the
    // handle below reaches them both.
    EXPECT_EQ(inMenu, inPopup);

    Tool save = bands->tool(QStringLiteral("SAVE"));   // keys compare without case
    save.setEnabled(false);
    save.setCaption(QStringLiteral("保存(&S)"));
    EXPECT_FALSE(inMenu->isEnabled());
    EXPECT_FALSE(toolButton(QStringLiteral("save"))->isEnabled());
    EXPECT_EQ(inPopup->text(), QStringLiteral("保存(&S)"));
    EXPECT_TRUE(bands->tool(QStringLiteral("new")).Enabled());

    save.setVisible(false);
    QCoreApplication::processEvents();   // the bar lays itself out again
    EXPECT_FALSE(toolButton(QStringLiteral("save"))->isVisible());
    EXPECT_FALSE(inMenu->isVisible());
}

TEST_F(ToolBandsTest, ClicksFromCodeAndFromTheBarRaiseToolClickWithTheKey)
{
    QSignalSpy clicks(bands, &ToolBands::ToolClick);
    bands->clickTool(QStringLiteral("New"));
    QTest::mouseClick(toolButton(QStringLiteral("save")), Qt::LeftButton);
    // Triggering the action stands for choosing the entry, so the popup need not be opened.
    bands->menu(QStringLiteral("popupmenu"))->actions().value(0)->trigger();

    ASSERT_EQ(clicks.size(), 3);
    EXPECT_EQ(clicks[0][0].toString(), QStringLiteral("new"));   // the key as it was added
    EXPECT_EQ(clicks[1][0].toString(), QStringLiteral("save"));
    EXPECT_EQ(clicks[2][0].toString(), QStringLiteral("save"));
}

TEST_F(ToolBandsTest, CheckMarkIsTheCodesNotToggledByAClick)
{
    Tool save = bands->tool(QStringLiteral("save"));
    save.setChecked(true);
    // The handler reads the mark and inverts it itself, as the windows do.
    QObject::connect(bands, &ToolBands::ToolClick, [&](const QString &key) {
        Tool t = bands->tool(key);
        t.setChecked(!t.Checked());
    });
    // The mark is true before this click and the handler turns it false. If the click toggled the
    // action as well, the two inversions would cancel out and the mark would still be true.
    QTest::mouseClick(toolButton(QStringLiteral("save")), Qt::LeftButton);
    EXPECT_FALSE(save.Checked());
    EXPECT_FALSE(save.action()->isChecked());
    QTest::mouseClick(toolButton(QStringLiteral("save")), Qt::LeftButton);
    EXPECT_TRUE(save.Checked());
    EXPECT_TRUE(save.action()->isChecked());
}

TEST_F(ToolBandsTest, ComboToolSharesItsListAndReportsAUserChoice)
{
    bands->addBand(QStringLiteral("Band2"), BandKind::ToolBar);
    Tool fmt = bands->addTool(QStringLiteral("Band1"), QStringLiteral("printfmt"), QStringLiteral("格式"),
                              {}, ToolStyle::Combo);
    // The same key and style again, so the second bar joins the existing tool; another style under
    // this key would throw.
    bands->addTool(QStringLiteral("Band2"), QStringLiteral("printfmt"), QString(), {}, ToolStyle::Combo);
    fmt.addItem(QStringLiteral("格式一"));
    fmt.addItem(QStringLiteral("格式二"));
    // Setting the text selects the entry that matches it, here the second, so the index reads 1.
    fmt.setText(QStringLiteral("格式二"));
    EXPECT_EQ(fmt.listIndex(), 1);

    // Each bar has its own combo widget, named after the tool's key, so the search by name finds
    // one for Band1 and one for Band2.
    const QList<QComboBox *> combos = window.findChildren<QComboBox *>(QStringLiteral("printfmt"));
    ASSERT_EQ(combos.size(), 2);
    for (QComboBox *c : combos) {
        EXPECT_EQ(c->count(), 2);
        EXPECT_EQ(c->currentIndex(), 1);
    }

    QSignalSpy changes(bands, &ToolBands::ComboChange);
    // In Qt, changing the index from code does not emit activated, so the pick is completed by
    // hand. The single ComboChange expected below also shows that the index change is not reported
    // on its own.
    combos[0]->setCurrentIndex(0);
    emit combos[0]->activated(0);   // as a user's pick arrives
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toString(), QStringLiteral("printfmt"));
    EXPECT_EQ(fmt.text(), QStringLiteral("格式一"));
    EXPECT_EQ(combos[1]->currentIndex(), 0);

    fmt.clear();
    EXPECT_EQ(fmt.listIndex(), -1);
    EXPECT_EQ(combos[1]->count(), 0);
}

TEST_F(ToolBandsTest, ClearBandDropsOnlyToolsThatStandNowhereElse)
{
    // This tool stands in the popup alone, so clearing that band removes it altogether, while
    // "save" survives through its places in the file menu and Band1.
    bands->addTool(QStringLiteral("popupmenu"), QStringLiteral("rp101"), QStringLiteral("销售日报"));
    bands->clearBand(QStringLiteral("popupmenu"));
    EXPECT_TRUE(bands->menu(QStringLiteral("popupmenu"))->actions().isEmpty());
    EXPECT_FALSE(bands->hasTool(QStringLiteral("rp101")));
    ASSERT_TRUE(bands->hasTool(QStringLiteral("save")));
    EXPECT_NE(toolButton(QStringLiteral("save")), nullptr);
}

TEST_F(ToolBandsTest, UnknownNamesAndStyleClashesAreErrors)
{
    EXPECT_THROW(bands->tool(QStringLiteral("nosuch")), zq::Error);
    EXPECT_THROW(bands->clickTool(QStringLiteral("nosuch")), zq::Error);
    EXPECT_THROW(bands->addTool(QStringLiteral("nosuch"), QStringLiteral("k"), QString()), zq::Error);
    // "save" was added to this band without a style, so asking for a combo under the same key
    // clashes with it.
    EXPECT_THROW(bands->addTool(QStringLiteral("Band1"), QStringLiteral("save"), QString(), {},
                                ToolStyle::Combo),
                 zq::Error);
    // "new" stands only in Band1, so clearing that band ends the tool while this handle is still
    // held; the handle then reads as null.
    Tool gone = bands->tool(QStringLiteral("new"));
    bands->clearBand(QStringLiteral("Band1"));
    EXPECT_TRUE(gone.isNull());
    gone.setEnabled(false);   // a stale handle is harmless
}

TEST(ToolBandsOnWidget, BandsGoIntoTheHostsLayoutAtTheTop)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *body = new QWidget;
    // The body goes in first, so finding the tool bar at index 0 proves it was inserted above
    // existing content and not appended.
    layout->addWidget(body);
    // Declared after the host, so it is destroyed before it.
    ToolBands bands(&host);
    bands.addBand(QStringLiteral("menu"), BandKind::MenuBar);
    bands.addBand(QStringLiteral("tools"), BandKind::ToolBar);
    // A layout keeps its menu bar apart from its numbered items, so the menu takes no index and
    // the body moves down only to 1.
    EXPECT_EQ(layout->menuBar(), bands.bandWidget(QStringLiteral("menu")));
    EXPECT_EQ(layout->indexOf(bands.bandWidget(QStringLiteral("tools"))), 0);
    EXPECT_EQ(layout->indexOf(body), 1);
}

}  // namespace
