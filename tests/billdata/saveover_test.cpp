#include "billdata_fixture.h"

#include "billdata/OtherBill.h"
#include "core/error.h"
#include "db/connection.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace billfixture;
using namespace zq::billdata;

namespace {

class SaveOver : public BillData {};

// Two clerks save over one other-issue bill at once: the first holds it
// while he writes it again; the second waits and is then told that another
// user saved the bill, and the bill keeps the first one's lines.
TEST_F(SaveOver, TheLoserOfTwoSavesOverOneBillIsToldItWasSavedMeanwhile)
{
    OtherBill other;
    other.Init(cs, 2011, 9);
    int id = 0;
    QString billNo;
    RecordsetPtr first = lines({"200 1 4 10.5"});
    other.SaveData(nullptr, 125, QDate(2011, 9, 5), billNo, 1, QStringLiteral("报损"), 0, {}, 1, id, first, cells({}));
    ASSERT_GT(id, 0);

    zq::db::Connection winner(cs);
    zq::db::Transaction saving(winner);
    int winnerId = id;
    QString winnerNo = billNo;
    RecordsetPtr winnerLines = lines({"200 1 6 40.6667"});
    other.SaveData(&winner, 125, QDate(2011, 9, 6), winnerNo, 1, QStringLiteral("报损"), 0, {}, 1, winnerId,
                   winnerLines, cells({}));

    std::atomic<bool> done{false};
    QString loserMessage;
    std::thread loser([&] {
        OtherBill mine;
        int loserId = id;
        QString loserNo = billNo;
        RecordsetPtr loserLines = lines({"200 1 9 10.5"});
        zqtest::errorNumberOf([&] {
            mine.SaveData(nullptr, 125, QDate(2011, 9, 7), loserNo, 1, QStringLiteral("报损"), 0, {}, 1, loserId,
                          loserLines, cells({}));
        }, &loserMessage);
        done = true;
    });
    // The loser waits for the bill's lock before the winner commits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < until
           && scalar("select count(*) from pg_stat_activity where datname = current_database() "
                     "and wait_event_type = 'Lock'")
                      .toInt()
                  == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    saving.commit();
    loser.join();

    EXPECT_TRUE(loserMessage.contains(QStringLiteral("其他用户"))) << loserMessage.toStdString();
    EXPECT_FALSE(loserMessage.contains(QStringLiteral("不存在"))) << loserMessage.toStdString();
    EXPECT_EQ(scalar("select concat_ws('/', FDate, trim_scale(FSumQty)) from ICStockBill where FInterID = ?", {id})
                  .toString(),
              QStringLiteral("2011-09-06/6"));
}

}  // namespace
