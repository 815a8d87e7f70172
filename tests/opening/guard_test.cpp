/*
 * Checks that opening balances can be changed only while the initialisation is open and the
 * current period is still the start month. The tests come at the rule from three sides: a window
 * filled before a close and saved after it, a save and a close in overlapping transactions, and
 * the tools and grids of windows created under different settings. Each test starts from the
 * fixture's open state and then closes the initialisation or moves the settings itself.
 */
#include "opening_fixture.h"

#include "db/connection.h"
#include "opening/HandleData.h"
#include "opening/frmInitAcct.h"
#include "opening/frmInitStock.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace openingtest;
namespace mb = zq::ui::mb;

namespace {

const QString Guard = QStringLiteral("初始化已经关闭或已过启用期间，不能修改期初数据！");

class OpeningGuard : public OpeningTest {
protected:
    int amountCol(zq::opening::frmInitAcct &w) { return w.Flex->ColIndex(QStringLiteral("FAmount")); }
    // Sets the cell and then calls the after-edit handler directly, which takes the edit path
    // without opening an editor; a typed 80 shows as 80.00 afterwards.
    void typeAmount(zq::opening::frmInitAcct &w, int row, const QString &text)
    {
        w.Flex->setTextMatrix(row, amountCol(w), text);
        w.Flex_AfterEdit(row, amountCol(w));
    }
};

TEST_F(OpeningGuard, AWindowLoadedOpenCannotSaveAfterACloseElsewhere)
{
    const int cash = addRecord(11, "t_Account", QStringLiteral("01"), QStringLiteral("现金"));
    exec(QStringLiteral("insert into CashInitData (FItemClassID, FItemID, FAmount) values (11, ?, 50)"), {cash});
    zq::opening::frmInitAcct w;
    w.setItemClassID(11);
    w.show();
    typeAmount(w, 1, QStringLiteral("80"));

    // The close goes past the window, which still holds an edit made while everything was open, so
    // the refusal has to come at save time and not from what was read at loading.
    zq::opening::HandleData().CloseInit();
    zq::ui::MsgBoxHook::clear();
    EXPECT_FALSE(w.SaveData());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("未保存：") + Guard + QStringLiteral("数据没有保存。")});
    // The refused save leaves both sides as they were: 50 in the table, 80.00 in the grid, and the
    // window still counted as changed.
    EXPECT_EQ(scalar(QStringLiteral("select trim_scale(FAmount)::text from CashInitData")).toString(), QStringLiteral("50"));
    EXPECT_EQ(w.Flex->TextMatrix(1, amountCol(w)), QStringLiteral("80.00"));
    EXPECT_TRUE(w.IsChanged());

    // Closing asks, the save fails again: the window stays with its input.
    zq::ui::MsgBoxHook::enqueue(mb::Yes);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    zq::ui::MsgBoxHook::enqueue(mb::No);
    EXPECT_TRUE(w.close());
}

TEST_F(OpeningGuard, ASaveInFlightHoldsTheCloseBackAndIsPartOfIt)
{
    zq::db::Connection saver(cs);
    zq::db::Transaction save(saver);
    // The guard runs inside the save's transaction, ahead of the insert, and is what the close
    // below has to wait for until that transaction commits.
    saver.Execute(QStringLiteral("select zq_InitGuard()"));
    saver.Execute(QStringLiteral("insert into WLInitData (FItemClassID, FOrgaID, FAmount) values (2, 500, 70)"));

    // Read while the other thread is still running, so it must be atomic; the plain string beside
    // it is read only after the join.
    std::atomic<bool> done{false};
    QString failure;
    // The closer needs its own connection to compete with the save. Errors are caught in the
    // thread, because one leaving its function would end the whole test program.
    std::thread closer([&] {
        try {
            zq::db::Connection cn(cs);
            zq::db::Transaction t(cn);
            cn.Execute(QStringLiteral("select zq_CloseInit()"));
            t.commit();
        } catch (const zq::Error &e) {
            failure = e.description();
        }
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(done);
    save.commit();
    closer.join();
    EXPECT_EQ(failure, QString());
    // The amount of 70 was committed only after the close had begun to wait, so its arrival in the
    // balance table shows that the close counted it.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FItemClassID, FOrgaID, trim_scale(FBegBal)) from WLBal")),
              QStringList{QStringLiteral("2/500/70")});
}

struct ReadOnlyCase {
    const char *name;
    const char *closed;
    int currentPeriod;
    bool editable;
};

class ReadOnlyWindows : public OpeningGuard, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyWindows, ChangeOnlyWhileOpenInTheStartMonth)
{
    const ReadOnlyCase &c = GetParam();
    // The settings go in before either window is constructed, since the windows take their state
    // from them; the stock window is checked without being shown.
    setSetting("Closed", QString::fromLatin1(c.closed));
    setSetting("CurrentPeriod", c.currentPeriod);
    addRecord(11, "t_Account", QStringLiteral("01"), QStringLiteral("现金"));

    zq::opening::frmInitAcct acct;
    acct.setItemClassID(11);
    acct.show();
    EXPECT_EQ(acct.actBar->tool(QStringLiteral("save")).Enabled(), c.editable);
    EXPECT_EQ(acct.Flex->Editable() != zq::ui::FlexGrid::EditNone, c.editable);

    zq::opening::frmInitStock stock;
    for (const char *key : {"save", "insert", "delete", "zkrate", "readbarcode", "item"})
        EXPECT_EQ(stock.actBar->tool(QLatin1String(key)).Enabled(), c.editable) << key;
    // Tools that only read, print or leave stay enabled in each case, closed or not.
    for (const char *key : {"preview", "print", "pageset", "refresh", "excel", "exit"})
        EXPECT_TRUE(stock.actBar->tool(QLatin1String(key)).Enabled()) << key;
    // The label follows the start month, so it reads the same when the current period is 10.
    EXPECT_EQ(stock.lblPeriod->text(), QStringLiteral("开始使用月份：2011年9月"));
    EXPECT_TRUE(prompts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyWindows,
                         ::testing::Values(ReadOnlyCase{"Open", "0", 9, true}, ReadOnlyCase{"Closed", "1", 9, false},
                                           ReadOnlyCase{"AfterStart", "0", 10, false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
