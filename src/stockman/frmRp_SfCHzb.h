#pragma once
// The stock-management build's receive-issue-balance summary: its criteria
// dialog frmRp_SfcHzb_1 and the window frmRp_SfCHzb over Rp_Sfc, the
// shared stock summary with this report's options.

#include "stockman/stocksummary.h"

namespace zq::stockman {

using SfcCriteria = StockSummaryCriteria;

const StockSummaryDialogOptions &sfcDialogOptions();
const StockSummaryOptions &sfcOptions();

class frmRp_SfcHzb_1 : public StockSummaryDialog {
    Q_OBJECT
public:
    explicit frmRp_SfcHzb_1(QWidget *parent = nullptr);

    QTabWidget *stab = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtStock = nullptr;
    QComboBox *cmbPrice = nullptr;
    QScrollBar *VsLevel = nullptr;
    QPushButton *cmdCancel = nullptr;
};

class frmRp_SfCHzb : public StockSummaryWindow {
    Q_OBJECT
public:
    explicit frmRp_SfCHzb(QWidget *parent = nullptr);
};

}  // namespace zq::stockman
