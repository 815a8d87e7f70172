#pragma once
// Inserting a text into the codes or the names of a run of records of one
// class behind a character position ("01.001" with "0" behind the third
// character becomes "01.0001").

#include <QString>

namespace zq::db { class Connection; }

namespace zq::archive {

enum class ExtendColumn { Number, Name };

// What differs between the catalogues that extend codes.
struct ExtendRules {
    // Groups in the run change with their members; false: only detail
    // records change and groups keep their codes (product categories).
    bool groupsFollow = true;
    // The first and last code must share a parent.
    bool sameLevelOnly = true;
    // Refusals: %1 the new code (and %2 its group's code).
    QString takenMessage = QStringLiteral("扩展失败,扩展后的代码“%1”重复！");
    QString outsideMessage = QStringLiteral("扩展失败,扩展后的代码“%1”不在其分类“%2”之下！");
};

// On the caller's connection, inside its transaction. The run is every
// record of the class whose code is at least `position` characters long,
// not below `fromNumber`, and whose first (length of `toNumber`) characters
// are not above `toNumber` (byte order); the point of a dotted code counts
// as a character.
//
// Codes: groups in the run change with the detail records, so members stay
// under their group's code; an extension that would cut into the code of a
// group that stays as it is, that would put a "." into codes, or that would
// give two records of the class one code, is refused before anything
// changes. Names: the detail records' names change, groups keep theirs.
// The class table and t_Item change together. Refusals raise 0x800403E9:
// the first and last code under different parents
// ("对不起，起始代码和截止代码必须在同一级别下！") among them. Returns the
// number of records changed.
int extendArchive(db::Connection &connection, int itemClassId, ExtendColumn column, int position,
                  const QString &insertText, const QString &fromNumber, const QString &toNumber,
                  const ExtendRules &rules = {});

}  // namespace zq::archive
