// The purchase receipt and return window: saving, checking and walking the
// kind through the menu's road; loading by inner id; refusals of a bill
// changed by another user since the load; the month rule; the data layer
// answering false or raising.

#include "archive/frmSearchItem.h"
#include "bills/frmOrderBill.h"
#include "bills/frmPurRkd.h"
#include "db/connection.h"
#include "entry_fixture.h"
#include "modal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QToolBar>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace zq::bills;
using billstest::EntrySuite;

class PurchaseWindow : public EntrySuite {
protected:
    // A new bill as the clerk fills it: store, supplier, one line of socks.
    frmPurRkd *newBill(int kind, const char *date = "2011-09-20")
    {
        frmPurRkd *w = openedBy<frmPurRkd>([kind] {
            RunBill run;
            kind == 112 ? run.DoJhd() : run.DoThd();
        });
        w->txtDate->setDate(QDate::fromString(QLatin1String(date), Qt::ISODate));
        w->txtStock->setText(QStringLiteral("总仓"));
        w->txtOrga->setText(QStringLiteral("供应商九"));
        addLine(w, 200, QStringLiteral("3"));
        return w;
    }
    // A new receipt whose one line's quantity is typed and not yet entered,
    // the cell editor still open, as when the clerk clicks a tool at once.
    frmPurRkd *receiptStillTyping(bool shown)
    {
        frmPurRkd *w = openedBy<frmPurRkd>([] {
            RunBill run;
            run.DoJhd();
        });
        if (shown) w->show();
        w->txtDate->setDate(QDate(2011, 9, 20));
        w->txtStock->setText(QStringLiteral("总仓"));
        w->txtOrga->setText(QStringLiteral("供应商九"));
        zq::ui::FlexGrid *g = w->Bill->flex();
        g->Select(1, col(w, "FProductNo"));
        w->m_objItem_SelectItem(200);
        g->Select(1, col(w, "FQty"));
        zqtest::typeIntoGrid(g, QStringLiteral("3"));
        return w;
    }
};

TEST_F(PurchaseWindow, SavesChecksAndUnchecksReceiptsAndReturnsUnderTheirPrefix)
{
    for (const auto &[kind, prefix] : {std::pair{112, "ZP1109"}, std::pair{114, "ZT1109"}}) {
        zq::ui::MsgBoxHook::clear();
        frmPurRkd *w = newBill(kind);
        click(w, "save");
        ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")}) << kind;
        EXPECT_TRUE(w->txtBillNo->text().startsWith(QLatin1String(prefix))) << w->txtBillNo->text().toStdString();
        const int id = w->InterID();
        ASSERT_GT(id, 0);
        EXPECT_EQ(scalar("select FTranType || '/' || FOrgaID || '/' || FInStockID || '/' || FSumQty::int || '/' || FBillNo "
                         "from ICStockBill where FInterID = ?",
                         {id})
                      .toString(),
                  QStringLiteral("%1/9/1/3/%2").arg(kind).arg(w->txtBillNo->text()));
        EXPECT_EQ(scalar("select sum(FQty)::int from ICStockBillEntry_1 where FInterID = ?", {id}).toInt(), 3);

        click(w, "check");
        EXPECT_EQ(scalar("select FCheckerID from ICStockBill where FInterID = ?", {id}).toInt(), 1);
        EXPECT_TRUE(w->imgCheck->isVisibleTo(w));
        EXPECT_FALSE(enabled(w, "save"));
        EXPECT_EQ(w->lblChecker->text(), QStringLiteral("审核：经理"));
        click(w, "uncheck");
        EXPECT_EQ(scalar("select FCheckerID from ICStockBill where FInterID = ?", {id}).toInt(), 0);
        EXPECT_TRUE(enabled(w, "save"));
        delete w;
    }
}

