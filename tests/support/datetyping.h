#pragma once
// Types into a date box as a clerk does: a click (or a double-click) on the
// section the typing starts at, the keys as typed (QTest::keyClicks), then
// the way the clerk leaves it.

#include "ui/dateedit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace zqtest {

enum class DateClick { None, Once, Twice };

// The middle of the character at `pos` of the box's text.
inline QPoint dateCharPoint(const zq::ui::DateEdit *box, int pos)
{
    const QLineEdit *edit = box->findChild<QLineEdit *>();
    const QString text = edit->text();
    const QFontMetrics fm(edit->font());
    const int left = edit->contentsRect().left() + edit->textMargins().left() + 2;
    return {left + fm.horizontalAdvance(text.left(pos)) + fm.horizontalAdvance(text.mid(pos, 1)) / 2,
            edit->height() / 2};
}

// Clicks the box's text at `pos` (0 the year, 5 the month, 8 the day).
inline void clickDate(zq::ui::DateEdit *box, DateClick click, int pos = 0)
{
    if (click == DateClick::None) {
        box->setFocus(Qt::TabFocusReason);
        return;
    }
    QLineEdit *edit = box->findChild<QLineEdit *>();
    const QPoint at = dateCharPoint(box, pos);
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
    if (click == DateClick::Twice) QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
}

inline void typeDate(zq::ui::DateEdit *box, DateClick click, const QString &keys)
{
    clickDate(box, click);
    QTest::keyClicks(box, keys);
}

}  // namespace zqtest
