/*
 * Shows the held sales and lets the cashier choose one to take back. init splits each held name
 * into a visible text and an id in a hidden column; cmdOk_Click reads that id back from the
 * selected row into m_regId. Enter, double click and the button all lead to cmdOk_Click, while Esc
 * and the other button reject.
 */
#include "pos/frmRegBill.h"

#include "ui/flexgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::pos {

frmRegBill::frmRegBill(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegBill"));
    setWindowTitle(QStringLiteral("挂单记录"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("挂单列表"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 8);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(title);
    m_list = new ui::FlexGrid(this);
    m_list->setObjectName(QStringLiteral("Flex"));
    m_list->setCols(2);
    m_list->setRows(0);
    // There is no header, so row 0 is already a held sale.
    m_list->setFixedRows(0);
    m_list->setFixedCols(0);
    m_list->setColHidden(1, true);
    m_list->setColWidth(0, 5000);
    m_list->setEditable(ui::FlexGrid::EditNone);
    layout->addWidget(m_list);
    // Enter takes the chosen sale back, Esc closes; both also as buttons.
    auto *ok = new QPushButton(QStringLiteral("调用挂单(Enter)"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("关闭(Esc)"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmRegBill::cmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &ui::FlexGrid::DblClick, this, &frmRegBill::cmdOk_Click);
    // The list keeps the focus; its keys would otherwise stay in the grid.
    m_list->installEventFilter(this);
    // Key events go to whichever child of the grid has the focus, so each one present now gets the
    // filter too. Children created later would not have it.
    for (QWidget *w : m_list->findChildren<QWidget *>()) w->installEventFilter(this);
}

bool frmRegBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOk_Click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A name such as "12~10:30~A" shows "10:30   A" and hides "12". Missing pieces become empty text,
// and empty names are skipped. Rows are appended without clearing, so a second call would add to
// the list.
void frmRegBill::init(const QStringList &heldNames)
{
    for (const QString &name : heldNames) {
        if (name.isEmpty()) continue;
        const QStringList pieces = name.split(QLatin1Char('~'));
        const int r = m_list->Rows();
        m_list->setRows(r + 1);
        m_list->setTextMatrix(r, 0, pieces.value(1) + QStringLiteral("   ") + pieces.value(2));
        m_list->setTextMatrix(r, 1, pieces.value(0));
    }
    if (m_list->Rows() > 0) m_list->Select(0, 0);
}

void frmRegBill::cmdOk_Click()
{
    const int r = m_list->Row();
    // With an empty list no row qualifies and m_ok becomes false, yet the dialog is still
    // accepted. The caller must therefore go by m_ok and not by the dialog result; m_regId keeps
    // its earlier value in that case.
    m_ok = r >= 0 && r < m_list->Rows();
    if (m_ok) m_regId = m_list->TextMatrix(r, 1).toInt();
    accept();
}

}  // namespace zq::pos
