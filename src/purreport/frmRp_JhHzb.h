#pragma once
// The purchase receipt summary: receipts less returns by one or two
// groupings, with subtotals per first-level value, a total, average prices
// and a computed column; purchase price and amount only with right 702.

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

namespace zq::purreport::Internal {

struct JhHzbCriteria {
    QDate FromDate, ToDate;
    db::Condition QuerySql;
    QString QueryCaption, TotalName1, TotalName2, Supplier, Stock;
};

class frmRp_JhHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_JhHzb_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtSupplier = nullptr;
    QComboBox *txtStock = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    outside::ConditionBuilder *Filter1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool Isok() const { return m_ok; }
    const JhHzbCriteria &criteria() const { return m_criteria; }
    void cmdOK_Click();

protected:
    void done(int result) override;

private:
    bool m_ok = false;
    JhHzbCriteria m_criteria;
};

class frmRp_JhHzb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_JhHzb(QWidget *parent = nullptr);

    using RowKind = reportframe::GroupRowKind;

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblSupplier = nullptr;
    QLabel *lblStock = nullptr;
    QLabel *lblQuerytip = nullptr;

    // Takes confirmed criteria: labels, the column set and its layout.
    void takeCriteria(const JhHzbCriteria &criteria);
    void FillData() override;
    // The computed column, as the tool computes it after its dialog.
    void CacuColumn(const QString &formula, const QString &caption);
    RowKind rowKind(int row) const { return m_kinds.at(size_t(row - 1)); }

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    QString exportTitle() const override;
    void afterPageSet() override;

private:
    void buildColumns();
    // The purchase price and amount columns without right 702.
    QStringList withheldColumns() const;

    JhHzbCriteria m_criteria;
    std::vector<RowKind> m_kinds;
};

}  // namespace zq::purreport::Internal
