#pragma once
// The sales category summary: counter sales summed by one or two
// groupings, with subtotals per first-grouping value, a total, cost and
// profit on demand and a computed column.

#include "db/condition.h"
#include "reportframe/groupfill.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::salereport::Internal {

struct SaleHzbCriteria {
    QDate FromDate, ToDate;
    db::Condition Querysql;
    QString QueryCaption, TotalName1, TotalName2, StockName;
};

class frmRp_SaleHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_SaleHzb_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtStock = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    outside::ConditionBuilder *Filter1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool Isok() const { return m_ok; }
    const SaleHzbCriteria &criteria() const { return m_criteria; }
    void cmdOK_Click();

protected:
    void done(int result) override;

private:
    bool m_ok = false;
    SaleHzbCriteria m_criteria;
};

class frmRp_SaleHzb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_SaleHzb(QWidget *parent = nullptr);

    using RowKind = reportframe::GroupRowKind;

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;
    QLabel *lblQuerytip = nullptr;

    // Takes confirmed criteria: labels, the column set, then the fill.
    void takeCriteria(const SaleHzbCriteria &criteria);
    void FillData() override;
    void AddCalcColumn(const QString &formula, const QString &caption);
    RowKind rowKind(int row) const { return m_kinds.at(size_t(row - 1)); }

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    QString exportTitle() const override;

private:
    void buildColumns();

    SaleHzbCriteria m_criteria;
    std::vector<RowKind> m_kinds;
};

}  // namespace zq::salereport::Internal
