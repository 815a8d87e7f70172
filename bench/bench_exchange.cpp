// A store's bills sent to its head office through the exchange's bill copy
// (exchange::copyBills: snapshot, code mapping, origin, marks) against a
// bare copy of the same rows over the same two connections (read, then one
// multi-row insert per table), on a private server: 5 000 counter sales of
// 20 lines with a colour-size row each. Then, over TCP and TLS as a store
// reaches its head office: the head office's download of a catalogue of
// 20 000 products with a colour each, a size group of two sizes and 40 000
// barcodes against a bare copy of the same rows; and the offline counter's
// upload of 500 sales to its main set against a bare copy of the same rows
// whose numbers are drawn as the upload draws them, and the same upload of
// 50 sales over a relay adding 300 ms each way against that link's floor
// (one bare libpq connection through it and three statements).
// Each pair's receivers are compared first.

#include "benchsupport.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/localserver.h"
#include "db/recordset.h"
#include "billdata/module.h"
#include "common/headoffice.h"
#include "db/servertrust.h"
#include "exchange/billcopy.h"
#include "exchange/headoffice.h"
#include "exchange/offlineupload.h"
#include "exchange/rowwriter.h"
#include "slowlink.h"

#include <QTcpServer>

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <libpq-fe.h>

using namespace zq::db;

namespace {

// Source bills carry the ids 1 to kBills without a gap, and copyBare's id arithmetic counts on
// that. The bill numbers are padded to five digits, and lpad cuts longer text, so a count above 99
// 999 would give duplicate numbers. The labels in printRatios spell the figure out and do not
// follow this constant.
constexpr int kBills = 5000;

// Goes in with the default login, the way the fixture seeds, resets and compares. Server::tcp is
// the counterpart for the connections that are to cross TCP and TLS.
QString cs(const char *db) { return zq::database::connectionString({}, QString::fromLatin1(db)); }

// Products and sizes under other ids on each side, as two sets have them.
void seedArchive(Connection &cn, int base)
{
    // The group row takes the id base itself and has parent 0. copyBare leaves it out of its size
    // codes by that parent.
    cn.Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, 'G', 'G', 0)"), {base});
    cn.Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) "
                              "select ? + g, 'S' || g, 'S' || g, ? from generate_series(1, 5) g"),
               {base, base});
    // Products start at base + 101: with base 1000, P00001 is 1101 and P01000 is 2100, while the
    // receivers, seeded with base 50000, hold the same codes as 50101 to 51100. The bill lines
    // seeded in Server use these source ids as literals, so the two must change together.
    cn.Execute(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID) "
                              "select ? + 100 + g, 'P' || lpad(g::text, 5, '0'), 'P', ? from generate_series(1, 1000) g"),
               {base, base});
    // The bills seeded for the copy are dated 1 to 28 June 2026, so they fall into the period set
    // here.
    cn.Execute(QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '6')"));
}

// Size of the head office's catalogue. With two sizes per product it gives the 40 000 barcodes
// named in printRatios.
constexpr int kProducts = 20000;
// Sales per timed upload over the loopback. refillCounter pads their numbers to four digits, so
// the count has to stay below 10 000 for the numbers to be distinct.
constexpr int kSales = 500;

// Created as a role on the server by listenOverTls, and from then on used by Server::tcp and by
// both sides of the slow link pair.
const QString kLogin = QStringLiteral("bench_store");
// Contains spaces and characters outside ASCII, so it cannot be put into a conninfo string as it
// stands; slowLinkFloor quotes it first.
const QString kPassword = QStringLiteral("门店 pw 1");

// A catalogue of a chain: size group G1 with S and M, category 01, products
// P00001… with the group, a colour each and a barcode in each size.
void seedCatalogue(Connection &cn, int products)
{
    // The ids are fixed, not drawn, because refillCounter writes sales against 4000002, 4000003
    // and 5000001 onwards. The group, its two sizes and the category go into t_Item here, and the
    // sizes again into t_Size under the same ids.
    cn.Execute(QStringLiteral(
        "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, FDeleted, FEditTime) "
        "values (4000001, 15, 'G1', '上衣', 0, 0, 0, 0, localtimestamp), (4000002, 15, 'S', 'S', 4000001, 1, 1, 0, localtimestamp), "
        "(4000003, 15, 'M', 'M', 4000001, 1, 1, 0, localtimestamp), (4000010, 4, '01', '上装', 0, 1, 0, 0, localtimestamp)"));
    cn.Execute(QStringLiteral("insert into t_Size (FItemID, FParentID, FNumber, FName, FFullName, FDel, FEditTime) values "
                              "(4000001, 0, 'G1', '上衣', '上衣', 0, localtimestamp), (4000002, 4000001, 'S', 'S', 'S', 0, localtimestamp), "
                              "(4000003, 4000001, 'M', 'M', 'M', 0, localtimestamp)"));
    cn.Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, FDeleted, "
                              "FEditTime) select 5000000 + n, 4, 'P' || lpad(n::text, 5, '0'), '商品' || n, 4000010, 2, 1, 0, "
                              "localtimestamp from generate_series(1, ?) n"),
               {products});
    // The same ids and codes as the t_Item rows just written, now with size group 4000001 and the
    // price of 99.5 that the counter's sales use.
    cn.Execute(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID, FSizeID, FRetailPrice_1, FEditTime) "
                              "select 5000000 + n, 'P' || lpad(n::text, 5, '0'), '商品' || n, 4000010, 4000001, 99.5, "
                              "localtimestamp from generate_series(1, ?) n"),
               {products});
    cn.Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) select 5000000 + n, '01', '红' "
                              "from generate_series(1, ?) n"),
               {products});
    // The cross join with two values gives two barcodes per product: product 1 gets 69000001S and
    // 69000001M. The size letter at the end keeps the two apart.
    cn.Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID, FEditTime) "
                              "select 5000000 + n, '69' || lpad(n::text, 6, '0') || s.code, '红', s.id, localtimestamp "
                              "from generate_series(1, ?) n, (values ('S', 4000002), ('M', 4000003)) s(code, id)"),
               {products});
}