// 新建 after a save shows an empty bill without the saved one's number; the
// next save gives it its own. 审核 is offered on it as on the first new bill
// (it saves the bill first), 反审核 is not.
TEST_F(PurchaseWindow, ANewBillAfterASaveShowsNoNumberUntilItsOwn)
{
    frmPurRkd *w = newBill(112);
    click(w, "save");
    const QString first = w->txtBillNo->text();
    ASSERT_FALSE(first.isEmpty());
    click(w, "new");
    EXPECT_EQ(w->txtBillNo->text(), QString());
    EXPECT_TRUE(enabled(w, "check"));
    EXPECT_FALSE(enabled(w, "uncheck"));
    w->txtOrga->setText(QStringLiteral("供应商九"));
    addLine(w, 200, QStringLiteral("2"));
    zq::ui::MsgBoxHook::clear();
    click(w, "check");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("保存并审核成功！")});
    EXPECT_FALSE(w->txtBillNo->text().isEmpty());
    EXPECT_NE(w->txtBillNo->text(), first);
    EXPECT_EQ(scalar("select FCheckerID from ICStockBill where FInterID = ?", {w->InterID()}).toInt(), 1);
    delete w;
}

// 现款 and 欠款 are saved as the box shows them (every receipt was saved
// on credit, whatever the clerk chose) and come back so.
TEST_F(PurchaseWindow, TheSettlementIsSavedAsChosen)
{
    for (const auto &[settle, stored] : {std::pair{"现款", 0}, std::pair{"欠款", 1}}) {
        SCOPED_TRACE(settle);
        frmPurRkd *w = newBill(112);
        w->txtSettle->setText(QString::fromUtf8(settle));
        click(w, "save");
        const int id = w->InterID();
        ASSERT_GT(id, 0);
        EXPECT_EQ(scalar("select FSettleID from ICStockBill where FInterID = ?", {id}).toInt(), stored);
        delete w;
        auto *again = show<frmPurRkd>(112, id);
        EXPECT_EQ(again->txtSettle->text(), QString::fromUtf8(settle));
        delete again;
    }
}

// A line of 3 × 333.3333 is 1,000.00 as the grid shows it, and money to the
// fen from there on: the line and the bill store 1000.00, the 现款 receipt
// takes 1000.00 from the cash account in the month's balance, and the close
// carries that balance into October as it stands, with no fen's fraction.
TEST_F(PurchaseWindow, AThirdsPricedLineIsStoredAndPaidAsShownToTheFen)
{
    const auto cashAt = [](zq::db::Connection &cn) {
        return cn.OpenRecordset(QStringLiteral("select coalesce(sum(FBal), 0)::text from zq_CashBalAt('2011-09-30') "
                                               "where FItemClassID = 11 and FItemID = 5"))
            ->value(0)
            .toString();
    };
    zq::db::Connection cn(cs);
    const zq::Currency before = zq::Currency::fromString(cashAt(cn));
    frmPurRkd *w = newBill(112);
    w->txtSettle->setText(QStringLiteral("现款"));
    w->txtAcct->setText(QStringLiteral("现金"));
    zq::ui::FlexGrid *g = w->Bill->flex();
    zqtest::typeIntoCell(g, 1, col(w, "FPrice"), QStringLiteral("333.3333"));
    EXPECT_EQ(cell(w, 1, "FPrice"), QStringLiteral("333.3333"));
    EXPECT_EQ(g->displayText(1, col(w, "FAmount")), QStringLiteral("1,000.00"));
    EXPECT_EQ(w->Bill->SumAmount(), zq::Currency(1000));
    click(w, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_EQ(scalar("select concat_ws('/', h.FSettleID, h.FAcctID, trim_scale(e.FPrice), e.FAmount, h.FSumAmount) "
                     "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID where h.FInterID = ?",
                     {w->InterID()})
                  .toString(),
              QStringLiteral("0/5/333.3333/1000.0000/1000.0000"));
    const zq::Currency after = zq::Currency::fromString(cashAt(cn));
    EXPECT_EQ(after, before - zq::Currency(1000));
    // The close, undone afterwards: the suite's other tests keep September.
    zq::db::Transaction t(cn);
    cn.Execute(QStringLiteral("update t_systemprofile set FValue = '1' where lower(FKey) = 'closed'"));
    cn.Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue) select 'Closed', '1' "
                              "where not exists (select 1 from t_systemprofile where lower(FKey) = 'closed')"));
    cn.Execute(QStringLiteral("select sp_ClosePeriod()"));
    const zq::Currency carried = zq::Currency::fromString(
        cn.OpenRecordset(QStringLiteral("select coalesce(sum(FBegBal), 0)::text from CashBal "
                                        "where FYear = 2011 and FPeriod = 10 and FItemClassID = 11 and FItemID = 5"))
            ->value(0)
            .toString());
    EXPECT_EQ(carried, after);
    EXPECT_EQ(carried, carried.roundHalfAwayFromZero(2)) << carried.toString().toStdString();
}

