/*
 * Runs the expense bill from the data layer up to the windows: CashBillData::SaveExpense writes a
 * header to CashBill and its lines to CashBillEntry, and frmExpense and frmCashBillList show,
 * copy, change and print the result. Data layer tests build a recordset with lines(), store it
 * with save(), and read the tables back as slash-joined strings. A refusal comes back as text from
 * failure() when the data layer throws, or from prompts() when a window reports it. The prompt
 * record is shared, so it is cleared before a step whose messages are compared. The window tests
 * call Init, where a bill is wanted, before load.
 */
#include "cash_fixture.h"

#include "cash/CashBillData.h"
#include "cash/TDPrint.h"
#include "cash/expensegrid.h"
#include "cash/frmCashBillList.h"
#include "cash/frmExpense.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "pdftext.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "keyboard.h"

#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLabel>

using namespace cashtest;
using zq::cash::CashBillData;
using zq::cash::frmExpense;
using zq::ui::MsgBoxHook;

class ExpenseTest : public CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        // 9001 is a group (FDetail 0) and gets no row in t_ExpenseItem; 9002 hangs below it and
        // 9004 stands at the top level. That gives both forms of a name: 9002 shows as 办公－纸张,
        // parent first, and 9004 as plain 杂费.
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                            "(9001, 3, '01', '办公', 0, 0), (9002, 3, '01.01', '纸张', 9001, 1), "
                            "(9004, 3, '02', '杂费', 0, 1)"));
        exec(QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName, FObjClassID) values "
                            "(9002, '01.01', '纸张', 0), (9004, '02', '杂费', 0)"));
        dept = addRecord(14, "t_DepartMent", QStringLiteral("01"), QStringLiteral("财务部"));
    }

    // Lines as the grid hands them over.
    static zq::db::RecordsetPtr lines(std::initializer_list<std::pair<int, const char *>> rows)
    {
        // Built in memory, without a connection. The fields are appended before Open, and each
        // pair becomes one row with a fixed remark and no object (FObjItemID 0). An empty list
        // gives an open recordset without rows, which the "no lines" case needs as something
        // different from a null pointer.
        auto rs = std::make_shared<zq::db::Recordset>();
        rs->Fields().Append(QStringLiteral("FItemID"), zq::db::DataType::Integer);
        rs->Fields().Append(QStringLiteral("FExp"), zq::db::DataType::VarChar, 255);
        rs->Fields().Append(QStringLiteral("FAmount"), zq::db::DataType::Currency);
        rs->Fields().Append(QStringLiteral("FObjItemID"), zq::db::DataType::Integer);
        rs->Open();
        for (const auto &r : rows) {
            rs->AddNew();
            rs->Fields(QStringLiteral("FItemID")) = r.first;
            rs->Fields(QStringLiteral("FExp")) = QStringLiteral("摘要");
            // The amount is passed as text and parsed straight to Currency, so 12.345 does not go
            // through a binary double and can be compared exactly after the save.
            rs->Fields(QStringLiteral("FAmount")) = QVariant::fromValue(zq::Currency::fromString(QLatin1String(r.second)));
            rs->Fields(QStringLiteral("FObjItemID")) = 0;
            rs->Update();
        }
        // Adding rows leaves the cursor at the last one, so it goes back to the first for a reader
        // that walks forward. With no rows there is no first record to move to.
        if (rs->RecordCount() > 0) rs->MoveFirst();
        return rs;
    }

    // An oldId of 0 stores a new bill; another value changes that bill, and the id is returned in
    // both cases. The user goes in twice, as the context whose rights are checked and as the
    // biller. An empty no lets the save assign the number, a filled one is stored as given.
    int save(const QDate &date, int oldId, const zq::db::RecordsetPtr &rows, int user = 1, const QString &no = {})
    {
        return CashBillData(context(user)).SaveExpense(date, cash, emp, QStringLiteral("备注"), user, oldId, rows, dept,
                                                        no);
    }

    // Turns a thrown zq::Error into "number description", and gives an empty string when the step
    // went through. Another type of exception is not caught here and fails the test by itself.
    static QString failure(const std::function<void()> &step)
    {
        try {
            step();
        } catch (const zq::Error &e) {
            // The description goes in last, so a percent sign in a database message is not taken
            // for a placeholder.
            return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        return {};
    }

    // One string per bill: id, number, sum, checker, system flag, system time, then the lines as
    // entry:amount. A bill with one line of 7.5 ends in "/0:7.5". Two calls compared show whether
    // a refused save touched a header or a line.
    QStringList state()
    {
        // concat_ws leaves out nulls, which would shift the later parts, so checker and system
        // flag are coalesced to 0 and keep their places.
        return column(QStringLiteral(
            "select concat_ws('/', b.FInterID, b.FBillNo, trim_scale(b.FSumAmount), coalesce(b.FCheckerID, 0), "
            "coalesce(b.FSystem, 0), b.FSysTime, (select string_agg(e.FEntryID || ':' || trim_scale(e.FAmount), ',' "
            "order by e.FEntryID) from CashBillEntry e where e.FInterID = b.FInterID)) from CashBill b order by 1"));
    }

    int dept = 0;
};

