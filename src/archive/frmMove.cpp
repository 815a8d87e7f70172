#include "archive/frmMove.h"

#include "archive/codeshift.h"
#include "archive/library.h"
#include "core/error.h"
#include "ui/msgbox.h"
#include "ui/superadjust.h"
#include "ui/supertextbox.h"
#include "ui/waitcursor.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zq::archive {

frmMove::frmMove(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmMove"));
    setWindowTitle(QStringLiteral("代码位置调整"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    txtFromItem = new ui::SuperTextbox(QStringLiteral("起始代码："), this);
    txtFromItem->setObjectName(QStringLiteral("txtFromItem"));
    txtToItem = new ui::SuperTextbox(QStringLiteral("截止代码："), this);
    txtToItem->setObjectName(QStringLiteral("txtToItem"));
    for (ui::SuperTextbox *box : {txtFromItem, txtToItem}) box->setShowType(1);   // a picked record shows its code
    txtBits = new ui::SuperAdjust(QStringLiteral("移动位数："), -1000, 1000, this);
    txtBits->setObjectName(QStringLiteral("txtBits"));
    txtBits->setCentered(true);

    Label1 = new QLabel(QStringLiteral("注意：该方法仅适用于采用数字编码的方式，如果       采用字母编码，请不要采用此功能！"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: red"));

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addWidget(txtFromItem);
    box->addWidget(txtToItem);
    box->addWidget(txtBits);
    box->addWidget(Label1);
    box->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(380, 220)));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(cmdOK, &QPushButton::clicked, this, &frmMove::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMove::cmdExit_Click);
}

frmMove::frmMove(QWidget *parent) : frmMove(commonLibrary(), parent) {}

void frmMove::init(int itemClassID, const QString &fromNumber, const QString &toNumber)
{
    m_itemClassId = itemClassID;
    m_from = fromNumber;
    m_to = toNumber;
    Form_Load();
}

QString frmMove::RemoteCnstr() const { return m_lib.connString; }

void frmMove::Form_Load()
{
    bindLookupBoxes(m_lib, m_itemClassId, {txtFromItem, txtToItem});
    txtFromItem->setText(m_from);
    txtToItem->setText(m_to);
    m_isOk = false;
    m_firstActivation = true;
}

void frmMove::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_firstActivation) {
        m_firstActivation = false;
        txtBits->SetFocus();
    }
}

void frmMove::cmdOK_Click()
{
    ui::WaitCursor wait;
    try {
        MoveNumberPosition mover(m_lib);
        mover.Move(m_itemClassId, txtFromItem->text().trimmed(), txtToItem->text().trimmed(),
                   qint16(txtBits->Value()));
    } catch (const Error &e) {
        wait.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    wait.restore();
    m_isOk = true;
    ui::MsgBox(QStringLiteral("操作成功！"), ui::mb::Information);
    accept();
}

void frmMove::cmdExit_Click() { reject(); }

}  // namespace zq::archive
