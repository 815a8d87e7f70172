#include "importdata.h"

#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QSet>

namespace zq::bcimport {

namespace {

const char *const FieldNames[FieldCount] = {"货号", "颜色", "尺码", "条形码"};

[[noreturn]] void refuseRow(int row, Field field, const QString &why)
{
    raise(QStringLiteral("第%1行“%2”%3").arg(row).arg(QString::fromUtf8(FieldNames[field]), why));
}

}  // namespace

int importBarcodes(const QString &connString, int userId, const sheet::Sheet &sheet, const FieldMap &map, int *passedOver)
{
    if (passedOver) *passedOver = 0;
    common::CheckRight(connString, userId, QStringLiteral("B42"), true, common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)});
    int index[FieldCount];
    for (int f = 0; f < FieldCount; ++f) {
        index[f] = map.read[f] || f == ProductNo || f == BarCode ? int(sheet.columns.indexOf(map.column[f])) : -1;
        if ((map.read[f] || f == ProductNo || f == BarCode) && index[f] < 0)
            raise(QStringLiteral("工作表中没有“%1”对应的列！").arg(QString::fromUtf8(FieldNames[f])));
    }
    db::Connection cn(connString);
    db::Transaction t(cn);
    QSet<QString> seen;
    int written = 0;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const QStringList &cells = sheet.rows[i];
        const int rowNo = i + 2;
        auto cell = [&](Field f) { return index[f] < 0 ? QString() : cells.value(index[f]).trimmed(); };
        const QString barcode = cell(BarCode);
        if (barcode.isEmpty()) {
            if (passedOver) ++*passedOver;
            continue;
        }
        if (seen.contains(barcode)) refuseRow(rowNo, BarCode, QStringLiteral("“%1”重复！").arg(barcode));
        seen.insert(barcode);
        const QString style = cell(ProductNo);
        auto item = cn.OpenRecordset(
            QStringLiteral("select FItemID, coalesce(FSizeID, 0) from t_ICItem where FProductNo = ? "
                           "and coalesce(FDel, 0) = 0 order by FNumber limit 1"),
            {style});
        if (item->Eof()) refuseRow(rowNo, ProductNo, QStringLiteral("“%1”没有对应的商品！").arg(style));
        const int itemId = item->value(0).toInt();
        const int sizeGroup = item->value(1).toInt();
        int sizeId = 0;
        const QString size = cell(Size);
        if (map.read[Size] && !size.isEmpty()) {
            auto s = cn.OpenRecordset(
                QStringLiteral("select FItemID from t_Size where FParentID = ? and FParentID <> 0 and FName = ? "
                               "order by FNumber limit 1"),
                {sizeGroup, size});
            if (s->Eof()) refuseRow(rowNo, Size, QStringLiteral("“%1”不在商品的尺码组中！").arg(size));
            sizeId = s->value(0).toInt();
        }
        auto held = cn.OpenRecordset(QStringLiteral("select FItemID from t_ICItem_BarCode where FBarCode = ?"), {barcode});
        if (!held->Eof() && held->value(0).toInt() != itemId)
            refuseRow(rowNo, BarCode, QStringLiteral("“%1”已属于其他商品！").arg(barcode));
        if (held->Eof()) {
            cn.Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FProductNo, FColor, FSize, "
                                      "FSizeID, FEditTime) values (?, ?, ?, ?, ?, ?, now())"),
                       {itemId, barcode, style, cell(Color), map.read[Size] ? size : QString(), sizeId});
        } else {
            // What was not read keeps its old value.
            cn.Execute(QStringLiteral("update t_ICItem_BarCode set FProductNo = ?, "
                                      "FColor = case when ? then ? else FColor end, "
                                      "FSize = case when ? then ? else FSize end, "
                                      "FSizeID = case when ? then ? else FSizeID end, FEditTime = now() "
                                      "where FBarCode = ?"),
                       {style, map.read[Color], cell(Color), map.read[Size], size, map.read[Size], sizeId, barcode});
        }
        ++written;
    }
    t.markSave();
    t.commit();
    return written;
}

}  // namespace zq::bcimport
