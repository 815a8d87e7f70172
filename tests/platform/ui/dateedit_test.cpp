// The date box takes what is typed as typed: a date that does not exist is
// shown as typed, never turned into another date, and leaves the value alone.

#include "keyboard.h"
#include "ui/dateedit.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zq::ui::DateEdit;

TEST(DateEdit, TypedDatesStayAsTyped)
{
    const struct {
        const char *typed, *shown;
    } cases[] = {
        {"20260305", "2026-03-05"}, {"20260230", "2026-02-30"}, {"20261345", "2026-13-45"},
        {"2026-3-5", "2026-03-05"}, {"2026-2-30", "2026-02-30"}, {"2024-2-29", "2024-02-29"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto *box = new DateEdit(&window);
        auto *other = new QLineEdit(&window);
        box->setDate(QDate(2026, 1, 10));
        window.show();
        box->setFocus();
        box->setSelectedSection(QDateTimeEdit::YearSection);
        zqtest::typeKeys([box]() -> QWidget * { return box; }, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text().toStdString(), c.shown);
        other->setFocus();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text().toStdString(), c.shown);
        const bool exists = QDate::fromString(QString::fromLatin1(c.shown), Qt::ISODate).isValid();
        if (exists) EXPECT_EQ(box->date(), QDate::fromString(QString::fromLatin1(c.shown), Qt::ISODate));
        EXPECT_EQ(zq::ui::impossibleDateRefusal(box, QStringLiteral("起始日期：")),
                  exists ? QString() : QStringLiteral("起始日期“%1”不是有效的日期！").arg(QLatin1String(c.shown)));
    }
}

// A date that does not exist, mended: the box takes the new day; Enter on
// it leaves the text for the dialog to refuse.
TEST(DateEdit, AnImpossibleDateMendedIsTaken)
{
    QWidget window;
    auto *box = new DateEdit(&window);
    box->setDate(QDate(2026, 1, 10));
    window.show();
    box->setFocus();
    box->setSelectedSection(QDateTimeEdit::YearSection);
    const auto target = [box]() -> QWidget * { return box; };
    zqtest::typeKeys(target, QStringLiteral("20260230"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(box->text(), QStringLiteral("2026-02-30"));
    box->setSelectedSection(QDateTimeEdit::DaySection);
    zqtest::typeKeys(target, QStringLiteral("28"));
    EXPECT_EQ(box->text(), QStringLiteral("2026-02-28"));
    EXPECT_EQ(box->date(), QDate(2026, 2, 28));
    EXPECT_TRUE(box->impossibleText().isEmpty());
}

}  // namespace
