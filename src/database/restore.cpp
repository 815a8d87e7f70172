#include "database/restore.h"

#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/localserver.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QRegularExpression>

namespace zq::database {

namespace {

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

// Who is in the database besides this session: "收银机 till1（192.168.1.21）"
// for each login and address, with its number of connections.
QStringList sessionsIn(AdminSession &admin, const QString &database)
{
    QStringList tills;
    for (const QVariantList &row : admin.rows(QStringLiteral(
             "select coalesce(usename::text, ''), coalesce(host(client_addr), ''), count(*) from pg_stat_activity "
             "where datname = ? and pid <> pg_backend_pid() and backend_type = 'client backend' "
             "group by 1, 2 order by 1, 2"),
             {database})) {
        const QString where = row.value(1).toString().isEmpty() ? QStringLiteral("本机") : row.value(1).toString();
        QString one = QStringLiteral("收银机 %1（%2").arg(row.value(0).toString(), where);
        if (row.value(2).toInt() > 1) one += QStringLiteral("，%1 个连接").arg(row.value(2).toInt());
        tills << one + QStringLiteral("）");
    }
    return tills;
}

// pg_restore's listing with every entry of the schema zq_server commented
// out: "SCHEMA - zq_server", "FUNCTION zq_server …", "ACL zq_server …",
// "ACL - SCHEMA zq_server"; the schema's name stands among an entry's first
// words after its kind.
QString withoutServerSchema(const QString &listing)
{
    QStringList lines = listing.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.startsWith(QLatin1Char(';'))) continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 4; i < qMin(int(words.size()), 7); ++i)
            if (words[i] == u"zq_server") {
                line.prepend(QLatin1Char(';'));
                break;
            }
    }
    return lines.join(QLatin1Char('\n'));
}