TEST_F(ExpenseTest, ANewExpenseBillTakesItsNumberMonthAndQuarter)
{
    // A date before the first day of the open month is refused, so March has to be the current
    // period before a bill of 5 March can be saved.
    setSetting("CurrentPeriod", 3);
    const int id = save(QDate(2011, 3, 5), 0, lines({{9002, "12.345"}, {9004, "0.655"}}));
    EXPECT_GT(id, 0);
    // The sum is 12.345 + 0.655 = 13.000, which trim_scale shows as 13. The number is FY, the date
    // as yymmdd and a three-digit counter. The comparisons with bound ids come out as t, so the
    // expected text holds no generated id.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FInterID = ?, FTranType, FBillNo, trim_scale(FSumAmount), "
                                    "FYear, FMonth, FSeason, FOutAcctID = ?, FDeptID = ?, FManagerID = ?, FBillerID, "
                                    "FSysTime is not null) from CashBill"),
                     {id, cash, dept, emp}),
              QStringList{QStringLiteral("t/102/FY110305-001/13/2011/2011年03月/2011年1季度/t/t/t/1/t")});
    // Lines numbered from 0, amounts exact.
    EXPECT_EQ(column(QStringLiteral("select FEntryID || ':' || FItemID || ':' || trim_scale(FAmount) from CashBillEntry "
                                    "order by FEntryID")),
              (QStringList{QStringLiteral("0:9002:12.345"), QStringLiteral("1:9004:0.655")}));
    // October: the fourth quarter.
    setSetting("CurrentPeriod", 10);
    save(QDate(2011, 10, 1), 0, lines({{9004, "1"}}));
    // The March bill is still in the table, hence the filter on the date. Quarter and month are
    // joined without a separator.
    EXPECT_EQ(scalar(QStringLiteral("select FSeason || FMonth from CashBill where FDate = '2011-10-01'")).toString(),
              QStringLiteral("2011年4季度2011年10月"));
}

TEST_F(ExpenseTest, AChangeKeepsTheHeaderStampsAndReplacesTheLines)
{
    // Three lines summing to 60 are later replaced by one of 7.5. If old lines stayed behind,
    // entries 1 and 2 would still show in state().
    const int id = save(QDate(2011, 11, 5), 0, lines({{9002, "10"}, {9004, "20"}, {9004, "30"}}));
    // The stamps get fixed values from outside the save, so that the state after the change proves
    // they were carried over and not written anew.
    exec(QStringLiteral("update CashBill set FSystem = 1, FSysTime = '2011-11-05 08:00:00'"));
    EXPECT_EQ(save(QDate(2011, 11, 6), id, lines({{9004, "7.5"}}), 1, QStringLiteral("手工号")), id);
    EXPECT_EQ(state(), QStringList{QStringLiteral("%1/手工号/7.5/0/1/2011-11-05 08:00:00/0:7.5").arg(id)});
    EXPECT_EQ(scalar(QStringLiteral("select FDate from CashBill")).toDate(), QDate(2011, 11, 6));
}

TEST_F(ExpenseTest, AChangeIsRefusedWhenTheBillChangedMeanwhile)
{
    // Each statement is run between the first save and the change to it, and each refusal is what
    // the change must then report. A checked and a blanked-out bill share one message.
    const struct {
        const char *what;
        const char *meanwhile;
        const char *refusal;
    } cases[] = {
        {"checked", "update CashBill set FCheckerID = 2", "对不起，该单据已经审核，不能删除或修改！"},
        {"blanked out", "update CashBill set FDeleted = 1", "对不起，该单据已经审核，不能删除或修改！"},
        {"deleted", "delete from CashBill", "单据不存在!"},
        {"month closed", "select zq_SetSetting('CurrentPeriod', '12')", "日期不能小于“2011-12-01”！"},
    };
    for (const auto &c : cases) {
        // Both tables are emptied and the period is set again, because a case may delete the bill
        // or move the period to 12, and a leftover bill would show up in state().
        exec(QStringLiteral("delete from CashBill; delete from CashBillEntry"));
        setSetting("CurrentPeriod", 11);
        const int id = save(QDate(2011, 11, 5), 0, lines({{9002, "10"}}));
        // Another workstation, on its own connection.
        {
            // The connection lives in its own block, so it is closed, with its statement done,
            // before the change is tried.
            zq::db::Connection other(cs);
            other.Execute(QString::fromUtf8(c.meanwhile));
        }
        const QStringList before = state();
        // The new date, 5 December, would itself be allowed with period 12 open. The refusal in
        // the "month closed" case therefore comes from the date the bill is stored under, 5
        // November: a bill of a closed month cannot be moved out of it.
        EXPECT_EQ(failure([&] { save(QDate(2011, 12, 5), id, lines({{9004, "99"}})); }),
                  QStringLiteral("%1 %2").arg(zq::err::DataLayer).arg(QString::fromUtf8(c.refusal)))
            << c.what;
        // The earlier state was read after the other workstation's statement, so this compares
        // against that change and not against the first save. For the deleted bill both lists are
        // empty: the refused change must not bring it back.
        EXPECT_EQ(state(), before) << c.what;
    }
}

