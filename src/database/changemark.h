#pragma once
// "Changed since": the one rule by which a copy between account sets takes
// only what changed since its last run (the offline counter's download, the
// data move). A copy reads the mark, then the sender in one snapshot, and
// keeps the mark for the next run.

#include <QString>

namespace zq::db {
class Connection;
}

namespace zq::database {

// The mark before any run: every row counts as changed.
QString noChangeMark();

// A statement for the sender's connection that gives the mark to keep
// (text, to the microsecond): its own start, or the start of the oldest
// other transaction open in the sender's database when that is earlier.
// Change times are a writer's transaction start (localtimestamp(0)).
// Asks the sender first how it may read the other transactions' starts.
QString changeMarkQuery(db::Connection &sender);

// The mark, read in a statement of its own before the copy's snapshot
// begins (not inside a transaction): a transaction the snapshot misses was
// then open, and the mark is no later than its start, or began after the
// mark (shown open a few microseconds after taking its start, a gap the
// rounding to the second covers); either way the next run takes its rows.
// Read inside the snapshot the mark comes too late: a transaction open at
// the snapshot's start that commits before the read leaves rows older
// than the mark that neither run takes.
QString readChangeMark(db::Connection &sender);

// Condition on the rows of `alias` changed at or after the mark, bound to
// its one "?": change times are kept to the second, rounded, so the mark's
// own second is taken again (a row twice is harmless, one missed is lost);
// a NULL change time counts as changed.
QString changedSince(const QString &alias);

}  // namespace zq::database
