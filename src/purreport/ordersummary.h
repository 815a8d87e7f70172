#pragma once
// The purchase order summary by colour and size (report 21).

#include "purreport/orderframe.h"

namespace zq::purreport::Internal {

class frmRp_OrderHzb : public OrderReportWindow {
    Q_OBJECT
public:
    explicit frmRp_OrderHzb(QWidget *parent = nullptr);

    QLabel *lblDate = nullptr, *lblSupplier = nullptr, *lblFilter = nullptr;

    void takeCriteria(const OrderCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    void afterPageSet() override;

private:
    OrderCriteria m_criteria;
};

}  // namespace zq::purreport::Internal