// The fixture of the whole run: one private server holding three sets for the bill copy, three for
// the download and three for the upload. The constructor fills them once; between runs the reset
// functions restore just what a run changes.
struct Server : zqbench::PrivateServer {
    // The sending store, the receiver of the exchange's copy and the receiver of the bare copy.
    // copyBare works over src and bare directly, whereas copyThrough passes connection strings and
    // leaves these connections to the resets and the comparison.
    std::unique_ptr<Connection> src, viaCopy, bare;
    QString address;   // the server over TCP and TLS, as a store reaches its head office

    // Needs address, so it is usable only after listenOverTls has run.
    QString tcp(const char *db) const
    {
        return zq::database::connectionString({address, kLogin, kPassword}, QString::fromLatin1(db));
    }

    Server() : PrivateServer(true)
    {
        // First: opening it to the network restarts the server.
        listenOverTls();
        // Created over the default login, after the restart, so no connection opened here is cut
        // off by it.
        for (const char *db : {"zq_bench_ex_src", "zq_bench_ex_copy", "zq_bench_ex_bare"})
            zq::database::createDatabaseWithSchema({}, QString::fromLatin1(db));
        src = std::make_unique<Connection>(cs("zq_bench_ex_src"));
        viaCopy = std::make_unique<Connection>(cs("zq_bench_ex_copy"));
        bare = std::make_unique<Connection>(cs("zq_bench_ex_bare"));
        for (Connection *c : {src.get(), viaCopy.get(), bare.get()}) c->setCommandTimeout(0);
        // The source has other ids than the receivers, so a copy that took ids over without
        // mapping the codes would show up. Both receivers share base 50000 because shapeOf
        // compares their raw product and size ids.
        seedArchive(*src, 1000);
        seedArchive(*viaCopy, 50000);
        seedArchive(*bare, 50000);
        // Id 7 and this name are what copyThrough hands to storeUploadOptions, and what copyBare
        // writes as stock id and as the prefix of the bill numbers.
        for (Connection *c : {viaCopy.get(), bare.get()})
            c->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7, 'A', '店')"));
        // The head's sums match its lines: 20 lines of quantity 1 at price 10 make 20 and 200. The
        // date adds b % 28 days to 1 June, so it never leaves the month.
        src->Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FSumQty, FSumAmount, "
                                    "FDeleted) select b, 99, 'B' || lpad(b::text, 5, '0'), date '2026-06-01' + b % 28, "
                                    "20, 200, 0 from generate_series(1, ?) b"),
                     {kBills});
        src->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                    "FAmount, FRetailPrice, FRetailAmount) select b, l, 1101 + (b * 20 + l) % 1000, "
                                    "l::text, 1, 10, 10, 20, 20 from generate_series(1, ?) b, generate_series(0, 19) l"),
                     {kBills});
        // Repeats the product formula and row key of the lines above, as shapeOf joins on bill and
        // row key. The size is 1001 to 1005, S1 to S5 in the source.
        src->Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FColorEntryID, "
                                    "FSizeID, FQty) select b, 1101 + (b * 20 + l) % 1000, l::text, '红', 1, "
                                    "1001 + l % 5, 1 from generate_series(1, ?) b, generate_series(0, 19) l"),
                     {kBills});
        // Gives the planner figures for the rows just loaded, so that the first timed read does
        // not plan as if the tables were still empty.
        src->Execute(QStringLiteral("analyze"));
        seedChain();
    }

    // Opened on the loopback as `--listen` opens it, its root trusted and a
    // store login made, as on a store's PC.
    void listenOverTls()
    {
        // Listening on port 0 makes the system pick a free port. The probe is closed before the
        // server is told to listen there, since two listeners cannot hold the same port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const int port = probe.serverPort();
        probe.close();
        address = QStringLiteral("127.0.0.1:%1").arg(port);
        // The order matters: the server has to be running on the new address before its root
        // certificate is read and registered for that address, and both come before any connection
        // made through tcp().
        server->listen(address);
        server->ensureRunning();
        zq::db::trustRoot(zq::database::ServerLogin{address, {}, {}}.address(),
                          zq::db::readRootFile(server->rootCertificateFile()));
        // Made over the default login, as the role does not exist yet and so cannot log in itself.
        zq::database::addLoginRole({}, kLogin, kPassword);
    }

    // The head office's catalogue and two stores to download into; the
    // counter's sales and two main sets to upload into.
    void seedChain()
    {
        // Each side of a comparison gets a set of its own, so the result of one is still there
        // when the other is checked. The counter is shared, which is why it is refilled between
        // the two.
        for (const char *db : {"zq_bench_ho", "zq_bench_store_dl", "zq_bench_store_bare", "zq_bench_counter",
                               "zq_bench_main_up", "zq_bench_main_bare"})
            zq::database::createDatabaseWithSchema({}, QString::fromLatin1(db));
        Connection ho(cs("zq_bench_ho"));
        ho.setCommandTimeout(0);
        seedCatalogue(ho, kProducts);
        // downloadThrough names this organisation as the one downloading. The supplier HQ and the
        // stock 02 in the two stores below are the other codes its link refers to.
        ho.Execute(QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values (30, 'C30', '店A')"));
        ho.Execute(QStringLiteral("analyze"));
        for (const char *db : {"zq_bench_store_dl", "zq_bench_store_bare"}) {
            Connection st(cs(db));
            st.Execute(QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
            st.Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '02', '门店')"));
        }
        // A hundred products are enough here, because refillCounter takes its product ids modulo
        // 100. The counter and both main sets are seeded alike, with the same ids.
        for (const char *db : {"zq_bench_counter", "zq_bench_main_up", "zq_bench_main_bare"}) {
            Connection c(cs(db));
            c.setCommandTimeout(0);
            seedCatalogue(c, 100);
            // The FBegChar 'A' is also the prefix that uploadBare passes when it draws bill
            // numbers. The two have to stay equal, or the numbers compared by salesOf would
            // differ.
            c.Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FBegChar) values (70, 'ST1', '一店', 'A')"));
            c.Execute(QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '6')"));
        }
        Connection counter(cs("zq_bench_counter"));
        counter.Execute(QStringLiteral("analyze"));
    }
};

