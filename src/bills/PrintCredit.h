#pragma once
// ZqDj_Ikpnu.PrintCredit: prints a saved VIP order (21), goods lent out (27)
// or their return (17) on the receipt printer by the store's template of
// the kind, or through the template printer ZqTdPrinter.Printer.

#include "bills/receiptdata.h"

#include <QObject>
#include <QString>
#include <optional>

namespace zq::bills {

// Fills a template row from one record of the print data: each variable's
// caption is replaced by its formatted value in one pass over the row, the
// longest caption first where several start at one place, so a caption
// inside a longer one or inside a value is never replaced again. A column
// the data lacks, or a null, gives the empty text (still padded).
QString FormatPrintLine(const QString &row, const QList<PrintVariable> &variables, db::Recordset &record,
                        const ReceiptTemplate &layout);
// Display width: a double-byte character of the printer's code page counts 2.
int GetPrintWidth(const QString &text);

class PrintCredit : public QObject {
    Q_OBJECT
public:
    explicit PrintCredit(QObject *parent = nullptr) : QObject(parent) {}

    // PrintStyle 0 prints through the template printer with PrintFmt
    // (DoPreView previews there); any other style prints the receipt.
    Q_INVOKABLE void PrintData(int TranType, int InterID, int StockID, bool DoPreView, int PrintStyle,
                               const QString &PrintFmt);

private:
    void printReceipt(int tranType, int interId, int stockId, db::Recordset &lines);

    std::optional<QList<PrintVariable>> m_variables;
    std::optional<ReceiptTemplate> m_layout;
};

}  // namespace zq::bills
