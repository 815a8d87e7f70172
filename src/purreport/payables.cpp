/*
 * Fills in the supplier side of three shared partner windows: the balance list, the statement and
 * the settlement detail. The base classes do the common work, while the code here supplies
 * queries, criteria dialogs and the statement's cell contents. Both lists receive statementOf as
 * the way to open a supplier's statement. A dialog is run with exec, then asked Isok, and its
 * values are taken over only if that is true. The report queries pass the current user's id to the
 * database, where access is decided.
 */
#include "purreport/payables.h"
#include "common/money.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>

#include <memory>
#include <utility>

namespace zq::purreport::Internal {

namespace {

// A null date becomes empty text, so the cell stays blank.
QString payDate(const db::Field &f) { return f.isNull() ? QString() : reportframe::shortDate(f.toDate()); }

// A supplier's statement from a list; without a supplier on the row, one
// that asks for its own.
QWidget *statementOf(int orgaId, const QString &orgaName)
{
    // An id of 0 means the row names no supplier.
    if (orgaId != 0) return openSupplierStatement(orgaId, orgaName);
    auto *w = new frmRp_Dzd;
    w->showReport();
    return w;
}

}  // namespace

QWidget *openSupplierStatement(int orgaId, const QString &orgaName)
{
    // The window is held by the smart pointer until it is shown, so an exception from Init or
    // showReport deletes it. Init comes first because showReport needs the supplier.
    auto w = std::make_unique<frmRp_Dzd>();
    w->Init(orgaId, orgaName);
    w->showReport();
    return w.release();
}

// ---- payables balance ----

frmRp_QkBal::frmRp_QkBal(QWidget *parent)
    : PartnerBalanceList(purModule(), reportframe::PartnerKind::Supplier, &statementOf, parent)
{
}

// Settled suppliers drop out through the non-zero test, and a balance whose FOrgaID has no
// t_Supplier row drops out through the inner join. FItemID after FNumber gives suppliers with
// equal codes a fixed order.
void frmRp_QkBal::openBalances(db::Recordset &rs)
{
    // Every movement: the balance at the far end of time.
    rs.Open(QStringLiteral("select s.FItemID, s.FNumber, s.FName, b.FAmount, b.FEndTradeDate, b.FEndSettleDate "
                           "from sp_GetWlSettleBal(?, ?, 2) b join t_Supplier s on s.FItemID = b.FOrgaID "
                           "where b.FItemClassID = 2 and b.FAmount <> 0 order by s.FNumber, s.FItemID"),
            module().GetConnString(), {QDate(2100, 1, 1), module().GetUserID()});
}

// ---- statement ----

frmRp_Dzd_1::frmRp_Dzd_1(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    txtFromDate = reportframe::criteriaDateBox(this, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    txtOrga = new QComboBox(this);
    txtOrga->setObjectName(QStringLiteral("txtOrga"));
    // Without free typing the current text always belongs to a listed supplier, so name and id
    // taken in cmdOK_Click match.
    txtOrga->setEditable(false);
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("供应商："), txtOrga);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_Dzd_1"), QStringLiteral("设置条件"), form, true);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_Dzd_1::cmdOK_Click);
    // The first supplier stands ready, so the dialog runs as it opens.
    try {
        // If the read fails the message is shown and the dialog still opens; with no supplier
        // listed, cmdOK_Click refuses to go on.
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID, FName from t_Supplier order by FNumber, FItemID"),
                purModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtOrga->addItem(rs["FName"].toString(), rs["FItemID"].toInt());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_Dzd_1::cmdOK_Click()
{
    // A failed check returns with the dialog open and m_ok still false.
    if (!reportframe::dialogDatesInOrder(this)) return;
    m_from = txtFromDate->date();
    m_to = txtToDate->date();
    // An empty list has no current data, which converts to 0 and is caught here as well.
    if (txtOrga->currentData().toInt() == 0) {
        ui::MsgBox(QStringLiteral("请选择供应商！"), ui::mb::Exclamation);
        txtOrga->setFocus();
        return;
    }
    m_orgaId = txtOrga->currentData().toInt();
    m_orgaName = txtOrga->currentText();
    // Set only after both checks, because runCriteria looks at Isok and ignores the result of
    // exec.
    m_ok = true;
    accept();
}

frmRp_Dzd::frmRp_Dzd(QWidget *parent) : PartnerStatement(purModule(), reportframe::PartnerKind::Supplier, parent) {}

bool frmRp_Dzd::runCriteria()
{
    frmRp_Dzd_1 dialog(this);
    dialog.exec();
    // Cancelling leaves the criteria of the previous run untouched.
    if (!dialog.Isok()) return false;
    setCriteria(dialog.FromDate(), dialog.ToDate(), dialog.OrgaID(), dialog.OrgaName());
    return true;
}

void frmRp_Dzd::FillData()
{
    ui::WaitCursor wait;
    std::shared_ptr<db::Recordset> rs = PurReport().Rp_Dzd(fromDate(), toDate(), orgaId());
    // The grid goes in by std::ref because bind_front would otherwise try to copy it, and a widget
    // cannot be copied.
    const auto put = std::bind_front(&reportframe::putCell, std::ref(*Flex));
    // The row writer captures put by reference, so layout must not be used after this method
    // returns.
    StatementRows layout{"FExp", "FTranType", [&](int row, db::Recordset &r) {
        const db::Field credit = r["FCredit"], debit = r["FDebit"];
        put(row, "FDate", payDate(r["FDate"]));
        put(row, "FExp", r["FExp"].toString());
        put(row, "FBillNo", r["FBillNo"].toString());
        // One way of writing money in the whole statement, as its balances.
        if (!credit.isNull()) put(row, "FCredit", common::moneyText(credit.toCurrency()));
        if (!debit.isNull()) put(row, "FDebit", common::moneyText(debit.toCurrency()));
        put(row, "FRemark", r["FRemark"].toString());
        put(row, "FInterID", r["FInterID"].toString());
    }};
    fillStatement(*rs, layout);
}

// ---- payables detail ----

namespace {
// The constructor reads and done writes the same stored setting through these two names, so they
// must change together.
const QString settleMxbKey = QStringLiteral("SettleMxb");
const QString settleMxbSection = QStringLiteral("DuefaultValue");
}  // namespace

frmRp_SettleMxb_1::frmRp_SettleMxb_1(QWidget *parent)
    : PartnerRangeDialog(reportframe::PartnerKind::Supplier, parent)
{
    chkCashBill = new QCheckBox(QStringLiteral("包含现金结算的单据"), this);
    chkCashBill->setObjectName(QStringLiteral("chkCashBill"));
    criteriaForm()->addRow(chkCashBill);
    setTabOrder(txtToDate, chkCashBill);
    try {
        // Only a stored "1" ticks the box; a missing setting falls back to "0" and leaves it
        // clear.
        chkCashBill->setChecked(purModule().criteriaSetting(settleMxbKey, "CashBill", QStringLiteral("0"),
                                                            settleMxbSection) == QLatin1String("1"));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmRp_SettleMxb_1::CashBill() const { return chkCashBill->isChecked(); }

// QDialog sends accept, reject and the close button through done, so this one override catches
// every way out. A failed save is reported but does not keep the dialog open.
void frmRp_SettleMxb_1::done(int result)
{
    try {
        purModule().keepCriteria(settleMxbKey, "CashBill",
                                 chkCashBill->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), settleMxbSection);
    } catch (const Error &e) {
        ui::showError(e);
    }
    QDialog::done(result);
}

frmRp_SettleMxb::frmRp_SettleMxb(QWidget *parent)
    : PartnerSettleList(purModule(), reportframe::PartnerKind::Supplier, &statementOf, parent)
{
}

void frmRp_SettleMxb::setCriteria(const QDate &from, const QDate &to, bool cashBill)
{
    // The dates live in the base class and the cash flag here; openDetail needs both, so they are
    // set together.
    setRange(from, to);
    m_cashBill = cashBill;
}

bool frmRp_SettleMxb::runCriteria()
{
    frmRp_SettleMxb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setCriteria(dialog.FromDate(), dialog.ToDate(), dialog.CashBill());
    return true;
}

void frmRp_SettleMxb::openDetail(db::Recordset &rs)
{
    // The values follow the order of the function's four parameters, with the flag passed as 1 or
    // 0.
    rs.Open(QStringLiteral("select * from Rp_SettleMxb(?, ?, ?, ?)"), module().GetConnString(),
            {fromDate(), toDate(), m_cashBill ? 1 : 0, module().GetUserID()});
}

}  // namespace zq::purreport::Internal
