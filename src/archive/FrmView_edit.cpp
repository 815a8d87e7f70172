// The archive browser: editing the list in place (what it writes is
// listedits.*).

#include "archive/FrmView.h"
#include "archive/FrmView_p.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/listedits.h"
#include "archive/sqlnames.h"
#include "archive/viewitem.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QAction>
#include <QMenu>

namespace zq::archive {

// Switches three things together: m_editMode silences the window's keys, the grid accepts typing,
// and selection changes from whole rows to free cells. Turning it off restores the list selection
// that BuildLayout sets.
void FrmView::setEditMode(bool on)
{
    m_editMode = on;
    m_flex->setEditable(on ? ui::FlexGrid::EditKeyboardMouse : ui::FlexGrid::EditNone);
    m_flex->setSelectionMode(on ? ui::FlexGrid::SelectionFree : ui::FlexGrid::SelectionListBox);
}

bool FrmView::canEditCell(int row, int col)
{
    if (row < browser::FirstRecordRow) return false;
    const QString key = m_flex->ColKey(col);
    if (key == QLatin1String("FNumber")) return false;
    // Row 0 is hidden and holds each column's data type; bit columns show a tick and are not typed
    // into.
    if (m_flex->TextMatrix(0, col) == QLatin1String("bit")) return false;
    if (m_flex->Editable() == ui::FlexGrid::EditNone) return false;
    if (key.compare(QLatin1String("FBar_Code"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("fshopnumber"), Qt::CaseInsensitive) == 0)
        return false;
    if (key.startsWith(QLatin1String("FSum"))) return false;
    // Below 0 means the right has not been asked yet, 0 refused, 1 granted. It is asked once, as
    // "B42" for class 4, and then kept, since this method runs cell by cell. If the question
    // fails, the value stays negative and the next cell asks again.
    if (m_modifyRight < 0) {
        try {
            m_modifyRight = m_lib.CheckRight(QStringLiteral("B%1%2").arg(treeClass()).arg(2), false) ? 1 : 0;
        } catch (const Error &) {
            return false;
        }
    }
    if (m_modifyRight == 0) return false;
    // For class 4 the whole FPrice_ family is closed to typing; FPurPrice is closed in every
    // class.
    if (m_layoutClass == 4 && key.startsWith(QLatin1String("FPrice_"))) return false;
    if (key == QLatin1String("FPurPrice")) return false;
    return true;
}

void FrmView::markCurrentRow(int row)
{
    if (!m_bar->tool(QStringLiteral("edit")).Checked() && !m_lib.options().browser.alwaysMarkRow) return;
    if (m_flex->Rows() <= 1 || m_flex->Cols() == 0) return;
    // All records are painted white first, which takes the mark off the previous row. The row
    // count is checked because a list with headings only has no such range.
    if (m_flex->Rows() > browser::FirstRecordRow)
        m_flex->setCellBackColor(browser::FirstRecordRow, 0, m_flex->Rows() - 1, m_flex->Cols() - 1, browser::White);
    if (row >= browser::FirstRecordRow) m_flex->setCellBackColor(row, 0, row, m_flex->Cols() - 1, browser::EditRowColor);
}

void FrmView::storeEdit(int row, int col)
{
    const QString text = m_flex->TextMatrix(row, col);
    // Unchanged text writes nothing. m_previousText is also what a refused entry is put back to.
    if (text == m_previousText) return;
    const QString key = m_flex->ColKey(col);
    const int id = int(vb::Val(cellByKey(row, QStringLiteral("FItemID"))));
    try {
        const QString table = sqlName(tableOfSelectedNode());
        if (key == QLatin1String("FName")) {
            if (text.trimmed().isEmpty()) {
                ui::MsgBox(QStringLiteral("对不起,名称不允许为空,保存数据失败!"), ui::mb::Information);
                m_flex->setTextMatrix(row, col, m_previousText);
                return;
            }
            // A new name goes through the record update, so that the code
            // tree, uniqueness, short codes and both tables stay together.
            const QString name = text.trimmed();
            if (!itemData().RenameItem(treeClass(), id, name)) {
                m_flex->setTextMatrix(row, col, m_previousText);
                return;
            }
            m_flex->setTextMatrix(row, col, name);
            markRenamed(m_lib.connString, id);
        } else {
            const QString column = sqlName(key);
            // The column comes from the grid's key, so it is checked against the table before
            // storeListCell writes to it.
            requireListColumn(m_lib.connString, table, column, m_flex->TextMatrix(1, col));
            const QString type = m_flex->TextMatrix(0, col);
            // The ending covers int, bigint, smallint and tinyint alike.
            const bool number = type.endsWith(QLatin1String("int")) || type == QLatin1String("decimal");
            QVariant value = text;
            if (number) {
                // Exactly what was typed; text that is no number is refused, naming the field.
                const auto typed = text.trimmed().isEmpty() ? Decimal6() : Decimal6::parse(text);
                // Blank text became a default Decimal6 above, so only text that is there but does
                // not parse is refused.
                if (!typed) {
                    ui::refuseNumber(m_flex->TextMatrix(1, col));
                    m_flex->setTextMatrix(row, col, m_previousText);
                    return;
                }
                value = typed->toString();
            }
            storeListCell(m_lib.connString, table, column, value, number, id);
        }
        // Read back from the cell because a rename stores the trimmed name. The next comparison
        // then starts from what was really saved.
        m_previousText = m_flex->TextMatrix(row, col);
        // Gives the window's keys back after a saved edit; the grid stays editable, as setEditMode
        // is not called.
        m_editMode = false;
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::storeColumnWidth(int col)
{
    // A column dragged narrower than 50 closes completely, and that 0 is what gets stored: 49
    // becomes 0, 50 stays.
    if (m_flex->ColWidth(col) < 50) m_flex->setColWidth(col, 0);
    // Widths belong to the field the column shows; a caption may repeat or
    // be renamed.
    const QString field = m_widthField.value(col);
    // Columns that BuildLayout did not tie to a field have no entry and keep their width for this
    // session only.
    if (field.isEmpty()) return;
    try {
        storeFieldWidth(m_lib.connString, treeClass(), field, m_flex->ColWidth(col));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::showListMenu(const QPoint &globalPos)
{
    for (QAction *a : std::as_const(m_menuItems)) {
        // The bar code item keeps whatever visibility it already has.
        if (a->objectName() != QLatin1String("MnuMuliBarCode")) a->setVisible(menuItemOffered(a->objectName()));
    }
    // Both names must be present in m_menuItems, as a lookup that finds nothing yields a null
    // pointer.
    m_menuItems.value(QStringLiteral("MnuModify"))->setEnabled(true);
    m_menuItems.value(QStringLiteral("MnuDelete"))->setEnabled(true);
    m_menu->popup(globalPos);
}

}  // namespace zq::archive
