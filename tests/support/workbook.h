#pragma once
// What an exported workbook holds, as a spreadsheet program shows it: the
// text of every cell of every sheet, read through the platform's sheet
// reader (numbers as their shortest decimal text, "480", "287.04").
// A test that uses it links platform_sheet.

#include "sheet/sheet.h"

#include <QStringList>

namespace zqtest {

inline QStringList workbookCells(const QString &path)
{
    QStringList cells;
    for (const QString &name : zq::sheet::sheetNames(path)) {
        const zq::sheet::Sheet sheet = zq::sheet::readSheet(path, name);
        cells += sheet.columns;   // the first row
        for (const QStringList &row : sheet.rows) cells += row;
    }
    return cells;
}

}  // namespace zqtest
