// The grid control: look-ups, values, the edit and cell-change event
// sequences the windows rely on, pick lists, rows, widths, check boxes,
// sorting and list-box selection.

#include "com/registry.h"
#include "core/error.h"
#include "keyboard.h"
#include "ui/flexgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using zq::ui::FlexGrid;

namespace {

// A 4 x 4 grid (one header row and col) with the current cell at (1, 1) and
// every event written into `log`, so a test compares the sequence.
class GridFixture : public ::testing::Test {
protected:
    // The signals are connected last, so the events raised by Select and the sizing calls stay out
    // of the log and a test starts with an empty one.
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.setRows(4);
        grid.setCols(4);
        grid.setEditable(FlexGrid::EditKeyboard);
        grid.Select(1, 1);
        connect();
    }

    // Inside this class the plain name connect means this method, so the hookups spell out
    // QObject::connect. Qt calls handlers in the order they were connected: these run before the
    // ones a test adds and log a key code before a test's handler changes it.
    void connect()
    {
        auto add = [this](QString s) { log << s; };
        // The flag is passed by reference and set from the fixture's member at the moment of the
        // event, so a test can turn a refusal on and off midway. The log entry names the target
        // cell, not the one being left.
        QObject::connect(&grid, &FlexGrid::BeforeRowColChange, [=, this](int, int, int r, int c, bool &cancel) {
            add(QStringLiteral("BeforeRowColChange:%1,%2").arg(r).arg(c));
            cancel = cancelRowCol;
        });
        QObject::connect(&grid, &FlexGrid::LeaveCell, [=] { add(QStringLiteral("LeaveCell")); });
        QObject::connect(&grid, &FlexGrid::AfterRowColChange,
                         [=](int, int, int r, int c) { add(QStringLiteral("AfterRowColChange:%1,%2").arg(r).arg(c)); });
        QObject::connect(&grid, &FlexGrid::EnterCell, [=] { add(QStringLiteral("EnterCell")); });
        QObject::connect(&grid, &FlexGrid::BeforeEdit, [=, this](int, int, bool &cancel) {
            add(QStringLiteral("BeforeEdit"));
            cancel = cancelBeforeEdit;
        });
        QObject::connect(&grid, &FlexGrid::StartEdit, [=](int, int, bool &) { add(QStringLiteral("StartEdit")); });
        QObject::connect(&grid, &FlexGrid::KeyPressEdit,
                         [=](int, int, int &k) { add(QStringLiteral("KeyPressEdit:%1").arg(k)); });
        QObject::connect(&grid, &FlexGrid::KeyDownEdit,
                         [=](int, int, int &k, int) { add(QStringLiteral("KeyDownEdit:%1").arg(k)); });
        QObject::connect(&grid, &FlexGrid::ChangeEdit, [=] { add(QStringLiteral("ChangeEdit")); });
        QObject::connect(&grid, &FlexGrid::ValidateEdit, [=, this](int r, int c, bool &cancel) {
            // The cell still holds the old text while the new one is checked.
            add(QStringLiteral("ValidateEdit:%1>%2").arg(grid.TextMatrix(r, c), grid.EditText()));
            cancel = cancelValidate;
        });
        // Reads the cell itself, so the entry shows that the new text is already stored when this
        // event comes.
        QObject::connect(&grid, &FlexGrid::AfterEdit, [=, this](int r, int c) {
            add(QStringLiteral("AfterEdit:%1").arg(grid.TextMatrix(r, c)));
        });
        QObject::connect(&grid, &FlexGrid::KeyDown, [=](int &k, int) { add(QStringLiteral("KeyDown:%1").arg(k)); });
        QObject::connect(&grid, &FlexGrid::KeyPress, [=](int &k) { add(QStringLiteral("KeyPress:%1").arg(k)); });
    }

    // Needed before clicks and before cell rectangles are measured in a shown window. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void showGrid()
    {
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // Clicks the centre of the cell, in viewport coordinates. A hidden or scrolled-off cell has an
    // empty rectangle, so it fails here and is not clicked at some stray point.
    void click(int r, int c, Qt::KeyboardModifiers mods = {})
    {
        const QRect rc = grid.cellRectPx(r, c);
        ASSERT_FALSE(rc.isEmpty()) << r << "," << c;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, rc.center());
    }

    FlexGrid grid;
    QStringList log;
    bool cancelRowCol = false, cancelBeforeEdit = false, cancelValidate = false;
};

TEST_F(GridFixture, ColumnKeysAreFoundWithoutCaseAndFollowMovedColumns)
{
    grid.setColKey(1, QStringLiteral("FQty"));
    grid.setColKey(2, QStringLiteral("FPrice"));
    EXPECT_EQ(grid.ColIndex(QStringLiteral("fqty")), 1);
    EXPECT_EQ(grid.ColIndex(QStringLiteral("FPRICE")), 2);
    EXPECT_EQ(grid.ColIndex(QStringLiteral("FAmount")), -1);
    EXPECT_EQ(grid.ColIndex(QString()), -1);   // unnamed columns are not found by an empty key

    grid.setTextMatrix(1, 1, QStringLiteral("5"));
    // Column 1 goes to place 3, and the columns from 2 to 3 each move one to the left. The key and
    // the text travel with the column: FQty is found at 3 and FPrice, formerly at 2, at 1.
    grid.ColPosition(1, 3);
    EXPECT_EQ(grid.ColIndex(QStringLiteral("FQty")), 3);
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("5"));
    EXPECT_EQ(grid.ColIndex(QStringLiteral("FPrice")), 1);
}