[[noreturn]] void refuseWhileInUse(const QString &name, const QStringList &tills)
{
    raise(QStringLiteral("帐套“%1”还有收银机连着：%2。没有恢复；请这些收银机先退出本系统，再恢复。")
              .arg(name, tills.join(QStringLiteral("、"))));
}

}  // namespace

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
        raise(QStringLiteral("“%1”不是帐套的备份文件（清除历史数据时做的备份是这种文件），没有恢复。").arg(file));
    }
    const QString dumped = dbnameLine.match(listed.output).captured(1).trimmed();

    RestoredSet set;
    {
        QStringList matches;
        for (const AccountSet &a : listAccountSets(superuser))
            if (a.name == name || a.database == name) {
                matches << a.database;
                set = {a.name, a.database, {}};
            }
        if (matches.isEmpty())
            raise(QStringLiteral("帐套“%1”不存在！要恢复一个已删除的帐套，先用 scripts/acctset create %1 --dbname %2 "
                                 "建立它，再恢复。")
                      .arg(name, dumped));
        if (matches.size() > 1)
            raise(QStringLiteral("“%1”对应多个帐套（数据库 %2），没有恢复任何帐套！")
                      .arg(name, matches.join(QStringLiteral("、"))));
    }
    // The file must be a backup of this very set's database: another set's
    // would make this one a second copy of it, answering to its identity.
    if (dumped != set.database)
        raise(QStringLiteral("备份文件“%1”是数据库 %2 的备份，不是帐套“%3”（数据库 %4）的，没有恢复。")
                  .arg(file, dumped, set.name, set.database));
    set.dumpedAt = createdLine.match(listed.output).captured(1).trimmed();

    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString scratch = QStringLiteral("zq_restore_") + stamp;
    const QString old = QStringLiteral("zq_replaced_") + stamp;
    db::closeIdleConnections(set.database);
    {
        AdminSession admin(superuser, QStringLiteral("postgres"));
        const QStringList tills = sessionsIn(admin, set.database);
        if (!tills.isEmpty()) refuseWhileInUse(set.name, tills);
        // Loaded as the superuser into a database whose sessions act as
        // themselves: the backup's grants and revokes of the server's own
        // functions are the superuser's to give again, never the owner
        // role's (which a set's sessions act as).
        const bool ownerRole =
            admin.column(QStringLiteral("select to_regrole(?) is not null"), {ownerRoleName()}).value(0).toBool();
        admin.exec(QStringLiteral("create database %1 template template0%2")
                       .arg(quoteIdent(scratch), ownerRole ? QStringLiteral(" owner ") + ownerRoleName() : QString()));
    }
    const auto dropScratch = [&] {
        try {
            AdminSession(superuser, QStringLiteral("postgres"))
                .exec(QStringLiteral("drop database if exists %1 with (force)").arg(quoteIdent(scratch)));
        } catch (const Error &e) {
            qWarning("zq: %s not dropped: %s", qPrintable(scratch), qPrintable(e.description()));
        }
    };
    try {
        const db::ServerAddress a = db::LocalServer().address();
        const QString conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                     .arg(db::conninfoValue(a.host))
                                     .arg(a.port)
                                     .arg(db::conninfoValue(a.user), db::conninfoValue(scratch));
        // A backup made by hand with pg_dump holds the server's own schema
        // too; the new database has it already (the server's setup is in
        // every database and template), so its entries are left out.
        QTemporaryFile useList;
        if (!useList.open()) raise(QStringLiteral("无法写入临时文件，没有恢复。"));
        useList.write(withoutServerSchema(listed.output).toUtf8());
        useList.close();
        const ToolRun loaded = pgRestore({QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                                          QStringLiteral("--no-password"), QStringLiteral("--dbname=") + conninfo,
                                          QStringLiteral("--use-list=") + useList.fileName(), info.absoluteFilePath()});
        if (loaded.code != 0) {
            // pg_restore's words, with the machine's paths: for the log.
            qWarning("zq: pg_restore failed (%d): %s", loaded.code, qPrintable(loaded.output.simplified()));
            raise(QStringLiteral("恢复帐套“%1”失败：恢复程序 pg_restore 出错（退出代码 %2），帐套没有改动。")
                      .arg(set.name)
                      .arg(loaded.code));
        }
        // The server's setup in the new database before it takes the set's
        // name, as every other database has it.
        setUpSessionEnds(superuser);
        AdminSession admin(superuser, QStringLiteral("postgres"));
        try {
            // One step for the tills: the set under its name is either the
            // old one or the restored one.
            admin.transaction([&] {
                admin.exec(QStringLiteral("alter database %1 rename to %2").arg(quoteIdent(set.database), quoteIdent(old)));
                admin.exec(QStringLiteral("alter database %1 rename to %2").arg(quoteIdent(scratch), quoteIdent(set.database)));
            });
        } catch (const Error &) {
            const QStringList tills = sessionsIn(admin, set.database);
            if (!tills.isEmpty()) refuseWhileInUse(set.name, tills);
            throw;
        }
    } catch (...) {
        dropScratch();
        throw;
    }
    try {
        AdminSession(superuser, QStringLiteral("postgres"))
            .exec(QStringLiteral("drop database if exists %1 with (force)").arg(quoteIdent(old)));
    } catch (const Error &e) {
        qWarning("zq: the replaced %s not dropped: %s", qPrintable(old), qPrintable(e.description()));
    }
    // The set's database and every object in it to the owner role, its
    // sessions acting as the role: what every start does for a set.
    bringOverToOwnerRole(superuser);

    // Checked, not assumed: a set whose logins could end other sessions, or
    // lacking the server's functions, is told as such.
    AdminSession s(superuser, set.database);
    s.exec(QStringLiteral("set role none"));
    const QVariantList held = s.rows(QStringLiteral(
        "select (select bool_and(p.proacl is not null and not exists (select 1 from aclexplode(p.proacl) x "
        "where x.grantee = 0)) from pg_proc p where p.oid in ('pg_catalog.pg_cancel_backend(integer)'::regprocedure, "
        "'pg_catalog.pg_terminate_backend(integer, bigint)'::regprocedure)), "
        "to_regprocedure('zq_server.session_start()') is not null, "
        "exists (select 1 from pg_db_role_setting r join pg_database d on d.oid = r.setdatabase "
        "where d.datname = current_database() and r.setrole = 0 and ? = any(r.setconfig))"),
        {QStringLiteral("role=") + ownerRoleName()}).value(0);
    if (!held.value(0).toBool() || !held.value(1).toBool() || !held.value(2).toBool())
        raise(QStringLiteral("帐套“%1”已从备份恢复，但服务器的设置没有在其中生效。请先不要让收银机登录，"
                             "运行 scripts/server start 后再检查。")
                  .arg(set.name));
    return set;
}

}  // namespace zq::database
