// The cash reports on a real account set: journal, summary and balances
// agree with each other and with the cash engine; hidden accounts stay
// hidden whatever is asked; the loan reports; the profit statement and the
// expense summary, as the windows show them.

#include "cash_fixture.h"

#include "cash/CashBill.h"
#include "cash/cashquery.h"
#include "cash/cashreports.h"
#include "com/registry.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>

using namespace cashtest;
using namespace zq::cash;

namespace {

QString cell(const zq::ui::FlexGrid &g, int row, const char *key)
{
    // Columns are found by key, so a test does not depend on their order in the grid.
    return g.TextMatrix(row, g.ColIndex(QString::fromUtf8(key)));
}

// The rows of a grid below its header, each as its cells of the keys joined by "|".
QStringList rows(const zq::ui::FlexGrid &g, std::initializer_list<const char *> keys, int from = 1)
{
    QStringList out;
    // Row 0 is the header in most of the report grids; a caller whose grid has two header rows
    // passes 2.
    for (int r = from; r < g.Rows(); ++r) {
        QStringList cells;
        for (const char *k : keys) cells << cell(g, r, k);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

const QDate Nov10(2011, 11, 10), Nov30(2011, 11, 30);

// November 2011 open: 现金 opens with 1000.00, takes 500 on the 5th; then in
// the range: a payment of 200, a transfer of 300 to 银行, a loan of 100 to
// 张三 and his repayment of 50. 张三 owed 500 at the month's start.
class CashReports : public CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        // Opening balances of the month. Class 11 rows are accounts, here 1000 in cash; class 10
        // rows are employees, here 500 owed by 张三.
        exec(QStringLiteral("insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal) values "
                            "(2011, 11, 11, ?, 1000), (2011, 11, 10, ?, 500)"),
             {cash, emp});
        // Dated before the range that starts on the 10th, so this receipt never appears as a line
        // and goes into the opening instead: 1000 + 500 = 1500.
        addBill(10, 101, "2011-11-05", "500", cash, 0);
        addBill(11, 111, "2011-11-10", "200", 0, cash);
        // A transfer touches both accounts: it is money out for the cash account and money in for
        // the bank.
        addBill(12, 105, "2011-11-15", "300", bank, cash);
        addBill(13, 103, "2011-11-20", "100", 0, cash, emp);
        addBill(14, 104, "2011-11-25", "50", cash, 0, emp);
        addBill(15, 101, "2011-11-26", "70", cash, 0, 0, 0, 1);   // blanked out: never counts
    }
};

}  // namespace

TEST_F(CashReports, JournalSummaryAndBalancesAgreeWithTheEngine)
{
    frmRp_AcctMxb journal(context());
    // The criteria must be set before FillData, which builds the grid from them.
    journal.takeCriteria(Nov10, Nov30, QStringLiteral("现金"), cash);
    journal.FillData();
    // Each line carries the balance on: 1500 - 200 = 1300, - 300 = 1000, - 100 = 900, + 50 = 950.
    // The last row adds up the two movement columns, 50 in and 600 out, and repeats the closing
    // balance.
    EXPECT_EQ(rows(*journal.Flex, {"FDate", "FExp", "FDebit", "FCredit", "FEndBal", "FBillType"}),
              QStringList({
                  QStringLiteral("|期初结余|||1,500.00|"),
                  QStringLiteral("2011-11-10|||200.00|1,300.00|现金支出单"),
                  QStringLiteral("2011-11-15|||300.00|1,000.00|资金调拨单"),
                  QStringLiteral("2011-11-20|||100.00|900.00|内部借款单"),
                  QStringLiteral("2011-11-25||50.00||950.00|内部还款单"),
                  QStringLiteral("|合计|50.00|600.00|950.00|")}));

    frmRp_AcctHzb summary(context());
    summary.takeCriteria(Nov10, Nov30);
    summary.FillData();
    // The transfer of 300 stands in both rows, once as credit and once as debit, so the totals
    // count it on both sides: 1500 + 350 - 600 = 1250.
    EXPECT_EQ(rows(*summary.Flex, {"FAcctNumber", "FAcctName", "FBegBal", "FDebit", "FCredit", "FEndBal"}),
              QStringList({QStringLiteral("01|现金|1,500.00|50.00|600.00|950.00"),
                           QStringLiteral("02|银行|0.00|300.00|0.00|300.00"),
                           QStringLiteral("合计||1,500.00|350.00|600.00|1,250.00")}));
    // The engine's balance at the range's end is the journal's closing.
    EXPECT_EQ(scalar(QStringLiteral("select FBal::text from zq_CashBalAt('2011-11-30') where FItemClassID = 11 "
                                    "and FItemID = ?"), {cash}).toString(), QStringLiteral("950.0000"));

    // A double click on an account opens its journal for the same range.
    summary.Flex->setRow(1);
    // The caller owns the window that drillDown returns, hence the unique_ptr. Row 1 is the cash
    // account and row 3, after the bank, is the total.
    std::unique_ptr<frmRp_AcctMxb> drilled(summary.drillDown());
    ASSERT_TRUE(drilled);
    EXPECT_EQ(drilled->accountId(), cash);
    EXPECT_EQ(drilled->lblAcctName->text(), QStringLiteral("账户名称：＊01＊现金"));
    summary.Flex->setRow(3);
    EXPECT_FALSE(summary.drillDown());   // the total row opens nothing
}

