/*
 * Runs the reads behind the customer, receipt and payment windows and turns rows into plain
 * structs. The queries go through openOn, which binds the values in order. The two header readers
 * choose their SQL by kind but give the columns the same names, so one block of code fills the
 * struct, and readStored takes the part common to both. An empty result comes back as nullopt, 0,
 * false, an empty list or a struct with found false, not as an error.
 */
#include "bills/custdata.h"

#include "bills/module.h"
#include "core/error.h"
#include "db/dberror.h"
#include "db/recordset.h"

namespace zq::bills {

namespace {

// Values fill the question marks from left to right, so their order must follow the SQL text. The
// shared pointer lets a caller keep the rows after this function returns.
db::RecordsetPtr openOn(const QString &sql, const QVariantList &values)
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(sql, GetConnString(), values);
    return rs;
}

// FDate, FBillNo, FBiller, FChecker, FCheckerID and FDeleted of a header
// read; false when the read found no row.
bool readStored(db::Recordset &rs, StoredHeader &h)
{
    // On an empty read the header keeps its defaults, and the callers return it as it is with
    // found false.
    if (rs.Eof()) return false;
    h.found = true;
    h.date = rs.Fields("FDate").toDate();
    h.billNo = rs.Fields("FBillNo").toString();
    h.biller = rs.Fields("FBiller").toString();
    h.checker = rs.Fields("FChecker").toString();
    h.checkerId = rs.Fields("FCheckerID").toInt();
    h.deleted = rs.Fields("FDeleted").toInt() != 0;
    return true;
}

}  // namespace

std::optional<Member> findMember(const QString &cardNo)
{
    // Should several members share a card number, the lowest FVipID wins, so the answer stays the
    // same from call to call.
    auto rs = openOn(QStringLiteral("select FVipID, FOwner, FPhone from Vip where FVipNo = ? order by FVipID limit 1"),
                     {cardNo});
    if (rs->Eof()) return std::nullopt;
    return Member{rs->Fields("FVipID").toInt(), rs->Fields("FOwner").toString(), rs->Fields("FPhone").toString()};
}

// The two 13s are unrelated: the first is the payment bill kind, the second the partner class for
// members. A kind other than 13 gets the member class.
int partnerClassOf(int billKind) { return billKind == 13 ? 2 : 13; }

std::optional<Currency> partnerBalance(int billKind, int orgaId, int wlBillId)
{
    const QString sql = QStringLiteral("select Amount from sp_GetCurWLBal(?, ?, 0, ?)");
    const QVariantList values{orgaId, partnerClassOf(billKind), wlBillId};
    // The lambda opens a new recordset each time it runs, so a repeated attempt starts from a
    // fresh read and not from a half-used one.
    auto rs = db::retry([&] { return openOn(sql, values); });
    // A row with a null Amount counts as no balance, just like no row. A balance of 0 is still
    // returned as a value, so callers can tell the two apart.
    if (rs->Eof() || rs->Fields("Amount").isNull()) return std::nullopt;
    return rs->Fields("Amount").toCurrency();
}

PartnerBill readPartnerBill(int kind, int interId)
{
    // Selects the partner table: t_Supplier for payments, Vip for any other kind. Both variants
    // name their columns FOrgaNumber and FOrgaName, which keeps the reading code below free of the
    // kind.
    const bool payment = kind == 13;
    // The partner is an inner join, so a bill whose supplier or member row is gone reads as not
    // found. Account, employee, biller and checker are left joins and merely come back empty. The
    // kind is part of the condition, so an id that belongs to another kind is not found either.
    auto rs = openOn(
        QStringLiteral("select t1.FDate, t1.FBillNo, t1.FOrgaID, %1, t1.FAcctID, t4.FNumber as FAcctNumber, "
                       "t4.FName as FAcctName, t1.FEmpID, t8.FNumber as FEmpNumber, t8.FName as FEmp, t1.FSumAmount, "
                       "t1.FOddMent, t1.FMemo, t5.FUserName as FBiller, t6.FUserName as FChecker, "
                       "coalesce(t1.FCheckerID, 0) as FCheckerID, coalesce(t1.FDeleted, 0) as FDeleted, "
                       "coalesce(t1.FOrderBillID, 0) as FOrderBillID "
                       "from WLBill t1 join %2 "
                       "left join t_Account t4 on t4.FItemID = t1.FAcctID "
                       "left join t_Emp t8 on t8.FItemID = t1.FEmpID "
                       "left join t_User t5 on t5.FUserID = t1.FBillerID "
                       "left join t_User t6 on t6.FUserID = t1.FCheckerID "
                       "where t1.FInterID = ? and t1.FTranType = ?")
            .arg(payment ? QStringLiteral("t2.FNumber as FOrgaNumber, t2.FName as FOrgaName")
                         : QStringLiteral("t2.FVipNo as FOrgaNumber, t2.FOwner as FOrgaName"),
                 payment ? QStringLiteral("t_Supplier t2 on t2.FItemID = t1.FOrgaID")
                         : QStringLiteral("Vip t2 on t2.FVipID = t1.FOrgaID")),
        {interId, kind});
    PartnerBill bill;
    if (!readStored(*rs, bill)) return bill;
    auto text = [&](const char *name) { return rs->Fields(name).toString(); };
    bill.orgaId = rs->Fields("FOrgaID").toInt();
    bill.orgaNumber = text("FOrgaNumber");
    bill.orgaName = text("FOrgaName");
    bill.acctId = rs->Fields("FAcctID").toInt();
    bill.acctNumber = text("FAcctNumber");
    bill.acctName = text("FAcctName");
    bill.empId = rs->Fields("FEmpID").toInt();
    bill.empNumber = text("FEmpNumber");
    bill.empName = text("FEmp");
    bill.sumAmount = rs->Fields("FSumAmount").toCurrency();
    bill.oddment = rs->Fields("FOddMent").toCurrency();
    bill.memo = text("FMemo");
    bill.orderBillId = rs->Fields("FOrderBillID").toInt();
    return bill;
}

