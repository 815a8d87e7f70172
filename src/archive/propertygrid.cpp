/*
 * Builds and runs a grid in which each field of a record is a row: the user sees caption and
 * value, while hidden keyed columns hold the type, length and storable text. layOut sets the
 * column keys and must come before addField, since cell and setCell find columns by key. Typed
 * text passes filterKey key by key, then storeEdited turns the finished text into "Value", and the
 * first…Row checks look that column over again. The rest serves the surrounding window: its saved
 * placement, record lookup, errors after a commit, and the tools that move through a range of
 * records.
 */
#include "archive/propertygrid.h"

#include "archive/priceformula.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace zq::archive {

namespace {

constexpr int Cols = 11;
// Keys[c] names column c, so the order here is the column order and the count must match Cols.
// Columns 0 and 1 are reached by index throughout.
const char *const Keys[Cols] = {"", "", "FieldName", "DataType", "Length", "Scale", "RefClassID",
                                "SelectText", "Must", "Value", "FDefaultValue"};
// Used when a caller passes no application name. Saved widths and places are looked up under this
// text, so changing it makes existing ones unreachable.
const QString kPlacementApp = QStringLiteral("Brivane软件");
const QString kDefault = QStringLiteral("DefaultValue");

// A boolean variant reads as "true" and an integer one as "1", so both forms are accepted. Null
// and any other text count as not set.
bool flagSet(db::Recordset &rs, const char *name)
{
    const QVariant v = rs.value(QLatin1String(name));
    if (vb::isNull(v)) return false;
    const QString t = v.toString();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Null becomes an empty string, so the isEmpty tests in addField treat a Null and a blank column
// alike.
QString textOf(db::Recordset &rs, const char *name)
{
    const QVariant v = rs.value(QLatin1String(name));
    return vb::isNull(v) ? QString() : v.toString();
}

}  // namespace

void PropertyGrid::layOut()
{
    m_flex->setCols(Cols);
    m_flex->setRows(1);
    m_flex->setFixedRows(1);
    m_flex->setFixedCols(0);
    // Without these keys ColIndex finds no column, and setCell would then drop what it is given
    // without a word.
    for (int c = 0; c < Cols; ++c) m_flex->setColKey(c, QString::fromLatin1(Keys[c]));
    // Index -1 stands for all columns, so this must run before the two visible ones are shown
    // again.
    m_flex->setColHidden(-1, true);
    m_flex->setColHidden(0, false);
    m_flex->setColHidden(1, false);
    m_flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    m_flex->setRowHeightMin(310);
    m_flex->setTextMatrix(0, 0, QStringLiteral("属性"));
    m_flex->setTextMatrix(0, 1, QStringLiteral("属性值"));
}

// A must-fill field gets its row even when both visibility flags are off; for other fields one
// missing flag is enough to leave the row out.
bool PropertyGrid::shownInEditor(db::Recordset &desc)
{
    const bool must = flagSet(desc, "FMust");
    return must || (flagSet(desc, "FVisibleForUse") && flagSet(desc, "FVisibleForEdit"));
}

// The caption is built in stages: the plain text is kept as cell data first, then the marks are
// added to `cap`, and the marked text is what column 0 shows.
int PropertyGrid::addField(db::Recordset &d, bool keepBitDefault)
{
    const int r = m_flex->Rows();
    m_flex->setRows(r + 1);
    QString cap = textOf(d, "FFieldDesc").trimmed();
    m_flex->setCell(r, 0, cap);   // the plain caption, for messages and formulas
    setCell(r, QStringLiteral("FieldName"), textOf(d, "FFieldName").trimmed());
    const QString type = textOf(d, "FDataType").trimmed();
    setCell(r, QStringLiteral("DataType"), type);
    setCell(r, QStringLiteral("Length"), textOf(d, "FLength"));
    setCell(r, QStringLiteral("Scale"), textOf(d, "FDecimal"));
    const QString ref = textOf(d, "FRefItemClassID");
    if (!ref.isEmpty()) {
        setCell(r, QStringLiteral("RefClassID"), ref);
        // A reference class of "0" is stored but gets no mark; "8" gets one.
        if (vb::Val(ref) > 0) cap += QStringLiteral("…");
    }
    const QString select = textOf(d, "FSelectText");
    if (!select.isEmpty()) setCell(r, QStringLiteral("SelectText"), select);
    const bool must = flagSet(d, "FMust");
    setCell(r, QStringLiteral("Must"), must ? QStringLiteral("1") : QStringLiteral("0"));
    if (must) m_flex->setCellBackColor(r, 0, r, 0, MustFillBack);
    const bool bit = type.toLower() == QLatin1String("bit");
    // Draws the empty box only; "Value" stays as it is until a default is filled in or the row is
    // toggled.
    if (bit) setBit(r, false);
    if (!select.isEmpty()) cap += QStringLiteral("...");
    m_flex->setTextMatrix(r, 0, cap);
    const QString dflt = textOf(d, "FDefaultValue");
    if (!dflt.isEmpty()) {
        // Only a bit default of exactly "1" ticks the box. With keepBitDefault false that "1" is
        // shown but not kept, while a bit default "0" or the default of another type is kept
        // either way.
        const bool ticked = bit && dflt == QLatin1String("1");
        if (ticked) setBit(r, true);
        if (!ticked || keepBitDefault) setCell(r, QStringLiteral("FDefaultValue"), dflt);
    }
    return r;
}

// Reads the cell data addField stored. A row without such data falls back to the shown text, which
// may carry the marks.
QString PropertyGrid::plainCaption(int row) const
{
    const QVariant v = m_flex->Cell(row, 0);
    return v.isValid() ? v.toString() : m_flex->TextMatrix(row, 0);
}

// An unknown key, the header row or a row out of range gives an empty string, so the result of a
// failed search (-1) can be passed in.
QString PropertyGrid::cell(int row, const QString &key) const
{
    const int c = m_flex->ColIndex(key);
    return c < 0 || row < 1 || row >= m_flex->Rows() ? QString() : m_flex->TextMatrix(row, c);
}

// Has the same limits as cell: a write outside them is ignored and the header row cannot be
// changed.
void PropertyGrid::setCell(int row, const QString &key, const QString &text)
{
    const int c = m_flex->ColIndex(key);
    if (c >= 0 && row >= 1 && row < m_flex->Rows()) m_flex->setTextMatrix(row, c, text);
}

QString PropertyGrid::caption(int row) const
{
    return m_flex->TextMatrix(row, 0);
}

QString PropertyGrid::dataType(int row) const
{
    return cell(row, QStringLiteral("DataType")).trimmed().toLower();
}

// Empty text gives 0 and "12" gives 12, so a result above 0 means there is a class to choose from.
int PropertyGrid::refClass(int row) const
{
    return int(vb::Val(cell(row, QStringLiteral("RefClassID"))));
}

// Case is ignored and the search starts below the header. If two rows carry the same field name,
// the upper one wins.
int PropertyGrid::rowOf(const QString &fieldName) const
{
    for (int r = 1; r < m_flex->Rows(); ++r)
        if (cell(r, QStringLiteral("FieldName")).compare(fieldName, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

// A missing row and an empty value both come back empty; use rowOf where the difference matters.
QString PropertyGrid::valueOf(const QString &fieldName) const
{
    const int r = rowOf(fieldName);
    return r < 0 ? QString() : cell(r, QStringLiteral("Value"));
}

// Compares exactly, so pass the type in lower case, as dataType returns it.
bool PropertyGrid::isNumberType(const QString &t)
{
    return t == QLatin1String("smallint") || t == QLatin1String("tinyint") || t == QLatin1String("int") ||
           t == QLatin1String("decimal");
}

QPixmap PropertyGrid::boxPicture(bool on)
{
    QPixmap pm(13, 13);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // A one-pixel outline reaches one pixel beyond the given size, so 12 puts the right and bottom
    // edges on the last pixel of the 13.
    p.drawRect(0, 0, 12, 12);
    if (on) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    return pm;
}

void PropertyGrid::setBit(int row, bool on)
{
    // The text is emptied so that the cell shows the picture alone; the state itself lives in
    // "Value".
    m_flex->setTextMatrix(row, 1, QString());
    m_flex->setCellPicture(row, 1, row, 1, boxPicture(on));
    m_flex->setCellAlignment(row, 1, row, 1, ui::FlexGrid::AlignCenterCenter);
}

bool PropertyGrid::toggleBit(int row)
{
    if (!isBit(row)) return false;
    const bool on = cell(row, QStringLiteral("Value")) == QLatin1String("0");
    // setBit only draws, so the value is written separately; both follow `on` and stay in step.
    setBit(row, on);
    setCell(row, QStringLiteral("Value"), on ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
}

// The default start row leaves the code in row 1 standing. "FDefaultValue" is not touched, so
// defaults can be filled in again afterwards.
void PropertyGrid::clearValues(int fromRow)
{
    for (int r = fromRow; r < m_flex->Rows(); ++r) {
        m_flex->setTextMatrix(r, 1, {});
        setCell(r, QStringLiteral("Value"), {});
        // Emptying the text does not redraw the box, so a ticked one has to be replaced here.
        if (isBit(r)) setBit(r, false);
    }
}

// Setting keyAscii to 0 drops the key. Decimal and date rows pass unfiltered, as storeEdited
// checks their finished text.
void PropertyGrid::filterKey(int row, int &keyAscii) const
{
    // Done before the type is looked at, so the replaced key goes through the same length check as
    // a typed ".". The dot separates the levels of a code.
    if (row == 1 && keyAscii == 0x3002) keyAscii = '.';
    const QString type = cell(row, QStringLiteral("DataType")).toLower();
    if (type == QLatin1String("varchar") || type == QLatin1String("char")) {
        if (keyAscii == '\'') {
            // A text field keeps no quote: the key is refused in so many
            // words, never dropped unseen.
            keyAscii = 0;
            ui::MsgBox(QStringLiteral("“%1”不能含有单引号（'）！").arg(plainCaption(row)), ui::mb::Exclamation);
            return;
        }
        // A text field takes exactly its length (a selection is replaced).
        const int length = cell(row, QStringLiteral("Length")).toInt();
        // With length 10, a full text and 3 characters selected, 7 are kept and the key passes;
        // with nothing selected, 10 are kept and it is dropped. Control keys (below 32) pass, so
        // Backspace works in a full field, and a length of 0 sets no limit.
        const int kept = int(m_flex->EditText().size()) - m_flex->EditSelLength();
        if (type == QLatin1String("varchar") && length > 0 && keyAscii >= 32 && kept >= length) keyAscii = 0;
    } else if (type == QLatin1String("smallint") || type == QLatin1String("tinyint") || type == QLatin1String("int")) {
        const bool ok = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == '%' ||
                        keyAscii == '\'' || keyAscii == 8;
        if (!ok) keyAscii = 0;
    } else if (type == QLatin1String("bit")) {
        if (keyAscii != ' ') keyAscii = 0;
    }
}

// Choice rows are settled first and return early, so their text never reaches the number or date
// checks. A bit row without choices falls through unchanged, since toggleBit writes its value.
PropertyGrid::Stored PropertyGrid::storeEdited(int row, const QString &text)
{
    const QString type = cell(row, QStringLiteral("DataType")).toLower();
    const QString select = cell(row, QStringLiteral("SelectText"));
    if (!select.isEmpty()) {
        if (isNumberType(type)) {
            // A number field stores the position in the list, counted from 1: with "A|B|C" the
            // text "B" stores "2". Text that is not in the list gives -1 + 1 = 0.
            const QStringList entries = select.split(QLatin1Char('|'));
            setCell(row, QStringLiteral("Value"), QString::number(entries.indexOf(text) + 1));
        } else if (type == QLatin1String("char") || type == QLatin1String("varchar")) {
            setCell(row, QStringLiteral("Value"), text);
        }
        return Stored::Ok;
    }
    if (type == QLatin1String("char") || type == QLatin1String("varchar")) {
        setCell(row, QStringLiteral("Value"), text);
    } else if (isNumberType(type)) {
        // Exactly what was typed; text that is no number leaves the cell as it was.
        const auto n = text.trimmed().isEmpty() ? Decimal6() : Decimal6::parse(text);
        if (!n) {
            // "Value" still holds the last accepted number, so the shown text is taken back from
            // it.
            m_flex->setTextMatrix(row, 1, cell(row, QStringLiteral("Value")));
            return Stored::BadNumber;
        }
        // The column keeps its own decimals; a field described with none
        // is often a plain decimal, so nothing is rounded here.
        setCell(row, QStringLiteral("Value"), n->toString());
    } else if (type == QLatin1String("datetime")) {
        // Empty text is a valid way to clear a date. Text that does not parse clears both cells,
        // unlike a bad number, which brings the old one back.
        if (!text.isEmpty() && !vb::parseDate(text).has_value()) {
            m_flex->setTextMatrix(row, 1, {});
            setCell(row, QStringLiteral("Value"), {});
            return Stored::BadDate;
        }
        setCell(row, QStringLiteral("Value"), text);
    }
    return Stored::Ok;
}

// Values also get into the grid through setCell, without storeEdited's checks, so this looks at
// the stored column itself. Empty values are passed over; whether a must-fill row is filled is not
// decided here.
int PropertyGrid::firstUnstorableRow(int fromRow) const
{
    for (int r = fromRow; r < m_flex->Rows(); ++r) {
        const QString type = dataType(r);
        const QString value = cell(r, QStringLiteral("Value")).trimmed();
        if (value.isEmpty()) continue;
        if (isNumberType(type) && !Decimal6::parse(value)) return r;
        if (type == QLatin1String("datetime") && !vb::parseDate(value).has_value()) return r;
    }
    return -1;
}

// storeEdited keeps a quote in "Value" as it stands, so this has to be asked before a save.
int PropertyGrid::firstQuotedRow() const
{
    for (int r = 1; r < m_flex->Rows(); ++r) {
        const QString type = dataType(r);
        if ((type == QLatin1String("varchar") || type == QLatin1String("char"))
            && cell(r, QStringLiteral("Value")).contains(QLatin1Char('\'')))
            return r;
    }
    return -1;
}

QString PropertyGrid::quoteRefusal(int row) const
{
    // The two-argument arg fills both places in one pass, so a "%1" or "%2" inside the caption or
    // the value stays literal text.
    return QStringLiteral("“%1”“%2”不能含有单引号（'）！").arg(plainCaption(row), cell(row, QStringLiteral("Value")));
}

// Row 0 is the header and can never be a match, which leaves 0 free to mean none.
int PropertyGrid::nextVisibleRow(int row) const
{
    for (int r = row + 1; r < m_flex->Rows(); ++r)
        if (!m_flex->RowHidden(r)) return r;
    return 0;
}

bool PropertyGrid::typeInto(int row, const QString &text)
{
    // The cell must be current before EditCell, which names no cell itself.
    m_flex->Select(row, 1);
    m_flex->EditCell();
    if (!m_flex->isEditing()) return false;
    m_flex->setEditText(text);
    m_flex->FinishEditing();
    return true;
}

// When the cell has no visible rectangle, the widget is left as it is, neither moved nor shown.
// The widget's parent must be an ancestor of the grid's viewport, or mapTo cannot translate the
// position.
void PropertyGrid::placeOverCell(QWidget *widget, int row) const
{
    const QRect r = m_flex->cellRectPx(row, 1);
    if (r.isEmpty()) return;
    widget->setGeometry(QRect(m_flex->viewport()->mapTo(widget->parentWidget(), r.topLeft()), r.size()));
    widget->show();
    widget->raise();
}

void PropertyGrid::restorePlacement(QWidget *window, int minValueWidth, const QString &app)
{
    // Until the user sets widths of their own, the captions fit and so do
    // the values, never narrower than minValueWidth.
    m_flex->AutoSize(0, 1);
    const QString placeApp = app.isEmpty() ? kPlacementApp : app;
    m_flex->setColWidth(0, settings::GetSetting(placeApp, kDefault, QStringLiteral("Item.Col(0)Width"),
                                                QString::number(m_flex->ColWidth(0)))
                               .toInt());
    m_flex->setColWidth(1, settings::GetSetting(placeApp, kDefault, QStringLiteral("Item.Col(1)Width"),
                                                QString::number(std::max(m_flex->ColWidth(1), minValueWidth)))
                               .toInt());
    const QRect at = window->geometry();
    // The current size or position is turned into twips as the fallback, so saved and missing
    // settings take the same way back to pixels. At 15 twips to the pixel, 800 pixels are held as
    // "12000".
    auto place = [&placeApp](const char *key, int pixels) {
        const QString twips = settings::GetSetting(placeApp, kDefault, QLatin1String(key),
                                                   QString::number(qRound(ui::pixelsToTwips(pixels))));
        return ui::twipsToPixels(twips.toDouble());
    };
    // savePlacement writes the four window keys together, so the left edge alone tells whether a
    // place was ever saved.
    const bool placed = !settings::GetSetting(placeApp, kDefault, QStringLiteral("Item.WinLeft")).isEmpty();
    const int w = place("Item.WinWidth", at.width()), h = place("Item.WinHeight", at.height());
    if (placed) {
        window->setGeometry(place("Item.WinLeft", at.x()), place("Item.WinTop", at.y()), w, h);
        return;
    }
    // Never placed by the user: over the window it was opened from, not at
    // the screen's corner.
    window->resize(w, h);
    // A window without a parent uses the active window, which may be null or this window itself;
    // in both cases it stays where it is.
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (owner && owner != window) window->move(owner->geometry().center() - QPoint(w / 2, h / 2));
}

void PropertyGrid::savePlacement(QWidget *window, const QString &app) const
{
    const QString placeApp = app.isEmpty() ? kPlacementApp : app;
    settings::SaveSetting(placeApp, kDefault, QStringLiteral("Item.Col(0)Width"), QString::number(m_flex->ColWidth(0)));
    settings::SaveSetting(placeApp, kDefault, QStringLiteral("Item.Col(1)Width"), QString::number(m_flex->ColWidth(1)));
    // geometry leaves out the window frame, as setGeometry does, so the window does not creep with
    // each save and restore. Column widths are written in the grid's own unit; only these pixels
    // are converted.
    const QRect at = window->geometry();
    const std::pair<const char *, int> placeKeys[] = {
        {"Item.WinLeft", at.x()}, {"Item.WinTop", at.y()}, {"Item.WinWidth", at.width()}, {"Item.WinHeight", at.height()}};
    for (const auto &[key, pixels] : placeKeys)
        settings::SaveSetting(placeApp, kDefault, QLatin1String(key), QString::number(qRound(ui::pixelsToTwips(pixels))));
}

// If several records match, the lowest FItemID wins, whether it matched by code or by name. An
// empty altName repeats `text`, so the third condition then adds nothing. `name` is left untouched
// when nothing is found.
int findRecord(const QString &connString, int itemClass, const QString &text, QString *name, const QString &altName)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName, FItemID from t_Item where FDetail = 1 and FItemClassID = ? and "
                           "(FNumber = ? or FName = ? or FName = ?) order by FItemID limit 1"),
            connString, {itemClass, text, text, altName.isEmpty() ? text : altName});
    if (rs.Eof()) return 0;
    if (name) *name = textOf(rs, "FName");
    return rs.value(QStringLiteral("FItemID")).toInt();
}

// Only zq::Error is kept; other exceptions pass through to the caller. Call it once per event, so
// that a failure in one does not stop the next.
void AfterCommit::raise(const std::function<void()> &emitEvent)
{
    try {
        emitEvent();
    } catch (const Error &e) {
        m_errors << e.description();
    }
}

// The list is not emptied, so a second call shows the same box again.
void AfterCommit::report() const
{
    if (m_errors.isEmpty()) return;
    ui::MsgBox(QStringLiteral("数据已保存，但刷新显示时出错：") + m_errors.join(QStringLiteral("\r\n")), ui::mb::Information);
}

namespace {
// The separator is listed so that it appears and disappears with its buttons.
const char *const MoveTools[] = {"first", "previous", "next", "last", "movespt"};
}

void addEditorTools(ui::ToolBands &bands)
{
    bands.addBand(QStringLiteral("tBar"), ui::BandKind::ToolBar);
    struct T { const char *key, *caption, *tip; };
    const T tools[] = {{"new", "新建", "Ctrl+N"},  {"save", "保存", "Ctrl+S"},    {"group", "分类", "Ctrl+A"},
                       {"groupspt", "", ""},         {"first", "首条", "Ctrl+F"},  {"previous", "上条", "Ctrl+P"},
                       {"next", "下条", "Ctrl+N"},   {"last", "末条", "Ctrl+L"},   {"movespt", "", ""},
                       {"exit", "关闭", "ALT+X"}};
    for (const T &t : tools) {
        const QString key = QString::fromLatin1(t.key);
        // Keys ending in "spt" become separators, so a button's key must not end that way.
        const bool sep = key.endsWith(QLatin1String("spt"));
        ui::Tool tool = bands.addTool(QStringLiteral("tBar"), key, QString::fromUtf8(t.caption), {},
                                      sep ? ui::ToolStyle::Separator : ui::ToolStyle::Button);
        tool.setToolTip(QString::fromUtf8(t.tip));
    }
    // Comes after the loop, because the move tools must exist before they can be hidden.
    showMoveTools(bands, false);
}

void showMoveTools(ui::ToolBands &bands, bool shown)
{
    for (const char *k : MoveTools) bands.tool(QLatin1String(k)).setVisible(shown);
}

void enableMoveTools(ui::ToolBands &bands, int current, int count)
{
    // Asks moveTarget, so a button is enabled exactly when pressing it would lead to a record. The
    // separator is skipped, as it would count as leading nowhere.
    for (const char *k : MoveTools)
        if (QLatin1String(k) != QLatin1String("movespt"))
            bands.tool(QLatin1String(k)).setEnabled(moveTarget(QLatin1String(k), current, count) >= 0);
}

// Positions count from 0. At 2 of 5 the moves give 0, 1, 3 and 4; at 0 the first two give -1. With
// a count of 0, `last` is -1 and a current of 0 leads nowhere.
int moveTarget(const QString &tool, int current, int count)
{
    const int last = count - 1;
    if (tool == QLatin1String("first")) return current > 0 ? 0 : -1;
    if (tool == QLatin1String("previous")) return current > 0 ? current - 1 : -1;
    if (tool == QLatin1String("next")) return current < last ? current + 1 : -1;
    if (tool == QLatin1String("last")) return current < last ? last : -1;
    return -1;
}

// Order and duplicates are kept; an entry that does not convert to a number becomes 0.
QList<int> idsOf(const QVariantList &ids)
{
    QList<int> out;
    for (const QVariant &v : ids) out << v.toInt();
    return out;
}

QVariantList variantsOf(const QList<int> &ids)
{
    QVariantList out;
    for (int id : ids) out << id;
    return out;
}

}  // namespace zq::archive
