#pragma once
// ZqIkp_CashMan.CashBillData: the lists of the cash bill kinds and the
// changes the lists make to a bill (delete, blank out, restore), each one
// transaction that tests the bill again under its row lock.

#include "cash/module.h"
#include "db/condition.h"
#include "db/recordset.h"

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
