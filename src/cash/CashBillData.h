#pragma once
// ZqIkp_CashMan.CashBillData: the lists of the cash bill kinds and the
// changes the lists make to a bill (delete, blank out, restore), each one
// transaction that tests the bill again under its row lock.

#include "cash/module.h"
#include "db/condition.h"
#include "db/recordset.h"

#include <QDate>
#include <QList>
#include <QObject>

namespace zq::db { class Connection; }

namespace zq::cash {

// What a list command may do to a bill.
enum class CashChange { Delete, BlankOut, Restore };

class CashBillData : public QObject {
    Q_OBJECT
public:
    explicit CashBillData(QObject *parent = nullptr);
    explicit CashBillData(const CashContext &ctx, QObject *parent = nullptr);

    void setContext(const CashContext &ctx) { m_ctx = ctx; }
    const CashContext &context() const { return m_ctx; }

    // The list rows of a kind (101–105, 111, 120, 121): one per bill, one
    // per line for expense bills; `filter` may name the kind's aliases
    // (t1 the bill, …) and its output names. Accounts hidden from the user
    // leave their bills out. Any other kind is refused.
    db::RecordsetPtr GetBillList(int kind, const db::Condition &filter = {});
    // The inner ids of GetBillList's bills, in list order (an expense bill
    // once), followed by one 0; empty when no bill matches.
    QList<int> GetBillInterID(int New_TranType, const db::Condition &strFilter = {});
    // Saves an expense bill with its lines (FItemID, FExp, FAmount exact,
    // FObjItemID, from BillData's current record on) in one transaction and
    // returns its inner id. A new bill (OldBillID 0) draws its id and "FY"
    // number and needs right 422 of BillerID; a change (423) updates the
    // header in place, keeping its checker, marks and first save time, and
    // replaces the lines; a bill gone, checked, blanked out or dated before
    // the open month is refused, and so is a bill without lines. Database
    // failures arrive as error 1001.
    int SaveExpense(const QDate &BillDate, int AcctID, int ManagerID, const QString &Remark, int BillerID,
                    int OldBillID, const db::RecordsetPtr &BillData, int DeptID, const QString &BillNo);
    // Sets the checker of the listed bills (0 ends the list; CheckerID 0
    // removes the check). Without a kind each bill's kind is read from its
    // row and the bills of a kind checked in one statement as the lists
    // check them (right 5 of every kind first, bills in force in the other
    // state only); with a kind only the CashRender rows of the ids change,
    // in one transaction. An empty list is refused.
    void CheckBill(const QList<int> &InterID, int CheckerID, int TranType = 0);
    // Deletes a CashBill row and its lines, on `cn` inside the caller's
    // transaction when given.
    void DeleteBill(int interId, db::Connection *cn = nullptr);

    // A list command on one bill, refused with its message when the bill
    // is gone, checked, made by the system, opening, or dated before the
    // open month (the month as the account set holds it at the change).
    void change(int kind, int interId, CashChange what);
    // The same inside the caller's transaction.
    static void change(db::Connection &cn, int kind, int interId, CashChange what);

private:
    CashContext m_ctx;
};

// The keeper through which PublicData checks, unchecks, deletes, blanks
// out and restores cash bills.
void registerCashKeeper();

}  // namespace zq::cash
