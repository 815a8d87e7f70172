#pragma once
// The summary by bill kind "frmRp_TranTypeHzb": per product the opening
// stock, receipts and issues by kind of bill, their sums and the closing
// stock. The stock library's window is the summary frame on
// tranTypeOptions() (a range and a store, criteria dialog
// frmRp_TranTypeHzb_1); the stock-management build opens the frame with
// options of its own.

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

const SummaryOptions &tranTypeOptions();

}  // namespace zq::stockreport::Internal
