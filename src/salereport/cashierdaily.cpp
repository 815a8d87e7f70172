/*
 * Turns the report criteria into one statement for the grid and two queries for the receipt
 * sections. All three start from sectionBills, so they agree on the store, the dates and which
 * bills count. Each then adds its own filters, and the values must be appended in the order in
 * which the question marks appear in the finished text. The grid statement is only built here and
 * left to the caller to run, while the other two open a connection and return a recordset.
 */
#include "salereport/cashierdaily.h"

#include "common/storebinding.h"
#include "db/condition.h"
#include "db/connection.h"
#include "salereport/module.h"

namespace zq::salereport::Internal {

namespace {

// The same text stands as a literal inside the SQL below and as the default Biller, so all of them
// must change together.
const QString dailyEveryone = QStringLiteral("(全部)");

// The store whose bills are summed: the one named, or a bound user's own
// whatever he names.
QVariant dailyStore(const DailyCriteria &c, int userId)
{
    // An id of 0 means the user is bound to no store, and only then does the store in the criteria
    // count.
    const common::BoundStore bound = common::boundStore(saleModule().GetConnString(), userId);
    return bound.id != 0 ? bound.id : c.StockID;
}

// The receipt sections' bills: counter sales in force of the store and range.
db::Condition sectionBills(const DailyCriteria &c, int userId)
{
    // The condition needs the bill table under the alias h. Between includes both ends, so equal
    // dates give one day.
    return {QStringLiteral("h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FOutStockID = ? "
                           "and h.FDate between ? and ?"),
            {dailyStore(c, userId), c.FromDate, c.ToDate}};
}

}  // namespace

// Bills and lines are summed separately because joining them first would repeat a bill's amount
// for each line: a bill of 50 with three lines would count as 150. The left join keeps bills
// without lines, and "is not distinct from" also pairs rows whose cashier is null. For a line with
// retail 100 sold at 90, the 10 goes to FVipYh for a member; otherwise it goes to FLineOff, and a
// bill FOddMent of 0.5 makes FSumZkAmount 10.5. The cashier is filtered last, by name, so an empty
// Biller selects bills without a user name.
DailySql cashierDailySql(const DailyCriteria &c, int userId)
{
    DailySql s;
    db::Condition bills = sectionBills(c, userId);
    // An empty ClassName or the everyone text adds no condition; anything else adds one more
    // value.
    if (!c.ClassName.isEmpty() && c.ClassName != dailyEveryone)
        bills &= db::Condition{QStringLiteral("h.FClassName = ?"), {c.ClassName}};
    // The bills' figures and their lines' each summed once per day and
    // cashier, then put side by side. Gifts and goods for points are given,
    // not sold: no quantity sold or returned, no saving. What a bill took
    // off the retail prices is told once: a member's line prices under
    // 为会员节省金额, the rest (offers, rounding, the cashier's) under 促销优惠.
    s.sql = QStringLiteral(
                "with b as (select h.FDate, h.FBillerID, count(*)::integer as FBillCount, "
                " sum(coalesce(h.FGetDyq, 0)) as FGetDyq, sum(coalesce(h.FGetBlank, 0)) as FGetBlank, "
                " sum(h.FGetCash) as FGetCash, sum(coalesce(h.FSumOddMent, 0)) as FOddMent, sum(h.FSumAmount) as FSumAmount, "
                " sum(h.FGetJfAmount) as FGetJfAmount, sum(coalesce(h.FQkAmount, 0)) as FQkAmount, "
                " sum(case when coalesce(h.FVipID, 0) <> 0 then h.FSumAmount end) as FVipSaleAmount, "
                " sum(case when coalesce(h.FVipID, 0) = 0 then h.FSumAmount end) as FUnVipSaleAmount, "
                " count(case when coalesce(h.FVipID, 0) > 0 then 1 end)::integer as FVipCount "
                " from ICStockBill h where %1 group by h.FDate, h.FBillerID), "
                "l as (select h.FDate, h.FBillerID, "
                " sum(case when e.FQty > 0 and coalesce(e.FPreSend, 0) = 0 then e.FQty end) as FSaleQty, "
                " sum(case when e.FQty > 0 then zq_SaleAmount(e.FAmount, e.FOddMentEntry) end) as FSaleAmount, "
                " sum(case when coalesce(e.FQty, 0) <= 0 and coalesce(e.FPreSend, 0) = 0 then e.FQty end) as FThQty, "
                " sum(case when coalesce(e.FQty, 0) <= 0 then zq_SaleAmount(e.FAmount, e.FOddMentEntry) end) as FThAmount, "
                " sum(case when coalesce(h.FVipID, 0) > 0 and coalesce(e.FPreSend, 0) = 0 "
                "  then coalesce(e.FRetailAmount, 0) - coalesce(e.FAmount, 0) end) as FVipYh, "
                " sum(case when coalesce(h.FVipID, 0) <= 0 and coalesce(e.FPreSend, 0) = 0 "
                "  then coalesce(e.FRetailAmount, 0) - coalesce(e.FAmount, 0) end) as FLineOff "
                " from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID where %1 "
                " group by h.FDate, h.FBillerID) "
                "select b.FDate, coalesce(u.FUserName, '') as FBiller, b.FBillCount, l.FSaleQty, l.FSaleAmount, "
                " l.FThQty, l.FThAmount, coalesce(l.FSaleAmount, 0) + coalesce(l.FThAmount, 0) as FSumSale, "
                " b.FOddMent + coalesce(l.FLineOff, 0) as FSumZkAmount, b.FSumAmount, b.FGetCash, b.FGetDyq, b.FGetBlank, b.FGetJfAmount, b.FQkAmount, "
                " b.FVipCount, l.FVipYh, b.FVipSaleAmount, b.FUnVipSaleAmount "
                "from b left join l on l.FDate = b.FDate and l.FBillerID is not distinct from b.FBillerID "
                "left join t_User u on u.FUserID = b.FBillerID "
                "where (?::varchar = '(全部)' or coalesce(u.FUserName, '') = ?) "
                "order by b.FDate, coalesce(u.FUserName, ''), b.FBillerID")
                .arg(bills.sql);
    // The bill condition is inserted twice, once for bills and once for lines, so its values are
    // bound twice, followed by Biller for its two marks. With a ClassName that makes 4 + 4 + 2 =
    // 10 values, without one 3 + 3 + 2 = 8.
    s.values = bills.values + bills.values;
    s.values << c.Biller << c.Biller;
    return s;
}

// Grouping by id as well as name keeps two cashiers who share a name on separate rows. The
// connection is local, so the returned recordset is read after that object is gone.
std::shared_ptr<db::Recordset> dailyCashierSums(const DailyCriteria &c, int userId)
{
    const db::Condition bills = sectionBills(c, userId);
    db::Connection cn(saleModule().GetConnString());
    return cn.OpenRecordset(
        QStringLiteral("select h.FBillerID, coalesce(u.FUserName, '') as FBiller, sum(h.FSumAmount) as FSumAmount, "
                       "count(*)::integer as FBillCount from ICStockBill h left join t_User u on u.FUserID = h.FBillerID "
                       "where %1 group by h.FBillerID, u.FUserName order by coalesce(u.FUserName, ''), h.FBillerID")
            .arg(bills.sql),
        bills.values);
}

// Sums bill lines rather than bills, so the cashier's name has to be joined in for the filter.
// Gift lines add 0 to the quantity, but their amount is still summed. Items without a category are
// gathered under an empty name.
std::shared_ptr<db::Recordset> dailyCategorySums(const DailyCriteria &c, int userId)
{
    db::Condition bills = sectionBills(c, userId);
    bills &= db::Condition{QStringLiteral("(?::varchar = '(全部)' or coalesce(u.FUserName, '') = ?)"), {c.Biller, c.Biller}};
    db::Connection cn(saleModule().GetConnString());
    return cn.OpenRecordset(
        QStringLiteral("select coalesce(ic.FGroup1, '') as FGroup1, "
                       "sum(case when coalesce(e.FPreSend, 0) = 0 then e.FQty else 0 end) as FQty, "
                       "sum(zq_SaleAmount(e.FAmount, e.FOddMentEntry)) as FAmount "
                       "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                       "join t_ICItem i on i.FItemID = e.FItemID left join zq_ItemCategory ic on ic.FItemID = i.FItemID "
                       "left join t_User u on u.FUserID = h.FBillerID "
                       "where %1 group by coalesce(ic.FGroup1, '') order by 1")
            .arg(bills.sql),
        bills.values);
}

}  // namespace zq::salereport::Internal
