/*
 * Supplies the customer bill frame with what is particular to kind 21: the deposit and account
 * boxes, the reading of the lines and the save call. Loading shares one vipOrder object kept in
 * m_data, while a save sets up its own.
 */
#include "bills/frmVipOrder.h"

#include "billdata/vipOrder.h"
#include "billgrid/lsbill.h"
#include "bills/module.h"
#include "ui/supertextbox.h"

#include <QGridLayout>

namespace zq::bills {

namespace {

frmCustBill::Params orderParams()
{
    frmCustBill::Params p;
    p.windowName = QStringLiteral("frmVipOrder");
    p.title = QStringLiteral("会员订货单");
    p.takenOnText = QStringLiteral("已转销售！");
    p.gridFormatKey = QStringLiteral("salebill");
    p.newFollowsEditState = true;
    p.askTwoMonthsAhead = true;
    return p;
}

}  // namespace

// build() runs here because virtual calls made during the base constructor would not reach this
// class's overrides, and the box pointers would be reset to null afterwards.
frmVipOrder::frmVipOrder(QWidget *parent) : frmCustBill(21, orderParams(), parent) { build(); }

// Defined here, where vipOrder is a complete type; the unique_ptr in the header sees just a
// forward declaration and could not delete it.
frmVipOrder::~frmVipOrder() = default;

void frmVipOrder::buildHeader(QGridLayout *header)
{
    txtEarnest = textBox("txtEarnest", QStringLiteral("预收订金："), 0, ui::SuperTextbox::NumberType);
    txtAcct = textBox("txtAcct", QStringLiteral("收款帐户："), 11);
    header->addWidget(txtBillNo, 0, 2);
    header->addWidget(txtAcct, 0, 3);
    header->addWidget(txtEarnest, 1, 3);
    // The account counts as an edit like every other header box.
    watchChanges(txtEarnest);
    watchChanges(txtAcct);
}

QList<ui::SuperTextbox *> frmVipOrder::headerBoxes() const
{
    return {txtDate, txtBillNo, txtEarnest, txtVipNo, txtPhone, txtOwner, txtRemark, txtAcct};
}

void frmVipOrder::fillHeader(const CustomerBillHead &head)
{
    txtEarnest->setValue(head.earnest);
    // Without an account the box is emptied, so the account of an order shown before does not
    // linger.
    if (head.acctId > 0) txtAcct->setItem({head.acctId, head.acctNumber, head.acctName});
    else txtAcct->setText(QString());
}

void frmVipOrder::emptyHeader()
{
    txtAcct->setText(QString());
    txtEarnest->setText(QString());
}

db::RecordsetPtr frmVipOrder::readLines()
{
    // Set up at the first load and reused, so later loads keep the connection, year and period of
    // that moment.
    if (!m_data) {
        m_data = std::make_unique<billdata::vipOrder>();
        m_data->Init(GetConnString(), GetCurYear(), GetCurPeriod());
    }
    return m_data->GetBillList(21, {QStringLiteral("t1.FInterID = ?"), {interId()}});
}

// savedId is input and result: 0 marks a new order, whose id can be looked up by number after
// SaveData has stored it.
void frmVipOrder::saveCall(int &savedId, QString &billNo)
{
    billdata::vipOrder data;
    data.Init(GetConnString(), GetCurYear(), GetCurPeriod());
    db::RecordsetPtr lines = LsBill->GetBillData(savedId);
    data.SaveData(21, txtDate->date(), billNo, txtEarnest->value(), txtAcct->ItemID(), txtRemark->text(), memberId(),
                  txtOwner->text(), txtPhone->text(), GetUserID(), savedId, lines);
    // A changed order keeps its id; a new one is found by the number given.
    if (savedId == 0) savedId = vipOrderOfNumber(billNo);
}

}  // namespace zq::bills
