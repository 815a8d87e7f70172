// The payables balance, the supplier statement and the payables detail as
// the main menu opens them: every balance equals the bill window's, the
// statement runs from the opening debt to it, rows open their own bills,
// the detail gives the same debts with or without cash bills, and a user
// bound to a store is refused.

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "modal.h"
#include "pageset/formatgrid.h"
#include "payables_fixture.h"
#include "purreport/module.h"
#include "purreport/payables.h"
#include "purreport/purreport.h"
#include "reportsuite.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDateEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zq::purreport;
using namespace zq::purreport::Internal;
using namespace payfixture;

namespace {

// The tests share one account set and one module login. The expected figures for supplier A all
// follow from the loaded bills: 1000 opening + 500 - 50 - 320 + 30 + 100 = 1260. A change to the
// fixture's amounts or dates therefore has to be carried through the grids expected below.
class Payables : public zqtest::ReportSuite<Payables> {
protected:
    // googletest runs this once before the first test of the suite, so the data is loaded a single
    // time and anything a test wrote would still be there for the next one.
    static void SetUpTestSuite()
    {
        openAccountSet(payfixture::load);
        zq::pageset::registerFormatGrid();
        registerPurReportComponents();
        // Takes the name under which the windows ask for the bill library, so opening a bill
        // leaves an entry in FakeRunBill::calls instead of showing a window.
        zq::com::Registry::instance().add(QStringLiteral("ZqDj_Ikpnu.RunBill"), [] { return new FakeRunBill; });
    }
    // The module's user, the message log and the call list outlive a test, so each is reset here;
    // otherwise a login as StoreClerk or a recorded bill would leak into the next test.
    void SetUp() override
    {
        login(Boss);
        zq::ui::MsgBoxHook::clear();
        FakeRunBill::calls.clear();
    }
    // Sets the user on the shared module, not on a window: windows that are already open fill as
    // the new user from then on.
    static void login(int user) { loginTo(purModule(), user); }
    // Opens report `id` as the main menu does.
    static std::unique_ptr<QWidget> show(int id, int user)
    {
        auto obj = zq::com::createObject(QStringLiteral("Zq_PurReport_Ikpnu.Report"));
        zq::com::call(obj.get(), QStringLiteral("ShowReport"), {connString, user, QStringLiteral("u"), id});
        // The caller gets the window, which has to outlive obj, as that is released when this
        // function returns.
        std::unique_ptr<QWidget> w(qobject_cast<Report *>(obj.get())->lastWindow());
        // With delete-on-close left on, closing the window would have Qt delete it as well as the
        // unique_ptr.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // Gives each row as its cells joined by '|', in the order of keys. Row 0 holds the headings
    // and is skipped; cells are found by column key, so moving a column does not disturb the
    // expected rows.
    static QStringList grid(const zq::ui::FlexGrid &g, const QStringList &keys)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList cells;
            for (const QString &k : keys) cells << g.TextMatrix(r, g.ColIndex(k));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Asks the database function directly, bypassing the grid, to have an independent figure to
    // compare with. The text has two decimals and no thousands separator: 1260.00 here is 1,260.00
    // in the grid.
    static QString curBal(int supplier)
    {
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("select Amount from sp_GetCurWLBal(?, 2, 0, 0)"), connString, {supplier});
        return rs["Amount"].toCurrency().toString(2);
    }
};

TEST_F(Payables, BalanceOfEachSupplierIsTheBillWindowsAndOpensHisStatement)
{
    auto w = show(11, Boss);
    auto &bal = *qobject_cast<frmRp_QkBal *>(w.get());
    bal.FillData();
    // Supplier C owes nothing and has no row. The last settlement is the refund of 03-06 and the
    // last trade J4 of 03-07; the deleted J5 of 03-08 does not move that date. The total is 1260 -
    // 40 = 1220.
    EXPECT_EQ(grid(*bal.Flex, {"FOrder", "FNumber", "FName", "FAmount", "FEndTradeDate", "FEndSettleDate", "FItemID"}),
              (QStringList{"1|09|供应商A|1,260.00|2024-03-07|2024-03-06|9", "2|10|供应商B|-40.00|||10",
                           "|合计||1,220.00|||"}));
    EXPECT_EQ(curBal(SupA), QStringLiteral("1260.00"));
    EXPECT_EQ(curBal(SupB), QStringLiteral("-40.00"));
    // Refresh builds again from the header.
    bal.actBar_ToolClick(QStringLiteral("refresh"));
    // Headings, A, B and the total: a refresh replaces the rows and does not append to them.
    EXPECT_EQ(bal.Flex->Rows(), 4);

    // The total row has no supplier: nothing opens, and the clerk is told
    // which row to choose.
    bal.Flex->setRow(3);
    // Emptied so that last() below can only be the message of this click.
    zq::ui::MsgBoxHook::clear();
    bal.actBar_ToolClick(QStringLiteral("dzd"));
    EXPECT_EQ(bal.lastStatement(), nullptr);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请先在表中选择一个供应商的行，再查看对帐单！"));
    bal.Flex->setRow(1);
    bal.actBar_ToolClick(QStringLiteral("dzd"));
    // Owned before the assertion, so the window is released on a failure too.
    std::unique_ptr<QWidget> st(bal.lastStatement());
    ASSERT_NE(st, nullptr);
    st->setAttribute(Qt::WA_DeleteOnClose, false);
    auto &dzd = *qobject_cast<frmRp_Dzd *>(st.get());
    EXPECT_EQ(dzd.orgaId(), SupA);
    // The statement starts on the first day of the account set's current period, 2024-03, and runs
    // to today; the loaded bills all lie before that, so it ends on the same 1260.
    EXPECT_EQ(dzd.fromDate(), QDate(2024, 3, 1));
    EXPECT_EQ(dzd.toDate(), QDate::currentDate());
    EXPECT_TRUE(dzd.lblDate->text().startsWith(QStringLiteral("对帐日期：")));
    EXPECT_EQ(dzd.lblOrga->text(), QStringLiteral("供应商:供应商A"));
    dzd.FillData();
    // The last row is the total, whose FEndBal carries the closing balance.
    EXPECT_EQ(dzd.Flex->TextMatrix(dzd.Flex->Rows() - 1, dzd.Flex->ColIndex(QStringLiteral("FEndBal"))),
              QStringLiteral("1,260.00"));
}

TEST_F(Payables, StatementRunsFromTheOpeningDebtToTheBalance)
{
    // FCredit raises the debt and FDebit lowers it, so the refund, a debit of -30, takes 1130 back
    // up to 1160. F1 debits 320, the 300 paid plus the 20 written off. Cash purchase J3 and the
    // deleted J5 and F3 are absent, while J4 with a null FDeleted counts. The one-day case shows
    // that both ends of the range are included: 1000 + 500 - 50 opens at 1450, less 320 gives
    // 1130.
    const struct {
        QDate from, to;
        QStringList rows;   // FDate|FExp|FBillNo|FCredit|FDebit|FEndBal|FInterID
    } cases[] = {
        {{2024, 3, 1},
         {2024, 3, 31},
         {"|期初欠款||||1,000.00|", "2024-03-02|采购进货|J1|500.00|0.00|1,500.00|1", "2024-03-04|采购退货|T2|-50.00|0.00|1,450.00|2",
          "2024-03-05|付款|F1|0.00|320.00|1,130.00|1", "2024-03-06|退款|F2|0.00|-30.00|1,160.00|2",
          "2024-03-07|采购进货|J4|100.00|0.00|1,260.00|4", "|合计||550.00|290.00|1,260.00|"}},
        // The opening is the closing of the day before.
        {{2024, 3, 5},
         {2024, 3, 5},
         {"|期初欠款||||1,450.00|", "2024-03-05|付款|F1|0.00|320.00|1,130.00|1", "|合计||0.00|320.00|1,130.00|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString());
        frmRp_Dzd w;
        w.setCriteria(c.from, c.to, SupA, QStringLiteral("供应商A"));
        w.FillData();
        EXPECT_EQ(grid(*w.Flex, {"FDate", "FExp", "FBillNo", "FCredit", "FDebit", "FEndBal", "FInterID"}), c.rows);
    }
}

TEST_F(Payables, EachRowOpensItsOwnBill)
{
    frmRp_Dzd w;
    w.setCriteria({2024, 3, 1}, {2024, 3, 31}, SupA, QStringLiteral("供应商A"));
    w.FillData();
    // Flex_DblClick acts on the current row, hence setRow first. Seven rows are clicked but five
    // calls come out, each written as bill type and inner id. The type has to come from the row
    // itself, since 112:1 and 13:1 share an id, as do 114:2 and 13:2.
    for (int r = 1; r < w.Flex->Rows(); ++r) {
        w.Flex->setRow(r);
        w.Flex_DblClick();
    }
    // The refund is a payment bill, though a return has the same inner id;
    // the opening and the total open nothing.
    EXPECT_EQ(FakeRunBill::calls, (QStringList{"112:1", "114:2", "13:1", "13:2", "112:4"}));
}

TEST_F(Payables, MenuOpensEachPayablesWindow)
{
    const struct {
        int id;
        const char *window;
    } cases[] = {{11, "frmRp_QkBal"}, {12, "frmRp_Dzd"}, {13, "frmRp_SettleMxb"}};
    for (const auto &c : cases) {
        // Closed before its first activation asks for anything.
        auto w = show(c.id, Clerk);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.window));
        // SetUp logged in Boss, so finding Clerk here proves that ShowReport took over the user it
        // was given.
        EXPECT_EQ(purModule().GetUserID(), Clerk);
    }
}

TEST_F(Payables, StatementDialogSetsSupplierAndPeriod)
{
    frmRp_Dzd dzd;
    // Registered before the click, because the modal dialog holds up actBar_ToolClick until it is
    // closed.
    zqtest::whenModal<frmRp_Dzd_1>([](frmRp_Dzd_1 *d) {
        d->txtFromDate->setDate({2024, 3, 1});
        d->txtToDate->setDate({2024, 3, 31});
        d->txtOrga->setCurrentIndex(d->txtOrga->findText(QStringLiteral("供应商A")));
        d->cmdOK_Click();
    });
    dzd.actBar_ToolClick(QStringLiteral("filter"));
    EXPECT_EQ(dzd.orgaId(), SupA);
    // Compared to the letter: this path writes a full-width colon, whereas a statement opened from
    // the balance window is expected with a plain one.
    EXPECT_EQ(dzd.lblOrga->text(), QStringLiteral("供应商：供应商A"));
    // No FillData is called here: confirming the dialog has to fill the grid by itself.
    EXPECT_EQ(dzd.Flex->TextMatrix(dzd.Flex->Rows() - 1, dzd.Flex->ColIndex(QStringLiteral("FEndBal"))),
              QStringLiteral("1,260.00"));
}

// The dialog opens on the first supplier by code, so its defaults run a
// statement of someone; without a supplier, or with a range that runs
// backwards, it is refused and confirms nothing.
TEST_F(Payables, StatementDialogStartsOnTheFirstSupplierAndRefusesNone)
{
    {
        frmRp_Dzd_1 d;
        EXPECT_EQ(d.txtOrga->currentText(), QStringLiteral("供应商A"));
        d.cmdOK_Click();
        ASSERT_TRUE(d.Isok());
        EXPECT_EQ(d.OrgaID(), SupA);
    }
    const struct {
        const char *what;
        int supplier;   // index in the box, -1 none
        QDate from, to;
        const char *refusal;
    } refused[] = {
        {"no supplier", -1, {2024, 3, 1}, {2024, 3, 31}, "请选择供应商！"},
        {"a range that runs backwards", 0, {2024, 3, 31}, {2024, 3, 1}, "截止日期不能小于起始日期！"},
    };
    // Each case spoils one thing only: the first has a valid range, the second a valid supplier at
    // index 0. A new dialog per case keeps Isok() from carrying over.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        zq::ui::MsgBoxHook::clear();
        frmRp_Dzd_1 d;
        d.txtOrga->setCurrentIndex(c.supplier);
        d.txtFromDate->setDate(c.from);
        d.txtToDate->setDate(c.to);
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
    }
}

