#pragma once
// The archive's conditions are the platform's (db/condition.h).

#include "db/condition.h"

namespace zq::archive {

using db::Condition;
using db::inList;

}  // namespace zq::archive
