// The promotion window as the main program opens it: by its program
// identifier, each window on the account it was given.

#include "bills/frmBillZkRate.h"
#include "com/registry.h"
#include "datetyping.h"
#include "dbcheck.h"
#include "keyboard.h"
#include "modal.h"
#include "pageset/formatgrid.h"
#include "promotion/cxStyle.h"
#include "promotion/frmCxStyle.h"
#include "promotion/frmSearchItem.h"
#include "promotion/gifteditor.h"
#include "promotion/pointseditor.h"
#include "promotion/offerpriceeditor.h"
#include "promotion/spendeditor.h"
#include "promotion_fixture.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace promotiontest;
using namespace zq::promotion;
using zq::ui::FlexGrid;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

namespace {

// Drives the promotion window through its own widgets and compares what it shows, asks and stores.
// A test opens a window on a connection string, clicks a tree node to load a scheme into its
// editor, changes the grids, saves, and then reads the last message and the table rows. Nodes and
// editors are numbered by kind: 1 special price, 2 spend and get, 3 gifts, 4 points. MsgBoxHook
// records message boxes and supplies queued answers, so an answer has to be queued before the
// action that asks. Modal dialogs are handled the same way, by a whenModal handler set beforehand.
class CxStyleWindow : public PromotionTest {
protected:
    void SetUp() override
    {
        PromotionTest::SetUp();
        // SetUp runs before each test, but the components and the format grid are registered once
        // per process.
        static bool registered = false;
        if (!registered) {
            registerPromotionComponents();
            zq::pageset::registerFormatGrid();
        }
        registered = true;
        MsgBoxHook::install();
        // Messages recorded earlier are dropped, so last() cannot return one from a previous test.
        MsgBoxHook::clear();
    }
    void TearDown() override
    {
        // The windows are collected first because deleting them changes the set of top-level
        // widgets. QPointer becomes null if one window's deletion takes another with it, and
        // deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmCxStyle *>(w)) windows << w;
        for (const QPointer<QWidget> &w : windows) delete w.data();
        // The list holds plain pointers. A later window may be created at the address of a deleted
        // one, and open() would then skip it as already seen.
        seen.clear();
        MsgBoxHook::uninstall();
    }

    // Opens a window as menu code 104 does and returns the newest one.
    static frmCxStyle *open(const QString &connString)
    {
        // The component object goes out of scope when open() returns, while the tests go on using
        // the window it has shown.
        auto obj = zq::com::createObject(QStringLiteral("zq_cxstyle_ikpo.cxstyle"));
        zq::com::call(obj.get(), QStringLiteral("DefineCxStyle"), {connString});
        frmCxStyle *newest = nullptr;
        // Qt promises no order for top-level widgets, so the new window is recognised as the
        // visible one not returned before. If none appeared the result is null.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<frmCxStyle *>(w); f && f->isVisible() && !seen.contains(f)) newest = f;
        seen << newest;
        return newest;
    }

