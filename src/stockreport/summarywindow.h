#pragma once
// The one window of the stock summaries: the receive-issue-balance summary,
// the stock analysis and the summary by bill kind, in the stock library's
// form and in the stock-management build's. It is the reports' criteria
// window over a SummaryDialog; a summary is this frame with a
// SummaryOptions value: the module it reads, its names and title, tools,
// labels, how criteria are asked for and shown, how the grid is laid out and
// filled, and where its widths are kept. The library's options sit beside
// each report's criteria dialog (sfcOptions(), fxOptions(),
// tranTypeOptions()); the build's in src/stockman (summaries.h).

#include "db/condition.h"
#include "reportframe/criteriawindow.h"
#include "stockreport/frame.h"

#include <QDate>

#include <functional>
#include <memory>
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

// What the summaries' criteria dialogs share: the criteria they confirm.
class SummaryDialog : public reportframe::CriteriaDialog<SummaryCriteria> {
    Q_OBJECT
public:
    // The name the stock dialogs' callers know Isok by.
    bool IsOk() const { return Isok(); }

protected:
    explicit SummaryDialog(QWidget *parent = nullptr) : CriteriaDialog(parent) {}
};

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
    // The criteria dialog, ready to show over the window.
    std::function<std::unique_ptr<SummaryDialog>(SummaryWindow &)> dialog;
    // Shows confirmed criteria on the labels and lays the grid out for them.
    std::function<void(SummaryWindow &, const SummaryCriteria &)> show;
    std::function<void(SummaryWindow &, const SummaryCriteria &)> fill;
    // A tool key the frame does not know (may be empty).
    std::function<void(SummaryWindow &, const QString &)> tool;
};

class SummaryWindow : public reportframe::CriteriaWindow<SummaryDialog> {
    Q_OBJECT
public:
    SummaryWindow(const SummaryOptions &options, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;

    void FillData() override;

    const SummaryOptions &options() const { return m_options; }
    // A label of the options by name.
    QLabel *label(const char *name) const;
    // Columns left of the figures, as the layout set them.
    int leftColumns() const { return m_leftCols; }
    void setLeftColumns(int cols) { m_leftCols = cols; }
    using ReportWindow::module;
    using ReportWindow::setFormatKey;

protected:
    // Shows confirmed criteria and lays the grid out.
    void showCriteria() override;
    std::unique_ptr<SummaryDialog> newDialog() override { return m_options.dialog(*this); }
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    QString printTitle() const override { return m_options.printTitle; }
    bool fontsOnlyPageSet() const override { return m_options.fontsOnlyPageSet; }
    void afterColumnResize(int col) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const SummaryOptions &m_options;
    int m_leftCols = 0;
};

// A criteria dialog of the library over a summary window.
template <class Dialog>
std::unique_ptr<SummaryDialog> summaryDialog(SummaryWindow &window)
{
    return std::make_unique<Dialog>(&window);
}

}  // namespace zq::stockreport::Internal