// The reset functions and both kinds of sides take no arguments, as timedRuns needs plain function
// pointers, so they reach the fixture through this. They use it without a null check, so it has to
// be set before any of them runs.
Server *g = nullptr;

// Run before either side, so both start from empty receivers whichever one is timed. Only the
// heads are named, which counts on the schema to remove their lines and size rows. Clearing
// FUpLoad on the source offers the same bills to the exchange again.
void reset()
{
    g->viaCopy->Execute(QStringLiteral("delete from ICStockBill"));
    g->bare->Execute(QStringLiteral("delete from ICStockBill"));
    g->src->Execute(QStringLiteral("update ICStockBill set FUpLoad = 0"));
}

// A wrong count is printed but does not stop the run; whether the rows are right is settled once,
// beforehand, by agreeFirst.
void copyThrough()
{
    const auto r = zq::exchange::copyBills(cs("zq_bench_ex_src"), cs("zq_bench_ex_copy"),
                                           zq::exchange::storeUploadOptions(7, QStringLiteral("店"), false));
    if (r.stored != kBills) std::fprintf(stderr, "copied %d bills\n", r.stored);
}

// The same rows read and written plainly: codes looked up once, ids from the
// receiver's counter, one multi-row insert per table (in chunks), the line
// figures in one pass at the end.
void copyBare()
{
    Connection &s = *g->src, &d = *g->bare;
    // Code to receiver's id. QHash::value gives 0 for a code that is not there and raises no
    // error, so a missing product would be written with id 0 and be noticed only when shapeOf
    // differs.
    QHash<QString, int> item, size;
    for (auto rs = d.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_ICItem")); !rs->Eof(); rs->MoveNext())
        item.insert(rs->value(0).toString(), rs->value(1).toInt());
    for (auto rs = d.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_Size where FParentID <> 0")); !rs->Eof();
         rs->MoveNext())
        size.insert(rs->value(0).toString(), rs->value(1).toInt());
    // Heads, lines, size rows and the line figures become visible together at the commit below.
    Transaction t(d);
    // The line figures summed once, as every bulk writer keeps them.
    d.Execute(QStringLiteral("select zq_DeferLineFigures()"));
    // Draws one block for all the bills and gets back its last id. A source id is then shifted by
    // last - kBills: with last = 12000, bill 1 becomes 7001 and bill 5000 becomes 12000. This
    // avoids a map of bill ids, but holds only while the source ids are 1 to kBills.
    const int last = d.OpenRecordset(QStringLiteral("select zq_NewInterID(0, ?)"), {kBills})->value(0).toInt();
    zq::exchange::RowWriter heads(d, QStringLiteral("ICStockBill"),
                                  {"FInterID", "FTranType", "FBillNo", "FDate", "FYear", "FPeriod", "FSumQty",
                                   "FSumAmount", "FDeleted"});
    for (auto rs = s.OpenRecordset(QStringLiteral("select FInterID, FTranType, FBillNo, FDate, FSumQty, FSumAmount, FDeleted "
                                                  "from ICStockBill order by FInterID"));
         !rs->Eof(); rs->MoveNext()) {
        // The source leaves year and period unset, so they are taken from the date. The prefixed
        // bill number has to equal the one the exchange makes, as shapeOf compares numbers.
        const QDate date = rs->value(3).toDate();
        heads.add({last - kBills + rs->value(0).toInt(), rs->value(1), QStringLiteral("店_") + rs->value(2).toString(),
                   date, date.year(), date.month(), rs->value(4), rs->value(5), rs->value(6)});
    }
    // Sends what the writer still holds, so the heads are on the server before the first chunk of
    // lines that refer to them.
    heads.flush();
    zq::exchange::RowWriter lines(d, QStringLiteral("ICStockBillEntry"),
                                  {"FInterID", "FEntryID", "FItemID", "FRowKey", "FQty", "FPrice", "FAmount",
                                   "FRetailPrice", "FRetailAmount", "FInStockID", "FOutStockID"});
    // Joined to the product table to read the code in place of the source's id, which means
    // nothing to the receiver. No order is asked for, since each line carries its own bill and
    // entry number.
    for (auto rs = s.OpenRecordset(QStringLiteral("select e.FInterID, e.FEntryID, i.FNumber, e.FRowKey, e.FQty, e.FPrice, "
                                                  "e.FAmount, e.FRetailPrice, e.FRetailAmount from ICStockBillEntry e "
                                                  "join t_ICItem i on i.FItemID = e.FItemID"));
         !rs->Eof(); rs->MoveNext())
        lines.add({last - kBills + rs->value(0).toInt(), rs->value(1), item.value(rs->value(2).toString()), rs->value(3),
                   rs->value(4), rs->value(5), rs->value(6), rs->value(7), rs->value(8), 7, 7});
    lines.flush();
    zq::exchange::RowWriter rows(d, QStringLiteral("ICStockBillEntry_1"),
                                 {"FInterID", "FItemID", "FRowKey", "FColor", "FColorEntryID", "FSizeID", "FQty"});
    for (auto rs = s.OpenRecordset(QStringLiteral("select d.FInterID, i.FNumber, d.FRowKey, d.FColor, d.FColorEntryID, "
                                                  "z.FNumber, d.FQty from ICStockBillEntry_1 d "
                                                  "join t_ICItem i on i.FItemID = d.FItemID "
                                                  "join t_Size z on z.FItemID = d.FSizeID"));
         !rs->Eof(); rs->MoveNext())
        rows.add({last - kBills + rs->value(0).toInt(), item.value(rs->value(1).toString()), rs->value(2), rs->value(3),
                  rs->value(4), size.value(rs->value(5).toString()), rs->value(6)});
    rows.flush();
    // Ends the deferral begun above. It has to come after the last row is flushed, and inside the
    // transaction, for the sums to cover the rows and be committed with them.
    d.Execute(QStringLiteral("select zq_LineFiguresNow()"));
    t.commit();
}

// What the head office holds, by bill number, line and row.
QString shapeOf(Connection &cn)
{
    // Sorting the texts inside string_agg makes the digest independent of the order in which rows
    // were stored. Bill ids are left out, since the two receivers draw their own. With no rows
    // string_agg gives null, which arrives as an empty string; agreeFirst checks for that, as two
    // empty receivers would otherwise agree.
    return cn.OpenRecordset(QStringLiteral(
                                "select md5(string_agg(x, '|' order by x)) from ("
                                "select h.FBillNo || ':' || e.FEntryID || ':' || e.FItemID || ':' || e.FQty || ':' "
                                "|| e.FAmount || ':' || d.FSizeID || ':' || d.FColor || ':' || d.FQty as x "
                                "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                                "join ICStockBillEntry_1 d on d.FInterID = h.FInterID and d.FRowKey = e.FRowKey) t"))
        ->value(0)
        .toString();
}


// --- The head office's download of a chain's catalogue, over TCP and TLS.

void resetStores()
{
    // Empties what hangs on the products before the products themselves. The supplier and the
    // stock that the download refers to stay. The id counter in ICMaxNum stays as well, so later
    // runs write under higher ids, which does no harm as catalogueOf compares codes.
    for (const char *db : {"zq_bench_store_dl", "zq_bench_store_bare"}) {
        Connection st(cs(db));
        st.setCommandTimeout(0);
        st.Execute(QStringLiteral("delete from t_ICItem_BarCode; delete from t_Color; delete from t_ICItem; "
                                  "delete from t_Size; delete from t_colorlist; "
                                  "delete from t_Item where FItemClassID in (4, 15, 21)"));
    }
}

void downloadThrough()
{
    // The codes must match the rows made in seedChain: C30 at the head office, HQ and 02 in the
    // store. The store is reached over the default login and just the head office over TLS, as in
    // downloadBare.
    zq::common::HeadOfficeLink link;
    link.downloadOrgaNo = QStringLiteral("C30");
    link.acceptSupplier = QStringLiteral("HQ");
    link.acceptStock = QStringLiteral("02");
    zq::exchange::downloadFromHeadOffice(cs("zq_bench_store_dl"), g->tcp("zq_bench_ho"), link, {true, true, 1}, {});
}

// The same rows read plainly in one snapshot over the same kind of link and
// written under new ids of the store, one multi-row insert per table.
void downloadBare()
{
    Connection ho(g->tcp("zq_bench_ho"));
    ho.setCommandTimeout(0);
    QList<QVariantList> sizes, products, colours, barcodes;
    // Keeps every row in memory as a plain list of values, so that the head office's transaction
    // can end before the writing to the store begins.
    const auto readAll = [&ho](const QString &sql, QList<QVariantList> &into) {
        auto rs = ho.OpenRecordset(sql);
        const int n = rs->Fields().Count();
        for (; !rs->Eof(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < n; ++i) row << rs->value(i);
            into << row;
        }
    };
    {
        Transaction snapshot(ho);
        // PostgreSQL accepts a change of isolation level only before the first query of a
        // transaction, so this stays the first statement. Repeatable read then gives all four
        // reads the same state of the catalogue.
        ho.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
        // The order by parent puts the groups, whose parent is 0, ahead of their sizes. The loop
        // that writes the sizes depends on it, as it looks up a group's new id while handling its
        // members.
        readAll(QStringLiteral("select s.FNumber, s.FName, g.FNumber from t_Size s left join t_Size g on g.FItemID = s.FParentID "
                               "order by s.FParentID, s.FItemID"),
                sizes);
        readAll(QStringLiteral("select i.FNumber, i.FName, c.FNumber, g.FNumber, i.FRetailPrice_1 from t_ICItem i "
                               "left join t_Item c on c.FItemID = i.FParentID left join t_Size g on g.FItemID = i.FSizeID"),
                products);
        readAll(QStringLiteral("select i.FNumber, c.FNumber, c.FColor from t_Color c join t_ICItem i using (FItemID)"), colours);
        readAll(QStringLiteral("select b.FBarCode, i.FNumber, b.FColor, s.FNumber from t_ICItem_BarCode b "
                               "join t_ICItem i using (FItemID) left join t_Size s on s.FItemID = b.FSizeID"),
                barcodes);
        snapshot.commit();
    }
    Connection st(cs("zq_bench_store_bare"));
    st.setCommandTimeout(0);
    Transaction t(st);
    // A block of n new archive ids from the counter row in one update, as
    // one would draw thousands at once.
    const auto newIds = [&st](int n) {
        // Takes the higher of the counter and the largest id in t_Item, so it is right even when
        // the counter lags behind. With the counter at 7 and the largest id 4, newIds(3) moves it
        // to 10 and returns 8, 9 and 10. The counter also covers ids handed out but still waiting
        // in a writer. n is passed twice, for the insert and for the update.
        const int last = st.OpenRecordset(QStringLiteral("insert into ICMaxNum (FTranType, FMaxNum) "
                                                         "values (10, (select coalesce(max(FItemID), 0) from t_Item) + ?) "
                                                         "on conflict (FTranType) do update set FMaxNum = "
                                                         "greatest(ICMaxNum.FMaxNum, (select coalesce(max(FItemID), 0) "
                                                         "from t_Item)) + ? returning FMaxNum"),
                                          {n, n})
                             ->value(0)
                             .toInt();
        QList<int> out;
        for (int id = last - n + 1; id <= last; ++id) out << id;
        return out;
    };
    QHash<QString, int> sizeId, productId;
    // One category is drawn for all products, since the seeded catalogue has just the one, 01.
    const int category = newIds(1).first();
    zq::exchange::RowWriter items(st, QStringLiteral("t_Item"),
                                  {"FItemID", "FItemClassID", "FNumber", "FName", "FParentID", "FLevel", "FDetail", "FEditTime"});
    zq::exchange::RowWriter sizeRows(st, QStringLiteral("t_Size"), {"FItemID", "FParentID", "FNumber", "FName", "FFullName", "FDel"});
    const QDateTime now = QDateTime::currentDateTime();
    items.add({category, 4, QStringLiteral("01"), QStringLiteral("上装"), 0, 1, 0, now});
    const QList<int> sizeIds = newIds(int(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        const QVariantList &r = sizes[i];
        // A null group code marks a row that is itself a group. For a size the group's id is
        // already in the map, thanks to the order of the read.
        const int parent = r[2].isNull() ? 0 : sizeId.value(r[2].toString());
        // Sizes are keyed by group and code, such as G1/S, because a size code alone need not be
        // unique across groups. A group gets a second entry under its bare code, G1, which is how
        // the products look up their size group.
        sizeId.insert(r[2].toString() + QLatin1Char('/') + r[0].toString(), sizeIds[i]);
        if (r[2].isNull()) sizeId.insert(r[0].toString(), sizeIds[i]);
        // A group is written with level and detail 0 and a size with 1, the same values
        // seedCatalogue gives them.
        items.add({sizeIds[i], 15, r[0], r[1], parent, parent ? 1 : 0, parent ? 1 : 0, now});
        sizeRows.add({sizeIds[i], parent, r[0], r[1], r[1], 0});
    }
    const QList<int> productIds = newIds(int(products.size()));
    zq::exchange::RowWriter icItems(st, QStringLiteral("t_ICItem"),
                                    {"FItemID", "FNumber", "FName", "FParentID", "FSizeID", "FRetailPrice_1", "FEditTime"});
    for (int i = 0; i < products.size(); ++i) {
        const QVariantList &r = products[i];
        productId.insert(r[0].toString(), productIds[i]);
        items.add({productIds[i], 4, r[0], r[1], category, 2, 1, now});
        icItems.add({productIds[i], r[0], r[1], category, sizeId.value(r[3].toString()), r[4], now});
    }
    // The archive rows go out first, then sizes and products that share their ids; colours and
    // barcodes, which refer to the products, are written only after these.
    items.flush();
    sizeRows.flush();
    icItems.flush();
    zq::exchange::RowWriter colourRows(st, QStringLiteral("t_Color"), {"FItemID", "FNumber", "FColor", "FEditTime"});
    for (const QVariantList &r : colours) colourRows.add({productId.value(r[0].toString()), r[1], r[2], now});
    colourRows.flush();
    zq::exchange::RowWriter codes(st, QStringLiteral("t_ICItem_BarCode"), {"FItemID", "FBarCode", "FColor", "FSizeID", "FEditTime"});
    // The barcode query returns the size's code without its group, so the group is put in as G1.
    // This works for the single group of seedCatalogue; with a second group the lookup would need
    // the group's code from the query.
    for (const QVariantList &r : barcodes)
        codes.add({productId.value(r[1].toString()), r[0], r[2], sizeId.value(QStringLiteral("G1/") + r[3].toString()), now});
    codes.flush();
    t.commit();
}

// The catalogue a store holds, by codes.
QString catalogueOf(const char *db)
{
    Connection st(cs(db));
    // Uses codes throughout, as the two stores draw their ids separately. The letters p, b and c
    // keep the three kinds of rows apart. The coalesce calls matter: a null in a concatenation
    // makes the whole text null, and string_agg would drop that product silently instead of
    // showing a missing group or category.
    return st.OpenRecordset(QStringLiteral(
                                "select md5(string_agg(x, '|' order by x)) from ("
                                "select 'p' || i.FNumber || ':' || i.FName || ':' || coalesce(g.FNumber, '') || ':' "
                                "|| coalesce(c.FNumber, '') || ':' || i.FRetailPrice_1 as x from t_ICItem i "
                                "left join t_Size g on g.FItemID = i.FSizeID left join t_Item c on c.FItemID = i.FParentID "
                                "union all select 'b' || b.FBarCode || ':' || i.FNumber || ':' || b.FColor || ':' "
                                "|| s.FNumber || ':' || g.FNumber from t_ICItem_BarCode b join t_ICItem i using (FItemID) "
                                "join t_Size s on s.FItemID = b.FSizeID join t_Size g on g.FItemID = s.FParentID "
                                "union all select 'c' || i.FNumber || ':' || c.FNumber || ':' || c.FColor "
                                "from t_Color c join t_ICItem i using (FItemID)) q"))
        ->value(0)
        .toString();
}

// --- The offline counter's upload to its main set over the loopback.

// The counter's sales, unsent.
void refillCounter(int sales = kSales)
{
    // Writes the same ids 1 to sales every time, after deleting the old heads. This counts on the
    // lines going with their heads, or the new rows would join with leftovers.
    Connection counter(cs("zq_bench_counter"));
    counter.setCommandTimeout(0);
    counter.Execute(QStringLiteral("delete from ICStockBill"));
    // Stock 70 is the store ST1 of seedChain. The sums match the five lines written next: 5 pieces
    // at 99.5 are 497.5.
    counter.Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOutStockID, FSumQty, "
                                   "FSumAmount, FDeleted) select b, 99, 'X' || lpad(b::text, 4, '0'), date '2026-06-10', 70, "
                                   "5, 497.5, 0 from generate_series(1, ?) b"),
                    {sales});
    counter.Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                   "select b, l, 5000001 + (b * 5 + l) % 100, l::text, 1, 99.5, 99.5 "
                                   "from generate_series(1, ?) b, generate_series(0, 4) l"),
                    {sales});
    // Even lines get size 4000002, odd ones 4000003, so both sizes of the group have to be mapped.
    // Product and row key follow the lines above.
    counter.Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                   "select b, 5000001 + (b * 5 + l) % 100, l::text, '红', 4000002 + l % 2, 1 "
                                   "from generate_series(1, ?) b, generate_series(0, 4) l"),
                    {sales});
}

