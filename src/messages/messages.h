#pragma once
// The messages components: zqikpnu_Message.Msg opens the notice board,
// zqikpnu_Message.ReceiveMsg delivers a user's new messages and counts the
// unread ones.

#include <QObject>
#include <QString>

namespace zq::messages {

class Msg : public QObject {
    Q_OBJECT
public:
    explicit Msg(QObject *parent = nullptr) : QObject(parent) {}

    // Shows the notice board modally for the user. Errors go to the caller.
    Q_INVOKABLE void ShowMsg(const QString &CnStr, int newUserID);
};

class ReceiveMsg : public QObject {
    Q_OBJECT
public:
    explicit ReceiveMsg(QObject *parent = nullptr) : QObject(parent) {}

    // Delivers the user's new messages and returns how many are unread;
    // when there are any, also shows the notice board without waiting.
    // Errors go to the caller.
    Q_INVOKABLE int DoReceive(const QString &CnStr, int newUserID);
};

// Registers zqikpnu_Message.Msg and zqikpnu_Message.ReceiveMsg. Calling it
// again does no harm.
void registerMessageComponents();

}  // namespace zq::messages
