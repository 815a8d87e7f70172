/*
 * Gives the scheme pages their common parts: the date row, the grid setup, the checks on typed
 * numbers and the transfer between grid cells and product lines. A derived page builds its grids
 * in its constructor and fills them in load(), which showScheme calls once the name and held flag
 * are set. Edits are detected by comparing a text snapshot of the page with the one taken at the
 * last markUnchanged. Numbers are checked twice, in the cell editor while typing and again from
 * the cell when a save reads it. Columns are found by key, so their positions may differ between
 * grids.
 */
#include "promotion/schemeeditor.h"

#include "common/exactnumber.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "promotion/frmSearchItem.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::promotion {

using ui::FlexGrid;
namespace mb = ui::mb;

SchemeEditor::SchemeEditor(Kind kind, const char *toCaption, const QString &connString, QComboBox *store,
                           QWidget *parent)
    : QWidget(parent), m_cn(connString), m_store(store), m_kind(kind)
{
    // Object names count from one below the kind's value: a kind of value 3 gives fraStyle_2,
    // dtpFromDate_2 and dtpToDate_2.
    const int page = int(kind) - 1;
    setObjectName(QStringLiteral("fraStyle_%1").arg(page));
    for (QDateEdit **box : {&dtpFromDate, &dtpToDate}) {
        // A typed date that does not exist stays as typed, for the save to refuse.
        *box = new ui::DateEdit(this);
        (*box)->setCalendarPopup(true);
    }
    dtpFromDate->setObjectName(QStringLiteral("dtpFromDate_%1").arg(page));
    dtpToDate->setObjectName(QStringLiteral("dtpToDate_%1").arg(page));
    m_page = new QVBoxLayout(this);
    auto *dates = new QHBoxLayout;
    m_dateCaptions = {QStringLiteral("促销起始日期"), QString::fromUtf8(toCaption)};
    // Every refusal of a date names its box, the one before any press too.
    static_cast<ui::DateEdit *>(dtpFromDate)->setCaption(m_dateCaptions[0]);
    static_cast<ui::DateEdit *>(dtpToDate)->setCaption(m_dateCaptions[1]);
    dates->addWidget(new QLabel(QStringLiteral("促销起始日期："), this));
    dates->addWidget(dtpFromDate);
    dates->addWidget(new QLabel(QString::fromUtf8(toCaption), this));
    dates->addWidget(dtpToDate);
    dates->addStretch();
    m_page->addLayout(dates);
}

