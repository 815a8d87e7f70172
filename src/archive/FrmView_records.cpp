// The archive browser: adding, changing, copying, deleting and moving
// records through the record card, and what the card reports back.

#include "archive/FrmView.h"
#include "archive/FrmView_p.h"
#include "archive/condition.h"
#include "archive/frmMoveGroup.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "archive/viewitem.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QMetaMethod>
#include <optional>
#include <utility>

namespace zq::archive {

// Gives the part of the tree path before its first hyphen, or the entire path if it has none:
// "Goods-A" gives "Goods".
QString FrmView::captionName() const
{
    const QString path = m_tree->SelectedNode().FullPath;
    return path.contains(QLatin1Char('-')) ? path.section(QLatin1Char('-'), 0, 0) : path;
}

// Runs the record card and then brings the list up to date. range holds item ids, while current is
// an index into it and not an id; initNumber is used only for adding. A registered card reports
// its changes through events; otherwise an entry class opens the card and the list is read again.
void FrmView::openCard(int mode, const QVariantList &range, int current, const QString &initNumber)
{
    // m_refItem may already point to an object from elsewhere, so one is created only when there
    // is none; m_ownRefItem then keeps it alive.
    if (!m_refItem) {
        m_ownRefItem = std::make_unique<ViewItem>();
        m_refItem = m_ownRefItem.get();
    }
    const int cls = treeClass();
    bool listening = false;
    if (com::Registry::instance().has(m_cardProgId)) {
        // The card itself: its events keep the tree and the list current.
        std::unique_ptr<QObject> card = com::createObject(m_cardProgId);
        m_card = card.get();
        com::setProperty(card.get(), QStringLiteral("EditMode"), mode);
        com::setProperty(card.get(), QStringLiteral("itemClassID"), cls);
        com::setProperty(card.get(), QStringLiteral("CaptionName"), captionName());
        if (mode == EditForAdd) com::setProperty(card.get(), QStringLiteral("InitNumber"), initNumber);
        if (mode != EditForAdd) {
            com::setProperty(card.get(), QStringLiteral("ModifyItemRange"), range);
            com::setProperty(card.get(), QStringLiteral("CurModifyID"), current);
        }
        // The card's events by name; a card without them leaves the list to
        // be read again after it closes.
        const QMetaObject *meta = card->metaObject();
        // SIGNAL() puts one marker character before the signature, hence signal + 1. The signal is
        // looked up first because connect() prints a warning for one that does not exist.
        auto hook = [&](const char *signal, const char *slot) {
            if (meta->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) < 0) return false;
            return bool(connect(card.get(), signal, this, slot));
        };
        hook(SIGNAL(AddGroup(int,int,QString)), SLOT(onCardAddGroup(int,int,QString)));
        hook(SIGNAL(ModifyGroup(QString,QString,QString)), SLOT(onCardModifyGroup(QString,QString,QString)));
        // Only this event decides whether the list is read again, since it is the one that brings
        // the field values of a row.
        listening = hook(SIGNAL(AddItem(bool,int,QStringList,QVariantList)),
                         SLOT(onCardAddItem(bool,int,QStringList,QVariantList)));
        // The events have to be connected and the properties set before this call, because the
        // card reports while it runs.
        com::call(card.get(), QStringLiteral("exec"));
    } else {
        // The entry classes open the card for one record; the list is read
        // again afterwards.
        const int id = range.isEmpty() ? 0 : range.value(current).toInt();
        if (mode == EditForAdd) {
            auto entry = com::createObject(QStringLiteral("XqdItemGy.NewItem"));
            QVariantList args{cls, m_tree->GroupID(), m_lib.connString, m_lib.userId, captionName(),
                              m_lib.GetCurTableName()};
            com::call(entry.get(), QStringLiteral("NewItem"), args);
        } else {
            auto entry = com::createObject(QStringLiteral("XqdItemGy.ModifyItem"));
            QVariantList args{cls, id, m_lib.connString, m_lib.userId, captionName(), m_lib.garment};
            com::call(entry.get(), QStringLiteral("ModifyItem"), args);
        }
    }
    raise();
    activateWindow();
    if (!listening) ShowGroupRecords();
}

void FrmView::AddRecord()
{
    guard([this] {
        QString code;
        {
            // Before the card opens, a server out of reach is told as no record added.
            const db::SaveScope adding(db::SaveAction::Add, QStringLiteral("资料"));
            // Right 1 is asked for adding and copying, 2 for changing and moving, 3 for deleting.
            // The check comes before the new number is asked for.
            m_lib.CheckRight(right(1));
            code = itemData().InitNumber(treeClass(), m_tree->GroupID());
        }
        openCard(EditForAdd, {}, 0, code);
    });
}

