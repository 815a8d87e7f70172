#pragma once
// A session typed by hand, as psql opens one with a login's password: no
// part of the program (it proves nothing to the server), whatever it calls
// itself.

#include "database/accountsets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <thread>

namespace zqtest {

class HandSession {
public:
    // Over TCP and TLS as the login (`login.server` "127.0.0.1:PORT"), or on
    // a socket folder as the superuser.
    HandSession(const zq::database::ServerLogin &login, const QString &database)
    {
        const zq::db::ServerAddress a = login.address();
        QStringList options{QStringLiteral("host='%1'").arg(a.host), QStringLiteral("port=%1").arg(a.port),
                            QStringLiteral("user='%1'").arg(a.user), QStringLiteral("dbname='%1'").arg(database),
                            QStringLiteral("client_encoding=UTF8")};
        if (!a.password.isEmpty()) options << QStringLiteral("password='%1'").arg(a.password);
        if (!a.viaSocket()) options << a.tcpOptions();
        m_pg = PQconnectdb(options.join(QLatin1Char(' ')).toUtf8().constData());
        EXPECT_EQ(PQstatus(m_pg), CONNECTION_OK) << PQerrorMessage(m_pg);
    }
    ~HandSession()
    {
        if (m_busy && PQstatus(m_pg) == CONNECTION_OK) {
            if (PGcancel *c = PQgetCancel(m_pg)) {
                char why[256];
                PQcancel(c, why, sizeof why);
                PQfreeCancel(c);
            }
        }
        PQfinish(m_pg);
    }
    HandSession(const HandSession &) = delete;
    HandSession &operator=(const HandSession &) = delete;

    // Runs a statement and waits for it; an error fails the test.
    void exec(const char *sql)
    {
        PGresult *r = PQexec(m_pg, sql);
        const ExecStatusType status = PQresultStatus(r);
        EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << sql << ": " << PQerrorMessage(m_pg);
        PQclear(r);
    }
    // The first value a statement answers (empty on an error).
    QString value(const char *sql)
    {
        PGresult *r = PQexec(m_pg, sql);
        QString v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else ADD_FAILURE() << sql << ": " << PQerrorMessage(m_pg);
        PQclear(r);
        return v;
    }
    // Sends a statement that runs on; ended() tells how it ended.
    // The SQLSTATE a statement failed with (empty when it did not).
    QString failure(const char *sql)
    {
        PGresult *r = PQexec(m_pg, sql);
        const char *state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const QString failed = state ? QString::fromLatin1(state) : QString();
        PQclear(r);
        return failed;
    }
    void start(const char *sql)
    {
        EXPECT_EQ(PQsendQuery(m_pg, sql), 1) << PQerrorMessage(m_pg);
        m_busy = true;
    }
    // Whether the server ended the session (within `waitMs`).
    bool ended(int waitMs = 3000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        if (!m_busy) {
            PGresult *r = PQexec(m_pg, "select 1");
            PQclear(r);
            return PQstatus(m_pg) != CONNECTION_OK;
        }
        while (PQstatus(m_pg) == CONNECTION_OK && std::chrono::steady_clock::now() < until) {
            pollfd p{PQsocket(m_pg), POLLIN, 0};
            if (::poll(&p, 1, 50) > 0 && !PQconsumeInput(m_pg)) break;
            if (PQisBusy(m_pg)) continue;
            bool terminated = false;
            while (PGresult *r = PQgetResult(m_pg)) {
                const char *state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                terminated = terminated || (state && qstrcmp(state, "57P01") == 0);
                PQclear(r);
            }
            m_busy = false;
            return terminated || PQstatus(m_pg) != CONNECTION_OK;
        }
        return PQstatus(m_pg) != CONNECTION_OK;
    }
    int pid() const { return PQbackendPID(m_pg); }
    // Whether a statement sent by start() still runs (as ended() last saw).
    bool running() const { return m_busy; }

private:
    PGconn *m_pg = nullptr;
    bool m_busy = false;
};

}  // namespace zqtest
