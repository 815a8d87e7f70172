/*
 * Offers the login windows to callers through one object and hands out the shared login state.
 * Each window method builds its dialog on the stack, passes the input, runs it modally with exec()
 * and is done with it before it goes out of scope. The getters read the state at the moment of the
 * call, so a login or operator change made through another object shows here too.
 */
#include "login/login.h"

#include "login/context.h"
#include "login/frmCheckPwd.h"
#include "login/frmLogin_2.h"
#include "login/frmPWD.h"
#include "login/frmReLogin.h"

#include <QApplication>

namespace zq::login {

namespace {
// Modal windows sit over whatever window the caller has in front.
QWidget *owner() { return QApplication::activeWindow(); }
}  // namespace

void LoginObject::Login(const QString &AcctAttrib, const QString &DbVer, const QString &ExeVer)
{
    // The window takes no arguments of its own, so the caller's values must be in the shared state
    // before it is created.
    LoginState &s = state();
    s.acctAttrib = AcctAttrib;
    s.minDbVersion = DbVer;
    s.exeVersion = ExeVer;
    frmLogin_2 w(owner());
    w.exec();
    if (w.OK()) m_ok = true;
}

bool LoginObject::CheckPwd(const QString &Cnstr, int newUserID)
{
    frmCheckPwd w(owner());
    w.init(Cnstr, newUserID);
    w.exec();
    // The answer goes back to the caller only; m_ok speaks for Login and ReLogin and is not
    // touched here.
    return w.OK();
}

void LoginObject::ReLogin(const QString &PromptString)
{
    frmReLogin w(owner());
    w.setLoginCnStr(PromptString);
    w.exec();
    // A cancelled change leaves m_ok as it was, so an earlier successful login still counts.
    if (w.OK()) m_ok = true;
}

QString LoginObject::AcctName() const { return state().acctName; }
QString LoginObject::AcctDbName() const { return state().acctDbName; }
QString LoginObject::UserID() const { return state().userId; }
QString LoginObject::UserName() const { return state().userName; }
QString LoginObject::Cnstr() const { return state().cnstr; }
QString LoginObject::MasterPromptsTring() const { return state().masterCnstr; }
QString LoginObject::RemoteHost() const { return state().remoteHost; }
QString LoginObject::PCName() const { return state().pcName; }

void LoginObject::ModifyPwd(const QString &Cnstr, const QString &UserName)
{
    frmPWD w(owner());
    w.init(Cnstr, UserName);
    w.exec();
}

}  // namespace zq::login
