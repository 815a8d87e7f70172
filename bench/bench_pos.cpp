// The counter on a private server with an account set of 20 000 products
// (two colours each, ten size groups, extra barcodes and a split rule for
// style-colour-size codes), opening stock, receipts, goods lent out and
// members with points, each pair side by side with the ratio printed:
//
// - a scanned code typed into the offscreen sale grid until its line is
//   priced, against one bare query of that product and its price;
// - settling a 20-line sale (GetBillData, SaveData) against one bare
//   statement writing the same columns of the same header, lines and
//   colour-size rows under an id and number drawn through the same
//   counters (checked to write equal rows before it is timed);
// - eight tills saving at once through SaveData into one store, against one
//   till: sales/s; the eight again beside two back-office connections saving
//   200-line purchase receipts in a loop; and eight tills each ringing a sale
//   every 100 ms, whose slowest 1 % of settles is set against one till's
//   median. Afterwards the numbers and ids must be unique, the stock
//   engine must equal a bare aggregate of opening + receipts - sales for
//   every store, product, colour and size, each member's points must equal
//   the start plus the journal and never be below 0, and no lent line may be
//   sold beyond what is open. A failed check exits non-zero.

#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/components.h"
#include "billdata/module.h"
#include "billgrid/components.h"
#include "billgrid/lsbill.h"
#include "com/registry.h"
#include "core/currency.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "benchsupport.h"
#include "db/localserver.h"
#include "db/servertrust.h"
#include "db/recordset.h"
#include "db/statementlog.h"
#include "keyboard.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pos/PrintList.h"
#include "pos/components.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using namespace zq::db;
using zq::Currency;

namespace {

constexpr int kProducts = 20000;
constexpr int kStore = 30001, kOtherStore = 30002;
constexpr int kReceipts = 300, kReceiptLines = 20;
constexpr int kLentBills = 50, kLentLines = 4, kLentQty = 2;
constexpr int kFirstLent = kReceipts + 1;
constexpr int kMembers = 300;
constexpr int kSalesPerTill = 500;
constexpr int kTills = 8;
constexpr int kBiller = 1;

const QString PointsRefusal = QStringLiteral("可用积分不足，不能保存！");
const QString LentRefusal = QStringLiteral("对不起，引用的借出单或会员订单行已没有足够的未结数量！");

// The catalogue, the same in the seeding SQL and here: product g has style
// number S + five digits, retail 50 + g % 200, colours 红 (code 01) and 黑
// (02); every twentieth product has no sizes, the others sizes 1-5 of group
// g % 10 (split code 01-05).
QString styleNo(int g) { return QStringLiteral("S%1").arg(g, 5, 10, QLatin1Char('0')); }
Currency retailOf(int g) { return Currency(50 + g % 200); }
bool sized(int g) { return g % 20 != 0; }
int sizeOf(int g, int k) { return sized(g) ? 40100 + (g % 10) * 10 + k : 0; }
QString colourOf(int v) { return v == 0 ? QStringLiteral("红") : QStringLiteral("黑"); }

// ---------------------------------------------------------------- checks

// Each returns the number of offending rows; the text says what they are.
struct Check {
    const char *what;
    const char *sql;
};

// Stock by store, product, colour and size from the opening, the receipts,
// the sales and the goods lent out, straight from the rows: a sale that
// picks up a lent line is already counted in the lent line's quantity.
const char *const kBareStock = R"SQL(
select x.st as FStockID, x.it as FItemID, x.co::varchar as FColor, x.sz as FSizeID, sum(x.q) as FQty
from (
  select e.FStockID as st, e.FItemID as it, coalesce(e.FColor, '') as co, coalesce(e.FSizeID, 0) as sz,
         e.FBegQty as q
  from ICBal_Entry e
  where e.FYear = extract(year from current_date) and e.FPeriod = extract(month from current_date)
  union all
  select case when h.FTranType = 112 then h.FInStockID else h.FOutStockID end, d.FItemID, coalesce(d.FColor, ''),
         coalesce(d.FSizeID, 0), case when h.FTranType = 112 then d.FQty else -d.FQty end
  from ICStockBill h
  join ICStockBillEntry l on l.FInterID = h.FInterID
  join ICStockBillEntry_1 d on d.FInterID = l.FInterID and d.FRowKey = l.FRowKey and d.FItemID = l.FItemID
  where coalesce(h.FDeleted, 0) = 0 and h.FTranType in (112, 27, 99)
    and not (h.FTranType = 99 and coalesce(l.FRefTranType, 0) = 27 and coalesce(l.FRefInterID, 0) > 0)
) x
group by 1, 2, 3, 4
having sum(x.q) <> 0
)SQL";

const char *const kEngineStock =
    "select FStockID, FItemID, FColor, FSizeID, FQty from zq_StockAt(current_date + 1)";

const Check kChecks[] = {
    {"sales sharing a bill number",
     "select count(*) - count(distinct FBillNo) from ICStockBill where FTranType = 99"},
    {"bills sharing an inner id", "select count(*) - count(distinct FInterID) from ICStockBill"},
    {"store/product/colour/size rows where the stock engine and the bare aggregate differ",
     nullptr},   // built from kEngineStock and kBareStock
    {"members whose points differ from the start plus the journal, or are below 0",
     "select count(*) from Vip v join bench_vip_start s on s.FVipID = v.FVipID "
     "where v.FSumJf_Un < 0 or v.FSumJf_Un <> s.FSumJf_Un + coalesce((select sum(j.Fjf) from VipJf_History j "
     "where j.FVipID = v.FVipID and coalesce(j.FDeleted, 0) = 0), 0)"},
    {"lent lines sold beyond their quantity, or whose sold quantity differs from the sales that name them",
     "select count(*) from ICStockBill h join ICStockBillEntry l on l.FInterID = h.FInterID "
     "where h.FTranType = 27 and (coalesce(l.FSaleQty, 0) + coalesce(l.FRtnQty, 0) > l.FQty "
     "or coalesce(l.FSaleQty, 0) <> coalesce((select sum(s.FQty) from ICStockBillEntry s join ICStockBill sh "
     "on sh.FInterID = s.FInterID where sh.FTranType = 99 and coalesce(sh.FDeleted, 0) = 0 "
     "and s.FRefTranType = 27 and s.FRefInterID = l.FInterID and s.FRefEntryID = l.FEntryID), 0))"},
};

// ---------------------------------------------------------------- server

// Settings, port files and the cluster all stay in the run's folder.
struct Server : zqbench::PrivateServer {
    std::unique_ptr<Connection> cn;
    QString cs;
    QString tillCs;   // over the network listener, as a till logs in
    QString receiptFile;

