/*
 * Copies the editor's grid into plain rows, so that the data layer can read them without the
 * widget.
 */
#include "archive/fieldgrid.h"

#include "ui/flexgrid.h"

namespace zq::archive {

FieldGrid FieldGrid::fromFlexGrid(const ui::FlexGrid &flex)
{
    const int typeCol = flex.ColIndex(QStringLiteral("DataType"));
    const int valueCol = flex.ColIndex(QStringLiteral("Value"));
    FieldGrid grid;
    for (int r = 1; r < flex.Rows(); ++r) {
        // Columns 1 and 2 are read by position. A missing DataType or Value column leaves that
        // member empty.
        grid.rows.push_back({flex.TextMatrix(r, 1), flex.TextMatrix(r, 2),
                             typeCol >= 0 ? flex.TextMatrix(r, typeCol) : QString(),
                             valueCol >= 0 ? flex.TextMatrix(r, valueCol) : QString()});
    }
    return grid;
}

}  // namespace zq::archive
