#pragma once
// The stock-management build's stock analysis: the criteria dialog
// frmRp_StockFx_1 and the one shared window frmRp_StockFx over Rp_StockFx,
// a quantity and amount column pair per store.

#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockman {

struct FxCriteria {
    QString TotalName, PriceFieldName, PriceName, QueryTip;
    QDate EndDate;
    int QueryLevel = 0;
    db::Condition Querysql;   // over t4 (product) and t5 (store), values bound
};

class frmRp_StockFx_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_StockFx_1(QWidget *parent = nullptr);
    ~frmRp_StockFx_1() override;

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtEndDate = nullptr;
    QComboBox *txtPriceStyle = nullptr;
    QComboBox *cmbTotal = nullptr;
    QLineEdit *txtLevel = nullptr;
    QScrollBar *vsLevel = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;

    bool isok() const { return m_ok; }
    const FxCriteria &criteria() const { return m_criteria; }
    void cmdOk_Click();

private:
    void cmbTotal_Click();
    bool m_ok = false;
    FxCriteria m_criteria;
};

class frmRp_StockFx : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_StockFx(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblAmount = nullptr;
    QLabel *lblOther = nullptr;

    void takeCriteria(const FxCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    void firstActivation() override;
    QStringList headerCells() const override;
    QString printTitle() const override { return QStringLiteral("库存统计分析表"); }
    // Widths are kept per grouping: "frmRp_StockFx" and the grouping.
    void afterColumnResize(int col) override;
    void closeEvent(QCloseEvent *event) override;

private:
    FxCriteria m_criteria;
    bool m_amountRight = false;
    int m_leftCols = 0;
};

}  // namespace zq::stockman