    // Enters a text in a cell as a user does, ending with Enter, so the grid's checks on typed
    // input run. setTextMatrix, used elsewhere, bypasses them.
    static void type(FlexGrid *g, int row, const char *key, const QString &text)
    {
        g->Select(row, g->ColIndex(QLatin1String(key)));
        zqtest::typeIntoGrid(g, text);
        // Typing normally opens an editor over the cell, and Enter must go to that editor; the
        // grid itself gets it when no editor is open.
        QWidget *to = g->isEditing() ? g->editorWidget() : g;
        zqtest::sendKey(to, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    // Columns are addressed by key, so the tests do not depend on the column order.
    static QString cell(FlexGrid *g, int row, const char *key) { return g->TextMatrix(row, g->ColIndex(QLatin1String(key))); }

    // Windows already handed out by open() in the current test.
    static inline QList<QWidget *> seen;
};

TEST_F(CxStyleWindow, EachWindowKeepsTheAccountItWasOpenedOn)
{
    const QString other = zqtest::freshAccountSet();
    // Both windows stay open, and the second is opened last. If the account were kept in one
    // shared place, the first window's add would land in the second's database.
    frmCxStyle *first = open(cs);
    ASSERT_NE(first, nullptr);
    frmCxStyle *second = open(other);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("促销方案设置"));

    // The current tree node decides the kind in which a new scheme is added.
    first->tvwGroup->setCurrentItem(first->node(2));
    // Answers the prompt for the name and must be queued before the click that opens it.
    MsgBoxHook::enqueueInput(QStringLiteral("满三百"));
    first->cmdAdd_Click();
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_2"), QStringLiteral("满三百")), 1);
    zq::db::Connection cn2(other);
    // The other account must have received nothing from the first window.
    EXPECT_EQ(zqtest::scalar(cn2, QStringLiteral("select count(*) from t_CxStyle_2")).toInt(), 0);
    ASSERT_NE(first->node(2, QStringLiteral("满三百")), nullptr);
    EXPECT_EQ(first->tvwGroup->currentItem(), first->node(2, QStringLiteral("满三百")));
    // Ready to edit at once, on today's dates, whatever was shown before.
    EXPECT_TRUE(first->editor(2)->isEnabled());
    EXPECT_TRUE(first->cmdSave->isEnabled());
    EXPECT_EQ(first->editor(2)->dtpFromDate->date(), QDate::currentDate());
    // An end date left over from another scheme. Adding the next one has to put it back to today.
    first->editor(2)->dtpToDate->setDate(QDate(2001, 1, 1));
    MsgBoxHook::enqueueInput(QStringLiteral("满五百"));
    first->cmdAdd_Click();
    EXPECT_EQ(first->editor(2)->dtpToDate->date(), QDate::currentDate());
    EXPECT_TRUE(first->editor(2)->isEnabled());

    // The same name again in the same kind is refused by name.
    MsgBoxHook::enqueueInput(QStringLiteral("满三百"));
    first->cmdAdd_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("增加促销方案失败，方案名称“满三百”已经存在！"));
}

TEST_F(CxStyleWindow, TreeListsEverySchemeUnderItsKinds)
{
    // Ten names where 特价1 is also the beginning of 特价10; each must still get a node with a key of
    // its own.
    for (int i = 1; i <= 10; ++i) AddScheme(cs, Kind::SpecialPrice, QStringLiteral("特价%1").arg(i));
    // The same name in another kind must appear under node 3 and not add to the ten below node 1.
    AddScheme(cs, Kind::Gifts, QStringLiteral("特价1"));
    frmCxStyle *w = open(cs);
    QTreeWidgetItem *special = w->node(1);
    ASSERT_EQ(special->childCount(), 10);
    QSet<QString> keys;
    for (int i = 0; i < 10; ++i) keys << special->child(i)->data(0, Qt::UserRole).toString();
    EXPECT_EQ(keys.size(), 10);
    // The second data role holds the key of the parent node, "p1" for kind 1.
    EXPECT_EQ(special->child(9)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("p1"));
    EXPECT_NE(w->node(3, QStringLiteral("特价1")), nullptr);

    // A scheme's node enables its editor and the delete button. A kind's own node, clicked next,
    // names no scheme and must disable editor, save and delete again.
    w->tvwGroup_NodeClick(w->node(3, QStringLiteral("特价1")));
    EXPECT_TRUE(w->editor(3)->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    w->tvwGroup_NodeClick(w->node(2));
    EXPECT_FALSE(w->editor(2)->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_F(CxStyleWindow, ResizedWidthsComeBackInTheirOwnGridOnly)
{
    frmCxStyle *w = open(cs);
    FlexGrid *gifts = w->gifts->FlexGift;
    const int idCol = gifts->ColIndex(QStringLiteral("FItemID"));
    // A width unlikely to be a default, so finding it in the next window means that it was stored.
    gifts->setColWidth(0, 3210);
    gifts->setColHidden(idCol, false);
    // The widths are set by code, so the signal that follows a user's drag is raised by hand; the
    // stored width depends on it.
    emit gifts->AfterUserResize(-1, 0);
    frmCxStyle *again = open(cs);
    EXPECT_EQ(again->gifts->FlexGift->ColWidth(0), 3210);
    // The points grid must not pick up a width saved for the gift grid.
    EXPECT_NE(again->points->FlexGoods->ColWidth(0), 3210);
    // Widths are kept but visibility is not: the id column, shown by code in the first window, is
    // hidden again in the next.
    EXPECT_TRUE(again->gifts->FlexGift->ColHidden(idCol));
}

TEST_F(CxStyleWindow, SpecialPriceLinesFollowTheRateAndSave)
{
    cn->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (90001, '01', '一店')"));
    AddScheme(cs, Kind::SpecialPrice, QStringLiteral("春季"));
    frmCxStyle *w = open(cs);
    // One store was inserted, so the box holds one entry besides it.
    EXPECT_EQ(w->cmbStock->count(), 2);
    EXPECT_FALSE(w->cmdSave->isEnabled());
    w->tvwGroup_NodeClick(w->node(1, QStringLiteral("春季")));
    EXPECT_TRUE(w->editor(1)->isEnabled());
    EXPECT_TRUE(w->cmdSave->isEnabled());

    // B is a special-price product: left out while chkTj is ticked, red once not.
    w->special->addProducts({itemA, itemB});
    // Rows() includes the heading, so two rows mean one product: item A was taken and item B left
    // out.
    EXPECT_EQ(w->special->Flex_1->Rows(), 2);
    w->special->chkTj->setChecked(false);
    w->special->addProducts({itemB});
    ASSERT_EQ(w->special->Flex_1->Rows(), 3);
    EXPECT_EQ(cell(w->special->Flex_1, 2, "FPurYear"), QStringLiteral("2012.4"));
    // The grid's colour values have red in the lowest byte, so 0x0000FF is red.
    EXPECT_EQ(w->special->Flex_1->cellProperty(FlexGrid::PropForeColor, 2, 0).toLongLong(), 0x0000FF);

    // Typing the rate works out the price: 99 at 88% is 87.12, rounded to one decimal and shown as
    // 87.10.
    type(w->special->Flex_1, 2, "FZkRate", QStringLiteral("88"));
    EXPECT_EQ(cell(w->special->Flex_1, 2, "FYhPrice"), QStringLiteral("87.10"));
    // Not a number: refused naming the column, the cell keeps its value.
    type(w->special->Flex_1, 2, "FZkRate", QStringLiteral("8a"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("折率(%)“8a”不是数字！"));
    // Abandons the refused edit, which may still be open, so the cell can be read with its former
    // value.
    w->special->Flex_1->FinishEditing(true);
    EXPECT_EQ(cell(w->special->Flex_1, 2, "FZkRate"), QStringLiteral("88"));

    // Line 1 has neither rate nor price.
    w->cmbStock->setCurrentText(QStringLiteral("一店"));
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请输入优惠价格！"));
    EXPECT_EQ(w->special->Flex_1->Row(), 1);
    // A price without a rate is a complete offer; the line is stored with rate 0.
    type(w->special->Flex_1, 1, "FYhPrice", QStringLiteral("66.5"));
    w->special->chkLimitTime->setChecked(true);
    w->special->dtpFromTime->setTime(QTime(9, 5));
    w->special->dtpToTime->setTime(QTime(18, 30));
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("保存数据成功！"));
    // The buttons value also carries the icon, and iconOf takes it out. Success must be shown as
    // information.
    EXPECT_EQ(zq::ui::mb::iconOf(MsgBoxHook::last().buttons), zq::ui::mb::Information);
    // The empty last field shows that the name row with its -1 is gone. The time 09:05 is stored
    // as "9:5".
    EXPECT_EQ(rows(QStringLiteral("select FEntryID || '|' || FZkRate || '|' || FYhPrice || '|' || FStockName || '|' || "
                                  "FFromTime || '|' || coalesce(FSelectItemID::text, '') from t_CxStyle_1 order by FEntryID")),
              (QStringList{QStringLiteral("1|0.0000|66.500000|一店|9:5|"), QStringLiteral("2|88.0000|87.100000|一店|9:5|")}));

    // Shown again: the rate only where there is one, the window restored.
    auto *again = open(cs);
    again->tvwGroup_NodeClick(again->node(1, QStringLiteral("春季")));
    // The stored rate 0 means that no rate was given, so the cell stays empty and does not show a
    // zero.
    EXPECT_EQ(cell(again->special->Flex_1, 1, "FZkRate"), QString());
    EXPECT_EQ(cell(again->special->Flex_1, 1, "FYhPrice"), QStringLiteral("66.50"));
    EXPECT_TRUE(again->special->chkLimitTime->isChecked());
    EXPECT_EQ(again->special->dtpFromTime->time(), QTime(9, 5));
    EXPECT_EQ(again->cmbStock->currentText(), QStringLiteral("一店"));
}

TEST_F(CxStyleWindow, TheCurrentLineIsGreyAndKeepsItsRedText)
{
    AddScheme(cs, Kind::SpecialPrice, QStringLiteral("标记"));
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(1, QStringLiteral("标记")));
    // Item B is a special-price product and would be left out while the box is ticked.
    w->special->chkTj->setChecked(false);
    w->special->addProducts({itemA});
    w->special->addProducts({itemB});
    FlexGrid *g = w->special->Flex_1;
    // Column 0 is read as a sample of the row's background.
    auto back = [g](int row) { return g->cellProperty(FlexGrid::PropBackColor, row, 0).toLongLong(); };
    g->setRow(2);
    // The mark follows the current row: setting row 2 greys it, and going on to row 1 must turn it
    // white again.
    EXPECT_EQ(back(2), 0xE0E0E0);
    g->setRow(1);
    EXPECT_EQ(back(1), 0xE0E0E0);
    EXPECT_EQ(back(2), 0xFFFFFF);
    // Text and background are separate cell properties; clearing the grey must not reset the red
    // of item B.
    EXPECT_EQ(g->cellProperty(FlexGrid::PropForeColor, 2, 0).toLongLong(), 0x0000FF);
}

TEST_F(CxStyleWindow, BatchDiscountSetsEveryLine)
{
    // With a retail price of 1, a rate of 25 gives exactly 0.25, which shows whether a half goes
    // to the even digit.
    cn->Execute(QStringLiteral("update t_ICItem set FRetailPrice_1 = 1 where FItemID = ?"), {gift});
    AddScheme(cs, Kind::SpecialPrice, QStringLiteral("批量"));
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(1, QStringLiteral("批量")));
    w->special->chkTj->setChecked(false);
    w->special->addProducts({itemB});
    w->special->addProducts({gift});
    // Must be set up before cmdZk_Click, which does not return until the dialog is closed.
    zqtest::whenModal<zq::bills::frmBillZkRate>([](zq::bills::frmBillZkRate *d) {
        d->txtZkRate->setText(QStringLiteral("25"));
        d->cmdOK_Click();
    });
    w->special->cmdZk_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("OK！"));
    EXPECT_EQ(cell(w->special->Flex_1, 1, "FZkRate"), QStringLiteral("25"));
    EXPECT_EQ(cell(w->special->Flex_1, 1, "FYhPrice"), QStringLiteral("24.80"));   // 24.75 to the even 24.8
    EXPECT_EQ(cell(w->special->Flex_1, 2, "FYhPrice"), QStringLiteral("0.20"));    // 0.25 to the even 0.2
}

// A scheme added for the store the box names stays that store's; closing
// with unsaved changes asks, Cancel keeps the window, Yes saves and closes.
TEST_F(CxStyleWindow, ANewSchemeKeepsTheChosenStoreAndClosingAsksToSave)
{
    cn->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (9101, '01', '二店')"));
    frmCxStyle *w = open(cs);
    // The store is chosen before the scheme is added; adding resets the dates but has to leave the
    // store alone.
    w->cmbStock->setCurrentIndex(w->cmbStock->findText(QStringLiteral("二店")));
    w->tvwGroup->setCurrentItem(w->node(2));
    MsgBoxHook::enqueueInput(QStringLiteral("二店满三百"));
    w->cmdAdd_Click();
    EXPECT_EQ(w->cmbStock->currentText(), QStringLiteral("二店"));
    // Written straight into the cells and not typed; the window must still notice the change when
    // it is closed.
    w->spend->FlexCxStyle2->setTextMatrix(1, 0, QStringLiteral("300"));
    w->spend->FlexCxStyle2->setTextMatrix(1, 1, QStringLiteral("30"));

    MsgBoxHook::clear();
    // Cancel has to stop the closing altogether, so the window stays visible with its changes
    // unsaved.
    MsgBoxHook::enqueue(mb::Cancel);
    w->close();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("数据已经发生改变，是否保存改变？"));
    EXPECT_TRUE(w->isVisible());
    // The second attempt shows that the changes survived Cancel: Yes stores them and lets the
    // window close.
    MsgBoxHook::enqueue(mb::Yes);
    w->close();
    EXPECT_FALSE(w->isVisible());
    // trim_scale takes the trailing zeros away, so a stored 300.0000 compares as 300. The store is
    // the one chosen before adding.
    EXPECT_EQ(rows(QStringLiteral("select FStockName || '|' || trim_scale(FBuyAmount) from t_CxStyle_2 "
                                  "where FCxStyleName = '二店满三百'")),
              QStringList{QStringLiteral("二店|300")});