// Changes the tree's group when the tree is active, otherwise the grid's current row. The save
// scope ends after the check of rights, so it does not cover the time the card is open.
void FrmView::ModifyRecord()
{
    guard([this] {
        {
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("资料"));
            m_lib.CheckRight(right(2));
        }
        if (selectedRowCount() > 1 && !treeIsActive()) {
            ui::MsgBox(QStringLiteral("不能选择多条进行修改！"), ui::mb::Exclamation);
            return;
        }
        if (treeIsActive()) {
            // Class nodes carry group id 0, so this keeps the class itself from being opened as if
            // it were a group.
            if (m_tree->GroupID() == 0) {
                ui::MsgBox(QStringLiteral("不能修改系统类别!"), ui::mb::Information);
                return;
            }
            openCard(EditForModify, {m_tree->GroupID()}, 0, {});
            return;
        }
        requireRecord();
        QVariantList range;
        // The range takes in every record row in grid order, because the index handed over below
        // is the row minus FirstRecordRow: row 5 is entry 3. Leaving a row out here would make the
        // card open the wrong record.
        for (int r = browser::FirstRecordRow; r < m_flex->Rows(); ++r)
            range << int(vb::Val(cellByKey(r, QStringLiteral("FItemID"))));
        openCard(EditForModify, range, currentRow() - browser::FirstRecordRow, {});
    });
}

void FrmView::CopyRecord()
{
    guard([this] {
        m_lib.CheckRight(right(1));
        // Copying works on the grid's row only, so the tree's claim to the command is dropped
        // before a record is looked for.
        m_treeActive = false;
        requireRecord();
        openCard(EditForCopy, {int(vb::Val(cellByKey(currentRow(), QStringLiteral("FItemID"))))}, 0, {});
    });
}

