/*
 * Drives the partner balance window and the cash account window from their menu entry points to
 * the rows they store. A test opens a window through RunInit, finds it among the application's
 * top-level widgets, edits its grid and then saves or closes, with the answers to expected
 * questions queued beforehand. The two windows share the refusal of text that is no number, but
 * differ over zero: the partner window drops such a row, the cash window writes it.
 */
#include "opening_fixture.h"

#include "billgrid/wlinit.h"
#include "opening/RunInit.h"
#include "opening/frmInitAcct.h"
#include "opening/frmInitQk.h"
#include "opening/module.h"
#include "ui/flexgrid.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace openingtest;
namespace mb = zq::ui::mb;

namespace {

// The title is expected both as window title and as the caption inside the window; the last field
// is a complete insert statement, run before the window opens.
struct PartnerCase {
    int itemClass;
    const char *title;
    const char *otherClassRows;   // left alone by the save
};

class OpeningPartners : public OpeningTest, public ::testing::WithParamInterface<PartnerCase> {
protected:
    // The window as the menu opens it, its list loaded at the first activation.
    zq::opening::frmInitQk *open(int itemClass)
    {
        // The runner is gone when this function returns, while the window lives on, so the window
        // is looked up among the top-level widgets and not taken from the runner. With no visible
        // match the result is null.
        zq::opening::RunInit run;
        run.init(cs, 1);
        run.InitWLData(short(itemClass));
        zq::opening::frmInitQk *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *q = qobject_cast<zq::opening::frmInitQk *>(t); q && q->isVisible()) w = q;
        if (!w) return nullptr;
        w->activateWindow();
        // Loading needs the event loop, so events are pumped until the list is there, for about
        // three seconds at most. The window is returned even when that time runs out, possibly
        // still not loaded.
        QElapsedTimer wait;
        wait.start();
        while (!w->isLoaded() && wait.elapsed() < 3000) QApplication::processEvents();
        return w;
    }
};

TEST_P(OpeningPartners, ListsEveryPartnerAndSavesOnlyItsClass)
{
    const PartnerCase &c = GetParam();
    const int s1 = addRecord(2, "t_Supplier", QStringLiteral("02"), QStringLiteral("乙厂"));
    const int s2 = addRecord(2, "t_Supplier", QStringLiteral("01"), QStringLiteral("甲厂"));
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (71, 'V2', '张三'), (72, 'V1', '李四')"));
    // Records are inserted against the order of their numbers: supplier 02 before 01, and member
    // 71 as V2 before 72 as V1. The expected first row is therefore the lower number, not the
    // lower id.
    const int first = c.itemClass == 13 ? 72 : s2, second = c.itemClass == 13 ? 71 : s1;
    // Only the second partner has a stored amount, so the first shows that a partner without one
    // is still listed, with an empty cell and not 0.00.
    exec(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (?, ?, 12.5)"), {c.itemClass, second});
    exec(QString::fromLatin1(c.otherClassRows));
    // Taken before the window opens and compared after the save, to show that rows of other
    // classes survive it.
    const QStringList otherRows = column(QStringLiteral("select concat_ws('/', FItemClassID, FOrgaID, trim_scale(FAmount)) "
                                                        "from WLInitData where FItemClassID <> ? order by 1"),
                                         {c.itemClass});

    auto *w = open(c.itemClass);
    ASSERT_TRUE(w && w->isLoaded());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(w->nuvTip->Caption(), QString::fromUtf8(c.title));
    auto *g = w->WLInit->flex();
    const int id = g->ColIndex(QStringLiteral("FItemID")), amount = g->ColIndex(QStringLiteral("FAmount"));
    EXPECT_EQ(int(g->ValueMatrix(1, id)), first);
    EXPECT_EQ(g->TextMatrix(1, amount), QString());
    EXPECT_EQ(int(g->ValueMatrix(2, id)), second);
    EXPECT_EQ(g->TextMatrix(2, amount), QStringLiteral("12.50"));

    // The first gets 30, the second 0: only the first is written.
    for (auto [row, text] : {std::pair{1, "30"}, std::pair{2, "0"}}) {
        g->setTextMatrix(row, amount, QLatin1String(text));
        w->WLInit->AfterCellEdit(row, amount);
    }
    ASSERT_TRUE(w->IsChanged());
    w->actBar->clickTool(QStringLiteral("save"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功!")});
    // The second partner's stored 12.5 is gone: entering 0 removes the row and does not store a
    // zero, which leaves the first partner's 30 as the only row of the class.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FOrgaID, trim_scale(FAmount)) from WLInitData "
                                    "where FItemClassID = ?"),
                     {c.itemClass}),
              QStringList{QString::number(first) + QStringLiteral("/30")});
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FItemClassID, FOrgaID, trim_scale(FAmount)) "
                                    "from WLInitData where FItemClassID <> ? order by 1"),
                     {c.itemClass}),
              otherRows);
    // No answer is queued here, since after a successful save there is nothing left to ask about.
    EXPECT_TRUE(w->close());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningPartners,
                         ::testing::Values(PartnerCase{2, "应付帐款余额初始化",
                                                       "insert into WLInitData values (13, 71, 5), (1, 9, 4)"},
                                           PartnerCase{13, "会员欠款余额初始化",
                                                       "insert into WLInitData values (2, 9, 5)"}));

