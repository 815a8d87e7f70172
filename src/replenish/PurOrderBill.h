#pragma once
// PurOrderBill: the line grid of a replenishment request (the request
// window's OrderBill): one product per line, its colour and size quantities
// in the window's work table tmp_BillDetail under the line key, the totals
// in a one-row grid below. Built on the bill grids' row routines.

#include "core/currency.h"
#include "db/recordset.h"

#include <QWidget>
#include <vector>

namespace zq::ui { class FlexGrid; }
namespace zq::db { class Connection; }

namespace zq::replenish {

class PurOrderBill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool DisableEdit READ DisableEdit WRITE setDisableEdit)
    Q_PROPERTY(int ModifyInterID READ ModifyInterID WRITE setModifyInterID)
public:
    static constexpr int kGridRows = 52;

    explicit PurOrderBill(QWidget *parent = nullptr);

    // Lays the grids out; `workCn` is the window's connection that holds
    // tmp_BillDetail, `workKey` the window's rows there.
    void init(const QString &connString, const QString &workKey, db::Connection *workCn);
    // Loads a stored request (GetBill's rows of one request) and copies its
    // colour and size rows into the work table; the caller's recordset is
    // released.
    void FillData(db::RecordsetPtr &rs);
    // One record per line in use; refuses a line without quantity
    // ("请输入数量!") and an empty grid ("没有需要保存的数据！").
    db::RecordsetPtr BillData();
    void InsertTableRow();
    void DeleteTableRow();
    void ClearTableData();
    void TotalAmount();
    void SearchItem();
    Currency SumQty() const;
    Currency SumAmount() const;

    ui::FlexGrid *Bill() const { return m_flex; }
    ui::FlexGrid *BillTotal() const { return m_total; }
    bool DisableEdit() const { return m_disableEdit; }
    void setDisableEdit(bool on);
    int ModifyInterID() const { return m_modifyInterId; }
    void setModifyInterID(int id) { m_modifyInterId = id; }
    QString formatKey() const;
    int col(const char *key) const;
    // The request as it goes on paper into `paper` (emptied first): each
    // line in use by colour, its sizes' quantities under the size names of
    // its size group (a header row per group, as the colour by size dialog
    // shows them), a line of several colours with its subtotal, and the
    // total; the window's widths where the columns are the same.
    void fillPaper(ui::FlexGrid &paper);

    // What the grid's events run (public so tests reach them).
    void AfterCellEdit(int row, int col);
    void MoveNextCell();
    void InputColorSizeQty();

signals:
    void AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void MouseDown(int Button, int Shift, int X, int Y);
    void Changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The window's link to the head office; refused when there is none.
    db::Connection &work() const;
    bool inUse(int row) const;
    bool asksSize(int row) const;
    void lookUpProduct(int row);
    void fillProduct(int row, int itemId);
    void recalcLine(int row, int col);
    void showRefusal();
    void onBeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void onBeforeEdit(int row, int col, bool &cancel);
    void onValidateEdit(int row, int col, bool &cancel);
    void onKey(int &keyCode, int shift);

    ui::FlexGrid *m_flex = nullptr;
    ui::FlexGrid *m_total = nullptr;
    QString m_connString;
    QString m_workKey;
    db::Connection *m_workCn = nullptr;
    std::vector<short> m_editable;
    QString m_enteredCellText;
    int m_modifyInterId = 0;
    bool m_disableEdit = false;
    bool m_removingEmptyLine = false;
};

}  // namespace zq::replenish
