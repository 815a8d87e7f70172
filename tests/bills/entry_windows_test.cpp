// Transfers, other receipts and issues with their causes and the transfer
// schemes; purchase orders with deposit and account; the rights of every
// entry window, kind by kind and action by action.

#include "bills/billwindows.h"
#include "bills/frmDbStyle.h"
#include "bills/frmOrderBill.h"
#include "bills/frmOtherBill.h"
#include "bills/frmPurRkd.h"
#include "entry_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>

namespace {

using namespace zq::bills;
using billstest::EntrySuite;

// Every helper leaves its bill unsaved, so a test can still change the head or the lines before it
// clicks save. Windows left open need no clean-up in the test: EntrySuite::TearDown finds the
// BillEntry windows among the top-level widgets and deletes them.
class EntryWindows : public EntrySuite {
protected:
    // A new other bill from the menu, with its stores or cause and a line.
    frmOtherBill *newOtherBill(int kind, const QString &cause)
    {
        // The fixed date makes the bill number predictable: 2011-09-20 gives the 110920 that the
        // tests look for after the prefix. For a transfer (31), txtCause holds the issuing store,
        // so the same helper serves causes and stores.
        frmOtherBill *w = openedBy<frmOtherBill>([kind] { RunBill().DoOtherBill(kind); });
        w->txtDate->setDate(QDate(2011, 9, 20));
        w->txtStock->setText(QStringLiteral("门店"));
        w->txtCause->setText(cause);
        addLine(w, 200, QStringLiteral("4"));
        return w;
    }
    frmOrderBill *newOrder(const QDate &date = QDate(2011, 9, 20))
    {
        // Nothing is saved here. The default date gives the 110920 part of the number, and
        // OrderMonths passes other dates to reach the question about the month.
        frmOrderBill *w = openedBy<frmOrderBill>([] { RunBill().DoPurOrder(); });
        w->txtDate->setDate(date);
        w->txtOrga->setText(QStringLiteral("供应商九"));
        addLine(w, 200, QStringLiteral("5"));
        return w;
    }
    // A purchase receipt and an other receipt into `otherStock`, both from
    // the menu with their heads filled, for cases that hold for either.
    static std::vector<std::function<BillEntry *()>> receiptOpeners(const QString &otherStock)
    {
        // The openers are returned as functions, so a test opens a fresh window on each pass and
        // can set prices before the window exists. The second one captures otherStock by value
        // because it runs after this function has returned and its reference parameter is gone.
        return {
            [] {
                auto *w = openedBy<frmPurRkd>([] { RunBill().DoJhd(); });
                w->txtStock->setText(QStringLiteral("总仓"));
                w->txtOrga->setText(QStringLiteral("供应商九"));
                return static_cast<BillEntry *>(w);
            },
            [otherStock] {
                auto *w = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(115); });
                w->txtStock->setText(otherStock);
                w->txtCause->setText(QStringLiteral("盘盈入库"));
                return static_cast<BillEntry *>(w);
            },
        };
    }
};

// One kind of other bill and what its save must leave behind. The cause is the text typed into
// txtCause: a reason for 115 and 125, the name of the issuing store for 31.
struct OtherCase {
    int kind;
    const char *cause;
    const char *prefix;
    const char *stored;   // in store / out store / cause
};

