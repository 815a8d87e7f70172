#pragma once
// Renumbering a whole class level by level: the groups of the first four
// levels, then the detail records, each numbered 1, 2, 3 … under its parent
// in the order of the old codes, padded to its level's width and put behind
// the parent's new code.

#include <QString>
#include <functional>

namespace zq::db { class Connection; }

namespace zq::archive {

class Library;

struct RenumberWidths {
    int group[4] = {2, 2, 2, 2};   // levels 1 to 4, at least 1
    int detail = 3;                // detail records at any level, at least 2
};

// What a run reports before each pass: passes 1 to 4 the group levels, 5
// the detail records, 6 the group path columns.
constexpr int RenumberPasses = 6;
using RenumberProgress = std::function<void(const QString &tip, int pass)>;

// `n` in decimal with leading zeros up to `width` (a minimum: wider numbers
// are written in full).
QString PadLevelNumber(int width, qint64 n);

// The passes on the caller's connection, inside its transaction: t_Item
// first, then the class table takes the codes over. Groups deeper than
// level 4 keep their codes; records in the recycle bin are renumbered with
// the others. Widths below their minimum raise 0x800403E9.
void renumberClass(db::Connection &connection, int itemClassId, const RenumberWidths &widths,
                   const RenumberProgress &progress = {});

// A whole run on the library's account set in one transaction: the passes
// and the group path columns of the class. A failure leaves every old code.
void renumberClassCodes(Library &library, int itemClassId, const RenumberWidths &widths,
                        const RenumberProgress &progress = {});

}  // namespace zq::archive
