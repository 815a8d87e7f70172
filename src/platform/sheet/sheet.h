#pragma once
// Reading a spreadsheet's sheets as text: .xlsx (strings, numbers and sheet
// names), .xls (through FreeXL), and .csv or .txt as one sheet named after
// the file (UTF-8, else GB18030; any line ending; a .txt with tabs splits at
// tabs). The first row gives the column names (an empty one "F" and its
// number). Numbers read as their shortest decimal text, whole numbers as
// their digits, never in exponent form (a 13-digit barcode stays digits).

#include <QList>
#include <QString>
#include <QStringList>

namespace zq::sheet {

struct Sheet {
    QString name;
    QStringList columns;       // from the first row
    QList<QStringList> rows;   // the rows after it, each as long as `columns`
};

// The names of the file's sheets in their order. Raises zq::Error when the
// file cannot be read or its kind is not one of the four.
QStringList sheetNames(const QString &path);

// One sheet, whole. Raises zq::Error when the file cannot be read, and
// SheetMissing as the error number when it has no sheet of that name.
Sheet readSheet(const QString &path, const QString &name);

constexpr qint64 SheetMissing = 0x80040E37;

// A number's cell text: whole numbers as digits, others in their shortest
// form without an exponent.
QString numberText(double value);

}  // namespace zq::sheet
