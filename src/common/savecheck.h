#pragma once
// How the windows tell a save whose answer was lost on the way back: found
// saved, a message with the bill's number; not found yet (the server not
// reachable again), a box over the bill that says it is checking, counts
// down to the next look-up and has a button to look at once, and after a
// while one to check later. A save left to be checked later, or whose
// look-up the server refused for good, is kept on the PC (its key and what
// was on screen) and its fate told at the next connection to its account
// set. A scoped action waiting on the server past a moment shows a busy
// pointer and a small notice ("正在保存……", db::setSaveWait). Installed once
// by the program; the commit path itself decides (see db::Transaction).

#include "core/error.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace zq::common {

void installSaveChecks();

// The saves kept on this PC, not yet told (for the settings' owner only).
int keptSaveCount();
// A save raised as undecided and kept on this PC (its fate told later).
bool isKeptSave(const Error &e);

// The box of one wait: closes itself when the countdown ends or a button is
// pressed; Esc and the close button do nothing, there being no other answer
// to give. With `offerLater` it also has 稍后核实.
class SaveCheckWait : public QDialog {
    Q_OBJECT
public:
    SaveCheckWait(const QString &status, int attempt, int seconds, bool offerLater = false, QWidget *parent = nullptr);
    void reject() override {}
    int secondsLeft() const { return m_left; }
    QPushButton *checkNow() const { return m_button; }
    // Null unless offered.
    QPushButton *checkLater() const { return m_later; }
    bool laterChosen() const { return m_laterChosen; }

private:
    void tick();
    QLabel *m_countdown = nullptr;
    QPushButton *m_button = nullptr;
    QPushButton *m_later = nullptr;
    QTimer *m_timer = nullptr;
    int m_left = 0;
    bool m_laterChosen = false;
};

}  // namespace zq::common
