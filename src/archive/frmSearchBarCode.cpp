#include "archive/frmSearchBarCode.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zq::archive {

frmSearchBarCode::frmSearchBarCode(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("多条码搜索"));
    // A bare dialog box: no system menu, no minimise or maximise, no task
    // bar entry (a dialog with a parent has none).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *frame = new QGroupBox(this);
    auto *row = new QHBoxLayout(frame);
    QFont big(QStringLiteral("宋体"));
    big.setPointSize(12);
    auto *label = new QLabel(QStringLiteral("搜索条形码："), frame);
    label->setFont(big);
    m_txtBarCode = new QLineEdit(frame);
    m_txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    m_txtBarCode->setFont(big);
    m_txtBarCode->setMinimumWidth(240);
    row->addWidget(label);
    row->addWidget(m_txtBarCode);
    outer->addWidget(frame);

    auto *buttons = new QHBoxLayout;
    m_cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdExit);
    outer->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmSearchBarCode::cmdOK_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmSearchBarCode::cmdExit_Click);
}

void frmSearchBarCode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // In the middle of the screen, wherever the browser stands.
    if (QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
    m_txtBarCode->setFocus();
}

void frmSearchBarCode::setBarCode(const QString &code) { m_txtBarCode->setText(code); }

void frmSearchBarCode::cmdOK_Click()
{
    // The code exactly as typed: a barcode with a blank is another barcode.
    m_querySql = {QStringLiteral("t2.FItemID in (select FItemID from t_ICItem_BarCode where FBarCode = ?)"),
                  {m_txtBarCode->text()}};
    m_ok = true;
    accept();
}

void frmSearchBarCode::cmdExit_Click()
{
    m_ok = false;
    m_querySql = {};
    reject();
}

}  // namespace zq::archive
