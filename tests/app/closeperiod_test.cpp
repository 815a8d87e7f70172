// The month close window on a small account set: closing carries the
// stock into the next month and moves the program's month; reopening
// takes both back; a refusal of the database leaves everything as it was.

#include "window_fixture.h"

#include "app/appdata.h"
#include "app/frmClosePeriod.h"
#include "app/maintenance.h"
#include "cuttingproxy.h"
#include "database/accountsets.h"
#include "db/localserver.h"
#include "secondserver.h"
#include "slowlink.h"

#include <QCheckBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

class ClosePeriodTest : public apptest::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        for (const auto &[key, value] : {std::pair{"CurrentYear", "2011"}, {"CurrentPeriod", "9"}, {"StartYear", "2011"},
                                         {"StartPeriod", "9"}, {"Closed", "1"}, {"CostStyle", "0"}})
            setSetting(QString::fromLatin1(key), QString::fromLatin1(value));
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (101, '01', '衬衫')"));
        // Five shirts received in September, two sold.
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FInStockID, FOutStockID) "
                            "values (1, 112, '2011-09-05', 2011, 9, 1, null), (2, 99, '2011-09-20', 2011, 9, null, 1)"));
        exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                            "FUnitCost, FCost) values (1, 1, 101, 'r1', 5, 10, 50, null, null), "
                            "(2, 1, 101, 'r1', 2, 25, 50, 10, 20)"));
        exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, FQty) values "
                            "(1, 101, 'r1', 3, '红', 5), (2, 101, 'r1', 3, '红', 2)"));
        const int boss = addUser(QStringLiteral("boss"), true);
        logIn(boss, QStringLiteral("boss"), true);
        zq::app::SetCurYear(2011);
        zq::app::SetCurPeriod(9);
    }

    struct Run {
        bool accepted = false;
        QStringList periodPanel;   // texts written into "currentperiod"
        QStringList tipPanel;      // texts written into "handletip"
    };

    Run start(bool reopen)
    {
        Run run;
        zq::app::frmClosePeriod dlg([&run](const QString &t) { run.periodPanel << t; },
                                    [&run](const QString &t) { run.tipPanel << t; });
        auto *chkRev = dlg.findChild<QCheckBox *>(QStringLiteral("chkRev"));
        EXPECT_FALSE(chkRev->isChecked()) << "every opening starts with the box unticked";
        chkRev->setChecked(reopen);
        MsgBoxHook::clear();
        // Every press is asked first.
        MsgBoxHook::enqueue(mb::Yes);
        dlg.cmdStart_Click();
        run.accepted = dlg.result() == QDialog::Accepted;
        return run;
    }

    QStringList stock(int period)
    {
        return rows(QStringLiteral("select FStockID || ':' || FItemID || ':' || FColor || ':' || FSizeID || ':' || "
                                   "FBegQty::integer from ICBal_Entry where FYear = 2011 and FPeriod = ? order by 1"),
                    {period});
    }
};

