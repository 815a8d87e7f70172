#pragma once
// The stock-management build's receive-issue-balance summary: its criteria
// dialog frmRp_SfcHzb_1 and the window frmRp_SfCHzb over Rp_Sfc.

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

struct SfcCriteria {
    QDate FromDate, ToDate;
    QString StockName, TotalName, PriceStyle, FieldName, QueryCaption;
    int StockID = 0;
    int QueryLevel = 1;
    db::Condition Querysql;   // over t5, values bound
};

// The level box read as a number, rounded half to even; 0 when it holds
// no number.
int levelOfText(const QString &text);

class frmRp_SfcHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_SfcHzb_1(QWidget *parent = nullptr);
    ~frmRp_SfcHzb_1() override;

    QTabWidget *stab = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtStock = nullptr;
    QComboBox *cmbPrice = nullptr;
    QComboBox *cmbTotal = nullptr;
    QLineEdit *txtLevel = nullptr;
    QScrollBar *VsLevel = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    bool isok() const { return m_ok; }
    const SfcCriteria &criteria() const { return m_criteria; }
    void cmdOk_Click();

private:
    void cmbTotal_Click();
    bool m_ok = false;
    SfcCriteria m_criteria;
};

class frmRp_SfCHzb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_SfCHzb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblAmount = nullptr;

    // Keeps confirmed criteria and lays the grid out for their grouping.
    void takeCriteria(const SfcCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override { return QStringLiteral("商品收发存汇总表"); }
    // This summary keeps no column widths.
    void afterColumnResize(int) override {}

private:
    SfcCriteria m_criteria;
    bool m_amountRight = false;
};

}  // namespace zq::stockman
