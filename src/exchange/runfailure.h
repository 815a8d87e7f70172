#pragma once
// How an exchange run tells a failure: in Chinese, naming the server it was
// talking to and what it was doing, and what the run left behind; the
// driver's or the server's own text goes to the log only.

#include "core/error.h"

#include <QString>

namespace zq::exchange {

// The number of a run's failure whose description is already the whole
// message a window shows.
inline constexpr qint64 RunFailedNumber = 0x800403F1;

// The server a connection string names, as the windows name it ("本机" for
// the program's own).
QString serverOf(const QString &connString);

// Where a run is: the server it is talking to and what it is doing there
// ("正在下载商品资料"); `doing` empty while the run is still connecting.
struct RunStage {
    QString server;
    QString doing;
};

// The link to the server is gone: unreachable, the session ended by the
// server (a restart, the idle-in-transaction limit).
bool isLinkLost(const Error &e);

// `e` told for `stage`, with what the run left (`left`, such as
// "本次没有下载任何资料和单据", whose 上传, 下载 or 复制 names the run). The
// open month's lock at the receiver says what was not done, where and when,
// and to try later ("未上传：服务器“…”上正在月底结帐（正在写入主帐套），本次
// 没有上传任何单据，请稍后再上传。"); a commit whose answer was lost and could
// not be looked up says so, and that a run again doubles nothing (a bill
// sent again replaces its copy). Another refusal of the system's own (no
// server state) and a server that could not be reached at all stay as they
// are; a link that broke while its connection was being opened is told as
// a link lost. The kind stays, so that the five-day rule still sees a head
// office out of reach.
Error runFailure(const Error &e, const RunStage &stage, const QString &left);

// How long a run looks up a commit whose answer was lost (QuickSaveCheck):
// seconds, never the till's wait, since a run sent again replaces its copies.
inline constexpr int LostAnswerSeconds = 15;

}  // namespace zq::exchange
