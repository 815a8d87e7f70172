#include "app/maintenance.h"

#include "app/appdata.h"

#include "app/module1.h"
#include "common/context.h"
#include "core/error.h"
#include "core/privatefiles.h"
#include "database/accountsets.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <optional>

namespace zq::app {

namespace {

// Keeps file names to letters, digits, '_' and '-' whatever the database is called.
QString fileSafe(const QString &name)
{
    QString out;
    for (const QChar c : name)
        out += (c.isLetterOrNumber() || c == u'_' || c == u'-') ? c : QChar(u'_');
    return out.isEmpty() ? QStringLiteral("db") : out;
}

}  // namespace

QString defaultBackupFolder()
{
    return db::LocalServer::dataDir() + QStringLiteral("/backup");
}

QString backupFolder()
{
    const QString set = settings::GetSetting(QString::fromLatin1(BackupFolderApp),
                                             QString::fromLatin1(BackupFolderSection),
                                             QString::fromLatin1(BackupFolderKey));
    return set.trimmed().isEmpty() ? defaultBackupFolder() : set.trimmed();
}

namespace {

// The folder as a message names it: as the user set it in the settings, the
// default by what it is, else by its own name; never the machine path the
// program chose.
QString folderAsSet(const QString &folder)
{
    const QString set = settings::GetSetting(QString::fromLatin1(BackupFolderApp),
                                             QString::fromLatin1(BackupFolderSection),
                                             QString::fromLatin1(BackupFolderKey))
                            .trimmed();
    const QString clean = QDir::cleanPath(folder);
    if (!set.isEmpty() && QDir::cleanPath(set) == clean)
        return QStringLiteral("备份文件夹“%1”").arg(set);
    if (clean == QDir::cleanPath(defaultBackupFolder()))
        return QStringLiteral("默认的备份文件夹（本程序数据文件夹中的 backup）");
    return QStringLiteral("备份文件夹“%1”").arg(QFileInfo(clean).fileName());
}

}  // namespace

QString reserveBackupFile(const QString &folder, const QString &database, const QDateTime &when)
{
    // The dump holds every password hash and all of the store's data.
    if (!makePrivateDir(folder)) {
        qWarning("zq::app: backup folder %s not made", qPrintable(folder));
        raise(QStringLiteral("无法创建%1，没有备份，也没有删除任何单据。请让这台电脑的管理员使这个文件夹可以写入，"
                             "或为本程序另设一个备份文件夹，再清除历史数据。")
                  .arg(folderAsSet(folder)));
    }
    const QString stem = QDir(folder).filePath(fileSafe(database) + QLatin1Char('_')
                                               + when.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    for (int n = 1; n < 10000; ++n) {
        const QString path = n == 1 ? stem + QStringLiteral(".dump")
                                    : stem + QStringLiteral("_%1.dump").arg(n);
        QFile f(path);
        // NewOnly fails when the name exists, also when another program
        // took it a moment ago.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnlyFile)) return path;
        if (!f.exists()) {
            qWarning("zq::app: backup file %s not made: %s", qPrintable(path), qPrintable(f.errorString()));
            raise(QStringLiteral("无法在%1中建立备份文件，没有备份，也没有删除任何单据。请让这台电脑的管理员使这个文件夹"
                                 "可以写入，再清除历史数据。")
                      .arg(folderAsSet(folder)));
        }
    }
    raise(QStringLiteral("%1中找不到可用的备份文件名，没有备份。").arg(folderAsSet(folder)));
}

namespace {

// How long a backup waits in all for a table another session keeps locked,
// and pg_dump for each of its tables' locks.
constexpr int BackupLockWaitSeconds = 30;
constexpr const char *DumpLockWait = "--lock-wait-timeout=5s";

// Asks for the table pg_dump could not have, in pg_dump's mode, on the
// program's own connection: the looks of its wait end the holder as they
// would for a save (a hand-typed lock left idle, run on past the bounds,
// of a session that proved nothing) or name it. Empty when the table was had.
std::optional<QString> tableHolder(const QString &connString, const QString &table)
{
    db::Connection cn(connString);
    cn.BeginTrans();
    try {
        cn.Execute(QStringLiteral("set local lock_timeout = '3s'"));
        cn.Execute(QStringLiteral("lock table %1 in access share mode").arg(table));
        cn.RollbackTrans();
        return std::nullopt;
    } catch (const Error &e) {
        try {
            cn.RollbackTrans();
        } catch (const Error &) {
        }
        if (e.sqlState() != u"55P03") throw;
    }
    const auto rs = cn.OpenRecordset(QStringLiteral("select kept, watched from zq_EndLockHolders('table')"));
    if (!rs->Eof())
        for (int c = 0; c < 2; ++c)
            if (const QString who = rs->value(c).toString(); !who.isEmpty()) return who;
    return QString();
}

// Runs pg_dump to its end, the window still drawn meanwhile.
void runToTheEnd(QProcess &p)
{
    while (!p.waitForFinished(100))
        if (p.state() == QProcess::NotRunning) break;
        else QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

QString backupAccountSet(const QString &givenConnString, const QString &folder, const QString &setName)
{
    const QString database = db::ConnectionString(givenConnString).database().trimmed();
    if (database.isEmpty()) raise(QStringLiteral("连接字符串中没有帐套数据库，无法备份。"));
    const QString named = setName.trimmed().isEmpty() ? database : setName.trimmed();

    // A server out of reach, a login refused or a server not the registered
    // one is found out, and told, by the program's own connection: pg_dump
    // says it only in its words, with the machine's paths. pg_dump reads
    // the set as the server's work login where the superuser would.
    QString connString;
    try {
        connString = database::workConnectionString(givenConnString);
        db::Connection reach(connString);
    } catch (const Error &e) {
        throw Error(e.number(),
                    QStringLiteral("备份帐套“%1”失败：%2没有备份，帐套没有改动，可以再次备份。")
                        .arg(named, e.description().endsWith(u'。') ? e.description() : e.description() + u'。'),
                    e.kind(), e.sqlState());
    }
    const db::ConnectionString cs(connString);
    database::ServerLogin login;
    login.server = cs.server();
    login.user = cs.userId();
    login.password = cs.password();
    const db::ServerAddress a = login.address();

    const QString path = reserveBackupFile(folder, database);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, never on the command line.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!a.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), a.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    const QString conninfo = (QStringList{QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                              .arg(db::conninfoValue(a.host))
                                              .arg(a.port)
                                              .arg(db::conninfoValue(a.user), db::conninfoValue(database))}
                              << a.tcpOptions())
                                 .join(QLatin1Char(' '));
    const QString exe = db::LocalServer::binDir() + QStringLiteral("/pg_dump");

    // Nothing of the set changes, whatever happens: said with every failure.
    const QString again = QStringLiteral("没有备份，帐套没有改动，可以再次备份。");
    auto fail = [&](const QString &why) {
        QFile::remove(path);
        raise(QStringLiteral("备份帐套“%1”失败：%2%3").arg(named, why.trimmed(), again));
    };
    QElapsedTimer since;
    since.start();
    for (;;) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The server's own functions (zq_server) are no part of the set:
        // every database of a server set up by this program has them
        // already. Each table's lock is waited for a few seconds, not for
        // as long as another session keeps it.
        p.start(exe, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                      QString::fromLatin1(DumpLockWait), QStringLiteral("--exclude-schema=zq_server"),
                      QStringLiteral("--file=") + path, QStringLiteral("--dbname=") + conninfo});
        if (!p.waitForStarted(15000)) {
            qWarning("zq::app: %s not started: %s", qPrintable(exe), qPrintable(p.errorString()));
            fail(QStringLiteral("无法启动备份程序 pg_dump。"));
        }
        runToTheEnd(p);
        const QString output = QString::fromLocal8Bit(p.readAll());
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) break;
        // pg_dump's words, with the socket's and the file's paths, in the
        // PC's language: for the log. Its statement is read for what it
        // waited for.
        qWarning("zq::app: pg_dump failed (%d): %s", p.exitCode(), qPrintable(output.simplified()));
        static const QRegularExpression locking(
            QStringLiteral(R"(LOCK TABLE ((?:"[^"]+"|[A-Za-z0-9_]+)(?:\.(?:"[^"]+"|[A-Za-z0-9_]+))?) IN ACCESS SHARE MODE)"));
        const QRegularExpressionMatch m = locking.match(output);
        if (p.exitStatus() != QProcess::NormalExit)
            fail(QStringLiteral("备份程序 pg_dump 意外终止，详情已写入日志。"));
        if (!m.hasMatch()) {
            fail(output.contains(QStringLiteral("No space left")) || output.contains(QStringLiteral("could not write"))
                     ? QStringLiteral("备份文件写不进%1（磁盘可能已满）。").arg(folderAsSet(folder))
                     : QStringLiteral("备份程序 pg_dump 出错（退出代码 %1），详情已写入日志。").arg(p.exitCode()));
        }
        // Another session keeps a table from it: ended as a waiting save
        // would end it, then the dump made again; named once the wait is
        // over.
        const QString table = m.captured(1);
        std::optional<QString> holder;
        do {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            try {
                holder = tableHolder(connString, table);
            } catch (const Error &e) {
                fail(e.description());
            }
        } while (holder && since.elapsed() < BackupLockWaitSeconds * 1000);
        if (holder)
            fail(QStringLiteral("另一个连接%1一直锁着帐套的表 %2，等了 %3 秒仍没有轮到备份。")
                     .arg(holder->isEmpty() ? QString() : QStringLiteral("（%1）").arg(*holder), table)
                     .arg(since.elapsed() / 1000));
        if (since.elapsed() >= BackupLockWaitSeconds * 1000)
            fail(QStringLiteral("其他连接一直锁着帐套的表，等了 %1 秒仍没有轮到备份。").arg(since.elapsed() / 1000));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(QStringLiteral("无法重写备份文件。"));
    }
    if (QFileInfo(path).size() == 0) fail(QStringLiteral("备份文件为空。"));
    if (!makePrivateFile(path)) fail(QStringLiteral("无法设置备份文件的权限。"));
    return path;
}

namespace {
bool onThisServer(const QString &connString)
{
    return database::ServerLogin{db::ConnectionString(connString).server(), {}, {}}.address().viaSocket();
}
}  // namespace

QString backupFileNamed(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("%1中的文件“%2”").arg(folderAsSet(file.absolutePath()), file.fileName());
}

QString backupPC(const QString &connString)
{
    return onThisServer(connString) ? QStringLiteral("本机（服务器电脑）") : QStringLiteral("这台电脑");
}

QString howToRestore(const QString &connString, const QString &acctName)
{
    // The restore is no window's: the store's administrator runs it on the
    // server PC, as the README's Backups section says.
    return onThisServer(connString)
               ? QStringLiteral("需要用它恢复帐套时，请商店的系统管理员先退出每台收银机和电脑上的本程序，"
                                "再在本机（服务器电脑）上运行 scripts/acctset restore %1 备份文件"
                                "（步骤见说明书 README 中的“Backups”部分）。")
                     .arg(acctName)
               : QStringLiteral("这台电脑不是服务器电脑：需要用它恢复帐套时，请商店的系统管理员把这个文件复制到服务器电脑上，"
                                "先退出每台收银机和电脑上的本程序，再在服务器电脑上运行 scripts/acctset restore %1 备份文件"
                                "（步骤见说明书 README 中的“Backups”部分）。")
                     .arg(acctName);
}

std::optional<QString> accountSetDatabase(const QString &masterConnString, const QString &acctName)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FDbFileName from zq_DbList where FDbName = ?"),
            database::workConnectionString(masterConnString), {acctName});
    if (rs.Eof() || rs["FDbFileName"].isNull()) return std::nullopt;
    return rs["FDbFileName"].toString();
}

