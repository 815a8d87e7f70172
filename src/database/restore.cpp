#include "database/restore.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/localserver.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QThread>

#include <optional>

namespace zq::database {

namespace {

// The login earlier versions loaded backups by; the server's work login
// does it now.
const char *const RetiredRestoreLogin = "zq_restore";

// Held in the postgres database for the whole restore: one restore at a
// time, and the copies a cut-off restore left are dropped only while none
// runs.
constexpr int RestoreLockClass = 10130, RestoreLockKey = 9;

const QString ScratchPrefix = QStringLiteral("zq_restore_");
const QString ReplacedPrefix = QStringLiteral("zq_replaced_");

QString quoteIdent(QString ident)
{
    ident.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + ident + QLatin1Char('"');
}

struct ToolRun {
    int code = -1;   // -1: did not start or did not end normally
    QString output;
};

// pg_restore of this server's own installation, with both channels in one.
ToolRun pgRestore(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    env.remove(QStringLiteral("PGOPTIONS"));
    // Its listing is read for the backup's database and date: in its own
    // words, whatever language the PC speaks.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString exe = db::LocalServer::binDir() + QStringLiteral("/pg_restore");
    p.start(exe, args);
    if (!p.waitForStarted(15000)) {
        qWarning("zq: %s not started: %s", qPrintable(exe), qPrintable(p.errorString()));
        raise(QStringLiteral("无法启动恢复程序 pg_restore，没有恢复。"));
    }
    // A large set takes long to load; the tool waits for it.
    p.waitForFinished(-1);
    ToolRun run;
    run.output = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() == QProcess::NormalExit) run.code = p.exitCode();
    return run;
}

// A session in `database` as the server's work login, on this PC's
// socket: whatever of the set's own code a read there runs (a view, a
// function behind a table's name), it runs with a till's rights.
class WorkSession {
public:
    WorkSession(const ServerLogin &superuser, const QString &database) try
        : m_session(workLogin(superuser, database), database) {
    } catch (const Error &e) {
        qWarning("zq: work session on %s: %s", qPrintable(database), qPrintable(e.description()));
        raise(QStringLiteral("无法连接本机数据库服务器中的数据库 %1，没有恢复。").arg(database));
    }

