#include "billdata/billkeeper.h"

#include "billdata/OrderBill.h"
#include "billdata/module.h"
#include "core/error.h"

#include <QHash>

namespace zq::billdata {

namespace {

QHash<int, BillKeeperCreator> &keepers()
{
    static QHash<int, BillKeeperCreator> map = {
        {kind::PurchaseOrder, [] { return std::unique_ptr<BillKeeper>(std::make_unique<OrderBill>()); }},
    };
    return map;
}

}  // namespace

void registerBillKeeper(std::initializer_list<int> kinds, BillKeeperCreator creator)
{
    for (int k : kinds) keepers().insert(k, creator);
}

std::unique_ptr<BillKeeper> createBillKeeper(int kind)
{
    const auto it = keepers().constFind(kind);
    if (it == keepers().constEnd()) zq::raise(QStringLiteral("单据类型%1没有对应的处理类！").arg(kind));
    return (*it)();
}

}  // namespace zq::billdata
