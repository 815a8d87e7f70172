#pragma once
// What a window is doing when it writes: a save, an add, a check, … A
// failure on the way is told as that action not done ("未审核：…单据没有
// 审核，可以再次审核。"), and a wait on the server past a moment is shown.

#include "core/error.h"

#include <QString>
#include <functional>

namespace zq::db {

// The actions a window asks for, each told in its own word.
enum class SaveAction {
    Save,       // 保存
    Add,        // 增加
    Check,      // 审核
    Uncheck,    // 反审核
    BlankOut,   // 作废
    Restore,    // 恢复 (a blanked-out bill in force again)
    Reuse,      // 复用 (the same, as the cash bill list calls it)
    Delete,     // 删除
    Import,     // 引入 (rows read from a file)
};

// The action's word: "保存", "审核", …
QString actionWord(SaveAction action);

// While one lives on a thread, the thread's work is the action the user
// asked for: a connection that cannot be opened (a check read first
// included) is told as the action not done too, as a failure inside the
// transaction before COMMIT always is; and a statement that waits on the
// server longer than a moment is shown as a wait (setSaveWait). `what`
// names what was not done ("会员分类", "单据"); a save of "数据" and any
// other action of "单据" when it is empty. Scopes nest: the innermost tells.
// The program writes inside transactions, so a link lost on a statement
// outside one before the scope's first transaction began was lost on a
// read: nothing was written, and it is told as not done too; after a
// transaction began it is not (a commit may have gone through). Where the
// data layer cannot tell a save from a look-up, the window that saves says so.
class SaveScope {
public:
    explicit SaveScope(SaveAction action = SaveAction::Save, const QString &what = {});
    ~SaveScope();
    SaveScope(const SaveScope &) = delete;
    SaveScope &operator=(const SaveScope &) = delete;
    static bool active();
    // The innermost scope's action and what it acts on (a save of 数据
    // when none is active).
    static SaveAction action();
    static QString what();
    // True inside a scope that has begun no transaction yet; the data layer
    // notes each transaction it begins.
    static bool beforeWriting();
    static void noteTransaction();

private:
    SaveAction m_action;
    QString m_what;
    SaveScope *m_outer;
    bool m_began = false;
};

// The open month's lock refusing a write while a month close (or 返回上月,
// 清除数据, another connection holding the month) keeps it, as the server
// raises it for a save ("未保存：正在月底结帐，请稍后再保存。"): why
// ("正在月底结帐"); empty for any other error, and for one already told in
// the words of another action.
QString monthLockReason(const Error &e);
// That refusal for `action`: "未作废：正在月底结帐，请稍后再作废。".
Error monthLockRefusal(const QString &reason, SaveAction action, const Error &e);

// "未保存：…数据没有保存，可以再次保存。": a save that met a server it could
// not reach, told as not done in the innermost scope's words ("未审核：…单据
// 没有审核，可以再次审核。"); the error's description in the middle. Told
// once: an error already told so is returned as it is.
Error notSaved(const Error &e);
// The same in the words of `action` on `what`.
Error notDone(const Error &e, SaveAction action, const QString &what);

// While a statement of a scoped action waits on the server for more than
// a second, the wait is told every tenth of a second, with what the program
// is doing ("正在保存……"), and once more with `waiting` false when the
// answer came (or the link failed). The program shows a busy pointer and a
// small notice; it is told on the thread that waits. Set once, for every
// thread.
using SaveWait = std::function<void(const QString &doing, bool waiting)>;
void setSaveWait(SaveWait wait);

}  // namespace zq::db
