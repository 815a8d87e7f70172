#include "app/appdata.h"

#include "common/billmonth.h"
#include "common/birthday.h"
#include "core/error.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "vb/vb.h"

#include <QElapsedTimer>
#include <QThread>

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
    // The members the birthday panel lists.
    const db::Condition on = common::birthdayOn(QStringLiteral("FBirthDate"), month, day);
    db::Recordset rs;
    rs.Open(QStringLiteral("select count(*) as FCount from Vip where ") + on.sql, connString, on.values);
    return rs.Eof() ? 0 : rs["FCount"].toInt();
}

std::vector<BirthdayMember> birthdayMembersOn(const QString &connString, const QDate &day, const QDate &offerFrom,
                                              const QDate &offerTo)
{
    std::vector<BirthdayMember> members;
    // The members' table comes with the member library.
    if (!tableExists(connString, QStringLiteral("Vip"))) return members;
    // EXISTS: one entry per member, however many offer bills it has.
    db::Recordset rs;
    rs.Open(QStringLiteral("select v.FVipID, v.FOwner, v.FPhone, "
                           "exists (select 1 from ICStockBill b where b.FVipID = v.FVipID and b.FRemark = ? "
                           "and coalesce(b.FDeleted, 0) = 0 and b.FDate between ? and ?) as FOffer "
                           "from Vip v "
                           "where extract(month from v.FBirthDate) = ? and extract(day from v.FBirthDate) = ? "
                           "order by v.FVipID"),
            connString, {QStringLiteral("会员生日优惠"), offerFrom, offerTo, day.month(), day.day()});
    for (; !rs.Eof(); rs.MoveNext())
        members.push_back({rs["FVipID"].toString(), rs["FOwner"].toString(), rs["FPhone"].toString(),
                           rs["FOffer"].toBool()});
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
    // A new store gets its first shift here, the first time one is chosen.
    db::Connection(connString).Execute(QStringLiteral("select zq_EnsureShift()"));
    db::Recordset rs;
    // A shift in the recycle bin is no longer offered.
    rs.Open(QStringLiteral("Select FName from t_ClassName where coalesce(FDel, 0) = 0 group by fname order by FName"),
            connString);
    for (; !rs.Eof(); rs.MoveNext()) names << rs["FName"].toString();
    return names;
}

void recostMonth(const QString &connString, const std::function<void(int, int)> &progress)
{
    db::Connection cn(connString);
    cn.setCommandTimeout(RecostChunkSeconds);
    // Chunks of about RecostChunkLines of the month's lines, each under a
    // second at 200 000 sale lines (0.4 s; chunks of 20 000 lines took
    // twice as long a line); a save never waits for one (its costing takes
    // its products' keys by a try).
    QStringList chunks;
    for (auto rs = cn.OpenRecordset(QStringLiteral("select c::text from zq_RecostingChunks(?) c"), {RecostChunkLines});
         !rs->Eof(); rs->MoveNext())
        chunks << rs->value(0).toString();
    const int total = int(chunks.size()) + 2;
    int done = 0;
    if (progress) progress(done, total);
    for (const QString &chunk : std::as_const(chunks)) {
        // Its products' lines and prices only: every bill's totals and
        // average cost are written once, at the end. Summed chunk by chunk,
        // a sale of four products was summed four times and the re-costing
        // took nearly double the month costed as one statement.
        db::retry([&] { cn.Execute(QStringLiteral("select sp_CacuCost(?::integer[], true)"), {chunk}); });
        if (progress) progress(++done, total);
    }
    db::retry([&] { cn.Execute(QStringLiteral("select zq_FinishRecosting()")); });
    if (progress) progress(++done, total);
    // What the saves made meanwhile left marked. Where the server's worker
    // runs it costs them within a second of their commit, as it costs every
    // save's that its press left, and the window's note says so meanwhile:
    // waited for here, the last receipts of a product sold all day made
    // 0.7-0.95 s of a re-costing of 200 000 lines. Without it they are
    // costed here before the window says done, as their programs may be
    // gone; marks made after this are their own saves' (chasing them, it
    // ran on as long as receipts came).
    QVariant until;
    bool earlier = false;
    {
        auto rs = cn.OpenRecordset(QStringLiteral("select clock_timestamp()::timestamp::text, "
                                                  "exists (select 1 from t_icitem_cost_wait)"));
        until = rs->value(0);
        earlier = rs->value(1).toBool();
    }
    if (earlier && !costingWorkerRuns(connString)) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            int left = 0;
            db::retry([&] { left = cn.OpenRecordset(QStringLiteral("select zq_CostWaiting(200)"))->value(0).toInt(); });
            if (left == 0 || waited.elapsed() > RecostChunkSeconds * 1000) break;
            earlier = cn.OpenRecordset(QStringLiteral("select exists (select 1 from t_icitem_cost_wait "
                                                      "where FTime <= ?::timestamp)"),
                                       {until})
                          ->value(0)
                          .toBool();
            if (!earlier) break;
            if (left < 0) QThread::msleep(50);
        }
    }
    if (progress) progress(total, total);
}