    Server() : PrivateServer(true)
    {
        zq::database::createDatabaseWithSchema({}, QStringLiteral("zq_bench_pos"));
        cs = zq::database::connectionString({}, QStringLiteral("zq_bench_pos"));
        cn = std::make_unique<Connection>(cs);
        cn->setCommandTimeout(0);
        QElapsedTimer t;
        t.start();
        zqbench::StoreSeed seed;
        seed.products = kProducts;
        seed.receipts = kReceipts;
        seed.receiptLines = kReceiptLines;
        seed.lentBills = kLentBills;
        seed.lentLines = kLentLines;
        seed.lentQty = kLentQty;
        seed.members = kMembers;
        zqbench::seedStore(*cn, seed);
        receiptFile = dir.path() + QStringLiteral("/receipt.txt");
        zq::settings::SaveSetting(QLatin1String(zq::pos::PrintPortApp), QLatin1String(zq::pos::PrintPortSection),
                                  QLatin1String(zq::pos::PrintPortKey), receiptFile);
        zq::billdata::InitModule(cs, QDate::currentDate().year(), QDate::currentDate().month());
        // The tills reach the server as those on the store's network do:
        // over TCP and TLS with a login role.
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            const QString address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
            probe.close();
            cn.reset();
            zq::db::closeIdleConnections();
            server->listen(address);
            // The PC trusts its store server's root, as a registered till does.
            zq::db::trustRoot(zq::database::ServerLogin{address, {}, {}}.address(),
                              zq::db::readRootFile(server->rootCertificateFile()));
            const QString password = QStringLiteral("till-%1").arg(QDateTime::currentMSecsSinceEpoch());
            zq::database::addLoginRole({}, QStringLiteral("till"), password);
            tillCs = zq::database::connectionString({address, QStringLiteral("till"), password},
                                                    QStringLiteral("zq_bench_pos"));
            cn = std::make_unique<Connection>(cs);
            cn->setCommandTimeout(0);
        }
        std::printf("fixture: %d products, %d receipts, %d lent lines, %d members, built in %.1f s\n", kProducts,
                    kReceipts, kLentBills * kLentLines, kMembers, t.elapsed() / 1000.0);
    }
    ~Server() { cn.reset(); }

    qint64 count(const QString &sql) const
    {
        QSqlQuery q(cn->database());
        if (!q.exec(sql) || !q.next()) {
            std::fprintf(stderr, "check query failed: %s\n", qPrintable(q.lastError().text()));
            return -1;
        }
        return q.value(0).toLongLong();
    }
};

Server *g_server = nullptr;

// ---------------------------------------------------------------- scanning

// What a scanner reads: every other code a label barcode, the others a
// style-colour-size code of the split rule.
struct ScanCode {
    QString code;
    int item = 0;
};

std::vector<ScanCode> scanCodes()
{
    std::vector<ScanCode> codes;
    for (int i = 0; i < 200; ++i) {
        int g = 1 + (i * 97) % kProducts;
        if (i % 2 == 0) {
            codes.push_back({QStringLiteral("69%1%2").arg(g, 8, 10, QLatin1Char('0')).arg(1 + i % 4 / 2), g});
        } else {
            if (!sized(g)) ++g;
            codes.push_back({styleNo(g) + QStringLiteral("0%1").arg(1 + i % 4 / 2) + QStringLiteral("0%1").arg(1 + i % 5),
                             g});
        }
    }
    return codes;
}

// The sale grid as the counter window holds it, offscreen.
struct SaleGrid {
    QWidget host;
    zq::billgrid::LsBill *sale = nullptr;

    SaleGrid()
    {
        host.setObjectName(QStringLiteral("frmPos"));
        auto object = zq::com::createObject(QStringLiteral("ZqTable_IkpoNu.LsBill"));
        sale = qobject_cast<zq::billgrid::LsBill *>(object.release());
        sale->setParent(&host);
        sale->resize(1000, 500);
        host.show();
        sale->setAutoNewRow(true);
        int user = kBiller;
        sale->init(g_server->cs, user, QDate::currentDate(), 99);
        sale->InitStock(kStore, QStringLiteral("一店"));
    }
    zq::ui::FlexGrid *grid() const { return sale->flex(); }
    QString cell(int row, const char *key) const { return grid()->TextMatrix(row, grid()->ColIndex(QLatin1String(key))); }

    // Types the code into the entry line and presses Enter; the row it went to.
    int scan(const QString &code)
    {
        zq::ui::FlexGrid *g = grid();
        const int row = g->Rows() - 1;
        g->Select(row, g->ColIndex(QStringLiteral("FProductNo")));
        zqtest::typeIntoGrid(g, code);
        QWidget *to = g->isEditing() ? g->editorWidget() : g;
        zqtest::sendKey(to, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        return row;
    }
    // Empty when the line holds the product at its retail price.
    QString wrongLine(int row, int item) const
    {
        if (!zq::ui::MsgBoxHook::messages().isEmpty()) return zq::ui::MsgBoxHook::last().prompt;
        if (cell(row, "FItemID") != QString::number(item)) return QStringLiteral("product ") + cell(row, "FItemID");
        if (Currency::fromString(cell(row, "FPrice")) != retailOf(item)) return QStringLiteral("price ") + cell(row, "FPrice");
        if (cell(row, "FColor").isEmpty()) return QStringLiteral("no colour");
        return {};
    }
};

void BM_ScanBareQuery(benchmark::State &state)
{
    const std::vector<ScanCode> codes = scanCodes();
    QSqlQuery q(g_server->cn->database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("(select i.FItemID, i.FRetailPrice_1 from t_ICItem_BarCode b "
                             "join t_ICItem i on i.FItemID = b.FItemID where b.FBarCode = ?) "
                             "union all (select i.FItemID, i.FRetailPrice_1 from t_ICItem i where i.FProductNo = ?) "
                             "limit 1"));
    size_t n = 0;
    for (auto _ : state) {
        const ScanCode &c = codes[n++ % codes.size()];
        q.bindValue(0, c.code);
        q.bindValue(1, c.code.left(6));
        if (!q.exec() || !q.next() || q.value(0).toInt() != c.item) {
            state.SkipWithError("the bare query did not find the product");
            break;
        }
        benchmark::DoNotOptimize(Currency::fromString(q.value(1).toString()));
    }
}

void BM_ScanToPricedLine(benchmark::State &state)
{
    const std::vector<ScanCode> codes = scanCodes();
    zq::ui::MsgBoxHook::clear();
    SaleGrid grid;
    size_t n = 0;
    for (auto _ : state) {
        const ScanCode &c = codes[n++ % codes.size()];
        const int row = grid.scan(c.code);
        state.PauseTiming();
        const QString wrong = grid.wrongLine(row, c.item);
        if (!wrong.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("scanning %1: %2").arg(c.code, wrong)));
            break;
        }
        // A sale of twenty lines at most, as at the counter.
        if (grid.grid()->Rows() > 20) grid.sale->ClearTableData();
        state.ResumeTiming();
    }
}

// The very statements the sale grid sends for each code, recorded from one
// real scan of it, run again in the same order on one open connection.
void BM_ScanStatementsBare(benchmark::State &state)
{
    const std::vector<ScanCode> codes = scanCodes();
    struct Statement {
        QString sql;
        QVariantList params;
    };
    std::vector<std::vector<Statement>> perCode;
    {
        zq::ui::MsgBoxHook::clear();
        SaleGrid grid;
        for (const ScanCode &c : codes) {
            std::vector<Statement> sent;
            zq::db::setStatementSink([&](const QString &sql, const QVariantList &params) { sent.push_back({sql, params}); });
            grid.scan(c.code);
            zq::db::setStatementSink({});
            perCode.push_back(std::move(sent));
            if (grid.grid()->Rows() > 20) grid.sale->ClearTableData();
        }
    }
    size_t statements = 0;
    for (const auto &p : perCode) statements += p.size();
    Connection &cn = *g_server->cn;
    size_t n = 0;
    for (auto _ : state) {
        for (const Statement &st : perCode[n++ % perCode.size()]) benchmark::DoNotOptimize(cn.Execute(st.sql, st.params));
    }
    state.counters["statements/scan"] = double(statements) / double(perCode.size());
}

