// The date box takes what is typed as typed: a date that does not exist is
// shown as typed, never turned into another date, and leaves the value alone.

#include "datetyping.h"
#include "keyboard.h"
#include "textprint.h"
#include "ui/dateedit.h"
#include "ui/msgbox.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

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
    zqtest::clickDate(box, zqtest::DateClick::Once, 8);
    zqtest::typeKeys(target, QStringLiteral("28"));
    EXPECT_EQ(box->text(), QStringLiteral("2026-02-28"));
    EXPECT_EQ(box->date(), QDate(2026, 2, 28));
    EXPECT_TRUE(box->impossibleText().isEmpty());
}

using zqtest::DateClick;

// A window with the box and a line edit to click away to, active so the
// focus moves as it does for a clerk.
struct Window {
    QWidget window;
    DateEdit *box = new DateEdit(QDate(2026, 12, 29), &window);
    QLineEdit *other = new QLineEdit(&window);
    Window()
    {
        box->setCalendarPopup(true);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

enum class Leave { Stay, Tab, ClickAway, Enter, ClickYear, DoubleClickDay, CursorKeys, CalendarClosed };

// Typed after no click, one or a double-click, then left in any way: a text
// that is no date stays as typed and the box keeps the date it had before
// (never 2027-02-03, met on the way to 2027-02-30); a date is taken.
TEST(DateEdit, AnImpossibleTextKeepsTheDateFromBeforeTheTyping)
{
    const struct {
        const char *keys, *shown;
    } texts[] = {{"2027-02-30", "2027-02-30"}, {"20261345", "2026-13-45"}, {"2027-2-28", "2027-02-28"}};
    const struct {
        DateClick click;
        const char *name;
    } clicks[] = {{DateClick::None, "no click"}, {DateClick::Once, "one click"}, {DateClick::Twice, "double-click"}};
    const struct {
        Leave leave;
        const char *name;
    } leaves[] = {{Leave::Stay, "stays"},      {Leave::Tab, "Tab"},          {Leave::ClickAway, "click away"},
                  {Leave::Enter, "Enter"},     {Leave::ClickYear, "click"},  {Leave::DoubleClickDay, "double-click"},
                  {Leave::CursorKeys, "arrows"}, {Leave::CalendarClosed, "calendar"}};
    for (const auto &t : texts)
        for (const auto &c : clicks)
            for (const auto &l : leaves) {
                SCOPED_TRACE(std::string(t.keys) + ", " + c.name + ", " + l.name);
                Window w;
                zqtest::typeDate(w.box, c.click, QString::fromLatin1(t.keys));
                switch (l.leave) {
                case Leave::Stay: break;
                case Leave::Tab: QTest::keyClick(w.box, Qt::Key_Tab); break;
                case Leave::ClickAway: QTest::mouseClick(w.other, Qt::LeftButton); break;
                case Leave::Enter: QTest::keyClick(w.box, Qt::Key_Return); break;
                case Leave::ClickYear: zqtest::clickDate(w.box, DateClick::Once, 0); break;
                case Leave::DoubleClickDay: zqtest::clickDate(w.box, DateClick::Twice, 8); break;
                case Leave::CursorKeys:
                    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Right, Qt::Key_End}) QTest::keyClick(w.box, k);
                    break;
                case Leave::CalendarClosed:
                    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 5, w.box->height() / 2));
                    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
                    if (QWidget *popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
                    break;
                }
                const QString shown = QString::fromLatin1(t.shown);
                const QDate typed = QDate::fromString(shown, Qt::ISODate);
                EXPECT_EQ(w.box->text(), shown);
                EXPECT_EQ(w.box->date(), typed.isValid() ? typed : QDate(2026, 12, 29));
                EXPECT_EQ(w.box->impossibleText(), typed.isValid() ? QString() : shown);
                if (l.leave == Leave::Tab || l.leave == Leave::ClickAway) EXPECT_TRUE(w.other->hasFocus());
            }
}

// A date typed over the box's calendar goes into the box as typed: one that
// does not exist stays in sight (never a day thousands of years away) and
// the box keeps its date; one that exists is taken.
TEST(DateEdit, ADateTypedOverTheCalendarIsTheBoxsText)
{
    const struct {
        const char *keys, *shown;
        QDate date;
    } cases[] = {{"2026-02-30", "2026-02-30", QDate(2026, 12, 29)}, {"2027-2-28", "2027-02-28", QDate(2027, 2, 28)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        Window w;
        QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 5, w.box->height() / 2));
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto *calendar = popup->findChild<QCalendarWidget *>();
        ASSERT_NE(calendar, nullptr);
        QWidget *days = calendar->focusProxy() ? calendar->focusProxy() : calendar;
        zqtest::typeKeys([&]() -> QWidget * { return QApplication::activePopupWidget() ? days : QApplication::focusWidget(); },
                         QString::fromLatin1(c.keys));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(w.box->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w.box->date(), c.date);
        QTest::mouseClick(w.other, Qt::LeftButton);
        EXPECT_EQ(w.box->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(zq::ui::impossibleDateRefusal(w.box, QStringLiteral("进货日期：")),
                  c.date.year() == 2026 ? QStringLiteral("进货日期“2026-02-30”不是有效的日期！") : QString());
    }
}

