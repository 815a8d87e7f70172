#pragma once
// The cost window of the open month: runs the monthly weighted-average
// cost calculation (sp_CacuCost) and shows three lists, one per tab: the
// products with their average price of the month (correctable), the
// purchase lines without price and the issue lines without cost.
//
// Everything belongs to the program's current year and month. The window
// shows purchase prices and costs: the main window opens it only for
// holders of CostViewRight; running the calculation and correcting a price
// need CostChangeRight as well (managers hold both). A corrected price is
// kept by later calculations of the same month.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::app {

// "查询进价": purchase prices and costs may be seen.
inline constexpr const char *CostViewRight = "702";
// "月底结帐": costs may be changed; the month close runs the same calculation.
inline constexpr const char *CostChangeRight = "703";

// Asks for a style number. OK is true only after cmdFind accepted a text.
class frmFind : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString ProductNo READ ProductNo)
public:
    explicit frmFind(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    QString ProductNo() const { return m_productNo; }

    void cmdFind_Click();

private:
    QLineEdit *Text1 = nullptr;
    QPushButton *cmdFind = nullptr;
    bool m_ok = false;
    QString m_productNo;
};

class frmCacuCost : public QDialog {
    Q_OBJECT
public:
    explicit frmCacuCost(QWidget *parent = nullptr);

    // Toolbar dispatch by tool name: preview, print, pageset, excel (no
    // action), refresh, filter, cacu, exit. Errors are shown.
    void actBar_ToolClick(const QString &key);
    // Checks CostChangeRight, asks (No is the default), costs the open
    // month again a chunk of products at a time (data::recostMonth, the
    // progress bar moving with it) and reports.
    void CalculateCost();
    // Prints (true) or previews (false) the selected tab's grid through
    // XQDPrinter.DoPrint under the layout key "frmCacuCost".
    void PrintCostGrid(bool &printNow);

    // Each replaces its own list for the current month and FilterProductNo;
    // errors are shown and keep the rows filled so far.
    void LoadItemCosts();
    void LoadZeroPricePurchases();
    void LoadZeroCostIssues();

    // The style-number condition of the next load (empty: none); set only
    // for the one load the filter tool runs.
    QString FilterProductNo;

    ui::FlexGrid *grid(int index) const { return Flex[index]; }
    QProgressBar *progress() const { return m_progress; }
    // Says how many products still wait for their costing (empty: none).
    QLabel *waitingNote() const { return m_waiting; }
    QTabWidget *tabs() const { return SSTab1; }
    ui::ToolBands *toolBar() const { return actBar; }

private:
    void setUpGrids();
    void Flex0_BeforeEdit(int row, int col, bool &cancel);
    void Flex0_AfterEdit(int row, int col);
    void filterByProductNo();

    QTabWidget *SSTab1 = nullptr;
    ui::FlexGrid *Flex[3] = {};
    ui::ToolBands *actBar = nullptr;
    QString m_textBeforeEdit;   // of the price cell being edited
    QProgressBar *m_progress = nullptr;
    QLabel *m_waiting = nullptr;
    void showWaiting();
};

}  // namespace zq::app
