#pragma once
// Removes the bills of the account set dated before a chosen day of the
// current accounting month, after a full backup of the account set.

#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace zq::app {

class frmClearData : public QDialog {
    Q_OBJECT
public:
    explicit frmClearData(QWidget *parent = nullptr);

    // The file the last run backed up to; empty before a backup was made.
    QString lastBackupFile() const { return m_backupFile; }

public slots:
    void cmdOK_Click();
    void cmdExit_Click();
    void dtpDate_Change();

private:
    // True when the answer was lost and the key found the clearing done.
    bool ClearData();

    QLabel *Label1 = nullptr;
    QDateEdit *dtpDate = nullptr;
    QLabel *lblDate = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *chkClsBal = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    QString m_backupFile;
};

}  // namespace zq::app