class OtherBills : public EntryWindows, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(OtherBills, AreSavedWithTheirNumberStoresAndCause)
{
    // The receiving box is 门店 (item 2) for all kinds here, so the differences in the stored text
    // come from the kind and its cause alone.
    frmOtherBill *w = newOtherBill(GetParam().kind, QString::fromUtf8(GetParam().cause));
    click(w, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_TRUE(w->txtBillNo->text().startsWith(QLatin1String(GetParam().prefix)));
    // In SQL, || with a null gives null, so a single column left null would turn the whole text
    // empty and fail the comparison. The cast to int drops the decimals of the quantity, leaving a
    // plain 4.
    EXPECT_EQ(scalar("select FInStockID || '/' || FOutStockID || '/' || FCause || '/' || FSumQty::int "
                     "from ICStockBill where FInterID = ?",
                     {w->InterID()})
                  .toString(),
              QString::fromUtf8(GetParam().stored));
    // Loaded again in a window of its own, the bill shows what was saved.
    auto *again = show<frmOtherBill>(GetParam().kind, w->InterID());
    // This is read from the second window, which got only the kind and the inner id; the store and
    // cause it shows must therefore have come from the stored bill.
    EXPECT_EQ(again->txtStock->ItemID(), 2);
    EXPECT_EQ(again->txtCause->text(), QString::fromUtf8(GetParam().cause));
    EXPECT_EQ(cell(again, 1, "FQty"), QStringLiteral("4"));
}

// The stored text shows how the kinds use the two store columns: a receipt (115) fills only the in
// store, 2/0; an issue (125) writes its store into both, 2/2; a transfer (31) goes into 门店 and out
// of 总仓, 2/1, and keeps the name of the issuing store as its cause.
INSTANTIATE_TEST_SUITE_P(Kinds, OtherBills,
                         ::testing::Values(OtherCase{115, "盘盈入库", "QR110920", "2/0/盘盈入库/4"},
                                           OtherCase{125, "报损单", "QC110920", "2/2/报损单/4"},
                                           OtherCase{31, "总仓", "DB110920", "2/1/总仓/4"}));

// A transfer priced at a cost of 40.6667 keeps it: the line's amount is
// quantity x that cost to the fen, as the grid shows it, in the stored rows
// and the bill's total, and the bill loads back as saved.
TEST_F(EntryWindows, ATransferAtAFourDecimalCostIsStoredAsShown)
{
    // The price has to be in place before the line is added, since the line takes it when the
    // product is picked. 20 x 40.6667 is 813.334, which to the fen is 813.33.
    exec("update t_ICItem set FPurPrice = 40.6667 where FItemID = 200");
    frmOtherBill *w = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(31); });
    w->txtDate->setDate(QDate(2011, 9, 20));
    w->txtStock->setText(QStringLiteral("门店"));
    w->txtCause->setText(QStringLiteral("总仓"));
    addLine(w, 200, QStringLiteral("20"));
    // With the product back at 10, the 40.6667 in the checks below must come from the line. A save
    // or a load that took the product's current purchase price again would show 10 and an amount
    // of 200.
    exec("update t_ICItem set FPurPrice = 10 where FItemID = 200");
    EXPECT_EQ(cell(w, 1, "FPrice"), QStringLiteral("40.6667"));
    EXPECT_EQ(w->Bill->flex()->displayText(1, col(w, "FAmount")), QStringLiteral("813.33"));
    click(w, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    // trim_scale removes trailing zeros, so the comparison doesn't depend on the scale of the
    // columns. The bill has one line, so the join gives one row and the line's amount stands
    // beside the bill's total.
    EXPECT_EQ(scalar("select concat_ws('/', trim_scale(e.FPrice), trim_scale(e.FAmount), trim_scale(h.FSumAmount)) "
                     "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID where h.FInterID = ?",
                     {w->InterID()})
                  .toString(),
              QStringLiteral("40.6667/813.33/813.33"));
    auto *again = show<frmOtherBill>(31, w->InterID());
    EXPECT_EQ(cell(again, 1, "FPrice"), QStringLiteral("40.6667"));
    EXPECT_EQ(again->Bill->SumAmount(), zq::Currency::fromString(QStringLiteral("813.33")));
}

// A bill without lines is never saved, and the window says why.
TEST_F(EntryWindows, ABillWithoutLinesSaysSoAndIsNotSaved)
{
    // Messages pile up across passes, so they are cleared before each window opens; otherwise the
    // second pass would also see the first one's refusal.
    for (const auto &open : receiptOpeners(QStringLiteral("门店"))) {
        zq::ui::MsgBoxHook::clear();
        BillEntry *w = open();
        w->txtDate->setDate(QDate(2011, 9, 20));
        w->txtRemark->setText(QStringLiteral("空"));
        click(w, "save");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("没有单据明细！")});
        // An inner id of 0 means the window still holds an unsaved bill. The count beside it makes
        // sure that no head row was written before the refusal.
        EXPECT_EQ(w->InterID(), 0);
        EXPECT_EQ(scalar("select count(*) from ICStockBill").toInt(), 0);
        delete w;
    }
}

