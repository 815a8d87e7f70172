#pragma once
// Putting an account set back from a backup (a pg_dump custom-format file,
// as 清除历史数据 makes one), on the server PC.

#include <QString>
#include <QStringList>

namespace zq::database {


struct RestoredSet {
    QString name;       // as the set list shows it
    QString database;
    QString dumpedAt;   // when the backup was made, by the clock of the PC that made it
    QStringList notes;  // what became of sets in restores cut off before (dropLeftRestoreCopies)
};

// Restores the account set `name` (its name or database, of exactly one
// listed set) on this PC's own server from `file`: the set becomes what it
// was when the backup was made, and everything changed after it is gone.
// Refused while any other session is in the set (the message names each
// as what it is: the program or another, its login, where it comes from),
// for a file that is no backup, and for another set's backup (by the
// identity it holds) over a set with bills of its own or while that other
// set is on this server; a set without bills (just made, as on a new
// server PC) takes the backup of a set not on the server and becomes it. The backup is loaded into a new database by a login that is no
// superuser, acting as the owner role, so nothing the backup holds runs
// with the superuser's rights; that database then takes the set's name,
// and a failure on the way leaves the set as it was. Afterwards the set is
// the owner role's, its sessions act as that role, and the server's setup
// is in force in it as in every other database. Throws zq::Error with the
// program's message.
RestoredSet restoreAccountSet(const QString &name, const QString &file);

// Drops what a restore cut off on the way (a crash, the PC turned off)
// left on this PC's server: its half-loaded copy and the set it replaced,
// neither listed, and the login earlier versions loaded backups by, and
// says for each such restore whether its set is the backup's or was not
// changed. Nothing while a restore runs. Run at every server start; the
// copies also before every restore. A restore that fails says so itself;
// where the server went away during its swap it says that the next start
// tells which.
QStringList dropLeftRestoreCopies();

}  // namespace zq::database
