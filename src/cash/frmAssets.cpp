/*
 * Stores a deferred expense bill in Fx_Assets and runs the window that enters, shows and changes
 * it. saveDeferred does all the writing in one transaction and can be called without the window,
 * so it checks the month count and the date itself. frmAssets reads a row with loadBill, keeps the
 * charged months and amount in two members, and showFigures subtracts these from what is typed.
 * SaveBill checks the boxes in turn, packs them into a DeferredBill and hands it to saveDeferred;
 * afterwards a changed bill closes the window, while a new one leaves it ready for the next.
 */
#include "cash/frmAssets.h"

#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "common/deferredshares.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "db/dberror.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

namespace zq::cash {

namespace mb = ui::mb;

namespace {

QString months(int n) { return QStringLiteral("%1 个月").arg(n); }

// A box that must hold one whole number: empty reads 0; anything else that
// is not one is refused naming the box.
bool wholeMonths(ui::SuperTextbox *box, int &value)
{
    // The box itself is neither changed nor given a message here: the caller answers a false
    // result, and `value` then keeps what it had.
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    // Cutting off the fraction and comparing shows whether the number is whole: 12.5 becomes 12,
    // differs and is refused, while 12.00 passes. Negative whole numbers down to -100000 pass too,
    // so a caller that needs at least one month has to test for that.
    const auto parsed = Currency::parse(text);
    if (!parsed || *parsed != Currency(parsed->toInt64Truncated()) || parsed->toInt64Truncated() > 100000
        || parsed->toInt64Truncated() < -100000)
        return false;
    // The range check above keeps the number within 100000 either way, so it fits an int.
    value = int(parsed->toInt64Truncated());
    return true;
}

// Whether `typed` is the code or name of a category of expense items.
bool expenseGroupNamed(const QString &connString, const QString &typed)
{
    // Opens a connection of its own, and a database failure leaves as an exception, so the caller
    // needs a try around it. Deleted categories do not count, and a null FDeleted reads as not
    // deleted.
    db::Connection cn(connString);
    return !cn.OpenRecordset(QStringLiteral("select 1 from t_Item where FItemClassID = 3 and FDetail = 0 "
                                            "and coalesce(FDeleted, 0) = 0 and (FNumber = ? or FName = ?) limit 1"),
                             {typed, typed})
                ->Eof();
}

}  // namespace

int saveDeferred(const CashContext &ctx, int modifyId, const DeferredBill &bill, QString *billNo)
{
    // The right is checked before the database is touched; changing a bill and entering a new one
    // ask for different rights.
    CheckRight(ctx, rightCode(120, modifyId > 0 ? 3 : 2));
    if (bill.periods <= 0) zq::raise(QStringLiteral("请输入预计使用月份！"));
    int interId = modifyId;
    db::Connection cn(ctx.connString);
    // Each refusal inside is raised as an exception, which leaves the lambda before the write that
    // follows it. `interId` and `billNo` are reached by reference, so the lambda can fill them.
    billdata::inTransaction(cn, [&](db::Connection &c) {
        // The open month is read inside the transaction, and the same value then judges both the
        // new date and, for a change, the stored one. The first day of the month passes; an
        // invalid date gets the same refusal as an early one.
        const OpenMonth open = openMonth(c);
        if (!bill.date.isValid() || bill.date < open.first()) zq::raise(earlierDateRefusal(open));
        // The month held until the commit, so a close waits for this save.
        common::holdOpenMonth(c, bill.date);
        const Currency perPeriod = common::deferredShares(bill.amount, bill.periods, 0).perPeriod;
        if (modifyId > 0) {
            // "for update" locks the row until the transaction ends, so the charged figures read
            // here cannot change before the update below uses them. An id belonging to another
            // kind of bill finds no row and counts as missing.
            auto rs = c.OpenRecordset(
                QStringLiteral("select FDate, coalesce(FCheckerID, 0) as FCheckerID, coalesce(FDeleted, 0) as FDeleted, "
                               "coalesce(FInit, 0) as FInit, coalesce(FCompletePeriod, 0) as FCompletePeriod, "
                               "coalesce(FCompleteAmount, 0) as FCompleteAmount from Fx_Assets "
                               "where FInterID = ? and FTranType = 120 for update"),
                {modifyId});
            if (rs->Eof()) zq::raise(QStringLiteral("单据不存在!"));
            if (rs->Fields(QStringLiteral("FCheckerID")).toInt() != 0 || rs->Fields(QStringLiteral("FDeleted")).toInt() != 0)
                zq::raise(lockedBillRefusal());
            if (rs->Fields(QStringLiteral("FInit")).toInt() != 0) zq::raise(QStringLiteral("不能修改初始化时建立的资料！"));
            // The stored date is tested as well as the new one: otherwise a bill from a closed
            // month could be changed by giving it a date in the open month. A row without a date
            // passes.
            const QDate old = rs->Fields(QStringLiteral("FDate")).toDate();
            if (old.isValid() && old < open.first()) zq::raise(earlierDateRefusal(open));
            const int done = rs->Fields(QStringLiteral("FCompletePeriod")).toInt();
            const Currency charged = rs->Fields(QStringLiteral("FCompleteAmount")).toCurrency();
            // Equal counts are still allowed when the amount matches what was charged, which
            // leaves 0 months and 0 to charge.
            if (bill.periods < done) zq::raise(QStringLiteral("预计使用月份不能小于已摊销月份！"));
            // No month would be left to charge the rest.
            if (bill.periods == done && bill.amount != charged)
                zq::raise(QStringLiteral("预计使用月份等于已摊销月份，剩余的待摊金额无法摊销！"));
            // What the close has charged stays; the rest is spread anew.
            const Currency monthly = common::deferredShares(bill.amount - charged, bill.periods, 0).perPeriod;
            // FCompletePeriod and FCompleteAmount are left out of the list on purpose, so the row
            // keeps them. With 1200 over 12 months, of which 3 months and 300 are charged, the row
            // gets 900 and 9 as what remains. The values are bound by position and must follow the
            // order of the columns. FBillerID becomes the user making the change.
            c.Execute(QStringLiteral("update Fx_Assets set FDate = ?, FNumber = ?, FName = ?, FDeptID = ?, FAmount = ?, "
                                     "FAcctID = ?, FExpenseID = ?, FPeriods = ?, FExpense_Period = ?, "
                                     "FUnCompleteAmount = ?, FUnCompletePeriod = ?, FBillerID = ? where FInterID = ?"),
                      {bill.date, bill.number, bill.name, bill.deptId, QVariant::fromValue(bill.amount), bill.acctId,
                       bill.expenseId, bill.periods, QVariant::fromValue(monthly),
                       QVariant::fromValue(bill.amount - charged), bill.periods - done, ctx.userId, modifyId});
            c.markSave(120, modifyId, bill.number);
            if (billNo) *billNo = bill.number;
            // This leaves the lambda, not saveDeferred, which still returns `interId`, here equal
            // to `modifyId`.
            return;
        }
        interId = newInterId(c);
        // A new bill takes its number from here; `bill.number` is used when changing a bill and
        // ignored when adding one.
        const QString number = newBillNo(c, 120, bill.date);
        // Nothing is charged on a new bill, so the completed columns start at 0 and the remaining
        // ones hold the full month count and the full amount. FSysTime is the clock of the machine
        // running this program, not the database's.
        c.Execute(QStringLiteral("insert into Fx_Assets (FInterID, FTranType, FDate, FNumber, FName, FDeptID, FAmount, "
                                 "FAcctID, FExpenseID, FPeriods, FExpense_Period, FCompletePeriod, FCompleteAmount, "
                                 "FUnCompletePeriod, FUnCompleteAmount, FBillerID, FSysTime) "
                                 "values (?, 120, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)"),
                  {interId, bill.date, number, bill.name, bill.deptId, QVariant::fromValue(bill.amount), bill.acctId,
                   bill.expenseId, bill.periods, QVariant::fromValue(perPeriod), bill.periods,
                   QVariant::fromValue(bill.amount), ctx.userId, QDateTime::currentDateTime()});
        c.markSave(120, interId, number);
        // Filled before the commit, so the number counts only once saveDeferred has returned
        // without an exception.
        if (billNo) *billNo = number;
    });
    return interId;
}

// Builds the boxes and labels first and connects them afterwards, because the connected handlers
// write to labels that must exist by then.
frmAssets::frmAssets(const CashContext &ctx, QWidget *parent) : CashHeaderWindow(ctx, parent)
{
    setObjectName(QStringLiteral("frmAssets"));
    setWindowTitle(QStringLiteral("待摊费用单"));
    setProperty("cashKind", 120);
    using T = ui::SuperTextbox;
    txtDate = cashBox(this, "txtDate", "入帐日期：", T::DateType);
    txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    txtNumber = cashBox(this, "txtNumber", "待摊编号：", T::TextType);
    txtName = cashBox(this, "txtName", "待摊项目：", T::TextType);
    // The numbers 14, 11 and 3 given to the three record boxes come again in the `records` of
    // loadBill; a change to one belongs in both places.
    txtDept = cashBox(this, "txtDept", "使用部门：", T::TextType, 14);
    txtAmount = cashBox(this, "txtAmount", "待摊金额：", T::NumberType);
    txtAcct = cashBox(this, "txtAcct", "付款账户：", T::TextType, 11);
    txtExpense = cashBox(this, "txtExpense", "摊入费用项目：", T::TextType, 3);
    txtPeriods = cashBox(this, "txtPeriods", "预计使用月份：", T::NumberType);
    for (T *b : {txtNumber, txtName, txtDept, txtAmount, txtAcct, txtPeriods}) b->setSelectWhenGotFocus(2);
    const auto label = [this](const char *name, const char *text, bool blue = true) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        if (blue) l->setStyleSheet(QStringLiteral("color: blue"));
        return l;
    };
    lblExpenseItem = label("lblExpenseItem", "", false);
    lblAmount_Period = label("lblAmount_Period", "0.00");
    lblCompletePeriod = label("lblCompletePeriod", "0 个月");
    lblCompleteAmount = label("lblCompleteAmount", "0.00");
    lblUnCompletePeriod = label("lblUnCompletePeriod", "0 个月");
    lblUnCompleteAmount = label("lblUnCompleteAmount", "0.00");
    lblInit = label("lblInit", "【初始化建立，禁止修改】", false);
    lblInit->setStyleSheet(QStringLiteral("color: red"));
    lblInit->setVisible(false);
    lblChecker = label("lblChecker", "审核：", false);
    cmdSave = ui::namedButton(this, "cmdSave", "保存单据");
    connect(cmdSave, &QPushButton::clicked, this, &frmAssets::SaveBill);