    // Nothing changed: no question.
    frmCxStyle *again = open(cs);
    // Loading a scheme fills the same widgets a user edits, and that must not count as a change.
    again->tvwGroup_NodeClick(again->node(2, QStringLiteral("二店满三百")));
    MsgBoxHook::clear();
    again->close();
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    EXPECT_FALSE(again->isVisible());
}

// Money and rates with more places than an amount keeps are refused as
// typed, naming the cell and the text, and the cell keeps what it held;
// a text that reaches the grid otherwise refuses the save, nothing stored.
TEST_F(CxStyleWindow, SixDecimalsAreRefusedNamingTheCell)
{
    AddScheme(cs, Kind::SpecialPrice, QStringLiteral("特价"));
    AddScheme(cs, Kind::SpendAndGet, QStringLiteral("满送"));
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(1, QStringLiteral("特价")));
    w->special->addProducts({itemA});
    FlexGrid *offer = w->special->Flex_1;
    // A valid price first, so each refusal below has a known value to fall back to.
    type(offer, 1, "FYhPrice", QStringLiteral("79.5"));
    // Column key, typed text and expected message. "7e1" is a number in scientific notation and is
    // refused all the same.
    const struct {
        const char *key, *typed, *refusal;
    } typed[] = {
        {"FYhPrice", "79.123456", "优惠价“79.123456”的小数太多：最多4位小数！"},
        {"FZkRate", "80.123456", "折率(%)“80.123456”的小数太多：最多4位小数！"},
        {"FYhPrice", "7e1", "优惠价“7e1”不是数字！"},
    };
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        MsgBoxHook::clear();
        // fromLatin1 is enough here because the typed texts are plain ASCII; the messages need
        // fromUtf8.
        type(offer, 1, t.key, QString::fromLatin1(t.typed));
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(t.refusal));
        if (offer->isEditing()) offer->FinishEditing(true);
        // The price is checked after a refused rate as well, because a rate that was not accepted
        // must not recalculate it.
        EXPECT_EQ(cell(offer, 1, "FYhPrice"), QStringLiteral("79.5"));
    }
    // Bypasses the check on typing, so the save has to find the text by itself. Its message adds
    // the grid line, which a typed refusal does not need.
    offer->setTextMatrix(1, offer->ColIndex(QStringLiteral("FYhPrice")), QStringLiteral("79.123456"));
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("第1行的优惠价“79.123456”的小数太多：最多4位小数！"));
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_1"), QStringLiteral("特价")), 1);   // the name row only

    // A date that does not exist, typed, is refused naming the box.
    type(offer, 1, "FYhPrice", QStringLiteral("79.5"));
    QDateEdit *to = w->special->dtpToDate;
    to->setFocus();
    // With the year section selected, the eight digits run on through month and day and give
    // 2026-02-30.
    to->setSelectedSection(QDateTimeEdit::YearSection);
    zqtest::typeKeys([to]() -> QWidget * { return to; }, QStringLiteral("20260230"));
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("截止日期“2026-02-30”不是有效的日期！"));
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_1"), QStringLiteral("特价")), 1);
    // Typed after a double-click and left with Tab, as a clerk does: shown
    // as typed, never the 2027-02-03 met on the way nor Qt's 2027-02-28.
    auto *box = qobject_cast<zq::ui::DateEdit *>(to);
    ASSERT_NE(box, nullptr);
    // A known valid date, so the check below can tell it from any date Qt would derive from the
    // typed text.
    box->setDate(QDate(2026, 3, 1));
    // Focus and the Tab key need an active window; leaving the box is the moment at which Qt would
    // otherwise correct the text.
    QApplication::setActiveWindow(w);
    zqtest::typeDate(box, zqtest::DateClick::Twice, QStringLiteral("2027-02-30"));
    QTest::keyClick(box, Qt::Key_Tab);
    // Text and date part here: the box shows what was typed, while date() still holds 1 March
    // 2026.
    EXPECT_EQ(box->text(), QStringLiteral("2027-02-30"));
    EXPECT_EQ(box->date(), QDate(2026, 3, 1));
    // The save must judge the text. Going by date() it would accept 1 March, a day the clerk can
    // no longer see.
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("截止日期“2027-02-30”不是有效的日期！"));
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_1"), QStringLiteral("特价")), 1);

    w->tvwGroup_NodeClick(w->node(2, QStringLiteral("满送")));
    FlexGrid *steps = w->spend->FlexCxStyle2;
    // The steps grid is addressed by column number, so the keystrokes are sent here directly and
    // not through type().
    steps->Select(1, 0);
    zqtest::typeIntoGrid(steps, QStringLiteral("300.123456"));
    zqtest::sendKey(steps->isEditing() ? steps->editorWidget() : steps, QEvent::KeyPress, Qt::Key_Return,
                    Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("购买金额“300.123456”的小数太多：最多4位小数！"));
    if (steps->isEditing()) steps->FinishEditing(true);
    // The cell was empty before the refused amount, so empty is the value it has to return to.
    EXPECT_EQ(steps->TextMatrix(1, 0), QString());
}

