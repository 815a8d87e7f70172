#pragma once
// ZqIKPRy_UpdateGrade.UpdateDb: brings an account set up to this program's
// schema and database version. The login window calls it when the version
// recorded in the account set is older than its caller needs.

#include <QObject>
#include <QString>

namespace zq::login {

class UpdateDb : public QObject {
    Q_OBJECT
public:
    explicit UpdateDb(QObject *parent = nullptr) : QObject(parent) {}

    // `cnstr` is the account connection string (by reference, as callers
    // pass it; it comes back unchanged). Adds what is missing of the
    // schema, then raises "Ver" to the program's database version. A newer
    // "Ver" is left as it is.
    Q_INVOKABLE void UpdateDatabase(QString &cnstr);
};

}  // namespace zq::login
