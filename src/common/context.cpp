#include "common/context.h"

#include "core/error.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>

namespace zq::common {

bool isManager(const QString &connString, int userId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FManager from t_User where FUserID = ?"), connString, {userId});
    return !rs.Eof() && rs["FManager"].toInt() == 1;
}

bool CheckRight(const QString &connString, int userId, const QString &code, bool raise,
                const RightMessages &messages)
{
    db::Recordset rs;
    retryOnLock([&] {
        rs.Open(QStringLiteral("select u.FManager, g.FGrant from t_User u "
                               "left join t_Grant g on g.FUserID = u.FUserID and lower(g.FSubSystemID) = lower(?) "
                               "where u.FUserID = ?"),
                connString, {code, userId});
    });
    QString refusal;
    if (rs.Eof()) {
        refusal = messages.missing;
    } else if (rs["FManager"].toInt() == 1) {
        return true;
    } else if (rs["FGrant"].isNull()) {
        refusal = messages.missing;
    } else if (rs["FGrant"].toString().trimmed() == QLatin1String("1")) {
        return true;
    } else {
        refusal = messages.refused;
    }
    if (raise) zq::raise(refusal);
    return false;
}

namespace {
QVariant serverClock(const QString &connString, const QString &procedure, db::DataType type)
{
    db::Command cmd;
    cmd.setActiveConnection(connString);
    cmd.setCommandText(procedure);
    cmd.setCommandType(db::CommandType::StoredProc);
    cmd.Parameters().Append(db::Command::CreateParameter(QStringLiteral("@RtnValue"), type, db::ParameterDirection::Output));
    cmd.Execute();
    return cmd.Parameters()[QStringLiteral("@RtnValue")].Value();
}
}  // namespace

QDate GetServerDate(const QString &connString)
{
    return serverClock(connString, QStringLiteral("GetCurDate"), db::DataType::Date).toDate();
}

QDateTime GetServerTime(const QString &connString)
{
    return serverClock(connString, QStringLiteral("GetCurTime"), db::DataType::Date).toDateTime();
}

int GetNewInterID(db::Connection &connection, int key, int count)
{
    auto rs = connection.OpenRecordset(QStringLiteral("select zq_NewInterID(?, ?) as FMaxNum"), {key, count});
    return rs->Fields(QStringLiteral("FMaxNum")).toInt();
}

QString GetNewWorkKey(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select zq_NextNum(50) - 1 as FNumber"), connString);
    const quint32 random = QRandomGenerator::global()->bounded(100000000u);
    return QStringLiteral("%1.%2").arg(rs["FNumber"].toLongLong()).arg(random, 8, 10, QLatin1Char('0'));
}

QString localIpAddress()
{
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

}  // namespace zq::common
