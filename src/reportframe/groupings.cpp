/*
 * Holds one table of the groupings a sales or purchase summary can use, and turns a chosen one or
 * two of them into pieces of SQL. A caption picks a row of the table through `groupingOf`, and a
 * `GroupingChoice` keeps pointers to the rows found, which stay valid because the table is static.
 * Its methods then write the grouped select's leading columns and its group by, and the columns
 * and joins of the outer select over the grouped rows `s`. The pieces fit together by name:
 * `FKey1` and `FKey2` from the inner select are what the detail joins use.
 */
#include "reportframe/groupings.h"

#include "core/error.h"

#include <utility>

namespace zq::reportframe {

namespace {

// Bits, so one field can name both families: `InBoth` is 1 | 2 = 3 and passes the test for either.
enum Families : unsigned { InSales = 1, InPurchases = 2, InBoth = InSales | InPurchases };

struct GroupingRow {
    Grouping grouping;
    unsigned offered;    // the families whose criteria offer it
    unsigned accepted;   // the families whose queries take it
};

// The order here is the order in which captions are offered. Other code compares some captions as
// text ("日期" in `selectList`, "会员" and "商品代码" in the summary window's `buildColumns`), so a
// renamed caption has to change there too. Where an id is given, the key holds both the id and the
// shown column, as the grouped select lists both.
const GroupingRow groupingRows[] = {
    {{"货号", "t4.FProductNo", "t4.FProductNo", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"商品代码", "t4.FNumber", "t4.FItemID, t4.FNumber", "t4.FItemID", NeedsNothing,
      "i.FNumber, i.FName, i.FProductNo, i.FUnit", "left join t_ICItem i on i.FItemID = %1"},
     InBoth, InBoth},
    {{"商品名称", "t4.FName", "t4.FName", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"品牌", "t4.Fpp", "t4.Fpp", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"供应商", "t7.FName", "t7.FName", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"专卖店", "t5.FName", "t5.FName", nullptr, NeedsNothing}, InSales, InSales},
    {{"颜色", "t3.FColor", "t3.FColor", nullptr, NeedsColourSize}, InBoth, InBoth},
    {{"尺码", "t10.FName", "t10.FName", nullptr, NeedsColourSize}, InBoth, InBoth},
    {{"商品分类1", "ic.FGroup1", "ic.FGroup1", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"商品分类2", "ic.FGroup2", "ic.FGroup2", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"导购员", "t6.FName", "t6.FName", nullptr, NeedsNothing}, InSales, InSales},
    {{"会员", "t9.FVipNo", "t9.FVipID, t9.FVipNo", "t9.FVipID", NeedsNothing, "v.FVipNo, v.FOwner",
      "left join Vip v on v.FVipID = %1"},
     InSales, InSales},
    {{"班次", "t1.FClassName", "t1.FClassName", nullptr, NeedsNothing}, InSales, InSales},
    {{"采购年度", "t4.FPurYear", "t4.FPurYear", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"采购季度", "t4.FQuarter", "t4.FQuarter", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"年度", "t1.FYear", "t1.FYear", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"季度", "t1.FSeason", "t1.FSeason", nullptr, NeedsNothing}, InBoth, InBoth},
    {{"月份", "t1.FMonth", "t1.FMonth", nullptr, NeedsNothing}, InBoth, InBoth},
    // The purchase criteria do not offer it; callers that group by day may.
    {{"日期", "to_char(t1.FDate, 'YYYY-MM-DD')", "t1.FDate", nullptr, NeedsNothing}, InSales, InBoth},
};

unsigned bit(GroupingFamily family) { return family == GroupingFamily::Sales ? InSales : InPurchases; }

}  // namespace

QStringList groupingCaptions(GroupingFamily family)
{
    QStringList out;
    for (const GroupingRow &r : groupingRows)
        if (r.offered & bit(family)) out << QString::fromUtf8(r.grouping.caption);
    return out;
}

// Goes by `accepted`, not `offered`, so "日期" is found for purchases although `groupingCaptions`
// leaves it out there.
const Grouping &groupingOf(GroupingFamily family, const QString &caption)
{
    for (const GroupingRow &r : groupingRows)
        if ((r.accepted & bit(family)) && caption == QString::fromUtf8(r.grouping.caption)) return r.grouping;
    raise(QStringLiteral("汇总依据不正确：") + caption);
}

GroupingChoice groupingChoice(GroupingFamily family, const QString &first, const QString &second)
{
    // Only the second caption may be empty; an empty first one matches no row and raises.
    return {&groupingOf(family, first), second.isEmpty() ? nullptr : &groupingOf(family, second)};
}

QString GroupingChoice::selectList(const QString &dayFormat) const
{
    auto shown = [&](const Grouping *g) {
        // Without a second grouping the column is still selected, as empty text, so the result has
        // the same four leading columns at one level or two.
        if (!g) return QStringLiteral("''");
        if (!dayFormat.isEmpty() && qstrcmp(g->caption, "日期") == 0)
            return QStringLiteral("to_char(t1.FDate, '%1')").arg(dayFormat);
        return QString::fromLatin1(g->shown);
    };
    auto id = [](const Grouping *g) {
        return g && g->id ? QString::fromLatin1(g->id) : QStringLiteral("null::integer");
    };
    // The four-argument `arg` replaces in a single pass, so a percent sign in an inserted piece is
    // not taken for a placeholder. "商品代码" alone gives (t4.FNumber)::varchar as FTotal1,
    // ('')::varchar as FTotal2, t4.FItemID as FKey1, null::integer as FKey2.
    return QStringLiteral("(%1)::varchar as FTotal1, (%2)::varchar as FTotal2, %3 as FKey1, %4 as FKey2")
        .arg(shown(first), shown(second), id(first), id(second));
}

QString GroupingChoice::groupBy() const
{
    return QString::fromLatin1(first->key) + (second ? QStringLiteral(", ") + QString::fromLatin1(second->key) : QString());
}

QString GroupingChoice::detailColumns() const
{
    QString out;
    for (const Grouping *g : {first, second})
        if (g && g->detailColumns) out += QString::fromLatin1(g->detailColumns) + QStringLiteral(", ");
    return out;
}

QString GroupingChoice::detailJoins() const
{
    QString out;
    // Each level joins on its own id: "会员" as the second gives "left join Vip v on v.FVipID =
    // s.FKey2". The alias is fixed per grouping, so the two levels must differ.
    for (const auto &[g, key] : {std::pair{first, "s.FKey1"}, std::pair{second, "s.FKey2"}})
        if (g && g->detailJoin) out += QLatin1Char(' ') + QString::fromLatin1(g->detailJoin).arg(QLatin1String(key));
    return out;
}

}  // namespace zq::reportframe
