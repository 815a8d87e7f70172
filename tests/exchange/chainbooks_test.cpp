// The chain's books over TLS: a head office on a second server and two
// stores, each running its exchange as the store's window does (upload,
// then download). What the head office holds of a store (its stock by
// colour, its value, its sales' costs, the stock the replenishment grid
// shows) is the store's own after the store's run, whatever came down to it
// or was sold in a month the head office has already closed.

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "billgrid/frmItemDetail_SelColor.h"
#include "bills/frmSearchBill.h"
#include "bills/frmSearchBill_1.h"
#include "bills/module.h"
#include "common/boxlist.h"
#include "common/headoffice.h"
#include "core/currency.h"
#include "core/error.h"
#include "core/decimal6.h"
#include "crypto/crypto.h"
#include "database/accountsets.h"
#include "datamove.h"
#include "db/localserver.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/exchangehost.h"
#include "exchange/frmDownLoad.h"
#include "exchange/frmUpLoad.h"
#include "exchange/headoffice.h"
#include "outside/conditionbuilder.h"
#include "outside/stringcipher.h"
#include "replenish/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include "dbcheck.h"
#include "salelines.h"
#include "secondserver.h"
#include "stockgrid.h"
#include "testenv.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using zq::Currency;
using zq::ui::MsgBoxHook;
using zqtest::exec;
using zqtest::scalar;

// One store of the chain: its own set, its number (the head office's store
// row) and customer there.
struct Store {
    QString set;
    const char *number;     // UpLoadOrgaNo: t_Stock at the head office
    const char *customer;   // DownLoadOrgaNo: t_Organization there
    int hoStock = 0;        // that t_Stock's id
    bool noPrices = false;  // DontDownLoadInPrice: its dispatches come without prices
};

// A head office with 总仓 (1), 门店一店 (7, customer C30) and 新店 (8, C31);
// each store with 门店 (2) as its receiving store, 总部 (9) as its supplier.
// One product P00007 in one colour (红) without sizes, under other ids in
// each set. Every set costs at the monthly average, December 2026 open.
class ChainBooks : public ::testing::Test {
protected:
    static constexpr int HoItem = 5007, Item = 107, Shop = 2, Clerk = 1;

