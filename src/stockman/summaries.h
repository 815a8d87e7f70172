#pragma once
// The stock-management build's summaries: the stock report library's
// windows (stockreport::Internal::frmRp_SfCHzb, frmRp_StockFx,
// frmRp_TranTypeHzb) with this build's options, as RunReport::ShowReport
// 10, 7 and 5 open them: the build's criteria dialogs, labels, tools, grid
// layouts and fills over its data classes (stockmandata.h), on its module.

#include "stockman/stocksummary.h"

namespace zq::stockman {

// The summary frame's names, as this build's summaries use them.
using reportframe::shortDate;
using stockreport::Internal::SummaryCriteria;
using stockreport::Internal::SummaryDialog;
using stockreport::Internal::SummaryOptions;
using stockreport::Internal::SummaryWindow;

// Receive-issue-balance by style, style-colour-size, store or category
// levels, at a price column of the build.
const StockSummaryDialogOptions &sfcDialogOptions();
const SummaryOptions &sfcOptions();

// The stock analysis: a quantity and amount column pair per store at a
// cut-off date by style, category levels or quarter and category levels.
const StockSummaryDialogOptions &fxDialogOptions();
const SummaryOptions &fxOptions();

// The summary by bill kind with the kinds chosen, per style or per style,
// colour and size, and the ledger of a row (its tool "stockmxz").
const SummaryOptions &tranTypeOptions();
// The ledger of the current row of such a summary, preset and not yet
// shown; null on a header row.
QWidget *rowLedger(SummaryWindow &window);

}  // namespace zq::stockman