TEST_F(Payables, StoreBoundUserIsRefusedAndSeesNothing)
{
    const QString refusal = QStringLiteral("应付帐款不分门店，门店用户不能查询！");
    // Being bound to a store is not enough to be refused: Boss has store 2 as well, but with
    // FManager set, and the other tests read the figures as him.
    login(StoreClerk);
    frmRp_QkBal bal;
    bal.actBar_ToolClick(QStringLiteral("refresh"));
    // One row means the headings alone, so not even a total gives a figure away.
    EXPECT_EQ(bal.Flex->Rows(), 1);
    frmRp_Dzd dzd;
    dzd.setCriteria({2024, 3, 1}, {2024, 3, 31}, SupA, QStringLiteral("供应商A"));
    dzd.actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(dzd.Flex->Rows(), 1);
    frmRp_SettleMxb mxb;
    mxb.setCriteria({2024, 3, 1}, {2024, 3, 31}, true);
    mxb.actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(mxb.Flex->Rows(), 1);
    // One message per window; a second one from the same refresh would fail here.
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 3);
    for (const auto &m : zq::ui::MsgBoxHook::messages()) EXPECT_TRUE(m.prompt.contains(refusal)) << m.prompt.toStdString();
    // An unbound user passes.
    login(Clerk);
    // The window refused above is used again, which shows that the user is checked at each fill
    // and not just when the window is made.
    bal.FillData();
    EXPECT_EQ(bal.Flex->Rows(), 4);
}

