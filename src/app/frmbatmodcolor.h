#pragma once
// Batch colour change: renames a colour in the colour rows of bills, orders
// and stock balances, for one style number or (after a question) for all.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::app {

class frmbatmodcolor : public QDialog {
    Q_OBJECT
public:
    explicit frmbatmodcolor(QWidget *parent = nullptr);

    void cmdOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtProductNo = nullptr;
    QLineEdit *txtOldColor = nullptr;
    QLineEdit *txtNewColor = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
};

}  // namespace zq::app
