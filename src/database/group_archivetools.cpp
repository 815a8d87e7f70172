#include "database/groups.h"

namespace zq::database {

// Procedures of copying a group of products.
Group groupArchiveTools()
{
    Group g;
    g.name = QStringLiteral("archivetools");
    return g;
}

}  // namespace zq::database
