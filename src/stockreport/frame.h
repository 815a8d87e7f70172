#pragma once
// The shared report frame under the names the stock windows use.

#include "reportframe/criteriadialog.h"
#include "reportframe/reportwindow.h"
#include "stockreport/mdlStockMan.h"

namespace zq::stockreport::Internal {

using reportframe::criteriaDateBox;
using reportframe::CriteriaButtons;
using reportframe::HeaderColumn;
using reportframe::layTwoRowHeader;
using reportframe::ReportWindow;
using reportframe::setUpCriteriaDialog;
using reportframe::ToolDef;

}  // namespace zq::stockreport::Internal
