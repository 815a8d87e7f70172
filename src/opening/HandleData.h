#pragma once
// ZqIkpnu_Init.HandleData: closes the initialisation (the start month's
// balances from the opening tables, the purchase prices, the flags) and
// opens it again, each as one transaction on a connection of its own.

#include <QObject>

namespace zq::opening {

class HandleData : public QObject {
    Q_OBJECT
public:
    explicit HandleData(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void CloseInit();
    Q_INVOKABLE void ReturnInit();
};

}  // namespace zq::opening