    void SetUp() override
    {
        hoDb = zqtest::secondServer().freshAccountSet();
        a = {zqtest::freshAccountSet(), "A", "C30", 7};
        b = {zqtest::freshAccountSet(), "B", "C31", 8};
        MsgBoxHook::clear();
        for (const QString &cs : {ho(), a.set, b.set})
            exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '12'), "
                                    "zq_SetSetting('CostStyle', '1')"));
        exec(ho(), QStringLiteral("select zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '12'), "
                                  "zq_SetSetting('Closed', '1')"));
        exec(ho(), QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values "
                                  "(1, '00', '总仓'), (7, 'A', '门店一店'), (8, 'B', '新店')"));
        exec(ho(), QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values "
                                  "(30, 'C30', '门店一店'), (31, 'C31', '新店')"));
        product(ho(), HoItem);
        exec(ho(), QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'clerk', 1)"));
        for (const Store *s : {&a, &b}) {
            product(s->set, Item);
            exec(s->set, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
            exec(s->set, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '02', '门店')"));
            exec(s->set, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'clerk', 1)"));
        }
    }
    void TearDown() override { zq::billdata::moduleState() = {}; }

    QString ho() const
    {
        const zqtest::SecondServer &remote = zqtest::secondServer();
        return zq::database::connectionString({remote.server, remote.user, remote.password}, hoDb);
    }

    static void product(const QString &cs, int id)
    {
        exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FPurPrice) values (?, 'P00007', '袜子', 10.5)"),
             {id});
        exec(cs, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红')"), {id});
    }

    // A bill the head office writes: one line of `qty` at `price`, its one
    // colour row.
    void hoBill(int id, int kind, const char *no, int orga, int out, int in, const char *qty, const char *price)
    {
        exec(ho(), QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FYear, FPeriod, FOrgaID, "
                                  "FOutStockID, FInStockID, FSumQty, FSumAmount, FDeleted) "
                                  "values (?, ?, ?, '2026-12-03', 2026, 12, ?, nullif(?, 0), nullif(?, 0), ?::numeric, "
                                  "round(?::numeric * ?::numeric, 4), 0)"),
             {id, kind, QString::fromLatin1(no), orga, out, in, QString::fromLatin1(qty), QString::fromLatin1(qty),
              QString::fromLatin1(price)});
        exec(ho(), QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                                  "FRetailPrice, FRetailAmount) values (?, 1, ?, 'k', ?::numeric, ?::numeric, "
                                  "round(?::numeric * ?::numeric, 4), 99, ?::numeric * 99)"),
             {id, HoItem, QString::fromLatin1(qty), QString::fromLatin1(price), QString::fromLatin1(qty),
              QString::fromLatin1(price), QString::fromLatin1(qty)});
        exec(ho(), QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                  "values (?, ?, 'k', '红', 0, ?::numeric)"),
             {id, HoItem, QString::fromLatin1(qty)});
    }

    // The store's own windows and till work on its set.
    static void at(const Store &s)
    {
        zq::billdata::moduleState() = {};
        zq::billdata::InitModule(s.set, 2026, 12);
    }

    // A bill's grid as its window hands it in: one line of `item` in 红.
    static exchangetest::StockGrid grid(int item, const char *qty, const char *price)
    {
        return exchangetest::stockGrid(item, price, Currency(99), {{"红", 0, qty}});
    }

    // The store's opening entered as its purchase window saves it.
    void opening(const Store &s, const char *qty, const char *price)
    {
        at(s);
        exchangetest::StockGrid g = grid(Item, qty, price);
        QString billNo;
        int id = 0;
        zq::billdata::PurRkd().SaveData(112, QDate(2026, 12, 2), billNo, Shop, 9, 0, QStringLiteral("期初库存"), Clerk, 0,
                                        id, g.lines, Currency(), Currency(), g.cells);
    }

    // The head office's dispatch as its 配货发货单 window saves it: out of
    // 总仓 to the store's customer, into its row there.
    void dispatch(const Store &s, const char *qty, const char *price)
    {
        zq::billdata::moduleState() = {};
        zq::billdata::InitModule(ho(), 2026, 12);
        exchangetest::StockGrid g = grid(HoItem, qty, price);
        const int customer = scalar(ho(), QStringLiteral("select FItemID from t_Organization where FNumber = ?"),
                                    {QString::fromLatin1(s.customer)})
                                 .toInt();
        QString billNo;
        int id = 0;
        zq::billdata::OtherBill().SaveData(22, QDate(2026, 12, 3), billNo, s.hoStock, QString(), 1, QString(), Clerk, id,
                                           g.lines, g.cells, customer);
    }

    // A till's sale of `qty` at 99, at the unit cost the till reads.
    void sale(const Store &s, const QDate &day, int qty)
    {
        at(s);
        const Currency unit = Currency::fromVariant(
            scalar(s.set, QStringLiteral("select zq_SaleUnitCost(?, ?::date)"), {Item, day.toString(Qt::ISODate)}));
        auto lines = exchangetest::saleLine(Item, Currency(qty), Currency(99), unit);
        const Currency amount = Currency(qty) * Currency(99);
        zq::billdata::PosData().SaveData(Shop, day, lines, amount, amount, {}, {}, {}, QString(), QString(), {}, 0, Clerk,
                                         amount, {}, {}, zq::billdata::newGiftRecordset(), {}, false, {}, {}, {},
                                         QStringLiteral("一号机"), 0, QString());
    }

    zq::common::HeadOfficeLink link(const Store &s) const
    {
        zq::common::HeadOfficeLink l;
        l.downloadOrgaNo = QString::fromLatin1(s.customer);
        l.uploadOrgaNo = QString::fromLatin1(s.number);
        l.acceptSupplier = QStringLiteral("HQ");
        l.acceptStock = QStringLiteral("02");
        l.dontDownLoadInPrice = s.noPrices;
        return l;
    }

    // The store's exchange as its window runs it: its bills up, then what
    // the head office sends down.
    zq::exchange::UploadOutcome run(const Store &s)
    {
        const auto up = zq::exchange::uploadStoreBills(s.set, ho(), QString::fromLatin1(s.number), false, {});
        const auto down = zq::exchange::downloadFromHeadOffice(s.set, ho(), link(s), {false, false, Clerk}, {});
        EXPECT_TRUE(down.markError.isEmpty()) << down.markError.toStdString();
        EXPECT_TRUE(down.costError.isEmpty()) << down.costError.toStdString();
        return up;
    }

    // The stock by product code, colour and quantity, its value and the
    // cost of its sales at `end`: in the store's set, or of its row at the
    // head office.
    static QString books(const QString &cs, int stock, const char *end = "2026-12-31")
    {
        return scalar(cs, QStringLiteral(
                              "with p as (select ?::date as d, ?::integer as s) "
                              "select concat_ws(' ', "
                              " (select string_agg(i.FNumber || '/' || z.FColor || '/' || trim_scale(z.q), ',' "
                              "                    order by i.FNumber, z.FColor) "
                              "  from (select FItemID, FColor, sum(FQty) as q from p, zq_StockAt(p.d, p.s) "
                              "        group by 1, 2 having sum(FQty) <> 0) z join t_ICItem i on i.FItemID = z.FItemID), "
                              " 'value ' || (select coalesce(trim_scale(sum(FAmount)), 0) from p, zq_StockValueAt(p.d, p.s)), "
                              " 'cost ' || (select coalesce(trim_scale(sum(FSumCost)), 0) from p, ICStockBill h "
                              "             where h.FTranType = 99 and h.FDate <= p.d and h.FOutStockID = p.s "
                              "             and coalesce(h.FDeleted, 0) = 0))"),
                      {QString::fromLatin1(end), stock})
            .toString();
    }
    // The link as the settings dialog stores it, for the windows.
    void storeLink(const Store &s) const
    {
        const zqtest::SecondServer &remote = zqtest::secondServer();
        const auto secret = [](const QString &plain) {
            return zq::crypto::encryptShared(plain, zq::outside::StringCipher::keyText());
        };
        const QList<QPair<QString, QString>> settings{
            {QStringLiteral("Pos.Server"), secret(remote.server)},   {QStringLiteral("Pos.User"), secret(remote.user)},
            {QStringLiteral("Pos.Pwd"), secret(remote.password)},    {QStringLiteral("Pos.DownLoadDb"), secret(hoDb)},
            {QStringLiteral("Pos.UpLoadDb"), secret(hoDb)},          {QStringLiteral("DownLoadPp"), secret(QString())},
            {QStringLiteral("DownLoadOrgaNo"), QString::fromLatin1(s.customer)},
            {QStringLiteral("UpLoadOrgaNo"), QString::fromLatin1(s.number)},
            {QStringLiteral("AcceptSupplier"), QStringLiteral("HQ")}, {QStringLiteral("AcceptStock"), QStringLiteral("02")},
            {QStringLiteral("DontDownLoadInPrice"), s.noPrices ? QStringLiteral("1") : QStringLiteral("0")}, {QStringLiteral("UpLoadInitDataOk"), QStringLiteral("1")}};
        for (const auto &[key, value] : settings) exec(s.set, QStringLiteral("select zq_SetSetting(?, ?)"), {key, value});
    }

    // What the store's window says at the end of its run: 上传数据 (the
    // manual upload) or the exchange at login.
    QString window(const Store &s, bool manual)
    {
        storeLink(s);
        auto &host = zq::exchange::exchangeHost();
        const zq::exchange::ExchangeHost saved = host;
        host.connString = [&s] { return s.set; };
        host.userId = [] { return Clerk; };
        host.startYear = [] { return 2026; };
        host.startPeriod = [] { return 12; };
        host.askForSettings = [](QWidget *) {};
        host.quitProgram = [] {};
        MsgBoxHook::clear();
        if (manual) {
            zq::exchange::frmUpLoad w;
            w.Form_Load();
            w.cmdOK_Click();
        } else {
            zq::exchange::frmDownLoad w;
            w.Form_Load();
            for (int i = 0; i < 8 && !w.AllowClose; ++i) w.Timer2_Timer();
        }
        host = saved;
        return MsgBoxHook::last().prompt;
    }

    // The store's sales not yet sent, by number and date, as the run names them.
    static QStringList unsent(const Store &s)
    {
        return zqtest::column(zqtest::testConnection(s.set),
                              QStringLiteral("select FBillNo || '（' || to_char(FDate, 'YYYY-MM-DD') || '）' from ICStockBill "
                                             "where FTranType = 99 and coalesce(FUpLoad, 0) = 0 order by FBillNo, FInterID"));
    }

    // The head office's balances of a month for the store's row there, by
    // colour and with their value.
    QString hoBalances(const Store &s, int year, int month) const
    {
        return scalar(ho(), QStringLiteral(
                                "select concat_ws(' ', (select string_agg(FColor || '/' || trim_scale(FBegQty), ',' order by FColor) "
                                "from ICBal_Entry where FStockID = ? and FYear = ? and FPeriod = ? and FBegQty <> 0), "
                                "'value ' || (select coalesce(trim_scale(sum(FBegBal)), 0) from ICBal "
                                "where FStockID = ? and FYear = ? and FPeriod = ?))"),
                      {s.hoStock, year, month, s.hoStock, year, month})
            .toString();
    }
    // The store's own stock at the end of the day before, in the same form.
    static QString storeBalances(const Store &s, const char *before)
    {
        return scalar(s.set, QStringLiteral(
                                 "select concat_ws(' ', (select string_agg(FColor || '/' || trim_scale(q), ',' order by FColor) "
                                 "from (select FColor, sum(FQty) as q from zq_StockAt(?::date - 1, ?) group by 1 "
                                 "having sum(FQty) <> 0) z), 'value ' || (select coalesce(trim_scale(sum(FAmount)), 0) "
                                 "from zq_StockValueAt(?::date - 1, ?)))"),
                      {QString::fromLatin1(before), Shop, QString::fromLatin1(before), Shop})
            .toString();
    }

    // What the request's colour window shows under its grid, opened as the
    // store's request opens it on its own connection to the head office:
    // colour, size (数量 where the product has none) and pieces of each cell.
    QStringList replenishWindowFigure(const Store &s, int item = HoItem) const
    {
        zq::replenish::setEntry(ho(), 0, QString(), QString::fromLatin1(s.number));
        const auto work = zq::replenish::openWorkConnection();
        zq::billgrid::frmItemDetail_SelColor d;
        d.init(21, 0, QStringLiteral("袜子"), item, QStringLiteral("1"), true,
               zq::replenish::storeNameAtHeadOffice(*work), nullptr);
        d.setShortStockKinds({});
        d.keepInWorkTable(work.get(), QStringLiteral("k"));
        d.show();
        QApplication::processEvents();
        const zq::ui::FlexGrid &g = *d.stockGrid();
        QStringList cells;
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c)
                if (!g.TextMatrix(r, c).isEmpty())
                    cells << g.TextMatrix(r, 0) + QLatin1Char('/') + g.TextMatrix(0, c) + QLatin1Char('/') + g.TextMatrix(r, c);
        d.hide();
        return cells;
    }

    QString storeBooks(const Store &s, const char *end = "2026-12-31") const { return books(s.set, Shop, end); }
    QString hoBooks(const Store &s, const char *end = "2026-12-31") const { return books(ho(), s.hoStock, end); }

    QString hoDb;
    Store a, b;
};