TEST_F(CashReports, LoanSummaryAndDetail)
{
    // 李四 borrowed before the range and paid back in it.
    addBill(20, 103, "2011-11-02", "80", 0, cash, emp2);
    addBill(21, 104, "2011-11-12", "80", cash, 0, emp2);

    struct Case {
        const char *from, *to, *label;
        QStringList rows;
    };
    // Owed 500, lent 100, repaid 50, which leaves 550. In this summary lending is the debit and
    // repayment the credit.
    const QString zhang = QStringLiteral("001|张三|500.00|100.00|50.00|550.00");
    // An employee's zero is shown as an empty cell, while the total row prints 0.00.
    const QString li = QStringLiteral("002|李四|80.00||80.00|");
    // The bounds are employee numbers and both ends are included; an empty one is open and appears
    // as *** in the label. Where nobody falls into the range the grid has no rows at all, not even
    // a total.
    const Case cases[] = {
        {"", "", "职员范围：（全部职员）", {zhang, li, QStringLiteral("|合计|580.00|100.00|130.00|550.00")}},
        {"002", "", "职员范围：002 ～ ***", {li, QStringLiteral("|合计|80.00|0.00|80.00|0.00")}},
        {"", "001", "职员范围：*** ～ 001", {zhang, QStringLiteral("|合计|500.00|100.00|50.00|550.00")}},
        {"001", "001", "职员范围：001 ～ 001", {zhang, QStringLiteral("|合计|500.00|100.00|50.00|550.00")}},
        {"003", "009", "职员范围：003 ～ 009", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        frmRp_JkHkHzb w(context());
        w.takeCriteria(Nov10, Nov30, QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        w.FillData();
        EXPECT_EQ(w.lblEmp->text(), QString::fromUtf8(c.label));
        // With both employees the totals are 500 + 80 = 580 owed at the start and 50 + 80 = 130
        // repaid.
        EXPECT_EQ(rows(*w.Flex, {"FNumber", "FName", "FBegBal", "FDebit", "FCredit", "FEndBal"}), c.rows);
    }

    // The detail of 张三 from the summary: owed 500, lent 100, repaid 50.
    frmRp_JkHkHzb w(context());
    w.takeCriteria(Nov10, Nov30, QString(), QString());
    w.FillData();
    w.Flex->setRow(1);
    // Passes on the employee of the selected row together with the range. The window is filled by
    // an explicit FillData before its rows are read.
    std::unique_ptr<frmRp_JkMxb> detail(w.drillDown());
    ASSERT_TRUE(detail);
    detail->FillData();
    // The columns are turned round against the summary: here FCredit is what was lent and FDebit
    // what was repaid. The key list is ordered so that lending comes first.
    EXPECT_EQ(rows(*detail->Flex, {"FDate", "FExp", "FCredit", "FDebit", "FEndBal"}),
              QStringList({QStringLiteral("|期初结余|||500.00"), QStringLiteral("2011-11-20||100.00||600.00"),
                           QStringLiteral("2011-11-25|||50.00|550.00"), QStringLiteral("|合计|100.00|50.00|550.00")}));
    // Opened from the summary the label carries the number between stars; a window given its
    // criteria directly words it differently, as the next test shows.
    EXPECT_EQ(detail->lblJkrName->text(), QStringLiteral("借款人：＊001＊张三"));
}

TEST_F(CashReports, LoanDetailOwedLentRepaid)
{
    // Owed 500, lend 200, repay 300: 500, 700, 400.
    addBill(30, 103, "2011-12-03", "200", 0, cash, emp2);
    addBill(31, 104, "2011-12-04", "300", cash, 0, emp2);
    // The balance is recorded for November while the report asks for December, so the opening 500
    // has to be carried over from the earlier month.
    exec(QStringLiteral("insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal) values (2011, 11, 10, ?, 500)"),
         {emp2});
    frmRp_JkMxb w(context());
    w.takeCriteria(QDate(2011, 12, 1), QDate(2011, 12, 31), QStringLiteral("002"), QStringLiteral("李四"), emp2);
    w.FillData();
    // The last row totals the movements, 200 lent and 300 repaid, and ends on the same 400 as the
    // line above it.
    EXPECT_EQ(rows(*w.Flex, {"FCredit", "FDebit", "FEndBal"}),
              QStringList({QStringLiteral("||500.00"), QStringLiteral("200.00||700.00"), QStringLiteral("|300.00|400.00"),
                           QStringLiteral("200.00|300.00|400.00")}));
    EXPECT_EQ(w.lblJkrName->text(), QStringLiteral("借款人名称：(002)李四"));
}

// What a clerk sees of the accounts, by his list of hidden accounts: the
// summary, the balances and a journal asked for by id.
TEST_F(CashReports, HiddenAccountsStayHiddenWhateverIsAsked)
{
    // The list is text with ids separated by commas, as stored with the user. accounts holds the
    // numbers expected in both the summary and the balances; cashJournal tells whether a journal
    // of the cash account shows anything.
    struct Case {
        const char *name;
        int user;
        QString list;
        QStringList accounts;   // what the summary and the balances show
        bool cashJournal;       // the journal of 现金 has rows
    };
    const QString c = QString::number(cash), b = QString::number(bank);
    // The first case gives the manager a list that hides everything, and it is ignored. An id that
    // matches no account (99999) and an entry that is not a number (abc) must not disturb the
    // other entries: in the last case the bank stays hidden and cash stays visible.
    const Case cases[] = {
        {"manager", 1, c + QLatin1Char(',') + b, {"01", "02"}, true},
        {"both", 2, c + QLatin1Char(',') + b, {}, false},
        {"cash", 2, c + QStringLiteral(",99999"), {"02"}, false},
        {"empty", 2, QString(), {"01", "02"}, true},
        {"withText", 2, b + QStringLiteral(",abc"), {"01"}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Written to every user, so the same statement serves the manager and the clerk. The
        // windows are created afterwards, in each pass anew, and so meet the new list.
        exec(QStringLiteral("update t_User set FDisViewAccountID = ?"), {k.list});
        frmRp_AcctHzb summary(context(k.user));
        summary.takeCriteria(Nov10, Nov30);
        summary.FillData();
        QStringList shown;
        // Rows without an account id, such as the total, are passed over; what remains is the list
        // of visible account numbers.
        for (int r = 1; r < summary.Flex->Rows(); ++r)
            if (cell(*summary.Flex, r, "FAcctID").toInt() > 0) shown << cell(*summary.Flex, r, "FAcctNumber");
        EXPECT_EQ(shown, k.accounts);

        frmRp_Bal balances(context(k.user), 11);
        balances.FillData();
        shown.clear();
        for (int r = 1; r < balances.Flex->Rows(); ++r)
            if (cell(*balances.Flex, r, "FItemID").toInt() > 0) shown << cell(*balances.Flex, r, "FNumber");
        EXPECT_EQ(shown, k.accounts);

        // The journal of 现金 typed by id.
        frmRp_AcctMxb journal(context(k.user));
        journal.takeCriteria(Nov10, Nov30, QStringLiteral("现金"), cash);
        journal.FillData();
        // For a hidden account there is not even the opening balance row, since that alone would
        // give away a figure. The grid is left with its header.
        EXPECT_EQ(journal.Flex->Rows() > 1, k.cashJournal);

        // The criteria dialog offers only what the clerk may see.
        frmRp_AcctMxb_1 dialog(context(k.user));
        // The condition before the question mark is the entire "manager or empty list" test, as ||
        // binds tighter than ?:. Such a user gets 0, others get the stored text unchanged, abc
        // included.
        EXPECT_EQ(dialog.DisViewAcctID(), k.user == 1 || k.list.isEmpty() ? QStringLiteral("0") : k.list);
        // An unrestricted user's box has no list items; for a restricted one the visible accounts
        // are listed, one item for each.
        EXPECT_EQ(dialog.txtAcctNumber->listItems().size(),
                  k.user == 1 || k.list.isEmpty() ? 0 : int(k.accounts.size()));
    }
    // Employees' loans are never hidden.
    frmRp_Bal loans(context(2), 10);
    loans.FillData();
    EXPECT_EQ(rows(*loans.Flex, {"FNumber", "FBal"}),
              QStringList({QStringLiteral("001|550.00"), QStringLiteral("002|0.00"), QStringLiteral("合计|550.00")}));
}

// The journal opened from the balances runs over the open month to the later
// of today and its last day, wherever today stands against that month.
TEST_F(CashReports, TheJournalFromTheBalancesEndsAfterItBegins)
{
    // Taken once, so both open months and the expected end are derived from the same day.
    const QDate today = QDate::currentDate();
    // The two months cover both outcomes. If today were 15 June, the month ahead opens on 1 July
    // and the journal ends on 31 July; the month behind opens on 1 April, its last day has passed,
    // and the journal ends on 15 June.
    const QDate ahead = QDate(today.year(), today.month(), 1).addMonths(1);
    const QDate behind = QDate(today.year(), today.month(), 1).addMonths(-2);
    for (const QDate &open : {ahead, behind}) {
        SCOPED_TRACE(open.toString(Qt::ISODate).toStdString());
        // Only this copy of the context gets another open month; the settings in the database stay
        // as they are.
        zq::cash::CashContext ctx = context();
        ctx.curYear = open.year();
        ctx.curPeriod = open.month();
        frmRp_Bal balances(ctx, 11);
        balances.FillData();
        balances.Flex->Select(1, 0);
        std::unique_ptr<frmRp_AcctMxb> journal(balances.drillDown());
        ASSERT_TRUE(journal);
        // The last day of a month is found by going to the first of the next and one day back,
        // which needs no table of month lengths.
        const QDate to = std::max(today, open.addMonths(1).addDays(-1));
        EXPECT_EQ(journal->lblDate->text(), QStringLiteral("日期范围：") + open.toString(QStringLiteral("yyyy-MM-dd"))
                                                + QStringLiteral(" ～ ") + to.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

TEST_F(CashReports, TheJournalDialogAsksForAnAccountOnlyForTheJournal)
{
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary);
        zq::ui::MsgBoxHook::clear();
        frmRp_AcctMxb_1 dialog(context());
        // Init(true) prepares the dialog for the summary over all accounts, Init(false) for the
        // journal of a single one. That flag decides whether an empty account box is acceptable.
        dialog.Init(summary);
        // The first account stands ready; without one the journal asks.
        EXPECT_EQ(dialog.txtAcctNumber->text(), QStringLiteral("现金"));
        dialog.txtAcctNumber->setText(QString());
        dialog.txtFromDate->setDate(Nov10);
        dialog.txtToDate->setDate(Nov30);
        dialog.cmdOK_Click();
        // The same input is accepted for the summary and refused for the journal, so the flag
        // itself is the expected result.
        EXPECT_EQ(dialog.isok(), summary);
        EXPECT_EQ(prompts(), summary ? QStringList() : QStringList{QStringLiteral("请输入查询的账户名称！")});
        if (summary) EXPECT_EQ(dialog.toDate(), Nov30);
    }
    // A date box without a date is refused by its name.
    frmRp_AcctMxb_1 dialog(context());
    // Opened for the summary, which needs no account, so the refusal can only be due to the date.
    dialog.Init(true);
    // There is no month 13, so the text cannot be read as a date.
    dialog.txtToDate->setText(QStringLiteral("2011-13-45"));
    dialog.cmdOK_Click();
    EXPECT_FALSE(dialog.isok());
}

// As the main window's report list calls it: a new window per id, the
// balances and the profit statement one window each.
TEST_F(CashReports, TheReportListOpensTheWindows)
{
    // The object is created by its registered name and driven through calls by method name, as a
    // caller without its type would do it. The cast two lines below is needed to reach
    // lastWindow(), which the test uses to see what was opened.
    auto entry = zq::com::createObject(QStringLiteral("Zqikp_CashMan.CashBill"));
    zq::com::call(entry.get(), "Init", {cs, 1, QStringLiteral("管理员")});
    auto *bill = static_cast<CashBill *>(entry.get());
    struct Case {
        int id;
        const char *window, *caption;
    };
    // Reports 3 and 7 share a window class and differ in the caption, one for accounts and one for
    // loans.
    const Case cases[] = {{1, "frmRp_AcctMxb", "现金日记帐"}, {2, "frmRp_AcctHzb", "现金收支汇总表"},
                          {3, "frmRp_Bal", "现金账户余额表"},    {6, "frmRp_ExpenseHzb", "费用汇总表"},
                          {7, "frmRp_Bal", "借款余额表"},        {8, "frmRp_JkHkHzb", "借款汇总表"},
                          {11, "frmRp_Syb", "营业利润表"}};
    std::vector<std::unique_ptr<QWidget>> opened;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        zq::com::call(entry.get(), "RunReport", {c.id});
        QWidget *w = bill->lastWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.window));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        // These two have one shared window: a second call must return the same one and not open
        // another.
        if (c.id == 3 || c.id == 11) {
            zq::com::call(entry.get(), "RunReport", {c.id});
            EXPECT_EQ(bill->lastWindow(), w);
        }
        // The test takes over each window. opened is declared after entry, so the windows are
        // destroyed before the object that opened them.
        opened.emplace_back(w);
    }
    // Ids that open nothing leave the last window as it was.
    for (int id : {4, 5, 9, 10, 12}) {
        zq::com::call(entry.get(), "RunReport", {id});
        EXPECT_EQ(bill->lastWindow(), opened.back().get());
    }
    // After an operator change the shared balances are the new operator's.
    QWidget *managers = opened[2].get();
    zq::com::call(entry.get(), "Init", {cs, 2, QStringLiteral("出纳")});
    zq::com::call(entry.get(), "RunReport", {3});
    // The assertion also protects the clean-up: were it the same window, it would be stored in
    // opened a second time and deleted twice.
    ASSERT_NE(bill->lastWindow(), managers);
    EXPECT_EQ(static_cast<CashReportWindow *>(bill->lastWindow())->context().userId, 2);
    opened.emplace_back(bill->lastWindow());

    // Report 8 is listed for the cash group.
    EXPECT_EQ(scalar(QStringLiteral("select FReportName from ReportList where FGroupID = 4 and FReportID = 8")).toString(),
              QStringLiteral("职员借(还)款汇总表"));
}

// ---- the profit statement ------------------------------------------------------

namespace {

// September 2011: a sale of 100.00 (cost 60.00) in period 9 at 一店, an
// other income of 20.00 and an expense line of 30.00 of the department 一店.
class ProfitStatement : public CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        // Store and department are different records with the same name. The statement by store
        // puts the income and expenses of department 一店 in the row of store 一店, so the matching
        // names are essential to this data.
        store = addRecord(5, "t_Stock", QStringLiteral("01"), QStringLiteral("一店"));
        store2 = addRecord(5, "t_Stock", QStringLiteral("02"), LongName);
        dept = addRecord(14, "t_DepartMent", QStringLiteral("01"), QStringLiteral("一店"));
        item = addRecord(3, "t_ExpenseItem", QStringLiteral("01"), QStringLiteral("房租"));
        product = scalar(QStringLiteral("select zq_NewItemID()")).toInt();
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (?, 'P1', '衬衫')"), {product});
        sale(100, store, "2011-09-05", "100", "60", "0");
        // Of the two receipts only the one with income type 1 counts as other income. The 999 of
        // type 0 would stand out in any figure it slipped into.
        exec(QStringLiteral("insert into CashBill (FInterID, FTranType, FDate, FSumAmount, FInComeType, FDeptID) "
                            "values (200, 101, '2011-09-10', 20, 1, ?), (201, 101, '2011-09-11', 999, 0, ?)"),
             {dept, dept});
        exec(QStringLiteral("insert into CashBill (FInterID, FTranType, FDate, FSumAmount, FDeptID, FSystem) "
                            "values (202, 102, '2011-09-12', 30, ?, 1)"),
             {dept});
        // The expense is read by its lines, so the bill needs this entry besides its header.
        exec(QStringLiteral("insert into CashBillEntry (FInterID, FEntryID, FItemID, FAmount) values (202, 0, ?, 30)"),
             {item});
    }
    // Writes a stock bill with one line. A null pointer for deleted stores NULL, which is a
    // different case from 0 and has to be tested separately. The year is fixed at 2011 and the
    // period is taken from the date, which is why the date is bound twice.
    void sale(int id, int stock, const char *date, const char *amount, const char *cost, const char *deleted)
    {
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FOutStockID, FDeleted) "
                            "values (?, 99, ?::date, 2011, extract(month from ?::date), ?, ?::smallint)"),
             {id, QLatin1String(date), QLatin1String(date), stock, deleted ? QVariant(QLatin1String(deleted)) : QVariant()});
        exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FAmount, FCost) "
                            "values (?, 0, ?, ?::numeric, ?::numeric)"),
             {id, product, QLatin1String(amount), QLatin1String(cost)});
    }
    // Opens a fresh window for the given user over September 2011 and returns the figures. As a
    // side effect it records in hidden whether the three columns that reveal cost are hidden, so
    // hidden describes the latest run.
    QStringList run(int user, const QString &total, const QString &stock = QStringLiteral("(全部)"))
    {
        frmRp_Syb w(context(user));
        w.takeCriteria(QDate(2011, 9, 1), QDate(2011, 9, 30), total, stock);
        w.FillData();
        hidden.clear();
        for (const char *k : {"FCost", "FProfit", "FNetProfit"}) hidden << w.Flex->ColHidden(w.Flex->ColIndex(QLatin1String(k)));
        return rows(*w.Flex, {"FTotalName", "FInCome", "FCost", "FProfit", "FOtherIncome", "FSaleExpense", "FNetProfit"});
    }

    // Thirty characters, long enough to expose a place that cuts names short. It is initialised
    // with the object and therefore ready when SetUp uses it.
    const QString LongName = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    int store = 0, store2 = 0, dept = 0, item = 0, product = 0;
    QList<bool> hidden;
};

}  // namespace

