// The opening windows, a figure typed into a cell and 保存 clicked on the
// tool bar at once, the cell still open: what is stored is what the cell
// shows; half a piece in the opening stock is refused naming the line.

#include "opening_fixture.h"

#include "billgrid/bill.h"
#include "billgrid/wlinit.h"
#include "keyboard.h"
#include "opening/RunInit.h"
#include "opening/frmInitAcct.h"
#include "opening/frmInitQk.h"
#include "opening/frmInitStock.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace openingtest;

namespace {

// An opening window ready for the typing: its grid, the cell typed into,
// and what the set holds of that cell.
struct OpenedWindow {
    // Owns the window. `bands` and `grid` are plain pointers taken from it, so they hold only as
    // long as this struct does. A struct left at its defaults has a null `grid`, which is how
    // openingPayables reports that no window came up.
    std::unique_ptr<QWidget> window;
    zq::ui::ToolBands *bands = nullptr;
    zq::ui::FlexGrid *grid = nullptr;
    int row = 0, col = 0;
    // Asks the database anew on each call, so it sees what a save wrote and not what the grid
    // shows. The lambdas capture the fixture and must not outlive the test.
    std::function<QString()> stored;
};

// Seeds one opening figure for stock, cash and payables (4, 50 and 12.5). The tests type other
// figures, so a save that missed the open cell shows up as the old value.
class TypedOpening : public OpeningTest {
protected:
    void SetUp() override
    {
        OpeningTest::SetUp();
        shop = addRecord(5, "t_Stock", QStringLiteral("01"), QStringLiteral("总店"));
        plain = addProduct(QStringLiteral("B"), false);
        cash = addRecord(11, "t_Account", QStringLiteral("01"), QStringLiteral("现金"));
        supplier = addRecord(2, "t_Supplier", QStringLiteral("01"), QStringLiteral("甲厂"));
        // The stock line and its size and colour entry below share the row key 'k1' and the
        // quantity 4, so the two tables agree before the window loads them; 4 at 100 makes the
        // amount 400.
        exec(QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                            "FZkRate, FRetailPrice, FRetailAmount) values (?, 0, ?, 'k1', 4, 100, 400, 100, 100, 400)"),
             {shop, plain});
        exec(QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, FColorEntryID, "
                            "FQty) values (?, ?, 'k1', 0, '', 0, 4)"),
             {shop, plain});
        exec(QStringLiteral("insert into CashInitData (FItemClassID, FItemID, FAmount) values (11, ?, 50)"), {cash});
        exec(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, ?, 12.5)"), {supplier});
    }

public:
    OpenedWindow openingStock()
    {
        auto *w = new zq::opening::frmInitStock;
        w->show();
        w->cmbStock->setCurrentIndex(w->cmbStock->findText(QStringLiteral("总店")));
        // Called outright, because setting a combo box to the index it already has emits no change
        // signal, and the grid must hold the shop's lines before a cell is chosen.
        w->cmbStock_Click();
        zq::ui::FlexGrid *g = w->InitBill->flex();
        return {std::unique_ptr<QWidget>(w), w->actBar, g, 1, g->ColIndex(QStringLiteral("FQty")), [this] {
                    // Joins the quantities of the whole table, so a save that added a second line
                    // instead of changing the first would read like "4,7" and fail. trim_scale
                    // drops trailing zeros, and an empty table gives ''.
                    return scalar(QStringLiteral("select coalesce(string_agg(trim_scale(FQty)::text, ','), '') "
                                                 "from ICInitData"))
                        .toString();
                }};
    }
    OpenedWindow openingCash()
    {
        auto *w = new zq::opening::frmInitAcct;
        // The class is set before the window is shown; 11 is the class under which SetUp stored
        // the 50.
        w->setItemClassID(11);
        w->show();
        return {std::unique_ptr<QWidget>(w), w->actBar, w->Flex, 1, w->Flex->ColIndex(QStringLiteral("FAmount")), [this] {
                    return scalar(QStringLiteral("select trim_scale(FAmount)::text from CashInitData")).toString();
                }};
    }
    OpenedWindow openingPayables()
    {
        // RunInit hands back no window here, so it is looked for among the visible top-level
        // widgets; if several matched, the last one found would be taken.
        zq::opening::RunInit run;
        run.init(cs, 1);
        run.InitWLData(short(2));
        zq::opening::frmInitQk *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *q = qobject_cast<zq::opening::frmInitQk *>(t); q && q->isVisible()) w = q;
        if (!w) return {};
        // From here the unique_ptr below deletes the window. Left on, this attribute would let a
        // close delete it too, a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->activateWindow();
        // Loading may still be going on after the window shows, so events are pumped until it
        // reports loaded, for at most three seconds.
        QElapsedTimer wait;
        wait.start();
        while (!w->isLoaded() && wait.elapsed() < 3000) QApplication::processEvents();
        zq::ui::FlexGrid *g = w->WLInit->flex();
        return {std::unique_ptr<QWidget>(w), w->actBar, g, 1, g->ColIndex(QStringLiteral("FAmount")), [this] {
                    return scalar(QStringLiteral("select trim_scale(FAmount)::text from WLInitData where FItemClassID = 2"))
                        .toString();
                }};
    }