// The head office buys 10 at 10.5 into 总仓 and dispatches 3 at 40.6667 to
// 门店一店 (a bill written without the store it goes to, as by hand) and
// 6 at 45 to 新店 (in its 配货发货单 window, naming the store). 门店一店
// holds 4 of its own at 10.5, so its average is 23.4286; each store sells,
// then runs its exchange. At the head office the goods have left 总仓 once,
// each store holds what it holds at home, at its value and with its sales
// costed as it costed them, whatever the head office's own average; a whole
// re-costing there changes none of it. The replenishment grid's stock of a
// store is that store's.
TEST_F(ChainBooks, ADispatchIsTheStoresReceiptAtTheHeadOffice)
{
    hoBill(600, 112, "J1", 0, 0, 1, "10", "10.5");
    hoBill(601, 22, "FH1", 30, 1, 0, "3", "40.6667");
    dispatch(b, "6", "45");
    exec(ho(), QStringLiteral("select sp_CacuCost()"));
    opening(a, "4", "10.5");

    for (const Store *s : {&a, &b}) run(*s);
    sale(a, QDate(2026, 12, 20), 2);
    sale(b, QDate(2026, 12, 21), 1);
    for (const Store *s : {&a, &b}) EXPECT_GE(run(*s).sent, 1);

    EXPECT_EQ(storeBooks(a), QStringLiteral("P00007/红/5 value 117.1429 cost 46.8572"));
    EXPECT_EQ(storeBooks(b), QStringLiteral("P00007/红/5 value 225 cost 45"));
    for (const Store *s : {&a, &b}) EXPECT_EQ(hoBooks(*s), storeBooks(*s)) << s->number;
    EXPECT_EQ(books(ho(), 1), QStringLiteral("P00007/红/1 value 10.5 cost 0"));

    exec(ho(), QStringLiteral("select sp_CacuCost()"));
    for (const Store *s : {&a, &b}) EXPECT_EQ(hoBooks(*s), storeBooks(*s)) << s->number;
    // Each dispatch is in one store's books at the head office: the store's
    // received copy stays home.
    EXPECT_EQ(zqtest::column(zqtest::testConnection(ho()),
                             QStringLiteral("select FBillNo || ':' || FInStockID || ':' || FDownLoad from ICStockBill "
                                            "where FTranType = 22 order by FInterID")),
              (QStringList{"FH1:7:1", scalar(ho(), QStringLiteral("select FBillNo from ICStockBill where FTranType = 22 "
                                                                  "and FOrgaID = 31")).toString() + ":8:1"}));
    EXPECT_EQ(scalar(ho(), QStringLiteral("select count(*) from ICStockBill where FTranType in (12, 112) "
                                          "and FOriginSet is not null and FRemark is distinct from '期初库存'"))
                  .toInt(),
              0);
    // The replenishment request's colour window at the head office, as the
    // request of each store opens it: the store's own stock, not the
    // chain's 11 with 总仓's.
    for (const Store *s : {&a, &b}) EXPECT_EQ(replenishWindowFigure(*s), QStringList{"红/数量/5"}) << s->number;
}

