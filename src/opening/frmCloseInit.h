#pragma once
// "关闭初始化": closes the initialisation, or opens it again when it is
// closed. InitSatus is 1 closed, 0 open: the state read at opening until a
// close or reopen succeeds.

#include <QDialog>

class QLabel;
class QPushButton;

namespace zq::opening {

class frmCloseInit : public QDialog {
    Q_OBJECT
    Q_PROPERTY(short InitSatus READ InitSatus)
public:
    // Reads the settings; a failure there is raised to the caller.
    explicit frmCloseInit(QWidget *parent = nullptr);

    short InitSatus() const { return m_status; }

    void cmdCloseInit_Click();

    QLabel *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblPeriod = nullptr;
    QPushButton *cmdCloseInit = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    bool m_isClosed = false;
    short m_status = 0;
};

}  // namespace zq::opening
