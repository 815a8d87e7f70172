#pragma once
// The operation-log components: zq_LogMan.HandleLog writes a log row for
// any library, zq_LogMan.ViewLog opens the log viewer.

#include <QObject>
#include <QString>

namespace zq::oplog {

// The account connection string the library last worked on.
QString GetConnString();
void SetConnString(const QString &connString);

class HandleLog : public QObject {
    Q_OBJECT
public:
    explicit HandleLog(QObject *parent = nullptr) : QObject(parent) {}

    // Writes one t_userLog row; an empty ipAdd stands for this computer.
    // Errors go to the caller.
    Q_INVOKABLE void SaveLog(const QString &Cnstr, int UserID, const QString &ipAdd, const QString &TranType,
                             const QString &strMoudle, const QString &strContext);
};

// Registered as zq_LogMan.ViewLog; C++ cannot name a member after its
// class, so the class carries another name.
class LogViewer : public QObject {
    Q_OBJECT
public:
    explicit LogViewer(QObject *parent = nullptr) : QObject(parent) {}

    // Shows the log viewer modally for the user. An error while it loads
    // goes to the caller and no window is shown.
    Q_INVOKABLE void ViewLog(const QString &Cnstr, int UserID);
};

// Registers zq_LogMan.HandleLog and zq_LogMan.ViewLog. Calling it again does no harm.
void registerLogComponents();

}  // namespace zq::oplog