// Places past the two a price shows are shown and saved again as stored,
// never cut to two by a save that changed nothing.
TEST_F(CxStyleWindow, StoredPlacesSurviveASave)
{
    // parse gives a result that has to be dereferenced, unlike fromString in the other tests.
    SaveSpecialPrice(cs, QStringLiteral("特价"), {allStores(), false, {}, {}, {{itemA, zq::Currency(), *zq::Decimal6::parse(QStringLiteral("79.1234"))}}});
    SaveGifts(cs, QStringLiteral("搭赠"), {allStores(), true, {}, {{*zq::Currency::parse(QStringLiteral("300.1234")), zq::Currency(500)}},
                                            {{gift, zq::Currency(1)}}});
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(1, QStringLiteral("特价")));
    // Prices show at least two places, and more when more are stored: 79.1234 in full, but 500 as
    // 500.00 in the gift grid below.
    EXPECT_EQ(cell(w->special->Flex_1, 1, "FYhPrice"), QStringLiteral("79.1234"));
    // The save reads its values from the displayed text, so a price shown as 79.12 would be stored
    // as 79.12.
    w->cmdSave_Click();
    w->tvwGroup_NodeClick(w->node(3, QStringLiteral("搭赠")));
    EXPECT_EQ(w->gifts->Flex_3_Amount->TextMatrix(1, 0), QStringLiteral("300.1234"));
    EXPECT_EQ(w->gifts->Flex_3_Amount->TextMatrix(1, 1), QStringLiteral("500.00"));
    w->cmdSave_Click();
    EXPECT_EQ(rows(QStringLiteral("select trim_scale(FYhPrice)::text from t_CxStyle_1 where FItemID > 0")),
              QStringList{QStringLiteral("79.1234")});
    // The empty band lines are stored too; the condition on FMaxAmount leaves the filled one.
    EXPECT_EQ(rows(QStringLiteral("select trim_scale(FMinAmount)::text from t_CxStyle_4 where FMaxAmount > 0")),
              QStringList{QStringLiteral("300.1234")});
}

