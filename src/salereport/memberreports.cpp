/*
 * Builds the member reports on shared partner classes: the list of open debts, the statement of
 * one member and the settlement detail. The classes here add what is particular to members,
 * chiefly the queries and the criteria dialogs. Both lists pass statementOf() to their base class
 * as the way to open a listed member's statement. In the statement dialog the card number typed is
 * first resolved to a member ID, and the statement's criteria are set from that ID together with
 * the dates.
 */
#include "salereport/memberreports.h"

#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "salereport/module.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <functional>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <utility>

namespace zq::salereport::Internal {

namespace {

// Null becomes an empty text, so an amount that was not given leaves its cell blank.
QString moneyOf(const db::Field &f) { return f.isNull() ? QString() : amountText(f.toCurrency()); }

// A member's statement from a list, named by card number and holder.
QWidget *statementOf(int vipId, const QString &vipNo) { return openStatement(vipNo, vipId); }

}  // namespace

QWidget *openStatement(const QString &vipNo, int vipId)
{
    // The unique_ptr holds the window until it has been shown: an exception from Init() or
    // showReport() destroys it. After that the caller receives a plain pointer to a window created
    // without a parent.
    auto w = std::make_unique<frmRp_VipDzd>();
    w->Init(vipNo, vipId);
    w->showReport();
    return w.release();
}

// ---- open debts ----

frmRp_VipQkBal::frmRp_VipQkBal(QWidget *parent)
    : PartnerBalanceList(saleModule(), reportframe::PartnerKind::Member, &statementOf, parent)
{
}

void frmRp_VipQkBal::openBalances(db::Recordset &rs)
{
    // The member ID is returned as FItemID and the balances are joined to Vip, so a balance whose
    // FOrgaID has no member row is not listed. Balances of zero are left out, negative ones stay.
    rs.Open(QStringLiteral("select v.FVipID as FItemID, v.FVipNo, v.FOwner, v.FPhone, b.FAmount, b.FEndTradeDate, "
                           "b.FEndSettleDate from sp_VipQkBal() b join Vip v on v.FVipID = b.FOrgaID "
                           "where b.FAmount <> 0 order by v.FVipNo, v.FVipID"),
            module().GetConnString());
}

// ---- statement ----

frmRp_VipDzd_1::frmRp_VipDzd_1(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    txtFromDate = reportframe::criteriaDateBox(this, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    txtVipNo = new QLineEdit(this);
    txtVipNo->setObjectName(QStringLiteral("txtVipNo"));
    txtOwner = new QLineEdit(this);
    txtOwner->setObjectName(QStringLiteral("txtOwner"));
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("会员卡号："), txtVipNo);
    form->addRow(QStringLiteral("持 卡 人："), txtOwner);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_VipDzd_1"), QStringLiteral("会员对帐单"), form, true);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_VipDzd_1::cmdOK_Click);
    // Fires on Enter as well as on leaving the box. The lookup can throw, and the exception has to
    // be caught before it reaches Qt's event loop.
    connect(txtVipNo, &QLineEdit::editingFinished, this, [this] {
        try {
            txtVipNo_LostFocus();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    // The first member stands ready, so the dialog runs as it opens.
    try {
        db::Recordset first;
        first.Open(QStringLiteral("select FVipNo from Vip where coalesce(FVipNo, '') <> '' order by FVipNo limit 1"),
                   saleModule().GetConnString());
        if (!first.Eof()) {
            txtVipNo->setText(first["FVipNo"].toString());
            // setText() does not emit editingFinished, so the lookup that fills in holder and ID
            // is called directly.
            txtVipNo_LostFocus();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

QDate frmRp_VipDzd_1::FromDate() const { return txtFromDate->date(); }
QDate frmRp_VipDzd_1::ToDate() const { return txtToDate->date(); }

// Resolves the card number to a member. An unknown number clears both boxes and sets the ID to 0,
// which cmdOK_Click() takes as no member chosen. If several members share a number, the one with
// the lowest FVipID is used.
void frmRp_VipDzd_1::txtVipNo_LostFocus()
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FVipID, FOwner from Vip where FVipNo = ? order by FVipID limit 1"),
            saleModule().GetConnString(), {txtVipNo->text()});
    if (rs.Eof()) {
        txtVipNo->clear();
        txtOwner->clear();
        m_vipId = 0;
        return;
    }
    if (!rs["FOwner"].isNull()) txtOwner->setText(rs["FOwner"].toString());
    m_vipId = rs["FVipID"].toInt();
}

void frmRp_VipDzd_1::cmdOK_Click()
{
    try {
        // Looked up once more so that the ID belongs to the number now in the box, whatever was
        // resolved earlier.
        txtVipNo_LostFocus();
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    if (m_vipId == 0) {
        ui::MsgBox(QStringLiteral("请选择会员！"), ui::mb::Exclamation);
        txtVipNo->setFocus();
        return;
    }
    if (!reportframe::dialogDatesInOrder(this)) return;
    // Number and holder are joined without a separator into one name; the member is identified by
    // m_vipId.
    m_vipNo = txtVipNo->text() + txtOwner->text();
    m_ok = true;
    accept();
}

frmRp_VipDzd::frmRp_VipDzd(QWidget *parent) : PartnerStatement(saleModule(), reportframe::PartnerKind::Member, parent)
{
}

bool frmRp_VipDzd::runCriteria()
{
    frmRp_VipDzd_1 dialog(this);
    dialog.exec();
    // Leaving before setCriteria() keeps the criteria in force as they were.
    if (!dialog.Isok()) return false;
    setCriteria(dialog.FromDate(), dialog.ToDate(), dialog.VipNo(), dialog.VipID());
    return true;
}

void frmRp_VipDzd::FillData()
{
    ui::WaitCursor wait;
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from Rp_Dzd(?, ?, ?)"), module().GetConnString(), {fromDate(), toDate(), orgaId()});
    // bind_front copies its arguments, and a QObject cannot be copied, so the grid is bound
    // through std::ref.
    const auto put = std::bind_front(&reportframe::putCell, std::ref(*Flex));
    // The callback writes the cells of one record into the row it is given; walking the recordset
    // is left to fillStatement().
    StatementRows layout{"FTranType", "FBillKind", [&](int row, db::Recordset &r) {
        const Currency credit = r["FCredit"].toCurrency(), debit = r["FDebit"].toCurrency();
        if (!r["FDate"].isNull()) put(row, "FDate", reportframe::shortDate(r["FDate"].toDate()));
        put(row, "FTranType", r["FTranType"].toString());
        put(row, "FBillNo", r["FBillNo"].toString());
        put(row, "FProductNo", r["FProductNo"].toString());
        put(row, "FName", r["FName"].toString());
        // Colour and size are written as one text, and only for records that have a size.
        if (!r["FSize"].isNull())
            put(row, "FColorSize", QStringLiteral("颜色：") + r["FColor"].toString() + QStringLiteral(" 尺码：")
                                       + r["FSize"].toString());
        put(row, "FPrice", moneyOf(r["FPrice"]));
        put(row, "FAmount", moneyOf(r["FAmount"]));
        // A zero on either side stays blank, so a row shows only the side that has an amount.
        if (!credit.isZero()) put(row, "FCredit", amountText(credit));
        if (!debit.isZero()) put(row, "FDebit", amountText(debit));
        put(row, "FRemark", r["FRemark"].toString());
        put(row, "FInterID", r["FInterID"].toString());
    }};
    // The sales' amounts are their subtotal rows'.
    layout.summedColumn = "FAmount";
    // Other rows count as zero: lines of 60 and 40 followed by their subtotal of 100 add 100 to
    // the sum, not 200. The comparison is with the exact text in FTranType, so it must match what
    // Rp_Dzd returns.
    layout.summed = [](db::Recordset &r) {
        return r["FTranType"].toString() == QStringLiteral("Pos单(小计)") ? r["FAmount"].toCurrency() : Currency();
    };
    layout.totalColour = 0xF2F9F3;
    fillStatement(rs, layout);
}

// ---- settlement detail ----

frmRp_VipSettleMxb_1::frmRp_VipSettleMxb_1(QWidget *parent)
    : PartnerRangeDialog(reportframe::PartnerKind::Member, parent)
{
}

frmRp_VipSettleMxb::frmRp_VipSettleMxb(QWidget *parent)
    : PartnerSettleList(saleModule(), reportframe::PartnerKind::Member, &statementOf, parent)
{
}

bool frmRp_VipSettleMxb::runCriteria()
{
    frmRp_VipSettleMxb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setRange(dialog.FromDate(), dialog.ToDate());
    return true;
}

// A date that is not valid is replaced by the zero day of VB dates, so the function receives two
// real dates and no null. With neither date valid, both ends of the range are that same day.
void frmRp_VipSettleMxb::openDetail(db::Recordset &rs)
{
    const QDate from = fromDate(), to = toDate();
    rs.Open(QStringLiteral("select * from Rp_VipSettleMxb(?, ?)"), module().GetConnString(),
            {from.isValid() ? from : QDate(1899, 12, 30), to.isValid() ? to : QDate(1899, 12, 30)});
}

}  // namespace zq::salereport::Internal
