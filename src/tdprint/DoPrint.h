#pragma once
// Zq_TDPrint_Ikpnu.DoPrint: prints one bill through its page template, at
// once or after a preview, and opens the template setup of a kind.

#include <QObject>
#include <QString>
#include <QVariant>

namespace zq::tdprint {

class DoPrint : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool PrintOk READ PrintOk)
public:
    explicit DoPrint(QObject *parent = nullptr) : QObject(parent) {}

    // HeaderRs is the bill's print data: a std::shared_ptr<db::Recordset>
    // in the variant, read only. newDoPrint prints at once without showing
    // anything; otherwise the preview shows modally.
    Q_INVOKABLE void PrintBill(int TranType, const QString &NewPromptString, bool NewDoPrint, const QVariant &HeaderRs,
                               int BillID, const QString &TDFmtName, bool PrintAmount);
    Q_INVOKABLE void TDSet(int TranType, const QString &PromptString);
    // True only when the last PrintBill's document went to the printer (or
    // the PDF redirect).
    bool PrintOk() const;
};

// Registers Zq_TDPrint_Ikpnu.DoPrint.
void registerTdPrintComponents();

}  // namespace zq::tdprint
