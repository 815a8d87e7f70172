#pragma once
// The bill library's entry as a report calls it to show a bill: each call
// of ViewBill noted as "kind:id", for the test to compare.

#include <QObject>
#include <QStringList>

namespace zqtest {

class FakeRunBill : public QObject {
    Q_OBJECT
public:
    static inline QStringList calls;
    Q_INVOKABLE void Init(const QString &, int, const QString &) {}
    Q_INVOKABLE void ViewBill(int TranType, int BillID) { calls << QStringLiteral("%1:%2").arg(TranType).arg(BillID); }
};

}  // namespace zqtest
