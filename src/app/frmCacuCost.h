#pragma once
// The cost calculation window: runs sp_CacuCost on the account set for the
// program's current month. Its three lists (item costs, purchase lines
// without price, issues without cost) stay empty in this window for now.

#include <QDialog>

class QTabWidget;

namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::app {

class frmCacuCost : public QDialog {
    Q_OBJECT
public:
    explicit frmCacuCost(QWidget *parent = nullptr);

    void actBar_ToolClick(const QString &key);
    // Asks, then runs the calculation.
    void CalculateCost();

private:
    QTabWidget *SSTab1 = nullptr;
    ui::FlexGrid *Flex[3] = {};
    ui::ToolBands *actBar = nullptr;
};

}  // namespace zq::app
