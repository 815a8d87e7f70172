#include "messages/mdlMsg.h"

#include "db/connection.h"
#include "pageset/formatgrid.h"
#include "ui/flexgrid.h"

#include <memory>

namespace zq::messages {

namespace {
struct ModuleState {
    QString connString;
    int userId = 0;
    std::unique_ptr<pageset::FormatGrid> formatGrid;   // made on first use
};
ModuleState &state()
{
    static ModuleState s;
    return s;
}
pageset::FormatGrid &formatGrid()
{
    if (!state().formatGrid) state().formatGrid = std::make_unique<pageset::FormatGrid>();
    return *state().formatGrid;
}
}  // namespace

QString GetConnString() { return state().connString; }
void SetConnString(const QString &connString) { state().connString = connString; }
int GetUserID() { return state().userId; }
void SetUserID(int userId) { state().userId = userId; }

void SaveGridWidths(ui::FlexGrid *grid, const QString &key, bool doUpdate)
{
    formatGrid().WriteWidth(grid, GetConnString(), key, doUpdate);
}

void SetGridFormat(ui::FlexGrid *grid, const QString &key)
{
    formatGrid().SetFormatWithoutHeader(grid, GetConnString(), key);
}

int deliverMessages(db::Connection &cn, int userId)
{
    // One statement in the database: a whole-element match on the receiver
    // list, and at most one copy per user even when two computers deliver
    // at once.
    db::RecordsetPtr rs = cn.OpenRecordset(QStringLiteral("select Msg_Receive(?) as FUnread"), {userId});
    return (*rs)["FUnread"].toInt();
}

db::RecordsetPtr readInbox(db::Connection &cn, int userId)
{
    // Inner join: messages of senders no longer in t_User are not listed.
    return cn.OpenRecordset(QStringLiteral("select i.*, u.FUserName as FBiller from Msg_InBox i "
                                           "join t_User u on u.FUserID = i.FBillerID "
                                           "where i.FUserID = ? and coalesce(i.FDel, 0) = 0 "
                                           "order by i.FRead desc, i.FReceiveDate desc, i.FMsgID desc"),
                            {userId});
}

db::RecordsetPtr readOutbox(db::Connection &cn, int userId)
{
    return cn.OpenRecordset(QStringLiteral("select o.*, u.FUserName as FBiller from Msg_OutBox o "
                                           "join t_User u on u.FUserID = o.FBillerID "
                                           "where o.FBillerID = ? order by o.FDate desc, o.FMsgID desc"),
                            {userId});
}

void markInboxRead(const QString &connString, int userId, int msgId)
{
    db::Connection cn(connString);
    cn.Execute(QStringLiteral("update Msg_InBox set FRead = 1 where FUserID = ? and FMsgID = ?"), {userId, msgId});
}

void deleteInboxMessage(const QString &connString, int userId, int msgId)
{
    db::Connection cn(connString);
    cn.Execute(QStringLiteral("update Msg_InBox set FDel = 1 where FUserID = ? and FMsgID = ?"), {userId, msgId});
}

void deleteOutboxMessage(const QString &connString, int senderId, int msgId)
{
    // Only the sender's own outbox is listed, so only it can be deleted.
    db::Connection cn(connString);
    cn.Execute(QStringLiteral("delete from Msg_OutBox where FMsgID = ? and FBillerID = ?"), {msgId, senderId});
}

std::optional<OutMessage> readOutMessage(const QString &connString, int msgId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FTitle, FConText, FReceiverID, FReceiver from Msg_OutBox where FMsgID = ?"),
            connString, {msgId});
    if (rs.Eof()) return std::nullopt;
    return OutMessage{rs["FTitle"].toString(), rs["FConText"].toString(), rs["FReceiverID"].toString(),
                      rs["FReceiver"].toString()};
}

int saveOutMessage(const QString &connString, int msgId, int senderId, const OutMessage &message,
                   const QDateTime &sentAt)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from Msg_OutBox where FMsgID = ?"), connString, {msgId});
    if (msgId <= 0) rs.AddNew();
    // An edited message whose row is gone leaves the recordset at its end:
    // the first assignment fails and nothing is written.
    rs["FDate"] = sentAt;
    rs["FTitle"] = message.title;
    rs["FConText"] = message.text;
    rs["FBillerID"] = senderId;
    rs["FReceiverID"] = message.receiverIds;
    rs["FReceiver"] = message.receiverNames;
    rs.Update();
    return rs["FMsgID"].toInt();
}

std::optional<InMessage> readInMessage(const QString &connString, int userId, int msgId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FTitle, FContext from Msg_InBox where FMsgID = ? and FUserID = ?"), connString,
            {msgId, userId});
    if (rs.Eof()) return std::nullopt;
    return InMessage{rs["FTitle"].toString(), rs["FContext"].toString()};
}

db::RecordsetPtr readReceivers(const QString &connString, int exceptUserId)
{
    db::Connection cn(connString);
    return cn.OpenRecordset(
        QStringLiteral("select FUserName, FUserID from t_User where FUserID <> ? order by FUserName"), {exceptUserId});
}

}  // namespace zq::messages
