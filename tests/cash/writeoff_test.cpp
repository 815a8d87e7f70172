/*
 * Checks that closing a month writes off deferred expenses in instalments, each posted as a
 * generated cash bill. A test inserts rows into Fx_Assets through addDeferred, runs the database
 * procedures through close() or exec, then reads the result back twice: charges() lists the bills
 * linked to an expense and progress() gives the running totals on the expense itself. The two can
 * differ, since clearing old bills removes links but leaves the totals. Calls to close() are order
 * dependent, as each one takes the next month, starting from the period set in SetUp.
 */
#include "cash_fixture.h"

#include "cash/CashBillData.h"
#include "core/error.h"

using namespace cashtest;

class WriteOffTest : public CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        // With the start at period 11 of 2011, the first close() charges November 2011, the second
        // December, the third January 2012.
        setSetting("Closed", 1);
        setSetting("StartYear", 2011);
        setSetting("StartPeriod", 11);
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                            "(9002, 3, '01', '房租', 0, 1), (9003, 3, '02', '装修', 0, 1)"));
        // The last column decides how a charge is booked: 9003 carries class 14, the class of the
        // department added below, so its charges name that department, while 9002 carries 0 and
        // its charges leave the object at 0.
        exec(QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName, FObjClassID) values "
                            "(9002, '01', '房租', 0), (9003, '02', '装修', 14)"));
        dept = addRecord(14, "t_DepartMent", QStringLiteral("01"), QStringLiteral("门店"));
    }

    // A deferred expense as its window or the opening entry leaves it.
    void addDeferred(int id, const char *date, const char *amount, int periods, int done = 0,
                     const char *doneAmount = "0", int init = 0, int deleted = 0, int expense = 9002)
    {
        // The remaining periods and amount are derived here, so a row starts consistent: 1200 over
        // 12 with 3 and 300 done leaves 9 and 900. The amount and the done amount are therefore
        // bound twice, and the list below must keep the order of the placeholders.
        exec(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FDate, FNumber, FName, FDeptID, FAmount, "
                            "FExpenseID, FPeriods, FCompletePeriod, FCompleteAmount, FUnCompletePeriod, "
                            "FUnCompleteAmount, FInit, FAcctID, FDeleted) values (?, 120, ?::date, ?, '待摊', ?, "
                            "?::numeric, ?, ?, ?, ?::numeric, ?, ?::numeric - ?::numeric, ?, ?, ?)"),
             {id, QLatin1String(date), QStringLiteral("FX%1").arg(id), dept, QLatin1String(amount), expense, periods,
              done, QLatin1String(doneAmount), periods - done, QLatin1String(amount), QLatin1String(doneAmount), init,
              cash, deleted});
    }

    void close() { exec(QStringLiteral("select sp_ClosePeriod()")); }

    // The charges of a deferred expense, by date.
    QStringList charges(int id)
    {
        // concat_ws skips nulls, so the coalesce keeps a missing out account from shifting the
        // later fields. The inner joins hide a link without its bill and a bill without its link,
        // which is why some tests also count the tables directly.
        return column(QStringLiteral(
                          "select concat_ws('/', b.FDate, trim_scale(b.FSumAmount), b.FSystem, b.FRemark, "
                          "coalesce(b.FOutAcctID, 0), b.FBillNo, e.FItemID, e.FObjItemID = b.FDeptID, e.FObjItemID) "
                          "from Fx_AssetsDept d join CashBill b on b.FInterID = d.FExpenseBillID "
                          "join CashBillEntry e on e.FInterID = b.FInterID where d.FInterID = ? order by b.FDate"),
                      {id});
    }

    QString progress(int id)
    {
        return scalar(QStringLiteral("select concat_ws('/', FCompletePeriod, trim_scale(FCompleteAmount), "
                                     "FUnCompletePeriod, trim_scale(FUnCompleteAmount)) from Fx_Assets "
                                     "where FInterID = ?"),
                      {id})
            .toString();
    }

    int dept = 0;
};

