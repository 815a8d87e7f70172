#include "ui/flexgrid.h"
#include "ui/typededits.h"

#include "core/currency.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "ui/colors.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace zq::ui {

namespace {

constexpr int kDefaultColTwips = 960;   // 64 px at 96 dpi
constexpr int kResizeMarginPx = 3;
constexpr int kButtonPx = 17;
constexpr int kCellPadPx = 3;
constexpr int kDragThresholdPx = 4;

// Text a key press types into a cell: not a control character. Delete comes
// with the text "\x7f", which is one too (it deletes, it is never typed).
bool isTypedText(const QString &text)
{
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

// Key codes the event handlers see (the virtual-key numbering of the windows' code).
namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
              Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              Insert = 45, Delete = 46, F1 = 112, F2 = 113;
}

int shiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int vkFromQt(int key, Qt::KeyboardModifiers m)
{
    const bool pad = m & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return pad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return pad ? 107 : 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return pad ? 109 : 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return pad ? 110 : 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return pad ? 111 : 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

// The Qt key a handler meant when it replaced a key code (navigation keys only).
int qtKeyFromVk(int code)
{
    switch (code) {
    case vk::Back: return Qt::Key_Backspace;
    case vk::Tab: return Qt::Key_Tab;
    case vk::Return: return Qt::Key_Return;
    case vk::Escape: return Qt::Key_Escape;
    case vk::Space: return Qt::Key_Space;
    case vk::Prior: return Qt::Key_PageUp;
    case vk::Next: return Qt::Key_PageDown;
    case vk::End: return Qt::Key_End;
    case vk::Home: return Qt::Key_Home;
    case vk::Left: return Qt::Key_Left;
    case vk::Up: return Qt::Key_Up;
    case vk::Right: return Qt::Key_Right;
    case vk::Down: return Qt::Key_Down;
    case vk::Delete: return Qt::Key_Delete;
    case vk::F2: return Qt::Key_F2;
    default: return 0;
    }
}

// "1,234.50", " -12 ", "1e3" -> number; anything else is no number.
std::optional<double> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> parseBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    if (auto v = parseNumber(t)) return *v != 0;
    return std::nullopt;
}

Qt::Alignment qtAlignment(int code, bool numeric)
{
    if (code < 0 || code > 8) code = numeric ? FlexGrid::AlignRightCenter : FlexGrid::AlignLeftCenter;
    const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return h[code / 3] | v[code % 3];
}

struct CellFormat {
    qint64 back = -1;
    qint64 fore = -1;
    int bold = -1;
    int italic = -1;
    int align = -1;
    int pictureAlign = -1;
    QPixmap picture;
    QVariant data;
};

struct CellRec {
    QString text;
    std::unique_ptr<CellFormat> fmt;
    CellFormat &format()
    {
        if (!fmt) fmt = std::make_unique<CellFormat>();
        return *fmt;
    }
};

struct RowRec {
    std::vector<CellRec> cells;
    int heightTw = -1;      // -1: the default height
    bool hidden = false;
    bool merge = false;
    bool selected = false;  // list-box selection
    QVariant data;
};

struct ColRec {
    QString key;
    int widthTw = -1;
    bool userWidth = false;   // set by the user (a drag, a saved layout): never widened
    bool hidden = false;
    int align = FlexGrid::AlignGeneral;
    int fixedAlign = -1;    // -1: follow the column
    QString format;
    int dataType = FlexGrid::TypeEmpty;
    QString comboList;
    bool sortable = true;
    bool merge = false;
    QVariant data;
};

struct Vis {
    int idx;
    int pos;
    int size;
};

struct Span {
    int r1, c1, r2, c2;
    bool single() const { return r1 == r2 && c1 == c2; }
};

// A combo box that tells the grid when its list opens and closes.
class GridCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown, onCloseUp;
    void showPopup() override
    {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (onCloseUp) onCloseUp();
    }
};

enum class Drag { None, Pending, ResizeCol, ResizeRow, MoveCol, Freeze, Select, HeaderPress };

}  // namespace

struct FlexGrid::Impl {
    FlexGrid *q;
    std::vector<RowRec> rows;
    std::vector<ColRec> cols;
    int fixedRows = 1, fixedCols = 1, frozenCols = 0;
    int row = 1, col = 1, rowSel = 1, colSel = 1;
    int editable = EditNone, selMode = SelectionFree;
    bool allowSelection = true;
    int userResizing = ResizeNone, userFreezing = FreezeNone, explorer = ExplorerNone, mergeMode = MergeNever;
    bool redraw = true;
    bool fitFigures = true, fitDirty = false;
    int rowHeightMinTw = 0;
    qint64 back = 0xFFFFFF, backFixed = 0x8000000F, backSel = 0x8000000D;
    qint64 fore = 0x80000008, foreFixed = 0x80000012, foreSel = 0x8000000E, grid = 0xC0C0C0;
    double dpi = 96;
    QString cellComboList;

    // Editing
    bool editing = false;
    int editRow = -1, editCol = -1;
    QString editOriginal;
    QLineEdit *lineEdit = nullptr;
    GridCombo *combo = nullptr;
    QToolButton *ellipsis = nullptr;
    QWidget *editor = nullptr;            // lineEdit or combo while open
    QLineEdit *editLine = nullptr;        // the line the user types into (none for a fixed list)
    QPointer<QLineEdit> comboLine;        // the editable combo's line we listen to
    bool comboFixed = false;              // a pick list that takes no typed text
    bool quietEdit = false;               // text changed by the grid, not the user
    bool validating = false;
    std::optional<QString> pendingText;   // a check box being toggled
    const QEvent *fromEditor = nullptr;   // a key the open editor left, on its way up
    bool forwarding = false;              // a copy is on its way to the editor
    bool cameBack = false;                // ... and the editor handed it back up

    // A key or composed input that reaches the grid while its editor is
    // open goes to the editor, once. The editor leaves some keys (Shift
    // alone, function keys) to its parents, and the grid is one of them:
    // such a key, whether the editor had it first or was handed it by the
    // grid, goes on to the grid's own parents like any key nobody took,
    // and never back into the editor.
    void forwardToEditor(QEvent *event)
    {
        if (forwarding) {
            cameBack = true;
            event->accept();
            return;
        }
        if (event == fromEditor) {
            fromEditor = nullptr;
            event->ignore();
            return;
        }
        const std::unique_ptr<QEvent> copy(event->clone());
        forwarding = true;
        cameBack = false;
        QCoreApplication::sendEvent(editLine ? static_cast<QWidget *>(editLine) : editor, copy.get());
        forwarding = false;
        event->setAccepted(!cameBack && copy->isAccepted());
    }

    // Mouse
    Drag drag = Drag::None;
    int dragIndex = -1;
    QPoint pressPos;
    int mouseRow = -1, mouseCol = -1;
    int pressRow = -1, pressCol = -1;
    bool pressWasCurrent = false;
    int listAnchor = -1;

    int lastSortCol = -1, lastSortOrder = SortNone;
    int lastTop = 1, lastLeft = 1;

    explicit Impl(FlexGrid *g) : q(g) {}

    // ---------------------------------------------------------------- shape
    int nRows() const { return int(rows.size()); }
    int nCols() const { return int(cols.size()); }
    bool validRow(int r) const { return r >= 0 && r < nRows(); }
    bool validCol(int c) const { return c >= 0 && c < nCols(); }
    void checkCell(int r, int c) const
    {
        if (!validRow(r)) throw Error(381, QStringLiteral("Invalid Row value %1").arg(r));
        if (!validCol(c)) throw Error(381, QStringLiteral("Invalid Col value %1").arg(c));
    }
    void checkRow(int r) const
    {
        if (!validRow(r)) throw Error(381, QStringLiteral("Invalid Row value %1").arg(r));
    }
    void checkCol(int c) const
    {
        if (!validCol(c)) throw Error(381, QStringLiteral("Invalid Col value %1").arg(c));
    }

    RowRec makeRow() const
    {
        RowRec r;
        r.cells.resize(cols.size());
        return r;
    }

    void setRowCount(int n)
    {
        n = std::max(0, n);
        if (editing && editRow >= n) closeEditor();
        if (n < nRows()) {
            rows.erase(rows.begin() + n, rows.end());
        } else {
            // Lists grow a row at a time: a reserve of exactly n would move
            // every row again for each one added (a list of thousands of
            // bills refilled after a blank-out took seconds).
            if (size_t(n) > rows.capacity()) rows.reserve(std::max(size_t(n), rows.capacity() * 2));
            while (nRows() < n) rows.push_back(makeRow());
        }
        fixedRows = std::min(fixedRows, n);
        clampCurrent();
        changed();
    }

    void setColCount(int n)
    {
        n = std::max(0, n);
        if (editing && editCol >= n) closeEditor();
        cols.resize(n);
        for (auto &r : rows) r.cells.resize(n);
        fixedCols = std::min(fixedCols, n);
        frozenCols = std::min(frozenCols, std::max(0, n - fixedCols));
        clampCurrent();
        changed();
    }

    void clampCurrent()
    {
        auto clamp = [](int v, int n) { return n == 0 ? -1 : std::clamp(v, 0, n - 1); };
        row = clamp(row, nRows());
        rowSel = clamp(rowSel, nRows());
        col = clamp(col, nCols());
        colSel = clamp(colSel, nCols());
    }

    // ---------------------------------------------------------------- sizes
    int px(int tw) const { return twipsToPixels(double(tw), dpi); }
    int tw(int pixels) const { return int(std::lround(pixelsToTwips(pixels, dpi))); }
    int defaultRowPx() const { return std::max(px(rowHeightMinTw), q->fontMetrics().height() + 4); }
    int rowPx(int r) const
    {
        const RowRec &rr = rows[r];
        if (rr.hidden) return 0;
        const int min = px(rowHeightMinTw);
        return rr.heightTw >= 0 ? std::max(px(rr.heightTw), min) : defaultRowPx();
    }
    int colPx(int c) const
    {
        const ColRec &cr = cols[c];
        if (cr.hidden) return 0;
        return px(cr.widthTw >= 0 ? cr.widthTw : kDefaultColTwips);
    }
    int fixedRowsPx() const
    {
        int h = 0;
        for (int r = 0; r < fixedRows; ++r) h += rowPx(r);
        return h;
    }
    int leftColsPx() const   // fixed and frozen columns
    {
        int w = 0;
        for (int c = 0; c < fixedCols + frozenCols && c < nCols(); ++c) w += colPx(c);
        return w;
    }
    int firstScrollCol() const { return std::min(fixedCols + frozenCols, nCols()); }
    bool horizontalScrollBarAtStart() const { return q->horizontalScrollBar()->value() <= firstScrollCol(); }
    bool verticalScrollBarAtStart() const { return q->verticalScrollBar()->value() <= fixedRows; }

