#pragma once
// ZqTable_IkpoNu.Bill: the line grid of a stock bill entered line by line
// (purchase receipts and returns, transfers, other receipts and issues,
// purchase orders, stock taking, opening stock). One line holds one product
// with its quantity, prices and amounts; its split by colour and size lies
// beside the grid in the detail recordset. The host calls init, fills or
// clears the grid, reads the lines back (BillData, GetBillDetail, SumQty,
// SumAmount) and hands them to the bill data layer.

#include "core/currency.h"
#include "db/recordset.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QMenu;

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

// The price a new line takes from its product: the purchase price on
// purchase bills (and under cost style 0), else the average cost first;
// nothing (the retail price) when the chosen prices are 0.
std::optional<Currency> NewLinePrice(int tranType, int costStyle, const Currency &purPrice, const Currency &pjCost);

class Bill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool DisableEdit READ DisableEdit WRITE setDisableEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledGrid)
    Q_PROPERTY(int ModifyInterID READ ModifyInterID WRITE setModifyInterID)
    Q_PROPERTY(QString StockName READ StockName WRITE setStockName)
    Q_PROPERTY(int StockID READ StockID WRITE setStockID)
    Q_PROPERTY(int ActionWhenShortStock WRITE setActionWhenShortStock READ actionWhenShortStock)

public:
    // Header, 50 lines and the totals row when set up or loaded.
    static constexpr int kGridRows = 52;

    explicit Bill(QWidget *parent = nullptr);
    ~Bill() override;

    // ---- set-up ----
    Q_INVOKABLE void init(int TranType, const QString &NewPromptString, int &New_UserID, const QString &tmp_BillID,
                          bool DisEditPrice = false);
    Q_INVOKABLE void Reinit(int TranType, const QString &NewPromptString, int New_UserID, const QString &tmp_BillID);
    Q_INVOKABLE void HideFlexCol();
    // Before a press (ui::takeTypedEdits): what was typed on a sized line's
    // 数量 and still waits for its Enter is taken as that Enter takes it; the
    // press then stops, so the clerk sees what it became (the dialog, the
    // scanned line, the refusal). True when nothing waited.
    Q_INVOKABLE bool takeTypedInput();

    Q_INVOKABLE QObject *BillGrid() const;
    Q_INVOKABLE QObject *BillTotal() const;
    ui::FlexGrid *flex() const { return m_flex; }
    ui::FlexGrid *flexTotal() const { return m_total; }

    bool DisableEdit() const { return m_disableEdit; }
    void setDisableEdit(bool on);
    bool Enabled() const;
    void setEnabledGrid(bool on);
    int ModifyInterID() const { return m_modifyInterId; }
    void setModifyInterID(int id) { m_modifyInterId = id; }
    // The count sheet's grid: the colour by size dialog shows the stock
    // freeze `id` froze (0: the stock now, the edited bill left out).
    void setFreezeID(int id) { m_freezeId = id; }
    QString StockName() const { return m_stockName; }
    void setStockName(const QString &name) { m_stockName = name; }
    int StockID() const { return m_stockId; }
    void setStockID(int id) { m_stockId = id; }
    void setActionWhenShortStock(int action);
    int actionWhenShortStock() const;

    int tranType() const { return m_tranType; }
    const std::vector<short> &editableCols() const { return m_editable; }
    bool canAddProduct() const { return m_canAddProduct; }
    int costStyleValue() const { return m_costStyle; }
    bool allowEditColor() const { return m_allowEditColor; }
    bool changedMark() const { return m_changed; }

    // ---- lines in and out ----
    Q_INVOKABLE void FillData(db::RecordsetPtr &rs, const QString &TableName = {}, bool DisDel = false);
    Q_INVOKABLE void FillData_Init(int StockID);
    Q_INVOKABLE db::RecordsetPtr BillData();
    Q_INVOKABLE db::RecordsetPtr GetBillDetail() const { return m_detail; }
    Q_INVOKABLE void setRsBillDetail(const db::RecordsetPtr &rs) { m_detail = rs; }

    // ---- totals and balance ----
    Q_INVOKABLE void TotalAmount();
    Q_INVOKABLE Currency SumQty() const;
    Q_INVOKABLE Currency SumAmount() const;
    Q_INVOKABLE Currency EndQkBal() const;
    Q_INVOKABLE void OrgaNization(int OrgaID);
    Q_INVOKABLE void RecacuQkBal();
    Q_INVOKABLE void BillZkRate(const Currency &ZkRate);

    // ---- row commands ----
    Q_INVOKABLE void InsertTableRow();
    Q_INVOKABLE void DeleteTableRow();
    Q_INVOKABLE void ClearTableData();
    Q_INVOKABLE void ReadBarCode();
    Q_INVOKABLE void AddItemToBill(int ItemID);
    // After a save: the lines it left out (a product without a quantity)
    // go from the grid too, so the bill shows what it stored.
    Q_INVOKABLE void SaveDataOK();
    // The cell being typed is taken as Enter takes it, so a save or a check
    // from the tool bar has what the clerk sees; false when it was refused
    // or became a line of its own, for the clerk to look at first.
    bool TakeTypedCell();

    // ---- what the grid's events run (public so hosts and tests reach them) ----
    void AfterCellEdit(int row, int col);
    void MoveToNextCell();
    void ShowColorSizeDialog();
    void FindProductNo();
    void ModifyProduct();

