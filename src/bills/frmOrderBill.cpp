/*
 * Enters purchase orders by filling in the hooks that BillEntry leaves to each kind of bill. The
 * constructor sets kind 11 with an empty bill and adds the supplier, deposit and account boxes to
 * the header grid; Init then puts a given bill in its place. showHeader and emptyHeader carry a
 * BillHeader into these boxes or clear them. checkHeader belongs before writeBill, which passes
 * header and grid lines to OrderData without testing them again.
 */
#include "bills/frmOrderBill.h"

#include "billdata/OrderBill.h"
#include "billgrid/bill.h"
#include "bills/module.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QGridLayout>
#include <QLabel>

namespace zq::bills {

frmOrderBill::frmOrderBill(QWidget *parent)
    : BillEntry({.formName = QStringLiteral("frmOrderBill"), .ordersAskAhead = true}, parent)
{
    setBill(11, 0);
    txtDate->setCaption(QStringLiteral("订货日期："));
    txtOrga = addBox("txtOrga", QStringLiteral("供应商："), 1, 0, 2);
    txtOrga->setRefObjectName(QStringLiteral("XqdItemGy.ViewItem"));
    lblOrganame = new QLabel(this);
    lblOrganame->setObjectName(QStringLiteral("lblOrganame"));
    lblOrganame->setStyleSheet(QStringLiteral("color: blue;"));
    headerGrid()->addWidget(lblOrganame, 2, 0);
    headerGrid()->addWidget(txtBillNo, 1, 1);
    txtBillNo->setCaption(QStringLiteral("订单号码："));
    txtAmount = addBox("txtAmount", QStringLiteral("预付订金："), 1, 2, 0, ui::SuperTextbox::NumberType);
    txtAcctName = addBox("txtAcctName", QStringLiteral("付款帐户："), 1, 3, 11);
}

frmOrderBill::~frmOrderBill() = default;

void frmOrderBill::Init(int InterID) { setBill(11, InterID); }

void frmOrderBill::formLoad()
{
    for (ui::SuperTextbox *b : {txtOrga, txtAcctName}) b->setUserID(GetUserID());
}

QList<ui::SuperTextbox *> frmOrderBill::headerBoxes() const
{
    return {txtDate, txtBillNo, txtOrga, txtRemark, txtAcctName, txtAmount};
}

void frmOrderBill::showHeader(const BillHeader &h)
{
    // A record without an id empties the box, so that nothing of the bill shown before stays in
    // it.
    if (h.orga.id > 0) txtOrga->setItem(h.orga);
    else txtOrga->setText(QString());
    if (h.account.id > 0) txtAcctName->setItem(h.account);
    else txtAcctName->setText(QString());
    txtAmount->setValue(h.earnest);
}

void frmOrderBill::emptyHeader()
{
    // The date is left alone: a new order goes on with the date in the box.
    for (ui::SuperTextbox *b : {txtOrga, txtBillNo, txtRemark, txtAmount, txtAcctName}) b->setText(QString());
}

bool frmOrderBill::checkHeader()
{
    if (txtOrga->ItemID() == 0) {
        ui::MsgBox(QStringLiteral("请输入供应商!"), ui::mb::Exclamation);
        return false;
    }
    // A deposit's account typed that names none would leave the deposit unbooked.
    return !refuseUnknownRecord(txtAcctName);
}

bool frmOrderBill::writeBill(QString &billNo, int &interId)
{
    // Made at the first save and used again by later ones, so connection, year and period stay
    // those of the first save for as long as the window lives.
    if (!OrderData) {
        OrderData = std::make_shared<billdata::OrderBill>();
        OrderData->Init(GetConnString(), GetCurYear(), GetCurPeriod());
    }
    OrderData->SaveData(TranType(), txtDate->date(), billNo, txtOrga->ItemID(), txtRemark->text(), GetUserID(),
                        interId, Bill->BillData(), txtAmount->value(), txtAcctName->ItemID(), Bill->GetBillDetail());
    return true;
}

}  // namespace zq::bills
