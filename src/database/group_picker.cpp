#include "database/groups.h"

namespace zq::database {

// Procedures of the item picker's stock look-ups.
Group groupPicker()
{
    Group g;
    g.name = QStringLiteral("picker");
    return g;
}

}  // namespace zq::database