TEST_F(ClosePeriodTest, CloseThenReopenMovesTheMonthAndItsBalances)
{
    const Run close = start(false);
    EXPECT_TRUE(close.accepted);
    EXPECT_EQ(zq::app::GetCurYear(), 2011);
    EXPECT_EQ(zq::app::GetCurPeriod(), 10);
    EXPECT_EQ(close.periodPanel, QStringList{QStringLiteral("当前月份：2011年10月")});
    ASSERT_EQ(MsgBoxHook::messages().size(), 2);
    EXPECT_EQ(MsgBoxHook::messages().first().prompt, QStringLiteral("是否结帐2011年9月？"));
    EXPECT_EQ(MsgBoxHook::messages().first().buttons, mb::YesNo | mb::Question | mb::DefaultButton2);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("操作成功，当前月份：2011年10月"));
    EXPECT_EQ(mb::iconOf(MsgBoxHook::last().buttons), mb::Information);
    EXPECT_EQ(stock(10), QStringList{QStringLiteral("1:101:红:3:3")});
    EXPECT_EQ(scalar(QStringLiteral("select FBegQty::integer || '/' || FBegBal::integer from ICBal "
                                    "where FYear = 2011 and FPeriod = 10 and FItemID = 101"))
                  .toString(),
              QStringLiteral("3/30"));

    const Run reopen = start(true);
    EXPECT_TRUE(reopen.accepted);
    ASSERT_EQ(MsgBoxHook::messages().size(), 2);
    EXPECT_EQ(MsgBoxHook::messages().first().prompt,
              QStringLiteral("是否返回上月？\n当前月份2011年10月将回到2011年9月，2011年9月的结帐余额将被删除。"));
    EXPECT_EQ(mb::defaultOf(MsgBoxHook::messages().first().buttons), mb::DefaultButton2);
    EXPECT_EQ(zq::app::GetCurPeriod(), 9);
    EXPECT_EQ(reopen.periodPanel, QStringList{QStringLiteral("当前月份：2011年9月")});
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("操作成功，当前月份：2011年9月"));
    EXPECT_TRUE(stock(10).isEmpty()) << "the balances the close wrote are gone";
    EXPECT_EQ(scalar(QStringLiteral("select FValue from t_systemprofile where FKey = 'CurrentPeriod'")).toString(),
              QStringLiteral("9"));
}

// The box as a person ticks it, by mouse clicks on the window: on its
// square, above its caption at the row's top edge (the row is the buttons'
// height), at its centre; each toggles it, a click just short of 开始 does
// not, and 开始 clicked then reopens the month.
TEST_F(ClosePeriodTest, MouseClicksOnTheBoxTickItAndStartThenReopens)
{
    ASSERT_TRUE(start(false).accepted);
    ASSERT_EQ(zq::app::GetCurPeriod(), 10);
    QStringList panel;
    zq::app::frmClosePeriod dlg([&panel](const QString &t) { panel << t; }, {});
    // As wide as it opens on a desktop in Chinese: free space between the
    // caption and 开始.
    dlg.resize(340, dlg.sizeHint().height());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto *box = dlg.findChild<QCheckBox *>(QStringLiteral("chkRev"));
    auto *cmdStart = dlg.findChild<QPushButton *>(QStringLiteral("cmdStart"));
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
    const QPoint shortOfStart(cmdStart->x() - 12, cmdStart->geometry().center().y());
    ASSERT_GT(shortOfStart.x(), box->mapTo(&dlg, QPoint(box->sizeHint().width(), 0)).x()) << "beyond the caption";
    const struct {
        const char *where;
        QPoint at;   // in the window
        bool ticked;
    } clicks[] = {
        {"the square", box->mapTo(&dlg, square.center()), true},
        {"above the caption, at the row's top edge", QPoint(box->mapTo(&dlg, caption.center()).x(), cmdStart->y() + 1),
         false},
        {"the square again", box->mapTo(&dlg, square.center()), true},
        // Where a click meant for 开始 lands when a little short of it.
        {"just left of 开始, beside the caption", shortOfStart, true},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.where);
        QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, c.at);
        // Apart by more than a double click's interval, as a person's clicks are.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        EXPECT_EQ(box->isChecked(), c.ticked);
    }
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked()) << "a click at its centre";
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->isChecked());
    // Asked first, as before a close: No leaves the month, Yes reopens it.
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::No);
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, cmdStart->mapTo(&dlg, cmdStart->rect().center()));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(MsgBoxHook::last().prompt.startsWith(QStringLiteral("是否返回上月？")));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(zq::app::GetCurPeriod(), 10);
    EXPECT_EQ(scalar(QStringLiteral("select FValue from t_systemprofile where FKey = 'CurrentPeriod'")).toString(),
              QStringLiteral("10"));
    MsgBoxHook::clear();
    MsgBoxHook::enqueue(mb::Yes);
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, cmdStart->mapTo(&dlg, cmdStart->rect().center()));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(zq::app::GetCurPeriod(), 9);
    EXPECT_EQ(panel, QStringList{QStringLiteral("当前月份：2011年9月")});
    ASSERT_EQ(MsgBoxHook::messages().size(), 2);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("操作成功，当前月份：2011年9月"));
}