// The date from before the typing is the one set last by other means (the
// window, the arrow keys), or a typed one the clerk left the box with.
TEST(DateEdit, TheDateBeforeTheTypingIsTheOneLastSettled)
{
    Window w;
    zqtest::typeDate(w.box, DateClick::Once, QStringLiteral("2027-03-15"));
    QTest::keyClick(w.box, Qt::Key_Tab);
    zqtest::typeDate(w.box, DateClick::Twice, QStringLiteral("2027-03-32"));
    EXPECT_EQ(w.box->date(), QDate(2027, 3, 15));
    zqtest::typeDate(w.box, DateClick::Once, QStringLiteral("2027-04-20"));
    QTest::keyClick(w.box, Qt::Key_Return);
    zqtest::typeDate(w.box, DateClick::Once, QStringLiteral("2027-04-31"));
    EXPECT_EQ(w.box->date(), QDate(2027, 4, 20));
    w.box->setDate(QDate(2025, 6, 1));
    EXPECT_EQ(w.box->text(), QStringLiteral("2025-06-01"));
    zqtest::typeDate(w.box, DateClick::Once, QStringLiteral("2025-02-29"));
    EXPECT_EQ(w.box->date(), QDate(2025, 6, 1));
    // Mended by Backspace and a digit, on a date met on the way.
    zqtest::typeDate(w.box, DateClick::Once, QStringLiteral("2025-03-30"));
    QTest::keyClick(w.box, Qt::Key_Backspace);
    EXPECT_EQ(w.box->text(), QStringLiteral("2025-03-03"));
    QTest::keyClicks(w.box, QStringLiteral("1"));
    EXPECT_EQ(w.box->text(), QStringLiteral("2025-03-31"));
    EXPECT_EQ(w.box->date(), QDate(2025, 3, 31));
}

// On a tab page brought back the box shows what was typed, not its date.
TEST(DateEdit, APageBroughtBackKeepsTheText)
{
    QTabWidget tabs;
    auto *box = new DateEdit(QDate(2026, 12, 29));
    tabs.addTab(box, QStringLiteral("基本条件"));
    tabs.addTab(new QLineEdit, QStringLiteral("高级条件"));
    tabs.show();
    QApplication::setActiveWindow(&tabs);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
    zqtest::typeDate(box, DateClick::Twice, QStringLiteral("2027-02-30"));
    tabs.setCurrentIndex(1);
    tabs.setCurrentIndex(0);
    EXPECT_EQ(box->text(), QStringLiteral("2027-02-30"));
    EXPECT_EQ(box->date(), QDate(2026, 12, 29));
}

// The one check a window makes at its press: the first box holding no
// date, named by its caption, its label (buddy or form row), or 日期; one
// disabled or put away by its owner is passed over.
TEST(DateRefusal, NamesTheBoxAndTakesTheFocusThere)
{
    zq::ui::MsgBoxHook::install();
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *front = new QWidget;
    auto *form = new QFormLayout(front);
    auto *disabled = new DateEdit(QDate(2026, 1, 1));
    auto *putAway = new DateEdit(QDate(2026, 1, 1));
    auto *formBox = new DateEdit(QDate(2026, 1, 1));
    form->addRow(QStringLiteral("停用日期："), disabled);
    form->addRow(QStringLiteral("收起日期："), putAway);
    form->addRow(QStringLiteral("起始日期："), formBox);
    auto *back = new QWidget;
    auto *backLayout = new QVBoxLayout(back);
    auto *label = new QLabel(QStringLiteral("截止日期(&T)："));
    auto *buddyBox = new DateEdit(QDate(2026, 1, 1));
    label->setBuddy(buddyBox);
    auto *captioned = new DateEdit(QDate(2026, 1, 1));
    captioned->setCaption(QStringLiteral("办卡日期："));
    auto *unnamed = new DateEdit(QDate(2026, 1, 1));
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(buddyBox),
                       static_cast<QWidget *>(captioned), static_cast<QWidget *>(unnamed)})
        backLayout->addWidget(w);
    tabs->addTab(front, QStringLiteral("一"));
    tabs->addTab(back, QStringLiteral("二"));
    (new QVBoxLayout(&window))->addWidget(tabs);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_TRUE(zq::ui::refuseImpossibleDates(&window));
    for (DateEdit *box : {disabled, putAway}) zqtest::typeDate(box, DateClick::Once, QStringLiteral("2026-02-30"));
    disabled->setEnabled(false);
    putAway->hide();
    EXPECT_TRUE(zq::ui::impossibleDateIn(&window).isEmpty());

    const struct {
        DateEdit *box;
        const char *refusal;
    } cases[] = {{formBox, "起始日期“2026-02-30”不是有效的日期！"},
                 {buddyBox, "截止日期“2026-02-30”不是有效的日期！"},
                 {captioned, "办卡日期“2026-02-30”不是有效的日期！"},
                 {unnamed, "日期“2026-02-30”不是有效的日期！"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        tabs->setCurrentWidget(c.box->parentWidget());
        zqtest::typeDate(c.box, DateClick::Twice, QStringLiteral("2026-02-30"));
        tabs->setCurrentIndex(c.box->parentWidget() == front ? 1 : 0);
        zq::ui::MsgBoxHook::clear();
        EXPECT_EQ(zq::ui::impossibleDateIn(&window), QString::fromUtf8(c.refusal));
        EXPECT_FALSE(zq::ui::refuseImpossibleDates(&window));
        ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
        EXPECT_EQ(tabs->currentWidget(), c.box->parentWidget());
        EXPECT_TRUE(c.box->hasFocus());
        c.box->setDate(QDate(2026, 2, 28));
    }
    EXPECT_TRUE(zq::ui::refuseImpossibleDates(&window));
    zq::ui::MsgBoxHook::uninstall();
}

}  // namespace
