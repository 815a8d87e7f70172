/*
 * Checks a sheet's rows against the products, colours, sizes and barcodes in the database and then
 * writes them to t_ICItem_BarCode. The work runs in two passes inside one transaction: the first
 * turns each row into a fault text or a Write, the second carries out the Writes and is reached
 * only when there are no faults. Products and size groups are looked up once and kept in hashes
 * for the rest of the run, while the barcode itself is queried for each row that gets that far.
 */
#include "importdata.h"

#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QHash>
#include <QList>

namespace zq::bcimport {

namespace {

// Indexed by Field, so the order must match the enum; used for the field names in messages.
const char *const FieldNames[FieldCount] = {"货号", "颜色", "尺码", "条形码"};

QString rowFault(int row, Field field, const QString &why)
{
    // The last two texts go in with one arg call, so a percent sign and digit inside the field
    // name or reason is not taken for a placeholder.
    return QStringLiteral("第%1行“%2”%3").arg(row).arg(QString::fromUtf8(FieldNames[field]), why);
}

// A colour and size as a clerk reads them on a label: "红 M".
QString cellText(const QString &color, const QString &size)
{
    // Trimming removes the joining space when one part is empty: no colour and size M gives "M".
    const QString t = QStringList{color, size}.join(QLatin1Char(' ')).trimmed();
    return t.isEmpty() ? QStringLiteral("无颜色尺码") : t;
}

// What the checks need to know of one style number. It is stored for an unknown style too, with
// itemId 0, so a wrong number repeated on many rows is queried once.
struct Product {
    int itemId = 0;
    int sizeGroup = 0;
    QStringList colors;
};

// What one good row writes.
struct Write {
    // True adds a new row; false only refreshes the style number and edit time of the row that
    // already has this barcode.
    bool insert = false;
    int itemId = 0;
    QString barcode, style, color, size;
    int sizeId = 0;
};

}  // namespace

int importBarcodes(const QString &connString, int userId, const sheet::Sheet &sheet, const FieldMap &map, int *passedOver)
{
    if (passedOver) *passedOver = 0;
    common::CheckRight(connString, userId, QStringLiteral("B42"), true, common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)});
    int index[FieldCount];
    for (int f = 0; f < FieldCount; ++f) {
        // The style number and barcode are looked up whether or not they are marked as read. A
        // colour or size not read gets -1, which cell() below turns into an empty text.
        index[f] = map.read[f] || f == ProductNo || f == BarCode ? int(sheet.columns.indexOf(map.column[f])) : -1;
        if ((map.read[f] || f == ProductNo || f == BarCode) && index[f] < 0)
            raise(QStringLiteral("工作表中没有“%1”对应的列！").arg(QString::fromUtf8(FieldNames[f])));
    }
    db::Connection cn(connString);
    // An error raised from here on leaves before the commit at the end, so no row is kept.
    db::Transaction t(cn);
    // Every row is checked before anything is written, so one message names
    // every bad row and a sheet with any is not half imported.
    QHash<QString, int> seenAt;
    QHash<QString, Product> products;   // by style number; itemId 0: none
    QHash<int, QHash<QString, int>> sizesOfGroup;
    QStringList faults;
    QList<Write> writes;
    int blank = 0;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const QStringList &cells = sheet.rows[i];
        // Index 0 in rows is the first line below the header, which is row 2 for the user.
        const int rowNo = i + 2;
        // A row shorter than the header gives an empty text for the cells it lacks, so a missing
        // cell and a blank one are treated alike.
        auto cell = [&](Field f) { return index[f] < 0 ? QString() : cells.value(index[f]).trimmed(); };
        const QString barcode = cell(BarCode);
        // Tested before anything else: a row without a barcode is counted and left, even if its
        // style number is unknown.
        if (barcode.isEmpty()) {
            ++blank;
            continue;
        }
        // The first row with a barcode is the one remembered. If rows 3, 7 and 9 share one, rows 7
        // and 9 are both reported as repeating row 3, also when row 3 has a fault of its own.
        if (const auto at = seenAt.constFind(barcode); at != seenAt.constEnd()) {
            faults << rowFault(rowNo, BarCode, QStringLiteral("“%1”与第%2行重复！").arg(barcode).arg(*at));
            continue;
        }
        seenAt.insert(barcode, rowNo);
        const QString style = cell(ProductNo);
        if (!products.contains(style)) {
            Product p;
            auto item = cn.OpenRecordset(
                QStringLiteral("select FItemID, coalesce(FSizeID, 0) from t_ICItem where FProductNo = ? "
                               "and coalesce(FDel, 0) = 0 order by FNumber limit 1"),
                {style});
            if (!item->Eof()) {
                p.itemId = item->value(0).toInt();
                p.sizeGroup = item->value(1).toInt();
                auto colors = cn.OpenRecordset(
                    QStringLiteral("select coalesce(FColor, '') from t_Color where FItemID = ? order by FNumber"),
                    {p.itemId});
                // Trimmed like the sheet's cells, so stray spaces on either side do not make a
                // colour look unknown.
                for (; !colors->Eof(); colors->MoveNext()) p.colors << colors->value(0).toString().trimmed();
            }
            products.insert(style, p);
        }
        const Product &p = products[style];
        // Without a product there are no colours or sizes to compare with, so the row's other
        // checks are skipped.
        if (p.itemId == 0) {
            faults << rowFault(rowNo, ProductNo, QStringLiteral("“%1”没有对应的商品！").arg(style));
            continue;
        }
        // Colour and size faults do not end the row's checks, so one row can report both; the row
        // is dropped further down.
        bool bad = false;
        const QString color = cell(Color);
        // A colour the product does not have would book a stock cell that no
        // size grid shows; a blank one names no colour, as the product's own
        // code.
        if (map.read[Color] && !color.isEmpty() && !p.colors.contains(color)) {
            faults << rowFault(rowNo, Color, QStringLiteral("“%1”不在商品的颜色中！").arg(color));
            bad = true;
        }
        int sizeId = 0;
        const QString size = cell(Size);
        if (map.read[Size] && !size.isEmpty()) {
            // Products of the same size group share one list. A product with group 0 gets an empty
            // list, because the query excludes parent 0, and a size named for it is then a fault.
            if (!sizesOfGroup.contains(p.sizeGroup)) {
                QHash<QString, int> sizes;
                auto s = cn.OpenRecordset(QStringLiteral("select FName, FItemID from t_Size where FParentID = ? and "
                                                         "FParentID <> 0 order by FNumber desc"),
                                          {p.sizeGroup});
                // Read last to first, so a repeated name keeps its first size.
                for (; !s->Eof(); s->MoveNext()) sizes.insert(s->value(0).toString(), s->value(1).toInt());
                sizesOfGroup.insert(p.sizeGroup, sizes);
            }
            sizeId = sizesOfGroup[p.sizeGroup].value(size, 0);
            if (sizeId == 0) {
                faults << rowFault(rowNo, Size, QStringLiteral("“%1”不在商品的尺码组中！").arg(size));
                bad = true;
            }
        }
        auto held = cn.OpenRecordset(
            QStringLiteral("select b.FItemID, coalesce(b.FColor, ''), coalesce(b.FSize, ''), "
                           "coalesce(i.FNumber, ''), coalesce(i.FName, '') from t_ICItem_BarCode b "
                           "left join t_ICItem i on i.FItemID = b.FItemID where b.FBarCode = ? limit 1"),
            {barcode});
        if (!held->Eof()) {
            // A code in use stays where it is: moving it would send what was
            // labelled and sold under it to another product, colour or size.
            const QString heldColor = held->value(1).toString();
            const QString heldSize = held->value(2).toString();
            // A field that is not read takes the stored value and so cannot differ. One that is
            // read but blank does count: a code stored with 红 and a blank colour cell compares ""
            // with "红" and is refused.
            const QString newColor = map.read[Color] ? color : heldColor;
            const QString newSize = map.read[Size] ? size : heldSize;
            if (held->value(0).toInt() != p.itemId) {
                const QString owner = QStringList{held->value(3).toString(), held->value(4).toString()}
                                          .join(QLatin1Char(' ')).trimmed();
                faults << rowFault(rowNo, BarCode,
                                   QStringLiteral("“%1”已是商品“%2”的条形码！").arg(barcode, owner));
                continue;
            }
            if (newColor != heldColor || newSize != heldSize) {
                faults << rowFault(rowNo, BarCode,
                                   QStringLiteral("“%1”已是“%2”的条形码，不能改为“%3”！")
                                       .arg(barcode, cellText(heldColor, heldSize), cellText(newColor, newSize)));
                continue;
            }
        }
        if (bad) continue;
        // No stored row for the barcode means an insert. A blank or unread size is written as an
        // empty name with size id 0.
        writes << Write{held->Eof(), p.itemId, barcode, style, color, map.read[Size] ? size : QString(), sizeId};
    }
    // Raised before the first write, with one line for each fault, so the user can correct the
    // sheet in one go.
    if (!faults.isEmpty()) raise(faults.join(QLatin1Char('\n')));
    for (const Write &w : writes) {
        if (w.insert) {
            cn.Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FProductNo, FColor, FSize, "
                                      "FSizeID, FEditTime) values (?, ?, ?, ?, ?, ?, now())"),
                       {w.itemId, w.barcode, w.style, w.color, w.size, w.sizeId});
        } else {
            // The code stays on its product, colour and size (checked above).
            cn.Execute(QStringLiteral("update t_ICItem_BarCode set FProductNo = ?, FEditTime = now() where FBarCode = ?"),
                       {w.style, w.barcode});
        }
    }
    t.markSave();
    t.commit();
    // Set only after the commit; when an error is raised the caller keeps the 0 set at the start.
    if (passedOver) *passedOver = blank;
    // Counts new and refreshed rows together, without the blank ones.
    return int(writes.size());
}

}  // namespace zq::bcimport
