/*
 * Moves column widths and appearance between a grid and the tables t_BillFormat and t_PrintFormat,
 * under a bill name. WriteWidth stores the widths, ReadWidth brings back widths alone, and
 * SetFlexFormat applies alignment, hiding, font and row height as well. Stored columns are found
 * by column key, so a grid needs its keys before it is formatted. ReadWidth shows database errors
 * itself, while the other methods throw them to the caller.
 */
#include "pageset/formatgrid.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <cmath>

namespace zq::pageset {

namespace {

// An inch is 25.4 mm or 1440 twips, and 25.4 / 1440 gives 0.017639.
constexpr double kMillimetresPerTwip = 0.017639;
// A row height of 0 stands for this minimum, in twips.
constexpr int kDefaultRowHeightMin = 6;

// The cast gives null both for a null pointer and for an object of another class, so both end in
// error 91.
ui::FlexGrid &gridOf(QObject *flex)
{
    auto *grid = qobject_cast<ui::FlexGrid *>(flex);
    if (!grid) throw Error(91, QStringLiteral("表格对象无效"));
    return *grid;
}

}  // namespace

// Words in the key overrule the stored alignment, wherever in the key they occur and in any case.
// The right-aligned words are tried first: a key like UnitPrice holds both "price" and "unit" and
// goes right, while FQty is centred.
int FormatGrid::alignmentFor(const QString &colKey, int storedAlign)
{
    const QString key = colKey.toLower();
    for (const char *word : {"price", "amount", "rate", "cost", "profit"})
        if (key.contains(QLatin1String(word))) return ui::FlexGrid::AlignRightCenter;
    for (const char *word : {"qty", "unit"})
        if (key.contains(QLatin1String(word))) return ui::FlexGrid::AlignCenterCenter;
    return storedAlign;
}

void FormatGrid::ReadWidth(QObject *flex, const QString &New_CnStr, const QString &New_BillName)
{
    try {
        ui::FlexGrid &grid = gridOf(flex);
        // Column -1 addresses all columns. This reset comes before the stored rows, so a column
        // without one ends up visible and 1000 wide.
        grid.setColWidth(-1, 1000);
        grid.setColHidden(-1, false);
        db::Recordset rs;
        rs.Open(QStringLiteral("select FColID, FColWidth, FColKey from t_BillFormat where FBillName = ? order by FColID"),
                New_CnStr, {New_BillName});
        for (; !rs.Eof(); rs.MoveNext()) {
            // A row missing what it needs is skipped; the rest still apply.
            if (rs["FColKey"].isNull() || rs["FColWidth"].isNull()) continue;
            const QString key = rs["FColKey"].toString();
            const int width = rs["FColWidth"].toInt();
            const int byKey = key.isEmpty() ? -1 : grid.ColIndex(key);
            // The key wins, because columns may have moved since the save. Otherwise the stored
            // position serves, counted from 0: with 5 columns, 4 is taken and 5 is ignored.
            if (byKey >= 0) {
                grid.setColUserWidth(byKey, width);
            } else if (!rs["FColID"].isNull() && rs["FColID"].toInt() >= 0
                       && rs["FColID"].toInt() + 1 <= grid.Cols()) {
                grid.setColUserWidth(rs["FColID"].toInt(), width);
            }
        }
    } catch (const Error &e) {
        // Shown and not thrown, so the caller's window carries on with whatever widths are set by
        // then.
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void FormatGrid::WriteWidth(QObject *flex, const QString &New_CnStr, const QString &New_BillName,
                            bool New_DoUpdate)
{
    ui::FlexGrid &grid = gridOf(flex);
    db::Connection cn(New_CnStr);
    // An update changes the width alone and keeps a row's alignment and hidden mark, but adds no
    // row for a column not yet stored. The replacement below inserts rows that carry neither mark.
    if (New_DoUpdate) {
        for (int i = 0; i < grid.Cols(); ++i) {
            const QString key = grid.ColKey(i);
            if (key.isEmpty()) continue;
            cn.Execute(QStringLiteral("update t_BillFormat set FColWidth = ? where FBillName = ? and FColKey = ?"),
                       {grid.ColWidth(i), New_BillName, key});
        }
        return;
    }
    // The replacement happens whole or not at all.
    db::Transaction tx(cn);
    // Clearing the old rows first also removes columns the grid no longer has.
    cn.Execute(QStringLiteral("delete from t_BillFormat where FBillName = ?"), {New_BillName});
    for (int i = 0; i < grid.Cols(); ++i) {
        // Columns without a key are stored too; ReadWidth then finds them by FColID.
        cn.Execute(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FColWidth, FColKey) values (?, ?, ?, ?)"),
                   {New_BillName, i, grid.ColWidth(i), grid.ColKey(i)});
    }
    tx.commit();
}

void FormatGrid::SetFlexFormat(QObject *flex, const QString &New_CnStr, const QString &cBillName, bool OnlyFont)
{
    ui::FlexGrid &grid = gridOf(flex);
    db::Connection cn(New_CnStr);
    if (!OnlyFont) {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FColKey, FColAlign, FColWidth, FHidden from t_BillFormat "
                               "where FBillName = ? order by FColID"),
                cn, {cBillName});
        for (; !rs.Eof(); rs.MoveNext()) {
            if (rs["FColKey"].isNull()) continue;
            const QString key = rs["FColKey"].toString();
            const int col = grid.ColIndex(key);
            // Unlike ReadWidth, this has no fallback to the position.
            if (col < 0) continue;
            if (!rs["FColAlign"].isNull())
                grid.setColAlignment(col, alignmentFor(key, rs["FColAlign"].toInt()));
            // The user's saved layout: kept as saved, figures or not.
            if (!rs["FColWidth"].isNull()) grid.setColUserWidth(col, rs["FColWidth"].toInt());
            if (!rs["FHidden"].isNull()) grid.setColHidden(col, rs["FHidden"].toInt() != 0);
        }
        rs.Close();
    }
    db::Recordset pf;
    pf.Open(QStringLiteral("select FBodyFontName, FBodyFontSize, FRowHeight from t_PrintFormat where FBillName = ?"),
            cn, {cBillName});
    // Without a print format, or with a Null font name, font, size and row height all stay as they
    // are.
    if (pf.Eof() || pf["FBodyFontName"].isNull()) return;
    const QString font = pf["FBodyFontName"].toString();
    grid.setFontName(font.isEmpty() ? QStringLiteral("宋体") : font);
    const double size = pf["FBodyFontSize"].toDouble();
    // A Null size reads as 0 and so also becomes 10.
    grid.setFontSize(size == 0 ? 10 : size);
    const double rowMm = pf["FRowHeight"].toDouble();
    // The stored height is in millimetres: 6 gives 6 / 0.017639 = 340.2, rounded to 340 twips.
    grid.setRowHeightMin(rowMm == 0 ? kDefaultRowHeightMin : int(std::lround(rowMm / kMillimetresPerTwip)));
}

void FormatGrid::SetFormatWithoutHeader(QObject *flex, const QString &New_CnStr, const QString &cBillName)
{
    SetFlexFormat(flex, New_CnStr, cBillName, false);
}

void registerFormatGrid()
{
    auto &r = com::Registry::instance();
    r.add(QStringLiteral("ZqIkpnu_Pageset.FormatGrid"), [] { return new FormatGrid; });
    // Both names create the same class, so callers may use either.
    r.alias(QStringLiteral("XqdFmtGrid.FormatGrid"), QStringLiteral("ZqIkpnu_Pageset.FormatGrid"));
}

}  // namespace zq::pageset