    int topRow() const { return std::max(q->verticalScrollBar()->value(), fixedRows); }
    int leftCol() const { return std::max(q->horizontalScrollBar()->value(), firstScrollCol()); }

    std::vector<Vis> visibleRows() const
    {
        std::vector<Vis> out;
        const int h = q->viewport()->height();
        int y = 0;
        for (int r = 0; r < fixedRows; ++r) {
            const int s = rowPx(r);
            if (s > 0) out.push_back({r, y, s});
            y += s;
        }
        for (int r = topRow(); r < nRows() && y < h; ++r) {
            const int s = rowPx(r);
            if (s > 0) out.push_back({r, y, s});
            y += s;
        }
        return out;
    }

    std::vector<Vis> visibleCols() const
    {
        std::vector<Vis> out;
        const int w = q->viewport()->width();
        int x = 0;
        const int first = firstScrollCol();
        for (int c = 0; c < first; ++c) {
            const int s = colPx(c);
            if (s > 0) out.push_back({c, x, s});
            x += s;
        }
        for (int c = leftCol(); c < nCols() && x < w; ++c) {
            const int s = colPx(c);
            if (s > 0) out.push_back({c, x, s});
            x += s;
        }
        return out;
    }

    // Left edge of any column in viewport pixels (columns scrolled away lie left of the area).
    int colX(int c) const
    {
        int x = 0;
        const int first = firstScrollCol();
        if (c < first) {
            for (int i = 0; i < c; ++i) x += colPx(i);
            return x;
        }
        x = leftColsPx();
        const int left = leftCol();
        if (c >= left)
            for (int i = left; i < c; ++i) x += colPx(i);
        else
            for (int i = c; i < left; ++i) x -= colPx(i);
        return x;
    }

    int rowY(int r) const
    {
        int y = 0;
        if (r < fixedRows) {
            for (int i = 0; i < r; ++i) y += rowPx(i);
            return y;
        }
        y = fixedRowsPx();
        const int top = topRow();
        if (r >= top)
            for (int i = top; i < r; ++i) y += rowPx(i);
        else
            for (int i = r; i < top; ++i) y -= rowPx(i);
        return y;
    }

    // The last top row (or left col) that still fills the area.
    int maxTopRow() const
    {
        const int avail = q->viewport()->height() - fixedRowsPx();
        int sum = 0;
        int r = nRows() - 1;
        for (; r >= fixedRows; --r) {
            sum += rowPx(r);
            if (sum > avail) break;
        }
        return std::max(fixedRows, r + 1);
    }
    int maxLeftCol() const
    {
        const int avail = q->viewport()->width() - leftColsPx();
        int sum = 0;
        int c = nCols() - 1;
        const int first = firstScrollCol();
        for (; c >= first; --c) {
            sum += colPx(c);
            if (sum > avail) break;
        }
        return std::max(first, c + 1);
    }

    void updateScrollBars()
    {
        QScrollBar *v = q->verticalScrollBar();
        QScrollBar *h = q->horizontalScrollBar();
        const int maxTop = maxTopRow();
        v->setRange(fixedRows, maxTop);
        v->setPageStep(std::max(1, int(visibleRows().size()) - fixedRows));
        v->setSingleStep(1);
        h->setRange(firstScrollCol(), maxLeftCol());
        h->setPageStep(std::max(1, int(visibleCols().size()) - firstScrollCol()));
        h->setSingleStep(1);
    }

    void changed()
    {
        fitDirty = true;
        if (!redraw) return;
        updateScrollBars();
        placeEditor();
        q->viewport()->update();
    }
    void repaint()
    {
        if (redraw) q->viewport()->update();
    }

    // ---------------------------------------------------------------- merging
    bool mergeAllowed(int r, int c) const
    {
        if (mergeMode == MergeNever) return false;
        if (mergeMode == MergeFixedOnly) return r < fixedRows || c < fixedCols;
        return true;
    }
    int colRegion(int c) const { return c < fixedCols ? 0 : (c < fixedCols + frozenCols ? 1 : 2); }
    int rowRegion(int r) const { return r < fixedRows ? 0 : 1; }

    Span hspan(int r, int c) const
    {
        Span s{r, c, r, c};
        if (!rows[r].merge || !mergeAllowed(r, c)) return s;
        const QString &t = rows[r].cells[c].text;
        if (t.isEmpty()) return s;
        const int reg = colRegion(c);
        while (s.c1 > 0 && colRegion(s.c1 - 1) == reg && mergeAllowed(r, s.c1 - 1) && rows[r].cells[s.c1 - 1].text == t)
            --s.c1;
        while (s.c2 + 1 < nCols() && colRegion(s.c2 + 1) == reg && mergeAllowed(r, s.c2 + 1) && rows[r].cells[s.c2 + 1].text == t)
            ++s.c2;
        return s;
    }

    // Cells merge across a row flagged MergeRow; a cell left single that way
    // merges down a column flagged MergeCol (two-level headers).
    Span span(int r, int c) const
    {
        Span s = hspan(r, c);
        if (!s.single() || !cols[c].merge || !mergeAllowed(r, c)) return s;
        const QString &t = rows[r].cells[c].text;
        if (t.isEmpty()) return s;
        const int reg = rowRegion(r);
        auto joins = [&](int rr) {
            return rowRegion(rr) == reg && mergeAllowed(rr, c) && rows[rr].cells[c].text == t && hspan(rr, c).single();
        };
        while (s.r1 > 0 && joins(s.r1 - 1)) --s.r1;
        while (s.r2 + 1 < nRows() && joins(s.r2 + 1)) ++s.r2;
        return s;
    }

    QRect spanRect(const Span &s) const
    {
        int w = 0, h = 0;
        for (int c = s.c1; c <= s.c2; ++c) w += colPx(c);
        for (int r = s.r1; r <= s.r2; ++r) h += rowPx(r);
        return QRect(colX(s.c1), rowY(s.r1), w, h);
    }

    // The part of the viewport a cell may paint in.
    QRect regionClip(int r, int c) const
    {
        const QRect vp = q->viewport()->rect();
        const int fixedW = [&] {
            int w = 0;
            for (int i = 0; i < fixedCols; ++i) w += colPx(i);
            return w;
        }();
        const int leftW = leftColsPx();
        const int fixedH = fixedRowsPx();
        int x1 = 0, x2 = vp.width();
        switch (colRegion(c)) {
        case 0: x2 = fixedW; break;
        case 1: x1 = fixedW; x2 = leftW; break;
        default: x1 = leftW; break;
        }
        int y1 = 0, y2 = vp.height();
        if (rowRegion(r) == 0) y2 = fixedH; else y1 = fixedH;
        return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    }

    QRect cellRect(int r, int c) const
    {
        if (!validRow(r) || !validCol(c) || rows[r].hidden || cols[c].hidden) return {};
        return spanRect(span(r, c)).intersected(regionClip(r, c));
    }

    // ---------------------------------------------------------------- hit test
    // Returns the row/col under a viewport point, -1 when outside.
    std::pair<int, int> hit(QPoint p) const
    {
        int hr = -1, hc = -1;
        for (const Vis &v : visibleRows())
            if (p.y() >= v.pos && p.y() < v.pos + v.size) { hr = v.idx; break; }
        for (const Vis &v : visibleCols())
            if (p.x() >= v.pos && p.x() < v.pos + v.size) { hc = v.idx; break; }
        return {hr, hc};
    }

    // Column whose right edge lies under x (for resizing), -1 when none.
    int colEdgeAt(int x) const
    {
        for (const Vis &v : visibleCols())
            if (std::abs(v.pos + v.size - x) <= kResizeMarginPx) return v.idx;
        return -1;
    }
    int rowEdgeAt(int y) const
    {
        for (const Vis &v : visibleRows())
            if (std::abs(v.pos + v.size - y) <= kResizeMarginPx) return v.idx;
        return -1;
    }

    // ---------------------------------------------------------------- cell text
    bool isBoolCol(int c) const { return validCol(c) && cols[c].dataType == TypeBoolean; }
    bool isCheckCell(int r, int c) const { return r >= fixedRows && c >= fixedCols && isBoolCol(c); }

    bool checked(int r, int c) const { return parseBool(rows[r].cells[c].text).value_or(false); }

    // Text a toggled check box gets: keeps the cell's own spelling.
    QString toggledText(int r, int c) const
    {
        const QString &t = rows[r].cells[c].text.trimmed();
        const bool now = checked(r, c);
        const bool words = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                           || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        if (words) return now ? QStringLiteral("False") : QStringLiteral("True");
        return now ? QStringLiteral("0") : QStringLiteral("-1");
    }

    QString display(int r, int c) const
    {
        const QString &t = rows[r].cells[c].text;
        if (isCheckCell(r, c)) return checked(r, c) ? QStringLiteral("√") : QString();
        if (r < fixedRows || c < fixedCols || t.isEmpty()) return t;
        const QString &f = cols[c].format;
        if (f.isEmpty()) return t;
        return vb::Format(t, f);
    }

    QString comboListFor(int c) const
    {
        if (!cellComboList.isEmpty()) return cellComboList;
        return validCol(c) ? cols[c].comboList : QString();
    }
    bool hasEllipsis(int c) const { return comboListFor(c) == QLatin1String("..."); }

    // ---------------------------------------------------------------- current cell
    bool moveTo(int r, int c, bool user)
    {
        if (!validRow(r) || !validCol(c)) return false;
        if (r == row && c == col) {
            rowSel = r;
            colSel = c;
            if (user) showCell(r, c);
            repaint();
            return true;
        }
        if (editing && !finishEdit(false)) return false;
        bool cancel = false;
        const int oldRow = row, oldCol = col;
        emit q->BeforeRowColChange(oldRow, oldCol, r, c, cancel);
        if (cancel) return false;
        emit q->LeaveCell();
        row = rowSel = r;
        col = colSel = c;
        if (user) showCell(r, c);
        repaint();
        emit q->AfterRowColChange(oldRow, oldCol, r, c);
        emit q->EnterCell();
        return true;
    }

    void setSel(int rs, int cs)
    {
        const int oldR = rowSel, oldC = colSel;
        rowSel = std::clamp(rs, 0, std::max(0, nRows() - 1));
        colSel = std::clamp(cs, 0, std::max(0, nCols() - 1));
        if (oldR != rowSel || oldC != colSel) {
            repaint();
            emit q->AfterSelChange(oldR, oldC, rowSel, colSel);
        }
    }

