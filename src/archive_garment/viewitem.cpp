/*
 * Fills the shared library state with the caller's class, connection and user, then opens a
 * browser window, modeless for browsing or modal for a pick. Each call overwrites the values of
 * the one before.
 */
#include "archive_garment/viewitem.h"

#include "archive/FrmView.h"
#include "archive/browserstate.h"
#include "archive_garment/library.h"

namespace zq::garment {

ViewItem::ViewItem(QObject *parent) : archive::ViewItemBase(garmentLibrary(), parent) {}

ViewItem::~ViewItem() = default;

void ViewItem::ShowItem(int ingItemClassID, const QString &strRemoteCnStr, const QVariant &blnViewStatus, int UserID,
                        const QString &username)
{
    archive::BrowserState &st = archive::browserState();
    m_lib.SetCurTableName(QString());

    // Each call opens a window of its own; one opened before stays open.
    auto *window = new archive::FrmView(m_lib, QStringLiteral("ZqItem_Ikpo.frmItem"));
    // The window is deleted once closed, and the QPointer in m_window then turns null, so window()
    // never returns a dangling pointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_window = window;

    m_lib.itemClassId = qint16(ingItemClassID);
    m_lib.connString = strRemoteCnStr;
    m_lib.userId = UserID;
    m_lib.userName = username;

    const bool view = blnViewStatus.isValid() && !blnViewStatus.isNull() && blnViewStatus.toBool();
    st.viewStatus = view ? 1 : 0;
    window->setViewStatus(view);
    // Must precede exec(), or an earlier pick would pass for this one.
    st.pickOk = false;

    if (view) {
        window->show();
        window->raise();
    } else {
        window->exec();
    }
}

archive::FrmView *ViewItem::window() const { return m_window.data(); }

}  // namespace zq::garment
