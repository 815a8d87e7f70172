/*
 * Holds the process-wide state of the bill data layer and the routines its classes share. Init of
 * any bill class writes the connection string, year and period here, and the routines that take no
 * connection open their own from that string. Those that take one work inside the caller's
 * transaction, so numbers and ids are drawn together with the bill they belong to. Rights and
 * store limits are refused by raising an error, not by a return value.
 */
#include "billdata/module.h"

#include "common/context.h"
#include "common/storebinding.h"
#include "core/error.h"
#include "database/billnumbers.h"
#include "db/condition.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QStringList>

namespace zq::billdata {

// One instance serves the whole process: an Init on one object changes the connection string, year
// and period for all the others.
ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

QString GetConnString() { return moduleState().connString; }
void SetConnString(const QString &connString) { moduleState().connString = connString; }

void InitModule(const QString &connString, int curYear, int curPeriod)
{
    ModuleState &state = moduleState();
    state.connString = connString;
    state.curYear = curYear;
    state.curPeriod = curPeriod;
}

int GetCostStyle()
{
    db::Recordset rs;
    // Runs on a connection of its own, so a style changed in a transaction still open is not seen.
    rs.Open(QStringLiteral("select zq_CostStyle() as FStyle"), GetConnString());
    return rs["FStyle"].toInt();
}

int GetNewInterID(db::Connection &connection, int key, int count)
{
    return common::GetNewInterID(connection, key, count);
}

QString billNoPrefix(int kind)
{
    for (const auto &[k, prefix] : database::numberedBillKinds())
        if (k == kind) return prefix;
    return {};
}

QString billSeqKey(int kind, const QString &prefix)
{
    // Numbers without letters meet whatever their kind.
    if (prefix.isEmpty()) return database::unletteredBillSeqKey();
    // Letter case does not matter, so "zd" and "ZD" draw from one counter. The first kind with
    // these letters wins; letters that belong to no kind leave the bill on its own kind's counter.
    for (const auto &[k, own] : database::numberedBillKinds())
        if (own.compare(prefix, Qt::CaseInsensitive) == 0) return QString::number(k);
    return QString::number(kind);
}

QString GetNewBillNo(db::Connection &connection, int kind, const QDate &billDate, QString &prefix)
{
    if (prefix.isEmpty()) prefix = billNoPrefix(kind);
    auto rs = connection.OpenRecordset(QStringLiteral("select zq_NextBillSeq(?, ?) as FMaxNum"),
                                       {billSeqKey(kind, prefix), billDate});
    const int number = rs->Fields(QStringLiteral("FMaxNum")).toInt();
    // With prefix "AB", 5 March 2024 and number 7 this gives "AB240305-007". Three digits are a
    // minimum: number 1000 gives "AB240305-1000".
    return prefix + billDate.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
           + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString headerTable(int kind)
{
    switch (kind) {
    case kind::PurchaseOrder:
    case kind::VipOrder: return QStringLiteral("ICOrder");
    case kind::Payment:
    case kind::Receipt: return QStringLiteral("WLBill");
    case kind::PriceAdjustment: return QStringLiteral("ICSpTjd");
    case kind::CashReceipt:
    case kind::Expense:
    case kind::Loan:
    case kind::Repayment:
    case kind::AccountTransfer:
    case kind::CashPayment: return QStringLiteral("CashBill");
    case kind::DeferredExpense:
    case kind::FixedAsset: return QStringLiteral("Fx_Assets");
    // Every kind not named above lands here, an unknown one too; no error is raised.
    default: return QStringLiteral("ICStockBill");
    }
}

// "15, 18,,15,0" gives 15 and 18: empty elements, zeros and repeats drop out and the order stays.
// An element of blanks alone is not empty and is refused.
QList<int> parseInterIds(const QString &text)
{
    QList<int> ids;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok) zq::raise(QStringLiteral("单据内码“%1”有误！").arg(part.trimmed()));
        if (id != 0 && !ids.contains(id)) ids << id;
    }
    return ids;
}

