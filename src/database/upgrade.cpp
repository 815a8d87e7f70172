// Bringing an existing account set to the declared schema.
//
// Adding what is missing is not enough: a function whose argument list
// changed would stay beside the new one (and calls become ambiguous), and an
// index or constraint whose definition changed would keep the old rule. So
// the declarations are first made in a scratch schema inside the upgrade's
// transaction, where PostgreSQL itself tells what they amount to; whatever
// the account set has under the same names that differs goes, and the
// declaration is made again.

#include "core/error.h"
#include "database/accountsets.h"
#include "database/billnumbers.h"
#include "database/schema.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QSet>

#include <algorithm>
#include <optional>

namespace zq::database {

namespace {

const QString Probe = QStringLiteral("zq_upgrade_probe");

bool isFunctionDeclaration(const QString &stmt)
{
    static const QRegularExpression re(QStringLiteral("^\\s*create\\s+(or\\s+replace\\s+)?function\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

// An index or a constraint as the catalog describes it.
struct SchemaObject {
    QString name;
    QString kind;        // "i" index, "c" constraint
    QString definition;  // pg_get_indexdef / pg_get_constraintdef, table named without its schema
    QString drop;        // statement that drops it
};

// Indexes and constraints of a table of `schema`; indexes that carry a
// constraint count as the constraint.
QList<SchemaObject> objectsOf(AdminSession &s, const QString &schema, const QString &table)
{
    const auto rows = s.rows(QStringLiteral(R"SQL(
select k.conname, 'c', pg_get_constraintdef(k.oid),
       format('alter table %1$I.%2$I drop constraint %3$I', n.nspname, t.relname, k.conname)
from pg_constraint k
join pg_class t on t.oid = k.conrelid
join pg_namespace n on n.oid = t.relnamespace
where n.nspname = ? and t.relname = lower(?) and k.contype in ('c', 'f', 'p', 'u', 'x')
union all
select ic.relname, 'i', replace(pg_get_indexdef(ic.oid), ' ON ' || quote_ident(n.nspname) || '.', ' ON '),
       format('drop index %I.%I', n.nspname, ic.relname)
from pg_index i
join pg_class ic on ic.oid = i.indexrelid
join pg_class t on t.oid = i.indrelid
join pg_namespace n on n.oid = t.relnamespace
where n.nspname = ? and t.relname = lower(?)
  and not exists (select 1 from pg_constraint k where k.conindid = i.indexrelid and k.contype in ('p', 'u', 'x'))
)SQL"),
                             {schema, table, schema, table});
    QList<SchemaObject> out;
    for (const QVariantList &r : rows)
        out.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

// What the account set has in public under `name`: the constraint of that
// name on `table`, else the index of that name wherever it is (index names
// are one per schema).
std::optional<SchemaObject> publicObject(AdminSession &s, const QString &table, const QString &name)
{
    for (const SchemaObject &o : objectsOf(s, QStringLiteral("public"), table))
        if (o.name == name) return o;
    const auto rows = s.rows(QStringLiteral(R"SQL(
select t.relname from pg_class ic
join pg_index i on i.indexrelid = ic.oid
join pg_class t on t.oid = i.indrelid
where ic.relnamespace = 'public'::regnamespace and ic.relname = ?
)SQL"),
                             {name});
    if (rows.isEmpty()) return std::nullopt;
    for (const SchemaObject &o : objectsOf(s, QStringLiteral("public"), rows[0][0].toString()))
        if (o.name == name) return o;
    return std::nullopt;
}

struct Replacements {
    QStringList drops;     // stale functions, indexes and constraints
    QStringList remakes;   // index and constraint declarations to run again
};

// Declared indexes and constraints of tables the account set already had:
// each statement runs again where what it makes is missing or differs.
void compareTableObjects(AdminSession &s, const QSet<QString> &existingTables, Replacements &r)
{
    for (const Group &g : accountSetGroups()) {
        for (const Table &t : g.tables) {
            if (t.extra.isEmpty() || !existingTables.contains(t.name.toLower())) continue;
            s.exec(QStringLiteral("create table %1.%2 (like public.%2)").arg(Probe, t.name));
            QSet<QString> seen;
            for (const QString &stmt : t.extra) {
                s.exec(stmt);
                bool stale = false;
                for (const SchemaObject &made : objectsOf(s, Probe, t.name)) {
                    if (seen.contains(made.name)) continue;
                    seen.insert(made.name);
                    const auto have = publicObject(s, t.name, made.name);
                    if (have && have->kind == made.kind && have->definition == made.definition) continue;
                    stale = true;
                    if (have) r.drops << have->drop;
                }
                if (stale) r.remakes << stmt;
            }
        }
    }
}

// Functions of the account set named like a declared one whose argument
// list, result or defaults differ from every declaration of that name.
void compareFunctions(AdminSession &s, Replacements &r)
{
    for (const Group &g : accountSetGroups())
        for (const QString &stmt : g.functions)
            if (isFunctionDeclaration(stmt)) s.exec(stmt);
    const auto stale = s.column(QStringLiteral(R"SQL(
select format('drop function public.%I(%s)', o.proname, pg_get_function_identity_arguments(o.oid))
from pg_proc o
where o.pronamespace = 'public'::regnamespace
  and o.proname in (select d.proname from pg_proc d where d.pronamespace = ?::regnamespace)
  and not exists (
    select 1 from pg_proc d
    where d.pronamespace = ?::regnamespace and d.proname = o.proname
      and d.prokind = o.prokind
      and d.proargtypes = o.proargtypes
      and d.prorettype = o.prorettype and d.proretset = o.proretset
      and d.proallargtypes is not distinct from o.proallargtypes
      and d.proargmodes is not distinct from o.proargmodes
      and d.proargnames is not distinct from o.proargnames
      and d.pronargdefaults = o.pronargdefaults)
)SQL"),
                                      {Probe, Probe});
    for (const QVariant &v : stale) r.drops << v.toString();
}

Replacements compareWithDeclarations(AdminSession &s, const QSet<QString> &existingTables)
{
    Replacements r;
    s.exec(QStringLiteral("create schema ") + Probe);
    // Unqualified names now land in the scratch schema and still find the
    // account set's tables; only the signatures matter, not the bodies.
    s.exec(QStringLiteral("set local search_path = %1, public").arg(Probe));
    s.exec(QStringLiteral("set local check_function_bodies = off"));
    compareFunctions(s, r);
    compareTableObjects(s, existingTables, r);
    s.exec(QStringLiteral("drop schema %1 cascade").arg(Probe));
    s.exec(QStringLiteral("reset search_path"));
    s.exec(QStringLiteral("reset check_function_bodies"));
    r.drops.removeDuplicates();
    return r;
}

// A number is drawn from the counter of its letters (billdata::billSeqKey):
// a store lettered as another kind (a cash transfer's "ZD") shares that
// kind's counter, and numbers without letters share one. Account sets
// numbered before drew those from the counter of the bill's own kind, so on
// each day that has numbers the shared counter is raised to what was drawn
// into it from elsewhere: to the counters of the kinds without letters, and
// to the highest number of the stock bills (the only ones numbered under
// letters not their kind's) carrying another kind's letters. Both leave a
// settled account set as it is, so the step runs on every upgrade.
void settleSharedBillCounters(AdminSession &s)
{
    QStringList lettered, letters;
    for (const auto &[kind, prefix] : numberedBillKinds()) {
        lettered << QString::number(kind);
        letters << QStringLiteral("('%1', upper('%2'))").arg(QString::number(kind), prefix);
    }
    const QString raise = QStringLiteral(
        " on conflict (FTranType, FDate) do update set FMaxNum = excluded.FMaxNum "
        "where ICBillNo.FMaxNum < excluded.FMaxNum");
    s.exec(QStringLiteral("insert into ICBillNo (FTranType, FDate, FMaxNum) "
                          "select ?, FDate, max(FMaxNum) from ICBillNo "
                          "where FTranType ~ '^[0-9]+$' and FTranType not in ('%1') group by FDate")
                   .arg(lettered.join(QStringLiteral("', '")))
               + raise,
           {unletteredBillSeqKey()});
    s.exec(QStringLiteral(R"SQL(
insert into ICBillNo (FTranType, FDate, FMaxNum)
select k.kind, c.FDate, max(b.no[3]::integer)
from (select FTranType::text as kind, regexp_match(FBillNo, '^(.*)([0-9]{6})-([0-9]{1,9})$') as no
      from ICStockBill) b
join (values %1) k(kind, letters) on k.letters = upper(b.no[1]) and k.kind <> b.kind
join ICBillNo c on c.FTranType = b.kind and to_char(c.FDate, 'YYMMDD') = b.no[2]
group by k.kind, c.FDate)SQL")
               .arg(letters.join(QStringLiteral(", ")))
           + raise);
}

// Points are a member's: sales stored without one before that rule held
// give theirs up, so that a later change of the sale's member cannot
// credit them. A settled set is left as it is.
void clearPointsWithoutMember(AdminSession &s)
{
    s.exec(QStringLiteral("update ICStockBill set FSumJf = 0 "
                          "where coalesce(FVipID, 0) = 0 and coalesce(FSumJf, 0) <> 0"));
}

// A store's bills reached the head office with their store on the lines
// alone, where the stock, its reports and the month close do not look: each
// such copy (its origin named, no store on its header, every line naming
// one and the same store on both sides) takes the store of its lines on its
// header, as the upload now writes it. The months closed since the first
// bill mended carried the stock without them: their stores' balances are
// derived again from that month on, as the close derives them; a set whose
// copies an earlier upgrade mended (`fromOlder`: recorded before the version
// that derives them) has them derived once from its first copy's month. A
// mended set is left as it is.
void mendUploadedBillStores(AdminSession &s, bool fromOlder)
{
    const QList<QVariantList> mended = s.rows(QStringLiteral(R"SQL(
with m as (
update ICStockBill h set FInStockID = l.stock, FOutStockID = l.stock
from (select e.FInterID, min(e.FInStockID) as stock
      from ICStockBillEntry e
      where e.FInterID in (select b.FInterID from ICStockBill b
                           where b.FOriginSet is not null and b.FTranType in (99, 15, 25, 112)
                             and coalesce(b.FInStockID, 0) = 0 and coalesce(b.FOutStockID, 0) = 0)
        and coalesce(e.FEntryID, 0) >= 0
      group by e.FInterID
      having count(e.FInStockID) = count(*) and count(e.FOutStockID) = count(*)
         and min(e.FInStockID) = max(e.FInStockID) and min(e.FOutStockID) = max(e.FOutStockID)
         and min(e.FInStockID) = min(e.FOutStockID) and min(e.FInStockID) <> 0) l
where h.FInterID = l.FInterID
returning h.FDate, l.stock
), c as (
select m.FDate, m.stock from m
union all
select b.FDate, b.FInStockID from ICStockBill b
where ?::boolean and b.FOriginSet is not null and b.FTranType in (99, 15, 25, 112)
  and coalesce(b.FInStockID, 0) <> 0 and b.FInStockID = b.FOutStockID
)
select min(c.FDate), coalesce(array_agg(distinct c.stock)::text, '{}') from c
)SQL"),
                                              {fromOlder});
    if (mended.isEmpty() || mended.first().value(0).isNull()) return;
    s.exec(QStringLiteral("select zq_RederiveStockBalances(?::date, ?::integer[])"),
           {mended.first().value(0), mended.first().value(1)});
}

// A member's last purchase date follows her sales in force: one voided
// before that rule held left its day behind, and sales stored before the
// date was kept left none. Members without any sale keep theirs.
void mendMemberLastSaleDates(AdminSession &s)
{
    s.exec(QStringLiteral(R"SQL(
update Vip v set FLastSaleDate = zq_MemberLastSaleDate(v.FVipID, 0)
 where exists (select 1 from ICStockBill h where h.FVipID = v.FVipID)
   and v.FLastSaleDate is distinct from zq_MemberLastSaleDate(v.FVipID, 0)
)SQL"));
}

// Cells of a product without sizes stored before one rule held (the stock
// bills and counts without colour, the till with the barcode's) are joined
// in the product's one cell (zq_ItemCell): its only colour, or '' when it
// has none; a product of several colours keeps the colours chosen. The
// balances and freezes are joined with the lines, so that no figure is
// summed from two cells, and the order and request lines, so that a
// receipt meets its order line. A joined set is left as it is.
void joinProductCells(AdminSession &s)
{
    s.exec(QStringLiteral("select zq_JoinItemCells(null)"));
}

// Segment by segment as numbers; a missing or unreadable segment counts as 0.
bool olderVersion(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.')), y = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qlonglong p = i < x.size() ? x[i].trimmed().toLongLong() : 0, q = i < y.size() ? y[i].trimmed().toLongLong() : 0;
        if (p != q) return p < q;
    }
    return false;
}

// Whether the set's recorded version is older than `version` (none is).
bool recordedBefore(AdminSession &s, const QString &version)
{
    const QVariantList recorded = s.column(QStringLiteral("select FValue from t_SystemProfile where lower(FKey) = 'ver' "
                                                          "order by FKey limit 1"));
    return recorded.isEmpty() || olderVersion(recorded.first().toString(), version);
}

// The schema now matches this program: "Ver" says so, so that a login
// after an upgrade by the tool does not ask for another.
void recordVersion(AdminSession &s)
{
    const QString target = databaseVersion();
    const auto rows = s.rows(QStringLiteral("select FValue from t_SystemProfile where lower(FKey) = 'ver' for update"));
    if (rows.isEmpty())
        s.exec(QStringLiteral("insert into t_SystemProfile (FKey, FValue, FDescription, FEditTime) "
                              "values ('Ver', ?, '数据库版本', localtimestamp(0))"),
               {target});
    else if (olderVersion(rows.first().value(0).toString(), target))
        s.exec(QStringLiteral("update t_SystemProfile set FValue = ?, FEditTime = localtimestamp(0) "
                              "where lower(FKey) = 'ver'"),
               {target});
}

}  // namespace

namespace {

// A unique index that cannot be made over rows repeating a value: the
// values are named (read from the rows, not from the server's words), so
// that whoever upgrades knows which records to mend.
void refuseRepeatedValues(AdminSession &s, const QString &stmt)
{
    static const QRegularExpression unique(
        QStringLiteral(R"(^create unique index \w+ on (\w+) \(([\w, ]+)\)(?:\s+where\s+(.+))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = unique.match(stmt.trimmed());
    if (!m.hasMatch()) return;
    const QString table = m.captured(1), columns = m.captured(2), where = m.captured(3);
    const QVariantList repeated = s.column(
        QStringLiteral("select concat_ws(', ', %1)::text from %2 %3 group by %1 having count(*) > 1 order by 1 limit 5")
            .arg(columns, table, where.isEmpty() ? QString() : QStringLiteral("where ") + where));
    if (repeated.isEmpty()) return;
    QStringList values;
    for (const QVariant &v : repeated) values << v.toString();
    zq::raise(QStringLiteral("帐套升级失败：表 %1 的 %2 有重复的值：%3。请先改正这些记录再升级。")
                  .arg(table, columns, values.join(QStringLiteral("；"))));
}

}  // namespace

namespace {

// Held by the upgrade while it works, so that a till kept waiting can say
// an upgrade runs and about how long it has left: the second it expects to
// be done by (from 2000-01-01 UTC) is the key's second half. A till reads
// it only from a session of the server's own logins (zq_UpgradeSecondsLeft).
constexpr int UpgradeLockClass = 10132;
// How long one try waits for every table and the month, in all. Below the
// server's deadlock_timeout (1 s): a till that waits meanwhile for a table
// already taken, while holding one the upgrade still asks for, is let go
// before its own deadlock check would end its sale.
constexpr int LockPhaseMs = 500;
// The tries at most.
constexpr int MostTries = 200;

// A try that met the saves and gave way: tried again.
bool gaveWay(const Error &e)
{
    const QString &state = e.sqlState();
    // 57P01: a session of the set's that ended it (a till of an earlier
    // build taking it for a stray holder).
    return e.kind() == DbErrorKind::Lock || state == u"55P03" || state == u"40P01" || state == u"40001"
           || state == u"57014" || state == u"57P01";
}

// The seconds an upgrade of this set is expected to take: a few for the
// declarations, more with its size (the mends read the bills).
int expectedSeconds(AdminSession &s, qint64 lastTryMs)
{
    const qint64 bytes = s.column(QStringLiteral("select pg_database_size(current_database())")).value(0).toLongLong();
    return int(std::max<qint64>(5 + bytes / (40 << 20), (lastTryMs + 999) / 1000 + 2));
}

// Everything the upgrade changes, taken before it changes anything, within
// LockPhaseMs: the upgrade's mark, then the tables a sale reads in the
// statement that asks for the month, as it names them (its member, then
// its biller), then the month, then every other table and view of the set.
// A save takes them in that order too, so the upgrade queues behind the
// saves in flight instead of holding what they need next; where one still
// does (a report between two statements), the try gives way and is made
// again.
void takeWhatTheUpgradeChanges(AdminSession &s, int seconds)
{
    QStringList first, rest;
    for (const QVariantList &r : s.rows(QStringLiteral(
             "select format('%I.%I', n.nspname, c.relname), c.relname in ('t_user', 'vip') "
             "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
             "where n.nspname = 'public' and c.relkind in ('r', 'p', 'v') "
             "order by c.relname = 't_user', c.relkind, c.relname")))
        (r.value(1).toBool() ? first : rest) << r.value(0).toString();
    const auto lockAll = [](const QStringList &relations) {
        return relations.isEmpty() ? QString()
                                   : QStringLiteral("lock table %1 in access exclusive mode; ").arg(relations.join(QStringLiteral(", ")));
    };
    s.exec(QStringLiteral("set local statement_timeout = %1").arg(LockPhaseMs));
    // Marked first as the set's change in flight (a set of an earlier
    // version may lack the server's function), so that no till's call ends
    // it and the saves it keeps waiting are told what runs.
    s.exec(QStringLiteral("do $$ begin "
                          "if pg_catalog.to_regprocedure('zq_server.mark_change(text)') is not null "
                          "and pg_catalog.has_function_privilege('zq_server.mark_change(text)', 'execute') then "
                          "perform zq_server.mark_change('upgrade'); end if; "
                          "perform pg_advisory_xact_lock(%1, (floor(extract(epoch from clock_timestamp() - "
                          "timestamptz '2000-01-01 00:00:00+00')) + %2)::bigint::integer); "
                          "%3perform pg_advisory_xact_lock(10130, 0); %4end $$")
               .arg(UpgradeLockClass)
               .arg(seconds)
               .arg(lockAll(first), lockAll(rest)));
    s.exec(QStringLiteral("set local statement_timeout to default"));
}

void upgradeOnce(const ServerLogin &login, const QString &database, qint64 lastTryMs)
{
    // Its statements fire the set's triggers, constraints and defaults and
    // call its functions: never as the superuser.
    AdminSession s(workLogin(login, database), database);
    QHash<QString, QStringList> existing;
    for (const QVariantList &row : s.rows(QStringLiteral("select table_name, column_name from information_schema.columns "
                                                         "where table_schema = 'public'")))
        existing[row[0].toString().toLower()] << row[1].toString().toLower();
    const QSet<QString> existingTables(existing.keyBegin(), existing.keyEnd());
    const int seconds = expectedSeconds(s, lastTryMs);

    s.transaction([&] {
        takeWhatTheUpgradeChanges(s, seconds);
        // Holding every table, it waits for nothing of the saves; an
        // advisory key of the set's own (the costing) a few seconds at most.
        s.exec(QStringLiteral("set local lock_timeout = '5s'"));
        for (const QString &stmt : missingTablesScript(existing)) s.exec(stmt);
        const Replacements r = compareWithDeclarations(s, existingTables);
        for (const QString &stmt : r.drops) s.exec(stmt);
        for (const QString &stmt : r.remakes) {
            refuseRepeatedValues(s, stmt);
            s.exec(stmt);
        }
        for (const Group &g : accountSetGroups())
            for (const QString &stmt : g.functions) s.exec(stmt);
        for (const Group &g : accountSetGroups())
            for (const QString &stmt : g.seed) s.exec(stmt);
        settleSharedBillCounters(s);
        clearPointsWithoutMember(s);
        joinProductCells(s);
        mendUploadedBillStores(s, recordedBefore(s, QStringLiteral("6.5.20261231")));
        mendMemberLastSaleDates(s);
        recordVersion(s);
    });
}

// Asks for the month as a close does, a second at most, on the program's
// own connection of the upgrade's login: the looks of that wait end a
// session that keeps it as no save does (a till's hand-typed statement run
// on, a transaction left idle), as they would for a waiting save, and name
// one let be for now. Empty when the month was had or no one was named.
QString monthHolder(const ServerLogin &login, const QString &database)
{
    db::Connection cn(connectionString(workLogin(login, database), database));
    cn.BeginTrans();
    try {
        cn.Execute(QStringLiteral("set local lock_timeout = '1s'"));
        cn.Execute(QStringLiteral("select pg_advisory_xact_lock(10130, 0)"));
        cn.RollbackTrans();
        return {};
    } catch (const Error &e) {
        try {
            cn.RollbackTrans();
        } catch (const Error &) {
        }
        if (e.sqlState() != u"55P03") throw;
    }
    const auto rs = cn.OpenRecordset(QStringLiteral("select kept, watched from zq_EndLockHolders('month')"));
    if (!rs->Eof())
        for (int c = 0; c < 2; ++c)
            if (const QString who = rs->value(c).toString(); !who.isEmpty()) return who;
    return {};
}

}  // namespace

void upgradeAccountSet(const ServerLogin &login, const QString &database, int withinSeconds)
{
    // Beside selling tills: a try that meets a save holding what it needs
    // gives way at once (it has changed nothing) and is made again a moment
    // later, for a bounded time.
    QElapsedTimer since;
    since.start();
    qint64 lastTryMs = 0;
    QString holder;
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer thisTry;
        thisTry.start();
        try {
            upgradeOnce(login, database, lastTryMs);
            return;
        } catch (const Error &e) {
            lastTryMs = thisTry.elapsed();
            const bool again = gaveWay(e) && attempt < MostTries && since.elapsed() < qint64(withinSeconds) * 1000;
            if (!again) {
                if (e.description().startsWith(QStringLiteral("帐套升级失败"))) throw;
                const QString why = gaveWay(e)
                    ? QStringLiteral("%1一直占用着帐套的数据，等了 %2 秒仍没有轮到升级。")
                          .arg(holder.isEmpty() ? QStringLiteral("其他连接") : QStringLiteral("另一个连接（%1）").arg(holder))
                          .arg(std::max<qint64>(1, since.elapsed() / 1000))
                    : e.description();
                throw Error(e.number(),
                            QStringLiteral("帐套数据库 %1 没有升级：%2%3帐套还是原来的版本，可以再次升级。")
                                .arg(database, why, why.endsWith(u'。') ? QString() : QStringLiteral("。")),
                            e.kind() == DbErrorKind::Unreachable ? e.kind() : DbErrorKind::Other, e.sqlState());
            }
        }
        // Kept from the set for more than a moment: what keeps the month
        // is judged as a save's wait judges it (ended, or named at the end).
        if (since.elapsed() > 2000) {
            try {
                holder = monthHolder(login, database);
            } catch (const Error &e) {
                qWarning("zq: the month's holder not asked for: %s", qPrintable(e.description()));
            }
        }
        QThread::msleep(50 + QRandomGenerator::global()->bounded(250));
    }
}

}  // namespace zq::database