CustomerBillHead readCustomerBill(int kind, int interId)
{
    // Kind 21 is read from ICOrder, any other kind from ICStockBill.
    const bool order = kind == 21;
    // Each select fills in constants for what its table lacks: stock 0 for orders, earnest and
    // account 0 for lend bills. A column added to one must be added to the other, since the code
    // below reads the same names from both. Kind 17 takes its store from FInStockID, the rest from
    // FOutStockID. FTakenOn is true for a kind 27 bill with a line sold 0 and returned 1, as 0 + 1
    // > 0, and is false for kind 17.
    const QString sql =
        order ? QStringLiteral(
                    "select t1.FDate, t1.FBillNo, 0 as FStockID, '' as FStockNumber, '' as FStockName, "
                    "coalesce(t1.FOrgaID, 0) as FVipID, t1.FEarnest, coalesce(t1.FAcctID, 0) as FAcctID, "
                    "t4.FNumber as FAcctNumber, t4.FName as FAcctName, %1 "
                    "exists (select 1 from ICOrderEntry e where e.FInterID = t1.FInterID "
                    "and coalesce(e.FSaleQty, 0) > 0) as FTakenOn "
                    "from ICOrder t1 left join t_Account t4 on t4.FItemID = t1.FAcctID "
                    "left join Vip t11 on t11.FVipID = t1.FOrgaID %2")
              : QStringLiteral(
                    "select t1.FDate, t1.FBillNo, coalesce(t4.FItemID, 0) as FStockID, t4.FNumber as FStockNumber, "
                    "t4.FName as FStockName, coalesce(t1.FVipID, 0) as FVipID, 0 as FEarnest, 0 as FAcctID, "
                    "'' as FAcctNumber, '' as FAcctName, %1 "
                    "(t1.FTranType = 27 and exists (select 1 from ICStockBillEntry e where e.FInterID = t1.FInterID "
                    "and coalesce(e.FSaleQty, 0) + coalesce(e.FRtnQty, 0) > 0)) as FTakenOn "
                    "from ICStockBill t1 left join t_Stock t4 on t4.FItemID = "
                    "case when t1.FTranType = 17 then t1.FInStockID else t1.FOutStockID end "
                    "left join Vip t11 on t11.FVipID = t1.FVipID %2");
    // The first argument replaces %1 and must end in a comma, because FTakenOn follows it. The
    // second replaces %2 and adds the user joins and the condition. Both selects therefore have to
    // keep the aliases t1 and t11 and leave t9 and t10 free.
    auto rs = openOn(sql.arg(QStringLiteral("t11.FVipNo, t1.FOwner, t1.FPhone, t1.FRemark, t9.FUserName as FBiller, "
                                            "t10.FUserName as FChecker, coalesce(t1.FCheckerID, 0) as FCheckerID, "
                                            "coalesce(t1.FDeleted, 0) as FDeleted, "),
                             QStringLiteral("left join t_User t9 on t9.FUserID = t1.FBillerID "
                                            "left join t_User t10 on t10.FUserID = t1.FCheckerID "
                                            "where t1.FInterID = ? and t1.FTranType = ?")),
                     {interId, kind});
    CustomerBillHead head;
    if (!readStored(*rs, head)) return head;
    auto text = [&](const char *name) { return rs->Fields(name).toString(); };
    head.stockId = rs->Fields("FStockID").toInt();
    head.stockNumber = text("FStockNumber");
    head.stockName = text("FStockName");
    head.vipId = rs->Fields("FVipID").toInt();
    head.vipNo = text("FVipNo");
    head.owner = text("FOwner");
    head.phone = text("FPhone");
    head.remark = text("FRemark");
    head.earnest = rs->Fields("FEarnest").toCurrency();
    head.acctId = rs->Fields("FAcctID").toInt();
    head.acctNumber = text("FAcctNumber");
    head.acctName = text("FAcctName");
    head.takenOn = rs->Fields("FTakenOn").toBool();
    return head;
}