namespace {

// Only bills in force in the other state change: a check leaves checked
// bills alone, an uncheck unchecked ones. Returns how many changed.
int setChecker(int kind, const QList<int> &ids, int checker)
{
    if (ids.isEmpty())
        zq::raise(checker > 0 ? QStringLiteral("没有需要审核的单据!") : QStringLiteral("没有需要反审核的单据!"));
    QVariantList listed;
    for (int id : ids) listed << id;
    const db::Condition which = db::inList(QStringLiteral("FInterID"), listed);
    const QString table = headerTable(kind);
    // ICSpTjd keeps one kind only and no blank-out mark.
    const bool adjustments = table == QLatin1String("ICSpTjd");
    // For a check on WLBill with ids 15 and 18 the condition asks for a checker equal to 0, for an
    // uncheck for one above 0. Bills already in the wanted state thus stay untouched and out of
    // the count, and a check never replaces another checker.
    QString sql = QStringLiteral("update %1 set FCheckerID = ? where %2 and coalesce(FCheckerID, 0) %3 0")
                      .arg(table, which.sql, checker > 0 ? QStringLiteral("=") : QStringLiteral(">"));
    // The values follow the order of the placeholders: checker, ids, then the kind added below.
    QVariantList values = QVariantList{checker} + which.values;
    if (!adjustments) {
        sql += QStringLiteral(" and FTranType = ? and coalesce(FDeleted, 0) = 0");
        values << kind;
    }
    qint64 changed = 0;
    // Each attempt opens a new connection and transaction, and `changed` is assigned rather than
    // added to, so a repeated attempt does not count bills twice.
    zq::retryOnLock([&] {
        db::Connection cn(GetConnString());
        db::Transaction transaction(cn);
        changed = cn.Execute(sql, values);
        transaction.markSave();
        transaction.commit();
    });
    return int(changed);
}

}  // namespace

int CheckBills(int kind, const QList<int> &ids, int checker) { return setChecker(kind, ids, checker); }
int UnCheckBills(int kind, const QList<int> &ids) { return setChecker(kind, ids, 0); }

Currency GetStockQty(db::Connection &connection, int stockId, int itemId, int interId)
{
    auto rs = connection.OpenRecordset(QStringLiteral("select RtnQty from sp_GetStockQty(?, ?, ?)"),
                                       {stockId, itemId, interId});
    return rs->Fields(QStringLiteral("RtnQty")).toCurrency();
}

// The group is not the kind, and the two are easily mixed up: kind 13 has group 23 and kind 23 has
// group 13. Checking a purchase, kind 112 with action 5, gives "215".
QString billRightCode(int kind, int actionDigit)
{
    static const struct {
        int kind, group;
    } groups[] = {{99, 10},  {27, 11},  {17, 12},  {23, 13},  {21, 14},  {11, 20},  {112, 21},
                  {114, 22}, {13, 23},  {31, 30},  {115, 31}, {125, 32}, {50, 33},
                  // the head office's dispatches move its goods as its transfers do
                  {22, 30},  {24, 30},
                  // the cash bills
                  {101, 40}, {111, 41}, {102, 42}, {103, 43}, {104, 44}, {105, 45}, {120, 46}, {121, 47}};
    for (const auto &g : groups)
        if (g.kind == kind) return QString::number(g.group) + QString::number(actionDigit);
    return {};
}

void requireRight(int userId, const QString &code)
{
    // billRightCode gives an empty code for a kind without rights, so there is nothing to ask.
    if (code.isEmpty()) return;
    const QString named = QString::fromUtf8(common::kNamedNoRight);
    common::CheckRight(GetConnString(), userId, code, true, {named, named});
}

void refuseOtherStore(db::Connection &cn, int userId, const QList<int> &stores, int oldInterId)
{
    const common::BoundStore store = common::boundStore(cn, userId);
    const int bound = store.id;
    // No bound store means no limit. Past this line `bound` is above 0, which is why 0 entries in
    // `stores` can never match it.
    if (bound <= 0) return;
    bool own = stores.contains(bound);
    // The new stores alone are not enough: a user bound to store 3 could otherwise name store 3
    // and save over a bill stored between stores 2 and 5. The stored bill has to have 3 on one of
    // its sides too.
    if (own && oldInterId > 0) {
        auto old = cn.OpenRecordset(QStringLiteral("select 1 from ICStockBill where FInterID = ? "
                                                   "and ? in (coalesce(FInStockID, 0), coalesce(FOutStockID, 0))"),
                                    {oldInterId, bound});
        own = !old->Eof();
    }
    if (own) return;
    // A null name is replaced by the store's id, so that the message still names a store.
    const QString name = store.name.isNull() ? QString::number(bound) : store.name;
    zq::raise(QStringLiteral("您只能保存“%1”的单据！").arg(name));
}

}  // namespace zq::billdata
