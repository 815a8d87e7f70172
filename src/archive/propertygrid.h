#pragma once
// The record editors' property grid: one row per field of an item class,
// the caption in column 0, the value as shown in column 1, and hidden
// columns keyed "FieldName", "DataType", "Length", "Scale", "RefClassID",
// "SelectText", "Must", "Value" and "FDefaultValue" that describe the field
// and carry the value to store (what FieldGrid::fromFlexGrid hands the data
// layer). Row 1 is the code, row 2 the name.
//
// Both builds' record editors lay their grid out, fill, check and read it
// through this one helper; each window keeps its own events and commands.

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QWidget;

namespace zq::db { class Recordset; }
namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::archive {

class PropertyGrid {
public:
    static constexpr qint64 MustFillBack = 11533794;   // caption colour of a must-fill field (BGR)

    explicit PropertyGrid(ui::FlexGrid *flex) : m_flex(flex) {}
    ui::FlexGrid *flex() const { return m_flex; }

    // The 11 keyed columns, the header row only, columns 2.. hidden.
    void layOut();

    // Whether a field description gets a row: must-fill, or visible both
    // for use and for edit (a Null flag counts as 0).
    static bool shownInEditor(db::Recordset &desc);
    // Appends the row of a field description and returns it. The caption
    // gets "…" for a reference and "..." for a choice list; a must-fill
    // caption is coloured. A bit default "1" shows the ticked box; with
    // `keepBitDefault` it also stays in "FDefaultValue" so that filling
    // the defaults stores it, else that cell is left empty.
    int addField(db::Recordset &desc, bool keepBitDefault);
    // The caption as described, without the marks.
    QString plainCaption(int row) const;

    // ---- cells by key ----
    QString cell(int row, const QString &key) const;
    void setCell(int row, const QString &key, const QString &text);
    QString caption(int row) const;
    QString dataType(int row) const;   // trimmed, lower case
    bool isBit(int row) const { return dataType(row) == QLatin1String("bit"); }
    int refClass(int row) const;       // whole-number part of "RefClassID"; 0 for no reference
    int rowOf(const QString &fieldName) const;   // -1 when the grid has no such row
    QString valueOf(const QString &fieldName) const;
    static bool isNumberType(const QString &lowerType);

    // Shows the box of a bit row, empty or ticked (the value is not touched).
    void setBit(int row, bool on);
    static QPixmap boxPicture(bool on);
    // A bit row flips between "0" and "1" (any other value counts as set
    // and becomes "0"); false for another row.
    bool toggleBit(int row);

    // Empties the value cells from `fromRow` on; bit rows show the empty box.
    void clearValues(int fromRow = 2);

    // Drops or changes a typed key by the row's data type: "。" in the code
    // row becomes "."; varchar takes at most its length and no "'", char no
    // "'" (a quote refused naming the field), whole numbers only digits, ".", "%", "'" and Backspace, bit only
    // Space.
    void filterKey(int row, int &keyAscii) const;

    // The value to store for a plain, choice or date row after its text
    // changed to `text`. A text that is no number (number rows) or no date
    // (date rows) is refused: the shown text is emptied, the value becomes
    // "0" or empty, and the result says which.
    enum class Stored { Ok, BadNumber, BadDate };
    Stored storeEdited(int row, const QString &text);
    // A value that the data layer could not store (letters in a number, a
    // date that does not parse); rows from `fromRow` on. -1 when none.
    int firstUnstorableRow(int fromRow = 1) const;

    // A text row whose value holds a quote, which a text field does not keep
    // (a typed quote is refused as it is typed; a pasted one reaches here);
    // -1 when none. The refusal names the field and the text.
    int firstQuotedRow() const;
    QString quoteRefusal(int row) const;

    // The next row below `row` that is not hidden, 0 when none.
    int nextVisibleRow(int row) const;

    // Types `text` into a row's value cell as the user does: the editor opens
    // (it may be refused: false), takes the text and commits.
    bool typeInto(int row, const QString &text);

    // Lays `widget` (a child of the grid's window) over a value cell.
    void placeOverCell(QWidget *widget, int row) const;

    // Column widths and the window's place, in twips, under "Item.…" of the
    // record editors' settings (or of the settings application `app`). A
    // missing width fits the column's texts (the values at least
    // minValueWidth wide); a missing place keeps the current one.
    void restorePlacement(QWidget *window, int minValueWidth = 4000, const QString &app = {});
    void savePlacement(QWidget *window, const QString &app = {}) const;

private:
    ui::FlexGrid *m_flex;
};

// A record of class `itemClass` (records only) whose code or name is `text`
// or whose name is `altName`: its id, and its name in `name`. 0 when none.
int findRecord(const QString &connString, int itemClass, const QString &text, QString *name = nullptr,
               const QString &altName = {});

// Raises the holder's events of a save that is already committed: a
// failure in a handler is kept and reported apart, never as a failed save.
class AfterCommit {
public:
    void raise(const std::function<void()> &emitEvent);
    // One information box naming what failed; nothing when all went well.
    void report() const;

private:
    QStringList m_errors;
};

// ---- the record editors' tool bar and record range ----

// The tool band both record editors show: new, save, group, the four
// moves (hidden until a range of records is shown) and exit.
void addEditorTools(ui::ToolBands &bands);
void showMoveTools(ui::ToolBands &bands, bool shown);
// Enables the moves that lead somewhere from `current` of `count` records.
void enableMoveTools(ui::ToolBands &bands, int current, int count);
// The record a move tool goes to from `current` of `count`; -1 when it
// is no move tool or leads nowhere.
int moveTarget(const QString &tool, int current, int count);

// The range of record ids as the browser hands it and back.
QList<int> idsOf(const QVariantList &ids);
QVariantList variantsOf(const QList<int> &ids);

}  // namespace zq::archive
