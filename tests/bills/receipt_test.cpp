// Member repayments and supplier payments: the debt before and after the
// bill, the save checks in their order, the read-only states of a stored
// bill, checking through the data layer and the question on close.

#include "archive/FrmView.h"
#include "archive/components.h"
#include "archive/viewitem.h"
#include "bills/billwindows.h"
#include "bills/custdata.h"
#include "bills/frmSkd.h"
#include "custbills_fixture.h"
#include "keyboard.h"
#include "modal.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"

#include <QDialog>
#include <QLabel>

namespace {

using namespace zq::bills;
using billstest::CustBillsSuite;
using billstest::PartnerBillRow;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

// Both bill kinds run through the one window class frmSkd; the kind only decides the name it is
// opened under, the partner box in use and the wording. The helpers are static because they keep
// no state: the window passed in and the database hold it all.
class PartnerBills : public CustBillsSuite {
protected:
    // Opens the window of a kind as the bill list opens a row (or a new
    // bill, id 0) and hands it back.
    static frmSkd *open(int kind, int id = 0)
    {
        // Kind 13 is registered under its own name but is still a frmSkd, so the cast in
        // openWindow holds for both names.
        const char *name = kind == 13 ? "frmFkd" : "frmSkd";
        // A new bill is asked for by an empty argument list, not by passing 0.
        return openWindow<frmSkd>(name, id ? QVariantList{id} : QVariantList{});
    }
    // The member's card or the supplier's name, then leaving the box.
    static void choosePartner(frmSkd *w, const QString &text)
    {
        // The window's own kind picks the box, so a test can't fill the supplier box of a member's
        // bill by mistake.
        zq::ui::SuperTextbox *box = w->tranType() == 13 ? w->txtOrga : w->txtVip;
        box->setText(text);
        // Setting the text moves no focus, so the signal is emitted by hand. The debt labels are
        // read right after this helper returns, without any further step by the test.
        emit box->LostFocus();
    }
    static bool toolOn(frmSkd *w, const char *key) { return w->actBar->tool(QLatin1String(key)).Enabled(); }
    static QString money(const char *sql, const QVariantList &values = {})
    {
        // Going through Currency gives the text two decimals whatever scale the column has: 320
        // and 320.0000 both compare as 320.00.
        return zq::Currency::fromVariant(scalar(sql, values)).toString(2);
    }
};

// partnerClass and orga together are the key of the opening balance row in WLBal; word is the
// prefix that both debt labels carry for this kind.
struct DebtCase {
    int kind;
    int partnerClass;
    int orga;
    const char *partnerText;
    const char *word;
};

class DebtBeforeAndAfter : public PartnerBills, public ::testing::WithParamInterface<DebtCase> {};

TEST_P(DebtBeforeAndAfter, LabelsAndTheSavedRowAddUp)
{
    const DebtCase &c = GetParam();
    // The opening debt has to be stored before the partner is chosen, since the label is compared
    // straight afterwards. It belongs to September 2011, the month of the bill date set below.
    exec("insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values (2011, 9, ?, ?, 1000)",
         {c.partnerClass, c.orga});
    zq::bills::SetUserName(QStringLiteral("经理"));
    frmSkd *w = open(c.kind);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblBiller->text(), QStringLiteral("制单人：经理"));
    w->txtDate->setDate(QDate(2011, 9, 20));
    choosePartner(w, QString::fromUtf8(c.partnerText));
    const QString word = QString::fromUtf8(c.word);
    EXPECT_EQ(w->lblBal_BeforeBill->text(), word + QStringLiteral("前欠款：1,000.00"));
    w->txtAmount->setText(QStringLiteral("300"));
    // The odd-ment settles debt just as the amount does: 1000 - 300 - 20 = 680 after the bill, and
    // 300 + 20 = 320 as the settled amount in the stored row.
    w->txtOddMent->setText(QStringLiteral("20"));
    EXPECT_EQ(w->lblBal_AfterBill->text(), word + QStringLiteral("后欠款：680.00"));
    w->txtAcct->setText(QStringLiteral("现金"));