TEST_F(WriteOffTest, EachCloseChargesOneMonthOfWhatRemains)
{
    addDeferred(9101, "2011-11-10", "1000", 3);
    // Dated on the last day of November, it still gets a November charge.
    addDeferred(9102, "2011-11-30", "100", 8, 0, "0", 0, 0, 9003);
    addDeferred(9103, "2011-05-01", "1200", 12, 3, "300", 1);   // opening, 3 months done
    addDeferred(9104, "2011-11-01", "500", 5, 0, "0", 0, 1);    // blanked out
    addDeferred(9105, "2011-12-01", "600", 6);                  // after the month
    // November to February: one close more than the three periods of 9101, to show that a finished
    // expense is charged no further.
    for (int i = 0; i < 4; ++i) close();

    // Three charges, the last what remains, then nothing.
    EXPECT_EQ(charges(9101),
              (QStringList{QStringLiteral("2011-11-30/333.33/1/待摊费用摊销：FX9101/0/FY111130-001/9002/f/0"),
                           QStringLiteral("2011-12-31/333.33/1/待摊费用摊销：FX9101/0/FY111231-001/9002/f/0"),
                           QStringLiteral("2012-01-31/333.34/1/待摊费用摊销：FX9101/0/FY120131-001/9002/f/0")}));
    EXPECT_EQ(progress(9101), QStringLiteral("3/1000/0/0"));
    // An item that books to a department names the department.
    EXPECT_EQ(charges(9102).first(),
              QStringLiteral("2011-11-30/12.5/1/待摊费用摊销：FX9102/0/FY111130-002/9003/t/%1").arg(dept));
    EXPECT_EQ(progress(9102), QStringLiteral("4/50/4/50"));
    EXPECT_EQ(charges(9103).first().section(QLatin1Char('/'), 0, 1), QStringLiteral("2011-11-30/100"));
    // Three opening periods plus four closes make 7, and 300 plus 4 times 100 makes 700.
    EXPECT_EQ(progress(9103), QStringLiteral("7/700/5/500"));
    EXPECT_TRUE(charges(9104).isEmpty());
    EXPECT_EQ(charges(9105).size(), 3);   // from December on
    EXPECT_EQ(scalar(QStringLiteral("select FMonth || FSeason || FYear from CashBill where FDate = '2011-11-30' "
                                    "limit 1")).toString(),
              QStringLiteral("2011年11月2011年4季度2011"));
}

TEST_F(WriteOffTest, AReopenedMonthTakesItsChargesBackAndTheAccountMovesOnce)
{
    addDeferred(9101, "2011-11-10", "1000", 3);
    // The date lies well past the months closed here, so a charge that moved the account would
    // show in the sum.
    const QString balance = QStringLiteral("select trim_scale(coalesce(sum(FBal), 0))::text from zq_CashBalAt('2012-12-31') "
                                           "where FItemClassID = 11");
    const QString before = scalar(balance).toString();
    EXPECT_EQ(before, QStringLiteral("-1000"));

    close();
    exec(QStringLiteral("select sp_UnClosePeriod()"));
    EXPECT_TRUE(charges(9101).isEmpty());
    EXPECT_EQ(progress(9101), QStringLiteral("0/0/3/1000"));
    // Counted in the table itself, because charges() would not show a bill left behind without its
    // link.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 0);
    close();
    EXPECT_EQ(charges(9101).size(), 1);
    EXPECT_EQ(progress(9101), QStringLiteral("1/333.33/2/666.67"));
    // The charge moves no account: the outlay did.
    EXPECT_EQ(scalar(balance).toString(), before);

    // The list refuses to delete the generated bill.
    const int bill = scalar(QStringLiteral("select FExpenseBillID from Fx_AssetsDept")).toInt();
    try {
        zq::cash::CashBillData(context()).change(102, bill, zq::cash::CashChange::Delete);
        ADD_FAILURE() << "deleted";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("对不起，不能删除由系统自动生成的单据！"));
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CashBill")).toInt(), 1);
}

TEST_F(WriteOffTest, ClearingOldBillsKeepsTheChargesOfTheMonthsKept)
{
    addDeferred(9101, "2011-11-10", "1000", 3);
    close();
    close();
    exec(QStringLiteral("select sp_cleardata('2011-12-01', 0, 0)"));
    EXPECT_EQ(charges(9101),
              QStringList{QStringLiteral("2011-12-31/333.33/1/待摊费用摊销：FX9101/0/FY111231-001/9002/f/0")});
    // November's bill and link are gone, yet its 333.33 still counts: 2 periods and 666.66. The
    // totals therefore can't be rebuilt from the remaining links, and the next close charges the
    // last 333.34 to reach 1000.
    EXPECT_EQ(progress(9101), QStringLiteral("2/666.66/1/333.34"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fx_AssetsDept")).toInt(), 1);
    close();
    EXPECT_EQ(progress(9101), QStringLiteral("3/1000/0/0"));
}
