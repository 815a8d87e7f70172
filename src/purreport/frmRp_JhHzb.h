#pragma once
// The purchase receipt summary: receipts less returns by one or two
// groupings, with subtotals per first-level value, a total, average prices
// and a computed column; purchase price and amount only with right 702. The
// shared summary by groupings with the purchase library's options.

#include "reportframe/groupsummary.h"

namespace zq::purreport::Internal {

using JhHzbCriteria = reportframe::GroupSummaryCriteria;

const reportframe::GroupSummaryOptions &jhHzbOptions();

class frmRp_JhHzb_1 : public reportframe::frmRp_GroupHzb_1 {
    Q_OBJECT
public:
    explicit frmRp_JhHzb_1(QWidget *parent = nullptr);
};

class frmRp_JhHzb : public reportframe::frmRp_GroupHzb {
    Q_OBJECT
public:
    explicit frmRp_JhHzb(QWidget *parent = nullptr);
};

}  // namespace zq::purreport::Internal
