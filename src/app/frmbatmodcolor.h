#pragma once
// Batch colour change: renames a colour in the colour rows of bills, orders
// and stock balances of the open month on, for one style number or (after a
// question) for all, in one transaction, merging rows the new name makes
// twins. Managers and holders of the product archive's change right only.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::app {

// "商品档案 — 修改": colour names belong to the product archive.
inline constexpr const char *ColourChangeRight = "B42";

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
