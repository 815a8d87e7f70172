#pragma once
// The stock ledger's criteria: dates, store, one product and optionally a
// colour and a size.

#include "stockreport/FrmRp_StockMxz.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace zq::ui { class SuperTextbox; }

namespace zq::stockreport::Internal {

class frmRp_StockMxz_1 : public QDialog {
    Q_OBJECT
public:
    // The dialog reads the login values of `module`.
    explicit frmRp_StockMxz_1(reportframe::ReportModule &module, QWidget *parent = nullptr);

    ui::SuperTextbox *txtFromDate = nullptr;
    ui::SuperTextbox *txtToDate = nullptr;
    ui::SuperTextbox *txtStock = nullptr;
    ui::SuperTextbox *txtItem = nullptr;
    QLabel *lblProductNo = nullptr;
    ui::SuperTextbox *txtColor = nullptr;
    ui::SuperTextbox *txtSize = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void Init(const LedgerCriteria &preset);
    bool IsOk() const { return m_ok; }
    const LedgerCriteria &criteria() const { return m_criteria; }

    void cmdOK_Click();
    // Resolves the typed product code, through the product search when no
    // product has it.
    void txtItem_LostFocus();

private:
    void searchProduct();
    reportframe::ReportModule &module() const { return m_module; }

    reportframe::ReportModule &m_module;
    LedgerCriteria m_criteria;
    bool m_ok = false;
};

}  // namespace zq::stockreport::Internal
