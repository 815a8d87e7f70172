// A press acts on what the window shows: the cell still in edit is taken
// first, whatever the press (a tool by mouse, a menu entry, a button by
// mouse, Space, Enter or its Alt key), and a refused cell stops the press.

#include "keyboard.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "ui/typededits.h"

#include <QAction>
#include <QCalendarWidget>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace zq::ui;

namespace {

// A window with an amount grid, a date box, a tool bar (保存, 关闭), a
// menu and a 确定 button; each press records the amount cell it read.
class EditWindow : public QDialog {
public:
    EditWindow()
    {
        auto *box = new QVBoxLayout(this);
        bands = new ToolBands(this);
        bands->addBand(QStringLiteral("menu"), BandKind::Popup, QStringLiteral("文件"));
        bands->addBand(QStringLiteral("bar"), BandKind::ToolBar);
        bands->addTool(QStringLiteral("bar"), QStringLiteral("save"), QStringLiteral("保存"));
        bands->addTool(QStringLiteral("bar"), QStringLiteral("exit"), QStringLiteral("关闭"));
        bands->addTool(QStringLiteral("menu"), QStringLiteral("save"), QStringLiteral("保存"));
        grid = new FlexGrid(this);
        grid->setRows(3);
        grid->setCols(2);
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        grid->setTextMatrix(0, 1, QStringLiteral("金额"));
        grid->setTextMatrix(1, 1, QStringLiteral("100.00"));
        grid->setEditable(FlexGrid::EditKeyboardMouse);
        box->addWidget(grid);
        date = new SuperTextbox(QStringLiteral("日期："), this);
        date->setDataType(SuperTextbox::DateType);
        date->setDate(QDate(2026, 3, 1));
        box->addWidget(date);
        ok = new QPushButton(QStringLiteral("确定(&O)"), this);
        ok->setAutoDefault(true);
        box->addWidget(ok);
        connect(bands, &ToolBands::ToolClick, this, [this](const QString &key) { read << key + ':' + shown(); });
        connect(ok, &QPushButton::clicked, this, [this] { read << QStringLiteral("ok:") + shown(); });
        auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
        connect(save, &QShortcut::activated, this, [this] { read << QStringLiteral("ctrl+s:") + shown(); });
        // A menu of the window's own (a line menu) and an action with a
        // short-cut of its own, outside the tool bands.
        menu = new QMenu(this);
        copy = menu->addAction(QStringLiteral("复制"));
        connect(copy, &QAction::triggered, this, [this] { read << QStringLiteral("copy:") + shown(); });
        auto *print = new QAction(QStringLiteral("打印"), this);
        print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        addAction(print);
        connect(print, &QAction::triggered, this, [this] { read << QStringLiteral("print:") + shown(); });
        // A cell with letters is refused by its check, without a word.
        connect(grid, &FlexGrid::ValidateEdit, this, [this](int, int, bool &cancel) {
            if (grid->EditText().contains(QLatin1Char('x'))) cancel = true;
        });
    }
    QString shown() const { return grid->TextMatrix(1, 1) + '/' + date->text(); }
    QToolButton *toolButton(const QString &key) const
    {
        return qobject_cast<QToolButton *>(findChild<QToolBar *>()->widgetForAction(bands->tool(key).action()));
    }

