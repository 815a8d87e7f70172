/*
 * Drives the loan, repayment and transfer windows, and the save beneath them, against a test
 * account set whose open month starts out as November 2011. A window is loaded first, then its
 * boxes are filled and its click handler is called directly. The outcome is read from three
 * places: the window's own state, the recorded message boxes, and SQL on CashBill. The prompts are
 * compared as an entire list, so a test that checks them more than once clears MsgBoxHook in
 * between. Several tests change the database behind a window to show that saving and reopening go
 * by the stored bill.
 */
#include "cash_fixture.h"

#include "cash/cashheader.h"
#include "cash/frmJkd.h"
#include "dbcheck.h"
#include "ui/supertextbox.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

#include <memory>

using namespace cashtest;
using zq::cash::frmCash_Db;
using zq::cash::frmJkd;
using zq::ui::ItemRecord;

namespace {

// Passing 0 for emp or acct empties that box instead of picking a record, so a caller can leave
// out one input. The default date lies inside the open month; a date before 2011-11-01 would be
// refused.
void fillLoan(frmJkd &w, int emp, int acct, const QString &amount, const QDate &date = QDate(2011, 11, 5))
{
    // The id in the record is what ends up in the bill; the number and name merely fill the box,
    // so fixed texts serve for whatever id the fixture handed out.
    if (emp) w.txtEmp->setItem(ItemRecord{emp, QStringLiteral("001"), QStringLiteral("张三")});
    else w.txtEmp->setText(QString());
    if (acct) w.txtAcctName->setItem(ItemRecord{acct, QStringLiteral("01"), QStringLiteral("现金")});
    else w.txtAcctName->setText(QString());
    w.txtAmount->setText(amount);
    w.txtDate->setDate(date);
    w.txtExp->setText(QStringLiteral("差旅"));
}

}  // namespace

TEST_F(CashTest, ALoanIsSavedWithItsNumberAndReopenedReadOnlyOnceChecked)
{
    frmJkd w(context());
    w.load();
    // Typed with a thousands separator on purpose: the amount has to arrive in the bill as 1234.5.
    fillLoan(w, emp, cash, QStringLiteral("1,234.5"));
    w.cmdOk_Click();
    EXPECT_TRUE(w.isok());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功！")});
    // The ids are compared inside the SQL and come back as t, because they are known only at run
    // time. concat_ws leaves out NULL arguments, so a column that was not written would shorten
    // the string and fail the comparison. trim_scale drops trailing zeros from the stored amount.
    // The number is JK, the bill date as 111105, and the first count of that day.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FTranType, FBillNo, trim_scale(FSumAmount), FOutAcctID = ?, "
                                    "FManagerID = ?, FItemClassID, FBillerID, FRemark) from CashBill"),
                     {cash, emp}),
              QStringList{QStringLiteral("103/JK111105-001/1234.5/t/t/10/1/差旅")});
    // Ready for the next bill: borrower, account and amount emptied.
    EXPECT_EQ(w.txtEmp->ItemID(), 0);
    EXPECT_EQ(w.txtAmount->text(), QString());

    // There is one bill in the table, so its id can be read without a condition.
    const int id = scalar(QStringLiteral("select FInterID from CashBill")).toInt();
    {
        // The id has to be set before load(), which reads the bill by it. The block ends this
        // window before the bill is marked as checked, so the next one starts from the changed
        // row.
        frmJkd open(context());
        open.setModifyInterID(id);
        open.load();
        EXPECT_FALSE(open.readOnly());
        EXPECT_EQ(open.txtEmp->ItemID(), emp);
        EXPECT_EQ(open.txtAcctName->ItemID(), cash);
        EXPECT_EQ(open.txtBillNo->text(), QStringLiteral("JK111105-001"));
    }
    exec(QStringLiteral("update CashBill set FCheckerID = 1"));
    frmJkd checked(context());
    checked.setModifyInterID(id);
    checked.load();
    EXPECT_TRUE(checked.readOnly());
    // The window is never shown, so isVisible() would be false whatever the stamp's state;
    // isVisibleTo asks whether it would appear once its parent does.
    EXPECT_TRUE(checked.imgCheck->isVisibleTo(&checked));
    EXPECT_FALSE(checked.cmdOk->isEnabled());
}

