#include "database/groups.h"

namespace zq::database {

// An offline counter's downloads from a main account set: the main set's
// server time at the start of the last completed download, one row per
// main set (by its identity), written in the download's own transaction so
// a failed download keeps the old mark.
Group groupOffline()
{
    Group g;
    g.name = QStringLiteral("offline");
    g.tables = {
        {QStringLiteral("zq_DownLoadMark"),
         {col("FSourceSet", "uuid not null"), col("FTime", "timestamp not null")},
         QStringLiteral("FSourceSet"),
         {}},
    };
    return g;
}

}  // namespace zq::database