// 门店一店 downloads without prices: its dispatch of 3 at 40.6667 comes at
// 0, so beside its own 4 at 10.5 it costs its sales at 6 (its books as the
// setting makes them). The head office took the goods out of 总仓 at the
// dispatch's price and into the store's row: it costs the store's sales
// there at that row's average, 23.4286, so its books of the store add up,
// sale by sale and after its own whole re-costing; 新店, with prices, is
// its own at both ends.
TEST_F(ChainBooks, AStoreWithoutPricesIsCostedAtTheHeadOfficeAtTheDispatchesPrices)
{
    a.noPrices = true;
    exec(a.set, QStringLiteral("select zq_SetSetting('DontDownLoadInPrice', '1')"));
    hoBill(600, 112, "J1", 0, 0, 1, "10", "10.5");
    hoBill(601, 22, "FH1", 30, 1, 0, "3", "40.6667");
    dispatch(b, "6", "45");
    exec(ho(), QStringLiteral("select sp_CacuCost()"));
    opening(a, "4", "10.5");
    for (const Store *s : {&a, &b}) window(*s, false);
    EXPECT_EQ(scalar(a.set, QStringLiteral("select sum(FAmount) from ICStockBillEntry e join ICStockBill h "
                                           "on h.FInterID = e.FInterID where h.FTranType = 112 and h.FRemark is distinct from '期初库存'"))
                  .toString(),
              QStringLiteral("0"));
    sale(a, QDate(2026, 12, 20), 2);
    sale(b, QDate(2026, 12, 21), 1);
    for (const Store *s : {&a, &b}) window(*s, false);

    EXPECT_EQ(storeBooks(a), QStringLiteral("P00007/红/5 value 30 cost 12"));
    EXPECT_EQ(hoBooks(a), QStringLiteral("P00007/红/5 value 117.1429 cost 46.8572"));
    EXPECT_EQ(scalar(ho(), QStringLiteral("select trim_scale(sum(FSumProfit)) from ICStockBill where FTranType = 99 "
                                          "and FOutStockID = 7")).toString(),
              QStringLiteral("151.1428"));
    EXPECT_EQ(hoBooks(b), storeBooks(b));
    EXPECT_EQ(books(ho(), 1), QStringLiteral("P00007/红/1 value 10.5 cost 0"));
    // A later sale goes at the same average; the head office's re-costing keeps them.
    sale(a, QDate(2026, 12, 22), 1);
    window(a, true);
    exec(ho(), QStringLiteral("select sp_CacuCost()"));
    EXPECT_EQ(hoBooks(a), QStringLiteral("P00007/红/4 value 93.7143 cost 70.2858"));
    EXPECT_EQ(hoBooks(b), storeBooks(b));
}

// A product the tills sell all day (over the press's threshold of lines)
// is costed by the worker a few seconds after the download brought it.
// The run waits for that costing before it sends what it changed: after
// one window run the head office's costs of the store are the store's, the
// sale sent before the dispatch came down costed again there as at home.
TEST_F(ChainBooks, ABusyProductsCostsAtTheHeadOfficeAreTheStoresAfterOneRun)
{
    opening(a, "4", "10.5");
    constexpr int Lines = zq::billdata::CostingPressLines + 1;
    exec(a.set, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FYear, FPeriod, FInStockID, "
                               "FSumQty, FSumAmount, FDeleted) values (900, 115, 'QT1', '2026-12-02', 2026, 12, ?, ?, ? * 10.5, 0)"),
         {Shop, Lines, Lines});
    exec(a.set, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                               "FInStockID) select 900, i, ?, 'k' || i, 1, 10.5, 10.5, ? from generate_series(1, ?) i"),
         {Item, Shop, Lines});
    exec(a.set, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                               "select 900, ?, 'k' || i, '红', 0, 1 from generate_series(1, ?) i"),
         {Item, Lines});
    exec(a.set, QStringLiteral("select sp_CacuCost()"));
    window(a, false);
    hoBill(601, 22, "FH1", 30, 1, 7, "3", "40.6667");
    sale(a, QDate(2026, 12, 20), 2);
    const QString soldAt = scalar(a.set, QStringLiteral("select trim_scale(FSumCost) from ICStockBill where FTranType = 99")).toString();

    EXPECT_EQ(window(a, false), QStringLiteral("交互完成：已上传 1 张单据，已下载 1 张进货单。"));
    // Whatever the store's costing still does, the head office's books of it
    // are compared once it is done.
    ASSERT_TRUE(zq::exchange::waitForCosting(a.set, {900}, 60));
    EXPECT_NE(scalar(a.set, QStringLiteral("select trim_scale(FSumCost) from ICStockBill where FTranType = 99")).toString(),
              soldAt);
    EXPECT_EQ(hoBooks(a), storeBooks(a));
    EXPECT_TRUE(unsent(a).isEmpty());
}

