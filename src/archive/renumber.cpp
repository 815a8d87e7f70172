/*
 * Gives the records of one item class new dotted codes, level by level from the top groups down to
 * the detail records. Each pass is one SQL statement that builds on the parent codes written by
 * the pass before, so the order of the passes matters. Levels and the class table's copy of the
 * code are then derived from the finished codes. renumberClassCodes runs it all, with the group
 * paths, in one transaction.
 */
#include "archive/renumber.h"

#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::archive {

// Width 3 turns 7 into "007"; a number already wider is never cut, so 100 at width 2 stays "100".
QString PadLevelNumber(int width, qint64 n)
{
    const QString digits = QString::number(n);
    return digits.size() >= width ? digits : QString(width - digits.size(), QLatin1Char('0')) + digits;
}

namespace {

// Numbers the chosen rows under each parent in the order of their old codes
// and writes parent code + "." + padded number (the bare number at the top
// or under a parent that is gone). Parents were renumbered by an earlier
// statement, so their new codes are what this one reads.
void renumberRows(db::Connection &cn, int itemClassId, const QString &rowsWhere, const QVariantList &rowsValues,
                  int width)
{
    // The order follows the question marks in the statement: two in the tree, one in "numbered",
    // then those of rowsWhere, and the width last. The detail pass does not use the tree but must
    // still supply its values.
    QVariantList values{itemClassId, itemClassId, itemClassId};
    values += rowsValues;
    values << width;
    // lpad cuts text longer than its target, so greatest keeps 100 at width 2 from becoming "10"
    // and clashing with the tenth row. At the top the join finds no parent, the prefix is Null and
    // coalesce makes it empty. Collation "C" keeps the order independent of the database's locale,
    // and FItemID settles equal codes.
    cn.Execute(QStringLiteral("with recursive tree (FItemID, depth) as ( "
                              "  select FItemID, 1 from t_Item where FItemClassID = ? and FParentID = 0 and FDetail = 0 "
                              "  union all "
                              "  select c.FItemID, t.depth + 1 from t_Item c join tree t on c.FParentID = t.FItemID "
                              "   where c.FItemClassID = ? and c.FDetail = 0 and t.depth < 4), "
                              "numbered as ( "
                              "  select i.FItemID, i.FParentID, row_number() over (partition by i.FParentID "
                              "         order by i.FNumber collate \"C\", i.FItemID) as n "
                              "    from t_Item i where i.FItemClassID = ? and %1) "
                              "update t_Item u set FNumber = coalesce(p.FNumber || '.', '') "
                              "  || lpad(r.n::text, greatest(?, length(r.n::text)), '0') "
                              "from numbered r left join t_Item p on p.FItemID = r.FParentID and r.FParentID <> 0 "
                              "where u.FItemID = r.FItemID")
                   .arg(rowsWhere),
               values);
}

}  // namespace

void renumberClass(db::Connection &cn, int itemClassId, const RenumberWidths &widths,
                   const RenumberProgress &progress)
{
    // The widths are checked before the first update, so a refused one leaves the codes as they
    // were.
    for (int w : widths.group)
        if (w < 1) raise(QStringLiteral("分类代码长度必须大于0！"));
    if (widths.detail < 2) raise(QStringLiteral("明细代码长度必须大于1！"));
    const QString table = classTableOf(cn, itemClassId);

    static const char *const tips[] = {"正在生成第一级分类代码……", "正在生成第二级分类代码……",
                                       "正在生成第三级分类代码……", "正在生成第四级分类代码……",
                                       "正在生成档案明细代码……"};
    // Groups go from the top down: the third child of "02" at width 2 becomes "02.03" only if "02"
    // is already the new code.
    for (int level = 1; level <= 4; ++level) {
        if (progress) progress(QString::fromUtf8(tips[level - 1]), level);
        renumberRows(cn, itemClassId,
                     QStringLiteral("i.FDetail = 0 and i.FItemID in (select FItemID from tree where depth = ?)"),
                     {level}, widths.group[level - 1]);
    }
    if (progress) progress(QString::fromUtf8(tips[4]), 5);
    renumberRows(cn, itemClassId, QStringLiteral("i.FDetail = 1"), {}, widths.detail);

    // The level is the number of dots, so "01.02.003" gives 2. It can only be counted once all
    // codes are final.
    cn.Execute(QStringLiteral("update t_Item set FLevel = length(FNumber) - length(replace(FNumber, '.', '')) "
                              "where FItemClassID = ?"),
               {itemClassId});
    // The table name cannot be a bound value, so it is put into the text; the class id stays a
    // parameter.
    cn.Execute(QStringLiteral("update %1 t set FNumber = i.FNumber from t_Item i "
                              "where i.FItemID = t.FItemID and i.FItemClassID = ?")
                   .arg(table),
               {itemClassId});
}

void renumberClassCodes(Library &library, int itemClassId, const RenumberWidths &widths,
                        const RenumberProgress &progress)
{
    library.guarded([&] {
        db::Connection cn(library.connString);
        cn.setCommandTimeout(0);
        // Codes, levels and group paths share this connection and transaction. An exception on the
        // way skips the commit at the end.
        db::Transaction tx(cn);
        renumberClass(cn, itemClassId, widths, progress);
        if (progress) progress(QStringLiteral("正在生成分类代码……"), RenumberPasses);
        ItemData data(library);
        data.updateGroupPaths(cn, itemClassId, {});
        tx.markSave();
        tx.commit();
    });
}

}  // namespace zq::archive
