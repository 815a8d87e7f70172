// Freezing a store's book stock, the freeze window and deleting a freeze.

#include "stocktake_fixture.h"

#include "com/registry.h"
#include "cuttingproxy.h"
#include "db/connection.h"
#include "modal.h"
#include "database/accountsets.h"
#include "stocktake/BackupStock.h"
#include "stocktake/PdData.h"
#include "stocktake/frmPd_BackupData.h"
#include "stocktake/module.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "keyboard.h"

#include <QFontMetrics>
#include <QTest>
#include <QToolBar>

#include <QThread>
#include <thread>

namespace pdtest {
namespace {

using zq::stocktake::BackupStock;

// Each test starts from the same few bills, makes freezes through the data layer or its window,
// and reads back what the database stored. Up to 10 November, Store2 holds 5 Red 301, 3 Red 302
// and 11 of product 200; with every bill counted, Red 301 drops to 3. This one difference shows
// which cut-off a freeze used, so a changed bill here changes the expected rows in many tests.
class Freeze : public StockTake {
protected:
    void SetUp() override
    {
        StockTake::SetUp();
        bill(1, 115, "2026-11-05", Store2, 0, {"100 Red 301 5", "100 Red 302 3", "200 - 0 10"});
        // Stock of another store in a cell Store2 also has: a freeze that mixed the stores would
        // show 12 Red 301 instead of 5.
        bill(2, 115, "2026-11-05", Store1, 0, {"100 Red 301 7"});
        // Goes out of Store2 after the 10 November cut-off, so only a later cut-off sees Red 301
        // fall from 5 to 3.
        bill(3, 125, "2026-11-20", 0, Store2, {"100 Red 301 2"});
        // The last argument is the deleted flag; were this bill counted, product 200 would stand
        // at 111 and not 11.
        bill(4, 115, "2026-11-06", Store2, 0, {"200 - 0 100"}, 1);          // blanked out
        // A null flag counts like 0, so this piece takes product 200 from 10 to 11.
        bill(5, 115, "2026-11-07", Store2, 0, {"200 - 0 1"}, QVariant());   // in force
    }

    // Gives one "item|colour|size|qty" text per frozen cell, in a fixed order so that whole lists
    // can be compared. An empty colour leaves nothing between its bars, as in "200||0|11".
    QStringList frozen(int id)
    {
        return rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICPD_BackDataDetail where FInterID = ? "
                                   "order by 1, 2, 3"),
                    {id});
    }
};

