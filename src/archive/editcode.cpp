/*
 * Looks up a product in t_Item, builds one text from its code, name and barcodes, and shows it in
 * a message box.
 */
#include "archive/editcode.h"

#include "db/recordset.h"
#include "ui/msgbox.h"

namespace zq::archive {

void EditCode::Query_ItemCode(const QString &connString, double itemId)
{
    // An unknown id is reported in the same box, and lastText() then returns that message. Any
    // fraction in itemId is cut off by the cast.
    db::Recordset item;
    item.Open(QStringLiteral("select FNumber, FName from t_Item where FItemID = ?"), connString, {qint64(itemId)});
    if (item.Eof()) {
        m_text = QStringLiteral("没有找到该商品！");
    } else {
        m_text = item["FNumber"].toString() + QLatin1Char(' ') + item["FName"].toString();
        db::Recordset codes;
        codes.Open(QStringLiteral("select FBarCode from t_ICItem_BarCode where FItemID = ? order by FEntryID"),
                   connString, {qint64(itemId)});
        for (; !codes.Eof(); codes.MoveNext()) m_text += QStringLiteral("\r\n") + codes["FBarCode"].toString();
    }
    ui::MsgBox(m_text, ui::mb::Information);
}

}  // namespace zq::archive
