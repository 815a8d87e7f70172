/*
 * Builds a report window and carries it from first activation to close. Toolbar clicks and double
 * clicks both arrive in actBar_ToolClick, which picks a fixed action by key or hands the key to
 * onTool. The first activation and "filter" go through runCriteria before FillData, while
 * "refresh" fills straight away. Printing, page setup and width saving all pass the window's
 * format key. Errors are caught where Qt calls in, since an exception must not travel through its
 * event loop. The free functions lay out grid headers and open bills for the windows.
 */
#include "reportframe/reportwindow.h"

#include "com/registry.h"
#include "core/error.h"
#include "reportframe/calccolumn.h"
#include "reportframe/module.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/windowplace.h"

#include <QCloseEvent>
#include <algorithm>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zq::reportframe {

// Rebuilds the grid from nothing but its header row, so it must run before any data is put in.
// Column keys are set first because the hiding step and putCell find columns by them.
void layKeyedGrid(ReportModule &module, ui::FlexGrid &g, const KeyedColumns &columns, const QString &formatKey,
                  const char *hidden)
{
    g.setFixedCols(0);
    g.setFixedRows(1);
    g.setRows(1);
    g.setCols(int(columns.size()));
    for (int c = 0; c < g.Cols(); ++c) {
        g.setColKey(c, QString::fromLatin1(columns[size_t(c)].first));
        g.setTextMatrix(0, c, QString::fromUtf8(columns[size_t(c)].second));
    }
    // Until a layout is saved, every caption shows whole.
    for (int c = 0; c < g.Cols(); ++c) {
        // AutoSize may shrink a column, so the wider of the two widths wins: a standard 960
        // against a fitted 1300 gives 1300, against a fitted 500 it stays 960.
        const int standard = g.ColWidth(c);
        g.AutoSize(c);
        g.setColWidth(c, std::max(standard, g.ColWidth(c)));
    }
    g.setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    // A layout that cannot be applied is reported, and the grid goes on with the widths just
    // computed.
    try {
        module.SetGridFormat(&g, formatKey, false);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Hidden after the layout is applied, so that a saved width or visibility cannot bring the id
    // column back.
    g.setColHidden(g.ColIndex(QString::fromLatin1(hidden)), true);
    g.setCellAlignment(0, 0, 0, g.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    g.setRowHeight(0, 420);
}

void putCell(ui::FlexGrid &grid, int row, const char *key, const QString &text)
{
    grid.setTextMatrix(row, grid.ColIndex(QString::fromLatin1(key)), text);
}

// Init hands over the connection and user before ViewBill is called. Errors are not caught here,
// so the caller has to show them.
void viewBill(const ReportModule &module, int kind, int interId)
{
    auto bill = com::createObject(QStringLiteral("ZqDj_IkpNu.RunBill"));
    com::call(bill.get(), QStringLiteral("Init"), {module.GetConnString(), module.GetUserID(), module.GetUserName()});
    com::call(bill.get(), QStringLiteral("ViewBill"), {kind, interId});
}

// Cuts the grid back to one column, so it has to come before the column groups are added; calling
// it later would drop them.
void layCrossTableStart(ui::FlexGrid &grid, const QString &caption)
{
    grid.setCols(1);
    grid.setRows(2);
    grid.setFixedRows(2);
    grid.setTextMatrix(0, 0, caption);
    grid.setTextMatrix(1, 0, caption);
    grid.setColWidth(0, 1500);
    grid.setColAlignment(0, ui::FlexGrid::AlignLeftCenter);
}

// Merging works both ways: two neighbours with the same top text become one wide cell, and a
// column whose top and bottom texts are equal becomes one tall cell. MergeFixedOnly keeps equal
// values in the data rows apart.
void layTwoRowHeader(ui::FlexGrid &grid, const std::vector<HeaderColumn> &columns)
{
    grid.setCols(int(columns.size()));
    grid.setRows(2);
    grid.setFixedRows(2);
    grid.setFixedCols(0);
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.setColKey(c, QString::fromLatin1(columns[size_t(c)].key));
        grid.setTextMatrix(0, c, QString::fromUtf8(columns[size_t(c)].top));
        grid.setTextMatrix(1, c, QString::fromUtf8(columns[size_t(c)].bottom));
        grid.setMergeCol(c, true);
    }
    grid.setMergeCells(ui::FlexGrid::MergeFixedOnly);
    grid.setMergeRow(0, true);
    grid.setMergeRow(1, true);
    grid.setCellAlignment(0, 0, 1, grid.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
}

ReportWindow::ReportWindow(ReportModule &module, const QString &name, const QString &caption,
                           const QString &formatKey, const QString &pageTitle, QWidget *parent)
    : QWidget(parent, Qt::Window), m_module(module), m_formatKey(formatKey), m_pageTitle(pageTitle)
{
    setObjectName(name);
    setWindowTitle(caption);
    // Qt deletes the window once its close is accepted, so it must be created with new and no
    // pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &ReportWindow::actBar_ToolClick);

    nuvTip = new ui::TitleLabel(this);
    nuvTip->setObjectName(QStringLiteral("nuvTip"));
    outer->addWidget(nuvTip);
    auto *tipLayout = new QHBoxLayout(nuvTip);
    tipLayout->setContentsMargins(0, 2, 4, 2);
    m_panel = new QWidget(nuvTip);
    // The panel's own font, not the title's large bold one.
    QFont plain = font();
    // Setting weight and size explicitly, even to the values they already have, marks them as the
    // panel's own; otherwise Qt would take them from the parent title label.
    plain.setBold(false);
    plain.setPointSizeF(font().pointSizeF());
    m_panel->setFont(plain);
    tipLayout->addWidget(m_panel, 1);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    m_costsWaiting = new QLabel(this);
    m_costsWaiting->setObjectName(QStringLiteral("lblCostsWaiting"));
    m_costsWaiting->setStyleSheet(QStringLiteral("QLabel#lblCostsWaiting { color: #c00000; padding: 2px 6px; }"));
    m_costsWaiting->hide();
    // The title panel has index 0 and the body 1, so inserting at 1 puts the line between them.
    outer->insertWidget(outer->indexOf(nuvTip) + 1, m_costsWaiting);

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    m_body->addWidget(Flex, 1);
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int col) {
        if (col < 0) return;
        try {
            // With narrowColumns on, a width of 99 becomes 0 and 100 stays. This comes before
            // afterColumnResize so that the width saved there is the final one.
            if (m_frame.narrowColumns && Flex->ColWidth(col) < 100) Flex->setColWidth(col, 0);
            afterColumnResize(col);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

// May be called again: the old double-click connection is dropped first, or one double click would
// run the tool twice. That drops every DblClick connection received by this window, so a window's
// own handler has to be connected afterwards.
void ReportWindow::setFrameOptions(const FrameOptions &options)
{
    m_frame = options;
    m_body->setContentsMargins(ui::twipsToPixels(options.gridLeft), 0, 0, 0);
    disconnect(Flex, &ui::FlexGrid::DblClick, this, nullptr);
    if (!options.doubleClickTool.isEmpty()) {
        connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
            if (Flex->Row() >= Flex->FixedRows()) actBar_ToolClick(m_frame.doubleClickTool);
        });
    }
}

bool ReportWindow::profitShown() const
{
    return actBar->hasTool(QStringLiteral("showml")) && actBar->tool(QStringLiteral("showml")).Checked();
}

// A report without the "showml" tool passes that test, whereas profitShown alone would answer
// false for it. The right is checked last, only when the other conditions hold.
bool ReportWindow::costsShown() const
{
    return m_frame.costsSummed && (!actBar->hasTool(QStringLiteral("showml")) || profitShown())
           && (m_frame.costRight.isEmpty() || m_module.CheckRight(m_frame.costRight, false));
}

void ReportWindow::showCostsWaiting()
{
    // The count is asked for only when costs are shown; otherwise it is taken as 0, which clears
    // and hides the line.
    const int waiting = costsShown() ? m_module.productsWaitingForCost() : 0;
    m_costsWaiting->setText(waiting > 0 ? QStringLiteral("有 %1 个商品的成本尚未算完，金额稍后会变动").arg(waiting)
                                        : QString());
    m_costsWaiting->setVisible(waiting > 0);
}

// Changes only the tool's checked state; the caller must update the grid when this returns true. A
// wrong password returns false and leaves the tool off.
bool ReportWindow::toggleProfit(const QString &right, const QString &tool)
{
    ui::Tool t = actBar->tool(tool);
    if (t.Checked()) {
        t.setChecked(false);
        return true;
    }
    m_module.CheckRight(right);
    if (!m_module.CheckPassword()) return false;
    t.setChecked(true);
    return true;
}

// The withheld keys go both to the dialog's captions and to the column builder, so a formula can
// neither offer nor use them. A cancelled dialog leaves the grid as it was.
void ReportWindow::runCalcTool(const std::function<bool(int row)> &isItemRow, const QStringList &withheld)
{
    frmCacuFormula dialog(this);
    dialog.Init(gridCaptions(*Flex, withheld), objectName());
    dialog.exec();
    if (dialog.Isok()) AddCalcColumn(*Flex, dialog.Formula(), dialog.ShowCaption(), isItemRow, withheld);
}

// A failed save is shown but does not keep the window open, as the base handler still gets the
// event.
void ReportWindow::closeEvent(QCloseEvent *event)
{
    if (m_frame.saveWidthsOnClose) {
        try {
            m_module.SaveGridWidths(Flex, m_formatKey, true);
        } catch (const Error &e) {
            ui::showError(e);
        }
    }
    QWidget::closeEvent(event);
}

// The label is only parented to the panel, not placed in a layout; the calling window positions
// it.
QLabel *ReportWindow::addTitleLabel(const QString &text)
{
    auto *label = new QLabel(text, m_panel);
    label->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("楷体_GB2312"));
    titleFont.setPointSizeF(21.75);
    titleFont.setBold(true);
    label->setFont(titleFont);
    label->setForegroundRole(QPalette::Highlight);
    return label;
}

void ReportWindow::showReport()
{
    ui::showMaximized(this);
}

void ReportWindow::addTools(std::initializer_list<ToolDef> tools, const QString &band)
{
    for (const ToolDef &t : tools) actBar->addTool(band, QString::fromLatin1(t.key), QString::fromUtf8(t.caption));
}

int ReportWindow::pageSetColumns() const { return Flex->Cols(); }

// An override replaces the saving of widths, so it must call this one if dragged widths are still
// to be kept.
void ReportWindow::afterColumnResize(int) { m_module.SaveGridWidths(Flex, m_formatKey, true); }

void ReportWindow::actBar_ToolClick(const QString &key)
{
    try {
        // The dates on the title panel are what the report runs and prints
        // for: one that is no date is refused naming its box.
        const bool readsDates = key == QLatin1String("print") || key == QLatin1String("preview")
                                || key == QLatin1String("refresh");
        // Checked before anything runs, so a refused date leaves the grid and the printer
        // untouched.
        if (readsDates && !ui::refuseImpossibleDates(this)) return;
        if (key == QLatin1String("print")) {
            PrintReport(!m_frame.printPreviews);
        } else if (key == QLatin1String("preview")) {
            PrintReport(false);
        } else if (key == QLatin1String("pageset")) {
            m_module.ShowPageSet(Flex, pageSetColumns(), m_formatKey, m_pageTitle, fontsOnlyPageSet());
            afterPageSet();
        } else if (key == QLatin1String("excel")) {
            m_module.ExportGrid(Flex, exportTitle());
        } else if (key == QLatin1String("filter")) {
            // Cancelled criteria keep the rows already shown.
            if (runCriteria()) FillData();
        } else if (key == QLatin1String("refresh")) {
            FillData();
        } else if (key == QLatin1String("exit")) {
            close();
        } else {
            onTool(key);
        }
        // Whatever the tool filled, the line says what the costs now are.
        if (key != QLatin1String("exit")) showCostsWaiting();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Catches its own errors because it is public and can be called without going through a tool
// click. An empty title is passed as a null variant, and the header cells travel as one list
// nested in another. The grid is lent as a QObject pointer and stays owned by the window.
void ReportWindow::PrintReport(bool printNow)
{
    try {
        auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
        const QString title = printTitle();
        com::call(printer.get(), QStringLiteral("DoPrint"),
                  {printNow, m_module.GetConnString(), m_formatKey, title.isEmpty() ? QVariant() : QVariant(title),
                   QVariantList{QVariant(headerCells())}, QVariant::fromValue(static_cast<QObject *>(Flex))});
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void ReportWindow::firstActivation()
{
    if (runCriteria()) FillData();
}

bool ReportWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && m_firstActivation) {
        // Cleared before the dialog is scheduled: closing that dialog activates the window again,
        // which would otherwise ask for the criteria a second time. With this window as its
        // context, the timer call is dropped if the window is destroyed first.
        m_firstActivation = false;
        // After the activation has finished, so a dialog opens over a shown window.
        QTimer::singleShot(0, this, [this] {
            try {
                firstActivation();
                showCostsWaiting();
            } catch (const Error &e) {
                ui::showError(e);
            }
        });
    }
    return handled;
}

}  // namespace zq::reportframe
