/*
 * Shows message and input boxes, or answers them from a script while the test hook is installed.
 * MsgBox counts notices, puts the title of the window being closed before a question and picks the
 * owner window, all ahead of the hook check, so a hooked run takes the same path up to the dialog
 * itself. The style word is split by the mb helpers, and answersOf turns its button set into the
 * ordered list that the buttons, the default and the Esc answer derive from. The hook's queues,
 * the notice count and the AskingAbout pair are plain process-wide state without locking.
 */
#include "ui/msgbox.h"

#include "core/error.h"
#include "core/typednumber.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QRegularExpression>
#include <QSpacerItem>
#include <optional>

namespace zq::ui {

namespace {

struct HookState {
    bool installed = false;
    // Message boxes and input boxes draw from separate queues, so a test queues each kind in its
    // own order, however the two interleave.
    QQueue<int> answers;
    QQueue<std::optional<QString>> inputs;   // nullopt: cancel
    QList<MsgBoxHook::Message> messages;
};

HookState &hook()
{
    static HookState s;
    return s;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? defaultMsgBoxTitle() : title;
}

QString buttonText(int answer)
{
    switch (answer) {
    case mb::OK: return QStringLiteral("确定");
    case mb::Cancel: return QStringLiteral("取消");
    case mb::Abort: return QStringLiteral("终止(&A)");
    case mb::Retry: return QStringLiteral("重试(&R)");
    case mb::Ignore: return QStringLiteral("忽略(&I)");
    case mb::Yes: return QStringLiteral("是(&Y)");
    case mb::No: return QStringLiteral("否(&N)");
    }
    return {};
}

QMessageBox::ButtonRole buttonRole(int answer)
{
    switch (answer) {
    case mb::OK:
    case mb::Retry: return QMessageBox::AcceptRole;
    case mb::Cancel: return QMessageBox::RejectRole;
    case mb::Yes: return QMessageBox::YesRole;
    case mb::No: return QMessageBox::NoRole;
    default: return QMessageBox::ActionRole;
    }
}

// The answer Esc (or the close box) gives; 0 where the box has none.
int escapeAnswer(int buttons)
{
    // Abort/Retry/Ignore has neither Cancel nor No and more than one answer, so it yields 0. The
    // answers start at 1, so 0 matches no button in MsgBox and no escape button is set.
    const QList<int> answers = answersOf(buttons);
    if (answers.contains(mb::Cancel)) return mb::Cancel;
    if (answers.contains(mb::No)) return mb::No;
    if (answers.size() == 1) return answers.first();
    return 0;
}

QMessageBox::Icon iconFor(int style)
{
    switch (mb::iconOf(style)) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QList<int> answersOf(int buttons)
{
    switch (mb::buttonsOf(buttons)) {
    case mb::OKCancel: return {mb::OK, mb::Cancel};
    case mb::AbortRetryIgnore: return {mb::Abort, mb::Retry, mb::Ignore};
    case mb::YesNoCancel: return {mb::Yes, mb::No, mb::Cancel};
    case mb::YesNo: return {mb::Yes, mb::No};
    case mb::RetryCancel: return {mb::Retry, mb::Cancel};
    default: return {mb::OK};
    }
}

int defaultAnswer(int buttons)
{
    const QList<int> answers = answersOf(buttons);
    // The default bits are multiples of 256, so the shift gives a list index. YesNoCancel +
    // DefaultButton2 is 3 + 256 = 259: masked 256, index 1, answer No. YesNo + DefaultButton3
    // gives index 2 in a list of two, which falls back to the first answer, Yes.
    const int index = mb::defaultOf(buttons) >> 8;   // 0, 1, 2
    return answers.value(index < answers.size() ? index : 0);
}

namespace {
// Grows for the life of the process; MsgBoxHook::clear does not reset it, so only the difference
// between two readings means something.
int g_notices = 0;

// The window the exit is closing (AskingAbout), and whether a box already
// brought it forward.
QPointer<QWidget> g_askingAbout;
bool g_askingRaised = false;

// The window a box goes over: the one asked about, brought to the front
// before its first box (or a dialog of its own that is active, as its save
// may open), else the active one.
QWidget *boxOwner()
{
    QWidget *w = g_askingAbout;
    QWidget *active = QApplication::activeWindow();
    // The QPointer turns null when the window is destroyed, so a box shown after that, or after
    // the window is hidden, goes over the active window instead.
    if (!w || !w->isVisible()) return active;
    // The flag is set before raising, so one AskingAbout brings its window forward once and later
    // boxes leave the stacking alone.
    if (!g_askingRaised) {
        g_askingRaised = true;
        if (w->isMinimized()) w->showNormal();
        w->raise();
        w->activateWindow();
    }
    // Looks for the asked-about window among the active window's ancestors. A dialog opened from
    // it then owns the box, which would otherwise belong to the window beneath that dialog.
    for (QWidget *p = active ? active->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == w) return active;
    return w;
}

// A question (any box with more than 确定) about a window the exit closes
// names it first.
QString askedAbout(const QString &prompt, int buttons)
{
    QWidget *w = g_askingAbout;
    if (!w || !w->isVisible() || mb::buttonsOf(buttons) == mb::OKOnly) return prompt;
    const QString title = w->windowTitle().trimmed();
    return title.isEmpty() ? prompt : QStringLiteral("“%1”：").arg(title) + prompt;
}
}  // namespace

// Saves the outer pair so that scopes can nest; the destructor puts it back. Scopes must therefore
// end in reverse order of creation, as local objects do. The restored raised flag keeps the outer
// window from being brought forward a second time.
AskingAbout::AskingAbout(QWidget *window) : m_outer(g_askingAbout), m_outerRaised(g_askingRaised)
{
    g_askingAbout = window;
    g_askingRaised = false;
}

AskingAbout::~AskingAbout()
{
    g_askingAbout = m_outer;
    g_askingRaised = m_outerRaised;
}

int noticesShown() { return g_notices; }

int MsgBox(const QString &asked, int buttons, const QString &title)
{
    // The icon bits are masked off first, so a bare mb::Information (64) counts as a notice too,
    // and boxes answered by the hook count as well.
    if (mb::buttonsOf(buttons) == mb::OKOnly) ++g_notices;
    const QString prompt = askedAbout(asked, buttons);
    QWidget *over = boxOwner();
    // Room beside the title text: the window icon and the title bar's buttons.
    constexpr int TitleBarExtra = 120;
    const QString shownTitle = titleOr(title);
    HookState &h = hook();
    if (h.installed) {
        const int answer = h.answers.isEmpty() ? defaultAnswer(buttons) : h.answers.dequeue();
        h.messages.append({prompt, buttons, shownTitle, answer, false, {}, over});
        return answer;
    }

    QMessageBox box(iconFor(buttons), shownTitle, prompt, QMessageBox::NoButton, over);
    // Maps the clicked button back to its answer number, since the result of exec() is not the mb
    // value for buttons added with custom texts.
    QHash<QAbstractButton *, int> answerOf;
    const int escape = escapeAnswer(buttons);
    const int def = defaultAnswer(buttons);
    for (int answer : answersOf(buttons)) {
        QPushButton *b = box.addButton(buttonText(answer), buttonRole(answer));
        answerOf.insert(b, answer);
        if (answer == def) box.setDefaultButton(b);
        if (answer == escape) box.setEscapeButton(b);
    }
    // A short prompt under a longer title: the box is as wide as the title
    // bar needs (its icon and buttons included), so the title is not cut.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        // Measured in bold so that a title bar drawn in bold has room as well: a title 90 pixels
        // wide asks for 210.
        const int wanted = QFontMetrics(titleFont).horizontalAdvance(shownTitle) + TitleBarExtra;
        // The box takes its size from its layout, so the width is forced by a spacer without
        // height in a new last row spanning all columns.
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    // A box closed without a button (only possible where Esc answers) gives
    // the Esc answer.
    return answerOf.value(box.clickedButton(), escape ? escape : def);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText,
                 bool *cancelled)
{
    const QString shownTitle = titleOr(title);
    HookState &h = hook();
    if (h.installed) {
        // Three cases: an empty queue accepts defaultText, a queued text is accepted as it is, and
        // a queued nullopt cancels. Cancelling returns an empty text like accepting an empty one,
        // so only *cancelled tells them apart.
        const std::optional<QString> queued =
            h.inputs.isEmpty() ? std::optional<QString>(defaultText) : h.inputs.dequeue();
        const QString text = queued.value_or(QString());
        h.messages.append({prompt, mb::OKCancel, shownTitle, queued ? mb::OK : mb::Cancel, true,
                           text, boxOwner()});
        if (cancelled) *cancelled = !queued;
        return text;
    }

    QInputDialog dlg(boxOwner());
    dlg.setWindowTitle(shownTitle);
    dlg.setLabelText(prompt);
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(buttonText(mb::OK));
    dlg.setCancelButtonText(buttonText(mb::Cancel));
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (cancelled) *cancelled = !ok;
    return ok ? dlg.textValue() : QString();
}

void showError(const zq::Error &error, const QString &title)
{
    MsgBox(error.description(), mb::Information, title);
}

void MsgBoxHook::install()
{
    hook().installed = true;
}

void MsgBoxHook::uninstall()
{
    // Clearing as well keeps unused answers from reaching the next test. install() clears nothing,
    // so answers queued before it are still used.
    hook().installed = false;
    clear();
}

bool MsgBoxHook::installed()
{
    return hook().installed;
}

void MsgBoxHook::enqueue(int answer)
{
    hook().answers.enqueue(answer);
}

void MsgBoxHook::enqueueInput(const QString &text)
{
    hook().inputs.enqueue(text);
}

void MsgBoxHook::enqueueInputCancel()
{
    hook().inputs.enqueue(std::nullopt);
}

const QList<MsgBoxHook::Message> &MsgBoxHook::messages()
{
    // This is the live list, not a snapshot: later boxes append to it and clear() empties it.
    return hook().messages;
}

MsgBoxHook::Message MsgBoxHook::last()
{
    // With nothing recorded the result has answer 0, which no button gives.
    return hook().messages.isEmpty() ? Message{} : hook().messages.last();
}

void MsgBoxHook::clear()
{
    HookState &h = hook();
    h.answers.clear();
    h.inputs.clear();
    h.messages.clear();
}

void refuseNumber(const QString &caption, const QString &typed)
{
    const QString t = typed.trimmed();
    // Takes plain decimals such as 12, 12. , .5 and -3.25, but not 1,200 or 1e3. Only a text of
    // this shape is worth a specific reason; the rest, and a number for which no reason comes
    // back, get the general message.
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?(\d+\.?\d*|\.\d+)$)"));
    if (!t.isEmpty() && number.match(t).hasMatch()) {
        const QString why = typedNumberRefusal(caption, t);
        if (!why.isEmpty()) {
            MsgBox(why, mb::Information);
            return;
        }
    }
    MsgBox(QStringLiteral("“%1”非法的数字格式！").arg(caption), mb::Information);
}

void refuseDate(const QString &caption, const QString &typed)
{
    // Trimmed first, since a trailing space would hide the colon from the loop, which drops
    // full-width and ASCII colons alike: “日期：” becomes “日期”.
    QString name = caption.trimmed();
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':'))) name.chop(1);
    const QString text = typed.trimmed();
    // Both values go into one arg call, so a %1 or %2 within the caption or the typed text is not
    // taken for a placeholder.
    MsgBox(text.isEmpty() ? QStringLiteral("“%1”不是有效的日期！").arg(name)
                          : QStringLiteral("%1“%2”不是有效的日期！").arg(name, text),
           mb::Exclamation);
}

}  // namespace zq::ui
