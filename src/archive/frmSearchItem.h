#pragma once
// "搜索查询（按ESC键关闭）": the item picker window that SearchItem opens
// for one item class. The user searches by code, name, short code or brand
// (products with their stock, prices and last deal), then picks one row
// with its quantity and price, or several rows at once; the pick is checked
// against the caller's bill type and handed to the library's results, or at
// once to the caller while the window stays open.

#include "archive/library.h"
#include "core/currency.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq {
class Error;
}
namespace zq::db { class Recordset; }

namespace zq::archive {

class SearchItem;

// The product search of the picker (sp_GetStockBal_SearchItem) for the
// library's user, whose brand and code limits go along as typed values.
struct ProductSearch {
    int fact = 1;             // 0 code, 1 name, 2 pinyin, 3 brand, 4 barcode, 5 wubi
    QString value;
    QString stockName;        // empty: every real store
    bool hideZeroStock = false;
    int supplierId = 0;       // only this supplier's products
    int orgaId = 0;           // the last deal with this customer
};
std::shared_ptr<db::Recordset> searchProducts(const Library &library, const QString &connString,
                                              const ProductSearch &search);
// A product's stock in each store (sp_GetCurStockBal), `skipBill` left out.
std::shared_ptr<db::Recordset> stockByStore(const Library &library, const QString &connString, int itemId,
                                            int skipBill = 0);

class frmSearchItem : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchItem(QWidget *parent = nullptr);
    explicit frmSearchItem(Library &library, QWidget *parent = nullptr);
    ~frmSearchItem() override;

    // Set before the window shows.
    void setSingleSelect(bool on) { m_singleSelect = on; }
    void init(const QString &connString, int itemClassID, SearchItem *caller, const QString &presetText,
              const QString &stockName);

    // ---- what the window does (public for the toolbar, keys and tests) ----
    void RunSearch();
    void PickCurrentRow();
    void FillSelectItems();
    void ShowStockByStore();
    void AddNewItem();
    void ModifyCurItem();
    void ToolClick(const QString &key);
    // Grid actions as the user's keys and clicks raise them.
    void Flex_DblClick();
    void gridEnter();
    void gridPlus();
    void gridSpace();
    void Form_Activate();

    // Display width: 2 for a character the GBK code page writes in two
    // bytes, 1 for any other.
    static int GetTextWidth(const QString &text);
    // One store's entry of the stock box, padded to 25 or 50 cells; a store
    // name too long for 50 cells is cut.
    static QString stockEntry(const QString &store, const QString &qty, const QString &unit, const QString &mainUnit,
                              double exchange);

    // ---- state read by tests ----
    bool inputMode() const { return m_inputMode; }
    int shortStockAction() const { return m_shortStockAction; }
    int underPriceHandle() const { return m_underPriceHandle; }
    int itemClassId() const { return m_classId; }
    int selectedOrder() const;

    ui::FlexGrid *Flex() const { return m_flex; }
    QComboBox *cmbValue() const { return m_cmbValue; }
    QRadioButton *optOrder(int index) const { return m_optOrder[index]; }
    QCheckBox *chkWB() const { return m_chkWB; }
    QCheckBox *chkInputQty() const { return m_chkInputQty; }
    QCheckBox *chkMuliStock() const { return m_chkMuliStock; }
    QCheckBox *chkSup() const { return m_chkSup; }
    QCheckBox *chkDownShowZeroStock() const { return m_chkDownShowZeroStock; }
    QCheckBox *chkUnClose() const { return m_chkUnClose; }
    QPlainTextEdit *txtStockQty() const { return m_txtStockQty; }
    ui::ToolBands *actBar() const { return m_bar; }

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

public:
    void done(int result) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void placeControls();
    void buildColumns(const QString &table);
    void addColumn(const QString &key, const QString &head0, const QString &head1 = {}, bool right = false);
    void completeText(const QString &text);
    void onRowChange(int oldRow, int newRow);
    void chooseBasisAndSearch();
    int ask(const QString &prompt, int style);
    void tell(const Error &error);
    bool hasCol(const QString &key) const;
    int col(const QString &key) const;
    QString cell(int row, const QString &key) const;
    zq::Currency num(int row, const QString &key) const;
    bool rowPicked(int row) const;
    int firstDataRow() const;
    QString setting(const QString &key, const QString &dflt = {}) const;
    void saveSetting(const QString &key, const QString &value) const;
    QString formatKey() const;

    Library &m_lib;
    QString m_connString;
    int m_classId = 0;
    QPointer<SearchItem> m_caller;
    QString m_presetText;
    QString m_stockName;
    bool m_singleSelect = false;

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_searchOnActivate = false;
    bool m_inputMode = false;
    int m_shortStockAction = 0;
    int m_underPriceHandle = 0;
    bool m_skipCompletion = false;
    bool m_completing = false;
    QList<int> m_hiddenPriceStyles;
    QElapsedTimer m_boxClosed;

    ui::ToolBands *m_bar = nullptr;
    QWidget *m_barHost = nullptr;
    QWidget *m_top = nullptr;
    ui::FlexGrid *m_flex = nullptr;
    QComboBox *m_cmbValue = nullptr;
    QPushButton *m_cmdQuery = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QRadioButton *m_optOrder[4] = {};
    QCheckBox *m_chkWB = nullptr;
    QCheckBox *m_chkInputQty = nullptr;
    QCheckBox *m_chkMuliStock = nullptr;
    QCheckBox *m_chkSup = nullptr;
    QCheckBox *m_chkDownShowZeroStock = nullptr;
    QCheckBox *m_chkUnClose = nullptr;
    QPlainTextEdit *m_txtStockQty = nullptr;
};

}  // namespace zq::archive
