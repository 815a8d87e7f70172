#pragma once
// What the reports' criteria dialogs share: a fixed dialog with the
// report's name and caption, "确定(&O)" and "取消(&C)" (the cancel button,
// Esc), date boxes in the reports' date form, and the criteria a dialog was
// confirmed with. The boxes a dialog declares for its window and tests are
// those forward-declared here.

#include "db/condition.h"

#include <QDialog>
#include <QStringList>

#include <initializer_list>
#include <optional>

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }
namespace zq::ui { class SuperTextbox; }

namespace zq::reportframe {

struct CriteriaButtons {
    QPushButton *ok = nullptr;
    QPushButton *exit = nullptr;
};

// Names and captions the dialog and lays out `content` with the two buttons
// beside it (vertical) or under it; the cancel button rejects the dialog.
CriteriaButtons setUpCriteriaDialog(QDialog *dialog, const QString &name, const QString &caption, QLayout *content,
                                    bool buttonsBeside = false);
QDateEdit *criteriaDateBox(QWidget *parent, const char *name);
QStringList texts(std::initializer_list<const char *> list);

// "起始日期：" and "截止日期：" rows in `form`, both today, into the
// dialog's `from` and `to`.
void addDateRows(QFormLayout *form, QWidget *parent, QDateEdit *&from, QDateEdit *&to);

// A condition builder whose messages show in a message box.
outside::ConditionBuilder *newConditionBuilder(QWidget *parent, const char *name);

// The boxes of a two-page criteria dialog: the dialog's own members, which
// layTabbedCriteria fills in.
struct TabbedBoxes {
    QTabWidget *&tabs;
    QDateEdit *&from, *&to;
    outside::ConditionBuilder *&filter;
    QPushButton *&ok, *&exit;
};
// The basic page, for the rows a dialog adds after the dates.
struct BasicPage {
    QWidget *page = nullptr;
    QFormLayout *form = nullptr;
};
// A dialog of two pages over its buttons: the basic page ("基本条件") with
// the date rows, and the advanced page ("高级条件") holding the condition
// builder `filterName`. The pages' captions carry access keys (&A, &B)
// where asked.
BasicPage layTabbedCriteria(QDialog *dialog, const TabbedBoxes &boxes, const QString &name, const QString &caption,
                            const char *filterName, bool accessKeys = false);

// Whether every one of the date boxes holds a date; if not, says so naming
// the first that does not (in message style `style`), turns `tabs` (where
// given) to its first page and puts the focus on the box.
bool datesGiven(std::initializer_list<ui::SuperTextbox *> boxes, int style, QTabWidget *tabs = nullptr);
// Whether a date range runs forward: an end before the start is refused
// naming both boxes by their captions ("截止日期不能小于起始日期！"),
// `tabs` (where given) turned to its first page and the focus on the end.
// The boxes are date edits or date text boxes; a date edit holding no date
// is refused first, naming it.
bool datesInOrder(QWidget *fromBox, QWidget *toBox, QTabWidget *tabs = nullptr);
// The same for a dialog's own range: its start box (txtFromDate or
// dtpFromDate) and end box (txtToDate or dtpToDate); a dialog without both
// passes. Every CriteriaDialog asks it before it confirms. Any date box of
// the dialog holding no date is refused first (dialogDatesExist).
bool dialogDatesInOrder(QDialog *dialog);
// Whether every date box of the dialog holds a date that exists; if not,
// refuses naming the first by its caption and the text
// ("起始日期“2026-02-30”不是有效的日期！"), its page shown and the focus on it.
bool dialogDatesExist(QDialog *dialog);

// The advanced condition, or none where the builder's is incomplete: then
// says so and, where `tabs` is given, shows its page with the focus on it.
std::optional<db::Condition> advancedCondition(outside::ConditionBuilder *filter, QTabWidget *tabs = nullptr);

// Whether a supplier typed into a criteria box (trimmed, not empty) names
// one; if not, says so naming the box ("供应商") and gives false, so the
// dialog stays open rather than read the text as every supplier or none.
bool knownSupplier(const QString &connString, const QString &name);

// A criteria dialog that hands out the criteria it was confirmed with.
template <class Criteria>
class CriteriaDialog : public QDialog {
public:
    bool Isok() const { return m_ok; }
    const Criteria &criteria() const { return m_criteria; }

protected:
    using QDialog::QDialog;
    // Called once every check has passed: a refused dialog, closed, confirms
    // nothing. A date that does not exist and a range that runs backwards are
    // refused here, for every dialog.
    void confirm(const Criteria &criteria)
    {
        if (!dialogDatesExist(this) || !dialogDatesInOrder(this)) return;
        m_criteria = criteria;
        m_ok = true;
        accept();
    }

private:
    bool m_ok = false;
    Criteria m_criteria;
};

}  // namespace zq::reportframe