// A line the clerk left without a quantity is no line, beside a bought
// one of the same product: nothing of it is stored, and the product's
// purchase price is the bought line's, not the price offered below it.
TEST_F(EntryWindows, ALineLeftWithoutAQuantityStoresAndSetsNothing)
{
    for (const auto &open : receiptOpeners(QStringLiteral("总仓"))) {
        // The price is set again on each pass because saving the purchase receipt changes it to
        // 333.3333. The value 10.5 is what the product offers on the line left empty, and differs
        // from the typed price so that the two can be told apart.
        exec("update t_ICItem set FPurPrice = 10.5 where FItemID = 200");
        BillEntry *w = open();
        // Both openers hand back a BillEntry, so the class of the window tells which one is
        // running. Only the purchase receipt is checked for its effect on the product's purchase
        // price.
        const bool purchase = qobject_cast<frmPurRkd *>(w) != nullptr;
        SCOPED_TRACE(purchase ? "purchase" : "other receipt");
        w->txtDate->setDate(QDate(2011, 9, 20));
        zq::ui::FlexGrid *g = w->Bill->flex();
        // Both rows pick the same product, but only row 1 gets a quantity later. Row 2 is left as
        // a clerk leaves it: product filled in, quantity empty.
        for (int row : {1, 2}) {
            g->Select(row, col(w, "FProductNo"));
            w->m_objItem_SelectItem(200);
        }
        // Without this check the test could pass for the wrong reason: if the second pick had
        // never made a line, row 2 would be empty after the save as well.
        ASSERT_EQ(cell(w, 2, "FItemID"), QStringLiteral("200"));
        zqtest::typeIntoCell(g, 1, col(w, "FQty"), QStringLiteral("3"));
        zqtest::typeIntoCell(g, 1, col(w, "FPrice"), QStringLiteral("333.3333"));
        zq::ui::MsgBoxHook::clear();
        click(w, "save");
        ASSERT_GT(w->InterID(), 0) << messages().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(scalar("select string_agg(trim_scale(FQty) || '@' || trim_scale(FPrice), ',') from ICStockBillEntry "
                         "where FInterID = ?",
                         {w->InterID()})
                      .toString(),
                  QStringLiteral("3@333.3333"));
        EXPECT_EQ(scalar("select count(*) from ICStockBillEntry_1 where FInterID = ?", {w->InterID()}).toInt(), 1);
        EXPECT_EQ(scalar("select trim_scale(FSumQty)::text from ICStockBill where FInterID = ?", {w->InterID()})
                      .toString(),
                  QStringLiteral("3"));
        if (purchase)
            EXPECT_EQ(scalar("select trim_scale(FPurPrice)::text from t_ICItem where FItemID = 200").toString(),
                      QStringLiteral("333.3333"));
        // The window shows what it stored: the empty line is gone from it
        // too, and nothing is left to save.
        EXPECT_EQ(cell(w, 1, "FQty"), QStringLiteral("3"));
        EXPECT_EQ(cell(w, 2, "FItemID"), QString());
        // The save itself removed the empty row from the grid, and that removal must not count as
        // a new edit.
        EXPECT_FALSE(w->DataChanged());
        delete w;
    }
}

// The head office's dispatch in its window: the customer, the store the
// goods leave and the store of the chain they go to, each refused by its
// box while missing; priced as typed, costed out at the product's average
// (10, the purchase price here), loaded back as saved. Without a store to
// go to the goods leave for the customer alone; never into the store they
// leave.
TEST_F(EntryWindows, ADispatchNamesItsCustomerAndBothStores)
{
    // The customer needs a row in t_Item and one in t_Organization under the same id. Its name,
    // 门店一店, begins like the store 门店, so the ids checked after the save also show that each box
    // found its own record.
    exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (30, 1, 'C30', '门店一店')");
    exec("insert into t_Organization (FItemID, FNumber, FName) values (30, 'C30', '门店一店')");
    frmOtherBill *w = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(22); });
    // For a dispatch the two boxes change their roles: txtStock is the receiving store and
    // txtCause the issuing one, as the captions say.
    EXPECT_EQ(w->txtStock->Caption(), QStringLiteral("收货门店："));
    EXPECT_EQ(w->txtCause->Caption(), QStringLiteral("发货仓库："));
    w->txtDate->setDate(QDate(2011, 9, 20));
    addLine(w, 200, QStringLiteral("3"));
    zq::ui::FlexGrid *g = w->Bill->flex();
    g->Select(1, col(w, "FPrice"));
    zqtest::typeIntoGrid(g, QStringLiteral("45"));
    // Return ends the input. It goes to the cell editor while one is open and to the grid
    // otherwise, because the key has to reach the widget that holds the typed text. Once taken
    // over, 45 shows as 45.00.
    zqtest::sendKey(g->isEditing() ? g->editorWidget() : g, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                    QStringLiteral("\r"));
    EXPECT_EQ(cell(w, 1, "FPrice"), QStringLiteral("45.00"));
    // Three saves fail in turn, each with one message. The first lacks both the customer and the
    // issuing store, yet names only the customer, so the checks run in a fixed order and stop at
    // the first failure. The third has 总仓 in both boxes.
    click(w, "save");
    w->txtOrga->setText(QStringLiteral("门店一店"));
    click(w, "save");
    w->txtCause->setText(QStringLiteral("总仓"));
    w->txtStock->setText(QStringLiteral("总仓"));
    click(w, "save");
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("请选择客户！"), QStringLiteral("请选择发货仓库：!"),
                                       QStringLiteral("收货门店不能与发货仓库相同！")}));
    EXPECT_EQ(w->InterID(), 0);
    zq::ui::MsgBoxHook::clear();
    w->txtStock->setText(QStringLiteral("门店"));
    click(w, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    // Unlike the kinds in OtherBills, a dispatch number has no letters in front: it starts with
    // the date and a dash.
    EXPECT_TRUE(w->txtBillNo->text().startsWith(QLatin1String("110920-"))) << w->txtBillNo->text().toStdString();
    // Customer 30, out of store 1, into store 2, then the amount 3 x 45 = 135 and the cost 3 x 10
    // = 30. FCost is thus the cost of the whole line, not of one piece, and follows the product's
    // price of 10 rather than the typed 45.
    EXPECT_EQ(scalar("select concat_ws('/', h.FOrgaID, h.FOutStockID, h.FInStockID, trim_scale(e.FAmount), "
                     "trim_scale(e.FCost)) from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                     "where h.FInterID = ?",
                     {w->InterID()})
                  .toString(),
              QStringLiteral("30/1/2/135/30"));
    auto *again = show<frmOtherBill>(22, w->InterID());
    EXPECT_EQ(again->txtOrga->ItemID(), 30);
    EXPECT_EQ(again->txtCause->ItemID(), 1);
    EXPECT_EQ(again->txtStock->ItemID(), 2);
    EXPECT_EQ(cell(again, 1, "FPrice"), QStringLiteral("45.00"));
}

