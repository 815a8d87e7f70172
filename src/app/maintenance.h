#pragma once
// Database work of the data tools: backing up an account set before its old
// bills are cleared, the clearing itself, and the periodic vacuum and
// analysis of every account set on the server.

#include "app/appdialogs.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zq::app {

// Where the backup folder is set (per-user settings store). The default is
// the "backup" folder under the program's data folder.
inline constexpr const char *BackupFolderApp = "ZqIkpRy";
inline constexpr const char *BackupFolderSection = "Maintenance";
inline constexpr const char *BackupFolderKey = "BackupFolder";

QString defaultBackupFolder();
QString backupFolder();

// Creates an empty file "<database>_<yyyyMMdd_HHmmss>.dump" in `folder` (the
// folder made when missing); when that name is taken, "_2", "_3" … are added
// until a name is free. The file is created exclusively, so two backups can
// never share a name. Returns its path; throws zq::Error when the folder or
// file cannot be made.
QString reserveBackupFile(const QString &folder, const QString &database,
                          const QDateTime &when = QDateTime::currentDateTime());

// A full backup (pg_dump, custom format) of the database an account
// connection string names, into a new file of `folder`. Returns the file's
// path. Throws zq::Error, naming the set by `setName` (its database when
// none is given), why and that it may be tried again, when the backup does
// not complete; no partial file is left behind. A table another session
// keeps locked is waited for a bounded time, its holder ended as a waiting
// save would end it or else named.
QString backupAccountSet(const QString &connString, const QString &folder = backupFolder(),
                         const QString &setName = {});

// Where the backup of the set a connection string names is kept, as a
// message names the PC: "本机（服务器电脑）" when the set is on this PC's own
// server, else "这台电脑" (the backup is made where the window runs). And
// what takes it to the restore, which runs on the server PC only.
QString backupPC(const QString &connString);
// A backup file as a clerk is told of it: its name in the folder's words
// ("默认的备份文件夹（本程序数据文件夹中的 backup）中的文件“x.dump”"), never the
// data folder's path.
QString backupFileNamed(const QString &path);
QString howToRestore(const QString &connString, const QString &acctName);

// The database file name (FDbFileName) of an account set in the server's
// zq_DbList; nullopt when the set is not listed.
std::optional<QString> accountSetDatabase(const QString &masterConnString, const QString &acctName);

// Runs sp_cleardata on the account set, without a time limit: removes the
// bills dated before `endDate`, the products without stock when
// `deleteItems`, and clears the balances when `clearBalances`. A month
// change (data::runMonthChange): true when its answer was lost and its key
// found it done; raises as runMonthChange does.
bool clearOldData(const QString &connString, const QDate &endDate, bool deleteItems, bool clearBalances);

// What a vacuum-and-analyse run did.
struct TruncateReport {
    QStringList databases;   // FDbFileName of every listed account set, in order
    int statements = 0;      // statements sent
    QStringList errors;      // "<database>：<description>", or the list's own failure
};

// For every account set in zq_DbList: VACUUM (dead rows freed, empty pages
// at the end of each table given back) and ANALYZE, both of which the
// set's owner role may run. A failing statement or database does not stop the
// run; its error goes into the report. `status` gets "正在压缩帐套..." at
// the start and "" at the end.
TruncateReport truncateAccountSets(const QString &masterConnString, const StatusText &status = {});

}  // namespace zq::app
