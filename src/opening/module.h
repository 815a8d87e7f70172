#pragma once
// The opening-balance library's module state and routines: the account and
// user RunInit.init hands over (read at each use, so a later init reaches
// the windows already open), the shared grid-format and page-setup calls,
// the counters, the opening settings and the one way an opening save writes.

#include <QString>
#include <functional>

namespace zq::db { class Connection; }
namespace zq::ui { class FlexGrid; }

namespace zq::opening {

QString GetConnString();
void SetConnString(const QString &connString);
int GetUserID();
void SetUserID(int userId);

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update = false);
void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey);
// Page setup of a grid; the saved format is applied again when the user
// confirmed and `keepPageLayout` is false.
void ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout = false);
// The next inner id of cash bills and deferred expenses, in the caller's
// transaction.
int GetNewInterID(db::Connection &connection);
QString GetNewWorkKey();

// The settings an opening window reads at load.
struct InitSettings {
    bool closed = false;
    int startYear = 0;
    int startPeriod = 0;
    int curYear = 0;
    int curPeriod = 0;

    // Opening data may change: not closed and the open month is the start month.
    bool editable() const { return !closed && startYear * 12 + startPeriod == curYear * 12 + curPeriod; }
    // "开始使用月份：2011年9月"
    QString startCaption() const;
};
InitSettings ReadInitSettings();

// One save of opening data: `writes` runs on a connection of its own in one
// transaction that first passes zq_InitGuard, so a save after the close (or
// past the start month) is refused and a save in flight holds the close
// back. A lock is tried again a few times; a failure changes nothing.
void SaveOpeningData(const std::function<void(db::Connection &)> &writes);

}  // namespace zq::opening