TEST_F(GridFixture, ValueMatrixReadsFormattedNumbers)
{
    struct Case {
        const char *text;
        double value;
        qint64 raw;    // ten-thousandths
        qint64 raw6;   // millionths
    };
    // Grouping commas and outer spaces are accepted, but the whole text must be a number: "12abc"
    // gives 0, not 12. With four decimals 12.00004 becomes 120000 and loses its last digit; with
    // six it becomes 12000040.
    const Case cases[] = {
        {"1,234.50", 1234.5, 12345000, 1234500000}, {"", 0, 0, 0},          {"abc", 0, 0, 0},
        {"-1,234.5", -1234.5, -12345000, -1234500000}, {" 12 ", 12, 120000, 12000000}, {"0.0001", 0.0001, 1, 100},
        {"12abc", 0, 0, 0}, {"12.00004", 12.00004, 120000, 12000040},
    };
    for (const Case &k : cases) {
        grid.setTextMatrix(1, 1, QString::fromUtf8(k.text));
        EXPECT_DOUBLE_EQ(grid.ValueMatrix(1, 1), k.value) << k.text;
        EXPECT_EQ(grid.ValueMatrixCurrency(1, 1).raw(), k.raw) << k.text;
        EXPECT_EQ(grid.ValueMatrixDecimal6(1, 1).raw(), k.raw6) << k.text;
    }
}

TEST_F(GridFixture, DisplayTextAppliesTheColumnFormat)
{
    struct Case {
        const char *format, *text, *shown;
    };
    // The double nearest to 2.675 lies a little below it, so rounding the double would give 2.67.
    // The expected 2.68 needs the rounding to work on the decimal digits as written.
    const Case cases[] = {
        {"#,0.00", "1234.5", "1,234.50"},
        {"0.00", "2.675", "2.68"},      // half away from zero on the written decimal
        {"0.00", "-2.675", "-2.68"},
        {"#,0.00", "abc", "abc"},       // words stay as typed
        {"", "1234.5", "1234.5"},
    };
    for (const Case &k : cases) {
        grid.setColFormat(2, QString::fromUtf8(k.format));
        grid.setTextMatrix(1, 2, QString::fromUtf8(k.text));
        EXPECT_EQ(grid.displayText(1, 2), QString::fromUtf8(k.shown)) << k.format << " " << k.text;
        EXPECT_EQ(grid.TextMatrix(1, 2), QString::fromUtf8(k.text));   // the stored text is untouched
    }
    grid.setTextMatrix(0, 2, QStringLiteral("1234.5"));
    EXPECT_EQ(grid.displayText(0, 2), QStringLiteral("1234.5"));   // headers are never formatted
}

TEST_F(GridFixture, TypedEditRaisesEventsInOrder)
{
    // The first letter finds no editor and opens one; the second goes to the editor although it is
    // also sent to the grid.
    QTest::keyClicks(&grid, QStringLiteral("ab"));
    ASSERT_TRUE(grid.isEditing());
    QTest::keyClick(&grid, Qt::Key_Return);
    // Key-down events carry the key's code (65 for a), key-press events the character's (97). The
    // first letter has no KeyDownEdit, since the editor opened only after it went down. The part
    // before ">" is empty because the cell was. Enter ends the sequence with no row or column
    // change.
    EXPECT_EQ(log, (QStringList{"KeyDown:65", "KeyPress:97", "BeforeEdit", "StartEdit", "KeyPressEdit:97",
                                "ChangeEdit", "KeyDownEdit:66", "KeyPressEdit:98", "ChangeEdit", "KeyDownEdit:13",
                                "ValidateEdit:>ab", "AfterEdit:ab"}));
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("ab"));
}

TEST_F(GridFixture, EscapeDropsTheEditWithoutValidating)
{
    grid.setTextMatrix(1, 1, QStringLiteral("old"));
    // Opening by code raises BeforeEdit and StartEdit but no KeyDown or KeyPress, as the last
    // check of this test confirms.
    grid.EditCell();
    ASSERT_NE(grid.editorWidget(), nullptr);
    QTest::keyClicks(grid.editorWidget(), QStringLiteral("new"));
    QTest::keyClick(grid.editorWidget(), Qt::Key_Escape);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("old"));
    // The entries carry text after a colon, and QStringList::contains matches whole entries only,
    // so the log is joined to search for the bare event name.
    EXPECT_FALSE(log.join(',').contains("ValidateEdit"));
    EXPECT_FALSE(log.join(',').contains("AfterEdit"));
    EXPECT_EQ(log.mid(0, 2), (QStringList{"BeforeEdit", "StartEdit"}));   // code opens it the same way
}

TEST_F(GridFixture, MovingWithAnOpenEditorCommitsFirst)
{
    grid.EditCell();
    QTest::keyClicks(grid.editorWidget(), QStringLiteral("7"));
    // Drops the events of opening and typing, so the comparison below holds only what the move
    // causes.
    log.clear();
    grid.setRow(2);
    // The edit is validated and stored before the grid even asks about the move. Handlers of
    // BeforeRowColChange can therefore rely on the cell holding the typed 7.
    EXPECT_EQ(log, (QStringList{"ValidateEdit:>7", "AfterEdit:7", "BeforeRowColChange:2,1", "LeaveCell",
                                "AfterRowColChange:2,1", "EnterCell"}));
    EXPECT_EQ(grid.Row(), 2);

    // Tab commits and moves right.
    QTest::keyClicks(&grid, QStringLiteral("8"));
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("8"));
    EXPECT_EQ(grid.Col(), 2);

    // Left and Right move the caret inside the text and leave the cell only at its ends.
    grid.setTextMatrix(2, 2, QStringLiteral("ab"));
    grid.EditCell();
    // Puts the caret between a and b. The first Left moves it to 0 and stays in the editor; the
    // second finds it at the start, closes the editor and moves to column 1.
    grid.setEditSelStart(1);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(grid.EditSelStart(), 0);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.Col(), 1);
    grid.EditCell();   // the whole text is selected: Right leaves at once
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
}

