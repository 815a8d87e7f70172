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

QObject *pageSet()
{
    static std::unique_ptr<QObject> component;
    if (!component) component = com::createObject(QStringLiteral("XqdPageset.PageSet"));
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

bool ShowPageSet(ui::FlexGrid *grid, const QString &connString, int colCount, const QString &formatKey,
                 bool keepPageLayout)
{
    com::call(pageSet(), QStringLiteral("ShowPageSet"), {connString, formatKey, colCount, gridArg(grid)});
    const bool ok = com::property(pageSet(), QStringLiteral("IsOk")).toBool();
    if (ok && !keepPageLayout) SetGridFormat(grid, connString, formatKey);
    return ok;
}

}  // namespace zq::common
