#pragma once
// "下载资料": the offline counter takes the main account set's archives,
// products, barcodes, colours, members, categories, sizes, users, rights,
// settings and receipt templates, whole or what changed since its last
// download (see offlinedownload.h).

#include "exchange/offlinewindow.h"

class QRadioButton;

namespace zq::exchange {

class frmDownLoad_SameAccount : public OfflineLinkWindow {
    Q_OBJECT
public:
    explicit frmDownLoad_SameAccount(QWidget *parent = nullptr);

    QRadioButton *optDown[2] = {nullptr, nullptr};  // 0 "差异下载", 1 "完整下载"
    QLabel *lblCaption = nullptr;

protected:
    void runWith(const QString &mainConnString) override;
    void setRunning(bool running) override;
};

}  // namespace zq::exchange
