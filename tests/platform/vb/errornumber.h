#pragma once
// The number of the zq::Error a call raises, 0 when it raises none: the
// runtime routines' failures are told apart by number.

#include "core/error.h"

#include <functional>

namespace vbtest {

inline qint64 errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const zq::Error &e) {
        return e.number();
    }
    return 0;
}

}  // namespace vbtest
