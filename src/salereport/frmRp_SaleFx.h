/*
 * Pairs a criteria dialog with the report window it serves: the dialog packs its input into a
 * SaleFxCriteria, and the window queries, labels and stores its column widths from that copy.
 */
#pragma once
// The sales cross analysis: counter sales by a vertical grouping (rows) and
// a horizontal one (groups of quantity, amount, cost and profit), with a
// total group and a total row.

#include "db/condition.h"
#include "reportframe/criteriawindow.h"

namespace zq::salereport::Internal {

struct SaleFxCriteria {
    QDate FromDate, ToDate;
    // Both hold captions from the dialog's lists, such as 品牌, not field names. The first groups
    // down the rows, the second across the columns, and cmdOK_Click refuses equal ones.
    QString TotalName1, TotalName2;
    db::Condition Querysql;
    // QueryTip is the filter in words and is used for display; the condition that reaches the
    // query is Querysql.
    QString QueryTip, StockName;
};

class frmRp_SaleFx_1 : public reportframe::CriteriaDialog<SaleFxCriteria> {
    Q_OBJECT
public:
    explicit frmRp_SaleFx_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtStock = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOK_Click();

protected:
    void done(int result) override;
};

class frmRp_SaleFx : public reportframe::CriteriaWindow<frmRp_SaleFx_1> {
    Q_OBJECT
public:
    explicit frmRp_SaleFx(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;
    QLabel *lblOther = nullptr;

    void FillData() override;

protected:
    void showCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override { return windowTitle(); }
    bool fontsOnlyPageSet() const override { return true; }
    void afterColumnResize(int col) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The columns come from the values of the second grouping, so widths are kept apart for each:
    // 品牌 across gives the key frmRp_SaleFx品牌.
    QString widthsKey() const { return QStringLiteral("frmRp_SaleFx") + m_criteria.TotalName2; }
};

}  // namespace zq::salereport::Internal
