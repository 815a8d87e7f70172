#include "app/appdata.h"

#include "core/error.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "vb/vb.h"

namespace zq::app::data {

namespace {

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

}  // namespace

bool tableExists(const QString &connString, const QString &table)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select to_regclass(?) is not null as FExists"), connString, {table});
    return !rs.Eof() && rs["FExists"].toBool();
}

QList<QPair<QString, QString>> systemProfile(const QString &connString)
{
    QList<QPair<QString, QString>> rows;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile"), connString);
    for (; !rs.Eof(); rs.MoveNext()) rows.append({rs["FKey"].toString(), rs["FValue"].toString()});
    return rows;
}

QString systemProfileValue(const QString &connString, const QString &key)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = lower(?)"), connString, {key});
    return rs.Eof() ? QString() : rs["FValue"].toString();
}

void setSystemProfileValue(const QString &connString, const QString &key, const QString &value)
{
    db::Connection cn(connString);
    cn.Execute(QStringLiteral("update t_systemprofile set FValue = ?, FEditTime = localtimestamp(0) "
                              "where lower(FKey) = lower(?)"),
               {value, key});
}

QSet<QString> grantedCodes(const QString &connString, int userId, const QStringList &codes)
{
    QSet<QString> granted;
    if (codes.isEmpty()) return granted;
    QVariantList params{userId};
    for (const QString &c : codes) params << c.toLower();
    db::Recordset rs;
    rs.Open(QStringLiteral("select FSubSystemID, FGrant from t_Grant where FUserID = ? "
                           "and lower(FSubSystemID) in (%1)").arg(placeholders(codes.size())),
            connString, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (vb::toBool(rs["FGrant"].Value())) granted.insert(rs["FSubSystemID"].toString().trimmed().toLower());
    }
    return granted;
}

std::vector<ReportRow> reportRows(const QString &connString, int userId, bool manager)
{
    db::Recordset rs;
    if (manager) {
        rs.Open(QStringLiteral("select * from ReportList order by FGroupID, FType, FReportID"), connString);
    } else {
        // The report right is "R" + group + report id.
        rs.Open(QStringLiteral(
                    "select r.* from ReportList r where exists (select 1 from t_Grant g "
                    "where g.FUserID = ? and trim(g.FGrant) = '1' "
                    "and lower(g.FSubSystemID) = lower('R' || r.FGroupID::text || r.FReportID::text)) "
                    "order by r.FGroupID, r.FType, r.FReportID"),
                connString, {userId});
    }
    std::vector<ReportRow> rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back({rs["FGroupID"].toInt(), rs["FType"].toInt(), rs["FReportID"].toInt(),
                        rs["FReportName"].toString()});
    return rows;
}

int birthdayCount(const QString &connString, int month, int day)
{
    // The members' table comes with the member library.
    if (!tableExists(connString, QStringLiteral("Vip"))) return 0;
    db::Recordset rs;
    rs.Open(QStringLiteral("select count(*) as FCount from Vip "
                           "where extract(month from FBirthDate) = ? and extract(day from FBirthDate) = ?"),
            connString, {month, day});
    return rs.Eof() ? 0 : rs["FCount"].toInt();
}

std::vector<BirthdayMember> birthdayMembers(const QString &connString, const QDate &from, int days,
                                            const QDate &offerFrom, const QDate &offerTo)
{
    std::vector<BirthdayMember> members;
    if (days <= 0 || !tableExists(connString, QStringLiteral("Vip"))) return members;
    const bool bills = tableExists(connString, QStringLiteral("ICStockBill"));
    const QString offer = bills ? QStringLiteral(
                                      "exists (select 1 from ICStockBill b where b.FVipID = v.FVipID "
                                      "and b.FRemark = '会员生日优惠' and b.FDate::date between ? and ?)")
                                : QStringLiteral("false");
    const QString sql = QStringLiteral(
                            "select v.FVipID, v.FOwner, v.FPhone, %1 as FOffer from Vip v "
                            "where extract(month from v.FBirthDate) = ? and extract(day from v.FBirthDate) = ? "
                            "order by v.FVipID")
                            .arg(offer);
    db::Connection cn(connString);
    for (int d = 0; d < days; ++d) {
        const QDate day = from.addDays(d);
        QVariantList params;
        if (bills) params << offerFrom << offerTo;
        params << day.month() << day.day();
        auto rs = cn.OpenRecordset(sql, params);
        for (; !rs->Eof(); rs->MoveNext()) {
            members.push_back({rs->Fields(QStringLiteral("FVipID")).toString(),
                               rs->Fields(QStringLiteral("FOwner")).toString(),
                               rs->Fields(QStringLiteral("FPhone")).toString(), day.month(), day.day(),
                               rs->Fields(QStringLiteral("FOffer")).toBool()});
        }
    }
    return members;
}

std::optional<Organization> organizationByNumber(const QString &connString, const QString &number)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FItemID, FName from t_Organization where FNumber = ?"), connString, {number});
    if (rs.Eof()) return std::nullopt;
    return Organization{rs["FItemID"].toInt(), rs["FName"].toString()};
}

QStringList shiftNames(const QString &connString)
{
    QStringList names;
    // The shift table comes with the counter library.
    if (!tableExists(connString, QStringLiteral("t_ClassName"))) return names;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName from t_ClassName group by FName order by FName"), connString);
    for (; !rs.Eof(); rs.MoveNext()) names << rs["FName"].toString();
    return names;
}

void runProcedure(const QString &connString, const QString &procedure)
{
    db::Command cmd;
    cmd.setActiveConnection(connString);
    cmd.setCommandText(procedure);
    cmd.setCommandType(db::CommandType::StoredProc);
    cmd.setCommandTimeout(0);
    cmd.Execute();
}

std::optional<int> productByNumber(const QString &connString, const QString &productNo)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FItemID from t_icitem where FProductNo = ? order by FItemID limit 1"), connString,
            {productNo});
    if (rs.Eof()) return std::nullopt;
    return rs["FItemID"].toInt();
}

void renameColour(const QString &connString, std::optional<int> itemId, const QString &oldColour,
                  const QString &newColour)
{
    static const char *const tables[] = {"ICStockBillEntry_1", "ICOrderEntry_1", "ICBal_Entry"};
    db::Connection cn(connString);
    db::Transaction t(cn);
    for (const char *table : tables) {
        const QString name = QString::fromLatin1(table);
        auto exists = cn.OpenRecordset(QStringLiteral("select to_regclass(?) is not null as FExists"), {name});
        if (!exists->Fields(QStringLiteral("FExists")).toBool()) continue;
        if (itemId) {
            cn.Execute(QStringLiteral("update %1 set FColor = ? where FItemID = ? and FColor = ?").arg(name),
                       {newColour, *itemId, oldColour});
        } else {
            cn.Execute(QStringLiteral("update %1 set FColor = ? where FColor = ?").arg(name), {newColour, oldColour});
        }
    }
    t.commit();
}

}  // namespace zq::app::data