// Deletes one group or one grid row after the user agrees. DelItem() returns false with a reason
// in info when it refuses, and the reason is shown if there is one. The node or row leaves the
// screen only once the record is gone from the database.
void FrmView::DeleteRecord()
{
    guard([this] {
        // A server out of reach on the way is told as the record not deleted.
        const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("资料"));
        m_lib.CheckRight(right(3));
        if (!m_refItem) {
            m_ownRefItem = std::make_unique<ViewItem>();
            m_refItem = m_ownRefItem.get();
        }
        if (selectedRowCount() > 1 && !treeIsActive()) {
            ui::MsgBox(QStringLiteral("不允许一次性删除多条记录！"), ui::mb::Exclamation);
            return;
        }
        requireRecord();
        ItemData data(m_lib);
        // The lambda writes the user's answer through a reference, which needs a direct
        // connection: the question is answered before the signal returns to ItemData.
        connect(&data, &ItemData::AskDuplicate, this,
                [](const QString &msg, short &answer) { answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question)); });
        QString info;
        if (treeIsActive()) {
            if (ui::MsgBox(QStringLiteral("是否删除组资料组“%1”？").arg(m_tree->GroupName()),
                           ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
                return;
            const int group = m_tree->GroupID();
            if (data.DelItem(treeClass(), group, info, false))
                m_tree->RemoveGroupNode(group);
            else if (!info.isEmpty())
                ui::MsgBox(info, ui::mb::Information);
            return;
        }
        const int row = currentRow();
        const int id = int(vb::Val(cellByKey(row, QStringLiteral("FItemID"))));
        if (ui::MsgBox(QStringLiteral("是否删除资料“%1”？").arg(cellByKey(row, QStringLiteral("FName"))),
                       ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
            return;
        // The grid may be older than the database, so the record is read again first. If it is no
        // longer there, only its row is taken away.
        auto again = data.GetItemDetail(treeClass(), true, Condition{QStringLiteral("t2.FItemID = ?"), {id}});
        if (!again || again->Eof()) {
            ui::MsgBox(QStringLiteral("数据已经被删除!"), ui::mb::Information);
            m_flex->RemoveItem(row);
        } else if (data.DelItem(treeClass(), id, info, false)) {
            // A sub-group in the list has a node in the tree as well, and both have to go.
            if (isGroupRow(row)) m_tree->RemoveGroupNode(id);
            m_flex->RemoveItem(row);
        } else if (!info.isEmpty()) {
            ui::MsgBox(info, ui::mb::Information);
        }
        showCount();
        // After the last row is removed the current row can lie past the end. With 6 rows left and
        // Row() at 6, row 5 is selected; with only the heading rows left, nothing is.
        const int now = qMin(m_flex->Row(), m_flex->Rows() - 1);
        if (now >= browser::FirstRecordRow) {
            m_flex->Select(now, 0);
            m_flex->ShowCell(now, 0);
        }
    });
}

// Moves the selected rows into a group chosen in a dialog. The save scope is laid down while the
// dialog is open and taken up again for the database work, so an error in between is not told as a
// failed save.
void FrmView::ChangeGroup()
{
    try {
        std::optional<db::SaveScope> moving(std::in_place, db::SaveAction::Save, QStringLiteral("资料的分组"));
        m_lib.CheckRight(right(2));
        moving.reset();
        m_treeActive = false;
        requireRecord();
        frmMoveGroup picker(m_lib, this);
        picker.init(m_layoutClass, true);
        picker.exec();
        // A cancelled dialog ends here, before a connection is opened.
        if (!picker.Isok()) return;
        const int group = picker.NewGroupID();
        ui::WaitCursor wait;
        moving.emplace(db::SaveAction::Save, QStringLiteral("资料的分组"));
        // Every chosen row moves, and the group columns follow, or none does.
        db::Connection cn(m_lib.connString);
        cn.setCommandTimeout(2400);
        db::Transaction tx(cn);
        for (int row : selectedRows()) {
            cn.Execute(QStringLiteral("select sp_ItemChangeGroup(?, ?, ?)"),
                       {m_layoutClass, int(vb::Val(cellByKey(row, QStringLiteral("FItemID")))), group});
        }
        // Runs on the same connection after the moves, so it sees the rows in their new group and
        // belongs to the same transaction.
        itemData().updateGroupPaths(cn, m_layoutClass, {GroupPathScope::Children, group, {}});
        tx.markSave();
        tx.commit();
        moving.reset();
        ShowGroupRecords();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Gives one id for each grid row, joined by commas, with 0 for the heading rows so that the
// position in the list equals the row number. Two records with ids 7 and 9 give "0,0,7,9".
QString FrmView::GetUpdateInterID() const
{
    QStringList ids;
    for (int r = 0; r < m_flex->Rows(); ++r)
        ids << (r < browser::FirstRecordRow ? QStringLiteral("0")
                                   : QString::number(qint64(vb::Val(cellByKey(r, QStringLiteral("FItemID"))))));
    return ids.join(QLatin1Char(','));
}

void FrmView::onCardAddGroup(int lngItemID, int lngParentID, const QString &strName)
{
    m_tree->AddGroupNode(lngItemID, lngParentID, strName);
}

// The new number comes before the old one, in the order the tree takes them.
void FrmView::onCardModifyGroup(const QString &strNewNumber, const QString &strOldNumber, const QString &strNewName)
{
    m_tree->ModifyGroupNode(strNewNumber, strOldNumber, strNewName);
}

// Puts what the card reports straight into the grid, without a query. A new record gets a row at
// the end; a changed one is found by its id, and nothing happens if the list does not hold it.
void FrmView::onCardAddItem(bool NewItem, int ModifyItemID, const QStringList &arrFieldName,
                            const QVariantList &ArrFieldValue)
{
    int target = -1;
    if (NewItem) {
        // The old row count is the index of the added row: with 10 rows, 0 to 9, the new one is
        // row 10. The grid has to grow before that row can be selected.
        target = m_flex->Rows();
        m_flex->setRows(target + 1);
        m_flex->Select(target, 0);
        m_flex->ShowCell(target, 0);
    } else {
        for (int r = browser::FirstRecordRow; r < m_flex->Rows() && target < 0; ++r)
            if (int(vb::Val(cellByKey(r, QStringLiteral("FItemID")))) == ModifyItemID) target = r;
        if (target < 0) return;
    }
    const int idCol = m_flex->ColIndex(QStringLiteral("FItemID"));
    // A later change of the same record finds its row by this id, so it is written even if the
    // card's fields do not include it.
    if (idCol >= 0) m_flex->setTextMatrix(target, idCol, QString::number(ModifyItemID));
    // Names and values belong together by position. The shorter list sets the end, and a field
    // without a column in the grid is passed over.
    for (int i = 0; i < arrFieldName.size() && i < ArrFieldValue.size(); ++i) {
        const int col = m_flex->ColIndex(arrFieldName[i]);
        if (col >= 0) m_flex->setTextMatrix(target, col, browser::valueText(ArrFieldValue[i]));
    }
    if (NewItem) showCount();
}

}  // namespace zq::archive
