#pragma once
// XQDPrinter.DoPrint: prints or previews a window's grid under its title and
// heading lines, in the print format the page setup saved for its format key.

#include "print/gridprint.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace zq::ui {
class FlexGrid;
}

namespace zq::outside {

// The saved print format of a format key (one t_PrintFormat row).
struct PrintFormat {
    QString title;              // FHeader: the print title; empty keeps the caller's
    QFont titleFont;
    std::optional<QFont> bodyFont;   // none when FBodyFontName is NULL
    double rowHeightMm = 0;     // FRowHeight; 0 keeps the default
    bool color = false;         // FPrintColor
};

// Reads the print format of `formatKey`; nullopt when the account set has
// none for it. Database failures raise zq::Error.
std::optional<PrintFormat> readPrintFormat(const QString &connStr, const QString &formatKey);

// What one print call asks for.
struct GridPrintRequest {
    bool printNow = false;      // false: preview first
    QString connStr;            // empty: no saved format is read
    QString formatKey;
    QString title;
    QList<QStringList> headerLines;
    ui::FlexGrid *grid = nullptr;
};

// The options printGrid gets for a request (saved format applied).
print::GridPrintOptions printOptionsFor(const GridPrintRequest &request);
print::GridPrintResult printRequest(const GridPrintRequest &request);

class GridPrinter : public QObject {
    Q_OBJECT
public:
    explicit GridPrinter(QObject *parent = nullptr) : QObject(parent) {}

    // print-at-once flag (callers pass it by reference; it is never changed),
    // connection string,
    // format key, title (text or a label), heading lines (a table of texts,
    // one row of cells), the grid. Some windows pass up to five more
    // arguments; they are accepted and change nothing.
    Q_INVOKABLE void DoPrint(const QVariant &printNow, const QVariant &connStr, const QVariant &formatKey,
                             const QVariant &title = QVariant(), const QVariant &headerLines = QVariant(),
                             const QVariant &grid = QVariant(), const QVariant &extra7 = QVariant(),
                             const QVariant &extra8 = QVariant(), const QVariant &extra9 = QVariant(),
                             const QVariant &extra10 = QVariant(), const QVariant &extra11 = QVariant());
};

}  // namespace zq::outside
