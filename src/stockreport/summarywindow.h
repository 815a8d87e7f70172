#pragma once
// The one window of the stock summaries: the receive-issue-balance summary,
// the stock analysis and the summary by bill kind, in the stock library's
// form and in the stock-management build's. A summary is this frame with a
// SummaryOptions value: the module it reads, its names and title, tools,
// labels, how criteria are asked for and shown, how the grid is laid out and
// filled, and where its widths are kept. The library's options sit beside
// each report's criteria dialog (sfcOptions(), fxOptions(),
// tranTypeOptions()); the build's in src/stockman (summaries.h).

#include "db/condition.h"
#include "stockreport/frame.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class QLabel;

namespace zq::stockreport::Internal {

// What a summary's criteria dialog confirms; each report reads its part.
struct SummaryCriteria {
    QDate FromDate, ToDate;   // the range
    QDate EndDate;            // a cut-off date
    int QueryYear = 0, QueryPeriod = 0;   // a month
    QString StockName;
    int StockID = 0;          // 0: every store
    QString TotalName1, TotalName2;       // the groupings; the second may be empty
    int QueryLevel = 1;       // category levels shown
    QString PriceName;        // the price as chosen
    QString FieldName;        // its column
    QString QueryCaption;     // the condition in words
    db::Condition QuerySql;   // values bound
    QString TranType;         // a comma list of bill kinds
    bool ShowOnlyHappen = false;
};

class SummaryWindow;

// A label on the title panel under the title: its name, its caption
// before any criteria, and its place.
struct SummaryLabel {
    const char *name, *caption;
    int row, column, columnSpan = 1;
};

struct SummaryOptions {
    reportframe::ReportModule &(*module)() = stockModule;   // whose login values it reads
    QString name;                 // the window's name and its first format key
    QString caption;              // the window title and the title label
    QString pageTitle;            // the page setup's title
    QString printTitle;           // empty: none
    std::vector<ToolDef> tools;
    reportframe::FrameOptions frame;
    bool deleteOnClose = true;
    std::vector<SummaryLabel> labels;
    // The labels whose texts head a printed page, in order; an empty name
    // stands for an empty cell.
    QStringList headerLabels;
    bool fontsOnlyPageSet = false;
    // Where dragged widths are kept: under the format key, under the name
    // and the first grouping (and on closing), or nowhere.
    enum class Widths { FormatKey, PerGrouping, None } widths = Widths::FormatKey;
    // Sets the grid up when the window opens (may be empty).
    std::function<void(SummaryWindow &)> prepare;
    // Opens the criteria dialog; false when it was left.
    std::function<bool(SummaryWindow &, SummaryCriteria &)> ask;
    // Shows confirmed criteria on the labels and lays the grid out for them.
    std::function<void(SummaryWindow &, const SummaryCriteria &)> show;
    std::function<void(SummaryWindow &, const SummaryCriteria &)> fill;
    // A tool key the frame does not know (may be empty).
    std::function<void(SummaryWindow &, const QString &)> tool;
};

class SummaryWindow : public ReportWindow {
    Q_OBJECT
public:
    SummaryWindow(const SummaryOptions &options, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;

    // Keeps confirmed criteria, shows them and lays the grid out.
    void takeCriteria(const SummaryCriteria &criteria);
    void FillData() override;

    const SummaryOptions &options() const { return m_options; }
    const SummaryCriteria &criteria() const { return m_criteria; }
    // A label of the options by name.
    QLabel *label(const char *name) const;
    // Columns left of the figures, as the layout set them.
    int leftColumns() const { return m_leftCols; }
    void setLeftColumns(int cols) { m_leftCols = cols; }
    using ReportWindow::module;
    using ReportWindow::setFormatKey;

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    QString printTitle() const override { return m_options.printTitle; }
    bool fontsOnlyPageSet() const override { return m_options.fontsOnlyPageSet; }
    void afterColumnResize(int col) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const SummaryOptions &m_options;
    SummaryCriteria m_criteria;
    int m_leftCols = 0;
};

// What the summaries' criteria dialogs share: the criteria they confirm.
class SummaryDialog : public QDialog {
    Q_OBJECT
public:
    bool IsOk() const { return m_ok; }
    const SummaryCriteria &criteria() const { return m_criteria; }
    // Shows the dialog; true, with `criteria` set, when it was confirmed.
    bool run(SummaryCriteria &criteria);

protected:
    explicit SummaryDialog(QWidget *parent = nullptr) : QDialog(parent) {}
    // Keeps confirmed criteria and closes the dialog.
    void confirm(const SummaryCriteria &criteria);

private:
    bool m_ok = false;
    SummaryCriteria m_criteria;
};

// Opens a criteria dialog of the library over a summary window; false when
// it was left.
template <class Dialog>
bool askCriteria(SummaryWindow &window, SummaryCriteria &criteria)
{
    Dialog dialog(&window);
    return dialog.run(criteria);
}

}  // namespace zq::stockreport::Internal