// The close asks every day, naming the month, 否 the default: before the
// month's last day that the tills stop until the next month, on its last
// day that they stop for the rest of the day; 否 closes nothing, 是 closes.
TEST_F(ClosePeriodTest, TheCloseAsksOnEveryDayNamingTheMonth)
{
    const QString tills = QStringLiteral("开着销售界面的收银机要到下一次结算时才被告知（那一笔没有保存，留在屏幕上）。");
    const struct {
        const char *today;
        QString asked;
    } days[] = {
        {"2011-09-12", QStringLiteral("本月（2011年9月）尚未结束，是否结帐2011年9月？\n结帐后，到下个月开始之前，"
                                      "所有收银机都不能销售；") + tills},
        {"2011-09-30", QStringLiteral("今天是本月（2011年9月）的最后一天，是否结帐2011年9月？\n结帐后，今天余下的时间"
                                      "所有收银机都不能销售（今天的单据在已结帐的月份里，不能保存）；") + tills},
        {"2011-10-03", QStringLiteral("是否结帐2011年9月？")},
    };
    for (const auto &d : days) {
        SCOPED_TRACE(d.today);
        exec(QStringLiteral("create or replace function GetCurDate(out RtnValue date) language sql stable as $$ "
                            "select date '%1' $$").arg(QLatin1String(d.today)));
        for (const int answer : {mb::No, mb::Yes}) {
            MsgBoxHook::clear();
            MsgBoxHook::enqueue(answer);
            zq::app::frmClosePeriod dlg({}, {});
            dlg.cmdStart_Click();
            ASSERT_FALSE(MsgBoxHook::messages().isEmpty());
            EXPECT_EQ(MsgBoxHook::messages().first().prompt, d.asked);
            EXPECT_EQ(MsgBoxHook::messages().first().buttons, mb::YesNo | mb::Question | mb::DefaultButton2);
            EXPECT_EQ(dlg.result() == QDialog::Accepted, answer == mb::Yes);
            const int open = answer == mb::Yes ? 10 : 9;
            EXPECT_EQ(zq::app::GetCurPeriod(), open);
            EXPECT_EQ(scalar(QStringLiteral("select FValue from t_systemprofile where FKey = 'CurrentPeriod'")).toString(),
                      QString::number(open));
            EXPECT_EQ(stock(10).size(), answer == mb::Yes ? 1 : 0);
        }
        // Back to September for the next day.
        exec(QStringLiteral("select sp_UnClosePeriod()"));
        zq::app::SetCurPeriod(9);
    }
}

TEST_F(ClosePeriodTest, ARefusalShowsTheDatabasesTextAndChangesNothing)
{
    struct Case {
        const char *what;
        bool reopen;
        const char *setupSql;
        const char *message;
    };
    const Case cases[] = {
        {"reopening the start month", true, nullptr, "当前月份已经是启用月份，不能返回上月！"},
        {"closing before the opening balances", false, "update t_systemprofile set FValue = '0' where FKey = 'Closed'",
         "系统未关闭初始化，不能月底结帐！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setupSql) exec(QString::fromUtf8(c.setupSql));
        const Run run = start(c.reopen);
        EXPECT_FALSE(run.accepted) << "the window stays open";
        ASSERT_EQ(MsgBoxHook::messages().size(), 2) << "asked first";
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(mb::iconOf(MsgBoxHook::last().buttons), mb::Information);
        EXPECT_TRUE(run.periodPanel.isEmpty());
        EXPECT_EQ(run.tipPanel, QStringList{QString()}) << "the hint panel is cleared";
        EXPECT_EQ(zq::app::GetCurYear(), 2011);
        EXPECT_EQ(zq::app::GetCurPeriod(), 9);
        EXPECT_TRUE(stock(10).isEmpty());
    }
}

TEST_F(ClosePeriodTest, OnlyTheKeysAsWrittenAreReadBack)
{
    // A stray lower-case key is not the open month; without the key as
    // written the program keeps its value.
    exec(QStringLiteral("update t_systemprofile set FKey = 'currentyear' where FKey = 'CurrentYear'"));
    exec(QStringLiteral("create or replace function sp_ClosePeriod(p_year integer default null, "
                        "p_period integer default null) returns void language sql as $$ "
                        "update t_systemprofile set FValue = '12' where FKey = 'CurrentPeriod'; "
                        "update t_systemprofile set FValue = '2030' where FKey = 'currentyear' $$"));
    zq::app::SetCurYear(1999);
    const Run run = start(false);
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(zq::app::GetCurYear(), 1999);
    EXPECT_EQ(zq::app::GetCurPeriod(), 12);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("操作成功，当前月份：1999年12月"));
}

}  // namespace

