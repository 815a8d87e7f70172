/*
 * Tests the receipt window, the payment window built on it, and the repayment window, from typed
 * boxes to the stored CashBill row and back. Each test loads a window, fills it and calls its save
 * handler directly, then compares the prompts and the row. Bills are also written by SQL and
 * opened by id, to see when a window may edit them, when it locks, and when it refuses to load.
 * The windows differ in which boxes survive a save and whether a typed number is kept, so the
 * expected rows are not interchangeable.
 */
#include "cash_fixture.h"

#include "cash/frmInCome.h"
#include "ui/supertextbox.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace cashtest;
using zq::cash::frmCashOut;
using zq::cash::frmhkd;
using zq::cash::frmInCome;
using zq::ui::ItemRecord;
using zq::ui::MsgBoxHook;

class ReceiptTest : public CashTest {
protected:
    // The base set-up has to run first, since the department is written into the account set it
    // prepares.
    void SetUp() override
    {
        CashTest::SetUp();
        dept = addRecord(14, "t_DepartMent", QStringLiteral("01"), QStringLiteral("财务部"));
    }

    // Sets every box that the checks of a save look at, and empties the account box for 0. That
    // matters where one window goes through several cases: an account left from the case before
    // would hide the missing one. The bill number and the income type are left alone.
    void fill(frmInCome &w, int acct, const QString &amount)
    {
        w.txtDate->setDate(QDate(2011, 11, 5));
        // The text says cash even when the id is the bank's. The stored row holds the id, so a
        // window that saved by name would be caught.
        if (acct) w.txtAcct->setItem(ItemRecord{acct, QStringLiteral("01"), QStringLiteral("现金")});
        else w.txtAcct->setText(QString());
        w.txtAmount->setText(amount);
        w.txtDept->setItem(ItemRecord{dept, QStringLiteral("01"), QStringLiteral("财务部")});
        w.txtManager->setItem(ItemRecord{emp, QStringLiteral("001"), QStringLiteral("张三")});
        w.txtExp->setText(QStringLiteral("租金"));
    }

    int dept = 0;
};

TEST_F(ReceiptTest, ReceiptsAndPaymentsAreSavedWithTheirNumbersAndColumns)
{
    frmInCome in(context());
    in.load();
    // A negative receipt is accepted and stored as -50.
    fill(in, cash, QStringLiteral("-50"));
    // On a new receipt the typed number is not kept: the row below carries the drawn SR111105-001.
    in.txtBillNo->setText(QStringLiteral("typed"));
    in.optType[1]->setChecked(true);
    in.Save_Click();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_TRUE(in.isok());
    // Ready for the next bill: date, department and income type stay.
    EXPECT_EQ(in.txtAcct->ItemID(), 0);
    EXPECT_EQ(in.txtDept->ItemID(), dept);
    EXPECT_TRUE(in.optType[1]->isChecked());

    // The payment window takes the same boxes, but its account lands in FOutAcctID, with 0 in
    // FInAcctID. It leaves the income type at 0.
    frmCashOut out(context());
    out.load();
    fill(out, bank, QStringLiteral("20"));
    out.Save_Click();
    // Sorting by kind puts the receipt, 101, before the payment, 111, so the two expected strings
    // have a fixed order.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FTranType, FBillNo, trim_scale(FSumAmount), FInAcctID, "
                                    "FOutAcctID, FDeptID = ?, FManagerID = ?, FInComeType, FRemark, FBillerID) "
                                    "from CashBill order by FTranType"),
                     {dept, emp}),
              (QStringList{QStringLiteral("101/SR111105-001/-50/%1/0/t/t/1/租金/1").arg(cash),
                           QStringLiteral("111/111105-001/20/0/%1/t/t/0/租金/1").arg(bank)}));
}

TEST_F(ReceiptTest, BadInputIsRefusedNamingTheBox)
{
    frmInCome w(context());
    w.load();
    // The order of the checks is date, account, amount. The first row has all three wrong and must
    // report the date alone; the second has a valid date but neither account nor amount and
    // reports the account. An amount of 0 counts as no amount.
    const struct {
        const char *what;
        int acct;
        const char *amount;
        QDate date;
        const char *message;
    } cases[] = {
        {"before the open month", 0, "", QDate(2011, 10, 31), "日期不能小于“2011-11-01”！"},
        {"no account before no amount", 0, "", QDate(2011, 11, 5), "请输入收入账户！"},
        {"no amount", 1, "", QDate(2011, 11, 5), "请输入收入金额！"},
        {"amount 0", 1, "0", QDate(2011, 11, 5), "请输入收入金额！"},
        {"more decimals than an amount keeps", 1, "150.1234567", QDate(2011, 11, 5), "收入金额“150.1234567”的小数太多：最多4位小数！"},
    };
    // One window serves all the cases, so a refusal must leave it usable for the next attempt.
    for (const auto &c : cases) {
        fill(w, c.acct ? cash : 0, QString::fromUtf8(c.amount));
        w.txtDate->setDate(c.date);
        MsgBoxHook::clear();
        w.Save_Click();
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    }
    // Not one number: refused naming the box.
    fill(w, cash, QStringLiteral("12a"));
    // The recorded prompts are cleared after filling, so whatever follows comes from the save.
    MsgBoxHook::clear();
    w.Save_Click();
    // Asserted, not just expected, because first() on an empty list is undefined.
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("收入金额"))) << prompts().first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 0);
}

