#pragma once
// The member performance: a card holder's counter sales per day, month,
// quarter or year beside the store's sales, cost and expenses, the store's
// net profit, the commission pool and the holder's commission.

#include "core/decimal6.h"
#include "reportframe/criteriawindow.h"

namespace zq::salereport::Internal {

struct SalerHzbCriteria {
    QDate FromDate, ToDate;
    QString StockName, Saler, GroupBy;
    Decimal6 TcRate, TcRate_1, TcRate_2;   // share rate, pool rate, share count
};

class frmRp_SalerHzb_1 : public reportframe::CriteriaDialog<SalerHzbCriteria> {
    Q_OBJECT
public:
    explicit frmRp_SalerHzb_1(QWidget *parent = nullptr);

    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtStock = nullptr;
    QComboBox *txtSaler = nullptr;
    QComboBox *txtTotal = nullptr;
    QLineEdit *txtRate = nullptr;
    QLineEdit *txtRate_1 = nullptr;
    QLineEdit *txtRate_2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOK_Click();
};

class frmRp_SalerHzb : public reportframe::CriteriaWindow<frmRp_SalerHzb_1> {
    Q_OBJECT
public:
    explicit frmRp_SalerHzb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblSaler = nullptr;
    QLabel *lblStock = nullptr;

    void FillData() override;
    void AddCalcColumn(const QString &formula, const QString &caption);

protected:
    void showCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    QString exportTitle() const override;

private:
    void hideProfitColumns();

};

}  // namespace zq::salereport::Internal