TEST_F(ExpenseTest, BadInputAndAFailedHeaderLeaveNothing)
{
    const QString dataLayer = QString::number(zq::err::DataLayer);
    // The zero amount sits on the second line, so a check of the first line alone would miss it.
    // 31 October is the last day before the open month, the nearest date that must be refused.
    // User 2 lacks right 422, and the message names the right by its title.
    const struct {
        const char *what;
        QDate date;
        zq::db::RecordsetPtr rows;
        int user;
        QString refusal;
    } cases[] = {
        {"no lines", QDate(2011, 11, 5), lines({}), 1, dataLayer + QStringLiteral(" 没有需要保存的数据！")},
        {"no recordset", QDate(2011, 11, 5), nullptr, 1, dataLayer + QStringLiteral(" 没有需要保存的数据！")},
        {"a line of 0", QDate(2011, 11, 5), lines({{9002, "5"}, {9004, "0"}}), 1,
         dataLayer + QStringLiteral(" 请输入金额!")},
        {"before the open month", QDate(2011, 10, 31), lines({{9002, "5"}}), 1,
         dataLayer + QStringLiteral(" 日期不能小于“2011-11-01”！")},
        {"without right 422", QDate(2011, 11, 5), lines({{9002, "5"}}), 2,
         dataLayer + QStringLiteral(" 没有“增加费用支出单”的权限！")},
    };
    for (const auto &c : cases) EXPECT_EQ(failure([&] { save(c.date, 0, c.rows, c.user); }), c.refusal) << c.what;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 0);

    // The header fails after the lines went in: the database's failure under
    // the save's number, and neither lines nor counters kept.
    exec(QStringLiteral("create function t_refuse() returns trigger language plpgsql as "
                        "$$ begin raise exception 'header refused'; end $$; "
                        "create trigger t_refuse before insert on CashBill for each row execute function t_refuse()"));
    // Read after the refused saves and just before the failing one. The coalesce makes a missing
    // counter row read as 0, so the comparison below also holds when the failed save was the first
    // to want a number.
    const QString counter = scalar(QStringLiteral("select coalesce(max(FMaxNum), 0) from ICMaxNum where FTranType = 2"))
                                .toString();
    const QString error = failure([&] { save(QDate(2011, 11, 5), 0, lines({{9002, "5"}})); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("1001 "))) << error.toStdString();
    // Looks for the trigger's text inside the message, since the database adds words of its own
    // around it.
    EXPECT_TRUE(error.contains(QStringLiteral("header refused"))) << error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBillEntry")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(max(FMaxNum), 0) from ICMaxNum where FTranType = 2")).toString(),
              counter);
}

