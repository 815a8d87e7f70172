/*
 * Enters or edits one deferred expense record in a modal dialog. init picks the record before the
 * dialog shows: id 0 starts a new one, a positive id is loaded by the first show. Changes to the
 * amount or either month count pass through deferredShares to refresh the figures on screen, and a
 * save runs the same calculation again on the boxes instead of reading the labels. SaveData checks
 * the boxes, writes through writeRecord, then closes the dialog for an existing record or clears
 * it for the next new one.
 */
#include "opening/frmInitAssets.h"

#include "common/columnlimits.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "opening/module.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::opening {

namespace mb = ui::mb;

namespace {

// Shown as the monthly amount when deferredShares reports that it cannot compute one.
const QString Uncomputable = QStringLiteral("(无法计算)");

QString months(int n) { return QStringLiteral("%1 个月").arg(n); }

QString money(const Currency &c) { return c.toString(2); }

// Drops any fraction: 12.7 months counts as 12, and 0.5 as 0, which checkFilled then refuses for
// the planned months.
int wholeNumber(const ui::SuperTextbox *box) { return int(box->value().toInt64Truncated()); }

}  // namespace

frmInitAssets::frmInitAssets(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInitAssets"));
    setWindowTitle(QStringLiteral("待摊费用单"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xED, 0xFE, 0xED));
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar);
    actBar->addTool(QStringLiteral("main"), QStringLiteral("save"), QStringLiteral("保存单据"));
    actBar->addTool(QStringLiteral("main"), QStringLiteral("exit"), QStringLiteral("关闭"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmInitAssets::actBar_ToolClick);

    auto *title = new QLabel(QStringLiteral("待摊费用单"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("楷体_GB2312"));
    titleFont.setPointSizeF(21.75);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: red"));
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);

    // Builds one captioned entry box. An itemClass of 0 leaves the box without an item class;
    // txtDept and txtExpense pass one, and checkFilled asks those two for an ItemID.
    auto box = [this](const char *name, const char *caption, int type, int itemClass = 0) {
        auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setDataType(type);
        if (itemClass) b->setItemClassID(itemClass);
        return b;
    };
    using T = ui::SuperTextbox;
    txtDate = box("txtDate", "业务日期：", T::DateType);
    // The date is not typed: Form_Load sets it from the start month of the initialisation.
    txtDate->setEnabled(false);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtNumber = box("txtNumber", "待摊编号：", T::TextType);
    txtName = box("txtName", "待摊项目：", T::TextType);
    txtDept = box("txtDept", "使用部门：", T::TextType, 14);
    txtAmount = box("txtAmount", "待摊金额：", T::NumberType);
    txtExpense = box("txtExpense", "摊入费项：", T::TextType, 3);
    txtPeriods = box("txtPeriods", "预计摊销月份：", T::NumberType);
    txtCompletePeriods = box("txtCompletePeriods", "已经摊销月份：", T::NumberType);

    auto *grid = new QGridLayout;
    grid->addWidget(txtDate, 0, 0);
    grid->addWidget(txtNumber, 0, 1);
    grid->addWidget(txtName, 1, 0);
    grid->addWidget(txtDept, 1, 1);
    grid->addWidget(txtAmount, 2, 0);
    grid->addWidget(txtExpense, 2, 1);
    grid->addWidget(txtPeriods, 3, 0);
    grid->addWidget(txtCompletePeriods, 3, 1);
    auto value = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: blue"));
        return l;
    };
    lblAmount_Period = value("lblAmount_Period", QStringLiteral("0.00"));
    auto *perMonth = new QHBoxLayout;
    perMonth->addWidget(new QLabel(QStringLiteral("每月摊销金额："), this));
    perMonth->addWidget(lblAmount_Period, 1);
    grid->addLayout(perMonth, 4, 0);
    outer->addLayout(grid);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *figures = new QGridLayout(frame);
    lblCompletePeriod = value("lblCompletePeriod", months(0));
    lblCompleteAmount = value("lblCompleteAmount", QStringLiteral("0.00"));
    lblUnCompletePeriod = value("lblUnCompletePeriod", months(0));
    lblUnCompleteAmount = value("lblUnCompleteAmount", QStringLiteral("0.00"));
    figures->addWidget(new QLabel(QStringLiteral("已摊销月份："), frame), 0, 0);
    figures->addWidget(lblCompletePeriod, 0, 1);
    figures->addWidget(new QLabel(QStringLiteral("已摊销金额："), frame), 0, 2);
    figures->addWidget(lblCompleteAmount, 0, 3);
    figures->addWidget(new QLabel(QStringLiteral("剩余使用月份："), frame), 1, 0);
    figures->addWidget(lblUnCompletePeriod, 1, 1);
    figures->addWidget(new QLabel(QStringLiteral("剩余摊销金额："), frame), 1, 2);
    figures->addWidget(lblUnCompleteAmount, 1, 3);
    outer->addWidget(frame);

    // These three boxes are the inputs of deferredShares, so a change in any one recalculates the
    // figures.
    for (ui::SuperTextbox *b : {txtAmount, txtPeriods, txtCompletePeriods})
        connect(b, &ui::SuperTextbox::Change, this, &frmInitAssets::recompute);
}