TEST_F(GridFixture, CancelsKeepTheOldState)
{
    grid.setTextMatrix(1, 1, QStringLiteral("old"));

    // Refusing BeforeEdit stops the sequence there: the typed x opens no editor, StartEdit never
    // comes and the letter is lost.
    cancelBeforeEdit = true;
    QTest::keyClicks(&grid, QStringLiteral("x"));
    EXPECT_FALSE(grid.isEditing());
    EXPECT_FALSE(log.contains("StartEdit"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("old"));
    cancelBeforeEdit = false;

    // A refused value keeps the editor open with what was typed; the cell keeps its text.
    cancelValidate = true;
    QTest::keyClicks(&grid, QStringLiteral("x"));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_EQ(grid.EditText(), QStringLiteral("x"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("old"));
    EXPECT_FALSE(log.join(',').contains("AfterEdit"));
    grid.setRow(2);   // a refused edit also holds the current cell
    EXPECT_EQ(grid.Row(), 1);
    cancelValidate = false;
    // The editor still holds the x typed earlier, so Enter alone commits it once the refusal is
    // lifted.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("x"));

    log.clear();
    cancelRowCol = true;
    grid.setRow(3);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 1);
    // The refused setRow(3) leaves the cell on row 1, so Down asks for row 2, not 4. A refusal
    // also means no LeaveCell, AfterRowColChange or EnterCell.
    EXPECT_EQ(log, (QStringList{"BeforeRowColChange:3,1", "KeyDown:40", "BeforeRowColChange:2,1"}));
}

TEST_F(GridFixture, KeyPressEditReplacesAndSwallowsKeys)
{
    // The code is passed by reference: a changed value is what gets typed, and 0 drops the key.
    QObject::connect(&grid, &FlexGrid::KeyPressEdit, [](int, int, int &k) {
        if (k == 'a') k = 'A';
        if (k == 'x') k = 0;
    });
    // Traced: a becomes A, x is dropped, b passes, x is dropped, a becomes A, giving "AbA" with
    // three changes. The first a, which opens the editor, passes through the handler as well.
    QTest::keyClicks(&grid, QStringLiteral("axbxa"));
    EXPECT_EQ(grid.EditText(), QStringLiteral("AbA"));
    EXPECT_EQ(log.count("ChangeEdit"), 3);   // swallowed keys change nothing

    // A handler of KeyDownEdit can turn Enter into nothing.
    QObject::connect(&grid, &FlexGrid::KeyDownEdit, [](int, int, int &k, int) {
        if (k == 13) k = 0;
    });
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_TRUE(grid.isEditing());
}

TEST_F(GridFixture, PickListsTakeTypedTextOnlyWhenOpen)
{
    struct Case {
        const char *list, *start, *typed, *result;
        bool editable;
    };
    // In the last case the items have the form "#number;text", and both the typed letter and the
    // resulting cell text go by the part after the semicolon: t picks "Two".
    const Case cases[] = {
        {"|红|蓝", "红", "Zed", "Zed", true},     // a leading bar accepts any text
        {"红|蓝|Blue", "红", "z", "红", false},   // nothing starts with z: the choice stays
        {"红|蓝|Blue", "红", "b", "Blue", false}, // a letter jumps to the first item starting with it
        {"#1;One|#2;Two", "", "t", "Two", false},
    };
    for (const Case &k : cases) {
        grid.setColComboList(2, QString::fromUtf8(k.list));
        grid.setTextMatrix(1, 2, QString::fromUtf8(k.start));
        grid.Select(1, 2);
        // The cell's start text is set before the editor opens, so the combo box begins on that
        // choice; this is what remains when the typed letter matches no item.
        grid.EditCell();
        auto *combo = qobject_cast<QComboBox *>(grid.editorWidget());
        ASSERT_NE(combo, nullptr) << k.list;
        EXPECT_EQ(combo->isEditable(), k.editable) << k.list;
        QTest::keyClicks(&grid, QString::fromUtf8(k.typed));
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_FALSE(grid.isEditing()) << k.list;
        EXPECT_EQ(grid.TextMatrix(1, 2), QString::fromUtf8(k.result)) << k.list;
    }

    // "..." gives a plain editor with a button that reports the cell.
    grid.setColComboList(3, QStringLiteral("..."));
    // No cell has the index -1, so the checks below fail if the signal never comes.
    int buttonRow = -1, buttonCol = -1;
    QObject::connect(&grid, &FlexGrid::CellButtonClick, [&](int r, int c) { buttonRow = r, buttonCol = c; });
    grid.Select(2, 3);
    grid.EditCell();
    ASSERT_NE(qobject_cast<QLineEdit *>(grid.editorWidget()), nullptr);
    // The button is a child of the viewport and is found by its object name, which the grid must
    // therefore keep.
    auto *button = grid.viewport()->findChild<QWidget *>(QStringLiteral("FlexGridButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonRow, 2);
    EXPECT_EQ(buttonCol, 3);
}

TEST_F(GridFixture, RowsGrowAndShrinkAroundFixedRows)
{
    grid.setFixedRows(2);
    // Leaves only the two fixed rows, so AddItem without an index appends the new row at 2. The
    // tabs split the text into cells from column 0 on; columns without a part stay empty.
    grid.setRows(2);
    grid.AddItem(QStringLiteral("a\tb\tc"));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("a"));
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("c"));
    EXPECT_EQ(grid.TextMatrix(2, 3), QString());

    // Row data belongs to the row, not to its index: after the insertion at 2 the 42 is found at
    // 3, and after the removal at 2 again.
    grid.setRowData(2, 42);
    grid.AddItem(QStringLiteral("x"), 2);   // inserted before the row at 2
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("x"));
    EXPECT_EQ(grid.TextMatrix(3, 0), QStringLiteral("a"));
    EXPECT_EQ(grid.RowData(3).toInt(), 42);
    grid.RemoveItem(2);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("a"));
    EXPECT_EQ(grid.RowData(2).toInt(), 42);

    grid.setRows(5);
    EXPECT_EQ(grid.TextMatrix(4, 1), QString());
    grid.Select(4, 1);
    // Rows 0 to 2 remain, so the current cell moves from row 4 to the last one left.
    grid.setRows(3);
    EXPECT_EQ(grid.Row(), 2);   // the current row follows a shrink
    // Fewer rows than the two fixed ones: the fixed count is lowered to 1 with them. Row 1 no
    // longer exists, and reading it throws.
    grid.setRows(1);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_THROW(grid.TextMatrix(1, 0), zq::Error);
}

