#pragma once
// The stock analysis: the stock at the end of a month as a cross table of
// two groupings, quantity and value in each cell.

#include "stockreport/frame.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::stockreport::Internal {

struct FxCriteria {
    QString TotalName1, TotalName2;
    int QueryYear = 0, QueryPeriod = 0;
    QString StockName, PriceName, PriceFieldName;
};

class frmRp_StockFx_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_StockFx_1(QWidget *parent = nullptr);
    ~frmRp_StockFx_1() override;

    QLineEdit *txtYear = nullptr;
    QLineEdit *txtPeriod = nullptr;
    QComboBox *cmbPrice = nullptr;
    QComboBox *cmbStock = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool IsOk() const { return m_ok; }
    const FxCriteria &criteria() const { return m_criteria; }
    void cmdOK_Click();

private:
    bool m_ok = false;
    FxCriteria m_criteria;
};

class frmRp_StockFx : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_StockFx(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;

    void takeCriteria(const FxCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    bool fontsOnlyPageSet() const override { return true; }
    void afterColumnResize(int col) override;

private:
    FxCriteria m_criteria;
};

}  // namespace zq::stockreport::Internal