    QList<QVariantList> rows(const QString &sql)
    {
        try {
            return m_session.rows(sql);
        } catch (const Error &e) {
            qWarning("zq: work session: %s", qPrintable(e.description()));
            raise(QStringLiteral("读取数据库 %1 失败，没有恢复。").arg(m_session.db().databaseName()));
        }
    }
    int pid() { return rows(QStringLiteral("select pg_backend_pid()")).value(0).value(0).toInt(); }

private:
    AdminSession m_session;
};

// Waits until the server no longer shows the sessions `pids`, which this
// tool has closed: a closed session lingers a moment, and would be taken
// for one of the set's users. One still there after a few seconds is
// left to be seen as what it is.
void waitForEnded(AdminSession &admin, const QList<int> &pids)
{
    QStringList list;
    for (int pid : pids) list << QString::number(pid);
    if (list.isEmpty()) return;
    for (int i = 0; i < 100; ++i) {
        if (admin.column(QStringLiteral("select count(*) from pg_stat_activity where pid = any(string_to_array(?, ',')::int[])"),
                         {list.join(QLatin1Char(','))})
                .value(0)
                .toInt() == 0)
            return;
        QThread::msleep(50);
    }
}

// The retired restore login gone from the server, with whatever names it
// in a database (the grants a restore gave it on a set and its copy); it
// logs in no more even when the rest must wait for the next start.
void dropRetiredRestoreLogin(AdminSession &admin, const ServerLogin &superuser)
{
    const QString role = QString::fromLatin1(RetiredRestoreLogin);
    if (admin.column(QStringLiteral("select to_regrole(?) is null"), {role}).value(0).toBool()) return;
    try {
        admin.exec(QStringLiteral("alter role %1 nologin").arg(role));
        for (const QVariant &d : admin.column(QStringLiteral(
                 "select distinct d.datname from pg_shdepend s join pg_database d on d.oid = s.dbid "
                 "where s.refclassid = 'pg_authid'::regclass and s.refobjid = to_regrole(?) "
                 "and d.datallowconn and d.datname <> 'postgres'"),
                 {role})) {
            // Catalogue changes only: nothing of the set runs.
            AdminSession s(superuser, d.toString(), AdminSession::Acting::CatalogOnly);
            s.exec(QStringLiteral("reassign owned by %1 to %2").arg(role, ownerRoleName()));
            s.exec(QStringLiteral("drop owned by %1").arg(role));
        }
        // Here also its grants on the databases themselves.
        admin.exec(QStringLiteral("drop owned by %1").arg(role));
        admin.exec(QStringLiteral("drop role %1").arg(role));
    } catch (const Error &e) {
        qWarning("zq: %s not dropped: %s", RetiredRestoreLogin, qPrintable(e.description()));
    }
}

// Who is in the database besides this session, each as what it is: "192.168.1.21
// 上的本程序（登录 till1）", "本机上的 psql（登录 postgres，2 个连接）".
QStringList sessionsIn(AdminSession &admin, const QString &database)
{
    QStringList found;
    for (const QVariantList &row : admin.rows(QStringLiteral(
             "select coalesce(usename::text, ''), coalesce(host(client_addr), ''), coalesce(application_name, ''), "
             "count(*) from pg_stat_activity "
             "where datname = ? and pid <> pg_backend_pid() and backend_type = 'client backend' "
             "and not (usename = ? and application_name = 'zq_costworker') "
             "group by 1, 2, 3 order by 1, 2, 3"),
             {database, db::LocalServer::workUser()})) {
        const QString where = row.value(1).toString().isEmpty() ? QStringLiteral("本机（服务器电脑）")
                                                                : row.value(1).toString();
        const QString app = row.value(2).toString();
        const QString what = app.startsWith(QLatin1String("ZqIkpRy-admin")) ? QStringLiteral("本系统的管理工具")
                             : app.startsWith(QLatin1String("ZqIkpRy"))     ? QStringLiteral("本程序")
                             : app.isEmpty()                                 ? QStringLiteral("其他程序")
                                                                             : QStringLiteral("程序 ") + app;
        QString one = QStringLiteral("%1上的%2（登录 %3").arg(where, what, row.value(0).toString());
        if (row.value(3).toInt() > 1) one += QStringLiteral("，%1 个连接").arg(row.value(3).toInt());
        found << one + QStringLiteral("）");
    }
    return found;
}

// pg_restore's listing with what a set has none of, or what is the server's
// own, commented out: every entry of the schema zq_server ("SCHEMA -
// zq_server", "FUNCTION zq_server …", "ACL zq_server …", "ACL - SCHEMA
// zq_server"; the schema's name stands among an entry's first words after
// its kind), the grants on the server's own functions (the setup gives them
// in every database), and event triggers (only a superuser has them).
QString withoutServerEntries(const QString &listing)
{
    QStringList lines = listing.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.startsWith(QLatin1Char(';'))) continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool drop = words.size() > 4 && words[3] == u"EVENT" && words[4] == u"TRIGGER";
        for (int i = 4; i < qMin(int(words.size()), 7) && !drop; ++i)
            drop = words[i] == u"zq_server" || (words[3] == u"ACL" && words[i] == u"pg_catalog");
        if (drop) line.prepend(QLatin1Char(';'));
    }
    return lines.join(QLatin1Char('\n'));
}

// When the backup was made, as the clock of the PC that made it read
// ("2026-12-30 11:10:11"): that is what the file keeps, with no zone, and
// pg_restore's zone ("… UTC") is only the zone of the PC reading it.
QString madeAt(const QString &created)
{
    static const QRegularExpression stamp(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)"));
    const QRegularExpressionMatch m = stamp.match(created);
    return m.hasMatch() ? m.captured(1) : created;
}