    bool inSelection(int r, int c) const
    {
        if (r < fixedRows || c < fixedCols) return false;
        if (selMode == SelectionListBox) return rows[r].selected;
        const bool inRows = r >= std::min(row, rowSel) && r <= std::max(row, rowSel);
        const bool inCols = c >= std::min(col, colSel) && c <= std::max(col, colSel);
        switch (selMode) {
        case SelectionByRow: return inRows;
        case SelectionByColumn: return inCols;
        default: return inRows && inCols;
        }
    }

    void showCell(int r, int c)
    {
        if (validRow(r) && r >= fixedRows) {
            updateScrollBars();
            const int avail = q->viewport()->height() - fixedRowsPx();
            if (r < topRow()) {
                q->verticalScrollBar()->setValue(r);
            } else {
                int sum = 0;
                for (int i = topRow(); i <= r; ++i) sum += rowPx(i);
                if (sum > avail) {
                    int top = r, s = rowPx(r);
                    while (top - 1 >= fixedRows && s + rowPx(top - 1) <= avail) s += rowPx(--top);
                    q->verticalScrollBar()->setValue(top);
                }
            }
        }
        if (validCol(c) && c >= firstScrollCol()) {
            updateScrollBars();
            const int avail = q->viewport()->width() - leftColsPx();
            if (c < leftCol()) {
                q->horizontalScrollBar()->setValue(c);
            } else {
                int sum = 0;
                for (int i = leftCol(); i <= c; ++i) sum += colPx(i);
                if (sum > avail) {
                    int left = c, s = colPx(c);
                    while (left - 1 >= firstScrollCol() && s + colPx(left - 1) <= avail) s += colPx(--left);
                    q->horizontalScrollBar()->setValue(left);
                }
            }
        }
    }

    // Next visible row/col from `from` in steps of `dir`, staying in the scrollable area.
    int stepRow(int from, int dir) const
    {
        for (int r = from + dir; r >= fixedRows && r < nRows(); r += dir)
            if (!rows[r].hidden) return r;
        return from;
    }
    int stepCol(int from, int dir) const
    {
        for (int c = from + dir; c >= fixedCols && c < nCols(); c += dir)
            if (!cols[c].hidden) return c;
        return from;
    }
    int firstVisibleCol() const { return stepCol(fixedCols - 1, 1); }
    int lastVisibleCol() const { return stepCol(nCols(), -1); }
    int firstVisibleRow() const { return stepRow(fixedRows - 1, 1); }
    int lastVisibleRow() const { return stepRow(nRows(), -1); }

    void listSelectOnly(int r)
    {
        for (auto &rr : rows) rr.selected = false;
        if (validRow(r) && r >= fixedRows) rows[r].selected = true;
        listAnchor = r;
        repaint();
    }
    void listSelectRange(int a, int b)
    {
        for (auto &rr : rows) rr.selected = false;
        for (int r = std::max(std::min(a, b), fixedRows); r <= std::max(a, b) && r < nRows(); ++r)
            rows[r].selected = true;
        repaint();
    }

    // ---------------------------------------------------------------- editing
    bool cellEditable(int r, int c) const
    {
        return validRow(r) && validCol(c) && r >= fixedRows && c >= fixedCols && !cols[c].hidden && !rows[r].hidden;
    }

    void ensureEditors()
    {
        if (lineEdit) return;
        lineEdit = new QLineEdit(q->viewport());
        lineEdit->setObjectName(QStringLiteral("FlexGridEditor"));
        lineEdit->setFrame(false);
        lineEdit->hide();
        lineEdit->installEventFilter(q);
        QObject::connect(lineEdit, &QLineEdit::textEdited, q, [this] {
            if (!quietEdit) emit q->ChangeEdit();
        });

        combo = new GridCombo(q->viewport());
        combo->setObjectName(QStringLiteral("FlexGridCombo"));
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->hide();
        combo->installEventFilter(q);
        combo->onDropDown = [this] { emit q->ComboDropDown(); };
        combo->onCloseUp = [this] { emit q->ComboCloseUp(); };
        QObject::connect(combo, &QComboBox::currentIndexChanged, q, [this](int) {
            if (editing && editor == combo && !quietEdit) emit q->ChangeEdit();
        });
        // Picking from the open list stores the choice at once.
        QObject::connect(combo, &QComboBox::activated, q, [this](int) {
            if (editing && editor == combo && !quietEdit) finishEdit(false);
        });

        ellipsis = new QToolButton(q->viewport());
        ellipsis->setObjectName(QStringLiteral("FlexGridButton"));
        ellipsis->setText(QStringLiteral("..."));
        ellipsis->setFocusPolicy(Qt::NoFocus);
        ellipsis->hide();
        QObject::connect(ellipsis, &QToolButton::clicked, q, [this] {
            if (editing) emit q->CellButtonClick(editRow, editCol);
        });
    }

    // Opens the editor; `user` when the user asked for it (typing, F2, a click).
    // `typed` is the first character when typing started the edit.
    bool startEdit(bool user, std::optional<int> typed = std::nullopt)
    {
        if (editing) return true;
        const int r = row, c = col;
        if (!cellEditable(r, c)) return false;
        if (isBoolCol(c)) {
            if (user) toggleCheck(r, c);
            return false;
        }
        bool cancel = false;
        emit q->BeforeEdit(r, c, cancel);
        if (cancel) return false;
        // Raised for every opening, from code too: handlers set up the cell's
        // pick list here.
        emit q->StartEdit(r, c, cancel);
        if (cancel) return false;
        if (row != r || col != c || !cellEditable(r, c)) return false;   // a handler moved away
        openEditor(r, c);
        if (typed) typeChar(*typed, true);
        return true;
    }

    void openEditor(int r, int c)
    {
        ensureEditors();
        editing = true;
        editRow = r;
        editCol = c;
        editOriginal = rows[r].cells[c].text;
        const QString list = comboListFor(c);
        quietEdit = true;
        if (!list.isEmpty() && list != QLatin1String("...")) {
            QString items = list;
            const bool typedAllowed = items.startsWith(QLatin1Char('|'));
            if (typedAllowed) items.remove(0, 1);
            combo->clear();
            for (const QString &item : items.split(QLatin1Char('|'))) {
                // "#id;text" carries an id with the shown text.
                if (item.startsWith(QLatin1Char('#')) && item.contains(QLatin1Char(';')))
                    combo->addItem(item.section(QLatin1Char(';'), 1), item.section(QLatin1Char(';'), 0, 0).mid(1));
                else
                    combo->addItem(item);
            }
            combo->setEditable(typedAllowed);
            comboFixed = !typedAllowed;
            if (typedAllowed) {
                combo->lineEdit()->installEventFilter(q);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setCurrentIndex(combo->findText(editOriginal));
                combo->setEditText(editOriginal);
                combo->lineEdit()->selectAll();
                editLine = combo->lineEdit();
                if (comboLine != editLine) {   // the combo makes a new line each time it turns editable
                    comboLine = editLine;
                    QObject::connect(editLine, &QLineEdit::textEdited, q, [this] {
                        if (!quietEdit && editing && editor == combo) emit q->ChangeEdit();
                    });
                }
            } else {
                combo->setCurrentIndex(combo->findText(editOriginal));
                editLine = nullptr;
            }
            editor = combo;
        } else {
            lineEdit->setText(editOriginal);
            lineEdit->selectAll();
            editLine = lineEdit;
            editor = lineEdit;
            comboFixed = false;
        }
        quietEdit = false;
        placeEditor();
        editor->show();
        editor->setFocus(Qt::OtherFocusReason);
        if (list == QLatin1String("...")) ellipsis->show();
        repaint();
    }

    void placeEditor()
    {
        if (!editing || !editor) return;
        QRect rc = cellRect(editRow, editCol);
        if (rc.isEmpty()) rc = QRect(-1000, -1000, 10, 10);   // scrolled away: keep it out of sight
        QRect er = rc.adjusted(0, 0, -1, -1);
        if (hasEllipsis(editCol) && ellipsis) {
            ellipsis->setGeometry(er.right() - kButtonPx + 1, er.top(), kButtonPx, er.height());
            er.setRight(er.right() - kButtonPx);
        }
        if (editor == combo) er.setHeight(std::max(er.height(), combo->minimumSizeHint().height()));
        editor->setGeometry(er);
    }

    QString editorText() const
    {
        if (pendingText) return *pendingText;
        if (!editing) return {};
        if (editor == lineEdit) return lineEdit->text();
        if (!comboFixed) return combo->currentText();
        const int i = combo->currentIndex();
        return i >= 0 ? combo->itemText(i) : editOriginal;
    }

    void closeEditor()
    {
        if (!editing) return;
        editing = false;
        QWidget *e = editor;
        editor = nullptr;
        editLine = nullptr;
        if (e) {
            // The grid keeps the focus on the cell when the editor had it, also
            // as its window's focus while another window is active (a box
            // over it: under a window manager the window is active again
            // only after the box has gone, and Qt would then give the focus
            // to the window's first box), and whenever the cell's own check
            // closed the editor: a refusal, even after a click elsewhere,
            // returns the focus to the cell it names.
            QWidget *windowFocus = q->window()->focusWidget();
            const bool hadFocus = e->hasFocus() || (windowFocus && (windowFocus == e || e->isAncestorOf(windowFocus)));
            e->hide();
            if (hadFocus || validating) q->setFocus(Qt::OtherFocusReason);
        }
        if (ellipsis) ellipsis->hide();
        repaint();
    }

    // Commits (or, with `cancel`, drops) the open edit; false when ValidateEdit refused.
    bool finishEdit(bool cancel)
    {
        if (!editing) return true;
        if (cancel) {
            closeEditor();
            return true;
        }
        if (validating) return false;
        const int r = editRow, c = editCol;
        bool refuse = false;
        validating = true;
        emit q->ValidateEdit(r, c, refuse);
        validating = false;
        if (!editing) return true;   // a handler closed it
        if (refuse) {
            if (editor) editor->setFocus(Qt::OtherFocusReason);
            return false;
        }
        const QString text = editorText();
        closeEditor();
        if (validRow(r) && validCol(c)) rows[r].cells[c].text = text;
        fitDirty = true;   // a typed figure shows whole too
        repaint();
        emit q->AfterEdit(r, c);
        return true;
    }

    void toggleCheck(int r, int c)
    {
        bool cancel = false;
        emit q->BeforeEdit(r, c, cancel);
        if (cancel) return;
        emit q->StartEdit(r, c, cancel);
        if (cancel) return;
        pendingText = toggledText(r, c);
        emit q->ValidateEdit(r, c, cancel);
        const QString text = *pendingText;
        pendingText.reset();
        if (cancel || !validRow(r) || !validCol(c)) return;
        rows[r].cells[c].text = text;
        repaint();
        emit q->AfterEdit(r, c);
    }