TEST_F(ProfitStatement, TheSeptemberExample)
{
    // Profit is 100 - 60 = 40; with 20 of other income and 30 of expenses the net profit is 40 +
    // 20 - 30 = 30.
    EXPECT_EQ(run(1, QStringLiteral("月份")),
              QStringList({QStringLiteral("2011年09月|100.00|60.00|40.00|20.00|30.00|30.00"),
                           QStringLiteral("★合计★|100.00|60.00|40.00|20.00|30.00|30.00")}));
    EXPECT_EQ(run(1, QStringLiteral("季度")).value(0), QStringLiteral("2011年3季度|100.00|60.00|40.00|20.00|30.00|30.00"));
    // A grouping the statement does not know yields no rows, not even the total.
    EXPECT_EQ(run(1, QStringLiteral("其他")), QStringList());
}

TEST_F(ProfitStatement, SalesInForceLongStoreNamesBoundUsersAndTheCostRight)
{
    sale(101, store2, "2011-09-06", "50.005", "10", nullptr);   // FDeleted NULL: in force
    sale(102, store2, "2011-09-07", "40", "10", "1");           // blanked out
    // Half a cent that tells the order of rounding: 50.005 + 0.005 is 50.01, whereas rounding each
    // sale first would give 50.02.
    sale(103, store2, "2011-09-08", "0.005", "0", "0");
    const QString longRow = LongName + QStringLiteral("|50.01|10.00|40.01|||40.01");
    // The blanked-out 40 is in no figure. The long-named store has no department of its name, so
    // other income and expenses are empty and its net profit equals its profit. In the total 30.00
    // + 40.01 gives 70.01.
    EXPECT_EQ(run(1, QStringLiteral("专卖店")),
              QStringList({longRow, QStringLiteral("一店|100.00|60.00|40.00|20.00|30.00|30.00"),
                           QStringLiteral("★合计★|150.01|70.00|80.01|20.00|30.00|70.01")}));
    EXPECT_EQ(hidden, QList<bool>({false, false, false}));

    // A clerk bound to the long-named store sees it alone, whatever he names,
    // and not another store of the same name.
    const int twin = addRecord(5, "t_Stock", QStringLiteral("03"), LongName);
    // The sale of the namesake would raise the row to 57.01 if the clerk's store were matched by
    // name.
    sale(104, twin, "2011-09-09", "7", "1", "0");
    // Binds the clerk to a store by id. From then on the store he asks for, 一店 below, has no
    // effect.
    exec(QStringLiteral("update t_User set FStockID = ? where FUserID = 2"), {store2});
    exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, '188', '1')"));
    EXPECT_EQ(run(2, QStringLiteral("专卖店"), QStringLiteral("一店")),
              QStringList({longRow, QStringLiteral("★合计★|50.01|10.00|40.01|0.00|0.00|40.01")}));

    // Without 188 cost and what shows it are empty and hidden.
    exec(QStringLiteral("delete from t_Grant where FUserID = 2"));
    EXPECT_EQ(run(2, QStringLiteral("专卖店")),
              QStringList({LongName + QStringLiteral("|50.01|||||"), QStringLiteral("★合计★|50.01|||0.00|0.00|")}));
    EXPECT_EQ(hidden, QList<bool>({true, true, true}));
}

