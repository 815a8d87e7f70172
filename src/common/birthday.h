#pragma once
// Whose birthday is a given day: one rule for the member lists and the
// main window's count, so that both name the same members.

#include "db/condition.h"

namespace zq::common {

// `column` (a date column of a fixed name) falls on month/day; in a common
// year 28 February takes the members born on 29 February too (server date).
db::Condition birthdayOn(const QString &column, int month, int day);

}  // namespace zq::common
