/*
 * Connects the data layer's handling of a save whose connection broke to windows and to the user's
 * settings. installSaveChecks registers the callbacks through which the rest is reached. While the
 * outcome is unknown, SaveCheckWait counts down to the next look or lets the cashier put it off.
 * keepSave writes an undecided save as one settings entry; checkKept, run for a later connection,
 * looks such entries up, reports the decided ones and deletes them. g_keptLock guards the settings
 * section, and g_keptCount spares a connection the reading when nothing is kept.
 */
#include "common/savecheck.h"

#include "db/connection.h"
#include "db/savescope.h"
#include "settings/settings.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace zq::common {

namespace {

// Seconds between two look-ups while the server cannot be reached.
constexpr int CheckEvery = 5;
// A kept key older than this may have been pruned from the account set
// (kept a week there): its absence then proves nothing.
constexpr int KeptDaysAtMost = 6;

// Where the kept saves are: the user's settings file, readable by its owner alone.
const QString &keptApp()
{
    static const QString app = QStringLiteral("ZqSaveCheck");
    return app;
}
const QString &keptSection()
{
    static const QString section = QStringLiteral("Kept");
    return section;
}

// -1 until the settings were read; then how many are kept.
std::atomic<int> g_keptCount{-1};
QMutex g_keptLock;

// Each field written here is read back by name in decodeKept, so a new field needs a line in both.
QString encodeKept(const db::UndecidedSave &s)
{
    const QJsonObject o{{QStringLiteral("key"), s.key},
                        {QStringLiteral("kind"), s.kind},
                        {QStringLiteral("interId"), s.interId},
                        {QStringLiteral("billNo"), s.billNo},
                        {QStringLiteral("server"), s.server},
                        {QStringLiteral("database"), s.database},
                        {QStringLiteral("pid"), s.sessionPid},
                        {QStringLiteral("start"), s.sessionStart},
                        {QStringLiteral("secret"), s.sessionSecret},
                        {QStringLiteral("lostAt"), s.lostAt.toString(Qt::ISODate)},
                        {QStringLiteral("screen"), s.screen}};
    // One line of plain characters, whatever the screen held.
    return QString::fromLatin1(QJsonDocument(o).toJson(QJsonDocument::Compact).toBase64());
}

bool decodeKept(const QString &text, db::UndecidedSave &s)
{
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromBase64(text.toLatin1())).object();
    s.key = o.value(QStringLiteral("key")).toString();
    // Damaged text decodes to an empty object and ends here. The key is the one field an entry
    // cannot do without; the others become 0, an empty text or an invalid time when missing.
    if (s.key.isEmpty()) return false;
    s.kind = o.value(QStringLiteral("kind")).toInt();
    s.interId = o.value(QStringLiteral("interId")).toInt();
    s.billNo = o.value(QStringLiteral("billNo")).toString();
    s.server = o.value(QStringLiteral("server")).toString();
    s.database = o.value(QStringLiteral("database")).toString();
    s.sessionPid = o.value(QStringLiteral("pid")).toInt();
    s.sessionStart = o.value(QStringLiteral("start")).toString();
    s.sessionSecret = o.value(QStringLiteral("secret")).toString();
    s.lostAt = QDateTime::fromString(o.value(QStringLiteral("lostAt")).toString(), Qt::ISODate);
    s.screen = o.value(QStringLiteral("screen")).toString();
    return true;
}

const QString &keptNote()
{
    static const QString note = QStringLiteral("单据已记在本机，下次连接帐套时核实并告知是否已保存。");
    return note;
}

// The entry is named by the save's key, so keeping the same save twice leaves one entry. The note
// returned here is what isKeptSave looks for in an error's description.
QString keepSave(const db::UndecidedSave &s)
{
    QMutexLocker lock(&g_keptLock);
    settings::SaveSetting(keptApp(), keptSection(), s.key, encodeKept(s));
    // Counted again from the settings, so that a count of 0 no longer makes checkKept return
    // early.
    g_keptCount = int(settings::GetAllSettings(keptApp(), keptSection()).size());
    return QStringLiteral("\n\n") + keptNote();
}

