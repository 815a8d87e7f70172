#pragma once
// Long lists in message boxes: a box shows at most a screenful of them and
// says how many there are, so that 50 bill numbers never make a box taller
// than the screen.

#include <QString>
#include <QStringList>

namespace zq::common {

// The lines a box lists at most.
inline constexpr int BoxListLines = 15;

// `items` one a line; past `shown` the first ones, then "……共 N 张" with
// the count (`unit` the measure word: 张, 个, 项).
QString boxList(const QStringList &items, int shown = BoxListLines, const QString &unit = QStringLiteral("张"));

}  // namespace zq::common
