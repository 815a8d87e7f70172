#include "opening/module.h"

#include "common/context.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "vb/vb.h"

#include <optional>

namespace zq::opening {

namespace {
struct ModuleState {
    QString connString;
    int userId = 0;
};

ModuleState &state()
{
    static ModuleState s;
    return s;
}
}  // namespace

QString GetConnString() { return state().connString; }
void SetConnString(const QString &connString) { state().connString = connString; }
int GetUserID() { return state().userId; }
void SetUserID(int userId) { state().userId = userId; }

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update)
{
    common::SaveGridWidths(grid, GetConnString(), formatKey, update);
}

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey)
{
    common::SetGridFormat(grid, GetConnString(), formatKey);
}

void ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout)
{
    common::ShowPageSet(grid, GetConnString(), colCount, formatKey, keepPageLayout);
}

int GetNewInterID(db::Connection &connection) { return common::GetNewInterID(connection, 2); }

QString GetNewWorkKey() { return common::GetNewWorkKey(GetConnString()); }

QString InitSettings::startCaption() const
{
    return QStringLiteral("开始使用月份：%1年%2月").arg(startYear).arg(startPeriod);
}

InitSettings ReadInitSettings()
{
    InitSettings s;
    db::Connection cn(GetConnString());
    auto rs = cn.OpenRecordset(QStringLiteral("select FKey, FValue from t_systemprofile where lower(FKey) in "
                                              "('closed', 'startyear', 'startperiod', 'currentyear', 'currentperiod')"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rs->value(0).toString().toLower();
        const QString value = vb::toText(rs->value(1));
        const int number = int(vb::Val(value));
        if (key == QLatin1String("closed")) s.closed = value == QLatin1String("1");
        else if (key == QLatin1String("startyear")) s.startYear = number;
        else if (key == QLatin1String("startperiod")) s.startPeriod = number;
        else if (key == QLatin1String("currentyear")) s.curYear = number;
        else if (key == QLatin1String("currentperiod")) s.curPeriod = number;
    }
    return s;
}

void SaveOpeningData(const std::function<void(db::Connection &)> &writes)
{
    // Every opening window saves here: a server out of reach is told as not
    // saved, unless the window said what it does (a delete).
    std::optional<db::SaveScope> saving;
    if (!db::SaveScope::active()) saving.emplace();
    retryOnLock([&] {
        db::Connection cn(GetConnString());
        db::Transaction t(cn);
        // The rows the writes lock after the guard (a counter, a member) are
        // waited for 3 s at most, as a bill save's, and a stray holder then
        // ended before the next try (db::endRowHoldersAfter).
        cn.Execute(QStringLiteral("select zq_InitGuard(), set_config('lock_timeout', '3s', true)"));
        writes(cn);
        t.markSave();
        t.commit();
    });
}

}  // namespace zq::opening
