#include "reportframe/criteriadialog.h"

#include "db/recordset.h"
#include "ui/button.h"
#include "ui/msgbox.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QPushButton>

namespace zq::reportframe {

CriteriaButtons setUpCriteriaDialog(QDialog *dialog, const QString &name, const QString &caption, QLayout *content,
                                    bool buttonsBeside)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    CriteriaButtons b{ui::namedButton(dialog, "cmdOK", "确定(&O)"), ui::namedButton(dialog, "cmdExit", "取消(&C)")};
    b.ok->setDefault(true);
    auto *buttons = buttonsBeside ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    if (!buttonsBeside) buttons->addStretch();
    buttons->addWidget(b.ok);
    buttons->addWidget(b.exit);
    if (buttonsBeside) buttons->addStretch();
    auto *outer = buttonsBeside ? static_cast<QBoxLayout *>(new QHBoxLayout(dialog)) : new QVBoxLayout(dialog);
    outer->addLayout(content, 1);
    outer->addLayout(buttons);
    QObject::connect(b.exit, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QDateEdit *criteriaDateBox(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

bool knownSupplier(const QString &connString, const QString &name)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select 1 from t_Supplier where FName = ? limit 1"), connString, {name});
    if (!rs.Eof()) return true;
    ui::MsgBox(QStringLiteral("“供应商”中的“%1”不存在！").arg(name), ui::mb::Information);
    return false;
}

}  // namespace zq::reportframe
