/*
 * Reads print templates and their placed objects from the database into plain structs, and writes
 * page setup and table settings back. The readers share one pattern: a parameterised select inside
 * db::retry, with field helpers that keep Null apart from zero so that a template can leave a
 * setting out. A template is addressed by its kind together with its name, in the reads by name
 * and in both writes. Saving the table settings also makes the template the kind's selected one,
 * which is the row a later read with an empty name finds.
 */
#include "tdprint/tdtemplate.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "outside/templatestore.h"
#include "print/pageengine.h"

namespace zq::tdprint {

namespace {

// Null stays an empty optional instead of becoming 0: a margin of 0 is a setting, a Null one means
// the template says nothing.
std::optional<double> optDouble(const db::Field &f)
{
    if (f.isNull()) return std::nullopt;
    return f.toDouble();
}

// The same rule for whole numbers, so an unset FRowsPerPage is told from a stored 0.
std::optional<int> optInt(const db::Field &f)
{
    if (f.isNull()) return std::nullopt;
    return f.toInt();
}

// Copies the row the recordset stands on without moving it, so the caller must have checked Eof
// first. It reads nearly every setting by column name, so a select that names only a few columns
// would not do.
TemplateRow rowOf(db::Recordset &rs)
{
    TemplateRow t;
    t.id = rs["FTDBillID"].toInt();
    t.name = rs["FTDBillName"].toString();
    // Only 1 counts as selected; any other number does not.
    t.selected = rs["FSelected"].toInt() == 1;
    t.marginLeft = optDouble(rs["FMarginLeft"]);
    t.marginTop = optDouble(rs["FMarginTop"]);
    t.marginRight = optDouble(rs["FMarginRight"]);
    t.marginBottom = optDouble(rs["FMarginBottom"]);
    t.orientation = optInt(rs["FOrientation"]);
    t.paperSize = optInt(rs["FPaperSize"]);
    t.paperWidth = optDouble(rs["FPaperWidth"]);
    t.paperHeight = optDouble(rs["FPaperHeight"]);
    t.rowsPerPage = optInt(rs["FRowsPerPage"]);
    t.rowHeight = optDouble(rs["FRowHeight"]);
    t.adjustTop = optDouble(rs["FAdjuctTop"]);
    t.adjustHeader = optDouble(rs["FAdjuctHeader"]);
    t.adjustLeft = optDouble(rs["FAdjuctLeft"]);
    t.footerBlankRows = optInt(rs["FFooterBlankRow"]);
    t.minCols = optInt(rs["FMinCols"]);
    t.productNoWidth = optDouble(rs["FProductNoColWidth"]);
    t.productNameWidth = optDouble(rs["FProductNameColWidth"]);
    t.colorWidth = optDouble(rs["FColorColWidth"]);
    t.sizeWidth = optDouble(rs["FSizeColWidth"]);
    t.sumQtyWidth = optDouble(rs["FSumQtyColWidth"]);
    t.priceWidth = optDouble(rs["FPriceColWidth"]);
    t.amountWidth = optDouble(rs["FAmountColWidth"]);
    t.zkRateWidth = optDouble(rs["FZkRateColWidth"]);
    t.unitWidth = optDouble(rs["FUnitColWidth"]);
    t.retailPriceWidth = optDouble(rs["FRetailPriceColWidth"]);
    t.retailAmountWidth = optDouble(rs["FRetailAmountColWidth"]);
    // FRemark holds the width of the memo column, not a memo text; saveTemplateSettings writes it
    // from remarkWidth.
    t.remarkWidth = optDouble(rs["FRemark"]);
    // An empty font name in the table is kept as a set value; only Null leaves fontName unset.
    if (!rs["FFontName"].isNull()) t.fontName = rs["FFontName"].toString();
    t.fontSize = optDouble(rs["FFontSize"]);
    return t;
}

}  // namespace

std::optional<TemplateRow> readTemplate(const QString &connString, int kind, const QString &name)
{
    return db::retry([&]() -> std::optional<TemplateRow> {
        db::Recordset rs;
        // With an empty name the stored selection decides. Should several rows match, the lowest
        // FTDBillID is taken, so the answer does not vary between calls.
        if (name.isEmpty())
            rs.Open(QStringLiteral("select * from TDBill where FTranType = ? and FSelected = 1 order by FTDBillID"),
                    connString, {kind});
        else
            rs.Open(QStringLiteral("select * from TDBill where FTranType = ? and FTDBillName = ? order by FTDBillID"),
                    connString, {kind, name});
        // No match is an ordinary result, for example a kind with no selected template, and the
        // caller has to handle it.
        if (rs.Eof()) return std::nullopt;
        return rowOf(rs);
    });
}

QList<TemplateRow> kindTemplates(const QString &connString, int kind)
{
    return db::retry([&] {
        // The list is built inside the retried lambda, so a second attempt starts empty and cannot
        // return the rows of a broken first one twice.
        QList<TemplateRow> out;
        db::Recordset rs;
        rs.Open(QStringLiteral("select * from TDBill where FTranType = ? order by FSelected desc, FTDBillID"), connString,
                {kind});
        for (; !rs.Eof(); rs.MoveNext()) out << rowOf(rs);
        return out;
    });
}

QList<PlacedObject> templateObjects(const QString &connString, int kind, const QString &name)
{
    return db::retry([&] {
        QList<PlacedObject> out;
        db::Recordset rs;
        // The variable is found by its caption within the bill kind, and the left join keeps
        // objects bound to none. A caption shared by two variables of the kind yields the object
        // twice, once with each FVarName. Within a site the larger FLeft comes first: objects at
        // 100 and 300 arrive as 300, 100. FDetailID settles equal positions.
        rs.Open(QStringLiteral("select d.*, v.FVarName as FFieldName from TDBill b "
                               "join TDBillDetail d on d.FTDBillID = b.FTDBillID "
                               "left join TDVariant v on v.FTranType = b.FTranType "
                               "and v.FVarCaption = d.FObjectFieldName "
                               "where b.FTranType = ? and b.FTDBillName = ? and d.FSite in (1, 2, 4, 5) "
                               "order by case when d.FSite in (1, 2) then 0 else 1 end, d.FSite, d.FLeft desc, "
                               "d.FDetailID"),
                connString, {kind, name});
        for (; !rs.Eof(); rs.MoveNext()) {
            PlacedObject o;
            o.site = rs["FSite"].toInt();
            o.type = optInt(rs["FTypeID"]);
            o.left = optDouble(rs["FLeft"]);
            o.top = optDouble(rs["FTop"]);
            o.width = optDouble(rs["FWidth"]);
            o.height = optDouble(rs["FHeight"]);
            o.autoSize = rs["FAutoSize"].toInt() != 0;
            o.wordWrap = rs["FWordWrap"].toInt() != 0;
            if (!rs["FFontName"].isNull()) o.fontName = rs["FFontName"].toString();
            o.fontSize = optDouble(rs["FFontSize"]);
            // Bold and italic keep Null apart from 0, unlike the auto size and word wrap flags, so
            // an object can leave them unset.
            if (!rs["FFontBold"].isNull()) o.bold = rs["FFontBold"].toInt() != 0;
            if (!rs["FFontItalic"].isNull()) o.italic = rs["FFontItalic"].toInt() != 0;
            o.align = optInt(rs["FAlignMent"]);
            o.isVariant = rs["FIsVariant"].toInt() != 0;
            o.caption = rs["FObjectCaption"].toString();
            o.fieldName = rs["FFieldName"].toString();
            o.borderWidth = optDouble(rs["FBorderWidth"]);
            o.picturePath = rs["FPicturePath"].toString();
            if (!rs["FFormatString"].isNull()) o.format = rs["FFormatString"].toString();
            out << o;
        }
        return out;
    });
}

void savePageSetup(const QString &connString, int kind, const QString &name, const print::PageSetup &s)
{
    db::retry([&] {
        db::Connection cn(connString);
        // The values bind by position, and here the name comes before the kind, the reverse of the
        // other statements. A name the kind does not have matches no row, and unlike
        // saveTemplateSettings none is added.
        cn.Execute(QStringLiteral("update TDBill set FMarginLeft = ?, FMarginTop = ?, FMarginRight = ?, "
                                  "FMarginBottom = ?, FOrientation = ?, FPaperSize = ?, FPaperWidth = ?, "
                                  "FPaperHeight = ? where FTDBillName = ? and FTranType = ?"),
                   {s.marginLeft, s.marginTop, s.marginRight, s.marginBottom, s.orientation, s.paperSize,
                    s.paperWidth, s.paperHeight, name, kind});
    });
}

void saveTemplateSettings(const QString &connString, int kind, const QString &name, const TemplateSettings &s)
{
    db::retry([&] {
        db::Connection cn(connString);
        db::Transaction t(cn);
        // Must come before the updates, which would match nothing for a new name. The row starts
        // unselected, and an existing one is left as it is.
        cn.Execute(QStringLiteral("insert into TDBill (FTranType, FTDBillName, FSelected) values (?, ?, 0) "
                                  "on conflict (FTranType, FTDBillName) do nothing"),
                   {kind, name});
        // The values follow the order of the placeholders, not that of the struct: the size width
        // stands after the amount width, and minCols between the top and left offsets. Change both
        // lists together.
        cn.Execute(QStringLiteral("update TDBill set FRowHeight = ?, FRowsPerPage = ?, FProductNoColWidth = ?, "
                                  "FProductNameColWidth = ?, FColorColWidth = ?, FSumQtyColWidth = ?, "
                                  "FPriceColWidth = ?, FAmountColWidth = ?, FSizeColWidth = ?, FZkRateColWidth = ?, "
                                  "FFooterBlankRow = ?, FAdjuctTop = ?, FMinCols = ?, FAdjuctLeft = ?, "
                                  "FAdjuctHeader = ? where FTranType = ? and FTDBillName = ?"),
                   {s.rowHeight, s.rowsPerPage, s.productNoWidth, s.productNameWidth, s.colorWidth, s.sumQtyWidth,
                    s.priceWidth, s.amountWidth, s.sizeWidth, s.zkRateWidth, s.footerBlankRows, s.adjustTop,
                    s.minCols, s.adjustLeft, s.adjustHeader, kind, name});
        // Without the garment part these columns are not touched, so a save from the plain setup
        // keeps what they held.
        if (s.garment)
            cn.Execute(QStringLiteral("update TDBill set FUnitColWidth = ?, FRemark = ?, FRetailAmountColWidth = ?, "
                                      "FRetailPriceColWidth = ?, FFontName = ?, FFontSize = ? "
                                      "where FTranType = ? and FTDBillName = ?"),
                       {s.garment->unitWidth, s.garment->remarkWidth, s.garment->retailAmountWidth,
                        s.garment->retailPriceWidth, s.garment->fontName, s.garment->fontSize, kind, name});
        // Runs on the same connection as the updates and before the commit, so settings and
        // selection take effect together.
        outside::selectTemplate(cn, kind, name);
        t.markSave();
        t.commit();
    });
}

}  // namespace zq::tdprint
