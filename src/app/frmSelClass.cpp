/*
 * Lets the operator pick the work shift from a list and remembers the choice for the next time.
 * The constructor builds the dialog and ends with Form_Load, which fills the list and preselects a
 * shift. Confirming stores the name in the dialog and in the settings; the caller reads OK and
 * ClassName after the dialog has closed.
 */
#include "app/frmSelClass.h"

#include "app/appdata.h"
#include "app/module1.h"
#include "core/error.h"
#include "settings/settings.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::app {

frmSelClass::frmSelClass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelClass"));
    setWindowTitle(QStringLiteral("选择班次"));
    auto *label = new QLabel(QStringLiteral("收银班次："), this);
    label->setObjectName(QStringLiteral("Label1"));
    cmbClass = new QComboBox(this);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    cmbClass->setEditable(false);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cmbClass, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(row);
    box->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmSelClass::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSelClass::cmdExit_Click);
    Form_Load();
}

void frmSelClass::Form_Load()
{
    // No handler: a list that cannot be read reaches the caller, which then
    // opens no counter.
    cmbClass->addItems(data::shiftNames(GetConnString()));
    // The shift this PC opened the counter with last, while it exists; else
    // the last of the list, so the box never opens blank.
    const int last = cmbClass->findText(settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"),
                                                             QStringLiteral(".ClassName"), {}));
    // With an empty list count() - 1 is -1, which selects nothing; cmdOK_Click then refuses to go
    // on.
    cmbClass->setCurrentIndex(last >= 0 ? last : cmbClass->count() - 1);
}

void frmSelClass::cmdOK_Click()
{
    if (cmbClass->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择班次！"), ui::mb::Exclamation);
        cmbClass->setFocus();
        return;
    }
    m_className = cmbClass->currentText();
    // The same key that Form_Load reads. The name is kept rather than the position, so the shift
    // is found again after the list has changed.
    settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"), QStringLiteral(".ClassName"), m_className);
    m_ok = true;
    accept();
}

// Escape and the window's close button go to reject without passing here; m_ok is then still false
// from its start value.
void frmSelClass::cmdExit_Click()
{
    m_ok = false;
    reject();
}

}  // namespace zq::app
