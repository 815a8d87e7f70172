#pragma once
// The hourglass pointer for the length of a scope: set on construction,
// restored on leaving the scope, also when an error leaves it.

namespace zq::ui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // Puts the normal pointer back early (before a message box, say).
    void restore();

private:
    bool m_active = true;
};

}  // namespace zq::ui
