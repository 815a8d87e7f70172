/*
 * Refuses an empty start code, or two codes under different parents, before the archive library's
 * shift runs on class 4, the products, with the product library's account set.
 */
#include "products/movenumber.h"

#include "archive/numbering.h"
#include "core/error.h"
#include "products/module.h"

namespace zq::products {

MoveNumberPosition::MoveNumberPosition(QObject *parent) : archive::MoveNumberPosition(productLibrary(), parent) {}

bool MoveNumberPosition::Move(const QString &FromNumber, const QString &ToNumber)
{
    // The product library words this refusal its own way.
    if (FromNumber.isEmpty() || archive::parentCode(FromNumber) != archive::parentCode(ToNumber))
        raise(QStringLiteral("要扩展的商品代码必须位于同一级别下!"));
    return archive::MoveNumberPosition::Move(4, FromNumber, ToNumber, 1);
}

}  // namespace zq::products
