/*
 * Runs the grid in which the lines of an expense bill are typed, and hands them over as a
 * recordset to be saved. Row 0 is the heading, the last row the total, and the rows between are
 * lines; a row counts as a line once its hidden item id is set. Init() must run first, since it
 * sets the column keys by which FillData() finds its fields. A typed or picked code goes through
 * afterEdit() to lookUpItem(), which fills the name and the hidden ids. m_oldText holds what the
 * current cell last held, both to notice an unchanged code and to put back a refused entry.
 */
#include "cash/expensegrid.h"

#include "com/registry.h"
#include "common/gridformat.h"
#include "common/money.h"
#include "core/currency.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zq::cash {

using ui::FlexGrid;
namespace mb = ui::mb;

namespace {

// The heading, 49 lines (rows 1 to 49) and the total in row 50.
constexpr int GridRows = 51;
// The grid hands its key events the windows' key codes; a caller of
// keyDown may pass Qt's.
constexpr int VkReturn = 13, VkLeft = 37, VkUp = 38, VkDown = 40, VkDelete = 46, VkF7 = 118;
// The name under which column widths are saved; Init() and the resize handler must use the same
// one, or saved widths are not found again.
const QString HostName = QStringLiteral("frmExpense");
const QString ReadOnlyRefusal = QStringLiteral("当前单据不允许修改,可能已经审核!");


QString withoutDots(QString text) { return text.remove(QLatin1Char('.')); }

// A line's amount as "#,0.00", but never with fewer places than it has: the
// cell's text is what the bill saves.
QString amountText(const Currency &amount)
{
    // Two places are enough for most amounts. Otherwise the grouped whole part is joined to the
    // exact decimals: 1234.5678 gives "1,234" and ".5678". The sign is put on separately, because
    // -0.1234 cut to its whole part is 0 and would lose it.
    if (amount == amount.roundHalfAwayFromZero(2)) return common::moneyText(amount);
    const QString exact = amount.abs().toString();
    const QString whole = common::moneyText(amount.abs().truncate(0));
    return (amount < Currency() ? QStringLiteral("-") : QString()) + whole.left(whole.indexOf(QLatin1Char('.')))
           + exact.mid(exact.indexOf(QLatin1Char('.')));
}

}  // namespace

