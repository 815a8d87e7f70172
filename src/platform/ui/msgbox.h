#pragma once
// Message and input boxes with the platform's button, icon and answer
// numbers, and a hook through which tests see every message and answer it
// without a real dialog.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zq {
class Error;
}

namespace zq::ui {

namespace mb {
// Buttons (low bits).
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
// Icons.
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
// Which button is the default one.
constexpr int DefaultButton1 = 0;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
// Answers.
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;

constexpr int buttonsOf(int style) { return style & 0x0F; }
constexpr int iconOf(int style) { return style & 0xF0; }
constexpr int defaultOf(int style) { return style & 0xF00; }
}  // namespace mb

// The title a box gets when the caller gives none.
inline const QString &defaultMsgBoxTitle()
{
    static const QString title = QStringLiteral("提示");
    return title;
}

// While one lives, the boxes shown are about `window`, which is being
// closed by the program's exit: the first brings it to the front, each goes
// over it, and a question names it (its title first), so that with several
// windows open the clerk sees which window 是 or 否 is for.
class AskingAbout {
public:
    explicit AskingAbout(QWidget *window);
    ~AskingAbout();
    AskingAbout(const AskingAbout &) = delete;
    AskingAbout &operator=(const AskingAbout &) = delete;

private:
    QPointer<QWidget> m_outer;
    bool m_outerRaised = false;
};

// Shows a modal message box over the active window (or the window asked
// about, above) and returns the answer
// (mb::OK, mb::Yes …). `buttons` adds up a button set, an icon and a default
// button. Esc answers Cancel where the box has one, No on a Yes/No box and
// OK on an OK box.
int MsgBox(const QString &prompt, int buttons = mb::OKOnly, const QString &title = {});

// How many boxes with only an OK button (notices, refusals: no question)
// have been shown so far; a caller compares two readings to learn whether
// a step had something to say.
int noticesShown();

// Asks for one line of text. Cancel returns an empty text and sets
// *cancelled (when given); OK sets it false.
QString InputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {},
                 bool *cancelled = nullptr);

// The common catch of a window: the error's description in an information box.
void showError(const zq::Error &error, const QString &title = {});
// The one answer to a typed number that does not parse, naming its field.
// With the text typed: a number that has more decimals than a figure keeps
// (or lies beyond its range) says so, which "非法的数字格式" does not.
void refuseNumber(const QString &caption, const QString &typed = {});
// The one answer to a typed date that is none, naming its field and
// quoting the text ("进货日期“2026-02-30”不是有效的日期！"), as the date
// boxes refuse theirs; a caption's closing colon is left out.
void refuseDate(const QString &caption, const QString &typed);

// Answers for the answer list of the buttons a box shows, in order (e.g.
// YesNoCancel gives Yes, No, Cancel); the default answer of a style.
QList<int> answersOf(int buttons);
int defaultAnswer(int buttons);

// Test hook. While installed no dialog is shown: each box is recorded and
// answered from the queue, or by its default button (OK with the default text
// for an input box) once the queue is empty.
class MsgBoxHook {
public:
    struct Message {
        QString prompt;
        int buttons = 0;      // whole style word: buttons + icon + default
        QString title;        // as shown, the default title filled in
        int answer = 0;       // mb::OK … mb::No
        bool input = false;   // an InputBox
        QString text;         // what an InputBox returned
        QPointer<QWidget> over;   // the window it was shown over
    };

    static void install();
    static void uninstall();
    static bool installed();

    // Queues the answer of the next message box.
    static void enqueue(int answer);
    // Queues the text (OK) or a cancel for the next input box.
    static void enqueueInput(const QString &text);
    static void enqueueInputCancel();

    // Every box shown since the last clear, oldest first.
    static const QList<Message> &messages();
    static Message last();
    // Forgets the record and any answers still queued.
    static void clear();
};

}  // namespace zq::ui
