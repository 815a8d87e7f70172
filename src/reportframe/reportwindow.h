#pragma once
// The frame every report window shares: title panel, grid and a
// toolbar whose tools are told apart by key. The frame runs the common
// tools (print, preview, page setup, export, criteria, refresh, close),
// saves column widths after a resize and asks for criteria on the first
// activation; each window supplies its query and what differs.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}  // namespace zq::ui

class QBoxLayout;
class QLabel;

namespace zq::reportframe {

class ReportModule;

struct ToolDef {
    const char *key;
    const char *caption;
};

struct HeaderColumn {
    const char *key;
    const char *top;      // header row 0
    const char *bottom;   // header row 1
};

// Two fixed header rows over these columns, no data rows; equal
// neighbouring header cells merge, all centred.
void layTwoRowHeader(ui::FlexGrid &grid, const std::vector<HeaderColumn> &columns);
// A cross table's grid down to its first column, its grouping `caption` in
// both fixed header rows; the column groups are added after it.
void layCrossTableStart(ui::FlexGrid &grid, const QString &caption);

// Columns of a grid by key and caption.
using KeyedColumns = std::vector<std::pair<const char *, const char *>>;

// A report's grid of keyed columns under one header row, its saved layout
// applied, the id column `hidden` hidden after it.
void layKeyedGrid(ReportModule &module, ui::FlexGrid &grid, const KeyedColumns &columns, const QString &formatKey,
                  const char *hidden);

// Sets the cell of `row` in the column keyed `key`.
void putCell(ui::FlexGrid &grid, int row, const char *key, const QString &text);

// Opens a bill read-only in the bill library's window for its kind (0: the
// kind stored with the bill).
void viewBill(const ReportModule &module, int kind, int interId);

// What differs between the report windows' frames.
struct FrameOptions {
    bool narrowColumns = false;   // a column dragged below 100 twips disappears (width 0)
    QString doubleClickTool;      // the tool a double click on a body row runs; empty: none
    int gridLeft = 0;             // twips between the window's edge and the grid
    bool saveWidthsOnClose = false;
    bool printPreviews = false;   // "print" opens the preview too
    // The report sums costs: while products wait to be costed a line over
    // the grid says how many, since its amounts will still move.
    bool costsSummed = false;
    QString costRight;            // without it no cost shows (and no such line); empty: none needed
};

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    ui::FlexGrid *Flex = nullptr;
    ui::TitleLabel *nuvTip = nullptr;
    ui::ToolBands *actBar = nullptr;
    QLabel *lblCostsWaiting() const { return m_costsWaiting; }

    // Runs a tool as a click on it does (errors shown, never thrown).
    void actBar_ToolClick(const QString &key);
    // Print (true) or preview (false) the grid under the window's header.
    void PrintReport(bool printNow);
    QString formatKey() const { return m_formatKey; }
    // Shows the window over the whole screen (also where no window manager
    // maximises it).
    void showReport();

protected:
    ReportWindow(ReportModule &module, const QString &name, const QString &caption, const QString &formatKey,
                 const QString &pageTitle, QWidget *parent = nullptr);

    ReportModule &module() const { return m_module; }
    void setFrameOptions(const FrameOptions &options);
    const FrameOptions &frameOptions() const { return m_frame; }
    // Whether the profit tool ("showml") is switched on.
    bool profitShown() const;
    // Whether the grid shows costs now: a report that sums them, with its
    // profit tool on where it has one, for a user with its cost right.
    bool costsShown() const;
    // The line over the grid saying how many products still wait to be
    // costed, shown while any do and the grid shows costs.
    void showCostsWaiting();

    void addTools(std::initializer_list<ToolDef> tools, const QString &band = QStringLiteral("main"));
    // The area under the title panel; the grid sits in it unless a window
    // lays it out otherwise.
    QBoxLayout *body() const { return m_body; }
    // The area on the title panel for labels and criteria, in the window's
    // own font.
    QWidget *panel() const { return m_panel; }
    void setFormatKey(const QString &key) { m_formatKey = key; }
    // The report title on the title panel, in the frame's title font.
    QLabel *addTitleLabel(const QString &text);

    // Asks for criteria; true when the user confirmed them.
    virtual bool runCriteria() { return false; }
    virtual void FillData() {}
    // A tool key the frame does not know.
    virtual void onTool(const QString &key) { Q_UNUSED(key); }
    virtual QStringList headerCells() const { return {}; }
    virtual QString printTitle() const { return {}; }
    virtual QString exportTitle() const { return windowTitle(); }
    virtual int pageSetColumns() const;
    virtual bool fontsOnlyPageSet() const { return false; }
    virtual void afterPageSet() {}
    virtual void afterColumnResize(int col);
    // What the first activation does: ask for criteria and run them.
    virtual void firstActivation();

    // The profit tool: switched off at once; switched on only with the
    // right (raising its refusal) and the login password typed again.
    // True when it changed.
    bool toggleProfit(const QString &right = QStringLiteral("188"), const QString &tool = QStringLiteral("showml"));
    // The computed-column tool: the formula dialog, then the column.
    // The columns keyed in `withheld` are not offered and take no part.
    void runCalcTool(const std::function<bool(int row)> &isItemRow, const QStringList &withheld = {});

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ReportModule &m_module;
    FrameOptions m_frame;
    QString m_formatKey;
    QString m_pageTitle;
    QBoxLayout *m_body = nullptr;
    QWidget *m_panel = nullptr;
    bool m_firstActivation = true;
    QLabel *m_costsWaiting = nullptr;
};

}  // namespace zq::reportframe