// An account typed that names none (the clerk's "01" where there is no
// such account) is refused at the save naming the box and the text, on a
// receipt and on an order's deposit; no bill is saved paid from no account.
TEST_F(PurchaseWindow, AnAccountThatNamesNoneIsRefusedNamingItsBox)
{
    const struct {
        const char *what, *table, *refusal;
        std::function<BillEntry *()> open;
        std::function<zq::ui::SuperTextbox *(BillEntry *)> box;
    } cases[] = {
        {"receipt", "ICStockBill", "付款账户“01”不存在，请重新输入或选择！", [this] { return newBill(112); },
         [](BillEntry *w) { return static_cast<frmPurRkd *>(w)->txtAcct; }},
        {"order", "ICOrder", "付款帐户“01”不存在，请重新输入或选择！",
         [] {
             frmOrderBill *w = openedBy<frmOrderBill>([] { RunBill().DoPurOrder(); });
             w->txtDate->setDate(QDate(2011, 9, 20));
             w->txtOrga->setText(QStringLiteral("供应商九"));
             w->txtAmount->setText(QStringLiteral("50"));
             addLine(w, 200, QStringLiteral("5"));
             return static_cast<BillEntry *>(w);
         },
         [](BillEntry *w) { return static_cast<frmOrderBill *>(w)->txtAcctName; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BillEntry *w = c.open();
        const int before = scalar((std::string("select count(*) from ") + c.table).c_str()).toInt();
        auto *edit = c.box(w)->findChild<QLineEdit *>();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("01"));
        zq::ui::MsgBoxHook::clear();
        click(w, "save");
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(w->InterID(), 0);
        EXPECT_EQ(scalar((std::string("select count(*) from ") + c.table).c_str()).toInt(),
                  before);
        // The account picked by its name, the bill is saved.
        c.box(w)->setText(QStringLiteral("现金"));
        zq::ui::MsgBoxHook::clear();
        click(w, "save");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
        delete w;
    }
}

// An impossible date typed in 进货日期 is refused naming the box and quoting
// the text, with the warning icon, whether
// the save comes while it is still typed or the box was left; the text
// stays to be mended and no bill is saved, under another date neither.
TEST_F(PurchaseWindow, AnImpossibleDateIsRefusedNamingItsBox)
{
    for (const char *typed : {"2026-13-45", "2026-12-32"}) {
        for (const bool left : {false, true}) {
            SCOPED_TRACE(std::string(typed) + (left ? " left" : " still typed"));
            zq::ui::MsgBoxHook::clear();
            const int before = scalar("select count(*) from ICStockBill").toInt();
            frmPurRkd *w = newBill(112);
            auto *edit = w->txtDate->findChild<QLineEdit *>();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            if (left) {
                // Tab to the next box, as the clerk leaves it.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(edit, &out);
            }
            click(w, "save");
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages().last(), QStringLiteral("进货日期“%1”不是有效的日期！").arg(QLatin1String(typed)));
            EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Exclamation);
            EXPECT_EQ(messages().size(), left ? 2 : 1);   // on leaving, and at the save
            EXPECT_EQ(w->txtDate->text(), QString::fromLatin1(typed));
            EXPECT_EQ(w->InterID(), 0);
            EXPECT_EQ(scalar("select count(*) from ICStockBill").toInt(), before);
            delete w;
        }
    }
}