    w->actBar->clickTool(QStringLiteral("save"));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("保存数据成功！"));
    // The filter does half of the checking: a wrong kind, partner, amount, odd-ment or account
    // leaves no row that could give 320.00. Account 5 is the one typed by name as 现金.
    EXPECT_EQ(money("select FSettleAmount from WLBill where FTranType = ? and FOrgaID = ? and FSumAmount = 300 "
                    "and FOddMent = 20 and FAcctID = 5",
                    {c.kind, c.orga}),
              QStringLiteral("320.00"));
    // The balance worked out from the stored rows must agree with what the label promised before
    // the save.
    EXPECT_EQ(partnerBalance(c.kind, c.orga, 0)->toString(2), QStringLiteral("680.00"));
    // A new bill stays new: the window is emptied for the next one, its
    // balance box with it, and says which number it saved.
    EXPECT_EQ(w->lblSaved->text(),
              QStringLiteral("已保存：") +
                  scalar("select FBillNo from WLBill where FTranType = ? and FOrgaID = ?", {c.kind, c.orga}).toString());
    // The prefix 已保存： alone is four characters long. Without this line an empty bill number would
    // make both sides of the comparison above equal and go unnoticed.
    EXPECT_TRUE(w->lblSaved->text().size() > 4);
    EXPECT_EQ(w->lblBal_BeforeBill->text(), word + QStringLiteral("前欠款：0.00"));
    EXPECT_EQ(w->lblBal_AfterBill->text(), word + QStringLiteral("后欠款：0.00"));
    EXPECT_TRUE(w->txtAmount->text().isEmpty());
    EXPECT_EQ(w->lblBiller->text(), QStringLiteral("制单人：经理"));
    EXPECT_FALSE(w->changed());
    EXPECT_TRUE(w->IsOk());
}

// The number 13 has two meanings here: in the first case it is the partner class of kind 23, in
// the second it is the bill kind, whose partner class is 2.
INSTANTIATE_TEST_SUITE_P(Kinds, DebtBeforeAndAfter,
                         ::testing::Values(DebtCase{23, 13, 7, "V007", "收款"}, DebtCase{13, 2, 9, "供应商九", "付款"}));

// The account picker of a payment works as the user's: its 增加 opens the
// record card instead of sending the clerk elsewhere.
TEST_F(PartnerBills, APickersAddOpensTheCard)
{
    zq::archive::registerArchiveComponents();
    frmSkd *w = open(13);
    ASSERT_NE(w, nullptr);
    QString opened;
    // Lookup at the end blocks while the picker is open, so the handlers are set up beforehand.
    // They nest the same way: the one for the card is in place before 增加 is clicked, because that
    // click blocks until the card closes.
    zqtest::whenModal<zq::archive::FrmView>([&](zq::archive::FrmView *view) {
        zqtest::whenModal<QDialog>(
            [&](QDialog *card) {
                opened = card->windowTitle();
                card->close();
            },
            [view](QDialog *d) { return d != view; });
        // Only messages raised by the click on 增加 may count in the check that follows it.
        MsgBoxHook::clear();
        view->actBar()->clickTool(QStringLiteral("new"));
        EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
        view->close();
    });
    w->txtAcct->Lookup();
    // The title is set only inside the inner handler, so a text here proves that the card really
    // came up.
    EXPECT_FALSE(opened.isEmpty());
}

struct RefusalCase {
    int kind;
    const char *partner;   // card or supplier name; empty for none
    const char *amount;
    const char *account;
    QDate date;
    const char *message;
    int icon;
};

