// The archive browser: handing the chosen records to the caller.

#include "archive/FrmView.h"
#include "archive/FrmView_p.h"
#include "archive/browserstate.h"
#include "archive/frmQty.h"
#include "archive/library.h"
#include "archive/viewitem.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

namespace zq::archive {

// Acts by the kind of the current row: a heading row, a sub-group, or a record. In view status a
// record is opened for change, otherwise it is picked. What pick() raises ends here as a message.
void FrmView::Flex_DblClick()
{
    const int row = currentRow();
    try {
        if (row < browser::FirstRecordRow) {
            // Picking needs a record, from the mouse, a key and the menu alike.
            if (!m_viewStatus && !m_lib.options().browser.singlePick) zq::raise(browser::NoRecordMessage);
            return;
        }
        if (isGroupRow(row)) {
            // A sub-group opens in the tree, which lists it.
            m_tree->Expand();
            // The key must match the one atvItem stores, "b_item_class": item 120 of class 4 is
            // "b_120_4". Selecting the node makes the tree report it even when it is already the
            // current one.
            m_tree->SelectNodeByKey(QStringLiteral("b_%1_%2")
                                        .arg(qint64(vb::Val(cellByKey(row, QStringLiteral("FItemID")))))
                                        .arg(treeClass()));
            return;
        }
        if (m_viewStatus) {
            // Cleared before the command runs, so that it is meant for the grid's row and not for
            // the tree's group.
            m_treeActive = false;
            actBar_ToolClick(QStringLiteral("modify"));
            return;
        }
        pick();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Leaves the current row's name, number and id in the shared browserState() and sets pickOk. Then
// one of three ways follows: the single-pick option closes the window, single selection hides it,
// and multiple selection keeps it open and calls m_refItem for each round of picking.
void FrmView::pick()
{
    BrowserState &st = browserState();
    const int row = currentRow();
    st.pickName = cellByKey(row, QStringLiteral("FName"));
    st.pickNumber = cellByKey(row, QStringLiteral("FNumber"));
    st.pickId = int(vb::Val(cellByKey(row, QStringLiteral("FItemID"))));
    st.pickOk = true;
    if (m_lib.options().browser.singlePick) {
        // Closing clears the pick flag of a window closed without a pick.
        close();
        st.pickOk = true;
        return;
    }
    if (m_flex->Cols() > 0) m_flex->setCellBackColor(row, 0, row, m_flex->Cols() - 1, browser::PickedColor);
    // Without a usable m_muliSelect the pick counts as single, whatever the tool button says.
    const bool single = m_bar->tool(QStringLiteral("singleselect")).Checked() || !m_muliSelect.isValid() ||
                        m_muliSelect.isNull();
    if (single) {
        // For one row the name, number and id stored above are the result; the list of codes is
        // filled only for several.
        if (selectedRowCount() > 1) collectMultiPick();
        hide();
        st.pickOk = true;
        return;
    }
    collectMultiPick();
    // A cancelled quantity dialog leaves pickOk false, and then m_refItem is not called.
    if (m_refItem && st.pickOk) m_refItem->DoMuliSelectItem();
}

// Hands the selected rows on in one of two ways: through the quantity dialog, whose outcome
// becomes pickOk, or as codes with zero quantities in the shared state. The dialog branch returns
// before the lists at the end are touched.
bool FrmView::collectMultiPick()
{
    BrowserState &st = browserState();
    const bool inputQty = m_bar->tool(QStringLiteral("inputqty")).Checked();
    // Quantities are asked for products only, and only for a multiple pick.
    if (inputQty && m_layoutClass == 4 && !m_bar->tool(QStringLiteral("singleselect")).Checked()) {
        // The dialog's records are filled from these five grid columns, so each must be present.
        // pickOk was already set by pick() and has to be taken back before the error leaves.
        for (const char *k : {"FNumber", "FName", "FModel", "FExchange", "FStockQty"}) {
            if (m_flex->ColIndex(QLatin1String(k)) < 0) {
                st.pickOk = false;
                zq::raise(QStringLiteral("要求选定商品后输入数量必须在右边表格中存在以下栏目：\r\n<商品代码>,\r\n<商品名称>,\r\n"
                                     "<规格型号>,\r\n<每件数量>,\r\n<库存数量>,\r\n请在点击工具-->自定义档案属性中设置！"));
            }
        }
    }
    const QList<int> rows = selectedRows();
    if (m_layoutClass == 4 && inputQty && st.askQty && !m_bar->tool(QStringLiteral("singleselect")).Checked()) {
        // Built in memory, without a connection: the fields have to be appended before Open(). It
        // is declared ahead of the dialog, which holds a pointer to it, and so outlives it.
        db::Recordset rs;
        for (const char *k : {"FNumber", "FName", "FModel", "FExchange", "FStockQty"})
            rs.Fields().Append(QLatin1String(k), db::DataType::VarChar, 255);
        rs.Open();
        for (int r : rows) {
            rs.AddNew();
            rs.Fields(QStringLiteral("FNumber")).setValue(cellByKey(r, QStringLiteral("FNumber")));
            rs.Fields(QStringLiteral("FName")).setValue(cellByKey(r, QStringLiteral("FName")));
            rs.Fields(QStringLiteral("FModel")).setValue(cellByKey(r, QStringLiteral("FModel")));
            // Val() and number() bring the text to a plain number: "12.00" becomes "12".
            rs.Fields(QStringLiteral("FExchange")).setValue(QString::number(vb::Val(cellByKey(r, QStringLiteral("FExchange")))));
            rs.Fields(QStringLiteral("FStockQty")).setValue(cellByKey(r, QStringLiteral("FStockQty")));
            rs.Update();
        }
        if (rs.RecordCount() > 0) rs.MoveFirst();
        frmQty dlg(m_lib, this);
        dlg.setRs(&rs);
        dlg.exec();
        st.pickOk = dlg.Isok();
        return st.pickOk;
    }
    st.pickedCodes.clear();
    st.pickedQtys.clear();
    for (int r : rows) {
        st.pickedCodes << cellByKey(r, QStringLiteral("FNumber"));
        // One quantity goes in for each code, so the two lists stay equally long and the same
        // index belongs to the same record.
        st.pickedQtys << Currency();
        if (m_flex->Cols() > 0) m_flex->setCellBackColor(r, 0, r, m_flex->Cols() - 1, browser::PickedColor);
    }
    st.pickOk = true;
    return true;
}

}  // namespace zq::archive
