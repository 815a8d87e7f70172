/*
 * Declares the window on a base that takes the criteria dialog's type as template argument;
 * newDialog supplies that dialog, showCriteria displays its answers and FillData loads the grid
 * from them.
 */
#pragma once
// The purchase order summary by colour and size (report 21).

#include "purreport/ordercriteria.h"

namespace zq::purreport::Internal {

class frmRp_OrderHzb : public OrderReportWindow<frmRp_OrderHzb_1> {
    Q_OBJECT
public:
    explicit frmRp_OrderHzb(QWidget *parent = nullptr);

    QLabel *lblDate = nullptr, *lblSupplier = nullptr, *lblFilter = nullptr;

    void FillData() override;

protected:
    std::unique_ptr<frmRp_OrderHzb_1> newDialog() override;
    void showCriteria() override;
    QStringList headerCells() const override;
    void afterPageSet() override;
};

}  // namespace zq::purreport::Internal
