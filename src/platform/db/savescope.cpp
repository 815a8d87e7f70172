#include "db/savescope.h"

#include "db/answerwait_p.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <libpq-fe.h>
#include <poll.h>
#include <utility>

namespace zq::db {

namespace {

thread_local SaveScope *t_innermostScope = nullptr;
// While a wait is told, what runs meanwhile (a timer's statement) waits
// untold: the program's wait is not entered twice.
thread_local bool t_tellingWait = false;
SaveWait g_saveWait;

// A wait shorter than this is not shown: most answers take milliseconds.
constexpr int ShowWaitAfterMs = 1000;
// How often a wait shown is told again, for the notice to be painted.
constexpr int TellWaitEveryMs = 100;
// A statement still unanswered is looked at for a lock wait this soon (the
// month close asks for the month a second at a time), then this often.
constexpr int FirstLookAfterMs = 500;
constexpr int LookEveryMs = 1000;

}  // namespace

QString actionWord(SaveAction action)
{
    switch (action) {
    case SaveAction::Save: return QStringLiteral("保存");
    case SaveAction::Add: return QStringLiteral("增加");
    case SaveAction::Check: return QStringLiteral("审核");
    case SaveAction::Uncheck: return QStringLiteral("反审核");
    case SaveAction::BlankOut: return QStringLiteral("作废");
    case SaveAction::Restore: return QStringLiteral("恢复");
    case SaveAction::Reuse: return QStringLiteral("复用");
    case SaveAction::Delete: return QStringLiteral("删除");
    case SaveAction::Import: return QStringLiteral("引入");
    }
    return QStringLiteral("保存");
}

SaveScope::SaveScope(SaveAction action, const QString &what)
    : m_action(action), m_what(what), m_outer(t_innermostScope)
{
    if (m_what.isEmpty()) m_what = action == SaveAction::Save ? QStringLiteral("数据") : QStringLiteral("单据");
    t_innermostScope = this;
}

SaveScope::~SaveScope() { t_innermostScope = m_outer; }

bool SaveScope::active() { return t_innermostScope != nullptr; }

SaveAction SaveScope::action() { return t_innermostScope ? t_innermostScope->m_action : SaveAction::Save; }

QString SaveScope::what() { return t_innermostScope ? t_innermostScope->m_what : QStringLiteral("数据"); }

bool SaveScope::beforeWriting() { return t_innermostScope && !t_innermostScope->m_began; }

void SaveScope::noteTransaction()
{
    for (SaveScope *s = t_innermostScope; s; s = s->m_outer) s->m_began = true;
}

namespace {
constexpr SaveAction AllActions[] = {SaveAction::Save,     SaveAction::Add,     SaveAction::Check, SaveAction::Uncheck,
                                     SaveAction::BlankOut, SaveAction::Restore, SaveAction::Reuse, SaveAction::Delete,
                                     SaveAction::Import};
}  // namespace

QString monthLockReason(const Error &e)
{
    // Only the program's own refusals (P0001, the class ZQ) say it.
    const QString &state = e.sqlState();
    if (state != u"P0001" && !state.startsWith(u"ZQ")) return {};
    QString text = e.description().trimmed();
    static const QString saved = QStringLiteral("未保存：");
    static const QString later = QStringLiteral("，请稍后再保存。");
    if (!text.endsWith(later)) return {};
    if (text.startsWith(saved)) {
        text.remove(0, saved.size());
    } else {
        for (SaveAction told : AllActions)
            if (text.startsWith(QStringLiteral("未") + actionWord(told) + QStringLiteral("："))) return {};
        // Without the save's words, only the month's holders are known.
        static const QString holders[] = {QStringLiteral("正在月底结帐"), QStringLiteral("正在月底结账"),
                                          QStringLiteral("正在返回上月"), QStringLiteral("正在清除数据"),
                                          QStringLiteral("占用本月")};
        if (std::none_of(std::begin(holders), std::end(holders), [&](const QString &h) { return text.contains(h); }))
            return {};
    }
    text.chop(later.size());
    return text;
}

Error monthLockRefusal(const QString &reason, SaveAction action, const Error &e)
{
    const QString word = actionWord(action);
    return Error(e.number(), QStringLiteral("未%1：%2，请稍后再%1。").arg(word, reason), e.kind(), e.sqlState());
}

Error notDone(const Error &e, SaveAction action, const QString &what)
{
    // The month's lock says what to do itself: the action later.
    if (const QString reason = monthLockReason(e); !reason.isEmpty()) return monthLockRefusal(reason, action, e);
    for (SaveAction told : AllActions)
        if (e.description().startsWith(QStringLiteral("未") + actionWord(told) + QStringLiteral("："))) return e;
    const QString word = actionWord(action);
    const QString prefix = QStringLiteral("未") + word + QStringLiteral("：");
    const QString thing = what.isEmpty() ? QStringLiteral("数据") : what;
    // Whether it can be done again as it is (a link, a lock, a time-out),
    // after the data is corrected (a value the server refused), or not said
    // (a refusal of the program's own, a right).
    const QString &state = e.sqlState();
    QString after;
    if (e.kind() == DbErrorKind::Unreachable || e.kind() == DbErrorKind::Lock || e.kind() == DbErrorKind::Timeout
        || state == u"57014" || state.startsWith(u"40") || state.startsWith(u"53") || state.startsWith(u"57")
        || state == u"25P03" || state.startsWith(u"08"))
        after = QStringLiteral("%1没有%2，可以再次%2。").arg(thing, word);
    else if (state.startsWith(u"22") || state.startsWith(u"23"))
        after = QStringLiteral("%1没有%2，改正后可以再次%2。").arg(thing, word);
    else
        after = QStringLiteral("%1没有%2。").arg(thing, word);
    QString said = e.description();
    if (!said.isEmpty() && !said.endsWith(u'。') && !said.endsWith(u'！') && !said.endsWith(u'？')) said += u'。';
    return Error(e.number(), prefix + said + after, e.kind(), e.sqlState());
}

Error notSaved(const Error &e) { return notDone(e, SaveScope::action(), SaveScope::what()); }

void setSaveWait(SaveWait wait) { g_saveWait = std::move(wait); }

namespace detail {

AnswerWait::AnswerWait(pg_conn *pg, std::function<QString()> lookAtWait, qint64 laterMs)
    : m_pg(pg), m_watch(SaveScope::active() && bool(g_saveWait) && !t_tellingWait), m_look(std::move(lookAtWait)),
      m_nextLookMs(FirstLookAfterMs + std::max<qint64>(0, laterMs))
{
    if (m_watch || m_look) m_since.start();
    if (!m_watch) return;
    m_doing = QStringLiteral("正在") + actionWord(SaveScope::action()) + QStringLiteral("……");
}

AnswerWait::~AnswerWait()
{
    if (!m_told || !g_saveWait) return;
    t_tellingWait = true;
    g_saveWait(m_doing, false);
    t_tellingWait = false;
}

pg_result *AnswerWait::next()
{
    if (!m_watch && !m_look) return PQgetResult(m_pg);
    // The answer is awaited here rather than inside libpq, so that a long
    // wait can be shown and looked at; libpq reads it as it comes.
    if (PQflush(m_pg) < 0) return PQgetResult(m_pg);
    while (PQisBusy(m_pg)) {
        const qint64 waited = m_since.elapsed();
        int left = -1;
        if (m_watch) left = m_told ? TellWaitEveryMs : int(std::max<qint64>(0, ShowWaitAfterMs - waited));
        if (m_look) {
            const int toLook = int(std::max<qint64>(0, m_nextLookMs - waited));
            left = left < 0 ? toLook : std::min(left, toLook);
        }
        pollfd p{PQsocket(m_pg), POLLIN, 0};
        if (p.fd < 0) break;
        const int n = ::poll(&p, 1, left);
        if (n < 0 && errno != EINTR) break;
        if (n > 0 && !PQconsumeInput(m_pg)) break;   // the link failed: PQgetResult tells it
        if (m_watch && m_since.elapsed() >= ShowWaitAfterMs && g_saveWait) {
            m_told = true;
            t_tellingWait = true;
            g_saveWait(m_doing, true);
            t_tellingWait = false;
        }
        if (m_look && PQisBusy(m_pg) && m_since.elapsed() >= m_nextLookMs) {
            const QString cause = m_look();
            if (m_watch) {
                const QString doing = QStringLiteral("正在") + actionWord(SaveScope::action()) + QStringLiteral("……");
                m_doing = cause.isEmpty() ? doing : doing + QStringLiteral("（") + cause + QStringLiteral("）");
            }
            m_nextLookMs = m_since.elapsed() + LookEveryMs;
        }
    }
    return PQgetResult(m_pg);
}

}  // namespace detail

}  // namespace zq::db
