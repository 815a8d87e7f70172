/*
 * Inserts a text into a run of codes or names and keeps t_Item and the class table in step. Names
 * are changed in the class table first and copied to t_Item; codes go the other way. For codes, a
 * query first works out every new code of the class, and the checks run on that result, so a
 * refusal comes before the first update. The "?" values are bound by position, so each list must
 * follow the order of the marks in its statement.
 */
#include "archive/codeextend.h"

#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

namespace zq::archive {

namespace {

// Gives 0 for a code that is not found, the same as for a record whose FParentID is 0.
int parentOf(db::Connection &cn, int itemClassId, const QString &number)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FParentID from t_Item where FItemClassID = ? and FNumber = ? order by FItemID limit 1"),
        {itemClassId, number});
    return rs->Eof() ? 0 : rs->Fields(QStringLiteral("FParentID")).toInt();
}

// The run over a code column `c`: ? position, ? first code, ? last code twice.
const QString InRun = QStringLiteral("(length(%1) >= ? and %1 collate \"C\" >= ? "
                                     "and left(%1, length(cast(? as varchar))) collate \"C\" <= ?)");

}  // namespace

int extendArchive(db::Connection &cn, int itemClassId, ExtendColumn column, int position, const QString &insertText,
                  const QString &fromNumber, const QString &toNumber, const ExtendRules &rules)
{
    if (insertText.isEmpty()) raise(QStringLiteral("请输入要插入的字符！"));
    // PostgreSQL's left() with a negative count drops characters from the end, so the position
    // must not go below 0. Position 0 puts the text in front.
    if (position < 0) position = 0;
    if (rules.sameLevelOnly && parentOf(cn, itemClassId, fromNumber) != parentOf(cn, itemClassId, toNumber))
        raise(QStringLiteral("对不起，起始代码和截止代码必须在同一级别下！"));
    // Which records of the run change: all, or the detail records only.
    const QString hitOf = rules.groupsFollow ? InRun : QStringLiteral("(%1 and FDetail = 1)").arg(InRun);
    const QString table = classTableOf(cn, itemClassId);
    // The last code is bound twice, for its length and for the comparison. With "01.02" as last
    // code, "01.02.005" is cut to "01.02" and so belongs to the run.
    const QVariantList run{position, fromNumber, toNumber, toNumber};

    if (column == ExtendColumn::Name) {
        // The position counts characters of the name here, while the run test still applies it to
        // the code's length. A name shorter than the position gets the text at its end: "AB" with
        // "x" at 5 becomes "ABx".
        QVariantList values{position, insertText, position};
        values += run;
        const int changed = int(cn.Execute(
            QStringLiteral("update %1 set FName = left(coalesce(FName, ''), ?) || cast(? as varchar) "
                           "|| substr(coalesce(FName, ''), ? + 1, 255), FEditTime = localtimestamp(0) where %2")
                .arg(table, InRun.arg(QStringLiteral("FNumber"))),
            values));
        // "is distinct from" also catches a Null name, and rows whose names already agree keep
        // their FEditTime.
        cn.Execute(QStringLiteral("update t_Item i set FName = t.FName, FEditTime = t.FEditTime from %1 t "
                                  "where t.FItemID = i.FItemID and i.FItemClassID = ? "
                                  "and i.FName is distinct from t.FName")
                       .arg(table),
                   {itemClassId});
        return changed;
    }

    // A point would change levels without groups to match them.
    if (insertText.contains(QLatin1Char('.'))) raise(QStringLiteral("插入内容不能包含小数点！"));

    // The new code of every record of the class, then the checks over them:
    // a member must still begin with its group's (new) code and ".", and no
    // two records may end up with one code.
    const QString newCodes = QStringLiteral(
        "with c as (select FItemID, FParentID, FNumber, %1 as hit from t_Item where FItemClassID = ?), "
        "n as (select FItemID, FParentID, FNumber, hit, case when hit then left(FNumber, ?) || cast(? as varchar) "
        "|| substr(FNumber, ? + 1) else FNumber end as code from c) ")
                                 .arg(hitOf.arg(QStringLiteral("FNumber")));
    // The run's parameters come first in the text, the class last in `c`.
    QVariantList ordered = run;
    ordered << itemClassId << position << insertText << position;

    // With "0" inserted at 1 and groups left alone, "01.001" becomes "001.001"; its first three
    // characters are "001", not "01.", so it is refused. At 3 it becomes "01.0001" and passes.
    // Records without a parent row drop out of the join and are not tested.
    auto outside = cn.OpenRecordset(newCodes + QStringLiteral(
                                                   "select m.code, g.code as groupcode from n m join n g "
                                                   "on g.FItemID = m.FParentID where (m.hit or g.hit) "
                                                   "and left(m.code, length(g.code) + 1) <> g.code || '.' "
                                                   "order by m.FNumber collate \"C\" limit 1"),
                                        ordered);
    if (!outside->Eof())
        raise(rules.outsideMessage.arg(outside->Fields(QStringLiteral("code")).toString(),
                                       outside->Fields(QStringLiteral("groupcode")).toString()));
    if (itemClassId != 21) {   // colours may repeat a code
        // One side of a clash must be in the run, so codes that were already equal outside it do
        // not block the extension.
        auto twice = cn.OpenRecordset(newCodes + QStringLiteral("select code from n where hit and exists "
                                                                "(select 1 from n o where o.code = n.code "
                                                                "and o.FItemID <> n.FItemID) "
                                                                "order by FNumber collate \"C\" limit 1"),
                                      ordered);
        if (!twice->Eof())
            raise(rules.takenMessage.arg(twice->Fields(QStringLiteral("code")).toString()));
    }

    // The order differs from the checks: the "set" part comes first in this statement, then the
    // class, then the run.
    QVariantList update{position, insertText, position, itemClassId};
    update += run;
    const int changed = int(cn.Execute(
        QStringLiteral("update t_Item set FNumber = left(FNumber, ?) || cast(? as varchar) || substr(FNumber, ? + 1), "
                       "FEditTime = localtimestamp(0) where FItemClassID = ? and %1")
            .arg(hitOf.arg(QStringLiteral("FNumber"))),
        update));
    // Must follow the t_Item update, since it copies the new codes and edit times from there.
    cn.Execute(QStringLiteral("update %1 t set FNumber = i.FNumber, FEditTime = i.FEditTime from t_Item i "
                              "where i.FItemID = t.FItemID and i.FItemClassID = ? and t.FNumber is distinct from i.FNumber")
                   .arg(table),
               {itemClassId});
    return changed;
}

}  // namespace zq::archive