class SaveChecks : public PartnerBills, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveChecks, RefuseInTheirOrderAndWriteNothing)
{
    const RefusalCase &c = GetParam();
    frmSkd *w = open(c.kind);
    ASSERT_NE(w, nullptr);
    choosePartner(w, QString::fromUtf8(c.partner));
    w->txtAmount->setText(QString::fromUtf8(c.amount));
    w->txtAcct->setText(QString::fromUtf8(c.account));
    w->txtDate->setDate(c.date);
    // Clearing comes after the boxes are filled, so a message raised while entering an unknown
    // card such as V999 is not counted as a refusal of the save.
    MsgBoxHook::clear();
    EXPECT_FALSE(w->SaveBill(false));
    // Exactly one message means that the checks stop at the first refusal, even where a case has
    // several things wrong.
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
    EXPECT_EQ(mb::iconOf(MsgBoxHook::last().buttons), c.icon);
    EXPECT_EQ(scalar("select count(*) from WLBill").toInt(), 0);
    // A refused save must leave the bill marked as changed, or the window could close without
    // asking about it.
    EXPECT_TRUE(w->changed());
}

// September 2011 is the current month of the test data, as the message for a later date spells
// out.
const QDate InPeriod(2011, 9, 5);

// Cases with several faults pin the order. Kind 13 with nothing filled in complains about the
// amount, so that check precedes the supplier and the account. Kind 23 dated 2011-11-01 without an
// account complains about the date, and its amount of -5 passes: only zero or nothing is refused
// as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveChecks,
    ::testing::Values(
        RefusalCase{23, "", "5", "现金", InPeriod, "请输入会员卡！", mb::Exclamation},
        RefusalCase{23, "V999", "5", "现金", InPeriod, "请输入会员卡！", mb::Exclamation},
        RefusalCase{23, "V007", "0", "现金", InPeriod, "请输入收款金额！", mb::Information},
        RefusalCase{23, "V007", "5", "现金", QDate(2011, 8, 31), "不能修改或录入以前月份的单据！", mb::Information},
        RefusalCase{23, "V007", "-5", "", QDate(2011, 11, 1),
                    "您输入的日期“2011-11-01”比系统的当前月份“2011年9月”大，不允许保存,请先进行月底结帐!",
                    mb::Exclamation},
        RefusalCase{13, "", "", "", InPeriod, "请输入收款金额！", mb::Information},
        RefusalCase{13, "", "5", "现金", InPeriod, "请输入供应商名称！", mb::Information},
        RefusalCase{13, "供应商九", "5", "", InPeriod, "请输入收款帐户！", mb::Exclamation},
        RefusalCase{13, "供应商九", "5", "现金", QDate(2011, 8, 1), "不能输入以前月份的单据！", mb::Information}));

// A payment typed with more places than an amount keeps stays as typed
// and is refused naming the box and the text; nothing is stored.
TEST_F(PartnerBills, APaymentWithSixDecimalsIsRefusedNamingTheBox)
{
    frmSkd *w = open(13);
    ASSERT_NE(w, nullptr);
    choosePartner(w, QStringLiteral("供应商九"));
    w->txtAcct->setText(QStringLiteral("现金"));
    w->txtDate->setDate(InPeriod);
    QLineEdit *edit = w->txtAmount->editor();
    edit->setFocus();
    // The text is typed key by key, not set, because the point is what the box does with
    // keystrokes: all six decimals must survive, neither cut nor rounded, for the refusal to quote
    // them.
    zqtest::typeKeys([edit]() -> QWidget * { return edit; }, QStringLiteral("1000.123456"));
    EXPECT_EQ(w->txtAmount->text(), QStringLiteral("1000.123456"));
    MsgBoxHook::clear();
    EXPECT_FALSE(w->SaveBill(false));
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("付款金额“1000.123456”的小数太多：最多4位小数！"));
    EXPECT_EQ(scalar("select count(*) from WLBill").toInt(), 0);
}

TEST_F(PartnerBills, NextMonthAndNegativeAmountsSave)
{
    frmSkd *w = open(23);
    choosePartner(w, QStringLiteral("V007"));
    w->txtAmount->setText(QStringLiteral("-50"));
    // This is the last day that can be saved: the current month is September, October is still
    // accepted, and 2011-11-01 is refused in the cases above. No account is entered either, and a
    // bill of kind 23 still saves.
    w->txtDate->setDate(QDate(2011, 10, 31));
    EXPECT_TRUE(w->SaveBill(false));
    EXPECT_EQ(money("select FSumAmount from WLBill where FOrgaID = 7 and FDate = date '2011-10-31'"),
              QStringLiteral("-50.00"));
}

