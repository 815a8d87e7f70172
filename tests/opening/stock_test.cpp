/*
 * Tests the opening stock window: choosing a store, discounting the whole bill, saving, and
 * entering a product of several colours. Stock is held as one row per line plus detail rows by
 * colour and size, tied together by store, product and row key. A save has to replace both sets of
 * one store together and leave other stores alone. Most tests pick a store, change the rate
 * through the modal dialog and compare the tables or the prompts.
 */
#include "opening_fixture.h"

#include "billgrid/bill.h"
#include "billgrid/frmItemDetail_SelColor.h"
#include "bills/frmBillZkRate.h"
#include "db/recordset.h"
#include "keyboard.h"
#include "modal.h"
#include "opening/frmInitStock.h"
#include "ui/toolband.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using namespace openingtest;
using zq::opening::frmInitStock;

namespace {

class OpeningStock : public OpeningTest {
protected:
    void SetUp() override
    {
        OpeningTest::SetUp();
        main = addRecord(5, "t_Stock", QStringLiteral("01"), QStringLiteral("总店"));
        // Two stores share a name, so only the id tells them apart; the tests pick them by list
        // position, 1 for the first and 2 for the second.
        branchA = addRecord(5, "t_Stock", QStringLiteral("02"), QStringLiteral("分店"));
        branchB = addRecord(5, "t_Stock", QStringLiteral("03"), QStringLiteral("分店"));
        sized = addProduct(QStringLiteral("A"), true);
        plain = addProduct(QStringLiteral("B"), false);
        // The second 分店 holds three lines, numbered with gaps, and a size-0
        // row left over; the first 分店 one line.
        exec(QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                            "FZkRate, FRetailPrice, FRetailAmount) values "
                            "(?, 2, ?, 'k1', 3, 100, 300, 100, 100, 300), (?, 5, ?, 'k2', 4, 100, 400, 100, 100, 400), "
                            "(?, 9, ?, 'k3', 1, 100, 100, 100, 100, 100), (?, 0, ?, 'k9', 7, 100, 700, 100, 100, 700)"),
             {branchB, sized, branchB, plain, branchB, plain, branchA, plain});
        // The details agree with the sized line only, whose 2 and 1 make 3. Line k2 has a quantity
        // of 4 but a detail of 99, and k3 has no detail at all, so a save must rebuild both from
        // their lines.
        exec(QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, FColorEntryID, "
                            "FQty) values (?, ?, 'k1', ?, '红', 1, 2), (?, ?, 'k1', ?, '红', 1, 1), "
                            "(?, ?, 'k2', 0, '', 0, 99), (?, ?, 'k9', 0, '', 0, 7)"),
             {branchB, sized, size31, branchB, sized, size32, branchB, plain, branchA, plain});
    }
    // Picks a store as the clerk does.
    void choose(frmInitStock &w, int index)
    {
        w.cmbStock->setCurrentIndex(index);
        w.cmbStock_Click();
    }
    // Reads both tables of a store as text, lines marked L and details E. Trailing zeros are
    // trimmed, so 85.50 compares as 85.5, and an empty colour stays as an empty part, as in
    // E/B/k2//0/4. The store is passed twice, once for each half of the union.
    QStringList storeRows(int store)
    {
        return sorted(QStringLiteral("select concat_ws('/', 'L', d.FEntryID, i.FProductNo, d.FRowKey, trim_scale(d.FQty), "
                                     "trim_scale(d.FZkRate), trim_scale(d.FPrice), trim_scale(d.FAmount)) "
                                     "from ICInitData d join t_ICItem i on i.FItemID = d.FItemID where d.FStockID = ? "
                                     "union all select concat_ws('/', 'E', i.FProductNo, e.FRowKey, e.FColor, "
                                     "e.FSizeID, trim_scale(e.FQty)) from ICInitData_Entry e "
                                     "join t_ICItem i on i.FItemID = e.FItemID where e.FStockID = ?"),
                      {store, store});
    }
    // The whole-bill discount through the tool: the dialog gets `text`,
    // then OK; when it stays open, Cancel.
    void discount(frmInitStock &w, const QString &text)
    {
        // Registered before the click, because the click opens a modal dialog and does not return
        // until it closes. A refused rate leaves the dialog open, and without the Cancel the test
        // would hang there.
        zqtest::whenModal<zq::bills::frmBillZkRate>([text](zq::bills::frmBillZkRate *d) {
            d->txtZkRate->setText(text);
            d->cmdOK->click();
            if (d->isVisible()) d->cmdExit->click();
        });
        w.actBar->clickTool(QStringLiteral("zkrate"));
    }

    int main = 0, branchA = 0, branchB = 0, sized = 0, plain = 0;
};

