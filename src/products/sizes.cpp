/*
 * Adds, changes and deletes size groups and sizes, and files products under another group. Each
 * routine that writes checks the user's right first, then does its lookups and writes in one
 * transaction inside retryOnLock, so a retry repeats the checks as well. saveSize and
 * deleteSizeGroup take the class 15 code lock before their lookups, so the answers still hold when
 * the rows are written. A size or group is a pair of rows in t_Size and t_Item under one id, and
 * both have to change together.
 */
#include "products/sizes.h"

#include "archive/itemdata.h"
#include "archive/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "common/context.h"
#include "products/module.h"
#include "vb/vb.h"

namespace zq::products {

namespace {

bool anyRow(db::Connection &cn, const QString &sql, const QVariantList &values)
{
    return !cn.OpenRecordset(sql, values)->Eof();
}

// Sizes are the catalogue's: its rights hold whoever calls (the size window,
// the colour and size matrix, the product card), on the account set of the
// connection, and the refusal names the right.
void requireSizeRight(db::Connection &cn, int userId, const QString &code)
{
    const QString named = QString::fromUtf8(common::kNamedNoRight);
    common::CheckRight(cn.ConnectionString(), userId, code, true, {named, named});
}

}  // namespace

int saveSize(db::Connection &cn, const SizeEntry &e) { return saveSize(cn, e, GetUserID()); }

int saveSize(db::Connection &cn, const SizeEntry &e, int userId)
{
    // An id of 0 means a new row and asks for the add right; any other id asks for the change
    // right.
    requireSizeRight(cn, userId, e.id == 0 ? QStringLiteral("B41") : QStringLiteral("B42"));
    int id = e.id;
    // The block may run again after a lock conflict, so it reads its input from the entry alone
    // and takes a fresh id on each pass.
    retryOnLock([&] {
        db::Transaction tx(cn);
        // Names are checked under the class's code lock, so two saves never
        // both find a name free.
        archive::lockClassCodes(cn, 15);
        // A group is stored under parent 0 whatever groupId holds. For a size, "for update" keeps
        // the group's row locked until the transaction ends, so the group cannot vanish between
        // this check and the insert.
        const int parent = e.group ? 0 : e.groupId;
        if (!e.group && (parent <= 0 || !anyRow(cn, QStringLiteral("select 1 from t_Size where FItemID = ? and "
                                                                   "FParentID = 0 for update"),
                                                {parent})))
            raise(QStringLiteral("请选择尺码组！"));
        if (e.group) {
            // The search covers sizes as well as groups: a group cannot be called "M" while some
            // size has that name. A size is compared within its own group, so groups 10 and 12 may
            // each hold an "M". The id condition lets a changed row keep its name, and with id 0
            // it excludes no stored row.
            if (anyRow(cn, QStringLiteral("select 1 from t_Size where FName = ? and FItemID <> ?"), {e.name, e.id}))
                raise(QStringLiteral("尺码组重复！"));
        } else if (anyRow(cn, QStringLiteral("select 1 from t_Size where FName = ? and FParentID = ? and FItemID <> ?"),
                          {e.name, parent, e.id})) {
            raise(QStringLiteral("尺码重复！"));
        }
        const QString split = e.group ? QString() : e.splitBarCode;
        if (e.id == 0) {
            // One id serves both inserts; the deletes and updates here rely on finding the two
            // rows by it.
            id = archive::Library::GetNewItemID(cn);
            // A group is written with FDetail 0 and FLevel 0, a size with 1 and 1.
            cn.Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FFullName, FParentID, "
                                      "FDetail, FLevel, FEditTime) values (?, 15, ?, ?, ?, ?, ?, ?, localtimestamp(0))"),
                       {id, e.code, e.name, e.name, parent, e.group ? 0 : 1, e.group ? 0 : 1});
            cn.Execute(QStringLiteral("insert into t_Size (FItemID, FParentID, FNumber, FName, FFullName, FSplitBarCode, "
                                      "FEditTime) values (?, ?, ?, ?, ?, ?, localtimestamp(0))"),
                       {id, parent, e.code, e.name, e.name, split});
        } else {
            // The parent is not among the updated columns, so a change cannot move a size to
            // another group; groupId serves the checks above.
            cn.Execute(QStringLiteral("update t_Size set FNumber = ?, FName = ?, FSplitBarCode = ?, "
                                      "FEditTime = localtimestamp(0) where FItemID = ?"),
                       {e.code, e.name, split, e.id});
            cn.Execute(QStringLiteral("update t_Item set FNumber = ?, FName = ?, FEditTime = localtimestamp(0) "
                                      "where FItemID = ? and FItemClassID = 15"),
                       {e.code, e.name, e.id});
        }
        tx.markSave();
        tx.commit();
    });
    return id;
}

