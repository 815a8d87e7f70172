/*
 * Builds the frame of a line grid and keeps a separate one-row totals grid in step with it. The
 * two are placed one above the other, and signal connections pass scrolling, widths and freezing
 * from the line grid to the totals grid, not back. TotalsOnPaper changes row visibility for
 * printing and undoes it in its destructor, on the same grid and by row index.
 */
#include "billgrid/totalgrid.h"

#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <algorithm>

namespace zq::billgrid {

ui::FlexGrid *NewTotalGrid(QWidget *control, int heightPx)
{
    auto *total = new ui::FlexGrid(control);
    total->setObjectName(QStringLiteral("Flextotal"));
    total->setEditable(ui::FlexGrid::EditNone);
    total->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    total->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    total->setFocusPolicy(Qt::NoFocus);
    total->setFixedHeight(heightPx);
    return total;
}

void PlaceLineAndTotalGrids(QWidget *control, ui::FlexGrid *grid, ui::FlexGrid *totalGrid)
{
    const int w = control->width();
    // A control lower than the totals grid gives the line grid height 0, not a negative one. At
    // 300 px with an 18 px totals grid, the lines get 282 and the totals start at 282.
    grid->setGeometry(0, 0, w, std::max(0, control->height() - totalGrid->height()));
    // Reads the height just given to the line grid, so it must come second.
    totalGrid->setGeometry(0, grid->height(), w, totalGrid->height());
}

void StartLineGrid(ui::FlexGrid *grid, std::span<const GridColumn> columns, int rows, bool disableEdit)
{
    const int cols = int(columns.size());
    grid->setRedraw(false);
    grid->setCols(cols);
    grid->setRows(rows);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    grid->setAllowUserFreezing(ui::FlexGrid::FreezeColumns);
    grid->setEditable(disableEdit ? ui::FlexGrid::EditNone : ui::FlexGrid::EditKeyboardMouse);
    for (int c = 0; c < cols; ++c) grid->setColKey(c, QLatin1String(columns[size_t(c)].key));
    for (int c = 0; c < cols; ++c) grid->setTextMatrix(0, c, QString::fromUtf8(columns[size_t(c)].caption));
}

void FollowLineGrid(ui::FlexGrid *grid, ui::FlexGrid *totalGrid, bool narrowHides, std::function<void()> saveWidths)
{
    // The totals grid is the context object of these connections, so they end when it is destroyed
    // and the lambdas never use a dangling pointer to it.
    QObject::connect(grid, &ui::FlexGrid::AfterScroll, totalGrid,
                     [totalGrid](int, int, int, int newLeftCol) { totalGrid->setLeftCol(newLeftCol); });
    QObject::connect(grid, &ui::FlexGrid::AfterUserResize, totalGrid,
                     [grid, totalGrid, narrowHides, save = std::move(saveWidths)](int, int c) {
                         if (c < 0) return;
                         // Done before the width is copied, so the totals grid hides the column
                         // too: 49 becomes 0, 50 stays.
                         if (narrowHides && grid->ColWidth(c) < 50) grid->setColWidth(c, 0);
                         totalGrid->setColWidth(c, grid->ColWidth(c));
                         try {
                             // Caught here because an exception must not leave a slot and pass
                             // through Qt's signal delivery. The new width stays in both grids
                             // even if storing it fails.
                             save();
                         } catch (const Error &e) {
                             ui::showError(e);
                         }
                     });
    QObject::connect(grid, &ui::FlexGrid::AfterUserFreeze, totalGrid, [grid, totalGrid] {
        if (grid->FrozenCols() > 1) totalGrid->setFrozenCols(grid->FrozenCols() - 1);
    });
}

TotalsOnPaper::TotalsOnPaper(ui::FlexGrid *grid, int itemCol) : m_grid(grid)
{
    const int last = grid->Rows() - 1;
    // With no row below the fixed ones nothing is noted, and the destructor then changes nothing.
    if (last < grid->FixedRows()) return;
    // Rows already hidden are left out of the list, so the destructor does not reveal them.
    for (int r = grid->FixedRows(); r < last; ++r)
        if (!grid->RowHidden(r) && (itemCol < 0 || grid->ValueMatrix(r, itemCol) == 0)) m_blanks << r;
    for (int r : m_blanks) grid->setRowHidden(r, true);
    // Read before the row is shown, since the destructor hides it again only if it was hidden
    // here.
    m_totalsHidden = grid->RowHidden(last);
    grid->setRowHidden(last, false);
}

// Rows are restored by index, so the grid must outlive this object, and no row may be inserted or
// deleted in between.
TotalsOnPaper::~TotalsOnPaper()
{
    for (int r : m_blanks) m_grid->setRowHidden(r, false);
    if (m_totalsHidden) m_grid->setRowHidden(m_grid->Rows() - 1, true);
}

}  // namespace zq::billgrid