    // A character typed into the open editor, after KeyPressEdit had its say.
    void typeChar(int ascii, bool first)
    {
        emit q->KeyPressEdit(editRow, editCol, ascii);
        if (ascii == 0 || !editing) return;
        if (comboFixed) {
            if (ascii < 32) return;
            // Jump to the next item starting with the letter, as a list does.
            const QString ch = QString(QChar(ascii));
            const int n = combo->count();
            const int start = combo->currentIndex();
            for (int k = 1; k <= n; ++k) {
                const int i = (start + k + n) % n;
                if (combo->itemText(i).startsWith(ch, Qt::CaseInsensitive)) {
                    combo->setCurrentIndex(i);   // raises ChangeEdit when it moves
                    break;
                }
            }
            return;
        }
        QLineEdit *le = editLine;
        if (!le) return;
        quietEdit = true;
        if (first) le->clear();
        if (ascii == 8)
            le->backspace();
        else
            le->insert(QString(QChar(char16_t(ascii))));
        quietEdit = false;
        emit q->ChangeEdit();
    }

    // Key handling inside the editor; true when the key was used up.
    bool editorKey(QKeyEvent *e)
    {
        int key = e->key();
        const int shift = shiftState(e->modifiers());
        int code = vkFromQt(key, e->modifiers());
        if (code) {
            const int original = code;
            emit q->KeyDownEdit(editRow, editCol, code, shift);
            if (!editing) return true;
            if (code == 0) return true;
            if (code != original) {
                key = qtKeyFromVk(code);
                if (!key) return true;
                if (key == Qt::Key_Tab && (shift & 1)) key = Qt::Key_Backtab;
            }
        }
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: finishEdit(false); return true;
        case Qt::Key_Escape: finishEdit(true); return true;
        case Qt::Key_Tab:
            if (finishEdit(false)) navigate(Qt::Key_Tab, false);
            return true;
        case Qt::Key_Backtab:
            if (finishEdit(false)) navigate(Qt::Key_Backtab, false);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (editor == combo) return false;   // the list moves its own choice
            if (finishEdit(false)) navigate(key, false);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Arrows leave the cell once the caret stands at that end of the text.
            if (editLine) {
                const int start = editLine->hasSelectedText() ? editLine->selectionStart() : editLine->cursorPosition();
                const int end = editLine->hasSelectedText() ? editLine->selectionEnd() : editLine->cursorPosition();
                const bool atEdge = key == Qt::Key_Left ? start == 0 : end == editLine->text().size();
                if (!atEdge || (e->modifiers() & Qt::ShiftModifier)) return false;
            }
            if (finishEdit(false)) navigate(key, false);
            return true;
        case Qt::Key_Backspace:
            typeChar(8, false);
            return true;
        default: break;
        }
        const QString text = e->text();
        if (isTypedText(text) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (QChar ch : text) typeChar(ch.unicode(), false);
            return true;
        }
        return false;
    }

    // ---------------------------------------------------------------- navigation
    void navigate(int key, bool extend, bool ctrl = false)
    {
        if (nRows() <= fixedRows || nCols() <= fixedCols) return;
        int r = extend ? rowSel : row, c = extend ? colSel : col;
        if (r < fixedRows) r = firstVisibleRow();
        if (c < fixedCols) c = firstVisibleCol();
        const int page = std::max(1, int(visibleRows().size()) - fixedRows - 1);
        switch (key) {
        case Qt::Key_Up: r = stepRow(r, -1); break;
        case Qt::Key_Down: r = stepRow(r, 1); break;
        case Qt::Key_Left: c = stepCol(c, -1); break;
        case Qt::Key_Right: c = stepCol(c, 1); break;
        case Qt::Key_PageUp: for (int i = 0; i < page; ++i) r = stepRow(r, -1); break;
        case Qt::Key_PageDown: for (int i = 0; i < page; ++i) r = stepRow(r, 1); break;
        case Qt::Key_Home:
            c = firstVisibleCol();
            if (ctrl) r = firstVisibleRow();
            break;
        case Qt::Key_End:
            c = lastVisibleCol();
            if (ctrl) r = lastVisibleRow();
            break;
        case Qt::Key_Tab:
            if (c == lastVisibleCol()) {
                if (r == lastVisibleRow()) return;
                r = stepRow(r, 1);
                c = firstVisibleCol();
            } else {
                c = stepCol(c, 1);
            }
            break;
        case Qt::Key_Backtab:
            if (c == firstVisibleCol()) {
                if (r == firstVisibleRow()) return;
                r = stepRow(r, -1);
                c = lastVisibleCol();
            } else {
                c = stepCol(c, -1);
            }
            break;
        default: return;
        }
        if (extend && allowSelection && selMode != SelectionListBox) {
            setSel(r, c);
            showCell(r, c);
            return;
        }
        const bool moved = moveTo(r, c, true);
        if (moved && selMode == SelectionListBox) {
            if (extend && listAnchor >= 0) listSelectRange(listAnchor, r);
            else listSelectOnly(r);
        }
    }

    // ---------------------------------------------------------------- sorting
    static int compareText(const QString &a, const QString &b, int order)
    {
        switch (order) {
        case SortNumericAscending:
        case SortNumericDescending: {
            const double x = parseNumber(a).value_or(0), y = parseNumber(b).value_or(0);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case SortStringNoCaseAscending:
        case SortStringNoCaseDescending: return a.compare(b, Qt::CaseInsensitive);
        case SortStringAscending:
        case SortStringDescending: return a.compare(b, Qt::CaseSensitive);
        default: {
            const auto x = parseNumber(a), y = parseNumber(b);
            if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
            if (x != y && (a.isEmpty() || b.isEmpty())) return a.isEmpty() ? -1 : 1;
            if (x && !y) return -1;   // numbers before words
            if (!x && y) return 1;
            return QString::localeAwareCompare(a.toLower(), b.toLower());
        }
        }
    }

    void sortRows(int order, int c1, int c2)
    {
        if (order <= SortNone || order > SortStringDescending) return;
        if (c2 < 0) c2 = c1;
        if (c1 > c2) std::swap(c1, c2);
        checkCol(c1);
        checkCol(c2);
        if (editing) finishEdit(true);
        const bool desc = order % 2 == 0;
        std::stable_sort(rows.begin() + fixedRows, rows.end(), [&](const RowRec &a, const RowRec &b) {
            for (int c = c1; c <= c2; ++c) {
                const int k = compareText(a.cells[c].text, b.cells[c].text, order);
                if (k != 0) return desc ? k > 0 : k < 0;
            }
            return false;
        });
        changed();
    }

    void headerSort(int c)
    {
        if (!validCol(c) || c < fixedCols || !cols[c].sortable) return;
        int order = (lastSortCol == c && lastSortOrder == SortGenericAscending) ? SortGenericDescending
                                                                                : SortGenericAscending;
        emit q->BeforeSort(c, order);
        if (order == SortNone) return;
        sortRows(order, c, c);
        lastSortCol = c;
        lastSortOrder = order;
        emit q->AfterSort(c, order);
    }

    void moveColumn(int from, int to)
    {
        checkCol(from);
        checkCol(to);
        if (from == to) return;
        if (editing) finishEdit(true);
        auto rotate = [&](auto &v) {
            if (from < to)
                std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
            else
                std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
        };
        rotate(cols);
        for (auto &r : rows) rotate(r.cells);
        if (lastSortCol == from) lastSortCol = to;
        changed();
    }

    // ---------------------------------------------------------------- painting
    void paintCell(QPainter &p, int r, int c, const QRect &rc, const QRect &clip)
    {
        const bool fixed = r < fixedRows || c < fixedCols;
        const CellRec &cell = rows[r].cells[c];
        const CellFormat *f = cell.fmt.get();
        const bool current = r == row && c == col && !fixed;
        const bool selected = inSelection(r, c)
                              && !(current && selMode == SelectionFree && row == rowSel && col == colSel);
        qint64 bg = fixed ? backFixed : back;
        qint64 fg = fixed ? foreFixed : fore;
        if (f && f->back != -1) bg = f->back;
        if (f && f->fore != -1) fg = f->fore;
        if (selected) {
            bg = backSel;
            fg = foreSel;
        }
        p.save();
        p.setClipRect(clip);
        p.fillRect(rc, colorFromBgr(bg));

        QRect inner = rc.adjusted(kCellPadPx, 0, -kCellPadPx - 1, -1);
        if (isCheckCell(r, c)) {
            QStyleOptionButton opt;
            opt.initFrom(q);
            const int s = std::min(13, rc.height() - 2);
            opt.rect = QRect(rc.center().x() - s / 2, rc.center().y() - s / 2, s, s);
            opt.state = QStyle::State_Enabled | (checked(r, c) ? QStyle::State_On : QStyle::State_Off);
            q->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, q);
        } else {
            if (f && !f->picture.isNull()) {
                const QPixmap &pm = f->picture;
                const QSize sz = pm.size().scaled(inner.size(), Qt::KeepAspectRatio).boundedTo(pm.size());
                const Qt::Alignment pa = qtAlignment(f->pictureAlign >= 0 ? f->pictureAlign : AlignLeftCenter, false);
                const QRect pr = QStyle::alignedRect(Qt::LeftToRight, pa, sz, inner);
                p.drawPixmap(pr, pm);
                if (!(pa & Qt::AlignHCenter) && !(pa & Qt::AlignRight)) inner.setLeft(pr.right() + 3);
            }
            QFont font = q->font();
            if (f && f->bold != -1) font.setBold(f->bold != 0);
            if (f && f->italic != -1) font.setItalic(f->italic != 0);
            p.setFont(font);
            p.setPen(colorFromBgr(fg));
            const QString text = display(r, c);
            int code = cols[c].align;
            if (r < fixedRows && cols[c].fixedAlign >= 0) code = cols[c].fixedAlign;
            if (f && f->align >= 0) code = f->align;
            const bool numeric = code == AlignGeneral && parseNumber(text).has_value();
            p.drawText(inner, int(qtAlignment(code, numeric)) | Qt::TextSingleLine, text);
            if (r < fixedRows && c == lastSortCol && r == fixedRows - 1 && (explorer & ExplorerSort)) {
                // A small arrow for the sorted column.
                const int cx = rc.right() - 8, cy = rc.center().y();
                QPolygon tri;
                if (lastSortOrder % 2 == 1)
                    tri << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
                else
                    tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
                p.setBrush(colorFromBgr(fg));
                p.setPen(Qt::NoPen);
                p.drawPolygon(tri);
            }
        }
        if (current && editable != EditNone && !editing && hasEllipsis(c)) {
            QStyleOptionButton opt;
            opt.initFrom(q);
            opt.rect = QRect(rc.right() - kButtonPx, rc.top(), kButtonPx, rc.height() - 1);
            opt.text = QStringLiteral("...");
            q->style()->drawControl(QStyle::CE_PushButton, &opt, &p, q);
        }
        // Grid lines on the right and bottom edges.
        p.setPen(fixed ? colorFromBgr(0x808080) : colorFromBgr(grid));
        p.drawLine(rc.topRight(), rc.bottomRight());
        p.drawLine(rc.bottomLeft(), rc.bottomRight());
        if (current && !editing && q->hasFocus()) {
            QPen pen(colorFromBgr(fore));
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(rc.adjusted(1, 1, -2, -2));
        }
        p.restore();
    }

    // Figures (amounts, quantities, dates, bill numbers: text of digits and
    // Latin signs) and headings show whole: a column is widened to its
    // widest one unless the user gave it its width. A heading spread over
    // several columns is left to them.
    static bool figureLike(const QString &t)
    {
        if (t.isEmpty() || t.size() > 40) return false;
        bool digit = false;
        for (const QChar ch : t) {
            const char16_t u = ch.unicode();
            if (u >= u'0' && u <= u'9') digit = true;
            else if (u >= 0x80) return false;
        }
        return digit;
    }
    void fitFigureColumns()
    {
        fitDirty = false;
        if (!fitFigures) return;
        QFont bold = q->font();
        bold.setBold(true);
        const QFontMetrics fmb(bold);
        bool widened = false;
        for (int c = 0; c < nCols(); ++c) {
            ColRec &col = cols[size_t(c)];
            if (col.hidden || col.userWidth || col.widthTw == 0) continue;
            int widestPx = 0;
            QString widest;
            for (int r = 0; r < nRows(); ++r) {
                if (rows[size_t(r)].hidden) continue;
                if (r < fixedRows) {
                    if (!hspan(r, c).single()) continue;
                    for (const QString &line : display(r, c).split(QLatin1Char('\n')))
                        widestPx = std::max(widestPx, fmb.horizontalAdvance(line));
                    continue;
                }
                if (isBoolCol(c)) continue;
                const QString t = display(r, c);
                if (t.size() > widest.size() && figureLike(t)) widest = t;
            }
            widestPx = std::max(widestPx, widest.isEmpty() ? 0 : fmb.horizontalAdvance(widest));
            if (widestPx == 0) continue;
            const int need = tw(widestPx + 2 * kCellPadPx + 6);
            const int now = col.widthTw >= 0 ? col.widthTw : kDefaultColTwips;
            if (need > now) {
                col.widthTw = need;
                widened = true;
            }
        }
        if (widened) {
            updateScrollBars();
            placeEditor();
        }
    }

    void paint(QPaintEvent *)
    {
        QPainter p(q->viewport());
        p.fillRect(q->viewport()->rect(), q->palette().color(QPalette::Window));
        const auto vr = visibleRows();
        const auto vc = visibleCols();
        QSet<qint64> done;
        for (const Vis &R : vr) {
            for (const Vis &C : vc) {
                const QRect clip = regionClip(R.idx, C.idx);
                const Span s = (mergeMode != MergeNever) ? span(R.idx, C.idx) : Span{R.idx, C.idx, R.idx, C.idx};
                if (s.single()) {
                    paintCell(p, R.idx, C.idx, QRect(C.pos, R.pos, C.size, R.size), clip);
                    continue;
                }
                const qint64 key = (qint64(s.r1) << 32) | quint32(s.c1);
                if (done.contains(key)) continue;
                done.insert(key);
                paintCell(p, s.r1, s.c1, spanRect(s), clip);
            }
        }
        if (drag == Drag::Freeze || drag == Drag::MoveCol) {
            p.setPen(QPen(Qt::black, 2));
            const int x = q->viewport()->mapFromGlobal(QCursor::pos()).x();
            p.drawLine(x, 0, x, q->viewport()->height());
        }
    }
};