TEST_F(ProfitStatement, TheDialogRemembersItsChoices)
{
    {
        // The block destroys the first dialog before the second is created, so what the second
        // shows must have been kept outside of it.
        frmRp_Syb_1 d(context());
        EXPECT_EQ(d.cmbStockName->itemText(0), QStringLiteral("(全部)"));
        d.cmbTotal->setEditText(QString());
        d.cmdOK_Click();
        EXPECT_FALSE(d.isok());
        EXPECT_EQ(prompts().value(0), QStringLiteral("请选择汇总依据！"));
        // Index 2 is the grouping by month. Among the stores index 0 is the entry for all of them,
        // so 1 is the first real store.
        d.cmbTotal->setCurrentIndex(2);
        d.cmbStockName->setCurrentIndex(1);
        d.dtpFromDate->setDate(QDate(2011, 9, 1));
        d.cmdOK_Click();
        EXPECT_TRUE(d.isok());
        EXPECT_EQ(d.TotalName(), QStringLiteral("月份"));
        EXPECT_EQ(d.StockName(), QStringLiteral("一店"));
    }
    frmRp_Syb_1 again(context());
    EXPECT_EQ(again.cmbTotal->currentText(), QStringLiteral("月份"));
    EXPECT_EQ(again.cmbStockName->currentText(), QStringLiteral("一店"));
    EXPECT_EQ(again.dtpFromDate->date(), QDate(2011, 9, 1));
}

