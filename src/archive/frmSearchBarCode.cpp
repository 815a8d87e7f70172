#include "archive/frmSearchBarCode.h"

#include "ui/msgbox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace zq::archive {

frmSearchBarCode::frmSearchBarCode(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("多条码搜索"));
    auto *form = new QFormLayout(this);
    txtBarCode = new QLineEdit(this);
    form->addRow(QStringLiteral("条码"), txtBarCode);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmSearchBarCode::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void frmSearchBarCode::setBarCode(const QString &code) { txtBarCode->setText(code); }

void frmSearchBarCode::cmdOK_Click()
{
    if (txtBarCode->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入条码！"), ui::mb::Information);
        return;
    }
    m_ok = true;
    accept();
}

Condition frmSearchBarCode::QuerySql() const
{
    return {QStringLiteral("t2.FItemID in (select FItemID from t_icitem_barcode where FBarCode = ?)"),
            {txtBarCode->text().trimmed()}};
}

}  // namespace zq::archive
