#include "billgrid/totalgrid.h"

#include "ui/flexgrid.h"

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
    grid->setGeometry(0, 0, w, std::max(0, control->height() - totalGrid->height()));
    totalGrid->setGeometry(0, grid->height(), w, totalGrid->height());
}

}  // namespace zq::billgrid
