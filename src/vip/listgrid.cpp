/*
 * Lays out a list grid from a table of columns, then fills it from a recordset by using each
 * column's key as the field name. layListColumns has to run first, since fillNumberedRows takes
 * its fields from the keys it set.
 */
#include "vip/listgrid.h"

#include "common/money.h"
#include "ui/flexgrid.h"
#include "vip/module.h"

namespace zq::vip {

void layListColumns(ui::FlexGrid *grid, const ListColumn *columns, int count, bool centredHeader)
{
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->setCols(count);
    grid->setSelectionMode(ui::FlexGrid::SelectionListBox);
    grid->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    grid->setEditable(ui::FlexGrid::EditNone);
    for (int c = 0; c < count; ++c) {
        grid->setColKey(c, QString::fromLatin1(columns[c].key));
        grid->setTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        if (centredHeader) grid->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
}

// Appends below what is there while numbering from 1 again, so a caller that refills sets the rows
// back to 1 first. The recordset is left at its end.
void fillNumberedRows(ui::FlexGrid *grid, db::Recordset &rs,
                      const std::function<void(int row, db::Recordset &record)> &afterRow)
{
    for (int n = 1; !rs.Eof(); rs.MoveNext(), ++n) {
        const int r = grid->Rows();
        grid->setRows(r + 1);
        grid->setTextMatrix(r, 0, QString::number(n));
        for (int c = 1; c < grid->Cols(); ++c) {
            const QString key = grid->ColKey(c);
            const QVariant v = rs.value(key);
            // A Null amount goes through cellText and stays empty instead of showing as zero.
            const bool money = key.contains(QLatin1String("Amount"), Qt::CaseInsensitive)
                               || key.contains(QLatin1String("SumJf"), Qt::CaseInsensitive);
            grid->setTextMatrix(r, c, money && !v.isNull() ? common::moneyText(rs[key].toCurrency()) : cellText(v));
        }
        if (afterRow) afterRow(r, rs);
    }
}

}  // namespace zq::vip
