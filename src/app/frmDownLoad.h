#pragma once
// The exchange windows with the head office, shown modally from the main
// window: frmDownLoad (master data and dispatch bills from the head office;
// also at start and at exit while a head office is linked), frmUpLoad (the
// store's bills to the head office) and the offline counter's pair
// frmDownLoad_SameAccount / frmUpLoad_SameAccount.
//
// What they do now: without link settings they say "请先进行参数设置！" and
// open the settings dialog; with them they count down five seconds, reach
// the head-office database named by the settings and report whether it
// answered. They cannot be closed while that runs.

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

namespace zq::app {

class HeadOfficeExchange : public QDialog {
    Q_OBJECT
public:
    enum class Direction { Download, Upload };

    bool finished() const { return m_done; }
    // Runs the exchange at once (the end of the countdown).
    void RunExchange();

protected:
    HeadOfficeExchange(Direction direction, const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void Form_Load();
    void Timer1_Timer();
    void finish();

    Direction m_direction;
    QLabel *lblTip = nullptr;
    QTimer *Timer1 = nullptr;
    int m_count = 5;
    bool m_loaded = false;
    bool m_done = false;
    QString m_hoConnString;
};

class frmDownLoad : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmDownLoad(QWidget *parent = nullptr);
};

class frmUpLoad : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmUpLoad(QWidget *parent = nullptr);
};

class frmDownLoad_SameAccount : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmDownLoad_SameAccount(QWidget *parent = nullptr);
};

class frmUpLoad_SameAccount : public HeadOfficeExchange {
    Q_OBJECT
public:
    explicit frmUpLoad_SameAccount(QWidget *parent = nullptr);
};

}  // namespace zq::app
