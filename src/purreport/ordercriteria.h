#pragma once
// The criteria dialog of both order summaries: dates, supplier, advanced
// condition.

#include "purreport/orderframe.h"
#include "reportframe/criteriadialog.h"

namespace zq::purreport::Internal {

// The criteria of both order summaries: dates, supplier, advanced condition.
class frmRp_OrderHzb_1 : public reportframe::CriteriaDialog<OrderCriteria> {
    Q_OBJECT
public:
    explicit frmRp_OrderHzb_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    ui::SuperTextbox *txtFromDate = nullptr, *txtToDate = nullptr, *txtSupplier = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

    // The condition fields: captions and the expressions behind them.
    void Init(const QStringList &captions, const QStringList &fields);
    void cmdOK_Click();
};

}  // namespace zq::purreport::Internal