// Once everything is saved, closing asks nothing: a special price saved by
// 保存方案 and a points level saved by its own button.
TEST_F(CxStyleWindow, ClosingAfterSavingAsksNothing)
{
    AddScheme(cs, Kind::SpecialPrice, QStringLiteral("特价"));
    // The plan is created by saving a level, since adding a points plan writes no row.
    SaveJfLevel(cs, QStringLiteral("计划"), {allStores(), zq::Currency(100), {{itemA, zq::Currency(1)}}});
    // Special prices and points levels are saved by different buttons, and each has to mark its
    // editor as unchanged.
    for (const int kind : {1, 4}) {
        SCOPED_TRACE(kind);
        frmCxStyle *w = open(cs);
        if (kind == 1) {
            w->tvwGroup_NodeClick(w->node(1, QStringLiteral("特价")));
            // This is the unsaved change; without it the silent closing below would prove nothing
            // about the save.
            w->special->addProducts({itemA});
            type(w->special->Flex_1, 1, "FYhPrice", QStringLiteral("79.5"));
            w->cmdSave_Click();
            EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("保存数据成功！"));
        } else {
            w->tvwGroup_NodeClick(w->node(4, QStringLiteral("计划")));
            w->points->addProducts({gift});
            w->points->Command1->click();
            // Both products must be stored by the level's button, because the window is closed
            // next without a further save.
            EXPECT_EQ(rows(QStringLiteral("select FItemID::text from t_CxStyle_5 where FCxStyleName = '计划' "
                                          "and FItemID > 0 order by FItemID")),
                      (QStringList{QString::number(itemA), QString::number(gift)}));
        }
        // The success message of the save would otherwise be counted as a question asked on
        // closing.
        MsgBoxHook::clear();
        w->close();
        EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
        EXPECT_FALSE(w->isVisible());
    }
}

