#pragma once
// ZqDj_Ikpnu.TDPrint: printing a saved bill through its page templates, and
// the amount in capital numerals that the templates print.

#include "core/currency.h"

#include <QObject>
#include <QString>

namespace zq::bills {

// The print data procedure of a template kind, and the bill window kind
// that owns the template (12, 14, 11, 31, 115 or 125; 0 when none does):
// routed by the window's family, never by the template's first digits.
struct PrintRoute {
    int windowKind = 0;
    QString procedure;
    bool stockBill = true;   // the bill is an ICStockBill row (it keeps a print count)
    QString title;           // the bill's kind, as the page names it
};
PrintRoute printRoute(int templateKind);
// What a printed page calls a bill of window kind `kind` (the stock bills'
// and orders' 12, 14, 11, 31, 115, 125, the customer bills' 27, 17, 21).
QString printTitle(int kind);

class TDPrint : public QObject {
    Q_OBJECT
public:
    explicit TDPrint(QObject *parent = nullptr) : QObject(parent) {}

    // Prints (DoPrint) or previews bill BillInterID with template
    // TDBillName of kind TDTranType: the totals-by-style and sizes-down
    // layouts through ZqTdPrinter.Printer, sizes across through
    // Zq_TDPrint_Ikpnu.DoPrint. A direct print adds 1 to the bill's print
    // count. Always answers false; failures raise 0x800403E9.
    Q_INVOKABLE bool Print_Bill(int TDTranType, bool DoPrint, bool blnTd, const QString &BillInterID,
                                const QString &TDBillName, bool ProductNo_TotalPrint, const zq::Currency &BillAmount);
    // Raises zq::Error 0x800403E9 for ten or more integer digits.
    Q_INVOKABLE QString GetDxAmount(const zq::Currency &Amount) const;
};

}  // namespace zq::bills
