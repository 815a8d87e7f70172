/*
 * Builds the SQL that reads one bill's header, its lines and its neighbours, and ties a store box
 * to a user's bound store. The family of the kind decides between the order tables and the stock
 * tables, and the header query gives both the same result columns where the shared code reads
 * them. The store binding is applied to stock bills in both the header read and the neighbour
 * search, so the two have to agree on which bills a user can reach. Orders are exempt from it.
 */
#include "bills/billheader.h"

#include "bills/module.h"
#include "common/puryear.h"
#include "common/storebinding.h"
#include "db/connection.h"

namespace zq::bills {

namespace {

// Relies on the aliases made by party(): the prefix "Orga" reads OrgaID, OrgaNumber and OrgaName.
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
    // The text ends in a comma, so another column must follow it. An empty party reads as id 0
    // with a null number and name.
    return QStringLiteral("coalesce(t1.%1, 0) as %2ID, p%2.FNumber as %2Number, p%2.FName as %2Name, ")
        .arg(QLatin1String(column), QLatin1String(alias));
}
QString partyJoin(const char *column, const char *alias)
{
    // A left join, so a bill whose party is empty or gone from t_Item is still found. The alias
    // must be the one given to party().
    return QStringLiteral(" left join t_Item p%2 on p%2.FItemID = t1.%1")
        .arg(QLatin1String(column), QLatin1String(alias));
}

const QString &headerTable(BillFamily family)
{
    static const QString stock = QStringLiteral("ICStockBill"), order = QStringLiteral("ICOrder");
    return family == BillFamily::Order ? order : stock;
}

}  // namespace

// Any kind not listed falls to Other and so to the stock tables. Kind 21 is handled as an order
// like 11.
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
    // Each branch fills in constants for the columns it does not take from its table, so
    // FSettleID, FCause and FEarnest can be read below without asking for the family. Only the
    // store columns are left out for orders.
    if (!order)
        sql += party("FInStockID", "InStock") + party("FOutStockID", "OutStock")
               + QStringLiteral("coalesce(t1.FSettleID, 0) as FSettleID, t1.FCause, 0 as FEarnest, ");
    else
        sql += QStringLiteral("0 as FSettleID, '' as FCause, t1.FEarnest, ");
    sql += QStringLiteral("t1.FRemark, b.FUserName as FBiller, c.FUserName as FChecker, "
                          "coalesce(t1.FCheckerID, 0) as FCheckerID, coalesce(t1.FDeleted, 0) as FDeleted from ")
           + headerTable(family) + QStringLiteral(" t1") + partyJoin("FOrgaID", "Orga") + partyJoin("FAcctID", "Acct");
    // Must follow the same condition as the store columns above, which name these join aliases.
    if (!order) sql += partyJoin("FInStockID", "InStock") + partyJoin("FOutStockID", "OutStock");
    // Id and kind must both match, so the id of a bill of another kind finds nothing.
    sql += QStringLiteral(" left join t_User b on b.FUserID = t1.FBillerID"
                          " left join t_User c on c.FUserID = t1.FCheckerID and t1.FCheckerID > 0"
                          " where t1.FInterID = ? and t1.FTranType = ?");

    BillHeader h;
    db::Recordset rs;
    rs.Open(sql, GetConnString(), {interId, kind});
    if (rs.Eof()) return h;
    const int bound = common::boundStore(GetConnString(), userId).id;
    // One matching side is enough: a user bound to store 3 opens a transfer from 3 to 5 or from 5
    // to 3, but not one from 5 to 6. The header returned here is still the default one, with
    // `found` false.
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

bool bindStoreBox(ui::SuperTextbox *box, int userId)
{
    const common::BoundStore bound = common::boundStore(GetConnString(), userId);
    // A store that has gone leaves nothing the box could show.
    if (bound.id <= 0 || bound.name.isNull()) return false;
    const ui::ItemRecord store{bound.id, bound.number, bound.name};
    // The finder keeps its own copy of the store because it is called after this function has
    // returned. Text is trimmed and then compared exactly, case included.
    box->setItemFinder([store](const QString &, int, ui::ItemKey by, const QVariant &key) -> std::optional<ui::ItemRecord> {
        const QString text = key.toString().trimmed();
        if ((by == ui::ItemKey::Id && key.toInt() == store.id) || (by == ui::ItemKey::Name && text == store.name)
            || (by == ui::ItemKey::Number && text == store.number))
            return store;
        return std::nullopt;
    });
    box->setItem(store);
    box->setLocked(true);
    return true;
}

QString colourSizeTable(int kind)
{
    return familyOf(kind) == BillFamily::Order ? QStringLiteral("ICOrderEntry_1") : QStringLiteral("ICStockBillEntry_1");
}

db::RecordsetPtr readBillLines(int kind, int interId)
{
    const bool order = familyOf(kind) == BillFamily::Order;
    // The inner join drops a line whose product has no row in t_ICItem. Orders get a constant 0 as
    // FHisPrice, and %3 takes the purchase year expression written for the alias i.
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

// With bills 5, 8 and 12 of a kind, 8 leads back to 5 and on to 12, and 12 leads on to 0.
int neighbourBill(int kind, int interId, bool previous, int userId)
{
    const bool order = familyOf(kind) == BillFamily::Order;
    QString sql = QStringLiteral("select %1(t1.FInterID) as FNext from %2 t1 where t1.FTranType = ? and t1.FInterID %3 ?")
                      .arg(previous ? QStringLiteral("max") : QStringLiteral("min"), headerTable(familyOf(kind)),
                           previous ? QStringLiteral("<") : QStringLiteral(">"));
    // The bills a bound user cannot open are stepped over, not stopped at.
    const int bound = order ? 0 : common::boundStore(GetConnString(), userId).id;
    // This placeholder comes last in the statement, so its value is appended after the kind and
    // the id.
    if (bound > 0) sql += QStringLiteral(" and ? in (t1.FInStockID, t1.FOutStockID)");
    // Without a current bill the search starts from a number meant to lie above the ids, so
    // previous gives the last bill and next gives 0.
    QVariantList values{kind, interId > 0 ? interId : 100000000};
    if (bound > 0) values << bound;
    db::Recordset rs;
    rs.Open(sql, GetConnString(), values);
    // An aggregate without grouping returns a row even when no bill matches; its null then turns
    // into 0.
    return rs.Eof() ? 0 : rs.value("FNext").toInt();
}

}  // namespace zq::bills