// A barcode typed in 商品货号 that no product has, not added: the search
// window opens with it; the clerk selects it all and types a style number,
// which is what the box holds and what is searched.
TEST_F(PurchaseWindow, TheSearchBoxTakesWhatTheClerkTypesOverTheScannedCode)
{
    frmPurRkd *w = openedBy<frmPurRkd>([] { RunBill().DoJhd(); });
    zq::ui::FlexGrid *g = w->Bill->flex();
    g->setFocus();
    g->Select(1, col(w, "FProductNo"));
    QString typed, searched;
    zqtest::whenModal<zq::archive::frmSearchItem>([&](zq::archive::frmSearchItem *s) {
        QLineEdit *edit = s->cmbValue()->lineEdit();
        edit->setFocus();
        // The focus as a window that is active gives it (the box takes its
        // typing aids then).
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(edit, &in);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        zqtest::typeKeys([edit] { return edit; }, QStringLiteral("A001"));
        // A history entry it proposes stays selected after what was typed.
        typed = edit->hasSelectedText() && edit->selectionEnd() == edit->text().size()
                    ? edit->text().left(edit->selectionStart())
                    : edit->text();
        QTest::keyClick(edit, Qt::Key_Return);
        searched = s->cmbValue()->currentText();
        QTest::keyClick(s, Qt::Key_Escape);
    });
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);   // not added as a new product
    zqtest::typeIntoGrid(g, QStringLiteral("A00102S"));
    zqtest::sendKey(g->isEditing() ? g->editorWidget() : g, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                    QStringLiteral("\r"));
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().contains(QStringLiteral("A00102S"))) << messages().first().toStdString();
    EXPECT_EQ(typed, QStringLiteral("A001"));
    EXPECT_EQ(searched, QStringLiteral("A001"));
    delete w;
}

TEST_F(PurchaseWindow, PrevAndNextWalkTheKindOnly)
{
    stockBill(101, 112, "2011-09-01", 1, 0, 9);
    stockBill(102, 114, "2011-09-01", 1, 0, 9);
    stockBill(103, 112, "2011-09-02", 1, 0, 9, true, 0, 1);
    frmPurRkd *w = openedBy<frmPurRkd>([] { RunBill().DoJhd(); });
    click(w, "next");
    EXPECT_EQ(messages().value(0), QStringLiteral("已经到达最后一张!"));
    click(w, "prev");
    EXPECT_EQ(w->InterID(), 103);
    EXPECT_TRUE(w->imgdeleted->isVisibleTo(w));
    EXPECT_FALSE(enabled(w, "check"));
    click(w, "prev");
    EXPECT_EQ(w->InterID(), 101);
    EXPECT_EQ(w->txtOrga->ItemID(), 9);
    click(w, "prev");
    EXPECT_EQ(messages().last(), QStringLiteral("已经到达第一张!"));
    EXPECT_EQ(w->InterID(), 101);
}

// The bill list limits its rows by look-back days and leaves out bills
// without colour rows; the window reads the bill whole by its id.
TEST_F(PurchaseWindow, LoadsABillByIdWithoutColourRowsOrBeyondTheLookBackDays)
{
    exec("update t_User set FDays = 3 where FUserID = 2");
    asClerk();
    stockBill(110, 112, "2011-09-03", 1, 0, 9, false);
    auto *w = show<frmPurRkd>(112, 110);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->txtBillNo->text(), QStringLiteral("B110"));
    EXPECT_EQ(w->txtOrga->ItemID(), 9);
    EXPECT_EQ(w->txtStock->ItemID(), 1);
    EXPECT_EQ(w->txtAcct->ItemID(), 5);
    EXPECT_EQ(cell(w, 1, "FProductNo"), QStringLiteral("B200"));
    EXPECT_EQ(cell(w, 1, "FQty"), QStringLiteral("2"));
    EXPECT_FALSE(w->DataChanged());
}