TEST_F(EntryWindows, OtherBillsRefuseAMissingStoreOrCause)
{
    // The first save has neither store nor cause and complains about the store only; the cause is
    // named once the store is there.
    frmOtherBill *w = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(115); });
    w->txtRemark->setText(QStringLiteral("x"));
    click(w, "save");
    w->txtStock->setText(QStringLiteral("门店"));
    click(w, "save");
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("请选择入库仓库：!"), QStringLiteral("请选择入库原因：!")}));
    EXPECT_EQ(w->txtCause->listItems(),
              (QStringList{QStringLiteral("盘盈入库"), QStringLiteral("赠品入库"), QStringLiteral("报溢单"),
                           QStringLiteral("其他入库")}));
}

TEST_F(EntryWindows, ASchemeFillsBothStoresAndTheTitleOfATransfer)
{
    // The second scheme has no caption, for the case where a title is already shown when it is
    // chosen. Its stores are those of the first one swapped, so both boxes must change.
    exec("insert into t_DbStyle (FName, FCaption, FInStock, FOutStock) values "
         "('补货', '门店补货单', '门店', '总仓'), ('无标题', null, '总仓', '门店')");
    frmOtherBill *w = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(31); });
    // After the schemes themselves the list ends with a dashed separator and the entry 定义调拨方案, so
    // the last two items are not names from t_DbStyle.
    EXPECT_EQ(w->txtDbStyle->listItems(), (QStringList{QStringLiteral("补货"), QStringLiteral("无标题"),
                                                       QStringLiteral("------------------"),
                                                       QStringLiteral("定义调拨方案")}));
    w->txtDbStyle->setText(QStringLiteral("补货"));
    EXPECT_EQ(w->lblBillType->text(), QStringLiteral("门店补货单"));
    EXPECT_EQ(w->txtStock->ItemID(), 2);
    EXPECT_EQ(w->txtCause->ItemID(), 1);
    EXPECT_EQ(w->Bill->StockID(), 1);   // the store that changed last
    // A scheme without a caption leaves the title as it was: 门店补货单 from the scheme before stays,
    // while the stores turn from 2 and 1 into 1 and 2.
    w->txtDbStyle->setText(QStringLiteral("无标题"));
    EXPECT_EQ(w->lblBillType->text(), QStringLiteral("门店补货单"));
    EXPECT_EQ(w->txtStock->ItemID(), 1);
    EXPECT_EQ(w->txtCause->ItemID(), 2);
}

TEST_F(EntryWindows, TheSchemeEditorDeletesNothingWithoutAChosenScheme)
{
    exec("insert into t_DbStyle (FName) values ('补货')");
    frmDbStyle editor;
    // No scheme is chosen yet, though one exists. The delete must stop at the message and leave
    // the row in the table.
    editor.cmdDel_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请选择调拨方案名称!")});
    EXPECT_EQ(scalar("select count(*) from t_DbStyle").toInt(), 1);

    zq::ui::MsgBoxHook::clear();
    // Once a scheme is chosen, the delete goes through without a confirming question, as the
    // single message shows, and takes the name out of the box too.
    editor.cmbStyle->setCurrentIndex(0);
    editor.txtInStock->setText(QStringLiteral("门店"));
    editor.cmdDel_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("删除成功！")});
    EXPECT_EQ(scalar("select count(*) from t_DbStyle").toInt(), 0);
    EXPECT_EQ(editor.cmbStyle->count(), 0);
}