// ---- the expense summary -------------------------------------------------------

namespace {

// Expense items 01.01 房租 and 01.02 电费 under the group 01 固定费用, 02
// 变动费用 another group; bills of March 2011 and March 2012.
class ExpenseSummary : public CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        group(QStringLiteral("01"), QStringLiteral("固定费用"));
        group(QStringLiteral("02"), QStringLiteral("变动费用"));
        rent = addRecord(3, "t_ExpenseItem", QStringLiteral("01.01"), QStringLiteral("房租"));
        power = addRecord(3, "t_ExpenseItem", QStringLiteral("01.02"), QStringLiteral("电费"));
        bill(300, "2011-03-05", "2011年03月", {{rent, "100"}, {power, "50"}});
        bill(301, "2012-03-06", "2012年03月", {{rent, "300"}});
        bill(302, "2012-03-07", "2012年03月", {{power, "25"}});
    }
    // A group is a t_Item row with FDetail 0. The items added after it are tied to it by their
    // codes, 01.01 and 01.02 under 01.
    void group(const QString &number, const QString &name)
    {
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail, FLevel) "
                            "values (zq_NewItemID(), 3, ?, ?, 0, 0, 0)"),
             {number, name});
    }
    // Writes an expense bill whose header amount is 0 while its lines carry the money, so a report
    // that read the header would show nothing. The month is stored as text and has to be passed to
    // match the date.
    void bill(int id, const char *date, const char *month, std::initializer_list<std::pair<int, const char *>> lines)
    {
        exec(QStringLiteral("insert into CashBill (FInterID, FTranType, FDate, FMonth, FYear, FSumAmount) "
                            "values (?, 102, ?::date, ?, extract(year from ?::date), 0)"),
             {id, QLatin1String(date), QString::fromUtf8(month), QLatin1String(date)});
        // Line numbers start at 0 and go up within the bill, following the order of the list.
        int entry = 0;
        for (const auto &l : lines)
            exec(QStringLiteral("insert into CashBillEntry (FInterID, FEntryID, FItemID, FAmount) values (?, ?, ?, ?::numeric)"),
                 {id, entry++, l.first, QLatin1String(l.second)});
    }
    // t1 groups the rows and t3 spreads the amounts across columns; the second row grouping is
    // left empty. Unlike rows(), this reads every row from 0, so the two header rows are compared
    // too, and column 2 is left out.
    QStringList run(const QString &t1, const QString &t3)
    {
        frmRp_ExpenseHzb w(context());
        w.takeCriteria(QDate(2011, 1, 1), QDate(2012, 12, 31), t1, QString(), t3, {}, QString());
        w.FillData();
        QStringList out;
        for (int r = 0; r < w.Flex->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w.Flex->Cols(); ++c)
                if (c != 2) cells << w.Flex->TextMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    int rent = 0, power = 0;
};

}  // namespace

