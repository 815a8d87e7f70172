#pragma once
// The two dialogs the count entry window opens for its freeze: moving the
// saved counts to another freeze of the same store, and confirming the
// result as gain and loss bills.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace zq::stocktake {

class frmNewBackName : public QDialog {
    Q_OBJECT
public:
    explicit frmNewBackName(QWidget *parent = nullptr);

    QComboBox *cmbOld = nullptr;
    QComboBox *cmbNew = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdexit = nullptr;

    void init(int interId, const QString &backName);
    bool isok() const { return m_ok; }
    void cmdok_Click();

private:
    int m_interId = 0;
    bool m_ok = false;
};

class frmGenPdBill : public QDialog {
    Q_OBJECT
public:
    explicit frmGenPdBill(QWidget *parent = nullptr);

    QDateEdit *txtDate = nullptr;
    QRadioButton *opt[2] = {nullptr, nullptr};
    QPushButton *cmdok = nullptr;
    QPushButton *cmdexit = nullptr;

    void setBackName(const QString &name) { m_backName = name; }
    bool OK() const { return m_ok; }
    // Books the bills; a refusal is shown and the dialog stays open.
    void cmdok_Click();

private:
    QString m_backName;
    bool m_ok = false;
};

}  // namespace zq::stocktake
