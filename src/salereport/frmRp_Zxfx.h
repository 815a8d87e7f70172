/*
 * Declares the slow movers window, its criteria dialog and the struct that carries the dialog's
 * answers to the window.
 */
#pragma once
// The slow movers: goods with stock or sales whose counter sales in a
// range stay below a minimum quantity.

#include "core/currency.h"
#include "reportframe/criteriawindow.h"

namespace zq::salereport::Internal {

// Filled with braces by cmdOK_Click(), so moving or inserting a member changes what that call
// sets.
struct ZxfxCriteria {
    QDate FromDate, ToDate;
    // A decimal value; an empty box in the dialog arrives here as zero.
    Currency MinSaleQty;
};

class frmRp_ZxFx_1 : public reportframe::CriteriaDialog<ZxfxCriteria> {
    Q_OBJECT
public:
    explicit frmRp_ZxFx_1(QWidget *parent = nullptr);

    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QLineEdit *txtQty = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOK_Click();
};

class frmRp_Zxfx : public reportframe::CriteriaWindow<frmRp_ZxFx_1> {
    Q_OBJECT
public:
    explicit frmRp_Zxfx(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblQty = nullptr;
    QLabel *lblCount = nullptr;

    void FillData() override;

protected:
    void showCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override;
    // Also called from the constructor, where the call reaches this class's own version even if a
    // further class overrides it.
    void afterPageSet() override;
};

}  // namespace zq::salereport::Internal
