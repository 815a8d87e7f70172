#pragma once
// The sales category summary: counter sales summed by one or two
// groupings, with subtotals per first-grouping value, a total, cost and
// profit on demand and a computed column. The shared summary by groupings
// with the sales library's options.

#include "reportframe/groupsummary.h"

namespace zq::salereport::Internal {

using SaleHzbCriteria = reportframe::GroupSummaryCriteria;

const reportframe::GroupSummaryOptions &saleHzbOptions();

class frmRp_SaleHzb_1 : public reportframe::frmRp_GroupHzb_1 {
    Q_OBJECT
public:
    explicit frmRp_SaleHzb_1(QWidget *parent = nullptr);
};

class frmRp_SaleHzb : public reportframe::frmRp_GroupHzb {
    Q_OBJECT
public:
    explicit frmRp_SaleHzb(QWidget *parent = nullptr);
};

}  // namespace zq::salereport::Internal
