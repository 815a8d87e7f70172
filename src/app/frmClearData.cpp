/*
 * Lets the user delete the bills dated before a chosen day of the open month, with a backup of the
 * account set taken first. showClearOldData is the way in: it passes the right and password
 * checks, then runs the dialog modally. cmdOK_Click drives the run in a fixed order: date checks,
 * two questions, account set lookup, backup, then ClearData, which hands the date and both check
 * boxes to clearOldData. An Error thrown on the way skips the remaining steps and is told to the
 * user in one place, with the dialog left open.
 */
#include "app/frmClearData.h"

#include "app/appdata.h"
#include "app/appdialogs.h"
#include "app/maintenance.h"
#include "app/module1.h"
#include "com/registry.h"
#include "core/error.h"
#include "ui/dateedit.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::app {

namespace {
QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

frmClearData::frmClearData(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClearData"));
    setWindowTitle(QStringLiteral("清除历史数据"));

    Label1 = new QLabel(QStringLiteral("删除指定日期以前的单据："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The open month's first day: what it proposes keeps every bill of the
    // open month (the day itself is kept), never most of them.
    const QDate firstOfMonth(GetCurYear(), GetCurPeriod(), 1);
    // With year 2024 and period 5 the box starts at 2024-05-01. A year and period that form no
    // valid date, such as period 0, fall back to today.
    auto *picker = new ui::DateEdit(firstOfMonth.isValid() ? firstOfMonth : QDate::currentDate(), this);
    dtpDate = picker;
    Label1->setBuddy(dtpDate);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    Check1 = new QCheckBox(QStringLiteral("清除零库存的货号"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    chkClsBal = new QCheckBox(QStringLiteral("保留欠款余额、库存余额、财务余额"), this);
    chkClsBal->setObjectName(QStringLiteral("chkClsBal"));
    // Ticked from the start, so balances are kept unless the user unticks it.
    chkClsBal->setChecked(true);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(dtpDate, 1, 0);
    grid->addWidget(lblDate, 1, 1);
    grid->addWidget(Check1, 2, 0, 1, 2);
    grid->addWidget(chkClsBal, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch();
    main->addLayout(buttons);
    setMinimumSize(ui::twipsSize(4800, 2600));

    connect(dtpDate, &QDateEdit::dateChanged, this, &frmClearData::dtpDate_Change);
    // A text that is no date keeps the date before it: the hint follows
    // what the box shows, never that date.
    connect(picker, &ui::DateEdit::textTyped, this, &frmClearData::dtpDate_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmClearData::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmClearData::cmdExit_Click);
    // The first date was set before the signals were connected, so the hint has to be filled once
    // by hand.
    dtpDate_Change();
}

void frmClearData::dtpDate_Change()
{
    lblDate->setText(QStringLiteral("(不含") + dtpDate->text() + QStringLiteral(")"));
}

void frmClearData::cmdExit_Click()
{
    reject();
}

void frmClearData::cmdOK_Click()
{
    // Must come before date() is read: after a text that is no date, date() still returns the
    // earlier day, and the run would use a day the box does not show.
    if (!ui::refuseImpossibleDates(this)) return;
    const QDate picked = dtpDate->date();
    // Year times 12 plus month gives each month its own number: 2023-12 is 24288 and 2024-01 is
    // 24289. A picked day in any other month, earlier or later, is refused.
    if (GetCurYear() * 12 + GetCurPeriod() != picked.year() * 12 + picked.month()) {
        ui::MsgBox(QStringLiteral("只能删除当前期间范围内的数据！"), ui::mb::Exclamation);
        return;
    }
    // No is the default button, and any answer but Yes leaves before anything is touched.
    if (ui::MsgBox(QStringLiteral("您是否真的要删除“") + dateText(picked) + QStringLiteral("”之前的单据？"),
                   ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
        != ui::mb::Yes)
        return;
    if (ui::MsgBox(QStringLiteral("删除之前先把帐套备份到%1的备份文件夹，再删除单据。是否现在就备份并删除？")
                       .arg(backupPC(GetConnString())),
                   ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
        != ui::mb::Yes)
        return;

    // Declared outside the try so that the catch block can also restore the cursor before it shows
    // a message.
    ui::WaitCursor wait;
    try {
        // Nothing is removed unless a backup of this very database exists:
        // an unlisted account set or a failed backup ends the run here.
        if (!accountSetDatabase(GetMasterConnString(), GetAcctName())) {
            wait.restore();
            ui::MsgBox(QStringLiteral("数据库不存在！"), ui::mb::Information);
            return;
        }
        // If this throws, ClearData is not reached and m_backupFile keeps its previous value.
        m_backupFile = backupAccountSet(GetConnString(), backupFolder(), GetAcctName());
        // Named before anything goes: the clerk knows which file holds the
        // bills, whatever happens next.
        const QString where = backupPC(GetConnString());
        wait.restore();
        ui::MsgBox(QStringLiteral("帐套已备份到%1上%2。现在删除“%3”之前的单据。")
                       .arg(where, backupFileNamed(m_backupFile), dateText(picked)),
                   ui::mb::Information);
        bool recovered = false;
        {
            // A second wait cursor, as the first was restored for the message above; the inner
            // block ends it before the closing message appears.
            ui::WaitCursor clearing;
            recovered = ClearData();
        }
        ui::MsgBox(QStringLiteral("清除数据完成！%1删除之前的备份在%2上%3。%4")
                       .arg(recovered ? QStringLiteral("（与数据库服务器的连接在清除时中断，经核实已经清除。）") : QString(),
                            where, backupFileNamed(m_backupFile), howToRestore(GetConnString(), GetAcctName())),
                   ui::mb::Information);
        accept();
    } catch (const Error &e) {
        wait.restore();
        // A lost answer, as the key found it (clearing up to the same day
        // again removes nothing more).
        if (data::monthChangeUndecided(e))
            ui::MsgBox(QStringLiteral("不知道是否已经清除数据：与数据库服务器的连接在清除时中断，一直没能核实。"
                                      "再次清除同一日期之前的单据不会多删。"),
                       ui::mb::Exclamation);
        else if (data::monthChangeNotMade(e))
            ui::MsgBox(QStringLiteral("没有清除数据（与数据库服务器的连接在清除时中断，经核实没有清除），可以再次清除。"),
                       ui::mb::Exclamation);
        else
            ui::showError(e);
    }
}

bool frmClearData::ClearData()
{
    // The last argument is the reverse of the box: ticked, meaning keep the balances, passes
    // false.
    return clearOldData(GetConnString(), dtpDate->date(), Check1->isChecked(), !chkClsBal->isChecked());
}

void showClearOldData(QWidget *parent)
{
    try {
        CheckRight(QStringLiteral("706"));
        auto login = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
        // A false answer ends here without a message, and the dialog is never built.
        if (!com::call(login.get(), QStringLiteral("CheckPwd"), {GetConnString(), GetUserID()}).toBool()) return;
        frmClearData dlg(parent);
        dlg.exec();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::app