QString frmInitAssets::RemoteCnstr() const { return GetConnString(); }

// Only stores the request; Form_Load acts on it at the first show, so a call after that loads
// nothing.
void frmInitAssets::init(int interId, bool readOnly)
{
    m_interId = interId;
    m_readOnly = readOnly;
}

void frmInitAssets::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        // Set before the load, so hiding and showing the dialog again does not overwrite what was
        // typed.
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
    txtDate->SetFocus();
}

// Every figure follows from the three boxes at once: the amount over the
// months, whatever a loaded record had written off before.
void frmInitAssets::recompute()
{
    // Form_Load fills the boxes one at a time; figures from a half-filled set, such as a new
    // amount with no months yet, are skipped.
    if (m_filling) return;
    // While a box holds no number yet the figures read it as 0; the save refuses it.
    auto number = [](const ui::SuperTextbox *box) { return box->Text().value<Currency>(); };
    // The month counts lose their fraction the same way as in wholeNumber, so the screen and the
    // saved record agree.
    const DeferredShares s = deferredShares(number(txtAmount), int(number(txtPeriods).toInt64Truncated()),
                                            int(number(txtCompletePeriods).toInt64Truncated()));
    lblAmount_Period->setText(s.computable ? money(s.perPeriod) : Uncomputable);
    lblUnCompletePeriod->setText(months(s.remainingPeriods));
    lblCompleteAmount->setText(money(s.completed));
    lblUnCompleteAmount->setText(money(s.remaining));
}

void frmInitAssets::Form_Load()
{
    ui::WaitCursor wait;
    try {
        // Stays false for a new record and for an id whose row is gone. In the second case the
        // boxes stay empty, and a save takes the update path in writeRecord, which raises when no
        // row matches.
        bool found = false;
        if (m_interId > 0) {
            db::Connection cn(GetConnString());
            // Left joins: a record whose department or expense item has gone
            // still loads.
            auto rs = cn.OpenRecordset(
                QStringLiteral("select t1.FNumber, t1.FName, t1.FAmount, t1.FPeriods, t1.FCompletePeriod, "
                               "t1.FDeptID, t2.FNumber as FDeptNumber, t2.FName as FDeptName, "
                               "t1.FExpenseID, t4.FNumber as FExpenseNumber, t4.FName as FExpenseName "
                               "from Fx_Assets t1 left join t_DepartMent t2 on t1.FDeptID = t2.FItemID "
                               "left join t_ExpenseItem t4 on t1.FExpenseID = t4.FItemID where t1.FInterID = ?"),
                {m_interId});
            if (!rs->Eof()) {
                found = true;
                m_filling = true;
                txtNumber->setText(vb::toText(rs->value("FNumber")));
                txtName->setText(vb::toText(rs->value("FName")));
                // A null name, as the left join gives for a missing row, leaves the box empty.
                if (!vb::isNull(rs->value("FDeptName")))
                    txtDept->setItem({rs->value("FDeptID").toInt(), rs->value("FDeptNumber").toString(),
                                      rs->value("FDeptName").toString()});
                if (!vb::isNull(rs->value("FExpenseName")))
                    txtExpense->setItem({rs->value("FExpenseID").toInt(), rs->value("FExpenseNumber").toString(),
                                         rs->value("FExpenseName").toString()});
                txtAmount->setValue(Currency::fromVariant(rs->value("FAmount")));
                txtPeriods->setValue(Currency(rs->value("FPeriods").toInt()));
                lblCompletePeriod->setText(months(rs->value("FCompletePeriod").toInt()));
                txtCompletePeriods->setValue(Currency(rs->value("FCompletePeriod").toInt()));
                // The flag drops first, because recompute returns at once while it is set.
                m_filling = false;
                recompute();
            }
        }
        // Read-only locks the boxes and the save tool together, so a record opened for viewing
        // cannot be written from the toolbar.
        if (found && m_readOnly) {
            for (ui::SuperTextbox *b : {txtNumber, txtName, txtDept, txtExpense, txtAmount, txtPeriods, txtCompletePeriods})
                b->setEnabled(false);
            actBar->tool(QStringLiteral("save")).setEnabled(false);
        }
        const InitSettings s = ReadInitSettings();
        // The date is the first day of the start month, for loaded records too: year 2024 and
        // period 3 give 1 March 2024. A save writes this date to FDate.
        txtDate->setDate(QDate(s.startYear, s.startPeriod, 1));
    } catch (const Error &e) {
        // A read that throws halfway through the filling would otherwise leave recompute switched
        // off for the life of the dialog.
        m_filling = false;
        wait.restore();
        ui::showError(e);
    }
}

void frmInitAssets::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("save")) SaveData();
    else if (k == QLatin1String("exit")) reject();
}

