/*
 * Modal prompt for one style number. Confirming stores the typed text and sets the flag before the
 * dialog closes, while cancelling clears the flag, so a caller reads OK() first and ProductNo()
 * only when it is true.
 */
#include "billgrid/frmFind.h"

#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zq::billgrid {

frmFind::frmFind(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("标记货号"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *layout = new QGridLayout(this);
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *inFrame = new QGridLayout(frame);
    auto *label2 = new QLabel(QStringLiteral("货号等于："), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    inFrame->addWidget(label2, 0, 0);
    m_txtProductNo = new QLineEdit(frame);
    m_txtProductNo->setObjectName(QStringLiteral("txtProductNo"));
    inFrame->addWidget(m_txtProductNo, 0, 1);
    auto *note = new QLabel(QStringLiteral("注：表格中找到的货号将标记▲号，红色表示"), frame);
    note->setObjectName(QStringLiteral("Label1"));
    inFrame->addWidget(note, 1, 0, 1, 2);
    // The frame spans three columns while the buttons take columns 1 and 2, which leaves them
    // towards the right.
    layout->addWidget(frame, 0, 0, 1, 3);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter in the text box therefore confirms.
    ok->setDefault(true);
    auto *exit = new QPushButton(QStringLiteral("取消(&C)"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    layout->addWidget(ok, 1, 1);
    layout->addWidget(exit, 1, 2);
    // At 96 dpi a pixel is 15 twips, which makes 375 by 174 pixels.
    setFixedSize(ui::twipsToPixels(5625), ui::twipsToPixels(2610));
    connect(ok, &QPushButton::clicked, this, &frmFind::cmdOK_Click);
    connect(exit, &QPushButton::clicked, this, &frmFind::cmdExit_Click);
}

void frmFind::cmdOK_Click()
{
    // An empty box keeps the dialog open with both results unchanged.
    if (m_txtProductNo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入查找货号！"), ui::mb::Information);
        m_txtProductNo->setFocus();
        return;
    }
    m_productNo = m_txtProductNo->text();
    m_ok = true;
    accept();
}

void frmFind::cmdExit_Click()
{
    // The stored number is not cleared here, so it means nothing while the flag is false.
    m_ok = false;
    reject();
}

}  // namespace zq::billgrid
