#include "costworker.h"

#include "database/accountsets.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zqadmin {

namespace {

QString stateFile(const zq::db::LocalServer &server) { return server.pgdata() + QStringLiteral(".costworker"); }

// A pid that runs this tool's costworker command now (not a pid reused by
// another program since).
bool runsCostWorker(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0) return false;
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.readAll().split('\0').contains("costworker");
}

void writeState(const zq::db::LocalServer &server, qint64 keeper, qint64 worker)
{
    const QString path = stateFile(server);
    QFile f(path + QStringLiteral(".new"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(QByteArray::number(keeper) + ' ' + QByteArray::number(worker) + '\n');
    f.close();
    ::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData());
}

volatile sig_atomic_t stopAsked = 0;
void askStop(int) { stopAsked = 1; }

void onStopSignals()
{
    struct sigaction sa {};
    sa.sa_handler = askStop;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

// Sleeps up to `ms`; false once a stop was asked.
bool pause(int ms)
{
    for (int slept = 0; slept < ms && !stopAsked; slept += 50) QThread::msleep(50);
    return !stopAsked;
}

qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// One account set the worker costs: a connection of its own that looks for
// the saves' marks.
struct Set {
    QString database;
    PGconn *pg = nullptr;
    qint64 due = 0;          // when to call zq_CostWaiting next
    qint64 lastWork = 0;     // when marks were last seen
    QString lastError;       // the last failure logged, to log a new one
    qint64 loggedAt = -1;

    void close()
    {
        if (pg) PQfinish(pg);
        pg = nullptr;
    }
};

// A look for a set's marks this often while none are left: the saves make
// them and tell no one (a notice at each mark's commit took the server's one
// lock of the notices' queue, so every marking commit waited on the others).
// A look is one short statement that finds the marks' table empty.
constexpr qint64 LookEveryMs = 250;
// A set the master does not list is entered only while it has marks and
// left this long after its last: a set kept open keeps others from copying
// it (the tests' template, which a commit of a setup may touch); a commit
// there (pg_stat_database) brings the worker back.
constexpr qint64 LeaveQuietSetMs = 1500;
// Products costed a step: short steps, so that a close asking for the
// costing lock is let through between them.
constexpr int ProductsAStep = 20;

// Whether the set `d` (a row of pg_database) is kept from the worker: a
// restore, a drop or a copy of it holds its key.
QByteArray setAside()
{
    return "exists (select 1 from pg_locks l where l.locktype = 'advisory' and l.classid = "
           + QByteArray::number(zq::database::CostWorkerAsideKey)
           + " and l.objsubid = 2 and l.objid::bigint = d.oid::bigint % 2147483647)";
}

QByteArray conninfo(const zq::db::LocalServer &server, const QString &database)
{
    return QStringLiteral("host='%1' port=%2 user=%3 dbname='%4' application_name=%5 connect_timeout=5")
        .arg(server.socketDir())
        .arg(server.port())
        .arg(zq::db::LocalServer::workUser(), database, QLatin1String(CostWorkerName))
        .toUtf8();
}

// Runs `sql`; empty on success, else "SQLSTATE message" (SQLSTATE empty when
// the connection broke).
QString run(PGconn *pg, const char *sql, QString *value = nullptr)
{
    PGresult *r = PQexec(pg, sql);
    QString failure;
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        if (value && PQntuples(r) > 0) *value = QString::fromUtf8(PQgetvalue(r, 0, 0));
    } else {
        const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        failure = QString::fromLatin1(state ? state : "") + QLatin1Char(' ')
                  + QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
        if (failure.trimmed().isEmpty()) failure = QStringLiteral(" ") + QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    }
    PQclear(r);
    return failure;
}

class Worker {
public:
    explicit Worker(const zq::db::LocalServer &server) : m_server(server) {}
    ~Worker()
    {
        for (Set &s : m_sets) s.close();
        if (m_control) PQfinish(m_control);
    }

    int loop()
    {
        qint64 nextRound = 0;
        while (!stopAsked) {
            if (!QFileInfo::exists(m_server.pgdata() + QStringLiteral("/PG_VERSION"))) return 0;
            if (nowMs() >= nextRound) {
                round();
                nextRound = nowMs() + 1000;
            }
            costDue();
            waitUntilDue(nextRound);
        }
        return 0;
    }

private:
    // Which sets there are, which to be in: every database of the server
    // but its own and a restore's copies (one that has no costing is left
    // at once), those the master lists always, the others while their saves
    // come.
    void round()
    {
        if (!m_control || PQstatus(m_control) != CONNECTION_OK) {
            if (m_control) PQfinish(m_control);
            m_control = nullptr;
            for (Set &s : m_sets) s.close();
            PGconn *pg = PQconnectdb(conninfo(m_server, QStringLiteral("zq_master")).constData());
            if (PQstatus(pg) != CONNECTION_OK) {
                PQfinish(pg);
                pg = PQconnectdb(conninfo(m_server, QStringLiteral("postgres")).constData());
            }
            if (PQstatus(pg) != CONNECTION_OK) {
                const QString said = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
                PQfinish(pg);
                // The server stopped or restarting: tried again every second,
                // told once.
                if (!m_serverAway) qWarning("zq costworker: the server does not answer: %s", qPrintable(said));
                m_serverAway = true;
                return;
            }
            if (m_serverAway) qWarning("zq costworker: the server answers again");
            m_serverAway = false;
            m_control = pg;
            m_listQuery.clear();
            m_commits.clear();
        }
        if (m_listQuery.isEmpty()) prepareList();
        PGresult *r = PQexec(m_control, m_listQuery.constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const QString said = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
            if (PQstatus(m_control) == CONNECTION_OK && said != m_roundError)
                qWarning("zq costworker: the sets were not read: %s", qPrintable(said));
            m_roundError = said;
            return;
        }
        m_roundError.clear();
        QSet<QString> present;
        for (int i = 0; i < PQntuples(r); ++i) {
            const QString database = QString::fromUtf8(PQgetvalue(r, i, 0));
            const qint64 commits = QByteArray(PQgetvalue(r, i, 1)).toLongLong();
            const bool aside = PQgetvalue(r, i, 2)[0] == 't';
            const bool listed = PQgetvalue(r, i, 3)[0] == 't';
            present << database;
            Set &s = m_sets[database];
            s.database = database;
            const auto known = m_commits.constFind(database);
            // Others' commits since the last round (its own, after it left,
            // count for the round after).
            const bool saved = known != m_commits.cend() && commits != *known && nowMs() > s.lastWork;
            m_commits[database] = commits;
            if (aside) {
                if (s.pg) {
                    qWarning("zq costworker: %s is being restored; left", qPrintable(database));
                    s.close();
                }
                continue;
            }
            const bool first = known == m_commits.cend();
            if (!s.pg && (listed || first || saved)) {
                // Looked at for marks (left from before, or of the commits
                // seen), and left again when none.
                if (!open(s, !listed)) continue;
            } else if (s.pg && !listed && s.lastWork + LeaveQuietSetMs < nowMs()) {
                s.close();
                // Its own last statements count once it has left.
                s.lastWork = nowMs() + 2000;
            }
        }
        PQclear(r);
        for (auto it = m_sets.begin(); it != m_sets.end();) {
            if (present.contains(it.key())) {
                ++it;
                continue;
            }
            it->close();
            it = m_sets.erase(it);
        }
    }

    // The master's list is read in the master; connected to the postgres
    // database (no master yet) every set is unlisted.
    void prepareList()
    {
        QString db;
        run(m_control, "select current_database()", &db);
        QString hasList;
        if (db == u"zq_master") run(m_control, "select to_regclass('public.zq_dblist') is not null", &hasList);
        const char *list = hasList == u"t" ? "(select FDbFileName from public.zq_DbList)"
                                           : "(select null::text as FDbFileName where false)";
        // A set being restored, dropped or copied holds its key: left, and stayed out of.
        m_listQuery = QByteArray(R"SQL(
with zq_list as )SQL") + list + R"SQL(
select d.datname, coalesce(s.xact_commit, 0),
       )SQL" + setAside() + R"SQL(,
       d.datname in (select FDbFileName from zq_list)
from pg_database d left join pg_stat_database s on s.datid = d.oid
where d.datallowconn and not d.datistemplate and d.datname not in ('postgres', 'zq_master')
  and d.datname not like 'zq\_restore\_%' and d.datname not like 'zq\_replaced\_%'
)SQL";
    }

    bool open(Set &s, bool onlyIfMarked)
    {
        PGconn *pg = PQconnectdb(conninfo(m_server, s.database).constData());
        if (PQstatus(pg) != CONNECTION_OK) {
            // Gone meanwhile, or not open to the work login.
            PQfinish(pg);
            s.lastWork = nowMs();
            return false;
        }
        QString isSet;
        if (!run(pg, "select to_regprocedure('zq_costwaiting(integer)') is not null", &isSet).isEmpty() || isSet != u"t"
            || !run(pg, "set statement_timeout = '120s'").isEmpty() || !run(pg, "set lock_timeout = '3s'").isEmpty()) {
            PQfinish(pg);
            // No set of the program's: looked at again once it is saved in.
            s.lastWork = nowMs() + 2000;
            return false;
        }
        // The sets were read before this connection: a drop or restore that
        // took the set's key meanwhile waits for the worker to leave.
        QString aside;
        const QByteArray asideQuery =
            "select " + setAside() + " from pg_database d where d.datname = current_database()";
        if (!run(pg, asideQuery.constData(), &aside).isEmpty() || aside == u"t") {
            PQfinish(pg);
            return false;
        }
        QString marked;
        if (onlyIfMarked && run(pg, "select exists (select 1 from t_icitem_cost_wait)", &marked).isEmpty()
            && marked != u"t") {
            PQfinish(pg);
            s.lastWork = nowMs() + 2000;
            return false;
        }
        s.pg = pg;
        s.due = nowMs();
        s.lastWork = nowMs();
        return true;
    }

    void costDue()
    {
        for (Set &s : m_sets) {
            if (stopAsked) return;
            if (!s.pg || s.due > nowMs()) continue;
            cost(s);
        }
    }

    // One step of the set's marks; when the next one is due.
    void cost(Set &s)
    {
        QString left;
        const QString failure =
            run(s.pg, QByteArray("select zq_CostWaiting(" + QByteArray::number(ProductsAStep) + ")").constData(), &left);
        if (failure.isEmpty()) {
            const int n = left.toInt();
            if (n != 0) s.lastWork = nowMs();
            if (!s.lastError.isEmpty()) {
                qWarning("zq costworker: %s is costed again", qPrintable(s.database));
                s.lastError.clear();
            }
            // More to do now; every product it could take held by another
            // costing or the costing lock held alone (a close, a whole
            // re-costing): again a moment later; none left: a look later.
            s.due = nowMs() + (n > 0 ? 0 : n < 0 ? 300 : LookEveryMs);
            return;
        }
        if (PQstatus(s.pg) != CONNECTION_OK) {
            // The server restarted, or the set went: the next round opens it again.
            s.close();
            return;
        }
        const QString state = failure.section(QLatin1Char(' '), 0, 0);
        // A lock or a statement bound ran out, a deadlock: tried again soon.
        static const QStringList waits{QStringLiteral("55P03"), QStringLiteral("40P01"), QStringLiteral("40001"),
                                       QStringLiteral("57014")};
        if (waits.contains(state)) {
            s.due = nowMs() + 500;
            return;
        }
        // Anything else is logged and tried again later; the marks stay for
        // it, the close and 重新计算成本.
        const QString said = failure.section(QLatin1Char(' '), 1);
        if (said != s.lastError || nowMs() - s.loggedAt > 600000) {
            qWarning("zq costworker: costing in %s failed, tried again in 10 s: %s", qPrintable(s.database),
                     qPrintable(failure));
            s.loggedAt = nowMs();
        }
        s.lastError = said;
        s.due = nowMs() + 10000;
    }

    void waitUntilDue(qint64 until)
    {
        qint64 wake = until;
        fd_set fds;
        FD_ZERO(&fds);
        int top = -1;
        for (const Set &s : m_sets) {
            if (!s.pg) continue;
            wake = std::min(wake, s.due);
            const int fd = PQsocket(s.pg);
            if (fd < 0 || fd >= FD_SETSIZE) continue;
            FD_SET(fd, &fds);
            top = std::max(top, fd);
        }
        const qint64 ms = std::max<qint64>(0, wake - nowMs());
        if (ms == 0) return;
        timeval tv{long(ms / 1000), long((ms % 1000) * 1000)};
        if (::select(top + 1, &fds, nullptr, nullptr, &tv) <= 0) return;
        for (Set &s : m_sets) {
            if (!s.pg) continue;
            const int fd = PQsocket(s.pg);
            if (fd < 0 || fd >= FD_SETSIZE || !FD_ISSET(fd, &fds)) continue;
            if (!PQconsumeInput(s.pg) || PQstatus(s.pg) != CONNECTION_OK) {
                s.close();
                continue;
            }
            // Nothing is asked of an idle session: what comes is the
            // server's farewell.
            while (PGnotify *n = PQnotifies(s.pg)) PQfreemem(n);
        }
    }

    const zq::db::LocalServer &m_server;
    PGconn *m_control = nullptr;
    bool m_serverAway = false;
    QByteArray m_listQuery;
    QString m_roundError;
    QHash<QString, Set> m_sets;
    QHash<QString, qint64> m_commits;
};

// The keeper's child, or the worker's: ended with its parent, so that
// neither outlives the one that started it.
void endWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }

}  // namespace

