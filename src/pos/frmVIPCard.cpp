/*
 * Turns the typed text into one member and closes accepted once a single match is left. Enter in
 * the text box and the OK button both run LookUp. Several matches fill the grid, and picking a row
 * goes through ChooseRow, which stores that row's member id in m_vipId and runs LookUp again.
 * Callers read the member after the dialog closes, and only when m_ok is set.
 */
#include "pos/frmVIPCard.h"

#include "core/error.h"
#include "pos/module.h"
#include "ui/flexgrid.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::pos {

namespace {
const char *const VipCols[][2] = {{"FVipNo", "卡号"}, {"FOwner", "持卡人"}, {"FPhone", "电话"}, {"FMovePhone", "手机"}, {"FVipID", ""}};
const int VipColTwips[] = {1185, 1245, 1530, 1830, 0};
}  // namespace

frmVIPCard::frmVIPCard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVIPCard"));
    setWindowTitle(QStringLiteral("输入会员卡"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入卡号、电话号码或姓名："), this));
    txtVipNo = new QLineEdit(this);
    txtVipNo->setObjectName(QStringLiteral("txtVipNo"));
    QFont big = txtVipNo->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    txtVipNo->setFont(big);
    layout->addWidget(txtVipNo);
    layout->addWidget(new QLabel(QStringLiteral("查询结果："), this));
    FlexVip = new ui::FlexGrid(this);
    FlexVip->setObjectName(QStringLiteral("FlexVip"));
    FlexVip->setCols(5);
    FlexVip->setRows(1);
    FlexVip->setFixedRows(1);
    FlexVip->setFixedCols(0);
    // The 5 columns, the two arrays above and the cell numbers in LookUp must stay in step. Column
    // 4 carries the member id that ChooseRow reads back, so it is hidden but must be filled.
    for (int c = 0; c < 5; ++c) {
        FlexVip->setColKey(c, QLatin1String(VipCols[c][0]));
        FlexVip->setTextMatrix(0, c, QString::fromUtf8(VipCols[c][1]));
        FlexVip->setColWidth(c, VipColTwips[c]);
    }
    FlexVip->setColHidden(4, true);
    FlexVip->setEditable(ui::FlexGrid::EditNone);
    layout->addWidget(FlexVip);
    auto *ok = ui::namedButton(this, "cmdOK", "确定(&O)");
    auto *cancel = ui::namedButton(this, "cmdExit", "取消(&C)");
    layout->addLayout(ui::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &frmVIPCard::LookUp);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FlexVip, &ui::FlexGrid::AfterRowColChange, this, [this](int, int, int row, int) {
        // Row 0 is the header, so only a result row puts its card number in the text box, where
        // the next LookUp reads it.
        if (row > 0 && row < FlexVip->Rows()) txtVipNo->setText(FlexVip->TextMatrix(row, 0));
    });
    connect(FlexVip, &ui::FlexGrid::DblClick, this, [this] { ChooseRow(FlexVip->Row()); });
    txtVipNo->installEventFilter(this);
    FlexVip->installEventFilter(this);
}

void frmVIPCard::init(const QString &vipNo) { txtVipNo->setText(vipNo); }

void frmVIPCard::LookUp()
{
    try {
        const QList<MemberRow> found = findMembers(GetConnString(), txtVipNo->text(), m_vipId);
        if (found.isEmpty()) {
            ui::MsgBox(QStringLiteral("对不起，该卡号未经登记不能使用！"), ui::mb::Information);
            return;
        }
        // Cutting back to the header drops the earlier results. Each match then takes the old row
        // count as its index: the first grows the grid from 1 row to 2 and lands in row 1.
        FlexVip->setRows(1);
        for (const MemberRow &m : found) {
            const int r = FlexVip->Rows();
            FlexVip->setRows(r + 1);
            FlexVip->setTextMatrix(r, 0, m.no);
            FlexVip->setTextMatrix(r, 1, m.owner);
            FlexVip->setTextMatrix(r, 2, m.phone);
            FlexVip->setTextMatrix(r, 3, m.movePhone);
            FlexVip->setTextMatrix(r, 4, QString::number(m.id));
        }
        if (found.size() > 1) {
            ui::MsgBox(QStringLiteral("存在多个重名卡号，请选择一个！"), ui::mb::Exclamation);
            FlexVip->Select(1, 0);
            FlexVip->setFocus();
            return;
        }
        m_member = found.first();
        m_vipId = m_member.id;
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmVIPCard::ChooseRow(int row)
{
    // Enter or a double click with the header or no row current does nothing.
    if (row < 1 || row >= FlexVip->Rows()) return;
    m_vipId = FlexVip->TextMatrix(row, 4).toInt();
    LookUp();
}

bool frmVIPCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtVipNo) LookUp();
            else ChooseRow(FlexVip->Row());
            // The key stops here; passed on, Enter would also reach the dialog, which presses its
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::pos