TEST_F(EntryWindows, TheSchemeEditorWritesEachBoxAndRefusesTakenNames)
{
    exec("insert into t_DbStyle (FName) values ('甲')");
    frmDbStyle editor;
    // The queued text answers the input box that the next command opens, so it must be queued
    // before the click. The prompts are recorded as messages as well, which is why the expected
    // list holds them beside the refusals.
    zq::ui::MsgBoxHook::enqueueInput(QStringLiteral("甲"));
    editor.cmdNew_Click();
    zq::ui::MsgBoxHook::enqueueInput(QStringLiteral("乙"));
    editor.cmdNew_Click();
    // No save command follows: setting the text of a box is enough to store it in the current
    // scheme, here 乙, which was just added.
    editor.txtOutStock->setText(QStringLiteral("总仓"));
    editor.txtCaption->setText(QStringLiteral("乙方案"));
    zq::ui::MsgBoxHook::enqueueInput(QStringLiteral("甲"));
    editor.cmdReName_Click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("新增调拨方案："), QStringLiteral("新增的方案已存在，增加失败！"),
                                       QStringLiteral("新增调拨方案："), QStringLiteral("请输入新的调拨方案名称:"),
                                       QStringLiteral("名称“甲”已经存在!")}));
    // FInStock was never filled and is still null; coalesce turns it into a dash, because a null
    // would otherwise empty the whole text. The name still reads 乙, so the refused rename changed
    // nothing.
    EXPECT_EQ(scalar("select FName || '/' || coalesce(FInStock, '-') || '/' || FOutStock || '/' || FCaption "
                     "from t_DbStyle where FName <> '甲'")
                  .toString(),
              QStringLiteral("乙/-/总仓/乙方案"));
}

TEST_F(EntryWindows, AnOrderIsSavedWithItsDepositAndAccountAndLoadsBack)
{
    frmOrderBill *w = newOrder();
    w->txtAmount->setText(QStringLiteral("50"));
    w->txtAcctName->setText(QStringLiteral("现金"));
    click(w, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_TRUE(w->txtBillNo->text().startsWith(QLatin1String("CD110920")));
    const int id = w->InterID();
    // In order: deposit 50, account 5 (现金), supplier 9, quantity 5. The two fives are the account
    // and the quantity, not the same value twice.
    EXPECT_EQ(scalar("select FEarnest::int || '/' || FAcctID || '/' || FOrgaID || '/' || FSumQty::int "
                     "from ICOrder where FInterID = ?",
                     {id})
                  .toString(),
              QStringLiteral("50/5/9/5"));
    // An order saved with a deposit also leaves one row in WLBill, tied to the order through
    // FOrderBillID.
    EXPECT_EQ(scalar("select count(*) from WLBill where FOrderBillID = ?", {id}).toInt(), 1);

    auto *again = show<frmOrderBill>(id);
    EXPECT_EQ(again->txtAmount->value(), zq::Currency(50));
    EXPECT_EQ(again->txtAcctName->ItemID(), 5);
    EXPECT_EQ(again->txtOrga->ItemID(), 9);
    EXPECT_EQ(cell(again, 1, "FQty"), QStringLiteral("5"));
}

struct OrderMonthCase {
    QDate date;
    // The button queued for the question. It is queued in all cases, but decides the outcome only
    // where the question is asked.
    int answer;
    bool asked;
    bool saved;
};

class OrderMonths : public EntryWindows, public ::testing::WithParamInterface<OrderMonthCase> {};

TEST_P(OrderMonths, AreAskedAboutOnlyOverAMonthAhead)
{
    frmOrderBill *w = newOrder(GetParam().date);
    zq::ui::MsgBoxHook::enqueue(GetParam().answer);
    click(w, "save");
    // value(0) gives an empty text when there is no message, so the check also holds then. A save
    // without the question has the success message first, which doesn't end in these words.
    EXPECT_EQ(messages().value(0).endsWith(QStringLiteral("大，是否继续？")), GetParam().asked)
        << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar("select count(*) from ICOrder").toInt(), GetParam().saved ? 1 : 0);
}

// The limit falls at a month's end: 2011-10-31 is saved without a question and 2011-11-01, one day
// later, brings it up. An earlier month is not asked about. Answering No to the question leaves no
// order behind.
INSTANTIATE_TEST_SUITE_P(Dates, OrderMonths,
                         ::testing::Values(OrderMonthCase{QDate(2011, 8, 31), zq::ui::mb::OK, false, true},
                                           OrderMonthCase{QDate(2011, 10, 31), zq::ui::mb::OK, false, true},
                                           OrderMonthCase{QDate(2011, 11, 1), zq::ui::mb::No, true, false},
                                           OrderMonthCase{QDate(2011, 11, 1), zq::ui::mb::Yes, true, true}));