    ToolBands *bands = nullptr;
    FlexGrid *grid = nullptr;
    SuperTextbox *date = nullptr;
    QPushButton *ok = nullptr;
    QMenu *menu = nullptr;
    QAction *copy = nullptr;
    QStringList read;
};

struct Press {
    const char *name;
    const char *read;   // what the press reads, before the cell
    std::function<void(EditWindow &)> press;
};

const Press Presses[] = {
    {"ToolByMouse", "save", [](EditWindow &w) { QTest::mouseClick(w.toolButton(QStringLiteral("save")), Qt::LeftButton); }},
    {"MenuEntry", "save", [](EditWindow &w) { w.bands->tool(QStringLiteral("save")).action()->trigger(); }},
    {"ClickTool", "save", [](EditWindow &w) { w.bands->clickTool(QStringLiteral("save")); }},
    {"ButtonByMouse", "ok", [](EditWindow &w) { QTest::mouseClick(w.ok, Qt::LeftButton); }},
    {"ButtonBySpace", "ok",
     [](EditWindow &w) {
         // The focus goes on to the button; the grid's own commit on leaving
         // comes later, after the key.
         w.ok->setFocus();
         QTest::keyClick(w.ok, Qt::Key_Space);
     }},
    {"ButtonByEnter", "ok",
     [](EditWindow &w) {
         w.ok->setFocus();
         QTest::keyClick(w.ok, Qt::Key_Return);
     }},
    {"ShortcutKey", "ctrl+s",
     [](EditWindow &w) { QTest::keyClick(w.grid->editorWidget(), Qt::Key_S, Qt::ControlModifier); }},
    {"ActionShortcut", "print",
     [](EditWindow &w) { QTest::keyClick(w.grid->editorWidget(), Qt::Key_P, Qt::ControlModifier); }},
    {"OwnMenuByMouse", "copy",
     [](EditWindow &w) {
         w.menu->popup(w.mapToGlobal(QPoint(10, 10)));
         QTest::mouseClick(w.menu, Qt::LeftButton, {}, w.menu->actionGeometry(w.copy).center());
         EXPECT_FALSE(w.menu->isVisible());
     }},
    {"OwnMenuByEnter", "copy",
     [](EditWindow &w) {
         w.menu->popup(w.mapToGlobal(QPoint(10, 10)));
         w.menu->setActiveAction(w.copy);
         QTest::keyClick(w.menu, Qt::Key_Return);
         EXPECT_FALSE(w.menu->isVisible());
     }},
    {"ButtonByAltKey", "ok",
     [](EditWindow &w) {
         QTest::keyClick(w.grid->editorWidget(), Qt::Key_O, Qt::AltModifier);
         QTest::qWait(300);   // the button's animated click
     }},
};

class TypedEdits : public ::testing::TestWithParam<Press> {
protected:
    void SetUp() override
    {
        MsgBoxHook::install();
        MsgBoxHook::clear();
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void TearDown() override { MsgBoxHook::clear(); }
    void typeInCell(const QString &text)
    {
        w.grid->Select(1, 1);
        w.grid->setFocus();
        zqtest::typeIntoGrid(w.grid, text);
        ASSERT_TRUE(w.grid->isEditing());
    }
    QStringList prompts() const
    {
        QStringList p;
        for (const auto &m : MsgBoxHook::messages()) p << m.prompt;
        return p;
    }
    EditWindow w;
};

TEST_P(TypedEdits, ThePressReadsTheCellStillInEdit)
{
    typeInCell(QStringLiteral("150"));
    GetParam().press(w);
    EXPECT_EQ(w.read, QStringList{QString::fromLatin1(GetParam().read) + QStringLiteral(":150/2026-03-01")});
    EXPECT_FALSE(w.grid->isEditing());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join('|').toStdString();
}

TEST_P(TypedEdits, ARefusedCellStopsThePressNamingIt)
{
    typeInCell(QStringLiteral("15x"));
    GetParam().press(w);
    EXPECT_TRUE(w.read.isEmpty()) << w.read.join('|').toStdString();
    EXPECT_TRUE(w.grid->isEditing());
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("第1行的金额“15x”未被接受，请修改或按Esc取消！")});
    EXPECT_EQ(w.grid->TextMatrix(1, 1), QStringLiteral("100.00"));
}

INSTANTIATE_TEST_SUITE_P(Presses, TypedEdits, ::testing::ValuesIn(Presses),
                         [](const auto &info) { return std::string(info.param.name); });

class TypedEditsAlone : public TypedEdits {};

// A date box that holds no date stops a press naming the box; 关闭 takes
// nothing, so a window with a bad cell can still be closed.
TEST_F(TypedEditsAlone, ADateBoxWithNoDateStopsThePressAndTheCloseTakesNothing)
{
    w.date->editor()->setText(QStringLiteral("2026-02-30"));
    w.bands->clickTool(QStringLiteral("save"));
    EXPECT_TRUE(w.read.isEmpty());
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("日期"))) << prompts().first().toStdString();
    EXPECT_EQ(w.date->text(), QStringLiteral("2026-02-30"));   // kept to be mended

    // Leaving the box says it again, naming it.
    MsgBoxHook::clear();
    typeInCell(QStringLiteral("15x"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("日期“2026-02-30”不是有效的日期！")});
    MsgBoxHook::clear();
    QTest::mouseClick(w.toolButton(QStringLiteral("exit")), Qt::LeftButton);
    EXPECT_EQ(w.read, QStringList{QStringLiteral("exit:100.00/2026-02-30")});
    EXPECT_TRUE(prompts().isEmpty());
}

