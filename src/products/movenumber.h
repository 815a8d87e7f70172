#pragma once
// ZqIkp_BaseItem.MoveNumberPosition: the archive library's code shift,
// on products, for the product library's account set.

#include "archive/codeshift.h"

namespace zq::products {

class MoveNumberPosition : public archive::MoveNumberPosition {
    Q_OBJECT
public:
    explicit MoveNumberPosition(QObject *parent = nullptr);

    // Moves the product codes from `FromNumber` to `ToNumber` (one parent)
    // up by one, in one transaction. True when done; refusals and failures
    // are raised.
    Q_INVOKABLE bool Move(const QString &FromNumber, const QString &ToNumber);
};

}  // namespace zq::products