// ======================================================================== FlexGrid

FlexGrid::FlexGrid(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<Impl>(this))
{
    watchPresses();
    d->dpi = screenDpi();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled);
    d->fixedRows = d->fixedCols = 0;
    d->setColCount(10);
    d->setRowCount(50);
    d->fixedRows = d->fixedCols = 1;
    d->row = d->rowSel = 1;
    d->col = d->colSel = 1;
    d->lastTop = d->topRow();
    d->lastLeft = d->leftCol();
    d->changed();
}

FlexGrid::~FlexGrid() = default;

// ---------------------------------------------------------------- shape

int FlexGrid::Rows() const { return d->nRows(); }
void FlexGrid::setRows(int rows) { d->setRowCount(rows); }
int FlexGrid::Cols() const { return d->nCols(); }
void FlexGrid::setCols(int cols) { d->setColCount(cols); }
int FlexGrid::FixedRows() const { return d->fixedRows; }
static void scrollBarToMinimum(QScrollBar *bar, int minimum)
{
    if (bar->minimum() > minimum) bar->setMinimum(minimum);
    bar->setValue(minimum);
}

void FlexGrid::setFixedRows(int n)
{
    n = std::max(0, n);
    if (n > d->nRows()) d->setRowCount(n);
    // A grid scrolled to its first row stays there when the fixed rows change.
    const bool atTop = d->verticalScrollBarAtStart();
    d->fixedRows = n;
    if (d->row < n && d->nRows() > n) d->row = d->rowSel = n;
    d->changed();
    if (atTop) scrollBarToMinimum(verticalScrollBar(), d->fixedRows);
}
int FlexGrid::FixedCols() const { return d->fixedCols; }
void FlexGrid::setFixedCols(int n)
{
    n = std::max(0, n);
    if (n > d->nCols()) d->setColCount(n);
    // A grid scrolled to its first column stays there when the fixed columns change.
    const bool atStart = d->horizontalScrollBarAtStart();
    d->fixedCols = n;
    d->frozenCols = std::min(d->frozenCols, d->nCols() - n);
    if (d->col < n && d->nCols() > n) d->col = d->colSel = n;
    d->changed();
    if (atStart) scrollBarToMinimum(horizontalScrollBar(), d->firstScrollCol());
}
int FlexGrid::FrozenCols() const { return d->frozenCols; }
void FlexGrid::setFrozenCols(int n)
{
    d->frozenCols = std::clamp(n, 0, std::max(0, d->nCols() - d->fixedCols));
    d->changed();
}

// ---------------------------------------------------------------- cell contents

QString FlexGrid::TextMatrix(int row, int col) const
{
    d->checkCell(row, col);
    return d->rows[row].cells[col].text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    d->checkCell(row, col);
    d->rows[row].cells[col].text = text;
    if (d->rows[row].merge || d->cols[col].merge || row < d->fixedRows) {
        d->changed();   // merged spans and header sizes may change
    } else {
        d->fitDirty = true;   // a figure written after the first paint shows whole as well
        d->repaint();
    }
}

double FlexGrid::ValueMatrix(int row, int col) const
{
    d->checkCell(row, col);
    if (d->isCheckCell(row, col)) return d->checked(row, col) ? -1 : 0;
    return parseNumber(d->rows[row].cells[col].text).value_or(0);
}

Currency FlexGrid::ValueMatrixCurrency(int row, int col) const
{
    d->checkCell(row, col);
    if (d->isCheckCell(row, col)) return d->checked(row, col) ? Currency(-1) : Currency(0);
    return Currency::parse(d->rows[row].cells[col].text.trimmed()).value_or(Currency());
}

Decimal6 FlexGrid::ValueMatrixDecimal6(int row, int col) const
{
    d->checkCell(row, col);
    if (d->isCheckCell(row, col)) return d->checked(row, col) ? Decimal6(-1) : Decimal6(0);
    return Decimal6::parse(d->rows[row].cells[col].text.trimmed()).value_or(Decimal6());
}

QString FlexGrid::displayText(int row, int col) const
{
    d->checkCell(row, col);
    return d->display(row, col);
}

QString FlexGrid::Text() const
{
    return d->validRow(d->row) && d->validCol(d->col) ? d->rows[d->row].cells[d->col].text : QString();
}

void FlexGrid::setText(const QString &text)
{
    if (d->validRow(d->row) && d->validCol(d->col)) setTextMatrix(d->row, d->col, text);
}

QVariant FlexGrid::RowData(int row) const
{
    d->checkRow(row);
    return d->rows[row].data;
}
void FlexGrid::setRowData(int row, const QVariant &data)
{
    d->checkRow(row);
    d->rows[row].data = data;
}
QVariant FlexGrid::ColData(int col) const
{
    d->checkCol(col);
    return d->cols[col].data;
}
void FlexGrid::setColData(int col, const QVariant &data)
{
    d->checkCol(col);
    d->cols[col].data = data;
}

void FlexGrid::AddItem(const QString &item, int row)
{
    RowRec rec = d->makeRow();
    const QStringList parts = item.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < d->nCols(); ++c) rec.cells[c].text = parts[c];
    if (row < 0 || row >= d->nRows()) {
        d->rows.push_back(std::move(rec));
    } else {
        if (d->editing && d->editRow >= row) d->closeEditor();
        d->rows.insert(d->rows.begin() + row, std::move(rec));
    }
    if (d->row < 0) d->clampCurrent();
    d->changed();
}

void FlexGrid::RemoveItem(int row)
{
    d->checkRow(row);
    if (d->editing && d->editRow >= row) d->closeEditor();
    d->rows.erase(d->rows.begin() + row);
    d->fixedRows = std::min(d->fixedRows, d->nRows());
    d->clampCurrent();
    d->changed();
}

void FlexGrid::Clear(int where)
{
    if (d->editing) d->closeEditor();
    int r1 = 0, c1 = 0, r2 = d->nRows() - 1, c2 = d->nCols() - 1;
    if (where == ClearScrollable) {
        r1 = d->fixedRows;
        c1 = d->fixedCols;
    } else if (where == ClearSelection) {
        r1 = std::min(d->row, d->rowSel);
        r2 = std::max(d->row, d->rowSel);
        c1 = std::min(d->col, d->colSel);
        c2 = std::max(d->col, d->colSel);
    }
    for (int r = std::max(0, r1); r <= r2; ++r)
        for (int c = std::max(0, c1); c <= c2; ++c) {
            d->rows[r].cells[c].text.clear();
            d->rows[r].cells[c].fmt.reset();
        }
    d->changed();
}

int FlexGrid::FindRow(const QString &text, int startRow, int col, bool caseSensitive, bool fullMatch) const
{
    if (startRow < 0) startRow = d->fixedRows;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int r = startRow; r < d->nRows(); ++r) {
        // Column -1 looks in the rows' own data.
        const QString v = col < 0 ? d->rows[r].data.toString() : d->rows[r].cells[d->validCol(col) ? col : 0].text;
        if (fullMatch ? v.compare(text, cs) == 0 : v.startsWith(text, cs)) return r;
    }
    return -1;
}

// ---------------------------------------------------------------- columns

