// A year of month closes under monthly weighted average costing: each
// month closed through the call the month-close window makes
// (sp_ClosePeriod, which costs the month with sp_CacuCost first) against a
// bare set-based computation of the same month-end balances and costs, on a
// private server with 100 000 bill lines over 12 months.
//
// The bare side knows the fixture's kinds and signs inline and nothing else:
// per month the average cost of each product, the balances by store and
// product (quantity and value), by colour and size, and the cost of each
// counter sale, into tables of its own. Everything the close wrote is
// compared with it row by row first (a difference exits non-zero); then the
// year is closed again on each side, each month timed, twice: back to back,
// and with the balance tables' statistics brought up to date between months
// (outside the timing); the times and ratios are printed per month and for
// the year, and compared again after each. Then January is closed beside
// eight tills selling into it back to back against closed alone; a month
// the tills filled (lent pieces sold, purchase receipts saved) is closed
// beside them against a bare costing of it and its balances beside them,
// every save told the month was held checked against the time the close
// held it; and the tills sell alone against beside a receipt removed and
// restored.

#include "app/appdata.h"
#include "benchsupport.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/module.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zq::db;

namespace {

constexpr int kBills = 5000;
constexpr int kLinesPerBill = 20;
constexpr int kProducts = 3000;
constexpr int kStores = 4;
constexpr int kYear = 2026;

// The account set: average costing, the initialisation closed in January
// 2026 with opening stock of most products in three of the four stores (in
// two colour-size rows each), and 5 000 bills of 20 lines dated over the
// year: purchases at prices varying by bill and line, purchase returns,
// other receipts, counter sales, other issues and transfers between stores;
// a bill in 97 blanked out, one in 89 with no mark. One colour-size row a
// line, two for a quarter of the lines, always adding up to the line.
const char *const kFixture[] = {
    "select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1'), "
    "zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '1'), zq_SetSetting('Closed', '1'), "
    "zq_SetSetting('CostStyle', '1')",
    "insert into t_Stock (FItemID, FNumber, FName, FVirtual) "
    "select g, lpad(g::text, 2, '0'), 'S' || g, 0 from generate_series(1, %STORES%) g",
    "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FPurPrice, FPjCost) "
    "select g, 'P' || lpad(g::text, 6, '0'), 'Item ' || g, case when g % 20 = 0 then 0 else 100001 + g % 10 end, "
    "'N' || g, 100, 40, 40 from generate_series(1, %PRODUCTS%) g",
    // Every fiftieth product has no opening stock anywhere.
    "insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
    "select 2026, 1, s, g, 10 + g % 7, 38 + g % 5, (10 + g % 7) * (38 + g % 5) "
    "from generate_series(1, %PRODUCTS%) g, generate_series(1, %STORES%) s "
    "where (g + s) % %STORES% <> 0 and g % 50 <> 0",
    "insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
    "select b.FYear, b.FPeriod, b.FStockID, b.FItemID, 'C' || (b.FItemID + r) % 3, "
    "case when b.FItemID % 20 = 0 then 0 else 100100 + (b.FItemID % 10) * 10 + 1 + r end, "
    "case when r = 0 then 6 else b.FBegQty - 6 end "
    "from ICBal b, generate_series(0, 1) r",
    "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
    "FDeleted) "
    "select i, (array[112, 99, 99, 31, 99, 112, 115, 99, 125, 99, 112, 99, 31, 114, 99, 112, 99, 31, 99, 115])"
    "[1 + i % 20], d, extract(year from d), extract(month from d), 'B' || i, 1 + i % %STORES%, "
    "1 + (i + 1 + (i / %STORES%) % (%STORES% - 1)) % %STORES%, "
    "case when i % 97 = 0 then 1 when i % 89 = 0 then null else 0 end "
    "from (select i, date '2026-01-01' + (i * 7) % 365 as d from generate_series(1, %BILLS%) i) b",
    "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost) "
    "select l.i, l.e, l.item, 'k' || l.e, l.qty, l.price, l.qty * l.price, "
    "case when l.kind in (99, 125) then 40 end "
    "from (select h.FInterID as i, e, h.FTranType as kind, 1 + (h.FInterID * 37 + e * 151) % %PRODUCTS% as item, "
    "             case when h.FTranType = 114 then 1 + (h.FInterID + e) % 2 else 1 + (h.FInterID + e) % 5 end as qty, "
    "             case when h.FTranType in (112, 114) "
    "                  then 30 + (h.FInterID * 13 + e * 7) % 21 + 0.25 * ((h.FInterID + e) % 4) "
    "                  when h.FTranType = 115 then 35 + (h.FInterID + e) % 10 "
    "                  when h.FTranType = 99 then 100 else 40 end as price "
    "      from ICStockBill h, generate_series(0, %LINES% - 1) e) l",
    "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
    "select l.FInterID, l.FItemID, l.FRowKey, 'C' || (l.FItemID + l.FEntryID + r) % 3, "
    "case when l.FItemID % 20 = 0 then 0 "
    "     else 100100 + (l.FItemID % 10) * 10 + 1 + (l.FInterID + l.FEntryID + r) % 5 end, "
    "case when not l.split then l.FQty when r = 0 then 1 else l.FQty - 1 end "
    "from (select e.*, (e.FInterID + e.FEntryID) % 4 = 0 and e.FQty >= 2 as split from ICStockBillEntry e) l, "
    "generate_series(0, 1) r where r = 0 or l.split",
    // The bare side's own tables.
    "create table bare_cost (like t_icitem_cost including defaults including indexes)",
    "create table bare_bal (like ICBal including defaults including indexes)",
    "create table bare_entry (like ICBal_Entry including defaults including indexes)",
    "create table bare_salecost (FInterID integer primary key, FSumCost numeric(18,4))",
    "insert into bare_bal select * from ICBal",
    "insert into bare_entry select * from ICBal_Entry",
    "analyze"};

// One month on the bare side: %Y/%M the month, %NY/%NM the next, %FROM and
// %END its days.
const char *const kBareMonth[] = {
    // Average cost: opening value and receipts over opening quantity and
    // receipts, where that quantity is above 0.
    R"SQL(
insert into bare_cost (FYear, FPeriod, FItemID, FPrice)
select %Y, %M, s.it, round(sum(s.v) / sum(s.q), 4)
from (select b.FItemID as it, b.FBegQty as q, b.FBegBal as v from bare_bal b where b.FYear = %Y and b.FPeriod = %M
      union all
      select l.FItemID, case when h.FTranType = 114 then -l.FQty else l.FQty end,
             case when h.FTranType = 114 then -l.FAmount else l.FAmount end
      from ICStockBill h join ICStockBillEntry l on l.FInterID = h.FInterID
      where h.FYear = %Y and h.FPeriod = %M and coalesce(h.FDeleted, 0) = 0 and h.FTranType in (112, 114, 115)) s
group by s.it
having sum(s.q) > 0
)SQL",
    // Balances by store and product at book value: opening value plus
    // receipts at their amounts, less issues at the month's cost where the
    // product has one (otherwise at their stored cost); the unit cost follows
    // from it. A store left holding none of a product carries no value of
    // it: what it kept goes to the stores holding the product, by quantity,
    // each share the running share rounded to the ten-thousandth.
    R"SQL(
insert into bare_bal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal)
with x as (
  select x.st, x.it, sum(x.q) as q, sum(x.v) as v
  from (select b.FStockID as st, b.FItemID as it, b.FBegQty as q, b.FBegBal as v
        from bare_bal b where b.FYear = %Y and b.FPeriod = %M
        union all
        select case when k.side = 'I' then h.FInStockID else h.FOutStockID end, l.FItemID, k.sign * l.FQty,
               k.sign * case when h.FTranType in (112, 114, 115) then l.FAmount
                             when c.FItemID is not null then round(l.FQty * c.FPrice, 4)
                             when h.FTranType = 31 then coalesce(l.FCost, l.FAmount)
                             else coalesce(l.FCost, l.FQty * l.FUnitCost) end
        from ICStockBill h join ICStockBillEntry l on l.FInterID = h.FInterID
        join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (31, 'I', 1), (31, 'O', -1),
                     (99, 'O', -1), (125, 'O', -1)) as k(kind, side, sign) on k.kind = h.FTranType
        left join bare_cost c on c.FYear = %Y and c.FPeriod = %M and c.FItemID = l.FItemID
        where coalesce(h.FDeleted, 0) = 0 and h.FDate between '%FROM' and '%END') x
  group by x.st, x.it
  having sum(x.q) <> 0 or sum(x.v) <> 0
), s as (
  select x.*, sum(case when x.q = 0 then x.v else 0 end) over (partition by x.it) as kept,
         sum(greatest(x.q, 0)) over (partition by x.it) as held,
         sum(greatest(x.q, 0)) over (partition by x.it order by x.st) as upto
  from x
), y as (
  select s.st, s.it, s.q,
         case when s.held = 0 or s.kept = 0 or s.q < 0 then s.v
              when s.q = 0 then 0
              else s.v + round(s.kept * s.upto / s.held, 4) - round(s.kept * (s.upto - s.q) / s.held, 4) end as v
  from s
)
select %NY, %NM, y.st, y.it, y.q, case when y.q <> 0 then round(y.v / y.q, 4) else 0 end, y.v
from y where y.q <> 0 or y.v <> 0
)SQL",
    // Quantities by store, product, colour and size.
    R"SQL(