TEST_F(ReceiptTest, ABillIsShownByIdAndLockedWhereItMayNotChange)
{
    // A second account with the same name as the fixture's cash account. A window that looked the
    // account up by name could land on the wrong one; the id has to decide.
    const int cash2 = addRecord(11, "t_Account", QStringLiteral("03"), QStringLiteral("现金"));
    addBill(500, 101, "2011-11-05", "30", cash2, 0, emp);
    exec(QStringLiteral("update CashBill set FInComeType = 1, FDeptID = ?"), {dept});
    {
        frmInCome w(context());
        w.setModifyInterID(500);
        w.load();
        EXPECT_FALSE(w.readOnly());
        EXPECT_EQ(w.txtAcct->ItemID(), cash2);
        EXPECT_TRUE(w.optType[1]->isChecked());
        w.txtAmount->setText(QStringLiteral("31.5"));
        // On a bill that already exists a typed number replaces the old one, unlike on a new
        // receipt.
        w.txtBillNo->setText(QStringLiteral("N-1"));
        w.Save_Click();
        EXPECT_TRUE(w.isok());
    }
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FBillNo, trim_scale(FSumAmount), FInAcctID = ?, FDeptID = ?, "
                                    "FInComeType) from CashBill"),
                     {cash2, dept}),
              QStringList{QStringLiteral("N-1/31.5/t/t/1")});
    // Department and account gone: still shown, boxes empty.
    exec(QStringLiteral("delete from t_Item where FItemID in (?, ?)"), {cash2, dept});
    {
        frmInCome w(context());
        w.setModifyInterID(500);
        w.load();
        EXPECT_FALSE(w.loadFailed());
        EXPECT_EQ(w.txtAcct->ItemID(), 0);
        EXPECT_EQ(w.txtBillNo->text(), QStringLiteral("N-1"));
    }
    // A clerk without 403, a checked bill, a payment opened as a receipt.
    const struct {
        const char *what;
        int user;
        const char *change;
        bool readOnly, failed;
    } cases[] = {
        {"clerk without 403", 2, "select 1", true, false},
        {"checked", 1, "update CashBill set FCheckerID = 1", true, false},
        {"not a receipt", 1, "update CashBill set FTranType = 111", true, true},
    };
    // Saving must be disabled in all three cases, whether the bill is merely locked or was not
    // loaded.
    for (const auto &c : cases) {
        exec(QString::fromUtf8(c.change));
        MsgBoxHook::clear();
        frmInCome w(context(c.user));
        w.setModifyInterID(500);
        w.load();
        EXPECT_EQ(w.readOnly(), c.readOnly) << c.what;
        EXPECT_EQ(w.loadFailed(), c.failed) << c.what;
        EXPECT_FALSE(w.cmdSave->isEnabled()) << c.what;
        // A checked bill names its checker beside the stamp.
        if (!c.failed && c.user == 1)
            EXPECT_EQ(w.lblChecker->text(), QStringLiteral("审核:") + scalar(QStringLiteral("select FUserName from t_User "
                                                                                          "where FUserID = 1")).toString())
                << c.what;
    }
}

TEST_F(ReceiptTest, ARepaymentKeepsATypedNumberAndOneMadeByAnotherBillIsOnlyShown)
{
    frmhkd w(context());
    w.load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("职员还款单"));
    EXPECT_EQ(w.txtAcctName->text(), QString());
    w.txtEmp->setItem(ItemRecord{emp, QStringLiteral("001"), QStringLiteral("张三")});
    w.txtAcctName->setItem(ItemRecord{cash, QStringLiteral("01"), QStringLiteral("现金")});
    w.txtAmount->setText(QStringLiteral("300"));
    w.txtDate->setDate(QDate(2011, 11, 5));
    w.txtBillNo->setText(QStringLiteral("HK-手工"));
    // The first save keeps the typed number and draws none, which is why the second bill still
    // gets 001.
    w.cmdOk_Click();
    // A save empties the employee, the account and the amount, so they are filled again. The date
    // stays, and the number box is left as the save left it; had the typed number remained there,
    // the second bill would repeat it.
    w.txtEmp->setItem(ItemRecord{emp, QStringLiteral("001"), QStringLiteral("张三")});
    w.txtAcctName->setItem(ItemRecord{cash, QStringLiteral("01"), QStringLiteral("现金")});
    w.txtAmount->setText(QStringLiteral("1"));
    w.cmdOk_Click();
    // coalesce turns a NULL account into 0; without it concat_ws would drop the value and shift
    // the rest of the string.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FTranType, FBillNo, trim_scale(FSumAmount), FInAcctID = ?, "
                                    "coalesce(FOutAcctID, 0), FManagerID = ?, FItemClassID) from CashBill "
                                    "order by FInterID"),
                     {cash, emp}),
              (QStringList{QStringLiteral("104/HK-手工/300/t/0/t/10"), QStringLiteral("104/HK111105-001/1/t/0/t/10")}));

    // The smallest id belongs to the bill saved first, the one with the typed number.
    const int id = scalar(QStringLiteral("select min(FInterID) from CashBill")).toInt();
    // A value other than 0 here marks a bill that another bill produced. It opens complete, with
    // its account, but cannot be edited or saved.
    exec(QStringLiteral("update CashBill set FRefBillInterID = -1 where FInterID = ?"), {id});
    frmhkd made(context());
    made.setModifyInterID(id);
    made.load();
    EXPECT_TRUE(made.readOnly());
    EXPECT_FALSE(made.cmdOk->isEnabled());
    EXPECT_EQ(made.txtAcctName->ItemID(), cash);
}
