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

namespace zq::stockreport::Internal {

// The category the query restricts to: its id, node text and dotted number.
struct CategoryPick {
    int id = 0;
    QString text = QStringLiteral("商品档案");
    QString number;
};

class frmRp_StockBal : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_StockBal(QWidget *parent = nullptr);
    ~frmRp_StockBal() override;

    QWidget *ItemGroup = nullptr;   // the category tree, when its component is there
    QComboBox *cmbPrice = nullptr;
    QComboBox *cmbFilter = nullptr;
    QDateEdit *dtpDate = nullptr;
    QCheckBox *chkStock = nullptr;
    QLabel *lblStock = nullptr;
    QLineEdit *txtFrozen = nullptr;

    void FillData() override;
    // A pick in the category tree: the search gives way to the category.
    void pickCategory(const CategoryPick &pick);
    void setSearch(const StockSearch &search) { m_search = search; }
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
    void firstActivation() override {}

private:
    void loadLists();
    void applyFrozen();
    void hideCostColumns();

    StockSearch m_search;
    CategoryPick m_category;
    SizeHeader m_header;
    bool m_loading = true;
};

}  // namespace zq::stockreport::Internal
