/*
 * Takes an order period, a supplier and advanced conditions for an order summary. The constructor
 * builds the boxes and fills the supplier list; Init then gives the condition builder its fields
 * and the stored condition, and has to run before the dialog is shown. A click on OK checks all
 * entries and only then stores the condition and passes the criteria on.
 */
#include "purreport/ordercriteria.h"

#include "common/sizematrix.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "purreport/module.h"
#include "purreport/rporder.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::purreport::Internal {

frmRp_OrderHzb_1::frmRp_OrderHzb_1(QWidget *parent) : CriteriaDialog(parent)
{
    txtFromDate = orderBox(this, "txtFromDate", "起始日期：", ui::SuperTextbox::DateType);
    txtToDate = orderBox(this, "txtToDate", "截止日期：", ui::SuperTextbox::DateType);
    txtSupplier = orderBox(this, "txtSupplier", "供应商：", ui::SuperTextbox::TextType);
    const OrderDialogParts parts =
        setUpOrderDialog(this, {"frmRp_OrderHzb_1", "订单汇总条件", true}, {txtFromDate, txtToDate, txtSupplier});
    SSTab1 = parts.tabs;
    Filter = parts.filter;
    cmdOK = parts.ok;
    cmdExit = parts.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_OrderHzb_1::cmdOK_Click);
    // The all entry is added and chosen before the database is asked, so the box holds a usable
    // choice even when reading the suppliers fails.
    txtSupplier->AddItem(orderAll);
    txtSupplier->setText(orderAll);
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Supplier order by FNumber, FItemID"), purModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtSupplier->AddItem(rs["FName"].toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_OrderHzb_1::Init(const QStringList &captions, const QStringList &fields)
{
    Filter->SetFieldList(purModule().GetConnString(), captions, fields, objectName(), QStringLiteral("ikpo"));
    Filter->LoadCondition();
}

void frmRp_OrderHzb_1::cmdOK_Click()
{
    // Starts as false, so the condition counts only if the builder reports it as valid.
    bool valid = false;
    const db::Condition condition = Filter->GetCondition(valid);
    if (!valid) {
        ui::MsgBox(QStringLiteral("条件设置不正确!"), ui::mb::Exclamation);
        return;
    }
    if (!reportframe::datesGiven({txtFromDate, txtToDate}, ui::mb::Exclamation)) return;
    QString supplier = txtSupplier->text().trimmed();
    // An empty name stands for every supplier and skips the lookup below.
    if (supplier == orderAll) supplier.clear();
    if (!supplier.isEmpty() && !reportframe::knownSupplier(purModule().GetConnString(), supplier)) {
        txtSupplier->SetFocus();
        return;
    }
    const OrderCriteria criteria{txtFromDate->date(), txtToDate->date(), supplier, condition, Filter->ConditionTip()};
    // Reached only when all checks have passed, so a rejected entry leaves the stored condition as
    // it was.
    Filter->SaveCondition();
    confirm(criteria);
}

}  // namespace zq::purreport::Internal
