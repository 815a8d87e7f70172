#pragma once
// Drawer takings of a store and till: the cash the drawer should hold, the
// amount taken and a memo; saving marks the sales it counted.

#include "pos/takings.h"
#include "pos/tillbox.h"

#include <QDialog>

class QLabel;

namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::pos {

class frmGetMoney : public QDialog {
    Q_OBJECT
public:
    explicit frmGetMoney(QWidget *parent = nullptr);
    // Before showing: the store it works on (0: every store, chosen in the
    // window) and the till shown first (a counter's own).
    void init(int StockID, const QString &StockName, const QString &machine = {});
    bool IsOk() const { return m_ok; }

    ui::FlexGrid *flex() const { return Flex; }
    ui::ToolBands *bands() const { return m_bands; }
    // The till box's till, as if typed there.
    void setMachine(const QString &machine);
    TillBox *tillBox() const { return m_till; }
    void LoadTakings();
    // Typed amount taken (row 8) and memo (row 10), as an edit leaves them.
    void setTaken(const QString &text);
    // Stores the amount taken and the memo, after the clerk confirms them
    // when `confirm`: whether it stored (the window then closes).
    bool SaveTakings(bool confirm = true);
    // Esc or the window's close with an amount or a memo typed asks whether
    // to take it first (是 takes it, 否 drops it, 取消 stays); 放弃取款
    // drops it as it says.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lookUpStore();
    // An amount taken or a memo typed and not yet stored.
    bool typedUnsaved() const;

    ui::FlexGrid *Flex;
    ui::ToolBands *m_bands;
    TillBox *m_till;
    QLabel *m_lblDept;
    int m_stockId = 0;
    bool m_ok = false, m_loaded = false;
    TakingsState m_state;
};

}  // namespace zq::pos
