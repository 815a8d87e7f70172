/*
 * Holds the hub, built on the first call and kept until the process ends.
 */
#include "common/notices.h"

namespace zq::common {

Notices &notices()
{
    static Notices hub;
    return hub;
}

}  // namespace zq::common