// A grid whose own check refuses with a message of its own says it once.
TEST_F(TypedEditsAlone, AGridsOwnRefusalIsTheOnlyWord)
{
    QObject::connect(w.grid, &FlexGrid::ValidateEdit, &w, [this](int row, int col, bool &cancel) {
        if (refuseNonNumericEdit(*w.grid, row, col)) cancel = true;
    });
    typeInCell(QStringLiteral("12a"));
    QTest::mouseClick(w.ok, Qt::LeftButton);
    EXPECT_TRUE(w.read.isEmpty());
    EXPECT_EQ(prompts().size(), 1);
    EXPECT_FALSE(prompts().value(0).contains(QStringLiteral("未被接受")));
}

}  // namespace

namespace {

// The date box's calendar, opened by a double-click: the day chosen in it
// by the keys, or typed into it and taken with Enter, is the box's, and
// the press after it reads that day.
TEST_F(TypedEditsAlone, TheCalendarsChosenDayIsTheBoxs)
{
    const struct {
        const char *name;
        std::function<void(QWidget *)> choose;
        const char *shown;
    } cases[] = {
        {"arrow then a press", [](QWidget *days) { QTest::keyClick(days, Qt::Key_Right); }, "2026-03-02"},
        {"arrows then Enter",
         [](QWidget *days) {
             QTest::keyClick(days, Qt::Key_Down);
             QTest::keyClick(days, Qt::Key_Return);
         },
         "2026-03-08"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.read.clear();
        w.date->setDate(QDate(2026, 3, 1));
        QTest::mouseDClick(w.date->editor(), Qt::LeftButton);
        const auto calendars = w.date->findChildren<QCalendarWidget *>();
        ASSERT_FALSE(calendars.isEmpty());
        QPointer<QWidget> cal = calendars.last();
        ASSERT_TRUE(cal->isVisible());
        // The keys go to the calendar's table of days.
        c.choose(cal->focusProxy() ? cal->focusProxy() : cal.data());
        EXPECT_EQ(w.date->text(), QString::fromLatin1(c.shown));
        w.bands->clickTool(QStringLiteral("save"));
        EXPECT_EQ(w.read, QStringList{QStringLiteral("save:100.00/") + QString::fromLatin1(c.shown)});
        if (cal) cal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cal.isNull());
    }
}


// A date typed over the calendar goes into the box as typed: a day that does
// not exist is refused naming the box at the press and stays in sight until
// mended, never read as another day; Esc leaves the box as it was. The box
// selects its text on focus as a bill's header boxes do, and the keys come
// one by one with the event loop turning between them, as a clerk's do: the
// first key, which puts the calendar away, is not selected and typed over.
TEST_F(TypedEditsAlone, ADateTypedOverTheCalendarStaysAsTypedUntilMended)
{
    w.date->setSelectWhenGotFocus(2);
    const struct {
        const char *keys;
        bool escape;
        const char *shown, *read;   // read: what the press reads, nullptr refused
    } cases[] = {
        {"2026-02-30", false, "2026-02-30", nullptr},
        {"2026-02-28", false, "2026-02-28", "save:100.00/2026-02-28"},
        {"", true, "2026-03-01", "save:100.00/2026-03-01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        w.read.clear();
        MsgBoxHook::clear();
        w.date->setDate(QDate(2026, 3, 1));
        QTest::mouseDClick(w.date->editor(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QPointer<QCalendarWidget> cal = w.date->findChildren<QCalendarWidget *>().value(0);
        ASSERT_TRUE(cal && cal->isVisible());
        QWidget *days = cal->focusProxy() ? cal->focusProxy() : cal.data();
        for (const QChar key : QString::fromLatin1(c.keys)) {
            zqtest::typeKeys(
                [&]() -> QWidget * {
                    if (cal && cal->isVisible()) return days;
                    return QApplication::focusWidget() ? QApplication::focusWidget() : w.date->editor();
                },
                QString(key));
            QCoreApplication::processEvents();
        }
        if (c.escape) QTest::keyClick(days, Qt::Key_Escape);
        EXPECT_TRUE(!cal || !cal->isVisible());
        EXPECT_EQ(w.date->text(), QString::fromLatin1(c.shown));
        w.bands->clickTool(QStringLiteral("save"));
        if (c.read) {
            EXPECT_EQ(w.read, QStringList{QString::fromLatin1(c.read)});
            EXPECT_TRUE(prompts().isEmpty()) << prompts().join('|').toStdString();
        } else {
            EXPECT_TRUE(w.read.isEmpty());
            EXPECT_EQ(prompts(), QStringList{QStringLiteral("日期“%1”不是有效的日期！").arg(QLatin1String(c.shown))});
            EXPECT_EQ(w.date->text(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(w.date->editor()->hasFocus());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
