#pragma once
// The list of the bills of one cash kind: the condition the user chose,
// one row per bill (per line for expense bills) with the kind's stored
// columns, blanked-out bills red, subtotals per expense bill when asked,
// the total and the count; the commands on the current or selected bills.

#include "cash/module.h"
#include "db/condition.h"

#include <QStringList>
#include <QWidget>

class QLabel;

namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}

namespace zq::cash {

class frmCashBillList : public QWidget {
    Q_OBJECT
public:
    explicit frmCashBillList(const CashContext &ctx, QWidget *parent = nullptr);

    // The kind and the condition fields (captions and their expressions).
    void Init(int kind, const QStringList &captions, const QStringList &fields);
    int kind() const { return m_kind; }
    // Builds the columns from the kind's layout (once; also when first shown).
    void load();

    // Asks for a condition and fills the list when the user confirms.
    void AskCondition();
    // Fills the list with the current condition.
    void FillList();
    // The condition and its text, as a confirmed dialog gives them.
    void setCondition(const db::Condition &condition, const QString &tip, bool totalPerBill = false);
    void AddTotalRow();
    QString RightCode(int action) const { return rightCode(m_kind, action); }
    void ApplyColumnLayout();

    void actBar_ToolClick(const QString &key);
    void AddBill();
    void ModifyBill();
    void CopyBill();
    void RemoveBill();
    void BatchCheck(bool check);
    void BlankOut(bool blankOut);
    void UpdateTools(int row);

    // Stores the present order of every column (one transaction).
    void saveColumnOrder();
    void saveColumnWidth(int col);

    ui::ToolBands *actBar = nullptr;
    ui::TitleLabel *nuvTip = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblBillQty = nullptr;
    ui::FlexGrid *Flex = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    int col(const char *key) const;
    int currentBill() const;
    int billOf(int row) const;
    // Runs a window of the kind, modal; true when it saved.
    bool runEntryWindow(int interId, bool copy);

    CashContext m_ctx;
    int m_kind = 0;
    QStringList m_captions, m_fields;
    db::Condition m_condition;
    bool m_totalPerBill = false;
    bool m_loaded = false;
    bool m_asked = false;
};

}  // namespace zq::cash
