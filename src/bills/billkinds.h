#pragma once
// What the bill entry library knows of each bill kind: its rights group,
// its list title and the entry window that keeps it.

#include <QString>

namespace zq::bills {

// Action digits of a bill right.
namespace action {
constexpr int New = 2;
constexpr int Modify = 3;
constexpr int Delete = 4;
constexpr int Check = 5;
constexpr int BlankOut = 6;
}  // namespace action

// The rights group of a kind followed by the action digit ("215" checks a
// purchase receipt); empty for a kind without a group.
QString GetBillRight(int kind, int actionDigit);

// The title of the list of a kind; empty for a kind without one.
QString listTitle(int kind);

// The entry window of a kind and whether its Init takes the kind before the
// inner id; an empty name for a kind without one.
struct BillWindow {
    QString name;
    bool initTakesKind = false;
    bool initOnNew = true;   // a new bill is preset with Init(…, 0)
};
BillWindow billWindow(int kind);

// Kinds whose lists show only one row a bill with partners' sums (no
// detail choice in the filter).
bool mainContentOnly(int kind);

}  // namespace zq::bills
