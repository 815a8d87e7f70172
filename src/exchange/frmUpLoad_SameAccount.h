#pragma once
// "上传销售单": the offline counter sends its bills to the main account set.

#include "exchange/offlinewindow.h"

namespace zq::exchange {

class frmUpLoad_SameAccount : public OfflineLinkWindow {
    Q_OBJECT
public:
    explicit frmUpLoad_SameAccount(QWidget *parent = nullptr);

protected:
    void runWith(const QString &mainConnString) override;
};

}  // namespace zq::exchange
