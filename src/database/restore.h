#pragma once
// Putting an account set back from a backup (a pg_dump custom-format file,
// as 清除历史数据 makes one), on the server PC.

#include <QString>

namespace zq::database {

struct RestoredSet {
    QString name;       // as the set list shows it
    QString database;
    QString dumpedAt;   // when the backup was made, as the file says it
};

// Restores the account set `name` (its name or database, of exactly one
// listed set) on this PC's own server, as its superuser, from `file`: the
// set becomes what it was when the backup was made, and everything changed
// after it is gone. Refused while any other session is in the set (the
// message names each login and where it comes from) and for a file that is
// no backup of this set's database. The backup goes into a new database
// first, which then takes the set's name; a failure on the way leaves the
// set as it was. Afterwards the set is the owner role's, its sessions act
// as that role, and the server's setup is in force in it as in every other
// database (no login ends or cancels a session; the server's functions).
// Throws zq::Error with the program's message.
RestoredSet restoreAccountSet(const QString &name, const QString &file);

}  // namespace zq::database
