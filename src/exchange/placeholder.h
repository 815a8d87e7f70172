#pragma once
// Stand-in for an exchange window not built yet: it says so plainly when it
// opens (nothing was sent or received) and closes, so nothing may look like
// an exchange that took place. Goes when the last window is built.

#include <QDialog>
#include <QString>

class QLabel;

namespace zq::exchange {

class HeadOfficeExchange : public QDialog {
    Q_OBJECT
protected:
    HeadOfficeExchange(const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();

    QLabel *lblTip = nullptr;
    bool m_loaded = false;
};

}  // namespace zq::exchange
