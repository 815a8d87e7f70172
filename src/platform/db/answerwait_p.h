#pragma once
// The data layer's wait for a statement's answer, told to the program when
// a scoped action waits past a moment (setSaveWait).

#include <QElapsedTimer>
#include <QString>

#include <functional>

struct pg_conn;
struct pg_result;

namespace zq::db::detail {

class AnswerWait {
public:
    // `lookAtWait`, when given, is called while the answer has not come
    // after half a second and `laterMs` (the link's round trip), and again
    // every second: a statement that waits on a lock has what blocks it
    // looked at from a second connection. What it gives (the server's own
    // work that runs, with its time) is told with the wait.
    explicit AnswerWait(pg_conn *pg, std::function<QString()> lookAtWait = {}, qint64 laterMs = 0);
    ~AnswerWait();
    AnswerWait(const AnswerWait &) = delete;
    AnswerWait &operator=(const AnswerWait &) = delete;
    // PQgetResult; outside a scoped action, or without a wait to tell, just that.
    pg_result *next();

private:
    pg_conn *m_pg;
    bool m_watch;
    bool m_told = false;
    QString m_doing;
    QElapsedTimer m_since;
    std::function<QString()> m_look;
    qint64 m_nextLookMs = 0;
};

}  // namespace zq::db::detail
