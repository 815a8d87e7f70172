#pragma once
// ZqTable_IkpoNu.WLInit: the opening balances of suppliers (class 2) or VIP
// cards, one line per account, typed into the amount column. The lines lie
// in `Flex` above its hidden totals row, which `Flextotal` shows under them.
// The host calls init, FillData, and takes the balances back with BillData.

#include "core/currency.h"
#include "db/recordset.h"

#include <QWidget>
#include <vector>

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

class WLInit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool EnabledModifyBaseItem WRITE setEnabledModifyBaseItem READ enabledModifyBaseItem)
    Q_PROPERTY(bool DisableEdit READ DisableEdit WRITE setDisableEdit)
    Q_PROPERTY(int ItemClassID WRITE setItemClassID READ itemClassID)
    Q_PROPERTY(QObject *Bill READ Bill)
    Q_PROPERTY(QObject *BillTotal READ BillTotal)

public:
    // Header, 50 lines and the totals row when set up or loaded.
    static constexpr int kGridRows = 52;

    explicit WLInit(QWidget *parent = nullptr);
    ~WLInit() override;

    void setEnabledModifyBaseItem(bool on) { m_enabledModifyBaseItem = on; }
    bool enabledModifyBaseItem() const { return m_enabledModifyBaseItem; }
    Q_INVOKABLE QObject *Bill() const;
    Q_INVOKABLE QObject *BillTotal() const;
    bool DisableEdit() const { return m_disableEdit; }
    void setDisableEdit(bool on);
    // Customers (1) or suppliers (any other class): the header texts.
    void setItemClassID(int classId);
    int itemClassID() const { return m_itemClassId; }

    Q_INVOKABLE void init(int ItemClassID, const QString &NewPromptString, int New_UserID);
    Q_INVOKABLE void FillData(db::RecordsetPtr &rs);
    // FItemID and FAmount of every line with an account and an amount not 0.
    Q_INVOKABLE db::RecordsetPtr BillData();
    Q_INVOKABLE void ClearTableData();
    Q_INVOKABLE void InsertTableRow();
    Q_INVOKABLE void DeleteTableRow();
    // FindType 1 searches codes, any other names; FindRange 0 all lines, 2
    // the lines below the cursor, any other the lines above it, upwards.
    Q_INVOKABLE void Find(int FindType, const QString &FindValue, int FindRange);

    ui::FlexGrid *flex() const { return m_flex; }
    ui::FlexGrid *flexTotal() const { return m_total; }
    const std::vector<short> &editableCols() const { return m_editable; }

    // What the grid's events run (public so hosts and tests reach them).
    void AfterCellEdit(int row, int col);
    void MoveToNextEntryCell();

signals:
    void AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void MouseDown(int Button, int Shift, int X, int Y);
    void Changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int col(const char *key) const;
    bool holdsAccount(int row) const;
    QString formatKey() const;
    void setHeaders(const char *number, const char *name, const char *amount);
    void setUpGrids();
    void UpdateTotalRow();
    void writeTotalsCaption();
    void syncTotals();

    void onBeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void onBeforeEdit(int row, int col, bool &cancel);
    void onKeyPressEdit(int row, int col, int &keyAscii);
    void onKey(int &keyCode);

    ui::FlexGrid *m_flex = nullptr;
    ui::FlexGrid *m_total = nullptr;
    int m_itemClassId = 0;
    bool m_disableEdit = false;
    bool m_enabledModifyBaseItem = false;
    std::vector<short> m_editable;
    QString m_enterCellText;
};

}  // namespace zq::billgrid
