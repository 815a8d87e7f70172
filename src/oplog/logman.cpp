/*
 * Offers log writing and the log viewer as registered components, and keeps the connection string
 * that the viewer's form reads back.
 */
#include "oplog/logman.h"

#include "com/registry.h"
#include "oplog/frmMainLog.h"
#include "oplog/oplog.h"

namespace zq::oplog {

namespace {
QString &connStringState()
{
    // Created at the first call, so it is ready however early that comes.
    static QString cn;
    return cn;
}
}  // namespace

QString GetConnString() { return connStringState(); }
void SetConnString(const QString &connString) { connStringState() = connString; }

void HandleLog::SaveLog(const QString &Cnstr, int UserID, const QString &ipAdd, const QString &TranType,
                        const QString &strMoudle, const QString &strContext)
{
    SetConnString(Cnstr);
    saveLog(Cnstr, UserID, strMoudle, strContext, TranType, ipAdd);
}

void LogViewer::ViewLog(const QString &Cnstr, int UserID)
{
    // Must precede Form_Load, which gets the string from GetConnString and not as an argument.
    SetConnString(Cnstr);
    frmMainLog form;
    form.setUserID(UserID);
    form.Form_Load();
    form.exec();
}

void registerLogComponents()
{
    auto &r = com::Registry::instance();
    r.add(QStringLiteral("zq_LogMan.HandleLog"), [] { return new HandleLog; });
    r.add(QStringLiteral("zq_LogMan.ViewLog"), [] { return new LogViewer; });
}

}  // namespace zq::oplog
