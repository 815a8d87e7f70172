// The archive browser: the commands of its tools, menu and keys, and the
// rules every surface shares.

#include "archive/FrmView.h"
#include "archive/FrmView_p.h"
#include "archive/browserstate.h"
#include "archive/frmColor.h"
#include "archive/frmDefineField.h"
#include "archive/frmDustBin.h"
#include "archive/frmGenPinyin.h"
#include "archive/frmPaste.h"
#include "archive/frmSearch.h"
#include "archive/frmSearchBarCode.h"
#include "archive/frmUpdateBatch.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "archive/viewitem.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QTreeWidget>

namespace zq::archive {

// ------------------------------------------------------------------ rules of the commands

void FrmView::requireUser() const
{
    // Raises only when the option asks for a user and userId is still 0; otherwise it returns
    // without effect, so callers may run it before any command.
    if (m_lib.options().browser.commandsNeedUser && m_lib.userId == 0) zq::raise(browser::noUserMessage(treeClass()));
}

// Keyboard focus decides first. When focus is elsewhere or nowhere, as when a menu has taken it,
// the answer is m_treeActive, which eventFilter sets from the last window key pressed in the tree
// or the list.
bool FrmView::treeIsActive() const
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == m_tree || m_tree->isAncestorOf(focus))) return true;
    if (focus && (focus == m_flex || m_flex->isAncestorOf(focus))) return false;
    return m_treeActive;
}

int FrmView::currentRow() const { return m_flex->Row(); }

// Heading rows are dropped from the grid's selection, and the row under the cursor stands in when
// nothing is left. The result is therefore empty only if the cursor is not on a record row either.
QList<int> FrmView::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_flex->SelectedRows(); ++i) {
        const int r = m_flex->SelectedRow(i);
        if (r >= browser::FirstRecordRow) rows << r;
    }
    if (rows.isEmpty() && currentRow() >= browser::FirstRecordRow) rows << currentRow();
    return rows;
}

int FrmView::selectedRowCount() const { return selectedRows().size(); }

// An unknown key or a row out of range gives an empty string instead of an error. Callers pass the
// result through vb::Val, where empty text counts as 0, so a missing FItemID reads as "no record".
QString FrmView::cellByKey(int row, const QString &key) const
{
    const int col = m_flex->ColIndex(key);
    return col < 0 || row < 0 || row >= m_flex->Rows() ? QString() : m_flex->TextMatrix(row, col);
}

// A list command needs a record row under the cursor; the tree's commands
// need a group. Refused the same from a tool, a menu or a key.
void FrmView::requireRecord() const
{
    if (treeIsActive()) {
        // Group id 0 stands for the whole class, which is no group that a command could act on.
        if (m_tree->GroupID() == 0) zq::raise(browser::NoRecordMessage);
        return;
    }
    const int row = currentRow();
    // A row inside the grid is not enough: an empty or zero FItemID also counts as no record.
    if (row < browser::FirstRecordRow || row >= m_flex->Rows() || vb::Val(cellByKey(row, QStringLiteral("FItemID"))) == 0)
        zq::raise(browser::NoRecordMessage);
}

// ------------------------------------------------------------------ commands