// Whether every part of the backup can be read to its end: a file cut
// short (a copy broken off, a disk full) lists as a whole one, its lost
// end showing only where the load reaches it.
bool readsToTheEnd(const QString &file)
{
    return pgRestore({QStringLiteral("--file=") + QStringLiteral("/dev/null"), file}).code == 0;
}

[[noreturn]] void refuseCutShort(const QString &file)
{
    raise(QStringLiteral("备份文件“%1”不完整或已损坏（比如复制时中断），没有恢复；请重新复制一份完整的备份文件，再恢复。")
              .arg(file));
}

// The set's identity a backup holds: its one row of zq_AcctSetIdentity,
// empty for a backup made before sets had one.
QString identityInBackup(const QString &file)
{
    const ToolRun data = pgRestore({QStringLiteral("--data-only"), QStringLiteral("--table=zq_acctsetidentity"),
                                    QStringLiteral("--file=-"), file});
    if (data.code != 0) return {};
    static const QRegularExpression row(
        QStringLiteral("^COPY \\S*zq_acctsetidentity \\(fsetid\\) FROM stdin;\\n([0-9a-f-]{36})$"),
        QRegularExpression::MultilineOption);
    return row.match(data.output).captured(1);
}

[[noreturn]] void refuseWhileInUse(const QString &name, const QStringList &sessions)
{
    raise(QStringLiteral("帐套“%1”还有连接：%2。没有恢复；请让这些电脑上的本程序先退出（其他程序断开连接），再恢复。")
              .arg(name, sessions.join(QStringLiteral("、"))));
}

void dropDatabase(const ServerLogin &superuser, const QString &database)
{
    try {
        AdminSession(superuser, QStringLiteral("postgres"))
            .exec(QStringLiteral("drop database if exists %1 with (force)").arg(quoteIdent(database)));
    } catch (const Error &e) {
        qWarning("zq: %s not dropped: %s", qPrintable(database), qPrintable(e.description()));
    }
}

// Databases a restore cut off on the way left (its copy being loaded, or the
// set it replaced), none of them listed: dropped, and what became of the
// set told. Each names the set in its comment: a copy left means the set
// was not changed, a set replaced left means the swap was made.
QStringList dropLeftCopies(AdminSession &admin, const ServerLogin &superuser)
{
    QHash<QString, QString> listed;
    for (const AccountSet &a : listAccountSets(superuser)) listed.insert(a.database, a.name);
    QStringList notes;
    for (const QVariantList &d : admin.rows(QStringLiteral(
             "select datname, coalesce(shobj_description(oid, 'pg_database'), '') from pg_database "
             "where datname like 'zq\\_restore\\_%' or datname like 'zq\\_replaced\\_%' order by datname"))) {
        const QString database = d.value(0).toString(), of = d.value(1).toString();
        if (listed.contains(database)) continue;
        if (listed.contains(of)) {
            const QString set = QStringLiteral("帐套“%1”（数据库 %2）").arg(listed.value(of), of);
            notes << (database.startsWith(ReplacedPrefix)
                          ? QStringLiteral("上次恢复%1时中断了，但帐套已恢复成备份中的样子，备份之后的改动已不在帐套中。").arg(set)
                          : QStringLiteral("上次恢复%1时中断了，帐套没有改动。").arg(set));
        }
        dropDatabase(superuser, database);
    }
    return notes;
}

bool takeRestoreLock(AdminSession &admin)
{
    return admin.column(QStringLiteral("select pg_try_advisory_lock(%1, %2)").arg(RestoreLockClass).arg(RestoreLockKey))
        .value(0)
        .toBool();
}

