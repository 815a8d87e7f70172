#pragma once
// The class that keeps a bill kind, as PublicData reaches it: one registry
// from bill kind to a creator, so PublicData needs no list of the classes.
// The order keeper is built in; the other bill classes add theirs with
// registerBillKeeper.

#include "db/condition.h"
#include "db/recordset.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace zq::db { class Connection; }

namespace zq::billdata {

class BillKeeper {
public:
    virtual ~BillKeeper() = default;

    // Stores the connection string, year and period in the module state.
    virtual void Init(const QString &connString, int curYear, int curPeriod) = 0;
    // Clears the blank-out mark of a bill and whatever goes with it.
    virtual void UnblankOut(int interId) = 0;
    // Deletes a bill, or blanks it out; on `cn` inside the caller's
    // transaction when given, else on a connection of its own.
    virtual void DeleteBill(int kind, int interId, db::Connection *cn, bool blankOut) = 0;
    // Lists the bills of a kind: one row per colour and size row, or one
    // per bill. `filter` is appended to the kind condition.
    virtual db::RecordsetPtr GetBillList(int kind, const db::Condition &filter) = 0;
    virtual db::RecordsetPtr GetBillList_Simple(int kind, const db::Condition &filter) = 0;
    // False for kinds whose class lists only in detail.
    virtual bool hasSimpleList() const { return true; }
};

// A keeper whose kinds list only in detail: its one-per-bill list is the
// detail list.
class DetailListKeeper : public BillKeeper {
public:
    db::RecordsetPtr GetBillList_Simple(int kind, const db::Condition &filter) final
    {
        return GetBillList(kind, filter);
    }
    bool hasSimpleList() const final { return false; }
};

using BillKeeperCreator = std::function<std::unique_ptr<BillKeeper>()>;

void registerBillKeeper(std::initializer_list<int> kinds, BillKeeperCreator creator);
// The creator that keeps a kind now (empty when none), so that whoever puts
// another in its place can put it back.
BillKeeperCreator billKeeperCreator(int kind);
// Throws zq::Error 0x800403E9 for a kind no class keeps.
std::unique_ptr<BillKeeper> createBillKeeper(int kind);

}  // namespace zq::billdata