CostWorkerState costWorkerState(const zq::db::LocalServer &server)
{
    QFile f(stateFile(server));
    CostWorkerState s;
    if (!f.open(QIODevice::ReadOnly)) return s;
    const QList<QByteArray> pids = f.readAll().simplified().split(' ');
    const qint64 keeper = pids.value(0).toLongLong();
    const qint64 worker = pids.value(1).toLongLong();
    if (runsCostWorker(keeper)) s.keeper = keeper;
    if (runsCostWorker(worker)) s.worker = worker;
    return s;
}

CostWorkerState startCostWorker(const zq::db::LocalServer &server, const QString &program)
{
    CostWorkerState s = costWorkerState(server);
    if (!s.keeper) {
        // Its own session, away from the terminal and the caller's output
        // (a caller reading it to its end would wait for the worker).
        const QByteArray exe = QFile::encodeName(program);
        const pid_t first = ::fork();
        if (first == 0) {
            ::setsid();
            if (::fork() == 0) {
                const int null = ::open("/dev/null", O_RDWR);
                for (int fd : {0, 1, 2}) ::dup2(null, fd);
                const char *argv[] = {exe.constData(), "costworker", nullptr};
                ::execv(exe.constData(), const_cast<char *const *>(argv));
                ::_exit(127);
            }
            ::_exit(0);
        }
        if (first > 0) ::waitpid(first, nullptr, 0);
    }
    for (int i = 0; i < 100 && !s.worker; ++i) {
        QThread::msleep(50);
        s = costWorkerState(server);
    }
    return s;
}

