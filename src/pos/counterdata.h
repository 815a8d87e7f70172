#pragma once
// The counter's reads of the account set: the till's settings, the store,
// the cashier's odd-ment allowance, the system settings the sale screen
// hands to its grid, and the promotion rows it offers.

#include "core/currency.h"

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
};

std::optional<PosPara> readPosPara(const QString &cn, int stockId, const QString &machine);
// Replaces the row of the store and till, in one transaction.
void savePosPara(const QString &cn, int stockId, const QString &machine, const PosPara &para);
// Store names by code; names of the page templates of counter receipts.
QStringList storeNames(const QString &cn);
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

}  // namespace zq::pos
