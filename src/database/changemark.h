#pragma once
// "Changed since": the one rule by which a copy between account sets takes
// only what changed since its last run (the offline counter's download, the
// data move). A copy reads the sender in one snapshot and keeps the mark of
// that snapshot for the next run.

#include <QString>

namespace zq::db {
class Connection;
}

namespace zq::database {

// The mark before any run: every row counts as changed.
QString noChangeMark();

// A statement for the sender's connection, inside the copy's snapshot
// transaction, that gives the mark to keep (text, to the microsecond): the
// start of that transaction, or the start of the oldest other transaction
// still open in the sender's database when that is earlier. Change times
// are a writer's transaction start (localtimestamp(0)), so a row that such
// a transaction commits after the snapshot carries a time before the
// snapshot and is taken by the next run. Asks the sender first how it may
// read the other transactions' starts: best before the snapshot begins.
QString changeMarkQuery(db::Connection &sender);

// Condition on the rows of `alias` changed at or after the mark, bound to
// its one "?": change times are kept to the second, rounded, so the mark's
// own second is taken again (a row twice is harmless, one missed is lost);
// a NULL change time counts as changed.
QString changedSince(const QString &alias);

}  // namespace zq::database