bool clearOldData(const QString &connString, const QDate &endDate, bool deleteItems, bool clearBalances)
{
    // The set's functions and triggers run with the work login's rights
    // where the server's superuser would run them.
    return data::runMonthChange(database::workConnectionString(connString),
                                QStringLiteral("select sp_cleardata(?::date, ?::integer, ?::integer)"),
                                {endDate, deleteItems ? 1 : 0, clearBalances ? 1 : 0});
}

TruncateReport truncateAccountSets(const QString &masterConnString, const StatusText &status)
{
    TruncateReport report;
    if (status) status(QStringLiteral("正在压缩帐套..."));
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FDbFileName from zq_DbList order by FDbName"),
                database::workConnectionString(masterConnString));
        for (; !rs.Eof(); rs.MoveNext())
            if (!rs["FDbFileName"].isNull()) report.databases << rs["FDbFileName"].toString();
    } catch (const Error &e) {
        report.errors << e.description();
    }

    for (const QString &database : report.databases) {
        db::ConnectionString cs(masterConnString);
        cs.setValue(QStringLiteral("DataBase"), database);
        db::Connection cn;
        try {
            cn.Open(database::workConnectionString(cs.toString()));
        } catch (const Error &e) {
            report.errors << database + QStringLiteral("：") + e.description();
            continue;
        }
        cn.setCommandTimeout(0);
        // What the set's owner may run from any PC (a checkpoint is the
        // superuser's). VACUUM without FULL never locks users out, and gives
        // back the empty pages at the end of each table like a shrink that
        // only truncates; ANALYZE then refreshes the planner's figures.
        // The shared catalogues it may not touch are skipped with a warning
        // each; skipping them is no failure, so they say nothing.
        try {
            cn.Execute(QStringLiteral("set client_min_messages to error"));
        } catch (const Error &) {
        }
        for (const char *sql : {"VACUUM", "ANALYZE"}) {
            ++report.statements;
            try {
                cn.Execute(QString::fromLatin1(sql));
            } catch (const Error &e) {
                report.errors << database + QStringLiteral("：") + e.description();
            }
        }
    }
    if (status) status(QString());
    return report;
}