// One statement with a bound value as the data layer sends it (values
// travel with the statement: one round trip) against the Qt driver's own
// binding, which prepares, executes and lets go of a statement each time.
void BM_BoundStatementLayer(benchmark::State &state)
{
    Connection &cn = *g_server->cn;
    int n = 0;
    for (auto _ : state) {
        auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FRetailPrice_1 from t_ICItem where FItemID = ?"),
                                   {1 + n++ % kProducts});
        benchmark::DoNotOptimize(rs->value(1));
    }
}

void BM_BoundStatementDriver(benchmark::State &state)
{
    QSqlDatabase db = g_server->cn->database();
    int n = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QStringLiteral("select FItemID, FRetailPrice_1 from t_ICItem where FItemID = ?"));
        q.addBindValue(1 + n++ % kProducts);
        if (!q.exec() || !q.next()) {
            state.SkipWithError("the driver's statement failed");
            break;
        }
        benchmark::DoNotOptimize(q.value(1));
    }
}

BENCHMARK(BM_BoundStatementLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BoundStatementDriver)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ScanBareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScanStatementsBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScanToPricedLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------- settling

constexpr int kSettleLines = 20;

// Twenty lines scanned into the grid once; each settle saves them again.
struct SettleFixture {
    SaleGrid grid;
    Currency total;

    SettleFixture()
    {
        const std::vector<ScanCode> codes = scanCodes();
        for (int i = 0; i < kSettleLines; ++i) grid.scan(codes[size_t(i)].code);
        Currency diff;
        total = grid.sale->GetSumAmount(diff);
    }
};

// Saves the fixture's sale once through the counter's own path; its id.
int settleOnce(const SettleFixture &fixture)
{
    auto object = zq::com::createObject(QStringLiteral("Zq_BillData_IKPNu.PosData"));
    auto *pos = qobject_cast<zq::billdata::PosData *>(object.get());
    auto data = fixture.grid.sale->GetBillData(0);
    return pos->SaveData(kStore, QDate::currentDate(), data, fixture.total, fixture.total, {}, {}, {}, {},
                         QStringLiteral("早班"), {}, 0, kBiller, fixture.total, {}, {}, {}, {}, false, {}, {}, {},
                         QStringLiteral("001"), 0, {});
}

// The three tables a sale writes, with what a copy of a sale leaves out of
// the comparison: its key, its number and the moment it was written.
// `key` is the column that holds the sale's id.
struct SaleTable {
    const char *name, *order;
    QStringList skipped;
    const char *key = "finterid";
};
const std::vector<SaleTable> kSaleTables = {
    {"ICStockBill", "FInterID", {QStringLiteral("finterid"), QStringLiteral("fbillno"), QStringLiteral("fsystime")}},
    {"ICStockBillEntry", "FEntryID", {QStringLiteral("finterid")}},
    {"ICStockBillEntry_1", "FRowKey, FColor, FSizeID", {QStringLiteral("finterid")}},
};
// A member's sale also writes its points journal.
const std::vector<SaleTable> kMemberSaleTables = {
    kSaleTables[0], kSaleTables[1], kSaleTables[2],
    {"VipJf_History", "FID", {QStringLiteral("fbillinterid"), QStringLiteral("fid")}, "fbillinterid"},
};

// One statement that writes what the counter wrote for sale `templateId`,
// every column it gave a value (or left to no default) with the same value,
// under an id and a number drawn through the same counters as the counter
// draws them: a careful hand's bare sale, the floor of the settle. `also`
// are further parts of its WITH list (the rows a sale updates elsewhere).
struct BareSale {
    QString sql;
    QVariantList values;