struct StateCase {
    const char *name;
    PartnerBillRow row;
    bool editable, check, uncheck, checkedMark, deletedMark;
};

class StoredStates : public PartnerBills, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StoredStates, DecideWhatMayChange)
{
    const StateCase &c = GetParam();
    // The row is written before the window opens, because the state is judged from what is loaded.
    partnerBill(c.row);
    frmSkd *w = open(c.row.kind, c.row.id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtAmount->isEnabled(), c.editable);
    EXPECT_EQ(toolOn(w, "save"), c.editable);
    EXPECT_EQ(toolOn(w, "check"), c.check);
    EXPECT_EQ(toolOn(w, "uncheck"), c.uncheck);
    // isVisibleTo asks whether the mark would show if the window were shown, so the result does
    // not depend on the window being on screen.
    EXPECT_EQ(w->imgCheck->isVisibleTo(w), c.checkedMark);
    EXPECT_EQ(w->imgDeleted->isVisibleTo(w), c.deletedMark);
    // Filling the boxes while loading must not count as an edit, or closing an untouched bill
    // would ask to save it.
    EXPECT_FALSE(w->changed());
}

// Only a plain bill can be edited and checked, and only a checked one can be unchecked. A blanked
// bill, one tied to an order and one from August are closed to all three. The last two carry no
// mark, so the disabled tools are their only sign. The lambda turns the name into the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(
    States, StoredStates,
    ::testing::Values(StateCase{"plain", {.id = 1, .kind = 23, .orga = 7}, true, true, false, false, false},
                      StateCase{"checked", {.id = 2, .kind = 23, .orga = 7, .checker = 1}, false, false, true, true, false},
                      StateCase{"blanked", {.id = 3, .kind = 13, .orga = 9, .deleted = 1}, false, false, false, false, true},
                      StateCase{"deposit", {.id = 4, .kind = 23, .orga = 7, .orderBill = 40}, false, false, false, false, false},
                      StateCase{"earlier", {.id = 5, .kind = 13, .orga = 9, .date = "2011-08-30"}, false, false, false,
                                false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PartnerBills, StoredBillShowsItsValuesAndDebtWithoutItself)
{
    exec("insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values (2011, 9, 2, 9, 5000)");
    partnerBill({.id = 8, .kind = 13, .orga = 9, .amount = "4000", .oddment = "100"});
    frmSkd *w = open(13, 8);
    EXPECT_EQ(w->txtOrga->ItemID(), 9);
    EXPECT_EQ(w->txtAcct->ItemID(), 5);
    EXPECT_EQ(w->txtEmp->ItemID(), 6);
    EXPECT_EQ(w->txtOddMent->value().toString(2), QStringLiteral("100.00"));
    // The stored bill of 4000 + 100 is left out of the debt before it: 5000, then 5000 - 4100 =
    // 900. Counting it in would show 900 before and take it off a second time after.
    EXPECT_EQ(w->lblBal_BeforeBill->text(), QStringLiteral("付款前欠款：5,000.00"));
    EXPECT_EQ(w->lblBal_AfterBill->text(), QStringLiteral("付款后欠款：900.00"));
    EXPECT_EQ(w->lblBiller->text(), QStringLiteral("制单人：经理"));
    // Saving after a memo change keeps the odd-ment and closes the window.
    w->txtMemo->setText(QStringLiteral("改"));
    EXPECT_TRUE(w->SaveBill(false));
    // 4100 proves that the odd-ment was written again; a save that lost it would leave 4000.
    EXPECT_EQ(money("select FSettleAmount from WLBill where FInterID = 8 and FMemo = '改'"), QStringLiteral("4100.00"));
    EXPECT_EQ(shownWindow<frmSkd>("frmFkd"), nullptr);
}

TEST_F(PartnerBills, EditingOnlyTheAccountOrTheCardAsksOnClose)
{
    // The first pair spells out its type because the list's element type is deduced from it; the
    // bare braces then convert to that type.
    for (const auto &[kind, box] : {std::pair{23, "txtAcct"}, {23, "txtVip"}, {13, "txtAcct"}}) {
        SCOPED_TRACE(box);
        // The same bill id is used in each round, so the previous row has to go first.
        exec("delete from WLBill");
        partnerBill({.id = 1, .kind = kind, .orga = kind == 13 ? 9 : 7});
        frmSkd *w = open(kind, 1);
        // LostFocus is not emitted here: changed text alone must be enough to bring up the
        // question.
        w->findChild<zq::ui::SuperTextbox *>(QLatin1String(box))->setText(QStringLiteral("银行"));
        MsgBoxHook::clear();
        // Cancel keeps the window open with its edit, so the same window can be asked a second
        // time; No then lets it close without saving.
        MsgBoxHook::enqueue(mb::Cancel);
        EXPECT_FALSE(w->close());
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("数据已经改变，是否保存改变？"));
        MsgBoxHook::enqueue(mb::No);
        EXPECT_TRUE(w->close());
        // Deleting the window by hand leaves nothing of this round behind when the next one opens
        // its own.
        delete w;
    }
}

