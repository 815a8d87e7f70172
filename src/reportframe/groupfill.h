#pragma once
// The fill of a list in groups: a row per record in the order given, with
// subtotals a subtotal after each group of more than one row, and a total
// under any rows. By default the groups are the summaries' first grouping
// (`FTotal1`, the subtotal's mark in `FTotal2`); a list grouped by another
// column names it. What a row shows and how its figures add up is the
// window's.

#include "db/recordset.h"
#include "ui/flexgrid.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace zq::reportframe {

enum class GroupRowKind { Item, Subtotal, Total };

struct GroupFillOptions {
    bool twoLevels = false;   // subtotals after the groups
    // The subtotal's mark: "(小计)" alone, or after the group's value (but
    // for the last group unless `lastSubtotalNamed`).
    bool subtotalNamesGroup = false;
    bool lastSubtotalNamed = false;
    qint64 subtotalColor = 0xF2F9F3;
    qint64 totalColor = 0xC0C0FF;
    // The field (and column) whose value makes the groups; where the
    // subtotal's mark and the total's go.
    QString groupKey = QStringLiteral("FTotal1");
    QString subtotalKey = QStringLiteral("FTotal2");
    QString totalKey = QStringLiteral("FTotal1");
    QString totalMark = QStringLiteral("(合计)");
    // A record whose group value is null stays in the group before it; else
    // null is a value of its own, the empty text.
    bool nullJoinsGroup = true;
    // The fewest rows of a group that has a subtotal.
    int minSubtotalRows = 2;
    // The column whose text on the group's last row names its subtotal;
    // empty: the group's own column.
    QString nameKey;
    // The total's mark by position, in place of `totalKey` (-1: by key).
    int totalColumn = -1;
};

template <class Sums>
struct GroupFill {
    // Writes a detail row from the record; returns the row's figures.
    std::function<Sums(int row, db::Recordset &record)> writeItem;
    // Writes the figures of a subtotal or the total row.
    std::function<void(int row, const Sums &sums)> writeSums;
    // Writes the total row's figures where they differ from a subtotal's;
    // empty: `writeSums`.
    std::function<void(int row, const Sums &sums)> writeTotal;
    // Whether a group of enough rows shows its subtotal (`last`: the final
    // group); empty: always.
    std::function<bool(const Sums &group, bool last)> wantsSubtotal;
};

// Appends the rows under the grid's header; returns the kind of each row
// appended, the first at the first row under the header.
template <class Sums>
std::vector<GroupRowKind> fillGroups(ui::FlexGrid &grid, db::Recordset &rs, const GroupFillOptions &o,
                                     const GroupFill<Sums> &f)
{
    std::vector<GroupRowKind> kinds;
    const int cName = grid.ColIndex(o.nameKey.isEmpty() ? o.groupKey : o.nameKey),
              cSub = grid.ColIndex(o.subtotalKey),
              cTotal = o.totalColumn >= 0 ? o.totalColumn : grid.ColIndex(o.totalKey);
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
        const bool named = o.subtotalNamesGroup && (!last || o.lastSubtotalNamed);
        grid.setTextMatrix(at, cSub, named ? grid.TextMatrix(at - 1, cName) + mark : mark);
        f.writeSums(at, group);
        grid.setCellBackColor(at, 0, at, grid.Cols() - 1, o.subtotalColor);
    };
    auto subtotalDue = [&](bool last) {
        return o.twoLevels && groupRows >= o.minSubtotalRows && (!f.wantsSubtotal || f.wantsSubtotal(group, last));
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant v1 = rs[o.groupKey].Value();
        if ((!v1.isNull() || !o.nullJoinsGroup) && (!started || v1.toString() != groupValue)) {
            if (subtotalDue(false)) subtotal(false);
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
    if (subtotalDue(true)) subtotal(true);
    if (!kinds.empty()) {
        const int at = append(GroupRowKind::Total);
        grid.setTextMatrix(at, cTotal, o.totalMark);
        (f.writeTotal ? f.writeTotal : f.writeSums)(at, grand);
        grid.setCellBackColor(at, 0, at, grid.Cols() - 1, o.totalColor);
    }
    return kinds;
}

}  // namespace zq::reportframe