QString FlexGrid::ColKey(int col) const
{
    d->checkCol(col);
    return d->cols[col].key;
}
void FlexGrid::setColKey(int col, const QString &key)
{
    d->checkCol(col);
    d->cols[col].key = key;
}
int FlexGrid::ColIndex(const QString &key) const
{
    // Keys compare a character at a time without case, so only keys of the
    // same length can match: the length first, since a sale's lines ask for
    // their columns at every settle.
    for (int c = 0; c < d->nCols(); ++c) {
        const QString &k = d->cols[c].key;
        if (k.size() == key.size() && !k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) return c;
    }
    return -1;
}

int FlexGrid::ColWidth(int col) const
{
    d->checkCol(col);
    const int w = d->cols[col].widthTw;
    return w >= 0 ? w : kDefaultColTwips;
}
void FlexGrid::setColWidth(int col, int twips)
{
    twips = std::max(-1, twips);
    if (col == -1) {
        for (auto &c : d->cols) c.widthTw = twips;
    } else {
        d->checkCol(col);
        d->cols[col].widthTw = twips;
    }
    d->changed();
}

bool FlexGrid::ColHidden(int col) const
{
    d->checkCol(col);
    return d->cols[col].hidden;
}
void FlexGrid::setColHidden(int col, bool hidden)
{
    if (col == -1) {
        for (auto &c : d->cols) c.hidden = hidden;
    } else {
        d->checkCol(col);
        d->cols[col].hidden = hidden;
    }
    if (d->editing && d->cols[d->editCol].hidden) d->finishEdit(true);
    d->changed();
}

int FlexGrid::ColAlignment(int col) const
{
    d->checkCol(col);
    return d->cols[col].align;
}
void FlexGrid::setColAlignment(int col, int alignment)
{
    if (col == -1) {
        for (auto &c : d->cols) c.align = alignment;
    } else {
        d->checkCol(col);
        d->cols[col].align = alignment;
    }
    d->repaint();
}
int FlexGrid::FixedAlignment(int col) const
{
    d->checkCol(col);
    return d->cols[col].fixedAlign >= 0 ? d->cols[col].fixedAlign : d->cols[col].align;
}
void FlexGrid::setFixedAlignment(int col, int alignment)
{
    if (col == -1) {
        for (auto &c : d->cols) c.fixedAlign = alignment;
    } else {
        d->checkCol(col);
        d->cols[col].fixedAlign = alignment;
    }
    d->repaint();
}

QString FlexGrid::ColFormat(int col) const
{
    d->checkCol(col);
    return d->cols[col].format;
}
void FlexGrid::setColFormat(int col, const QString &format)
{
    d->checkCol(col);
    d->cols[col].format = format;
    d->repaint();
}
int FlexGrid::ColDataType(int col) const
{
    d->checkCol(col);
    return d->cols[col].dataType;
}
void FlexGrid::setColDataType(int col, int type)
{
    d->checkCol(col);
    d->cols[col].dataType = type;
    d->repaint();
}
QString FlexGrid::ColComboList(int col) const
{
    d->checkCol(col);
    return d->cols[col].comboList;
}
void FlexGrid::setColComboList(int col, const QString &list)
{
    d->checkCol(col);
    d->cols[col].comboList = list;
    d->repaint();
}
bool FlexGrid::ColSort(int col) const
{
    d->checkCol(col);
    return d->cols[col].sortable;
}
void FlexGrid::setColSort(int col, bool sortable)
{
    d->checkCol(col);
    d->cols[col].sortable = sortable;
}
bool FlexGrid::MergeCol(int col) const
{
    d->checkCol(col);
    return d->cols[col].merge;
}
void FlexGrid::setMergeCol(int col, bool merge)
{
    if (col == -1) {
        for (auto &c : d->cols) c.merge = merge;
    } else {
        d->checkCol(col);
        d->cols[col].merge = merge;
    }
    d->repaint();
}

void FlexGrid::ColPosition(int col, int position) { d->moveColumn(col, position); }

void FlexGrid::AutoSize(int col1, int col2)
{
    if (col2 < 0) col2 = col1;
    if (col1 > col2) std::swap(col1, col2);
    d->checkCol(col1);
    d->checkCol(col2);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font()), fmb(bold);
    for (int c = col1; c <= col2; ++c) {
        int w = d->isBoolCol(c) ? 20 : 8;
        for (int r = 0; r < d->nRows(); ++r) {
            if (d->rows[r].hidden) continue;
            const CellFormat *f = d->rows[r].cells[c].fmt.get();
            const QFontMetrics &m = (f && f->bold == 1) ? fmb : fm;
            int cw = m.horizontalAdvance(d->display(r, c)) + 2 * kCellPadPx + 4;
            if (f && !f->picture.isNull()) cw += f->picture.width() + 3;
            w = std::max(w, cw);
        }
        d->cols[c].widthTw = d->tw(w);
    }
    d->changed();
}

QString FlexGrid::ComboList() const { return d->cellComboList; }
void FlexGrid::setComboList(const QString &list)
{
    d->cellComboList = list;
    d->repaint();
}

// ---------------------------------------------------------------- rows

bool FlexGrid::RowHidden(int row) const
{
    d->checkRow(row);
    return d->rows[row].hidden;
}
void FlexGrid::setRowHidden(int row, bool hidden)
{
    if (row == -1) {
        for (auto &r : d->rows) r.hidden = hidden;
    } else {
        d->checkRow(row);
        d->rows[row].hidden = hidden;
    }
    if (d->editing && d->rows[d->editRow].hidden) d->finishEdit(true);
    d->changed();
}
int FlexGrid::RowHeight(int row) const
{
    d->checkRow(row);
    const int h = d->rows[row].heightTw;
    return std::max(h >= 0 ? h : d->tw(d->defaultRowPx()), d->rowHeightMinTw);
}
void FlexGrid::setRowHeight(int row, int twips)
{
    twips = std::max(-1, twips);
    if (row == -1) {
        for (auto &r : d->rows) r.heightTw = twips;
    } else {
        d->checkRow(row);
        d->rows[row].heightTw = twips;
    }
    d->changed();
}
int FlexGrid::RowHeightMin() const { return d->rowHeightMinTw; }
void FlexGrid::setRowHeightMin(int twips)
{
    d->rowHeightMinTw = std::max(0, twips);
    d->changed();
}
bool FlexGrid::MergeRow(int row) const
{
    d->checkRow(row);
    return d->rows[row].merge;
}
void FlexGrid::setMergeRow(int row, bool merge)
{
    if (row == -1) {
        for (auto &r : d->rows) r.merge = merge;
    } else {
        d->checkRow(row);
        d->rows[row].merge = merge;
    }
    d->repaint();
}
int FlexGrid::MergeCells() const { return d->mergeMode; }
void FlexGrid::setMergeCells(int mode)
{
    d->mergeMode = mode;
    d->repaint();
}

// ---------------------------------------------------------------- cell formatting

void FlexGrid::setCellProperty(int prop, int row1, int col1, int row2, int col2, const QVariant &value)
{
    if (row2 < 0) row2 = row1;
    if (col2 < 0) col2 = col1;
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    d->checkCell(row1, col1);
    d->checkCell(row2, col2);
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            CellRec &cell = d->rows[r].cells[c];
            switch (prop) {
            case PropText:
            case PropTextDisplay:
            case PropValue: cell.text = value.toString(); break;
            case PropData: cell.format().data = value; break;
            case PropBackColor: cell.format().back = value.isValid() ? value.toLongLong() : -1; break;
            case PropForeColor: cell.format().fore = value.isValid() ? value.toLongLong() : -1; break;
            case PropFontBold: cell.format().bold = value.isValid() ? int(value.toBool()) : -1; break;
            case PropFontItalic: cell.format().italic = value.isValid() ? int(value.toBool()) : -1; break;
            case PropAlignment: cell.format().align = value.isValid() ? value.toInt() : -1; break;
            case PropPicture: cell.format().picture = value.value<QPixmap>(); break;
            case PropPictureAlignment: cell.format().pictureAlign = value.isValid() ? value.toInt() : -1; break;
            case PropChecked: {
                const bool on = value.toInt() == Checked || value.toInt() == -1 || value.toBool();
                cell.text = on ? QStringLiteral("-1") : QStringLiteral("0");
                break;
            }
            default: throw Error(380, QStringLiteral("Invalid cell property %1").arg(prop));
            }
        }
    }
    if (prop == PropText || prop == PropValue || prop == PropTextDisplay) d->changed(); else d->repaint();
}

QVariant FlexGrid::cellProperty(int prop, int row, int col) const
{
    d->checkCell(row, col);
    const CellRec &cell = d->rows[row].cells[col];
    const CellFormat *f = cell.fmt.get();
    const bool fixed = row < d->fixedRows || col < d->fixedCols;
    switch (prop) {
    case PropText: return cell.text;
    case PropTextDisplay: return d->display(row, col);
    case PropValue: return ValueMatrix(row, col);
    case PropData: return f ? f->data : QVariant();
    case PropBackColor: return (f && f->back != -1) ? f->back : (fixed ? d->backFixed : d->back);
    case PropForeColor: return (f && f->fore != -1) ? f->fore : (fixed ? d->foreFixed : d->fore);
    case PropFontBold: return (f && f->bold != -1) ? f->bold != 0 : font().bold();
    case PropFontItalic: return (f && f->italic != -1) ? f->italic != 0 : font().italic();
    case PropAlignment: return (f && f->align >= 0) ? f->align : d->cols[col].align;
    case PropPicture: return f ? QVariant::fromValue(f->picture) : QVariant();
    case PropPictureAlignment: return (f && f->pictureAlign >= 0) ? f->pictureAlign : int(AlignLeftCenter);
    case PropChecked: return d->checked(row, col) ? int(Checked) : int(Unchecked);
    default: throw Error(380, QStringLiteral("Invalid cell property %1").arg(prop));
    }
}

void FlexGrid::setCellBackColor(int row1, int col1, int row2, int col2, qint64 bgr)
{
    setCellProperty(PropBackColor, row1, col1, row2, col2, bgr);
}
void FlexGrid::setCellForeColor(int row1, int col1, int row2, int col2, qint64 bgr)
{
    setCellProperty(PropForeColor, row1, col1, row2, col2, bgr);
}
void FlexGrid::setCellFontBold(int row1, int col1, int row2, int col2, bool bold)
{
    setCellProperty(PropFontBold, row1, col1, row2, col2, bold);
}
void FlexGrid::setCellAlignment(int row1, int col1, int row2, int col2, int alignment)
{
    setCellProperty(PropAlignment, row1, col1, row2, col2, alignment);
}
void FlexGrid::setCellPicture(int row1, int col1, int row2, int col2, const QPixmap &picture)
{
    setCellProperty(PropPicture, row1, col1, row2, col2, QVariant::fromValue(picture));
}
bool FlexGrid::CellChecked(int row, int col) const
{
    d->checkCell(row, col);
    return d->checked(row, col);
}
void FlexGrid::setCellChecked(int row, int col, bool checked)
{
    setCellProperty(PropChecked, row, col, row, col, checked ? int(Checked) : int(Unchecked));
}