void SchemeEditor::showScheme(const QString &name, bool held)
{
    // Both are set before load(), which reads the scheme by m_name and may go through code that
    // tests m_held.
    m_name = name;
    m_held = held;
    try {
        load();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
    // Runs after a failed load too, so whatever the page then shows counts as unchanged until the
    // user edits it.
    markUnchanged();
}

// Flattens the page into a list of texts that changed() compares as a whole. Object names are put
// before the values of boxes, buttons and grids to tell their entries apart. The store comes from
// the shared box, which is passed in and read separately.
QStringList SchemeEditor::state() const
{
    QStringList out{m_store->currentText()};
    // A grid's cell editors are no boxes of the page: what it stores is the cell.
    auto inGrid = [this](const QWidget *w) {
        for (const QWidget *p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (qobject_cast<const FlexGrid *>(p)) return true;
        return false;
    };
    // A spin box has a line edit inside it; that one is skipped here because the spin box reports
    // its own text in the next loop.
    for (const QLineEdit *e : findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(e->parentWidget()) && !inGrid(e)) out << e->objectName() + e->text();
    // Date and time edits are spin boxes in Qt, so this loop is what brings the two dates into the
    // snapshot.
    for (const QAbstractSpinBox *b : findChildren<QAbstractSpinBox *>()) out << b->objectName() + b->text();
    for (const QAbstractButton *b : findChildren<QAbstractButton *>())
        if (b->isCheckable()) out << b->objectName() + (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QComboBox *c : findChildren<QComboBox *>())
        if (!inGrid(c)) out << c->objectName() + c->currentText();
    for (const FlexGrid *g : findChildren<FlexGrid *>()) {
        // The row count goes in as well as the cells, so adding or removing a line shows even
        // where the cells are blank. The hidden FItemID column is compared like the others.
        out << g->objectName() + QString::number(g->Rows());
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) out << g->TextMatrix(r, c);
    }
    return out;
}

bool SchemeEditor::datesExist()
{
    QDateEdit *const boxes[] = {dtpFromDate, dtpToDate};
    for (int i = 0; i < 2; ++i) {
        // The cast holds because the constructor creates both boxes as ui::DateEdit. The first
        // refused box gets the focus and ends the check, so the user sees one message at a time.
        const QString refusal = ui::impossibleDateRefusal(static_cast<const ui::DateEdit *>(boxes[i]), m_dateCaptions[i]);
        if (refusal.isEmpty()) continue;
        ui::MsgBox(refusal, mb::Exclamation);
        boxes[i]->setFocus();
        return false;
    }
    return true;
}

// With m_held false, changed() is false whatever the page shows, so no edits count as pending for
// the scheme that is gone.
void SchemeEditor::release()
{
    m_name.clear();
    m_held = false;
}

void SchemeEditor::startNew(const QDate &today)
{
    dtpFromDate->setDate(today);
    dtpToDate->setDate(today);
}

QPushButton *SchemeEditor::button(const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
}

int SchemeEditor::col(const FlexGrid *grid, const char *key) { return grid->ColIndex(QLatin1String(key)); }

void SchemeEditor::warn(const char *text) { ui::MsgBox(QString::fromUtf8(text), mb::Exclamation); }

// Which columns exist depends on the flags: FZkRate and FYhPrice only with `special`, FQty only
// with `qty`. Code that looks a column up by key must be used on a grid set up with the matching
// flag. FItemID is always present, hidden, and identifies the product of a line.
void SchemeEditor::setUpItemGrid(FlexGrid *grid, int formatNumber, bool editable, bool special, bool qty)
{
    struct C {
        const char *key, *header;
    };
    std::vector<C> cols{{"FProductNo", "货号"}, {"FName", "品名"}, {"FPp", "品牌"}, {"FPurYear", "采购年度"},
                        {"FUnit", "单位"}, {"FRetailPrice", "零售价"}};
    if (special) {
        cols.push_back({"FZkRate", "折率(%)"});
        cols.push_back({"FYhPrice", "优惠价"});
    }
    if (qty) cols.push_back({"FQty", "赠送数量"});
    cols.push_back({"FItemID", ""});
    grid->setCols(int(cols.size()));
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    grid->setFont(font);
    for (int c = 0; c < int(cols.size()); ++c) {
        grid->setColKey(c, QLatin1String(cols[size_t(c)].key));
        grid->setTextMatrix(0, c, QString::fromUtf8(cols[size_t(c)].header));
    }
    grid->setEditable(editable ? FlexGrid::EditKeyboardMouse : FlexGrid::EditNone);
    grid->setAllowUserResizing(FlexGrid::ResizeColumns);
    // One key serves both reading the layout and saving widths after a resize; format number 4
    // uses "frmCxStyle.4". Two grids given the same number would share a layout.
    const QString key = QStringLiteral("frmCxStyle.%1").arg(formatNumber);
    try {
        common::SetGridFormat(grid, m_cn, key);
    } catch (const Error &) {
        // A layout that cannot be read leaves the grid as set up here.
    }
    // After the saved format, which must not undo them.
    grid->setColHidden(col(grid, "FItemID"), true);
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
        grid->setColAlignment(c, FlexGrid::AlignLeftCenter);
    }
    grid->setColAlignment(col(grid, "FRetailPrice"), FlexGrid::AlignRightCenter);
    if (special) grid->setColAlignment(col(grid, "FYhPrice"), FlexGrid::AlignRightCenter);
    connect(grid, &FlexGrid::AfterUserResize, this, [this, grid, key](int, int) {
        try {
            common::SaveGridWidths(grid, m_cn, key, false);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    if (editable) {
        // A null key marks a special grid, where rate and offer price are checked as plain
        // numbers. Otherwise only FQty is checked, as whole pieces. Other columns leave the
        // caption empty and `cancel` untouched.
        const char *numberKey = special ? nullptr : "FQty";
        connect(grid, &FlexGrid::ValidateEdit, this, [this, grid, numberKey](int, int c, bool &cancel) {
            QString caption;
            if (numberKey && c == col(grid, numberKey)) caption = QStringLiteral("赠送数量");
            if (!numberKey && c == col(grid, "FZkRate")) caption = QStringLiteral("折率(%)");
            if (!numberKey && c == col(grid, "FYhPrice")) caption = QStringLiteral("优惠价");
            if (!caption.isEmpty()) cancel = !validateNumberCell(grid, caption, numberKey != nullptr);
        });
    }
}

// `widths` needs an entry for each header, since both are indexed by the same column. `rows`
// includes the header, so 10 gives nine lines to type in. The header text also serves as the
// caption in refusals.
void SchemeEditor::setUpBandGrid(FlexGrid *grid, const QStringList &headers, const QList<int> &widths, double fontSize,
                                 int rows)
{
    grid->setCols(int(headers.size()));
    grid->setRows(rows);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(fontSize);
    grid->setFont(font);
    for (int c = 0; c < headers.size(); ++c) {
        grid->setTextMatrix(0, c, headers[c]);
        grid->setColWidth(c, widths[c]);
        grid->setColAlignment(c, FlexGrid::AlignCenterCenter);
        grid->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
    }
    grid->setEditable(FlexGrid::EditKeyboardMouse);
    connect(grid, &FlexGrid::ValidateEdit, this, [this, grid](int, int c, bool &cancel) {
        cancel = !validateNumberCell(grid, grid->TextMatrix(0, c));
    });
}

// Checks the text still in the cell editor, before the grid takes it. Empty text passes, and
// cellNumber later reads it as 0. With pieces, a value of zero or more must also satisfy the
// quantity rule; "-2" skips that branch and gets the negative-number message below, while a text
// that is no number gets typedNumberRefusal.
bool SchemeEditor::validateNumberCell(FlexGrid *grid, const QString &caption, bool pieces)
{
    const QString text = grid->EditText().trimmed();
    if (text.isEmpty()) return true;
    const auto value = readTypedNumber(text);
    // A gift is given in whole pieces, as every grid of pieces takes them.
    if (pieces && value && *value >= Currency()) {
        const QString why = common::figureRefusal(caption, text, common::Figure::Quantity);
        if (why.isEmpty()) return true;
        ui::MsgBox(QStringLiteral("第%1行的").arg(grid->Row()) + why, mb::Exclamation);
        return false;
    }
    if (value && *value >= Currency()) return true;
    ui::MsgBox(value ? QStringLiteral("%1“%2”不能是负数！").arg(caption, text) : typedNumberRefusal(caption, text),
               mb::Exclamation);
    return false;
}

void SchemeEditor::followCurrentRow(FlexGrid *grid)
{
    constexpr qint64 White = 0xFFFFFF, Grey = 0xE0E0E0;
    connect(grid, &FlexGrid::AfterRowColChange, this, [grid](int, int, int row, int) {
        if (grid->Rows() <= 1) return;
        // Repaints all lines rather than just the row left, so no old row has to be remembered and
        // rows added or removed since leave no stray grey.
        grid->setCellBackColor(1, 0, grid->Rows() - 1, grid->Cols() - 1, White);
        if (row >= 1 && row < grid->Rows()) grid->setCellBackColor(row, 0, row, grid->Cols() - 1, Grey);
    });
}

void SchemeEditor::pickProducts(const std::function<void(const std::vector<int> &)> &add)
{
    std::vector<int> ids;
    {
        // The inner scope destroys the dialog before `add` runs, so messages from adding products
        // do not appear over a closed search. Ids arrive as comma-separated text; "12,,x,7" yields
        // 12 and 7, as empty parts are dropped and toInt gives 0 for "x".
        frmSearchItem dialog(m_cn, window());
        dialog.exec();
        if (dialog.OK())
            for (const QString &id : dialog.SelectID().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (id.toInt() > 0) ids.push_back(id.toInt());
    }
    if (!ids.empty()) add(ids);
    window()->activateWindow();
    window()->raise();
}

// Compares the ids as text, so a blank line matches no product. With repeats it returns the
// topmost line, which repeatsEarlierLine relies on.
int SchemeEditor::rowOf(const FlexGrid *grid, int itemId)
{
    const int c = col(grid, "FItemID");
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, c).trimmed() == QString::number(itemId)) return r;
    return -1;
}

bool SchemeEditor::refuseListed(FlexGrid *grid, const PickedProduct &p)
{
    const int row = rowOf(grid, p.line.itemId);
    if (row < 0) return false;
    ui::MsgBox(QStringLiteral("商品“%1”已经在第%2行，同一商品不能重复添加！").arg(p.line.productNo).arg(row), mb::Exclamation);
    return true;
}

void SchemeEditor::addGoods(FlexGrid *grid, const std::vector<int> &ids, bool oneEach)
{
    try {
        // Each product is checked against the grid as it has grown so far, so a repeat within the
        // same pick is caught too. A refused product is skipped and the rest are still added.
        for (const PickedProduct &p : ReadProducts(m_cn, ids)) {
            // One line a product: a second would be a second offer or gift of it.
            if (refuseListed(grid, p)) continue;
            const int row = grid->Rows();
            grid->setRows(row + 1);
            fillProductRow(grid, row, p.line);
            if (oneEach) grid->setTextMatrix(row, col(grid, "FQty"), QStringLiteral("1"));
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
}

void SchemeEditor::removeCurrentRow(FlexGrid *grid)
{
    // Row 0 is the header and must not be removed; a current row outside the lines makes this a
    // no-op.
    const int row = grid->Row();
    if (row >= 1 && row < grid->Rows()) grid->RemoveItem(row);
}

void SchemeEditor::blankLines(FlexGrid *grid)
{
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) grid->setTextMatrix(r, c, QString());
}

Validity SchemeEditor::validity() const { return {m_store->currentText(), dtpFromDate->date(), dtpToDate->date()}; }

// Goes through setStore, so an empty store name leaves the shared box as it is while the dates are
// still replaced.
void SchemeEditor::showValidity(const Validity &valid)
{
    dtpFromDate->setDate(valid.from);
    dtpToDate->setDate(valid.to);
    setStore(valid.stockName);
}

void SchemeEditor::setStore(const QString &name)
{
    if (name.isEmpty()) return;
    int index = m_store->findText(name, Qt::MatchExactly);
    // A store that is gone from the list is still the scheme's: keep it.
    if (index < 0) {
        // addItem appends, so the new entry is the last one. The box belongs to the window, so the
        // added store shows on the other pages as well.
        m_store->addItem(name);
        index = m_store->count() - 1;
    }
    m_store->setCurrentIndex(index);
}

void SchemeEditor::fillProductRow(FlexGrid *grid, int row, const ProductLine &p)
{
    grid->setTextMatrix(row, col(grid, "FProductNo"), p.productNo);
    grid->setTextMatrix(row, col(grid, "FName"), p.name);
    grid->setTextMatrix(row, col(grid, "FUnit"), p.unit);
    grid->setTextMatrix(row, col(grid, "FPurYear"), p.purYear);
    grid->setTextMatrix(row, col(grid, "FItemID"), QString::number(p.itemId));
    // A missing price leaves the cell blank, to keep it apart from a price of zero.
    grid->setTextMatrix(row, col(grid, "FRetailPrice"),
                        p.retailPrice.isNull() ? QString() : Currency::fromVariant(p.retailPrice).toString(2));
}

// Adds below the lines already there and does not look for repeats, so a caller showing a
// different scheme or level empties the grid first. A null quantity leaves its cell alone.
void SchemeEditor::appendProducts(FlexGrid *grid, const std::vector<ProductLine> &lines, bool withQty)
{
    for (const ProductLine &p : lines) {
        const int row = grid->Rows();
        grid->setRows(row + 1);
        fillProductRow(grid, row, p);
        if (withQty && !p.qty.isNull()) grid->setTextMatrix(row, col(grid, "FQty"), Currency::fromVariant(p.qty).toString());
    }
}

// Reads the stored cell, not the editor. The sign is not judged here; validateNumberCell does that
// while the user types. On a refusal `out` is left as it was and the cell is selected and scrolled
// into view.
bool SchemeEditor::cellNumber(FlexGrid *grid, int row, int c, const QString &caption, Currency &out)
{
    const QString text = grid->TextMatrix(row, c).trimmed();
    if (text.isEmpty()) {
        out = Currency();
        return true;
    }
    const auto value = readTypedNumber(text);
    if (value) {
        out = *value;
        return true;
    }
    ui::MsgBox(QStringLiteral("第%1行的").arg(row) + typedNumberRefusal(caption, text), mb::Exclamation);
    grid->Select(row, c);
    grid->ShowCell(row, c);
    return false;
}

bool SchemeEditor::repeatsEarlierLine(FlexGrid *grid, int row, int itemId)
{
    const int first = rowOf(grid, itemId);
    if (itemId <= 0 || first < 0 || first >= row) return false;
    ui::MsgBox(QStringLiteral("第%1行的商品“%2”与第%3行相同，同一商品不能列两次！")
                   .arg(row)
                   .arg(grid->TextMatrix(row, col(grid, "FProductNo")))
                   .arg(first),
               mb::Exclamation);
    grid->Select(row, col(grid, "FProductNo"));
    grid->ShowCell(row, col(grid, "FProductNo"));
    return true;
}

// Appends to `out` line by line, so after a refusal it holds the lines read before the bad one;
// use it only when the result is true. A grid with no lines succeeds and adds nothing.
bool SchemeEditor::readGoods(FlexGrid *grid, bool withQty, std::vector<GoodsLine> &out)
{
    for (int r = 1; r < grid->Rows(); ++r) {
        GoodsLine g;
        Currency id;
        if (!cellNumber(grid, r, col(grid, "FItemID"), QStringLiteral("商品"), id)) return false;
        if (withQty && !cellNumber(grid, r, col(grid, "FQty"), QStringLiteral("赠送数量"), g.qty)) return false;
        // The cell is already known to be a number here; this catches quantities that are not
        // whole, including those that reached the cell without passing through its editor.
        if (withQty && !common::isWholeQuantity(g.qty)) {
            const int c = col(grid, "FQty");
            ui::MsgBox(QStringLiteral("第%1行的").arg(r)
                           + common::wholeQuantityRefusal(QStringLiteral("赠送数量"), grid->TextMatrix(r, c).trimmed()),
                       mb::Exclamation);
            grid->Select(r, c);
            grid->ShowCell(r, c);
            return false;
        }
        g.itemId = int(id.toInt64Truncated());
        if (repeatsEarlierLine(grid, r, g.itemId)) return false;
        out.push_back(g);
    }
    return true;
}

}  // namespace zq::promotion
