#pragma once
// The messages library's module: the account and user the entry members
// were last called with, the grid-format routines, and the data routines
// of its windows.

#include "db/recordset.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zq::db { class Connection; }
namespace zq::ui { class FlexGrid; }

namespace zq::messages {

QString GetConnString();
void SetConnString(const QString &connString);
int GetUserID();
void SetUserID(int userId);

// Column widths of a grid under a key, and the saved layout applied.
void SaveGridWidths(ui::FlexGrid *grid, const QString &key, bool doUpdate = false);
void SetGridFormat(ui::FlexGrid *grid, const QString &key);

// ---- data ----

// Copies every outbox message addressed to the user and not yet in the
// user's inbox into it, then counts the user's unread, undeleted messages.
int deliverMessages(db::Connection &cn, int userId);

// The user's listed inbox messages (read ones first, each group newest
// first) and sent messages (newest first), with the sender's name as FBiller.
db::RecordsetPtr readInbox(db::Connection &cn, int userId);
db::RecordsetPtr readOutbox(db::Connection &cn, int userId);

void markInboxRead(const QString &connString, int userId, int msgId);
// The receiver's copy stays, flagged, so it is never delivered again.
void deleteInboxMessage(const QString &connString, int userId, int msgId);
void deleteOutboxMessage(const QString &connString, int senderId, int msgId);

struct OutMessage {
    QString title;
    QString text;
    QString receiverIds;     // "3,7,12"
    QString receiverNames;   // the same users' names, in the same order
};
std::optional<OutMessage> readOutMessage(const QString &connString, int msgId);
// Writes a new message (msgId 0) or over the one given; returns its id.
// A message deleted meanwhile fails with the data layer's error.
int saveOutMessage(const QString &connString, int msgId, int senderId, const OutMessage &message,
                   const QDateTime &sentAt);

struct InMessage {
    QString title;
    QString text;
};
std::optional<InMessage> readInMessage(const QString &connString, int userId, int msgId);

// Every user but `exceptUserId`, by name (FUserName, FUserID).
db::RecordsetPtr readReceivers(const QString &connString, int exceptUserId);

}  // namespace zq::messages
