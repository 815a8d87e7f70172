/*
 * Answers questions about a user's rights, the server's clock, new ids and this machine's address.
 * CheckRight settles a right with one query on the user and the grant, and turns to rightCaption
 * only when a refusal has to name the right. GetServerDate and GetServerTime share serverClock,
 * which reads a stored procedure's output parameter. GetNewInterID works on the caller's
 * connection, while the other database calls start from a connection string.
 */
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
    // An unknown user or a null flag counts as no manager.
    return !rs.Eof() && rs["FManager"].toInt() == 1;
}

// The left join keeps the user's row when no grant exists, so no row at all means an unknown user
// and a null FGrant means a missing grant; both get the missing message. The manager flag is
// tested before the grant, so a manager passes whatever the grant says. With raise false, a
// refusal is only the returned false.
bool CheckRight(const QString &connString, int userId, const QString &code, bool raise,
                const RightMessages &messages)
{
    db::Recordset rs;
    // The lambda does nothing but read, so running it again changes no data.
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
    if (raise) {
        // The caption costs another query, so it is fetched only when the message has a place for
        // it.
        if (refusal.contains(QLatin1String("%1"))) refusal = refusal.arg(rightCaption(connString, code));
        zq::raise(refusal);
    }
    return false;
}

QString rightCaption(const QString &connString, const QString &code)
{
    // Bill rights read "action + bill kind"; archive rights of classes the
    // catalogue does not list (B + class + action) take the class's name;
    // report rights (R + group + report) the report's.
    db::Recordset rs;
    // coalesce takes the first source that knows the code and ends with the code itself. For
    // "B123" the second source reads class 12 and action 3, giving 删除 and the class name. The case
    // repeats the pattern because SQL does not promise to test the join's conditions in order, and
    // the cast would fail on a code of another form.
    rs.Open(QStringLiteral(
                "select coalesce("
                " (select case when c.FKind in (1, 4) then c.FCaption || coalesce(c.FGroupCaption, '') else c.FCaption end"
                "  from t_RightCatalog c where lower(c.FRightCode) = lower(?)),"
                " (select (array['增加', '修改', '删除', '查看'])[right(a.code, 1)::integer] || k.FName"
                "  from (select ?::text as code) a join t_ItemClass k on a.code ~* '^B[0-9]{1,6}[1-4]$'"
                "   and k.FItemClassID = (case when a.code ~* '^B[0-9]{1,6}[1-4]$'"
                "                              then substr(a.code, 2, length(a.code) - 2)::integer end)),"
                " (select r.FReportName from ReportList r where upper(?) ~ '^R[0-9]+$'"
                "  and 'R' || r.FGroupID || r.FReportID = upper(?) limit 1),"
                " ?::text) as FCaption"),
            connString, {code, code, code, code, code});
    return rs.Eof() ? code : rs["FCaption"].toString();
}

namespace {
QVariant serverClock(const QString &connString, const QString &procedure, db::DataType type)
{
    db::Command cmd;
    cmd.setActiveConnection(connString);
    cmd.setCommandText(procedure);
    cmd.setCommandType(db::CommandType::StoredProc);
    // The procedure hands its result back in this output parameter, so the name must match the one
    // read after Execute.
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
    // The bound is exclusive, so the number has at most eight digits and is padded to eight: 17
    // and 42 give "17.00000042".
    const quint32 random = QRandomGenerator::global()->bounded(100000000u);
    return QStringLiteral("%1.%2").arg(rs["FNumber"].toLongLong()).arg(random, 8, 10, QLatin1Char('0'));
}

QString localIpAddress()
{
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        // With several network adapters, the first IPv4 address in Qt's order wins. A machine that
        // has only loopback or IPv6 addresses gets 127.0.0.1.
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

}  // namespace zq::common