int productsWaitingForCost(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select count(distinct FItemID) from t_icitem_cost_wait"), connString);
    return rs.Eof() ? 0 : rs.Fields()[0].Value().toInt();
}

bool costingWorkerRuns(const QString &connString)
{
    // The server's function where the server is set up; else the sessions'
    // logins and names, which every login reads (no statement of theirs).
    for (const char *ask : {"select zq_server.costing_worker_runs()",
                            "select exists (select 1 from pg_stat_activity where usename = 'zq_local' "
                            "and application_name = 'zq_costworker' and backend_type = 'client backend')"}) {
        try {
            db::Recordset rs;
            rs.Open(QString::fromLatin1(ask), connString);
            return !rs.Eof() && rs.Fields()[0].Value().toBool();
        } catch (const Error &) {
        }
    }
    return false;
}

bool averageCosting(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select zq_CostStyle()"), connString);
    return !rs.Eof() && rs.Fields()[0].Value().toInt() == 2;
}

QString costsMadeOnlyByCloseText()
{
    return QStringLiteral("本服务器没有运行成本计算程序：保存单据后，商品的成本不会自动更新，"
                          "只在月底结帐和“重新计算成本”时算出。请在服务器电脑上运行 scripts/server start 启动它。");
}

void runProcedure(const QString &connString, const QString &procedure, int timeoutSeconds)
{
    db::Command cmd;
    cmd.setActiveConnection(connString);
    cmd.setCommandText(procedure);
    cmd.setCommandType(db::CommandType::StoredProc);
    cmd.setCommandTimeout(timeoutSeconds);
    cmd.Execute();
}

namespace {

// Seconds a month change's lost answer is looked up for before the window
// is told it could not be checked.
constexpr int MonthChangeCheckSeconds = 20;

}  // namespace

bool runMonthChange(const QString &connString, const QString &statement, const QVariantList &values)
{
    db::Connection cn(connString);
    cn.setCommandTimeout(0);
    // Until its one statement goes with the COMMIT the transaction holds
    // nothing; over a slow link its first round trips must not meet the
    // server's limit on a session idle in a transaction (the way back to
    // the pool resets it).
    cn.Execute(QStringLiteral("set idle_in_transaction_session_timeout = 0"));
    // The window says in its own words what the look-up found.
    const db::QuickSaveCheck quick(MonthChangeCheckSeconds);
    db::Transaction t(cn);
    t.markSave();
    t.commitWith(statement, values);
    return t.recovered();
}