bool maintenanceDue(const QDateTime &now)
{
    const int day = now.date().day();
    const int minute = now.time().minute();
    return now.time().hour() == 16 && minute >= 10 && minute <= 12 && (day == 3 || day == 7);
}

namespace {

// The run itself; its errors are shown together once it has ended. A run
// asked for from the menu also says when it is done; the scheduled one
// interrupts nobody unless something failed.
void truncateAndReport(const StatusText &status, bool sayDone)
{
    TruncateReport report;
    {
        ui::WaitCursor wait;
        report = truncateAccountSets(GetMasterConnString(), status);
    }
    if (!report.errors.isEmpty())
        ui::MsgBox(QStringLiteral("压缩帐套时出现错误：\n") + report.errors.join(QLatin1Char('\n')),
                   ui::mb::Information);
    else if (sayDone)
        ui::MsgBox(QStringLiteral("压缩帐套完成！"), ui::mb::Information);
}

}  // namespace

void runTruncate(QWidget *, const StatusText &status)
{
    try {
        // Server-wide work on every account set: managers only.
        if (!common::isManager(GetConnString(), GetUserID())) raise(QString::fromUtf8(TruncateRefusal));
        truncateAndReport(status, true);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool runScheduledMaintenanceIfDue(QWidget *, const StatusText &status, const QDateTime &now)
{
    if (!maintenanceDue(now)) return false;
    try {
        // Another operator's computer reaches the schedule too; a clerk's
        // session just lets it pass.
        if (!common::isManager(GetConnString(), GetUserID())) return false;
        truncateAndReport(status, false);
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    return true;
}

}  // namespace zq::app
