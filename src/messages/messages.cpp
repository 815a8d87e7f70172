/*
 * Opens the notice board for a user, either modally or after delivering new messages, and
 * registers both entry objects by program id. Each entry stores the connection string and the user
 * before it touches the board.
 */
#include "messages/messages.h"

#include "com/registry.h"
#include "db/connection.h"
#include "messages/frmMessageList.h"
#include "messages/mdlMsg.h"

namespace zq::messages {

void Msg::ShowMsg(const QString &CnStr, int newUserID)
{
    SetConnString(CnStr);
    SetUserID(newUserID);
    frmMessageList *board = frmMessageList::openBoard();
    // A board already up without waiting becomes the modal one.
    board->hide();
    board->exec();
}

int ReceiveMsg::DoReceive(const QString &CnStr, int newUserID)
{
    SetConnString(CnStr);
    SetUserID(newUserID);
    int unread = 0;
    {
        // The block ends this connection before the board opens.
        db::Connection cn(CnStr);
        unread = deliverMessages(cn, newUserID);
    }
    // A count of zero or below shows no window and returns 0.
    if (unread <= 0) return 0;
    frmMessageList *board = frmMessageList::openBoard();
    board->show();
    board->raise();
    return unread;
}

void registerMessageComponents()
{
    auto &r = com::Registry::instance();
    r.add(QStringLiteral("zqikpnu_Message.Msg"), [] { return new Msg; });
    r.add(QStringLiteral("zqikpnu_Message.ReceiveMsg"), [] { return new ReceiveMsg; });
}

}  // namespace zq::messages
