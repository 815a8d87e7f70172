/*
 * Shows the window of the data move and runs the move on the GUI thread. Index 0 is the export
 * side and index 1 the import side in every paired control, and side() turns one index of boxes
 * into the Side that the account listing, the run and the saving all take. Entering an account box
 * asks that server for its account sets; the start button packs the boxes into RunOptions and
 * hands them to runDataMove. The callbacks given to the run pump the event loop, so handlers can
 * be entered while it is under way, and m_running is what holds off a second start or a close.
 */
#include "frmImportBill.h"

#include "core/error.h"
#include "ui/dateedit.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace zq::datamove {

frmImportBill::frmImportBill(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmImportBill"));
    setWindowTitle(QStringLiteral("前后台数据迁移工具"));
    // 7590 by 5520 twips.
    resize(506, 368);

    auto *left = new QVBoxLayout;
    const QString frames[2] = {QStringLiteral("导出设置"), QStringLiteral("导入设置")};
    const QString accounts[2] = {QStringLiteral("导出帐套："), QStringLiteral("导入帐套：")};
    for (int i = 0; i < 2; ++i) {
        Frame1[i] = new QGroupBox(frames[i], this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        auto *box = new QVBoxLayout(Frame1[i]);
        txtServer[i] = new ui::SuperTextbox(QStringLiteral("服务器名称："), Frame1[i]);
        txtUser[i] = new ui::SuperTextbox(QStringLiteral("登录用户："), Frame1[i]);
        txtPwd[i] = new ui::SuperTextbox(QStringLiteral("登录密码："), Frame1[i]);
        txtPwd[i]->setPasswordChar(QStringLiteral("*"));
        txtAccount[i] = new ui::SuperTextbox(accounts[i], Frame1[i]);
        txtServer[i]->setObjectName(QStringLiteral("txtServer_%1").arg(i));
        txtUser[i]->setObjectName(QStringLiteral("txtUser_%1").arg(i));
        txtPwd[i]->setObjectName(QStringLiteral("txtPwd_%1").arg(i));
        txtAccount[i]->setObjectName(QStringLiteral("txtAccount_%1").arg(i));
        for (auto *w : {txtServer[i], txtUser[i], txtPwd[i], txtAccount[i]}) box->addWidget(w);
        left->addWidget(Frame1[i]);
        // The index is captured by value because the lambda outlives the loop variable.
        connect(txtAccount[i], &ui::SuperTextbox::GotFocus, this, [this, i] { accountBoxEntered(i); });
    }
    txtItem = new QLabel(QStringLiteral("Brivane软件>>>"), this);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    left->addWidget(txtItem);
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setRange(0, 100);
    pBar->setValue(0);
    left->addWidget(pBar);

    auto *right = new QVBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("开始迁移"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdexit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdexit->setObjectName(QStringLiteral("cmdexit"));
    right->addWidget(cmdOK);
    right->addWidget(cmdexit);
    Frame2 = new QGroupBox(QStringLiteral("指定单据"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *range = new QGridLayout(Frame2);
    opt[0] = new QRadioButton(QStringLiteral("导入全部单据"), Frame2);
    opt[1] = new QRadioButton(QStringLiteral("只导入以下日期段"), Frame2);
    opt[0]->setObjectName(QStringLiteral("opt_0"));
    opt[1]->setObjectName(QStringLiteral("opt_1"));
    // With this button checked the date range stays unset, which runDataMove takes as all bills.
    opt[0]->setChecked(true);
    Label1 = new QLabel(QStringLiteral("从"), Frame2);
    Label2 = new QLabel(QStringLiteral("到"), Frame2);
    auto *from = new ui::DateEdit(QDate::currentDate(), Frame2);
    auto *to = new ui::DateEdit(QDate::currentDate(), Frame2);
    from->setCaption(QStringLiteral("起始日期"));
    to->setCaption(QStringLiteral("截止日期"));
    dtpFromDate = from;
    dtpToDate = to;
    dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
    dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
    for (auto *d : {dtpFromDate, dtpToDate}) d->setCalendarPopup(true);
    range->addWidget(opt[0], 0, 0, 1, 2);
    range->addWidget(opt[1], 1, 0, 1, 2);
    range->addWidget(Label1, 2, 0);
    range->addWidget(dtpFromDate, 2, 1);
    range->addWidget(Label2, 3, 0);
    range->addWidget(dtpToDate, 3, 1);
    right->addWidget(Frame2);
    chkAll = new QCheckBox(QStringLiteral("重新导入全部档案资料"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    right->addWidget(chkAll);
    lblContents = new QLabel(movedContents(), this);
    lblContents->setObjectName(QStringLiteral("lblContents"));
    lblContents->setWordWrap(true);
    right->addWidget(lblContents);
    right->addStretch(1);

    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 3);
    main->addLayout(right, 2);

    QWidget *order[] = {txtServer[0], txtUser[0], txtPwd[0], txtAccount[0], txtServer[1], txtUser[1],
                        txtPwd[1],    txtAccount[1], chkAll, cmdOK, cmdexit, dtpFromDate, opt[0], opt[1], dtpToDate};
    // Each call places one widget behind its predecessor, so the pairs must be linked from front
    // to back to form a single chain.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(cmdOK, &QPushButton::clicked, this, &frmImportBill::cmdOK_Click);
    connect(cmdexit, &QPushButton::clicked, this, &QWidget::close);

    // loadSides returns both sides before a box is touched, so an error leaves the boxes as built
    // and the window still opens for typing.
    try {
        const Sides s = loadSides();
        const Side *sides[] = {&s.from, &s.to};
        for (int i = 0; i < 2; ++i) {
            txtServer[i]->setText(sides[i]->server);
            txtUser[i]->setText(sides[i]->user);
            txtPwd[i]->setText(sides[i]->password);
            txtAccount[i]->setText(sides[i]->account);
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // Starting in the server box rather than an account box keeps the window from querying a
    // server as it opens.
    txtServer[0]->SetFocus();
}

Side frmImportBill::side(int index) const
{
    return {txtServer[index]->text(), txtUser[index]->text(), txtPwd[index]->text(), txtAccount[index]->text()};
}

bool frmImportBill::refillAccounts(int index)
{
    // Checked before m_listedFor is written, so a request turned away here isn't recorded as
    // answered, and the next entry into that box asks again.
    if (m_listing) return false;
    const Side s = side(index);
    // Recorded before the query, so a login that failed isn't tried again on each entry into the
    // account box, only after the server, user or password has changed.
    m_listedFor[index] = QStringList{s.server, s.user, s.password};
    // Holds until the function returns, catch block included, so focus moves caused by
    // processEvents, the message box or SetFocus can't start a nested listing.
    const QScopedValueRollback listing(m_listing, true);
    try {
        // The names are fetched before the old list is cleared; if the server can't be reached,
        // the former entries stay.
        const QStringList names = accountNames(s);
        txtAccount[index]->Clear();
        for (const QString &name : names) txtAccount[index]->AddItem(name);
        return true;
    } catch (const Error &e) {
        // Keys typed while the server was asked go where they were typed,
        // into the account box, before the message and the server box take
        // the focus.
        QCoreApplication::processEvents();
        ui::MsgBox(e.description(), ui::mb::Information);
        txtServer[index]->SetFocus();
        txtServer[index]->editor()->selectAll();
        return false;
    }
}

void frmImportBill::accountBoxEntered(int index)
{
    const Side s = side(index);
    // The account name is left out of the comparison, as it doesn't affect the list. Before the
    // first listing the stored list has no elements and so differs even from three blank boxes,
    // which means the first entry asks.
    if (m_listedFor[index] == QStringList{s.server, s.user, s.password}) return;
    refillAccounts(index);
}

// Calls must come in pairs: override cursors stack in Qt, so each true needs exactly one false to
// bring the normal cursor back.
void frmImportBill::setRunning(bool running)
{
    m_running = running;
    cmdOK->setEnabled(!running);
    cmdexit->setEnabled(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmImportBill::cmdOK_Click()
{
    if (m_running) return;
    // The range is read only when it is chosen; then it is the range shown.
    if (opt[1]->isChecked() && !ui::refuseImpossibleDates(this)) return;
    RunOptions o;
    o.full = chkAll->isChecked();
    // One day is moved by giving the same date twice, since both ends count.
    if (opt[1]->isChecked()) {
        o.fromDate = dtpFromDate->date();
        o.toDate = dtpToDate->date();
    }
    o.status = [this](const QString &text) {
        txtItem->setText(text);
        QCoreApplication::processEvents();
    };
    o.progress = [this](int value, int max) {
        // A max of zero or less keeps the previous maximum. The value is capped because
        // QProgressBar ignores one beyond its range: with a maximum of 40, a value of 55 shows as
        // 40 instead of leaving the bar where it stood.
        if (max > 0) pBar->setMaximum(max);
        pBar->setValue(qMin(value, pBar->maximum()));
        QCoreApplication::processEvents();
    };
    // Both sides are copied before the run, so typing handled by processEvents meanwhile doesn't
    // change where data is read or written.
    const Side from = side(0), to = side(1);
    setRunning(true);
    try {
        const RunResult r = runDataMove(from, to, o);
        // Reset before any message, so the box appears with the normal cursor, and before close(),
        // which closeEvent would otherwise ignore.
        setRunning(false);
        if (r.refused) {
            ui::MsgBox(r.refused->message, ui::mb::Exclamation);
            // The window stays open after a refusal, with the focus on the account box the message
            // is about.
            txtAccount[r.refused->side]->SetFocus();
            return;
        }
    } catch (const Error &e) {
        setRunning(false);
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    ui::MsgBox(QStringLiteral("迁移数据完成！"), ui::mb::Information);
    close();
}

void frmImportBill::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Going through the button makes Escape do nothing during a run, because click() has no
        // effect on a disabled button.
        cmdexit->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmImportBill::closeEvent(QCloseEvent *event)
{
    // The run is one transaction of the import side: it finishes or fails
    // as a whole, so the window waits for it.
    if (m_running) {
        event->ignore();
        return;
    }
    if (!m_saved) {
        // Set before saving, so a further close event, even one arriving while the error message
        // is open, doesn't save again. A failed save is reported but doesn't keep the window open.
        m_saved = true;
        try {
            saveSides({side(0), side(1)});
        } catch (const Error &e) {
            ui::MsgBox(e.description(), ui::mb::Information);
        }
    }
    event->accept();
}

}  // namespace zq::datamove
