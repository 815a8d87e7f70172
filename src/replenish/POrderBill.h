#pragma once
// Zq_Order_Ikpnu.POrderBill: what the main program calls to open the
// request window or the list (with the head office's connection string and
// the store's customer id and name there), and the data layer of the
// requests: an ICOrder row of kind 21 with FOrgaInput 1 and Ftype "补货" in
// the head office's account set, its lines in ICOrderEntry and their colour
// and size rows in ICOrderEntry_1, joined on FRowKey (the line key, also in
// FItemIDKey) and the product.

#include "db/condition.h"
#include "db/recordset.h"

#include <QDate>
#include <QObject>

namespace zq::db { class Connection; }

namespace zq::replenish {

class POrderBill : public QObject {
    Q_OBJECT
public:
    // Works for the head office and store of the module as they are now.
    explicit POrderBill(QObject *parent = nullptr);

    // Keep the three values and show a new request window, or the list,
    // modeless.
    // `storeNumber`: the store's own row at the head office (UpLoadOrgaNo),
    // whose stock the request's colour window shows.
    Q_INVOKABLE void NewOrderBill(const QString &NewPromptString, int newOrgaID, const QString &newOrganame,
                                  const QString &storeNumber = QString());
    Q_INVOKABLE void QueryOrderBill(const QString &NewPromptString, int newOrgaID, const QString &newOrganame,
                                    const QString &storeNumber = QString());

    // Saves one request of the store in one transaction (a deadlock reruns
    // it a few times) and returns "True". A new request (OldInterID 0) takes
    // its id from counter 11 and its number (store name, yy, the store's
    // yearly counter in 4 digits) inside the transaction; a change keeps
    // both, and is refused when the request is shipped, gone or another
    // store's by then. RsBill is read from its current row (FItemID,
    // FItemIDKey, FQty, FZkRate, FPrice, FAmount, FRetailPrice,
    // FRetailAmount, FMemo) and released. The colour and size rows are those
    // of tmp_BillDetail under BillKey on `cn` (the window's connection); a
    // line without any gets one row of size 0 and colour ''.
    QString SaveData(db::Connection &cn, const QDate &BillDate, QString &BillNo, const QString &Remark,
                     int BillerID, int &OldInterID, db::RecordsetPtr &RsBill, const QString &BillKey);
    // The same on a connection of its own (no work rows there).
    Q_INVOKABLE QString SaveData(const QDate &BillDate, QString &BillNo, const QString &Remark, int BillerID,
                                 int &OldInterID, zq::db::RecordsetPtr &RsBill, const QString &BillKey);

    // The lines of the requests matching `strFilter` (over t1 ICOrder, t2
    // ICOrderEntry, t3 t_ICItem), with header and product columns.
    Q_INVOKABLE zq::db::RecordsetPtr GetBill(const zq::db::Condition &strFilter);
    // One row per colour and size row (t1 ICOrder, a2 ICOrderEntry, a3
    // ICOrderEntry_1, a4 t_ICItem, a5 t_Size), and one row per request.
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList(const zq::db::Condition &strFilter);
    Q_INVOKABLE zq::db::RecordsetPtr GetBillList_Simple(const zq::db::Condition &strFilter);

    // The store's next number for the year of BillDate, drawn on `Cn`
    // inside its transaction.
    QString GenBillNo(db::Connection &Cn, const QDate &BillDate);

private:
    db::RecordsetPtr openList(const QString &sql, const QVariantList &values) const;

    QString m_connString;
    int m_orgaId = 0;
    QString m_orgaName;
};

// Deletes a request of the store that is not shipped, with its lines, in
// one statement; refuses with "不能删除已经发货的单据！" when none was.
void deleteRequest(int interId);

// The requests of the store as the list asks for them: kind 21, FOrgaInput
// 1, FOrgaID the store's customer id.
db::Condition storeRequests();

void registerReplenishComponents();

}  // namespace zq::replenish
