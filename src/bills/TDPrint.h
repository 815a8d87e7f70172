#pragma once
// ZqDj_Ikpnu.TDPrint: printing a saved bill through its page templates, and
// the amount in capital numerals that the templates print.

#include <QObject>
#include <QString>

namespace zq::bills {

class TDPrint : public QObject {
    Q_OBJECT
public:
    explicit TDPrint(QObject *parent = nullptr) : QObject(parent) {}

    // Raises zq::Error 0x800403E9 for ten or more integer digits.
    Q_INVOKABLE QString GetDxAmount(double Amount) const;
};

}  // namespace zq::bills
