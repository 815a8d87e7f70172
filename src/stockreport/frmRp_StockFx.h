#pragma once
// The stock analysis. The stock library's form (fxOptions(): the stock at
// the end of a month as a cross table of two groupings, quantity and value
// in each cell, with its criteria dialog frmRp_StockFx_1) is the default;
// the stock-management build opens the same window with its own options.

#include "stockreport/summarywindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::stockreport::Internal {

class frmRp_StockFx_1 : public SummaryDialog {
    Q_OBJECT
public:
    explicit frmRp_StockFx_1(QWidget *parent = nullptr);
    ~frmRp_StockFx_1() override;

    QLineEdit *txtYear = nullptr;
    QLineEdit *txtPeriod = nullptr;
    QComboBox *cmbPrice = nullptr;
    QComboBox *cmbStock = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // Confirms TotalName1, TotalName2, QueryYear, QueryPeriod, StockName,
    // PriceName and FieldName ("FRetailPrice_1" or "FPurPrice").
    void cmdOK_Click();
};

// The stock library's analysis.
const SummaryOptions &fxOptions();

class frmRp_StockFx : public SummaryWindow {
    Q_OBJECT
public:
    explicit frmRp_StockFx(const SummaryOptions &options = fxOptions(), QWidget *parent = nullptr)
        : SummaryWindow(options, parent)
    {
    }
};

}  // namespace zq::stockreport::Internal
