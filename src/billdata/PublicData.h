#pragma once
// Listing, restoring, deleting, blanking out, checking and unchecking a
// bill of any kind, passed to the class that keeps the kind; and the
// last-purchase-price cost chain. Program id Zq_BillData_IKPNu.PublicData.

#include "db/condition.h"
#include "db/recordset.h"

#include <QObject>

namespace zq::db { class Connection; }

namespace zq::billdata {

class PublicData : public QObject {
    Q_OBJECT
public:
    explicit PublicData(QObject *parent = nullptr);

    Q_INVOKABLE void Init(const QString &NewValue);
    // The operator the changes below are made for: each checks his right
    // itself (delete 4, blank out and restore 6, check and uncheck 5 of the
    // kind), so no caller gets past it; an operator never set is refused.
    Q_INVOKABLE void SetUserID(int UserID) { m_userId = UserID; }
    // The bills of a kind in the limits of user UserID (read at each call:
    // FDays, FStockID); an unknown user lists nothing. QuerySql is appended
    // to the kind's list condition.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillData(int TranType, const zq::db::Condition &QuerySql, int UserID,
                                                 bool ShowDetail);
    // Restores, deletes or blanks out a bill. A bill of a month before the
    // open one (read at the call; CurYear and CurPeriod are not trusted) is
    // refused.
    Q_INVOKABLE void UnblankOut(int InterID, int TranType, int CurYear, int CurPeriod);
    Q_INVOKABLE void DelBill(int InterID, int TranType, int CurYear, int CurPeriod, bool DoBlankOut = false);
    // InterID: a comma-separated list of inner ids ("15,18,0"). Only bills
    // in force in the other state change; returns how many did. UserID
    // needs the kind's check right.
    Q_INVOKABLE int CheckBill(int TranType, const QString &InterID, int UserID);
    Q_INVOKABLE int UnCheckBill(int TranType, const QString &InterID, int UserID);

    // The cost chain after purchase bill InterID was saved or restored
    // (ReGen) or before it goes (not ReGen); RecacuSptjd after a bill that
    // moves stock without setting a price. On Cn, inside its transaction
    // (one is opened when none is); nothing unless the cost style is 1.
    void CacuSptjd(db::Connection &Cn, int InterID, bool ReGen);
    void RecacuSptjd(db::Connection &Cn, int InterID);

private:
    int m_userId = 0;
};

}  // namespace zq::billdata