TEST_F(PartnerBills, CheckGoesThroughTheBillsState)
{
    partnerBill({.id = 1, .kind = 23, .orga = 7});
    frmSkd *w = open(23, 1);
    // Blanked out by someone else after the window loaded it.
    exec("update WLBill set FDeleted = 1 where FInterID = 1");
    w->actBar->clickTool(QStringLiteral("check"));
    // The window still shows the bill as it was loaded, so the refusal can only come from the
    // stored row. The tools and the mark must then stay as they were, not run ahead of the
    // database.
    EXPECT_EQ(scalar("select FCheckerID from WLBill where FInterID = 1").toInt(), 0);
    EXPECT_TRUE(toolOn(w, "check"));
    EXPECT_FALSE(w->imgCheck->isVisibleTo(w));

    exec("update WLBill set FDeleted = 0 where FInterID = 1");
    // The same window succeeds once the row allows it, without being reopened.
    w->actBar->clickTool(QStringLiteral("check"));
    EXPECT_EQ(scalar("select FCheckerID from WLBill where FInterID = 1").toInt(), 1);
    EXPECT_EQ(w->lblChecker->text(), QStringLiteral("审核：经理"));
    EXPECT_FALSE(w->txtAmount->isEnabled());
    w->actBar->clickTool(QStringLiteral("uncheck"));
    EXPECT_EQ(scalar("select FCheckerID from WLBill where FInterID = 1").toInt(), 0);
    EXPECT_TRUE(w->txtAmount->isEnabled());
    EXPECT_EQ(w->lblChecker->text(), QStringLiteral("审核："));
}

TEST_F(PartnerBills, ABillCheckedMeanwhileIsNotSavedOver)
{
    partnerBill({.id = 1, .kind = 23, .orga = 7});
    frmSkd *w = open(23, 1);
    w->txtMemo->setText(QStringLiteral("改"));
    // Someone else's check arrives after loading, so the window's own state still allows the save
    // and only a look at the stored row can stop it.
    exec("update WLBill set FCheckerID = 2 where FInterID = 1");
    EXPECT_FALSE(w->SaveBill(false));
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("对不起，该单据已经审核，不能删除或修改！"));
    EXPECT_TRUE(w->changed());
    // The old memo shows that nothing was written, while the clerk's text stays in the window as
    // an unsaved change.
    EXPECT_EQ(scalar("select FMemo from WLBill where FInterID = 1").toString(), QStringLiteral("memo"));
}

TEST_F(PartnerBills, AMissingBillSaysSoAndCannotBeSaved)
{
    // A missing id still yields a window, but a locked one, so it cannot be mistaken for a new
    // bill and saved.
    frmSkd *w = open(23, 99);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("单据不存在!"));
    EXPECT_FALSE(toolOn(w, "save"));
    EXPECT_FALSE(w->txtAmount->isEnabled());
}

}  // namespace
