#pragma once
// The size dictionary: size groups (FParentID 0) and their sizes, each a
// t_Size row and a class-15 archive node with the same id, code and name,
// written together in one transaction with the checks inside it. Refusals
// raise 0x800403E9 with the size window's texts.

#include <QList>
#include <QPair>
#include <QString>

namespace zq::db { class Connection; }

namespace zq::products {

struct SizeEntry {
    int id = 0;          // 0 adds a row
    int groupId = 0;     // the group of a size; 0 for a group
    bool group = false;  // a size group rather than a size
    QString code, name, splitBarCode;
};

// Every routine asks the catalogue's right of the acting user on the
// connection's account set (B41 add, B42 change, B43 delete; "没有“…”的权限！"):
// the given one, or the product library's login user.

// Adds or changes a row; returns its id. A group's name is unique in
// t_Size ("尺码组重复！"), a size's within its group ("尺码重复！"); a size
// whose group is gone is refused ("请选择尺码组！").
int saveSize(db::Connection &connection, const SizeEntry &entry);
int saveSize(db::Connection &connection, const SizeEntry &entry, int userId);
// Deletes a group that no product uses ("本尺码组被使用过，不能删除！") and
// that holds no sizes ("请选删除明细尺码！").
void deleteSizeGroup(db::Connection &connection, int groupId);
// Deletes a size that no table refers to ("要删除的尺码已经被使用过，禁止删除！").
void deleteSize(db::Connection &connection, int sizeId);

// Files a product under another size group, its stored sizes moving from
// each old size to the new one paired with it, all in one transaction.
void changeProductSizeGroup(db::Connection &connection, int itemId, int newGroupId,
                            const QList<QPair<int, int>> &oldToNew);

// The code proposed after a saved one: its leading number plus 1, with a
// "0" in front of a single digit ("01" -> "02", "9" -> "10", "S" -> "01").
QString nextSizeEntryCode(const QString &saved);

}  // namespace zq::products
