/*
 * Builds the common parts of the criteria dialogs and holds the checks they run before confirming.
 * layTabbedCriteria combines addDateRows, newConditionBuilder and setUpCriteriaDialog into a
 * two-page dialog. The checks show their own message and report a refusal through false or an
 * empty optional, so a caller merely has to stop. Date checks given a tab widget turn to page 0,
 * which relies on the basic page being added first.
 */
#include "reportframe/criteriadialog.h"

#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "ui/button.h"
#include "ui/dateedit.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace zq::reportframe {

// The content layout and the widgets in it pass to the dialog, so the caller must not delete them.
// The ok button is the default, so Enter can trigger it, but its click is not connected here: each
// dialog wires it to its own checks.
CriteriaButtons setUpCriteriaDialog(QDialog *dialog, const QString &name, const QString &caption, QLayout *content,
                                    bool buttonsBeside)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    CriteriaButtons b{ui::namedButton(dialog, "cmdOK", "确定(&O)"), ui::namedButton(dialog, "cmdExit", "取消(&C)")};
    b.ok->setDefault(true);
    // The cast gives both arms of the conditional a common type, as a QVBoxLayout and a
    // QHBoxLayout pointer do not convert to each other.
    auto *buttons = buttonsBeside ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    // In a row the stretch comes first and pushes the buttons to the right; in a column it comes
    // last and keeps them at the top.
    if (!buttonsBeside) buttons->addStretch();
    buttons->addWidget(b.ok);
    buttons->addWidget(b.exit);
    if (buttonsBeside) buttons->addStretch();
    auto *outer = buttonsBeside ? static_cast<QBoxLayout *>(new QHBoxLayout(dialog)) : new QVBoxLayout(dialog);
    outer->addLayout(content, 1);
    outer->addLayout(buttons);
    QObject::connect(b.exit, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QDateEdit *criteriaDateBox(QWidget *parent, const char *name)
{
    // Takes a typed date as typed: one that does not exist is refused at the
    // confirm, never turned into another day.
    auto *d = new ui::DateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    return d;
}

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list) out << QString::fromUtf8(t);
    return out;
}

void addDateRows(QFormLayout *form, QWidget *parent, QDateEdit *&from, QDateEdit *&to)
{
    from = criteriaDateBox(parent, "txtFromDate");
    to = criteriaDateBox(parent, "txtToDate");
    from->setDate(QDate::currentDate());
    to->setDate(QDate::currentDate());
    form->addRow(QStringLiteral("起始日期："), from);
    form->addRow(QStringLiteral("截止日期："), to);
}

outside::ConditionBuilder *newConditionBuilder(QWidget *parent, const char *name)
{
    // Made without a parent, so whoever places it takes ownership, as addTab does in
    // layTabbedCriteria. The parent argument is only the context of the connection, which ends
    // when that object is destroyed.
    auto *f = new outside::ConditionBuilder;
    f->setObjectName(QString::fromLatin1(name));
    QObject::connect(f, &outside::ConditionBuilder::ShowMessage, parent,
                     [](const QString &text, int style) { ui::MsgBox(text, style); });
    return f;
}

// The boxes struct is const, but its members are references, so each assignment lands in the
// dialog's own pointer.
BasicPage layTabbedCriteria(QDialog *dialog, const TabbedBoxes &boxes, const QString &name, const QString &caption,
                            const char *filterName, bool accessKeys)
{
    BasicPage basic;
    boxes.tabs = new QTabWidget(dialog);
    boxes.tabs->setObjectName(QStringLiteral("SSTab1"));
    basic.page = new QWidget;
    basic.form = new QFormLayout(basic.page);
    // The dates go in first so that rows a caller adds to the returned form come below them.
    addDateRows(basic.form, basic.page, boxes.from, boxes.to);
    boxes.tabs->addTab(basic.page, accessKeys ? QStringLiteral("基本条件(&A)") : QStringLiteral("基本条件"));
    boxes.filter = newConditionBuilder(dialog, filterName);
    boxes.tabs->addTab(boxes.filter, accessKeys ? QStringLiteral("高级条件(&B)") : QStringLiteral("高级条件"));
    auto *content = new QVBoxLayout;
    content->addWidget(boxes.tabs);
    const CriteriaButtons b = setUpCriteriaDialog(dialog, name, caption, content);
    boxes.ok = b.ok;
    boxes.exit = b.exit;
    return basic;
}

bool datesGiven(std::initializer_list<ui::SuperTextbox *> boxes, int style, QTabWidget *tabs)
{
    for (ui::SuperTextbox *box : boxes) {
        if (box->date().isValid()) continue;
        // The box's caption without its colon, as the refusal names it.
        QString caption = box->Caption().trimmed();
        while (caption.endsWith(QStringLiteral("：")) || caption.endsWith(QLatin1Char(':'))) caption.chop(1);
        ui::MsgBox(QStringLiteral("“%1”不是正确的日期！").arg(caption), style);
        if (tabs) tabs->setCurrentIndex(0);
        box->SetFocus();
        return false;
    }
    return true;
}