// Emptying ICBillNo along with the bills starts the numbering afresh in both main sets. Without it
// the numbers would run on from the previous upload and the two sets could not be compared by
// number.
void resetUpload()
{
    refillCounter();
    for (const char *db : {"zq_bench_main_up", "zq_bench_main_bare"}) {
        Connection main(cs(db));
        main.setCommandTimeout(0);
        main.Execute(QStringLiteral("delete from ICStockBill; delete from ICBillNo"));
    }
}

void uploadThrough()
{
    const auto r = zq::exchange::uploadOfflineBills(cs("zq_bench_counter"), g->tcp("zq_bench_main_up"));
    if (r.stored != kSales) std::fprintf(stderr, "uploaded %d sales\n", r.stored);
}

// --- The same upload of a day's sales over a long link: a relay adding
// 300 ms each way in front of the server, as a store's line to its office.
// Against the link's floor: one bare libpq connection through the relay,
// as the upload's must be made (TLS to the registered root, the login's
// SCRAM), and three statements, a transaction's least; none of the
// program's own session set-up.
constexpr int kSlowSales = 50;
// One statement that waits for its answer crosses the link twice, so it costs at least 600 ms. The
// floor's three statements therefore take 1.8 s at the least, on top of the connection.
constexpr int kSlowDelayMs = 300;

