#pragma once
// The supplier reports: per supplier and product the stock, purchases,
// returns, adjustments, other receipts, sales and other issues of a period
// (frmRp_SupJxcHzb), the same per supplier (frmRp_SupJhXsHzb), and the
// purchase and sale lines behind them (frmRp_SupJxcMxb). The figures come
// from rp_supjxchzb, rp_supjhxshzb and rp_supjxcmxb; without right 702 the
// procedures return no amount and the windows hide those columns.

#include "db/condition.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/reportwindow.h"

#include <QDate>

#include <memory>
#include <vector>

class QLabel;

namespace zq::db { class Recordset; }

namespace zq::purreport::Internal {

// Until the first confirmed criteria: the zero date both times, no
// condition, every supplier.
struct SupJxcCriteria {
    QDate FromDate{1899, 12, 30}, ToDate{1899, 12, 30};
    db::Condition QuerySql;   // over the product (t4) and its categories (ic)
    QString QueryTip;
    int SupplierID = 0;       // 0: every supplier
    QString Supplier;
};

// rp_supjxchzb or rp_supjxcmxb (`detail`) for the criteria: the condition
// chooses the products (its values bound), the user's store binding and
// right 702 apply in the procedure.
std::shared_ptr<db::Recordset> supplierStockRows(const SupJxcCriteria &criteria, bool detail);
// rp_supjhxshzb for the range.
std::shared_ptr<db::Recordset> supplierSummaryRows(const QDate &from, const QDate &to);

class frmRp_SupJxcHzb_1 : public reportframe::CriteriaDialog<SupJxcCriteria> {
    Q_OBJECT
public:
    explicit frmRp_SupJxcHzb_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    ui::SuperTextbox *txtFromDate = nullptr, *txtToDate = nullptr, *txtSupplier = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;

    void cmdOk_Click();
};

// What differs between the three windows' grids.
struct SupGridLayout {
    std::vector<reportframe::HeaderColumn> columns;
    const char *totalLabel;          // the column that says "合计"
    const char *totalsFrom;          // the first column with a total
    const char *leftUpTo;            // columns up to it left-aligned, it centred
    QStringList withheld;            // hidden without right 702
    bool zeroQtyShown;               // a quantity of 0 shows "0" (else empty)
    bool zeroQtyTotalShown, zeroAmountTotalShown;
};

class SupplierStockWindow : public reportframe::ReportWindow {
    Q_OBJECT
public:
    QLabel *lblTitle = nullptr;

    void FillData() override;

protected:
    SupplierStockWindow(const QString &name, const QString &caption, SupGridLayout layout, QWidget *parent);
    virtual std::shared_ptr<db::Recordset> query() = 0;
    void afterPageSet() override;
    int pageSetColumns() const override;
    QString exportTitle() const override;

    SupGridLayout m_layout;
};

// Report 4: per supplier and product.
class frmRp_SupJxcHzb : public SupplierStockWindow {
    Q_OBJECT
public:
    explicit frmRp_SupJxcHzb(QWidget *parent = nullptr);
    QLabel *lblDate = nullptr, *lblSupplier = nullptr, *lblClass = nullptr, *lblFilter = nullptr;
    void takeCriteria(const SupJxcCriteria &criteria);
    const SupJxcCriteria &criteria() const { return m_criteria; }

protected:
    bool runCriteria() override;
    std::shared_ptr<db::Recordset> query() override;
    QStringList headerCells() const override;

    // The detail window shares the dialog and the labels.
    frmRp_SupJxcHzb(const QString &name, const QString &caption, SupGridLayout layout, QWidget *parent);
    SupJxcCriteria m_criteria;
};

// Report 5: the lines behind it.
class frmRp_SupJxcMxb : public frmRp_SupJxcHzb {
    Q_OBJECT
public:
    explicit frmRp_SupJxcMxb(QWidget *parent = nullptr);

protected:
    std::shared_ptr<db::Recordset> query() override;
};

// Report 6: per supplier, the range in two pickers remembered per user.
class frmRp_SupJhXsHzb : public SupplierStockWindow {
    Q_OBJECT
public:
    explicit frmRp_SupJhXsHzb(QWidget *parent = nullptr);
    QDateEdit *dtpFromDate = nullptr, *dtptoDate = nullptr;

protected:
    std::shared_ptr<db::Recordset> query() override;
    QStringList headerCells() const override;
    void firstActivation() override { FillData(); }
    void closeEvent(QCloseEvent *event) override;
};

}  // namespace zq::purreport::Internal