// A store moved into a new account set (Zq_DataMove) and linked to the
// head office again: the moved set's first run takes a dispatch that costs
// the sale sent before the move again. The head office holds the sale
// once, at the store's new cost, and its books of the store are the moved
// set's.
TEST_F(ChainBooks, AMovedSetsFirstRunSendsNoBillTwice)
{
    QString oldDb, newDb;
    a.set = zqtest::freshAccountSet(&oldDb);
    Store moved{zqtest::freshAccountSet(&newDb), "A", "C30", 7};
    for (const QString &cs : {a.set, moved.set})
        exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '12'), "
                                "zq_SetSetting('CostStyle', '1')"));
    product(a.set, Item);
    exec(a.set, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
    exec(a.set, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '02', '门店')"));
    exec(a.set, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'clerk', 1)"));
    opening(a, "4", "10.5");
    hoBill(601, 22, "FH1", 30, 1, 7, "3", "40.6667");
    window(a, false);
    sale(a, QDate(2026, 12, 20), 2);
    window(a, false);
    ASSERT_EQ(hoBooks(a), storeBooks(a));

    for (const auto &[name, db] : {QPair<QString, QString>{QStringLiteral("迁出门店"), oldDb}, {QStringLiteral("迁入门店"), newDb}})
        exec(zqtest::masterConnString(),
             QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values (?, ?, 'Ikponu')"), {name, db});
    const QString local = zq::db::LocalServer::localName();
    zq::datamove::RunOptions full;
    full.full = true;
    ASSERT_FALSE(zq::datamove::runDataMove({local, {}, {}, QStringLiteral("迁出门店")},
                                           {local, {}, {}, QStringLiteral("迁入门店")}, full)
                     .refused);
    hoBill(9603, 22, "FH3", 30, 1, 7, "2", "50");
    const QString soldAt = scalar(moved.set, QStringLiteral("select trim_scale(FSumCost) from ICStockBill where FTranType = 99")).toString();

    EXPECT_EQ(window(moved, false), QStringLiteral("交互完成：没有需要上传的单据，已下载 1 张进货单。"));
    EXPECT_NE(scalar(moved.set, QStringLiteral("select trim_scale(FSumCost) from ICStockBill where FTranType = 99")).toString(),
              soldAt);
    EXPECT_EQ(scalar(ho(), QStringLiteral("select count(*) from ICStockBill where FTranType = 99")).toInt(), 1);
    EXPECT_EQ(scalar(ho(), QStringLiteral("select count(*) from ICStockBill where FTranType = 112")).toInt(), 1);
    EXPECT_EQ(hoBooks(moved), storeBooks(moved));
    EXPECT_EQ(storeBooks(moved), QStringLiteral("P00007/红/7 value 205.3335 cost 58.6666"));
}

// The head office closes December and January while its stores still hold
// December's sales: 门店一店 twenty of them (its opening went up before),
// 新店 one of the goods sent to it. Each store's next run takes them all:
// the head office's balances of January and February for the store are
// the store's own stock and value, and each window says which bills went
// into the closed months and from which month the store's balances were
// carried again, the first fifteen of a long list and the count.
TEST_F(ChainBooks, AStoresSalesOfMonthsTheHeadOfficeClosedAreTakenAndCarried)
{
    hoBill(602, 22, "FH2", 31, 1, 8, "6", "45");
    opening(a, "30", "10.5");
    for (const Store *s : {&a, &b}) run(*s);
    for (int day = 1; day <= 20; ++day) sale(a, QDate(2026, 12, 5 + day % 20), 1);
    sale(b, QDate(2026, 12, 29), 1);
    exec(ho(), QStringLiteral("select sp_ClosePeriod()"));
    exec(ho(), QStringLiteral("select sp_ClosePeriod()"));
    ASSERT_EQ(scalar(ho(), QStringLiteral("select zq_SettingInt('CurrentPeriod')")).toInt(), 2);

    const QStringList named = unsent(a);
    ASSERT_EQ(named.size(), 20);
    const QString carried = QStringLiteral("以下单据的日期在总部已结账的月份，已上传到总部，总部已从2026年12月起重算本店各月的库存结存：\n");
    EXPECT_EQ(window(a, true), QStringLiteral("上传数据完成！\n\n") + carried + named.mid(0, 15).join(QLatin1Char('\n'))
                                   + QStringLiteral("\n……共 20 张（以上列出前 15 张）"));
    const QStringList one = unsent(b);
    EXPECT_EQ(window(b, false), QStringLiteral("交互完成：已上传 1 张单据，没有新的进货单。\n\n") + carried + one.join(QLatin1Char('\n')));
    for (const Store *s : {&a, &b}) {
        EXPECT_TRUE(unsent(*s).isEmpty()) << s->number;
        EXPECT_EQ(hoBalances(*s, 2027, 1), storeBalances(*s, "2027-01-01")) << s->number;
        EXPECT_EQ(hoBalances(*s, 2027, 2), storeBalances(*s, "2027-02-01")) << s->number;
        EXPECT_EQ(hoBooks(*s, "2027-02-28"), storeBooks(*s, "2027-02-28")) << s->number;
    }
    EXPECT_EQ(hoBalances(a, 2027, 2), QStringLiteral("红/10 value 105"));
    EXPECT_EQ(hoBalances(b, 2027, 2), QStringLiteral("红/5 value 225"));
}

// A box lists at most fifteen bills and then their count, in the program's
// words and in the refusals the server raises alike.
TEST(BoxList, ShowsAScreenfulAndTheCount)
{
    const QString cs = zqtest::freshAccountSet();
    for (const int n : {1, 15, 16, 53}) {
        QStringList bills;
        for (int i = 1; i <= n; ++i) bills << QStringLiteral("pos261230-%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString shown = zq::common::boxList(bills);
        EXPECT_EQ(shown.count(QLatin1Char('\n')) + 1, n <= 15 ? n : 16) << n;
        EXPECT_EQ(shown.endsWith(QStringLiteral("……共 %1 张（以上列出前 15 张）").arg(n)), n > 15) << n;
        EXPECT_EQ(scalar(cs, QStringLiteral("select zq_BoxList(string_to_array(?, ','))"), {bills.join(QLatin1Char(','))})
                      .toString(),
                  shown)
            << n;
    }
}

// The chain's books of a product in two colours and two sizes (P00008:
// 红 and 蓝, S and M of group G1), beside P00007, under other ids in each
// set.
class ChainBooksBySize : public ChainBooks {
protected:
    static constexpr int HoSized = 5008, HoS = 5301, HoM = 5302, Sized = 108, S = 301, M = 302;

    void SetUp() override
    {
        ChainBooks::SetUp();
        sized(ho(), HoSized, HoS - 1);
        for (const Store *s : {&a, &b}) sized(s->set, Sized, S - 1);
    }
    static void sized(const QString &cs, int id, int group)
    {
        exec(cs, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                                "(?, 'G1', '尺码组', 0), (?, 'S', 'S', ?), (?, 'M', 'M', ?)"),
             {group, group + 1, group, group + 2, group});
        exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FPurPrice) "
                                "values (?, 'P00008', '衬衫', ?, 10.5)"),
             {id, group});
        exec(cs, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红'), (?, '02', '蓝')"),
             {id, id});
    }

    // A dispatch (22, on the 3rd) or its return (24, on the 10th) of P00008
    // as the head office's 配货发货单 and 配货退货单 windows save them.
    void hoBill(int kind, const Store &s, const std::vector<exchangetest::Cell> &cells, const char *price)
    {
        zq::billdata::moduleState() = {};
        zq::billdata::InitModule(ho(), 2026, 12);
        exchangetest::StockGrid g = exchangetest::stockGrid(HoSized, price, Currency(99), cells);
        const int customer = scalar(ho(), QStringLiteral("select FItemID from t_Organization where FNumber = ?"),
                                    {QString::fromLatin1(s.customer)})
                                 .toInt();
        QString billNo;
        int id = 0;
        zq::billdata::OtherBill().SaveData(kind, QDate(2026, 12, kind == 22 ? 3 : 10), billNo, s.hoStock, QString(), 1,
                                           QString(), Clerk, id, g.lines, g.cells, customer);
    }
    void openingBySize(const Store &s, const std::vector<exchangetest::Cell> &cells, const char *price)
    {
        at(s);
        exchangetest::StockGrid g = exchangetest::stockGrid(Sized, price, Currency(99), cells);
        QString billNo;
        int id = 0;
        zq::billdata::PurRkd().SaveData(112, QDate(2026, 12, 2), billNo, Shop, 9, 0, QStringLiteral("期初库存"), Clerk, 0,
                                        id, g.lines, Currency(), Currency(), g.cells);
    }
    // A till's sale of one cell of P00008 at the unit cost the till reads.
    void saleBySize(const Store &s, const QDate &day, const char *colour, int size, int qty)
    {
        at(s);
        const Currency unit = Currency::fromVariant(
            scalar(s.set, QStringLiteral("select zq_SaleUnitCost(?, ?::date)"), {Sized, day.toString(Qt::ISODate)}));
        auto lines = exchangetest::saleLine(Sized, Currency(qty), Currency(99), unit);
        (*lines)["FColor"] = QString::fromUtf8(colour);
        (*lines)["FSizeID"] = size;
        lines->Update();
        lines->MoveFirst();
        const Currency amount = Currency(qty) * Currency(99);
        zq::billdata::PosData().SaveData(Shop, day, lines, amount, amount, {}, {}, {}, QString(), QString(), {}, 0, Clerk,
                                         amount, {}, {}, zq::billdata::newGiftRecordset(), {}, false, {}, {}, {},
                                         QStringLiteral("一号机"), 0, QString());
    }
    // The stock at the month's end by product, colour and size code.
    static QString cells(const QString &cs, int stock)
    {
        return scalar(cs, QStringLiteral("select string_agg(x, ',' order by x) from (select i.FNumber || '/' || z.FColor "
                                         "|| '/' || coalesce(s.FNumber, '') || '/' || trim_scale(sum(z.FQty)) as x "
                                         "from zq_StockAt('2026-12-31', ?) z join t_ICItem i on i.FItemID = z.FItemID "
                                         "left join t_Size s on s.FItemID = z.FSizeID "
                                         "group by i.FNumber, z.FColor, s.FNumber having sum(z.FQty) <> 0) q"),
                      {stock})
            .toString();
    }
    // The head office's opening of a month for the store's row there, in
    // the form of cells().
    QString hoCells(const Store &s, int year, int month) const
    {
        return scalar(ho(), QStringLiteral("select string_agg(x, ',' order by x) from (select i.FNumber || '/' || e.FColor "
                                           "|| '/' || coalesce(z.FNumber, '') || '/' || trim_scale(sum(e.FBegQty)) as x "
                                           "from ICBal_Entry e join t_ICItem i on i.FItemID = e.FItemID "
                                           "left join t_Size z on z.FItemID = e.FSizeID "
                                           "where e.FStockID = ? and e.FYear = ? and e.FPeriod = ? "
                                           "group by i.FNumber, e.FColor, z.FNumber having sum(e.FBegQty) <> 0) q"),
                      {s.hoStock, year, month})
            .toString();
    }
    // December's receipts and issues of a store by product, colour and
    // size, pieces and value, as the receipts and issues report sums them.
    static QString december(const QString &cs, int stock)
    {
        return scalar(cs, QStringLiteral("select string_agg(x, ',' order by x) from (select i.FNumber || '/' || d.FColor "
                                         "|| '/' || coalesce(z.FNumber, '') || '/' || d.FSide || '/' || trim_scale(sum(d.FQty)) "
                                         "|| '/' || trim_scale(sum(d.FValue)) as x "
                                         "from zq_StockDetail('2026-12-01', '2026-12-31', ?) d "
                                         "join t_ICItem i on i.FItemID = d.FItemID left join t_Size z on z.FItemID = d.FSizeID "
                                         "where d.FEntryID >= 0 group by i.FNumber, d.FColor, z.FNumber, d.FSide) q"),
                      {stock})
            .toString();
    }
    // What the head office holds of each store is the store's own.
    void sameBooks(const char *when)
    {
        for (const Store *s : {&a, &b}) {
            EXPECT_EQ(cells(ho(), s->hoStock), cells(s->set, Shop)) << when << ' ' << s->number;
            EXPECT_EQ(hoBooks(*s), storeBooks(*s)) << when << ' ' << s->number;
            const QString moved = december(s->set, Shop);
            EXPECT_FALSE(moved.isEmpty()) << when << ' ' << s->number;
            EXPECT_EQ(december(ho(), s->hoStock), moved) << when << ' ' << s->number;
        }
    }
};

