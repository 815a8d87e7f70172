#pragma once
// ZqPos_Ikpnu.RunPos: the counter's entry. Each member copies the caller's
// login into the library's module state and opens a window.

#include <QObject>
#include <QPointer>

namespace zq::pos {

class frmMain;

class RunPos : public QObject {
    Q_OBJECT
public:
    explicit RunPos(QObject *parent = nullptr);

    // The shared sale screen, not modal; brought forward when already open.
    Q_INVOKABLE void CallPos(int New_UserID, const QString &New_UserName, const QString &CnStr,
                             const QString &ClassName);
    Q_INVOKABLE void CallGetMoney(int New_UserID, const QString &New_UserName, const QString &CnStr);
    Q_INVOKABLE void CallGetMoneyList(int New_UserID, const QString &New_UserName, const QString &CnStr);
    // A sale screen of its own showing the stored sale, modal.
    Q_INVOKABLE void ModifyPosBill(int BillID, int New_UserID, const QString &New_UserName, const QString &CnStr);

    // The account set's name for the sale screen's status bar; the main
    // program sets it before CallPos (the entry members do not carry it).
    Q_PROPERTY(QString AcctName READ AcctName WRITE setAcctName)
    QString AcctName() const;
    void setAcctName(const QString &name);

    // The shared sale screen while it is open.
    static frmMain *sharedScreen();
};

}  // namespace zq::pos
