#pragma once
// The colour by size dialog of one bill line: a matrix with a row per
// colour of the product and a column per size of its size group, the
// store's stock of the product below it. Saving rewrites the line's records
// in the grid's detail recordset and hands back the line's quantity.
// frmItemDetail is the same window with colours typed freely instead of
// taken from the product's colour list.

#include "core/currency.h"
#include "db/recordset.h"

#include <QDialog>

class QLabel;
class QToolBar;
class QAction;

namespace zq::db { class Connection; }

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

class frmItemDetail_SelColor : public QDialog {
    Q_OBJECT
public:
    explicit frmItemDetail_SelColor(QWidget *parent = nullptr);
    ~frmItemDetail_SelColor() override;

    // Stores what the window loads from when it is shown.
    void init(int tranType, int interId, const QString &productName, int itemId, const QString &rowKey,
              bool readOnly, const QString &stockName, const db::RecordsetPtr &detail);
    Currency Qty() const { return m_qty; }
    bool IsOk() const { return m_isOk; }
    QString RemoteCnstr() const;

    ui::FlexGrid *matrix() const { return m_flex; }
    ui::FlexGrid *stockGrid() const { return m_flexStock; }
    Currency currentStock() const { return m_curStock; }

    // The replenishment request's form: the line's rows kept in the work
    // table tmp_BillDetail of `cn` (rows of `workKey`, the item and the line
    // key), read from it and rewritten in one transaction on saving; the
    // sizes, colours and the stock of every store read on `cn`; no colour
    // added to the product.
    void keepInWorkTable(db::Connection *cn, const QString &workKey);

    // The count sheet's form: the stock shown is what freeze `freezeId`
    // froze of the product, the figures its counts are compared with.
    void showFrozenStock(int freezeId) { m_freezeId = freezeId; }

    // The bill kinds whose entries the shortage rule checks against the stock.
    void setShortStockKinds(const QList<int> &kinds) { m_shortKinds = kinds; }

    void SaveDetail();
    void AddColor();
    void CalcTotals();
    // The window's and the matrix's keys, as the grid hands them over.
    bool onKey(int keyCode, int shift);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    // Free colour entry: the colour column is typed into and rows are added.
    virtual bool freeColors() const { return false; }
    // What the free entry adds: its tools' states read at loading, the rules
    // of a typed colour, completion of a colour being typed, a new size.
    virtual void loadToolStates() {}
    virtual void afterColorEdit(int /*row*/) {}
    virtual void completeColor(int & /*keyAscii*/) {}
    virtual void addSize() {}
    virtual QString colorDropDown() const { return {}; }

    // Removes the current colour row; the last one left is emptied instead.
    void removeColorRow();
    // An empty colour row before the totals row, made current at column 0.
    void insertEntryRow();
    void tintTotals();

    ui::FlexGrid *m_flex = nullptr;
    ui::FlexGrid *m_flexStock = nullptr;
    QLabel *m_lblStockQty = nullptr;
    QLabel *m_lblShortCut = nullptr;
    QToolBar *m_actBar = nullptr;
    QAction *m_save = nullptr;

    int m_tranType = 0;
    int m_interId = 0;
    QString m_productName;
    int m_itemId = 0;
    QString m_rowKey;
    bool m_readOnly = false;
    QString m_stockName;
    db::RecordsetPtr m_detail;
    db::Connection *m_workCn = nullptr;
    QString m_workKey;
    int m_freezeId = 0;

private:
    void placeWorkRows();
    void saveWorkRows();
    void load();
    void loadSizes(db::Connection &cn);
    void loadColors(db::Connection &cn);
    void placeDetail();
    void QueryStock();
    int colorRowCount() const;
    int sizeColCount() const;
    int findColorRow(const QString &color) const;
    int appendColorRow(const QString &color);
    void enterNext();
    void NextLine();
    void checkShortStock(int row, int col);

    void onBeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void onBeforeEdit(int row, int col, bool &cancel);
    void onKeyPressEdit(int row, int col, int &keyAscii);
    void onAfterEdit(int row, int col);

    Currency m_qty;
    bool m_isOk = false;
    bool m_loaded = false;
    bool m_editRefused = false;   // the cell being typed was refused as it was left
    Currency m_curStock;
    QList<int> m_shortKinds{114, 25};
};

// Colours typed freely, one row each, with completion from the colours in
// stock, the rule that a colour holds Chinese text, a pick list of the
// colours in stock and a new size for the product's size group.
class frmItemDetail : public frmItemDetail_SelColor {
    Q_OBJECT
public:
    explicit frmItemDetail(QWidget *parent = nullptr);

    // Asks for a name and adds it to the product's size group at once, as
    // a new column of the matrix.
    void AddNewSize();

protected:
    bool freeColors() const override { return true; }
    void loadToolStates() override;
    void afterColorEdit(int row) override;
    void completeColor(int &keyAscii) override;
    void addSize() override { AddNewSize(); }
    QString colorDropDown() const override;

private:
    QAction *addTool(const QString &name, const QString &caption, const QString &settingKey = {});
    bool toolChecked(const char *name) const;
    void appendSizeColumn(int sizeId, const QString &name);

    bool m_colorListBuilt = false;
};

}  // namespace zq::billgrid