TEST_F(ExpenseSummary, GroupingsSharesAndNothingWritten)
{
    // A checksum over every column of every expense item, in a fixed order so that equal data
    // gives equal text. Comparing it after the runs proves that the report did not write to the
    // table.
    const QString before = scalar(QStringLiteral("select md5(string_agg(t::text, ',' order by FItemID)) from t_ExpenseItem t")).toString();
    struct Case {
        const char *t1, *t3;
        QStringList grid;
    };
    // A share is the part of its own column's total: rent is 100 of 400, or 25.00%, and power 50
    // of 75, or 66.67%. In the last case no group of a second level exists, so the amounts gather
    // in one column without a name.
    const Case cases[] = {
        {"日期", "费用项目",
         {"序号|日期|房租|房租|电费|电费", "序号|日期|金额|占比|金额|占比", "1|2011-03-05|100.00|25.00%|50.00|66.67%",
          "2|2012-03-06|300.00|75.00%||", "3|2012-03-07|||25.00|33.33%", "|合计|400.00|100.00%|75.00|100.00%"}},
        {"月份", "年度",
         {"序号|月份|2011|2011|2012|2012", "序号|月份|金额|占比|金额|占比", "1|2011年03月|150.00|100.00%||",
          "2|2012年03月|||325.00|100.00%", "|合计|150.00|100.00%|325.00|100.00%"}},
        {"费用分类1", "费用分类2",
         {"序号|费用分类1||", "序号|费用分类1|金额|占比", "1|固定费用|475.00|100.00%", "|合计|475.00|100.00%"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t1);
        EXPECT_EQ(run(QString::fromUtf8(c.t1), QString::fromUtf8(c.t3)), c.grid);
    }
    EXPECT_EQ(scalar(QStringLiteral("select md5(string_agg(t::text, ',' order by FItemID)) from t_ExpenseItem t")).toString(),
              before);

    // 电费 moved under 变动费用, 房租 gone: the next run shows it at once.
    exec(QStringLiteral("update t_ExpenseItem set FNumber = '02.01' where FItemID = ?"), {power});
    exec(QStringLiteral("delete from t_ExpenseItem where FItemID = ?"), {rent});
    // The lines of the deleted rent item keep their 400. They are shown in a row without a group
    // name and under the column 空, so the totals still cover all the money.
    EXPECT_EQ(run(QStringLiteral("费用分类1"), QStringLiteral("费用项目")),
              QStringList({"序号|费用分类1|电费|电费|空|空", "序号|费用分类1|金额|占比|金额|占比",
                           "1||||400.00|100.00%", "2|变动费用|75.00|100.00%||", "|合计|75.00|100.00%|400.00|100.00%"}));
}

TEST_F(ExpenseSummary, GroupsTakeWholeCodeSegmentsOnly)
{
    // Groups 1 and 11; 2 with the lower groups 2.1 and 2.11. Each item
    // belongs to the group whose code is a whole segment prefix of its own.
    const int two = scalar(QStringLiteral("select zq_NewItemID()")).toInt();
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail, FLevel) values "
                        "(zq_NewItemID(), 3, '1', '一', 0, 0, 0), (zq_NewItemID(), 3, '11', '十一', 0, 0, 0), "
                        "(?, 3, '2', '二', 0, 0, 0), (zq_NewItemID(), 3, '2.1', '二点一', ?, 0, 1), "
                        "(zq_NewItemID(), 3, '2.11', '二点十一', ?, 0, 1)"),
         {two, two, two});
    // A plain text prefix would go wrong twice: 11.01 begins with 1, and 2.11.01 begins with 2.1.
    // Compared segment by segment they belong to 11 and to 2.11.
    const struct {
        const char *number;
        const char *amount;
    } items[] = {{"1.01", "10"}, {"11.01", "20"}, {"2.1.01", "30"}, {"2.11.01", "40"}};
    int entry = 0;
    exec(QStringLiteral("insert into CashBill (FInterID, FTranType, FDate, FMonth, FYear, FSumAmount) "
                        "values (310, 102, '2012-05-02', '2012年05月', 2012, 100)"));
    for (const auto &i : items) {
        const int id = addRecord(3, "t_ExpenseItem", QString::fromLatin1(i.number), QString::fromLatin1(i.number));
        exec(QStringLiteral("insert into CashBillEntry (FInterID, FEntryID, FItemID, FAmount) values (310, ?, ?, ?::numeric)"),
             {entry++, id, QLatin1String(i.amount)});
    }
    Report report(context());
    // The query is called directly, without the window. May 2012 keeps the bills of the set-up out
    // of the range.
    auto rs = report.Rp_ExpenseHzb(QDate(2012, 5, 1), QDate(2012, 5, 31), {}, QStringLiteral("费用分类1"),
                                   QStringLiteral("费用分类2"), QString());
    QStringList got;
    // Walks the record set to its end. FTotal2 is empty where the item's group has no lower level.
    for (; !rs->Eof(); rs->MoveNext())
        got << QStringList{rs->Fields(QStringLiteral("FTotal1")).Value().toString(),
                           rs->Fields(QStringLiteral("FTotal2")).Value().toString(),
                           rs->Fields(QStringLiteral("FAmount")).toCurrency().toString()}
                   .join(QLatin1Char('|'));
    EXPECT_EQ(got, (QStringList{"一||10", "二|二点一|30", "二|二点十一|40", "十一||20"}));
}