// The link cut as a month change commits: its COMMIT dropped (not made,
// and a second press makes it once) or COMMIT's answer withheld (made).
// The key settles either within seconds, the window says what the books
// say, and the month moves exactly once.
class ClosePeriodLostAnswerTest : public ClosePeriodTest {
protected:
    // The books at `period` of 2011, the program too.
    void atPeriod(int period)
    {
        while (openPeriod() < period) exec(QStringLiteral("select sp_ClosePeriod()"));
        while (openPeriod() > period) exec(QStringLiteral("select sp_UnClosePeriod()"));
        zq::app::SetCurYear(2011);
        zq::app::SetCurPeriod(period);
    }
    int openPeriod() { return scalar(QStringLiteral("select zq_SettingInt('CurrentPeriod')")).toInt(); }
    // Whether a press on `dlg` closed it: the box ticked or not and 开始
    // clicked by mouse, on the window shown, the question asked first (a
    // reopen's, or the one after an unchecked answer) answered `answer`.
    bool press(zq::app::frmClosePeriod &dlg, bool reopen, int answer = mb::Yes)
    {
        if (!dlg.isVisible()) {
            dlg.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        }
        auto *box = dlg.findChild<QCheckBox *>(QStringLiteral("chkRev"));
        if (box->isChecked() != reopen) QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(box->isChecked(), reopen);
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(answer);
        auto *start = dlg.findChild<QPushButton *>(QStringLiteral("cmdStart"));
        QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, start->mapTo(&dlg, start->rect().center()));
        return dlg.result() == QDialog::Accepted;
    }
    QStringList said()
    {
        QStringList out;
        for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
        return out;
    }
};