// A gift list holds each product once: picked again it is refused naming
// the line that has it, and two lines of one product refuse the save.
TEST_F(CxStyleWindow, TheSameProductTwiceInAGiftListIsRefused)
{
    AddScheme(cs, Kind::Gifts, QStringLiteral("搭赠"));
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(3, QStringLiteral("搭赠")));
    w->gifts->addGifts({gift});
    // Goods to buy are present, so the refusal at the save can come from the gift list and not
    // from a missing purchase.
    w->gifts->addBuyItems({itemA});
    MsgBoxHook::clear();
    // The repeated product is refused but the rest of the selection is still added, which gives
    // the heading plus two lines.
    w->gifts->addGifts({gift, itemB});
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("商品“G900”已经在第1行，同一商品不能重复添加！"));
    ASSERT_EQ(w->gifts->FlexGift->Rows(), 3);
    EXPECT_EQ(cell(w->gifts->FlexGift, 2, "FProductNo"), QStringLiteral("B200"));

    // Lines that came in otherwise (an older list) are refused at the save.
    FlexGrid *g = w->gifts->FlexGift;
    for (int c = 0; c < g->Cols(); ++c) g->setTextMatrix(2, c, g->TextMatrix(1, c));
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("第2行的商品“G900”与第1行相同，同一商品不能列两次！"));
    // The scheme had no gifts stored before, so a count of zero shows that the refused save wrote
    // none.
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_PreSendItem"), QStringLiteral("搭赠")), 0);
}

// A gift is whole pieces: half a piece typed is refused naming the line
// and the cell, and one that reaches the grid otherwise refuses the save,
// nothing stored (the counter would give two).
TEST_F(CxStyleWindow, AGiftOfHalfAPieceIsRefusedNamingTheCell)
{
    AddScheme(cs, Kind::Gifts, QStringLiteral("搭赠"));
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(3, QStringLiteral("搭赠")));
    w->gifts->addGifts({gift});
    w->gifts->addBuyItems({itemA});
    FlexGrid *g = w->gifts->FlexGift;
    // A fraction, a whole number above the limit, and a negative number; each gets its own
    // message.
    const struct {
        const char *typed, *refusal;
    } typed[] = {
        {"1.5", "第1行的赠送数量“1.5”不是整数：数量以件计！"},
        {"6901234567892", "第1行的赠送数量“6901234567892”超出允许的范围（小于100000）！"},
        {"-1", "赠送数量“-1”不能是负数！"},
    };
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        MsgBoxHook::clear();
        type(g, 1, "FQty", QString::fromLatin1(t.typed));
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(t.refusal));
        if (g->isEditing()) g->FinishEditing(true);
        // A picked gift starts with quantity 1, which each refused text must leave in place.
        EXPECT_EQ(cell(g, 1, "FQty"), QStringLiteral("1"));
    }
    // A valid quantity is still accepted after the refusals.
    type(g, 1, "FQty", QStringLiteral("2"));
    EXPECT_EQ(cell(g, 1, "FQty"), QStringLiteral("2"));
    // Set by code, so the fraction passes the check on typing and meets the one in the save.
    g->setTextMatrix(1, g->ColIndex(QStringLiteral("FQty")), QStringLiteral("1.5"));
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("第1行的赠送数量“1.5”不是整数：数量以件计！"));
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_PreSendItem"), QStringLiteral("搭赠")), 0);

    // Nor does the data layer store one a caller hands it.
    GiftScheme scheme;
    // Dates, store and goods to buy are valid, which leaves the quantity as the reason for the
    // refusal.
    scheme.valid = {AllStores(), QDate(2026, 1, 1), QDate(2026, 12, 31)};
    scheme.gifts = {GoodsLine{gift, zq::Currency::fromString(QStringLiteral("1.5"))}};
    scheme.buyItems = {itemA};
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { SaveGifts(cs, QStringLiteral("搭赠"), scheme); }, &why), 0);
    // The same wording without "第1行的", since the storage function is given goods and not grid
    // lines.
    EXPECT_EQ(why, QStringLiteral("赠送数量“1.5”不是整数：数量以件计！"));
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_PreSendItem"), QStringLiteral("搭赠")), 0);
}

