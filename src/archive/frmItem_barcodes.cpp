// The record card: a product's barcode list.

#include "archive/frmItem.h"
#include "archive/frmItem_p.h"
#include "archive/frmBarCode.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

namespace zq::archive {

// Keeps the card's barcode row and its in-memory list m_rsBarCode in step. The button first acts
// as a picker when the current row refers to another class. Otherwise it builds the list on first
// use, lets the barcode dialog edit it and hands an accepted result to setBarCodes, which takes
// the list over and shows its first barcode. A barcode row number of 0 means the card has no such
// row.
void frmItem::setBarCodes(std::shared_ptr<db::Recordset> list)
{
    m_rsBarCode = std::move(list);
    if (m_rsBarCode && m_rsBarCode->RecordCount() > 0) {
        m_rsBarCode->MoveFirst();
        if (m_intBarCodeRow > 0) {
            const QString first = m_rsBarCode->value(QStringLiteral("FBarCode")).toString();
            m_flex->setTextMatrix(m_intBarCodeRow, 1, first);
            setCell(m_intBarCodeRow, QStringLiteral("Value"), first);
        }
        m_blnChanged = true;
    }
}

void frmItem::onBarCodeButton()
{
    try {
        if (cell(m_flex->Row(), QStringLiteral("RefClassID")).toInt() > 0) {
            const int refClass = cell(m_flex->Row(), QStringLiteral("RefClassID")).toInt();
            const int userId = m_lib.userId;
            KeepLibraryState keep(m_lib);
            auto viewer = com::createObject(QStringLiteral("XqdItemGy.ViewItem"));
            QVariantList args{refClass, m_lib.connString, QString(), false, false, QVariant(), userId};
            com::call(viewer.get(), QStringLiteral("ShowItem"), args);
            if (com::property(viewer.get(), QStringLiteral("Isok")).toBool()) {
                m_flex->setTextMatrix(m_flex->Row(), 1, com::property(viewer.get(), QStringLiteral("ItemName")).toString());
                // afterEdit treats the picked name like a typed one: it looks the record up and
                // fills the hidden Value with its id.
                afterEdit(m_flex->Row(), 1);
            }
            return;
        }
        // Built once and then reused, so changes not yet saved survive reopening the dialog. The
        // barcode on show goes in first, with the pack quantity of the exchange row, or 1 without
        // such a row.
        if (!m_rsBarCode) {
            m_rsBarCode = newBarCodeList();
            const QString shown = m_intBarCodeRow > 0 ? m_flex->TextMatrix(m_intBarCodeRow, 1) : QString();
            if (!shown.isEmpty())
                card::appendBarCode(*m_rsBarCode, shown,
                              m_intExchangeRow > 0 ? vb::Val(m_flex->TextMatrix(m_intExchangeRow, 1)) : 1, 0, 0);
            if (m_loadedId > 0) {
                db::Recordset rs;
                // The query leaves out the barcode on show, since it was appended above and would
                // otherwise be listed twice.
                rs.Open(QStringLiteral("select FBarCode, FExchange, FPriceStyleID, FPrice from t_ICItem_BarCode "
                                       "where FItemID = ? and FBarCode is not null and FBarCode <> ? order by FBarCode"),
                        m_lib.connString, {m_loadedId, shown});
                for (; !rs.Eof(); rs.MoveNext())
                    card::appendBarCode(*m_rsBarCode, rs.value(0).toString(), rs.value(1), rs.value(2).toInt(),
                                  rs.value(3));
            }
        }
        frmBarCode dialog(m_lib, this);
        dialog.init(*m_rsBarCode);
        dialog.exec();
        if (dialog.Isok()) setBarCodes(dialog.rs_BarCode());
        if (m_intBarCodeRow > 0) m_flex->Select(m_intBarCodeRow, 1);
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

}  // namespace zq::archive
