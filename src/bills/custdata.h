#pragma once
// What the customer bill, receipt and payment windows read beside the bill
// data layer: members by card, partner balances, the stored header of a
// bill, bills before and after one, open lend lines, print template names.
// Every value goes in bound; each call opens its own connection.

#include "core/currency.h"
#include "db/recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace zq::bills {

struct Member {
    int id = 0;
    QString owner;
    QString phone;
};
std::optional<Member> findMember(const QString &cardNo);

// The partner class sp_GetCurWLBal counts balances by: suppliers for
// payments (13), members for receipts (23).
int partnerClassOf(int billKind);
// The open balance with a partner before a receipt or payment (the bill
// `wlBillId` left out); nullopt when the partner has none at all.
std::optional<Currency> partnerBalance(int billKind, int orgaId, int wlBillId);

// A receipt (23) or payment (13) as stored, with the names of its partner,
// account, employee, biller and checker; found false when there is none of
// that kind under the id.
// What every stored header says of itself; not found when no row was read.
struct StoredHeader {
    bool found = false;
    QDate date;
    QString billNo;
    QString biller, checker;
    int checkerId = 0;
    bool deleted = false;
};

struct PartnerBill : StoredHeader {
    int orgaId = 0;
    QString orgaNumber, orgaName;   // supplier code and name, or card and owner
    int acctId = 0;
    QString acctNumber, acctName;
    int empId = 0;
    QString empNumber, empName;
    Currency sumAmount, oddment;
    QString memo;
    int orderBillId = 0;
};
PartnerBill readPartnerBill(int kind, int interId);

// The header of a lend bill (17, 27) or VIP order (21) as stored.
struct CustomerBillHead : StoredHeader {
    int stockId = 0;
    QString stockNumber, stockName;
    int vipId = 0;
    QString vipNo, owner, phone, remark;
    Currency earnest;
    int acctId = 0;
    QString acctNumber, acctName;
    bool takenOn = false;   // lent lines sold or returned, order lines sold
};
CustomerBillHead readCustomerBill(int kind, int interId);

// The member's open lend lines (quantity not yet sold or returned), shaped
// for the sale grid's FillData with a reference: FQty is the open
// quantity, FAmount that quantity at the stored price, FLentQty the line's
// own quantity.
db::RecordsetPtr openLendLines(int vipId);

// The inner id of the VIP order of that number; 0 when none.
int vipOrderOfNumber(const QString &billNo);

// Names of the page templates of a kind, in the order stored.
QStringList templateNames(int kind);
// The stock limit switch of the settings table ("1": on).
bool limitZeroStockSetting();

}  // namespace zq::bills