TEST_F(ExpenseTest, BillIdsOfAListAndTheirCheck)
{
    CashBillData data(context());
    const int a = save(QDate(2011, 11, 5), 0, lines({{9002, "1"}, {9004, "2"}}));
    const int b = save(QDate(2011, 11, 6), 0, lines({{9002, "3"}}));
    // Newest first, a bill of two lines once, then the closing 0.
    EXPECT_EQ(data.GetBillInterID(102), (QList<int>{b, a, 0}));
    // The second argument narrows the list by a condition with bound values, written against the
    // alias t1. With no match the list is entirely empty, without the closing 0.
    EXPECT_TRUE(data.GetBillInterID(102, {QStringLiteral("t1.FDate > ?"), {QDate(2011, 12, 1)}}).isEmpty());

    // A 0 ends the list; the kind comes from each bill's row.
    data.CheckBill({a, 0, b}, 2);
    // The list was {a, 0, b}: a got checker 2, while b stands behind the 0 and was not reached.
    EXPECT_EQ(column(QStringLiteral("select FInterID || ':' || coalesce(FCheckerID, 0) from CashBill order by FInterID")),
              (QStringList{QStringLiteral("%1:2").arg(a), QStringLiteral("%1:0").arg(b)}));
    // Checker 0 takes the check off again.
    data.CheckBill({a}, 0);
    EXPECT_EQ(scalar(QStringLiteral("select sum(coalesce(FCheckerID, 0)) from CashBill")).toInt(), 0);
    // With a kind only CashRender changes.
    exec(QStringLiteral("insert into CashRender (FInterID, FCheckerID) values (?, 0)"), {b});
    data.CheckBill({b, 0}, 2, 102);
    EXPECT_EQ(scalar(QStringLiteral("select FCheckerID from CashRender")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select sum(coalesce(FCheckerID, 0)) from CashBill")).toInt(), 0);
    // An empty list is an error and not a silent success, so a caller has to expect the throw when
    // nothing was selected.
    EXPECT_EQ(failure([&] { data.CheckBill({}, 2); }),
              QStringLiteral("%1 没有需要审核的单据!").arg(zq::err::DataLayer));
    // A clerk without the check right 425 changes nothing.
    EXPECT_FALSE(failure([&] { CashBillData(context(2)).CheckBill({a}, 2); }).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select sum(coalesce(FCheckerID, 0)) from CashBill")).toInt(), 0);
}

// The window as the list opens it.
TEST_F(ExpenseTest, TheWindowShowsABillByIdAndRefusesOneGone)
{
    // Two accounts of one name: the bill's own is the one shown.
    const int cash2 = addRecord(11, "t_Account", QStringLiteral("03"), QStringLiteral("现金"));
    // Calls SaveExpense directly because save() uses the fixture's account. The window has to find
    // the account by its id; a lookup by the shared name could land on the other one.
    const int id = CashBillData(context()).SaveExpense(QDate(2011, 11, 5), cash2, emp, QString(), 1, 0,
                                                       lines({{9002, "8"}}), dept, {});
    {
        frmExpense w(context());
        w.Init(id);
        w.load();
        EXPECT_FALSE(w.readOnly());
        EXPECT_EQ(w.txtAcct->ItemID(), cash2);
        EXPECT_EQ(w.txtDept->ItemID(), dept);
        EXPECT_EQ(w.grid->Flex->TextMatrix(1, zq::cash::Bill::ColName), QStringLiteral("办公－纸张"));
        // Filling the boxes during load must not count as an edit, or an untouched bill would look
        // changed.
        EXPECT_FALSE(w.changed());
    }
    // Account and department gone: the bill still shows, its lines too.
    exec(QStringLiteral("delete from t_Item where FItemID in (?, ?)"), {cash2, dept});
    {
        frmExpense w(context());
        w.Init(id);
        w.load();
        EXPECT_FALSE(w.loadFailed());
        // A reference that no longer resolves leaves the box at 0 and is no reason to fail the
        // load. The number and the line amounts come from the bill's own rows.
        EXPECT_EQ(w.txtAcct->ItemID(), 0);
        EXPECT_EQ(w.txtBillNo->text(), QStringLiteral("FY111105-001"));
        EXPECT_EQ(w.grid->Flex->TextMatrix(1, zq::cash::Bill::ColAmount), QStringLiteral("8.00"));
    }
    exec(QStringLiteral("delete from CashBill"));
    MsgBoxHook::clear();
    frmExpense gone(context());
    gone.Init(id);
    gone.load();
    EXPECT_TRUE(gone.loadFailed());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("单据不存在!")});
    // With the header gone the load fails, and saving is switched off so that the empty window
    // cannot be stored in place of the lost bill.
    EXPECT_FALSE(gone.actBar->tool(QStringLiteral("save")).Enabled());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBillEntry")).toInt(), 1);
}

TEST_F(ExpenseTest, ACheckedBillIsReadOnlyButItsCopyIsSavedAsANewBill)
{
    const int id = save(QDate(2011, 11, 5), 0, lines({{9002, "8"}, {9004, "2"}}));
    exec(QStringLiteral("update CashBill set FCheckerID = 1"));
    {
        frmExpense w(context());
        w.Init(id);
        w.load();
        EXPECT_TRUE(w.readOnly());
        // The window is not shown here, so isVisible would be false for its children whatever
        // their state. isVisibleTo asks whether the mark would show if the window did.
        EXPECT_TRUE(w.imgCheck->isVisibleTo(&w));
        EXPECT_TRUE(w.SaveBill(false));   // nothing to save, nothing saved
    }
    frmExpense copy(context());
    // The second argument opens the bill as a copy: its contents are taken over, but not the
    // number, the check or the read-only state.
    copy.Init(id, true);
    copy.load();
    EXPECT_FALSE(copy.readOnly());
    EXPECT_FALSE(copy.imgCheck->isVisibleTo(&copy));
    EXPECT_EQ(copy.txtBillNo->text(), QString());
    EXPECT_EQ(copy.lblChecker->text(), QStringLiteral("审核："));
    MsgBoxHook::clear();
    // Saved untouched: a copy is changed from the start.
    EXPECT_TRUE(copy.SaveBill(false));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功！")});
    EXPECT_TRUE(copy.isok());
    // The first part tells the source (t) from the copy (f). Both sum to 8 + 2 = 10; the source
    // keeps its checker and the copy starts with none.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FInterID = ?, FBillNo, trim_scale(FSumAmount), "
                                    "coalesce(FCheckerID, 0)) from CashBill order by FInterID"),
                     {id}),
              (QStringList{QStringLiteral("t/FY111105-001/10/1"), QStringLiteral("f/FY111105-002/10/0")}));
}