TEST_F(Freeze, FrozenRowsAreTheStoresStockAtTheCutOff)
{
    // The cut-off is stored as what it freezes: a time typed with a date
    // freezes the whole day, and says so.
    struct Case {
        const char *cutOff;
        // The date that makes zq_StockAt give the same stock; 2100-01-01 takes in every bill
        // entered.
        const char *engineDate;
        QStringList expected;
        // The text expected in FStockDate, which may differ from the one passed in: a typed time
        // is dropped and an empty cut-off is written out in words.
        const char *stored;
    } cases[] = {
        {"2026-11-10", "2026-11-10", {"100|Red|301|5", "100|Red|302|3", "200||0|11"}, "2026-11-10 当天及以前的单据"},
        {"2026-11-10 08:30:00", "2026-11-10", {"100|Red|301|5", "100|Red|302|3", "200||0|11"},
         "2026-11-10 当天及以前的单据"},
        {"扎帐时已录入的全部单据", "2100-01-01", {"100|Red|301|3", "100|Red|302|3", "200||0|11"}, "扎帐时已录入的全部单据"},
        {"2026-12-17 09:00:00 以前的单据", "2100-01-01", {"100|Red|301|3", "100|Red|302|3", "200||0|11"},
         "扎帐时已录入的全部单据"},
        {"", "2100-01-01", {"100|Red|301|3", "100|Red|302|3", "200||0|11"}, "扎帐时已录入的全部单据"},
    };
    // Numbers the names F1, F2 and so on, because a name already used would be refused.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cutOff);
        const int id = freeze(Store2, QStringLiteral("F%1").arg(++n), QString::fromUtf8(c.cutOff));
        EXPECT_EQ(frozen(id), c.expected);
        // The frozen rows are also held against the stock function itself, so a freeze and a stock
        // query for the same day cannot drift apart.
        EXPECT_EQ(frozen(id), rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from zq_StockAt(?::date, ?) "
                                                  "order by 1, 2, 3"),
                                   {QLatin1String(c.engineDate), Store2}));
        EXPECT_EQ(scalar(QStringLiteral("select FStockDate from ICPD_BackData where FInterID = ?"), {id}).toString(),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(Freeze, RefusalsComeFromTheDatabaseAndStoreNothing)
{
    // Gives the duplicate case a name to collide with. It is also the single row that must remain
    // once all the refusals are done.
    freeze(Store2, QStringLiteral("盘点一"));
    struct Case {
        int user, store;
        QString name;
        const char *refusal;
    } cases[] = {
        {1, Store2, QString(), "请输入扎账标识！"},
        {1, Store1, QStringLiteral("盘点一"), "扎账标识“盘点一”重复,请重新输入！"},
        {1, Store2, QString(21, QLatin1Char('x')), "超过20个字符"},
        {1, 99, QStringLiteral("盘点二"), "仓库不存在！"},
        {2, Store1, QStringLiteral("盘点三"), "只能对本店"},
    };
    // Name, store and user are varied one case at a time. The 21 letters are one over the limit of
    // twenty, and user 2 is bound to Store2, so Store1 is refused to him.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        login(c.user);
        QString description;
        EXPECT_EQ(zqtest::errorNumberOf([&] { freeze(c.store, c.name); }, &description), zq::err::DataLayer);
        // Only a part of the message is compared, as some cases list just the fragment that tells
        // the refusals apart.
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.refusal))) << description.toStdString();
    }
    // Still the one freeze made at the start: no refused call left a row behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 1);
    // A name differing only in case or a trailing blank is another name.
    login(1);
    freeze(Store2, QStringLiteral("盘点一 "));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 2);
}

TEST_F(Freeze, TwoWorkstationsFreezingOneNameGetOneFreeze)
{
    // The first holds its freeze uncommitted while the second tries.
    zq::db::Connection first(cs);
    // The transaction stays open so that the new name is written but not yet committed when the
    // second workstation asks for it.
    first.BeginTrans();
    // Store 2 here and store 1 in the thread: the two calls share nothing but the name, so it is
    // the name that makes them collide.
    first.Execute(QStringLiteral("select sp_BackupStock(2, 'x', '2100-01-01', '', '同名', 1)"));
    QString secondError;
    // The thread opens its own connection, since the first one is inside its transaction. The
    // error is caught within the thread, because an exception leaving a std::thread function ends
    // the whole program.
    std::thread second([&] {
        try {
            zq::db::Connection cn(cs);
            cn.Execute(QStringLiteral("select sp_BackupStock(1, 'x', '2100-01-01', '', '同名', 1)"));
        } catch (const zq::Error &e) {
            secondError = e.description();
        }
    });
    zq::db::Connection watch(cs);
    // Waits until a session is seen waiting for a lock, which shows the second call has reached
    // the first one's uncommitted row. It gives up after 500 rounds of 10 ms, about five seconds,
    // and goes on.
    for (int i = 0; i < 500; ++i) {
        auto rs = watch.OpenRecordset(QStringLiteral("select count(*) from pg_locks where not granted"));
        if (rs->value(0).toInt() > 0) break;
        QThread::msleep(10);
    }
    // The commit has to come before the join: the second call waits for this transaction, and
    // joining first would leave both waiting forever.
    first.CommitTrans();
    // secondError is written by the thread, so it may be read only after the join.
    second.join();
    EXPECT_TRUE(secondError.contains(QStringLiteral("重复"))) << secondError.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData where FBackName = '同名'")).toInt(), 1);
}

TEST_F(Freeze, IdsComeFromTheirCounterAboveAnyCopiedFreeze)
{
    // Puts in a freeze with id 40 by hand, without moving the counter, as copied data would.
    exec(QStringLiteral("insert into ICPD_BackData (FInterID, FBackName, FStockID) values (40, '旧扎账', 2)"));
    EXPECT_EQ(freeze(Store2, QStringLiteral("新扎账")), 41);
    // The counter has followed to 41, so the next freeze starts from there and not from its old
    // value.
    EXPECT_EQ(scalar(QStringLiteral("select FMaxNum from ICMaxNum where FTranType = 12")).toInt(), 41);
}