// Each store sells before its first run, so its exchange sends the sale
// costed without the goods on their way, then takes them down and costs
// the sale again. After that same run, and after a return the next one
// brings, the head office holds of each store its own stock by colour and
// size, its value and its sales' costs; the head office's whole re-costing
// keeps them, and the request's colour window shows the store's cells.
TEST_F(ChainBooksBySize, EachStoresCellsAndCostsAreItsOwnAfterEveryWindowRun)
{
    opening(a, "4", "10.5");
    openingBySize(a, {{"红", S, "2"}}, "10.5");
    hoBill(22, a, {{"红", HoS, "3"}, {"蓝", HoM, "2"}}, "40.6667");
    hoBill(22, b, {{"蓝", HoS, "1"}}, "45");
    dispatch(b, "6", "45");
    saleBySize(a, QDate(2026, 12, 20), "红", S, 1);
    saleBySize(b, QDate(2026, 12, 20), "蓝", S, 1);
    // The sale sent again replaces its copy: each bill is told once.
    EXPECT_EQ(window(a, false), QStringLiteral("交互完成：已上传 3 张单据，已下载 1 张进货单。"));
    EXPECT_EQ(window(b, false), QStringLiteral("交互完成：已上传 1 张单据，已下载 2 张进货单。"));
    EXPECT_EQ(cells(a.set, Shop), QStringLiteral("P00007/红//4,P00008/红/S/4,P00008/蓝/M/2"));
    EXPECT_EQ(storeBooks(a), QStringLiteral("P00007/红/4,P00008/红/4,P00008/蓝/2 value 234.2859 cost 32.0476"));
    sameBooks("first run");

    hoBill(24, a, {{"蓝", HoM, "1"}}, "40.6667");
    saleBySize(a, QDate(2026, 12, 22), "红", S, 2);
    sale(b, QDate(2026, 12, 22), 2);
    for (const Store *s : {&a, &b}) window(*s, false);
    EXPECT_EQ(cells(a.set, Shop), QStringLiteral("P00007/红//4,P00008/红/S/2,P00008/蓝/M/1"));
    sameBooks("after the return");
    exec(ho(), QStringLiteral("select sp_CacuCost()"));
    sameBooks("re-costed at the head office");
    // The request's colour window at the head office, by colour and size.
    EXPECT_EQ(replenishWindowFigure(a, HoSized), (QStringList{"红/S/2", "蓝/M/1"}));
    EXPECT_EQ(replenishWindowFigure(b, HoSized), QStringList());
    for (const Store *s : {&a, &b}) EXPECT_EQ(replenishWindowFigure(*s), QStringList{"红/数量/4"}) << s->number;
}