zqtest::SlowLink &slowLink()
{
    // Built on the first call, not at program start, because g->address is known only once the
    // server is up. Both sides of the pair go through this one relay.
    static zqtest::SlowLink link(g->address, kSlowDelayMs);
    return link;
}

QString overSlowLink(const char *db)
{
    return zq::database::connectionString({slowLink().server(), kLogin, kPassword}, QString::fromLatin1(db));
}

void resetSlowUpload()
{
    refillCounter(kSlowSales);
    Connection main(cs("zq_bench_main_up"));
    main.setCommandTimeout(0);
    main.Execute(QStringLiteral("delete from ICStockBill; delete from ICBillNo"));
    // Each run opens its connection anew, as a counter does once a day.
    closeIdleConnections();
}

void uploadOverSlowLink()
{
    // The counter's own set is read directly; only the main set lies behind the relay.
    const auto r = zq::exchange::uploadOfflineBills(cs("zq_bench_counter"), overSlowLink("zq_bench_main_up"));
    if (r.stored != kSlowSales) std::fprintf(stderr, "uploaded %d sales over the slow link\n", r.stored);
    closeIdleConnections();
}

void slowLinkFloor()
{
    // Takes the address apart the way the program does for its own connections, so that the host,
    // port and TLS options are those the upload uses, and then talks to libpq directly.
    const zq::db::ServerAddress a = zq::database::ServerLogin{slowLink().server(), kLogin, kPassword}.address();
    // The parts are joined with spaces below, so a space inside a value would end it early; host,
    // user and password are therefore passed through conninfoValue.
    QStringList info{QStringLiteral("host=") + zq::db::conninfoValue(a.host), QStringLiteral("port=%1").arg(a.port),
                     QStringLiteral("user=") + zq::db::conninfoValue(a.user),
                     QStringLiteral("password=") + zq::db::conninfoValue(a.password),
                     QStringLiteral("dbname=zq_bench_main_up")};
    info << a.tcpOptions();
    PGconn *pg = PQconnectdb(info.join(QLatin1Char(' ')).toUtf8().constData());
    // Errors are collected, not thrown on the spot, so that PQfinish is reached on every path.
    // libpq needs that call even when the connection was never made.
    QString failure;
    if (PQstatus(pg) != CONNECTION_OK) failure = QString::fromUtf8(PQerrorMessage(pg));
    for (const char *sql : {"begin", "select 1", "commit"}) {
        if (!failure.isEmpty()) break;
        PGresult *r = PQexec(pg, sql);
        // The begin and commit answer with PGRES_COMMAND_OK, the select with PGRES_TUPLES_OK, so
        // either one counts as success.
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            failure = QString::fromUtf8(PQerrorMessage(pg));
        PQclear(r);
    }
    PQfinish(pg);
    // Thrown after the connection is released; timedRuns runs this side under zqbench::guarded, so
    // the run ends there.
    if (!failure.isEmpty()) throw std::runtime_error("the link's floor: " + failure.toStdString());
}

