#pragma once
// The receive-issue-balance summary and the stock analysis of this build are
// one criteria dialog and one window on the report frame. What differs
// between them (a range or a cut-off date, the store box, how prices are
// offered, the groupings, the condition's fields, the messages, where the
// choices are remembered, the grid and how it is filled) is a
// StockSummaryOptions value.

#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockman {

struct StockSummaryCriteria {
    QDate FromDate, ToDate;   // the range (the receive-issue-balance summary)
    QDate EndDate;            // the cut-off (the analysis)
    QString StockName;
    int StockID = 0;          // 0: every store
    QString TotalName;        // the grouping
    int QueryLevel = 1;
    QString PriceName;        // the price as chosen
    QString FieldName;        // its column: FPurPrice, FRetailPrice or FPrice_<id>
    QString QueryTip;         // the condition in words
    db::Condition Querysql;   // values bound
};

// The level box read as a number, rounded half to even; 0 when it holds
// anything but a number ("2a" is no level).
int levelOfText(const QString &text);

struct StockSummaryDialogOptions {
    QString name, caption;
    const char *tabName, *levelBarName, *cancelName, *priceBoxName;
    bool range;                  // from and to dates; else one cut-off date
    bool storeBox;               // the store to sum (else every store, a column each)
    const char *priceCaption;
    bool priceStylesListed;      // the price styles offered in the list; else typed
    QStringList groupings;
    QStringList fieldCaptions, fields;   // the condition's fields
    // Where the choices are remembered: the grouping under `name`, the
    // level under `levelSetting`, both in `section`; the price under
    // `name` where `keepPrice`.
    QString section, levelSetting, levelDefault;
    bool keepPrice;
    int groupingFallback;        // the grouping when none is remembered
    // Refusals.
    const char *levelMissing, *levelTooHigh, *conditionInvalid;
};

class StockSummaryDialog : public QDialog {
    Q_OBJECT
public:
    StockSummaryDialog(const StockSummaryDialogOptions &options, QWidget *parent = nullptr);
    ~StockSummaryDialog() override;

    QTabWidget *tabs = nullptr;
    QDateEdit *fromBox = nullptr;   // null without a range
    QDateEdit *toBox = nullptr;     // the range's end or the cut-off date
    QComboBox *storeBox = nullptr;  // null without a store box
    QComboBox *priceBox = nullptr;
    QComboBox *cmbTotal = nullptr;
    QLineEdit *txtLevel = nullptr;
    QScrollBar *levelBar = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cancelButton = nullptr;

    bool isok() const { return m_ok; }
    const StockSummaryCriteria &criteria() const { return m_criteria; }
    void cmdOk_Click();

private:
    void cmbTotal_Click();
    bool levelsUsed() const;
    // The column of the chosen price; empty when it names none the user may see.
    QString priceField(const QString &price) const;

    const StockSummaryDialogOptions &m_options;
    bool m_ok = false;
    StockSummaryCriteria m_criteria;
};

class StockSummaryWindow;

struct StockSummaryOptions {
    QString name, title;
    std::vector<reportframe::ToolDef> tools;
    bool narrowColumns;
    bool widthsPerGrouping;      // widths kept under the name and the grouping; else none kept
    bool conditionPrinted;       // the condition in the printed header
    const char *dateCaption;     // before the date or range on the panel
    const char *conditionCaption;
    const StockSummaryDialogOptions &(*dialog)();
    // Lays the grid out for confirmed criteria, then fills it.
    std::function<void(StockSummaryWindow &, const StockSummaryCriteria &)> layout, fill;
};

class StockSummaryWindow : public reportframe::ReportWindow {
    Q_OBJECT
public:
    StockSummaryWindow(const StockSummaryOptions &options, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblAmount = nullptr;
    QLabel *lblFilter = nullptr;

    // Keeps confirmed criteria and lays the grid out for their grouping.
    void takeCriteria(const StockSummaryCriteria &criteria);
    void FillData() override;

    const StockSummaryCriteria &criteria() const { return m_criteria; }
    bool amountsShown() const { return m_amountRight; }
    // Columns left of the figures, as the layout set them.
    int leftColumns() const { return m_leftCols; }
    void setLeftColumns(int cols) { m_leftCols = cols; }
    using ReportWindow::setFormatKey;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override { return m_options.title; }
    void afterColumnResize(int col) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const StockSummaryOptions &m_options;
    StockSummaryCriteria m_criteria;
    bool m_amountRight = false;
    int m_leftCols = 0;
};

}  // namespace zq::stockman
