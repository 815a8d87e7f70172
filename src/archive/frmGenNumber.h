#pragma once
// "重新生成档案代码": renumbers every record of a chosen class level by level
// to the widths the user sets, in one transaction; a second button only
// rebuilds the group path columns of the class. Shown modally by the
// archive browser, which reloads its list afterwards.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zq::archive {

class Library;

class frmGenNumber : public QDialog {
    Q_OBJECT
public:
    explicit frmGenNumber(Library &library, QWidget *parent = nullptr);
    explicit frmGenNumber(QWidget *parent = nullptr);

    void Form_Load();
    void cmdOk_Click();
    void cmdExit_Click();
    void Command1_Click();

    bool running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // The class chosen in the list, after the modify right on it; 0 when
    // refused or missing (the reason has been shown).
    int chosenClass();
    void setRunning(bool running);

    Library &m_lib;
    bool m_running = false;

    QComboBox *cmbItem = nullptr;
    QLineEdit *txtLen[5] = {};   // txtLen1 … txtLen5
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *lblTip = nullptr;
    QProgressBar *pBar = nullptr;
};

}  // namespace zq::archive