void deleteSizeGroup(db::Connection &cn, int groupId)
{
    requireSizeRight(cn, GetUserID(), QStringLiteral("B43"));
    retryOnLock([&] {
        db::Transaction tx(cn);
        archive::lockClassCodes(cn, 15);
        // Products point at the group through FSizeID and sizes through FParentID. A group that
        // has both is refused with the message about products, since that check comes first.
        if (anyRow(cn, QStringLiteral("select 1 from t_ICItem where FSizeID = ? limit 1"), {groupId}))
            raise(QStringLiteral("本尺码组被使用过，不能删除！"));
        if (anyRow(cn, QStringLiteral("select 1 from t_Size where FParentID = ? limit 1"), {groupId}))
            raise(QStringLiteral("请选删除明细尺码！"));
        cn.Execute(QStringLiteral("delete from t_Size where FItemID = ? and FParentID = 0"), {groupId});
        cn.Execute(QStringLiteral("delete from t_Item where FItemID = ? and FItemClassID = 15"), {groupId});
        tx.markSave();
        tx.commit();
    });
}

void deleteSize(db::Connection &cn, int sizeId)
{
    requireSizeRight(cn, GetUserID(), QStringLiteral("B43"));
    retryOnLock([&] {
        db::Transaction tx(cn);
        // The use check belongs to the same transaction as the deletes; a non-empty answer names a
        // use and stops them.
        if (!archive::lockAndFindUse(cn, 15, sizeId).isEmpty())
            raise(QStringLiteral("要删除的尺码已经被使用过，禁止删除！"));
        cn.Execute(QStringLiteral("delete from t_Size where FItemID = ?"), {sizeId});
        cn.Execute(QStringLiteral("delete from t_Item where FItemID = ? and FItemClassID = 15"), {sizeId});
        tx.markSave();
        tx.commit();
    });
}

void changeProductSizeGroup(db::Connection &cn, int itemId, int newGroupId, const QList<QPair<int, int>> &oldToNew)
{
    requireSizeRight(cn, GetUserID(), QStringLiteral("B42"));
    retryOnLock([&] {
        db::Transaction tx(cn);
        // "for share" keeps the new group from being deleted before the commit, yet lets other
        // products be filed under it at the same time.
        if (!anyRow(cn, QStringLiteral("select 1 from t_Size where FItemID = ? and FParentID = 0 for share"), {newGroupId}))
            raise(QStringLiteral("请选择新的尺码组！"));
        // The group id is held in t_ICItem and in t_Item, so both are updated. deleteSizeGroup
        // looks at the t_ICItem one to tell whether a group is in use.
        cn.Execute(QStringLiteral("update t_ICItem set FSizeID = ?, FEditTime = localtimestamp(0) where FItemID = ?"),
                   {newGroupId, itemId});
        cn.Execute(QStringLiteral("update t_Item set FSizeGroupID = ?, FEditTime = localtimestamp(0) where FItemID = ?"),
                   {newGroupId, itemId});
        archive::moveProductSizes(cn, itemId, oldToNew);
        tx.markSave();
        tx.commit();
    });
}

QString nextSizeEntryCode(const QString &saved)
{
    // Val gives 0 for text without a leading number. Zeros in front are not kept beyond two
    // digits: "009" gives "10", and "12A" gives "13".
    const QString n = QString::number(qint64(vb::Val(saved)) + 1);
    return n.size() == 1 ? QLatin1Char('0') + n : n;
}

}  // namespace zq::products
