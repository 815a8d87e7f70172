#pragma once
// "整单折扣": one discount rate, in percent, for every line of a bill.

#include "core/currency.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::bills {

class frmBillZkRate : public QDialog {
    Q_OBJECT
public:
    explicit frmBillZkRate(QWidget *parent = nullptr);

    // True when a rate from 1 to 100 was confirmed.
    bool OK() const { return m_ok; }
    Currency ZkRate() const { return m_rate; }

    void cmdOK_Click();

    QLineEdit *txtZkRate = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_ok = false;
    Currency m_rate;
};

}  // namespace zq::bills