// A freeze whose answer is lost at the commit is looked up: found, told
// saved; not found, "未保存：" and a second press makes it once (it would
// find its own name taken).
TEST_F(Freeze, AFreezeWhoseAnswerIsLostIsMadeOnce)
{
    // Every round has its own name, so made() counts the freezes of that round alone.
    const auto name = [](int round) { return QStringLiteral("断线%1").arg(round); };
    const auto made = [&](int round) {
        return scalar(QStringLiteral("select count(*) from ICPD_BackData where FBackName = ?"), {name(round)}).toInt();
    };
    zqtest::expectLostAnswersSettled(
        cs,
        [&](const QString &through, int round) {
            // Sends the data layer over the connection string handed in by the helper, while the
            // counting queries keep to the fixture's own.
            zq::stocktake::SetConnString(through);
            QString said;
            // The error is caught here first so that the usual connection string is put back on
            // failure too; only then is it raised again with its text for the helper to judge.
            const bool failed = zqtest::errorNumberOf([&] { freeze(Store2, name(round)); }, &said) != 0;
            zq::stocktake::SetConnString(cs);
            if (failed) zq::raise(said);
        },
        made);
    // Counting the heads is not enough: the freeze of each round must also hold the full stock,
    // here without a cut-off.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(frozen(scalar(QStringLiteral("select FInterID from ICPD_BackData where FBackName = ?"), {name(round)}).toInt()),
                  (QStringList{"100|Red|301|3", "100|Red|302|3", "200||0|11"}));
}

