/*
 * Asks for a position, a text and a run of codes, and has extendArchive insert the text into the
 * code or the name of the records in that run. init has to come before the dialog is shown,
 * because it stores the run and the class and calls Form_Load, which binds the two lookup boxes to
 * that class. cmdOK_Click then checks the entries, asks for confirmation and does the change in
 * one transaction. Isok turns true only after the commit, and the opener can rely on that to know
 * whether its list is out of date.
 */
#include "archive/frmExtend.h"

#include "archive/codeextend.h"
#include "archive/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zq::archive {

frmExtend::frmExtend(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmExtend"));
    setWindowTitle(QStringLiteral("扩展档案"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    optRange[0] = new QRadioButton(QStringLiteral("扩展代码"), this);
    optRange[1] = new QRadioButton(QStringLiteral("扩展名称"), this);
    for (int i = 0; i < 2; ++i) optRange[i]->setObjectName(QStringLiteral("optRange_%1").arg(i));
    // Names are the preset. The two buttons share one parent, so Qt keeps exactly one of them
    // checked, and cmdOK_Click needs to look at optRange[0] alone.
    optRange[1]->setChecked(true);

    txtPosition = new ui::SuperTextbox(QStringLiteral("在第几位后插入："), this);
    txtPosition->setObjectName(QStringLiteral("txtPosition"));
    Label1 = new QLabel(QStringLiteral("(小数点也算一位)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue"));
    txtValue = new ui::SuperTextbox(QStringLiteral("插入内容："), this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtFromItem = new ui::SuperTextbox(QStringLiteral("起始代码："), this);
    txtFromItem->setObjectName(QStringLiteral("txtFromItem"));
    txtToItem = new ui::SuperTextbox(QStringLiteral("截止代码："), this);
    txtToItem->setObjectName(QStringLiteral("txtToItem"));
    for (ui::SuperTextbox *box : {txtFromItem, txtToItem}) box->setShowType(1);

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *modes = new QHBoxLayout;
    modes->addWidget(optRange[0]);
    modes->addWidget(optRange[1]);
    modes->addStretch();
    auto *position = new QHBoxLayout;
    position->addWidget(txtPosition, 1);
    position->addWidget(Label1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(modes);
    box->addLayout(position);
    box->addWidget(txtValue);
    box->addWidget(txtFromItem);
    box->addWidget(txtToItem);
    box->addLayout(buttons);
    // The layout must be complete here, as sizeHint is computed from it. The centring below uses
    // rect(), so it has to follow the fixing of the size.
    setFixedSize(sizeHint().expandedTo(QSize(400, 240)));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(cmdOK, &QPushButton::clicked, this, &frmExtend::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmExtend::cmdExit_Click);
}

frmExtend::frmExtend(QWidget *parent) : frmExtend(commonLibrary(), parent) {}

// Unlike the constructor, this knows the class, so the lookup boxes are bound only from here. It
// may be called again for another run, since Form_Load overwrites the boxes and the result flag.
void frmExtend::init(const QString &fromNumber, const QString &toNumber, int itemClassID)
{
    m_from = fromNumber;
    m_to = toNumber;
    m_itemClassId = itemClassID;
    Form_Load();
}

QString frmExtend::RemoteCnstr() const { return m_lib.connString; }

void frmExtend::Form_Load()
{
    bindLookupBoxes(m_lib, m_itemClassId, {txtFromItem, txtToItem});
    txtFromItem->setText(m_from);
    txtToItem->setText(m_to);
    // Cleared on each load, so that a dialog used twice doesn't report the success of its earlier
    // run.
    m_isOk = false;
}

void frmExtend::cmdOK_Click()
{
    // 1-3: what the user entered.
    const QString positionText = txtPosition->text();
    // The conversion to int cuts a fraction off, so 2.7 counts as 2. With position 2, the text X
    // turns 0105 into 01X05.
    int position = int(vb::Val(positionText));
    // Zero, negative and unreadable entries all end as 0, which means in front of the first
    // character. That is easily entered by mistake, so it needs an explicit yes, with No as the
    // default button.
    if (position <= 0) {
        position = 0;
        if (ui::MsgBox(QStringLiteral("插入位置为0，是否在首位插入，是否继续？"),
                       ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes)
            return;
    }
    // Not trimmed, unlike the two codes below: a blank is a valid text to insert, while a code of
    // blanks only counts as missing.
    const QString insertText = txtValue->text();
    if (insertText.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入要插入的字符！"), ui::mb::Information);
        txtValue->SetFocus();
        return;
    }
    const QString from = txtFromItem->text().trimmed();
    const QString to = txtToItem->text().trimmed();
    if (from.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择起始代码！"), ui::mb::Information);
        txtFromItem->SetFocus();
        return;
    }
    if (to.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择截止代码！"), ui::mb::Information);
        txtToItem->SetFocus();
        return;
    }

    // 4: the user confirms what is about to change.
    const bool codes = optRange[0]->isChecked();
    const QString question = QStringLiteral("您现在将要扩展代码“") + from + QStringLiteral("——") + to +
                             QStringLiteral("”的档案资料，\n在") +
                             (codes ? QStringLiteral("代码") : QStringLiteral("名称")) + QStringLiteral("的第") +
                             positionText + QStringLiteral("位后面插入“") + insertText + QStringLiteral("”，是否继续？");
    if (ui::MsgBox(question, ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes) return;

    // 5-9: the class table and t_Item in one transaction.
    ui::WaitCursor wait;
    try {
        // The connection and the transaction are created inside the lambda, so that a repeated
        // attempt starts with fresh ones and not with the remains of the attempt that met the
        // lock.
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            db::Transaction tx(cn);
            extendArchive(cn, m_itemClassId, codes ? ExtendColumn::Number : ExtendColumn::Name, position, insertText,
                          from, to);
            tx.markSave();
            tx.commit();
        });
    } catch (const Error &e) {
        // The normal cursor has to be back before the message box waits for the user. The dialog
        // stays open with its entries, and Isok stays false.
        wait.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    m_isOk = true;
    wait.restore();
    ui::MsgBox(QStringLiteral("更新成功！"), ui::mb::Information);
    accept();
}

void frmExtend::cmdExit_Click() { reject(); }

}  // namespace zq::archive
