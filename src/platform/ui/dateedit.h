#pragma once
// A date box in the program's date form (yyyy-MM-dd) that takes what is
// typed as typed. Qt's date edit drops a keystroke that cannot make a date
// and pads what was left, so 2026-02-30 typed became 2026-02-03 and
// 2026-13-45 became 2026-01-04 without a word. Here each section takes the
// digits typed into it (right-aligned, the next section after a full one or
// "-"); a text that is no date stays in sight, whatever the clicks, Tab or
// the box's hiding, and date() keeps the date the box had before the typing
// (never a whole date met on the way, as 2026-02-03 on the way to
// 2026-02-30), for the window to refuse naming the box: refuseImpossibleDates
// at its press.

#include <QDateEdit>

#include <functional>

class QWidget;

namespace zq::ui {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    explicit DateEdit(const QDate &date, QWidget *parent = nullptr);

    // The text shown when it is no date the box can hold ("2026-02-30");
    // empty when it is one.
    QString impossibleText() const;

    // The name a refusal gives the box ("截止日期"); without one it is the
    // label whose buddy the box is, or the label of its form row.
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const;

signals:
    // After each key typed, the text shown: for an owner showing what the
    // box shows (a grid cell under it).
    void textTyped(const QString &text);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typeDigit(QChar digit);
    void nextSection();
    void show(const QString &text, int cursor);
    void restart();
    void keepText(const std::function<void()> &handle);
    void watchCalendar();

    int m_section = -1;   // the section being typed into (0 year, 1 month, 2 day), -1 none
    QString m_typed;      // the digits typed into it so far
    QDate m_before;       // the date before the typing, kept while the text is no date
    bool m_typing = false;  // while a typed date is being set
    QString m_caption;
    QWidget *m_calendar = nullptr;  // the calendar's popup, once it is made
};

// "起始日期“2026-02-30”不是有效的日期！" for the box captioned `caption`
// when it holds no date; empty when it does.
QString impossibleDateRefusal(const DateEdit *box, const QString &caption);

// The refusal for the first enabled date box under `window` whose text is
// no date, named by its caption; empty when
// every box holds a date. A box hidden by its owner (a grid's cell picker
// put away) is the owner's to check.
QString impossibleDateIn(const QWidget *window);

// The check a window makes at its 确定/保存/查询: false, after saying so
// and putting the focus on the box (its tab page brought up), when a date
// box under `window` holds a text that is no date.
bool refuseImpossibleDates(QWidget *window);

}  // namespace zq::ui