TEST_F(Freeze, DeleteTakesTheFreezeWithItsCountsAndLeavesItsBills)
{
    const int id = freeze(Store2, QStringLiteral("删除我"));
    const int other = freeze(Store2, QStringLiteral("留下"));
    // Both freezes get counts so that all four tables hold rows for each. The other freeze then
    // shows that the delete is limited to one id.
    counts(id, {"200 - 0 4"});
    counts(other, {"200 - 0 5"});
    // Ties bill 1 to the freeze as its gain bill, to show below that deleting the freeze does not
    // take the bill along.
    exec(QStringLiteral("update ICPD_BackData set FPyStockBillID = 1 where FInterID = ?"), {id});
    BackupStock().DelHisBackData(id);
    for (const char *table : {"ICPD_BackData", "ICPD_BackDataDetail", "ICPD_Data", "ICPD_DataEntry"}) {
        SCOPED_TRACE(table);
        // The table name is put into the text because SQL takes bound parameters only for values,
        // not for names; the id stays bound.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where FInterID = ?").arg(QLatin1String(table)), {id}).toInt(), 0);
        EXPECT_GT(scalar(QStringLiteral("select count(*) from %1 where FInterID = ?").arg(QLatin1String(table)), {other}).toInt(), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill where FInterID = 1")).toInt(), 1);
    // A clerk of another store may not delete it.
    const int store1 = freeze(Store1, QStringLiteral("总仓的"));
    // User 2 belongs to Store2, so the freeze of Store1 is not his; it must still be there after
    // the refusal.
    login(2);
    EXPECT_EQ(zqtest::errorNumberOf([&] { BackupStock().DelHisBackData(store1); }), zq::err::DataLayer);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData where FInterID = ?"), {store1}).toInt(), 1);
}

TEST_F(Freeze, ABoundClerkListsAndFreezesHisOwnStoreOnly)
{
    freeze(Store1, QStringLiteral("总仓1"));
    freeze(Store2, QStringLiteral("门店1"));
    login(2);
    QStringList names;
    for (auto rs = zq::stocktake::GetBackupList(); !rs->Eof(); rs->MoveNext())
        names << rs->Fields(QStringLiteral("FBackName")).toString();
    EXPECT_EQ(names, QStringList{QStringLiteral("门店1")});
    QStringList stores;
    for (auto rs = BackupStock().GetStock(); !rs->Eof(); rs->MoveNext()) stores << rs->Fields(QStringLiteral("FName")).toString();
    EXPECT_EQ(stores, QStringList{QStringLiteral("门店")});
    // Asked by name for another store's freeze, he gets an empty recordset rather than an error.
    EXPECT_TRUE(zq::stocktake::GetBackupByName(QStringLiteral("总仓1"))->Eof());
}

TEST(FreezeNames, DefaultNameAndCutOffText)
{
    using zq::stocktake::frmPd_BackupData;
    EXPECT_EQ(frmPd_BackupData::defaultName(QStringLiteral("门店"), QDate(2026, 12, 16)), QStringLiteral("门店1216"));
    // Month and day are joined without leading zeros: 5 March gives "35", not "0305".
    EXPECT_EQ(frmPd_BackupData::defaultName(QStringLiteral("门店"), QDate(2026, 3, 5)), QStringLiteral("门店35"));
    // 1 November and 11 January both end in "111", so a default name does not identify one day and
    // can already be taken.
    EXPECT_EQ(frmPd_BackupData::defaultName(QStringLiteral("门店"), QDate(2026, 11, 1)),
              frmPd_BackupData::defaultName(QStringLiteral("门店"), QDate(2026, 1, 11)));
    EXPECT_EQ(BackupStock::cutOffOf(QStringLiteral("2026-11-10")), QDate(2026, 11, 10));
    // The text for the whole current stock maps to 2100-01-01, the date that lets every bill
    // through.
    EXPECT_EQ(BackupStock::cutOffOf(frmPd_BackupData::currentStockText()), QDate(2100, 1, 1));
}

// The menu's road: PdSystem.BackupStock with the login, the window modal.
TEST_F(Freeze, TheMenuOpensTheWindowWhichFreezesTheChosenStore)
{
    freeze(Store1, QStringLiteral("已有"));
    zq::ui::MsgBoxHook::install();
    // Set inside the window handler, so it also shows at the end that the window opened and the
    // handler ran that far.
    bool sawDuplicate = false;
    // The handler has to be in place before the menu call, which does not return until the modal
    // window is closed.
    zqtest::whenModal<zq::stocktake::frmPd_BackupData>([&](zq::stocktake::frmPd_BackupData *w) {
        // Row 0 is the heading in both grids: one freeze makes two rows here, two stores make
        // three rows below.
        ASSERT_EQ(w->FlexHis->Rows(), 2);
        ASSERT_EQ(w->FlexNew->Rows(), 3);
        EXPECT_EQ(w->FlexNew->TextMatrix(2, 0), QStringLiteral("门店"));
        // No moment the freeze does not keep to.
        EXPECT_EQ(w->FlexNew->TextMatrix(2, 1), QStringLiteral("扎帐时已录入的全部单据"));
        w->FlexNew->setRow(2);
        // Column 3 holds the name and column 1 the cut-off. The name already used by Store1 is
        // tried first, and the window must stay usable after the refusal.
        w->FlexNew->setTextMatrix(2, 3, QStringLiteral("已有"));
        w->tBar_ButtonClick(QStringLiteral("backdata"));
        sawDuplicate = prompts().contains(QStringLiteral("扎账标识“已有”重复,请重新输入！"));
        w->FlexNew->setTextMatrix(2, 3, QStringLiteral("门店新"));
        w->FlexNew->setTextMatrix(2, 1, QStringLiteral("2026-11-10"));
        w->tBar_ButtonClick(QStringLiteral("backdata"));
    });
    // The test of the rights further down spells this class name with capitals; both spellings
    // must find the same object.
    auto pd = zq::com::createObject(QStringLiteral("Zq_PdData_Ikpnu.pdsystem"));
    zq::com::call(pd.get(), "BackupStock", {cs, 1});
    EXPECT_TRUE(sawDuplicate);
    EXPECT_TRUE(prompts().contains(QStringLiteral("扎账库存数据完成！")));
    EXPECT_EQ(rows(QStringLiteral("select FStockID, FStockDate from ICPD_BackData where FBackName = '门店新'")),
              QStringList{QStringLiteral("2|2026-11-10 当天及以前的单据")});
    zq::ui::MsgBoxHook::uninstall();
}

// Bills dated after today may still come: a cut-off after the server's
// today is refused naming it, at the data layer and in the window, where
// the cut-off cell is shown again; nothing is frozen. Today passes.
TEST_F(Freeze, ACutOffAfterTodayIsRefusedNamingIt)
{
    // Today is asked of the server, whose date the rule goes by; this machine's clock may differ
    // near midnight.
    const QDate today = scalar(QStringLiteral("select current_date")).toDate();
    const QString tomorrow = today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // With and without a time, since a typed time must not get round the check on the day; the
    // message has to quote the text as typed.
    for (const QString &cutOff : {tomorrow, tomorrow + QStringLiteral(" 08:00:00")}) {
        SCOPED_TRACE(cutOff.toStdString());
        QString description;
        EXPECT_EQ(zqtest::errorNumberOf([&] { freeze(Store2, QStringLiteral("明天"), cutOff); }, &description),
                  zq::err::DataLayer);
        EXPECT_TRUE(description.startsWith(QStringLiteral("扎帐库存截止时间“%1”在今天").arg(cutOff)))
            << description.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 0);

    zq::ui::MsgBoxHook::install();
    {
        zq::stocktake::frmPd_BackupData w;
        // Starts in the name column, so that finding column 1 current afterwards proves the window
        // moved to the cell at fault.
        w.FlexNew->Select(2, 3);
        w.FlexNew->setTextMatrix(2, 1, tomorrow);
        w.tBar_ButtonClick(QStringLiteral("backdata"));
        EXPECT_EQ(prompts().size(), 1);
        EXPECT_TRUE(prompts().value(0).contains(QStringLiteral("扎帐库存截止时间“%1”").arg(tomorrow)))
            << prompts().value(0).toStdString();
        EXPECT_EQ(w.FlexNew->Row(), 2);
        EXPECT_EQ(w.FlexNew->Col(), 1);
    }
    zq::ui::MsgBoxHook::uninstall();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 0);
    // The boundary itself: today is still accepted, and the count goes from 0 to 1.
    freeze(Store2, QStringLiteral("今天"), today.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 1);
}

TEST_F(Freeze, TheWindowDeletesAfterTwoQuestionsWhenNoBillsWereMade)
{
    freeze(Store2, QStringLiteral("甲"));
    zq::ui::MsgBoxHook::install();
    // The answers are queued before the button is pressed, because both questions are asked within
    // that one call.
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zq::stocktake::frmPd_BackupData w;
    w.FlexHis->setRow(1);
    w.tBar_ButtonClick(QStringLiteral("delete"));
    EXPECT_EQ(prompts(), (QStringList{QStringLiteral("您是否真的要删除扎账名为“甲”的扎账数据？"),
                                      QStringLiteral("扎账数据“甲”未生成盈亏单据，是否删除？")}));
    // Only the heading row is left, and with nothing to delete the tool goes grey.
    EXPECT_EQ(w.FlexHis->Rows(), 1);
    EXPECT_FALSE(w.tBar->tool(QStringLiteral("delete")).Enabled());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 0);
    zq::ui::MsgBoxHook::uninstall();
}

