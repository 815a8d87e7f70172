#pragma once
// Zq_PrintBarcode: barcode labels from a record set of label lines (FQty
// labels each), in a label format of the account set.
//   PrintBarCode  through the printer's driver (Qt), or to PDF when no
//                 printer is installed or ZQ_PRINT_PDF_DIR redirects;
//                 formats in ICBarCode_PrnSet (FFmtName).
//   BarCode_TSC   as TSC printer commands sent raw to a CUPS printer or to
//                 a port; formats in BarCode_PrintSet (FCateGory).
// A valid EAN-13 or EAN-8 code prints as that symbol, anything else as
// Code 128.

#include "db/recordset.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace zq::outside {

struct LabelField {
    QString key;   // record field, compared without case
    double x = 0;  // millimetres from the label's top left corner
    double y = 0;
};

struct LabelFormat {
    QString name;
    double width = 40, height = 30;   // one label, millimetres
    int across = 1;                   // labels side by side on the roll
    double gapX = 2, gapY = 2;
    double barX = 2, barY = 12, barHeight = 10;
    QList<LabelField> fields;

    // The format of that name in `table` (keyed by `nameColumn`); an empty
    // name takes the first format, or these defaults when there is none.
    // A name not stored raises.
    static LabelFormat read(const QString &connString, const QString &table, const QString &nameColumn,
                            const QString &name);
};

// The width (mm) a field's text may take: up to the next field to its
// right on the same line, less a gap, else to the label's right edge.
double labelFieldRoom(const LabelFormat &format, int index);

// One label: its field texts by lower-case field name.
using LabelTexts = QHash<QString, QString>;

// The labels of a record set: each record FQty times, in record order.
QList<LabelTexts> expandLabels(db::Recordset &records);

enum class LabelSymbol { Ean13, Ean8, Code128 };
// EAN-13 or EAN-8 for a code of that length with a right check digit.
LabelSymbol labelSymbolOf(const QString &code);

// The TSC commands that print `labels` in `format`, row by row.
QByteArray tscCommands(const LabelFormat &format, const QList<LabelTexts> &labels);

class LabelPrinter : public QObject {
    Q_OBJECT
public:
    explicit LabelPrinter(QObject *parent = nullptr) : QObject(parent) {}

    // `records` is a db::RecordsetPtr.
    Q_INVOKABLE void startprint(const QString &connString, const QString &fmtName, const QVariant &records,
                                const QString &printerName);
    Q_INVOKABLE void PrintSet(const QString &connString);
    // The PDF the last print wrote (empty when it went to a printer).
    QString lastPdf() const { return m_lastPdf; }

private:
    QString m_lastPdf;
};

class TscLabelPrinter : public QObject {
    Q_OBJECT
public:
    explicit TscLabelPrinter(QObject *parent = nullptr) : QObject(parent) {}

    // `printerName` is an installed printer (raw through CUPS) or a port
    // name or path ("LPT1", "COM1", "/dev/usb/lp0", a file); empty: LPT1.
    Q_INVOKABLE void PrnBarCode(const QString &connString, const QVariant &records, const QString &fmtName,
                                const QString &printerName);
    Q_INVOKABLE void BarCodePrnSet(const QString &connString);
};

}  // namespace zq::outside
