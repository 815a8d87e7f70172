#pragma once
// The module routines every class of the bill data layer shares: the
// connection string, year and period its classes were given, the list limits
// of the user last asked about, counters of inner ids and bill numbers, the
// cost style, checking a list of bills and the stock before a bill.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zq::db { class Connection; }

namespace zq::billdata {

// Bill kinds (FTranType) the layer numbers, saves or checks.
namespace kind {
constexpr int PurchaseOrder = 11;
constexpr int Payment = 13;
constexpr int LentBack = 17;
constexpr int VipOrder = 21;
constexpr int Receipt = 23;
constexpr int Lent = 27;
constexpr int Transfer = 31;
constexpr int PriceAdjustment = 50;
constexpr int CounterSale = 99;
constexpr int Purchase = 112;
constexpr int PurchaseReturn = 114;
constexpr int OtherReceipt = 115;
constexpr int OtherIssue = 125;
// The head office's dispatch to a customer and the customer's return.
constexpr int Dispatch = 22;
constexpr int DispatchReturn = 24;
// Cash bills (CashBill); deferred expenses and fixed assets (Fx_Assets).
constexpr int CashReceipt = 101;
constexpr int Expense = 102;
constexpr int Loan = 103;
constexpr int Repayment = 104;
constexpr int AccountTransfer = 105;
constexpr int CashPayment = 111;
constexpr int DeferredExpense = 120;
constexpr int FixedAsset = 121;
}  // namespace kind

// Counter keys of ICMaxNum the layer draws from.
namespace counter {
constexpr int StockBill = 0;
constexpr int CashBill = 2;
constexpr int PartnerBill = 4;
constexpr int Order = 11;
}  // namespace counter

// State shared by every object of the layer in the process.
struct ModuleState {
    QString connString;
    int curYear = 0;
    int curPeriod = 0;
    int userDays = 0;      // FDays of the user the lists serve; 0 no limit
    int userStockId = 0;   // FStockID of that user; 0 every store
    bool userSeesProfit = false;   // that user holds right 188: counter sales list cost and profit
    int userId = 0;   // that user: the cash lists leave out the accounts hidden from him
};
ModuleState &moduleState();

QString GetConnString();
void SetConnString(const QString &connString);
// What every bill class's Init does: connection string, year and period.
void InitModule(const QString &connString, int curYear, int curPeriod);

// 1 last purchase price (the cost chain keeps costs), 2 monthly weighted
// average. Read from the account set at each call.
int GetCostStyle();

// The last id of a block of `count` ids of counter `key` (zq_NewInterID),
// on the caller's connection inside its transaction.
int GetNewInterID(db::Connection &connection, int key, int count = 1);

// The number prefix of a bill kind ("" for a kind without one).
QString billNoPrefix(int kind);
// The daily counter (zq_NextBillSeq) a number of `kind` under `prefix` is
// drawn from: the kind's own, unless the prefix is another kind's (a store
// whose letters are "ZD", as a cash transfer's), whose counter it then
// shares, so that the two never give one number; numbers without letters
// share one counter.
QString billSeqKey(int kind, const QString &prefix);
// Prefix + yyMMdd + "-" + the day's number (at least three digits) from
// billSeqKey's counter, drawn on the caller's connection inside its
// transaction. An empty `prefix` takes the kind's and is written back;
// counter sales of every store share kind 99's counter.
QString GetNewBillNo(db::Connection &connection, int kind, const QDate &billDate, QString &prefix);

// The table that keeps the headers of a bill kind.
QString headerTable(int kind);
// Inner ids from a comma-separated list ("15,18,0"): the 0 that list windows
// end with is dropped; any element that is not a whole number is refused.
QList<int> parseInterIds(const QString &text);
// Makes `checker` the checker of the listed bills of `kind` that are in
// force and unchecked; UnCheckBills clears it on those checked. An empty
// list is refused. Both return how many bills changed.
int CheckBills(int kind, const QList<int> &ids, int checker);
int UnCheckBills(int kind, const QList<int> &ids);

// The stock of a product in a store before a bill (sp_GetStockQty).
Currency GetStockQty(db::Connection &connection, int stockId, int itemId, int interId);

// The right code of an action on a bill kind: the kind's group and the
// action digit (1 view, 2 new, 3 modify, 4 delete, 5 check, 6 blank out);
// empty for a kind without rights.
QString billRightCode(int kind, int actionDigit);
// Refuses, naming the right ("没有“审核采购入库单”的权限！"), a user who
// lacks it; a manager passes, an unknown user (0) never does.
void requireRight(int userId, const QString &code);
// Inside a save's transaction: refuses a user bound to one store a bill
// that touches none of `stores` of his (0 entries are ignored).
// A save over stock bill `oldInterId` (above 0) is refused the same way
// when the stored bill touches none of his store.
void refuseOtherStore(db::Connection &cn, int userId, const QList<int> &stores, int oldInterId = 0);

}  // namespace zq::billdata