// A stock bill's new date follows the open month: after a month closed
// before its end it starts on the open month's first day.
TEST_F(EntryWindows, ANewBillStartsInTheOpenMonth)
{
    // Year and month are both taken from the shifted date, so December rolls over: from 15
    // December 2024 the open month becomes year 2025, period 1, and the expected date is
    // 2025-01-01.
    const QDate today = QDate::currentDate(), next = today.addMonths(1);
    SetCurYear(next.year());
    SetCurPeriod(next.month());
    auto *w = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(31); });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtDate->date(), QDate(next.year(), next.month(), 1));
    // With the open month equal to today's month, the new bill takes today's date instead of the
    // first. This also puts the open month back from the future one set above.
    SetCurYear(today.year());
    SetCurPeriod(today.month());
    auto *now = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(31); });
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->txtDate->date(), today);
}

// A clerk bound to 门店: the other receipt and issue windows hold his store
// and take no other, and walk past other stores' bills; a transfer must
// enter or leave his store.
TEST_F(EntryWindows, AStoreBoundClerkKeepsToHisStore)
{
    // The binding must be stored before the windows open, as they take the clerk's store then.
    // EntrySuite::SetUp sets FStockID back to 0 for the next test.
    exec("update t_User set FStockID = 2 where FUserID = 2");
    // SetUp clears bills but not items, so the insert is guarded: running the test again on the
    // same database adds no second row.
    exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) select 903, 5, '03', '分店' "
         "where not exists (select 1 from t_Item where FItemID = 903)");
    exec("insert into t_Stock (FItemID, FNumber, FName) select 903, '03', '分店' "
         "where not exists (select 1 from t_Stock where FItemID = 903)");
    // A right code is the kind's group times ten plus the action digit, as in entryRightCases:
    // groups 30, 31 and 32 stand for kinds 31, 115 and 125, with digit 2 to add and 3 to modify.
    for (const char *code : {"302", "303", "312", "313", "322", "323"}) grant(code);
    asClerk();
    for (const int kind : {115, 125}) {
        SCOPED_TRACE(kind);
        // For kind 115 the bills are 1151, 1152 and 1153, with 1152 in store 1 between the two of
        // store 2. From the new bill, going back must give 1153 and then 1151, and going forward
        // 1153 again.
        const int first = kind * 10;
        stockBill(first + 1, kind, "2011-09-03", 2, 2, 0);
        stockBill(first + 2, kind, "2011-09-03", 1, 1, 0);
        stockBill(first + 3, kind, "2011-09-04", 2, 2, 0);
        frmOtherBill *w = openedBy<frmOtherBill>([kind] { RunBill().DoOtherBill(kind); });
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtStock->ItemID(), 2);
        EXPECT_TRUE(w->txtStock->Locked());
        click(w, "prev");
        EXPECT_EQ(w->InterID(), first + 3);
        click(w, "prev");
        EXPECT_EQ(w->InterID(), first + 1);
        click(w, "next");
        EXPECT_EQ(w->InterID(), first + 3);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        click(w, "new");
        EXPECT_EQ(w->txtStock->ItemID(), 2);
        // Another store's name is not accepted by the box: its item id falls to 0, although 总仓
        // exists. Typing the clerk's own store brings back 2.
        w->txtStock->setText(QStringLiteral("总仓"));
        EXPECT_EQ(w->txtStock->ItemID(), 0);
        w->txtStock->setText(QStringLiteral("门店"));
        EXPECT_EQ(w->txtStock->ItemID(), 2);
    }

    // A transfer between two other stores is refused at the window.
    zq::ui::MsgBoxHook::clear();
    frmOtherBill *t = openedBy<frmOtherBill>([] { RunBill().DoOtherBill(31); });
    ASSERT_NE(t, nullptr);
    t->txtDate->setDate(QDate(2011, 9, 20));
    t->txtStock->setText(QStringLiteral("总仓"));
    t->txtCause->setText(QStringLiteral("分店"));
    addLine(t, 200, QStringLiteral("1"));
    click(t, "save");
    EXPECT_EQ(messages().value(0), QStringLiteral("入库仓库或出库仓库必须是“门店”！"));
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 31").toInt(), 0);
    zq::ui::MsgBoxHook::clear();
    // Only the issuing store changes, from 分店 to 门店. That is enough, since one side of the
    // transfer is now the clerk's store; the receiving side may stay 总仓.
    t->txtCause->setText(QStringLiteral("门店"));
    click(t, "save");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_EQ(scalar("select FInStockID || '/' || FOutStockID from ICStockBill where FTranType = 31").toString(),
              QStringLiteral("1/2"));
}

// ---------------------------------------------------------------- rights

enum class EntryAct { NewTool, SaveNew, SaveSaved, Check };

// One action on one kind of bill, with the single right code that must allow it.
struct EntryRightCase {
    int kind;
    EntryAct act;
    int code;
    QByteArray codeText() const { return QByteArray::number(code); }
};

