#include "bills/billheader.h"

#include "bills/module.h"
#include "common/puryear.h"
#include "db/connection.h"

namespace zq::bills {

namespace {

ui::ItemRecord record(db::Recordset &rs, const char *prefix)
{
    const QString p = QString::fromLatin1(prefix);
    return {rs.value(p + QStringLiteral("ID")).toInt(), rs.value(p + QStringLiteral("Number")).toString(),
            rs.value(p + QStringLiteral("Name")).toString()};
}

// A party column with its archive code and name, as <alias>ID, <alias>Number
// and <alias>Name.
QString party(const char *column, const char *alias)
{
    return QStringLiteral("coalesce(t1.%1, 0) as %2ID, p%2.FNumber as %2Number, p%2.FName as %2Name, ")
        .arg(QLatin1String(column), QLatin1String(alias));
}
QString partyJoin(const char *column, const char *alias)
{
    return QStringLiteral(" left join t_Item p%2 on p%2.FItemID = t1.%1")
        .arg(QLatin1String(column), QLatin1String(alias));
}

const QString &headerTable(BillFamily family)
{
    static const QString stock = QStringLiteral("ICStockBill"), order = QStringLiteral("ICOrder");
    return family == BillFamily::Order ? order : stock;
}

}  // namespace

BillFamily familyOf(int kind)
{
    if (kind == 112 || kind == 114) return BillFamily::Purchase;
    if (kind == 11 || kind == 21) return BillFamily::Order;
    return BillFamily::Other;
}

BillHeader readBillHeader(int kind, int interId, int userId)
{
    const BillFamily family = familyOf(kind);
    const bool order = family == BillFamily::Order;
    QString sql = QStringLiteral("select t1.FInterID, t1.FDate, t1.FBillNo, ") + party("FOrgaID", "Orga")
                  + party("FAcctID", "Acct");
    if (!order)
        sql += party("FInStockID", "InStock") + party("FOutStockID", "OutStock")
               + QStringLiteral("coalesce(t1.FSettleID, 0) as FSettleID, t1.FCause, 0 as FEarnest, ");
    else
        sql += QStringLiteral("0 as FSettleID, '' as FCause, t1.FEarnest, ");
    sql += QStringLiteral("t1.FRemark, b.FUserName as FBiller, c.FUserName as FChecker, "
                          "coalesce(t1.FCheckerID, 0) as FCheckerID, coalesce(t1.FDeleted, 0) as FDeleted, "
                          "coalesce(u.FStockID, 0) as FBoundStock from ")
           + headerTable(family) + QStringLiteral(" t1") + partyJoin("FOrgaID", "Orga") + partyJoin("FAcctID", "Acct");
    if (!order) sql += partyJoin("FInStockID", "InStock") + partyJoin("FOutStockID", "OutStock");
    sql += QStringLiteral(" left join t_User b on b.FUserID = t1.FBillerID"
                          " left join t_User c on c.FUserID = t1.FCheckerID and t1.FCheckerID > 0"
                          " left join t_User u on u.FUserID = ?"
                          " where t1.FInterID = ? and t1.FTranType = ?");

    BillHeader h;
    db::Recordset rs;
    rs.Open(sql, GetConnString(), {userId, interId, kind});
    if (rs.Eof()) return h;
    const int bound = rs.value("FBoundStock").toInt();
    if (!order && bound > 0 && rs.value("InStockID").toInt() != bound && rs.value("OutStockID").toInt() != bound)
        return h;
    h.found = true;
    h.interId = interId;
    h.kind = kind;
    h.date = rs.value("FDate").toDate();
    h.billNo = rs.value("FBillNo").toString();
    h.orga = record(rs, "Orga");
    h.account = record(rs, "Acct");
    if (!order) {
        h.inStock = record(rs, "InStock");
        h.outStock = record(rs, "OutStock");
    }
    h.settleId = rs.value("FSettleID").toInt();
    h.cause = rs.value("FCause").toString();
    h.earnest = Currency::fromVariant(rs.value("FEarnest"));
    h.remark = rs.value("FRemark").toString();
    h.biller = rs.value("FBiller").toString();
    h.checkerId = rs.value("FCheckerID").toInt();
    h.checker = h.checkerId > 0 ? rs.value("FChecker").toString() : QString();
    h.blankedOut = rs.value("FDeleted").toInt() != 0;
    return h;
}

QString colourSizeTable(int kind)
{
    return familyOf(kind) == BillFamily::Order ? QStringLiteral("ICOrderEntry_1") : QStringLiteral("ICStockBillEntry_1");
}

db::RecordsetPtr readBillLines(int kind, int interId)
{
    const bool order = familyOf(kind) == BillFamily::Order;
    const QString sql =
        QStringLiteral("select a.*, %1 i.FNumber, i.FName, i.FProductNo, i.FUnit, %3 as FPurYear, i.FSizeID, "
                       "i.FRetailPrice_1 from %2 a join t_ICItem i on i.FItemID = a.FItemID "
                       "where a.FInterID = ? and a.FEntryID >= 0 order by a.FEntryID")
            .arg(order ? QStringLiteral("0 as FHisPrice,") : QString(),
                 order ? QStringLiteral("ICOrderEntry") : QStringLiteral("ICStockBillEntry"),
                 common::purchaseYearSql(QStringLiteral("i")));
    db::Connection cn(GetConnString());
    return cn.OpenRecordset(sql, {interId});
}

int neighbourBill(int kind, int interId, bool previous)
{
    const QString sql = QStringLiteral("select %1(FInterID) as FNext from %2 where FTranType = ? and FInterID %3 ?")
                            .arg(previous ? QStringLiteral("max") : QStringLiteral("min"),
                                 headerTable(familyOf(kind)), previous ? QStringLiteral("<") : QStringLiteral(">"));
    db::Recordset rs;
    rs.Open(sql, GetConnString(), {kind, interId > 0 ? interId : 100000000});
    return rs.Eof() ? 0 : rs.value("FNext").toInt();
}

}  // namespace zq::bills
