// The archive browser: the list of the chosen group's records.

#include "archive/FrmView.h"
#include "archive/FrmView_p.h"
#include "archive/condition.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/limits.h"
#include "archive/sqlnames.h"
#include "archive/viewitem.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QLabel>
#include <QStyle>

namespace zq::archive {

void FrmView::BuildLayout()
{
    // Recorded before anything is read: ShowGroupRecords and FillList compare classes to decide
    // whether the columns still fit.
    m_layoutClass = treeClass();
    m_widthField.clear();
    try {
        std::shared_ptr<db::Recordset> fields;
        // Only the read is repeated when the table is locked; the grid is touched after it has
        // succeeded, so a retry never meets half-built columns.
        retryOnLock([&] { fields = itemData().ReadItemDesc(m_layoutClass, false, true); });
        m_lib.SetCurTableName(tableOfSelectedNode());
        m_flex->setRedraw(false);
        // Dropping to no columns clears the old keys before the new ones are appended. Two heading
        // rows remain: row 0, hidden, for the data type and row 1 for the caption. canEditCell and
        // storeEdit depend on this arrangement.
        m_flex->setCols(0);
        m_flex->setRows(2);
        m_flex->setFixedRows(2);
        m_flex->setFixedCols(0);
        m_flex->setRowHidden(0, true);
        m_flex->setSelectionMode(ui::FlexGrid::SelectionListBox);
        m_flex->setExplorerBar(ui::FlexGrid::ExplorerSortMove);
        m_flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
        for (; !fields->Eof(); fields->MoveNext()) {
            db::Recordset &f = *fields;
            const QString type = f["FDataType"].toString().trimmed();
            const QString fieldName = f["FFieldName"].toString().trimmed();
            // The old column count is the index of the new column. It is not const because a field
            // with several display names moves it on below.
            int col = m_flex->Cols();
            m_flex->setCols(col + 1);
            m_flex->setTextMatrix(0, col, type);
            if (!f["FFieldDesc"].isNull()) m_flex->setTextMatrix(1, col, f["FFieldDesc"].toString());
            m_flex->setColKey(col, fieldName);
            const QString lower = type.toLower();
            if (lower == QLatin1String("varchar") || lower == QLatin1String("char"))
                m_flex->setColAlignment(col, ui::FlexGrid::AlignLeftCenter);
            else if (lower == QLatin1String("decimal") || lower.endsWith(QLatin1String("int")))
                m_flex->setColAlignment(col, ui::FlexGrid::AlignRightCenter);
            else if (lower == QLatin1String("bit"))
                m_flex->setColAlignment(col, ui::FlexGrid::AlignCenterCenter);
            // FShowName replaces the raw field by display columns, written as key|caption and
            // parted by semicolons. "A|One;B|Two" turns the column just made into A, headed One,
            // and appends B, headed Two. A part without a bar serves as both key and caption.
            if (!f["FShowName"].isNull() && !f["FShowName"].toString().trimmed().isEmpty()) {
                const QStringList parts = f["FShowName"].toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
                for (int i = 0; i < parts.size(); ++i) {
                    if (i > 0) {
                        col = m_flex->Cols();
                        m_flex->setCols(col + 1);
                    }
                    m_flex->setTextMatrix(0, col, QStringLiteral("varchar"));
                    m_flex->setTextMatrix(1, col, parts[i].section(QLatin1Char('|'), -1));
                    m_flex->setColKey(col, parts[i].section(QLatin1Char('|'), 0, 0));
                    m_flex->setColAlignment(col, ui::FlexGrid::AlignLeftCenter);
                }
            }
            // After several display names, col is the last column made for the field; the hiding,
            // the width and the entry in m_widthField all apply to that one.
            if (f["FVisibleForView"].toInt() == 0 || f["FVisibleForUse"].toInt() == 0)
                m_flex->setColHidden(col, true);
            else if (!f["FColWidth"].isNull())
                m_flex->setColWidth(col, f["FColWidth"].toInt());
            if (!fieldName.isEmpty()) m_widthField.insert(col, fieldName);
        }
        for (int c = 0; c < m_flex->Cols(); ++c) m_flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        m_flex->setRowHeight(1, 460);
        m_flex->setRedraw(true);
    } catch (const Error &e) {
        // Drawing must be switched on again on this path too, or the grid would stay frozen behind
        // the message.
        m_flex->setRedraw(true);
        ui::showError(e);
    }
}

void FrmView::FillList(db::Recordset &rs)
{
    // m_refreshClass is the class at the last Refresh. If the tree now stands on another, the
    // columns are rebuilt first, because the rows below are filled by column key.
    if (m_refreshClass != 0 && m_refreshClass != treeClass()) BuildLayout();
    m_flex->setRedraw(false);
    m_flex->setRows(2);
    try {
        const int cols = m_flex->Cols();
        // A list with groups: a group has no class-table row, so its code,
        // name and id come from t_Item, and each row carries its picture.
        const bool groups = rs.Fields().contains(QStringLiteral("FGroupNumber"));
        const bool marked = rs.Fields().contains(QStringLiteral("FDetail"));
        const bool blankZero = m_lib.options().browser.blankZeroPrices;
        for (; !rs.Eof(); rs.MoveNext()) {
            // The row count before growing is the index of the new row, so the first record lands
            // right under the headings.
            const int row = m_flex->Rows();
            m_flex->setRows(row + 1);
            for (int c = 0; c < cols; ++c) {
                const QString key = m_flex->ColKey(c);
                const QString lower = key.toLower();
                QVariant v;
                if (groups && lower == QLatin1String("fnumber")) {
                    v = rs.value("FGroupNumber");
                } else if (groups && lower == QLatin1String("fname")) {
                    v = rs.value("FName");
                    // The record's own name wins; the group's name is used only when that is null.
                    if (vb::isNull(v)) v = rs.value("FGroupName");
                } else if (groups && lower == QLatin1String("fitemid")) {
                    v = rs.value("FGroupItemID");
                } else if (lower == QLatin1String("fsizeid") && rs.Fields().contains(QStringLiteral("FSizeID_Name"))) {
                    // Shows the size's name in place of its id whenever the query delivers one.
                    v = rs.value("FSizeID_Name");
                } else {
                    // A column the query has no field for stays blank, so one layout can serve
                    // queries that return different fields.
                    if (key.isEmpty() || !rs.Fields().contains(key)) continue;
                    v = rs.value(key);
                }
                QString text;
                if (key.compare(QLatin1String("fpurprice"), Qt::CaseInsensitive) == 0) {
                    // The purchase price is shown even when it is zero; the blanking below does
                    // not apply to it.
                    text = browser::valueText(v);
                } else if (blankZero && key != QLatin1String("FRetailPrice_FieldName") &&
                           (key.startsWith(QLatin1String("FSum")) || key == QLatin1String("FSalePrice") ||
                            key == QLatin1String("FRetailPrice") || key == QLatin1String("FVipPrice") ||
                            key.contains(QLatin1String("Price_")))) {
                    // With the option on, sums and prices of zero or null leave the cell empty: an
                    // FSalePrice of 0 shows nothing, 12.5 shows its text.
                    if (!browser::isZeroOrNull(v)) text = browser::valueText(v);
                } else if (m_flex->TextMatrix(0, c) == QLatin1String("bit")) {
                    // A set bit becomes a tick; null and 0 both stay blank.
                    if (!vb::isNull(v) && (v.toBool() || v.toInt() == 1)) text = QStringLiteral("√");
                } else {
                    text = browser::valueText(v);
                }
                if (!text.isEmpty()) m_flex->setTextMatrix(row, c, text);
            }
            if (marked && cols > 0) {
                const QVariant detail = rs.value("FDetail");
                // FDetail tells a record from a group: 1 is a record, while 0 or null makes the
                // row a group. The flag is kept as row data for isGroupRow, and the matching
                // picture goes into the first column, which is why at least one column is
                // required.
                const bool group = !(detail.toBool() || detail.toInt() == 1);
                m_flex->setRowData(row, group);
                m_flex->setCellPicture(row, 0, row, 0, rowPicture(group));
            }
        }
        m_flex->setRedraw(true);
        // An empty result has no record row to select, and the cursor is left alone.
        if (m_flex->Rows() > browser::FirstRecordRow) {
            m_flex->Select(browser::FirstRecordRow, 0);
            m_flex->ShowCell(browser::FirstRecordRow, 0);
        }
        showCount();
    } catch (const Error &e) {
        m_flex->setRedraw(true);
        ui::showError(e);
    }
}

void FrmView::showCount()
{
    // Heading rows are not counted, so an empty list gives 0. The count goes either into the
    // label, with a plain window title, or into the title itself.
    const QString count = QString::number(m_flex->Rows() - browser::FirstRecordRow);
    if (m_lib.options().browser.countLabel) {
        m_lblCount->setText(QStringLiteral("共") + count + QStringLiteral("条记录"));
        setWindowTitle(m_tree->ClassName() + QStringLiteral(" 项目"));
        return;
    }
    setWindowTitle(m_tree->GroupCaption() + QStringLiteral(" 项目,共") + count + QStringLiteral("条记录"));
}

bool FrmView::isGroupRow(int row) const
{
    // The range is tested first, so row data is read only for a row that exists and lies below the
    // headings.
    return row >= browser::FirstRecordRow && row < m_flex->Rows() && m_flex->RowData(row).toBool();
}

QPixmap FrmView::rowPicture(bool group) const
{
    // The picture follows the list's font, so larger text gets a larger icon, but it never falls
    // below 12 pixels.
    const int size = qMax(12, m_flex->fontMetrics().height() - 2);
    return style()->standardIcon(group ? QStyle::SP_DirIcon : QStyle::SP_FileIcon).pixmap(size, size);
}

QString FrmView::tableOfSelectedNode() const
{
    // The table is the part of the node's tag before the first dot: "t_x.7" gives "t_x". A tag
    // without a dot gives an empty string.
    const QString tag = m_tree->SelectedNode().Tag;
    return tag.contains(QLatin1Char('.')) ? tag.section(QLatin1Char('.'), 0, 0) : QString();
}

void FrmView::ShowGroupRecords()
{
    const TreeNode node = m_tree->SelectedNode();
    // A node whose tag names no table has no records to list, and the present list stays.
    if (!node.Tag.contains(QLatin1Char('.'))) return;
    guard([&] {
        m_lib.SetCurTableName(tableOfSelectedNode());
        const int cls = treeClass();
        // Columns are rebuilt only when the class changes. 0 means that no class has been recorded
        // yet, and then no rebuild is started here.
        if (m_layoutClass != 0 && m_layoutClass != cls) BuildLayout();
        m_layoutClass = cls;
        m_bar->tool(QStringLiteral("color")).setVisible(cls == 4 && m_lib.garment);
        // A condition that is always true, so each further one can simply be joined on with "and".
        Condition where{QStringLiteral("1=1"), {}};
        // A list with groups leads with t_Item (t1): a group has no class-table row.
        const QString node = m_lib.options().listGroups ? QStringLiteral("t1") : QStringLiteral("t2");
        // With the tool checked, the group's code serves as a prefix: "01" finds 0101 and 010203
        // at any depth but not 01 itself. If the group has no row in t_Item, nothing is added and
        // the whole class is listed. Unchecked, only direct children of the group are listed.
        if (m_bar->tool(QStringLiteral("showall")).Checked()) {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FNumber from t_Item where FItemClassID = ? and FItemID = ?"), m_lib.connString,
                    {cls, m_tree->GroupID()});
            if (!rs.Eof()) {
                const QString code = rs["FNumber"].toString();
                where &= Condition{QStringLiteral("left(%1.FNumber, length(cast(? as varchar))) = cast(? as varchar) "
                                                  "and %1.FNumber <> cast(? as varchar)")
                                       .arg(node),
                                   {code, code, code}};
            }
        } else {
            where &= Condition{QStringLiteral("%1.FParentID = ?").arg(node), {m_tree->GroupID()}};
        }
        // Joined on last, so the brand limit narrows both the full and the direct listing.
        if (m_lib.itemClassId == 4) where &= GetBrandLimitSql(m_lib, true);
        // The old rows go before the query runs, so a failed or missing result cannot leave
        // another group's records on show.
        m_flex->setRows(2);
        auto rs = itemData().GetItemDetail(cls, true, where, false,
                                           m_bar->tool(QStringLiteral("showstockqty")).Checked(), false);
        if (rs) FillList(*rs);
    });
}