TEST_F(GridFixture, HiddenColumnsAreSkippedAndNotDrawn)
{
    showGrid();
    grid.setColHidden(2, true);
    EXPECT_TRUE(grid.cellRectPx(1, 2).isEmpty());
    // QRect::right() is the last pixel inside the rectangle, so the neighbour starts one further.
    // Column 3 thus follows column 1 with no gap for the hidden one.
    EXPECT_EQ(grid.cellRectPx(1, 3).left(), grid.cellRectPx(1, 1).right() + 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 3);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 1);

    // The index -1 stands for all columns, the fixed one included. It also shows column 2 again,
    // which was hidden on its own before.
    grid.setColHidden(-1, true);
    for (int c = 0; c < grid.Cols(); ++c) EXPECT_TRUE(grid.ColHidden(c)) << c;
    grid.setColHidden(-1, false);
    EXPECT_FALSE(grid.ColHidden(2));
}

TEST_F(GridFixture, FrozenColumnsStayWhileTheRestScrolls)
{
    showGrid();
    // More columns than fit into the 400 pixels, so there is something to scroll.
    grid.setCols(12);
    // With column 0 fixed and column 1 frozen, the first column that scrolls is 2. That is why the
    // event below reports 2 as the old left column.
    grid.setFrozenCols(1);
    QList<QList<int>> scrolls;
    QObject::connect(&grid, &FlexGrid::AfterScroll,
                     [&](int ot, int ol, int nt, int nl) { scrolls << QList<int>{ot, ol, nt, nl}; });
    const QRect frozen = grid.cellRectPx(1, 1);
    grid.setLeftCol(4);
    EXPECT_EQ(grid.LeftCol(), 4);
    EXPECT_EQ(grid.cellRectPx(1, 1), frozen);
    // Column 2 has scrolled out from under the frozen part, which leaves it an empty rectangle;
    // column 4 now touches the frozen column.
    EXPECT_TRUE(grid.cellRectPx(1, 2).isEmpty());
    EXPECT_EQ(grid.cellRectPx(1, 4).left(), frozen.right() + 1);
    // The order is old top, old left, new top, new left: row 1 stays on top while the left column
    // goes from 2 to 4, in one event.
    EXPECT_EQ(scrolls, (QList<QList<int>>{{1, 2, 1, 4}}));

    grid.Select(1, 2);   // code moves the cell without scrolling; ShowCell brings it back
    EXPECT_EQ(grid.LeftCol(), 4);
    grid.ShowCell(1, 2);
    EXPECT_EQ(grid.LeftCol(), 2);
}

TEST_F(GridFixture, WidthsAndHeightsRoundTripInTwips)
{
    showGrid();
    // The width is kept in twips, not computed back from pixels: at 15 twips a pixel, 1000 is
    // drawn 67 pixels wide, and 67 pixels would read back as 1005. Zero must give no width at all.
    for (int twips : {1500, 1000, 0, 2345}) {
        grid.setColWidth(1, twips);
        EXPECT_EQ(grid.ColWidth(1), twips);
        EXPECT_EQ(grid.cellRectPx(0, 1).width(), twips == 0 ? 0 : qRound(twips / 15.0)) << twips;
    }
    grid.setColWidth(-1, 600);
    for (int c = 0; c < grid.Cols(); ++c) EXPECT_EQ(grid.ColWidth(c), 600);

    grid.setRowHeight(1, 450);
    EXPECT_EQ(grid.RowHeight(1), 450);
    // 450 / 15 = 30 pixels; the later minimum of 600 gives 40.
    EXPECT_EQ(grid.cellRectPx(1, 1).height(), 30);
    grid.setRowHeightMin(600);   // the minimum lifts every shorter row
    EXPECT_EQ(grid.RowHeight(1), 600);
    EXPECT_EQ(grid.cellRectPx(1, 1).height(), 40);
}