    explicit BareSale(int templateId, const std::vector<SaleTable> &tables = kSaleTables,
                      const QStringList &also = {})
    {
        QSqlDatabase db = g_server->cn->database();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select FBillNo, FDate from ICStockBill where FInterID = ?"));
        q.addBindValue(templateId);
        if (!q.exec() || !q.next()) return;
        const QString no = q.value(0).toString();
        const QDate date = q.value(1).toDate();
        values << no.left(int(no.lastIndexOf(QLatin1Char('-'))) + 1) << QString::number(99) << date;
        sql = QStringLiteral("with d as materialized (select zq_NewInterID(0) as id, "
                             "?::varchar || lpad(seq::text, greatest(3, length(seq::text)), '0') as no "
                             "from (select zq_NextBillSeq(?, ?) as seq) n)");
        for (int a = 0; a < also.size(); ++a) sql += QStringLiteral(", u%1 as (%2)").arg(a).arg(also[a]);
        int part = 0;
        for (const SaleTable &t : tables) {
            // The columns and their types; serial columns fill themselves.
            QSqlQuery cols(db);
            cols.prepare(QStringLiteral(
                "select lower(a.attname), format_type(a.atttypid, a.atttypmod), "
                "coalesce(pg_get_expr(d.adbin, d.adrelid) like 'nextval%', false) or a.attidentity <> '', "
                "d.adbin is not null "
                "from pg_attribute a left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                "where a.attrelid = ?::regclass and a.attnum > 0 and not a.attisdropped order by a.attnum"));
            cols.addBindValue(QString::fromLatin1(t.name).toLower());
            cols.exec();
            QStringList names, types;
            QList<bool> defaulted;
            while (cols.next()) {
                const QString name = cols.value(0).toString();
                if (cols.value(2).toBool() || name == QLatin1String(t.key)) continue;
                if (t.skipped.contains(name)) continue;
                names << name;
                types << cols.value(1).toString();
                defaulted << cols.value(3).toBool();
            }
            QSqlQuery rows(db);
            rows.prepare(QStringLiteral("select %1 from %2 where %4 = ? order by %3")
                             .arg(QStringList(names).replaceInStrings(QRegularExpression(QStringLiteral("^(.*)$")),
                                                                      QStringLiteral("\\1::text"))
                                      .join(QStringLiteral(", ")),
                                  QLatin1String(t.name), QLatin1String(t.order), QLatin1String(t.key)));
            rows.addBindValue(templateId);
            rows.exec();
            std::vector<QVariantList> data;
            while (rows.next()) {
                QVariantList r;
                for (int c = 0; c < names.size(); ++c) r << rows.value(c);
                data.push_back(r);
            }
            // Only what the counter wrote: a column null on every row with
            // no default was never given.
            QList<int> kept;
            for (int c = 0; c < names.size(); ++c) {
                bool any = defaulted[c];
                for (const QVariantList &r : data) any = any || !r[c].isNull();
                if (any) kept << c;
            }
            QStringList columns, tuples;
            for (int c : kept) columns << names[c];
            for (const QVariantList &r : data) {
                QStringList cells;
                for (int c : kept) {
                    cells << QStringLiteral("?::") + types[c];
                    values << r[c];
                }
                tuples << QLatin1Char('(') + cells.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
            QString insert = QStringLiteral("insert into %1 (%6, %2%3) select d.id, %4%5 from d")
                                 .arg(QLatin1String(t.name), t.skipped.contains(QStringLiteral("fbillno"))
                                                                 ? QStringLiteral("fbillno, fsystime, ")
                                                                 : QString(),
                                      columns.join(QStringLiteral(", ")),
                                      t.skipped.contains(QStringLiteral("fbillno"))
                                          ? QStringLiteral("d.no, localtimestamp(0), ")
                                          : QString(),
                                      QStringList(columns).replaceInStrings(QRegularExpression(QStringLiteral("^(.*)$")),
                                                                            QStringLiteral("v.\\1"))
                                          .join(QStringLiteral(", ")),
                                      QLatin1String(t.key));
            insert += QStringLiteral(", (values %1) v (%2)").arg(tuples.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")));
            sql += ++part < int(tables.size()) ? QStringLiteral(", w%1 as (%2)").arg(part).arg(insert)
                                               : QStringLiteral(" ") + insert;
        }
        sql += QStringLiteral(" returning (select id from d)");
    }
};

// Rows where sale `a` and sale `b` differ, table by table, their keys,
// numbers and times aside.
qint64 differingRows(int a, int b, const std::vector<SaleTable> &tables = kSaleTables)
{
    qint64 total = 0;
    for (const SaleTable &t : tables) {
        QString minus;
        for (const QString &k : t.skipped) minus += QStringLiteral(" - '%1'").arg(k);
        const QString rows = QStringLiteral("select to_jsonb(x)%1 as r from %2 x where %3 = %4");
        const QString sa = rows.arg(minus, QLatin1String(t.name), QLatin1String(t.key)).arg(a),
                      sb = rows.arg(minus, QLatin1String(t.name), QLatin1String(t.key)).arg(b);
        total += g_server->count(QStringLiteral("select count(*) from ((%1 except all %2) union all (%2 except all %1)) d")
                                     .arg(sa, sb));
    }
    return total;
}

bool g_checksFailed = false;

// Times a bare sale's one statement: its first run must write what the
// counter wrote (`same`, given the id of the copy), or the benchmark ends
// with the check failed.
template <class Same>
void timeBareSale(benchmark::State &state, const BareSale &bare, Same same)
{
    QSqlQuery insert(g_server->cn->database());
    if (bare.sql.isEmpty() || !insert.prepare(bare.sql)) {
        state.SkipWithError(qPrintable(QStringLiteral("the bare sale could not be built: ") + insert.lastError().text()));
        return;
    }
    auto run = [&]() -> int {
        for (const QVariant &v : bare.values) insert.addBindValue(v);
        if (!insert.exec() || !insert.next()) return 0;
        const int id = insert.value(0).toInt();
        insert.finish();
        return id;
    };
    const int first = run();
    if (first <= 0 || !same(first)) {
        g_checksFailed = true;
        std::fprintf(stderr, "CHECK FAILED: the bare sale does not write what the counter wrote (%s)\n",
                     qPrintable(insert.lastError().text()));
        state.SkipWithError("the bare sale does not write what the counter writes");
        return;
    }
    for (auto _ : state) {
        if (run() == 0) {
            state.SkipWithError(qPrintable(QStringLiteral("the bare sale failed: ") + insert.lastError().text()));
            break;
        }
    }
}

// Times the counter's own save; a refusal or a message box ends it.
template <class Settle>
void timeSettle(benchmark::State &state, Settle settle)
{
    for (auto _ : state) {
        try {
            settle();
        } catch (const zq::Error &e) {
            state.SkipWithError(qPrintable(e.description()));
            break;
        }
    }
    if (!zq::ui::MsgBoxHook::messages().isEmpty())
        state.SkipWithError(qPrintable(zq::ui::MsgBoxHook::last().prompt));
}

void BM_SettleBareTransaction(benchmark::State &state)
{
    // The counter writes the sale once; the bare statement must write the
    // same rows before it is timed.
    zq::ui::MsgBoxHook::clear();
    SettleFixture fixture;
    int templateId = 0;
    try {
        templateId = settleOnce(fixture);
    } catch (const zq::Error &e) {
        state.SkipWithError(qPrintable(e.description()));
        return;
    }
    timeBareSale(state, BareSale(templateId), [&](int copy) { return differingRows(templateId, copy) == 0; });
}

void BM_SettleSale(benchmark::State &state)
{
    zq::ui::MsgBoxHook::clear();
    SettleFixture fixture;
    timeSettle(state, [&] { settleOnce(fixture); });
}

BENCHMARK(BM_SettleBareTransaction)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SettleSale)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------- tills

// One planned sale of a till: its lines, the member, the points it spends
// and how (on goods: a gift line; else as money), and a lent line it picks up.
struct PlannedLine {
    int item = 0, size = 0;
    QString color;
    int qty = 1;
    int refInter = 0, refEntry = 0;
};
struct PlannedSale {
    std::vector<PlannedLine> lines;
    int member = 0;
    int points = 0;
    bool pointsOnGoods = false;
    int giftItem = 0;
};

struct LentLine {
    int inter, entry, item, size;
    QString color;
};

std::vector<LentLine> lentLines()
{
    std::vector<LentLine> lent;
    QSqlQuery q(g_server->cn->database());
    q.exec(QStringLiteral("select l.FInterID, l.FEntryID, l.FItemID, d.FSizeID, d.FColor from ICStockBillEntry l "
                          "join ICStockBill h on h.FInterID = l.FInterID and h.FTranType = 27 "
                          "join ICStockBillEntry_1 d on d.FInterID = l.FInterID and d.FRowKey = l.FRowKey "
                          "order by 1, 2"));
    while (q.next())
        lent.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                        q.value(4).toString()});
    return lent;
}

std::vector<PlannedSale> planSales(unsigned seed, int count, const std::vector<LentLine> &lent)
{
    std::mt19937 rnd(seed);
    auto pick = [&rnd](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    std::vector<PlannedSale> sales(static_cast<size_t>(count));
    for (PlannedSale &s : sales) {
        const int lines = pick(1, 20);
        for (int i = 0; i < lines; ++i) {
            const int g = pick(1, kProducts);
            s.lines.push_back({g, sizeOf(g, pick(1, 5)), colourOf(pick(0, 1)), pick(1, 3), 0, 0});
        }
        // One sale in eight picks up a lent piece; there are fewer pieces than pick-ups.
        if (pick(0, 7) == 0) {
            const LentLine &l = lent[size_t(pick(0, int(lent.size()) - 1))];
            s.lines.back() = {l.item, l.size, l.color, 1, l.inter, l.entry};
        }
        // A third with a member, most of those spending points.
        if (pick(0, 2) == 0) {
            s.member = pick(1, kMembers);
            if (pick(0, 3) != 0) {
                s.points = pick(5, 40);
                s.pointsOnGoods = pick(0, 1) == 0;
                s.giftItem = pick(1, kProducts);
            }
        }
    }
    return sales;
}

RecordsetPtr saleLines(const PlannedSale &s)
{
    auto rs = zqbench::emptySaleLines();
    for (const PlannedLine &l : s.lines) {
        const Currency price = retailOf(l.item), amount = price * Currency(l.qty);
        rs->AddNew();
        rs->setValue("FItemID", l.item);
        rs->setValue("FSizeID", l.size);
        rs->setValue("FColor", l.color);
        rs->setValue("FQty", Currency(l.qty).toVariant());
        rs->setValue("FPrice", price.toVariant());
        rs->setValue("FAmount", amount.toVariant());
        rs->setValue("FZkRate", Currency(100).toVariant());
        rs->setValue("FRetailPrice", price.toVariant());
        rs->setValue("FRetailAmount", amount.toVariant());
        rs->setValue("FUnitCost", Currency(40).toVariant());
        rs->setValue("FSalerID", 0);
        rs->setValue("FPreSend", 0);
        rs->setValue("FRefInterID", l.refInter);
        rs->setValue("FRefEntryID", l.refEntry);
        rs->setValue("FRefTranType", l.refInter > 0 ? 27 : 0);
        rs->Update();
    }
    rs->MoveFirst();
    return rs;
}

// The gift list: one line bought with points when the sale spends them on goods.
RecordsetPtr giftLines(const PlannedSale &s)
{
    RecordsetPtr rs = zq::billdata::newGiftRecordset();
    if (s.points > 0 && s.pointsOnGoods) {
        rs->AddNew();
        rs->setValue("FItemID", s.giftItem);
        rs->setValue("FColor", colourOf(0));
        rs->setValue("FSizeID", sizeOf(s.giftItem, 1));
        rs->setValue("FUnitCost", Currency(40).toVariant());
        rs->setValue("FRetailPrice", retailOf(s.giftItem).toVariant());
        rs->setValue("FQty", 1);
        rs->setValue("FMemo", QStringLiteral("积分换商品：减少积分%1").arg(s.points));
        rs->Update();
        rs->MoveFirst();
    }
    return rs;
}

struct TillResult {
    int saved = 0, pointsRefused = 0, lentRefused = 0;
    QStringList failures;
};

// Saves one planned sale as the counter does; a refusal the cashier can
// meet (points gone, the lent piece sold at another till) is answered as
// the cashier would: the sale again without it.
void saveSale(zq::billdata::PosData &pos, PlannedSale s, TillResult &r)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        Currency total;
        for (const PlannedLine &l : s.lines) total += retailOf(l.item) * Currency(l.qty);
        const Currency jfAmount = s.points > 0 && !s.pointsOnGoods ? Currency(s.points) / Currency(10) : Currency();
        const Currency earned = s.member > 0 ? (total / Currency(10)).roundHalfEven(0) : Currency();
        auto lines = saleLines(s);
        try {
            pos.SaveData(kStore, QDate::currentDate(), lines, total, total - jfAmount, {}, {}, {}, {},
                         QStringLiteral("早班"), {}, s.member, kBiller, total - jfAmount, {}, {}, giftLines(s), earned,
                         false, {}, Currency(s.points), jfAmount, QStringLiteral("001"), 0, {});
            ++r.saved;
            return;
        } catch (const zq::Error &e) {
            if (e.description() == PointsRefusal && s.points > 0) {
                ++r.pointsRefused;
                s.points = 0;
            } else if (e.description() == LentRefusal && s.lines.back().refInter > 0) {
                ++r.lentRefused;
                s.lines.back().refInter = s.lines.back().refEntry = 0;
            } else {
                r.failures << e.description();
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- settling a member's sale

// A member's 20-line sale paid by card, its last line a piece of a lent bill
// kept for it (a quantity no run uses up), beside a bare statement that
// writes the same rows and makes the same changes to the member and the
// lent line: the settle with the most to do against the plainest one above.
constexpr int kSettleLentBill = 900001;
constexpr int kSettleMember = 7;

struct MemberSettle {
    PlannedSale sale;
    Currency total, earned;

    MemberSettle()
    {
        const int item = 101;
        Connection &cn = *g_server->cn;
        const QVariantList bill{kSettleLentBill};
        if (cn.OpenRecordset(QStringLiteral("select 1 from ICStockBill where FInterID = ?"), bill)->Eof()) {
            cn.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, "
                                      "FOutStockID, FBillerID, FDeleted) select ?, 27, current_date, "
                                      "extract(year from current_date), extract(month from current_date), "
                                      "'JC-settle', ?, 1, 0"),
                       {kSettleLentBill, kStore});
            cn.Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                      "FAmount, FUnitCost, FSaleQty, FRtnQty) "
                                      "values (?, 0, ?, '0', 1000000, 100, 100000000, 40, 0, 0)"),
                       {kSettleLentBill, item});
            cn.Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, "
                                      "FColorEntryID, FQty) values (?, ?, '0', ?, ?, 0, 1000000)"),
                       {kSettleLentBill, item, colourOf(0), sizeOf(item, 1)});
        }
        std::mt19937 rnd(4242);
        auto pick = [&rnd](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
        for (int i = 0; i < kSettleLines - 1; ++i) {
            const int g = pick(1, kProducts);
            sale.lines.push_back({g, sizeOf(g, pick(1, 5)), colourOf(pick(0, 1)), pick(1, 3), 0, 0});
        }
        sale.lines.push_back({item, sizeOf(item, 1), colourOf(0), 1, kSettleLentBill, 0});
        sale.member = kSettleMember;
        for (const PlannedLine &l : sale.lines) total += retailOf(l.item) * Currency(l.qty);
        earned = (total / Currency(10)).roundHalfEven(0);
    }

    // Saved once through the counter's own path, all of it by card; its id.
    int settle(zq::billdata::PosData &pos) const
    {
        auto lines = saleLines(sale);
        return pos.SaveData(kStore, QDate::currentDate(), lines, total, {}, total, {}, {}, {}, QStringLiteral("早班"),
                            {}, sale.member, kBiller, total, {}, {}, giftLines(sale), earned, false, {}, {}, {},
                            QStringLiteral("001"), 0, {});
    }
};