    // The labels were created as children of the window; adding them to this layout moves them
    // onto `figures`, which then takes one place in the window's own layout.
    auto *figures = new QWidget(this);
    auto *g = new QGridLayout(figures);
    g->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char *, QLabel *> rows[] = {
        {"摊销项目：", lblExpenseItem},         {"每月摊销金额：", lblAmount_Period},
        {"已摊销月份：", lblCompletePeriod},    {"已摊销金额：", lblCompleteAmount},
        {"剩余使用月份：", lblUnCompletePeriod}, {"剩余摊销金额：", lblUnCompleteAmount},
    };
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(row.first), figures), r, 0);
        g->addWidget(row.second, r++, 1);
    }
    // After the loop `r` is 6, so the notice sits below the six rows and spans both columns.
    g->addWidget(lblInit, r, 0, 1, 2);
    layOut({txtDate, txtNumber, txtName, txtDept, txtAmount, txtAcct, txtExpense, txtPeriods, figures, lblChecker},
           cmdSave);

    connect(txtAmount, &T::Change, this, &frmAssets::showFigures);
    connect(txtPeriods, &T::Change, this, &frmAssets::showFigures);
    // The box shows the item's name; its path beside it comes from its code,
    // typed or picked.
    const auto showPath = [this] {
        lblExpenseItem->setText(GetExpenseItemPath(m_ctx.connString, txtExpense->ItemNumber().trimmed()));
    };
    // Both signals are needed: typing and picking an item must each refresh the path.
    connect(txtExpense, &T::Change, this, showPath);
    connect(txtExpense, &T::ItemChanged, this, showPath);
    txtDate->setDate(common::newBillDate(QDate::currentDate(), m_ctx.curYear, m_ctx.curPeriod));
}

