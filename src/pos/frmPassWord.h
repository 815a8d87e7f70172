#pragma once
// The cashier's password, asked before the drawer opens from the toolbar.

#include <QDialog>

class QLineEdit;

namespace zq::pos {

class frmPassWord : public QDialog {
    Q_OBJECT
public:
    explicit frmPassWord(QWidget *parent = nullptr);
    bool UnLockOk() const { return m_unlocked; }
    void cmdOK_Click();

private:
    QLineEdit *txtPassWord;
    bool m_unlocked = false;
};

// The toolbar's drawer: the password first, then open.com.
void OpenMoneyBox(QWidget *parent);

}  // namespace zq::pos
