#pragma once
// The summary by one or two groupings, one for every report library: its
// criteria dialog (dates, store, optionally supplier, two groupings and the
// advanced condition) and its window (the grouping columns, the library's
// figure columns, subtotals per first-level value, a total and a computed
// column). What differs between libraries is a GroupSummaryOptions value;
// the figures of a row are the library's own fill.

#include "db/condition.h"
#include "reportframe/criteriawindow.h"
#include "reportframe/groupfill.h"

#include <QDate>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace zq::db { class Recordset; }

namespace zq::reportframe {

class ReportModule;
class frmRp_GroupHzb;
class frmRp_GroupHzb_1;

struct GroupSummaryCriteria {
    QDate FromDate, ToDate;
    db::Condition QuerySql;
    QString QueryCaption, TotalName1, TotalName2;
    QString Supplier{}, Stock{};   // empty: every one
};

struct GroupSummaryOptions {
    QString name;          // the window's name; the format key begins with it
    QString title;         // caption and title
    QString dialogName;    // the criteria dialog's name (the builder remembers under it)
    QStringList groupings; // offered for both levels
    // The advanced condition's captions and the columns they test.
    QStringList fieldCaptions, fields;
    // The groupings are remembered under ZqSyJxc / section / prefix.Total(.2).
    QString groupingSection, groupingPrefix;
    bool supplierBox = false;            // a supplier list in the dialog and on the panel
    QString storeCaption, storeLabel;    // the store box's caption; the panel's store label
    // An empty supplier or store reads "(全部)", no condition "(无)" on the panel.
    bool labelsNameAll = false;
    // The supplier and store labels go into the print header after the dates.
    bool criteriaInHeader = false;
    bool profitTool = false;   // "显示毛利" under right 188
    int headerHeight = 0;      // twips; 0: the grid's own
    bool moveColumns = false;  // columns move by their header, rows keep their order
    // The figure columns after the groupings (key, caption), right aligned.
    std::vector<std::pair<const char *, const char *>> figures;
    // Keys withheld without the module's purchase-price right.
    QStringList purPriceColumns;
    // The subtotal's mark names its group ("P100(小计)").
    bool subtotalNamesGroup = false;
    // The dialog as the library names it (a window asks for it by its type).
    std::function<frmRp_GroupHzb_1 *(QWidget *parent)> newDialog;
    // The rows for the criteria, ordered by the groupings.
    std::function<std::shared_ptr<db::Recordset>(const GroupSummaryCriteria &)> query;
    // The figures of the rows: the library's sums through fillGroups, with
    // the window's options and its grouping cells (writeGroupCells).
    std::function<std::vector<GroupRowKind>(frmRp_GroupHzb &window, db::Recordset &rs, const GroupFillOptions &o)>
        fill;
};

class frmRp_GroupHzb_1 : public CriteriaDialog<GroupSummaryCriteria> {
    Q_OBJECT
public:
    frmRp_GroupHzb_1(ReportModule &module, const GroupSummaryOptions &options, QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtSupplier = nullptr;   // with the options' supplier box
    QComboBox *txtStock = nullptr;
    QComboBox *cmbTotal1 = nullptr;
    QComboBox *cmbTotal2 = nullptr;
    outside::ConditionBuilder *Filter1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdOK_Click();

protected:
    void done(int result) override;

private:
    void restoreIndex(QComboBox *box, const char *suffix);
    void keepIndex(const QComboBox *box, const char *suffix);

    ReportModule &m_module;
    const GroupSummaryOptions &m_options;
};

class frmRp_GroupHzb : public CriteriaWindow<frmRp_GroupHzb_1> {
    Q_OBJECT
public:
    frmRp_GroupHzb(ReportModule &module, const GroupSummaryOptions &options, QWidget *parent = nullptr);

    using RowKind = GroupRowKind;

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblSupplier = nullptr;   // with the options' supplier box
    QLabel *lblStock = nullptr;
    QLabel *lblQuerytip = nullptr;

    void FillData() override;
    // The computed column, as the tool computes it after its dialog.
    void CacuColumn(const QString &formula, const QString &caption);
    void AddCalcColumn(const QString &formula, const QString &caption) { CacuColumn(formula, caption); }
    RowKind rowKind(int row) const { return m_kinds.at(size_t(row - 1)); }

    // Whether the profit tool is on (cost and profit shown).
    bool costShown() const { return profitShown(); }
    ReportModule &reportModule() const { return module(); }
    // The record's values in the grouping columns left of `FQty` (a member's
    // card number under "会员卡号").
    void writeGroupCells(int row, db::Recordset &record);

protected:
    // The library's dialog where it names one.
    std::unique_ptr<frmRp_GroupHzb_1> newDialog() override;
    // The labels, the format key and the columns.
    void showCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    QString exportTitle() const override;
    void afterPageSet() override;

private:
    void buildColumns();
    QStringList withheldColumns() const;

    const GroupSummaryOptions &m_options;
    std::vector<RowKind> m_kinds;
};

}  // namespace zq::reportframe