TEST_F(ClosePeriodLostAnswerTest, EachWayTheWindowSaysWhatTheBooksSayAndTheMonthMovesOnce)
{
    const QString askReopen = QStringLiteral("是否返回上月？\n当前月份2011年10月将回到2011年9月，2011年9月的结帐余额将被删除。");
    const struct {
        const char *what;
        bool reopen;
        zqtest::Cut cut;
        bool made;
        const char *said;
    } cases[] = {
        {"close, cut before its statement", false, zqtest::Cut::BeforeStatement, false,
         "没有结帐（与数据库服务器的连接在结帐时中断，经核实没有结帐），当前月份：2011年9月。可以再次结帐。"},
        {"close, COMMIT dropped", false, zqtest::Cut::AfterStatement, false,
         "没有结帐（与数据库服务器的连接在结帐时中断，经核实没有结帐），当前月份：2011年9月。可以再次结帐。"},
        {"close, its answer withheld", false, zqtest::Cut::AfterCommit, true,
         "本月已结帐（与数据库服务器的连接在结帐时中断，经核实已经结帐），当前月份：2011年10月"},
        {"reopen, COMMIT dropped", true, zqtest::Cut::AfterStatement, false,
         "没有返回上月（与数据库服务器的连接在返回上月时中断，经核实没有返回上月），当前月份：2011年10月。可以再次返回上月。"},
        {"reopen, its answer withheld", true, zqtest::Cut::AfterCommit, true,
         "已返回上月（与数据库服务器的连接在返回上月时中断，经核实已经返回上月），当前月份：2011年9月"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int from = c.reopen ? 10 : 9, to = c.reopen ? 9 : 10;
        atPeriod(from);
        zq::db::closeIdleConnections();
        zqtest::CuttingProxy proxy(c.cut, QByteArray("zq_SaveKey (FKey"));
        zq::app::SetConnString(proxy.connString(cn));
        {
            QStringList panel;
            zq::app::frmClosePeriod dlg([&panel](const QString &t) { panel << t; }, {});
            EXPECT_EQ(press(dlg, c.reopen), c.made);
            EXPECT_TRUE(proxy.didCut());
            // Asked first, naming the month; then what the books say.
            QStringList expected{c.reopen ? askReopen : QStringLiteral("是否结帐2011年9月？")};
            expected << QString::fromUtf8(c.said);
            EXPECT_EQ(said(), expected);
            EXPECT_EQ(openPeriod(), c.made ? to : from);
            EXPECT_EQ(zq::app::GetCurPeriod(), c.made ? to : from);
            EXPECT_EQ(panel.value(0), QStringLiteral("当前月份：2011年%1月").arg(c.made ? to : from));
            if (c.made) {
                // Made: the window is gone, no 开始 left to press a second time.
                EXPECT_FALSE(dlg.isVisible());
            } else {
                // Not made: the window stays, pressed again it is made once.
                EXPECT_TRUE(dlg.isVisible());
                EXPECT_TRUE(press(dlg, c.reopen));
                EXPECT_EQ(said().last(), QStringLiteral("操作成功，当前月份：2011年%1月").arg(to));
                EXPECT_FALSE(dlg.isVisible());
            }
        }
        zq::app::SetConnString(cn);
        zq::db::closeIdleConnections();
        EXPECT_EQ(openPeriod(), to);
        // The balances of one close, or none after a reopen.
        EXPECT_EQ(stock(10), to == 10 ? QStringList{QStringLiteral("1:101:红:3:3")} : QStringList{});
        EXPECT_TRUE(stock(11).isEmpty());
    }
}

// An answer that cannot be checked (the server out of reach past the
// look-up's seconds) is said so; the next press reads the open month and
// asks about it, naming it, and No leaves it: the month moved once, never
// twice.
TEST_F(ClosePeriodLostAnswerTest, AnUncheckedAnswerMakesTheNextPressAskWhichMonth)
{
    const struct {
        bool reopen;
        int from, to;
        const char *unchecked;
        const char *asked;
    } cases[] = {
        {false, 9, 10,
         "不知道是否已经结帐：与数据库服务器的连接在结帐时中断，一直没能核实。请先查看当前月份；再按“开始”时，会先问要结帐的月份。",
         "上次结帐没有核实是否完成，现在的当前月份是2011年10月。\n是否结帐2011年10月？"},
        {true, 10, 9,
         "不知道是否已经返回上月：与数据库服务器的连接在返回上月时中断，一直没能核实。请先查看当前月份；再按“开始”时，"
         "会先问要返回上月的月份。",
         "上次返回上月没有核实是否完成，现在的当前月份是2011年9月。\n是否返回上月？\n当前月份2011年9月将回到2011年8月，"
         "2011年8月的结帐余额将被删除。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reopen ? "reopen" : "close");
        atPeriod(c.from);
        zq::db::closeIdleConnections();
        zqtest::CuttingProxy proxy(zqtest::Cut::AfterCommit, QByteArray("zq_SaveKey (FKey"));
        proxy.onCut([&proxy] { proxy.refuseNewLinks(true); });
        zq::app::SetConnString(proxy.connString(cn));
        {
            zq::app::frmClosePeriod dlg({}, {});
            EXPECT_FALSE(press(dlg, c.reopen));
            EXPECT_TRUE(proxy.didCut());
            EXPECT_EQ(said().value(1), QString::fromUtf8(c.unchecked));
            EXPECT_EQ(openPeriod(), c.to) << "the COMMIT went through";
            proxy.refuseNewLinks(false);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_FALSE(press(dlg, c.reopen, mb::No));
            EXPECT_EQ(said(), QStringList{QString::fromUtf8(c.asked)});
            EXPECT_EQ(zq::app::GetCurPeriod(), c.to);
            EXPECT_EQ(openPeriod(), c.to);
        }
        zq::app::SetConnString(cn);
        zq::db::closeIdleConnections();
    }
}

// A press made with a month the books have left (a window that never
// heard its close's answer) is refused by the close and the reopen: the
// month after is never moved.
TEST_F(ClosePeriodLostAnswerTest, AChangeOfAMonthNoLongerOpenIsRefused)
{
    atPeriod(10);
    const struct {
        bool reopen;
        int shown;
        const char *said;
    } cases[] = {{false, 9, "2011年9月已经结帐，当前月份是2011年10月，没有再结帐。"},
                 {true, 11, "当前月份已经是2011年10月，没有再返回上月。"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        zq::app::SetCurPeriod(c.shown);
        zq::app::frmClosePeriod dlg({}, {});
        EXPECT_FALSE(press(dlg, c.reopen));
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.said));
        EXPECT_EQ(openPeriod(), 10);
    }
}

// 清除数据 the same way: dropped, it is found not done and removes nothing
// until run again; withheld, it is found done; either way the bills before
// the day are removed once and the opening balance takes them in once.
TEST_F(ClosePeriodLostAnswerTest, ClearingOldBillsIsSettledByItsKey)
{
    for (const zqtest::Cut cut : {zqtest::Cut::AfterStatement, zqtest::Cut::AfterCommit}) {
        const bool made = cut == zqtest::Cut::AfterCommit;
        SCOPED_TRACE(made ? "answer withheld" : "COMMIT dropped");
        SetUp();
        zq::db::closeIdleConnections();
        zqtest::CuttingProxy proxy(cut, QByteArray("zq_SaveKey (FKey"));
        bool recovered = false;
        try {
            recovered = zq::app::clearOldData(proxy.connString(cn), QDate(2011, 9, 10), false, false);
            EXPECT_TRUE(made);
        } catch (const zq::Error &e) {
            EXPECT_FALSE(made) << e.description().toStdString();
            EXPECT_TRUE(zq::app::data::monthChangeNotMade(e)) << e.description().toStdString();
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill")).toInt(), 2);
            recovered = zq::app::clearOldData(proxy.connString(cn), QDate(2011, 9, 10), false, false);
            EXPECT_FALSE(recovered);
        }
        EXPECT_TRUE(proxy.didCut());
        EXPECT_EQ(recovered, made);
        zq::db::closeIdleConnections();
        EXPECT_EQ(rows(QStringLiteral("select FInterID from ICStockBill")), QStringList{QStringLiteral("2")});
        EXPECT_EQ(rows(QStringLiteral("select FBegQty::integer || '/' || FBegBal::integer from ICBal "
                                      "where FYear = 2011 and FPeriod = 9 and FItemID = 101")),
                  QStringList{QStringLiteral("5/50")});
    }
}

// Over a slow link (a round trip of 4 s, more than a save's 3 s wait) beside a sale that waits for the month the close holds: the
// close is one statement sent with its COMMIT, never idle holding the
// month, and the waiting sale's ending of holders leaves it be: the month is
// closed, the sale told why it was not saved.
TEST(ClosePeriodOverASlowLink, TheCloseIsDoneBesideAWaitingSale)
{
    const zqtest::SecondServer &server = zqtest::secondServer();
    const QString cs = zq::database::connectionString({server.server, server.user, server.password},
                                                      server.freshAccountSet());
    const QString database = zqtest::scalar(cs, QStringLiteral("select current_database()")).toString();
    zqtest::exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2011'), zq_SetSetting('CurrentPeriod', '9'), "
                                    "zq_SetSetting('StartYear', '2011'), zq_SetSetting('StartPeriod', '9'), "
                                    "zq_SetSetting('Closed', '1'), zq_SetSetting('CostStyle', '0')"));
    // The close holds the month 4 s, over a save's 3 s wait.
    zqtest::exec(cs, QStringLiteral("create function zq_test_slow() returns trigger language plpgsql as $$ "
                                    "begin perform pg_sleep(4); return null; end $$"));
    zqtest::exec(cs, QStringLiteral("create trigger zq_test_slow after insert on WLBal for each statement "
                                    "execute function zq_test_slow()"));
    // Seen by the server's superuser: a till's role reads no other session's
    // statement.
    const QString superuser = zq::database::connectionString(
        {server.superuser, zq::db::LocalServer::superUser(), QString()}, QStringLiteral("postgres"));
    zqtest::SlowLink slow(server.server, 2000);
    const QString slowCs = zq::database::connectionString({slow.server(), server.user, server.password}, database, 60);

    QString saleError;
    std::atomic<bool> besideTheClose{false};
    std::thread sale([&] {
        // Once the close holds the month (or never, when it failed first).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < until
               && !(besideTheClose = zqtest::scalar(superuser,
                                                    QStringLiteral("select count(*) > 0 from pg_stat_activity a join pg_locks l "
                                                                   "on l.pid = a.pid where a.datname = ? and l.locktype = 'advisory' "
                                                                   "and l.classid = 10130 and l.objid = 0 "
                                                                   "and l.mode = 'ExclusiveLock' and l.granted "
                                                                   "and a.query ilike '%sp_ClosePeriod(%'"),
                                                    {database})
                                         .toBool()))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        try {
            zq::db::Connection cn(cs);
            zq::db::Transaction t(cn);
            cn.Execute(QStringLiteral("select zq_HoldOpenMonth('2011-09-20')"));
            t.commit();
        } catch (const zq::Error &e) {
            saleError = e.description();
        }
    });
    QString closeError;
    try {
        zq::app::data::closeMonth(slowCs, 2011, 9);
    } catch (const zq::Error &e) {
        closeError = e.description();
    }
    sale.join();
    EXPECT_TRUE(besideTheClose) << "the sale was never asked while the close held the month";
    EXPECT_EQ(closeError, QString());
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select zq_SettingInt('CurrentPeriod')")).toInt(), 10);
    // Told while the close ran, or after it, that September is closed.
    EXPECT_TRUE(saleError == QStringLiteral("未保存：正在月底结帐，请稍后再保存。")
                || saleError.startsWith(QStringLiteral("对不起，2011年9月已经结帐")))
        << saleError.toStdString();
    zq::db::closeIdleConnections();
}


