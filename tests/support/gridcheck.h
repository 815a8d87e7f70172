#pragma once
// Whether a grid shows its texts whole.

#include "ui/flexgrid.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QStringList>

namespace zqtest {

// "row,col: text" for every shown cell of columns col1..col2 (col2 -1: to
// the last), captions included, whose text needs more than its column's
// width.
inline QStringList cutCells(const zq::ui::FlexGrid &g, int col1 = 0, int col2 = -1)
{
    QFont boldFont = g.font();
    boldFont.setBold(true);
    const QFontMetrics fm(g.font()), bold(boldFont);
    if (col2 < 0) col2 = g.Cols() - 1;
    QStringList cut;
    for (int c = col1; c <= col2; ++c) {
        if (g.ColHidden(c)) continue;
        const int width = zq::ui::twipsToPixels(g.ColWidth(c));
        for (int r = 0; r < g.Rows(); ++r) {
            const QString text = g.TextMatrix(r, c);
            const bool isBold = g.cellProperty(zq::ui::FlexGrid::PropFontBold, r, c).toBool();
            if (!g.RowHidden(r) && (isBold ? bold : fm).horizontalAdvance(text) >= width)
                cut << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(text);
        }
    }
    return cut;
}

}  // namespace zqtest
