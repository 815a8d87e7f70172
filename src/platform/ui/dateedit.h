#pragma once
// A date box in the program's date form (yyyy-MM-dd) that takes what is
// typed as typed. Qt's date edit drops a keystroke that cannot make a date
// and pads what was left, so 2026-02-30 typed became 2026-02-03 and
// 2026-13-45 became 2026-01-04 without a word. Here each section takes the
// digits typed into it (right-aligned, the next section after a full one or
// "-"); a text that is no date stays in sight and keeps the box's date()
// unchanged, for the window to refuse naming the box (impossibleText).

#include <QDateEdit>

namespace zq::ui {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The text shown when it is no date ("2026-02-30"); empty when it is one.
    QString impossibleText() const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void typeDigit(QChar digit);
    void nextSection();
    void show(const QString &text, int cursor);

    int m_section = -1;   // the section being typed into (0 year, 1 month, 2 day), -1 none
    QString m_typed;      // the digits typed into it so far
};

// "起始日期“2026-02-30”不是有效的日期！" for the box captioned `caption`
// when it holds no date; empty when it does.
QString impossibleDateRefusal(const DateEdit *box, const QString &caption);

}  // namespace zq::ui
