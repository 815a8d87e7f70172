// The sale grid's keyboard: Enter walks the entry cells of a line (never
// the quantity) and opens a new line after a completed last one; which
// cells may be edited; lines are filled from the top without gaps; the
// colour and size cells are filled from a pick list of the product's own.

#include "billgrid/lsbill.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace zq::billgrid {

namespace {

constexpr int kMinWalkTwips = 100;
constexpr int kPickListHangsDownRows = 5;

}  // namespace

bool LsBill::hasProduct(int row) const
{
    return row >= 1 && row < m_flex->Rows() && m_flex->ValueMatrix(row, col("FItemID")) > 0;
}

void LsBill::onKey(int &keyCode)
{
    ui::FlexGrid *g = m_flex;
    const int row = g->Row();
    const bool noProduct = g->ValueMatrix(row, col("FItemID")) == 0;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == 13) {
        if (noProduct && g->Col() == col("FProductNo")) {
            const QString typed = g->isEditing() ? g->EditText() : QString();
            if (g->TextMatrix(row, g->Col()).isEmpty() && typed.isEmpty()) keyCode = 0;
            return;   // the grid ends the edit and the product is looked up
        }
        if (g->isEditing()) {
            // The typed text is taken first; a scan or a refusal walks nowhere.
            const int c = g->Col();
            m_editTaken = false;
            const bool taken = g->FinishEditing(false);
            const bool walk = taken && !m_editTaken && g->Row() == row && g->Col() == c;
            m_editTaken = false;
            if (!walk) {
                keyCode = 0;
                return;
            }
        }
        MoveToNextEntryCell();
        keyCode = 0;
    } else if (keyCode == Qt::Key_Down || keyCode == 40) {
        if (noProduct && row == g->Rows() - 1) keyCode = 0;
    } else if (keyCode == Qt::Key_Left || keyCode == 37) {
        if (g->Col() == col("FProductNo")) keyCode = 0;
    }
}

bool LsBill::takesTyping(int row, int c) const
{
    ui::FlexGrid *g = m_flex;
    if (c < 0 || g->ColHidden(c)) return false;
    const QString key = g->ColKey(c);
    auto is = [&](const char *k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("FProductNo")) return !hasProduct(row);
    if (!hasProduct(row)) return false;
    if (is("FColor") || is("FSize")) return g->ValueMatrix(row, col("FSizeGroupID")) != 0;
    if (is("FPrice") || is("FZkRate")) return m_allowModifyPrice;
    return is("FQty") || is("FSaler") || is("FDate");
}

void LsBill::typeIntoEntryLine()
{
    const int r = entryLine(), productCol = col("FProductNo");
    hidePickList();
    m_flex->ShowCell(r, productCol);
    m_flex->Select(r, productCol);
    m_flex->setFocus();
}

void LsBill::onKeyPress(int &keyAscii)
{
    // Space ticks 赠品; control keys are the grid's own.
    if (m_disableEdit || keyAscii <= ' ' || keyAscii == 127) return;
    if (takesTyping(m_flex->Row(), m_flex->Col())) return;
    // Typed where nothing can be typed: a scan, so the code of a new line.
    // The grid then opens the entry line's code with the key.
    typeIntoEntryLine();
}

