#pragma once
// The test a target group passes before records move into it: groups and
// detail records never share a level.

#include <QString>

namespace zq::db { class Connection; }

namespace zq::archive {

// True when the class's record with code `groupNumber` has groups under it.
// A dotted code must name a group to count; a code that names no record of
// the class has none.
bool hasSubGroups(db::Connection &connection, int itemClassId, const QString &groupNumber);

}  // namespace zq::archive
