/*
 * Brings the application's version to four dotted parts and leaves server name lookup to the db
 * layer.
 */
#include "outside/getip.h"

#include "db/servertrust.h"

#include <QCoreApplication>

namespace zq::outside {

QString GetIp::GetFileVer(const QString &path) const
{
    Q_UNUSED(path);
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QString::fromLatin1(FallbackProgramVersion);
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 4) parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString GetIp::ReplaceIp(const QString &serverName) const { return db::serverByAddress(serverName); }

}  // namespace zq::outside