// Runs the same action twice in one test, first without and then with the right. For that, act()
// builds its own window and data and removes both again.
class EntryRights : public EntryWindows, public ::testing::WithParamInterface<EntryRightCase> {
protected:
    // A window of the kind: new (empty) or on saved bill 200.
    BillEntry *open(bool saved)
    {
        const int kind = GetParam().kind, id = saved ? 200 : 0;
        if (saved) {
            // Saved bill 200 is written straight into the tables, so no right to add is needed to
            // get it. A transfer goes from store 2 to store 1; other stock kinds use store 1 on
            // both sides; kinds below 115 also carry supplier 9.
            if (kind == 11) order(200, QStringLiteral("原备注"), {"200 0 2 10"});
            else stockBill(200, kind, "2011-09-03", 1, kind == 31 ? 2 : 1, kind < 115 ? 9 : 0);
        }
        // The kind chooses the window class: 11 the order, 31 and those above 114 the other bill,
        // and 112 and 114 the purchase window. Id 0 opens an empty bill.
        BillEntry *w = kind == 11 ? static_cast<BillEntry *>(show<frmOrderBill>(id))
                       : kind > 112 + 2 || kind == 31 ? static_cast<BillEntry *>(show<frmOtherBill>(kind, id))
                                                      : static_cast<BillEntry *>(show<frmPurRkd>(kind, id));
        if (!saved) {
            w->txtDate->setDate(QDate(2011, 9, 20));
            // The window classes don't share these boxes, so they are looked up by name and
            // skipped where absent.
            for (const char *name : {"txtStock", "txtOrga"})
                if (auto *box = w->findChild<zq::ui::SuperTextbox *>(QLatin1String(name)))
                    box->setText(QString::fromUtf8(kind == 11 || (kind < 115 && std::string(name) == "txtOrga")
                                                       ? "供应商九" : "总仓"));
            if (auto *cause = w->findChild<zq::ui::SuperTextbox *>(QStringLiteral("txtCause")))
                cause->setText(kind == 31 ? QStringLiteral("门店") : QStringLiteral("其他"));
            addLine(w, 200, QStringLiteral("1"));
        }
        return w;
    }

    // The message the action ends with ("" for none).
    QString act()
    {
        zq::ui::MsgBoxHook::clear();
        BillEntry *w = nullptr;
        switch (GetParam().act) {
        case EntryAct::NewTool:
            w = open(false);
            zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);   // drop the typed bill
            click(w, "new");
            break;
        case EntryAct::SaveNew:
            w = open(false);
            click(w, "save");
            break;
        case EntryAct::SaveSaved:
            w = open(true);
            w->txtRemark->setText(QStringLiteral("改"));
            click(w, "save");
            break;
        case EntryAct::Check:
            w = open(true);
            click(w, "check");
            break;
        }
        // The messages are copied before the window is deleted, so that nothing shown while it
        // goes away can count as the result of the action.
        const QStringList shown = messages();
        delete w;
        // The next call of act() in the same test writes bill 200 again, so all rows must go, the
        // detail tables before their heads.
        exec("delete from ICStockBillEntry_1; delete from ICStockBillEntry; delete from ICStockBill; "
             "delete from ICOrderEntry_1; delete from ICOrderEntry; delete from ICOrder; delete from WLBill");
        // The question whether to keep changed data starts with 数据已经改变 and is not the result of
        // the action, so it is filtered out. With nothing left, value(0) gives an empty text.
        return shown.filter(QRegularExpression(QStringLiteral("^(?!数据已经改变)"))).value(0);
    }
};

TEST_P(EntryRights, FollowTheKindsGroupAndTheActionDigit)
{
    asClerk();
    // The fixed parts of the refusal, 没有“ and ”的权限！, take 3 + 5 = 8 characters, so a length above
    // 8 means that a right is really named between the quotes.
    const QString refused = act();
    // The refusal names the right: its action and the bill kind.
    EXPECT_TRUE(refused.startsWith(QStringLiteral("没有“")) && refused.endsWith(QStringLiteral("”的权限！"))
                && refused.size() > 8)
        << refused.toStdString();
    if (GetParam().kind == 112 && GetParam().act == EntryAct::Check)
        EXPECT_EQ(refused, QStringLiteral("没有“审核采购入库单”的权限！"));
    if (GetParam().kind == 115 && GetParam().act == EntryAct::SaveNew)
        EXPECT_EQ(refused, QStringLiteral("没有“增加其他入库单”的权限！"));
    // The byte array from codeText() lives until the end of this statement, so the pointer holds
    // during the call. For a check, the modify right is added below by integer division: 215 / 10
    // * 10 + 3 is 213.
    grant(GetParam().codeText().constData());
    // A saved bill is changed only by a user who may modify it: the
    // window opens read-only without the modify right.
    if (GetParam().act == EntryAct::Check)
        grant(QByteArray::number(GetParam().code / 10 * 10 + 3).constData());
    const QString granted = act();
    EXPECT_NE(granted, refused);
    if (GetParam().act == EntryAct::SaveNew || GetParam().act == EntryAct::SaveSaved)
        EXPECT_EQ(granted, QStringLiteral("保存数据成功!"));
    else if (GetParam().act == EntryAct::Check)
        EXPECT_EQ(granted, QStringLiteral("审核成功！"));
    else
        EXPECT_EQ(granted, QString());
}

