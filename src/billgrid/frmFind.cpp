#include "billgrid/frmFind.h"

#include "ui/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zq::billgrid {

frmFind::frmFind(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("标记货号"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("货号等于："), this), 0, 0);
    m_txtProductNo = new QLineEdit(this);
    m_txtProductNo->setObjectName(QStringLiteral("txtProductNo"));
    layout->addWidget(m_txtProductNo, 0, 1, 1, 2);
    auto *note = new QLabel(QStringLiteral("注：表格中找到的货号将标记▲号，红色表示"), this);
    layout->addWidget(note, 1, 0, 1, 3);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(ok, 2, 1);
    layout->addWidget(cancel, 2, 2);
    connect(ok, &QPushButton::clicked, this, &frmFind::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmFind::cmdCancel_Click);
}

void frmFind::cmdOK_Click()
{
    if (m_txtProductNo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入查找货号！"), ui::mb::Information);
        m_txtProductNo->setFocus();
        return;
    }
    m_productNo = m_txtProductNo->text();
    m_ok = true;
    accept();
}

void frmFind::cmdCancel_Click()
{
    m_ok = false;
    reject();
}

}  // namespace zq::billgrid