namespace {

// An invalid date stands both for a box without a date and for a widget of another type;
// datesInOrder lets either pass.
QDate boxDate(QWidget *box)
{
    if (auto *edit = qobject_cast<QDateEdit *>(box)) return edit->date();
    if (auto *text = qobject_cast<ui::SuperTextbox *>(box)) return text->date();
    return {};
}

// The box's caption as a refusal names it: a date text box's own, or the
// label of its row in the dialog's form; without colon or inner spaces.
QString boxCaption(QWidget *box)
{
    QString caption;
    if (auto *text = qobject_cast<ui::SuperTextbox *>(box)) caption = text->Caption();
    if (caption.trimmed().isEmpty()) {
        for (QFormLayout *form : box->window()->findChildren<QFormLayout *>()) {
            if (auto *label = qobject_cast<QLabel *>(form->labelForField(box))) {
                caption = label->text();
                break;
            }
        }
    }
    // A label reading "起始 日期：" comes out as "起始日期", ready to be set into a message.
    caption.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QLatin1Char('&'));
    while (caption.endsWith(QStringLiteral("：")) || caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    return caption;
}

}  // namespace

bool datesInOrder(QWidget *fromBox, QWidget *toBox, QTabWidget *tabs)
{
    // A range is in order only between dates that exist.
    for (auto [box, name] : {std::pair{fromBox, "起始日期"}, std::pair{toBox, "截止日期"}}) {
        // Only a ui::DateEdit offers impossibleText; for a date text box the cast gives null and
        // the box is skipped.
        auto *edit = qobject_cast<ui::DateEdit *>(box);
        if (!edit || edit->impossibleText().isEmpty()) continue;
        QString caption = boxCaption(edit);
        if (caption.isEmpty()) caption = QString::fromUtf8(name);
        ui::MsgBox(ui::impossibleDateRefusal(edit, caption), ui::mb::Exclamation);
        if (tabs) tabs->setCurrentIndex(0);
        edit->setFocus();
        return false;
    }
    const QDate from = boxDate(fromBox), to = boxDate(toBox);
    // A side without a date leaves the range open and passes; demanding dates is the work of
    // datesGiven. Equal dates pass too: 2024-03-01 to 2024-03-01 is one day, while 2024-03-02 to
    // 2024-03-01 is refused.
    if (!from.isValid() || !to.isValid() || from <= to) return true;
    QString fromName = boxCaption(fromBox), toName = boxCaption(toBox);
    if (fromName.isEmpty()) fromName = QStringLiteral("起始日期");
    if (toName.isEmpty()) toName = QStringLiteral("截止日期");
    ui::MsgBox(QStringLiteral("%1不能小于%2！").arg(toName, fromName), ui::mb::Exclamation);
    if (tabs) tabs->setCurrentIndex(0);
    if (auto *text = qobject_cast<ui::SuperTextbox *>(toBox)) text->SetFocus();
    else toBox->setFocus();
    return false;
}

bool dialogDatesExist(QDialog *dialog) { return ui::refuseImpossibleDates(dialog); }

bool dialogDatesInOrder(QDialog *dialog)
{
    if (!ui::refuseImpossibleDates(dialog)) return false;
    // Tries the first name before the second, and tests the type as well, since a widget of
    // another kind could carry the same name.
    auto box = [dialog](const char *a, const char *b) -> QWidget * {
        for (const char *name : {a, b}) {
            for (QWidget *w : dialog->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (qobject_cast<QDateEdit *>(w) || qobject_cast<ui::SuperTextbox *>(w)) return w;
        }
        return nullptr;
    };
    QWidget *from = box("txtFromDate", "dtpFromDate");
    QWidget *to = box("txtToDate", "dtpToDate");
    if (!from || !to) return true;
    // A dialog without pages yields null here, and datesInOrder then only moves the focus.
    return datesInOrder(from, to, dialog->findChild<QTabWidget *>());
}

// An empty optional means refused, not unfiltered, so callers must test it before use. The flag
// starts false, and a condition counts only once GetCondition has set it.
std::optional<db::Condition> advancedCondition(outside::ConditionBuilder *filter, QTabWidget *tabs)
{
    bool valid = false;
    db::Condition condition = filter->GetCondition(valid);
    if (valid) return condition;
    ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Information);
    if (tabs) {
        tabs->setCurrentWidget(filter);
        filter->setFocus();
    }
    return std::nullopt;
}

bool knownSupplier(const QString &connString, const QString &name)
{
    db::Recordset rs;
    // The name is bound to the placeholder, so a quote in it stays plain text. Only the existence
    // of a row matters, hence the constant and the limit.
    rs.Open(QStringLiteral("select 1 from t_Supplier where FName = ? limit 1"), connString, {name});
    if (!rs.Eof()) return true;
    ui::MsgBox(QStringLiteral("“供应商”中的“%1”不存在！").arg(name), ui::mb::Information);
    return false;
}

}  // namespace zq::reportframe
