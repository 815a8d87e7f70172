/*
 * Changes the product catalogue: removing, restoring, moving and recoding products, setting one
 * field for many, and saving categories. The public operations that write check a right first, and
 * those that touch several rows work in a transaction inside retryOnLock, so their lambdas may run
 * more than once and must reset what they collect. Codes are dotted paths, so moving or recoding a
 * category means rewriting the codes below it. Operations that assign codes take the class code
 * lock before testing whether a code is free.
 */
#include "products/catalog.h"

#include "archive/codeextend.h"
#include "archive/itemdata.h"
#include "archive/numbering.h"
#include "common/context.h"
#include "core/error.h"
#include "db/condition.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "oplog/oplog.h"
#include "products/itemdata.h"
#include "products/module.h"
#include "vb/vb.h"

namespace zq::products {

namespace {

// FDel is not tested, so a recycled product still holds its code and can be restored under it.
bool codeTaken(db::Connection &cn, const QString &code)
{
    return !cn.OpenRecordset(QStringLiteral("select 1 from t_ICItem where FNumber = ? limit 1"), {code})->Eof();
}

// Item class 4 holds products as well as categories, so a category cannot take a product's code
// either. Pass 0 as selfId for a new category; an existing one passes its own id so that it does
// not clash with itself.
bool categoryCodeTaken(db::Connection &cn, const QString &code, int selfId)
{
    return !cn.OpenRecordset(QStringLiteral("select 1 from t_Item where FItemClassID = 4 and FNumber = ? "
                                            "and FItemID <> ? limit 1"),
                             {code, selfId})
                ->Eof();
}

}  // namespace

void requireCatalogRight(const QString &code)
{
    const QString named = QString::fromUtf8(common::kNamedNoRight);
    common::CheckRight(GetConnString(), GetUserID(), code, true, {named, named});
}

// Comes on top of the general edit right. Case is ignored, and any column starting with
// "fretailprice" counts as a retail price; a column outside these groups needs nothing more.
void requirePriceColumnRight(const QString &column)
{
    const QString c = column.toLower();
    if (c == QLatin1String("fpurprice") || c == QLatin1String("fcifprice")) requireCatalogRight(QStringLiteral("702"));
    if (c.startsWith(QLatin1String("fretailprice")) || c == QLatin1String("fvipprice"))
        requireCatalogRight(QStringLiteral("701"));
}

void SaveLog(const QString &text)
{
    oplog::saveLog(GetConnString(), GetUserID(), QString(), text, QStringLiteral("商品档案"));
}

// Tries a real delete first and asks agreeToRecycle only when the product is in use. The question
// is put between two transactions, so no transaction stays open while it waits for an answer.
// Recycling sets the deleted flag in both t_ICItem and t_Item, and restoreProducts clears both.
Removal removeProduct(db::Connection &cn, int itemId, const std::function<bool()> &agreeToRecycle)
{
    requireCatalogRight(QStringLiteral("B43"));
    bool inUse = false;
    retryOnLock([&] {
        db::Transaction tx(cn);
        inUse = !archive::lockAndFindUse(cn, 4, itemId).isEmpty();
        if (inUse) return;
        archive::deleteForGood(cn, 4, QStringLiteral("t_ICItem"), itemId);
        tx.markSave();
        tx.commit();
    });
    if (!inUse) return Removal::Deleted;
    if (!agreeToRecycle()) return Removal::Kept;
    retryOnLock([&] {
        db::Transaction tx(cn);
        cn.Execute(QStringLiteral("update t_ICItem set FDel = 1, FEditTime = localtimestamp(0) where FItemID = ?"),
                   {itemId});
        cn.Execute(QStringLiteral("update t_Item set FDeleted = 1, FEditTime = localtimestamp(0) where FItemID = ?"),
                   {itemId});
        tx.markSave();
        tx.commit();
    });
    return Removal::Recycled;
}

qint64 updateProductField(db::Connection &cn, const QString &column, const QVariant &value, bool number,
                          const std::optional<QList<int>> &itemIds, const QString &caption)
{
    requireCatalogRight(QStringLiteral("B42"));
    requirePriceColumnRight(column);
    if (number && column.contains(QLatin1String("price"), Qt::CaseInsensitive)) {
        const auto price = Currency::parse(value.toString());
        // Zero is allowed. A text that gives no amount passes this check and is left to the cast
        // in the statement.
        if (price && *price < Currency())
            raise(ItemData::negativePriceMessage(caption.isEmpty() ? column : caption));
    }
    db::Condition which;
    // No itemIds at all means every product. An empty list must not mean the same, so the leading
    // 0 keeps the condition in place even when no id follows.
    if (itemIds) {
        QVariantList ids{0};
        for (const int id : *itemIds) ids << id;
        which = db::inList(QStringLiteral("FItemID"), ids);
    }
    // The new value comes first because its placeholder stands before those of the condition.
    QVariantList values{value};
    values += which.values;
    return cn.Execute(QStringLiteral("update t_ICItem set FEditTime = localtimestamp(0), %1 = %2 where 1 = 1%3")
                          .arg(column, number ? QStringLiteral("cast(? as numeric)") : QStringLiteral("?"),
                               which.andClause()),
                      values);
}

int extendProductCodes(db::Connection &cn, int position, const QString &text, const QString &fromCode,
                       const QString &toCode)
{
    requireCatalogRight(QStringLiteral("B42"));
    // The archive's extension with the catalogue's rules: categories keep
    // their codes, a run may cross categories, and its own refusal texts.
    archive::ExtendRules rules;
    rules.groupsFollow = false;
    rules.sameLevelOnly = false;
    rules.takenMessage = QStringLiteral("扩展失败，扩展后的代码“%1”已经存在！");
    rules.outsideMessage = QStringLiteral("扩展失败，扩展后的代码“%1”不在其分类“%2”之下！");
    int changed = 0;
    retryOnLock([&] {
        db::Transaction tx(cn);
        // Taken before any code is read, so that the codes tested stay as they were until the
        // commit.
        archive::lockClassCodes(cn, 4);
        changed = archive::extendArchive(cn, 4, archive::ExtendColumn::Number, position, text, fromCode, toCode, rules);
        tx.markSave();
        tx.commit();
    });
    return changed;
}

void restoreProducts(db::Connection &cn, const QList<int> &itemIds)
{
    requireCatalogRight(QStringLiteral("B42"));
    retryOnLock([&] {
        db::Transaction tx(cn);
        for (const int id : itemIds) {
            cn.Execute(QStringLiteral("update t_ICItem set FDel = 0, FEditTime = localtimestamp(0) where FItemID = ?"),
                       {id});
            cn.Execute(QStringLiteral("update t_Item set FDeleted = 0, FEditTime = localtimestamp(0) "
                                      "where FItemID = ? and FItemClassID = 4"),
                       {id});
        }
        tx.markSave();
        tx.commit();
    });
}

int purgeUnusedProducts(db::Connection &cn, const QList<int> &itemIds)
{
    requireCatalogRight(QStringLiteral("B43"));
    int gone = 0;
    retryOnLock([&] {
        // Counted afresh on each attempt; otherwise products counted by an attempt that was rolled
        // back would be counted twice. Products in use are skipped without an error, so the result
        // can be below the number of ids.
        gone = 0;
        db::Transaction tx(cn);
        for (const int id : itemIds) {
            if (!archive::lockAndFindUse(cn, 4, id).isEmpty()) continue;
            archive::deleteForGood(cn, 4, QStringLiteral("t_ICItem"), id);
            ++gone;
        }
        tx.markSave();
        tx.commit();
    });
    return gone;
}

// Keeps the last part of the code if it is free: "01.02.0005" moved to "03" becomes "03.0005". If
// that is taken, the number after the category's greatest code is used: "03.0012" leads to
// "03.0013", and a category without products starts at "03.0001".
QString codeUnderCategory(db::Connection &cn, const QString &productCode, const QString &groupCode, int groupId)
{
    const QString own = groupCode + QLatin1Char('.') + productCode.section(QLatin1Char('.'), -1);
    if (!codeTaken(cn, own)) return own;
    auto top = cn.OpenRecordset(QStringLiteral("select max(FNumber collate \"C\") as FMax from t_ICItem "
                                               "where FParentID = ?"),
                                {groupId});
    const QVariant greatest = top->Fields(QStringLiteral("FMax"));
    qint64 n = greatest.isNull() ? 1 : qint64(vb::Val(greatest.toString().mid(groupCode.size() + 1))) + 1;
    // Four digits is a minimum width. Text order puts "03.9999" above "03.10000", so past 9999 the
    // start is 10000 again and the loop steps over the codes in use.
    for (;; ++n) {
        const QString code = groupCode + QLatin1Char('.') + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (!codeTaken(cn, code)) return code;
    }
}

QStringList moveProducts(db::Connection &cn, const QList<int> &itemIds, int groupId)
{
    requireCatalogRight(QStringLiteral("B42"));
    QStringList codes;
    retryOnLock([&] {
        // A repeated attempt would otherwise append its codes to those of the failed one.
        codes.clear();
        db::Transaction tx(cn);
        archive::lockClassCodes(cn, 4);
        auto group = cn.OpenRecordset(QStringLiteral("select c.FNumber, i.FLevel from t_CateGory c "
                                                     "join t_Item i on i.FItemID = c.FItemID where c.FItemID = ?"),
                                      {groupId});
        if (group->Eof()) raise(QStringLiteral("转移失败，指定的分类已经不存在！"));
        const QString groupCode = group->Fields(QStringLiteral("FNumber")).toString();
        const int level = group->Fields(QStringLiteral("FLevel")).toInt() + 1;
        archive::ItemData paths(productLibrary());
        for (const int id : itemIds) {
            auto rs = cn.OpenRecordset(QStringLiteral("select FNumber from t_ICItem where FItemID = ?"), {id});
            // A product that is gone is skipped, so the returned list can be shorter than itemIds.
            if (rs->Eof()) continue;
            // Each product is written before the next code is sought, so two with the same ending
            // cannot get the same code: "01.0005" and "02.0005" moved to an empty "03" become
            // "03.0005" and "03.0006".
            const QString code = codeUnderCategory(cn, rs->Fields(QStringLiteral("FNumber")).toString(), groupCode,
                                                   groupId);
            cn.Execute(QStringLiteral("update t_ICItem set FNumber = ?, FParentID = ?, FEditTime = localtimestamp(0) "
                                      "where FItemID = ?"),
                       {code, groupId, id});
            cn.Execute(QStringLiteral("update t_Item set FNumber = ?, FParentID = ?, FLevel = ?, "
                                      "FEditTime = localtimestamp(0) where FItemID = ?"),
                       {code, groupId, level, id});
            paths.updateGroupPaths(cn, 4, {archive::GroupPathScope::Item, id, {}});
            codes << code;
        }
        tx.markSave();
        tx.commit();
    });
    return codes;
}

QString proposeCategoryCode(db::Connection &cn, int parentId)
{
    auto top = cn.OpenRecordset(QStringLiteral("select max(FNumber collate \"C\") as FMax from t_CateGory "
                                               "where FTypeID = 1 and FParentID = ?"),
                                {parentId});
    const QVariant greatest = top->Fields(QStringLiteral("FMax"));
    QString code;
    if (!greatest.isNull()) {
        // Siblings exist, so the proposal continues from the greatest of them; the first child of
        // a category gets the parent's code with ".01" added.
        code = archive::NextNumber(greatest.toString());
    } else if (parentId < 1) {
        code = QStringLiteral("01");
    } else {
        auto parent = cn.OpenRecordset(QStringLiteral("select FNumber from t_CateGory where FItemID = ?"), {parentId});
        if (parent->Eof()) return QStringLiteral("01");
        code = parent->Fields(QStringLiteral("FNumber")).toString() + QStringLiteral(".01");
    }
    return freeCategoryCode(cn, code);
}

// Holds no lock, so another user may take the code before it is saved; saveCategory tests it
// again. The guard ends the search after 10000 steps.
QString freeCategoryCode(db::Connection &cn, QString code)
{
    // A proposal is a code nobody has yet.
    for (int guard = 0; categoryCodeTaken(cn, code, 0) && guard < 10000; ++guard) code = archive::NextNumber(code);
    return code;
}

// An id of 0 adds a category, any other edits one, each under its own right. The parent comes from
// the code alone: "01.02" belongs under "01", and a code without a point is top level with
// parentId 0 and level 0. parentId is also an output, overwritten even when the save is refused.
int saveCategory(db::Connection &cn, const CategoryEntry &e, int &parentId)
{
    requireCatalogRight(e.id == 0 ? QStringLiteral("B41") : QStringLiteral("B42"));
    int id = e.id;
    retryOnLock([&] {
        db::Transaction tx(cn);
        archive::lockClassCodes(cn, 4);
        const QString parentCode = archive::parentCode(e.code);
        parentId = 0;
        int level = 0;
        if (e.code.contains(QLatin1Char('.'))) {
            auto parent = cn.OpenRecordset(QStringLiteral("select c.FItemID, i.FLevel from t_CateGory c "
                                                          "join t_Item i on i.FItemID = c.FItemID "
                                                          "where c.FTypeID = 1 and c.FNumber = ?"),
                                           {parentCode});
            // -1 marks a missing parent and is reported only after the duplicate test, so a code
            // already in use is named first.
            parentId = parent->Eof() ? -1 : parent->Fields(QStringLiteral("FItemID")).toInt();
            level = parent->Eof() ? 0 : parent->Fields(QStringLiteral("FLevel")).toInt() + 1;
        }
        if (categoryCodeTaken(cn, e.code, e.id)) raise(QStringLiteral("代码重复！"));
        if (parentId == -1) raise(QStringLiteral("保存失败，上级组“%1”不存在！").arg(parentCode));
        auto names = cn.OpenRecordset(QStringLiteral("select count(*) as n from t_CateGory where FTypeID = 1 "
                                                     "and FParentID = ? and FName = ? and FItemID <> ?"),
                                      {parentId, e.name, e.id});
        if (names->Fields(QStringLiteral("n")).toInt() > 0) raise(QStringLiteral("同一上级组中不允许有相同名称！"));

        if (e.id == 0) {
            id = archive::Library::GetNewItemID(cn);
            cn.Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail, "
                                      "FLevel, FSizeGroupID, FEditTime) "
                                      "values (?, 4, ?, ?, ?, 0, ?, ?, localtimestamp(0))"),
                       {id, e.code, e.name, parentId, level, e.sizeGroupId});
            tx.markSave();
            tx.commit();
            // Leaves only the lambda; the new id is returned at the end of the method.
            return;
        }
        auto old = cn.OpenRecordset(QStringLiteral("select FNumber, FLevel from t_Item where FItemID = ? "
                                                   "and FItemClassID = 4 and FDetail = 0 for update"),
                                    {e.id});
        if (old->Eof()) raise(QStringLiteral("数据已经被删除!"));
        const QString oldCode = old->Fields(QStringLiteral("FNumber")).toString();
        // Negative when the category moves up: from level 2 to level 1 gives -1, which is added to
        // the level of everything below it.
        const int levelShift = level - old->Fields(QStringLiteral("FLevel")).toInt();
        // With the old code "01", both "01.03" and "01.02.05" are refused. The added point keeps
        // "010" from counting as part of "01". The check also keeps the category's new code from
        // matching the pattern for its old subtree below.
        if (parentCode == oldCode || parentCode.startsWith(oldCode + QLatin1Char('.')))
            raise(QStringLiteral("保存失败，“%1”不能成为自己的下级！").arg(oldCode));
        cn.Execute(QStringLiteral("update t_Item set FNumber = ?, FName = ?, FSizeGroupID = ?, FParentID = ?, "
                                  "FLevel = ?, FEditTime = localtimestamp(0) where FItemID = ?"),
                   {e.code, e.name, e.sizeGroupId, parentId, level, e.id});
        // Everything below takes the new code in front of the rest of its own.
        const QString under = db::likeLiteral(oldCode) + QStringLiteral(".%");
        // substr counts from 1, so the start is the point after the old code: recoding "01" to
        // "05" takes ".0007" from "01.0007" and gives "05.0007". The point in the pattern leaves
        // "010.0001" alone.
        const QVariantList below{e.code, oldCode.size() + 1, under};
        cn.Execute(QStringLiteral("update t_ICItem set FNumber = ? || substr(FNumber, ?), "
                                  "FEditTime = localtimestamp(0) where FNumber like ?"),
                   below);
        cn.Execute(QStringLiteral("update t_Item set FNumber = ? || substr(FNumber, ?), FLevel = FLevel + ?, "
                                  "FEditTime = localtimestamp(0) where FItemClassID = 4 and FNumber like ?"),
                   {e.code, oldCode.size() + 1, levelShift, under});
        // Runs after the renames because it finds the subtree by its new code.
        archive::ItemData(productLibrary()).updateGroupPaths(cn, 4, {archive::GroupPathScope::Subtree, 0, e.code});
        tx.markSave();
        tx.commit();
    });
    return id;
}

}  // namespace zq::products
