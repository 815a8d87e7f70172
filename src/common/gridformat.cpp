/*
 * Passes grid work to outside components, called by name through com::call. Each component is
 * created on first use and held in a function-local static, so later calls reach the same object.
 * ShowPageSet joins two of them: the page-setup component takes the user's choices, and after a
 * confirmation SetGridFormat has the format component apply them to the grid.
 */
#include "common/gridformat.h"

#include "com/registry.h"
#include "ui/flexgrid.h"

#include <memory>

namespace zq::common {

namespace {

QObject *kept(std::unique_ptr<QObject> &component, const char *progId)
{
    // A creation that yields no object leaves the pointer empty, so the next call tries again.
    if (!component) component = com::createObject(QString::fromLatin1(progId));
    return component.get();
}

QObject *formatGrid()
{
    static std::unique_ptr<QObject> component;
    return kept(component, "XqdFmtGrid.FormatGrid");
}

QObject *pageSet()
{
    static std::unique_ptr<QObject> component;
    return kept(component, "XqdPageset.PageSet");
}

// The cast makes the variant hold a QObject pointer, not a FlexGrid pointer, so that is the type a
// receiver unpacks.
QVariant gridArg(ui::FlexGrid *grid) { return QVariant::fromValue(static_cast<QObject *>(grid)); }

}  // namespace

void SetGridFormat(ui::FlexGrid *grid, const QString &connString, const QString &formatKey, bool onlyFont)
{
    if (onlyFont)
        com::call(formatGrid(), QStringLiteral("SetFlexFormat"), {gridArg(grid), connString, formatKey, true});
    else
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
    // The user's answer is a property of the object that was just called, so read it before that
    // object is used again.
    const bool ok = com::property(pageSet(), QStringLiteral("IsOk")).toBool();
    if (ok && !keepPageLayout) SetGridFormat(grid, connString, formatKey);
    return ok;
}

bool ShowPageSet_OnlyFont(const QString &connString, const QString &formatKey, const QString &title)
{
    // No grid comes in, so a confirmed format is not applied here, unlike in ShowPageSet.
    com::call(pageSet(), QStringLiteral("ShowPageSet_OnlyFont"), {connString, formatKey, title});
    return com::property(pageSet(), QStringLiteral("IsOk")).toBool();
}

void ExportGrid(ui::FlexGrid *grid, const QString &title)
{
    static std::unique_ptr<QObject> exporter;
    com::call(kept(exporter, "XQDExpImp.ExPData"), QStringLiteral("DoExp"), {gridArg(grid), title});
}

}  // namespace zq::common
