#include "billdata/PublicData.h"
#include "common/storebinding.h"

#include "billdata/billkeeper.h"
#include "billdata/module.h"
#include "common/billmonth.h"
#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"

namespace zq::billdata {

namespace {

// Refuses a bill dated before the open month; a bill not found passes to
// its class, which decides.
common::OpenMonth monthRule(int tranType, int interId, const QString &refusal)
{
    const common::OpenMonth open = common::openMonth(GetConnString());
    // Price adjustment bills keep no date of their own.
    const QString table = tranType == kind::PriceAdjustment ? QStringLiteral("ICStockBill") : headerTable(tranType);
    db::Recordset rs;
    rs.Open(QStringLiteral("select FDate from %1 where FInterID = ?").arg(table), GetConnString(), {interId});
    if (!rs.Eof() && !rs["FDate"].isNull()) {
        const QDate date = rs["FDate"].toDate();
        if (open.index() > date.year() * 12 + date.month()) zq::raise(refusal);
    }
    return open;
}

std::unique_ptr<BillKeeper> keeperFor(int tranType, const common::OpenMonth &period)
{
    auto keeper = createBillKeeper(tranType);
    keeper->Init(GetConnString(), period.year, period.month);
    return keeper;
}

void inTransaction(db::Connection &cn, const QString &sql, const QVariantList &values)
{
    if (cn.inTransaction()) {
        cn.Execute(sql, values);
        return;
    }
    db::Transaction transaction(cn);
    cn.Execute(sql, values);
    transaction.commit();
}

}  // namespace

PublicData::PublicData(QObject *parent) : QObject(parent) {}

void PublicData::Init(const QString &NewValue) { SetConnString(NewValue); }

db::RecordsetPtr PublicData::GetBillData(int TranType, const db::Condition &QuerySql, int UserID, bool ShowDetail)
{
    // One connection for the user's look-back days and his store.
    db::Connection cn(GetConnString());
    db::Recordset user;
    user.Open(QStringLiteral("select coalesce(FDays, 0) as FDays from t_User where FUserID = ?"), cn, {UserID});
    ModuleState &state = moduleState();
    db::Condition filter = QuerySql;
    state.userId = user.Eof() ? 0 : UserID;
    if (user.Eof()) {
        state.userDays = 0;
        state.userStockId = 0;
        filter &= db::Condition{QStringLiteral("1=0"), {}};
    } else {
        state.userDays = user["FDays"].toInt();
        state.userStockId = common::boundStore(cn, UserID).id;
    }
    // Cost and profit of counter sales are read only for a user who may see them.
    state.userSeesProfit = !user.Eof() && common::CheckRight(GetConnString(), UserID, QStringLiteral("188"), false);
    auto keeper = createBillKeeper(TranType);
    if (ShowDetail || !keeper->hasSimpleList()) return keeper->GetBillList(TranType, filter);
    return keeper->GetBillList_Simple(TranType, filter);
}

void PublicData::UnblankOut(int InterID, int TranType, int /*CurYear*/, int /*CurPeriod*/)
{
    requireRight(m_userId, billRightCode(TranType, 6));
    const common::OpenMonth open = monthRule(TranType, InterID, QStringLiteral("对不起，不能恢复已前月份已作废的单据！"));
    keeperFor(TranType, open)->UnblankOut(InterID);
}

void PublicData::DelBill(int InterID, int TranType, int /*CurYear*/, int /*CurPeriod*/, bool DoBlankOut)
{
    requireRight(m_userId, billRightCode(TranType, DoBlankOut ? 6 : 4));
    const common::OpenMonth open =
        monthRule(TranType, InterID,
                  QStringLiteral("对不起，不能%1以前月份的单据！").arg(DoBlankOut ? QStringLiteral("作废") : QStringLiteral("删除")));
    keeperFor(TranType, open)->DeleteBill(TranType, InterID, nullptr, DoBlankOut);
}

// The right is the acting user's when one is set (SetUserID), else that of
// the user named as the checker.
int PublicData::CheckBill(int TranType, const QString &InterID, int UserID)
{
    requireRight(m_userId > 0 ? m_userId : UserID, billRightCode(TranType, 5));
    return CheckBills(TranType, parseInterIds(InterID), UserID);
}

int PublicData::UnCheckBill(int TranType, const QString &InterID, int UserID)
{
    requireRight(m_userId > 0 ? m_userId : UserID, billRightCode(TranType, 5));
    return UnCheckBills(TranType, parseInterIds(InterID));
}

void PublicData::CacuSptjd(db::Connection &Cn, int InterID, bool ReGen)
{
    inTransaction(Cn, QStringLiteral("select zq_CacuSptjd(?, ?)"), {InterID, ReGen});
}

void PublicData::RecacuSptjd(db::Connection &Cn, int InterID)
{
    inTransaction(Cn, QStringLiteral("select zq_RecacuSptjd(?)"), {InterID});
}

}  // namespace zq::billdata