void FrmView::actBar_ToolClick(const QString &key)
{
    // One handler serves all the tools. Each branch checks its right before it opens a dialog or
    // changes anything, so a refusal raised there ends in the message below with nothing half
    // done.
    try {
        if (browser::needsUser(key)) requireUser();
        const int cls = treeClass();
        if (key == QLatin1String("print")) {
            checkPrintRight();
            PrintList();
        } else if (key == QLatin1String("tool")) {
            m_lib.CheckRight(right(2));
            m_bar->popupBand(QStringLiteral("PopupBand2"), QCursor::pos());
        } else if (key == QLatin1String("option")) {
            m_lib.CheckRight(right(2));
            m_bar->popupBand(QStringLiteral("PopupBand1"), QCursor::pos());
        } else if (key == QLatin1String("color")) {
            // Without a record row under the cursor this tool does nothing and shows no message.
            if (currentRow() < browser::FirstRecordRow) return;
            frmColor dlg(m_lib, this);
            dlg.init(int(vb::Val(cellByKey(currentRow(), QStringLiteral("FItemID")))),
                     cellByKey(currentRow(), QStringLiteral("FProductNo")));
            dlg.exec();
            // This is QWidget's raise(), which brings the window back to the front after the
            // dialog. Errors need the qualified zq::raise, because inside this class the plain
            // name finds the widget's method.
            raise();
        } else if (key == QLatin1String("define") || key == QLatin1String("pageset")) {
            m_lib.CheckRight(right(2));
            frmDefineField dlg(m_lib, this);
            dlg.setItemClassID(cls);
            dlg.exec();
            // The field definitions may have changed, so the columns are built anew. BuildLayout
            // cuts the grid back to its two heading rows, and applyFont has to follow it to work
            // on the new columns.
            if (dlg.Isok()) {
                BuildLayout();
                applyFont();
            }
        } else if (key == QLatin1String("update")) {
            m_lib.CheckRight(right(2));
            frmUpdateBatch dlg(m_lib, this);
            dlg.setItemClassID(cls);
            // The dialog asks for its records through a reference argument, which works because
            // the slot runs directly, before the signal returns. The error is caught inside the
            // slot since exceptions must not pass through Qt's signal delivery; the dialog then
            // gets an empty string.
            connect(&dlg, &frmUpdateBatch::GetUpdateInterID, this, [this](QString &strInterID) {
                try {
                    strInterID = GetUpdateInterID();
                } catch (const Error &e) {
                    strInterID.clear();
                    ui::showError(e);
                }
            });
            dlg.exec();
        } else if (key == QLatin1String("search")) {
            ShowSearch();
        } else if (key == QLatin1String("export")) {
            ExportList();
        } else if (key == QLatin1String("new")) {
            AddRecord();
        } else if (key == QLatin1String("modify")) {
            m_lib.CheckRight(right(2));
            ModifyRecord();
        } else if (key == QLatin1String("delete")) {
            m_lib.CheckRight(right(3));
            DeleteRecord();
        } else if (key == QLatin1String("refresh")) {
            Refresh();
        } else if (key == QLatin1String("movegroup")) {
            ChangeGroup();
        } else if (key == QLatin1String("dustbin")) {
            // The right for the dustbin is asked for only where the option says so.
            if (m_lib.options().browser.dustbinNeedsRight) m_lib.CheckRight(right(2));
            frmDustBin dlg(m_lib, this);
            dlg.init(cls);
            dlg.exec();
        } else if (key == QLatin1String("paste")) {
            m_lib.CheckRight(right(2));
            // The right, the class and the target group are checked in that order. Only then does
            // the dialog get the group remembered by "copy" as source and the selected group as
            // target.
            if (cls != 4) {
                ui::MsgBox(QStringLiteral("对不起,该功能只适用于商品档案!"), ui::mb::Information);
            } else if (m_tree->GroupID() == 0) {
                ui::MsgBox(QStringLiteral("请选择要粘贴的项目！"), ui::mb::Information);
            } else {
                frmPaste dlg(m_lib, this);
                dlg.init(cls, m_copiedGroup, m_tree->GroupID());
                dlg.exec();
            }
        } else if (key == QLatin1String("copy")) {
            if (cls != 4) {
                ui::MsgBox(QStringLiteral("对不起,该功能只适用于商品档案!"), ui::mb::Information);
                return;
            }
            // Only the group's id is kept; "paste" reads it later. Choosing the whole class stores
            // 0, which replaces an earlier copy and turns the paste tool off again.
            m_copiedGroup = m_tree->GroupID();
            m_bar->tool(QStringLiteral("paste")).setEnabled(m_copiedGroup != 0);
            if (m_copiedGroup == 0) ui::MsgBox(QStringLiteral("不能复制整个大类！"), ui::mb::Information);
        } else if (key == QLatin1String("edit")) {
            m_lib.CheckRight(right(2));
            ui::Tool tool = m_bar->tool(QStringLiteral("edit"));
            // The tool's own check mark is the state of the switch, and markCurrentRow reads it
            // too. It is flipped first so that setEditMode gets the new value.
            tool.setChecked(!tool.Checked());
            setEditMode(tool.Checked());
        } else if (key == QLatin1String("exit")) {
            // Cleared before either way of leaving, so that an earlier pick is not left standing.
            browserState().pickOk = false;
            // The window is hidden and kept only when m_refItem is set and the option asks for it;
            // in every other case it closes. The hiding branch saves the window's place itself.
            if (!m_refItem || !m_lib.options().exitHidesAfterCommand) {
                close();
            } else {
                saveWindowPlace();
                hide();
            }
        } else if (key == QLatin1String("extend") || key == QLatin1String("movenumber")) {
            m_lib.CheckRight(right(2));
            const bool extend = key == QLatin1String("extend");
            const int last = m_flex->Rows() - 1;
            // "extend" spans the list from its first record to its last, while "movenumber" starts
            // at the row under the cursor. With 12 rows in the grid, last is 11. Fewer than 3 rows
            // means headings only, and the ends read from the first or last record are then empty.
            const QString from = extend ? (m_flex->Rows() < 3 ? QString() : cellByKey(browser::FirstRecordRow, QStringLiteral("FNumber")))
                                        : cellByKey(currentRow(), QStringLiteral("FNumber"));
            const QString to = m_flex->Rows() < 3 ? QString() : cellByKey(last, QStringLiteral("FNumber"));
            auto dlg = com::createObject(extend ? QStringLiteral("XqdItemGy.frmExtend") : QStringLiteral("XqdItemGy.frmMove"));
            // The two dialogs take the same three values in different order: extend wants the
            // class last, move wants it first.
            QVariantList args = extend ? QVariantList{from, to, cls} : QVariantList{cls, from, to};
            com::call(dlg.get(), QStringLiteral("init"), args);
            com::call(dlg.get(), QStringLiteral("exec"));
            // The list is read again only if the dialog was confirmed, since the numbers it shows
            // may have changed.
            if (com::property(dlg.get(), QStringLiteral("Isok")).toBool()) ShowGroupRecords();
        } else if (key == QLatin1String("singleselect")) {
            toggleSetting(key, QStringLiteral("ItemView.SingleSelect"));
        } else if (key == QLatin1String("inputqty")) {
            toggleSetting(key, QStringLiteral("ItemView.inputqty"));
        } else if (key == QLatin1String("showprice")) {
            toggleSetting(key, QStringLiteral("ItemView.showprice"));
        } else if (key == QLatin1String("showstockqty")) {
            toggleSetting(key, QStringLiteral("ShowStockQtyOnViewItem"));
        } else if (key == QLatin1String("requery")) {
            requireRecord();
            auto editor = com::createObject(QStringLiteral("ZqItem_Code.EditCode"));
            QVariantList args{m_lib.connString, vb::Val(cellByKey(currentRow(), QStringLiteral("FItemID")))};
            com::call(editor.get(), QStringLiteral("Query_ItemCode"), args);
        } else if (key == QLatin1String("showall")) {
            ui::Tool tool = m_bar->tool(key);
            // Flipped before the reload because ShowGroupRecords reads this tool's check mark to
            // choose its condition. Unlike the toggles above, the state is not saved as a setting.
            tool.setChecked(!tool.Checked());
            ShowGroupRecords();
        } else if (key == QLatin1String("gennum")) {
            auto dlg = com::createObject(QStringLiteral("XqdItemGy.frmGenNumber"));
            com::call(dlg.get(), QStringLiteral("exec"));
        } else if (key == QLatin1String("genpinyin")) {
            frmGenPinyin dlg(m_lib, this);
            dlg.exec();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Flips the tool and stores the new state as "1" or "0". The list is not reloaded here; a later
// reader of the tool or the setting picks the change up.
void FrmView::toggleSetting(const QString &key, const QString &setting)
{
    ui::Tool tool = m_bar->tool(key);
    tool.setChecked(!tool.Checked());
    browser::saveSettingText(setting, tool.Checked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmView::runMenu(const QString &item)
{
    // The menu item, whether it changes records (and so needs a user), its command.
    const struct {
        const char *name;
        bool changes;
        void (FrmView::*run)();
    } items[] = {
        {"MnuAdd", true, &FrmView::AddRecord},          {"MnuModify", true, &FrmView::ModifyRecord},
        {"MnuDelete", true, &FrmView::DeleteRecord},    {"MnuCopy", true, &FrmView::CopyRecord},
        {"MnuSearch", false, &FrmView::ShowSearch},     {"MnuMuliBarCode", false, &FrmView::SearchBarCode},
        {"MnuSelect", false, &FrmView::Flex_DblClick},  {"MnuChangeGroup", true, &FrmView::ChangeGroup},
    };
    try {
        // The first matching name runs and ends the search; an unknown name does nothing. Delete,
        // Ctrl+N and Ctrl+M come through here as well, so the user check below holds for those
        // keys too.
        for (const auto &i : items) {
            if (item != QLatin1String(i.name)) continue;
            if (i.changes) requireUser();
            (this->*i.run)();
            return;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // While the list is being edited, the keys belong to the cell: Delete or Enter must not reach
    // a record command.
    if (m_editMode) return;
    // Other modifier bits are masked off, above all the keypad flag: without this, Delete on the
    // numeric keypad would not compare equal to NoModifier. The test for Ctrl is exact, so Ctrl+N
    // adds a record and Ctrl+Shift+N does nothing.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    try {
        switch (key) {
        case Qt::Key_Delete:
            if (mods == Qt::NoModifier) runMenu(QStringLiteral("MnuDelete"));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Flex_DblClick();
            break;
        case Qt::Key_F:
            if (ctrl) ShowSearch();
            break;
        case Qt::Key_N:
            if (ctrl) runMenu(QStringLiteral("MnuAdd"));
            break;
        case Qt::Key_M:
            if (ctrl) runMenu(QStringLiteral("MnuModify"));
            break;
        case Qt::Key_F8:
            // The same check as behind the print tool, made here because PrintList does not make
            // it itself.
            checkPrintRight();
            PrintList();
            break;
        case Qt::Key_R:
            if (ctrl) Refresh();
            break;
        case Qt::Key_Backspace:
            GoUpGroup();
            break;
        default:
            break;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::keyPressEvent(QKeyEvent *event)
{
    // Escape keeps QDialog's own meaning, which is to reject the dialog. The other keys are not
    // passed to the base class, so Enter runs the list's command instead of pressing a default
    // button.
    if (event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    handleKey(event->key(), event->modifiers());
}

bool FrmView::eventFilter(QObject *watched, QEvent *event)
{
    // The splitter handle: the press notes the global x, the release applies the distance. Pressed
    // at 300 and released at 260, a tree 200 wide becomes 160; the width stops at 0. A start of -1
    // means that no drag is running.
    if (watched == m_drag) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragStart = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().x();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && m_dragStart >= 0) {
            const int dx = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().x() - m_dragStart;
            m_dragStart = -1;
            m_tree->resize(qMax(0, m_tree->width() + dx), m_tree->height());
            layoutPanes();
            return true;
        }
    }
    // The panes follow the size of their container. The event is not consumed and still reaches
    // the base class below.
    if (watched == m_tree->parentWidget() && event->type() == QEvent::Resize) layoutPanes();
    // A key press goes to the focused grid or tree before the dialog would see it, so the window's
    // keys are taken out here. In edit mode they stay with the grid.
    if ((watched == m_flex || watched == m_tree->tree()) && event->type() == QEvent::KeyPress && !m_editMode) {
        auto *key = static_cast<QKeyEvent *>(event);
        static const QList<int> windowKeys = {Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F,
                                              Qt::Key_N,      Qt::Key_M,      Qt::Key_F8,    Qt::Key_R,
                                              Qt::Key_Backspace};
        if (windowKeys.contains(key->key())) {
            // Set before the command runs, because treeIsActive falls back on it once focus has
            // moved away, for instance to a message box.
            m_treeActive = watched == m_tree->tree();
            // A bare letter stays with the widget: N alone is left to the grid or the tree, while
            // Ctrl+N goes to handleKey. The true returned below keeps the widget from acting on
            // the same key again.
            const bool plainLetter = key->modifiers() == Qt::NoModifier && key->key() >= Qt::Key_A &&
                                     key->key() <= Qt::Key_Z;
            if (!plainLetter) {
                handleKey(key->key(), key->modifiers());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmView::ShowSearch()
{
    guard([this] {
        frmSearch dlg(m_lib, this);
        dlg.setGroupID(m_tree->GroupID());
        dlg.setItemClassID(treeClass());
        dlg.setShowDeleted(false);
        dlg.setShowStock(m_bar->tool(QStringLiteral("showstockqty")).Checked());
        dlg.exec();
        // A cancelled search leaves the old list as it is. After a confirmed one the rows go
        // first, so a search without a recordset shows an empty list rather than the old records.
        if (dlg.Isok()) {
            m_flex->setRows(2);
            if (auto rs = dlg.QueryResult()) FillList(*rs);
        }
    });
    // Focus goes to the list after a cancelled search as well, so that the list's keys work at
    // once.
    m_flex->setFocus();
}

void FrmView::SearchBarCode()
{
    guard([this] {
        frmSearchBarCode dlg(this);
        dlg.exec();
        if (!dlg.OK()) return;
        m_flex->setRows(2);
        ItemData data(m_lib);
        // Searches the class the columns were built for, m_layoutClass, without narrowing it to
        // the selected group. The fifth argument, which ShowGroupRecords takes from the
        // showstockqty tool, is fixed to true here.
        auto rs = data.GetItemDetail(m_layoutClass, true, dlg.QuerySql(), false, true, true);
        if (rs) FillList(*rs);
    });
}

void FrmView::PrintList()
{
    // Without a selected node there is no group to name in the title, so nothing is printed.
    if (m_tree->SelectedNode().isNull()) return;
    const QString title = m_tree->TitleNode().Text + QLatin1Char('(') + m_tree->GroupName() + QLatin1Char(')');
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    // The arguments go by position, so the empty variants must stay to keep the later ones in
    // place. The grid itself is handed over as an object.
    QVariantList args{false, m_lib.connString, QStringLiteral("FrmView"), title, QVariant(),
                      QVariant::fromValue<QObject *>(m_flex), QVariant(), QVariant(), QVariant(), QVariant(), true};
    com::call(printer.get(), QStringLiteral("DoPrint"), args);
}

void FrmView::ExportList()
{
    try {
        // A positive digit names a separate right for exporting: class 4 with digit 5 asks for
        // "B45". With 0 or less, whoever may print may export.
        const int digit = m_lib.options().browser.exportRightDigit;
        if (digit > 0)
            m_lib.CheckRight(QStringLiteral("B%1%2").arg(m_layoutClass).arg(digit));
        else
            checkPrintRight();
        auto exporter = com::createObject(QStringLiteral("XQDExpImp.ExPData"));
        QVariantList args{QVariant::fromValue<QObject *>(m_flex), m_tree->GroupName()};
        // The exporter reports failure as false, which gets its own message; a raised error is
        // shown by the handler below instead.
        const bool ok = com::call(exporter.get(), QStringLiteral("DoExp"), args).toBool();
        ui::MsgBox(ok ? QStringLiteral("引出数据成功！") : QStringLiteral("引出数据失败！"), ui::mb::Information);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::archive
