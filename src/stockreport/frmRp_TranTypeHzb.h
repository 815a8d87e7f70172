#pragma once
// The summary by bill kind: per product the opening stock, receipts and
// issues by kind of bill, their sums and the closing stock. The stock
// library's form (tranTypeOptions(): a range and a store, criteria dialog
// frmRp_TranTypeHzb_1) is the default; the stock-management build opens the
// same window with its own options.

#include "stockreport/summarywindow.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace zq::stockreport::Internal {

// Confirms FromDate, ToDate and StockName.
class frmRp_TranTypeHzb_1 : public SummaryDialog {
    Q_OBJECT
public:
    explicit frmRp_TranTypeHzb_1(QWidget *parent = nullptr);

    QDateEdit *dtpfromDate = nullptr;
    QDateEdit *dtpToDate = nullptr;
    QComboBox *cmbStock = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOK_Click();
};

// The stock library's summary.
const SummaryOptions &tranTypeOptions();

class frmRp_TranTypeHzb : public SummaryWindow {
    Q_OBJECT
public:
    explicit frmRp_TranTypeHzb(const SummaryOptions &options = tranTypeOptions(), QWidget *parent = nullptr)
        : SummaryWindow(options, parent)
    {
    }
};

}  // namespace zq::stockreport::Internal
