/*
 * Maps each bill kind to a function that makes the object keeping it. The map is filled with the
 * layer's own bill classes when first used; registerBillKeeper can then add kinds or replace
 * entries, and createBillKeeper makes a new keeper from the entry in force.
 */
#include "billdata/billkeeper.h"

#include "billdata/Credit.h"
#include "billdata/OrderBill.h"
#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/SFKData.h"
#include "billdata/vipOrder.h"
#include "billdata/module.h"
#include "core/error.h"

#include <QHash>

namespace zq::billdata {

namespace {

// Being local to the function, the map is built on first use, so a registration during static
// initialisation in another source file finds it ready.
QHash<int, BillKeeperCreator> &keepers()
{
    static QHash<int, BillKeeperCreator> map = [] {
        QHash<int, BillKeeperCreator> m;
        const auto add = [&m]<typename T>(std::initializer_list<int> kinds) {
            for (int k : kinds) m.insert(k, [] { return std::unique_ptr<BillKeeper>(std::make_unique<T>()); });
        };
        // T appears in no argument and cannot be deduced, hence the explicit call of the templated
        // operator.
        add.template operator()<OrderBill>({kind::PurchaseOrder});
        add.template operator()<PurRkd>({kind::Purchase, kind::PurchaseReturn});
        add.template operator()<OtherBill>({kind::Transfer, kind::OtherReceipt, kind::OtherIssue, kind::Dispatch,
                                            kind::DispatchReturn});
        add.template operator()<PosData>({kind::CounterSale});
        add.template operator()<Credit>({kind::Lent, kind::LentBack});
        add.template operator()<SFKData>({kind::Payment, kind::Receipt});
        add.template operator()<vipOrder>({kind::VipOrder});
        return m;
    }();
    return map;
}

}  // namespace

void registerBillKeeper(std::initializer_list<int> kinds, BillKeeperCreator creator)
{
    // An insert overwrites the kind's earlier creator; keepers already made are not affected.
    for (int k : kinds) keepers().insert(k, creator);
}

BillKeeperCreator billKeeperCreator(int kind) { return keepers().value(kind); }

// The caller owns the result, and two calls for one kind give two separate objects.
std::unique_ptr<BillKeeper> createBillKeeper(int kind)
{
    const auto it = keepers().constFind(kind);
    if (it == keepers().constEnd()) zq::raise(QStringLiteral("单据类型%1没有对应的处理类！").arg(kind));
    return (*it)();
}

}  // namespace zq::billdata