// Both lists show their whole texts: the cut-off time and the dates are
// never cut at a default column width.
TEST_F(Freeze, EveryColumnShowsItsWholeText)
{
    freeze(Store2, QStringLiteral("门店1230"));
    zq::stocktake::frmPd_BackupData w;
    for (zq::ui::FlexGrid *g : {w.FlexHis, w.FlexNew}) {
        // Without a data row the check below would measure headings only and pass for nothing.
        ASSERT_GT(g->Rows(), 1);
        const QFontMetrics fm(g->font());
        for (int c = 0; c < g->Cols(); ++c) {
            if (g->ColHidden(c)) continue;
            // A column with a "..." button loses part of its width to it, so 17 pixels are added
            // to what the text needs.
            const int button = g->ColComboList(c) == QLatin1String("...") ? 17 : 0;
            // Starts at row 0, so the headings must fit as well. Widths are kept in twips and are
            // turned into pixels to compare with the font.
            for (int r = 0; r < g->Rows(); ++r)
                EXPECT_GE(zq::ui::twipsToPixels(g->ColWidth(c)), fm.horizontalAdvance(g->TextMatrix(r, c)) + button)
                    << g->objectName().toStdString() << " " << r << "," << c << " " << g->TextMatrix(r, c).toStdString();
        }
    }
}

