/*
 * Loads what a till has sold since its last takings and later saves a takings against that
 * snapshot. loadTakings fills a TakingsState with the latest takings, the uncounted sales and
 * their sums. saveTakings reads the same rows again under locks and goes on only if they still
 * match, then writes the takings, flags the sales and links them to it. deleteTakings follows
 * those links to clear the flags.
 */
#include "pos/takings.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/recordset.h"

#include <QStringList>

namespace zq::pos {

namespace {

// Two takings of one store never run their saves side by side.
constexpr int TakingsLockKey = 16106;

// A sale's till is compared as the till rule writes it: sales of a till
// typed "01" or "1" before the rule held count under "001".
const char *const UncountedSales =
    "from ICStockBill where FTranType = 99 and coalesce(FDeleted, 0) = 0 and coalesce(FPosGetMoney, 0) = 0 "
    "and FOutStockID = ? and case when coalesce(FMachine, '') ~ '^[0-9]{1,3}$' and FMachine::integer > 0 "
    "then lpad(FMachine::integer::text, 3, '0') else coalesce(FMachine, '') end = ?";

// Reads by position, so the order of SaleColumns is fixed: the sale's id first, then the six
// amounts in the order added here. No rows give zero sums.
TakingsSums sumRows(db::Recordset &rs, QList<int> *ids)
{
    TakingsSums s;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (ids) *ids << rs.value(0).toInt();
        s.sumAmount += Currency::fromVariant(rs.value(1));
        s.getCash += Currency::fromVariant(rs.value(2));
        s.getBlank += Currency::fromVariant(rs.value(3));
        s.getDyq += Currency::fromVariant(rs.value(4));
        s.getJfAmount += Currency::fromVariant(rs.value(5));
        s.qkAmount += Currency::fromVariant(rs.value(6));
    }
    return s;
}

// Builds a PostgreSQL array literal to bind as one parameter: ids 3, 5 and 8 give "{3,5,8}". An
// empty list gives "{}", which matches no row.
QString idArray(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids) parts << QString::number(id);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

const QString SaleColumns = QStringLiteral("select FInterID, FSumAmount, FGetCash, FGetBlank, FGetDyq, FGetJfAmount, FQkAmount ");

}  // namespace

TakingsState loadTakings(const QString &cn, int storeId, const QString &machine)
{
    db::Connection c(cn);
    TakingsState t;
    t.storeId = storeId;
    t.machine = machine;
    auto last = c.OpenRecordset(QStringLiteral("select FID, FDate, FGetAmount, FEndAmount from Qt_GetMoney "
                                               "where FDeptID = ? and coalesce(FMachine, '') = ? order by FID desc limit 1"),
                                {storeId, machine});
    if (!last->Eof()) {
        t.lastId = last->value(0).toInt();
        t.lastDate = last->value(1).toDateTime();
        t.lastTaken = Currency::fromVariant(last->value(2));
        t.lastBalance = Currency::fromVariant(last->value(3));
    }
    // Ordered by id as in the save, because the two id lists are compared element by element.
    auto sales = c.OpenRecordset(SaleColumns + QLatin1String(UncountedSales) + QStringLiteral(" order by FInterID"),
                                 {storeId, machine});
    t.sums = sumRows(*sales, &t.sales);
    return t;
}

