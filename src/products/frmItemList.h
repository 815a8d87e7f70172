#pragma once
// frmItemList ("商品档案"): the category tree on the left, the products of
// the chosen category on the right, laid out by the field metadata of
// products, and the commands of the catalogue (tool keys; one dispatcher,
// runTool). Browsing, it stays open on its own; in pick mode
// (SelectItemToBill) a double click picks the row and hides the window.

#include "db/condition.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QSplitter;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::products {

class ctlGroup;
class frmItem;
class frmItemGroup;

class frmItemList : public QDialog {
    Q_OBJECT
public:
    explicit frmItemList(QWidget *parent = nullptr);
    ~frmItemList() override;

    bool SelectItemToBill = false;
    bool OK() const { return m_ok; }
    int ItemID() const { return m_itemId; }
    QString ItemNumber() const { return m_itemNumber; }
    QString ItemName() const { return m_itemName; }

    // Rights, columns and the category tree; showing the window does it
    // once.
    void Form_Load();
    void BuildListColumns();
    // 0: the whole list again (the search condition, else the tree's
    // category); a product's id: its row rewritten (refresh) or appended.
    void FillProductList(int itemId, bool refresh = false);
    void PrintProductList();
    // The command of a tool key; errors are shown, never raised.
    void runTool(const QString &key);

    const db::Condition &searchCondition() const { return m_search; }
    void setSearchCondition(const db::Condition &c) { m_search = c; }

    ctlGroup *ItemGroup = nullptr;
    ui::FlexGrid *Flex = nullptr;
    QLabel *lblCount = nullptr;
    ui::ToolBands *actBar = nullptr;
    QSplitter *splitter = nullptr;

    // The card and category window a command opened last.
    frmItem *lastCard() const { return m_objItem; }

signals:
    // Enter: the ids of the selected rows, then 0.
    void SelectOK(const QList<int> &ids);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Commands.
    void NewProduct(bool copy);
    void ModifyProduct();
    void DeleteProduct();
    void MoveProductsToGroup();
    void Search();
    void AddGroup();
    void ModifyGroup();
    void DelGroup();
    void BatchUpdatePrice();
    void ExtendCodes();
    void ShowRecycleBin();
    void UpdateBatch();
    // The head-office lock: true (and said) when product edits are off.
    bool lockedAgainst(const QString &message) const;

    int colOf(const char *key) const;
    int rowItemId(int row) const;
    QString cellOf(int row, const char *key) const;
    QList<int> listedIds(bool selectedOnly) const;
    void pickRow(int row);
    void saveColumnWidth(int col);
    void openCard(int itemId, int mode);

    db::Condition m_search;
    bool m_loaded = false;
    bool m_canSeePurPrice = false, m_canSeeSalePrice = false;
    bool m_ok = false;
    int m_itemId = 0;
    QString m_itemNumber, m_itemName;
    QPointer<frmItem> m_objItem;
    QPointer<frmItemGroup> m_objGroup;
};

}  // namespace zq::products
