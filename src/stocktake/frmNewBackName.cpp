/*
 * Runs two small dialogs that act on one freeze: one moves its counts to another freeze, the other
 * turns its result into gain and loss bills. The caller names the freeze first, through init() or
 * setBackName(), then runs the dialog and asks isok() or OK(). Both leave the database work to
 * PdData and set m_ok just before accept(). An Error from that work is shown and the dialog stays
 * open with m_ok still false, so the user can change the choice and try again.
 */
#include "stocktake/frmNewBackName.h"

#include "billdata/module.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "stocktake/PdData.h"
#include "stocktake/module.h"
#include "ui/dateedit.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::stocktake {

namespace {

// The returned row has no parent yet; the caller must add it to a layout, which then owns it. The
// stretch in front pushes both buttons to the right.
QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *exit)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(exit);
    return row;
}

Qt::WindowFlags fixedDialog()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace

// ---------------------------------------------------------------- move

frmNewBackName::frmNewBackName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewBackName"));
    setWindowTitle(QStringLiteral("转移盘点数据"));
    setWindowFlags(fixedDialog());
    cmbOld = new QComboBox(this);
    cmbOld->setObjectName(QStringLiteral("cmbOld"));
    cmbOld->setEnabled(false);
    cmbNew = new QComboBox(this);
    cmbNew->setObjectName(QStringLiteral("cmbNew"));
    cmdok = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdexit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdexit->setObjectName(QStringLiteral("cmdexit"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("旧的扎帐名称："), cmbOld);
    form->addRow(QStringLiteral("新的扎帐名称："), cmbNew);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttonRow(cmdok, cmdexit));
    connect(cmdok, &QPushButton::clicked, this, &frmNewBackName::cmdok_Click);
    connect(cmdexit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    try {
        for (auto rs = GetBackupList(); !rs->Eof(); rs->MoveNext())
            cmbNew->addItem(rs->Fields(QStringLiteral("FBackName")).toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
    // A combo box selects its first item when filled; -1 undoes that, so a target has to be picked
    // deliberately and cmdok_Click can tell that none was.
    cmbNew->setCurrentIndex(-1);
}

void frmNewBackName::init(int interId, const QString &backName)
{
    // Needed before OK: MoveData takes its source from this id, and the combo box just shows the
    // name.
    m_interId = interId;
    cmbOld->clear();
    cmbOld->addItem(backName);
}

void frmNewBackName::cmdok_Click()
{
    try {
        // The list holds names without ids, so the id is looked up now; a freeze deleted since the
        // list was filled comes back as Eof and is refused.
        auto rs = GetBackupByName(cmbNew->currentText());
        if (cmbNew->currentIndex() < 0 || rs->Eof()) {
            ui::MsgBox(QStringLiteral("请选择新的扎帐名称！"), ui::mb::Exclamation);
            return;
        }
        PdData().MoveData(m_interId, rs->Fields(QStringLiteral("FInterID")).toInt());
        ui::MsgBox(QStringLiteral("转移成功！"), ui::mb::Information);
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---------------------------------------------------------------- bills

namespace {

// The date the gain and loss bills start with: one their save takes, today
// or, after a month closed before its end, the open month's first day.
QDate gainLossBillDate()
{
    const QDate today = QDate::currentDate();
    // With no connection string there is no open month to ask for, so the window can be built
    // without a database.
    if (GetConnString().isEmpty()) return today;
    try {
        const common::OpenMonth period = common::openMonth(GetConnString());
        return common::newBillDate(today, period.year, period.month);
    } catch (const Error &) {
        return today;   // the save checks the month again and says why
    }
}

}  // namespace

frmGenPdBill::frmGenPdBill(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGenPdBill"));
    setWindowTitle(QStringLiteral("确认盘点结果"));
    setWindowFlags(fixedDialog());
    txtDate = new ui::DateEdit(gainLossBillDate(), this);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setCalendarPopup(true);
    txtDate->setToolTip(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    opt[0] = new QRadioButton(QStringLiteral("没盘点到的货号不予处理(适用于局部盘点)"), this);
    opt[1] = new QRadioButton(QStringLiteral("没盘点到的货号当盘亏处理(适用于全部盘点)"), this);
    opt[0]->setObjectName(QStringLiteral("opt0"));
    opt[1]->setObjectName(QStringLiteral("opt1"));
    // The two buttons share a parent and so exclude each other; the partial count is the preset.
    opt[0]->setChecked(true);
    cmdok = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdexit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdexit->setObjectName(QStringLiteral("cmdexit"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("生成的单据日期："), txtDate);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(opt[0]);
    outer->addWidget(opt[1]);
    outer->addLayout(buttonRow(cmdok, cmdexit));
    connect(cmdok, &QPushButton::clicked, this, &frmGenPdBill::cmdok_Click);
    connect(cmdexit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
}

void frmGenPdBill::cmdok_Click()
{
    if (!ui::refuseImpossibleDates(this)) return;
    try {
        // Declared outside the block so that the wait cursor and the save scope have ended before
        // the success message appears.
        bool booked = false;
        {
            ui::WaitCursor wait;
            // A server out of reach is told as the bills not made.
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("盈亏单据"));
            // The second choice is passed as 1, which asks for uncounted goods to be booked as
            // losses, the first as 0.
            booked = PdData().GenPyPkd(m_backName, txtDate->date(), GetUserID(), opt[1]->isChecked() ? 1 : 0,
                                       GetUserID());
        }
        // A false result without an Error closes the dialog as OK too, just without the message.
        if (booked) ui::MsgBox(QStringLiteral("生成单据成功！"), ui::mb::Information);
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::stocktake