TEST_F(GridFixture, BooleanColumnTogglesBySpaceAndClick)
{
    showGrid();
    grid.setColDataType(1, FlexGrid::TypeBoolean);
    // An empty cell counts as unchecked, so the first Space stores "-1" and the second "0". The
    // toggle runs through the same validate and after-edit events as typed text.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("-1"));
    EXPECT_TRUE(grid.CellChecked(1, 1));
    EXPECT_DOUBLE_EQ(grid.ValueMatrix(1, 1), -1);
    EXPECT_EQ(grid.displayText(1, 1), QStringLiteral("√"));
    EXPECT_TRUE(log.contains("ValidateEdit:>-1"));
    EXPECT_TRUE(log.contains("AfterEdit:-1"));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("0"));

    grid.setTextMatrix(2, 1, QStringLiteral("True"));   // a cell keeps its own spelling
    // One click both moves to the cell and toggles it; the current cell was (1, 1).
    click(2, 1);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("False"));

    cancelBeforeEdit = true;
    click(2, 1);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("False"));
    // Lifted before the next step, so that EditNone alone is what blocks the last click.
    cancelBeforeEdit = false;
    grid.setEditable(FlexGrid::EditNone);
    click(2, 1);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("False"));
}

TEST_F(GridFixture, HeaderClickSortsWhenTheExplorerBarAllows)
{
    showGrid();
    grid.setRows(5);
    const char *values[] = {"9", "10", "", "2"};
    for (int r = 1; r <= 4; ++r) {
        grid.setTextMatrix(r, 1, QString::fromUtf8(values[r - 1]));
        // Tags the rows with their starting index, to follow them through the sort.
        grid.setRowData(r, r);
    }
    // Reads the grid anew on each call, so it shows the order at that moment.
    auto column = [&] {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r) out << grid.TextMatrix(r, 1);
        return out;
    };

    click(0, 1);   // no explorer bar: nothing happens
    EXPECT_EQ(column(), (QStringList{"9", "10", "", "2"}));

    grid.setExplorerBar(FlexGrid::ExplorerSort);
    QList<int> orders;
    QObject::connect(&grid, &FlexGrid::AfterSort, [&](int, int order) { orders << order; });
    click(0, 1);
    // As text, "10" would come before "2". The empty cell sorts first, and the row with "10",
    // tagged 2, ends up as row 4.
    EXPECT_EQ(column(), (QStringList{"", "2", "9", "10"}));   // numbers compare as numbers
    EXPECT_EQ(grid.RowData(4).toInt(), 2);                    // row data moves with its row
    // Clicking the same header again reverses the order.
    click(0, 1);
    EXPECT_EQ(column(), (QStringList{"10", "9", "2", ""}));
    EXPECT_EQ(orders, (QList<int>{FlexGrid::SortGenericAscending, FlexGrid::SortGenericDescending}));

    // The order is passed by reference, and SortNone calls the sort off: the rows stay and
    // AfterSort is not raised, so the count of orders remains 2.
    QObject::connect(&grid, &FlexGrid::BeforeSort, [](int, int &order) { order = FlexGrid::SortNone; });
    click(0, 1);
    EXPECT_EQ(column(), (QStringList{"10", "9", "2", ""}));
    EXPECT_EQ(orders.size(), 2);
}

TEST_F(GridFixture, ListBoxModePicksSeveralRows)
{
    showGrid();
    grid.setSelectionMode(FlexGrid::SelectionListBox);
    click(1, 1);
    click(3, 1, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedRows(), 2);
    // SelectedRow counts through the picked rows only: index 0 is grid row 1 and index 1 is grid
    // row 3, with the unpicked row 2 left out.
    EXPECT_EQ(grid.SelectedRow(0), 1);
    EXPECT_EQ(grid.SelectedRow(1), 3);
    EXPECT_FALSE(grid.IsSelected(2));
    // Another column of row 3 than before: in this mode the row counts, not the cell.
    click(3, 2, Qt::ControlModifier);   // a second ctrl-click drops the row
    EXPECT_EQ(grid.SelectedRows(), 1);
    EXPECT_FALSE(grid.IsSelected(3));
    // Resets the selection to row 1 and makes it the start of the range, so the shift-click on row
    // 3 picks rows 1, 2 and 3.
    click(1, 1);
    click(3, 1, Qt::ShiftModifier);     // shift takes the range from the row clicked last
    EXPECT_EQ(grid.SelectedRows(), 3);
    EXPECT_EQ(grid.SelectedRow(2), 3);
    click(2, 1);                        // a plain click keeps only its row
    EXPECT_EQ(grid.SelectedRows(), 1);
    EXPECT_TRUE(grid.IsSelected(2));
}

