#pragma once
// The data layer's wait for a statement's answer, told to the program when
// a scoped action waits past a moment (setSaveWait).

#include <QElapsedTimer>
#include <QString>

struct pg_conn;
struct pg_result;

namespace zq::db::detail {

class AnswerWait {
public:
    explicit AnswerWait(pg_conn *pg);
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
};

}  // namespace zq::db::detail
