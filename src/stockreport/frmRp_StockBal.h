#pragma once
// The stock balance: stock by product, store, colour and size at a date,
// valued at the purchase price or the average cost, for a category or a
// search.

#include "stockreport/frmRp_StockBal_1.h"
#include "stockreport/frame.h"
#include "stockreport/sizematrix.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace zq::db { class Connection; }

namespace zq::stockreport::Internal {

// The category the query restricts to: its id, node text and dotted number.
struct CategoryPick {
    int id = 0;
    QString text = QStringLiteral("商品档案");
    QString number;
};

// What the stock-management build's stock balance query changes on this
// window: its name and width key, the per-store switch read the other way
// round, a target group instead of the price choice, the item filter of
// XqdFilter.Filter, the retail amount under its own right, products marked
// not for sale left out, and the pictures of a style.
struct StockBalOptions {
    reportframe::ReportModule &(*module)() = stockModule;   // the login values it reads
    QString windowName = QStringLiteral("frmRp_StockBal");
    QString formatKey = QStringLiteral("frmRp_StockBal");
    bool perStoreSwitch = false;      // "按仓库汇总" ticked keeps stores apart; else "汇总仓库" sums them
    bool targetGroup = false;         // cmbSex in place of cmbPrice (prices: the purchase price)
    bool itemFilter = false;          // "filter": a code range or style fragments
    QString retailAmountRight;        // empty: the retail amount for everyone
    bool leaveOutUnsaler = false;     // FUnSaler not 0: not in the balance
    bool pictures = false;            // tool "browseimage"
};

// The item condition of the item filter: a code range, or style number
// fragments found as typed (any of them).
struct ItemFilter {
    QVariant fromNumber, toNumber;    // null: open on that side
    QStringList fragments;
    bool isSet() const { return !fromNumber.isNull() || !toNumber.isNull() || !fragments.isEmpty(); }
};

class frmRp_StockBal : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_StockBal(QWidget *parent = nullptr);
    explicit frmRp_StockBal(const StockBalOptions &options, QWidget *parent = nullptr);
    ~frmRp_StockBal() override;

    QWidget *ItemGroup = nullptr;   // the category tree, when its component is there
    QComboBox *cmbPrice = nullptr;
    QComboBox *cmbSex = nullptr;      // with the target group option
    QComboBox *cmbFilter = nullptr;
    QDateEdit *dtpDate = nullptr;
    QCheckBox *chkStock = nullptr;
    QLabel *lblStock = nullptr;
    QLineEdit *txtFrozen = nullptr;
    QLabel *lblHint = nullptr;   // why a category's list is empty, when products lie below it

    void FillData() override;
    // A pick in the category tree: the search gives way to the category.
    void pickCategory(const CategoryPick &pick);
    void setSearch(const StockSearch &search) { m_search = search; }
    void setItemFilter(const ItemFilter &filter) { m_itemFilter = filter; }
    // The item filter from XqdFilter.Filter's answers (FindType 1: the code
    // range; else containvalue split at ",").
    static ItemFilter itemFilterOf(int findType, const QString &fromNumber, const QString &toNumber,
                                   const QString &containValue);
    // The ledger of the current row's product.
    void showLedger();
    QString sizeGroupMap() const { return m_header.mapText(); }

public slots:
    void ItemGroup_Click();

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    void afterPageSet() override;
    void firstActivation() override;   // the root's products, as a click on it

private:
    void loadLists();
    void applyFrozen();
    void hideCostColumns();
    void askItemFilter();
    void showPictures();
    void showEmptyHint(db::Connection &cn, bool empty, bool byCategory);

    StockBalOptions m_options;
    bool m_canSeeRetailAmount = true;
    ItemFilter m_itemFilter;
    StockSearch m_search;
    CategoryPick m_category;
    SizeHeader m_header;
    bool m_loading = true;
};

}  // namespace zq::stockreport::Internal