TEST_F(ExpenseSummary, ASortByHeaderKeepsTheTotalRowLastAndRenumbers)
{
    frmRp_ExpenseHzb w(context());
    // The window lives on the stack, so Qt must not delete it when it closes.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.takeCriteria(QDate(2011, 1, 1), QDate(2012, 12, 31), QStringLiteral("日期"), QString(), QStringLiteral("费用项目"),
                   {}, QString());
    w.FillData();
    w.show();
    // The click below needs real cell positions, so the test waits until the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Each expense item has its own amount column, whose key ends in the item's name.
    const int rentAmount = w.Flex->ColIndex(QStringLiteral("FAmount_房租"));
    // Row 1 is the second of the two header rows, the one that tells amount from share.
    const QRect header = w.Flex->cellRectPx(1, rentAmount);
    // An empty rectangle would send the click somewhere else and the sort would never start.
    ASSERT_FALSE(header.isEmpty());
    QTest::mouseClick(w.Flex->viewport(), Qt::LeftButton, {}, header.center());
    // The click sorts by rent upwards: the day without rent comes first, then 100 and 300. The
    // order numbers are given anew from 1. The total of 400 stays at the end because it does not
    // take part in the sort.
    EXPECT_EQ(rows(*w.Flex, {"FOrder", "FTotal1", "FAmount_房租", "FAmountRate_房租", "FAmount_电费"}, 2),
              QStringList({QStringLiteral("1|2012-03-07|||25.00"), QStringLiteral("2|2011-03-05|100.00|25.00%|50.00"),
                           QStringLiteral("3|2012-03-06|300.00|75.00%|"), QStringLiteral("|合计|400.00||75.00")}));
}