// The head office closes December with its dispatches to both stores still
// on their way (written without the store they go to) and the stores'
// December sales still at home. The window runs take them all: the
// dispatches go into each store's row there and its January opening is
// the store's stock by colour and size and at its value; a sale the
// download costed again and sent again in the same run is named once.
TEST_F(ChainBooksBySize, AMonthClosedBeforeItsDispatchesArriveHoldsEachStoresCells)
{
    openingBySize(a, {{"红", S, "2"}}, "10.5");
    hoBill(22, a, {{"红", HoS, "3"}, {"蓝", HoM, "2"}}, "40.6667");
    hoBill(22, b, {{"蓝", HoS, "4"}}, "45");
    exec(ho(), QStringLiteral("update ICStockBill set FInStockID = null where FTranType = 22"));
    saleBySize(a, QDate(2026, 12, 20), "红", S, 1);
    exec(ho(), QStringLiteral("select sp_ClosePeriod()"));
    saleBySize(b, QDate(2026, 12, 28), "蓝", S, 1);

    const QString carried = QStringLiteral("以下单据的日期在总部已结账的月份，已上传到总部，总部已从2026年12月起重算本店各月的库存结存：\n");
    EXPECT_EQ(window(a, false), QStringLiteral("交互完成：已上传 2 张单据，已下载 1 张进货单。\n\n") + carried
                                    + QStringLiteral("pos261220-001（2026-12-20）\nZP261202-001（2026-12-02）"));
    saleBySize(a, QDate(2026, 12, 29), "蓝", M, 1);
    window(b, false);
    window(a, true);
    sameBooks("in a closed month");
    for (const Store *s : {&a, &b}) {
        EXPECT_EQ(hoCells(*s, 2027, 1), cells(s->set, Shop)) << s->number;
        EXPECT_EQ(hoBalances(*s, 2027, 1), storeBalances(*s, "2027-01-01")) << s->number;
    }
    EXPECT_EQ(hoCells(a, 2027, 1), QStringLiteral("P00008/红/S/4,P00008/蓝/M/1"));
    EXPECT_EQ(hoBalances(b, 2027, 1), QStringLiteral("蓝/3 value 135"));
}


// A dispatch the store has taken is in the store's books: the head office
// corrects it by saving it again, which the store's next run takes in
// place of its copy; deleting or blanking it out would leave the store
// holding goods the head office no longer sent, and is refused.
TEST_F(ChainBooksBySize, ADispatchTheStoreTookIsCorrectedBySavingItAgain)
{
    hoBill(22, a, {{"红", HoS, "3"}, {"蓝", HoM, "2"}}, "40.6667");
    hoBill(22, b, {{"蓝", HoS, "4"}}, "45");
    for (const Store *s : {&a, &b}) window(*s, false);
    sameBooks("sent");

    zq::billdata::moduleState() = {};
    zq::billdata::InitModule(ho(), 2026, 12);
    const auto dispatchOf = [&](const Store &s) {
        return scalar(ho(), QStringLiteral("select FInterID from ICStockBill h join t_Organization o on o.FItemID = h.FOrgaID "
                                           "where h.FTranType = 22 and o.FNumber = ?"),
                      {QString::fromLatin1(s.customer)})
            .toInt();
    };
    int id = dispatchOf(a);
    QString billNo = scalar(ho(), QStringLiteral("select FBillNo from ICStockBill where FInterID = ?"), {id}).toString();
    exchangetest::StockGrid g = exchangetest::stockGrid(HoSized, "40.6667", Currency(99), {{"红", HoS, "1"}});
    zq::billdata::OtherBill().SaveData(22, QDate(2026, 12, 3), billNo, a.hoStock, QString(), 1, QString(), Clerk, id,
                                       g.lines, g.cells, 30);
    const int taken = dispatchOf(b);
    const QString takenNo = scalar(ho(), QStringLiteral("select FBillNo from ICStockBill where FInterID = ?"), {taken}).toString();
    for (const bool blankOut : {true, false}) {
        try {
            zq::billdata::OtherBill().DeleteBill(22, taken, blankOut);
            ADD_FAILURE() << "a dispatch the store took was " << (blankOut ? "blanked out" : "deleted");
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.description(), QStringLiteral("单据“%1”已被门店下载入帐，不能%2！如需更正，请修改这张单据，"
                                                      "门店下次交互时随之更新。")
                                           .arg(takenNo, blankOut ? QStringLiteral("作废") : QStringLiteral("删除")));
        }
    }
    EXPECT_EQ(window(a, false), QStringLiteral("交互完成：没有需要上传的单据，没有新的进货单（1 张已下载过的进货单按总部的单据重新下载）。"));
    window(b, false);
    EXPECT_EQ(cells(a.set, Shop), QStringLiteral("P00008/红/S/1"));
    EXPECT_EQ(cells(b.set, Shop), QStringLiteral("P00008/蓝/S/4"));
    sameBooks("corrected");
}