insert into bare_entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty)
select %NY, %NM, x.st, x.it, x.co, x.sz, sum(x.q)
from (select e.FStockID as st, e.FItemID as it, e.FColor as co, e.FSizeID as sz, e.FBegQty as q
      from bare_entry e where e.FYear = %Y and e.FPeriod = %M
      union all
      select case when k.side = 'I' then h.FInStockID else h.FOutStockID end, d.FItemID, d.FColor, d.FSizeID,
             k.sign * d.FQty
      from ICStockBill h join ICStockBillEntry l on l.FInterID = h.FInterID
      join ICStockBillEntry_1 d on d.FInterID = l.FInterID and d.FRowKey = l.FRowKey and d.FItemID = l.FItemID
      join (values (112, 'I', 1), (114, 'I', -1), (115, 'I', 1), (31, 'I', 1), (31, 'O', -1),
                   (99, 'O', -1), (125, 'O', -1)) as k(kind, side, sign) on k.kind = h.FTranType
      where coalesce(h.FDeleted, 0) = 0 and h.FDate between '%FROM' and '%END') x
group by x.st, x.it, x.co, x.sz
having sum(x.q) <> 0
)SQL",
    // What each counter sale of the month cost.
    R"SQL(
insert into bare_salecost (FInterID, FSumCost)
select h.FInterID, sum(case when c.FItemID is not null then round(l.FQty * c.FPrice, 4)
                            else coalesce(l.FCost, l.FQty * l.FUnitCost) end)
from ICStockBill h join ICStockBillEntry l on l.FInterID = h.FInterID
left join bare_cost c on c.FYear = %Y and c.FPeriod = %M and c.FItemID = l.FItemID
where h.FYear = %Y and h.FPeriod = %M and h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0
group by h.FInterID
)SQL"};

// What the close wrote and what the bare side worked out, as comparable
// text rows: costs (C), balances by store and product (S) and by colour and
// size (E) of every month after the first, sale costs (K), and each costed
// product's average cost of its latest month (P).
// The rows both sides share the shape of: costs, balances and colour-size
// balances, from the tables named; then `rest`.
QString comparableRows(const char *cost, const char *bal, const char *entry, const char *rest)
{
    return QStringLiteral(R"SQL(
select concat_ws('/', 'C', FYear, FPeriod, FItemID, trim_scale(FPrice)) from %1
union all
select concat_ws('/', 'S', FYear, FPeriod, FStockID, FItemID, trim_scale(FBegQty), trim_scale(FBegPrice),
                 trim_scale(FBegBal))
from %2 where (FYear, FPeriod) > (2026, 1)
union all
select concat_ws('/', 'E', FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, trim_scale(FBegQty))
from %3 where (FYear, FPeriod) > (2026, 1)
union all
)SQL")
        .arg(QLatin1String(cost), QLatin1String(bal), QLatin1String(entry))
           + QLatin1String(rest);
}

const QString kSystemRows = comparableRows("t_icitem_cost", "ICBal", "ICBal_Entry", R"SQL(
select concat_ws('/', 'K', FInterID, trim_scale(FSumCost)) from ICStockBill
where FTranType = 99 and coalesce(FDeleted, 0) = 0
union all
select concat_ws('/', 'P', i.FItemID, trim_scale(i.FPjCost)) from t_ICItem i
where exists (select 1 from t_icitem_cost c where c.FItemID = i.FItemID)
)SQL");

const QString kBareRows = comparableRows("bare_cost", "bare_bal", "bare_entry", R"SQL(
select concat_ws('/', 'K', FInterID, trim_scale(FSumCost)) from bare_salecost
union all
select concat_ws('/', 'P', c.FItemID, trim_scale(c.FPrice))
from (select distinct on (FItemID) FItemID, FPrice from bare_cost order by FItemID, FYear desc, FPeriod desc) c
)SQL");

struct Server : zqbench::PrivateServer {
    QString connString;
    std::unique_ptr<Connection> cn;

    Server()
    {
        const QString db = QStringLiteral("zq_bench_monthclose");
        zq::database::createDatabaseWithSchema({}, db);
        connString = zq::database::connectionString({}, db);
        cn = std::make_unique<Connection>(connString);
        cn->setCommandTimeout(0);
        for (const char *statement : kFixture) {
            QString sql = QString::fromLatin1(statement);
            sql.replace(QStringLiteral("%BILLS%"), QString::number(kBills))
                .replace(QStringLiteral("%LINES%"), QString::number(kLinesPerBill))
                .replace(QStringLiteral("%PRODUCTS%"), QString::number(kProducts))
                .replace(QStringLiteral("%STORES%"), QString::number(kStores));
            cn->Execute(sql);
        }
    }
    ~Server() { cn.reset(); }
};

Server *g_server = nullptr;

QDate monthStart(int month) { return QDate(kYear, 1, 1).addMonths(month - 1); }

// The month-close window's click: the close prepared and made for the
// month, then the open month read back; it must be the month after.
void closeThroughSystem(int month)
{
    namespace data = zq::app::data;
    const QDate from = monthStart(month);
    data::closeMonth(g_server->connString, from.year(), from.month());
    const QDate next = monthStart(month + 1);
    const auto year = data::systemProfileValueExact(g_server->connString, QStringLiteral("CurrentYear"));
    const auto period = data::systemProfileValueExact(g_server->connString, QStringLiteral("CurrentPeriod"));
    if (year.value_or(QString()).toInt() != next.year() || period.value_or(QString()).toInt() != next.month()) {
        throw std::runtime_error(QStringLiteral("closing month %1 left the open month at %2-%3")
                                     .arg(month)
                                     .arg(year.value_or(QStringLiteral("?")), period.value_or(QStringLiteral("?")))
                                     .toStdString());
    }
}

void closeBare(int month)
{
    const QDate from = monthStart(month), next = monthStart(month + 1);
    for (const char *statement : kBareMonth) {
        QString sql = QString::fromLatin1(statement);
        sql.replace(QStringLiteral("%NY"), QString::number(next.year()))
            .replace(QStringLiteral("%NM"), QString::number(next.month()))
            .replace(QStringLiteral("%Y"), QString::number(from.year()))
            .replace(QStringLiteral("%M"), QString::number(from.month()))
            .replace(QStringLiteral("%FROM"), from.toString(Qt::ISODate))
            .replace(QStringLiteral("%END"), next.addDays(-1).toString(Qt::ISODate));
        g_server->cn->Execute(sql);
    }
}

// Back to January open on both sides, nothing closed; the bill lines keep
// the costs written, which a new close of the same months writes again.
void reopenYear()
{
    g_server->cn->Execute(QStringLiteral(
        "delete from ICBal_Entry where (FYear, FPeriod) > (2026, 1);"
        "delete from ICBal where (FYear, FPeriod) > (2026, 1);"
        "delete from t_icitem_cost;"
        "select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1');"
        "delete from bare_entry where (FYear, FPeriod) > (2026, 1);"
        "delete from bare_bal where (FYear, FPeriod) > (2026, 1);"
        "delete from bare_cost; delete from bare_salecost;"
        "analyze ICBal; analyze ICBal_Entry; analyze bare_bal; analyze bare_entry;"));
}

QStringList rowsOf(const QString &sql)
{
    Recordset rs;
    rs.Open(sql, *g_server->cn, {}, LockType::ReadOnly);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.value(0).toString();
    out.sort();
    return out;
}

