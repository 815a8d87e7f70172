#pragma once
// The fields a bill list may be filtered on, per bill kind: captions for
// the condition builder (their tail tells the kind of value) and the SQL
// expressions over the aliases of the data layer's list query of the kind.

#include <QStringList>

namespace zq::bills {

struct FilterFields {
    QStringList captions;
    QStringList expressions;
};

// Empty for a kind whose list offers no fields.
FilterFields filterFields(int kind);

}  // namespace zq::bills
