#pragma once
// The order completion summary: ordered, received and open quantities per
// size (report 22).

#include "purreport/orderframe.h"

namespace zq::purreport::Internal {

class frmRp_OrderCplHzb : public OrderReportWindow {
    Q_OBJECT
public:
    explicit frmRp_OrderCplHzb(QWidget *parent = nullptr);

    QLabel *lblDate = nullptr, *lblSupplier = nullptr, *lblFilter = nullptr;

    void takeCriteria(const OrderCriteria &criteria);
    void FillData() override;
    // The completion choice's entry: "（全部）", "已完成", "未完成", "超额完成".
    void setCompletion(const QString &text);
    // 0 every row, 1 completed, 2 open, 3 over-completed.
    int completion() const;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    // Widths dragged here are not kept.
    void afterColumnResize(int) override {}

private:
    OrderCriteria m_criteria;
};

}  // namespace zq::purreport::Internal