// A bill saved new stays in the window under the number it got, and a change
// to it is saved over it; 新建 then shows no number.
TEST_F(ExpenseTest, ASavedBillShowsItsNumberAndANewBillNone)
{
    const int id = save(QDate(2011, 11, 5), 0, lines({{9002, "8"}}));
    frmExpense w(context());
    w.Init(id, true);
    w.load();
    EXPECT_EQ(w.txtBillNo->text(), QString());
    ASSERT_TRUE(w.SaveBill(false));
    EXPECT_EQ(w.txtBillNo->text(), QStringLiteral("FY111105-002"));
    w.txtRemark->setText(QStringLiteral("改"));
    // The window now stands on the bill it just stored, so this second save changes that one. A
    // save as new again would give a third row in the query below.
    ASSERT_TRUE(w.SaveBill(false));
    EXPECT_EQ(column(QStringLiteral("select FBillNo || '/' || coalesce(FRemark, '') from CashBill order by FInterID")),
              (QStringList{QStringLiteral("FY111105-001/备注"), QStringLiteral("FY111105-002/改")}));
    EXPECT_EQ(w.txtBillNo->text(), QStringLiteral("FY111105-002"));
    w.actBar->clickTool(QStringLiteral("new"));
    EXPECT_EQ(w.txtBillNo->text(), QString());
    EXPECT_EQ(w.grid->Flex->TextMatrix(1, zq::cash::Bill::ColAmount), QString());
}

TEST_F(ExpenseTest, TheWindowRefusesBadInputNamingTheBox)
{
    frmExpense w(context());
    w.load();
    w.txtDate->setDate(QDate(2011, 11, 5));
    // The cases build on each other and must run in this order: each step fills the box the one
    // before left empty. The grid stays empty throughout, so the last case also shows that the
    // date is checked before the lines.
    const struct {
        const char *what;
        std::function<void()> setUp;
        const char *message;
    } cases[] = {
        {"no account", [&] { w.txtAcct->setText(QString()); }, "请选择付款账户!"},
        {"no department",
         [&] {
             w.txtAcct->setItem({cash, QStringLiteral("01"), QStringLiteral("现金")});
             w.txtDept->setText(QString());
         },
         "请输入报销部门！"},
        {"no lines", [&] { w.txtDept->setItem({dept, QStringLiteral("01"), QStringLiteral("财务部")}); },
         "没有需要保存的数据！"},
        {"before the open month", [&] { w.txtDate->setDate(QDate(2011, 10, 31)); }, "日期不能小于“2011-11-01”！"},
    };
    for (const auto &c : cases) {
        c.setUp();
        MsgBoxHook::clear();
        EXPECT_FALSE(w.SaveBill(false)) << c.what;
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 0);
    EXPECT_FALSE(w.isok());
}

