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

    // The bill kinds whose entries the shortage rule checks against the stock.
    void setShortStockKinds(const QList<int> &kinds) { m_shortKinds = kinds; }

    void SaveDetail();
    void AddColor();
    void CalcTotals();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Free colour entry: the colour column is typed into and rows are added.
    virtual bool freeColors() const { return false; }

private:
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
    void removeColorRow();
    void checkShortStock(int row, int col);

    void onBeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void onBeforeEdit(int row, int col, bool &cancel);
    void onKeyPressEdit(int row, int col, int &keyAscii);
    void onAfterEdit(int row, int col);
    bool onKey(int keyCode, int shift);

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
    Currency m_qty;
    bool m_isOk = false;
    bool m_loaded = false;
    Currency m_curStock;
    QList<int> m_shortKinds{114, 25};
};

class frmItemDetail : public frmItemDetail_SelColor {
    Q_OBJECT
public:
    explicit frmItemDetail(QWidget *parent = nullptr);

protected:
    bool freeColors() const override { return true; }
};

}  // namespace zq::billgrid