// Row by row; on a difference the first rows found on one side only.
bool sameRows()
{
    const QStringList system = rowsOf(kSystemRows), bare = rowsOf(kBareRows);
    if (system == bare && !system.isEmpty()) {
        std::printf("%lld rows agree (costs, balances by store and by colour and size, sale costs, product costs)\n",
                    static_cast<long long>(system.size()));
        return true;
    }
    std::fprintf(stderr, "the close and the bare computation disagree: %lld against %lld rows\n",
                 static_cast<long long>(system.size()), static_cast<long long>(bare.size()));
    std::vector<QString> onlySystem, onlyBare;
    std::set_difference(system.begin(), system.end(), bare.begin(), bare.end(), std::back_inserter(onlySystem));
    std::set_difference(bare.begin(), bare.end(), system.begin(), system.end(), std::back_inserter(onlyBare));
    std::fprintf(stderr, "%zu rows only from the close, %zu only from the bare computation\n", onlySystem.size(),
                 onlyBare.size());
    for (size_t i = 0; i < std::min<size_t>(onlySystem.size(), 15); ++i)
        std::fprintf(stderr, "  close: %s\n", qPrintable(onlySystem[i]));
    for (size_t i = 0; i < std::min<size_t>(onlyBare.size(), 15); ++i)
        std::fprintf(stderr, "  bare:  %s\n", qPrintable(onlyBare[i]));
    return false;
}

// The statistics of the balance tables brought up to date, as the server's
// autovacuum does within the month between two closes.
void settleStatistics()
{
    g_server->cn->Execute(
        QStringLiteral("analyze ICBal; analyze ICBal_Entry; analyze bare_bal; analyze bare_entry; analyze bare_cost"));
}

// Each side closes the year from January, each month timed; with `settled`
// the statistics are brought up to date after each month, outside the
// timing. The results are compared again afterwards.
bool timeYear(bool settled, std::vector<double> &system, std::vector<double> &bare)
{
    reopenYear();
    system.assign(12, 0);
    bare.assign(12, 0);
    QElapsedTimer t;
    for (int m = 1; m <= 12; ++m) {
        t.start();
        closeThroughSystem(m);
        system[size_t(m - 1)] = t.nsecsElapsed() / 1e6;
        if (settled) settleStatistics();
    }
    for (int m = 1; m <= 12; ++m) {
        t.start();
        closeBare(m);
        bare[size_t(m - 1)] = t.nsecsElapsed() / 1e6;
        if (settled) settleStatistics();
    }
    return sameRows();
}

void printYear(const char *title, const std::vector<double> &system, const std::vector<double> &bare)
{
    std::printf("\n%s\nmonth   close (ms)   bare (ms)   ratio\n", title);
    double totalSystem = 0, totalBare = 0;
    for (int m = 1; m <= 12; ++m) {
        const double s = system[size_t(m - 1)], b = bare[size_t(m - 1)];
        totalSystem += s;
        totalBare += b;
        std::printf("%5d %12.1f %11.1f %6.2fx\n", m, s, b, s / b);
    }
    std::printf("year  %12.1f %11.1f %6.2fx\n", totalSystem, totalBare, totalSystem / totalBare);
}

// ZQ_BENCH_EXPLAIN=1: January and February closed once more, back to back,
// with the server timing every function and logging the plan of every
// statement inside them that takes over a second; both printed.
void explainClose()
{
    if (!qEnvironmentVariableIsSet("ZQ_BENCH_EXPLAIN")) return;
    reopenYear();
    QFile log(g_server->dir.path() + QStringLiteral("/pg/server.log"));
    const qint64 from = log.size();
    Connection &cn = *g_server->cn;
    // The account set's own role may not reset statistics nor load the
    // module; the server's superuser does, then hands back.
    cn.Execute(QStringLiteral("set role postgres; select pg_stat_reset(); set track_functions = 'all'; "
                              "load 'auto_explain'; set auto_explain.log_min_duration = 1000; "
                              "set auto_explain.log_analyze = on; set auto_explain.log_nested_statements = on; "
                              "reset role"));
    for (int m = 1; m <= 2; ++m) cn.Execute(QStringLiteral("select sp_ClosePeriod()"));
    cn.Execute(QStringLiteral("select pg_stat_force_next_flush()"));
    cn.Execute(QStringLiteral("reset all"));
    Recordset rs;
    rs.Open(QStringLiteral("select funcname, calls, round(total_time)::bigint, round(self_time)::bigint "
                           "from pg_stat_user_functions order by total_time desc limit 15"),
            cn, {}, LockType::ReadOnly);
    std::printf("\nwhere the time of closing January and February goes (ms): function, calls, total, own\n");
    for (; !rs.Eof(); rs.MoveNext())
        std::printf("  %-28s %6lld %9lld %9lld\n", qPrintable(rs.value(0).toString()), rs.value(1).toLongLong(),
                    rs.value(2).toLongLong(), rs.value(3).toLongLong());
    if (log.open(QIODevice::ReadOnly) && log.seek(from))
        std::printf("\nplans over a second:\n%s\n", log.readAll().constData());
}

// ---------------------------------------------------------------- the close beside busy tills

constexpr int kTills = 8;
// How long the tills sell at most in one round: well past any close here,
// so a close that waits for them to stop shows as such.
constexpr int kTillSeconds = 30;
constexpr int kTillRounds = 3;

// A counter sale of three lines of the open month's last day, as the sale
// grid hands it over.
RecordsetPtr tillLines(int till, int sale)
{
    auto rs = zqbench::emptySaleLines();
    for (int l = 0; l < 3; ++l) {
        const int item = 1 + (till * 997 + sale * 31 + l * 7) % kProducts;
        rs->AddNew();
        rs->setValue("FItemID", item);
        rs->setValue("FSizeID", item % 20 == 0 ? 0 : 100100 + (item % 10) * 10 + 1);
        rs->setValue("FColor", QStringLiteral("C%1").arg(item % 3));
        rs->setValue("FQty", zq::Currency(1).toVariant());
        for (const char *name : {"FPrice", "FAmount", "FRetailPrice", "FRetailAmount"})
            rs->setValue(name, zq::Currency(100).toVariant());
        rs->setValue("FZkRate", zq::Currency(100).toVariant());
        rs->setValue("FUnitCost", zq::Currency(40).toVariant());
        for (const char *name : {"FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"}) rs->setValue(name, 0);
        rs->Update();
    }
    rs->MoveFirst();
    return rs;
}

// Eight tills ringing sales back to back, no pause between them, into the
// open month until it is closed to them ("…已经结帐…"; each till stops at
// its first such refusal) or kTillSeconds pass.
class BusyTills {
public:
    explicit BusyTills(const QDate &day)
    {
        for (int t = 0; t < kTills; ++t)
            m_threads.emplace_back([this, t, day] {
                zq::billdata::PosData pos;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kTillSeconds);
                for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
                    RecordsetPtr lines = tillLines(t, n);
                    try {
                        pos.SaveData(1 + t % kStores, day, lines, zq::Currency(300), zq::Currency(300), {}, {}, {}, {},
                                     QStringLiteral("早班"), {}, 0, 1, zq::Currency(300), {}, {}, RecordsetPtr(), {},
                                     false, {}, {}, {}, QStringLiteral("%1").arg(t + 1, 3, 10, QLatin1Char('0')), 0,
                                     {});
                        ++m_saved;
                    } catch (const zq::Error &e) {
                        const std::lock_guard<std::mutex> lock(m_mutex);
                        if (e.description().contains(QStringLiteral("已经结帐"))) ++m_refused;
                        else m_failures << e.description();
                        break;
                    }
                }
                ++m_ended;
            });
    }
    ~BusyTills() { join(); }
    // Until the tills are past their first sales (or all stopped).
    void waitUntilBusy() const
    {
        while (m_saved < 4 * kTills && m_ended < kTills) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int saved() const { return m_saved; }
    void join()
    {
        for (std::thread &t : m_threads)
            if (t.joinable()) t.join();
    }
    int refused() const { return m_refused; }
    const QStringList &failures() const { return m_failures; }

private:
    std::vector<std::thread> m_threads;
    std::atomic<int> m_saved{0}, m_ended{0};
    int m_refused = 0;
    QStringList m_failures;
    std::mutex m_mutex;
};

