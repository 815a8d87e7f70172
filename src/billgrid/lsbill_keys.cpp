// The sale grid's keyboard: Enter walks the entry cells of a line (never
// the quantity) and opens a new line after a completed last one; which
// cells may be edited; lines are filled from the top without gaps.

#include "billgrid/lsbill.h"
#include "core/error.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

namespace zq::billgrid {

namespace {

constexpr int kMinWalkTwips = 100;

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
        MoveToNextEntryCell();
        keyCode = 0;
    } else if (keyCode == Qt::Key_Down || keyCode == 40) {
        if (noProduct && row == g->Rows() - 1) keyCode = 0;
    } else if (keyCode == Qt::Key_Left || keyCode == 37) {
        if (g->Col() == col("FProductNo")) keyCode = 0;
    }
}

void LsBill::MoveToNextEntryCell()
{
    ui::FlexGrid *g = m_flex;
    try {
        const int row = g->Row();
        auto stop = [&](int c) { return c < int(m_entry.size()) && m_entry[size_t(c)] != 0 && !g->ColHidden(c); };
        for (int c = g->Col() + 1; c < g->Cols(); ++c) {
            if (c == col("FQty") || g->ColWidth(c) <= kMinWalkTwips || !stop(c)) continue;
            g->Select(row, c);
            g->ShowCell(row, c);
            g->setFocus();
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
    if (m_disableEdit) return;
    if (newCol == 0) cancel = true;
    if (newRow == 0) return;
    if (newRow != 1 && m_flex->ValueMatrix(newRow - 1, col("FItemID")) == 0) cancel = true;
}

}  // namespace zq::billgrid
