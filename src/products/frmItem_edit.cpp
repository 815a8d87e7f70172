// The product card: cell editing, the category combos and the product name.

#include "products/frmItem.h"

#include "archive/numbering.h"
#include "core/error.h"
#include "db/recordset.h"
#include "products/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QScopedValueRollback>

namespace zq::products {

namespace {
// Turns edits in the card's grid and choices in its three category combos into stored values, and
// builds the product name from them. For a cell, beforeEdit remembers the old text, startEdit
// supplies the drop-down list and afterEdit stores what changed. For a category, chooseGroup
// refills the lower combos and ApplyCategory carries the deepest choice into the size group and
// the code. Both paths can end in ComposeName, which reads the combos or the code, so the code
// must be in place before it runs. Database errors are shown by afterEdit and chooseGroup; the
// helpers below them let errors pass.
const QString kNone = QStringLiteral("(无)");
}  // namespace

void frmItem::clickGrid()
{
    // Only a tick box changes by a click; a click that merely chooses a
    // row changes nothing and asks nothing at the close.
    if (m_grid.toggleBit(m_flex->Row())) m_changed = true;
    // A row with a reference class is only selected by the click; its editor is not opened here.
    if (m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
}

void frmItem::beforeEdit(int row, int col, bool &cancel)
{
    // Taken before the cancel tests; afterEdit compares with it to tell a real change from an
    // editor that was merely opened and closed.
    m_textBeforeEdit = m_flex->TextMatrix(row, col);
    // Tick boxes change through toggleBit in clickGrid, so no text editor may open on them.
    if (m_grid.cell(row, QStringLiteral("DataType")).trimmed() == QLatin1String("bit")) cancel = true;
    if (row <= 0 || col == 0) cancel = true;
    // A saved product keeps its size group here; it changes in the catalogue.
    if (m_itemId > 0 && row == m_sizeRow) cancel = true;
    TurnOffIme();
}

void frmItem::startEdit(int row)
{
    // The row's own SelectText wins, then the list kept for a reference row, then the size groups.
    // An empty list is set as well, so a plain row does not keep the choices of the row edited
    // before it.
    QString list = m_grid.cell(row, QStringLiteral("SelectText"));
    if (list.isEmpty() && m_grid.refClass(row) > 0) list = m_refLists.value(row);
    if (list.isEmpty() && row == m_sizeRow) list = m_sizeGroupList;
    m_flex->setComboList(list);
}

void frmItem::enterMovesOn(int fromRow)
{
    // A refused figure keeps the cursor in its box.
    if (m_flex->isEditing() && !m_flex->FinishEditing()) return;
    // With no visible row left, the cursor wraps round to row 1.
    const int next = m_grid.nextVisibleRow(fromRow);
    m_flex->Select(next > 0 ? next : 1, 1);
    if (m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
}

// Sorts the edit by kind of row: size group, brand, reference, and everything else through
// storeEdited. The first three return early, since they write the stored value themselves.
void frmItem::afterEdit(int row, int col)
{
    if (m_busy) return;
    const QString text = m_flex->TextMatrix(row, col);
    if (text == m_textBeforeEdit) return;
    m_changed = true;
    try {
        if (row == m_sizeRow) {
            // Size groups only: a size of the same name is no group.
            db::Recordset rs;
            rs.Open(QStringLiteral("select FItemID from t_Size where FParentID = 0 and FName = ? order by FNumber limit 1"),
                    GetConnString(), {text});
            // An unknown size group is not refused: the cell shows the "none" text and the stored
            // value becomes 0.
            if (rs.Eof()) {
                m_flex->setTextMatrix(row, 1, kNone);
                m_grid.setCell(row, kValue, QStringLiteral("0"));
            } else {
                m_grid.setCell(row, kValue, rs.value(0).toString());
            }
            return;
        }
        // The brand is stored as its text, without a lookup; the name is composed again because
        // several name patterns contain the brand.
        if (row == m_brandRow) {
            m_grid.setCell(row, kValue, text);
            ComposeName();
            return;
        }
        if (const int ref = m_grid.refClass(row); ref > 0) {
            QString name;
            // Empty text skips the search and counts as id 0. An id of 0 blanks both the cell and
            // the value; otherwise the cell takes the found record's name, which replaces what was
            // typed, and the value takes its id.
            const int id = text.isEmpty() ? 0 : archive::findRecord(GetConnString(), ref, text, &name);
            m_flex->setComboList({});
            m_flex->setTextMatrix(row, 1, id != 0 ? name : QString());
            m_grid.setCell(row, kValue, id != 0 ? QString::number(id) : QString());
            return;
        }
        switch (m_grid.storeEdited(row, text)) {
        case archive::PropertyGrid::Stored::BadNumber:
            ui::refuseNumber(m_grid.plainCaption(row));
            break;
        case archive::PropertyGrid::Stored::BadDate:
            ui::MsgBox(QStringLiteral("非法的日期格式！"), ui::mb::Exclamation);
            break;
        case archive::PropertyGrid::Stored::Ok:
            break;
        }
        // Row 1 holds the product code, from which ComposeName can derive the category names.
        if (row == 1) ComposeName();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// ------------------------------------------------------------------ categories

std::optional<frmItem::Category> frmItem::findCategory(const QString &name, std::optional<int> parentId) const
{
    db::Recordset rs;
    // The left join keeps a category that has no size group; it comes back with size id 0 and an
    // empty size name.
    QString sql = QStringLiteral("select c.FItemID, c.FNumber, coalesce(s.FItemID, 0) as FSizeID, coalesce(s.FName, '') as FSize "
                                 "from t_CateGory c left join t_Size s on s.FItemID = c.FSizeGroupID and s.FParentID = 0 "
                                 "where c.FTypeID = 1 and c.FName = ?");
    QVariantList values{name};
    // No parentId searches every level by name, while 0 asks for top categories only.
    if (parentId) {
        sql += QStringLiteral(" and c.FParentID = ?");
        values << *parentId;
    }
    // Collation "C" orders by bytes, whatever the database locale; of several categories with the
    // same name the lowest number wins.
    rs.Open(sql + QStringLiteral(" order by c.FNumber collate \"C\" limit 1"), GetConnString(), values);
    if (rs.Eof()) return std::nullopt;
    return Category{rs.value(0).toInt(), rs.value(1).toString(), rs.value(2).toInt(), rs.value(3).toString()};
}

// Appends to what the combo holds, so the caller must have cleared it.
void frmItem::fillChildren(QComboBox *combo, int parentId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName from t_CateGory where FTypeID = 1 and FParentID = ? order by FNumber collate \"C\""),
            GetConnString(), {parentId});
    for (; !rs.Eof(); rs.MoveNext()) combo->addItem(rs.value(0).toString());
    // Qt selects the first item added to an empty combo; this undoes it, so that no child counts
    // as chosen yet.
    combo->setCurrentIndex(-1);
}

// Levels run from 1 to 3 while m_cmbGroup counts from 0, so m_cmbGroup[level] is already the next
// lower combo. Choosing level 1 clears entries 1 and 2.
void frmItem::chooseGroup(int level, int index)
{
    try {
        QComboBox *combo = m_cmbGroup[level - 1];
        if (index != combo->currentIndex()) combo->setCurrentIndex(index);
        for (int lower = level; lower < 3; ++lower) m_cmbGroup[lower]->clear();
        const QString text = combo->currentText();
        if (level < 3) {
            if (text.isEmpty()) return;
            QComboBox *next = m_cmbGroup[level];
            std::optional<Category> found;
            if (level == 1) {
                found = findCategory(text, 0);
            } else {
                // The same name may occur under different parents, so a second-level name is
                // looked up only under the chosen top category.
                const auto top = findCategory(m_cmbGroup[0]->currentText(), 0);
                found = findCategory(text, top ? top->id : 0);
            }
            // A name that is no category puts the "none" text in the next combo and chooses it,
            // which carries on down the levels. Each call that gets this far also runs
            // ApplyCategory on its way back.
            if (!found) {
                next->addItem(kNone);
                chooseGroup(level + 1, 0);
            } else {
                fillChildren(next, found->id);
            }
        }
        ApplyCategory();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Takes the deepest combo that holds a real choice; empty text and the "none" text both count as
// not chosen.
void frmItem::ApplyCategory()
{
    auto chosen = [this](int level) {
        const QString t = m_cmbGroup[level - 1]->currentText();
        return !t.isEmpty() && t != kNone;
    };
    std::optional<Category> category;
    int fallbackId = 0;
    const auto top = findCategory(m_cmbGroup[0]->currentText(), 0);
    if (chosen(3)) {
        const auto middle = top ? findCategory(m_cmbGroup[1]->currentText(), top->id) : std::nullopt;
        // If the third name is not found, the code is still proposed under the second-level
        // category, with its id and an empty category code.
        fallbackId = middle ? middle->id : 0;
        category = findCategory(m_cmbGroup[2]->currentText(), fallbackId);
    } else if (chosen(2)) {
        category = top ? findCategory(m_cmbGroup[1]->currentText(), top->id) : std::nullopt;
    } else {
        category = top;
    }
    const int id = category ? category->id : fallbackId;
    const QString code = category ? category->number : QString();
    // The category's size group replaces the one in the grid, even when the category has none.
    if (category && m_sizeRow > 0) {
        m_flex->setTextMatrix(m_sizeRow, 1, category->sizeGroupName);
        m_grid.setCell(m_sizeRow, kValue, QString::number(category->sizeGroupId));
    }
    const QString proposal = proposeUnder(id, code);
    // An empty proposal leaves the present code alone.
    if (!proposal.isEmpty()) setShownAndValue(1, proposal);
    ComposeName();
}

void frmItem::ComposeName()
{
    if (m_nameRow <= 0) return;
    QString level1, level2, brand;
    // isVisibleTo asks whether the combos would show once the card does, so the test also holds
    // before the card is on screen.
    if (m_fraGroup->isVisibleTo(this)) {
        level1 = m_cmbGroup[0]->currentText();
        level2 = m_cmbGroup[1]->currentText();
        if (m_brandRow > 0) brand = m_flex->TextMatrix(m_brandRow, 1);
    } else {
        // The names of the code's categories, from the nearest up.
        QString code = m_flex->TextMatrix(1, 1);
        // A code without a dot has no parent category, so the name stays as it is. On this path
        // brand stays empty, and patterns 5 to 8 give the category name alone.
        if (!code.contains(QLatin1Char('.'))) return;
        code = archive::parentCode(code);
        for (;;) {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_CateGory where FTypeID = 1 and FNumber = ?"), GetConnString(), {code});
            // A missing category ends the climb; the levels above it stay empty.
            if (rs.Eof()) break;
            const int level = archive::levelOf(code);
            if (level == 0) level1 = rs.value(0).toString();
            if (level == 1) level2 = rs.value(0).toString();
            if (!code.contains(QLatin1Char('.'))) break;
            code = archive::parentCode(code);
        }
    }
    QString name;
    // With level1 "A", level2 "B" and brand "X", index 3 gives "AB", 4 gives "BA", 5 gives "AX"
    // and 8 gives "XB".
    switch (m_cmbGenName->currentIndex()) {
    case 1: name = level1; break;
    case 2: name = level2; break;
    case 3: name = level1 + level2; break;
    case 4: name = level2 + level1; break;
    case 5: name = level1 + brand; break;
    case 6: name = level2 + brand; break;
    case 7: name = brand + level1; break;
    case 8: name = brand + level2; break;
    default:
        // Typed by hand, except that a style number brought by a bill names
        // the product when style numbers are made automatically.
        if (!m_productNo.isEmpty() && IsAutoProductNo()) name = m_productNo;
        break;
    }
    // An empty result never wipes a name that is already there.
    if (!name.isEmpty()) setShownAndValue(m_nameRow, name);
}

}  // namespace zq::products