// January closed alone and beside eight busy tills, by turns, kTillRounds
// times each (reopened after each close); the median of each side. False
// when a till failed otherwise than told the month is closed, or was not
// told so.
bool timeCloseBesideTills(double &beside, double &alone)
{
    reopenYear();
    zq::billdata::SetConnString(g_server->connString);
    std::vector<double> besideMs, aloneMs;
    QElapsedTimer t;
    bool ok = true;
    std::printf("\nJanuary closed alone and beside %d tills selling back to back into it:\n", kTills);
    for (int round = 0; round < kTillRounds; ++round) {
        t.start();
        closeThroughSystem(1);
        aloneMs.push_back(t.nsecsElapsed() / 1e6);
        g_server->cn->Execute(QStringLiteral("select sp_UnClosePeriod()"));

        BusyTills tills(monthStart(2).addDays(-1));
        tills.waitUntilBusy();
        // Their pace before the close is asked: a second of sales.
        const int started = tills.saved();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int before = tills.saved();
        t.start();
        closeThroughSystem(1);
        besideMs.push_back(t.nsecsElapsed() / 1e6);
        const int during = tills.saved() - before;
        tills.join();
        std::printf("  round %d: alone %.0f ms, beside the tills %.0f ms (the tills at %d sales a second before it; "
                    "%d sales saved meanwhile; %d tills then told the month is closed)\n",
                    round + 1, aloneMs.back(), besideMs.back(), before - started, during, tills.refused());
        for (const QString &f : tills.failures()) std::fprintf(stderr, "  a till failed: %s\n", qPrintable(f));
        if (!tills.failures().isEmpty() || tills.refused() != kTills) ok = false;
        g_server->cn->Execute(QStringLiteral("select sp_UnClosePeriod()"));
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    beside = median(besideMs);
    alone = median(aloneMs);
    return ok;
}

// ---------------------------------------------------------------- a month filled by busy tills

const QString kLentRefusal = QStringLiteral("对不起，引用的借出单或会员订单行已没有足够的未结数量！");
// What a save is told when the close holds the month longer than it waits.
const QString kMonthHeldRefusal = QStringLiteral("正在月底结帐");

// A piece of goods lent out that a till's sale may pick up.
struct LentPiece {
    int inter, entry, item, size;
    QString color;
};

// What the tills ring besides plain three-line sales: one sale in eight
// picks up a piece lent out of the till's store, and every
// `receiptEvery`-th save is a 20-line purchase receipt into the store.
struct TillMix {
    std::vector<std::vector<LentPiece>> lentByStore;   // by store - 1; empty: none
    int receiptEvery = 0;                              // 0: no receipts
};

// A 20-line purchase receipt of products without sizes (so the save writes
// each line's one row itself), as the receipt window hands it over.
std::pair<RecordsetPtr, RecordsetPtr> receiptLines(int till, int n, zq::Currency &sumQty, zq::Currency &sumAmount)
{
    auto receipt = zqbench::emptyReceiptLines();
    auto &lines = receipt.first;
    auto &cells = receipt.second;
    for (int e = 0; e < 20; ++e) {
        const int item = 20 * (1 + (till * 31 + n * 7 + e * 13) % (kProducts / 20));
        const zq::Currency qty(1 + (n + e) % 4), price = zq::Currency::fromString(QStringLiteral("41.5"));
        zqbench::addReceiptLine(*lines, e, item, qty, price, sumQty, sumAmount);
    }
    lines->MoveFirst();
    return {lines, cells};
}

// Eight tills ringing sales dated `day` back to back until stopped, told
// the month is closed, or `seconds` pass; every save's start and end kept,
// and every save told the close held the month. A lent piece sold out
// at another till is sold again without it, as the cashier would.
class TimedTills {
public:
    using Clock = std::chrono::steady_clock;
    struct Save {
        Clock::time_point from, to;
        bool saved;
    };
    TimedTills(const QDate &day, int seconds, TillMix mix = {}) : m_mix(std::move(mix))
    {
        for (int t = 0; t < kTills; ++t)
            m_threads.emplace_back([this, t, day, seconds] {
                zq::billdata::PosData pos;
                zq::billdata::PurRkd purchase;
                purchase.Init(g_server->connString, day.year(), day.month());
                const int store = 1 + t % kStores;
                const std::vector<LentPiece> *lent =
                    m_mix.lentByStore.empty() ? nullptr : &m_mix.lentByStore[size_t(store - 1)];
                const auto until = Clock::now() + std::chrono::seconds(seconds);
                for (int n = 0; !m_stop && Clock::now() < until; ++n) {
                    const int ring = n + 100000 * m_round;
                    // The tills' receipts fall apart from one another.
                    const bool receipt = m_mix.receiptEvery > 0
                                         && (n + 5 * t) % m_mix.receiptEvery == m_mix.receiptEvery - 1;
                    const LentPiece *piece =
                        !receipt && lent && !lent->empty() && ring % 8 == 0 ? &(*lent)[size_t(ring / 8) % lent->size()]
                                                                           : nullptr;
                    const auto from = Clock::now();
                    bool closed = false;
                    for (int attempt = 0; attempt < 2; ++attempt) {
                        try {
                            if (receipt) {
                                zq::Currency sumQty, sumAmount;
                                auto [lines, cells] = receiptLines(t, ring, sumQty, sumAmount);
                                QString billNo;
                                int id = 0;
                                if (!purchase.SaveData(112, day, billNo, store, 1, 0, {}, 1, 0, id, lines, sumQty,
                                                       sumAmount, cells))
                                    throw zq::Error(zq::err::DataLayer, QStringLiteral("the receipt's save returned false"));
                                ++m_receipts;
                            } else {
                                RecordsetPtr lines = tillLines(t, ring);
                                if (piece) {
                                    lines->MoveLast();
                                    lines->setValue("FItemID", piece->item);
                                    lines->setValue("FSizeID", piece->size);
                                    lines->setValue("FColor", piece->color);
                                    lines->setValue("FRefInterID", piece->inter);
                                    lines->setValue("FRefEntryID", piece->entry);
                                    lines->setValue("FRefTranType", 27);
                                    lines->Update();
                                    lines->MoveFirst();
                                }
                                pos.SaveData(store, day, lines, zq::Currency(300), zq::Currency(300), {}, {}, {}, {},
                                             QStringLiteral("早班"), {}, 0, 1, zq::Currency(300), {}, {},
                                             RecordsetPtr(), {}, false, {}, {}, {},
                                             QStringLiteral("%1").arg(t + 1, 3, 10, QLatin1Char('0')), 0, {});
                                if (piece) ++m_lentSold;
                            }
                            ++m_saved;
                        } catch (const zq::Error &e) {
                            const std::lock_guard<std::mutex> lock(m_mutex);
                            if (e.description().contains(QStringLiteral("已经结帐"))) {
                                closed = true;
                            } else if (piece && attempt == 0 && e.description() == kLentRefusal) {
                                ++m_lentRefused;
                                piece = nullptr;
                                continue;
                            } else if (e.description().contains(kMonthHeldRefusal)) {
                                m_heldRefusals.push_back({from, Clock::now(), false});
                            } else {
                                m_failures << (receipt ? QStringLiteral("a receipt: ") : QStringLiteral("a sale: "))
                                                  + e.description();
                            }
                        }
                        break;
                    }
                    {
                        const std::lock_guard<std::mutex> lock(m_mutex);
                        m_saves.push_back({from, Clock::now(), !closed});
                    }
                    if (closed) break;
                }
            });
    }
    ~TimedTills() { join(); }
    void waitUntilBusy() const
    {
        while (m_saved < 4 * kTills) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void stop()
    {
        m_stop = true;
        join();
    }
    void join()
    {
        for (std::thread &t : m_threads)
            if (t.joinable()) t.join();
    }
    int saved() const { return m_saved; }
    int receipts() const { return m_receipts; }
    int lentSold() const { return m_lentSold; }
    int lentRefused() const { return m_lentRefused; }
    // The saves told the close held the month (their start and end).
    const std::vector<Save> &heldRefusals() const { return m_heldRefusals; }
    const QStringList &failures() const { return m_failures; }
    // The longest save that was under way at any time from `from` to `to`.
    double slowestDuring(Clock::time_point from, Clock::time_point to) const
    {
        double slowest = 0;
        for (const Save &s : m_saves)
            if (s.to >= from && s.from <= to)
                slowest = std::max(slowest, std::chrono::duration<double, std::milli>(s.to - s.from).count());
        return slowest;
    }
    static inline int m_round = 0;

private:
    TillMix m_mix;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_saved{0}, m_receipts{0}, m_lentSold{0}, m_lentRefused{0};
    std::vector<Save> m_saves, m_heldRefusals;
    QStringList m_failures;
    std::mutex m_mutex;
};

// The month's lock sampled from a connection of its own while it lives.
struct ExclusiveHold : zqbench::ExclusiveHold {
    using Clock = TimedTills::Clock;
    ExclusiveHold() : zqbench::ExclusiveHold(g_server->connString) {}
};

// A save waits 3 s for the month before it is told the close holds it; the
// close must have held it for nearly all of that (the samples a
// millisecond or two apart, the save's own round trips around the wait).
constexpr double kHeldWaitMs = 3000, kHeldSlackMs = 400;

struct BusyClose {
    double closeMs = 0, heldMs = 0, slowestSaveMs = 0;
    int toldLater = 0, saved = 0, receipts = 0, lentSold = 0, lentRefused = 0;
    QStringList failures;
};

// `side` (the close, or the bare costing) timed beside eight tills selling
// into the open month's last day with `mix`; every save told the month was
// held checked against the time the month was held exclusively meanwhile.
BusyClose besideTimedTills(int month, const TillMix &mix, const std::function<void()> &side)
{
    BusyClose r;
    ++TimedTills::m_round;
    TimedTills tills(monthStart(month + 1).addDays(-1), 120, mix);
    tills.waitUntilBusy();
    ExclusiveHold hold;
    const auto from = TimedTills::Clock::now();
    QElapsedTimer t;
    t.start();
    side();
    r.closeMs = t.nsecsElapsed() / 1e6;
    const auto to = TimedTills::Clock::now();
    // A close has told them the month is closed; beside the bare side
    // they are stopped.
    tills.stop();
    r.heldMs = hold.stop();
    r.slowestSaveMs = tills.slowestDuring(from, to);
    r.toldLater = int(tills.heldRefusals().size());
    r.saved = tills.saved();
    r.receipts = tills.receipts();
    r.lentSold = tills.lentSold();
    r.lentRefused = tills.lentRefused();
    r.failures = tills.failures();
    for (const TimedTills::Save &s : tills.heldRefusals()) {
        const double waited = std::chrono::duration<double, std::milli>(s.to - s.from).count();
        const double held = hold.heldDuring(s.from, s.to);
        if (held < std::min(waited, kHeldWaitMs) - kHeldSlackMs)
            r.failures << QStringLiteral("a save was told the close held the month after %1 ms, the month held "
                                         "exclusively %2 ms of them")
                              .arg(waited, 0, 'f', 0)
                              .arg(held, 0, 'f', 0);
    }
    return r;
}

BusyClose closeBesideTimedTills(int month, const TillMix &mix = {})
{
    return besideTimedTills(month, mix, [month] { closeThroughSystem(month); });
}

constexpr int kFillSeconds = 20;
const char *const kBillTables[] = {"ICStockBill", "ICStockBillEntry", "ICStockBillEntry_1"};

// The bare costing of January 2027 as a careful engineer would write it
// (the balances it carries follow, costBare):
// each product's weighted average cost over the month (its opening value
// and receipts over its opening quantity and receipts, where that is above
// 0), written to the month's issue lines, its sales' totals and the
// products' average cost where they differ, in one transaction of four
// set-based statements, after the lock every costing of the set takes so
// that two never write the same lines at once (the receipts' costing runs
// beside it).
const char *const kBareCosting[] = {
    "select pg_advisory_xact_lock(hashtext('zq_costing'))",
    R"SQL(
delete from bare_cost where FYear = 2027 and FPeriod = 1;
insert into bare_cost (FYear, FPeriod, FItemID, FPrice)
select 2027, 1, s.it, round(sum(s.v) / sum(s.q), 4)
from (select b.FItemID as it, b.FBegQty as q, b.FBegBal as v from ICBal b where b.FYear = 2027 and b.FPeriod = 1
      union all
      select l.FItemID, case when h.FTranType = 114 then -l.FQty else l.FQty end,
             case when h.FTranType = 114 then -l.FAmount else l.FAmount end
      from ICStockBill h join ICStockBillEntry l on l.FInterID = h.FInterID
      where h.FYear = 2027 and h.FPeriod = 1 and coalesce(h.FDeleted, 0) = 0 and h.FTranType in (112, 114, 115)) s
group by s.it
having sum(s.q) > 0
)SQL",
    R"SQL(
update ICStockBillEntry l set FUnitCost = c.FPrice, FCost = round(l.FQty * c.FPrice, 4)
from ICStockBill h, bare_cost c
where h.FInterID = l.FInterID and h.FYear = 2027 and h.FPeriod = 1 and coalesce(h.FDeleted, 0) = 0
  and h.FTranType in (99, 125, 27, 31) and c.FYear = 2027 and c.FPeriod = 1 and c.FItemID = l.FItemID
  and (l.FUnitCost is distinct from c.FPrice or l.FCost is distinct from round(l.FQty * c.FPrice, 4))
)SQL",
    R"SQL(
update ICStockBill h set FSumCost = s.cost, FSumProfit = h.FSumAmount - s.cost
from (select l.FInterID, sum(l.FCost) as cost from ICStockBill b join ICStockBillEntry l on l.FInterID = b.FInterID
      where b.FYear = 2027 and b.FPeriod = 1 and b.FTranType = 99 and coalesce(b.FDeleted, 0) = 0
      group by l.FInterID) s
where h.FInterID = s.FInterID and h.FSumCost is distinct from s.cost
)SQL",
    R"SQL(
