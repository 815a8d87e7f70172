// Bill list layouts: the seeds every list needs, the layout dialog's save,
// the list's column moves and widths; work keys and the entry component.

#include "bills/RunBill.h"
#include "bills/billformat.h"
#include "bills/filterfields.h"
#include "bills/frmPageSet.h"
#include "bills/frmPurRkd.h"
#include "bills/frmSearchBill.h"
#include "bills_fixture.h"
#include "com/registry.h"
#include "core/error.h"
#include "ui/flexgrid.h"

#include <QApplication>
#include <QLabel>

namespace {

using namespace zq::bills;
using billstest::BillsSuite;

// Keeps the order of the columns, so comparing two results checks their sequence as well as which
// keys they hold.
QStringList keysOf(const QList<ListColumnFormat> &columns)
{
    QStringList keys;
    for (const ListColumnFormat &c : columns) keys << c.key;
    return keys;
}

class Layouts : public BillsSuite {};

// The columns the list's fill writes its totals into are in every seed.
TEST_F(Layouts, EverySeededListHoldsTheColumnsItsTotalsNeed)
{
    // The two layouts of a kind need different totals. Kind 17, for example, needs FQty in its
    // detail layout but no FSumQty in its main one, while kind 13 needs neither and must have
    // FOddMent and FSettleAmount in main instead.
    for (int kind : {11, 13, 17, 21, 23, 27, 31, 99, 112, 114, 115, 125}) {
        const bool partner = kind == 13 || kind == 23;
        const bool mainOnly = partner || kind == 17 || kind == 21 || kind == 27;
        const QStringList detail = keysOf(readListLayout(cs, kind, true));
        const QStringList main = keysOf(readListLayout(cs, kind, false));
        for (const QStringList *keys : {&detail, &main})
            for (const char *k : {"FInterID", "FChecked", "FDeleted", "FBillNo"})
                EXPECT_TRUE(keys->contains(QLatin1String(k))) << kind << k;
        if (!partner)
            for (const char *k : {"FQty", "FAmount", "FRetailAmount"})
                EXPECT_TRUE(detail.contains(QLatin1String(k))) << kind << k;
        if (!mainOnly)
            for (const char *k : {"FSumQty", "FSumRetailAmount", "FSumAmount"})
                EXPECT_TRUE(main.contains(QLatin1String(k))) << kind << k;
        if (partner)
            for (const char *k : {"FOddMent", "FSettleAmount"}) EXPECT_TRUE(main.contains(QLatin1String(k))) << kind;
        // Kind 99 also passes through the quantity and sum checks above; the profit columns come
        // on top of those and must be in both layouts.
        if (kind == 99)
            for (const char *k : {"FCost", "FProfit", "FProfitRate"})
                EXPECT_TRUE(detail.contains(QLatin1String(k)) && main.contains(QLatin1String(k))) << k;
    }
}

TEST_F(Layouts, TheDialogSavesItsOrderAndAFailedSaveKeepsTheOldLayout)
{
    // The last argument is false here because that read matches the dialog's grid row for row; the
    // FInterID check further down leaves it at its default.
    const QList<ListColumnFormat> before = readListLayout(cs, 115, false, false);
    frmPageSet dialog;
    dialog.Init(115, false);
    // Grid row 0 is the heading, so the column at list position 0 sits in row 1.
    ASSERT_EQ(dialog.Flex->Rows() - 1, before.size());
    // Up on row 1 has nowhere to go and must leave the selection usable, so the Down after it
    // carries the same column to row 2.
    dialog.Flex->Select(1, frmPageSet::ColName);
    dialog.cmdUp_Click();   // the first row stays
    dialog.cmdDown_Click();
    EXPECT_EQ(dialog.Flex->TextMatrix(2, frmPageSet::ColKey), before.at(0).key);
    // The number belongs to the place and not to the column: the key moves to row 2, yet row 1
    // still shows the index it had before.
    EXPECT_EQ(dialog.Flex->TextMatrix(1, frmPageSet::ColIndex), QString::number(before.at(0).index));
    // The apostrophe would end a quoted SQL literal, so this name comes back whole only if the
    // save passes it on properly.
    dialog.Flex->setTextMatrix(2, frmPageSet::ColName, QStringLiteral("O'审核"));
    dialog.cmdOk_Click();
    ASSERT_TRUE(dialog.IsOk());
    QList<ListColumnFormat> after = readListLayout(cs, 115, false, false);
    EXPECT_EQ(after.at(1).key, before.at(0).key);
    EXPECT_EQ(after.at(1).name, QStringLiteral("O'审核"));
    // Saved indexes follow the new order and count from 1, so list position 1 has index 2.
    EXPECT_EQ(after.at(1).index, 2);
    EXPECT_TRUE(keysOf(readListLayout(cs, 115, false)).contains(QStringLiteral("FInterID")));

    // Two rows of one key break the save: the stored layout stays whole.
    QList<ListColumnFormat> broken = after;
    broken.append(after.first());
    // Zero would mean that the save went through. The read after it goes back to the stored rows,
    // which shows that nothing was removed or half written before the error.
    EXPECT_NE(zqtest::errorNumberOf([&] { saveListLayout(cs, 115, false, broken); }), 0);
    EXPECT_EQ(keysOf(readListLayout(cs, 115, false, false)), keysOf(after));
}

TEST_F(Layouts, AColumnMovedToTheEndStaysThereInTheShownLayoutOnly)
{
    // Taken before the list opens, to show later that moving a column in one layout leaves the
    // other layout of the same kind untouched.
    const QStringList otherLayout = keysOf(readListLayout(cs, 125, true));
    frmSearchBill list;
    list.Init(125);
    auto *g = list.Flex;
    // The key has to be read before the move, since afterwards column 3 holds its former
    // neighbour.
    const QString moved = g->ColKey(3);
    g->ColPosition(3, g->Cols() - 1);
    int position = g->Cols() - 1;
    // The test raises the signal itself, in place of a user's drag, so that the list gets to store
    // the move.
    emit g->AfterMoveColumn(3, position);
    // A second window builds its grid from what was stored, so it shows the column at the end only
    // if the first one saved it.
    frmSearchBill again;
    again.Init(125);
    EXPECT_EQ(again.Flex->ColKey(again.Flex->Cols() - 1), moved);
    EXPECT_EQ(keysOf(readListLayout(cs, 125, true)), otherLayout);

    g->setColWidth(4, 30);
    // The row argument is -1 because a column was resized. The stored width is expected to be 0,
    // not the 30 set on the grid.
    emit g->AfterUserResize(-1, 4);
    EXPECT_EQ(scalar("select FColWidth from ICBillFormat where FTranType = 125 and FCateGory = 1 and FColKey = ?",
                     {g->ColKey(4)}).toInt(), 0);
}

TEST_F(Layouts, TwoWindowsGetDifferentWorkKeysFromTheCounter)
{
    // Without the counter row the numbering starts at 0; a row left by earlier calls would shift
    // both prefixes below.
    exec("delete from ICMaxNum where FTranType = 50");
    const QString first = GetNewWorkKey();
    const QString second = GetNewWorkKey();
    EXPECT_TRUE(first.startsWith(QStringLiteral("0."))) << first.toStdString();
    EXPECT_TRUE(second.startsWith(QStringLiteral("1."))) << second.toStdString();
    // The counter holds the next number to give out: after 0 and 1 it stands at 2.
    EXPECT_EQ(scalar("select FMaxNum from ICMaxNum where FTranType = 50").toInt(), 2);
}

TEST_F(Layouts, RunBillTakesThePeriodAndOpensWhatHasLanded)
{
    // Clears the year first, so that the 2011 below can only have come from Init.
    SetCurYear(0);
    auto run = zq::com::createObject(QStringLiteral("zqdj_ikpnu.RUNBILL"));
    zq::com::call(run.get(), QStringLiteral("Init"), {cs, 2, QStringLiteral("店员")});
    EXPECT_EQ(GetCurYear(), 2011);
    EXPECT_EQ(GetCurPeriod(), 9);
    EXPECT_EQ(GetUserID(), 2);
    zq::com::call(run.get(), QStringLiteral("DoThd"));
    // DoThd hands back no window, so the test looks for it among the application's top-level
    // widgets and skips hidden ones.
    frmPurRkd *purchase = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<frmPurRkd *>(w); p && p->isVisible()) purchase = p;
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->TranType(), 114);
    EXPECT_EQ(purchase->InterID(), 0);
    // Closed by hand, as an open window would stay among the top-level widgets that later searches
    // walk through.
    delete purchase;
    // A missing id with kind 0 and a kind without a window end quietly.
    zq::com::call(run.get(), QStringLiteral("ViewBill"), {0, 987654});
    zq::com::call(run.get(), QStringLiteral("ViewBill"), {99, 1});
    zq::com::call(run.get(), QStringLiteral("DoSptjd"));

    zq::com::call(run.get(), QStringLiteral("SearchBill"), {112});
    frmSearchBill *list = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<frmSearchBill *>(w)) list = l;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("采购入库单"));
    EXPECT_TRUE(list->lblTitle->text() == QStringLiteral("采购入库单"));
    delete list;
}

TEST_F(Layouts, FilterFieldsPairCaptionsWithExpressionsThatTheOrderListTakes)
{
    EXPECT_EQ(filterFields(17).captions, filterFields(27).captions);
    const FilterFields purchase = filterFields(112), returns = filterFields(114);
    // Captions and expressions pair by position. Kind 114 words entry 12 in its own way but
    // filters by the same expressions as 112.
    EXPECT_EQ(returns.captions.at(12), QStringLiteral("退货仓库051)"));
    EXPECT_EQ(returns.expressions, purchase.expressions);
    // A kind without filter fields gives empty lists, not an error.
    for (int kind : {12, 14, 15, 25, 50}) EXPECT_TRUE(filterFields(kind).captions.isEmpty()) << kind;
    for (int kind : {11, 13, 17, 21, 23, 31, 99, 112, 115, 125})
        EXPECT_EQ(filterFields(kind).captions.size(), filterFields(kind).expressions.size()) << kind;
}

}  // namespace