std::vector<EntryRightCase> entryRightCases()
{
    // Each kind has a group and each action a digit: checking a purchase receipt (112) is 21 * 10
    // + 5 = 215. The new tool and saving a new bill share digit 2, so one right opens both.
    const std::pair<int, int> groups[] = {{112, 21}, {114, 22}, {31, 30}, {115, 31}, {125, 32}, {11, 20}};
    const std::pair<EntryAct, int> acts[] = {{EntryAct::NewTool, 2}, {EntryAct::SaveNew, 2}, {EntryAct::SaveSaved, 3}, {EntryAct::Check, 5}};
    std::vector<EntryRightCase> out;
    for (const auto &[kind, group] : groups)
        for (const auto &[a, digit] : acts) out.push_back({kind, a, group * 10 + digit});
    return out;
}

std::string entryRightName(const ::testing::TestParamInfo<EntryRightCase> &info)
{
    // Indexed by the value of EntryAct, so the words must stay in the order of the enum. Test
    // names must be unique, and the word is what separates 112_212_new from 112_212_savenew, which
    // share kind and code.
    static const char *acts[] = {"new", "savenew", "savesaved", "check"};
    return std::to_string(info.param.kind) + "_" + std::to_string(info.param.code) + "_" + acts[int(info.param.act)];
}

INSTANTIATE_TEST_SUITE_P(KindActionGrant, EntryRights, ::testing::ValuesIn(entryRightCases()), entryRightName);



// ---------------------------------------------------------------- printing

// Stands in for the template choice window: records what the bill window
// hands it and closes at once.
class TemplateChoice : public QDialog {
    Q_OBJECT
public:
    // Q_INVOKABLE enters Init in the meta-object, so it can be called by name through a plain
    // QDialog pointer.
    Q_INVOKABLE void Init(int kind, bool blnTd, int interId, const zq::Currency &amount)
    {
        calls << QStringLiteral("%1/%2/%3/%4").arg(kind).arg(blnTd).arg(interId).arg(amount.toString());
    }
    // Returns at once instead of starting a modal loop, which would hold up the test until someone
    // closed the window.
    int exec() override { return QDialog::Rejected; }
    // Static, because the bill window creates the dialog itself and the test never holds the
    // object. It outlives a single test and is therefore cleared at the start of each.
    static inline QStringList calls;
};

struct PrintCase {
    int kind;
    // The first number is not always the bill's kind: purchase kinds 112 and 114 are handed over
    // as 12 and 14.
    const char *handed;   // kind / blnTd / inner id / amount
};

class EntryPrint : public EntryWindows, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(EntryPrint, HandsTheSavedBillToTheTemplateChoiceOfItsFamily)
{
    registerBillWindow(QStringLiteral("frmTDFmtSelect"), [] { return new TemplateChoice; });
    TemplateChoice::calls.clear();
    const int kind = GetParam().kind;
    // Both ways write one line of 2 at 10, so the amount handed over is 20 for all kinds.
    if (kind == 11) order(300, QStringLiteral("x"), {"200 0 2 10"});
    else stockBill(300, kind, "2011-09-03", 1, 2, kind < 115 ? 9 : 0);
    BillEntry *w = kind == 11 ? static_cast<BillEntry *>(show<frmOrderBill>(300))
                   : kind == 112 || kind == 114 ? static_cast<BillEntry *>(show<frmPurRkd>(kind, 300))
                                                : static_cast<BillEntry *>(show<frmOtherBill>(kind, 300));
    // The preview of the unchanged bill reaches the template choice. After the remark is edited,
    // print is refused until the bill is saved, so exactly one call and one message are expected.
    click(w, "preview");
    w->txtRemark->setText(QStringLiteral("改"));
    click(w, "print");
    EXPECT_EQ(TemplateChoice::calls, QStringList{QString::fromUtf8(GetParam().handed)});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请先保存单据！")});
}

INSTANTIATE_TEST_SUITE_P(Kinds, EntryPrint,
                         ::testing::Values(PrintCase{112, "12/0/300/20"}, PrintCase{114, "14/0/300/20"},
                                           PrintCase{31, "31/0/300/20"}, PrintCase{115, "115/0/300/20"},
                                           PrintCase{125, "125/0/300/20"}, PrintCase{11, "11/0/300/20"}));

}  // namespace

#include "entry_windows_test.moc"