update t_ICItem i set FPjCost = c.FPrice from bare_cost c
where c.FYear = 2027 and c.FPeriod = 1 and c.FItemID = i.FItemID and i.FPjCost is distinct from c.FPrice
)SQL"};

// The rest of what the close does with the month, bare: February 2027's
// opening balances by store and product at book value and by colour and
// size, written into the bare side's tables from January's opening (as the
// close wrote it) and the month's bills, the goods lent out among the
// issues, as the year's bare months write them.
QString bareBusyBalances(const char *statement)
{
    QString sql = QString::fromLatin1(statement);
    sql.replace(QStringLiteral("from bare_bal b where"), QStringLiteral("from ICBal b where"))
        .replace(QStringLiteral("from bare_entry e where"), QStringLiteral("from ICBal_Entry e where"))
        .replace(QStringLiteral("(99, 'O', -1)"), QStringLiteral("(99, 'O', -1), (27, 'O', -1)"))
        .replace(QStringLiteral("%NY"), QStringLiteral("2027"))
        .replace(QStringLiteral("%NM"), QStringLiteral("2"))
        .replace(QStringLiteral("%Y"), QStringLiteral("2027"))
        .replace(QStringLiteral("%M"), QStringLiteral("1"))
        .replace(QStringLiteral("%FROM"), QStringLiteral("2027-01-01"))
        .replace(QStringLiteral("%END"), QStringLiteral("2027-01-31"));
    return sql;
}

void costBare()
{
    Connection &cn = *g_server->cn;
    {
        Transaction t(cn);
        for (const char *statement : kBareCosting) cn.Execute(QString::fromLatin1(statement));
        t.commit();
    }
    Transaction t(cn);
    cn.Execute(QStringLiteral("delete from bare_bal where FYear = 2027 and FPeriod = 2; "
                              "delete from bare_entry where FYear = 2027 and FPeriod = 2"));
    // kBareMonth's balances by store and product, then by colour and size.
    cn.Execute(bareBusyBalances(kBareMonth[1]));
    cn.Execute(bareBusyBalances(kBareMonth[2]));
    t.commit();
}

// Goods lent out in January 2027: 20 bills of 4 lines of 3 pieces out of
// each store, the lines' colour and size as the tills sell them.
TillMix lentAndReceipts()
{
    Connection &cn = *g_server->cn;
    cn.Execute(QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FOutStockID, FBillerID, FDeleted) "
        "select 960000 + i, 27, date '2027-01-05', 2027, 1, 'L' || i, 1 + i % %1, 1, 0 from generate_series(1, 80) i;"
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FSaleQty, "
        "FRtnQty) select h.FInterID, e, 1 + (h.FInterID * 41 + e * 577) % %2, 'k' || e, 3, 100, 300, 40, 0, 0 "
        "from ICStockBill h, generate_series(0, 3) e where h.FInterID between 960001 and 960080;"
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FColorEntryID, FQty) "
        "select l.FInterID, l.FItemID, l.FRowKey, 'C' || l.FItemID % 3, "
        "case when l.FItemID % 20 = 0 then 0 else 100100 + (l.FItemID % 10) * 10 + 1 end, 1, l.FQty "
        "from ICStockBillEntry l where l.FInterID between 960001 and 960080")
                   .arg(kStores)
                   .arg(kProducts));
    TillMix mix;
    mix.receiptEvery = 40;
    mix.lentByStore.resize(kStores);
    Recordset rs;
    rs.Open(QStringLiteral("select h.FOutStockID, l.FInterID, l.FEntryID, l.FItemID, d.FSizeID, d.FColor "
                           "from ICStockBill h join ICStockBillEntry l on l.FInterID = h.FInterID "
                           "join ICStockBillEntry_1 d on d.FInterID = l.FInterID and d.FRowKey = l.FRowKey "
                           "where h.FTranType = 27 and h.FInterID between 960001 and 960080 order by 2, 3"),
            cn, {}, LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        mix.lentByStore[size_t(rs.value(0).toInt() - 1)].push_back({rs.value(1).toInt(), rs.value(2).toInt(),
                                                                     rs.value(3).toInt(), rs.value(4).toInt(),
                                                                     rs.value(5).toString()});
    return mix;
}

