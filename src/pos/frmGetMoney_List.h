#pragma once
// Earlier drawer takings of a store and till, oldest first, with a totals
// line; printing, page layout and deleting a record.

#include <QDialog>

namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::pos {

class frmGetMoney_List : public QDialog {
    Q_OBJECT
public:
    explicit frmGetMoney_List(QWidget *parent = nullptr);
    void init(int StockID);

    ui::FlexGrid *flex() const { return Flex; }
    ui::ToolBands *bands() const { return m_bands; }
    void setMachine(const QString &machine);
    void LoadTakingsList();
    void DeleteTakings();

private:
    void onTool(const QString &key);

    ui::FlexGrid *Flex;
    ui::ToolBands *m_bands;
    bool m_loaded = false;
};

}  // namespace zq::pos
