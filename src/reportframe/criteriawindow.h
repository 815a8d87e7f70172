#pragma once
// The window of a report asked for through its criteria dialog, for every
// report library: it opens its dialog (a CriteriaDialog), takes what was
// confirmed and shows it on its title panel (the title over one row of
// labels). What differs is a window's dialog, its labels and what it does
// with the criteria.

#include "reportframe/criteriadialog.h"
#include "reportframe/reportwindow.h"

#include <QDate>

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

class QGridLayout;
class QLabel;

namespace zq::reportframe {

// A panel's label text for a range: "查询日期：2024-03-01 ～ 2024-03-31".
QString rangeText(const QString &prefix, const QDate &from, const QDate &to,
                  const QString &separator = QStringLiteral(" ～ "));

// A label on a title panel, named as the window's code reads it.
QLabel *namedLabel(QWidget *panel, const char *name, const char *text);

// The grid of a report under one fixed header row: no fixed column,
// columns the user may resize.
void headerRowGrid(ui::FlexGrid &grid);

// A label of a title panel's row, made into the window's member (none for
// a fixed caption).
struct PanelLabel {
    QLabel **member;
    const char *name;
    const char *text;
};
// Lays `title` (named `titleName` when given) over one row of labels on
// `panel`; gives back the panel's layout, for a window that adds more to
// the row.
QGridLayout *layPanelRow(QWidget *panel, QLabel *title, std::initializer_list<PanelLabel> labels,
                         const char *titleName = nullptr);

// The window of a report over its criteria dialog `Dialog`.
template <class Dialog>
class CriteriaWindow : public ReportWindow {
public:
    using Criteria = std::remove_cvref_t<decltype(std::declval<const Dialog &>().criteria())>;

    // Takes confirmed criteria: kept for the fill, shown on the panel.
    void takeCriteria(const Criteria &criteria)
    {
        m_criteria = criteria;
        showCriteria();
    }
    const Criteria &criteria() const { return m_criteria; }

protected:
    using ReportWindow::ReportWindow;

    // The panel's labels (and whatever else shows the criteria) for
    // m_criteria.
    virtual void showCriteria() = 0;
    // The dialog, ready to show: made with the window as its parent; a
    // window whose dialog needs more (or readies it) makes its own.
    virtual std::unique_ptr<Dialog> newDialog()
    {
        if constexpr (std::is_constructible_v<Dialog, QWidget *>)
            return std::make_unique<Dialog>(this);
        else
            return nullptr;
    }

    bool runCriteria() override
    {
        const std::unique_ptr<Dialog> dialog = newDialog();
        dialog->exec();
        if (!dialog->Isok()) return false;
        takeCriteria(dialog->criteria());
        return true;
    }

    // The title panel: the report's title (into `titleLabel`) over one row
    // of labels.
    QGridLayout *layPanel(const QString &title, QLabel *&titleLabel, std::initializer_list<PanelLabel> labels,
                          const char *titleName = nullptr)
    {
        titleLabel = addTitleLabel(title);
        return layPanelRow(panel(), titleLabel, labels, titleName);
    }

    Criteria m_criteria;
};

}  // namespace zq::reportframe
