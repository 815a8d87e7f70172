#include "archive/frmMoveGroup.h"

#include "archive/groupchoice.h"
#include "archive/atvitem.h"
#include "archive/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zq::archive {

frmMoveGroup::frmMoveGroup(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmMoveGroup"));
    setWindowTitle(QStringLiteral("指定新的类别"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    setFont(f);

    ItemGroup = new atvItem(this);
    ItemGroup->setObjectName(QStringLiteral("ItemGroup"));
    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addWidget(ItemGroup, 1);
    box->addLayout(buttons);
    setFixedSize(360, 420);

    connect(cmdOk, &QPushButton::clicked, this, &frmMoveGroup::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMoveGroup::cmdExit_Click);
}

frmMoveGroup::frmMoveGroup(QWidget *parent) : frmMoveGroup(commonLibrary(), parent) {}

void frmMoveGroup::init(int itemClassID, bool changeGroup)
{
    m_itemClassId = itemClassID;
    m_changeGroup = changeGroup;
    m_loaded = false;
}

void frmMoveGroup::setItemClassID(int itemClassID)
{
    m_itemClassId = itemClassID;
    m_loaded = false;
}

void frmMoveGroup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) Form_Load();
}

void frmMoveGroup::Form_Load()
{
    m_loaded = true;
    m_isOk = false;
    try {
        int cls = m_itemClassId, user = m_lib.userId;
        QString conn = m_lib.connString;
        ItemGroup->InitTree(cls, conn, {}, {}, true, user);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmMoveGroup::cmdOk_Click()
{
    m_newGroupId = ItemGroup->GroupID();
    // A group node's tag is its class table, ".", and its code.
    m_newGroupNumber = m_newGroupId ? ItemGroup->SelectedNode().Tag.section(QLatin1Char('.'), 1) : QString();
    bool refused = false;
    try {
        db::Connection cn(m_lib.connString);
        retryOnLock([&] { refused = hasSubGroups(cn, m_itemClassId, m_newGroupNumber); });
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    if (refused) {
        ui::MsgBox(QStringLiteral("操作失败，目标分类存在下级分组，\n系统不允许分组与明细资料存在同一级别！"),
                   ui::mb::Exclamation);
        return;
    }
    m_isOk = true;
    accept();
}

void frmMoveGroup::cmdExit_Click()
{
    m_isOk = false;
    reject();
}

}  // namespace zq::archive
