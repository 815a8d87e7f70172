#pragma once
// ZqTdPrinter.Printer: prints a bill's print rows under a page template's
// name, one table row per row (sizes down the page, or the totals by style
// that the rows already carry), to the printer, into a preview, or to PDF
// when no printer exists or ZQ_PRINT_PDF_DIR redirects.

#include "db/recordset.h"
#include "print/pageengine.h"

#include <QObject>
#include <QString>

namespace zq::outside {

// Template kinds printed as one page per record, each template object at its
// place with the record's value (member envelopes, 52).
bool printsRecordPages(int tranType);
// The pages of such a kind: the selected template of the kind (else its
// first), its variable objects filled from the record field that the
// kind's TDVariant names, fixed texts as they are. Raises when the kind has
// no template.
void buildRecordPages(print::PageDocument &doc, const QString &connString, int tranType, db::Recordset &rows);

class TdPrinter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool PrintOk READ PrintOk)
public:
    explicit TdPrinter(QObject *parent = nullptr) : QObject(parent) {}

    // doPrint false previews. `rows` carries the header of the bill on every
    // row (FBillNo, FDate, FSupplier, FInStock, FOutStock, FDxAmount …).
    // blnTd and the fifth argument change nothing here.
    void DoPrint(bool doPrint, const QString &connString, int tranType, bool blnTd, bool always,
                 db::Recordset &rows, const QString &templateName);
    // True only after a direct print went out.
    bool PrintOk() const { return m_ok; }
    // The page's and the print job's title (the bill's kind); the template's
    // name when none is given.
    void setTitle(const QString &title) { m_title = title; }

private:
    bool m_ok = false;
    QString m_title;
};

}  // namespace zq::outside
