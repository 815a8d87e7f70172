#pragma once
// The criteria dialog of the bill summary by size: dates, the kind, the
// stores of its sides (or a supplier) and a condition.

#include "reportframe/billsummary.h"
#include "reportframe/criteriadialog.h"

#include <vector>

class QGroupBox;
class QRadioButton;

namespace zq::reportframe {

class ReportModule;

class frmRp_BillHzb_1 : public CriteriaDialog<BillHzbCriteria> {
    Q_OBJECT
public:
    frmRp_BillHzb_1(ReportModule &module, const BillSummaryOptions &options, QWidget *parent = nullptr);
    ~frmRp_BillHzb_1() override;

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtInStock = nullptr;
    QComboBox *txtOutStock = nullptr;
    QComboBox *txtSupplier = nullptr;   // with the options' supplier box
    QGroupBox *Frame1 = nullptr;
    std::vector<QRadioButton *> optTranType;
    outside::ConditionBuilder *Filter1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // This dialog's name for Isok, as its callers know it.
    bool IsOk() const { return Isok(); }

    void optTranType_Click(int index);
    void cmdOK_Click();

private:
    int selectedOption() const;

    ReportModule &m_module;
    const BillSummaryOptions &m_options;
    QString m_boundStore;   // the store of a user bound to one
};

}  // namespace zq::reportframe
