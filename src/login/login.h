#pragma once
// ZqIkp_Login.Login: the login window, the operator change, the password
// confirmation and the password change, and the login context they leave.
//
//   auto login = zq::com::createObject("ZqIkp_Login.Login");
//   zq::com::call(login.get(), "Login", {"Ikponu", "6.5.20110901", exeVersion});
//   if (zq::com::property(login.get(), "OK").toBool()) { ...read the context at once... }
//
// The context is shared by every object of the process (see context.h);
// each object has its own OK flag. The members trap nothing: the windows
// show every message, and callers learn the outcome from OK or CheckPwd.
// (A C++ class cannot have a member named like itself, hence the class name.)

#include <QObject>
#include <QString>

namespace zq::login {

class LoginObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString AcctName READ AcctName)
    Q_PROPERTY(QString AcctDbName READ AcctDbName)
    Q_PROPERTY(QString UserID READ UserID)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString Cnstr READ Cnstr)
    Q_PROPERTY(QString MasterPromptsTring READ MasterPromptsTring)
    Q_PROPERTY(QString RemoteHost READ RemoteHost)
    Q_PROPERTY(QString PCName READ PCName)
public:
    explicit LoginObject(QObject *parent = nullptr) : QObject(parent) {}

    // Keeps the edition code, the oldest database version the caller works
    // with and its program version (four dotted numbers), then shows the
    // login window modal; a successful login sets OK.
    Q_INVOKABLE void Login(const QString &AcctAttrib, const QString &DbVer, const QString &ExeVer);
    // Asks the user for the password again; true when it was right.
    Q_INVOKABLE bool CheckPwd(const QString &Cnstr, int newUserID);
    // Lets another user take over on that account connection string; a
    // success sets OK and changes only the user id and name of the context.
    Q_INVOKABLE void ReLogin(const QString &PromptString);
    Q_INVOKABLE bool OK() const { return m_ok; }
    Q_INVOKABLE QString AcctName() const;
    Q_INVOKABLE QString AcctDbName() const;
    // The user id as decimal digits (text, not a number).
    Q_INVOKABLE QString UserID() const;
    Q_INVOKABLE QString UserName() const;
    Q_INVOKABLE QString Cnstr() const;
    Q_INVOKABLE QString MasterPromptsTring() const;
    Q_INVOKABLE QString RemoteHost() const;
    Q_INVOKABLE QString PCName() const;
    // The password change of that user on that connection string.
    Q_INVOKABLE void ModifyPwd(const QString &Cnstr, const QString &UserName);

private:
    bool m_ok = false;
};

}  // namespace zq::login
