#pragma once
// The stock analysis "frmRp_StockFx". The stock library's window is the
// summary frame on fxOptions() (the stock at the end of a month as a cross
// table of two groupings, quantity and value in each cell, with its
// criteria dialog frmRp_StockFx_1); the stock-management build opens the
// frame with options of its own.

#include "stockreport/summarywindow.h"

class QComboBox;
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

const SummaryOptions &fxOptions();

}  // namespace zq::stockreport::Internal