TEST_F(CashTest, ABillChangedElsewhereMeanwhileIsNotSavedOverAndKeepsWhatWasTyped)
{
    addBill(700, 103, "2011-11-05", "50", 0, cash, emp);
    // Each change runs after the window has loaded the bill and before it saves, so the refusal
    // has to come from a fresh look at the database. In the month closed case period 12 becomes
    // the open one, and the bill's 2011-11-05 then lies before 2011-12-01.
    const struct {
        const char *name;
        const char *meanwhile;
        const char *refusal;
    } cases[] = {
        {"checked", "update CashBill set FCheckerID = 2", "对不起，该单据已经审核，不能删除或修改！"},
        {"blanked out", "update CashBill set FDeleted = 1", "对不起，该单据已经审核，不能删除或修改！"},
        {"month closed", "select zq_SetSetting('CurrentPeriod', '12')", "日期不能小于“2011-12-01”！"},
        {"deleted", "delete from CashBill", "单据不存在!"},
    };
    for (const auto &c : cases) {
        // Bill and period are put back for each case because the changes persist. Without the
        // reset the deleted case, for instance, would start with December open and its November
        // bill already out of range.
        exec(QStringLiteral("delete from CashBill"));
        addBill(700, 103, "2011-11-05", "50", 0, cash, emp);
        exec(QStringLiteral("select zq_SetSetting('CurrentPeriod', '11')"));
        zq::ui::MsgBoxHook::clear();
        frmJkd w(context());
        w.setModifyInterID(700);
        w.load();
        // The window must start out editable; if it were locked from the beginning, a refused save
        // would say nothing about the change made in between.
        ASSERT_FALSE(w.readOnly()) << c.name;
        w.txtAmount->setText(QStringLiteral("80"));
        exec(QString::fromUtf8(c.meanwhile));
        w.cmdOk_Click();
        EXPECT_FALSE(w.isok()) << c.name;
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.refusal)}) << c.name;
        EXPECT_EQ(w.txtAmount->text(), QStringLiteral("80")) << c.name;
        // One comparison covers two outcomes: the row is still there with 50, or it is gone and
        // the list is empty. Either differs from a list holding 80.
        EXPECT_NE(column(QStringLiteral("select trim_scale(FSumAmount)::text from CashBill")),
                  QStringList{QStringLiteral("80")})
            << c.name;
    }
}

// Saving a new bill draws its id and its number from counters. If the insert then fails, those
// draws have to be undone with it, otherwise every failed attempt would leave a gap.
TEST_F(CashTest, AFailedSaveMovesNoCounter)
{
    // The trigger raises before any row enters CashBill, which makes the save fail inside the
    // database, past the checks the window makes on its boxes.
    exec(QStringLiteral("create function zq_test_refuse() returns trigger language plpgsql as "
                        "$$ begin raise exception 'refused by the test'; end $$"));
    exec(QStringLiteral("create trigger zq_test_refuse before insert on CashBill for each row execute function zq_test_refuse()"));
    const QVariant counter = scalar(QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 2"));
    frmJkd w(context());
    w.load();
    fillLoan(w, emp, cash, QStringLiteral("10"));
    w.cmdOk_Click();
    EXPECT_FALSE(w.isok());
    EXPECT_EQ(scalar(QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 2")), counter);
    // No bill number has been drawn in this test before, so a row here could only come from the
    // failed save.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICBillNo")).toInt(), 0);
    EXPECT_EQ(w.txtAmount->text(), QStringLiteral("10"));
}

TEST_F(CashTest, ABillWhoseAccountHasGoneShowsWithThatBoxEmpty)
{
    // The fifth and sixth arguments of addBill are the account paid into and the account paid
    // from. 99999 is the id of no account, so the paying side cannot be found.
    addBill(701, 105, "2011-11-06", "30", bank, 99999, emp);
    frmCash_Db w(context());
    w.Init(701);
    w.load();
    // An unknown account is not a failed load: the other boxes are filled and only the one that
    // cannot be resolved stays at id 0 with no text.
    EXPECT_FALSE(w.loadFailed());
    EXPECT_EQ(w.txtInAcct->ItemID(), bank);
    EXPECT_EQ(w.txtOutAcct->ItemID(), 0);
    EXPECT_EQ(w.txtOutAcct->text(), QString());
    EXPECT_EQ(w.txtEmp->ItemID(), emp);

    // One that is gone altogether says so and cannot be saved over.
    zq::ui::MsgBoxHook::clear();
    frmCash_Db gone(context());
    gone.Init(4242);
    gone.load();
    EXPECT_TRUE(gone.loadFailed());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("单据不存在!")});
    EXPECT_FALSE(gone.cmdSave->isEnabled());
}

TEST_F(CashTest, ALoanOrRepaymentOfACustomerShowsTheCustomerNotAnEmployee)
{
    // Class 1 holds the customers. The id is passed to addBill where the other tests pass an
    // employee.
    const int customer = addRecord(1, "t_Organization", QStringLiteral("C01"), QStringLiteral("华联商厦"));
    // The loan pays out of the account, the repayment comes into it.
    int id = 710;
    for (const int kind : {103, 104}) {
        addBill(id, kind, "2011-11-06", "30", kind == 104 ? cash : 0, kind == 103 ? cash : 0, customer);
        // The class stored in the bill decides where the borrower's id is looked up. A loan to an
        // employee carries 10, as the first test shows; with 1 the same column refers to a
        // customer.
        exec(QStringLiteral("update CashBill set FItemClassID = 1 where FInterID = ?"), {id});
        // The repayment window derives from the loan window, so one pointer type serves both kinds
        // and the checks below are shared. The first pass uses bill 710, the second 711.
        std::unique_ptr<frmJkd> w(kind == 103 ? new frmJkd(context()) : new zq::cash::frmhkd(context()));
        w->setModifyInterID(id);
        w->load();
        EXPECT_FALSE(w->loadFailed()) << kind;
        EXPECT_EQ(w->txtEmp->ItemID(), customer) << kind;
        EXPECT_EQ(w->txtEmp->text(), QStringLiteral("华联商厦")) << kind;
        EXPECT_EQ(w->txtAcctName->ItemID(), cash) << kind;
        ++id;
    }
}

TEST_F(CashTest, BadTransferInputIsRefusedNamingTheBoxAndStoresNothing)
{
    // In the columns in and out, 0 leaves the box untouched, 1 stands for the cash account and 2
    // for the bank. Each row has a single fault, and the prompt must be that fault's message
    // alone. The last row is dated one day before the open month.
    const struct {
        int in, out;
        const char *amount;
        const char *date;
        const char *refusal;
    } cases[] = {
        {0, 1, "5", "2011-11-05", "请输入存入账户！"},
        {1, 0, "5", "2011-11-05", "请取出账户名称！"},
        {1, 1, "5", "2011-11-05", "调入账户和调出账户不能相同！"},
        {1, 2, "", "2011-11-05", "请输入调拨金额！"},
        {1, 2, "5", "2011-10-31", "日期不能小于“2011-11-01”！"},
    };
    for (const auto &c : cases) {
        zq::ui::MsgBoxHook::clear();
        frmCash_Db w(context());
        w.load();
        // Translates the small codes of the table into the ids the fixture created.
        const auto acct = [&](int which) { return which == 1 ? cash : which == 2 ? bank : 0; };
        if (c.in) w.txtInAcct->setItem(ItemRecord{acct(c.in), QStringLiteral("x"), QStringLiteral("x")});
        if (c.out) w.txtOutAcct->setItem(ItemRecord{acct(c.out), QStringLiteral("y"), QStringLiteral("y")});
        w.txtAmount->setText(QString::fromLatin1(c.amount));
        w.txtDate->setDate(QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate));
        w.cmdSave_Click();
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.refusal)}) << c.refusal;
        EXPECT_FALSE(w.isok());
    }
    // Counted once after the loop, so a row stored by any of the five cases would show up here.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 0);

    // A clerk without the right to enter one.
    zq::ui::MsgBoxHook::clear();
    // The input is complete and valid this time, so the missing right is the one thing left to
    // refuse.
    frmCash_Db w(context(2));
    w.load();
    w.txtInAcct->setItem(ItemRecord{cash, QStringLiteral("01"), QStringLiteral("现金")});
    w.txtOutAcct->setItem(ItemRecord{bank, QStringLiteral("02"), QStringLiteral("银行")});
    w.txtAmount->setText(QStringLiteral("5"));
    w.txtDate->setDate(QDate(2011, 11, 5));
    w.cmdSave_Click();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("没有“增加资金调拨单”的权限！")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 0);
}

