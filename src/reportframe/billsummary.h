#pragma once
// The bill summary by size, one for every report library: for one kind of
// bill in a date range (the library's kinds), the quantities by product and
// colour across the sizes of the product's size group, with amounts,
// subtotals and a total. What differs between libraries is a
// BillSummaryOptions value.

#include "common/sizematrix.h"
#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db
namespace zq::outside { class ConditionBuilder; }

namespace zq::reportframe {

class ReportModule;

// One kind the summary offers.
struct BillSummaryKind {
    const char *caption;   // the option's text
    int kind;              // the kind asked for (310/311: transfers seen from either side)
    int storedKind;        // FTranType of the bills
    bool inStock, outStock;   // which store boxes apply
    bool issuing;          // a bound user's store is the bill's issuing store
    const char *title;     // the report's title for the kind
};

struct BillSummaryOptions {
    std::vector<BillSummaryKind> kinds;
    // Two store boxes (receiving, issuing) or one box "专卖店：" naming the
    // kind's own side.
    bool twoStores = true;
    // The advanced condition's captions and the fields they test (aliases of
    // billTotal: t1 bill, t2 line, t4 product, t5 receiving and t6 issuing
    // store, t7 the product's supplier, ts the bill's own supplier).
    QStringList fieldCaptions, fields;
    QString dateCaption;   // before the dates on the title panel
    // The bills' amounts are at purchase prices: shown only with the
    // module's purchase-price right.
    bool amountIsCost = true;
    // Where the last chosen kind is remembered (application, key).
    QString kindApp, kindKey;
    // A supplier box (the bill's own supplier, by name) in the dialog and
    // on the title panel.
    bool supplierBox = false;
    // The one store box's caption in the dialog and on the title panel.
    QString storeCaption = QStringLiteral("专卖店："), storeLabel = QStringLiteral("专卖店：");
    // Every size column this wide in twips; 0: the module's width.
    int sizeWidth = 0;
};

// The stock library's kinds: transfers in and out, other receipts and issues.
const BillSummaryOptions &stockBillSummary();
// The sales library's: counter sales, sales issues and sales returns.
const BillSummaryOptions &saleBillSummary();
// The purchase library's: purchase receipts and returns by their receiving
// store, purchase orders (the order tables, no store).
const BillSummaryOptions &purBillSummary();

// The quantities and amounts of one kind of bill in a date range by
// product, colour and size (`FColor`, `FQty`, `FAmount`, `FRetailAmount`,
// `FItemID`, `FRetailPrice`, `FName`, `FNumber`, `FProductNo`, `FSize`,
// `FSizeID`), ordered by code, colour and size. Empty store names are every
// store; a user bound to a store reads the bills of his side only. Kind 11
// reads the order tables, which name no store. `supplier` names the bills'
// own supplier (empty: every one). `FAmount`
// is null without the module's purchase-price right. The rows are left in
// the temporary BillHzb and the sizes of their size groups in
// tmp_SizeGroup, both of `cn` (a connection of its own when none is given).
std::shared_ptr<db::Recordset> billTotal(const ReportModule &module, const BillSummaryOptions &options,
                                         const QDate &fromDate, const QDate &toDate, const db::Condition &querySql,
                                         int tranType, const QString &inStock, const QString &outStock,
                                         db::Connection *cn = nullptr, const QString &supplier = QString());

struct BillHzbCriteria {
    QDate FromDate, ToDate;
    db::Condition QuerySql;
    QString QueryTip;
    int TranType = 0;
    QString TranTypeCaption, InStock, OutStock;
    QString Supplier{};
};

class frmRp_BillHzb_1 : public QDialog {
    Q_OBJECT
public:
    frmRp_BillHzb_1(ReportModule &module, const BillSummaryOptions &options, QWidget *parent = nullptr);
    ~frmRp_BillHzb_1() override;

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtInStock = nullptr;
    QComboBox *txtOutStock = nullptr;
    QComboBox *txtSupplier = nullptr;   // with the options' supplier box
    QGroupBox *Frame1 = nullptr;
    std::vector<QRadioButton *> optTranType;
    outside::ConditionBuilder *Filter1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool IsOk() const { return m_ok; }
    const BillHzbCriteria &criteria() const { return m_criteria; }

    void optTranType_Click(int index);
    void cmdOK_Click();

private:
    int selectedOption() const;

    ReportModule &m_module;
    const BillSummaryOptions &m_options;
    bool m_ok = false;
    BillHzbCriteria m_criteria;
    QString m_boundStore;   // the store of a user bound to one
};

class frmRp_BillHzb : public ReportWindow {
    Q_OBJECT
public:
    frmRp_BillHzb(ReportModule &module, const BillSummaryOptions &options, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblInStock = nullptr;
    QLabel *lblOutStock = nullptr;
    QLabel *lblSupplier = nullptr;   // with the options' supplier box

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

    const BillSummaryOptions &m_options;
    BillHzbCriteria m_criteria;
    common::SizeHeader m_header;
};

}  // namespace zq::reportframe
