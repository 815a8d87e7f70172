#pragma once
// The line grid of the expense bill: one line per expense item with its
// accounting object, amount and remark; the last row is the total row and
// takes no input. The host window loads a bill's lines with FillData and
// takes them for saving with BillData.

#include "cash/module.h"
#include "db/recordset.h"

#include <QWidget>

class QFrame;
class QLabel;

namespace zq::ui { class FlexGrid; }

namespace zq::cash {

class Bill : public QWidget {
    Q_OBJECT
public:
    // Fixed column order.
    enum Column { ColOrder, ColNumber, ColName, ColObjName, ColAmount, ColExp, ColItemID, ColObjClassID, ColObjItemID,
                  ColObjText, ColCount };

    explicit Bill(const CashContext &ctx, QWidget *parent = nullptr);

    ui::FlexGrid *grid() const { return Flex; }
    void setDisableEdit(bool disable);
    bool disableEdit() const { return m_readOnly; }

    void Init();
    // One record per line, in order: FNumber, FName, FObjClassName, FAmount,
    // FExp, FItemID, FObjClassID, FObjItemID, FobjText.
    void FillData(const db::RecordsetPtr &lines);
    void RefItem();
    // Every row holding an expense item, in order: FItemID, FExp, FAmount
    // (exact), FObjItemID. Refuses a line without amount or without the
    // object its item asks for, and a bill without lines.
    db::RecordsetPtr BillData();
    void InsertTableRow();
    void DeleteTableRow();
    void ClearTableData();
    void SearchItem();

    // The edit rules, as the grid's events run them.
    void afterEdit(int row, int col);
    bool mayEnter(int row, int col) const;
    bool mayEdit(int row, int col) const;
    // Enter, the arrows at the code, F7 and Delete as the lines take them;
    // a key taken here comes back as 0.
    void keyDown(int &key);
    // The sum of the lines above the first row without a name.
    Currency total() const;

    ui::FlexGrid *Flex = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *lblSum = nullptr;

signals:
    void MouseDown(int button, int shift, int x, int y);
    void Changed();
    void ZorderTop();

private:
    int lastRow() const;
    bool hasItem(int row) const;
    int number(int row, int col) const;
    void numberRows(int from);
    void showSum();
    void lookUpItem(int row, const QString &typed);
    // The item search window started at `text`; its choice fills the row.
    void searchFor(const QString &text);
    // The row's objects as "|id…@|name…"; built once per row.
    QString objectList(int row);
    void turnOffIme(int col);

    CashContext m_ctx;
    bool m_readOnly = false;
    QString m_oldText;
};

}  // namespace zq::cash
