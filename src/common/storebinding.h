#pragma once
// The store a user is bound to (t_User.FStockID): such a user sees and
// saves only that store's bills and figures. Every library reads the
// binding here, so a bound user is treated alike everywhere.

#include <QString>

namespace zq::db { class Connection; }

namespace zq::common {

struct BoundStore {
    int id = 0;        // 0: the user is bound to no store
    QString number;    // null where the bound store no longer exists
    QString name;
};

BoundStore boundStore(db::Connection &cn, int userId);
BoundStore boundStore(const QString &connString, int userId);

}  // namespace zq::common