// The same rows copied plainly, each sale numbered as the upload numbers it:
// one statement on a connection of the main set opened before its
// transaction.
void uploadBare()
{
    Connection counter(cs("zq_bench_counter"));
    QList<QVariantList> heads, lines, rows;
    const auto readAll = [&counter](const QString &sql, QList<QVariantList> &into) {
        auto rs = counter.OpenRecordset(sql);
        const int n = rs->Fields().Count();
        for (; !rs->Eof(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < n; ++i) row << rs->value(i);
            into << row;
        }
    };
    {
        // The heads, lines and size rows have to belong to the same sales, hence one repeatable
        // read snapshot, set up before the first query as in downloadBare.
        Transaction snapshot(counter);
        counter.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
        // The order decides which sale gets which new number. The sales differ in their products,
        // so drawing in another order than the upload would pair numbers with other lines and make
        // salesOf differ.
        readAll(QStringLiteral("select FInterID, FDate, FSumQty, FSumAmount, s.FNumber from ICStockBill h "
                               "join t_Stock s on s.FItemID = h.FOutStockID order by h.FBillNo, h.FInterID"),
                heads);
        readAll(QStringLiteral("select e.FInterID, e.FEntryID, i.FNumber, e.FRowKey, e.FQty, e.FPrice, e.FAmount "
                               "from ICStockBillEntry e join t_ICItem i using (FItemID)"),
                lines);
        readAll(QStringLiteral("select d.FInterID, i.FNumber, d.FRowKey, d.FColor, z.FNumber, d.FQty from ICStockBillEntry_1 d "
                               "join t_ICItem i using (FItemID) join t_Size z on z.FItemID = d.FSizeID"),
                rows);
        snapshot.commit();
    }
    Connection main(g->tcp("zq_bench_main_bare"));
    // Ids and bill numbers are drawn here, outside the transaction on the first connection, so a
    // number drawn does not depend on that transaction's commit. It is opened beforehand to keep
    // the cost of connecting out of the transaction.
    Connection draws(g->tcp("zq_bench_main_bare"));
    QHash<QString, int> item, size, store;
    for (auto rs = main.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_ICItem")); !rs->Eof(); rs->MoveNext())
        item.insert(rs->value(0).toString(), rs->value(1).toInt());
    for (auto rs = main.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_Size where FParentID <> 0")); !rs->Eof();
         rs->MoveNext())
        size.insert(rs->value(0).toString(), rs->value(1).toInt());
    for (auto rs = main.OpenRecordset(QStringLiteral("select FNumber, FItemID from t_Stock")); !rs->Eof(); rs->MoveNext())
        store.insert(rs->value(0).toString(), rs->value(1).toInt());
    Transaction t(main);
    main.Execute(QStringLiteral("select zq_DeferLineFigures()"));
    const int last = draws.OpenRecordset(QStringLiteral("select zq_NewInterID(0, ?)"), {int(heads.size())})->value(0).toInt();
    QHash<int, int> idOf;
    // Stands one before the block, as the loop increments first: with last = 900 and 500 sales the
    // ids run from 401 to 900.
    int next = last - int(heads.size());
    zq::exchange::RowWriter headers(main, QStringLiteral("ICStockBill"),
                                    {"FInterID", "FTranType", "FBillNo", "FDate", "FYear", "FPeriod", "FOutStockID", "FSumQty",
                                     "FSumAmount", "FDeleted"});
    for (const QVariantList &h : heads) {
        const int id = ++next;
        // The heads come in order of bill number, not id, so lines and size rows find their new
        // bill through this map and not by a fixed shift as in copyBare.
        idOf.insert(h[0].toInt(), id);
        const QDate date = h[1].toDate();
        QString prefix = QStringLiteral("A");
        // One draw per sale, so 500 sales make 500 separate calls over the TLS connection. This is
        // deliberately not batched like the ids, since the upload is measured against the same
        // numbering.
        const QString no = zq::billdata::GetNewBillNo(draws, 99, date, prefix);
        headers.add({id, 99, no, date, date.year(), date.month(), store.value(h[4].toString()), h[2], h[3], 0});
    }
    headers.flush();
    zq::exchange::RowWriter lineRows(main, QStringLiteral("ICStockBillEntry"),
                                     {"FInterID", "FEntryID", "FItemID", "FRowKey", "FQty", "FPrice", "FAmount"});
    for (const QVariantList &l : lines)
        lineRows.add({idOf.value(l[0].toInt()), l[1], item.value(l[2].toString()), l[3], l[4], l[5], l[6]});
    lineRows.flush();
    zq::exchange::RowWriter sizeRows(main, QStringLiteral("ICStockBillEntry_1"),
                                     {"FInterID", "FItemID", "FRowKey", "FColor", "FSizeID", "FQty"});
    for (const QVariantList &r : rows)
        sizeRows.add({idOf.value(r[0].toInt()), item.value(r[1].toString()), r[2], r[3], size.value(r[4].toString()), r[5]});
    sizeRows.flush();
    main.Execute(QStringLiteral("select zq_LineFiguresNow()"));
    t.commit();
    // Done after the main set has committed, so a failure before that leaves the sales on the
    // counter. It also means that another run needs refillCounter first.
    counter.Execute(QStringLiteral("delete from ICStockBill"));
}

// The sales a main set holds, by number, line and row.
QString salesOf(const char *db)
{
    Connection main(cs(db));
    // The count in front lets agreeFirst check the number of sales as well as their content.
    // Products and sizes are compared by code, and bills by their new number, so the ids drawn do
    // not matter. For an empty set md5 of null makes the whole text null, hence an empty string.
    return main.OpenRecordset(QStringLiteral(
                                  "select count(distinct h.FInterID) || ' ' || md5(string_agg(x, '|' order by x)) from ("
                                  "select h.FInterID, h.FBillNo || ':' || h.FDate || ':' || h.FSumAmount || ':' || i.FNumber "
                                  "|| ':' || e.FQty || ':' || e.FAmount || ':' || z.FNumber || ':' || d.FQty as x "
                                  "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                                  "join ICStockBillEntry_1 d on d.FInterID = h.FInterID and d.FRowKey = e.FRowKey "
                                  "join t_ICItem i on i.FItemID = e.FItemID join t_Size z on z.FItemID = d.FSizeID) q "
                                  "join ICStockBill h using (FInterID)"))
        ->value(0)
        .toString();
}

// Reset and Side are template arguments, so each benchmark below is one line naming its pair.
// Reset runs with the clock paused, before every iteration, because a side uses up its input or
// fills its receiver.
template <void (*Reset)(), void (*Side)()>
void timedRuns(benchmark::State &state, int items)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!zqbench::guarded(state, Reset)) {
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
        // A copy refused (a statement's bound run out) fails this pair only.
        if (!zqbench::guarded(state, Side)) break;
    }
    // Gives the report a rate in bills, products or sales: three iterations of 5000 bills count as
    // 15 000 items.
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_ExchangeCopy(benchmark::State &state) { timedRuns<reset, copyThrough>(state, kBills); }
void BM_BareCopy(benchmark::State &state) { timedRuns<reset, copyBare>(state, kBills); }
void BM_HeadOfficeDownload(benchmark::State &state) { timedRuns<resetStores, downloadThrough>(state, kProducts); }
void BM_BareCatalogueCopy(benchmark::State &state) { timedRuns<resetStores, downloadBare>(state, kProducts); }
void BM_OfflineUpload(benchmark::State &state) { timedRuns<resetUpload, uploadThrough>(state, kSales); }
void BM_BareSalesCopy(benchmark::State &state) { timedRuns<resetUpload, uploadBare>(state, kSales); }
void BM_OfflineUploadSlowLink(benchmark::State &state)
{
    timedRuns<resetSlowUpload, uploadOverSlowLink>(state, kSlowSales);
}
void BM_SlowLinkFloor(benchmark::State &state) { timedRuns<resetSlowUpload, slowLinkFloor>(state, kSlowSales); }

