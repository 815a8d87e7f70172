#pragma once
// How the windows tell a save whose answer was lost on the way back: found
// saved, a message with the bill's number; not found yet (the server not
// reachable again), a box over the bill that says it is checking, counts
// down to the next look-up and has a button to look at once. Installed once
// by the program; the commit path itself decides (see db::Transaction).

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace zq::common {

void installSaveChecks();

// The box of one wait: closes itself when the countdown ends or the button
// is pressed; Esc and the close button do nothing, there being no third
// answer to give.
class SaveCheckWait : public QDialog {
    Q_OBJECT
public:
    SaveCheckWait(const QString &status, int attempt, int seconds, QWidget *parent = nullptr);
    void reject() override {}
    int secondsLeft() const { return m_left; }
    QPushButton *checkNow() const { return m_button; }

private:
    void tick();
    QLabel *m_countdown = nullptr;
    QPushButton *m_button = nullptr;
    QTimer *m_timer = nullptr;
    int m_left = 0;
};

}  // namespace zq::common
