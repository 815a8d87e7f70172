#pragma once
// Zq_TDPrint_Ikpo.DoPrint: the garment build's template print, on the one
// print run of the template printer with the garment options (its body
// table, columns by template width, body font, the last-page band once).

#include "tdprint/frmPrintBill.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zq::tdprint::garment {

// The garment build's options of the print run.
PrintOptions garmentPrintOptions(bool totalProductNo);

class DoPrint : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool PrintOk READ PrintOk)
public:
    explicit DoPrint(QObject *parent = nullptr) : QObject(parent) {}

    // HeaderRs: a std::shared_ptr<db::Recordset> of the print rows. BillID
    // is the bill's inner id as text; anything but a whole number is
    // refused. PrintAmount is accepted and changes nothing.
    Q_INVOKABLE void PrintBill(int TranType, const QString &NewPromptString, bool NewDoPrint,
                               const QVariant &HeaderRs, const QString &BillID, const QString &TDFmtName,
                               bool PrintAmount, bool TotalProductNo = false);
    Q_INVOKABLE void TDSet(int TranType, const QString &PromptString);
    // True only after the last PrintBill's direct print reached the printer
    // (or the PDF redirect).
    bool PrintOk() const;
};

// Registers Zq_TDPrint_Ikpo.DoPrint.
void registerTdPrintGarmentComponents();

}  // namespace zq::tdprint::garment