// Each bare side is registered just before the program's side. The fixed count becomes part of the
// benchmark's name, as in BM_BareCopy/iterations:3, and printRatios looks results up by that name,
// so a change here has to be made there too.
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExchangeCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareCatalogueCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HeadOfficeDownload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSalesCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OfflineUpload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SlowLinkFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OfflineUploadSlowLink)->Unit(benchmark::kMillisecond)->Iterations(3);

// Puts each pair through one untimed round before the benchmarks, since a ratio says nothing if
// the two sides do different work. The slow link pair is not compared: its floor writes no rows,
// and the upload is the one checked here over the loopback.
bool agreeFirst(Server &server)
{
    reset();
    copyThrough();
    // Needs no reset in between: it writes to a receiver of its own and reads the source's bills
    // without looking at FUpLoad.
    copyBare();
    const QString a = shapeOf(*server.viaCopy), b = shapeOf(*server.bare);
    if (a != b || a.isEmpty()) {
        std::fprintf(stderr, "the exchange's copy and the bare copy disagree\n");
        return false;
    }
    std::printf("both receivers hold the same %d bills\n", kBills);

    resetStores();
    downloadThrough();
    downloadBare();
    const QString c = catalogueOf("zq_bench_store_dl"), d = catalogueOf("zq_bench_store_bare");
    if (c != d || c.isEmpty()) {
        std::fprintf(stderr, "the head office's download and the bare catalogue copy disagree\n");
        return false;
    }
    std::printf("both stores hold the same catalogue of %d products\n", kProducts);

    resetUpload();
    uploadThrough();
    // Refills the counter alone. Calling resetUpload here would empty the main set just uploaded
    // to, before it has been compared.
    refillCounter();
    uploadBare();
    const QString e = salesOf("zq_bench_main_up"), f = salesOf("zq_bench_main_bare");
    // The text must begin with "500 "; the space keeps a longer count such as 5000 from passing.
    // This also catches two empty sets, whose equal, empty texts would otherwise agree.
    if (e != f || !e.startsWith(QString::number(kSales) + QLatin1Char(' '))) {
        std::fprintf(stderr, "the offline upload and the bare sales copy disagree: %s / %s\n", qPrintable(e), qPrintable(f));
        return false;
    }
    std::printf("both main sets hold the same %d sales\n", kSales);
    return true;
}

