#pragma once
// Shifting the codes of a run of records that share one parent group, to
// free a code for a new or changed record or to renumber a run by hand.

#include <QObject>
#include <QString>

namespace zq::db { class Connection; }

namespace zq::archive {

class Library;

// Moves the codes from `fromNumber` to `toNumber` (both included, text
// order) of the detail records under their common parent by `steps`, in the
// class table and in t_Item, on the caller's connection (so inside its
// transaction). Refusals raise 0x800403E9: the two codes under different
// parents or an empty first code ("要移位的商品代码必须位于同一级别下!"), a
// group among the parent's children ("要移位的代码段存在分类,移位失败!"; at
// the top level only a group inside the run counts); a new code that another
// record of the class holds raises 1010 ("移位失败,移位后的代码“…”重复！").
void shiftCodes(db::Connection &connection, int itemClassId, const QString &fromNumber, const QString &toNumber,
                int steps);

// XQDItemGy.MoveNumberPosition: the shift as a component, on the library's
// account set, in one transaction of its own.
class MoveNumberPosition : public QObject {
    Q_OBJECT
public:
    explicit MoveNumberPosition(Library &library, QObject *parent = nullptr);
    explicit MoveNumberPosition(QObject *parent = nullptr);

    // True when done; every refusal or failure is raised. Checks no rights.
    Q_INVOKABLE bool Move(int itemClassID, const QString &FromNumber, const QString &ToNumber, int InsertBits);

private:
    Library &m_library;
};

}  // namespace zq::archive
