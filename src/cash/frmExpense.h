#pragma once
// "费用开支单" (kind 102): an expense bill with its lines, new, shown and
// changed, or copied into a new bill; printed on a template.

#include "cash/cashwindow.h"

namespace zq::ui { class ToolBands; }

namespace zq::cash {

class Bill;

class frmExpense : public CashBillWindow {
    Q_OBJECT
public:
    explicit frmExpense(const CashContext &ctx, QWidget *parent = nullptr);

    // The bill to show; AsCopy: its values become a new bill.
    Q_INVOKABLE void Init(int InterID, bool AsCopy = false);

    bool changed() const { return m_changed; }

    // Loads the bill once (also done when first shown).
    void load();
    // Saves when something changed; false when the caller must stay.
    bool SaveBill(bool ask);
    void StartNewBill();
    void PrintBill(bool doPrint);
    Q_INVOKABLE void actBar_ToolClick(const QString &key);

    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtAcct = nullptr;
    ui::SuperTextbox *txtDept = nullptr;
    ui::SuperTextbox *txtManager = nullptr;
    ui::SuperTextbox *txtRemark = nullptr;
    Bill *grid = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblChecker = nullptr;
    ui::ToolBands *actBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void loadBill();
    void SetEditable(bool value);
    void fillTemplates();

    int m_lastSavedId = 0;   // the bill the last save wrote
    bool m_savedHere = false;   // the bill shown was saved new in this window
    bool m_copy = false;
    bool m_changed = false;
    bool m_closing = false;
};

}  // namespace zq::cash
