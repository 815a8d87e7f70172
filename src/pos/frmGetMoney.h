#pragma once
// Drawer takings of a store and till: the cash the drawer should hold, the
// amount taken and a memo; saving marks the sales it counted.

#include "pos/takings.h"

#include <QDialog>

namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::pos {

class frmGetMoney : public QDialog {
    Q_OBJECT
public:
    explicit frmGetMoney(QWidget *parent = nullptr);
    // Before showing: the store it works on (0: every store, chosen in the window).
    void init(int StockID, const QString &StockName);
    bool IsOk() const { return m_ok; }

    ui::FlexGrid *flex() const { return Flex; }
    ui::ToolBands *bands() const { return m_bands; }
    // The till combo's text.
    void setMachine(const QString &machine);
    void LoadTakings();
    // Typed amount taken (row 8) and memo (row 10), as an edit leaves them.
    void setTaken(const QString &text);
    void SaveTakings();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lookUpStore();

    ui::FlexGrid *Flex;
    ui::ToolBands *m_bands;
    int m_stockId = 0;
    bool m_ok = false, m_loaded = false;
    TakingsState m_state;
};

}  // namespace zq::pos
