#pragma once
// The bill summary: for transfers in or out, other receipts or other
// issues in a date range, the quantities by product and colour across the
// sizes of the product's size group, with amounts, subtotals and a total.

#include "db/condition.h"
#include "stockreport/reportframe.h"
#include "stockreport/sizematrix.h"

#include <QDate>
#include <QDialog>

#include <array>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockreport::Internal {

struct BillHzbCriteria {
    QDate FromDate, ToDate;
    db::Condition QuerySql;
    QString QueryTip;
    int TranType = 0;
    QString TranTypeCaption, InStock, OutStock;
};

class frmRp_BillHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_BillHzb_1(QWidget *parent = nullptr);
    ~frmRp_BillHzb_1() override;

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtInStock = nullptr;
    QComboBox *txtOutStock = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 4> optTranType{};
    outside::ConditionBuilder *Filter1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool IsOk() const { return m_ok; }
    const BillHzbCriteria &criteria() const { return m_criteria; }

    void optTranType_Click(int index);
    void cmdOK_Click();

private:
    int selectedOption() const;

    bool m_ok = false;
    BillHzbCriteria m_criteria;
    QString m_boundStore;   // the store of a user bound to one
};

class frmRp_BillHzb : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_BillHzb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblInStock = nullptr;
    QLabel *lblOutStock = nullptr;

    // Takes criteria as a confirmed dialog gives them (titles and labels).
    void takeCriteria(const BillHzbCriteria &criteria);
    void FillData() override;
    // Stores the widths of the keyed columns, keeping what a page setup
    // stored for them.
    void saveColumnWidths();

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override { return printTitle(); }
    void afterPageSet() override;
    void afterColumnResize(int col) override;

private:
    void initGrid();

    BillHzbCriteria m_criteria;
    SizeHeader m_header;
};

}  // namespace zq::stockreport::Internal