bool closeMonth(const QString &connString, int year, int period)
{
    try {
        db::Connection cn(connString);
        cn.setCommandTimeout(0);
        // A procedure that commits its own steps: on its own, not in a
        // transaction. It moves no month; the close after it does.
        cn.Execute(QStringLiteral("call zq_PrepareClose()"));
    } catch (const Error &) {
        // A preparation cut off leaves no mark of itself: every later
        // change would go on noting its products for a close that is not
        // coming. On a connection of its own, as the first may be gone.
        try {
            db::Connection cn(connString);
            cn.Execute(QStringLiteral("select zq_ClosePrepDone()"));
        } catch (const Error &) {
        }
        throw;
    }
    return runMonthChange(connString, QStringLiteral("select sp_ClosePeriod(?::integer, ?::integer)"), {year, period});
}

bool reopenMonth(const QString &connString, int year, int period)
{
    return runMonthChange(connString, QStringLiteral("select sp_UnClosePeriod(?::integer, ?::integer)"),
                          {year, period});
}

bool monthChangeUndecided(const Error &e) { return e.number() == db::SaveUndecidedError; }

bool monthChangeNotMade(const Error &e) { return !monthChangeUndecided(e) && e.kind() == DbErrorKind::Unreachable; }

std::optional<QString> systemProfileValueExact(const QString &connString, const QString &key)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where FKey = ?"), connString, {key});
    if (rs.Eof()) return std::nullopt;
    return rs["FValue"].toString();
}

std::optional<int> productByNumber(const QString &connString, const QString &productNo)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FItemID from t_icitem where FProductNo = ? order by FItemID limit 1"), connString,
            {productNo});
    if (rs.Eof()) return std::nullopt;
    return rs["FItemID"].toInt();
}