TEST_F(OpeningStock, SavingRenumbersTheLinesAndWritesASizeZeroRowPerPlainLine)
{
    frmInitStock w;
    choose(w, 2);   // the second 分店, by id
    ASSERT_EQ(w.StockID(), branchB);
    EXPECT_EQ(w.InitBill->BillData()->RecordCount(), 3);
    // This store has a line and a size-0 row of its own, so any save that reached beyond the
    // chosen store would show up.
    const QStringList otherStore = storeRows(branchA);

    discount(w, QStringLiteral("85.5"));
    w.actBar->clickTool(QStringLiteral("save"));

    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功！")});
    EXPECT_FALSE(w.IsChanged());
    const QString s31 = QString::number(size31), s32 = QString::number(size32);
    // Entry numbers 2, 5 and 9 become 0, 1 and 2. At 85.5 percent the price of 100 becomes 85.5,
    // so 3 pieces come to 256.5 and 4 to 342. The stale detail of 99 for k2 is now 4, and k3 has
    // gained its row of 1.
    QStringList expected{"L/0/A/k1/3/85.5/85.5/256.5", "L/1/B/k2/4/85.5/85.5/342", "L/2/B/k3/1/85.5/85.5/85.5",
                         "E/A/k1/红/" + s31 + "/2", "E/A/k1/红/" + s32 + "/1", "E/B/k2//0/4", "E/B/k3//0/1"};
    expected.sort();
    EXPECT_EQ(storeRows(branchB), expected);
    EXPECT_EQ(storeRows(branchA), otherStore);
}

TEST_F(OpeningStock, AFailingInsertKeepsTheOldSetAndTheChanges)
{
    frmInitStock w;
    choose(w, 2);
    const QStringList before = storeRows(branchB);
    exec(QStringLiteral("create function refuse_plain() returns trigger language plpgsql as "
                        "$$ begin raise exception 'plain refused'; end $$"));
    // Only details with size 0 are refused, so the sized product's rows do not trip the trigger
    // and the save fails on the plain ones.
    exec(QStringLiteral("create trigger refuse_plain before insert on ICInitData_Entry for each row "
                        "when (new.FSizeID = 0) execute function refuse_plain()"));
    discount(w, QStringLiteral("90"));
    zq::ui::MsgBoxHook::clear();

    EXPECT_FALSE(w.SaveData(false));
    // Both tables must match the earlier snapshot: neither the removal of the old rows nor a part
    // of the new ones may remain after the failure.
    EXPECT_EQ(storeRows(branchB), before);
    EXPECT_TRUE(w.IsChanged());
    // The database's own message has to reach the clerk within the prompt.
    EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("plain refused")));
}

TEST_F(OpeningStock, ChangingStoreAsksAndCancelKeepsTheEdits)
{
    frmInitStock w;
    choose(w, 2);
    discount(w, QStringLiteral("90"));
    zq::ui::MsgBoxHook::clear();
    // The answer is queued before the store is changed, since the question comes up inside the
    // click handler.
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Cancel);
    choose(w, 0);
    // The list had already moved to position 0, so Cancel must put it back to match the store
    // still loaded.
    EXPECT_EQ(w.cmbStock->currentIndex(), 2);
    EXPECT_EQ(w.StockID(), branchB);
    EXPECT_TRUE(w.IsChanged());

    // No drops the discount and loads the other store with its single line.
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
    choose(w, 1);
    EXPECT_EQ(w.StockID(), branchA);
    EXPECT_EQ(w.InitBill->BillData()->RecordCount(), 1);
    EXPECT_EQ(prompts(), (QStringList{"数据已经发生改变，是否保存改变？", "数据已经发生改变，是否保存改变？"}));
}