// A barcode scanned into the amount, or a figure with more decimals than
// money keeps, is refused naming the box, by the window and by the save
// whoever calls it; nothing is stored, no number drawn.
TEST_F(CashTest, AnAmountNoBoxTakesIsRefusedByTheWindowAndTheSave)
{
    frmJkd w(context());
    w.load();
    // Thirteen digits, far above the limit of 10000000000 that the message quotes.
    fillLoan(w, emp, cash, QStringLiteral("6901234567892"));
    w.cmdOk_Click();
    EXPECT_FALSE(w.isok());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("借款金额“6901234567892”超出允许的范围（小于10000000000）！")});

    // These go straight to the save without a window, so it has to refuse by itself. The messages
    // say 金额 here, while the window names its own box 借款金额. The values arrive as a Currency, a
    // double and a text, and each type must be judged.
    const struct {
        QVariant amount;
        const char *refusal;
    } cases[] = {
        {QVariant::fromValue(zq::Currency::fromString(QStringLiteral("6901234567892"))),
         "金额“6901234567892”超出允许的范围（小于10000000000）！"},
        {1.1234567, "金额“1.1234567”的小数太多：最多4位小数！"},
        {QStringLiteral("12a"), "金额“12a”不是数字！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        QString message;
        // Runs the call, returns the number of the error it raised and puts the text into message.
        // All three refusals share one number, so the text is what tells them apart.
        EXPECT_EQ(zqtest::errorNumberOf(
                      [&] {
                          zq::cash::saveCashHeader(context(), 103, 0, QDate(2011, 11, 5),
                                                   {{QStringLiteral("FDate"), QDate(2011, 11, 5)},
                                                    {QStringLiteral("FSumAmount"), c.amount},
                                                    {QStringLiteral("FOutAcctID"), cash}});
                      },
                      &message),
                  13);
        EXPECT_EQ(message, QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 0);
}
