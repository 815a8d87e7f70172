#pragma once
// The groupings ("汇总依据") the sales and purchase summaries group by: one
// table for both. Each grouping says what it shows (and sorts by), what it
// groups by, the id a column set joins on, the columns it brings to the
// summary's rows, and the rows it needs joined, so a query picks its joins
// from the groupings chosen. The aliases are the summaries' own: t1 the
// bill, t2 its line, t3 the colour-size row, t4 the product, t5 the store,
// t6 the clerk, t7 the supplier, t9 the member, t10 the size, ic the
// product's categories.

#include <QString>
#include <QStringList>

namespace zq::reportframe {

enum class GroupingFamily { Sales, Purchases };

// What a grouping reads beyond the bill, the line, the product and the
// categories (always joined: a query that reads none of them loses nothing).
enum GroupingNeeds : unsigned {
    NeedsNothing = 0,
    NeedsColourSize = 1,   // the colour-size rows (t3, t10)
};

struct Grouping {
    const char *caption, *shown, *key, *id;   // id: null when no column set joins on it
    unsigned needs;
    // The columns of what the id names (the product, the member) that the
    // summary's rows show, and the join that reads them (%1: the id).
    const char *detailColumns = nullptr, *detailJoin = nullptr;
};

// One or two groupings chosen for a summary.
struct GroupingChoice {
    const Grouping *first = nullptr, *second = nullptr;   // second null: one level

    unsigned needs() const { return first->needs | (second ? second->needs : 0u); }
    // The grouped select's leading columns: the values shown (FTotal1,
    // FTotal2, '' without a second), the ids (FKey1, FKey2, null without
    // one); "日期" in `dayFormat` where given.
    QString selectList(const QString &dayFormat = {}) const;
    // What the grouped select groups by.
    QString groupBy() const;
    // Over the grouped rows `s`: the columns the groupings' ids bring (each
    // followed by ", ") and their joins.
    QString detailColumns() const;
    QString detailJoins() const;
};

// The captions a family's criteria offer, in their order.
QStringList groupingCaptions(GroupingFamily family);
// The grouping of that caption; raises "汇总依据不正确：" and the caption
// when the family has none.
const Grouping &groupingOf(GroupingFamily family, const QString &caption);
// The groupings of the two captions (an empty second: one level).
GroupingChoice groupingChoice(GroupingFamily family, const QString &first, const QString &second);

}  // namespace zq::reportframe
