#pragma once
// "生成拼音简码": one button that makes the pinyin and wubi short codes of
// the whole archive again, with a progress bar. Shown modally by the
// archive browser.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zq::archive {

class Library;

class frmGenPinyin : public QDialog {
    Q_OBJECT
public:
    // A run works on the library's account set as it is when it starts.
    explicit frmGenPinyin(const Library &library, QWidget *parent = nullptr);

    bool running() const { return m_running; }

public slots:
    void Command1_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setRunning(bool running);

    const Library &m_library;
    bool m_running = false;
    QPushButton *Command1 = nullptr;
    QProgressBar *pBar = nullptr;
    QLabel *lblTip = nullptr;
    QTimer *Timer1 = nullptr;
};

}  // namespace zq::archive
