#pragma once
// The stock-management build's stock analysis: the criteria dialog
// frmRp_StockFx_1 and the one shared window frmRp_StockFx over Rp_StockFx,
// a quantity and amount column pair per store; the shared stock summary
// with this report's options.

#include "stockman/stocksummary.h"

namespace zq::stockman {

using FxCriteria = StockSummaryCriteria;

const StockSummaryDialogOptions &fxDialogOptions();
const StockSummaryOptions &fxOptions();

class frmRp_StockFx_1 : public StockSummaryDialog {
    Q_OBJECT
public:
    explicit frmRp_StockFx_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtEndDate = nullptr;
    QComboBox *txtPriceStyle = nullptr;
    QScrollBar *vsLevel = nullptr;
    QPushButton *cmdExit = nullptr;
};

class frmRp_StockFx : public StockSummaryWindow {
    Q_OBJECT
public:
    explicit frmRp_StockFx(QWidget *parent = nullptr);
};

}  // namespace zq::stockman
