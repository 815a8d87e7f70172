#pragma once
// The cashier daily report's window: the counter sales of one store per
// day and cashier (bills, sales, returns, discount, payments, member sales)
// with a total, the counter sales detail of a day on a double click, and
// the tool that prints its summary on the receipt printer. Its figures are
// cashierdaily.*, the receipt dailyreceipt.*.

#include "reportframe/criteriawindow.h"
#include "salereport/cashierdaily.h"

namespace zq::salereport::Internal {

class frmRp_Syyrbb_1 : public reportframe::CriteriaDialog<DailyCriteria> {
    Q_OBJECT
public:
    explicit frmRp_Syyrbb_1(QWidget *parent = nullptr);
    QDateEdit *txtFromDate = nullptr, *txtToDate = nullptr;
    QComboBox *txtStock = nullptr, *txtBiller = nullptr, *txtClassName = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;
    void cmdOk_Click();
};

class frmRp_Syyrbb : public reportframe::CriteriaWindow<frmRp_Syyrbb_1> {
    Q_OBJECT
public:
    explicit frmRp_Syyrbb(QWidget *parent = nullptr);
    QLabel *lblTitle = nullptr, *lblDate = nullptr, *lblStock = nullptr, *lblBiller = nullptr, *lblClass = nullptr;
    QComboBox *cmbPrinter = nullptr;

    void FillData() override;
    // Opens the counter sales detail of the current row's day (modal unless
    // `modal` is false, which a test asks for).
    QWidget *openDay(bool modal = true);
    void PrintDailySummary();

protected:
    void showCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    bool event(QEvent *e) override;
};

}  // namespace zq::salereport::Internal