// ---------------------------------------------------------------- look

qint64 FlexGrid::BackColor() const { return d->back; }
void FlexGrid::setBackColor(qint64 bgr) { d->back = bgr; d->repaint(); }
qint64 FlexGrid::BackColorFixed() const { return d->backFixed; }
void FlexGrid::setBackColorFixed(qint64 bgr) { d->backFixed = bgr; d->repaint(); }
qint64 FlexGrid::BackColorSel() const { return d->backSel; }
void FlexGrid::setBackColorSel(qint64 bgr) { d->backSel = bgr; d->repaint(); }
qint64 FlexGrid::ForeColor() const { return d->fore; }
void FlexGrid::setForeColor(qint64 bgr) { d->fore = bgr; d->repaint(); }
qint64 FlexGrid::ForeColorFixed() const { return d->foreFixed; }
void FlexGrid::setForeColorFixed(qint64 bgr) { d->foreFixed = bgr; d->repaint(); }
qint64 FlexGrid::ForeColorSel() const { return d->foreSel; }
void FlexGrid::setForeColorSel(qint64 bgr) { d->foreSel = bgr; d->repaint(); }
qint64 FlexGrid::GridColor() const { return d->grid; }
void FlexGrid::setGridColor(qint64 bgr) { d->grid = bgr; d->repaint(); }

QString FlexGrid::FontName() const { return font().family(); }
void FlexGrid::setFontName(const QString &name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
    d->changed();
}
double FlexGrid::FontSize() const { return font().pointSizeF(); }
void FlexGrid::setFontSize(double points)
{
    if (points <= 0) return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    d->changed();
}
bool FlexGrid::FontBold() const { return font().bold(); }
void FlexGrid::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    d->changed();
}

bool FlexGrid::Redraw() const { return d->redraw; }
void FlexGrid::setRedraw(bool on)
{
    if (d->redraw == on) return;
    d->redraw = on;
    if (on) d->changed();
}

// ---------------------------------------------------------------- current cell and selection

int FlexGrid::Row() const { return d->row; }
void FlexGrid::setRow(int row)
{
    d->checkRow(row);
    d->moveTo(row, d->col, false);
}
int FlexGrid::Col() const { return d->col; }
void FlexGrid::setCol(int col)
{
    d->checkCol(col);
    d->moveTo(d->row, col, false);
}
int FlexGrid::RowSel() const { return d->rowSel; }
void FlexGrid::setRowSel(int row)
{
    d->checkRow(row);
    d->setSel(row, d->colSel);
}
int FlexGrid::ColSel() const { return d->colSel; }
void FlexGrid::setColSel(int col)
{
    d->checkCol(col);
    d->setSel(d->rowSel, col);
}

void FlexGrid::Select(int row, int col, int row2, int col2)
{
    d->checkCell(row, col);
    if (!d->moveTo(row, col, false)) return;
    d->setSel(row2 < 0 ? row : row2, col2 < 0 ? col : col2);
}

void FlexGrid::ShowCell(int row, int col)
{
    d->checkCell(row, col);
    d->showCell(row, col);
}

int FlexGrid::TopRow() const { return d->topRow(); }
void FlexGrid::setTopRow(int row)
{
    d->updateScrollBars();
    verticalScrollBar()->setValue(row);
}
int FlexGrid::LeftCol() const { return d->leftCol(); }
void FlexGrid::setLeftCol(int col)
{
    d->updateScrollBars();
    horizontalScrollBar()->setValue(col);
}
int FlexGrid::BottomRow() const
{
    const auto v = d->visibleRows();
    return v.empty() ? -1 : v.back().idx;
}
int FlexGrid::RightCol() const
{
    const auto v = d->visibleCols();
    return v.empty() ? -1 : v.back().idx;
}

int FlexGrid::SelectionMode() const { return d->selMode; }
void FlexGrid::setSelectionMode(int mode)
{
    d->selMode = mode;
    d->repaint();
}
bool FlexGrid::AllowSelection() const { return d->allowSelection; }
void FlexGrid::setAllowSelection(bool allow) { d->allowSelection = allow; }

int FlexGrid::SelectedRows() const
{
    if (d->selMode == SelectionListBox)
        return int(std::count_if(d->rows.begin(), d->rows.end(), [](const RowRec &r) { return r.selected; }));
    if (d->row < 0) return 0;
    return std::abs(d->rowSel - d->row) + 1;
}
int FlexGrid::SelectedRow(int index) const
{
    if (d->selMode == SelectionListBox) {
        for (int r = 0; r < d->nRows(); ++r)
            if (d->rows[r].selected && index-- == 0) return r;
        return -1;
    }
    const int n = SelectedRows();
    return index >= 0 && index < n ? std::min(d->row, d->rowSel) + index : -1;
}
bool FlexGrid::IsSelected(int row) const
{
    d->checkRow(row);
    if (d->selMode == SelectionListBox) return d->rows[row].selected;
    return row >= std::min(d->row, d->rowSel) && row <= std::max(d->row, d->rowSel);
}
void FlexGrid::setIsSelected(int row, bool selected)
{
    d->checkRow(row);
    d->rows[row].selected = selected;
    d->repaint();
}

int FlexGrid::CellLeft() const
{
    d->showCell(d->row, d->col);
    return d->tw(d->cellRect(d->row, d->col).left() + viewport()->x());
}
int FlexGrid::CellTop() const
{
    d->showCell(d->row, d->col);
    return d->tw(d->cellRect(d->row, d->col).top() + viewport()->y());
}
int FlexGrid::CellWidth() const
{
    d->showCell(d->row, d->col);
    return d->tw(d->cellRect(d->row, d->col).width());
}
int FlexGrid::CellHeight() const
{
    d->showCell(d->row, d->col);
    return d->tw(d->cellRect(d->row, d->col).height());
}
int FlexGrid::MouseRow() const { return d->mouseRow; }
int FlexGrid::MouseCol() const { return d->mouseCol; }

QRect FlexGrid::cellRectPx(int row, int col) const { return d->cellRect(row, col); }

bool FlexGrid::placeOverCell(QWidget *w, int row, int col) const
{
    const QRect cell = cellRectPx(row, col);
    if (cell.isEmpty()) {
        w->hide();
        return false;
    }
    w->setGeometry(cell);
    w->show();
    w->raise();
    return true;
}

// ---------------------------------------------------------------- interaction settings

int FlexGrid::Editable() const { return d->editable; }
void FlexGrid::setEditable(int mode)
{
    d->editable = mode;
    // Switching editing off stores what the open editor holds.
    if (mode == EditNone && d->editing && !d->finishEdit(false)) d->finishEdit(true);
    d->repaint();
}
int FlexGrid::AllowUserResizing() const { return d->userResizing; }
void FlexGrid::setAllowUserResizing(int mode) { d->userResizing = mode; }
int FlexGrid::AllowUserFreezing() const { return d->userFreezing; }
void FlexGrid::setAllowUserFreezing(int mode) { d->userFreezing = mode; }
int FlexGrid::ExplorerBar() const { return d->explorer; }
void FlexGrid::setExplorerBar(int mode)
{
    d->explorer = mode;
    d->repaint();
}

void FlexGrid::Sort(int order, int col1, int col2) { d->sortRows(order, col1, col2); }

// ---------------------------------------------------------------- editing

void FlexGrid::EditCell() { d->startEdit(false); }
bool FlexGrid::isEditing() const { return d->editing; }
bool FlexGrid::FinishEditing(bool cancel) { return d->finishEdit(cancel); }

QString FlexGrid::EditText() const
{
    if (d->pendingText) return *d->pendingText;
    return d->editing ? d->editorText() : Text();
}
void FlexGrid::setEditText(const QString &text)
{
    if (d->pendingText) {
        d->pendingText = text;
        return;
    }
    if (!d->editing) return;
    d->quietEdit = true;
    if (d->editLine) {
        d->editLine->setText(text);
    } else if (d->editor == d->combo) {
        const int i = d->combo->findText(text);
        if (i >= 0) d->combo->setCurrentIndex(i);
    }
    d->quietEdit = false;
}
int FlexGrid::EditSelStart() const
{
    if (!d->editLine) return 0;
    return d->editLine->hasSelectedText() ? d->editLine->selectionStart() : d->editLine->cursorPosition();
}
void FlexGrid::setEditSelStart(int pos)
{
    if (d->editLine) d->editLine->setCursorPosition(pos);
}
int FlexGrid::EditSelLength() const { return d->editLine ? int(d->editLine->selectedText().size()) : 0; }
void FlexGrid::setEditSelLength(int length)
{
    if (!d->editLine) return;
    const int start = d->editLine->cursorPosition();
    d->editLine->setSelection(start, length);
}
QWidget *FlexGrid::editorWidget() const { return d->editing ? d->editor : nullptr; }

// ---------------------------------------------------------------- Qt events

void FlexGrid::paintEvent(QPaintEvent *event)
{
    if (d->fitDirty) d->fitFigureColumns();
    d->paint(event);
}

void FlexGrid::fitFigureColumns() { d->fitFigureColumns(); }
bool FlexGrid::FitFigures() const { return d->fitFigures; }
void FlexGrid::setFitFigures(bool on)
{
    d->fitFigures = on;
    d->fitDirty = on;
    d->repaint();
}
void FlexGrid::setColUserWidth(int col, int twips)
{
    setColWidth(col, twips);
    if (col == -1) {
        for (auto &c : d->cols) c.userWidth = true;
    } else {
        d->cols[size_t(col)].userWidth = true;
    }
}
bool FlexGrid::ColUserWidth(int col) const
{
    d->checkCol(col);
    return d->cols[size_t(col)].userWidth;
}

void FlexGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->updateScrollBars();
    d->placeEditor();
}

void FlexGrid::scrollContentsBy(int, int)
{
    const int top = d->topRow(), left = d->leftCol();
    d->placeEditor();
    viewport()->update();
    if (top != d->lastTop || left != d->lastLeft) {
        const int oldTop = d->lastTop, oldLeft = d->lastLeft;
        d->lastTop = top;
        d->lastLeft = left;
        emit AfterScroll(oldTop, oldLeft, top, left);
    }
}

