#pragma once
// Components the main program registers for itself.
//
// Zq_GetIP.GetMaxVer: the newest published version of a program. No update
// server is reachable from an installation, so it reports the running
// version: there is never a newer one to fetch.

#include <QObject>
#include <QString>

namespace zq::app {

class GetMaxVer : public QObject {
    Q_OBJECT
public:
    explicit GetMaxVer(QObject *parent = nullptr) : QObject(parent) {}

    // The newest version of the program named (e.g. "ikpry"); empty when
    // the update service cannot be asked.
    Q_INVOKABLE QString getmaxver(const QString &program) const;
};

// Registers Zq_GetIP.GetMaxVer. Calling it again does no harm.
void registerAppComponents();

}  // namespace zq::app
