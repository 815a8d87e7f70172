#pragma once
// Notices between windows of one process: a window that changed shared
// data says so, and the open windows that show it read it again.

#include <QObject>

namespace zq::common {

class Notices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // Costs were calculated again (重算成本): cost tables and stock values
    // read before are stale.
    void costsChanged();
    // A member was added, changed or deleted: member counts and birthday
    // lists read before are stale.
    void membersChanged();
};

// The process's one hub.
Notices &notices();

}  // namespace zq::common