// 保存 pressed with the amount cell still open, by the tool bar's button and
// by Ctrl+S: the bill stores what the cell shows, whether the cell held an
// amount before the typing or none.
TEST_F(ExpenseTest, SaveStoresTheAmountStillBeingTyped)
{
    using zq::cash::Bill;
    // The starting amount matters because a save that read the cell and not the open editor would
    // store 100 in one case and find no amount in the other. The shortcut is sent to the editor
    // widget, which is where a user's keys go while a cell is open.
    const struct {
        const char *name;
        const char *before;
        std::function<void(frmExpense &)> press;
    } cases[] = {
        {"tool over 100", "100.00",
         [](frmExpense &w) {
             auto *bar = w.findChild<QToolBar *>();
             QTest::mouseClick(bar->widgetForAction(w.actBar->tool(QStringLiteral("save")).action()), Qt::LeftButton);
         }},
        {"tool over nothing", "",
         [](frmExpense &w) {
             auto *bar = w.findChild<QToolBar *>();
             QTest::mouseClick(bar->widgetForAction(w.actBar->tool(QStringLiteral("save")).action()), Qt::LeftButton);
         }},
        {"Ctrl+S over 100", "100.00",
         [](frmExpense &w) { QTest::keyClick(w.grid->Flex->editorWidget(), Qt::Key_S, Qt::ControlModifier); }},
    };
    MsgBoxHook::install();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from CashBillEntry; delete from CashBill"));
        MsgBoxHook::clear();
        frmExpense w(context());
        w.load();
        w.show();
        w.txtDate->setDate(QDate(2011, 11, 5));
        w.txtAcct->setItem({cash, QStringLiteral("01"), QStringLiteral("现金")});
        w.txtDept->setItem({dept, QStringLiteral("01"), QStringLiteral("财务部")});
        auto *g = w.grid->Flex;
        // The cells are written directly, so no code lookup runs, and the item id and object class
        // it would have filled must be set by hand. A line is booked by its item id.
        g->setTextMatrix(1, Bill::ColNumber, QStringLiteral("02"));
        g->setTextMatrix(1, Bill::ColName, QStringLiteral("杂费"));
        g->setTextMatrix(1, Bill::ColItemID, QStringLiteral("9004"));
        g->setTextMatrix(1, Bill::ColObjClassID, QStringLiteral("0"));
        g->setTextMatrix(1, Bill::ColAmount, QString::fromUtf8(c.before));
        g->Select(1, Bill::ColAmount);
        g->setFocus();
        g->EditCell();
        // Without an open editor the rest could pass while testing nothing, so the test stops
        // here.
        ASSERT_TRUE(g->isEditing());
        // Empties the editor first, otherwise the typed digits could join the 100.00 already
        // there.
        g->setEditText(QString());
        zqtest::typeIntoGrid(g, QStringLiteral("150"));
        c.press(w);
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功！")});
        EXPECT_EQ(column(QStringLiteral("select trim_scale(FAmount)::text from CashBillEntry")), QStringList{QStringLiteral("150")});
        EXPECT_EQ(scalar(QStringLiteral("select trim_scale(FSumAmount)::text from CashBill")).toString(), QStringLiteral("150"));
        EXPECT_EQ(g->TextMatrix(1, Bill::ColAmount), QStringLiteral("150.00"));
    }
}

// The code cell's "..." stands at the right end of that cell (not at the
// grid's corner, over the row numbers) and a click on it asks for the
// expense item picker.
TEST_F(ExpenseTest, TheCodeCellsButtonStandsInTheCellAndOpensThePicker)
{
    using zq::cash::Bill;
    MsgBoxHook::install();
    MsgBoxHook::clear();
    frmExpense w(context());
    w.load();
    w.show();
    auto *g = w.grid->Flex;
    // Goes to another cell first, so that entering the code cell is a real move even if the load
    // left the cursor on it.
    g->Select(1, Bill::ColAmount);
    g->Select(1, Bill::ColNumber);
    // Lets pending show and layout events run before the positions are read.
    QCoreApplication::processEvents();
    QToolButton *button = nullptr;
    for (QToolButton *b : g->findChildren<QToolButton *>())
        if (b->isVisible()) {
            ASSERT_EQ(button, nullptr) << "one button over the grid";
            button = b;
        }
    ASSERT_NE(button, nullptr);
    const QRect cell = g->cellRectPx(1, Bill::ColNumber);
    // cellRectPx is compared in viewport coordinates, so the button's corner is mapped there too.
    // Testing the centre allows the button to overlap the cell's edge a little.
    const QRect at(button->mapTo(g->viewport(), QPoint()), button->size());
    EXPECT_TRUE(cell.contains(at.center())) << at.x() << "," << at.y() << " not in the code cell";
    QTest::mouseClick(button, Qt::LeftButton);
    // This suite has no archive browser: its absence names the picker asked for.
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("ZqItem_Ikpo.ViewItem"))) << prompts().first().toStdString();
}

// Stands in for the item search: records the text it was started at and
// closes at once, choosing nothing.
class FakeSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
public:
    // Keeps a plain pointer to the test's string, which has to outlive this object. The result is
    // written there because the test itself holds no pointer to the search object.
    explicit FakeSearch(QString *searched) : m_searched(searched) {}
    // Q_INVOKABLE, like the Isok property, makes this reachable by name through Qt's meta-object
    // system, so the argument list has to fit the caller's. The third argument is the text to
    // search for.
    Q_INVOKABLE void DoSearch(const QString &, int, const QVariant &text, const QVariant &) { *m_searched = text.toString(); }
    bool Isok() const { return false; }