TEST_F(CxStyleWindow, AStoreGoneFromTheListIsShownAndKept)
{
    // The store is not in t_Stock, and the single step is stored under number 2. Both matter
    // below.
    SaveSpendAndGet(cs, QStringLiteral("旧店方案"),
                    {{QStringLiteral("已撤店"), QDate(2026, 3, 1), QDate(2026, 3, 31)}, 1, {{2, zq::Currency(300), zq::Currency(30)}}});
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(2, QStringLiteral("旧店方案")));
    // The stored name must be shown although the list does not offer it; falling back to another
    // entry would change the scheme's store at the next save.
    EXPECT_EQ(w->cmbStock->currentText(), QStringLiteral("已撤店"));
    // The button's index is the stored style, here 1.
    EXPECT_TRUE(w->spend->optSend[1]->isChecked());
    EXPECT_EQ(w->spend->FlexCxStyle2->TextMatrix(1, 0), QStringLiteral("300"));
    EXPECT_EQ(w->spend->FlexCxStyle2->Rows(), 10);
    w->cmdSave_Click();
    // Steps are numbered by their line on saving, so the former step 2 is now 1. The store is
    // unchanged.
    EXPECT_EQ(rows(QStringLiteral("select FStockName || '|' || FEntryID from t_CxStyle_2")), QStringList{QStringLiteral("已撤店|1")});
}

TEST_F(CxStyleWindow, AfterADeleteNothingIsSavedUnderTheNextScheme)
{
    // Two schemes of one kind, so that after the first is deleted the tree still has a neighbour
    // it could move to.
    SaveSpecialPrice(cs, QStringLiteral("甲"), {allStores(), false, {}, {}, {{itemA, zq::Currency(90), zq::Decimal6(90)}}});
    SaveSpecialPrice(cs, QStringLiteral("乙"), {allStores(), false, {}, {}, {{itemB, zq::Currency(70), zq::Decimal6(70)}}});
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(1, QStringLiteral("甲")));
    MsgBoxHook::enqueue(mb::Yes);
    w->cmdDelete_Click();
    EXPECT_EQ(w->node(1, QStringLiteral("甲")), nullptr);
    // Just the heading is left; the deleted scheme's lines must not stay where a later save could
    // store them.
    EXPECT_EQ(w->special->Flex_1->Rows(), 1);
    EXPECT_FALSE(w->editor(1)->isEnabled());
    // With no scheme loaded the save has to refuse. Storing the emptied grid under the neighbour
    // would destroy its lines.
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请选择促销方案！"));
    EXPECT_EQ(rows(QStringLiteral("select FCxStyleName || '|' || FItemID from t_CxStyle_1")),
              QStringList{QStringLiteral("乙|%1").arg(itemB)});
}

TEST_F(CxStyleWindow, PointsLevelsSaveOnlyOnTheUsersMove)
{
    // One plan with levels 100 and 200, another with level 500. Each level has a different
    // product, so the goods shown tell which level is loaded.
    SaveJfLevel(cs, QStringLiteral("计划一"), {allStores(), zq::Currency(100), {{itemA, zq::Currency(1)}}});
    SaveJfLevel(cs, QStringLiteral("计划一"), {allStores(), zq::Currency(200), {{itemB, zq::Currency(2)}}});
    SaveJfLevel(cs, QStringLiteral("计划二"), {allStores(), zq::Currency(500), {{gift, zq::Currency(1)}}});
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(4, QStringLiteral("计划一")));
    EXPECT_EQ(w->points->FlexJfExchange->Rows(), 11);
    // The first level, 100, is shown at once with its single product.
    ASSERT_EQ(w->points->FlexGoods->Rows(), 2);
    EXPECT_EQ(cell(w->points->FlexGoods, 1, "FProductNo"), QStringLiteral("A100"));

    // Showing another plan moves the level row by code: nothing is stored.
    w->tvwGroup_NodeClick(w->node(4, QStringLiteral("计划二")));
    // Had the change of plan triggered a save, goods of the first plan could have been written
    // under the second.
    EXPECT_EQ(rows(QStringLiteral("select FExchangeJf::int || '|' || FItemID from t_CxStyle_5 where FCxStyleName = '计划二'")),
              QStringList{QStringLiteral("500|%1").arg(gift)});
    w->tvwGroup_NodeClick(w->node(4, QStringLiteral("计划一")));

    // The user's move stores the level left and shows the next.
    w->points->addProducts({gift});
    // Leaving row 1 saves level 100 with the gift just added: two rows there and one at level 200
    // make the three counted below.
    w->points->FlexJfExchange->setRow(2);
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_5"), QStringLiteral("计划一")), 3);
    EXPECT_EQ(cell(w->points->FlexGoods, 1, "FProductNo"), QStringLiteral("B200"));

    MsgBoxHook::enqueue(mb::Yes);
    // Deletes the level of the current row, now 200, after asking; the question names it.
    w->points->cmdDelRow_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("是否删除积分“200”送商品计划？"));
    EXPECT_EQ(rows(QStringLiteral("select distinct FExchangeJf::int::text from t_CxStyle_5 where FCxStyleName = '计划一'")),
              QStringList{QStringLiteral("100")});
}

