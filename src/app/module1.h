#pragma once
// The main program's module state: the login context and the accounting
// period for the whole run, and the routines every window of the program
// shares.

#include "common/context.h"
#include "core/error.h"

#include <QDate>
#include <QString>

class QWidget;

namespace zq::ui { class FlexGrid; }

namespace zq::app {

int GetUserID();
void SetUserID(int id);
QString GetUserName();
void SetUserName(const QString &name);
QString GetConnString();
void SetConnString(const QString &cn);
QString GetMasterConnString();
void SetMasterConnString(const QString &cn);
QString GetAcctName();
void SetAcctName(const QString &name);
bool IsManager();
void SetIsManager(bool manager);
int GetCurYear();
void SetCurYear(int year);
int GetCurPeriod();
void SetCurPeriod(int period);
int GetStartYear();
void SetStartYear(int year);
int GetStartPeriod();
void SetStartPeriod(int period);

// The whole context at once, as components receive it.
common::LoginContext loginContext();

// A manager passes without a read; anyone else needs the grant. Refuses
// naming the right, "没有“…”的权限！" (raised when `raise`, else false). A
// statement that fails on a lock is tried again a few times.
bool CheckRight(const QString &code, bool raise = true);
QDate GetServerDate();

// The server name to put into a connection string: a name holding ":" goes
// through zq_getip.getip ReplaceIp (a fresh component each call); any other
// name comes back unchanged and nothing is created.
QString ResolveServerName(const QString &serverName);

// Saved grid layouts through XqdFmtGrid.FormatGrid and the page setup
// through XqdPageset.PageSet; both components are created on first use and
// kept for the run. Errors go to the caller.
void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update = false);
// Shows the page setup of the grid modally; afterwards the saved layout is
// applied again unless `keepPageLayout` (the caller keeps the grid as the
// page setup left it).
void ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout = false);

// The folder the program runs from: help file, picture folder, helper programs.
QString ProgramFolder();
// The program's own version, four dotted numbers.
QString ProgramVersion();

// What the launcher of a function whose window is not built yet shows:
// error 429 in the words of a missing component, so nobody takes an empty
// window for a working one. `consequence`, when given, follows as its own
// sentence.
Error functionNotAvailable(const QString &caption, const QString &consequence = {});

// Versions compare segment by segment as numbers ("6.10" is newer than
// "6.5"); a missing segment counts as 0. Negative, 0 or positive.
int CompareVersions(const QString &a, const QString &b);

// The program's date, time and number formats. They hold inside this
// program only: the desktop's regional settings are never touched.
inline constexpr const char *ShortDateFormat = "yyyy-MM-dd";
inline constexpr const char *TimeFormat = "HH:mm:ss";
// Makes the program's locale the default one, loads Qt's own translations
// for it (Debian's qt6-translations-l10n) and gives every date and time
// field that has not chosen a display format of its own the formats above.
// Calling it again does no harm.
void ApplyRegionalFormats();

}  // namespace zq::app

namespace zq::app {

// "Provider=PostgreSQL;Server=…;User ID=…;PassWord=…;DataBase=…", each value
// quoted where it needs it (a password may hold ';').
QString BuildConnString(const QString &server, const QString &user, const QString &password,
                        const QString &database);

}  // namespace zq::app