TEST_F(GridFixture, FixedRowsMergeIntoTwoLevelHeaders)
{
    showGrid();
    grid.setFixedRows(2);
    grid.setRows(4);
    // Merging needs both this mode and the flag of the row or column. Row 0 joins equal neighbours
    // sideways and column 1 joins them downwards.
    grid.setMergeCells(FlexGrid::MergeFixedOnly);
    grid.setMergeRow(0, true);
    grid.setMergeCol(1, true);
    // | 编号 | 数量     |
    // |      | 进 | 出 |
    grid.setTextMatrix(0, 1, QStringLiteral("编号"));
    grid.setTextMatrix(1, 1, QStringLiteral("编号"));
    grid.setTextMatrix(0, 2, QStringLiteral("数量"));
    grid.setTextMatrix(0, 3, QStringLiteral("数量"));
    grid.setTextMatrix(1, 2, QStringLiteral("进"));
    grid.setTextMatrix(1, 3, QStringLiteral("出"));
    grid.setTextMatrix(2, 1, QStringLiteral("编号"));   // scrollable cells never merge here

    // Any cell of a merged block reports the rectangle of the whole block, so the two halves
    // compare equal and the width is that of both columns below.
    const QRect qty = grid.cellRectPx(0, 2);
    EXPECT_EQ(qty, grid.cellRectPx(0, 3));
    EXPECT_EQ(qty.width(), grid.cellRectPx(1, 2).width() + grid.cellRectPx(1, 3).width());
    const QRect code = grid.cellRectPx(0, 1);
    EXPECT_EQ(code, grid.cellRectPx(1, 1));
    EXPECT_EQ(code.height(), qty.height() + grid.cellRectPx(1, 2).height());
    // Row 2 repeats the text in a merging column, but it is not a fixed row, so it keeps a
    // rectangle of its own.
    EXPECT_NE(grid.cellRectPx(2, 1).top(), code.top());
}

TEST_F(GridFixture, MembersAreReachableByName)
{
    QVariantList args{1, 2, QStringLiteral("x")};
    // Members are called by their names as strings. The call and the property below are written in
    // lower case, so the look-up must ignore case.
    zq::com::call(&grid, QStringLiteral("setTextMatrix"), args);
    EXPECT_EQ(zq::com::call(&grid, QStringLiteral("textmatrix"), {1, 2}).toString(), QStringLiteral("x"));
    // Setting the property must go through the grid's own setter, as the changed row count shows.
    zq::com::setProperty(&grid, QStringLiteral("rows"), 7);
    EXPECT_EQ(grid.Rows(), 7);
    EXPECT_EQ(zq::com::property(&grid, QStringLiteral("Row")).toInt(), 1);
}

// A grid inside a window that counts the keys and input reaching it, with
// the editor open on (1, 1).
class OpenEditor : public ::testing::Test {
protected:
    // Qt hands a key or input event that a widget ignores on to its parent, so these counts tell
    // what the grid let through. The overrides leave the event accepted, which ends its journey
    // here.
    struct Host : QWidget {
        int keys = 0, input = 0;
        void keyPressEvent(QKeyEvent *) override { ++keys; }
        void inputMethodEvent(QInputMethodEvent *) override { ++input; }
    };
    // Counts the key presses a widget is handed.
    struct KeyCount : QObject {
        int presses = 0;
        // Returning false lets the event go on to the widget, so counting changes nothing about
        // its handling.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress) ++presses;
            return false;
        }
    };

    void SetUp() override
    {
        host.resize(400, 300);
        // The host is the parent and deletes the grid, so the fixture must not.
        grid = new FlexGrid(&host);
        grid->resize(400, 300);
        grid->setRows(4);
        grid->setCols(4);
        grid->setEditable(FlexGrid::EditKeyboard);
        // Only chooses the cell; the tests open the editor themselves, by EditCell, by typing or
        // by an input event.
        grid->Select(1, 1);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    Host host;
    FlexGrid *grid = nullptr;
};

// Keys an open editor has no use for: they used to bounce between the grid
// and its editor until the stack ran out.
struct LeftKey {
    // Also becomes part of the test's name, where googletest allows only letters, digits and
    // underscores; hence "ShiftF7" without a plus sign.
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

class OpenEditorLeftKeys : public OpenEditor, public ::testing::WithParamInterface<LeftKey> {};

TEST_P(OpenEditorLeftKeys, GoToTheEditorOnceAndThenToTheWindow)
{
    const LeftKey k = GetParam();
    // Runs both ways in: a key sent to the grid has to be passed to the editor, and one typed into
    // the editor may come back to the grid when ignored.
    for (bool toGrid : {false, true}) {
        SCOPED_TRACE(toGrid ? "sent to the grid" : "typed into the editor");
        grid->setTextMatrix(1, 1, QStringLiteral("ab"));
        grid->EditCell();
        ASSERT_TRUE(grid->isEditing());
        KeyCount editor;
        grid->editorWidget()->installEventFilter(&editor);
        // Starts from zero in each round, so keys of the round before are not counted.
        host.keys = 0;
        zqtest::sendKey(toGrid ? static_cast<QWidget *>(grid) : grid->editorWidget(), QEvent::KeyPress, k.key, k.mods);
        grid->editorWidget()->removeEventFilter(&editor);
        // Zero would mean that the key missed the editor, more than one that it was sent back
        // there. The window must likewise see it exactly once.
        EXPECT_EQ(editor.presses, 1);
        EXPECT_EQ(host.keys, 1);
        EXPECT_TRUE(grid->isEditing());
        EXPECT_EQ(grid->EditText(), QStringLiteral("ab"));
        // Closes the editor without storing, so the second round opens a new one on the same text.
        QTest::keyClick(grid->editorWidget(), Qt::Key_Escape);
    }
}

// The lambda at the end takes the test names from the parameters, so a failure names the key and
// not an index. The names must differ from one another.
INSTANTIATE_TEST_SUITE_P(
    Keys, OpenEditorLeftKeys,
    ::testing::Values(LeftKey{"Shift", Qt::Key_Shift, Qt::ShiftModifier},
                      LeftKey{"Control", Qt::Key_Control, Qt::ControlModifier},
                      LeftKey{"Alt", Qt::Key_Alt, Qt::AltModifier}, LeftKey{"Meta", Qt::Key_Meta, Qt::MetaModifier},
                      LeftKey{"AltGr", Qt::Key_AltGr, Qt::GroupSwitchModifier},
                      LeftKey{"CapsLock", Qt::Key_CapsLock, Qt::NoModifier},
                      LeftKey{"F1", Qt::Key_F1, Qt::NoModifier}, LeftKey{"F5", Qt::Key_F5, Qt::NoModifier},
                      LeftKey{"F12", Qt::Key_F12, Qt::NoModifier},
                      LeftKey{"ShiftF7", Qt::Key_F7, Qt::ShiftModifier}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenEditor, CapitalLettersTypeThroughHeldShift)
{
    // Mixes capitals and digits: the modifier key must neither close the editor nor leave a
    // character of its own in the text.
    zqtest::typeIntoGrid(grid, QStringLiteral("LYQ2026"));
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->EditText(), QStringLiteral("LYQ2026"));
    QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("LYQ2026"));