private:
    QString *m_searched;
};

// A code no item has, typed into the code cell and taken by Enter, goes to
// the item search with the text as typed; it never just vanishes.
TEST_F(ExpenseTest, AnUnknownCodeIsSearchedForAsTyped)
{
    using zq::cash::Bill;
    MsgBoxHook::install();
    MsgBoxHook::clear();
    QString searched;
    // The registry is shared by the whole process and the factory refers to a local string, so the
    // entry must be removed before this test ends. Left in place, it would write to a dead string
    // in a later test.
    zq::com::Registry::instance().add(QStringLiteral("ZqItem_Ikpo.SearchItem"), [&searched] {
        return new FakeSearch(&searched);
    });
    frmExpense w(context());
    w.load();
    w.show();
    auto *g = w.grid->Flex;
    g->Select(1, Bill::ColNumber);
    g->setFocus();
    zqtest::typeIntoGrid(g, QStringLiteral("99"));
    // Asked anew for each key, since typing opens the editor and the Enter has to reach it and not
    // the grid behind it.
    auto target = [g]() -> QWidget * { return g->isEditing() ? g->editorWidget() : g; };
    zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    zq::com::Registry::instance().remove(QStringLiteral("ZqItem_Ikpo.SearchItem"));
    EXPECT_EQ(searched, QStringLiteral("99"));
}

// The print rows as the template printer gets them, and the window's print
// tool on the seeded template, to PDF.
TEST_F(ExpenseTest, AnExpenseBillPrintsItsLinesOnTheSeededTemplate)
{
    exec(QStringLiteral("update t_Item set FName = 'Office' where FItemID = 9001; "
                        "update t_ExpenseItem set FName = 'Paper' where FItemID = 9002"));
    auto rs = lines({{9002, "1"}, {9004, "2"}, {9002, "3.5"}});
    // Manager and department are passed as 0, which is why both print as empty brackets.
    const int id = CashBillData(context()).SaveExpense(QDate(2011, 11, 5), cash, 0, QString(), 1, 0, rs, 0, {});
    zq::cash::CashTDPrint printer;
    printer.setRemoteCnstr(cs);
    QStringList rows;
    // FOrder counts from 1, though the stored entries count from 0. The fifth part is 1 when the
    // checker is null. FDxAmount repeats the whole bill's total on each row: 1 + 2 + 3.5 = 6.50,
    // written as 陆元伍角零分整.
    for (auto r = printer.printRows(QString::number(id)); !r->Eof(); r->MoveNext())
        rows << QStringLiteral("%1/%2/[%3]/[%4]/%5/%6/%7")
                    .arg(r->Fields(QStringLiteral("FOrder")).Value().toInt())
                    .arg(r->Fields(QStringLiteral("FExpenseItem")).Value().toString(),
                         r->Fields(QStringLiteral("FManager")).Value().toString(),
                         r->Fields(QStringLiteral("FDeptName")).Value().toString())
                    .arg(r->Fields(QStringLiteral("FChecker")).Value().isNull())
                    .arg(zq::Currency::fromVariant(r->Fields(QStringLiteral("FAmount")).Value()).toString(2),
                         r->Fields(QStringLiteral("FDxAmount")).Value().toString());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1/Office—Paper/[]/[]/1/1.00/陆元伍角零分整"),
                                 QStringLiteral("2/杂费/[]/[]/1/2.00/陆元伍角零分整"),
                                 QStringLiteral("3/Office—Paper/[]/[]/1/3.50/陆元伍角零分整")}));
    // A receipt's id gives nothing.
    addBill(990, 101, "2011-11-05", "1", cash, 0);
    EXPECT_TRUE(printer.printRows(QStringLiteral("990"))->Eof());

    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("expenseprints"));
    // Clears PDFs left by an earlier run, which would upset the count at the end.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    frmExpense w(context());
    w.Init(id);
    w.load();
    EXPECT_EQ(w.actBar->tool(QStringLiteral("tdfmt")).text(), QStringLiteral("标准格式"));
    MsgBoxHook::clear();
    w.actBar->clickTool(QStringLiteral("print"));
    // The variable holds for the whole process, so it is taken back at once and later tests do not
    // print into this directory.
    qunsetenv("ZQ_PRINT_PDF_DIR");
    EXPECT_EQ(prompts(), QStringList{});
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.pdf")}).size(), 1);
}