void LsBill::MoveToNextEntryCell()
{
    ui::FlexGrid *g = m_flex;
    try {
        if (pickListShown()) return;
        const int row = g->Row();
        auto stop = [&](int c) { return c < int(m_entry.size()) && m_entry[size_t(c)] != 0 && !g->ColHidden(c); };
        for (int c = g->Col() + 1; c < g->Cols(); ++c) {
            if (c == col("FQty") || g->ColWidth(c) <= kMinWalkTwips || !stop(c)) continue;
            g->Select(row, c);
            // Entering a colour or size cell may have opened its list.
            if (!pickListShown()) {
                g->ShowCell(row, c);
                g->setFocus();
            }
            return;
        }
        if (hasProduct(row) && row == g->Rows() - 1) appendLine();
        int first = 0;
        while (first < g->Cols() && !stop(first)) ++first;
        if (row == g->Rows() - 1 || first >= g->Cols()) return;
        g->ShowCell(row + 1, first);
        g->Select(row + 1, first);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void LsBill::onBeforeEdit(int row, int c, bool &cancel)
{
    const QString key = m_flex->ColKey(c);
    auto is = [&](const char *k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("FRetailPrice") || is("FOrder") || is("FAmount") || is("FName")) {
        cancel = true;
    } else if ((is("FSize") || is("FColor")) && m_flex->ValueMatrix(row, col("FSizeGroupID")) == 0) {
        cancel = true;
    } else if ((is("FPrice") || is("FZkRate")) && !m_allowModifyPrice) {
        cancel = true;
        ui::MsgBox(QStringLiteral("对不起，您没有权限修改售价!"), ui::mb::Information);
    } else if (is("FProductNo") && hasProduct(row)) {
        cancel = true;
    }
}

void LsBill::onBeforeRowColChange(int, int, int newRow, int newCol, bool &cancel)
{
    ui::FlexGrid *g = m_flex;
    if (m_disableEdit) return;
    if (newCol == 0) cancel = true;
    if (newRow == 0) return;
    if (newRow != 1 && g->ValueMatrix(newRow - 1, col("FItemID")) == 0) {
        cancel = true;
        return;
    }
    if (col("FItemID") < 0) return;
    hidePickList();
    if (!hasProduct(newRow) || newCol < 0) return;
    if (newCol == col("FColor")) {
        QStringList colors = g->TextMatrix(newRow, col("FColorCollection")).split(QLatin1Char('@'), Qt::SkipEmptyParts);
        openPickList(newRow, newCol, colors);
    } else if (newCol == col("FSize")) {
        const QString sizes = g->TextMatrix(newRow, col("FSizeCollection"));
        if (sizes.isEmpty()) return;
        QStringList names;
        for (const QString &entry : sizes.split(QLatin1Char('@'))) {
            const int mark = entry.indexOf(QLatin1Char('?'));
            names << (mark < 0 ? entry : entry.mid(mark + 1));
        }
        openPickList(newRow, newCol, names);
    }
}

// ---------------------------------------------------------------- pick list

bool LsBill::pickListShown() const { return !m_lstColor->isHidden(); }

void LsBill::hidePickList()
{
    m_lstColor->clear();
    m_lstColor->hide();
}

void LsBill::openPickList(int row, int c, const QStringList &entries)
{
    if (entries.isEmpty()) return;
    ui::FlexGrid *g = m_flex;
    g->ShowCell(row, c);
    const QRect cell = g->cellRectPx(row, c);
    const QPoint at = g->viewport()->mapTo(this, cell.topLeft());
    int top = at.y();
    // Low in the grid the list ends at the cell's bottom and covers the rows
    // above, so it stays inside the grid.
    if (row > kPickListHangsDownRows) {
        const int leftCellHeight = g->cellRectPx(g->Row(), g->Col()).height();
        top = top - m_lstColor->height() + (leftCellHeight > 0 ? leftCellHeight : cell.height());
    }
    m_lstColor->setGeometry(at.x(), top, cell.width(), m_lstColor->height());
    m_lstColor->addItems(entries);
    m_lstColor->setCurrentRow(0);
    const auto same = m_lstColor->findItems(g->TextMatrix(row, c), Qt::MatchExactly);
    if (!same.isEmpty()) m_lstColor->setCurrentItem(same.first());
    m_lstColor->show();
    m_lstColor->raise();
    m_lstColor->setFocus();
}

void LsBill::TakePickListEntry()
{
    ui::FlexGrid *g = m_flex;
    const int row = g->Row();
    const QString text = m_lstColor->currentItem() ? m_lstColor->currentItem()->text() : QString();
    if (g->Col() == col("FColor")) {
        g->setTextMatrix(row, col("FColor"), text);
        g->Select(row, col("FSize"));
    } else if (g->Col() == col("FSize")) {
        g->setTextMatrix(row, col("FSize"), text);
        AfterCellEdit(row, col("FSize"));
        MoveToNextEntryCell();
        g->Select(row, col("FZkRate"));
    } else {
        g->setFocus();
        return;
    }
    emit Changed();
    g->setFocus();
}

bool LsBill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lstColor && watched != m_lstColor->viewport()) return QWidget::eventFilter(watched, event);
    ui::FlexGrid *g = m_flex;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TakePickListEntry();
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            g->Select(g->Row(), g->Col() + (key == Qt::Key_Left ? -1 : 1));
            g->setFocus();
            return true;
        }
        // A scan while the list is open is a new line, not a search of the list.
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QString text = keyEvent->text();
        if (!m_disableEdit && !text.isEmpty() && text.at(0) > QLatin1Char(' ') && text.at(0).isPrint()
            && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            typeIntoEntryLine();
            QKeyEvent again(QEvent::KeyPress, keyEvent->key(), keyEvent->modifiers(), text);
            QCoreApplication::sendEvent(g, &again);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        TakePickListEntry();
        return true;
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // A colour the list lacks is typed into the cell.
        hidePickList();
        g->Select(g->Row(), col("FColor"));
        g->setFocus();
        g->EditCell();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::billgrid