void stopCostWorker(const zq::db::LocalServer &server)
{
    CostWorkerState s = costWorkerState(server);
    if (s.keeper) ::kill(pid_t(s.keeper), SIGTERM);
    else if (s.worker) ::kill(pid_t(s.worker), SIGTERM);
    for (int i = 0; i < 100 && (s.keeper || s.worker); ++i) {
        QThread::msleep(50);
        s = costWorkerState(server);
    }
    if (s.keeper) ::kill(pid_t(s.keeper), SIGKILL);
    if (s.worker) ::kill(pid_t(s.worker), SIGKILL);
    QFile::remove(stateFile(server));
}

int runCostWorkerKeeper(const zq::db::LocalServer &server, const QString &program)
{
    onStopSignals();
    const qint64 self = QCoreApplication::applicationPid();
    {
        const CostWorkerState running = costWorkerState(server);
        if (running.keeper && running.keeper != self) return 0;
    }
    writeState(server, self, 0);
    qWarning("zq costworker: started beside %s", qPrintable(server.pgdata()));
    while (!stopAsked && QFileInfo::exists(server.pgdata() + QStringLiteral("/PG_VERSION"))) {
        QProcess child;
        child.setProgram(program);
        child.setArguments({QStringLiteral("costworker"), QStringLiteral("--work")});
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.setChildProcessModifier(endWithParent);
        child.start();
        if (!child.waitForStarted(10000)) {
            qWarning("zq costworker: the worker did not start: %s", qPrintable(child.errorString()));
            if (!pause(5000)) break;
            continue;
        }
        writeState(server, self, child.processId());
        QElapsedTimer ran;
        ran.start();
        while (!stopAsked && !child.waitForFinished(200)) {
        }
        if (stopAsked) {
            child.terminate();
            if (!child.waitForFinished(3000)) {
                child.kill();
                child.waitForFinished(3000);
            }
            break;
        }
        writeState(server, self, 0);
        qWarning("zq costworker: the worker ended (%s %d), started again",
                 child.exitStatus() == QProcess::CrashExit ? "signal or crash" : "exit code", child.exitCode());
        // One that ends at once is not started a hundred times a second.
        if (!pause(ran.elapsed() < 5000 ? 1000 : 100)) break;
    }
    const CostWorkerState now = costWorkerState(server);
    if (!now.keeper || now.keeper == self) QFile::remove(stateFile(server));
    qWarning("zq costworker: stopped");
    return 0;
}

int runCostWorker(const zq::db::LocalServer &server)
{
    onStopSignals();
    Worker w(server);
    return w.loop();
}

}  // namespace zqadmin