bool FlexGrid::focusNextPrevChild(bool)
{
    return false;   // Tab moves between cells, not out of the grid
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    if (d->editing && d->editor) {
        // Keys sent to the grid while its editor is open belong to the editor.
        d->forwardToEditor(event);
        return;
    }
    d->fromEditor = nullptr;
    int key = event->key();
    const int shift = shiftState(event->modifiers());
    int code = vkFromQt(key, event->modifiers());
    if (code) {
        const int original = code;
        emit KeyDown(code, shift);
        if (code == 0) return;
        if (code != original) {
            key = qtKeyFromVk(code);
            if (!key) return;
        }
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        d->navigate(key, extend, event->modifiers() & Qt::ControlModifier);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        d->navigate(key, false);
        return;
    case Qt::Key_F2:
        if (d->editable != EditNone) d->startEdit(true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Backspace: {
        int ascii = key == Qt::Key_Escape ? 27 : (key == Qt::Key_Backspace ? 8 : 13);
        emit KeyPress(ascii);
        if (ascii == 13 && d->editable != EditNone) d->startEdit(true);
        return;
    }
    default: break;
    }
    const QString text = event->text();
    if (!isTypedText(text) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    int ascii = text.at(0).unicode();
    emit KeyPress(ascii);
    if (ascii == 0 || d->editable == EditNone) return;
    if (ascii == ' ' && d->isBoolCol(d->col)) {
        if (d->cellEditable(d->row, d->col)) d->toggleCheck(d->row, d->col);
        return;
    }
    if (!d->startEdit(true, ascii)) return;
    for (int i = 1; i < text.size(); ++i) d->typeChar(text.at(i).unicode(), false);
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const auto [r, c] = d->hit(pos);
    d->mouseRow = r;
    d->mouseCol = c;
    const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    const int shift = shiftState(event->modifiers());
    emit MouseDown(button, shift, d->tw(pos.x()), d->tw(pos.y()));
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;

    d->pressPos = pos;
    d->pressRow = r;
    d->pressCol = c;
    d->drag = Drag::None;
    const int fixedH = d->fixedRowsPx();
    const bool inHeader = pos.y() < fixedH;

    // Column and row edges in the header areas resize.
    if (inHeader && (d->userResizing & ResizeColumns)) {
        const int edge = d->colEdgeAt(pos.x());
        if (edge >= 0) {
            if (d->editing && !d->finishEdit(false)) return;
            d->drag = Drag::ResizeCol;
            d->dragIndex = edge;
            return;
        }
    }
    if (c >= 0 && c < d->fixedCols && !inHeader && (d->userResizing & ResizeRows)) {
        const int edge = d->rowEdgeAt(pos.y());
        if (edge >= 0) {
            if (d->editing && !d->finishEdit(false)) return;
            d->drag = Drag::ResizeRow;
            d->dragIndex = edge;
            return;
        }
    }
    if (!inHeader && d->userFreezing != FreezeNone && std::abs(pos.x() - d->leftColsPx()) <= kResizeMarginPx) {
        if (d->editing && !d->finishEdit(false)) return;
        d->drag = Drag::Freeze;
        return;
    }
    if (r < 0 || c < 0) return;
    if (r < d->fixedRows) {
        if (d->editing && !d->finishEdit(false)) return;
        d->drag = Drag::HeaderPress;   // sort or column move decided on release / move
        return;
    }

    const bool wasCurrent = r == d->row && c == d->col;
    d->pressWasCurrent = wasCurrent;
    // The button of a "..." cell.
    if (wasCurrent && d->editable != EditNone && !d->editing && d->hasEllipsis(c)) {
        const QRect rc = d->cellRect(r, c);
        if (pos.x() >= rc.right() - kButtonPx) {
            emit CellButtonClick(r, c);
            return;
        }
    }
    const int targetCol = c < d->fixedCols ? std::max(d->col, d->fixedCols) : c;
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && d->allowSelection;
    if (d->selMode == SelectionListBox) {
        if (!d->moveTo(r, targetCol, true)) return;
        if (event->modifiers() & Qt::ControlModifier) {
            d->rows[r].selected = !d->rows[r].selected;
            d->listAnchor = r;
            d->repaint();
        } else if (extend && d->listAnchor >= 0) {
            d->listSelectRange(d->listAnchor, r);
        } else {
            d->listSelectOnly(r);
        }
        return;
    }
    if (extend && d->row >= d->fixedRows) {
        d->setSel(r, targetCol);
        return;
    }
    if (!d->moveTo(r, targetCol, true)) return;
    if (c < d->fixedCols) d->setSel(r, d->nCols() - 1);   // a row header picks the row
    if (d->allowSelection) d->drag = Drag::Select;
    if (d->isCheckCell(r, c) && d->editable != EditNone) {
        d->toggleCheck(r, c);
    } else if (wasCurrent && d->editable == EditKeyboardMouse) {
        d->startEdit(true);
    }
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const auto [r, c] = d->hit(pos);
    d->mouseRow = r;
    d->mouseCol = c;
    switch (d->drag) {
    case Drag::ResizeCol: {
        const int w = std::max(0, pos.x() - d->colX(d->dragIndex));
        d->cols[d->dragIndex].widthTw = d->tw(w);
        d->changed();
        return;
    }
    case Drag::ResizeRow: {
        const int h = std::max(1, pos.y() - d->rowY(d->dragIndex));
        d->rows[d->dragIndex].heightTw = d->tw(h);
        d->changed();
        return;
    }
    case Drag::HeaderPress:
        if ((d->explorer & ExplorerMove) && d->pressCol >= d->fixedCols
            && std::abs(pos.x() - d->pressPos.x()) >= kDragThresholdPx)
            d->drag = Drag::MoveCol;
        return;
    case Drag::MoveCol:
    case Drag::Freeze:
        viewport()->update();
        return;
    case Drag::Select:
        if (r >= d->fixedRows && c >= d->fixedCols && (r != d->rowSel || c != d->colSel)) d->setSel(r, c);
        return;
    default: break;
    }
    // Cursor shapes over the resize edges.
    const bool inHeader = pos.y() < d->fixedRowsPx();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (inHeader && (d->userResizing & ResizeColumns) && d->colEdgeAt(pos.x()) >= 0)
        shape = Qt::SplitHCursor;
    else if (c >= 0 && c < d->fixedCols && !inHeader && (d->userResizing & ResizeRows) && d->rowEdgeAt(pos.y()) >= 0)
        shape = Qt::SplitVCursor;
    else if (!inHeader && d->userFreezing != FreezeNone && std::abs(pos.x() - d->leftColsPx()) <= kResizeMarginPx)
        shape = Qt::SizeHorCursor;
    viewport()->setCursor(shape);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const auto [r, c] = d->hit(pos);
    const Drag drag = d->drag;
    d->drag = Drag::None;
    switch (drag) {
    case Drag::ResizeCol:
        if (d->validCol(d->dragIndex)) d->cols[size_t(d->dragIndex)].userWidth = true;
        emit AfterUserResize(-1, d->dragIndex);
        break;
    case Drag::ResizeRow:
        emit AfterUserResize(d->dragIndex, -1);
        break;
    case Drag::Freeze: {
        // Columns left of the drop point (after the fixed ones) become frozen.
        int n = 0;
        for (int i = d->fixedCols; i < d->nCols(); ++i) {
            const int x = d->colX(i);
            if (x + d->colPx(i) / 2 > pos.x()) break;
            n = i - d->fixedCols + 1;
        }
        if (n != d->frozenCols) {
            setFrozenCols(n);
            emit AfterUserFreeze();
        }
        viewport()->update();
        break;
    }
    case Drag::MoveCol:
        if (c >= d->fixedCols && c != d->pressCol) {
            const int from = d->pressCol;
            d->moveColumn(from, c);
            int position = c;
            emit AfterMoveColumn(from, position);
            if (position != c && d->validCol(position) && position >= d->fixedCols) d->moveColumn(c, position);
        }
        viewport()->update();
        break;
    case Drag::HeaderPress:
        if (r == d->pressRow && c == d->pressCol && c >= d->fixedCols && (d->explorer & ExplorerSort))
            d->headerSort(c);
        break;
    default: break;
    }
    if (event->button() == Qt::LeftButton) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const auto [r, c] = d->hit(pos);
    emit DblClick();
    if (event->button() != Qt::LeftButton || r < d->fixedRows || c < d->fixedCols || r < 0 || c < 0) return;
    if (r != d->row || c != d->col) return;
    if (d->editable == EditNone) return;
    if (d->isCheckCell(r, c))
        d->toggleCheck(r, c);   // the second click of a double click toggles too
    else
        d->startEdit(true);
}

void FlexGrid::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed input (Chinese) opens the editor the way a typed key does and
    // goes on in it; the editor starts with its text selected, so it is replaced.
    if (!d->editing && d->editable != EditNone && !d->isBoolCol(d->col)) d->startEdit(true);
    if (d->editing && d->editLine) {
        d->forwardToEditor(event);
        return;
    }
    QAbstractScrollArea::inputMethodEvent(event);
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    // Keys and input reach the viewport only on their way up from the editor.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) d->fromEditor = event;
    return QAbstractScrollArea::viewportEvent(event);
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool ours = d->editing && (watched == d->lineEdit || watched == d->combo
                                     || (d->combo && watched == d->combo->lineEdit()));
    if (!ours) return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        d->fromEditor = nullptr;
        // An editable combo's line and the combo both see the key; handle it once.
        if (watched == d->combo && d->editLine) return false;
        return d->editorKey(static_cast<QKeyEvent *>(event));
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        if (fe->reason() == Qt::PopupFocusReason || fe->reason() == Qt::ActiveWindowFocusReason) return false;
        // Focus leaving the grid commits the edit, once the new focus is known.
        QPointer<FlexGrid> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->d->editing) return;
            QWidget *f = QApplication::focusWidget();
            if (f && (f == self || self->isAncestorOf(f))) return;
            if (self->d->combo && self->d->combo->view() && self->d->combo->view()->isVisible()) return;
            self->d->finishEdit(false);
        });
    }
    return false;
}

bool refuseNonNumericEdit(FlexGrid &grid, int /*row*/, int col, const QString &caption)
{
    const QString typed = grid.EditText().trimmed();
    if (typed.isEmpty()) return false;
    // The one reading of a typed figure (more decimals than an amount keeps
    // would be rounded away unsaid); a grid shows amounts grouped and is
    // edited again as shown.
    if (readTypedNumber(typed, Grouping::Thousands)) return false;
    QString name = caption.isEmpty() ? grid.TextMatrix(0, col).trimmed() : caption;
    name.remove(QLatin1Char(':')).remove(QChar(0xFF1A));
    MsgBox(typedNumberRefusal(name, typed, Grouping::Thousands), mb::Exclamation);
    grid.FinishEditing(true);   // the cell keeps its old text
    return true;
}

}  // namespace zq::ui