TEST_F(Freeze, EntryMembersCheckTheirRightsNamingThem)
{
    auto pd = zq::com::createObject(QStringLiteral("Zq_PdData_Ikpnu.PdSystem"));
    const struct {
        const char *member, *refusal;
    } cases[] = {{"BackupStock", "没有“盘点扎帐”的权限！"}, {"EditPdData", "没有“录入盘点数据”的权限！"}};
    // User 3 holds neither right. The full message is compared, so each entry must name its own
    // right.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        QString description;
        EXPECT_EQ(zqtest::errorNumberOf([&] { zq::com::call(pd.get(), c.member, {cs, 3}); }, &description),
                  zq::err::DataLayer);
        EXPECT_EQ(description, QString::fromUtf8(c.refusal));
    }
}

// A typed cut-off that is no date would freeze the whole stock under a
// cut-off it does not stand for: refused naming the cell, nothing frozen.
TEST_F(Freeze, ACutOffThatIsNoDateIsRefusedNamingTheCell)
{
    // Three ways to be no date: a day the month lacks, a month 13 inside an otherwise usual text,
    // and words without any figures.
    for (const char *typed : {"2026-11-31", "2026-13-01 09:00:00 以前的单据", "十一月底"}) {
        SCOPED_TRACE(typed);
        QString description;
        EXPECT_EQ(zqtest::errorNumberOf([&] { freeze(Store2, QStringLiteral("错日"), QString::fromUtf8(typed)); },
                                        &description),
                  zq::err::DataLayer);
        EXPECT_EQ(description, QStringLiteral("扎帐库存截止时间“%1”不是正确的日期！").arg(QString::fromUtf8(typed)));
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 0);

    zq::ui::MsgBoxHook::install();
    zq::stocktake::frmPd_BackupData w;
    w.FlexNew->setRow(2);
    w.FlexNew->setTextMatrix(2, 1, QStringLiteral("2026-11-31"));
    w.tBar_ButtonClick(QStringLiteral("backdata"));
    EXPECT_EQ(prompts().last(), QStringLiteral("扎帐库存截止时间“2026-11-31”不是正确的日期！"));
    // The window has gone to the cut-off cell, the one its message names.
    EXPECT_EQ(w.FlexNew->Col(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_BackData")).toInt(), 0);
    zq::ui::MsgBoxHook::uninstall();
}

// The cut-off typed into its cell and 扎帐 clicked on the tool bar with the
// cell still open: the freeze is made at what the cell shows, or refused
// naming it; never at the cut-off that stood before the typing.
TEST_F(Freeze, TheToolBarFreezesAtTheCutOffStillBeingTyped)
{
    const struct {
        const char *typed;
        const char *stored;   // the freeze's cut-off, or nothing made
        const char *refusal;
    } cases[] = {
        {"2026-11-10 10:00:00", "2026-11-10 当天及以前的单据", ""},
        {"2026-02-30 10:00:00", "", "扎帐库存截止时间“2026-02-30 10:00:00”不是正确的日期！"},
    };
    zq::ui::MsgBoxHook::install();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The hook stays installed over both rounds, so the first round's message must be cleared
        // before the second compares its list.
        zq::ui::MsgBoxHook::clear();
        zq::stocktake::frmPd_BackupData w;
        w.show();
        w.FlexNew->Select(2, 3);
        // The name is set before the cut-off cell is opened, so the query below can find this
        // round's freeze by it.
        w.FlexNew->setTextMatrix(2, 3, QStringLiteral("打字%1").arg(++n));
        w.FlexNew->Select(2, 1);
        w.FlexNew->setFocus();
        w.FlexNew->EditCell();
        ASSERT_TRUE(w.FlexNew->isEditing());
        // Empties the editor first, or the typed text would join the cut-off already in the cell.
        w.FlexNew->setEditText(QString());
        zqtest::typeIntoGrid(w.FlexNew, QString::fromUtf8(c.typed));
        auto *bar = w.findChild<QToolBar *>();
        // A real mouse click on the button, not a direct call of tBar_ButtonClick as elsewhere:
        // the test is about what happens to the open cell when the user clicks away to the tool
        // bar.
        QTest::mouseClick(bar->widgetForAction(w.tBar->tool(QStringLiteral("backdata")).action()), Qt::LeftButton);
        // When nothing was frozen no row is found and the text comes out empty, which matches the
        // empty string of the refused case.
        const QString stored = scalar(QStringLiteral("select FStockDate from "
                                                     "ICPD_BackData where FBackName = ?"),
                                      {QStringLiteral("打字%1").arg(n)})
                                   .toString();
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        if (*c.refusal) EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.refusal)});
        else EXPECT_EQ(prompts(), QStringList{QStringLiteral("扎账库存数据完成！")});
    }
}

