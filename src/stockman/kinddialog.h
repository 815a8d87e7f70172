#pragma once
// The criteria dialog of the stock-management build's summary by bill
// kind. It confirms FromDate, ToDate, TotalName1 (the grouping: "货号" or
// "货号+尺码"), TranType (the kinds chosen, a comma list), ShowOnlyHappen,
// QueryCaption and QuerySql (over t3, the product, and t4, the store).

#include "stockreport/summarywindow.h"


class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockman {

class frmRp_TranTypeHzb_1 : public stockreport::Internal::SummaryDialog {
    Q_OBJECT
public:
    explicit frmRp_TranTypeHzb_1(QWidget *parent = nullptr);
    ~frmRp_TranTypeHzb_1() override;

    // The condition builder's captions and their expressions.
    void Init(const QStringList &captions, const QStringList &fields);

    QTabWidget *stab = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtTotal = nullptr;
    QCheckBox *chkShowOnlyHappen = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QListWidget *lstTranType = nullptr;
    QPushButton *xpcmdbutton5 = nullptr;   // 全选
    QPushButton *xpcmdbutton6 = nullptr;   // 全清
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOk_Click();
};

}  // namespace zq::stockman
