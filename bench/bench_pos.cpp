// The counter on a private server with an account set of 20 000 products
// (two colours each, ten size groups, extra barcodes and a split rule for
// style-colour-size codes), opening stock, receipts, goods lent out and
// members with points, each pair side by side with the ratio printed:
//
// - a scanned code typed into the offscreen sale grid until its line is
//   priced, against one bare query of that product and its price;
// - settling a 20-line sale (GetBillData, SaveData, the receipt written to
//   a file port) against one bare transaction inserting the same header,
//   lines and colour-size rows;
// - eight tills saving at once through SaveData into one store, against one
//   till: sales/s. Afterwards the numbers and ids must be unique, the stock
//   engine must equal a bare aggregate of opening + receipts - sales for
//   every store, product, colour and size, each member's points must equal
//   the start plus the journal and never be below 0, and no lent line may be
//   sold beyond what is open. A failed check exits non-zero.

#include "billdata/PosData.h"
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
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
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

void BM_SettleBareTransaction(benchmark::State &state)
{
    // The rows the settle writes, read from the grid once.
    SettleFixture fixture;
    auto data = fixture.grid.sale->GetBillData(0);
    struct Line {
        QVariant item, size, color, qty, price, amount, retail;
    };
    std::vector<Line> lines;
    for (data->MoveFirst(); !data->Eof(); data->MoveNext())
        lines.push_back({data->value("FItemID"), data->value("FSizeID"), data->value("FColor"), data->value("FQty"),
                         data->value("FPrice"), data->value("FAmount"), data->value("FRetailPrice")});
    if (lines.size() != size_t(kSettleLines)) {
        state.SkipWithError("the grid did not hold twenty lines");
        return;
    }
    QSqlDatabase db = g_server->cn->database();
    QSqlQuery id(db), head(db), line(db), detail(db);
    id.prepare(QStringLiteral("select zq_NewInterID(0)"));
    head.prepare(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, "
                                "FOutStockID, FBillerID, FSumAmount, FGetCash, FDeleted) "
                                "values (?, 99, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    line.prepare(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FRowKey, FItemID, FQty, FPrice, "
                                "FAmount, FRetailPrice, FZkRate) values (?, ?, ?, ?, ?, ?, ?, ?, 100)"));
    detail.prepare(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FRowKey, FItemID, FColor, FSizeID, "
                                  "FColorEntryID, FQty) values (?, ?, ?, ?, ?, 0, ?)"));
    const QDate today = QDate::currentDate();
    const QVariant total = fixture.total.toVariant();
    for (auto _ : state) {
        bool ok = db.transaction() && id.exec() && id.next();
        const int interId = ok ? id.value(0).toInt() : 0;
        id.finish();
        for (const QVariant &v : {QVariant(interId), QVariant(today), QVariant(today.year()), QVariant(today.month()),
                                  QVariant(QStringLiteral("BARE-%1").arg(interId)), QVariant(kStore),
                                  QVariant(kBiller), total, total})
            head.addBindValue(v);
        ok = ok && head.exec();
        for (size_t e = 0; ok && e < lines.size(); ++e) {
            const Line &l = lines[e];
            const QString key = QString::number(e);
            for (const QVariant &v : {QVariant(interId), QVariant(int(e)), QVariant(key), l.item, l.qty, l.price,
                                      l.amount, l.retail})
                line.addBindValue(v);
            for (const QVariant &v : {QVariant(interId), QVariant(key), l.item, l.color, l.size, l.qty})
                detail.addBindValue(v);
            ok = line.exec() && detail.exec();
        }
        if (!ok || !db.commit()) {
            db.rollback();
            state.SkipWithError("the bare transaction failed");
            break;
        }
    }
}

void BM_SettleSale(benchmark::State &state)
{
    zq::ui::MsgBoxHook::clear();
    SettleFixture fixture;
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        try {
            auto object = zq::com::createObject(QStringLiteral("Zq_BillData_IKPNu.PosData"));
            auto *pos = qobject_cast<zq::billdata::PosData *>(object.get());
            auto data = fixture.grid.sale->GetBillData(0);
            const int interId = pos->SaveData(kStore, today, data, fixture.total, fixture.total, {}, {}, {}, {},
                                              QStringLiteral("早班"), {}, 0, kBiller, fixture.total, {}, {}, {}, {},
                                              false, {}, {}, {}, QStringLiteral("001"), 0, {});
            zq::pos::PrintList printer(g_server->cs);
            printer.PrintData(interId, kStore, false, false, 1, QString(), false);
        } catch (const zq::Error &e) {
            state.SkipWithError(qPrintable(e.description()));
            break;
        }
    }
    if (!zq::ui::MsgBoxHook::messages().isEmpty())
        state.SkipWithError(qPrintable(zq::ui::MsgBoxHook::last().prompt));
    else if (QFile(g_server->receiptFile).size() == 0)
        state.SkipWithError("no receipt was written to the port file");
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
    auto rs = std::make_shared<Recordset>();
    auto f = rs->Fields();
    for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        f.Append(QLatin1String(name), DataType::Integer);
    f.Append(QStringLiteral("FColor"), DataType::VarChar, 80);
    for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
        f.Append(QLatin1String(name), DataType::Currency);
    rs->Open();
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

bool g_checksFailed = false;

// Runs every check; false (and each fault printed) when one fails.
bool checkAfterTills()
{
    // Thousands of new rows since the last analyze: with stale statistics the
    // lent-line check was planned as a scan per lent line and ran into the
    // statement time-out.
    QSqlQuery analyze(g_server->cn->database());
    analyze.exec(QStringLiteral("analyze ICStockBill, ICStockBillEntry, ICStockBillEntry_1, Vip, VipJf_History"));
    bool ok = true;
    for (const Check &c : kChecks) {
        const QString sql = c.sql ? QString::fromLatin1(c.sql)
                                  : QStringLiteral("select count(*) from ((%1 except %2) union all (%2 except %1)) d")
                                        .arg(QString::fromLatin1(kEngineStock), QString::fromLatin1(kBareStock));
        const qint64 bad = g_server->count(sql);
        if (bad != 0) {
            std::fprintf(stderr, "CHECK FAILED: %lld %s\n", static_cast<long long>(bad), c.what);
            ok = false;
        }
    }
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
    const auto one = reporter.counters.find("BM_Tills/1/iterations:1/manual_time#sales/s");
    const auto eight = reporter.counters.find("BM_Tills/8/iterations:1/manual_time#sales/s");
    if (one != reporter.counters.end() && eight != reporter.counters.end() && one->second > 0)
        std::printf("eight tills %.1f sales/s, one till %.1f sales/s: %.2fx\n", eight->second, one->second,
                    eight->second / one->second);
    g_server = nullptr;
    benchmark::Shutdown();
    if (g_checksFailed) {
        std::fprintf(stderr, "the eight-till run failed its checks\n");
        return 1;
    }
    return 0;
}