namespace {

int saveTakingsOnce(const QString &cn, const TakingsState &state, const Currency &taken, const QString &memo,
                    int billerId)
{
    db::Connection c(cn);
    db::Transaction tx(c);
    // Dated today on the server: the open month held until the commit, and
    // today refused when its month is closed.
    c.Execute(QStringLiteral("select zq_HoldOpenMonth(current_date)"));
    // Keyed by store, so tills of one store also wait for each other. It comes before the reads
    // below, so that no other save of the store can slip in between the check and the insert; it
    // ends with the transaction.
    c.Execute(QStringLiteral("select pg_advisory_xact_lock(?, ?)"), {TakingsLockKey, state.storeId});
    // Without any takings max gives null, which toInt reads as 0, the same as lastId for none.
    const QVariant lastNow = c.OpenRecordset(QStringLiteral("select max(FID) from Qt_GetMoney "
                                                            "where FDeptID = ? and coalesce(FMachine, '') = ?"),
                                             {state.storeId, state.machine})
                                 ->value(0);
    // The summed sales as they stand now, locked until the marks are in.
    auto locked = c.OpenRecordset(SaleColumns + QLatin1String(UncountedSales)
                                      + QStringLiteral(" and FInterID = any(?::integer[]) order by FInterID for update"),
                                  {state.storeId, state.machine, idArray(state.sales)});
    // A sale counted or deleted since the load falls out of the query, so the lists differ; an
    // edited amount shows in the sums. A sale added since is not in the id list: it does not stop
    // the save and waits for the next takings.
    QList<int> stillThere;
    const TakingsSums now = sumRows(*locked, &stillThere);
    if (lastNow.toInt() != state.lastId || stillThere != state.sales || !(now == state.sums))
        raise(QStringLiteral("数据已变化，请重新取款！"));

    // The cash left last time plus the cash sold since: with 200 left and 1500 sold, FBegAmount is
    // 1700, and taking 1400 leaves FEndAmount at 300, the next opening balance.
    const Currency drawer = state.drawerCash();
    auto id = c.OpenRecordset(
        QStringLiteral("insert into Qt_GetMoney (FDate, FBegAmount, FGetAmount, FEndAmount, FSumAmount, FGetCash, "
                       "FGetBlank, FGetDyq, FGetJfAmount, FQkAmount, FBillerID, FMemo, FDeptID, FMachine, FAcctID) "
                       "values (localtimestamp(0), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       // The till's account, else the store's: where the cash book takes it in.
                       "(select p.FAcctID from PosParaSet p where p.FStockID = ? and coalesce(p.FMachine, '') in (?, '') "
                       "order by p.FMachine desc limit 1)) returning FID"),
        {drawer.toVariant(), taken.toVariant(), (drawer - taken).toVariant(), now.sumAmount.toVariant(),
         now.getCash.toVariant(), now.getBlank.toVariant(), now.getDyq.toVariant(), now.getJfAmount.toVariant(),
         now.qkAmount.toVariant(), billerId, memo, state.storeId, state.machine, state.storeId, state.machine});
    const int newId = id->value(0).toInt();
    c.Execute(QStringLiteral("update ICStockBill set FPosGetMoney = 1 where FInterID = any(?::integer[])"),
              {idArray(state.sales)});
    // These links are the only record of which sales this takings counted; deleteTakings needs
    // them.
    c.Execute(QStringLiteral("insert into Qt_GetMoneyBill (FID, FInterID) select ?, unnest(?::integer[])"),
              {newId, idArray(state.sales)});
    tx.markSave(0, newId);
    tx.commit();
    return newId;
}

}  // namespace

int saveTakings(const QString &cn, const TakingsState &state, const Currency &taken, const QString &memo, int billerId)
{
    // Tried again when a row it needs was kept past its bound (the stray
    // holder ended meanwhile, db::endRowHoldersAfter).
    return db::retry([&] { return saveTakingsOnce(cn, state, taken, memo, billerId); });
}

void deleteTakings(const QString &cn, int id)
{
    db::retry([&] {
        db::Connection c(cn);
        db::Transaction tx(c);
        c.Execute(QStringLiteral("select set_config('lock_timeout', '3s', true)"));
        // The flags are cleared first, while the link rows that name the sales still exist. An id
        // without a takings changes nothing.
        c.Execute(QStringLiteral("update ICStockBill set FPosGetMoney = 0 "
                                 "where FInterID in (select FInterID from Qt_GetMoneyBill where FID = ?)"),
                  {id});
        c.Execute(QStringLiteral("delete from Qt_GetMoneyBill where FID = ?"), {id});
        c.Execute(QStringLiteral("delete from Qt_GetMoney where FID = ?"), {id});
        tx.markSave();
        tx.commit();
    });
}

}  // namespace zq::pos