// Runs on each change of the amount or the months. An empty amount counts as 0. While either box
// does not hold a usable number, the monthly figure says so and the two remaining figures keep
// their last values.
void frmAssets::showFigures()
{
    int periods = 0;
    const auto amount = Currency::parse(txtAmount->text().trimmed().isEmpty() ? QStringLiteral("0") : txtAmount->text());
    if (!wholeMonths(txtPeriods, periods) || !amount) {
        // Not numbers yet: nothing to work out.
        lblAmount_Period->setText(QStringLiteral("(无法计算)"));
        return;
    }
    // The charged amount is zero until loadBill sets it, so for a new bill the rest is the full
    // amount.
    const Currency rest = *amount - m_completeAmount;
    lblAmount_Period->setText(periods == 0 ? QStringLiteral("(无法计算)")
                                           : common::deferredShares(rest, periods, 0).perPeriod.toString(2));
    lblUnCompleteAmount->setText(rest.toString(2));
    // With 12 months typed and 3 already charged this shows 9.
    lblUnCompletePeriod->setText(months(periods - m_completePeriod));
}

// When no bill is found it returns early and leaves the charged figures and the labels as they
// were.
CashHeaderWindow::Shown frmAssets::loadBill()
{
    Shown s;
    auto rs = readHeader({.table = QStringLiteral("Fx_Assets"),
                          .kind = 120,
                          .date = txtDate,
                          .texts = {{txtNumber, QStringLiteral("FNumber")}, {txtName, QStringLiteral("FName")}},
                          .records = {{txtDept, QStringLiteral("FDeptID"), 14},
                                      {txtAcct, QStringLiteral("FAcctID"), 11},
                                      {txtExpense, QStringLiteral("FExpenseID"), 3}},
                          .more = {QStringLiteral("t1.FAmount"), QStringLiteral("t1.FPeriods"),
                                   QStringLiteral("coalesce(t1.FCompletePeriod, 0) as FCompletePeriod"),
                                   QStringLiteral("coalesce(t1.FCompleteAmount, 0) as FCompleteAmount"),
                                   QStringLiteral("coalesce(t1.FUnCompletePeriod, 0) as FUnCompletePeriod"),
                                   QStringLiteral("coalesce(t1.FUnCompleteAmount, 0) as FUnCompleteAmount"),
                                   QStringLiteral("coalesce(t1.FInit, 0) as FInit")}},
                         s);
    if (!s.found) return s;
    // An opening entry is reported as frozen; saveDeferred refuses a change to such a row by the
    // same FInit column.
    s.frozen = rs->Fields(QStringLiteral("FInit")).toInt() != 0;
    m_completePeriod = rs->Fields(QStringLiteral("FCompletePeriod")).toInt();
    m_completeAmount = rs->Fields(QStringLiteral("FCompleteAmount")).toCurrency();
    // The amount and months after what is charged: the figures worked out
    // from them use it.
    txtAmount->setValue(rs->Fields(QStringLiteral("FAmount")).toCurrency());
    txtPeriods->setValue(Currency(rs->Fields(QStringLiteral("FPeriods")).toInt()));
    lblCompletePeriod->setText(months(m_completePeriod));
    lblCompleteAmount->setText(m_completeAmount.toString(2));
    // The stored remainders are written after the boxes are filled, so they replace whatever
    // showFigures worked out meanwhile and stay until the next edit.
    lblUnCompletePeriod->setText(months(rs->Fields(QStringLiteral("FUnCompletePeriod")).toInt()));
    lblUnCompleteAmount->setText(rs->Fields(QStringLiteral("FUnCompleteAmount")).toCurrency().toString(2));
    lblInit->setVisible(s.frozen);
    return s;
}