TEST_F(Payables, DetailAgreesWithTheBalanceWithOrWithoutCashBills)
{
    // Unlike the balance window, the detail lists settled supplier C with zeros. Counting cash
    // bills adds J3's 200 to both FCredit and FDebit, 550 to 750 and 290 to 490, so FEndBal stays
    // 1260. From 03-05 the purchase and the return move into the opening, 1450, and only J4's 100
    // is left as credit.
    const struct {
        QDate from;
        bool cash;
        QStringList rows;   // FNumber|FBegBal|FCredit|FDebit|FEndBal|FOrgaID
    } cases[] = {
        {{2024, 3, 1},
         false,
         {"09|1,000.00|550.00|290.00|1,260.00|9", "10|-40.00|0.00|0.00|-40.00|10", "11|0.00|0.00|0.00|0.00|11",
          "合计|960.00|550.00|290.00|1,220.00|"}},
        // Cash purchases count on both sides: the debts stay.
        {{2024, 3, 1},
         true,
         {"09|1,000.00|750.00|490.00|1,260.00|9", "10|-40.00|0.00|0.00|-40.00|10", "11|0.00|0.00|0.00|0.00|11",
          "合计|960.00|750.00|490.00|1,220.00|"}},
        // The opening is the closing of the day before.
        {{2024, 3, 5},
         false,
         {"09|1,450.00|100.00|290.00|1,260.00|9", "10|-40.00|0.00|0.00|-40.00|10", "11|0.00|0.00|0.00|0.00|11",
          "合计|1,410.00|100.00|290.00|1,220.00|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + (c.cash ? " cash" : ""));
        frmRp_SettleMxb w;
        w.setCriteria(c.from, {2024, 3, 31}, c.cash);
        w.FillData();
        EXPECT_EQ(grid(*w.Flex, {"FNumber", "FBegBal", "FCredit", "FDebit", "FEndBal", "FOrgaID"}), c.rows);
    }
}

TEST_F(Payables, DetailDialogKeepsTheCashChoiceAndOpensStatements)
{
    frmRp_SettleMxb mxb;
    // Both passes use the same window, so the second also shows that a remembered tick can be
    // taken off again.
    for (bool ticked : {true, false}) {
        zqtest::whenModal<frmRp_SettleMxb_1>([ticked](frmRp_SettleMxb_1 *d) {
            d->txtFromDate->setDate({2024, 3, 1});
            d->txtToDate->setDate({2024, 3, 31});
            d->chkCashBill->setChecked(ticked);
            d->cmdOk->click();
        });
        mxb.actBar_ToolClick(QStringLiteral("filter"));
        EXPECT_EQ(mxb.Flex->TextMatrix(1, mxb.Flex->ColIndex(QStringLiteral("FCredit"))),
                  ticked ? QStringLiteral("750.00") : QStringLiteral("550.00"));
        // Cancelled, the dialog still keeps the box.
        bool seen = false;
        zqtest::whenModal<frmRp_SettleMxb_1>([&](frmRp_SettleMxb_1 *d) {
            // Read before the reject, while the box still shows what the dialog opened with.
            seen = d->chkCashBill->isChecked() == ticked;
            d->reject();
        });
        mxb.actBar_ToolClick(QStringLiteral("filter"));
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(mxb.lblDate->text(), QStringLiteral("查询日期：2024-03-01～2024-03-31"));
    mxb.Flex->setRow(1);
    mxb.actBar_ToolClick(QStringLiteral("dzd"));
    std::unique_ptr<QWidget> st(mxb.lastStatement());
    ASSERT_NE(st, nullptr);
    st->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(qobject_cast<frmRp_Dzd *>(st.get())->orgaId(), SupA);
}

}  // namespace

namespace {

// A supplier paid what his bills show, one bill's amount held to four
// places (1 364.667, shown 1 364.67), and one whose closed month left
// -0.003: both owe nothing and are not listed.
void loadToTheCent(zq::database::AdminSession &s)
{
    // Supplier A has no opening row and starts from 0. Unrounded, his bills less the payment would
    // leave 4364.667 - 4364.67 = -0.003; with each bill rounded first, 3000 + 1364.67 - 4364.67 is
    // exactly 0.
    const char *const statements[] = {
        "delete from t_systemprofile where FKey in ('CurrentYear', 'CurrentPeriod', 'StartYear', 'StartPeriod', "
        "'Closed')",
        "insert into t_systemprofile (FKey, FValue) values ('CurrentYear', '2024'), ('CurrentPeriod', '3'), "
        "('StartYear', '2024'), ('StartPeriod', '2'), ('Closed', '1')",
        "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店')",
        "insert into t_Supplier (FItemID, FNumber, FName) values (9, '09', '供应商A'), (10, '10', '供应商B'), "
        "(11, '11', '供应商C')",
        "insert into t_User (FUserID, FUserName, FManager, FStockID) values (7, 'manager', 1, 0)",
        "insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values "
        "(2024, 3, 2, 10, -0.003), (2024, 3, 2, 11, 5)",
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, FDeleted, FSettleID, "
        "FSumAmount, FSysTime) values "
        "(1, 112, '2024-03-02', 'J1', 1, 9, 0, 1, 3000, '2024-03-02 10:00'), "
        "(2, 112, '2024-03-03', 'J2', 1, 9, 0, 1, 1364.667, '2024-03-03 10:00'), "
        "(3, 112, '2024-03-03', 'J3', 1, 11, 0, 1, 10.005, '2024-03-03 11:00')",
        "insert into WLBill (FInterID, FTranType, FDate, FBillNo, FOrgaID, FSettleAmount, FSumAmount, FOddMent, "
        "FDeleted, FSysTime) values (1, 13, '2024-03-05', 'F1', 9, 4364.67, 4364.67, 0, 0, '2024-03-05 10:00')",
    };
    for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
}

// A suite of its own because the account set is loaded per suite and these amounts would upset the
// figures above. No bill is opened here, so the fake bill library is not registered.
class PayablesToTheCent : public zqtest::ReportSuite<PayablesToTheCent> {
protected:
    static void SetUpTestSuite()
    {
        openAccountSet(loadToTheCent);
        zq::pageset::registerFormatGrid();
        registerPurReportComponents();
    }
    void SetUp() override
    {
        loginTo(purModule(), Boss);
        zq::ui::MsgBoxHook::clear();
    }
    // trim_scale drops trailing zeros but keeps real digits, so a leftover -0.003 would show up
    // where two-decimal formatting would hide it.
    static QString owed(int supplier)
    {
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("select trim_scale(Amount)::text as a from sp_GetCurWLBal(?, 2, 0, 0)"), connString,
                {supplier});
        return rs["a"].toString();
    }
};

TEST_F(PayablesToTheCent, PayingWhatTheBillsShowLeavesNothingOwingAndUnlisted)
{
    EXPECT_EQ(owed(SupA), QStringLiteral("0"));
    EXPECT_EQ(owed(SupB), QStringLiteral("0"));
    // 5 brought forward plus 10.01.
    EXPECT_EQ(owed(SupC), QStringLiteral("15.01"));   // 10.005 owed as 10.01
    auto obj = zq::com::createObject(QStringLiteral("Zq_PurReport_Ikpnu.Report"));
    zq::com::call(obj.get(), QStringLiteral("ShowReport"), {connString, Boss, QStringLiteral("u"), 11});
    std::unique_ptr<QWidget> w(qobject_cast<Report *>(obj.get())->lastWindow());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto &bal = *qobject_cast<frmRp_QkBal *>(w.get());
    bal.FillData();
    QStringList listed;
    // The total row keeps its label in another column, so its FName is empty and it reads
    // "|15.01".
    for (int r = 1; r < bal.Flex->Rows(); ++r)
        listed << bal.Flex->TextMatrix(r, bal.Flex->ColIndex(QStringLiteral("FName"))) + '|'
                      + bal.Flex->TextMatrix(r, bal.Flex->ColIndex(QStringLiteral("FAmount")));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("供应商C|15.01"), QStringLiteral("|15.01")}));   // and the total row
    // The statement reads to the cent, line by line, to nothing owing.
    zq::db::Recordset st;
    // The ordinality keeps the function's own row order inside string_agg. The four values are the
    // balances after the opening, J1, J2 and F1.
    st.Open(QStringLiteral("select string_agg(trim_scale(x.FEndBal)::text, ',' order by x.ordinality) as a from "
                           "Rp_pur_Dzd('2024-03-01', '2024-03-31', 9, 7) with ordinality x"),
            connString);
    EXPECT_EQ(st["a"].toString(), QStringLiteral("0,3000,4364.67,0"));
}

}  // namespace
