#pragma once
// ZqTable_IkpoNu.LsBill: the sale lines of the counter (kind 99), of goods
// lent out (27, 17) and of VIP orders (21). One row is one line; the last
// row is the empty entry line. The host calls init, tunes pricing through
// the keeping members, loads lines with FillData, takes them back with
// GetBillData and clears the grid after saving.

#include "core/currency.h"
#include "core/decimal6.h"
#include "db/recordset.h"

#include <QDate>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QTimer;

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

// The birthday in a year; 29 February is the 28th in a common year.
QDate BirthdayIn(const QDate &birthday, int year);
// This year's birthday (29 February: the 28th in a common year) when it
// falls in the `days` from `serverDate` on, the first day included.
std::optional<QDate> BirthdayInWindow(const QDate &birthday, const QDate &serverDate, int days);

class LsBill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool DisableEdit READ DisableEdit WRITE setDisableEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledGrid)
    Q_PROPERTY(bool AutoNewRow WRITE setAutoNewRow READ autoNewRow)
    Q_PROPERTY(int PriceType WRITE setPriceType READ priceType)
    Q_PROPERTY(bool AllowModifyPrice WRITE setAllowModifyPrice READ allowModifyPrice)
    Q_PROPERTY(int PriceDecimalBit WRITE setPriceDecimalBit READ priceDecimalBit)
    Q_PROPERTY(int AmountDecimalBit WRITE setAmountDecimalBit READ amountDecimalBit)
    Q_PROPERTY(int VipPriceFormula WRITE setVipPriceFormula READ vipPriceFormula)
    Q_PROPERTY(bool LimitZeroStock WRITE setLimitZeroStock READ limitZeroStock)
    Q_PROPERTY(QString BillRemark READ BillRemark)
    Q_PROPERTY(zq::Decimal6 SumJf READ SumJf)

public:
    explicit LsBill(QWidget *parent = nullptr);
    ~LsBill() override;

    // ---- keeping members ----
    Q_INVOKABLE void InitJf(const Decimal6 &JfRate, int JfFormula, const Decimal6 &JfRate_BirthDay,
                           const Decimal6 &JfRate_Sdyh);
    Q_INVOKABLE void InitVipZk(const Currency &VipBirthDay_ZkRate, int VipBirthDay_ActionDay);
    Q_INVOKABLE void InitStock(int StockID, const QString &StockName);
    // Keeps the member and reprices the lines for them.
    Q_INVOKABLE void initVip(const QString &VipNo, const Currency &VipZkRate, const QDate &VipBirthDay);
    void setAutoNewRow(bool on) { m_autoNewRow = on; }
    bool autoNewRow() const { return m_autoNewRow; }
    void setPriceType(int type) { m_priceType = type; }
    int priceType() const { return m_priceType; }
    void setAllowModifyPrice(bool on) { m_allowModifyPrice = on; }
    bool allowModifyPrice() const { return m_allowModifyPrice; }
    void setPriceDecimalBit(int bits) { m_priceDecimalBit = bits; }
    int priceDecimalBit() const { return m_priceDecimalBit; }
    void setAmountDecimalBit(int bits) { m_amountDecimalBit = bits; }
    int amountDecimalBit() const { return m_amountDecimalBit; }
    void setVipPriceFormula(int formula) { m_vipPriceFormula = formula; }
    int vipPriceFormula() const { return m_vipPriceFormula; }
    void setLimitZeroStock(bool on) { m_limitZeroStock = on; }
    bool limitZeroStock() const { return m_limitZeroStock; }

    Q_INVOKABLE QObject *Bill() const;
    ui::FlexGrid *flex() const { return m_flex; }
    bool DisableEdit() const { return m_disableEdit; }
    void setDisableEdit(bool on);
    bool Enabled() const;
    void setEnabledGrid(bool on);
    QString BillRemark() const { return m_billRemark; }

    // ---- set-up and loading ----
    Q_INVOKABLE void init(const QString &NewPromptString, int &New_UserID, const QDate &ServerDate, int TranType);
    Q_INVOKABLE void RemoteRefRow();
    Q_INVOKABLE void FillData(db::RecordsetPtr &rs, bool RefBill = false, int RefTranType = 0);

    // Points the member earns on the lines, not rounded.
    Decimal6 SumJf() const;

    // ---- lines out ----
    // True when a line holds a product: a bill without one is never saved.
    bool HasLines() const;
    Q_INVOKABLE db::RecordsetPtr GetBillData(int BillID);
    Q_INVOKABLE void ClearTableData();

    // ---- totals and deletion ----
    // Qualified: a late-bound caller finds the by-reference type by its name.
    Q_INVOKABLE zq::Currency GetSumAmount(zq::Currency &DecimalDiffAmount) const;
    Q_INVOKABLE Currency GetSumRetailAmount() const;
    Q_INVOKABLE Currency SumQty() const;
    Q_INVOKABLE void DeleteRow();
    Q_INVOKABLE int GetCurItemSizeGroupID() const;
    // Refuses the sale with the cursor on the first cell at fault:
    // 0x800403E9, or 1001 when a line sells more than the store holds.
    Q_INVOKABLE void CheckAllowSave(int BillID, bool MustInputSaler = false);

    const std::vector<short> &entryCols() const { return m_entry; }
    db::RecordsetPtr splitRules() const { return m_splitRules; }
    QDate serverDate() const { return m_serverDate; }
    QString vipNo() const { return m_vipNo; }
    Currency vipZkRate() const { return m_vipZkRate; }
    bool birthdayOffer() const { return m_birthdayOffer; }

    // What the grid's events run (public so hosts and tests reach them).
    void AfterCellEdit(int row, int col);
    void MoveToNextEntryCell();
    // The colour or size pick list over the grid, and taking its entry.
    QListWidget *pickList() const { return m_lstColor; }
    bool pickListShown() const;
    void TakePickListEntry();

    // The size string of a product's group: "id?name" joined by "@", by code.
    static QString GetSizeCollection(int itemId);