QString when(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Looks up the saves kept for the server and account set of
// `connectionString` and tells the cashier each one decided.
void checkKept(const QString &connectionString)
{
    // A quick way out without the lock or the settings. The count starts at -1, so the first call
    // goes on and reads them.
    if (g_keptCount == 0) return;
    QMutexLocker lock(&g_keptLock);
    const QList<QPair<QString, QString>> kept = settings::GetAllSettings(keptApp(), keptSection());
    g_keptCount = int(kept.size());
    if (kept.isEmpty()) return;
    const QString place = db::keptSavePlace(connectionString);
    QStringList told;
    for (const auto &[key, text] : kept) {
        db::UndecidedSave s;
        if (!decodeKept(text, s)) {
            // An entry that cannot be read can never be decided; left in place, it would be met
            // again at later connections.
            settings::DeleteSetting(keptApp(), keptSection(), key);
            continue;
        }
        // Saves of another server or account set stay kept until a connection is made there. This
        // test comes before the one for age, so an overdue save is also reported only at its own
        // place.
        if (s.server + QLatin1Char('/') + s.database != place) continue;
        const QString bill = s.billNo.isEmpty() ? QStringLiteral("%1 保存的单据").arg(when(s.lostAt)) : s.billNo;
        // daysTo counts dates, not hours: a save lost on the 1st is still looked up on the 7th and
        // given up on the 8th. Without a valid time the look-up is made anyway.
        if (s.lostAt.isValid() && s.lostAt.daysTo(QDateTime::currentDateTime()) > KeptDaysAtMost) {
            told << QStringLiteral("%1：已过核实的期限，无法再核实是否已保存，请查对单据。").arg(bill);
            settings::DeleteSetting(keptApp(), keptSection(), key);
            continue;
        }
        QString billNo;
        QString why;
        const db::SaveFate fate = db::lookUpKeptSave(connectionString, s, &billNo, &why);
        if (fate == db::SaveFate::Unknown) continue;   // told at a later connection
        if (fate == db::SaveFate::Saved) {
            // The number the look-up found goes before the kept one, which may be empty.
            told << QStringLiteral("%1 已保存。").arg(billNo.isEmpty() ? bill : billNo);
        } else {
            QString line = QStringLiteral("未保存：%1没有保存，可以再次保存。").arg(bill);
            if (!s.screen.isEmpty()) line += QStringLiteral("当时屏幕上的单据（请照此重新收银）：\n") + s.screen;
            told << line;
        }
        // Reached only once the save is decided; an Unknown one has left the loop body above and
        // keeps its entry.
        settings::DeleteSetting(keptApp(), keptSection(), key);
    }
    g_keptCount = int(settings::GetAllSettings(keptApp(), keptSection()).size());
    // The message box runs an event loop, from which a new connection could call checkKept on this
    // same thread. The mutex is not recursive, so holding it there would block for good.
    lock.unlock();
    if (!told.isEmpty())
        ui::MsgBox(QStringLiteral("保存时与数据库服务器的连接中断、当时未能核实的单据，现已核实：\n\n") + told.join(QStringLiteral("\n\n")),
                   ui::mb::Information);
}

}  // namespace

bool isKeptSave(const Error &e)
{
    // An undecided save counts as kept only with keepSave's note in its description, so the note
    // must reach the error unchanged.
    return db::isUndecidedSave(e) && e.description().contains(keptNote());
}

int keptSaveCount()
{
    QMutexLocker lock(&g_keptLock);
    // Asks the settings, as g_keptCount may still be -1.
    return int(settings::GetAllSettings(keptApp(), keptSection()).size());
}

SaveCheckWait::SaveCheckWait(const QString &status, int attempt, int seconds, bool offerLater, QWidget *parent)
    : QDialog(parent), m_left(seconds)
{
    setObjectName(QStringLiteral("SaveCheckWait"));
    setWindowTitle(QStringLiteral("正在核实是否已保存"));
    // Without a close button the ways out are the buttons, the countdown and Escape.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    QString said = status + QStringLiteral("\n\n单据仍留在屏幕上，请勿重复保存；连接恢复后即可得知是否已保存。");
    if (offerLater)
        said += QStringLiteral("\n也可以按“稍后核实”：单据记在本机，收银可以继续，下次连接时告知是否已保存。");
    auto *text = new QLabel(said, this);
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_button = new QPushButton(QStringLiteral("再次检查"), this);
    m_button->setObjectName(QStringLiteral("checkNow"));
    m_button->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(m_countdown, 1);
    row->addWidget(m_button);
    if (offerLater) {
        m_later = new QPushButton(QStringLiteral("稍后核实"), this);
        m_later->setObjectName(QStringLiteral("checkLater"));
        row->addWidget(m_later);
        connect(m_later, &QPushButton::clicked, this, [this] {
            // Set before accept, because the other button and the countdown accept too and the
            // dialog's result cannot tell them apart.
            m_laterChosen = true;
            accept();
        });
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);
    if (attempt > 1) layout->addWidget(new QLabel(QStringLiteral("已检查 %1 次。").arg(attempt), this));
    connect(m_button, &QPushButton::clicked, this, &QDialog::accept);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &SaveCheckWait::tick);
    m_timer->start();
    m_countdown->setText(QStringLiteral("%1 秒后再次检查……").arg(m_left));
}

