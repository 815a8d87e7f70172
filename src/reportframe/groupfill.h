#pragma once
// The fill of a summary by one or two groupings (`FTotal1`, `FTotal2`): a
// row per record in the order given, with two groupings a subtotal after
// each first-level value of more than one row, and a total under any rows.
// What a row shows and how its figures add up is the window's.

#include "db/recordset.h"
#include "ui/flexgrid.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace zq::reportframe {

enum class GroupRowKind { Item, Subtotal, Total };

struct GroupFillOptions {
    bool twoLevels = false;
    // The subtotal's mark in `FTotal2`: "(小计)" alone, or after the group's
    // first-level value (but for the last group).
    bool subtotalNamesGroup = false;
    qint64 subtotalColor = 0xF2F9F3;
    qint64 totalColor = 0xC0C0FF;
};

template <class Sums>
struct GroupFill {
    // Writes a detail row from the record; returns the row's figures.
    std::function<Sums(int row, db::Recordset &record)> writeItem;
    // Writes the figures of a subtotal or the total row.
    std::function<void(int row, const Sums &sums)> writeSums;
};

// Appends the rows under the grid's header; returns the kind of each row
// appended, the first at the first row under the header. A record whose
// first-level value is null stays in the group before it.
template <class Sums>
std::vector<GroupRowKind> fillGroups(ui::FlexGrid &grid, db::Recordset &rs, const GroupFillOptions &o,
                                     const GroupFill<Sums> &f)
{
    std::vector<GroupRowKind> kinds;
    const int c1 = grid.ColIndex(QStringLiteral("FTotal1")), c2 = grid.ColIndex(QStringLiteral("FTotal2"));
    Sums group{}, grand{};
    int groupRows = 0;
    QString groupValue;
    bool started = false;
    auto append = [&](GroupRowKind kind) {
        const int at = grid.Rows();
        grid.setRows(at + 1);
        kinds.push_back(kind);
        return at;
    };
    auto subtotal = [&](bool last) {
        const int at = append(GroupRowKind::Subtotal);
        const QString mark = QStringLiteral("(小计)");
        grid.setTextMatrix(at, c2, o.subtotalNamesGroup && !last ? grid.TextMatrix(at - 1, c1) + mark : mark);
        f.writeSums(at, group);
        grid.setCellBackColor(at, 0, at, grid.Cols() - 1, o.subtotalColor);
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant v1 = rs["FTotal1"].Value();
        if (!v1.isNull() && (!started || v1.toString() != groupValue)) {
            if (o.twoLevels && groupRows > 1) subtotal(false);
            group = Sums{};
            groupRows = 0;
            groupValue = v1.toString();
            started = true;
        }
        const int at = append(GroupRowKind::Item);
        const Sums row = f.writeItem(at, rs);
        group += row;
        grand += row;
        ++groupRows;
    }
    if (o.twoLevels && groupRows > 1) subtotal(true);
    if (!kinds.empty()) {
        const int at = append(GroupRowKind::Total);
        grid.setTextMatrix(at, c1, QStringLiteral("(合计)"));
        f.writeSums(at, grand);
        grid.setCellBackColor(at, 0, at, grid.Cols() - 1, o.totalColor);
    }
    return kinds;
}

}  // namespace zq::reportframe
