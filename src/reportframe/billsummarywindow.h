#pragma once
// The window of the bill summary by size: the size matrix of one kind of
// bill under its criteria.

#include "common/sizematrix.h"
#include "reportframe/billsummary.h"
#include "reportframe/reportwindow.h"

class QLabel;

namespace zq::reportframe {

class frmRp_BillHzb : public ReportWindow {
    Q_OBJECT
public:
    frmRp_BillHzb(ReportModule &module, const BillSummaryOptions &options, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblInStock = nullptr;
    QLabel *lblOutStock = nullptr;
    QLabel *lblSupplier = nullptr;   // with the options' supplier box

    // Takes criteria as a confirmed dialog gives them (titles and labels).
    void takeCriteria(const BillHzbCriteria &criteria);
    void FillData() override;
    // Stores the widths of the keyed columns, keeping what a page setup
    // stored for them.
    void saveColumnWidths();

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override { return printTitle(); }
    void afterPageSet() override;
    void afterColumnResize(int col) override;

private:
    void initGrid();

    const BillSummaryOptions &m_options;
    BillHzbCriteria m_criteria;
    common::SizeHeader m_header;
};

}  // namespace zq::reportframe
