/*
 * Keeps one shared state, built on the first call.
 */
#include "archive/browserstate.h"

namespace zq::archive {

BrowserState &browserState()
{
    static BrowserState state;
    return state;
}

}  // namespace zq::archive
