#pragma once
// 上传业务单据: the store's unsent bills sent to the head office at once, and
// before them, until it has gone once, the store's opening stock.

#include "common/headoffice.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace zq::exchange {

class CopyPanel;

class frmUpLoad : public QDialog {
    Q_OBJECT
public:
    explicit frmUpLoad(QWidget *parent = nullptr);

    CopyPanel *Frame2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblPar = nullptr;

    void Form_Load();
    void cmdOK_Click();
    // The opening stock to the head office's store `hoStockId`, with its own
    // messages; UpLoadInitDataOk "1" once it is there.
    void UpLoadInitData(int hoStockId);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void backToIdle();

    common::HeadOfficeLink m_link;
    QString m_server;
    bool m_loaded = false;
    bool m_running = false;
};

}  // namespace zq::exchange
