#include "oplog/logdata.h"

#include "db/connection.h"

#include <QDateTime>

namespace zq::oplog {

namespace {

// The condition on t_userLog (as `l`) of a filter, with its bound values.
QString whereOf(const LogFilter &f, QVariantList &params)
{
    // The end day is taken whole: up to the last instant before the next day.
    QString where = QStringLiteral("l.FEditTime >= ? and l.FEditTime < ? and position(? in l.FContext) > 0");
    params << QDateTime(f.from, QTime(0, 0)) << QDateTime(f.to.addDays(1), QTime(0, 0)) << f.contentPart;
    if (!f.userName.isEmpty()) {
        where += QStringLiteral(" and l.FUserID in (select FUserID from t_User where FUserName = ?)");
        params << f.userName;
    }
    return where;
}

}  // namespace

QStringList readOperatorNames(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FUserName from t_User order by FUserName"), connString);
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext()) names << rs["FUserName"].toString();
    return names;
}

db::RecordsetPtr readLog(const QString &connString, const LogFilter &filter)
{
    QVariantList params;
    const QString where = whereOf(filter, params);
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(QStringLiteral("select l.*, u.FUserName from t_userLog l left join t_User u on u.FUserID = l.FUserID "
                            "where ") + where + QStringLiteral(" order by l.FEditTime desc, l.FLogID desc"),
             connString, params);
    return rs;
}

qint64 clearLog(const QString &connString, const LogFilter &filter)
{
    QVariantList params;
    const QString where = whereOf(filter, params);
    db::Connection cn(connString);
    // In a transaction marked as a save: a link lost on the way is told as
    // nothing deleted only when it is so, a lost commit answer looked up.
    db::Transaction transaction(cn);
    transaction.markSave();
    const qint64 gone = cn.Execute(QStringLiteral("delete from t_userLog l where ") + where, params);
    transaction.commit();
    return gone;
}

}  // namespace zq::oplog
