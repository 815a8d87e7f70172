#pragma once
// The size matrix of the stock report grids: one header row per size group
// (ascending group id), that group's size names in the columns from the
// first size column on, and the look-up of a size's column in a row.

#include <QMap>
#include <QString>

#include <vector>

namespace zq::ui { class FlexGrid; }

namespace zq::stockreport::Internal {

struct SizeName {
    int groupId = 0;
    QString size;
};

struct SizeHeader {
    QMap<int, int> headerRow;   // size group id -> its header row
    int sizeColumns = 0;        // the most sizes of one group
    // "12|0;15|1;": group id, its header row, one entry per group.
    QString mapText() const;
    int rowOf(int groupId) const { return headerRow.value(groupId, 0); }
};

// Empties the grid to `firstSizeCol` columns, lays one fixed header row per
// group (at least one) and the sizes from `firstSizeCol` on, each column
// centred and `sizeWidth` twips wide. Sizes come ordered by group.
SizeHeader buildSizeHeader(ui::FlexGrid &grid, int firstSizeCol, const std::vector<SizeName> &sizes,
                           int sizeWidth);

// The first column in [fromCol, toCol) whose caption in `headerRow` is
// `size`; -1 when none.
int sizeColumn(const ui::FlexGrid &grid, int headerRow, int fromCol, int toCol, const QString &size);

}  // namespace zq::stockreport::Internal