signals:
    void AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void MouseDown(int Button, int Shift, int X, int Y);
    void ChangeStockQty(const QString &CurStockQty, const QString &OtherStockQty);
    void ChangeSettleBal(const zq::Currency &EndQkBal);
    void Changed();
    void ZorderTop();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int col(const char *key) const;
    bool hasProduct(int row) const;
    // The line's quantity is split in the colour by size dialog: FAskSize 1
    // for a sized product, 2 for one without sizes that chooses its colour
    // (ChoosesColourSql), whose rows are of size 0.
    bool asksSize(int row) const;
    bool choosesColour(int row) const;
    // Loaded lines of products that choose their colour are marked so.
    void markColourLines();
    // A line of such a product whose pieces are not all in colours is
    // refused naming its line and 数量, the cursor on it.
    void refuseUnchosenColours();
    QString formatKey() const;
    void setUpGrid(bool disEditPrice);
    void readSettings();
    void fillProduct(int row, int itemId);
    void recalcLine(int row, int col);
    // A line's price as its column keeps it: one worked out from a rate on
    // a purchase with the grid's two decimals, on every other kind to the
    // cost's four. A price typed (refused past four places), offered by the
    // grid (the last purchase price, the cost) or brought by a saved line
    // keeps its four decimals (keptPriceText), so the line stores what it
    // shows and what was typed.
    QString priceText(const Currency &price) const;
    static QString keptPriceText(const Currency &price);
    void SearchProductForLine();
    void AddProductForLine();
    void finishLoad(int nextLine);
    void fillLine(int row, db::Recordset &rs, bool openingStock);
    void loadDetail(const QString &sql, const QVariantList &values);
    void bringHostForward();
    void refuseReadOnly();

    // grid events
    void onBeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void onBeforeEdit(int row, int col, bool &cancel);
    void onKey(int &keyCode);
    void onKeyPressEdit(int row, int col, int &keyAscii);
    // Whether the cell takes typing in an editor of its own.
    bool opensEditor(int row, int c) const;
    // A cell of a line that opens no editor (a sized line's 数量, whose
    // pieces are split in the colour by size dialog; 商品代码, 货号 once
    // the line has its product) keeps what is typed there, shown over the
    // cell, until its Enter, then takes it (takeTypedKeys), or until the
    // cursor would leave it (takeTypedKeysOnLeaving); on an empty line the
    // keys go to 货号.
    void onKeyPress(int &keyAscii);
    void showTypedKeys();
    void dropTypedKeys();
    bool takeTypedKeys();
    void takeTypedKeysOnLeaving();
    void onValidateEdit(int row, int col, bool &cancel);
    // What a scanned code names, decoded as the scanning window decodes it
    // (the split rule, the barcode table, the product barcode), else one
    // live product by style number, product barcode or the barcode table,
    // with the colour and size the code names; itemId 0 for none or several.
    struct ScannedCell {
        int itemId = 0;
        QString color;
        int sizeId = 0;
    };
    ScannedCell productOfScan(const QString &code);
    // A scan typed into another line's cell: entered on the first empty line,
    // one piece in the barcode's colour and size when it names a size.
    void scanIntoNewLine(const ScannedCell &scan);
    // The scanned product on line `r`, holding the barcode's cell.
    void takeScanOnLine(int r, const ScannedCell &scan);
    void onDblClick();
    void onMouseDown(int button, int shift, int x, int y);

    ui::FlexGrid *m_flex = nullptr;
    ui::FlexGrid *m_total = nullptr;
    QMenu *m_menu = nullptr;

    int m_tranType = 0;
    QString m_tmpBillId;
    QString m_stockName;
    int m_stockId = 0;
    int m_modifyInterId = 0;
    int m_freezeId = 0;
    bool m_disableEdit = false;
    std::vector<short> m_editable;
    bool m_canAddProduct = false;
    int m_costStyle = 0;
    bool m_allowEditColor = false;
    QString m_enteredCellText;
    int m_orgaId = 0;
    Currency m_curQkBal;
    db::RecordsetPtr m_detail;
    bool m_changed = false;
    bool m_removingEmptyLine = false;
    // The open edit was a scan taken to a new line, or was refused: the
    // Enter that ended it walks nowhere.
    bool m_editTaken = false;
    QString m_typedKeys;
    int m_typedRow = -1, m_typedCol = -1;
    QLabel *m_typedShown = nullptr;
};

}  // namespace zq::billgrid
