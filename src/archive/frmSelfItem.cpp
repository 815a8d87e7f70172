/*
 * Lets the user add fields to a class or change one existing field in the same dialog; the row id
 * given to init decides which, through modifying(). The first showing runs Form_Load, which fills
 * the type list and reads the stored flags. OK checks the caption and then either updates the row
 * and closes, or adds a field and stays open for the next one. Database errors end in a message
 * box, with the dialog still open and the typed text kept.
 */
#include "archive/frmSelfItem.h"

#include "archive/classfields.h"
#include "archive/definitions.h"
#include "archive/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zq::archive {

namespace {
// The list in the order of UserFieldKind.
const char *const DataTypes[] = {"文本型", "数值型", "日期型", "逻辑型"};
}  // namespace

// Builds and wires the widgets without touching the database, so the dialog can be constructed
// before init names the class and row. The library is held by reference and must outlive the
// dialog.
frmSelfItem::frmSelfItem(Library &library, QWidget *parent)
    : QDialog(parent), m_lib(library), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmSelfItem"));
    setWindowTitle(QStringLiteral("项目属性"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = new QLabel(QStringLiteral("项目名称："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    Label2 = new QLabel(QStringLiteral("数据类型："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbDataType = new QComboBox(this);
    cmbDataType->setObjectName(QStringLiteral("cmbDataType"));
    Check1 = new QCheckBox(QStringLiteral("参与生成简码"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    chkMustInput = new QCheckBox(QStringLiteral("出库验单必录项"), this);
    chkMustInput->setObjectName(QStringLiteral("chkMustInput"));
    chkShowInReport = new QCheckBox(QStringLiteral("显示在报表中"), this);
    chkShowInReport->setObjectName(QStringLiteral("chkShowInReport"));
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Enter moves between the boxes; only 确定 itself confirms.
    for (QPushButton *b : {cmdOK, cmdExit}) {
        // QDialog makes its push buttons auto-default, so without this Enter in a child that
        // ignores the key would press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cmbDataType, 1, 1);
    auto *checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(chkMustInput);
    checks->addWidget(chkShowInReport);
    checks->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(checks);
    box->addLayout(buttons);
    // The layout's own hint wins where it is larger: a hint of 520 x 160 gives a fixed size of 520
    // x 171.
    setFixedSize(sizeHint().expandedTo(QSize(488, 171)));

    txtName->installEventFilter(this);
    cmbDataType->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelfItem::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSelfItem::cmdExit_Click);
    // clicked fires for the user's clicks but not for setChecked, so filling the boxes in
    // Form_Load does not write the flags straight back. toggled would do so.
    connect(chkMustInput, &QCheckBox::clicked, this, &frmSelfItem::chkMustInput_Click);
    connect(chkShowInReport, &QCheckBox::clicked, this, &frmSelfItem::chkShowInReport_Click);
}

frmSelfItem::frmSelfItem(QWidget *parent) : frmSelfItem(commonLibrary(), parent) {}

// Changes no widget itself; clearing m_loaded makes the next showing run Form_Load again for the
// new target.
void frmSelfItem::init(int itemClassID, int interID, const QString &caption)
{
    m_itemClassId = itemClassID;
    m_interId = interID;
    m_caption = caption;
    m_loaded = false;
}

void frmSelfItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events also arrive when a minimised window is restored; the check keeps such an event
    // from overwriting text already typed.
    if (!m_loaded) Form_Load();
}

void frmSelfItem::Form_Load()
{
    m_loaded = true;
    cmbDataType->clear();
    for (const char *t : DataTypes) cmbDataType->addItem(QString::fromUtf8(t));
    cmbDataType->setCurrentIndex(0);
    // eventFilter reads this enabled state too, and sends Enter past the list when it is off.
    cmbDataType->setEnabled(!modifying());
    // The short-code choice is part of the column name and cannot change.
    Check1->setVisible(!modifying());
    if (modifying()) txtName->setText(m_caption);
    try {
        db::Connection cn(m_lib.connString);
        FieldFlags flags;
        // flags lives outside the lambda so that the result outlasts it; the boxes change only
        // after the read has succeeded.
        retryOnLock([&] { flags = readFieldFlags(cn, m_interId); });
        chkMustInput->setChecked(flags.mustInputForCheck);
        chkShowInReport->setChecked(flags.showInReport);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Leads Enter from the name to the type list and from there to OK, or straight from the name to OK
// when the list is disabled. Returning true consumes the key, so neither the box nor the dialog
// sees it. The event type has to be checked before the cast to QKeyEvent.
bool frmSelfItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtName) {
                if (cmbDataType->isEnabled())
                    cmbDataType->setFocus();
                else
                    cmdOK->setFocus();
                return true;
            }
            if (watched == cmbDataType) {
                cmdOK->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// In modify mode a flag is stored as soon as its box is clicked.
void frmSelfItem::storeFlagsNow()
{
    // In add mode there is no row to write to yet; cmdOK_Click reads the boxes when the field is
    // made.
    if (!modifying()) return;
    try {
        db::Connection cn(m_lib.connString);
        retryOnLock([&] {
            // Both flags are written together, so a click on one box also stores the other's
            // present state. Cancelling afterwards does not take the write back.
            writeFieldFlags(cn, m_interId, {chkMustInput->isChecked(), chkShowInReport->isChecked()});
        });
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmSelfItem::chkMustInput_Click() { storeFlagsNow(); }
void frmSelfItem::chkShowInReport_Click() { storeFlagsNow(); }

void frmSelfItem::cmdOK_Click()
{
    // The trimmed text is what gets checked, stored and signalled, so a caption of spaces alone
    // counts as empty.
    const QString caption = txtName->text().trimmed();
    if (caption.isEmpty()) {
        ui::MsgBox(QStringLiteral("名称不能为空！"), ui::mb::Information);
        txtName->setFocus();
        return;
    }
    const FieldFlags flags{chkMustInput->isChecked(), chkShowInReport->isChecked()};
    try {
        db::Connection cn(m_lib.connString);
        bool taken = false;
        retryOnLock([&] { taken = captionTaken(cn, m_itemClassId, caption, m_interId); });
        if (taken) {
            ui::MsgBox(QStringLiteral("项目名称不允许重复！"), ui::mb::Information);
            txtName->setFocus();
            return;
        }
        if (modifying()) {
            retryOnLock([&] {
                // The transaction is opened inside the lambda, so a repeated run would begin with
                // a fresh one.
                db::Transaction tx(cn);
                updateFieldCaption(cn, m_interId, caption, flags);
                tx.markSave();
                tx.commit();
            });
            // Emitted after the commit, so a listener that reads the table finds the new caption
            // there.
            emit ModifySuccess(caption);
            accept();
            return;
        }

        // A name is used up even when the column cannot be added, so the
        // next attempt makes another one.
        const int kind = qBound(0, cmbDataType->currentIndex(), 3);
        const QString fieldName = userFieldName(m_clock(), m_nameCounter++, Check1->isChecked());
        NewField added;
        retryOnLock([&] {
            db::Transaction tx(cn);
            added = addUserField(cn, m_itemClassId, UserFieldKind(kind), caption, fieldName, flags.showInReport,
                                 flags.mustInputForCheck);
            tx.markSave();
            tx.commit();
        });
        // Reports the column name and row id that addUserField returned. The dialog then stays
        // open with only the name cleared, so type and check boxes carry over to the next field.
        emit AddSuccess(caption, cmbDataType->itemText(kind), added.fieldName, added.interId);
        txtName->clear();
        txtName->setFocus();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmSelfItem::cmdExit_Click() { reject(); }

}  // namespace zq::archive
