#pragma once
// The window of the bill summary by size: the size matrix of one kind of
// bill under its criteria.

#include "common/sizematrix.h"
#include "reportframe/billsummarydialog.h"
#include "reportframe/criteriawindow.h"

namespace zq::reportframe {

class frmRp_BillHzb : public CriteriaWindow<frmRp_BillHzb_1> {
    Q_OBJECT
public:
    frmRp_BillHzb(ReportModule &module, const BillSummaryOptions &options, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblInStock = nullptr;
    QLabel *lblOutStock = nullptr;
    QLabel *lblSupplier = nullptr;   // with the options' supplier box

    void FillData() override;
    // Stores the widths of the keyed columns, keeping what a page setup
    // stored for them.
    void saveColumnWidths();

protected:
    std::unique_ptr<frmRp_BillHzb_1> newDialog() override;
    // The title and labels of the kind and stores chosen.
    void showCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override { return printTitle(); }
    void afterPageSet() override;
    void afterColumnResize(int col) override;

private:
    void initGrid();

    const BillSummaryOptions &m_options;
    common::SizeHeader m_header;
};

}  // namespace zq::reportframe