// The member's row and the lent line as column -> value text.
QMap<QString, QString> rowText(const QString &sql)
{
    QMap<QString, QString> row;
    QSqlQuery q(g_server->cn->database());
    if (q.exec(QStringLiteral("select j.key, j.value from (%1) x, jsonb_each_text(to_jsonb(x)) j").arg(sql)))
        while (q.next()) row.insert(q.value(0).toString(), q.value(1).toString());
    return row;
}
const QString kMemberRow = QStringLiteral("select * from Vip where FVipID = %1").arg(kSettleMember);
const QString kLentRow = QStringLiteral("select * from ICStockBillEntry where FInterID = %1").arg(kSettleLentBill);

// What a save changed in a row: a number by how much, anything else to what.
QMap<QString, QString> changes(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QMap<QString, QString> out;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const QString old = before.value(it.key());
        if (old == it.value()) continue;
        bool a = false, b = false;
        it.value().toDouble(&a);
        old.toDouble(&b);
        out.insert(it.key(), a && (b || old.isEmpty())
                                 ? QStringLiteral("+") + (Currency::fromString(it.value()) -
                                                          Currency::fromString(old.isEmpty() ? QStringLiteral("0") : old))
                                                             .toString()
                                 : it.value());
    }
    return out;
}

// The same changes as one UPDATE: numbers added to, times set to the
// statement's, the rest to the text.
QString updateOf(const char *table, const QString &where, const QMap<QString, QString> &changed)
{
    QStringList sets;
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        if (it.value().startsWith(QLatin1Char('+')))
            sets << QStringLiteral("%1 = coalesce(%1, 0) + %2").arg(it.key(), it.value().mid(1));
        else if (it.key() == QLatin1String("fedittime"))
            sets << QStringLiteral("%1 = localtimestamp(0)").arg(it.key());
        else
            sets << QStringLiteral("%1 = '%2'").arg(it.key(), QString(it.value()).replace(QLatin1Char('\''), QStringLiteral("''")));
    }
    return QStringLiteral("update %1 set %2 where %3 returning 1").arg(QLatin1String(table), sets.join(QStringLiteral(", ")), where);
}