// The year closed, so January 2027 is open, a month the statistics have
// never seen; goods are lent out in it, eight tills fill it for
// kFillSeconds (plain sales, sales of lent pieces, a purchase receipt every
// 40th save) and a back office's 300 purchases of 20 lines land in it,
// and nothing analyses the bill tables after (autovacuum kept off them, as
// a store's large tables keep it away for weeks). Then, beside the same
// tills, the bare costing of the month, and (its costs put back as the
// tills left them, the dead rows vacuumed but nothing analysed) the month
// closed through the window's call. True when no till failed filling the
// month; a side's `failures`: a till failed beside it, or a save was told
// the month was held while it was not.
bool timeStaleClose(BusyClose &stale, BusyClose &bare)
{
    reopenYear();
    for (int m = 1; m <= 12; ++m) closeThroughSystem(m);
    Connection &cn = *g_server->cn;
    for (const char *table : kBillTables) {
        cn.Execute(QStringLiteral("analyze %1").arg(QLatin1String(table)));
        cn.Execute(QStringLiteral("alter table %1 set (autovacuum_enabled = off)").arg(QLatin1String(table)));
    }
    zq::billdata::SetConnString(g_server->connString);
    const TillMix mix = lentAndReceipts();
    QStringList fillFailures;
    {
        TimedTills fill(QDate(kYear + 1, 1, 20), kFillSeconds, mix);
        fill.join();
        std::printf("\nJanuary %d filled by %d tills in %d s: %d saves (%d purchase receipts, %d lent pieces sold, "
                    "%d sold out at another till first)\n",
                    kYear + 1, kTills, kFillSeconds, fill.saved(), fill.receipts(), fill.lentSold(),
                    fill.lentRefused());
        fillFailures = fill.failures();
        if (!fill.heldRefusals().empty())
            fillFailures << QStringLiteral("%1 saves were told the close held the month while nothing closed it")
                                .arg(fill.heldRefusals().size());
    }
    cn.Execute(QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOrgaID, FDeleted) "
        "select 900000 + i, 112, date '2027-01-01' + i % 28, 2027, 1, 'J' || i, 1 + i % %1, 1, 0 "
        "from generate_series(1, 300) i;"
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
        "select h.FInterID, e, 1 + (h.FInterID * 53 + e * 17) % %2, 'k' || e, 5, 41, 205 "
        "from ICStockBill h, generate_series(0, 19) e where h.FInterID between 900001 and 900300;"
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
        "select l.FInterID, l.FItemID, l.FRowKey, 'C' || l.FItemID % 3, "
        "case when l.FItemID % 20 = 0 then 0 else 100100 + (l.FItemID % 10) * 10 + 1 end, l.FQty "
        "from ICStockBillEntry l where l.FInterID between 900001 and 900300")
                   .arg(kStores)
                   .arg(kProducts));
    // The statistics server hears of the fill's last rows within a second.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The costs as the tills left them, so that the close costs the month
    // from the same start as the bare costing.
    cn.Execute(QStringLiteral(
        "create table bench_linecost as select e.FInterID, e.FEntryID, e.FUnitCost, e.FCost from ICStockBillEntry e "
        "join ICStockBill h on h.FInterID = e.FInterID where h.FYear = 2027 and h.FPeriod = 1;"
        "create table bench_billcost as select FInterID, FSumCost, FSumProfit from ICStockBill "
        "where FYear = 2027 and FPeriod = 1;"
        "create table bench_itemcost as select FItemID, FPjCost from t_ICItem"));
    bare = besideTimedTills(13, mix, costBare);
    cn.Execute(QStringLiteral(
        "update ICStockBillEntry e set FUnitCost = c.FUnitCost, FCost = c.FCost from bench_linecost c "
        "where e.FInterID = c.FInterID and e.FEntryID = c.FEntryID "
        "and (e.FUnitCost, e.FCost) is distinct from (c.FUnitCost, c.FCost);"
        "update ICStockBill h set FSumCost = c.FSumCost, FSumProfit = c.FSumProfit from bench_billcost c "
        "where h.FInterID = c.FInterID and (h.FSumCost, h.FSumProfit) is distinct from (c.FSumCost, c.FSumProfit);"
        "update t_ICItem i set FPjCost = c.FPjCost from bench_itemcost c where i.FItemID = c.FItemID "
        "and i.FPjCost is distinct from c.FPjCost;"
        "drop table bench_linecost, bench_billcost, bench_itemcost"));
    // The rows written back leave dead copies, which a busy month's tables
    // would not have: vacuumed, their statistics left as they were.
    for (const char *table : {"ICStockBill", "ICStockBillEntry", "ICStockBillEntry_1", "t_ICItem"})
        cn.Execute(QStringLiteral("vacuum %1").arg(QLatin1String(table)));
    // ZQ_BENCH_EXPLAIN=1: the close run on this benchmark's own connection
    // (the window's call takes one from the pool, which a setting made now
    // would not reach) with its functions timed and the plans of its
    // statements over 200 ms logged; both printed after it.
    const bool explain = qEnvironmentVariableIsSet("ZQ_BENCH_EXPLAIN");
    QFile log(g_server->dir.path() + QStringLiteral("/pg/server.log"));
    const qint64 logFrom = log.size();
    if (explain)
        cn.Execute(QStringLiteral("set role postgres; select pg_stat_reset(); set track_functions = 'all'; "
                                  "load 'auto_explain'; set auto_explain.log_min_duration = 200; "
                                  "set auto_explain.log_nested_statements = on; reset role"));
    stale = explain ? besideTimedTills(13, mix,
                                       [&] {
                                           cn.Execute(QStringLiteral("call zq_PrepareClose()"));
                                           cn.Execute(QStringLiteral("select sp_ClosePeriod()"));
                                       })
                    : closeBesideTimedTills(13, mix);
    if (explain) {
        cn.Execute(QStringLiteral("select pg_stat_force_next_flush()"));
        cn.Execute(QStringLiteral("reset all"));
        // The statistics flushed and the plans written by then.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Recordset rs;
        rs.Open(QStringLiteral("select funcname, calls, round(total_time)::bigint, round(self_time)::bigint "
                               "from pg_stat_user_functions order by total_time desc limit 25"),
                cn, {}, LockType::ReadOnly);
        std::printf("\nwhere the time of the busy month's close goes (ms): function, calls, total, own\n");
        for (; !rs.Eof(); rs.MoveNext())
            std::printf("  %-28s %6lld %9lld %9lld\n", qPrintable(rs.value(0).toString()), rs.value(1).toLongLong(),
                        rs.value(2).toLongLong(), rs.value(3).toLongLong());
        if (log.open(QIODevice::ReadOnly) && log.seek(logFrom))
            std::printf("\nits statements over 200 ms:\n%s\n", log.readAll().constData());
    }
    cn.Execute(QStringLiteral("select sp_UnClosePeriod()"));
    for (const QString &f : fillFailures) std::fprintf(stderr, "  a till failed while filling the month: %s\n", qPrintable(f));
    // Each side's failures are its own (the caller judges the pairs by
    // them): false only when the month could not be filled.
    for (const auto &[name, c] : {std::pair{"the close", &stale}, std::pair{"the bare costing", &bare}})
        for (const QString &f : c->failures)
            std::fprintf(stderr, "  a till failed beside %s: %s\n", name, qPrintable(f));
    return fillFailures.isEmpty();
}

// ---------------------------------------------------------------- a receipt removed beside the tills

constexpr int kReceiptSeconds = 6;
constexpr int kMonthSales = 10000;