signals:
    void ShowPriceToLed(const zq::Currency &Price);
    void AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void ReadPreSendItem(int ItemID, const QString &Key);
    void MouseDown(int Button, int Shift, float X, float Y);
    void Changed();
    void RemoveRow(const QString &Key);
    void ZorderTop();
    void TotalAmount(const zq::Currency &SumAmount);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int col(const char *key) const;
    void setUpGrid(int tranType);
    void loadSplitRules();
    void fillLine(int row, db::Recordset &rs, bool refBill, int refTranType);
    void raiseTotal();
    void RepriceForVip();
    void setBirthdayOffer(bool on);
    Currency GetSaleStockQty(int billId, int itemId, int sizeId, const QString &color) const;
    Currency SumSameItemQty(int itemId, int sizeId, const QString &color) const;
    void enterProduct(int row, int col);
    // True when the text finds a product as a scan does.
    bool isProductCode(const QString &text);
    // A code scanned into another line's cell: entered on the first empty line.
    void scanIntoNewLine(const QString &code);
    // The first line without a product, the entry line (added when none).
    int entryLine();
    // False for a cell that takes no typed text (a tick, a figure the line
    // computes, the code of an entered line): keys typed there are a code.
    bool takesTyping(int row, int col) const;
    // Moves to the entry line's code, where the typed key then goes.
    void typeIntoEntryLine();
    // Reads the employees once; true when the text names one ("=" before
    // it sets every line).
    void loadSalers();
    bool isSalerText(const QString &text);
    void enterItemId(int row, int col);
    void recalcLine(int row, const QString &key);
    void resolveSizeId(int row);
    void enterSaler(int row, int col);
    void appendLine();
    void appendIfLast(int row);
    void selectNextProductCell();
    void SearchProduct(int row, int col, const QString &text);
    void renumber();

    bool hasProduct(int row) const;
    void onKey(int &keyCode);
    void onKeyPress(int &keyAscii);
    void onBeforeEdit(int row, int col, bool &cancel);
    // A quantity that is no number is refused when typed, naming its line.
    void onValidateEdit(int row, int col, bool &cancel);
    void onBeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void onAfterUserResize(int row, int col);
    void onKeyPressEdit(int row, int col, int &keyAscii);
    void openPickList(int row, int col, const QStringList &entries);
    void hidePickList();

    ui::FlexGrid *m_flex = nullptr;
    QLabel *m_imgSrYh = nullptr;   // shows the birthday offer
    QListWidget *m_lstColor = nullptr;
    QLabel *m_lblSize = nullptr;
    QTimer *m_timer1 = nullptr;
    std::vector<short> m_entry;
    db::RecordsetPtr m_splitRules;
    QDate m_serverDate;
    bool m_disableEdit = false;

    QString m_vipNo;
    Currency m_vipZkRate;
    QDate m_vipBirthDay;
    Currency m_vipBirthDayZkRate;
    int m_vipBirthDayActionDay = 0;
    Decimal6 m_jfRate, m_jfRateBirthDay, m_jfRateSdyh;
    int m_jfFormula = 0;
    int m_stockId = 0;
    QString m_stockName;
    int m_priceType = 0, m_vipPriceFormula = 0, m_priceDecimalBit = 0, m_amountDecimalBit = 0;
    bool m_autoNewRow = false, m_allowModifyPrice = false, m_limitZeroStock = false;
    bool m_birthdayOffer = false;
    // The open edit was a scan taken to a new line, or was refused: the
    // Enter that ended it walks nowhere.
    bool m_editTaken = false;
    QString m_billRemark;
    // Colour and size carried by the code being entered; shared by nested runs.
    QString m_scanColor, m_scanSize;
    int m_entryDepth = 0;
    // The sale data of the product a scan found, read with the code itself;
    // taken by enterItemId for that product instead of reading it again.
    struct ScannedDetail {
        int itemId = 0;
        db::RecordsetPtr rs;   // on the row; its FItemID is Null when no live product
    };
    std::optional<ScannedDetail> m_scannedDetail;
    // The employees as first read: id, number and name of t_Emp.
    struct Saler {
        int id = 0;
        QVariant number, name;
    };
    std::optional<std::vector<Saler>> m_salerList;
    bool m_noSalersTold = false;
};

}  // namespace zq::billgrid
