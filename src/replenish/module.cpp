/*
 * Keeps one entry state for the whole process, which the getters read and setEntry replaces, and
 * prepares what a request window works with: a connection that already has its temporary table,
 * and a key. setEntry or SetConnString has to run before openWorkConnection, which takes its
 * connection string from that state.
 */
#include "replenish/module.h"

#include "db/connection.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace zq::replenish {

ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

QString GetConnString() { return moduleState().connString; }
void SetConnString(const QString &connString) { moduleState().connString = connString; }
int GetOrgaID() { return moduleState().orgaId; }
QString GetOrgaName() { return moduleState().orgaName; }

void setEntry(const QString &connString, int orgaId, const QString &orgaName, const QString &storeNumber)
{
    // Replaces the four fields together, so a call without a store number also clears the one from
    // an earlier call.
    moduleState() = {connString, orgaId, orgaName, storeNumber};
}

QString storeNameAtHeadOffice(db::Connection &cn)
{
    const QString number = moduleState().storeNumber.trimmed();
    if (number.isEmpty()) return {};
    // If several rows carry the number, the lowest FItemID decides.
    auto rs = cn.OpenRecordset(QStringLiteral("select FName from t_Stock where FNumber = ? order by FItemID limit 1"),
                               {number});
    return rs->Eof() ? QString() : rs->Fields(0).toString();
}

void ensureWorkTable(db::Connection &cn)
{
    // A temporary table: each window's connection has its own, gone with it.
    cn.Execute(QStringLiteral("create temporary table if not exists tmp_BillDetail ("
                              "FID varchar(100), FItemID integer, FItemIDKey varchar(255), FColor varchar(100), "
                              "FEntryID integer, FSizeID integer, FQty numeric(18,4))"));
}

std::unique_ptr<db::Connection> openWorkConnection()
{
    auto cn = std::make_unique<db::Connection>(GetConnString());
    ensureWorkTable(*cn);
    return cn;
}

QString newWorkKey()
{
    const QDateTime now = QDateTime::currentDateTime();
    // No separator stands between the parts: 14:05:09 and 0.25 end the key as 14:05:090.2500000.
    return now.toString(QStringLiteral("yyyy-MM-ddHH:mm:ss"))
           + QString::number(QRandomGenerator::global()->generateDouble(), 'f', 7);
}

QString shippedRefusal() { return QStringLiteral("该补货申请单已经发货，不能修改！"); }

}  // namespace zq::replenish
