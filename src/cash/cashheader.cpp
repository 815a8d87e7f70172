/*
 * Writes the single CashBill row of a bill, as an insert or an update built from the caller's
 * column list, and tells a window whether a loaded bill is read-only. Rights and values are tested
 * before a connection is opened; the open month and the row's state are tested inside the
 * transaction, where they hold until the commit. The read-only test takes no lock, so saving
 * repeats its conditions.
 */
#include "cash/cashheader.h"

#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "common/columnlimits.h"
#include "common/exactnumber.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QDateTime>
#include <QStringList>

namespace zq::cash {

// `date` is only tested and used to draw a number; FDate is stored only when `columns` carries it.
int saveCashHeader(const CashContext &ctx, int kind, int modifyId, const QDate &date,
                   const QList<HeaderColumn> &columns, QString *billNo)
{
    CheckRight(ctx, rightCode(kind, modifyId > 0 ? 3 : 2));
    QList<common::ColumnValue> typed;
    for (const HeaderColumn &col : columns) {
        // The amount as its box reads it: never a barcode nor more decimals
        // than money keeps, whoever calls.
        if (col.name.compare(QLatin1String("FSumAmount"), Qt::CaseInsensitive) == 0)
            common::refuseFigure(col.value, common::Figure::Amount,
                                 col.caption.isEmpty() ? QStringLiteral("金额") : col.caption);
        typed.push_back({col.name, col.value, col.caption});
    }
    common::refuseBadValues(QStringLiteral("CashBill"), typed);
    int interId = modifyId;
    db::Connection cn(ctx.connString);
    billdata::inTransaction(cn, [&](db::Connection &c) {
        const OpenMonth open = openMonth(c);
        // With May open, 1 May passes and 30 April is refused; an invalid date gets the same
        // refusal.
        if (!date.isValid() || date < open.first()) zq::raise(earlierDateRefusal(open));
        // The month held until the commit, so a close waits for this save.
        common::holdOpenMonth(c, date);
        QStringList names;
        QVariantList values;
        QString typedNo;
        for (const HeaderColumn &col : columns) {
            if (col.name.compare(QLatin1String("FBillNo"), Qt::CaseInsensitive) == 0) {
                typedNo = col.value.toString();
                // A new bill's number is appended further down with the other fixed columns; kept
                // here as well, it would name FBillNo twice in the insert.
                if (modifyId <= 0) continue;
            }
            names << col.name;
            values << col.value;
        }
        names << QStringLiteral("FBillerID");
        values << ctx.userId;
        if (modifyId > 0) {
            // The row lock keeps the checker and deletion marks from changing between this test
            // and the update. The kind is part of the condition, so an id of another kind counts
            // as gone.
            auto rs = c.OpenRecordset(QStringLiteral("select FDate, coalesce(FCheckerID, 0) as FCheckerID, "
                                                     "coalesce(FDeleted, 0) as FDeleted, coalesce(FRefBillInterID, 0) as FRef "
                                                     "from CashBill where FInterID = ? and FTranType = ? for update"),
                                      {modifyId, kind});
            if (rs->Eof()) zq::raise(QStringLiteral("单据不存在!"));
            if (rs->Fields(QStringLiteral("FCheckerID")).toInt() != 0 || rs->Fields(QStringLiteral("FDeleted")).toInt() != 0)
                zq::raise(lockedBillRefusal());
            // A repayment another bill made is that bill's to change.
            if (rs->Fields(QStringLiteral("FRef")).toInt() == -1) zq::raise(QStringLiteral("当前单据不允许修改！"));
            // The stored date is tested besides the new one, so a bill of a closed month can't be
            // moved into the open one.
            const QDate old = rs->Fields(QStringLiteral("FDate")).toDate();
            if (old.isValid() && old < open.first()) zq::raise(earlierDateRefusal(open));
            QStringList sets;
            for (const QString &n : names) sets << n + QStringLiteral(" = ?");
            // The id goes last because its placeholder follows those of the set list: FDate and
            // FBillerID give "FDate = ?, FBillerID = ? where FInterID = ?".
            values << modifyId;
            c.Execute(QStringLiteral("update CashBill set %1 where FInterID = ?").arg(sets.join(QStringLiteral(", "))),
                      values);
            c.markSave(kind, modifyId, typedNo);
            if (billNo) *billNo = typedNo;
            return;
        }
        interId = newInterId(c);
        const QString number = typedNo.trimmed().isEmpty() ? newBillNo(c, kind, date) : typedNo;
        names << QStringLiteral("FInterID") << QStringLiteral("FTranType") << QStringLiteral("FBillNo")
              << QStringLiteral("FSysTime");
        // Same order as the four names just appended, since values are bound by position.
        values << interId << kind << number << QDateTime::currentDateTime();
        if (billNo) *billNo = number;
        c.Execute(QStringLiteral("insert into CashBill (%1) values (%2)")
                      .arg(names.join(QStringLiteral(", ")),
                           QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                  values);
        c.markSave(kind, interId, number);
    });
    return interId;
}

bool cashBillReadOnly(const CashContext &ctx, int kind, const QDate &date, int checkerId, bool deleted)
{
    // The given marks settle the answer without a connection; the month and the user's right are
    // looked up only when both are clear.
    if (checkerId > 0 || deleted) return true;
    db::Connection cn(ctx.connString);
    const OpenMonth open = openMonth(cn);
    if (date.isValid() && date < open.first()) return true;
    return !CheckRight(ctx, rightCode(kind, 3), false);
}

}  // namespace zq::cash
