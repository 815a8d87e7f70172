#include "common/gridformat.h"

#include "com/registry.h"
#include "ui/flexgrid.h"

#include <memory>

namespace zq::common {

namespace {

QObject *formatGrid()
{
    static std::unique_ptr<QObject> component;
    if (!component) component = com::createObject(QStringLiteral("XqdFmtGrid.FormatGrid"));
    return component.get();
}

QVariant gridArg(ui::FlexGrid *grid) { return QVariant::fromValue(static_cast<QObject *>(grid)); }

}  // namespace

void SetGridFormat(ui::FlexGrid *grid, const QString &connString, const QString &formatKey)
{
    com::call(formatGrid(), QStringLiteral("SetFormatWithoutHeader"), {gridArg(grid), connString, formatKey});
}

void SaveGridWidths(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, bool update)
{
    com::call(formatGrid(), QStringLiteral("WriteWidth"), {gridArg(grid), connString, formatKey, update});
}

void ShowPageSet(ui::FlexGrid *grid, const QString &connString, int maxCols, const QString &formatKey)
{
    static std::unique_ptr<QObject> pageSet;
    if (!pageSet) pageSet = com::createObject(QStringLiteral("XqdPageset.PageSet"));
    com::call(pageSet.get(), QStringLiteral("ShowPageSet"), {connString, formatKey, maxCols, gridArg(grid)});
    SetGridFormat(grid, connString, formatKey);
}

void ExportGrid(ui::FlexGrid *grid, const QString &title)
{
    static std::unique_ptr<QObject> exporter;
    if (!exporter) exporter = com::createObject(QStringLiteral("XQDExpImp.ExPData"));
    com::call(exporter.get(), QStringLiteral("DoExp"), {gridArg(grid), title});
}

}  // namespace zq::common
