#pragma once
// The receive-issue-balance summary "frmRp_SfCHzb": opening, receipts,
// issues and closing by groupings. The stock library's window is the
// summary frame on sfcOptions() (two of twelve groupings, price adjustments,
// at cost or at retail, with its criteria dialog frmRp_SfcHzb_1); the
// stock-management build opens the frame with options of its own.

#include "stockreport/summarywindow.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockreport::Internal {

// The library's criteria: FromDate, ToDate, StockName, TotalName1,
// TotalName2, PriceName, FieldName, QueryCaption and QuerySql (the advanced
// condition and the store, values bound).
class frmRp_SfcHzb_1 : public SummaryDialog {
    Q_OBJECT
public:
    explicit frmRp_SfcHzb_1(QWidget *parent = nullptr);
    ~frmRp_SfcHzb_1() override;

    QTabWidget *stab = nullptr;
    QDateEdit *dtpfromDate = nullptr;
    QDateEdit *dtpToDate = nullptr;
    QComboBox *cmbStock = nullptr;
    QComboBox *cmbPrice = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOK_Click();
};

const SummaryOptions &sfcOptions();

}  // namespace zq::stockreport::Internal