void BM_SettleMemberBare(benchmark::State &state)
{
    zq::ui::MsgBoxHook::clear();
    const MemberSettle fixture;
    zq::billdata::PosData pos;
    const auto memberBefore = rowText(kMemberRow), lentBefore = rowText(kLentRow);
    int templateId = 0;
    try {
        templateId = fixture.settle(pos);
    } catch (const zq::Error &e) {
        state.SkipWithError(qPrintable(e.description()));
        return;
    }
    const auto memberAfter = rowText(kMemberRow), lentAfter = rowText(kLentRow);
    const auto memberChange = changes(memberBefore, memberAfter), lentChange = changes(lentBefore, lentAfter);
    const BareSale bare(templateId, kMemberSaleTables,
                        {updateOf("Vip", QStringLiteral("FVipID = %1").arg(kSettleMember), memberChange),
                         updateOf("ICStockBillEntry", QStringLiteral("FInterID = %1 and FEntryID = 0").arg(kSettleLentBill),
                                  lentChange)});
    // The same rows, and the member and the lent line changed alike (the
    // member's edit time aside, and her last purchase date, which the copy
    // sets to the day the first sale already set).
    const auto lessTime = [](QMap<QString, QString> m) {
        m.remove(QStringLiteral("fedittime"));
        m.remove(QStringLiteral("flastsaledate"));
        return m;
    };
    timeBareSale(state, bare, [&](int copy) {
        return differingRows(templateId, copy, kMemberSaleTables) == 0 &&
               lessTime(changes(memberAfter, rowText(kMemberRow))) == lessTime(memberChange) &&
               changes(lentAfter, rowText(kLentRow)) == lentChange && lentChange.contains(QStringLiteral("fsaleqty"));
    });
}

void BM_SettleMemberSale(benchmark::State &state)
{
    zq::ui::MsgBoxHook::clear();
    const MemberSettle fixture;
    zq::billdata::PosData pos;
    timeSettle(state, [&] { fixture.settle(pos); });
}

BENCHMARK(BM_SettleMemberBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SettleMemberSale)->Unit(benchmark::kMillisecond)->MinTime(2.0);

struct TillRun {
    TillResult total;
    double seconds = 0;
};

TillRun runTills(int tills, unsigned seedBase)
{
    const std::vector<LentLine> lent = lentLines();
    std::vector<std::vector<PlannedSale>> plans;
    for (int t = 0; t < tills; ++t) plans.push_back(planSales(seedBase + unsigned(t), kSalesPerTill, lent));
    std::vector<TillResult> results(static_cast<size_t>(tills));
    std::atomic<int> ready{0};
    QElapsedTimer clock;
    std::vector<std::thread> threads;
    for (int t = 0; t < tills; ++t)
        threads.emplace_back([&, t] {
            zq::billdata::PosData pos;
            ++ready;
            while (ready.load() < tills) std::this_thread::yield();
            for (const PlannedSale &s : plans[size_t(t)]) saveSale(pos, s, results[size_t(t)]);
        });
    while (ready.load() < tills) std::this_thread::yield();
    clock.start();
    for (std::thread &th : threads) th.join();
    TillRun run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    for (const TillResult &r : results) {
        run.total.saved += r.saved;
        run.total.pointsRefused += r.pointsRefused;
        run.total.lentRefused += r.lentRefused;
        run.total.failures << r.failures;
    }
    return run;
}

// Runs every check; false (and each fault printed) when one fails.
bool checkAfterTills()
{
    // Thousands of new rows since the last analyze: with stale statistics the
    // lent-line check was planned as a scan per lent line and ran into the
    // statement time-out.
    QSqlQuery analyze(g_server->cn->database());
    analyze.exec(QStringLiteral("analyze ICStockBill, ICStockBillEntry, ICStockBillEntry_1, Vip, VipJf_History"));
    // The sales of the settle pairs put a thousand lines on each of a few
    // products; the bare aggregate's estimates then send it through the
    // product index, a line at a time (over 30 s). Hash joins check the same
    // rows in well under a second.
    analyze.exec(QStringLiteral("set enable_nestloop = off"));
    bool ok = true;
    for (const Check &c : kChecks) {
        const QString sql = c.sql ? QString::fromLatin1(c.sql)
                                  : QStringLiteral("select count(*) from ((%1 except %2) union all (%2 except %1)) d")
                                        .arg(QString::fromLatin1(kEngineStock), QString::fromLatin1(kBareStock));
        const qint64 bad = g_server->count(sql);
        if (bad != 0) {
            std::fprintf(stderr, "CHECK FAILED: %lld %s\n", static_cast<long long>(bad), c.what);
            ok = false;
            if (!c.sql) {
                // A few of the rows, each side's, to start from.
                QSqlQuery q(g_server->cn->database());
                q.exec(QStringLiteral("select 'engine', * from (%1 except %2) a union all "
                                      "select 'bare', * from (%2 except %1) b order by 3, 4, 5, 1 limit 6")
                           .arg(QString::fromLatin1(kEngineStock), QString::fromLatin1(kBareStock)));
                while (q.next())
                    std::fprintf(stderr, "  %s store %s product %s colour %s size %s qty %s\n",
                                 qPrintable(q.value(0).toString()), qPrintable(q.value(1).toString()),
                                 qPrintable(q.value(2).toString()), qPrintable(q.value(3).toString()),
                                 qPrintable(q.value(4).toString()), qPrintable(q.value(5).toString()));
            }
        }
    }
    analyze.exec(QStringLiteral("reset enable_nestloop"));
    return ok;
}

void BM_Tills(benchmark::State &state)
{
    const int tills = int(state.range(0));
    TillRun run;
    zq::billdata::SetConnString(g_server->tillCs);
    for (auto _ : state) {
        run = runTills(tills, 1000u * unsigned(tills));
        state.SetIterationTime(run.seconds);
    }
    zq::billdata::SetConnString(g_server->cs);
    state.counters["sales"] = run.total.saved;
    state.counters["sales/s"] = run.total.saved / run.seconds;
    state.counters["points_refused"] = run.total.pointsRefused;
    state.counters["lent_refused"] = run.total.lentRefused;
    if (!run.total.failures.isEmpty()) {
        g_checksFailed = true;
        std::fprintf(stderr, "%lld sales failed, the first: %s\n", static_cast<long long>(run.total.failures.size()),
                     run.total.failures.first().toUtf8().constData());
        state.SkipWithError("sales failed at the tills");
        return;
    }
    if (tills == kTills && (run.total.pointsRefused == 0 || run.total.lentRefused == 0))
        std::fprintf(stderr, "note: no %s refused at eight tills; the contention was not reached\n",
                     run.total.pointsRefused == 0 ? "points" : "lent pick-up");
    if (!checkAfterTills()) {
        g_checksFailed = true;
        state.SkipWithError("a check after the tills failed (see above)");
    }
}

