#pragma once
// The stock library's bill summary: the shared summary by size over
// transfers in and out, other receipts and other issues.

#include "reportframe/billsummarydialog.h"
#include "reportframe/billsummarywindow.h"
#include "stockreport/mdlStockMan.h"

namespace zq::stockreport::Internal {

using reportframe::BillHzbCriteria;

class frmRp_BillHzb_1 : public reportframe::frmRp_BillHzb_1 {
    Q_OBJECT
public:
    explicit frmRp_BillHzb_1(QWidget *parent = nullptr)
        : reportframe::frmRp_BillHzb_1(stockModule(), reportframe::stockBillSummary(), parent)
    {
    }
};

class frmRp_BillHzb : public reportframe::frmRp_BillHzb {
    Q_OBJECT
public:
    explicit frmRp_BillHzb(QWidget *parent = nullptr)
        : reportframe::frmRp_BillHzb(stockModule(), reportframe::stockBillSummary(), parent)
    {
    }
};

}  // namespace zq::stockreport::Internal
