#pragma once
// ItemData: the data object through which the archive windows store,
// number, list and delete the records of every item class.
//
// Questions go to the holder through AskDuplicate (answer 6 yes, 7 no; no
// answer leaves the variable as it was, 0 at the start of a call); a build
// that refuses taken codes and accepts repeated names (Options) asks none.
// Every save runs in one transaction, run again as a whole after a
// deadlock: the code checks, a code shift that frees a taken code, the new
// id, the t_Item row, the class-table row, barcodes, prices and the group
// path columns commit together or not at all.

#include "archive/condition.h"
#include "archive/fieldgrid.h"
#include "archive/library.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db

namespace zq::archive {

// Which records the group path columns are refreshed for.
struct GroupPathScope {
    enum Kind { All, Item, Children, Subtree } kind = All;
    int id = 0;          // Item: the record; Children: the group
    QString codePrefix;  // Subtree: records whose code begins with it
};

// Inside the caller's transaction: holds the code writes of the class
// until the transaction ends, so codes checked free stay free.
void lockClassCodes(db::Connection &connection, int itemClassId);
// Inside the caller's transaction: locks the record, and the code writes of
// its class so that nothing is put under it meanwhile, and returns the first
// table of t_ReferenceTable that uses it; empty when none does.
QString lockAndFindUse(db::Connection &connection, int itemClassId, int itemId);
// Inside the caller's transaction: a product's colour-and-size rows in every
// table that keeps them (bills, orders, balances, opening stock, barcodes,
// stock-takes) move from each old size to its new one, pair by pair in
// order; tables this account set lacks are passed over.
void moveProductSizes(db::Connection &connection, int itemId, const QList<QPair<int, int>> &oldToNew);
// Inside the caller's transaction: removes the record for good with its
// class-table row (`table`), barcodes and, for a product, colours and picture.
void deleteForGood(db::Connection &connection, int itemClassId, const QString &table, int itemId);

// What a store built on this one adds to each save of a record, inside
// the save's transaction and under its code lock, so that it commits or
// rolls back with the record and is run again with it after a deadlock.
struct SaveHooks {
    // Before anything is written; `selfId` is the record changed (0 on add).
    std::function<void(db::Connection &, int selfId)> check;
    // After the record's rows; `itemId` is its id.
    std::function<void(db::Connection &, int itemId)> write;
    // A product's size group by id; unset: by the size name the save is given.
    std::optional<int> sizeGroupId;
};

class ItemData : public QObject {
    Q_OBJECT
public:
    explicit ItemData(Library &library = commonLibrary(), QObject *parent = nullptr);
    ~ItemData() override;

    Library &library() const { return m_lib; }

    // Stores a new record (or group) from the editor's grid. Out: the parent
    // group's id (0 at the top level) and the new id; in, for the classes
    // whose parent is not read from the code (sizes), the group to add under. False when the user
    // declined a question or the name was refused; failures raise the
    // build's data error (0x800403E9) with their description. The code is
    // checked and the rows written in one transaction, run again as a
    // whole after a deadlock; a taken code is asked about or refused as the
    // build says (Options).
    bool AddItem(const FieldGrid &grid, bool blnGroup, int lngItemClassID, int &lngParentID, int &lngItemID,
                 const QString &SizeName = {}, db::Recordset *rs_BarCode = nullptr,
                 db::Recordset *rsModifyPrice = nullptr);

    // Stores the edited record. The nodes below it take its new code and
    // level. False only when the user declined; every failure raises the
    // build's update error (0x800403EA) with its description, nothing
    // written.
    bool ModifyItem(int lngItemClassID, bool blnGroup, int lngModifyItemID, const QString &strOldNumber,
                    const QString &strOldName, const FieldGrid &grid, const QString &SizeName = {},
                    db::Recordset *rs_BarCode = nullptr, db::Recordset *rs_Ikpo_NewSizeRelation = nullptr,
                    db::Recordset *rsModifyPrice = nullptr);

    // Gives a record a new name through ModifyItem, so that both tables,
    // the name checks and the short codes stay together; the rest of the
    // record stays as it is. False when the user declined a question.
    bool RenameItem(int itemClassId, int itemId, const QString &name);

    // Removes a record: one in use (t_ReferenceTable) goes to the recycle
    // bin after the user agrees; one with members is refused with the
    // reason in `strRtnInFo`. With `blnIsCheck` nothing changes and nothing
    // is asked: true when no table uses the record.
    bool DelItem(int lngItemClassID, int lngItemID, QString &strRtnInFo, bool blnIsCheck = false);

    // Applies to every later AddItem and ModifyItem of this object.
    void setSaveHooks(SaveHooks hooks) { m_hooks = std::move(hooks); }
    const SaveHooks &saveHooks() const { return m_hooks; }

    // ---- codes ----
    int GenParentID(const QString &strNumber, int lngItemClassID) const;
    void SetParentID(const QString &strNumber, db::Connection &Cn, int lngItemClassID) const;
    QString InitNumber(int lngItemClassID, int lngParentID) const;
    static QString NextNumber(const QString &strNumber);
    static QString GenShortNumber(const QString &strNumber);

    // ---- lists ----
    // The records of a class (and its groups, when the build lists groups
    // and `bContailGroup` asks): every class-table column, the columns its
    // reference fields add, and for products their stock (FStockQty,
    // FStockMainQty) or, in the garment edition, their size group
    // (FSizeGroupID, FSizeGroup). `cFilter` is a condition over t1 (t_Item)
    // and t2 (the class table). The library's number prefix, when set,
    // replaces the filter for this one list. Hidden records and what the
    // user's limits keep out are left out.
    std::shared_ptr<db::Recordset> GetItemDetail(int lngClassID, bool bContailGroup = false,
                                                 const Condition &cFilter = {}, bool blnOrderByName = false,
                                                 bool ShowStockQty = false, bool JoinBarCodeTable = false);
    // The field definitions a list (`ForView`) or the editor shows, less
    // the fields the user may not see.
    std::shared_ptr<db::Recordset> ReadItemDesc(int lngItemClassID, bool AskCheckGrant = false,
                                                bool ForView = false) const;
    // The statement and values of the last list, for diagnosis.
    const QString &lastListStatement() const { return m_lastStatement; }

    // ---- user ----
    QString UserName();
    int UserDeptID() const;

    // Refreshes FGroup1..FGroup3 (customers and products only): one record
    // (`ItemID` > 0), the records directly under a group (`NewGroupID`), or
    // the whole class.
    void UpdateGroupNumber(int itemClassID, int ItemID, int NewGroupID = 0) const;
    // The same by code: the records below the group `GroupNumber` when it
    // is given, else the record `ItemID` (> 0), else the whole class.
    void UpdateGroupNumber(int itemClassID, int ItemID, const QString &GroupNumber) const;
    // The same on the caller's connection, for any scope.
    void updateGroupPaths(db::Connection &connection, int itemClassId, const GroupPathScope &scope) const;

signals:
    void AskDuplicate(const QString &strMsg, short &ingAnswer);
    void AddGroup(int lngItemID, int lngParentID, const QString &strName);

private:
    int productSizeGroup(db::Connection &cn, const QString &sizeName) const;

    struct ListHead;
    Library &m_lib;
    std::unique_ptr<ListHead> m_head;
    QString m_userName;
    QString m_lastStatement;
    SaveHooks m_hooks;
};

}  // namespace zq::archive