protected:
    // `typed` into the cell, then the tool bar's 保存 clicked before the
    // cell is left.
    void typeAndSave(OpenedWindow &o, const QString &typed)
    {
        ASSERT_NE(o.grid, nullptr);
        o.grid->Select(o.row, o.col);
        o.grid->setFocus();
        o.grid->EditCell();
        ASSERT_TRUE(o.grid->isEditing());
        // Empties the editor first, so that typing 7 over the stored 4 cannot end up as 47.
        o.grid->setEditText(QString());
        zqtest::typeIntoGrid(o.grid, typed);
        // The point of these tests: the cell must still be open when the button is clicked, or the
        // save would have nothing unfinished to pick up.
        ASSERT_TRUE(o.grid->isEditing());
        // Cleared just before the click, so what prompts() returns afterwards comes from the save
        // alone.
        zq::ui::MsgBoxHook::clear();
        auto *bar = o.window->findChild<QToolBar *>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar->widgetForAction(o.bands->tool(QStringLiteral("save")).action()), Qt::LeftButton);
    }

    int shop = 0, plain = 0, cash = 0, supplier = 0;
};

TEST_F(TypedOpening, EachWindowStoresTheFigureStillBeingTyped)
{
    // `open` points to the fixture method that brings the window up. `said` is compared character
    // by character, and the closing exclamation mark is full width for stock but ASCII for the
    // other two.
    const struct {
        const char *name;
        OpenedWindow (TypedOpening::*open)();
        const char *typed, *stored, *said;
    } windows[] = {
        {"opening stock", &TypedOpening::openingStock, "7", "7", "保存数据成功！"},
        {"opening cash", &TypedOpening::openingCash, "80", "80", "数据保存成功!"},
        {"opening payables", &TypedOpening::openingPayables, "30", "30", "保存数据成功!"},
    };
    for (const auto &c : windows) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so one window is destroyed before the next opens.
        OpenedWindow o = (this->*c.open)();
        typeAndSave(o, QString::fromLatin1(c.typed));
        EXPECT_EQ(o.stored(), QString::fromLatin1(c.stored));
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.said)});
    }
}

TEST_F(TypedOpening, HalfAPieceOfOpeningStockIsRefusedNamingTheLine)
{
    OpenedWindow o = openingStock();
    typeAndSave(o, QStringLiteral("1.5"));
    // The refusal must leave the stored 4 alone, neither rounding 1.5 nor saving part of the bill.
    EXPECT_EQ(o.stored(), QStringLiteral("4"));
    // An ASSERT, because first() below needs a list that is not empty.
    ASSERT_EQ(prompts().size(), 1) << prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("第1行的"))) << prompts().first().toStdString();
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("“1.5”不是整数：数量以件计！"))) << prompts().first().toStdString();
}

}  // namespace