// Reports the first problem only, puts the focus on its box and returns false.
bool frmInitAssets::checkFilled()
{
    // Numbers are tested first, since the checks below read value() from these boxes.
    for (ui::SuperTextbox *box : {txtAmount, txtPeriods, txtCompletePeriods}) {
        if (const QString refusal = box->numberRefusal(); !refusal.isEmpty()) {
            ui::MsgBox(refusal, mb::Exclamation);
            box->SetFocus();
            return false;
        }
    }
    struct Check {
        bool missing;
        const char *message;
        int icon;
        ui::SuperTextbox *box;
    };
    // The order here is the order in which gaps are reported. Completed months are not listed, so
    // 0 is accepted there.
    const Check checks[] = {
        {txtName->text().isEmpty(), "请输入待摊项目！", mb::Information, txtName},
        {txtDept->ItemID() == 0, "请输入使用部门！", mb::Exclamation, txtDept},
        {txtAmount->value() == Currency(), "请输入待摊金额！", mb::Exclamation, txtAmount},
        {txtExpense->ItemID() == 0, "请输入摊销费项目！", mb::Information, txtExpense},
        {wholeNumber(txtPeriods) == 0, "请输入预计使用月份！", mb::Information, txtPeriods},
    };
    for (const Check &c : checks) {
        if (!c.missing) continue;
        ui::MsgBox(QString::fromUtf8(c.message), c.icon);
        c.box->SetFocus();
        return false;
    }
    return true;
}

void frmInitAssets::writeRecord(db::Connection &cn)
{
    const int periods = wholeNumber(txtPeriods);
    const int completedPeriods = wholeNumber(txtCompletePeriods);
    const DeferredShares s = deferredShares(txtAmount->value(), periods, completedPeriods);
    // The twelve values follow the column order shared by the insert and the update; the id
    // appended to them is the thirteenth, FInterID in the insert and the where clause in the
    // update. A change to the list must be made in both statements, and in the indexes used just
    // below.
    const QVariantList values{txtDate->date(), txtNumber->text(), txtName->text(), txtDept->ItemID(),
                              txtAmount->value().toVariant(), txtExpense->ItemID(), periods,
                              s.perPeriod.toVariant(), completedPeriods, s.completed.toVariant(),
                              s.remainingPeriods, s.remaining.toVariant()};
    // This check precedes both statements, so a refused value writes nothing and uses up no new
    // id.
    common::refuseBadValues(QStringLiteral("Fx_Assets"),
                            {{QStringLiteral("FDate"), values[0]}, {QStringLiteral("FNumber"), values[1]},
                             {QStringLiteral("FName"), values[2]}, {QStringLiteral("FAmount"), values[4]}});
    if (m_interId == 0) {
        const int id = GetNewInterID(cn);
        cn.Execute(QStringLiteral("insert into Fx_Assets (FDate, FNumber, FName, FDeptID, FAmount, FExpenseID, "
                                  "FPeriods, FExpense_Period, FCompletePeriod, FCompleteAmount, FUnCompletePeriod, "
                                  "FUnCompleteAmount, FInterID, FTranType, FInit) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 120, 1)"),
                   values + QVariantList{id});
        return;
    }
    // FInit = 1 is what the insert sets, so the update reaches opening records alone and leaves
    // any other row with that id untouched.
    const qint64 changed = cn.Execute(
        QStringLiteral("update Fx_Assets set FDate = ?, FNumber = ?, FName = ?, FDeptID = ?, FAmount = ?, "
                       "FExpenseID = ?, FPeriods = ?, FExpense_Period = ?, FCompletePeriod = ?, FCompleteAmount = ?, "
                       "FUnCompletePeriod = ?, FUnCompleteAmount = ? where FInterID = ? and FInit = 1"),
        values + QVariantList{m_interId});
    // Without this, an update that matched no row would look like a good save and SaveData would
    // close the dialog.
    if (changed == 0) zq::raise(QStringLiteral("这张待摊费用单已被删除，不能保存！"));
}

void frmInitAssets::SaveData()
{
    if (!checkFilled()) return;
    try {
        ui::WaitCursor wait;
        SaveOpeningData([this](db::Connection &cn) { writeRecord(cn); });
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    m_saved = true;
    // An existing record is finished once saved; a new one leaves the dialog open, so several can
    // be entered in a row.
    if (m_interId != 0) {
        accept();
        return;
    }
    ui::MsgBox(QStringLiteral("保存数据成功!"), mb::Information);
    ClearForm();
}

void frmInitAssets::ClearForm()
{
    for (ui::SuperTextbox *b : {txtNumber, txtName, txtAmount, txtDept, txtPeriods}) b->setText(QVariant());
    // The labels are set after the boxes, so a recompute set off by emptying a box cannot leave
    // its result on screen.
    lblAmount_Period->setText(QString());
    lblCompleteAmount->setText(QStringLiteral("0.00"));
    lblUnCompleteAmount->setText(QStringLiteral("0.00"));
    lblCompletePeriod->setText(months(0));
    lblUnCompletePeriod->setText(months(0));
    txtDate->SetFocus();
}

}  // namespace zq::opening