void SaveCheckWait::tick()
{
    // With 5 seconds the label runs from 5 down to 1, and the fifth tick closes the dialog just as
    // the check button does.
    if (--m_left <= 0) {
        m_timer->stop();
        accept();
        return;
    }
    m_countdown->setText(QStringLiteral("%1 秒后再次检查……").arg(m_left));
}

namespace {

// The wait of a scoped action past a moment: a busy pointer and a small
// notice over the window, painted while the data layer waits.
void showSaveWait(const QString &doing, bool waiting)
{
    // The QPointer turns null when the window under the notice is destroyed and takes the label
    // with it. The flag is separate because the busy cursor outlives the label: Qt stacks override
    // cursors, so each one set needs exactly one restore.
    static QPointer<QLabel> notice;
    static bool pointer = false;
    if (!waiting) {
        delete notice.data();
        if (pointer) QGuiApplication::restoreOverrideCursor();
        pointer = false;
        return;
    }
    if (!notice) {
        QWidget *over = QApplication::activeWindow();
        notice = new QLabel(doing, over, Qt::ToolTip | Qt::FramelessWindowHint);
        notice->setObjectName(QStringLiteral("SaveWaitNotice"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setMargin(12);
        notice->setFrameStyle(QFrame::Box | QFrame::Plain);
        notice->setAutoFillBackground(true);
        notice->adjustSize();
        // With no active window the notice goes to the middle of the screen.
        const QRect area = over ? over->frameGeometry() : QRect(QPoint(0, 0), notice->screen()->availableSize());
        notice->move(area.center() - notice->rect().center());
        notice->show();
        if (!pointer) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        pointer = true;
    } else if (notice->text() != doing) {
        notice->setText(doing);
    }
    // Painted and kept painted; what the user presses waits for the answer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

}  // namespace

// The callbacks capture onWindowThread by value, since this function has long returned when the
// data layer calls them.
void installSaveChecks()
{
    // Windows only on the thread that has them; elsewhere the wait is a pause.
    auto onWindowThread = [] { return qApp && QThread::currentThread() == qApp->thread(); };
    db::setSaveNotice([onWindowThread](const QString &text) {
        if (onWindowThread()) ui::MsgBox(text, ui::mb::Information);
    });
    db::setSaveCheckWait([onWindowThread](const QString &status, int attempt, int secondsWaited) {
        const db::SaveCheckTimes times = db::saveCheckTimes();
        if (!onWindowThread()) {
            // Nobody can be asked on this thread, so it looks again every five seconds until
            // giveUpAfter is reached.
            if (secondsWaited >= times.giveUpAfter) return db::SaveCheckAnswer::CheckLater;
            QThread::sleep(CheckEvery);
            return db::SaveCheckAnswer::LookAgain;
        }
        // Each look gets a new dialog; the button for later appears once checkLaterAfter seconds
        // have been waited.
        SaveCheckWait wait(status, attempt, CheckEvery, secondsWaited >= times.checkLaterAfter,
                           QApplication::activeWindow());
        wait.exec();
        // The result of exec is not used, so leaving with Escape counts as another look.
        return wait.laterChosen() ? db::SaveCheckAnswer::CheckLater : db::SaveCheckAnswer::LookAgain;
    });
    db::setSaveWait([onWindowThread](const QString &doing, bool waiting) {
        if (onWindowThread()) showSaveWait(doing, waiting);
    });
    // Needs no thread test: keepSave opens no window and takes the lock itself.
    db::setSaveKeeper(keepSave);
    db::setKeptSavesCheck([onWindowThread](const QString &connectionString) {
        // Told to the cashier, so on the window thread.
        if (onWindowThread()) checkKept(connectionString);
    });
}

}  // namespace zq::common