// A line of 5 lent, 2 sold and 1 returned gives FLentQty 5 and FQty 5 - 2 - 1 = 2; at a price of
// 19.90 its FAmount is 39.80. FRefInterID_1 and FRefEntryID_1 carry the lend line's own key, while
// FRefInterID and FRefEntryID are the references stored in it. Lines need a matching
// ICStockBillEntry_1 row to appear. A vipId of 0 matches lend bills with no member. Oldest bills
// come first.
db::RecordsetPtr openLendLines(int vipId)
{
    return openOn(
        QStringLiteral(
            "select t1.FDate, t2.FInterID, t2.FEntryID, t2.FItemID, t2.FRowKey, t2.FPrice, t2.FRetailPrice, "
            "t2.FZkRate, t2.FUnitCost, t2.FSalerID, t2.FPreSend, t2.FSdyh, t2.FMemo, t2.FRefInterID, t2.FRefEntryID, "
            "t2.FQty as FLentQty, "
            "t2.FQty - coalesce(t2.FSaleQty, 0) - coalesce(t2.FRtnQty, 0) as FQty, "
            "round(t2.FPrice * (t2.FQty - coalesce(t2.FSaleQty, 0) - coalesce(t2.FRtnQty, 0)), 2) as FAmount, "
            "t5.FName as FSaler, t3.FName, t12.FColor, t13.FName as FSize, "
            "t2.FQty - coalesce(t2.FSaleQty, 0) - coalesce(t2.FRtnQty, 0) as FHandleQty, "
            "t2.FInterID as FRefInterID_1, t2.FEntryID as FRefEntryID_1, t3.FProductNo, t3.FUnit, t3.FJfFActor, "
            "t12.FSizeID, t3.FSizeID as FSizeGroupID, t3.FRetailPrice_2 as FSalePrice "
            "from ICStockBillEntry t2 join ICStockBill t1 on t1.FInterID = t2.FInterID "
            "left join t_ICItem t3 on t3.FItemID = t2.FItemID "
            "left join t_Emp t5 on t5.FItemID = t2.FSalerID "
            "join ICStockBillEntry_1 t12 on t12.FInterID = t2.FInterID and t12.FRowKey = t2.FRowKey "
            "left join t_Size t13 on t13.FItemID = t12.FSizeID "
            "where t1.FTranType = 27 and coalesce(t1.FDeleted, 0) = 0 and coalesce(t1.FVipID, 0) = ? "
            "and t2.FQty - coalesce(t2.FSaleQty, 0) - coalesce(t2.FRtnQty, 0) > 0 "
            "order by t1.FDate, t1.FInterID, t2.FEntryID"),
        {vipId});
}

int vipOrderOfNumber(const QString &billNo)
{
    // If a number occurs more than once, the order with the highest inner id is taken.
    auto rs = openOn(QStringLiteral("select FInterID from ICOrder where FTranType = 21 and FBillNo = ? "
                                    "order by FInterID desc limit 1"),
                     {billNo});
    return rs->Eof() ? 0 : rs->Fields("FInterID").toInt();
}

QStringList templateNames(int kind)
{
    // The recordset lives in the loop header, so it is released when the loop ends. The query
    // sorts by name.
    QStringList names;
    for (auto rs = openOn(QStringLiteral("select FTDBillName from TDBill where FTranType = ? order by FTDBillName"),
                          {kind});
         !rs->Eof(); rs->MoveNext())
        names << rs->Fields("FTDBillName").toString();
    return names;
}

bool limitZeroStockSetting()
{
    // The key is compared in lower case, so its spelling in the table does not matter, and the
    // sort settles which row counts if several differ only in case.
    auto rs = openOn(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'limitzerostock' "
                                    "order by FKey limit 1"),
                     {});
    // Spaces around the value are ignored. No row, or a value other than "1" such as "true", means
    // off.
    return !rs->Eof() && rs->Fields("FValue").toString().trimmed() == QLatin1String("1");
}

}  // namespace zq::bills
