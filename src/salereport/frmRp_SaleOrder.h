#pragma once
// The best sellers: the first N products, styles, colours or sizes by
// quantity sold at the counter, with their shares and a total row that
// stays last when the user re-sorts.

#include "core/currency.h"
#include "reportframe/criteriawindow.h"

namespace zq::salereport::Internal {

struct SaleOrderCriteria {
    QDate FromDate, ToDate;
    QString GroupBy;
    int TopRow = 0;
    QString StockName;
};

class frmRp_SaleOrder_1 : public reportframe::CriteriaDialog<SaleOrderCriteria> {
    Q_OBJECT
public:
    explicit frmRp_SaleOrder_1(QWidget *parent = nullptr);

    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtStock = nullptr;
    QComboBox *txtTotal = nullptr;
    QLineEdit *txtTop = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOk_Click();
};

class frmRp_SaleOrder : public reportframe::CriteriaWindow<frmRp_SaleOrder_1> {
    Q_OBJECT
public:
    explicit frmRp_SaleOrder(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblOrder = nullptr;
    QLabel *lblStock = nullptr;

    void FillData() override;
    // The grid's own sort by a column, as a click on its header does.
    void sortByColumn(int col, int order);

protected:
    void showCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    void afterColumnResize(int col) override;

private:
    bool itemLayout() const { return m_criteria.GroupBy == QStringLiteral("商品代码"); }
    QString layoutKey() const;
    void buildColumns();
    void appendTotalRow();
    void beforeSort(int col, int &order);
    void afterSort(int col);

    QString m_totalQty, m_totalAmount;
};

}  // namespace zq::salereport::Internal