// Sales a second of eight tills selling for kReceiptSeconds into January
// 2027 (topped up to kMonthSales sales), alone and while a back office
// blanks a 50-line purchase receipt of the products they sell out and
// restores it, again and again; kTillRounds rounds by turns, the medians.
// False when a till or the back office failed.
bool timeReceiptRemoval(double &alone, double &beside, int &removals)
{
    Connection &cn = *g_server->cn;
    const int have = cn.OpenRecordset(QStringLiteral("select count(*) from ICStockBill where FTranType = 99 "
                                                     "and FYear = 2027 and FPeriod = 1"))
                         ->value(0)
                         .toInt();
    if (have < kMonthSales)
        cn.Execute(QStringLiteral(
            "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FOutStockID, FDeleted) "
            "select 1000000 + i, 99, date '2027-01-01' + i % 28, 2027, 1, 'X' || i, 1 + i % %1, 0 "
            "from generate_series(1, %2) i;"
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost) "
            "select h.FInterID, e, 1 + (h.FInterID * 29 + e * 7) % %3, 'k' || e, 1, 100, 100, 40 "
            "from ICStockBill h, generate_series(0, 2) e where h.FInterID > 1000000;"
            "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
            "select l.FInterID, l.FItemID, l.FRowKey, 'C' || l.FItemID % 3, "
            "case when l.FItemID % 20 = 0 then 0 else 100100 + (l.FItemID % 10) * 10 + 1 end, l.FQty "
            "from ICStockBillEntry l where l.FInterID > 1000000;"
            "analyze ICStockBill; analyze ICStockBillEntry; analyze ICStockBillEntry_1")
                       .arg(kStores)
                       .arg(kMonthSales - have)
                       .arg(kProducts));
    // The receipt: 50 lines of products the tills sell.
    cn.Execute(QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOrgaID, FDeleted) "
        "values (950000, 112, '2027-01-10', 2027, 1, 'R950000', 1, 1, 0);"
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
        "select 950000, e, 1 + (e * 997 + (e / 8) * 31) % %1, 'k' || e, 10, 45, 450 from generate_series(1, 50) e;"
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
        "select l.FInterID, l.FItemID, l.FRowKey, 'C' || l.FItemID % 3, "
        "case when l.FItemID % 20 = 0 then 0 else 100100 + (l.FItemID % 10) * 10 + 1 end, l.FQty "
        "from ICStockBillEntry l where l.FInterID = 950000")
                   .arg(kProducts));
    cn.Execute(QStringLiteral("select sp_CacuCost()"));
    const auto pace = [](const std::function<void()> &beside) {
        ++TimedTills::m_round;
        TimedTills tills(QDate(kYear + 1, 1, 25), 600);
        tills.waitUntilBusy();
        const int before = tills.saved();
        QElapsedTimer t;
        t.start();
        if (beside) beside();
        else std::this_thread::sleep_for(std::chrono::seconds(kReceiptSeconds));
        const double rate = (tills.saved() - before) / (t.nsecsElapsed() / 1e9);
        tills.stop();
        return std::make_pair(rate, tills.failures());
    };
    QString officeFailure;
    QStringList failures;
    removals = 0;
    const auto removeAndRestore = [&] {
        zq::billdata::PurRkd purchase;
        purchase.Init(g_server->connString, kYear + 1, 1);
        QElapsedTimer t;
        t.start();
        try {
            while (t.elapsed() < kReceiptSeconds * 1000) {
                purchase.DeleteBill(112, 950000, true);
                purchase.UnblankOut(950000);
                removals += 2;
            }
        } catch (const zq::Error &e) {
            officeFailure = e.description();
        }
    };
    // By turns, so that the machine's load falls on both sides alike.
    std::vector<double> aloneRates, besideRates;
    for (int round = 0; round < kTillRounds && officeFailure.isEmpty(); ++round) {
        const auto [a, fa] = pace({});
        const auto [b, fb] = pace(removeAndRestore);
        aloneRates.push_back(a);
        besideRates.push_back(b);
        failures += fa + fb;
        std::printf("  round %d: %.0f sales/s alone, %.0f beside the receipt\n", round + 1, a, b);
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    alone = median(aloneRates);
    beside = median(besideRates);
    for (const QString &f : failures) std::fprintf(stderr, "  a till failed: %s\n", qPrintable(f));
    if (!officeFailure.isEmpty()) std::fprintf(stderr, "  the receipt's removal failed: %s\n", qPrintable(officeFailure));
    return failures.isEmpty() && officeFailure.isEmpty();
}

const char *const kSettledPair = "the year closed month by month / bare computation, statistics settled";
const char *const kBackToBackPair = "the year closed month by month / bare computation, back to back";
const char *const kBesideTillsPair = "January closed beside eight tills selling back to back / closed alone";
const char *const kBesideTillsTarget = "within 3x";
const char *const kStalePair =
    "a month filled by eight tills (lent pieces, receipts) closed beside them, unanalysed / its bare costing and "
    "balances beside them";
const char *const kStaleSavePair = "the tills' slowest save during that close / 3 s";
const char *const kBigHoldPair = "the month held exclusively by the close of a month of 200 000 sale lines / 3 s";
const char *const kBigAlonePair = "that close's exclusive hold / the close unprepared's (sp_ClosePeriod alone)";
const char *const kReceiptPair = "eight tills alone / beside a receipt removed and restored, sales/s, 10 000 sales";

// ---------------------------------------------------------------- a big month's hold

constexpr int kBigBills = 10000;
constexpr int kBigLinesPerBill = 20;

// The open month filled with kBigBills counter sales of kBigLinesPerBill
// lines (one colour-size row each) over every store and product, and 200
// purchases moving every product's average, the statistics as autovacuum
// leaves them (not analysed); then closed as the window closes it with the
// month's lock sampled, and, reopened with the lines' costs put back,
// closed by sp_ClosePeriod alone the same way. Both exclusive holds in ms.
bool timeBigMonthHold(double &prepared, double &alone, double &preparedCloseMs)
{
    Connection &cn = *g_server->cn;
    Recordset rs;
    rs.Open(QStringLiteral("select zq_SettingInt('CurrentYear'), zq_SettingInt('CurrentPeriod')"), cn, {},
            LockType::ReadOnly);
    const int year = rs.value(0).toInt(), period = rs.value(1).toInt();
    const QDate first(year, period, 1);
    cn.Execute(QStringLiteral(
        "insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
        "FSumAmount, FDeleted) "
        "select 2000000 + i, case when i % 50 = 0 then 112 else 99 end, ?::date + i % 28, ?, ?, 'G' || i, "
        "case when i % 50 = 0 then 1 + i % %1 end, case when i % 50 <> 0 then 1 + i % %1 end, 2000, 0 "
        "from generate_series(1, %2) i")
                   .arg(kStores)
                   .arg(kBigBills),
               {first, year, period});
    cn.Execute(QStringLiteral(
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FUnitCost, FCost) "
        "select h.FInterID, e, 1 + (h.FInterID * 31 + e * 97) % %1, 'k' || e, "
        "case when h.FTranType = 112 then 20 else 1 end, case when h.FTranType = 112 then 43 else 100 end, "
        "case when h.FTranType = 112 then 860 else 100 end, case when h.FTranType = 99 then 40 end, "
        "case when h.FTranType = 99 then 40 end "
        "from ICStockBill h, generate_series(0, %2 - 1) e where h.FInterID > 2000000;"
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
        "select FInterID, FItemID, FRowKey, 'C' || FItemID % 3, "
        "case when FItemID % 20 = 0 then 0 else 100100 + (FItemID % 10) * 10 + 1 end, FQty "
        "from ICStockBillEntry where FInterID > 2000000")
                   .arg(kProducts)
                   .arg(kBigLinesPerBill));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    cn.Execute(QStringLiteral("create table bench_bigcost as select e.FInterID, e.FEntryID, e.FUnitCost, e.FCost "
                              "from ICStockBillEntry e where e.FInterID > 2000000"));
    const auto timed = [&](const std::function<void()> &close, double &closeMs) {
        ExclusiveHold hold;
        QElapsedTimer t;
        t.start();
        close();
        closeMs = t.nsecsElapsed() / 1e6;
        return hold.stop();
    };
    bool ok = true;
    try {
        prepared = timed([&] { zq::app::data::closeMonth(g_server->connString, year, period); }, preparedCloseMs);
        cn.Execute(QStringLiteral("select sp_UnClosePeriod()"));
        cn.Execute(QStringLiteral(
            "update ICStockBillEntry e set FUnitCost = c.FUnitCost, FCost = c.FCost from bench_bigcost c "
            "where e.FInterID = c.FInterID and e.FEntryID = c.FEntryID and (e.FUnitCost, e.FCost) is distinct from "
            "(c.FUnitCost, c.FCost)"));
        double aloneMs = 0;
        alone = timed([&] { cn.Execute(QStringLiteral("select sp_ClosePeriod()")); }, aloneMs);
        std::printf("\na month of %d sale lines closed as the window closes it: %.0f ms, the month held exclusively "
                    "%.0f ms; by sp_ClosePeriod alone: %.0f ms, held %.0f ms\n",
                    kBigBills * kBigLinesPerBill, preparedCloseMs, prepared, aloneMs, alone);
        cn.Execute(QStringLiteral("select sp_UnClosePeriod()"));
    } catch (const zq::Error &e) {
        std::fprintf(stderr, "the big month's close failed: %s\n", qPrintable(e.description()));
        ok = false;
    }
    cn.Execute(QStringLiteral("drop table bench_bigcost; delete from ICStockBill where FInterID > 2000000"));
    return ok;
}

