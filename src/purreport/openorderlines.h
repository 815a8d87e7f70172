#pragma once
// A supplier's open purchase order lines (report 23) and the dialog that
// asks for the supplier.

#include "purreport/orderframe.h"
#include "reportframe/criteriadialog.h"

namespace zq::purreport::Internal {

// The supplier whose open lines are shown.
struct OrderSupplier {
    int id = 0;
    QString name;
};

class frmRp_OrderUnCplMxb_1 : public reportframe::CriteriaDialog<OrderSupplier> {
    Q_OBJECT
public:
    explicit frmRp_OrderUnCplMxb_1(QWidget *parent = nullptr);
    ui::SuperTextbox *txtOrga = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;
    void cmdOK_Click();
    int OrgaID() const { return criteria().id; }
    QString OrgaName() const { return criteria().name; }
};

class frmRp_OrderUnCplMxb : public OrderReportWindow<frmRp_OrderUnCplMxb_1> {
    Q_OBJECT
public:
    explicit frmRp_OrderUnCplMxb(QWidget *parent = nullptr);

    QLabel *lblOrga = nullptr;

    void setSupplier(int orgaId, const QString &orgaName);
    void FillData() override;

protected:
    void showCriteria() override;
    QStringList headerCells() const override;
    void afterPageSet() override;
};

}  // namespace zq::purreport::Internal