TEST_F(PurchaseWindow, AStoreBoundUserFindsNoBillOfAnotherStoreAndCannotSaveOverIt)
{
    exec("update t_User set FStockID = 2 where FUserID = 2");
    grant("213");
    asClerk();
    stockBill(111, 112, "2011-09-03", 1, 0, 9);
    auto *w = show<frmPurRkd>(112, 111);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("单据不存在!")});
    EXPECT_FALSE(enabled(w, "save"));
    w->txtRemark->setText(QStringLiteral("改"));
    click(w, "save");
    EXPECT_EQ(messages().last(), QStringLiteral("单据不存在!"));
    EXPECT_EQ(scalar("select FRemark from ICStockBill where FInterID = 111").toString(), QStringLiteral("原备注"));
}

// A clerk bound to 门店 sees only his store in the store box, cannot type
// another into it, and walks past the other store's bills.
TEST_F(PurchaseWindow, AStoreBoundClerkHasHisStoreAloneAndWalksPastOthers)
{
    exec("update t_User set FStockID = 2 where FUserID = 2");
    grant("212");
    grant("213");
    asClerk();
    stockBill(121, 112, "2011-09-03", 2, 0, 9);
    stockBill(122, 112, "2011-09-03", 1, 0, 9);
    stockBill(123, 112, "2011-09-04", 2, 0, 9);
    frmPurRkd *w = openedBy<frmPurRkd>([] { RunBill().DoJhd(); });
    EXPECT_EQ(w->txtStock->ItemID(), 2);
    EXPECT_TRUE(w->txtStock->Locked());

    // Without the check right and the new right their tools are greyed.
    EXPECT_FALSE(enabled(w, "check"));
    EXPECT_TRUE(enabled(w, "new"));
    click(w, "prev");
    EXPECT_EQ(w->InterID(), 123);
    EXPECT_FALSE(enabled(w, "check"));
    click(w, "prev");
    EXPECT_EQ(w->InterID(), 121);
    click(w, "next");
    EXPECT_EQ(w->InterID(), 123);
    EXPECT_FALSE(messages().contains(QStringLiteral("单据不存在!"))) << messages().join(QLatin1Char('|')).toStdString();
    // A new bill keeps his store; another store typed in names none.
    click(w, "new");
    EXPECT_EQ(w->txtStock->ItemID(), 2);
    w->txtStock->setText(QStringLiteral("总仓"));
    EXPECT_EQ(w->txtStock->ItemID(), 0);
    w->txtStock->setText(QStringLiteral("门店"));
    EXPECT_EQ(w->txtStock->ItemID(), 2);
}

// Header in but lines failing to come in: the window is not loaded, so
// nothing can be typed over the wrong lines or saved.
TEST_F(PurchaseWindow, ABillWhoseLinesFailToLoadStaysLocked)
{
    stockBill(124, 112, "2011-09-03", 1, 0, 9);
    exec("alter table ICStockBillEntry_1 rename to ICStockBillEntry_1_away");
    auto *w = show<frmPurRkd>(112, 124);
    exec("alter table ICStockBillEntry_1_away rename to ICStockBillEntry_1");
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_FALSE(enabled(w, "save"));
    EXPECT_FALSE(w->txtRemark->isEnabled());
    w->txtRemark->setText(QStringLiteral("改"));
    click(w, "save");
    EXPECT_EQ(scalar("select FRemark from ICStockBill where FInterID = 124").toString(), QStringLiteral("原备注"));
}