TEST_F(CxStyleWindow, GiftsArePickedSavedAndShownInTheirVariant)
{
    AddScheme(cs, Kind::Gifts, QStringLiteral("搭赠"));
    frmCxStyle *w = open(cs);
    w->tvwGroup_NodeClick(w->node(3, QStringLiteral("搭赠")));
    // The picker as a clerk uses it: a style number with "%", Enter, Enter.
    auto pick = [](const QString &text) {
        // The first Enter, in the search box, runs the search; the second, in the result grid,
        // takes the current line and closes the dialog. The handler must be in place before the
        // button is clicked.
        zqtest::whenModal<frmSearchItem>([text](frmSearchItem *d) {
            d->cmbValue->setCurrentText(text);
            zqtest::sendKey(d->cmbValue->lineEdit(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            zqtest::sendKey(d->Flex, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        });
    };
    pick(QStringLiteral("G9%"));
    w->gifts->cmdRefGift->click();
    ASSERT_EQ(w->gifts->FlexGift->Rows(), 2);
    EXPECT_EQ(cell(w->gifts->FlexGift, 1, "FQty"), QStringLiteral("1"));
    // Esc adds nothing.
    zqtest::whenModal<frmSearchItem>([](frmSearchItem *d) {
        zqtest::sendKey(d->cmbValue->lineEdit(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    });
    w->gifts->cmdRefBuy->click();
    EXPECT_EQ(w->gifts->FlexBuy->Rows(), 1);
    // The new scheme is still in the variant by goods, and nothing was picked to buy.
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请选择购买商品！"));

    // The variant by amount needs no goods to buy, so the same gift can be saved as soon as one
    // band is filled.
    w->gifts->opt_3[1]->setChecked(true);
    w->gifts->Flex_3_Amount->setTextMatrix(1, 0, QStringLiteral("200"));
    w->gifts->Flex_3_Amount->setTextMatrix(1, 1, QStringLiteral("500"));
    w->cmdSave_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("保存数据成功！"));
    // The grid's lines are stored whether filled or not, nine in all.
    EXPECT_EQ(count(QStringLiteral("t_CxStyle_4"), QStringLiteral("搭赠")), 9);

    frmCxStyle *again = open(cs);
    // Puts the new window in the other variant first, so the check below proves that loading the
    // scheme switches it.
    again->gifts->opt_3[0]->setChecked(true);
    again->tvwGroup_NodeClick(again->node(3, QStringLiteral("搭赠")));
    EXPECT_TRUE(again->gifts->opt_3[1]->isChecked());
    EXPECT_EQ(again->gifts->Flex_3_Amount->TextMatrix(1, 0), QStringLiteral("200.00"));
    // A stored band without amounts is shown as blank cells and not as 0.00.
    EXPECT_EQ(again->gifts->Flex_3_Amount->TextMatrix(2, 0), QString());
    EXPECT_EQ(cell(again->gifts->FlexGift, 1, "FProductNo"), QStringLiteral("G900"));
}

TEST_F(CxStyleWindow, SearchFindsByStyleNumberWithTheUsersWildcardOnly)
{
    // The underscore is a wildcard in SQL LIKE; the gift gets one in its number to show that the
    // search takes it literally.
    cn->Execute(QStringLiteral("update t_ICItem set FProductNo = 'A_1' where FItemID = ?"), {gift});
    frmSearchItem dialog(cs);
    // "A%" finds A100 and A_1. "A1" finds nothing, as no wildcard is added for the user. "A_%"
    // finds one; with the underscore as a wildcard it would find A100 as well. An empty text finds
    // nothing, not the whole list.
    struct {
        const char *text;
        int found;
    } cases[] = {{"A%", 2}, {"A1", 0}, {"A100", 1}, {"A_1", 1}, {"A_%", 1}, {"", 0}};
    for (const auto &c : cases) {
        dialog.cmbValue->setCurrentText(QString::fromUtf8(c.text));
        dialog.cmdQuery_Click();
        EXPECT_EQ(dialog.Flex->Rows() - 1, c.found) << c.text;
    }
    // Searches by price instead of style number. The unit after the figure is tolerated, and
    // products up to 99.5 are found.
    dialog.opt[5]->setChecked(true);
    dialog.cmbValue->setCurrentText(QStringLiteral("99.5元"));
    dialog.cmdQuery_Click();
    EXPECT_EQ(dialog.Flex->Rows() - 1, 2);   // B at 99 and the gift at 10
    // Row 0 is the heading, so the two products found are rows 1 and 2.
    dialog.Flex->setIsSelected(1, true);
    dialog.Flex->setIsSelected(2, true);
    dialog.ReturnSelection();
    EXPECT_TRUE(dialog.OK());
    // The returned list begins with a 0 that is no selected product, so two selected products make
    // three parts.
    EXPECT_EQ(dialog.SelectID().split(QLatin1Char(',')).size(), 3);
    EXPECT_TRUE(dialog.SelectID().startsWith(QStringLiteral("0,")));
    // Puts the gift's number back, because other tests look for it as G900.
    cn->Execute(QStringLiteral("update t_ICItem set FProductNo = 'G900' where FItemID = ?"), {gift});
}

}  // namespace
