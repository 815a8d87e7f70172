/*
 * Builds the context a cash window works with and gives the cash windows their own narrow
 * entrances to the common and billdata routines for rights, ids, bill numbers and the open month.
 * loadContext and CheckRight work from a connection string, while openMonth, newInterId and
 * newBillNo use the caller's connection. List titles come from a fixed table searched by kind, and
 * expense paths are read from t_Item.
 */
#include "cash/module.h"

#include "billdata/module.h"
#include "common/billmonth.h"
#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QStringList>

namespace zq::cash {

namespace {

struct KindRow {
    int kind;
    const char *title;
};

const KindRow Kinds[] = {
    {101, "现金收入清单"}, {111, "现金支出清单"}, {102, "费用开支清单"}, {103, "职员借款清单"},
    {104, "职员还款清单"}, {105, "资金调拨清单"}, {120, "待摊费用清单"}, {121, "固定资产清单"},
};

const KindRow *kindRow(int kind)
{
    for (const auto &k : Kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace

CashContext loadContext(const QString &connString, int userId, const QString &userName)
{
    CashContext ctx;
    ctx.connString = connString;
    ctx.userId = userId;
    ctx.userName = userName;
    const OpenMonth open = common::openMonth(connString);
    ctx.curYear = open.year;
    ctx.curPeriod = open.month;
    ctx.manager = common::isManager(connString, userId);
    return ctx;
}

// A setting that is missing arrives from the common read as 0 and is refused here. loadContext
// uses the unchecked read instead, so a context can hold year 0 and month 0 without an error.
OpenMonth openMonth(db::Connection &cn)
{
    const OpenMonth p = common::openMonth(cn);
    if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12)
        zq::raise(QStringLiteral("当前会计期间设置有误！"));
    return p;
}

QString earlierDateRefusal(const OpenMonth &open)
{
    return QStringLiteral("日期不能小于“%1-%2-01”！").arg(open.year).arg(open.month);
}

bool CheckRight(const CashContext &ctx, const QString &code, bool raise)
{
    // The same words serve a missing grant and a refused one, so the user cannot tell the two
    // apart.
    return common::CheckRight(ctx.connString, ctx.userId, code, raise, common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)});
}

int newInterId(db::Connection &cn) { return common::GetNewInterID(cn, billdata::counter::CashBill); }

QString newBillNo(db::Connection &cn, int kind, const QDate &date)
{
    QString prefix;
    return billdata::GetNewBillNo(cn, kind, date, prefix);
}

QString rightCode(int kind, int action) { return billdata::billRightCode(kind, action); }

QString listTitle(int kind)
{
    const KindRow *k = kindRow(kind);
    return k ? QString::fromUtf8(k->title) : QString();
}

QString GetExpenseItemPath(const QString &connString, const QString &number)
{
    if (number.isEmpty()) return {};
    const QStringList parts = number.split(QLatin1Char('.'));
    QVariantList prefixes;
    // For "1.02.003" this yields "1", "1.02" and "1.02.003", the numbers of the groups above the
    // item and of the item itself.
    for (int i = 1; i <= parts.size(); ++i) prefixes << QStringList(parts.mid(0, i)).join(QLatin1Char('.'));
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName, coalesce(FDetail, 0) as FDetail from t_Item "
                           "where FItemClassID = 3 and FNumber = any(string_to_array(?, chr(1))) order by FNumber"),
            connString, {[&] {
                QStringList list;
                for (const QVariant &p : prefixes) list << p.toString();
                return list.join(QChar(1));
            }()});
    QStringList names;
    // A prefix sorts before the longer numbers that start with it, so the rows come from the top
    // group down. The first detail record ends the path; if none is met, the names gathered so far
    // are dropped.
    for (; !rs.Eof(); rs.MoveNext()) {
        names << rs["FName"].toString();
        if (rs["FDetail"].toInt() != 0) return names.join(QLatin1Char('-'));
    }
    return {};
}

QString lockedBillRefusal() { return QStringLiteral("对不起，该单据已经审核，不能删除或修改！"); }

}  // namespace zq::cash