// The program's own saves beside the close are its work, never ended by
// the rules that end a till's hand-typed hold: a save over a slow link (a
// round trip of 4 s, idle that long between its statements) and an
// upload's long transaction of short statements with the program's own
// moments of work between them (a look falling into one must not take it
// for a hold), each keeping the month while the close asks for it again
// and again and a till's sale waits behind the close. Each commits; the
// close is done or told a bill is being saved.
TEST(ClosePeriodOverASlowLink, TheProgramsOwnSavesBesideTheCloseAreNeverEnded)
{
    const zqtest::SecondServer &server = zqtest::secondServer();
    const QString cs = zq::database::connectionString({server.server, server.user, server.password},
                                                      server.freshAccountSet());
    const QString database = zqtest::scalar(cs, QStringLiteral("select current_database()")).toString();
    zqtest::exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2011'), zq_SetSetting('CurrentPeriod', '9'), "
                                    "zq_SetSetting('StartYear', '2011'), zq_SetSetting('StartPeriod', '9'), "
                                    "zq_SetSetting('Closed', '1'), zq_SetSetting('CostStyle', '0')"));
    zqtest::SlowLink slow(server.server, 2000);
    const struct {
        const char *name;
        QString connString;
        int statements;
        const char *statement;
        int workMs;   // at most, between statements, varying
    } saves[] = {
        {"a save over a slow link", zq::database::connectionString({slow.server(), server.user, server.password}, database, 60),
         4, "select count(*) from ICStockBill", 0},
        {"a big upload", cs, 130, "select pg_sleep(0.2), count(*) from ICStockBill", 60},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.name);
        std::atomic<bool> holding{false}, done{false};
        QString saveError = QStringLiteral("not run");
        std::thread saver([&] {
            try {
                zq::db::Connection cn(save.connString);
                cn.setCommandTimeout(120);
                zq::db::Transaction t(cn);
                cn.Execute(QStringLiteral("select zq_HoldOpenMonth('2011-09-20')"));
                holding = true;
                for (int i = 0; i < save.statements; ++i) {
                    cn.Execute(QString::fromLatin1(save.statement));
                    if (save.workMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(17 * i % (save.workMs + 1)));
                }
                t.commit();
                saveError.clear();
            } catch (const zq::Error &e) {
                saveError = e.description();
            }
            holding = true;
            done = true;
        });
        while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The close asked again and again meanwhile, a till's sale behind it.
        QString closeError = QStringLiteral("not asked");
        std::thread sale;
        while (!done) {
            if (!sale.joinable())
                sale = std::thread([&] {
                    try {
                        zq::db::Connection cn(cs);
                        zq::db::Transaction t(cn);
                        cn.Execute(QStringLiteral("select zq_HoldOpenMonth('2011-09-20')"));
                        t.commit();
                    } catch (const zq::Error &) {
                    }
                });
            try {
                zq::app::data::closeMonth(cs, 2011, 9);
                closeError.clear();
                break;
            } catch (const zq::Error &e) {
                closeError = e.description();
            }
            EXPECT_TRUE(closeError.endsWith(QStringLiteral("请稍后再结帐。")) && !closeError.contains(QStringLiteral("月底结帐")))
                << closeError.toStdString();
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        saver.join();
        if (sale.joinable()) sale.join();
        EXPECT_EQ(saveError.toStdString(), "") << "the program's own save was ended";
        // The close done after it, if not before.
        if (!closeError.isEmpty()) EXPECT_NO_THROW(zq::app::data::closeMonth(cs, 2011, 9));
        EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select zq_SettingInt('CurrentPeriod')")).toInt(), 10);
        EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select count(*) from zq_ClosePrep")).toInt(), 0);
        zqtest::exec(cs, QStringLiteral("select zq_SetSetting('CurrentPeriod', '9')"));
    }
    zq::db::closeIdleConnections();
}