// The tree and the list read afresh where the user stands: the same class,
// group and record, when they still exist.
void FrmView::Refresh()
{
    // The node's key and the record's id are taken before InitTree, which replaces the nodes. They
    // are kept as text, so they can still be looked up afterwards.
    const QString node = m_tree->SelectedNode().Key;
    const int row = currentRow();
    const QString record = row >= browser::FirstRecordRow ? cellByKey(row, QStringLiteral("FItemID")) : QString();
    // Noted for FillList, which compares it with the tree's class before filling.
    m_refreshClass = treeClass();
    int c = m_lib.itemClassId, user = m_lib.userId;
    QString conn = m_lib.connString;
    m_tree->InitTree(c, conn, QVariant(), QVariant(), c > 0, user);
    // The records are read directly only when there was no node to return to or it no longer
    // exists.
    if (node.isEmpty() || !m_tree->SelectNodeByKey(node)) ShowGroupRecords();
    if (record.isEmpty()) return;
    // The record is found by its id, since its row may have shifted. If it is gone from the list,
    // the selection stays where filling left it.
    for (int r = browser::FirstRecordRow; r < m_flex->Rows(); ++r) {
        if (cellByKey(r, QStringLiteral("FItemID")) != record) continue;
        m_flex->Select(r, 0);
        m_flex->ShowCell(r, 0);
        break;
    }
}

void FrmView::GoUpGroup()
{
    // Keys beginning with "a" belong to the top node of a class, which has nothing above it.
    if (m_tree->SelectedNode().Key.startsWith(QLatin1Char('a'))) {
        ui::MsgBox(QStringLiteral("已经是最上一级！"), ui::mb::Information);
        return;
    }
    // -1 means that no parent was found. 0 cannot serve for that, because it is a real answer: the
    // group hangs directly under the class.
    int parent = -1;
    m_lib.guarded([&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FParentID from t_Item where FItemClassID = ? and FItemID = ?"), m_lib.connString,
                {treeClass(), m_tree->GroupID()});
        if (!rs.Eof()) parent = rs["FParentID"].toInt();
    });
    // A group without a row in t_Item leaves the selection where it is.
    if (parent < 0) return;
    // Rebuilds the key in the tree's own form of letter, id and class. In class 4, parent 17 gives
    // "b_17_4", and parent 0 gives "a_0_4", the top node.
    m_tree->SelectNodeByKey(QStringLiteral("%1_%2_%3")
                                .arg(parent == 0 ? QStringLiteral("a") : QStringLiteral("b"))
                                .arg(parent)
                                .arg(treeClass()));
}

}  // namespace zq::archive
