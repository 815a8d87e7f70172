#pragma once
// The receive-issue-balance summary: opening, receipts, price adjustments,
// issues and closing by one or two groupings, at cost or at retail.

#include "db/condition.h"
#include "stockreport/frame.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockreport::Internal {

struct SfcCriteria {
    QDate FromDate, ToDate;
    QString TotalName1, TotalName2, StockName, PriceStyle, FieldName, QueryCaption;
    db::Condition QuerySql;   // the advanced condition and the store, values bound
};

class frmRp_SfcHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_SfcHzb_1(QWidget *parent = nullptr);
    ~frmRp_SfcHzb_1() override;

    QTabWidget *stab = nullptr;
    QDateEdit *dtpfromDate = nullptr;
    QDateEdit *dtpToDate = nullptr;
    QComboBox *cmbStock = nullptr;
    QComboBox *cmbPrice = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool IsOk() const { return m_ok; }
    const SfcCriteria &criteria() const { return m_criteria; }
    void cmdOK_Click();

private:
    bool m_ok = false;
    SfcCriteria m_criteria;
};

class frmRp_SfCHzb : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_SfCHzb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;
    QLabel *lblAmount = nullptr;

    // Takes criteria as a confirmed dialog gives them and lays out the grid.
    void takeCriteria(const SfcCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override { return printTitle(); }

private:
    SfcCriteria m_criteria;
};

}  // namespace zq::stockreport::Internal
