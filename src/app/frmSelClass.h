#pragma once
// The work-shift choice before the counter opens: the distinct shift names
// of t_ClassName; a confirmed choice sets OK and ClassName. The names are
// read while the dialog is made: a failure throws zq::Error to the caller.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;

namespace zq::app {

class frmSelClass : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString ClassName READ ClassName)
public:
    explicit frmSelClass(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    QString ClassName() const { return m_ok ? m_className : QString(); }

    void Form_Load();
    void cmdOK_Click();
    void cmdExit_Click();

private:
    QComboBox *cmbClass = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    bool m_ok = false;
    QString m_className;
};

}  // namespace zq::app
