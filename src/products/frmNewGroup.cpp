/*
 * Lets the user pick a category from a ctlGroup tree and keeps its id for the caller. The
 * constructor builds the dialog and loads the categories; after it closes, the caller reads Isok
 * and then NewGroupID.
 */
#include "products/frmNewGroup.h"

#include "core/error.h"
#include "products/ctlGroup.h"
#include "products/module.h"
#include "ui/button.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::products {

frmNewGroup::frmNewGroup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewGroup"));
    setWindowTitle(QStringLiteral("指定新的类别"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 10));
    ItemGroup = new ctlGroup(this);
    ItemGroup->setObjectName(QStringLiteral("ItemGroup"));
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto *buttons = ui::buttonRow({cmdOK, cmdExit});
    auto *box = new QVBoxLayout(this);
    box->addWidget(ItemGroup, 1);
    box->addLayout(buttons);
    resize(360, 420);
    // The id is copied at the moment of confirming. Browsing the categories and then cancelling
    // leaves it at 0.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_ok = true;
        m_groupId = ItemGroup->GroupID();
        accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    // Caught here, so a failed load shows a message and the dialog still opens.
    try {
        ItemGroup->Load(GetConnString());
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

}  // namespace zq::products