// A second freeze of a store on one day is offered a name still free.
TEST_F(Freeze, ASecondFreezeOfTheDayIsOfferedAFreeName)
{
    const QString today = zq::stocktake::frmPd_BackupData::defaultName(QStringLiteral("门店"), QDate::currentDate());
    freeze(Store2, today);
    freeze(Store2, today + QStringLiteral("-2"));
    zq::stocktake::frmPd_BackupData w;
    // The plain name and "-2" are both taken, so "-3" is the first one free; the other store,
    // without freezes, keeps its plain name.
    EXPECT_EQ(w.FlexNew->TextMatrix(2, 3), today + QStringLiteral("-3"));
    EXPECT_EQ(w.FlexNew->TextMatrix(1, 3),
              zq::stocktake::frmPd_BackupData::defaultName(QStringLiteral("总仓"), QDate::currentDate()));
    // Within the twenty characters of a name.
    const QString longStore(18, QChar(0x5E97));
    // The function passed in says which names are taken: here any over twenty characters or
    // without a dash. The 18 characters and "1217" make 22, so the front must be cut to 18 to
    // leave room for "-2".
    const QString name = zq::stocktake::frmPd_BackupData::freeName(longStore, QDate(2026, 12, 17),
                                                                   [](const QString &n) { return n.size() > 20 || !n.contains(QLatin1Char('-')); });
    EXPECT_EQ(name.size(), 20);
    EXPECT_TRUE(name.endsWith(QStringLiteral("-2")));
}

}  // namespace
}  // namespace pdtest

namespace pdtest {
namespace {

// A set made before stock taking, with bills: after the upgrade a freeze
// and its counts save.
TEST_F(Freeze, AnUpgradedOlderSetFreezesAndCounts)
{
    QString db;
    const QString older = zqtest::freshAccountSet(&db);
    {
        // The session lives in its own block and is closed before the upgrade opens the same
        // database.
        zq::database::AdminSession s({}, db);
        // Dropping the stock-taking tables and functions turns a new set into one that has never
        // had them; the upgrade must bring them back.
        s.exec(QStringLiteral("drop table ICPD_BackData, ICPD_BackDataDetail, ICPD_Data, ICPD_DataEntry"));
        s.exec(QStringLiteral("drop function sp_BackupStock, zq_PdDiff, zq_PdFreeze, sp_GenPdResult, sp_GenPdUnInput"));
        s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1)"));
        s.exec(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '02', '门店')"));
        s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FSizeID) "
                              "values (200, '01', '袜子', 'B200', 0)"));
        // One receipt of 6 pairs into store 2, the whole stock that the freeze after the upgrade
        // has to find.
        s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FDeleted) "
                              "values (1, 115, current_date, 2, 0)"));
        s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) "
                              "values (1, 1, 200, '1', 6)"));
    }
    zq::database::upgradeAccountSet({}, db);
    // From here the data layer works on the upgraded set, not on the fixture's.
    zq::stocktake::SetConnString(older);
    const int id = BackupStock().BackData(2, QStringLiteral("x"), QString(), QStringLiteral("升级后"));
    EXPECT_EQ(zqtest::scalar(older, QStringLiteral("select sum(FQty)::integer from ICPD_BackDataDetail where FInterID = ?"),
                             {id})
                  .toInt(),
              6);
    // SaveData takes the edit stamp of the freeze, so it is read after freezing and passed along
    // with the counts.
    QString stamp = zq::stocktake::GetBackupByName(QStringLiteral("升级后"))->Fields(QStringLiteral("FEditStamp")).toString();
    auto lines = gridLines({"200 k 5"});
    EXPECT_TRUE(zq::stocktake::PdData().SaveData(id, lines, gridCells({}), stamp));
    // 5 counted against 6 frozen gives -1, which shows that the restored difference function works
    // on the upgraded set.
    EXPECT_EQ(zqtest::scalar(older, QStringLiteral("select FDiffQty::integer from zq_PdDiff(?, 0)"), {id}).toInt(), -1);
}

}  // namespace
}  // namespace pdtest
