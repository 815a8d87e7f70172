#pragma once
// The VIP library's module: the login context of its last entry call, which
// every window of the library reads when it queries, and the routines they
// share (rights, manager flag, server time, grid formats, exact numbers).

#include "core/currency.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QEvent;

namespace zq::ui { class FlexGrid; }

namespace zq::vip {

QString GetConnString();
void SetConnString(const QString &connString);
int GetUserID();
void SetUserID(int userId);
QString GetUserName();
void SetUserName(const QString &userName);

bool IsManager();
// Refused: zq::Error 0x800403E9 "没有“<right>”的权限！" when `raise`, else false.
bool CheckRight(const QString &code, bool raise = true);
// The same check for a user other than the stored one (the data routines
// take the user they act for).
bool CheckRightOf(const QString &connString, int userId, const QString &code, bool raise = true);
QDateTime GetServerTime();

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update = false);
void ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout = false);
void ExportGrid(ui::FlexGrid *grid, const QString &title);

// A typed number that is stored (common::parseExactNumber), or zq::Error
// "“<caption>”非法的数字格式！" naming the box.
Currency requireNumber(const QString &text, const QString &caption);

// The leading number of a text, as boxes that store nothing read it
// (positions, the birthday month and day): blanks skipped, reading stops at
// the first character that cannot continue it, 0 when there is none.
double leadingNumber(const QString &text);

// A box left for another box of the window (not the window losing the
// focus as it closes or a pop-up opens): when a typed card number is looked up.
bool leftByUser(const QEvent *event);

// The value as a list or a card shows it: Null empty, dates as
// yyyy-MM-dd (with the time when there is one), numbers without trailing
// zeros.
QString cellText(const QVariant &value);

}  // namespace zq::vip
