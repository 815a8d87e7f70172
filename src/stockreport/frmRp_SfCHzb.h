#pragma once
// The receive-issue-balance summary: opening, receipts, issues and closing
// by groupings. The stock library's form (sfcOptions(): two of twelve
// groupings, price adjustments, at cost or at retail, with its criteria
// dialog frmRp_SfcHzb_1) is the default; the stock-management build opens
// the same window with its own options.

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

// The stock library's summary.
const SummaryOptions &sfcOptions();

class frmRp_SfCHzb : public SummaryWindow {
    Q_OBJECT
public:
    explicit frmRp_SfCHzb(const SummaryOptions &options = sfcOptions(), QWidget *parent = nullptr)
        : SummaryWindow(options, parent)
    {
    }
};

}  // namespace zq::stockreport::Internal
