/*
 * Renumbers the records of one class to five code widths chosen by the user, or only rebuilds the
 * class's group numbers. The constructor builds the window and loads the class list; both buttons
 * then go through chosenClass, which looks the class up again and checks the right before anything
 * is changed. During a renumbering the progress callback lets Qt handle events, so m_running is
 * the shared guard: it stops a second start and keeps the dialog from closing until the run has
 * ended.
 */
#include "archive/frmGenNumber.h"

#include "archive/classfields.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/renumber.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

// One width entry: its label, its preset text, the message shown when it is too small, and the
// smallest width accepted.
struct WidthBox {
    const char *label, *initial, *refusal;
    int minimum;
};
// The order matters. Index i also selects txtLen[i], and cmdOk_Click stores entries 0 to 3 as
// group widths and entry 4 as the detail width.
const WidthBox WidthBoxes[5] = {
    {"一级分类代码位数：", "2", "一级分类代码长度必须大于0！", 1},
    {"二级分类代码位数：", "2", "二级分类代码长度必须大于0！", 1},
    {"三级分类代码位数：", "2", "三级分类代码长度必须大于0！", 1},
    {"四级分类代码位数：", "2", "四级分类代码长度必须大于0！", 1},
    {"档案明细代码位数：", "3", "明细代码长度必须大于1！", 2},
};

}  // namespace

frmGenNumber::frmGenNumber(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmGenNumber"));
    setWindowTitle(QStringLiteral("重新生成档案代码"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("档案类别："), cmbItem);
    for (int i = 0; i < 5; ++i) {
        // The presets are plain digits, so Latin-1 is enough; the labels and refusals hold Chinese
        // text and have to be read as UTF-8.
        txtLen[i] = new QLineEdit(QString::fromLatin1(WidthBoxes[i].initial), this);
        txtLen[i]->setObjectName(QStringLiteral("txtLen%1").arg(i + 1));
        txtLen[i]->setAlignment(Qt::AlignCenter);
        form->addRow(QString::fromUtf8(WidthBoxes[i].label), txtLen[i]);
    }

    lblTip = new QLabel(QStringLiteral("正在生成……"), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setVisible(false);
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setVisible(false);

    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdExit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    Command1 = new QPushButton(QStringLiteral("生成分类代码"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(lblTip);
    box->addWidget(pBar);
    box->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(380, 300)));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(cmdOk, &QPushButton::clicked, this, &frmGenNumber::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmGenNumber::cmdExit_Click);
    connect(Command1, &QPushButton::clicked, this, &frmGenNumber::Command1_Click);

    // Comes last, because it fills cmbItem and may show a message box over the finished window.
    Form_Load();
}

frmGenNumber::frmGenNumber(QWidget *parent) : frmGenNumber(commonLibrary(), parent) {}

// Clears the list first, so it can be called again without doubling entries. When reading fails,
// the reason is shown and the dialog still opens, with whatever entries were added before the
// error.
void frmGenNumber::Form_Load()
{
    cmbItem->clear();
    try {
        db::Connection cn(m_lib.connString);
        for (const ClassEntry &c : readClasses(cn)) cmbItem->addItem(c.name, c.id);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    if (cmbItem->count() > 0) cmbItem->setCurrentIndex(0);
}

// Finds the class by the shown name in the database, not by the id kept in the list, so a class
// that was removed or renamed since the list was filled is noticed. A missing class is reported by
// raising an error, which both callers catch and show. The right's key joins B, the class id and
// 2: class 4 gives B42.
int frmGenNumber::chosenClass()
{
    db::Connection cn(m_lib.connString);
    const auto cls = classNamed(cn, cmbItem->currentText());
    if (!cls) zq::raise(QStringLiteral("档案类别“%1”不存在！").arg(cmbItem->currentText()));
    // The right is the chosen class's, not the one the browser shows.
    m_lib.CheckRight(QStringLiteral("B%1%2").arg(cls->id).arg(2));
    return cls->id;
}

// Switches the guard, the controls and the progress display together. The width boxes stay
// enabled, which doesn't affect a run, as their values have been read by then.
void frmGenNumber::setRunning(bool running)
{
    m_running = running;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdOk, cmdExit, Command1, cmbItem}) w->setEnabled(!running);
    lblTip->setVisible(running);
    pBar->setVisible(running);
}

void frmGenNumber::cmdOk_Click()
{
    // Events are handled during a run, so this handler could be entered again while the first call
    // is still on the stack.
    if (m_running) return;
    // 1: the widths, each at least its minimum.
    RenumberWidths widths;
    for (int i = 0; i < 5; ++i) {
        const double value = vb::Val(txtLen[i]->text());
        // The entry is tested before it is rounded: a detail width of 1.6 is refused, although it
        // would round to 2.
        if (value < WidthBoxes[i].minimum) {
            ui::MsgBox(QString::fromUtf8(WidthBoxes[i].refusal), ui::mb::Information);
            txtLen[i]->setFocus();
            return;
        }
        const int width = int(vb::Round(value));
        if (i < 4)
            widths.group[i] = width;
        else
            widths.detail = width;
    }

    ui::WaitCursor wait;
    try {
        // Done before setRunning, so that a class that can't be used is refused without the
        // progress bar appearing.
        const int cls = chosenClass();
        setRunning(true);
        pBar->setRange(0, RenumberPasses);
        pBar->setValue(0);
        QCoreApplication::processEvents();
        renumberClassCodes(m_lib, cls, widths, [this](const QString &tip, int pass) {
            lblTip->setText(tip);
            // pass counts from 1 and the bar shows finished passes: when pass 3 begins it stands
            // at 2. The full value is set only after renumberClassCodes has returned.
            pBar->setValue(pass - 1);
            QCoreApplication::processEvents();
        });
    } catch (const Error &e) {
        // Also reached when chosenClass raised before the run began; setting the idle state again
        // does no harm then.
        setRunning(false);
        wait.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    pBar->setValue(RenumberPasses);
    // The guard must be off before accept closes the dialog, and the controls are usable again
    // should it be shown once more.
    setRunning(false);
    wait.restore();
    ui::MsgBox(QStringLiteral("重新生成代码完成！"), ui::mb::Information);
    accept();
}

// Changes group numbers only and reads none of the width boxes. The dialog stays open afterwards,
// so a renumbering can follow.
void frmGenNumber::Command1_Click()
{
    if (m_running) return;
    ui::WaitCursor wait;
    try {
        const int cls = chosenClass();
        ItemData(m_lib).UpdateGroupNumber(cls, 0, 0);
    } catch (const Error &e) {
        wait.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    wait.restore();
    ui::MsgBox(QStringLiteral("OK"), ui::mb::Information);
}

void frmGenNumber::cmdExit_Click() { reject(); }

// A run lets the window handle events; it is not closed under it.
void frmGenNumber::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the close button arrive here without a close event, so closeEvent alone wouldn't hold
// the dialog open during a run.
void frmGenNumber::reject()
{
    if (!m_running) QDialog::reject();
}

}  // namespace zq::archive
