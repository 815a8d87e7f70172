#pragma once
// Dotted archive codes: "01" at the top of a class, parent code + "." +
// segment below it; the level of a code is its number of ".". The text
// routines read nothing; the others work on the library's account set.

#include <QString>
#include <QStringList>

namespace zq::db { class Connection; }

namespace zq::archive {

class Library;

// The code that follows `code`: the last segment counts up and keeps its
// width while the value fits ("0009" -> "0010", "99" -> "100"). A code of
// digits with at most one point, or one ending in "9", counts its last
// segment's leading digits up ("A9" -> "01"); codes are text, so "1E500"
// is no number and steps as any other code does; any
// other code steps its last character ("01.01.0001" -> "01.01.0002",
// "AB" -> "AC"); the empty code gives "0001". A code that ends in "." and is
// no number cannot step and raises error 5.
QString NextNumber(const QString &code);
// The code without its dots: "01.01.02" -> "010102".
QString GenShortNumber(const QString &code);
// `text` repeated `count` times; empty for a count of 0 or less.
QString RepeatString(const QString &text, int count);
// How many characters of `text` equal `ch` (exact, case-sensitive).
int CountChar(const QString &text, QChar ch);
// The level of a code: its number of ".".
inline int levelOf(const QString &code) { return CountChar(code, QLatin1Char('.')); }
// The text before the last "."; empty for a top-level code.
QString parentCode(const QString &code);
// The last segment of a code (the whole code at the top level).
QString lastSegment(const QString &code);

// The code after the greatest of `codes` by the number of its last segment
// (03.10 above 03.9), stepped past every code of the list: 03.08 after
// 03.07, 03.11 after 03.9 and 03.10. Empty for an empty list.
QString NextFreeCode(const QStringList &codes);

// The code shift's renumbering of one code: the number of its last segment
// moves by `steps`, its leading zeros give way as the number grows and stay
// when it shrinks ("01.0009" +1 -> "01.0010", "0100" -1 -> "099").
QString shiftedCode(const QString &code, int steps);

// The parent group of a code in a class: 0 at the top level, -1 when no
// group (FDetail 0) of the class has the parent code.
int GenParentID(const Library &library, const QString &number, int itemClassId);
// Turns the parent of `number` into a group on the caller's connection (so
// inside its transaction): FDetail 0 and no class-table row.
void SetParentID(const Library &library, const QString &number, db::Connection &connection, int itemClassId);
// The code proposed for a new record of the class under `parentId` (0 = the
// top level): the code after the largest one under the parent, the parent's
// code with the first child segment when it has none, the first top code at
// the top of an empty class. A proposal that some record of the class holds
// already ("9" is the text maximum over "10") moves on to the next free code.
QString InitNumber(const Library &library, int itemClassId, int parentId);
// `code` when no node of the class holds it, else the first code after it
// (NextNumber, step by step) that is free.
QString FreeNumber(const Library &library, int itemClassId, const QString &code);

}  // namespace zq::archive
