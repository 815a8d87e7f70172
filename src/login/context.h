#pragma once
// The login context: one per process, shared by every Login object, written
// by the login windows and read by callers right after a login or an
// operator change.

#include "common/context.h"

#include <QString>

namespace zq::login {

struct LoginState {
    QString userId;        // FUserID in decimal digits; empty until a login
    QString userName;
    QString acctName;      // FDbName of the account set
    QString acctDbName;    // kept for callers; always empty
    QString cnstr;         // account connection string
    QString masterCnstr;   // master database of the server
    QString remoteHost;    // server name as used in both strings
    QString pcName;        // this computer, lower case

    // What the caller of Login passed.
    QString acctAttrib;    // edition code ("Ikponu")
    QString minDbVersion;  // oldest database version the caller works with
    QString exeVersion;    // the caller's program version
};

LoginState &state();

// The context in the form components receive it.
common::LoginContext currentContext();

}  // namespace zq::login
