/*
 * Adds a user-defined product field or changes the caption of an existing one, depending on the id
 * passed to init. Without a positive id, cmdOk_Click creates the field and its label variable in
 * one transaction and stays open for the next field; with one, it updates the caption and closes.
 * Database work runs inside retryOnLock with a transaction made in the callback, so the callbacks
 * must be fit to run more than once.
 */
#include "products/frmSelfItem.h"

#include "archive/classfields.h"
#include "archive/definitions.h"
#include "core/error.h"
#include "db/connection.h"
#include "products/module.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zq::products {

frmSelfItem::frmSelfItem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelfItem"));
    setWindowTitle(QStringLiteral("项目属性"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmbDataType = new QComboBox(this);
    cmbDataType->setObjectName(QStringLiteral("cmbDataType"));
    // The index is cast straight to archive::UserFieldKind when a field is added, so the entries
    // must keep the order of that enumeration.
    cmbDataType->addItems({QStringLiteral("文本型"), QStringLiteral("数值型"), QStringLiteral("日期型"), QStringLiteral("逻辑型")});
    cmdOk = ui::namedButton(this, "cmdOk", "保存(&S)");
    cmdExit = ui::namedButton(this, "cmdExit", "取消(&C)");
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("项目名称："), this), 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(cmdOk, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("数据类型："), this), 1, 0);
    grid->addWidget(cmbDataType, 1, 1);
    grid->addWidget(cmdExit, 1, 2);
    resize(ui::twipsToPixels(6600), ui::twipsToPixels(1830));
    txtName->installEventFilter(this);
    cmbDataType->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmSelfItem::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSelfItem::init(int lngInterID, const QString &strName)
{
    m_interId = lngInterID;
    // An id of 0 or less leaves the dialog in its adding state. For an existing field the type is
    // locked, because saving then writes FFieldDesc and nothing else.
    if (m_interId <= 0) return;
    txtName->setText(strName);
    cmbDataType->setEnabled(false);
}

void frmSelfItem::cmdOk_Click()
{
    const QString caption = txtName->text();
    if (caption.isEmpty()) {
        ui::MsgBox(QStringLiteral("名称不能为空！"), ui::mb::Information);
        txtName->setFocus();
        return;
    }
    try {
        db::Connection cn(GetConnString());
        if (m_interId > 0) {
            bool taken = false;
            retryOnLock([&] {
                db::Transaction tx(cn);
                // The check and the update share one transaction. taken is assigned afresh on
                // every run, so a repeated run does not see an old answer, and the message waits
                // until the callback and its transaction object are gone.
                taken = archive::captionTaken(cn, 4, caption, m_interId);
                if (taken) return;
                cn.Execute(QStringLiteral("update t_ItemDetail set FFieldDesc = ? where FInterID = ?"), {caption, m_interId});
                tx.markSave();
                tx.commit();
            });
            if (taken) {
                ui::MsgBox(QStringLiteral("项目名称不允许重复！"), ui::mb::Information);
                txtName->setFocus();
                return;
            }
            accept();
            return;
        }
        // A name is used up even when the field cannot be added.
        const QString name = archive::userFieldName(m_clock(), m_counter++, true);
        retryOnLock([&] {
            db::Transaction tx(cn);
            const archive::NewField added =
                archive::addUserField(cn, 4, archive::UserFieldKind(cmbDataType->currentIndex()), caption, name);
            // The field is also a variable barcode labels can print.
            cn.Execute(QStringLiteral("delete from barcode_fieldname where FVarName = ?"), {added.fieldName});
            cn.Execute(QStringLiteral("insert into barcode_fieldname (FVarCaption, FVarName) values (?, ?)"),
                       {QLatin1Char('<') + caption + QLatin1Char('>'), added.fieldName});
            tx.markSave();
            tx.commit();
        });
        // Adding does not close the dialog: the caption is cleared and the chosen type kept for
        // the next field.
        txtName->clear();
        txtName->setFocus();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        // The duplicate is recognised by its message text. If that wording changes where the error
        // is raised, the focus no longer returns to the name.
        if (e.description() == QStringLiteral("项目名称不允许重复！")) txtName->setFocus();
    }
}

bool frmSelfItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves from the name to the type, or straight to the save button when init has
            // locked the type. The cast gives both branches of the conditional the common type
            // QWidget.
            if (watched == txtName) (cmbDataType->isEnabled() ? static_cast<QWidget *>(cmbDataType) : cmdOk)->setFocus();
            if (watched == cmbDataType) cmdOk->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::products