TEST_F(PurchaseWindow, NamesThatRepeatKeepTheBillsOwnSupplier)
{
    stockBill(112, 112, "2011-09-03", 1, 0, 29);
    auto *w = show<frmPurRkd>(112, 112);
    EXPECT_EQ(w->txtOrga->ItemID(), 29);
    w->txtRemark->setText(QStringLiteral("改"));
    click(w, "save");
    EXPECT_EQ(scalar("select FOrgaID || FRemark from ICStockBill where FInterID = 112").toString(),
              QStringLiteral("29改"));
}

struct ChangedMeanwhile {
    const char *what;
    const char *sql;
    const char *refusal;
};

class PurchaseChangedMeanwhile : public PurchaseWindow, public ::testing::WithParamInterface<ChangedMeanwhile> {};

TEST_P(PurchaseChangedMeanwhile, SaveIsRefusedAndKeepsTheInput)
{
    stockBill(120, 112, "2011-09-03", 1, 0, 9);
    auto *w = show<frmPurRkd>(112, 120);
    exec(GetParam().sql);
    w->txtRemark->setText(QStringLiteral("我的改动"));
    click(w, "save");
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(GetParam().refusal)});
    EXPECT_TRUE(w->DataChanged());
    EXPECT_EQ(w->txtRemark->text(), QStringLiteral("我的改动"));
    EXPECT_EQ(w->InterID(), 120);
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FRemark = '我的改动'").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bills, PurchaseChangedMeanwhile,
    ::testing::Values(
        ChangedMeanwhile{"checked", "update ICStockBill set FCheckerID = 2 where FInterID = 120",
                         "删除单据失败，单据“B120”已经审核！"},
        ChangedMeanwhile{"blanked", "update ICStockBill set FDeleted = 1 where FInterID = 120",
                         "单据“B120”已经作废，不能修改！"},
        ChangedMeanwhile{"deleted", "delete from ICStockBill where FInterID = 120", "删除单据失败，单据已经不存在！"}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(PurchaseWindow, CheckAfterAnotherUsersCheckReportsNoneAndKeepsTheirChecker)
{
    stockBill(121, 112, "2011-09-03", 1, 0, 9);
    auto *w = show<frmPurRkd>(112, 121);
    exec("update ICStockBill set FCheckerID = 2 where FInterID = 121");
    click(w, "check");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有需要审核的单据!")});
    EXPECT_EQ(scalar("select FCheckerID from ICStockBill where FInterID = 121").toInt(), 2);
    EXPECT_FALSE(w->Checked());
}

struct MonthCase {
    const char *date;
    int answer;            // to a question, when one comes
    const char *message;   // the first message, "" for none
    bool saved;
};

class PurchaseMonthRule : public PurchaseWindow, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(PurchaseMonthRule, TakesTheOpenMonthAndTheNextOnly)
{
    frmPurRkd *w = newBill(112, GetParam().date);
    click(w, "save");
    EXPECT_EQ(messages().value(0), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(scalar("select count(*) from ICStockBill").toInt(), GetParam().saved ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, PurchaseMonthRule,
    ::testing::Values(MonthCase{"2011-08-31", 0, "对不起，不能增加或修改以前月份的单据！", false},
                      MonthCase{"2011-10-31", 0, "保存数据成功!", true},
                      MonthCase{"2011-11-01", 0,
                                "您输入的日期“2011-11-01”比系统的当前月份“2011年9月”大，不允许保存,请先进行月底结帐!",
                                false}));

// A stand-in for the data layer's answer.
class AnsweringPurRkd : public frmPurRkd {
public:
    bool answer = false;
    bool raises = false;

protected:
    bool writeBill(QString &, int &) override
    {
        if (raises) zq::raise(QStringLiteral("数据库连接中断"));
        return answer;
    }
};

TEST_F(PurchaseWindow, ADataLayerAnsweringFalseOrRaisingLeavesTheBillUnsaved)
{
    for (bool raises : {false, true}) {
        zq::ui::MsgBoxHook::clear();
        auto *w = new AnsweringPurRkd;
        w->raises = raises;
        w->Init(112, 0);
        w->show();
        w->txtDate->setDate(QDate(2011, 9, 20));
        w->txtStock->setText(QStringLiteral("总仓"));
        w->txtOrga->setText(QStringLiteral("供应商九"));
        addLine(w, 200, QStringLiteral("3"));
        w->txtRemark->setText(QStringLiteral("留着"));
        click(w, "save");
        EXPECT_EQ(messages(), QStringList{raises ? QStringLiteral("数据库连接中断") : QStringLiteral("保存数据失败！")});
        EXPECT_TRUE(w->DataChanged());
        EXPECT_FALSE(w->IsOk());
        EXPECT_EQ(w->InterID(), 0);
        EXPECT_EQ(w->txtRemark->text(), QStringLiteral("留着"));
        delete w;
    }
}

TEST_F(PurchaseWindow, WithoutPurchasePricesNoPayablesBalanceShows)
{
    asClerk();
    auto *w = show<frmPurRkd>(112, 0);
    EXPECT_FALSE(w->lblSettleBal->isVisibleTo(w));
    delete w;
    grant("702");
    w = show<frmPurRkd>(112, 0);
    ASSERT_TRUE(w->lblSettleBal->isVisibleTo(w));
    stockBill(140, 112, "2011-09-02", 1, 0, 9);
    exec("update ICStockBill set FSettleID = 1, FSumAmount = 45 where FInterID = 140");
    w->txtOrga->setText(QStringLiteral("供应商九"));
    emit w->txtOrga->LostFocus();
    EXPECT_EQ(w->lblSettleBal->text(), QStringLiteral("应付余额：45.00"));

    // A saved bill on credit reopened: what was owed before it plus its own
    // 20.00, shown as it loads.
    stockBill(141, 112, "2011-09-03", 1, 0, 9);
    exec("update ICStockBill set FSettleID = 1 where FInterID = 141");
    auto *saved = show<frmPurRkd>(112, 141);
    EXPECT_EQ(saved->lblSettleBal->text(), QStringLiteral("应付余额：65.00"));
    // A new bill has no supplier and so no balance.
    grant("212");
    click(saved, "new");
    EXPECT_EQ(saved->lblSettleBal->text(), QStringLiteral("应付余额：0.00"));
}

TEST_F(PurchaseWindow, TwoWindowsTakeDifferentWorkKeys)
{
    auto *a = show<frmPurRkd>(112, 0);
    auto *b = show<frmPurRkd>(114, 0);
    EXPECT_FALSE(a->WorkKey().isEmpty());
    EXPECT_NE(a->WorkKey().section(QLatin1Char('.'), 0, 0), b->WorkKey().section(QLatin1Char('.'), 0, 0));
}

TEST_F(PurchaseWindow, ViewBillOfKindZeroOpensAReturnModal)
{
    stockBill(130, 114, "2011-09-03", 1, 0, 9);
    QString title;
    bool modal = false;
    zqtest::whenModal<frmPurRkd>([&](frmPurRkd *w) {
        title = w->lblBillType->text() + QLatin1Char('/') + w->txtBillNo->text() + QLatin1Char('/') +
                w->txtStock->Caption();
        modal = w->isModal();
        w->close();
    });
    RunBill().ViewBill(0, 130);
    EXPECT_EQ(title, QStringLiteral("采购退货单/B130/退货仓库："));
    EXPECT_TRUE(modal);
}

}  // namespace

namespace {

// 审核 checks the bill as the clerk sees it: a quantity still being typed
// when 保存 is pressed is saved (never 0 pieces), and 审核 after it checks
// the saved bill; a new or changed bill is saved first. Each says so, and
// nothing is left unsaved behind the checked stamp.
TEST_F(PurchaseWindow, CheckAfterSaveChecksTheBillAsShown)
{
    enum Step { SaveTyping, CheckNew, CheckChanged };
    const struct {
        Step step;
        QStringList shown;
    } cases[] = {
        {SaveTyping, {QStringLiteral("保存数据成功!"), QStringLiteral("审核成功！")}},
        {CheckNew, {QStringLiteral("保存并审核成功！")}},
        {CheckChanged, {QStringLiteral("保存数据成功!"), QStringLiteral("保存并审核成功！")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.step));
        zq::ui::MsgBoxHook::clear();
        frmPurRkd *w = receiptStillTyping(false);   // no Enter: the tool is clicked at once
        if (c.step != CheckNew) click(w, "save");
        if (c.step == CheckChanged) w->txtRemark->setText(QStringLiteral("改"));
        click(w, "check");
        EXPECT_EQ(messages(), c.shown);
        const int id = w->InterID();
        ASSERT_GT(id, 0);
        EXPECT_EQ(scalar("select concat_ws('/', h.FCheckerID, h.FSumQty::int, sum(e.FQty)::int, nullif(h.FRemark, '')) "
                         "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                         "where h.FInterID = ? group by h.FInterID",
                         {id})
                      .toString(),
                  c.step == CheckChanged ? QStringLiteral("1/3/3/改") : QStringLiteral("1/3/3"));
        EXPECT_TRUE(w->Checked());
        EXPECT_TRUE(w->imgCheck->isVisibleTo(w));
        EXPECT_FALSE(w->DataChanged());
        EXPECT_FALSE(w->Bill->flex()->isEditing());
        delete w;
        exec("delete from ICStockBillEntry_1; delete from ICStockBillEntry; delete from ICStockBill; delete from WLBill");
    }
}

}  // namespace

namespace {

// 进货日期 chosen in its calendar (opened by a double-click) or typed, and
// 保存 clicked on the tool bar at once: the bill is dated as the box shows,
// and a text that is no date is refused naming the box.
TEST_F(PurchaseWindow, SaveDatesTheBillAsTheDateBoxShows)
{
    const struct {
        const char *name;
        std::function<void(zq::ui::SuperTextbox *)> choose;
        const char *stored;   // empty: nothing stored
        const char *refusal;
    } cases[] = {
        {"calendar",
         [](zq::ui::SuperTextbox *box) {
             QTest::mouseDClick(box->editor(), Qt::LeftButton);
             const auto calendars = box->findChildren<QCalendarWidget *>();
             ASSERT_FALSE(calendars.isEmpty());
             // The key goes where the keyboard sends it: the pop-up's focus.
             QWidget *popup = QApplication::activePopupWidget();
             ASSERT_EQ(popup, calendars.last());
             QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Right);
         },
         "2011-09-21", ""},
        {"typed", [](zq::ui::SuperTextbox *box) { box->editor()->setText(QStringLiteral("2011-09-22")); }, "2011-09-22", ""},
        {"no date", [](zq::ui::SuperTextbox *box) { box->editor()->setText(QStringLiteral("2011-09-31")); }, "", "进货日期"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zq::ui::MsgBoxHook::clear();
        frmPurRkd *w = receiptStillTyping(true);
        c.choose(w->txtDate);
        auto *bar = w->findChild<QToolBar *>();
        QTest::mouseClick(bar->widgetForAction(w->actBar->tool(QStringLiteral("save")).action()), Qt::LeftButton);
        EXPECT_EQ(scalar("select coalesce(string_agg(FDate::date::text, ','), '') from ICStockBill").toString(),
                  QString::fromLatin1(c.stored));
        if (*c.refusal) {
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_TRUE(messages().first().contains(QString::fromUtf8(c.refusal))) << messages().first().toStdString();
        }
        for (QWidget *cal : w->txtDate->findChildren<QCalendarWidget *>()) cal->close();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exec("delete from ICStockBillEntry_1; delete from ICStockBillEntry; delete from ICStockBill; delete from WLBill");
    }
}

}  // namespace
