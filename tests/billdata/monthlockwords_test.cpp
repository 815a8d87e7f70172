// A blank-out, a restore and a delete that meet a month close holding the
// open month: nothing changes, and each is told in its own words.

#include "billdata_fixture.h"
#include "closeinprogress.h"

#include "billdata/PublicData.h"
#include "db/connection.h"
#include "db/savescope.h"

#include <functional>
#include <optional>

namespace {

using billfixture::BillData;
using zq::billdata::PublicData;
using zq::db::SaveAction;

class MonthLockWords : public BillData {};

// Bill 501 is live and bill 502 starts blanked out, so that restoring it is a real change.
// Blank-out and delete both go through DelBill on bill 501 and differ only in the last argument.
TEST_F(MonthLockWords, EachActionMeetingACloseIsToldInItsOwnWords)
{
    bill(501, 31, "2011-09-05", 2, 1, {"100 2 10"});
    bill(502, 31, "2011-09-06", 2, 1, {"100 3 10"}, 9, 1);
    PublicData data;
    data.SetUserID(1);
    const struct {
        const char *name;
        SaveAction action;
        std::function<void()> run;
        const char *said;
    } cases[] = {
        {"blank out", SaveAction::BlankOut, [&] { data.DelBill(501, 31, 2011, 9, true); },
         "未作废：正在月底结帐，请稍后再作废。"},
        {"restore", SaveAction::Restore, [&] { data.UnblankOut(502, 31, 2011, 9); }, "未恢复：正在月底结帐，请稍后再恢复。"},
        {"delete", SaveAction::Delete, [&] { data.DelBill(501, 31, 2011, 9, false); }, "未删除：正在月底结帐，请稍后再删除。"},
    };
    // Taken before the close starts: "501:0,502:1". A deleted bill would drop out of the list, and
    // a changed mark would show after the colon.
    const QString before = column("select FInterID || ':' || FDeleted from ICStockBill order by 1").join(',');
    // Held in an optional so that the close can be ended before the test does.
    std::optional<zqtest::CloseInProgress> closing(std::in_place, cs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass, so each action runs under its own scope.
        const zq::db::SaveScope scope(c.action);
        QString said;
        EXPECT_NE(zqtest::errorNumberOf(c.run, &said), 0);
        EXPECT_EQ(said, QString::fromUtf8(c.said));
    }
    // Ends the close before the bills are read again.
    closing.reset();
    EXPECT_EQ(column("select FInterID || ':' || FDeleted from ICStockBill order by 1").join(','), before);
}

}  // namespace