namespace {

QString quoted(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// One table of colour rows: its scope in the open month and later, written
// over the alias t with its bound values.
struct ColourTable {
    QString name;
    QString scope;
    QVariantList scopeParams;
};

// Renames the colour in one table, merging the rows the new name makes twins.
// The table's own columns say what a twin is: every column but the colour,
// the colour entry id and the quantities (numeric columns named …qty) must
// be equal. Identity columns are left to the table.
void renameColourIn(db::Connection &cn, const ColourTable &table, std::optional<int> itemId, const QString &oldColour,
                    const QString &newColour)
{
    QStringList keys, quantities;
    bool hasEntryId = false;
    auto cols = cn.OpenRecordset(QStringLiteral("select a.attname::text as FName, "
                                                "(a.atttypid = 'numeric'::regtype) as FNumeric, "
                                                "(a.attidentity <> '' or a.attgenerated <> '') as FAuto "
                                                "from pg_attribute a where a.attrelid = to_regclass(?) "
                                                "and a.attnum > 0 and not a.attisdropped order by a.attnum"),
                                 {table.name});
    for (; !cols->Eof(); cols->MoveNext()) {
        const QString name = cols->Fields(QStringLiteral("FName")).toString();
        const QString lower = name.toLower();
        if (cols->Fields(QStringLiteral("FAuto")).toBool() || lower == QLatin1String("fcolor")) continue;
        if (lower == QLatin1String("fcolorentryid")) hasEntryId = true;
        else if (lower.endsWith(QLatin1String("qty")) && cols->Fields(QStringLiteral("FNumeric")).toBool())
            quantities << quoted(name);
        else keys << quoted(name);
    }
    const QString entryId = quoted(QStringLiteral("fcolorentryid"));
    QString filter = QStringLiteral("t.FColor in (?::varchar, ?::varchar)");
    QVariantList filterParams{oldColour, newColour};
    if (itemId) {
        filter += QStringLiteral(" and t.FItemID = ?");
        filterParams << *itemId;
    }
    if (!table.scope.isEmpty()) {
        filter += QStringLiteral(" and ") + table.scope;
        filterParams += table.scopeParams;
    }

    // Twins first: every group that holds a row of the old name and another
    // row becomes one row of the new name.
    QStringList srcCols, grpCols, sameKey, insertCols, insertVals;
    for (const QString &k : keys) {
        srcCols << QStringLiteral("t.") + k;
        grpCols << k;
        sameKey << QStringLiteral("s.%1 is not distinct from g.%1").arg(k);
        insertCols << k;
        insertVals << QStringLiteral("g.") + k;
    }
    QStringList sums;
    for (const QString &q : quantities) {
        srcCols << QStringLiteral("t.") + q;
        sums << QStringLiteral("sum(%1) as %1").arg(q);
        insertCols << q;
        insertVals << QStringLiteral("g.") + q;
    }
    if (hasEntryId) {
        srcCols << QStringLiteral("t.") + entryId;
        sums << QStringLiteral("coalesce(min(%1) filter (where native), min(%1)) as %1").arg(entryId);
        insertCols << entryId;
        insertVals << QStringLiteral("g.") + entryId;
    }
    insertCols << QStringLiteral("FColor");
    insertVals << QStringLiteral("?::varchar");
    const QString merge =
        QStringLiteral("with src as (select t.ctid as rid, %1, (t.FColor = ?::varchar) as native from %2 t where %3), "
                       "grp as (select %4%5 from src group by %4 having bool_or(not native) and count(*) > 1), "
                       "gone as (delete from %2 t using src s, grp g where t.ctid = s.rid and %6 returning 1) "
                       "insert into %2 (%7) select %8 from grp g")
            .arg(srcCols.join(QLatin1String(", ")), table.name, filter, grpCols.join(QLatin1String(", ")),
                 sums.isEmpty() ? QString() : QStringLiteral(", ") + sums.join(QLatin1String(", ")),
                 sameKey.isEmpty() ? QStringLiteral("true") : sameKey.join(QLatin1String(" and ")),
                 insertCols.join(QLatin1String(", ")), insertVals.join(QLatin1String(", ")));
    QVariantList mergeParams{newColour};
    mergeParams += filterParams;
    mergeParams << newColour;
    cn.Execute(merge, mergeParams);

    // Then the rows without a twin take the new name.
    QString rename = QStringLiteral("update %1 t set FColor = ? where t.FColor = ?").arg(table.name);
    QVariantList renameParams{newColour, oldColour};
    if (itemId) {
        rename += QStringLiteral(" and t.FItemID = ?");
        renameParams << *itemId;
    }
    if (!table.scope.isEmpty()) {
        rename += QStringLiteral(" and ") + table.scope;
        renameParams += table.scopeParams;
    }
    cn.Execute(rename, renameParams);
}

}  // namespace

void renameColour(const QString &connString, std::optional<int> itemId, const QString &oldColour,
                  const QString &newColour)
{
    if (oldColour == newColour) return;
    db::Connection cn(connString);
    db::Transaction t(cn);
    // The open month: closed months keep the names they were closed with.
    const common::OpenMonth open = common::openMonth(cn);
    const int year = open.year, period = open.month;
    if (year < 1 || year > 9999 || period < 1 || period > 12)
        raise(QStringLiteral("当前会计期间设置有误，不能修改颜色！"));
    const ColourTable tables[] = {
        {QStringLiteral("ICStockBillEntry_1"),
         QStringLiteral("exists (select 1 from ICStockBill h where h.FInterID = t.FInterID and h.FDate >= ?)"),
         {QDate(year, period, 1)}},
        {QStringLiteral("ICOrderEntry_1"), {}, {}},
        {QStringLiteral("ICBal_Entry"), QStringLiteral("t.FYear * 12 + t.FPeriod >= ?"), {year * 12 + period}},
    };
    for (const ColourTable &table : tables) {
        auto exists = cn.OpenRecordset(QStringLiteral("select to_regclass(?) is not null as FExists"), {table.name});
        if (!exists->Fields(QStringLiteral("FExists")).toBool()) continue;
        renameColourIn(cn, table, itemId, oldColour, newColour);
    }
    t.markSave();
    t.commit();
}

// ---- monthly item cost ------------------------------------------------------

namespace {

// The style-number condition over the product alias i.
QString productNoFilter(const CostListScope &scope, QVariantList &params)
{
    if (scope.productNo.isEmpty()) return {};
    params << scope.productNo;
    return QStringLiteral(" and strpos(coalesce(i.FProductNo, ''), ?) > 0");
}

// Kind captions of the bill-line lists; the two-digit kinds are those of
// older account sets.
const char *const LineCaptions =
    "case h.FTranType when 112 then '采购入库单' when 12 then '采购入库单' "
    "when 114 then '采购退货单' when 14 then '采购退货单' "
    "when 99 then '零售销售单' when 22 then '销售出库单' when 24 then '销售退货单' "
    "when 15 then '其他入库单' when 115 then '其他入库单' when 25 then '其他出库单' when 125 then '其他出库单' "
    "when 31 then '仓库调拨单' else h.FTranType::text end as FTranType";

}  // namespace

db::Recordset itemCosts(const QString &connString, const CostListScope &scope)
{
    QVariantList params{scope.year, scope.period};
    const QString filter = productNoFilter(scope, params);
    db::Recordset rs;
    rs.Open(QStringLiteral("select i.FItemID, i.FNumber, i.FName, i.Fpp, i.FPurYear, i.FProductNo, i.FRetailPrice_1, "
                           "i.FPurPrice, c.FPrice, coalesce(i.FPurPrice, 0) - coalesce(c.FPrice, 0) as FDiffPrice "
                           "from t_ICItem i "
                           "left join t_icitem_cost c on c.FItemID = i.FItemID and c.FYear = ? and c.FPeriod = ? "
                           "where coalesce(i.FDel, 0) = 0%1 order by i.FNumber")
                .arg(filter),
            connString, params);
    return rs;
}

namespace {

db::Recordset billLines(const QString &connString, const CostListScope &scope, const QString &costColumns,
                        const QString &condition)
{
    QVariantList params;
    const QString filter = productNoFilter(scope, params);
    params << scope.year << scope.period;
    db::Recordset rs;
    rs.Open(QStringLiteral("select %1, h.FBillNo, h.FInterID, h.FDate, e.FEntryID, i.FNumber, i.FName, i.FPurYear, "
                           "i.Fpp, i.FItemID, i.FProductNo, i.FRetailPrice_1, i.FPurPrice, e.FQty, %2"
                           "e.FPrice, e.FAmount "
                           "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                           "join t_ICItem i on i.FItemID = e.FItemID "
                           "where coalesce(h.FDeleted, 0) = 0 and coalesce(e.FPreSend, 0) = 0 and (%3) "
                           "and coalesce(e.FAmount, 0) = 0 and coalesce(e.FQty, 0) <> 0%4 "
                           "and h.FYear = ? and h.FPeriod = ? order by h.FDate, h.FBillNo")
                .arg(QString::fromUtf8(LineCaptions), costColumns, condition, filter),
            connString, params);
    return rs;
}

}  // namespace

db::Recordset zeroPricePurchases(const QString &connString, const CostListScope &scope)
{
    return billLines(connString, scope, {}, QStringLiteral("h.FTranType in (112, 114, 12, 14)"));
}

db::Recordset zeroCostIssues(const QString &connString, const CostListScope &scope)
{
    return billLines(connString, scope, QStringLiteral("e.FUnitCost, e.FCost, "),
                     QStringLiteral("h.FTranType in (22, 24, 99, 25, 125, 31) "
                                    "or (h.FTranType in (15, 115) and coalesce(e.FUnitCost, 0) = 0)"));
}

void setItemCost(const QString &connString, int year, int period, int itemId, const Currency &price)
{
    db::Connection cn(connString);
    // Marked, so that the month's recalculation keeps what the user set.
    cn.Execute(QStringLiteral("insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice, FCorrected) "
                              "values (?, ?, ?, ?, 1) on conflict (FYear, FPeriod, FItemID) "
                              "do update set FPrice = excluded.FPrice, FCorrected = 1"),
               {year, period, itemId, QVariant::fromValue(price)});
}

}  // namespace zq::app::data
