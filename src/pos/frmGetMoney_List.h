#pragma once
// Earlier drawer takings of a store and till, oldest first, with a totals
// line; printing, page layout and deleting a record.

#include "pos/tillbox.h"

#include <QDialog>

namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::pos {

class frmGetMoney_List : public QDialog {
    Q_OBJECT
public:
    explicit frmGetMoney_List(QWidget *parent = nullptr);
    // The store (0: every store, chosen in the window) and the till shown first.
    void init(int StockID, const QString &machine = {});

    ui::FlexGrid *flex() const { return Flex; }
    ui::ToolBands *bands() const { return m_bands; }
    void setMachine(const QString &machine);
    TillBox *tillBox() const { return m_till; }
    void LoadTakingsList();
    void DeleteTakings();

private:
    void fillTills();
    void onTool(const QString &key);

    ui::FlexGrid *Flex;
    ui::ToolBands *m_bands;
    TillBox *m_till;
    bool m_loaded = false;
};

}  // namespace zq::pos