TEST_F(OpeningPartners, ClosingAsksAndAFailedSaveKeepsTheWindow)
{
    addRecord(2, "t_Supplier", QStringLiteral("01"), QStringLiteral("甲厂"));
    auto *w = open(2);
    ASSERT_TRUE(w);
    auto *g = w->WLInit->flex();
    const int amount = g->ColIndex(QStringLiteral("FAmount"));
    g->setTextMatrix(1, amount, QStringLiteral("30"));
    w->WLInit->AfterCellEdit(1, amount);
    // Closed behind the open window, which already holds an unsaved 30, so that a save tried while
    // closing meets the guard.
    setSetting("Closed", 1);

    // The three answers are tried in turn: Cancel stays without saving, Yes tries to save and
    // stays because that fails, No drops the input and closes.
    zq::ui::MsgBoxHook::enqueue(mb::Cancel);
    EXPECT_FALSE(w->close());
    zq::ui::MsgBoxHook::enqueue(mb::Yes);
    EXPECT_FALSE(w->close());   // refused by the guard
    // Only the last prompt is compared, because the questions asked on closing are recorded as
    // well.
    EXPECT_EQ(prompts().last(), QStringLiteral("未保存：初始化已经关闭或已过启用期间，不能修改期初数据！数据没有保存。"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from WLInitData")).toInt(), 0);
    zq::ui::MsgBoxHook::enqueue(mb::No);
    EXPECT_TRUE(w->close());
}

// Typed through the cell's editor, text that is no number is refused with
// the cell's name and the amount stays; it never becomes 12 or 0.
TEST_F(OpeningPartners, TextThatIsNoNumberIsRefusedNamingTheCell)
{
    addRecord(2, "t_Supplier", QStringLiteral("01"), QStringLiteral("甲厂"));
    addRecord(11, "t_Account", QStringLiteral("01"), QStringLiteral("银行"));
    auto *partners = open(2);
    ASSERT_TRUE(partners && partners->isLoaded());
    zq::opening::RunInit run;
    run.init(cs, 1);
    run.InitAcct(11);
    zq::opening::frmInitAcct *cash = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<zq::opening::frmInitAcct *>(t); a && a->isVisible()) cash = a;
    ASSERT_TRUE(cash);
    // The same steps run on both grids, each with one record in row 1, so the two windows must
    // answer alike.
    for (zq::ui::FlexGrid *g : {partners->WLInit->flex(), cash->Flex}) {
        const int amount = g->ColIndex(QStringLiteral("FAmount"));
        const QString caption = g->TextMatrix(0, amount).trimmed();
        // The valid 30 goes in first, to give the cell an amount that the refused 12a must leave
        // at 30.00.
        for (const char *typed : {"30", "12a"}) {
            // Cleared before each entry, so the list compared after the loop holds just what 12a
            // caused.
            zq::ui::MsgBoxHook::clear();
            g->Select(1, amount);
            g->EditCell();
            // The text goes through the open editor, and finishing the edit is what has it
            // checked; setting the cell directly would bypass this step.
            g->setEditText(QString::fromLatin1(typed));
            g->FinishEditing();
        }
        EXPECT_EQ(prompts(), QStringList{caption + QStringLiteral("“12a”不是数字！")});
        EXPECT_EQ(g->TextMatrix(1, amount), QStringLiteral("30.00"));
    }
    // The loop takes the caption from the grid itself and would accept any wording, so the partner
    // grid's heading is pinned here.
    EXPECT_EQ(partners->WLInit->flex()->TextMatrix(0, partners->WLInit->flex()->ColIndex(QStringLiteral("FAmount"))).trimmed(),
              QStringLiteral("应付余额"));
    // Both windows still hold the unsaved 30, so each close asks and needs its own No.
    zq::ui::MsgBoxHook::enqueue(mb::No);
    partners->close();
    zq::ui::MsgBoxHook::enqueue(mb::No);
    cash->close();
}

TEST_F(OpeningPartners, CashWindowsSaveTheirOwnClassEveryLineIncluded)
{
    // Number 02 is inserted before 01, which puts the bank in row 1 and the cash account in row 2.
    const int cash = addRecord(11, "t_Account", QStringLiteral("02"), QStringLiteral("现金"));
    const int bank = addRecord(11, "t_Account", QStringLiteral("01"), QStringLiteral("银行"));
    const int clerk = addRecord(10, "t_Emp", QStringLiteral("01"), QStringLiteral("王五"));
    exec(QStringLiteral("insert into CashInitData (FItemClassID, FItemID, FAmount) values (10, ?, 120)"), {clerk});
    zq::opening::RunInit run;
    run.init(cs, 1);
    run.InitAcct(11);
    zq::opening::frmInitAcct *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<zq::opening::frmInitAcct *>(t); a && a->isVisible()) w = a;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->nuvTip->Caption(), QStringLiteral("现金账户余额初始化"));
    const int amount = w->Flex->ColIndex(QStringLiteral("FAmount"));
    // Set without an editor, abc is not refused as it is when typed: the after-edit handler turns
    // it into 0.00.
    for (auto [row, text] : {std::pair{1, "1000"}, std::pair{2, "abc"}}) {
        w->Flex->setTextMatrix(row, amount, QLatin1String(text));
        w->Flex_AfterEdit(row, amount);
    }
    EXPECT_EQ(w->Flex->TextMatrix(2, amount), QStringLiteral("0.00"));
    // The total stands in the row below the two accounts: 1000 and 0 give 1,000.00.
    EXPECT_EQ(w->Flex->TextMatrix(3, 0), QStringLiteral("合计"));
    EXPECT_EQ(w->Flex->TextMatrix(3, amount), QStringLiteral("1,000.00"));
    w->actBar->clickTool(QStringLiteral("save"));
    // The account with 0 is written too, and the clerk's 120 under class 10 is untouched by saving
    // class 11.
    QStringList expected{"10/" + QString::number(clerk) + "/120", "11/" + QString::number(bank) + "/1000",
                         "11/" + QString::number(cash) + "/0"};
    // Ids are compared as text, where 10 sorts before 9, so the expected rows need the same
    // sorting as those read back.
    expected.sort();
    EXPECT_EQ(sorted(QStringLiteral("select concat_ws('/', FItemClassID, FItemID, trim_scale(FAmount)) from CashInitData")),
              expected);
    EXPECT_TRUE(w->close());
}

}  // namespace
