#pragma once
// The totals grid of a bill grid control: one row high under the line grid,
// showing the line grid's hidden last row, never focused or edited.

#include <QList>

#include <functional>
#include <span>

class QWidget;

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

// A column of a line grid: its key and its heading (empty for hidden ones).
struct GridColumn {
    const char *key;
    const char *caption;
};

// `Flextotal`, `heightPx` high, a child of the control.
ui::FlexGrid *NewTotalGrid(QWidget *control, int heightPx);
// The line grid fills the control above the totals grid, which spans the
// control's width at its bottom.
void PlaceLineAndTotalGrids(QWidget *control, ui::FlexGrid *grid, ui::FlexGrid *totalGrid);

// The line grid's frame, with redraw left off for the caller's filling:
// `columns` keyed and headed, `rows` rows, one fixed row and column, columns
// the user may resize and freeze, editable unless `disableEdit`.
void StartLineGrid(ui::FlexGrid *grid, std::span<const GridColumn> columns, int rows, bool disableEdit);

// The totals grid follows the line grid: scrolled with it, frozen with it
// (less the line-number column it has no copy of), and given each width the
// user drags; `saveWidths` then stores the layout, a failure shown, not
// raised. With `narrowHides` a column dragged under 50 is hidden first.
void FollowLineGrid(ui::FlexGrid *grid, ui::FlexGrid *totalGrid, bool narrowHides,
                    std::function<void()> saveWidths);

// While it lives, the line grid prints as its window shows it with the
// totals grid under it: its hidden last row (the totals) shown and the
// empty lines kept ready for typing (no item in `itemCol`) hidden; the grid
// is as it was afterwards.
class TotalsOnPaper {
public:
    TotalsOnPaper(ui::FlexGrid *grid, int itemCol);
    ~TotalsOnPaper();
    TotalsOnPaper(const TotalsOnPaper &) = delete;
    TotalsOnPaper &operator=(const TotalsOnPaper &) = delete;

private:
    ui::FlexGrid *m_grid;
    QList<int> m_blanks;
    bool m_totalsHidden = false;
};

}  // namespace zq::billgrid