void printRatios(const zqbench::RatioReporter &reporter)
{
    // The first name is the program's side and the second its baseline, so 2 means twice the time
    // of the bare copy.
    reporter.ratio("exchange copy / bare copy of 5 000 bills of 20 lines", "BM_ExchangeCopy/iterations:3",
                   "BM_BareCopy/iterations:3", "within 2x");
    reporter.ratio("head-office download / bare copy of 20 000 products and 40 000 barcodes over TLS",
                   "BM_HeadOfficeDownload/iterations:3", "BM_BareCatalogueCopy/iterations:3", "within 2x");
    // Reported: the upload also costs each sale as the till does and
    // applies its member's side, which a bare copy of the rows does not.
    reporter.ratio("offline upload / bare copy of 500 sales over the loopback", "BM_OfflineUpload/iterations:3",
                   "BM_BareSalesCopy/iterations:3");
    reporter.ratio("offline upload of 50 sales over a link of 300 ms each way / the link's floor (one bare libpq "
                   "connection and three statements)",
                   "BM_OfflineUploadSlowLink/iterations:3", "BM_SlowLinkFloor/iterations:3", "within 3x");
}

}  // namespace

// The pointer goes to zqbench::run together with the check and the closing ratios; the sides above
// then find the fixture through it.
int main(int argc, char **argv) { return zqbench::run(argc, argv, g, agreeFirst, printRatios); }