    grid->Select(2, 1);
    // A single capital on a fresh cell: the key that opens the editor must also arrive in it,
    // once.
    zqtest::typeIntoGrid(grid, QStringLiteral("A"));
    EXPECT_EQ(grid->EditText(), QStringLiteral("A"));
}

// Delete arrives with the text "\x7f": in an open editor it deletes the
// selection; on a cell it starts no edit. It never becomes a character of
// the cell (a product's field once held one).
TEST_F(OpenEditor, DeleteDeletesAndIsNeverTyped)
{
    // Builds the event by hand, so that it carries exactly the text given here along with the key.
    const auto press = [](QWidget *to, Qt::Key key, const QString &text, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(to, &event);
    };
    grid->setTextMatrix(1, 1, QStringLiteral("ab"));
    grid->EditCell();
    ASSERT_TRUE(grid->isEditing());
    // Ctrl+A selects the whole text, so the Delete that follows empties the editor. The control
    // character that comes with it must not be typed either.
    press(grid->editorWidget(), Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    press(grid->editorWidget(), Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(grid->EditText(), QString());
    QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(1, 1), QString());

    grid->setTextMatrix(1, 1, QStringLiteral("cd"));
    // The editor was closed by Enter, so this goes to the cell itself: neither an edit starts nor
    // does the text change.
    press(grid, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("cd"));
}

TEST_F(OpenEditor, ChineseInputGoesIntoTheEditorOnce)
{
    // Sends finished text as an input method does: no text still being composed, just the string
    // to commit.
    auto commit = [](QWidget *to, const QString &text) {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QCoreApplication::sendEvent(to, &event);
    };
    commit(grid, QStringLiteral("女装"));   // opens the editor
    ASSERT_TRUE(grid->isEditing());
    commit(grid->editorWidget(), QStringLiteral("上衣"));
    commit(grid, QStringLiteral("夏"));   // handed to the open editor
    // The three parts stand in the order sent, each once, whether they went to the grid or to its
    // editor.
    EXPECT_EQ(grid->EditText(), QStringLiteral("女装上衣夏"));
    // The grid and its editor use up the input, so none of it travels on to the window.
    EXPECT_EQ(host.input, 0);
    QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("女装上衣夏"));
}

}  // namespace

TEST(FlexGridShape, DroppingTheFixedColumnShowsColumnZero)
{
    zq::ui::FlexGrid g;
    g.setCols(4);
    // A new grid has a fixed column, so scrolling starts at column 1. Without it column 0 becomes
    // scrollable and must be the leftmost one, or it would stay out of sight.
    g.setFixedCols(0);
    EXPECT_EQ(g.LeftCol(), 0);
    g.setFixedRows(0);
    EXPECT_EQ(g.TopRow(), 0);
    g.setFixedCols(2);
    // The other way round: columns 0 and 1 are now fixed, so the first scrollable column is pushed
    // on to 2.
    EXPECT_EQ(g.LeftCol(), 2);
}

