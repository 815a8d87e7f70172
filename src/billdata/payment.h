#pragma once
// The one writer of a receipt or payment row (WLBill): the deposit of an
// order here, the receipt and payment bills of their own class later.

#include "billdata/module.h"

namespace zq::db { class Connection; }

namespace zq::billdata {

struct PaymentBill {
    int kind = kind::Payment;
    QDate date;
    QString billNo;        // empty: a new number of the kind; written back
    int acctId = 0;
    int orgaId = 0;
    int empId = 0;
    Currency sumAmount;
    Currency oddment;
    QString memo;
    int billerId = 0;
    int oldInterId = 0;    // above 0: that row is replaced under its id
    int orderBillId = 0;
    int stockBillId = 0;
};

// Writes the row on the caller's connection, inside its transaction, and
// returns its inner id (a new one from counter key 4 unless replacing).
int savePayment(db::Connection &connection, PaymentBill &bill);

}  // namespace zq::billdata