void frmAssets::setEditable(bool editable)
{
    for (ui::SuperTextbox *b : {txtDate, txtNumber, txtName, txtDept, txtAmount, txtAcct, txtExpense, txtPeriods})
        b->setEnabled(editable);
    cmdSave->setEnabled(editable);
}

// The checks go from box to box and stop at the first failure, so one message appears at a time
// and nothing has been written by then.
void frmAssets::SaveBill()
{
    // A server out of reach is told as a bill not saved.
    db::SaveScope saving;
    if (!refuseEarlyDate(txtDate)) return;
    if (txtName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入待摊项目！"), mb::Information);
        return;
    }
    if (txtDept->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请输入使用部门！"), mb::Exclamation);
        return;
    }
    Currency amount;
    if (!amountOf(txtAmount, QStringLiteral("待摊金额"), amount)) return;
    if (amount == Currency()) {
        refuse(txtAmount, QStringLiteral("请输入待摊金额！"), mb::Exclamation);
        return;
    }
    if (txtExpense->ItemID() == 0) {
        // What was typed is answered for itself: a category of expense items
        // takes no share, a code nobody has names no item.
        const QString typed = txtExpense->text().trimmed();
        bool group = false;
        // The lookup has its own try because an exception must not escape from a slot into Qt's
        // event loop. If it fails, the error is shown instead of a guess about what was typed.
        try {
            group = !typed.isEmpty() && expenseGroupNamed(m_ctx.connString, typed);
        } catch (const Error &e) {
            ui::showError(e);
            return;
        }
        if (typed.isEmpty()) {
            refuse(txtExpense, QStringLiteral("请输入摊销费项目！"), mb::Information);
        } else if (group) {
            refuse(txtExpense, QStringLiteral("“%1”是费用项目的类别，请选择它下面的明细费用项目！").arg(typed), mb::Exclamation);
        } else {
            refuse(txtExpense, QStringLiteral("摊入费用项目“%1”不存在，请重新输入或选择！").arg(typed), mb::Exclamation);
        }
        return;
    }
    int periods = 0;
    if (!wholeMonths(txtPeriods, periods)) {
        ui::refuseNumber(QStringLiteral("预计使用月份"));
        txtPeriods->SetFocus();
        return;
    }
    // An empty box was read as 0 and ends here, as does a negative count.
    if (periods <= 0) {
        refuse(txtPeriods, QStringLiteral("请输入预计使用月份！"), mb::Information);
        return;
    }
    // The paying account is the one box that may stay empty after a question; on Yes the bill is
    // stored with account id 0. Any other answer returns to the box.
    if (txtAcct->ItemID() == 0
        && ui::MsgBox(QStringLiteral("付款帐户还没有输入，是否继续？"), mb::YesNo | mb::Question) != mb::Yes) {
        txtAcct->SetFocus();
        return;
    }
    // A bill that failed to load or is read-only stops here without a message, before anything
    // reaches the database.
    if (m_loadFailed || m_readOnly) return;
    // The values fill DeferredBill by position. Department, account and expense ids are all ints,
    // so a swapped pair would compile and be stored in the wrong columns.
    const DeferredBill bill{txtDate->date(), txtNumber->text(), txtName->text(), txtDept->ItemID(), amount,
                            txtAcct->ItemID(), txtExpense->ItemID(), periods};
    try {
        saveDeferred(m_ctx, m_modifyId, bill);
    } catch (const zq::Error &e) {
        // The boxes keep what was typed, so the user can correct it and save again.
        ui::showError(e);
        return;
    }
    // Set before the window closes or clears, so it stays true even if later bills in the same
    // window are not saved.
    m_saved = true;
    if (m_modifyId > 0) {
        accept();
        return;
    }
    ui::MsgBox(QStringLiteral("保存数据成功!"), mb::Information);
    clearForNextBill();
}

// The date and the expense item are kept for the next bill. The labels are reset after the boxes,
// so anything showFigures writes while they are being emptied is replaced.
void frmAssets::clearForNextBill()
{
    for (ui::SuperTextbox *b : {txtNumber, txtName, txtAcct, txtAmount, txtDept, txtPeriods}) b->setText(QString());
    lblAmount_Period->setText(QString());
    lblCompleteAmount->setText(QStringLiteral("0.00"));
    lblUnCompleteAmount->setText(QStringLiteral("0.00"));
    lblCompletePeriod->setText(months(0));
    lblUnCompletePeriod->setText(months(0));
    txtDate->SetFocus();
}

}  // namespace zq::cash
