#pragma once
// Version texts ("6.5.20110901", "6.5.0.0") compared segment by segment as
// numbers: as text, 6.10 would sort before 6.5.

#include <QString>

namespace zq::login {

// Negative, zero or positive as `a` is older than, equal to or newer than
// `b`. Each segment counts by the value of its leading digits; missing
// segments count as 0, so "6.5" equals "6.5.0.0".
int compareVersions(const QString &a, const QString &b);

// The login's check of the program version against the newest version
// recorded in the account set, on the first four segments:
//   2  the recorded one is older, empty or has fewer than four segments
//      (the program's version is to be recorded),
//   1  the recorded one is newer (this program is out of date),
//   0  the same.
int CompareVersion(const QString &program, const QString &recorded);

}  // namespace zq::login
