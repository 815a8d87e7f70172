#pragma once
// The login context the main program hands every component, and the module
// routines every library needs. One copy for all libraries: each passes
// what differs (its refusal text, its settings application).

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zq::db { class Connection; }

namespace zq::common {

struct LoginContext {
    QString connString;         // the account set
    int userId = 0;
    QString userName;
    QString acctName;           // FDbName of the account set
    QString masterConnString;   // the server's master database
    QString remoteHost;         // the server name as registered
    QString pcName;             // this computer
};

// Refusal texts of the libraries.
inline constexpr const char *kNoRight = "对不起，您没有此操作权限！";
// A refusal that names the right missing: %1 is its caption.
inline constexpr const char *kNamedNoRight = "没有“%1”的权限！";

struct RightMessages {
    QString missing = QString::fromUtf8(kNoRight);   // no grant row (or no user)
    QString refused = QString::fromUtf8(kNoRight);   // grant row holding "0"
};

// True when the user is a manager (FManager = 1).
bool isManager(const QString &connString, int userId);

// What the rights window calls a right code: "审核采购入库单", "查询进价",
// "增加商品档案", a report's name; the code itself when none is known.
QString rightCaption(const QString &connString, const QString &code);

// A manager passes without a read; anyone else needs a t_Grant row for the
// code (compared without case) holding "1". When refused: throws
// zq::Error 0x800403E9 with the message when `raise`, else returns false.
// A "%1" in the message becomes the right's caption.
// A read that meets a lock is tried again a few times before it fails.
bool CheckRight(const QString &connString, int userId, const QString &code, bool raise = true,
                const RightMessages &messages = {});

// The server's date and time (procedures GetCurDate and GetCurTime).
QDate GetServerDate(const QString &connString);
QDateTime GetServerTime(const QString &connString);

// Draws the next value(s) of a counter of ICMaxNum (zq_NewInterID) on the
// caller's connection, inside its transaction: a rolled-back save moves
// nothing. Returns the last number of the block; a key that numbers a table
// never falls below that table's highest id.
int GetNewInterID(db::Connection &connection, int key, int count = 1);

// A key for one window's rows in the shared work tables: the work-key
// counter's number before the advance (zq_NextNum(50)), ".", and eight
// random digits. The counter is raised atomically, so two windows never
// share a number.
QString GetNewWorkKey(const QString &connString);

// The first IPv4 address of this computer that is not a loopback.
QString localIpAddress();

}  // namespace zq::common