// Checked, not assumed: a set whose logins could end other sessions, or
// lacking the server's functions, is told as such. The catalogue alone is
// read.
void checkServerSetup(const ServerLogin &superuser, const RestoredSet &set)
{
    AdminSession s(superuser, set.database, AdminSession::Acting::CatalogOnly);
    const QVariantList held = s.rows(QStringLiteral(
        "select (select bool_and(p.proacl is not null and not exists (select 1 from aclexplode(p.proacl) x "
        "where x.grantee = 0)) from pg_catalog.pg_proc p where p.oid in "
        "('pg_catalog.pg_cancel_backend(integer)'::regprocedure, "
        "'pg_catalog.pg_terminate_backend(integer, bigint)'::regprocedure)), "
        "to_regprocedure('zq_server.session_start()') is not null, "
        "exists (select 1 from pg_catalog.pg_db_role_setting r join pg_catalog.pg_database d on d.oid = r.setdatabase "
        "where d.datname = current_database() and r.setrole = 0 and 'role=%1' = any(r.setconfig))")
                                          .arg(ownerRoleName()))
                                 .value(0);
    if (!held.value(0).toBool() || !held.value(1).toBool() || !held.value(2).toBool())
        raise(QStringLiteral("帐套“%1”已从备份恢复，但服务器的设置没有在其中生效。请先不要让收银机登录，"
                             "运行 scripts/server start 后再检查。")
                  .arg(set.name));
}

// Whether the server answers at all.
bool serverAnswers(const ServerLogin &superuser)
{
    try {
        AdminSession(superuser, QStringLiteral("postgres")).column(QStringLiteral("select 1"));
        return true;
    } catch (const Error &) {
        return false;
    }
}

// Whether the set a restore replaced is still there under `old` (the swap
// was made), asked once the server answers again; none when it does not.
std::optional<bool> replacedLeft(const ServerLogin &superuser, const QString &old)
{
    try {
        AdminSession admin(superuser, QStringLiteral("postgres"));
        return admin.column(QStringLiteral("select count(*) from pg_database where datname = ?"), {old}).value(0).toInt() > 0;
    } catch (const Error &) {
        return std::nullopt;
    }
}

