#pragma once
// The order completion summary: ordered, received and open quantities per
// size (report 22).

#include "purreport/ordercriteria.h"

namespace zq::purreport::Internal {

class frmRp_OrderCplHzb : public OrderReportWindow<frmRp_OrderHzb_1> {
    Q_OBJECT
public:
    explicit frmRp_OrderCplHzb(QWidget *parent = nullptr);

    QLabel *lblDate = nullptr, *lblSupplier = nullptr, *lblFilter = nullptr;

    void FillData() override;
    // The completion choice's entry: "（全部）", "已完成", "未完成", "超额完成".
    void setCompletion(const QString &text);
    // 0 every row, 1 completed, 2 open, 3 over-completed.
    int completion() const;

protected:
    std::unique_ptr<frmRp_OrderHzb_1> newDialog() override;
    void showCriteria() override;
    QStringList headerCells() const override;
    // Widths dragged here are not kept.
    void afterColumnResize(int) override {}
};

}  // namespace zq::purreport::Internal
