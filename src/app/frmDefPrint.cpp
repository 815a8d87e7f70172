/*
 * Builds a top-level window with a three-column grid that holds a header row and no data rows, and
 * a close button beneath it. All of it happens in the constructor, and Qt's parent ownership frees
 * the child widgets.
 */
#include "app/frmDefPrint.h"

#include "ui/flexgrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::app {

frmDefPrint::frmDefPrint(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDefPrint"));
    setWindowTitle(QStringLiteral("定义小票打印格式"));
    // Closing deletes the object, so it must be created with new, and a pointer kept to it dangles
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    Flex1 = new ui::FlexGrid(this);
    Flex1->setObjectName(QStringLiteral("Flex1"));
    Flex1->setCols(3);
    Flex1->setRows(1);
    Flex1->setFixedRows(1);
    Flex1->setFixedCols(0);
    Flex1->setTextMatrix(0, 0, QStringLiteral("仓库"));
    Flex1->setTextMatrix(0, 1, QStringLiteral("单据类型"));
    Flex1->setTextMatrix(0, 2, QStringLiteral("打印格式"));
    auto *cmdExit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto *box = new QVBoxLayout(this);
    box->addWidget(Flex1, 1);
    box->addLayout(buttons);
    resize(600, 400);
}

}  // namespace zq::app
