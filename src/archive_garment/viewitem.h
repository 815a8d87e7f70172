#pragma once
// ZqItem_Ikpo.ViewItem: the garment build's entry to the archive browser.
// ShowItem opens the browser on one item class (0: the whole archive),
// modeless to browse and maintain records, or modal to pick one; the pick
// is read back through Isok, ItemNumber, ItemName and ItemID. Callers pass
// the class, the account connection, the view flag and their user.

#include "archive/viewitem.h"

#include <QPointer>
#include <QVariant>

namespace zq::archive { class FrmView; }

namespace zq::garment {

using archive::EditMode;

class ViewItem : public archive::ViewItemBase {
    Q_OBJECT

public:
    explicit ViewItem(QObject *parent = nullptr);
    ~ViewItem() override;

    // A missing view flag opens the modal pick window; any true value the
    // modeless browser, which outlives this object. A missing user is 0.
    Q_INVOKABLE void ShowItem(int ingItemClassID, const QString &strRemoteCnStr, const QVariant &blnViewStatus = {},
                              int UserID = 0, const QString &username = {});

    // The window of the last ShowItem while it is open.
    archive::FrmView *window() const;

private:
    QPointer<archive::FrmView> m_window;
};

}  // namespace zq::garment