// 打印 in the empty window a save leaves prints the bill just saved, under
// its kind's title; with nothing saved it says there is nothing to print.
// The PDF's text holds the bill number's digits.
TEST_F(ExpenseTest, PrintAfterASavePrintsTheSavedBill)
{
    const int id = save(QDate(2011, 11, 5), 0, lines({{9002, "8"}, {9004, "23056"}}));
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("expenseaftersave"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
    {
        // This window has no bill, and its print must also leave no file: the directory is already
        // set, and the count below expects a single PDF.
        frmExpense fresh(context());
        fresh.load();
        MsgBoxHook::clear();
        fresh.actBar->clickTool(QStringLiteral("print"));
        EXPECT_EQ(prompts(), QStringList{QStringLiteral("没有可打印的单据！")});
    }
    frmExpense copy(context());
    copy.Init(id, true);
    copy.load();
    ASSERT_TRUE(copy.SaveBill(false));
    MsgBoxHook::clear();
    copy.actBar->clickTool(QStringLiteral("print"));
    qunsetenv("ZQ_PRINT_PDF_DIR");
    EXPECT_EQ(prompts(), QStringList{});
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = zqtest::pdfText(QDir(dir).filePath(pdfs.first()));
    EXPECT_TRUE(text.contains(QStringLiteral("费用开支单"))) << text.toStdString();
    // 标准格式 is the text the template tool shows in the window; the page must carry the title of the
    // bill's kind instead.
    EXPECT_FALSE(text.contains(QStringLiteral("标准格式"))) << text.toStdString();
    // The source bill is 001 and the copy 002, so the number proves that the print used the bill
    // just saved and not the one the window was opened on.
    EXPECT_TRUE(text.contains(QStringLiteral("FY111105-002"))) << text.toStdString();
    // Amounts as the screen shows them.
    EXPECT_TRUE(text.contains(QStringLiteral("23,056.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("23056.00"))) << text.toStdString();
}

// The list's copy and modify tools open the expense window on the bill.
TEST_F(ExpenseTest, TheListCopiesACheckedBillIntoANewOneAndChangesAnother)
{
    save(QDate(2011, 11, 5), 0, lines({{9002, "8"}}));
    exec(QStringLiteral("update CashBill set FCheckerID = 1"));
    zq::cash::frmCashBillList list(context());
    list.Init(102, {}, {});
    list.load();
    list.FillList();
    list.Flex->Select(1, 1);
    // The tool's click does not return while the modal window is open, so the action is queued
    // first and runs inside that window's event loop. It is captured by value because the timer
    // fires after this lambda has returned. If the active modal window is not an expense window,
    // the action is skipped.
    const auto onWindow = [](const std::function<void(frmExpense *)> &act) {
        QTimer::singleShot(0, [act] {
            if (auto *w = qobject_cast<frmExpense *>(QApplication::activeModalWidget())) act(w);
        });
    };
    // Starts as true so that the check below fails if the window did not open and the action did
    // not run.
    bool wasReadOnly = true;
    onWindow([&](frmExpense *w) {
        wasReadOnly = w->readOnly();
        w->SaveBill(false);   // untouched: a copy is changed from the start
        w->close();
    });
    list.actBar->clickTool(QStringLiteral("saveas"));
    EXPECT_FALSE(wasReadOnly);
    EXPECT_EQ(column(QStringLiteral("select FBillNo || '/' || coalesce(FCheckerID, 0) from CashBill order by FInterID")),
              (QStringList{QStringLiteral("FY111105-001/1"), QStringLiteral("FY111105-002/0")}));
    // The list shows the new bill at once.
    EXPECT_EQ(list.Flex->Rows(), 4);   // header, two lines, total

    // Modify opens the unchecked copy editable; a change closes the window.
    const int copy = scalar(QStringLiteral("select max(FInterID) from CashBill")).toInt();
    // Finds the copy by its id, so the test does not depend on where the list places the new bill.
    for (int r = 1; r < list.Flex->Rows(); ++r)
        if (list.Flex->TextMatrix(r, list.Flex->ColIndex(QStringLiteral("FInterID"))) == QString::number(copy))
            list.Flex->Select(r, 1);
    onWindow([&](frmExpense *w) {
        w->txtRemark->setText(QStringLiteral("改"));
        w->SaveBill(false);
        // A saved change may already have closed the window. Closing it when it is still open ends
        // the modal loop, so a failed save shows up in the checks below and does not hang the
        // test.
        if (w->isVisible()) w->close();
    });
    list.actBar->clickTool(QStringLiteral("modify"));
    EXPECT_EQ(scalar(QStringLiteral("select FRemark from CashBill where FInterID = ?"), {copy}).toString(),
              QStringLiteral("改"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 2);
}

#include "expense_test.moc"