// A preparation of the close that cannot have the month (a session the
// server may not end keeps it) is refused and leaves no mark of itself:
// later changes note no products for a close that is not coming.
TEST(ClosePeriodOverASlowLink, APreparationThatFailsLeavesNoMark)
{
    const zqtest::SecondServer &server = zqtest::secondServer();
    const QString cs = zq::database::connectionString({server.server, server.user, server.password},
                                                      server.freshAccountSet());
    zqtest::exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2011'), zq_SetSetting('CurrentPeriod', '9'), "
                                    "zq_SetSetting('StartYear', '2011'), zq_SetSetting('StartPeriod', '9'), "
                                    "zq_SetSetting('Closed', '1'), zq_SetSetting('CostStyle', '2')"));
    const QString database = zqtest::scalar(cs, QStringLiteral("select current_database()")).toString();
    const QString superuser = zq::database::connectionString(
        {server.superuser, zq::db::LocalServer::superUser(), QString()}, database);
    zq::db::Connection holder(superuser);
    zq::db::Transaction held(holder);
    holder.Execute(QStringLiteral("select pg_advisory_xact_lock(10130, 0)"));
    try {
        zq::app::data::closeMonth(cs, 2011, 9);
        ADD_FAILURE() << "closed past the holder";
    } catch (const zq::Error &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("另一个连接（用户 %1，").arg(zq::db::LocalServer::superUser())))
            << e.description().toStdString();
    }
    held.rollback();
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select count(*) from zq_ClosePrep")).toInt(), 0);
    EXPECT_EQ(zqtest::scalar(cs, QStringLiteral("select zq_SettingInt('CurrentPeriod')")).toInt(), 9);
    zq::db::closeIdleConnections();
}
