#pragma once
// 上传业务单据: the store's unsent bills sent to the head office at once, and
// before them, until it has gone once, the store's opening stock.

#include "common/headoffice.h"

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zq::exchange {

class CopyAnimation;

class frmUpLoad : public QDialog {
    Q_OBJECT
public:
    explicit frmUpLoad(QWidget *parent = nullptr);

    QFrame *Frame2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    QProgressBar *pBar = nullptr;
    CopyAnimation *PlayAvi = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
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
