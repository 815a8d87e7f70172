#pragma once
// The one-row cash bills (loans, transfers): reading one for its window and
// saving it in one transaction. A change locks the row and tests it again:
// gone, checked, blanked out, dated (before or after the change) before the
// open month, or without the kind's right to change it, nothing is stored.

#include "cash/module.h"

#include <QDate>
#include <QList>
#include <QVariant>

namespace zq::cash {

struct HeaderColumn {
    QString name;
    QVariant value;
    QString caption = {};   // the box's label, which a refusal names
};

// Stores the bill: a new one (modifyId 0) takes its inner id and number in
// the transaction and needs the kind's right 2; a change needs right 3.
// `columns` are the kind's own; FTranType, FBillerID, FSysTime and (new)
// FInterID and FBillNo are written here (a new bill keeps an FBillNo of
// `columns` that is not empty). A bill marked FRefBillInterID -1 is not
// changed. A value no box would take (an amount past its range, more
// decimals than money keeps, a text too long) is refused naming the field
// (its caption when given) before anything is written. Returns the inner id; `billNo` receives the number stored.
int saveCashHeader(const CashContext &ctx, int kind, int modifyId, const QDate &date,
                   const QList<HeaderColumn> &columns, QString *billNo = nullptr);

// Why a shown bill may not be changed, tested at load: checked, blanked
// out, dated before the open month, or the user lacks the right to change
// it.
bool cashBillReadOnly(const CashContext &ctx, int kind, const QDate &date, int checkerId, bool deleted);

}  // namespace zq::cash