QString quoteLiteral(QString text)
{
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace

QStringList dropLeftRestoreCopies()
{
    const ServerLogin superuser;
    AdminSession admin(superuser, QStringLiteral("postgres"));
    if (!takeRestoreLock(admin)) return {};   // a restore runs: its copies are its own
    const QStringList notes = dropLeftCopies(admin, superuser);
    dropRetiredRestoreLogin(admin, superuser);
    return notes;
}

RestoredSet restoreAccountSet(const QString &name, const QString &file)
{
    const ServerLogin superuser;   // this PC's own server, as its superuser on the socket

    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) raise(QStringLiteral("无法读取备份文件“%1”，没有恢复。").arg(file));
    const ToolRun listed = pgRestore({QStringLiteral("--list"), info.absoluteFilePath()});
    static const QRegularExpression dbnameLine(QStringLiteral("^;\\s+dbname: (.*)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression createdLine(QStringLiteral("^;\\s+Archive created at (.*)$"),
                                                QRegularExpression::MultilineOption);
    static const QRegularExpression userTable(QStringLiteral("^\\d+; \\d+ \\d+ TABLE public t_user "),
                                              QRegularExpression::MultilineOption);
    if (listed.code != 0 || !userTable.match(listed.output).hasMatch()) {
        if (listed.code != 0) qWarning("zq: pg_restore --list: %s", qPrintable(listed.output.simplified()));
        // A dump's own mark with no listing: a copy cut short on its way.
        QFile head(info.absoluteFilePath());
        if (listed.code != 0 && head.open(QIODevice::ReadOnly) && head.read(5) == "PGDMP") refuseCutShort(file);
        raise(QStringLiteral("“%1”不是帐套的备份文件（清除历史数据时做的备份是这种文件），没有恢复。").arg(file));
    }
    if (!readsToTheEnd(info.absoluteFilePath())) refuseCutShort(file);
    const QString dumped = dbnameLine.match(listed.output).captured(1).trimmed();
    const QString dumpedIdentity = identityInBackup(info.absoluteFilePath());

    RestoredSet set;
    {
        std::vector<AccountSet> sets;
        try {
            sets = listAccountSets(superuser);
        } catch (const Error &e) {
            // A server stopped or crashed: what brings it back.
            if (e.kind() != DbErrorKind::Unreachable) throw;
            raise(QStringLiteral("%1没有恢复；请先运行 scripts/server start，再恢复。").arg(e.description()));
        }
        QStringList matches;
        for (const AccountSet &a : sets)
            if (a.name == name || a.database == name) {
                matches << a.database;
                set = {a.name, a.database, {}};
            }
        if (matches.isEmpty())
            raise(QStringLiteral("帐套“%1”不存在！要恢复一个已删除的帐套（比如在新的服务器电脑上），先用 "
                                 "scripts/acctset create %1 建立它，再恢复。")
                      .arg(name));
        if (matches.size() > 1)
            raise(QStringLiteral("“%1”对应多个帐套（数据库 %2），没有恢复任何帐套！")
                      .arg(name, matches.join(QStringLiteral("、"))));
    }
    set.dumpedAt = madeAt(createdLine.match(listed.output).captured(1).trimmed());

    AdminSession guard(superuser, QStringLiteral("postgres"));
    if (!takeRestoreLock(guard)) raise(QStringLiteral("本机正在进行另一次恢复，没有恢复；请等它结束后再恢复。"));
    // What it writes of the set's fate (the copy's comment, the swap)
    // outlasts a crash whatever the server's own setting.
    guard.exec(QStringLiteral("set synchronous_commit = on"));
    set.notes = dropLeftCopies(guard, superuser);
    // A set's sessions may have taken the right to connect from everyone
    // (the owner role may): the work login gets it from the superuser.
    const auto mayConnect = [&](const QString &database) {
        guard.exec(QStringLiteral("grant connect on database %1 to %2")
                       .arg(quoteIdent(database), db::LocalServer::workUser()));
    };
    mayConnect(set.database);
    // This tool's own sessions in the set, which its check for the set's
    // users must not take for one.
    QList<int> ownSessions;

    // The set's identity decides, not its database's name (a set made again
    // on a new server PC gets a new one): a set with bills of its own takes
    // only its own backup, a set without any (just made) takes the backup
    // and becomes the set it holds. Read as the work login: nothing the
    // set holds runs as the superuser.
    {
        WorkSession s(superuser, set.database);
        ownSessions << s.pid();
        const QVariantList own = s.rows(QStringLiteral(
            "select (select FSetID::text from zq_AcctSetIdentity limit 1), "
            "exists (select 1 from ICStockBill) or exists (select 1 from ICOrder) "
            "or exists (select 1 from WLBill) or exists (select 1 from CashBill), "
            "exists (select 1 from t_ICItem), exists (select 1 from Vip), exists (select 1 from ICInitData)")).value(0);
        const QString identity = own.value(0).toString();
        const bool ownBackup = dumpedIdentity.isEmpty() ? dumped == set.database : dumpedIdentity == identity;
        // Two sets answering to one identity would replace each other's
        // bills in the exchange: the backup of a set still on this server
        // goes back into that set only.
        if (!ownBackup && !dumpedIdentity.isEmpty())
            for (const AccountSet &a : listAccountSets(superuser)) {
                if (a.database == set.database) continue;
                QString theirs;
                try {
                    mayConnect(a.database);
                    theirs = WorkSession(superuser, a.database)
                                 .rows(QStringLiteral("select FSetID::text from zq_AcctSetIdentity limit 1"))
                                 .value(0)
                                 .value(0)
                                 .toString();
                } catch (const Error &e) {
                    qWarning("zq: identity of %s not read: %s", qPrintable(a.database), qPrintable(e.description()));
                }
                if (theirs == dumpedIdentity)
                    raise(QStringLiteral("备份文件“%1”是帐套“%2”（数据库 %3）的备份，不是帐套“%4”的，没有恢复：两个帐套不能"
                                         "是同一个帐套。要恢复这个备份，请恢复到帐套“%2”：scripts/acctset restore %2 %1")
                              .arg(file, a.name, a.database, set.name));
            }
        // What another set's backup would take from it: its bills, and what
        // a store keeps before its first bill (the products, the members,
        // the opening stock).
        QStringList kept;
        const char *const what[] = {"单据", "商品资料", "会员", "期初数据"};
        for (int i = 0; i < 4; ++i)
            if (own.value(1 + i).toBool()) kept << QString::fromUtf8(what[i]);
        if (!ownBackup && !kept.isEmpty())
            raise(QStringLiteral("备份文件“%1”是另一个帐套（数据库 %2）的备份，不是帐套“%3”（数据库 %4）的；"
                                 "帐套“%3”已有自己的%5，没有恢复。要恢复这个备份，请先新建一个帐套，再恢复到新帐套中。")
                      .arg(file, dumped, set.name, set.database, kept.join(QStringLiteral("、"))));
    }

    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString scratch = ScratchPrefix + stamp;
    const QString old = ReplacedPrefix + stamp;
    // The work login, made when missing (the copy itself is the
    // superuser's until the swap, where workLogin keeps the superuser).
    const ServerLogin loader = workLogin(superuser, set.database);
    if (loader.user != db::LocalServer::workUser())
        raise(QStringLiteral("本机数据库服务器的工作登录 %1 不可用，没有恢复；请先运行 scripts/server start。")
                  .arg(db::LocalServer::workUser()));
    db::closeIdleConnections(set.database);
    waitForEnded(guard, ownSessions);
    (void)keepCostWorkerOut(guard, superuser, set.database);
    {
        const QStringList sessions = sessionsIn(guard, set.database);
        if (!sessions.isEmpty()) refuseWhileInUse(set.name, sessions);
    }
    // Until the swap the copy is the superuser's, connected to by the work
    // login alone: no till login (all of them the owner role's) gets into
    // it, where its session would keep the swap from renaming it. Its
    // comment names the set it is for, so that a restore cut off is told
    // at the next start.
    const auto unchanged = [&](const Error &e) -> Error {
        const QString &said = e.description();
        if (said.contains(QStringLiteral("没有恢复")) || said.contains(QStringLiteral("帐套没有改动"))) return e;
        if (e.kind() == DbErrorKind::Unreachable || !serverAnswers(superuser))
            return Error(e.number(),
                         QStringLiteral("恢复帐套“%1”时数据库服务器停止运行了，帐套没有改动；请先运行 scripts/server start，再恢复。")
                             .arg(set.name),
                         DbErrorKind::Unreachable, e.sqlState());
        return Error(e.number(), QStringLiteral("恢复帐套“%1”失败：%2%3帐套没有改动。")
                                     .arg(set.name, said, said.endsWith(u'。') ? QString() : QStringLiteral("。")),
                     e.kind(), e.sqlState());
    };
    try {
        guard.exec(QStringLiteral("create database %1 template template0").arg(quoteIdent(scratch)));
        guard.exec(QStringLiteral("revoke all on database %1 from public").arg(quoteIdent(scratch)));
        guard.exec(QStringLiteral("grant connect on database %1 to %2").arg(quoteIdent(scratch), loader.user));
        guard.exec(QStringLiteral("alter database %1 set role = %2").arg(quoteIdent(scratch), ownerRoleName()));
        guard.exec(QStringLiteral("comment on database %1 is %2").arg(quoteIdent(scratch), quoteLiteral(set.database)));
    } catch (const Error &e) {
        dropDatabase(superuser, scratch);
        throw unchanged(e);
    }
    bool swapped = false;
    try {
        // The schema the role's, as in every set (a backup keeps its owner
        // only in statements a load by the role leaves out); the copy is
        // still empty, nothing of the set there to run.
        AdminSession(superuser, scratch, AdminSession::Acting::CatalogOnly)
            .exec(QStringLiteral("alter schema public owner to ") + ownerRoleName());
        // Loaded by the work login, never by a superuser.
        const db::ServerAddress a = loader.address();
        const QString conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 application_name=ZqIkpRy-admin")
                                     .arg(db::conninfoValue(a.host))
                                     .arg(a.port)
                                     .arg(db::conninfoValue(a.user), db::conninfoValue(scratch));
        QTemporaryFile useList;
        if (!useList.open()) raise(QStringLiteral("无法写入临时文件，没有恢复。"));
        useList.write(withoutServerEntries(listed.output).toUtf8());
        useList.close();
        // Loaded as the owner role by the work login: everything it makes is
        // the role's, as in every set.
        const ToolRun loaded = pgRestore({QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                                          QStringLiteral("--no-password"), QStringLiteral("--no-owner"),
                                          QStringLiteral("--role=") + ownerRoleName(),
                                          QStringLiteral("--dbname=") + conninfo,
                                          QStringLiteral("--use-list=") + useList.fileName(), info.absoluteFilePath()});
        if (loaded.code != 0) {
            // pg_restore's words, with the machine's paths: for the log.
            qWarning("zq: pg_restore failed (%d): %s", loaded.code, qPrintable(loaded.output.simplified()));
            if (!serverAnswers(superuser))
                raise(QStringLiteral("恢复帐套“%1”时数据库服务器停止运行了，帐套没有改动；请先运行 scripts/server start，再恢复。")
                          .arg(set.name));
            raise(QStringLiteral("恢复帐套“%1”失败：恢复程序 pg_restore 出错（退出代码 %2），帐套没有改动。")
                      .arg(set.name)
                      .arg(loaded.code));
        }
        // What the backup's own code made during the load after `reset role`
        // (as the work login itself) is the role's too.
        AdminSession(superuser, scratch, AdminSession::Acting::CatalogOnly)
            .exec(QStringLiteral("reassign owned by %1 to %2").arg(db::LocalServer::workUser(), ownerRoleName()));
        // The server's setup in the new database before it takes the set's
        // name, as every other database has it.
        setUpSessionEnds(superuser);
        try {
            // One step for the tills: the set under its name is either the
            // old one or the restored one, the restored one the owner role's
            // and open to the tills as every set is. The one it replaced
            // keeps the set's name in its comment until it is dropped.
            (void)keepCostWorkerOut(guard, superuser, set.database);
            guard.transaction([&] {
                guard.exec(QStringLiteral("alter database %1 rename to %2").arg(quoteIdent(set.database), quoteIdent(old)));
                guard.exec(QStringLiteral("alter database %1 rename to %2").arg(quoteIdent(scratch), quoteIdent(set.database)));
                guard.exec(QStringLiteral("alter database %1 owner to %2").arg(quoteIdent(set.database), ownerRoleName()));
                guard.exec(QStringLiteral("grant connect, temporary on database %1 to public").arg(quoteIdent(set.database)));
                guard.exec(QStringLiteral("revoke all on database %1 from %2").arg(quoteIdent(set.database), loader.user));
                guard.exec(QStringLiteral("comment on database %1 is %2").arg(quoteIdent(old), quoteLiteral(set.database)));
            });
            swapped = true;
        } catch (const Error &e) {
            // The server gone before it answered: the swap may have been
            // made. Looked up, or left to the next start.
            if (e.kind() == DbErrorKind::Unreachable) {
                const std::optional<bool> made = replacedLeft(superuser, old);
                if (!made)
                    raise(QStringLiteral("恢复帐套“%1”时数据库服务器停止运行了，不知道帐套是否已经恢复：请运行 "
                                         "scripts/server start，它会说明帐套是备份中的样子还是没有改动。")
                              .arg(set.name));
                if (*made) swapped = true;
            }
            if (!swapped) {
                const QStringList sessions = sessionsIn(guard, set.database);
                if (!sessions.isEmpty()) refuseWhileInUse(set.name, sessions);
                throw;
            }
        }
    } catch (const Error &e) {
        if (swapped) throw;
        dropDatabase(superuser, scratch);
        throw unchanged(e);
    }
    // From here on the set is the backup's, whatever fails.
    try {
        dropDatabase(superuser, old);
        checkServerSetup(superuser, set);
    } catch (const Error &e) {
        if (e.kind() != DbErrorKind::Unreachable) throw;
        raise(QStringLiteral("帐套“%1”已恢复成备份文件 %2 中的样子，备份之后的改动已不在帐套中；但数据库服务器随后停止运行了，"
                             "请先运行 scripts/server start，再让收银机登录。")
                  .arg(set.name, file));
    }
    return set;
}


}  // namespace zq::database