// One pair's runs: false when they failed or stopped on an error (told).
template <class Pair>
bool guardedPair(Pair pair)
{
    try {
        return pair();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

// Every pair in the closing table as not run, and why.
void notRun(const char *reason)
{
    zqbench::RatioReporter::summariseNotRun(kSettledPair, "within 2x", reason);
    zqbench::RatioReporter::summariseNotRun(kBackToBackPair, "within 2x", reason);
    zqbench::RatioReporter::summariseNotRun(kBesideTillsPair, kBesideTillsTarget, reason);
    zqbench::RatioReporter::summariseNotRun(kStalePair, "within 2x", reason);
    zqbench::RatioReporter::summariseNotRun(kStaleSavePair, "within 1x", reason);
    zqbench::RatioReporter::summariseNotRun(kReceiptPair, "within 1.25x", reason);
    zqbench::RatioReporter::summariseNotRun(kBigHoldPair, "within 1x", reason);
    zqbench::RatioReporter::summariseNotRun(kBigAlonePair, "within 0.5x", reason);
}

// The whole run; a failure returns 1 or throws, the private server taken
// down either way.
int run()
{
    QElapsedTimer load;
    load.start();
    Server server;
    g_server = &server;
    std::printf("%d bill lines over 12 months, %d products, %d stores, seeded in %.1f s\n", kBills * kLinesPerBill,
                kProducts, kStores, load.elapsed() / 1000.0);

    // The results first.
    for (int m = 1; m <= 12; ++m) {
        closeThroughSystem(m);
        settleStatistics();
    }
    for (int m = 1; m <= 12; ++m) closeBare(m);
    if (!sameRows()) {
        notRun("its closed months differ from the bare computation's (see above)");
        return 1;
    }

    // Then the year once more on each side, month after month as a user
    // catching up closes it, and again with the statistics settled between
    // months, as they are when a month lies between two closes.
    std::vector<double> system, bare, settledSystem, settledBare;
    if (!timeYear(false, system, bare) || !timeYear(true, settledSystem, settledBare)) {
        notRun("a close failed while it was timed (see above)");
        return 1;
    }
    printYear("closed back to back:", system, bare);
    printYear("statistics settled between months:", settledSystem, settledBare);
    const auto total = [](const std::vector<double> &v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    const double backToBack = total(system) / total(bare), settled = total(settledSystem) / total(settledBare);
    std::printf("\nsp_ClosePeriod with sp_CacuCost / bare computation, a year of %d lines: %.2fx back to back, "
                "%.2fx settled (target: within 2x)\n",
                kBills * kLinesPerBill, backToBack, settled);
    zqbench::summarise(kSettledPair, settled, "within 2x", 2.0);
    zqbench::summarise(kBackToBackPair, backToBack, "within 2x", 2.0);

    // The close beside tills at saturation: it waits only for the sales in
    // flight, and the tills for it.
    // A pair that fails is listed so and the run goes on to the next: each
    // one below starts from the year reopened or filled again.
    bool failed = false;
    double beside = 0, alone = 0;
    const bool tillsTold = guardedPair([&] { return timeCloseBesideTills(beside, alone); });
    if (tillsTold) {
        std::printf("January closed beside %d busy tills / alone: %.0f / %.0f ms at the median, %.2fx (target: %s)\n",
                    kTills, beside, alone, beside / alone, kBesideTillsTarget);
        zqbench::summarise(kBesideTillsPair, beside / alone, kBesideTillsTarget,
                           zqbench::targetBound(kBesideTillsTarget));
    } else {
        std::fprintf(stderr, "a till failed, or was not told the month is closed (see above)\n");
        zqbench::RatioReporter::summariseNotRun(kBesideTillsPair, kBesideTillsTarget,
                                                "a till or the close failed (see above)");
        failed = true;
    }

    // A month as busy tills leave it, closed beside them: within twice the
    // bare costing and balances of it beside them, and the month held exclusively only
    // for a moment.
    BusyClose stale, bareCosting;
    const bool filled = guardedPair([&] { return timeStaleClose(stale, bareCosting); });
    // The slowest save is the close's alone; the ratio needs both sides.
    const bool closeOk = filled && stale.failures.isEmpty() && stale.closeMs > 0;
    // A till refused beside the bare costing is the bare side's: it writes
    // the month's lines in one transaction, and a till's sale waiting on one
    // of them past the save's bound is told so. The pair stands on its time
    // all the same (fewer sales beside it, if anything, make it quicker).
    const bool staleOk = closeOk && bareCosting.closeMs > 0;
    if (filled) {
        for (const auto &[name, c] : {std::pair{"the close", &stale}, std::pair{"the bare costing and balances", &bareCosting}})
            std::printf("  %s: %.0f ms, the month held exclusively %.0f ms, the slowest save meanwhile %.0f ms; "
                        "%d saves (%d purchase receipts, %d lent pieces sold, %d sold out first), %d told the close held "
                        "the month\n",
                        name, c->closeMs, c->heldMs, c->slowestSaveMs, c->saved, c->receipts, c->lentSold, c->lentRefused,
                        c->toldLater);
        std::printf("January %d beside %d tills, closed / costed and carried bare: %.0f / %.0f ms, %.2fx (target: within 2x); the "
                    "slowest save during the close %.0f ms (target: within 3 s)\n",
                    kYear + 1, kTills, stale.closeMs, bareCosting.closeMs, stale.closeMs / bareCosting.closeMs,
                    stale.slowestSaveMs);
    }
    if (staleOk) {
        if (!bareCosting.failures.isEmpty())
            std::printf("  beside the bare costing %d till saves were refused on the rows its one transaction held\n",
                        int(bareCosting.failures.size()));
        zqbench::summarise(kStalePair, stale.closeMs / bareCosting.closeMs, "within 2x", 2.0);
    } else {
        const char *why = !closeOk ? "a till or the close failed (see above)" : "the bare costing failed (see above)";
        std::fprintf(stderr, "the busy month's close against its bare costing: %s\n", why);
        zqbench::RatioReporter::summariseNotRun(kStalePair, "within 2x", why);
        failed = true;
    }
    if (closeOk) {
        zqbench::summarise(kStaleSavePair, stale.slowestSaveMs / 3000.0, "within 1x", 1.0);
    } else {
        zqbench::RatioReporter::summariseNotRun(kStaleSavePair, "within 1x", "a till or the close failed (see above)");
        failed = true;
    }

    double tillsAlone = 0, besideReceipt = 0;
    int removals = 0;
    const bool receiptOk = guardedPair([&] { return timeReceiptRemoval(tillsAlone, besideReceipt, removals); });
    if (receiptOk) {
        std::printf("\n%d tills in a month of %d sales alone / beside a receipt removed and restored %d times: "
                    "%.0f / %.0f sales/s, %.2fx (target: within 1.25x)\n",
                    kTills, kMonthSales, removals, tillsAlone, besideReceipt, tillsAlone / besideReceipt);
        zqbench::summarise(kReceiptPair, tillsAlone / besideReceipt, "within 1.25x", 1.25);
    } else {
        std::fprintf(stderr, "a till or the back office failed beside the receipt removed (see above)\n");
        zqbench::RatioReporter::summariseNotRun(kReceiptPair, "within 1.25x",
                                                "a till or the back office failed (see above)");
        failed = true;
    }
    for (const char *table : kBillTables)
        g_server->cn->Execute(QStringLiteral("alter table %1 reset (autovacuum_enabled)").arg(QLatin1String(table)));
    double bigHold = 0, bigAlone = 0, bigCloseMs = 0;
    if (guardedPair([&] { return timeBigMonthHold(bigHold, bigAlone, bigCloseMs); })) {
        zqbench::summarise(kBigHoldPair, bigHold / 3000.0, "within 1x", 1.0);
        zqbench::summarise(kBigAlonePair, bigHold / bigAlone, "within 0.5x", 0.5);
    } else {
        zqbench::RatioReporter::summariseNotRun(kBigHoldPair, "within 1x", "its close failed (see above)");
        zqbench::RatioReporter::summariseNotRun(kBigAlonePair, "within 0.5x", "its close failed (see above)");
        failed = true;
    }
    explainClose();
    g_server = nullptr;
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        notRun("it stopped on an error (see above)");
        return 1;
    }
}
