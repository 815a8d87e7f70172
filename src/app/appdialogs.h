#pragma once
// Entry points of the main program's settings dialog and data tools, as the
// main window's menu dispatch and timer call them. Every entry shows its own
// errors (information box) and never throws, unless its comment says so.

#include "common/headoffice.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace zq::app {

// Writes a progress text into the main window's first status-bar panel.
using StatusText = std::function<void(const QString &)>;

// Function code 505 ("系统设置"): checks right 704 (refusal shown), then shows
// frmSetPara modally. The result says whether a save went through and the
// period as saved; the caller then shows "当前月份：" + year + "年" + period +
// "月" and reloads the settings (LoadSystemProfile).
struct SettingsResult {
    bool ok = false;
    int curYear = 0;
    int curPeriod = 0;
};
SettingsResult showSystemSettings(QWidget *parent);

// For the head-office exchange windows when the link is not set: shows
// "请先进行参数设置！" (exclamation) then the settings dialog (right 704).
SettingsResult askForHeadOfficeSettings(QWidget *parent);

// The head-office link (common/headoffice.h).
using common::HeadOfficeLink;
using common::readHeadOfficeLink;

// Tools menu "清除历史数据" (MnuClearData): checks right 706, has the user
// type the password again (ZqIkp_Login.Login CheckPwd), then shows
// frmClearData modally. The caller does nothing else.
void showClearOldData(QWidget *parent);

// Tools menu "压缩帐套" (MnuTruncate), the main window's TrunCate: manager
// only (refusal shown). Vacuums and analyses every account set listed in
// zq_DbList; `status` gets "正在压缩帐套..." and then "". Errors of single
// statements do not stop the run; they are reported together at the end.
void runTruncate(QWidget *parent, const StatusText &status = {});
// Its refusal to anyone but a manager: the work is server-wide, no grant
// opens it.
inline constexpr const char *TruncateRefusal = "没有“压缩帐套”的权限：只有系统管理员可以压缩帐套！";

// True at 16:10-16:12 on the 3rd or 7th of the month.
bool maintenanceDue(const QDateTime &now);

// Timer2 tick (every 60 s). When due and the user is a manager, runs the
// truncation (errors reported) and returns true: the caller then disables
// Timer2. Otherwise returns false and nothing runs.
bool runScheduledMaintenanceIfDue(QWidget *parent, const StatusText &status = {},
                                  const QDateTime &now = QDateTime::currentDateTime());

}  // namespace zq::app