TEST_F(OpeningStock, CommandsNeedAStore)
{
    frmInitStock w;
    // With no store chosen, each tool stops at the prompt; no handler for the discount dialog is
    // set up, as it is not expected to open.
    w.actBar->clickTool(QStringLiteral("save"));
    w.actBar->clickTool(QStringLiteral("zkrate"));
    EXPECT_EQ(prompts(), (QStringList{"请选择仓库名称！", "请选择仓库名称！"}));
}

// The rate is given as the text expected back from the line, so 85.5 must come through without
// rounding.
struct RateCase {
    const char *text;
    const char *rate;   // nullptr: refused
};

class OpeningStockDiscount : public OpeningStock, public ::testing::WithParamInterface<RateCase> {};

TEST_P(OpeningStockDiscount, TakesARateFromOneToAHundred)
{
    frmInitStock w;
    // This store has a single line at rate 100, which is also what a refused entry must leave.
    choose(w, 1);
    discount(w, QString::fromUtf8(GetParam().text));
    auto lines = w.InitBill->BillData();
    lines->MoveFirst();
    // Accepting 100 marks the window as changed even though the line already had that rate.
    if (GetParam().rate) {
        EXPECT_TRUE(prompts().isEmpty());
        EXPECT_TRUE(w.IsChanged());
        EXPECT_EQ(lines->value("FZkRate").value<zq::Currency>().toString(), QString::fromLatin1(GetParam().rate));
    } else {
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("折扣率必须介于1-100之间！")});
        EXPECT_FALSE(w.IsChanged());
        EXPECT_EQ(lines->value("FZkRate").value<zq::Currency>().toString(), QStringLiteral("100"));
    }
}

// Both ends of the range are allowed, 1 and 100, with 0 and 101 just outside; text that is no
// number gets the same message as a rate out of range.
INSTANTIATE_TEST_SUITE_P(Cases, OpeningStockDiscount,
                         ::testing::Values(RateCase{"100", "100"}, RateCase{"85.5", "85.5"}, RateCase{"1", "1"},
                                           RateCase{"0", nullptr}, RateCase{"101", nullptr}, RateCase{"-5", nullptr},
                                           RateCase{"abc", nullptr}));

}  // namespace

// A product without sizes of several colours: the line's 数量 opens the
// colour by size window, and the opening holds the colours chosen, no row
// without colour.
TEST_F(OpeningStock, AProductOfSeveralColoursIsOpenedInTheColoursChosen)
{
    const int scarf = addProduct(QStringLiteral("C"), false);
    exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红'), (?, '02', '蓝')"),
         {scarf, scarf});
    frmInitStock w;
    w.show();
    choose(w, 0);
    zq::ui::FlexGrid *g = w.InitBill->flex();
    zqtest::typeIntoCell(g, 1, g->ColIndex(QStringLiteral("FProductNo")), QStringLiteral("C"));
    // The typed product number must have been resolved to its item before the quantity step, which
    // depends on the product's colours.
    ASSERT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FItemID"))), QString::number(scarf));
    // Set up before Return is pressed on the quantity, because that key opens the colour window
    // and waits for it. Row 1 of the matrix is 红 and gets 2, row 2 is 蓝 and gets 1.
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        zqtest::typeIntoCell(d->matrix(), 1, 1, QStringLiteral("2"));
        zqtest::typeIntoCell(d->matrix(), 2, 1, QStringLiteral("1"));
        d->findChild<QAction *>(QStringLiteral("save"))->trigger();
    });
    g->Select(1, g->ColIndex(QStringLiteral("FQty")));
    zqtest::pressReturnInGrid(g);
    w.actBar->clickTool(QStringLiteral("save"));
    // One row per chosen colour, each with size 0 as the product has no sizes; a row with an empty
    // colour would appear here as a third entry.
    EXPECT_EQ(sorted(QStringLiteral("select concat_ws('/', FColor, FSizeID, trim_scale(FQty)) from ICInitData_Entry "
                                    "where FStockID = ? and FItemID = ?"),
                     {w.StockID(), scarf}),
              (QStringList{"红/0/2", "蓝/0/1"}));
}