// The head office's 配货发货单 list, as 查找历史单据 opens it: both
// dispatches listed with their customer and store, the filter's customer
// box finds one; the tools on the one the store has not taken blank it
// out, restore it and delete it, and on the one it took they are refused
// with the reason.
TEST_F(ChainBooksBySize, TheHeadOfficesDispatchListOpensWithItsTools)
{
    hoBill(22, a, {{"红", HoS, "3"}}, "40.6667");
    hoBill(22, b, {{"蓝", HoS, "4"}}, "45");
    window(a, false);
    const auto numberOf = [&](const char *customer) {
        return scalar(ho(), QStringLiteral("select h.FBillNo from ICStockBill h join t_Organization o on o.FItemID = h.FOrgaID "
                                           "where h.FTranType = 22 and o.FNumber = ?"),
                      {QString::fromLatin1(customer)})
            .toString();
    };
    const QString taken = numberOf(a.customer), open = numberOf(b.customer);
    ASSERT_EQ(scalar(ho(), QStringLiteral("select FDownLoad from ICStockBill where FBillNo = ?"), {taken}).toInt(), 1);

    zq::bills::SetConnString(ho());
    zq::bills::SetUserID(Clerk);
    zq::bills::SetCurYear(2026);
    zq::bills::SetCurPeriod(12);
    MsgBoxHook::clear();
    zq::bills::frmSearchBill list;
    list.Init(22);
    const auto column = [&](const char *key) {
        QStringList out;
        const int c = list.Flex->ColIndex(QString::fromLatin1(key));
        for (int r = 1; r < list.Flex->Rows(); ++r) out << (c < 0 ? QStringLiteral("-") : list.Flex->TextMatrix(r, c));
        return out;
    };
    const auto rowOf = [&](const QString &no) { return int(column("FBillNo").indexOf(no)) + 1; };
    for (const bool detail : {false, true}) {
        list.applyFilter({{}, {}, detail, false});
        EXPECT_TRUE(MsgBoxHook::last().prompt.isEmpty()) << MsgBoxHook::last().prompt.toStdString();
        ASSERT_GT(rowOf(taken), 0) << detail;
        ASSERT_GT(rowOf(open), 0) << detail;
        EXPECT_EQ(column("FCustomer").at(rowOf(taken) - 1), QStringLiteral("门店一店")) << detail;
        EXPECT_EQ(column("FInStockName").at(rowOf(open) - 1), QStringLiteral("新店")) << detail;
        EXPECT_EQ(column("FOutStockName").at(rowOf(open) - 1), QStringLiteral("总仓")) << detail;
    }
    EXPECT_EQ(list.lblBillTotal->text(), QStringLiteral("共2张单据"));
    list.actBar->clickTool(QStringLiteral("refresh"));
    EXPECT_GT(rowOf(open), 0);

    zq::bills::frmSearchBill_1 dialog;
    dialog.Init(22);
    auto *g = dialog.Filter1->Grid();
    g->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("客户"));
    g->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QStringLiteral("等于"));
    g->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QStringLiteral("新店"));
    dialog.cmdOk_Click();
    ASSERT_TRUE(dialog.OK());
    list.applyFilter({dialog.QuerySql(), dialog.QueryTip(), false, false});
    EXPECT_EQ(rowOf(taken), 0);
    EXPECT_GT(rowOf(open), 0);
    list.applyFilter({});

    const auto tool = [&](const QString &no, const char *key) {
        list.Flex->Select(rowOf(no), 0);
        list.Flex->setIsSelected(rowOf(no), true);
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(zq::ui::mb::Yes);
        list.actBar->clickTool(QString::fromLatin1(key));
        return MsgBoxHook::last().prompt;
    };
    const auto state = [&](const QString &no) {
        const QVariant deleted = scalar(ho(), QStringLiteral("select coalesce(FDeleted, 0) from ICStockBill where FBillNo = ?"), {no});
        return deleted.isNull() ? QStringLiteral("gone") : deleted.toString();
    };
    for (const char *key : {"blankout", "delete"}) {
        const bool blankOut = QLatin1String(key) == QLatin1String("blankout");
        EXPECT_EQ(tool(taken, key), QStringLiteral("单据“%1”已被门店下载入帐，不能%2！如需更正，请修改这张单据，"
                                                   "门店下次交互时随之更新。")
                                        .arg(taken, blankOut ? QStringLiteral("作废") : QStringLiteral("删除")));
        EXPECT_EQ(state(taken), QStringLiteral("0")) << key;
    }
    tool(open, "blankout");
    EXPECT_EQ(state(open), QStringLiteral("1"));
    tool(open, "unblankout");
    EXPECT_EQ(state(open), QStringLiteral("0"));
    tool(open, "check");
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("审核完成！共审核1张单据。"));
    tool(open, "uncheck");
    tool(open, "delete");
    EXPECT_EQ(state(open), QStringLiteral("gone"));
    EXPECT_EQ(list.lblBillTotal->text(), QStringLiteral("共1张单据"));
}

}  // namespace
