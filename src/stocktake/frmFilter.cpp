/*
 * Asks for a style number and keeps the answer for the caller to read after the dialog closes. The
 * button and the Enter key both lead to cmdok_Click, which stores the text and accepts; cancelling
 * clears the OK flag and rejects. The window itself searches nothing.
 */
#include "stocktake/frmFilter.h"

#include "ui/msgbox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::stocktake {

frmFilter::frmFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("筛选/查找商品"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSizeF(10.5);
    auto *frame = new QGroupBox(this);
    auto *row = new QHBoxLayout(frame);
    auto *label = new QLabel(QStringLiteral("货号："), frame);
    label->setFont(boxFont);
    txtProductNo = new QLineEdit(frame);
    txtProductNo->setObjectName(QStringLiteral("txtProductNo"));
    txtProductNo->setFont(boxFont);
    row->addWidget(label);
    row->addWidget(txtProductNo, 1);
    cmdok = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdexit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdexit->setObjectName(QStringLiteral("cmdexit"));
    // Neither button may become the dialog's automatic default. Otherwise Enter in the box would
    // click a button as well as emit returnPressed, and the confirmation could run twice.
    cmdok->setAutoDefault(false);
    cmdexit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdexit);
    buttons->addStretch();
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    connect(cmdok, &QPushButton::clicked, this, &frmFilter::cmdok_Click);
    connect(cmdexit, &QPushButton::clicked, this, &frmFilter::cmdexit_Click);
    // Enter in the box confirms as the button does.
    connect(txtProductNo, &QLineEdit::returnPressed, this, &frmFilter::cmdok_Click);
}

void frmFilter::cmdok_Click()
{
    // Only an empty box is refused and the dialog stays open; blanks count as input and are passed
    // on untrimmed.
    if (txtProductNo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入货号！"), ui::mb::Exclamation);
        txtProductNo->setFocus();
        return;
    }
    m_ok = true;
    m_productNo = txtProductNo->text();
    accept();
}

void frmFilter::cmdexit_Click()
{
    m_ok = false;
    reject();
}

}  // namespace zq::stocktake