Bill::Bill(const CashContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Bill"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    Flex = new FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    box->addWidget(Flex, 1);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(QStringLiteral("background: rgb(228, 234, 225)"));
    auto *bar = new QHBoxLayout(Frame1);
    lblSum = new QLabel(QStringLiteral("合计金额："), Frame1);
    lblSum->setObjectName(QStringLiteral("lblSum"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    lblSum->setFont(f);
    bar->addStretch();
    bar->addWidget(lblSum);
    box->addWidget(Frame1);
    // The code cell's own "..." button (drawn at the cell, not at the
    // grid's corner) opens the picker, as F7 does.
    connect(Flex, &FlexGrid::CellButtonClick, this, [this](int, int col) {
        if (col != ColNumber || m_readOnly) return;
        // The open editor is closed first, so that its text cannot land on top of the code the
        // picker writes.
        if (Flex->isEditing()) Flex->FinishEditing(true);
        try {
            RefItem();
        } catch (const zq::Error &e) {
            ui::showError(e);
        }
        Flex->setFocus();
    });

    connect(Flex, &FlexGrid::BeforeRowColChange, this, [this](int, int, int newRow, int newCol, bool &cancel) {
        // Kept for afterEdit(), which compares with it and restores it.
        if (newRow >= 1 && newCol >= 0 && newRow < Flex->Rows()) m_oldText = Flex->TextMatrix(newRow, newCol);
        if (!mayEnter(newRow, newCol)) {
            cancel = true;
            return;
        }
        // The object cell offers names only when the line has an item that asks for an object.
        // objectList() returns ids and names parted by "@"; the drop-down gets the part after it.
        if (newCol == ColObjName && number(newRow, ColItemID) > 0 && number(newRow, ColObjClassID) > 0) {
            const QString list = objectList(newRow);
            Flex->setComboList(list.isEmpty() ? QString() : list.mid(list.indexOf(QLatin1Char('@')) + 1));
        } else {
            // "..." makes the grid draw its button in the code cell, and the empty list takes it
            // away in other columns.
            Flex->setComboList(newCol == ColNumber && !m_readOnly ? QStringLiteral("...") : QString());
        }
        turnOffIme(newCol);
    });
    connect(Flex, &FlexGrid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int newCol) {
        // Repaints all lines before marking the new one, so no earlier mark is left behind. Moving
        // within a row changes nothing.
        if (oldRow != newRow && oldRow > 0 && newRow > 0) {
            Flex->setCellBackColor(1, 0, Flex->Rows() - 1, ColCount - 1, 0xFFFFFF);
            Flex->setCellBackColor(newRow, 0, newRow, ColCount - 1, 0xC1EED1);
        }
        if (m_readOnly) return;
        // Code and remark open for typing as soon as they are entered.
        if (newCol == ColNumber || newCol == ColExp) Flex->EditCell();
        turnOffIme(newCol);
    });
    connect(Flex, &FlexGrid::BeforeEdit, this, [this](int row, int col, bool &cancel) {
        // Every edit passes this test, however the cell was opened.
        if (!mayEdit(row, col)) cancel = true;
    });
    connect(Flex, &FlexGrid::AfterEdit, this, &Bill::afterEdit);
    connect(Flex, &FlexGrid::KeyDown, this, [this](int &key, int) { keyDown(key); });
    // The grid reports keys separately while a cell is being edited; both ways share keyDown(),
    // which sets the key to 0 to swallow it.
    connect(Flex, &FlexGrid::KeyDownEdit, this, [this](int, int, int &key, int) { keyDown(key); });
    // Letters are no amount: refused as they are typed, naming the line's
    // cell and the key, so the keys after them still go into it.
    connect(Flex, &FlexGrid::KeyPressEdit, this, [](int row, int col, int &ascii) {
        if (col != ColAmount) return;
        // The full stop of a Chinese keyboard (U+3002) is taken as a decimal point.
        if (ascii == 0x3002) ascii = '.';
        // Codes below the space are control keys such as Backspace and must get through.
        const bool allowed = ascii < ' ' || (ascii >= '0' && ascii <= '9') || ascii == '.' || ascii == ','
                             || ascii == '-' || ascii == '+';
        if (allowed) return;
        const QString key{QChar(char16_t(ascii))};
        // Cleared before the message opens. The direct connection matters too: `ascii` is a
        // reference into the grid's call, and the change must be made before the signal returns.
        ascii = 0;
        ui::MsgBox(QStringLiteral("第%1行的").arg(row) + typedNumberRefusal(QStringLiteral("金额"), key, Grouping::Thousands),
                   ui::mb::Exclamation);
    }, Qt::DirectConnection);
    connect(Flex, &FlexGrid::MouseDown, this, [this](int button, int shift, int x, int y) {
        emit MouseDown(button, shift, x, y);
        if (Flex->Col() == ColNumber && !m_readOnly) Flex->EditCell();
    });
    connect(Flex, &FlexGrid::AfterUserResize, this, [this](int row, int col) {
        // Only a column resize is kept; it arrives with a negative row.
        if (row >= 0 || col < 0) return;
        // A column dragged narrower than 50 is closed altogether, and that width of 0 is saved as
        // well.
        if (Flex->ColWidth(col) < 50) Flex->setColWidth(col, 0);
        try {
            common::SaveGridWidths(Flex, m_ctx.connString, HostName, false);
        } catch (const zq::Error &e) {
            ui::showError(e);
        }
    });
}

// The index of the total row. Lines run from 1 to lastRow() - 1, so loops over them stop before
// it.
int Bill::lastRow() const { return Flex->Rows() - 1; }

// Ids are kept as cell text; any fraction is cut off, not rounded.
int Bill::number(int row, int col) const
{
    return int(Currency::fromString(Flex->TextMatrix(row, col)).toInt64Truncated());
}

// The hidden id decides, not the visible code: a code being typed makes no line until lookUpItem()
// has accepted it. Rows outside the grid give false, so callers may ask about a neighbouring row.
bool Bill::hasItem(int row) const { return row >= 1 && row < Flex->Rows() && number(row, ColItemID) > 0; }

void Bill::turnOffIme(int col)
{
    // Codes and amounts are typed in plain characters.
    Flex->setAttribute(Qt::WA_InputMethodEnabled, col != ColNumber && col != ColAmount);
}

// Qt's codes for these special keys start at 0x01000000, far above the window key codes, so both
// sets fit in one switch without clashing.
void Bill::keyDown(int &key)
{
    const int row = Flex->Row(), col = Flex->Col();
    switch (key) {
    case VkReturn:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Across the line to the remark, then the next line's code.
        if (row >= lastRow() - 1) return;
        key = 0;
        // From the code it skips the name, which cannot be edited, and goes to the object; from
        // the object to the amount, then to the remark.
        if (col < ColExp) Flex->Select(row, col == ColNumber ? ColObjName : col + 1);
        else Flex->Select(row + 1, ColNumber);
        // The position is read back from the grid, because mayEnter() can refuse the move.
        Flex->ShowCell(Flex->Row(), Flex->Col());
        if (!m_readOnly) Flex->EditCell();
        return;
    case VkLeft:
    case Qt::Key_Left:
        // Left of the code is only the number column, which may not be entered. In an open cell
        // the key still moves the cursor until it stands at the start.
        if (col == ColNumber && (!Flex->isEditing() || Flex->EditSelStart() == 0)) key = 0;
        return;
    case VkDown:
    case Qt::Key_Down:
        // A line without an item may not be left downwards, or a gap would follow.
        if (col == ColNumber && !hasItem(row)) key = 0;
        return;
    case VkUp:
    case Qt::Key_Up:
        if (col == ColNumber && row == 1) key = 0;
        return;
    case VkF7:
    case Qt::Key_F7:
        // RefItem() raises its errors again after bringing the window up, so they are caught here.
        if (m_readOnly) return;
        try {
            RefItem();
        } catch (const zq::Error &e) {
            ui::showError(e);
        }
        return;
    case VkDelete:
    case Qt::Key_Delete:
        // In an open cell Delete deletes a character, never the line.
        if (!m_readOnly && !Flex->isEditing()) {
            DeleteTableRow();
            key = 0;
        }
        return;
    default:
        return;
    }
}

// The flag guards the methods and the grid settings guard the keyboard and mouse; both must change
// together. A read-only grid selects whole rows.
void Bill::setDisableEdit(bool disable)
{
    m_readOnly = disable;
    Flex->setEditable(disable ? FlexGrid::EditNone : FlexGrid::EditKeyboardMouse);
    Flex->setSelectionMode(disable ? FlexGrid::SelectionByRow : FlexGrid::SelectionFree);
    Flex->setComboList(!disable && Flex->Col() == ColNumber ? QStringLiteral("...") : QString());
}

void Bill::Init()
{
    try {
        Flex->setCols(ColCount);
        Flex->setRows(GridRows);
        Flex->setFixedRows(1);
        Flex->setFixedCols(1);
        Flex->setAllowUserResizing(FlexGrid::ResizeColumns);
        // The keys follow the order of the Col constants and are also the field names FillData()
        // asks for. Only the first six columns have headings; those from ColItemID on are hidden
        // and carry the ids.
        const char *keys[] = {"FOrder", "FNumber", "FName", "FObjClassName", "FAmount", "FExp",
                              "FItemID", "FObjClassID", "FObjItemID", "FobjText"};
        const char *heads[] = {"", "费用代码", "费用名称", "核算项目", "金  额", "摘要"};
        for (int c = 0; c < ColCount; ++c) {
            Flex->setColKey(c, QString::fromLatin1(keys[c]));
            if (c < 6) Flex->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        }
        common::SetGridFormat(Flex, m_ctx.connString, HostName);
        for (int c = 0; c < ColCount; ++c) {
            Flex->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
            Flex->setColAlignment(c, c == ColOrder ? FlexGrid::AlignCenterCenter
                                     : c == ColAmount ? FlexGrid::AlignRightCenter
                                                      : FlexGrid::AlignLeftCenter);
            Flex->setColHidden(c, c >= ColItemID);
        }
        numberRows(1);
        Flex->setRowHeight(0, 420);
        Flex->setRowHeightMin(380);
        // Applies a read-only state that was set before Init().
        setDisableEdit(m_readOnly);
        Flex->Select(1, 1);
        Flex->ShowCell(1, 1);
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

// Has to follow each change in the number of rows, since it also writes the total's label into
// whatever row is now the last.
void Bill::numberRows(int from)
{
    for (int r = from; r < lastRow(); ++r) Flex->setTextMatrix(r, ColOrder, QString::number(r));
    Flex->setTextMatrix(lastRow(), ColOrder, QStringLiteral("合计"));
}

// A null pointer or an empty recordset gives an empty grid. The grid starts with one line row and
// grows by one after each record, so the row being filled exists.
void Bill::FillData(const db::RecordsetPtr &lines)
{
    Flex->setRows(2);
    int i = 1;
    for (; lines && !lines->Eof(); lines->MoveNext(), ++i) {
        for (int c = ColNumber; c < ColCount; ++c) {
            const QVariant v = lines->value(Flex->ColKey(c));
            if (v.isNull()) continue;
            Flex->setTextMatrix(i, c, c == ColAmount ? amountText(Currency::fromVariant(v)) : vb::toText(v));
        }
        Flex->setRows(Flex->Rows() + 1);
    }
    // Two empty rows at least after the lines; the last is the total row.
    Flex->setRows(std::max(GridRows, i + 2));
    numberRows(1);
    showSum();
    m_oldText = Flex->TextMatrix(1, 1);
    Flex->Select(1, 1);
}

// What a save writes: every row with an item, a gap above it or not.
Currency Bill::total() const
{
    // Added up from the cells' text, the same text BillData() saves, so the sum shown and the
    // saved lines agree.
    Currency sum;
    for (int r = 1; r < lastRow(); ++r)
        if (hasItem(r)) sum += Currency::fromString(Flex->TextMatrix(r, ColAmount));
    return sum;
}

void Bill::showSum() { lblSum->setText(QStringLiteral("合计金额：") + common::moneyText(total())); }

// Builds a recordset in memory, with no connection. The first bad line stops it: its cell is
// selected and an error raised, so the caller gets either all lines or none.
db::RecordsetPtr Bill::BillData()
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Fields().Append(QStringLiteral("FItemID"), db::DataType::Integer);
    rs->Fields().Append(QStringLiteral("FExp"), db::DataType::VarChar, 255);
    rs->Fields().Append(QStringLiteral("FAmount"), db::DataType::Currency);
    rs->Fields().Append(QStringLiteral("FObjItemID"), db::DataType::Integer);
    rs->Open();
    // Every row with an item, gaps or not; never the total row.
    for (int r = 1; r < lastRow(); ++r) {
        if (!hasItem(r)) continue;
        const Currency amount = Currency::fromString(Flex->TextMatrix(r, ColAmount));
        // An empty amount and a typed zero are refused alike; a negative amount passes.
        if (amount == Currency()) {
            Flex->Select(r, ColAmount);
            Flex->ShowCell(r, ColAmount);
            zq::raise(QStringLiteral("请输入金额!"));
        }
        // An item with an object class needs an object; 0 in the object column means none was
        // chosen.
        if (number(r, ColObjClassID) > 0 && number(r, ColObjItemID) == 0) {
            Flex->Select(r, ColObjName);
            Flex->ShowCell(r, ColObjName);
            zq::raise(QStringLiteral("请选择核算项目!"));
        }
        rs->AddNew();
        rs->Fields(QStringLiteral("FItemID")) = number(r, ColItemID);
        rs->Fields(QStringLiteral("FExp")) = Flex->TextMatrix(r, ColExp);
        rs->Fields(QStringLiteral("FAmount")) = QVariant::fromValue(amount);
        rs->Fields(QStringLiteral("FObjItemID")) = number(r, ColObjItemID);
        rs->Update();
    }
    Flex->Select(1, 1);
    Flex->ShowCell(1, 1);
    if (rs->RecordCount() == 0) zq::raise(QStringLiteral("没有需要保存的数据！"));
    // The caller reads from the first line, not from the one added last.
    rs->MoveFirst();
    return rs;
}

void Bill::InsertTableRow()
{
    if (m_readOnly) {
        ui::MsgBox(ReadOnlyRefusal, mb::Information);
        return;
    }
    const int at = std::max(1, std::min(Flex->Row(), lastRow()));
    Flex->AddItem(QString(), at);
    numberRows(1);
    Flex->Select(std::min(at + 1, lastRow() - 1), ColNumber);
}

void Bill::DeleteTableRow()
{
    if (m_readOnly) {
        ui::MsgBox(ReadOnlyRefusal, mb::Information);
        return;
    }
    const int row = Flex->Row();
    // The total row stays.
    if (row < 1 || row >= lastRow()) return;
    emit Changed();
    Flex->RemoveItem(row);
    // Heading, one line and total are the least the other methods can work with; with fewer there
    // would be no line to type in.
    if (Flex->Rows() < 3) Flex->setRows(3);
    numberRows(1);
    Flex->setTextMatrix(lastRow(), ColAmount, common::moneyText(total()));
    showSum();
    emit Changed();
}

// Empties the cells, hidden ids included, so hasItem() is false for each row. The row count and
// the numbers in the first column stay.
void Bill::ClearTableData()
{
    // A save leaves the code editor open on the first line; it goes with the
    // lines, or its text would come back as a line of the next bill.
    if (Flex->isEditing()) Flex->FinishEditing(true);
    for (int r = 1; r < Flex->Rows(); ++r)
        for (int c = ColNumber; c < ColCount; ++c) Flex->setTextMatrix(r, c, QString());
    Flex->Select(1, 1);
    Flex->ShowCell(1, 1);
    lblSum->setText(QStringLiteral("合计金额:"));
}

// The number column is never entered, and a row below the first only when the row above it has an
// item.
bool Bill::mayEnter(int row, int col) const
{
    if (col == ColOrder) return false;
    // Lines are entered top down without gaps.
    return !(row > 1 && !hasItem(row - 1));
}

// The code comes first: until it is accepted, the line's other cells stay closed. The object cell
// opens only for an item with an object class, and the total row never does.
bool Bill::mayEdit(int row, int col) const
{
    if (m_readOnly || col == ColName || row >= lastRow()) return false;
    if (!hasItem(row) && col != ColNumber) return false;
    if (row > 1 && !hasItem(row - 1)) return false;
    if (col == ColObjName && number(row, ColObjClassID) == 0) return false;
    return true;
}

// Runs after a cell was typed in, and is also called directly with a code from a picker, so both
// are checked the same way.
void Bill::afterEdit(int row, int col)
{
    if (row < 1 || row >= lastRow()) return;
    const QString text = Flex->TextMatrix(row, col);
    try {
        switch (col) {
        case ColNumber:
            // Leaving the code as it was must not look it up again.
            if (text == m_oldText && hasItem(row)) return;
            lookUpItem(row, text);
            return;
        case ColAmount: {
            // The cell shows its amount grouped, and is edited again as shown.
            const auto amount = text.trimmed().isEmpty() ? std::optional<Currency>(Currency())
                                                         : readTypedNumber(text, Grouping::Thousands);
            if (!amount) {
                // No amount, or more places than one keeps: the cell keeps what it held.
                Flex->setTextMatrix(row, col, m_oldText);
                ui::MsgBox(QStringLiteral("第%1行的").arg(row) + typedNumberRefusal(QStringLiteral("金额"), text, Grouping::Thousands),
                           ui::mb::Exclamation);
                return;
            }
            Flex->setTextMatrix(row, col, amountText(*amount));
            // The cell may be edited again without being left, so the accepted text becomes the
            // one to go back to.
            m_oldText = Flex->TextMatrix(row, col);
            showSum();
            emit Changed();
            return;
        }
        case ColObjName: {
            // The old id goes first; if the list cannot be read, no id is left beside a name it
            // does not belong to.
            Flex->setTextMatrix(row, ColObjItemID, QString());
            const QString list = objectList(row);
            const int at = list.indexOf(QLatin1Char('@'));
            // Both parts begin with "|", so both lists start with an empty entry and their
            // positions match. From "|7|9@|A|B" the text "B" stands at 2 in the names, and 2 in
            // the ids is "9".
            const QStringList ids = list.left(at).split(QLatin1Char('|'));
            const QStringList names = list.mid(at + 1).split(QLatin1Char('|'));
            // A name counts only when one record bears it.
            if (!text.isEmpty() && at >= 0 && names.count(text) == 1)
                Flex->setTextMatrix(row, ColObjItemID, ids.value(names.indexOf(text)));
            else
                Flex->setTextMatrix(row, col, QString());
            emit Changed();
            return;
        }
        default:
            emit Changed();
        }
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

void Bill::lookUpItem(int row, const QString &typed)
{
    // The item whose code is the text as typed; else the one item whose code
    // reads so without its points, else the one of that quick code. A text
    // that several items match only so, or a group's code, books nothing: a
    // group's own code ("11") is never taken for an item that reads so
    // without its points ("1.1").
    db::Recordset rs;
    retryOnLock([&] {
        // One query fetches exact, pointless and quick-code matches, and the order puts them in
        // that rank, so the first row tells how good the best match is. The seven question marks
        // all take the typed text.
        rs.Open(QStringLiteral("select e.FItemID, e.FNumber, e.FName, coalesce(e.FObjClassID, 0) as FObjClassID, "
                               "coalesce(p.FName, '') as FParentName, (e.FNumber = ?) as FExact, "
                               "(replace(e.FNumber, '.', '') = replace(?, '.', '')) as FLoose from t_ExpenseItem e "
                               "join t_Item i on i.FItemID = e.FItemID left join t_Item p on p.FItemID = i.FParentID "
                               "where e.FNumber = ? or replace(e.FNumber, '.', '') = replace(?, '.', '') "
                               "or e.FQuickNum = ? "
                               "order by (e.FNumber = ?) desc, (replace(e.FNumber, '.', '') = replace(?, '.', '')) desc, "
                               "e.FNumber"),
                m_ctx.connString, {typed, typed, typed, typed, typed, typed, typed});
    });
    // Only the code cell is put back. The hidden ids have not been touched yet, so a line that had
    // an item still has it.
    auto refuse = [&](const QString &message) {
        Flex->setTextMatrix(row, ColNumber, m_oldText);
        ui::MsgBox(message, mb::Exclamation);
    };
    const bool exact = !rs.Eof() && rs["FExact"].toBool();
    // Tested before the looser matches count, so that a group's code gets its own message.
    if (!exact && !typed.isEmpty()) {
        db::Recordset group;
        retryOnLock([&] {
            group.Open(QStringLiteral("select FName from t_Item where FItemClassID = 3 and FDetail = 0 and FNumber = ?"),
                       m_ctx.connString, {typed});
        });
        if (!group.Eof()) {
            refuse(QStringLiteral("代码“%1”是费用项目类别“%2”，请输入明细项目的代码！").arg(typed, group["FName"].toString()));
            return;
        }
    }
    if (!rs.Eof() && !exact) {
        const bool loose = rs["FLoose"].toBool();
        QStringList codes;
        // Counts only the rows of the first row's rank: quick-code matches do not make a pointless
        // match ambiguous. Typing "101" with items "1.01" and "10.1" finds two and is refused with
        // both codes named.
        for (; !rs.Eof(); rs.MoveNext())
            if (rs["FLoose"].toBool() == loose) codes << rs["FNumber"].toString();
        // The count ran to the end; the fields below must come from the best match again.
        rs.MoveFirst();
        if (codes.size() > 1) {
            refuse(QStringLiteral("代码“%1”对应多个费用项目（%2），请输入完整的代码！").arg(typed, codes.join(QStringLiteral("、"))));
            return;
        }
    }
    if (rs.Eof()) {
        for (int c = ColNumber; c < ColCount; ++c) Flex->setTextMatrix(row, c, QString());
        // The emptied row's amount is no longer part of the bill.
        showSum();
        // The cell is closed by now: the search gets the typed text itself,
        // or the code would vanish without a word.
        if (!typed.isEmpty()) searchFor(typed);
        return;
    }
    const int itemId = rs["FItemID"].toInt();
    const QString parent = rs["FParentName"].toString();
    // Must be compared before the new id is written a few lines down.
    const bool changed = number(row, ColItemID) != itemId;
    // The item's full code replaces a quick code or one typed without points.
    Flex->setTextMatrix(row, ColNumber, rs["FNumber"].toString());
    Flex->setTextMatrix(row, ColName, parent.isEmpty() ? rs["FName"].toString()
                                                       : parent + QStringLiteral("－") + rs["FName"].toString());
    Flex->setTextMatrix(row, ColItemID, QString::number(itemId));
    if (changed) {
        // The object belongs to the item: another item starts without one.
        Flex->setTextMatrix(row, ColObjClassID, QString::number(rs["FObjClassID"].toInt()));
        for (int c : {int(ColObjName), int(ColObjItemID), int(ColObjText)}) Flex->setTextMatrix(row, c, QString());
    }
    // The accepted code is the new text to compare with and to go back to.
    m_oldText = Flex->TextMatrix(row, ColNumber);
    emit Changed();
}

// Returns the records an item's object may be chosen from, as "|7|9@|A|B": ids, "@", names. The
// list is kept in the line's hidden ColObjText, so moving about does not read the table again;
// another item or a cleared line drops it.
QString Bill::objectList(int row)
{
    QString list = Flex->TextMatrix(row, ColObjText);
    if (!list.isEmpty()) return list;
    db::Recordset cls;
    cls.Open(QStringLiteral("select FTableName from t_ItemClass where FItemClassID = ?"), m_ctx.connString,
             {number(row, ColObjClassID)});
    if (cls.Eof()) return {};
    const QString table = cls["FTableName"].toString().trimmed().toLower();
    // A table name cannot be bound as a parameter and goes into the SQL text, so only letters,
    // digits and underscores are let through. The name is made lower case beforehand, as the
    // pattern knows no capitals.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!plainName.match(table).hasMatch()) return {};
    db::Recordset rs;
    rs.Open(QStringLiteral("select FItemID, FName from \"%1\" where coalesce(FDel, 0) = 0 order by FNumber").arg(table),
            m_ctx.connString);
    QString ids, names;
    for (; !rs.Eof(); rs.MoveNext()) {
        ids += QLatin1Char('|') + rs["FItemID"].toString();
        names += QLatin1Char('|') + rs["FName"].toString();
    }
    // An empty result is not kept, so records added later are found at the next try.
    if (ids.isEmpty()) return {};
    list = ids + QLatin1Char('@') + names;
    Flex->setTextMatrix(row, ColObjText, list);
    return list;
}

void Bill::SearchItem()
{
    // While the cell is open its text is only in the editor; otherwise the cell's own text is
    // searched for.
    QString text = Flex->EditText();
    if (text.isEmpty()) text = Flex->TextMatrix(Flex->Row(), ColNumber);
    searchFor(text);
}

void Bill::searchFor(const QString &text)
{
    try {
        if (text.isEmpty()) return;
        auto picker = com::createObject(QStringLiteral("ZqItem_Ikpo.SearchItem"));
        com::call(picker.get(), "DoSearch", {m_ctx.connString, 3, text, m_ctx.userId});
        // Closed without a choice: the line stays as it is.
        if (!picker->property("Isok").toBool()) return;
        const int row = Flex->Row();
        Flex->setTextMatrix(row, ColNumber, picker->property("ItemNumber").toString());
        // The picked code takes the same way as a typed one, which fills the name and ids. Coming
        // from lookUpItem(), the line has just been emptied, so the test for an unchanged code
        // cannot stop it.
        afterEdit(row, ColNumber);
    } catch (const zq::Error &e) {
        ui::showError(e);
    }
}

// Opens the item browser and books the chosen code in the current row. ZorderTop is emitted on
// both ways out.
void Bill::RefItem()
{
    try {
        auto browser = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));
        com::call(browser.get(), "ShowItem", {3, m_ctx.connString, false, m_ctx.userId});
        if (browser->property("Isok").toBool()) {
            const int row = Flex->Row();
            Flex->setTextMatrix(row, ColNumber, browser->property("ItemNumber").toString());
            afterEdit(row, ColNumber);
        }
    } catch (const zq::Error &e) {
        // Emitted before the error goes on to the caller, who shows it.
        emit ZorderTop();
        zq::raise(e.description());
    }
    emit ZorderTop();
}

}  // namespace zq::cash
