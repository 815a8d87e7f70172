/*
 * Builds a summary window from a SummaryOptions value and hands its criteria, fill and tool events
 * to the functions that value carries. The options are kept by reference and read again on later
 * events, so they must outlive the window. Each label's object name is its name in the options,
 * and both label() and the printed header find it by that.
 */
#include "stockreport/summarywindow.h"

#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

namespace zq::stockreport::Internal {

SummaryWindow::SummaryWindow(const SummaryOptions &options, QWidget *parent)
    : CriteriaWindow(options.module(), options.name, options.caption, options.name, options.pageTitle, parent),
      m_options(options)
{
    for (const ToolDef &tool : options.tools) addTools({tool});
    setFrameOptions(options.frame);
    if (!options.deleteOnClose) setAttribute(Qt::WA_DeleteOnClose, false);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(options.caption);
    // The title spans the widest label row: a label at column 2 spanning 3 gives 5 columns, no
    // labels give 1.
    int columns = 1;
    for (const SummaryLabel &l : options.labels) columns = std::max(columns, l.column + l.columnSpan);
    labels->addWidget(lblTitle, 0, 0, 1, columns, Qt::AlignCenter);
    for (const SummaryLabel &l : options.labels) {
        auto *label = new QLabel(QString::fromUtf8(l.caption), panel());
        label->setObjectName(QString::fromLatin1(l.name));
        labels->addWidget(label, l.row, l.column, 1, l.columnSpan);
    }
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    // Comes last because the function gets the window and may use its labels and grid.
    if (options.prepare) {
        try {
            options.prepare(*this);
        } catch (const Error &e) {
            ui::showError(e);
        }
    }
}

// Null when no direct child of the panel has the name.
QLabel *SummaryWindow::label(const char *name) const
{
    return panel()->findChild<QLabel *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void SummaryWindow::showCriteria() { m_options.show(*this, m_criteria); }

void SummaryWindow::FillData()
{
    ui::WaitCursor wait;
    m_options.fill(*this, m_criteria);
}

void SummaryWindow::onTool(const QString &key)
{
    // Only this function and prepare may be empty; show, fill and dialog are called untested.
    if (m_options.tool) m_options.tool(*this, key);
}

QStringList SummaryWindow::headerCells() const
{
    QStringList cells;
    for (const QString &name : m_options.headerLabels) {
        const QLabel *l = name.isEmpty() ? nullptr : label(name.toLatin1().constData());
        cells << (l ? l->text() : QString());
    }
    return cells;
}

void SummaryWindow::afterColumnResize(int col)
{
    switch (m_options.widths) {
    case SummaryOptions::Widths::FormatKey: ReportWindow::afterColumnResize(col); break;
    case SummaryOptions::Widths::PerGrouping:
        module().SaveGridWidths(Flex, m_options.name + m_criteria.TotalName1, true);
        break;
    case SummaryOptions::Widths::None: break;
    }
}

void SummaryWindow::closeEvent(QCloseEvent *event)
{
    // The widths are saved once more on closing; a failed save is shown and the window still
    // closes.
    if (m_options.widths == SummaryOptions::Widths::PerGrouping) {
        try {
            afterColumnResize(0);
        } catch (const Error &e) {
            ui::showError(e);
        }
    }
    ReportWindow::closeEvent(event);
}

}  // namespace zq::stockreport::Internal