namespace {

// Figures show whole: a column holding amounts, dates or bill numbers is
// widened to its widest one when the grid paints (and so prints), never
// narrowed; text columns and columns the user sized keep their width.
TEST(FlexGridFigures, ColumnsOfFiguresAreWidenedToTheirWidestValue)
{
    FlexGrid grid;
    grid.resize(600, 200);
    grid.setRows(4);
    grid.setCols(5);
    // At 96 dots per inch, 300 twips are 20 pixels, too narrow for the figures and headings, so a
    // column left at 300 was plainly not fitted.
    for (int c = 0; c < 5; ++c) grid.setColWidth(c, 300);
    const char *const cells[][5] = {{"合计", "23,056.00", "FY261218-001", "长长长长长长长长长长长长", "2026-12-18"},
                                    {"", "-5.44", "FY261218-002", "短", "2026-12-01"},
                                    {"", "12", "", "", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) grid.setTextMatrix(r + 1, c, QString::fromUtf8(cells[r][c]));
    // Marks the width as the user's. Column 4 holds dates, which would otherwise be widened.
    grid.setColUserWidth(4, 300);   // as a saved layout gives it
    // grab() renders the grid into a pixmap, which causes a paint without showing a window.
    grid.grab();                     // a paint fits the columns

    // Measured in bold, which usually needs more room, so the column has to hold the figure in
    // that face too.
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (const auto &[col, widest] : {std::pair{1, "23,056.00"}, {2, "FY261218-001"}}) {
        // An inch has 1440 twips, so this turns the width into pixels: at 96 dots per inch, 300 *
        // 96 / 1440 = 20.
        const int px = grid.ColWidth(col) * grid.logicalDpiX() / 1440;
        EXPECT_GE(px, fm.horizontalAdvance(QLatin1String(widest))) << col;
    }
    EXPECT_EQ(grid.ColWidth(0), 300);   // no figure
    EXPECT_EQ(grid.ColWidth(3), 300);   // text
    EXPECT_EQ(grid.ColWidth(4), 300);   // the user's width

    // Never narrowed, and off when asked.
    const int wide = grid.ColWidth(1);
    grid.setTextMatrix(1, 1, QStringLiteral("1"));
    // Fits at once, without a paint. The column now needs less room, and its width must stay.
    grid.fitFigureColumns();
    EXPECT_EQ(grid.ColWidth(1), wide);
    // With fitting off, the bill numbers in column 2 no longer widen it from the 300 set below.
    grid.setFitFigures(false);
    grid.setColWidth(2, 300);
    grid.fitFigureColumns();
    EXPECT_EQ(grid.ColWidth(2), 300);
}

// Headings show whole as well, also over a check-box column; a heading
// spread over two columns and a column the user sized are left alone.
TEST(FlexGridFigures, HeadingsWidenTheirColumn)
{
    FlexGrid grid;
    grid.resize(600, 200);
    grid.setRows(3);
    grid.setCols(6);
    grid.setFixedRows(2);
    for (int c = 0; c < 6; ++c) grid.setColWidth(c, 300);
    // Row 0: a group heading over columns 4 and 5; row 1: the columns' own.
    const char *const headings[][6] = {{"", "", "", "", "会员消费合计汇总", "会员消费合计汇总"},
                                       {"", "累计消费金额", "允许手输", "最后购买日期", "单", "额"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) grid.setTextMatrix(r, c, QString::fromUtf8(headings[r][c]));
    grid.setMergeCells(FlexGrid::MergeFixedOnly);
    // Joins the two equal texts of row 0 into one heading over columns 4 and 5. Without it each
    // would count as the heading of a single column and widen it.
    grid.setMergeRow(0, true);
    // The cells of this column show a check box, so only its heading can ask for more width.
    grid.setColDataType(2, FlexGrid::TypeBoolean);
    grid.setTextMatrix(2, 2, QStringLiteral("1"));
    grid.setColUserWidth(3, 300);   // as a saved layout gives it
    grid.grab();

    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (const auto &[col, heading] : {std::pair{1, "累计消费金额"}, {2, "允许手输"}}) {
        const int px = grid.ColWidth(col) * grid.logicalDpiX() / 1440;
        EXPECT_GE(px, fm.horizontalAdvance(QString::fromUtf8(heading))) << col;
    }
    EXPECT_EQ(grid.ColWidth(3), 300);   // the user's width
    for (int col : {4, 5}) {
        const int px = grid.ColWidth(col) * grid.logicalDpiX() / 1440;
        // Not compared with 300, since the columns' own short headings may widen them; they just
        // must not grow to the width of the group heading.
        EXPECT_LT(px, fm.horizontalAdvance(QStringLiteral("会员消费合计汇总"))) << col;
    }
}

// A figure that arrives after the grid first painted (an amount typed on an
// opening-balance line, a total written back) widens its column too, however
// it arrives.
TEST(FlexGridFigures, FiguresWrittenAfterTheFirstPaintWidenTheirColumn)
{
    const struct {
        const char *name;
        // A plain function pointer is enough, as the lambdas capture nothing and get the grid as
        // an argument.
        void (*write)(FlexGrid &grid, const QString &text);
    } ways[] = {
        {"written", [](FlexGrid &grid, const QString &text) { grid.setTextMatrix(1, 1, text); }},
        {"typed",
         [](FlexGrid &grid, const QString &text) {
             grid.Select(1, 1);
             zqtest::typeIntoGrid(&grid, text);
             QTest::keyClick(grid.editorWidget(), Qt::Key_Return);
         }},
    };
    for (const auto &way : ways) {
        // A new grid for each way, since a column once widened is never narrowed and would hide a
        // failure of the second way.
        FlexGrid grid;
        grid.resize(600, 200);
        grid.setRows(3);
        grid.setCols(3);
        grid.setEditable(FlexGrid::EditKeyboardMouse);
        for (int c = 0; c < 3; ++c) grid.setColWidth(c, 600);
        grid.setTextMatrix(1, 1, QStringLiteral("5.00"));
        // Fits the column to "5.00" first. A grid that fitted its columns only on the first paint
        // would fail below.
        grid.grab();   // the first paint, before the amount
        way.write(grid, QStringLiteral("23,056.00"));
        // The second paint gives the grid its chance to fit the new figure.
        grid.grab();
        // Checked before the width, so that text lost on the way in is not mistaken for a fault in
        // the fitting.
        ASSERT_EQ(grid.TextMatrix(1, 1), QStringLiteral("23,056.00")) << way.name;
        QFont bold = grid.font();
        bold.setBold(true);
        const int px = grid.ColWidth(1) * grid.logicalDpiX() / 1440;
        EXPECT_GE(px, QFontMetrics(bold).horizontalAdvance(QStringLiteral("23,056.00"))) << way.name;
        // The empty column beside it keeps its width, so only the column that received the figure
        // has grown.
        EXPECT_EQ(grid.ColWidth(2), 600) << way.name;
    }
}

}  // namespace