BENCHMARK(BM_Tills)->Arg(1)->Arg(kTills)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---------------------------------------------------------------- tills at a store's pace

// Each till rings a sale every 100 ms, as a busy counter does, for the run's
// seconds (ZQ_BENCH_PACED_SECONDS, 60 by default; one till a quarter of
// that); every settle's time is kept. The slowest 1 % at eight tills is set
// against one till's median settle.
int pacedSeconds(int tills)
{
    const int whole = qEnvironmentVariableIsSet("ZQ_BENCH_PACED_SECONDS")
                          ? qEnvironmentVariableIntValue("ZQ_BENCH_PACED_SECONDS")
                          : 60;
    return std::max(1, tills == 1 ? whole / 4 : whole);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_TillsPaced(benchmark::State &state)
{
    const int tills = int(state.range(0));
    const auto period = std::chrono::milliseconds(100);
    const int perTill = pacedSeconds(tills) * 10;
    zq::billdata::SetConnString(g_server->tillCs);
    std::vector<TillResult> results(static_cast<size_t>(tills));
    std::vector<std::vector<double>> settles(static_cast<size_t>(tills));
    for (auto _ : state) {
        const std::vector<LentLine> lent = lentLines();
        std::vector<std::thread> threads;
        for (int t = 0; t < tills; ++t)
            threads.emplace_back([&, t] {
                const std::vector<PlannedSale> plan = planSales(5000u + unsigned(t), perTill, lent);
                zq::billdata::PosData pos;
                // The tills start apart, as cashiers do.
                auto next = std::chrono::steady_clock::now() + period * t / tills;
                for (const PlannedSale &sale : plan) {
                    std::this_thread::sleep_until(next);
                    next += period;
                    QElapsedTimer clock;
                    clock.start();
                    saveSale(pos, sale, results[size_t(t)]);
                    settles[size_t(t)].push_back(clock.nsecsElapsed() / 1e6);
                }
            });
        for (std::thread &th : threads) th.join();
    }
    zq::billdata::SetConnString(g_server->cs);
    std::vector<double> all;
    QStringList failures;
    for (int t = 0; t < tills; ++t) {
        all.insert(all.end(), settles[size_t(t)].begin(), settles[size_t(t)].end());
        failures << results[size_t(t)].failures;
    }
    state.counters["sales"] = double(all.size());
    state.counters["median_ms"] = percentile(all, 0.5);
    state.counters["p99_ms"] = percentile(all, 0.99);
    if (!failures.isEmpty()) {
        g_checksFailed = true;
        std::fprintf(stderr, "%lld paced sales failed, the first: %s\n", static_cast<long long>(failures.size()),
                     failures.first().toUtf8().constData());
        state.SkipWithError("sales failed at the paced tills");
    } else if (!checkAfterTills()) {
        g_checksFailed = true;
        state.SkipWithError("a check after the paced tills failed (see above)");
    }
}

BENCHMARK(BM_TillsPaced)->Arg(1)->Arg(kTills)->Iterations(1)->Unit(benchmark::kSecond);

// ---------------------------------------------------------------- tills beside a back office

// Two back-office PCs saving 200-line purchase receipts into the second
// store, one after another, while the eight tills sell: the tills' sales/s
// are set against theirs alone.
constexpr int kBackOffices = 2;
constexpr int kReceiptBillLines = 200;
constexpr int kSupplier = 30101;

struct BackOffice {
    std::atomic<bool> stop{false};
    std::atomic<int> saved{0};
    std::mutex lock;
    QStringList failures;
    std::vector<double> seconds;  // each receipt's save
};

void purchaseLoop(BackOffice &office, unsigned seed)
{
    std::mt19937 rnd(seed);
    auto pick = [&rnd](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    zq::billdata::PurRkd purchase;
    purchase.Init(g_server->tillCs, QDate::currentDate().year(), QDate::currentDate().month());
    while (!office.stop.load()) {
        auto receipt = zqbench::emptyReceiptLines();
        auto &lines = receipt.first;
        auto &cells = receipt.second;
        Currency sumQty, sumAmount;
        for (int e = 0; e < kReceiptBillLines; ++e) {
            const int g = pick(1, kProducts), qty = pick(1, 5);
            const QString key = QStringLiteral("k%1").arg(e);
            const Currency price = Currency::fromString(QStringLiteral("40.5")), amount = price * Currency(qty);
            lines->AddNew();
            lines->setValue("FItemID", g);
            lines->setValue("FRowKey", key);
            lines->setValue("FQty", Currency(qty).toVariant());
            lines->setValue("FZkRate", Currency(100).toVariant());
            lines->setValue("FPrice", price.toVariant());
            lines->setValue("FAmount", amount.toVariant());
            lines->setValue("FRetailPrice", retailOf(g).toVariant());
            lines->setValue("FRetailAmount", (retailOf(g) * Currency(qty)).toVariant());
            lines->setValue("FHisPrice", Currency(40).toVariant());
            lines->Update();
            sumQty += Currency(qty);
            sumAmount += amount;
            // A product without sizes takes no colour-size cell: the save
            // writes its one row itself, as the grid expects.
            if (!sized(g)) continue;
            cells->AddNew();
            cells->setValue("FItemID", g);
            cells->setValue("FRowKey", key);
            cells->setValue("FSizeID", sizeOf(g, pick(1, 5)));
            cells->setValue("FColor", colourOf(pick(0, 1)));
            cells->setValue("FColorEntryID", 1);
            cells->setValue("FQty", Currency(qty).toVariant());
            cells->setValue("FDel", 0);
            cells->Update();
        }
        lines->MoveFirst();
        cells->MoveFirst();
        QString billNo;
        int id = 0;
        try {
            QElapsedTimer clock;
            clock.start();
            purchase.SaveData(112, QDate::currentDate(), billNo, kOtherStore, kSupplier, 0, {}, kBiller, 0, id, lines,
                              sumQty, sumAmount, cells);
            ++office.saved;
            std::lock_guard<std::mutex> guard(office.lock);
            office.seconds.push_back(clock.nsecsElapsed() / 1e9);
        } catch (const zq::Error &e) {
            std::lock_guard<std::mutex> guard(office.lock);
            office.failures << e.description();
            if (office.failures.size() > 20) return;
        }
    }
}

// The tills alone just before and just after the run beside the back
// offices, on the same set: measured apart, minutes earlier on a smaller set,
// the drift of a shared machine made the pair swing by a third either way.
// The second argument is the set's cost style: 1 the monthly average (each
// receipt costs the month after its commit), 0 the last purchase price
// (each receipt runs its products' cost chain inside its save).
void BM_TillsBesideBackOffice(benchmark::State &state)
{
    const int tills = int(state.range(0));
    const QString style = QString::number(state.range(1));
    g_server->cn->Execute(QStringLiteral("select zq_SetSetting('CostStyle', ?)"), {style});
    g_server->count(QStringLiteral("with s as (insert into t_Supplier (FItemID, FNumber, FName) "
                                   "select %1, 'V01', '供应商' where not exists (select 1 from t_Supplier "
                                   "where FItemID = %1) returning 1) select count(*) from s")
                        .arg(kSupplier));
    TillRun before, run, after;
    BackOffice office;
    zq::billdata::SetConnString(g_server->tillCs);
    for (auto _ : state) {
        before = runTills(tills, 1000u * unsigned(tills) + 71u);
        std::vector<std::thread> offices;
        for (int b = 0; b < kBackOffices; ++b) offices.emplace_back([&office, b] { purchaseLoop(office, 7000u + unsigned(b)); });
        run = runTills(tills, 1000u * unsigned(tills) + 77u);
        office.stop = true;
        for (std::thread &th : offices) th.join();
        after = runTills(tills, 1000u * unsigned(tills) + 83u);
        state.SetIterationTime(run.seconds);
    }
    zq::billdata::SetConnString(g_server->cs);
    g_server->cn->Execute(QStringLiteral("select zq_SetSetting('CostStyle', '1')"));
    state.counters["sales/s"] = run.total.saved / run.seconds;
    state.counters["alone_sales/s"] = (before.total.saved + after.total.saved) / (before.seconds + after.seconds);
    state.counters["receipts"] = office.saved.load();
    state.counters["receipt_median_s"] = percentile(office.seconds, 0.5);
    QStringList failures = before.total.failures;
    failures << run.total.failures << after.total.failures;
    if (!failures.isEmpty() || !office.failures.isEmpty()) {
        g_checksFailed = true;
        const QString first = !failures.isEmpty() ? failures.first() : office.failures.first();
        std::fprintf(stderr, "%lld sales and %lld receipts failed, the first: %s\n",
                     static_cast<long long>(failures.size()), static_cast<long long>(office.failures.size()),
                     first.toUtf8().constData());
        state.SkipWithError("saves failed beside the back office");
        return;
    }
    if (office.saved.load() == 0) std::fprintf(stderr, "note: no receipt was saved while the tills sold\n");
    if (!checkAfterTills()) {
        g_checksFailed = true;
        state.SkipWithError("a check after the tills beside the back office failed (see above)");
    }
}

BENCHMARK(BM_TillsBesideBackOffice)
    ->Args({kTills, 1})
    ->Args({kTills, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// ---------------------------------------------------------------- report


void registerComponents()
{
    zq::registerCoreTypes();
    zq::outside::registerComponents();
    zq::pageset::registerFormatGrid();
    zq::billdata::registerBillDataComponents();
    zq::billgrid::registerBillGridComponents();
    zq::pos::registerPosComponents();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerComponents();
    // Any message box is recorded and answered; a scan that shows one fails.
    zq::ui::MsgBoxHook::install();
    Server server;
    g_server = &server;
    if (zqbench::holdIfAsked()) return 0;
    zqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("a bound statement through the data layer / through the Qt driver's binding",
                   "BM_BoundStatementLayer/min_time:1.000", "BM_BoundStatementDriver/min_time:1.000");
    reporter.ratio("scan to a priced line / its statements bare on one connection", "BM_ScanToPricedLine/min_time:2.000",
                   "BM_ScanStatementsBare/min_time:2.000", "3x");
    reporter.ratio("scan to a priced line / one bare query", "BM_ScanToPricedLine/min_time:2.000",
                   "BM_ScanBareQuery/min_time:2.000");
    reporter.ratio("settle a 20-line sale / bare transaction", "BM_SettleSale/min_time:2.000",
                   "BM_SettleBareTransaction/min_time:2.000", "3x");
    reporter.ratio("settle a member's 20-line card sale with a lent piece / bare transaction",
                   "BM_SettleMemberSale/min_time:2.000", "BM_SettleMemberBare/min_time:2.000", "3x");
    reporter.ratio("settle a member's card sale with a lent piece / the plainest sale",
                   "BM_SettleMemberSale/min_time:2.000", "BM_SettleSale/min_time:2.000");
    const auto one = reporter.counters.find("BM_Tills/1/iterations:1/manual_time#sales/s");
    const auto eight = reporter.counters.find("BM_Tills/8/iterations:1/manual_time#sales/s");
    if (one != reporter.counters.end() && eight != reporter.counters.end() && one->second > 0) {
        std::printf("eight tills %.1f sales/s, one till %.1f sales/s: %.2fx\n", eight->second, one->second,
                    eight->second / one->second);
        // Bound by the gapless number's hold per sale (docs/architecture.md).
        zqbench::summarise("eight tills / one till, sales/s at saturation", eight->second / one->second, "", 0);
    } else {
        reporter.summariseMissing("eight tills / one till, sales/s at saturation", nullptr);
    }
    for (const auto &[style, name] : {std::pair{"1", "monthly average"}, std::pair{"0", "last purchase price"}}) {
        const std::string run = std::string("BM_TillsBesideBackOffice/8/") + style + "/iterations:1/manual_time";
        const std::string pair =
            std::string("eight tills alone / beside two back offices, sales/s, ") + name + " costing";
        const auto beside = reporter.counters.find(run + "#sales/s");
        const auto alone = reporter.counters.find(run + "#alone_sales/s");
        if (alone != reporter.counters.end() && beside != reporter.counters.end() && beside->second > 0) {
            std::printf("eight tills alone %.1f sales/s (just before and after), beside two back offices saving "
                        "200-line receipts under %s costing %.1f sales/s: %.2fx (target: within 1.25x)\n",
                        alone->second, name, beside->second, alone->second / beside->second);
            zqbench::summarise(pair, alone->second / beside->second, "within 1.25x", 1.25);
        } else {
            reporter.summariseMissing(pair.c_str(), "within 1.25x");
        }
    }
    const auto median = reporter.counters.find("BM_TillsPaced/1/iterations:1#median_ms");
    const auto slowest = reporter.counters.find("BM_TillsPaced/8/iterations:1#p99_ms");
    if (median != reporter.counters.end() && slowest != reporter.counters.end() && median->second > 0) {
        std::printf("eight tills at a sale every 100 ms: slowest 1 %% %.1f ms, one till's median settle %.1f ms: "
                    "%.2fx (target: within 2x)\n",
                    slowest->second, median->second, slowest->second / median->second);
        zqbench::summarise("eight paced tills' slowest 1 % / one till's median settle", slowest->second / median->second,
                           "within 2x", 2.0);
    } else {
        reporter.summariseMissing("eight paced tills' slowest 1 % / one till's median settle", "within 2x");
    }
    // How much of that the sales themselves make (1 to 20 lines, a lent
    // line, a member), with no other till beside: reported only.
    const auto oneSlowest = reporter.counters.find("BM_TillsPaced/1/iterations:1#p99_ms");
    if (median != reporter.counters.end() && oneSlowest != reporter.counters.end() && median->second > 0) {
        std::printf("one till at a sale every 100 ms: slowest 1 %% %.1f ms, its median %.1f ms: %.2fx\n",
                    oneSlowest->second, median->second, oneSlowest->second / median->second);
        zqbench::summarise("one paced till's slowest 1 % / its median settle", oneSlowest->second / median->second, "",
                           0);
    } else {
        reporter.summariseMissing("one paced till's slowest 1 % / its median settle", nullptr);
    }
    g_server = nullptr;
    benchmark::Shutdown();
    if (g_checksFailed) {
        std::fprintf(stderr, "the eight-till run failed its checks\n");
        return 1;
    }
    return 0;
}
