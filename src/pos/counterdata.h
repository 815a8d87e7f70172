#pragma once
// The counter's reads of the account set: the till's settings, the store,
// the cashier's odd-ment allowance, the system settings the sale screen
// hands to its grid, and the promotion rows it offers.

#include "core/currency.h"
#include "db/recordset.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace zq::pos {

// The settings row of a store and till (PosParaSet).
struct PosPara {
    bool autoNewRow = false;
    int priceType = 0;
    int printStyle = 1;
    QString printFmt1, printFmt2;
    bool muliPrint = false, moneyBox = false, useBlank = false, useDyq = false;
    // The cash account the till's takings go into (0: none, no account moves).
    int acctId = 0;
    QString acctNumber, acctName;
};

// A till number as the settings, the sales and the takings keep it: empty
// for a store's only till, else 1 to 999 in three digits ("1" and "01" are
// "001"). Nothing for any other text.
std::optional<QString> tillNumber(const QString &typed);
// The message for a till number tillNumber refuses.
QString tillNumberMessage();
// The tills a store has: those of its settings rows and of its sales, in order.
QStringList storeTills(const QString &cn, int stockId);

std::optional<PosPara> readPosPara(const QString &cn, int stockId, const QString &machine);
// Replaces the row of the store and till, in one transaction.
void savePosPara(const QString &cn, int stockId, const QString &machine, const PosPara &para);
// Store names by code.
QStringList storeNames(const QString &cn);
// The receipt formats a till may choose: the page templates of counter
// receipts, then the stores whose receipt layout 小票打印格式设置 saved.
QStringList receiptFormats(const QString &cn);

struct StoreRow {
    int id = 0;
    QString begChar;   // bill number prefix
};
std::optional<StoreRow> findStore(const QString &cn, const QString &name);

// FMaxOddMent of the user, 0 when missing.
Currency readMaxOddMent(const QString &cn, int userId);

// Every t_systemprofile row as it comes (key, value).
QList<QPair<QString, QString>> readSystemProfile(const QString &cn);

// The member's debt now (0 when none).
Currency memberDebt(const QString &cn, int vipId);
// The same debt as an SQL expression over a member id expression, for a
// statement that reads it with other things (0 without a member).
QString memberDebtSql(const QString &vipId);

// A member as the counter reads one.
struct MemberRow {
    int id = 0;
    QString no, owner, phone, movePhone;
    Currency zkRate = Currency(100);   // Null or 0: no discount
    QDate birthDate;                   // invalid when none
    Currency sumJf, sumJfUn;
    bool allowQk = false, bogus = false;
};
// Members whose card number or name contains the text, or whose phone or
// mobile equals it; by id when `id` is above 0.
QList<MemberRow> findMembers(const QString &cn, const QString &text, int id = 0);

// The member's goods lent out (27) or ordered (21) still open, as pick-up
// lines: each with its open quantity as FQty and its line as FRefInterID_1
// and FRefEntryID_1; a product without a points factor counts 1, as it does
// when scanned.
db::RecordsetPtr openPickUpLines(const QString &cn, int vipId, int tranType);

// How a stored sale was paid, for the payment window when it is changed.
struct StoredPayment {
    Currency getAmount;    // cash the customer handed over (FGetAmount)
    Currency card, vouchers, debt;
    Currency offset;       // debt offset, positive (FGetQk is stored negative)
    Currency pointsAmount; // money paid in points (FGetJfAmount)
    Currency pointsSpent;  // every point the sale spent, on money and on goods (FJfExchange)
    int vipId = 0;
    // What goes back to the member `vip` when the sale is saved again: the
    // points it spent, if the sale is his; counted once, as the save does.
    Currency pointsBackTo(int vip) const { return vip > 0 && vip == vipId ? pointsSpent : Currency(); }
};
std::optional<StoredPayment> readStoredPayment(const QString &cn, int interId);

}  // namespace zq::pos
