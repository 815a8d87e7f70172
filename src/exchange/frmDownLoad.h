#pragma once
// 上传下载: the store's exchange with its head office. A count-down of six
// seconds, then the run: the store's unsent bills up, then products,
// dispatch bills and returns, barcodes, colours, categories, sizes and
// split rules down; the date of a completed run kept for the five-day rule.

#include "common/headoffice.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTimer;

namespace zq::exchange {

class CopyPanel;

// The words a run ends with: what went up to the head office and what came
// down ("交互完成：已上传 6 张单据，没有新的进货单。").
QString exchangeSummary(bool uploadDone, int sent, bool openingSent, int stored, int replaced);

class frmDownLoad : public QDialog {
    Q_OBJECT
public:
    explicit frmDownLoad(QWidget *parent = nullptr);

    CopyPanel *Frame2 = nullptr;
    QLabel *lblCaption = nullptr;
    QCheckBox *chkDownLoadAll = nullptr;
    QCheckBox *chkAllBarCode = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    int CountDown = 5;
    bool AllowClose = false;

    // The load: the link read, the count-down armed (or the settings asked
    // for and the window closed).
    void Form_Load();
    // One second of the count-down; the sixth starts the run.
    void Timer2_Timer();
    // The run; started by the count-down only.
    void ExchangeData();
    int DaysSinceLastExchange() const;
    bool running() const { return m_running; }
    // Dispatch bills stored by the last run.
    int dispatchCount() const { return m_dispatched; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fail(const QString &message);
    void closeNow();

    common::HeadOfficeLink m_link;
    QString m_server;   // as resolved for the connection
    bool m_loaded = false;
    bool m_running = false;
    int m_dispatched = 0;
    int m_replaced = 0;
};

}  // namespace zq::exchange