TEST_F(ExpenseSummary, AnEmptyRangeSaysSo)
{
    // No bill is dated in 2013, so the range is valid and merely empty.
    frmRp_ExpenseHzb w(context());
    w.takeCriteria(QDate(2013, 1, 1), QDate(2013, 12, 31), QStringLiteral("部门"), QString(), QStringLiteral("日期"), {},
                   QString());
    w.FillData();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("没有数据！")});
    // What remains is a bare grid of two rows and two columns, without a total row.
    EXPECT_EQ(w.Flex->Rows(), 2);
    EXPECT_EQ(w.Flex->Cols(), 2);
}

TEST_F(ExpenseSummary, TheDialogRefusesWhatTheQueryDoesNotKnow)
{
    struct Case {
        const char *t1, *t2, *t3, *message;
    };
    // The first and third groupings are required, the second may stay empty. A word that is not a
    // known grouping is refused with the same message as an empty box. A null message marks the
    // case that is accepted.
    const Case cases[] = {
        {"", "", "部门", "请选择汇总依据1！"},
        {"部门", "", "", "请横向汇总依据！"},
        {"部门", "门店", "日期", "请选择汇总依据2！"},
        {"部门x", "", "日期", "请选择汇总依据1！"},
        {"部门", "", "日期", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t1);
        zq::ui::MsgBoxHook::clear();
        // A new dialog may come up with earlier choices in its boxes, so all three are set in
        // every case.
        frmRp_ExpenseHzb_1 d(context());
        d.txtTotal1->setText(QString::fromUtf8(c.t1));
        d.txtTotal2->setText(QString::fromUtf8(c.t2));
        d.txtTotal3->setText(QString::fromUtf8(c.t3));
        d.cmdOk_Click();
        EXPECT_EQ(d.isok(), c.message == nullptr);
        EXPECT_EQ(prompts().value(0), c.message ? QString::fromUtf8(c.message) : QString());
    }
    // The groupings shown last come back, a cancelled dialog's too.
    frmRp_ExpenseHzb_1 again(context());
    EXPECT_EQ(again.txtTotal1->text(), QStringLiteral("部门"));
    EXPECT_EQ(again.txtTotal3->text(), QStringLiteral("日期"));
}
