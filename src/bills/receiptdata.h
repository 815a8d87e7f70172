#pragma once
// Receipt templates (TDPosBill, one per store and bill kind), their print
// variables (TDVariant), the receipt printer's port, and the print data of
// the customer bills.

#include "core/currency.h"
#include "db/recordset.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace zq::bills {

// The kinds the template editor offers, in list order, with their captions.
struct ReceiptKind {
    int tranType;
    const char *caption;
};
const QList<ReceiptKind> &receiptKinds();

// One template as stored. Counts and widths are numbers; a null column of a
// stored row reads as missing.
struct ReceiptTemplate {
    QString text;
    std::optional<Currency> hdrRows, tableHdrRows, bdyRows, itemNameLen, barCodeLen, amountLen, colorLen, sizeLen;
    std::optional<bool> zsPrinter, jdRowHeight;
};

std::optional<ReceiptTemplate> ReadReceiptTemplate(const QString &connString, int stockId, int tranType);
// Replaces the store's template of the kind in one transaction: a failed
// insert keeps the old one. Missing numbers are stored as 0.
void SaveReceiptTemplate(const QString &connString, int stockId, int tranType, const ReceiptTemplate &layout);

struct PrintVariable {
    QString name;      // column of the print data
    QString caption;   // what a template writes for it
};
// The variables of a kind, sorted by caption.
QList<PrintVariable> ReadPrintVariables(const QString &connString, int tranType);

// The receipt printer's port of this user ("LPT1" until one is chosen).
QString ReceiptPort();
void SaveReceiptPort(const QString &port);

// The print data of a VIP order (21), goods lent out (27) or returned (17):
// one record per colour and size row of each line, in line order.
std::shared_ptr<db::Recordset> OpenCreditPrintData(const QString &connString, int tranType, int interId);

}  // namespace zq::bills
