#include "vip/reportdata.h"

namespace zq::vip {

ListQuery purchaseSummaryQuery(const QDate &from, const QDate &to, const QString &fromVip, const QString &toVip)
{
    ListQuery q;
    q.sql = QStringLiteral(
        "select v.*, s.FSumAmount from Vip v join (select FVipID, sum(coalesce(FSumAmount, 0)) as FSumAmount "
        "from ICStockBill where FTranType = 99 and coalesce(FDeleted, 0) = 0 and FDate between ? and ? "
        "group by FVipID) s on s.FVipID = v.FVipID where true");
    q.params = {from, to};
    if (!fromVip.isEmpty()) {
        q.sql += QStringLiteral(" and v.FVipNo >= ?");
        q.params << fromVip;
    }
    if (!toVip.isEmpty()) {
        q.sql += QStringLiteral(" and v.FVipNo <= ?");
        q.params << toVip;
    }
    q.sql += QStringLiteral(" order by v.FVipNo");
    return q;
}

ListQuery purchaseDetailQuery(const QDate &from, const QDate &to, const QString &vipNo)
{
    // A row's share of a line value: the value up to and including the row
    // less the value before it, each rounded to the ten-thousandth, so the shares add
    // up to the line; a line of no quantity gives its first row everything.
    // A first row that holds the line's whole quantity (the usual case)
    // takes the value rounded, which is what the two shares come to, without
    // the divisions.
    // A line's amount is the sales figure, so the rows add up to the bills.
    const QString share = QStringLiteral(
        "case when coalesce(x.FLineQty, 0) = 0 then case when x.FRowNo = 1 then coalesce(x.%1, 0) else 0 end "
        "when x.FRowNo = 1 and x.FUpTo = x.FLineQty then round(coalesce(x.%1, 0), 4) "
        "else round(coalesce(x.%1, 0) * x.FUpTo / x.FLineQty, 4) - round(coalesce(x.%1, 0) * (x.FUpTo - x.FQty) / x.FLineQty, 4) end");
    ListQuery q;
    q.sql = QStringLiteral(
                "select x.FVipNo, x.FOwner, x.FDate, x.FName, x.FProductNo, x.FColor, x.FSize, x.FUnit, x.FQty, "
                "x.FPrice, x.FZkRate, %1 as FAmount, %2 as FZkAmount, x.FRetailPrice from ("
                "select t5.FVipNo, t5.FOwner, t1.FDate, t4.FName, t4.FProductNo, t3.FColor, t6.FName as FSize, "
                "t4.FUnit, t3.FQty, t2.FPrice, t2.FZkRate, zq_SaleAmount(t2.FAmount, t2.FOddMentEntry) as FAmount, "
                "t2.FZkAmount, t2.FRetailPrice, "
                "t2.FQty as FLineQty, t1.FInterID, t3.ctid as FRowTid, "
                // A line's rows are told apart byte for byte, which saves
                // the collation's comparisons and makes the same groups.
                "sum(t3.FQty) over w as FUpTo, row_number() over w as FRowNo "
                "from ICStockBill t1 join ICStockBillEntry t2 on t2.FInterID = t1.FInterID "
                "join ICStockBillEntry_1 t3 on t3.FInterID = t2.FInterID and t3.FRowKey = t2.FRowKey "
                "join t_ICItem t4 on t4.FItemID = t3.FItemID join Vip t5 on t5.FVipID = t1.FVipID "
                "left join t_Size t6 on t6.FItemID = t3.FSizeID "
                "where t1.FTranType = 99 and coalesce(t1.FDeleted, 0) = 0 and t1.FDate between ? and ? "
                // The card's id picks its bills as they are read, rather
                // than every sale being matched to the card afterwards.
                "and t5.FVipNo = ? and t1.FVipID = (select v.FVipID from Vip v where v.FVipNo = ?) "
                "window w as (partition by t3.FInterID, t3.FRowKey collate \"C\" order by t3.ctid)) x "
                // One card: every row has its number, so the date leads.
                "order by x.FDate desc, x.FInterID, x.FRowTid")
                .arg(share.arg(QStringLiteral("FAmount")), share.arg(QStringLiteral("FZkAmount")));
    q.params = {from, to, vipNo, vipNo};
    return q;
}

}  // namespace zq::vip
