// What a store checks once its bills are at the head office, with both sets
// reached as a store PC reaches them: over TCP and TLS with a till's login,
// the server's root trusted. The store's data is a store's: two stores,
// products costing 10.5 and 40.6667, a till rounding at its default
// settings, a member's spend-and-get sale with a gift, returns and a stock
// take.

#include "billdata/module.h"
#include "billgrid/frmItemDetail_SelColor.h"
#include "common/servertrustprompt.h"
#include "crypto/crypto.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "exchange/exchangehost.h"
#include "exchange/frmUpLoad.h"
#include "exchange/frmUpLoad_SameAccount.h"
#include "exchange/headoffice.h"
#include "exchange/offlinelink.h"
#include "outside/stringcipher.h"
#include "replenish/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include "dbcheck.h"
#include "modal.h"
#include "secondserver.h"
#include "storebills.h"
#include "testenv.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace storecheck {

namespace storebills = zqtest::storebills;
using storebills::Piece;
using zqtest::exec;
using zqtest::scalar;

// The account set named `database` of the second server, as a till reaches it.
QString overTls(const QString &database)
{
    const zqtest::SecondServer &server = zqtest::secondServer();
    return zq::database::connectionString({server.server, server.user, server.password}, database);
}

// The store's set and the head office's, each as a till reaches it: the
// store's products 01.001 衬衫 (10.5) and 01.002 袜子 (40.6667) in sizes S
// and M, under other ids at the head office, where the store is 店A (code
// A) beside 店B; the store's own stores 门店 and 仓库, its member V001.
class StoreOverTls : public ::testing::Test {
protected:
    static constexpr int Shirt = 100, Socks = 101, S = 301, M = 302, Shop = 2, Back = 3, Clerk = 1, Member = 77;
    static constexpr int HoShirt = 5100, HoSocks = 5101, HoStoreA = 7;

    void SetUp() override
    {
        const zqtest::SecondServer &server = zqtest::secondServer();
        store = overTls(server.freshAccountSet());
        ho = overTls(hoDb = server.freshAccountSet());
        zq::billdata::moduleState() = {};
        for (const QString &cs : {ho, store}) {
            exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1')"));
            exec(cs, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'clerk', 1)"));
        }
        archive(store, Shirt, Socks, 300, S, M);
        archive(ho, HoShirt, HoSocks, 5200, 5201, 5202);
        exec(ho, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7, 'A', '店A'), (8, 'B', '店B')"));
        exec(store, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '01', '门店'), (3, '02', '仓库')"));
        exec(store, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
        exec(store, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FSumJf_Un, FSumBuyAmount) "
                                   "values (?, 'V001', '王五', 100, 100, 0)"),
             {Member});
        zq::billdata::InitModule(store, 2026, 1);
    }

    static void archive(const QString &cs, int shirt, int socks, int group, int s, int m)
    {
        exec(cs, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                                "(?, 'G1', '尺码组', 0), (?, 'S', 'S', ?), (?, 'M', 'M', ?)"),
             {group, s, group, m, group});
        exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FPurPrice, FRetailPrice_1) "
                                "values (?, '01.001', '衬衫', ?, 10.5, 49.87), (?, '01.002', '袜子', ?, 40.6667, 115.12)"),
             {shirt, group, socks, group});
    }

    static QDate day(const char *date) { return QDate::fromString(QString::fromLatin1(date), Qt::ISODate); }

    void opening(const char *date, int stock, const std::vector<Piece> &pieces)
    {
        storebills::opening(day(date), stock, pieces, Clerk, 9);
    }
    void stockTake(int kind, const char *cause, int stock, const Piece &piece)
    {
        storebills::stockTake(kind, cause, QDate(2026, 1, 20), stock, piece, Clerk);
    }
    // A counter sale as the till saves it, its amount due rounded as the
    // set's settings tell the till.
    void sale(const char *date, int stock, const std::vector<Piece> &pieces, int vip = 0, const char *letOff = "0",
              const std::vector<Piece> &gifts = {})
    {
        storebills::counterSale(store, day(date), stock, pieces, Clerk, {vip, letOff, gifts});
    }

    // The store's bills of January: openings into both stores, sales (one
    // rounded down, the member's spend-and-get with a gift, a return rounded
    // too, the member's own return), a stock take's gain and loss.
    void january()
    {
        opening("2026-01-02", Shop, {{Shirt, "红", S, "4", "10.5"}, {Shirt, "红", M, "2", "10.5"}});
        opening("2026-01-03", Back, {{Socks, "蓝", S, "3", "40.6667"}, {Shirt, "红", M, "1", "10.5"}});
        sale("2026-01-05", Shop, {{Shirt, "红", S, "2", "49.87"}});               // 99.74 takes 99.70
        sale("2026-01-06", Back, {{Socks, "蓝", S, "2", "115.12"}}, Member, "20",  // 满200送20: 210.24 takes 210.20
             {{Shirt, "红", M, "1", "49.87"}});
        sale("2026-01-07", Shop, {{Shirt, "红", S, "-1", "49.87"}});              // -49.87 gives back 49.90
        sale("2026-01-08", Back, {{Socks, "蓝", S, "-1", "115.12"}}, Member);
        stockTake(115, "盘盈入库", Back, {Socks, "蓝", M, "1", "40.6667"});
        stockTake(125, "盘亏出库", Shop, {Shirt, "红", M, "1", "10.5"});
    }

    // zq_StockAt at the month's end by product, colour and size, of every
    // store of the set or of one.
    static QStringList stock(const QString &cs, const QVariant &at = {})
    {
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select i.FNumber || '/' || z.FColor || '/' || s.FNumber || '/' "
                                             "|| trim_scale(sum(z.FQty)) from zq_StockAt('2026-01-31', ?) z "
                                             "join t_ICItem i on i.FItemID = z.FItemID join t_Size s on s.FItemID = z.FSizeID "
                                             "group by i.FNumber, z.FColor, s.FNumber having sum(z.FQty) <> 0 order by 1"),
                              {at});
    }

    // The ledger of a product by colour and size ("" every colour and
    // size) in a store by name ("" every store), its rows by day: pieces and
    // value in, out and after. The bills' kinds and numbers are the set's own.
    static QStringList ledger(const QString &cs, int product, const char *colour, const char *size, const QString &storeName)
    {
        const QVariant c = *colour ? QVariant(QString::fromUtf8(colour)) : QVariant(),
                       z = *size ? QVariant(QString::fromLatin1(size)) : QVariant();
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select concat_ws('/', coalesce(FDate::text, case when FBillNo is null "
                                             "then FTranType end), trim_scale(FInQty), trim_scale(FInBal), "
                                             "trim_scale(FOutQty), trim_scale(FOutBal), trim_scale(FEndQty), "
                                             "trim_scale(FEndBal)) from Rp_StockMxz(?, ?, ?, '2026-01-01', '2026-01-31', ?)"),
                              {product, c, z, storeName});
    }

    // The stock balance report's rows at the month's end at book value,
    // the stores summed: product, colour, size, pieces and value.
    static QStringList balance(const QString &cs, const QString &storeName)
    {
        return zqtest::column(
            zqtest::testConnection(cs),
            QStringLiteral("select concat_ws('/', t2.FNumber, t1.FColor, t3.FName, trim_scale(t1.FQty), "
                           "trim_scale(round(t1.FAmount, 4))) "
                           "from sp_GetICInventory('2026-01-31', ?, 0, 1, 1, null, null, 0::smallint, null, null, null, "
                           "null, null, null, true) t1 join t_ICItem t2 on t1.FItemID = t2.FItemID "
                           "left join t_Size t3 on t1.FSizeID = t3.FItemID order by t2.FNumber, t1.FColor, t3.FNumber"),
            {storeName});
    }

    // Today's stock of a product in every store by colour and size, as the
    // bill grids' colour by size window reads it.
    static QStringList replenishFigure(const QString &cs, int product)
    {
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select g.FColor || '/' || s.FNumber || '/' || trim_scale(g.FQty) "
                                             "from sp_GetStockQty_EditBill(?, '', 0, 1) g "
                                             "join t_Size s on s.FItemID = g.FSizeID order by 1"),
                              {product});
    }

    // What the replenishment request's colour by size window shows under
    // its grid at the head office, on the request window's own connection:
    // colour, size caption and pieces of each cell.
    QStringList replenishWindowFigure(int hoProduct, const char *name)
    {
        zq::replenish::setEntry(ho, 0, QStringLiteral("店A"));
        const auto work = zq::replenish::openWorkConnection();
        zq::billgrid::frmItemDetail_SelColor d;
        d.init(21, 0, QString::fromUtf8(name), hoProduct, QStringLiteral("1"), true, QString(), nullptr);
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
        cells.sort();
        return cells;
    }

    QString ho, store, hoDb;
};

// The head office holds of store A, by colour and size, what the store
// holds in both its stores: in the engine, the ledger, the stock balance
// report and the figure the replenishment request shows; and the sales it
// was sent take what the tills took.
TEST_F(StoreOverTls, TheHeadOfficeHoldsTheStoresStockAsTheStoreDoes)
{
    january();
    const QStringList atStore = stock(store);
    ASSERT_EQ(atStore, (QStringList{"01.001/红/M/1", "01.001/红/S/3", "01.002/蓝/M/1", "01.002/蓝/S/2"}));

    const auto sent = zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), false, {});
    EXPECT_EQ(sent.sent, 8);
    EXPECT_TRUE(sent.markError.isEmpty()) << sent.markError.toStdString();
    EXPECT_EQ(stock(ho, HoStoreA), atStore);
    EXPECT_EQ(stock(ho, 8), QStringList());

    // The ledger row by row, its closing pieces and book value.
    const struct {
        int product, hoProduct;
        const char *colour, *size, *end;
    } ledgers[] = {
        {Shirt, HoShirt, "", "", "/4/42"},       {Shirt, HoShirt, "红", "S", "/3/31.5"},
        {Shirt, HoShirt, "红", "M", "/1/10.5"},  {Socks, HoSocks, "", "", "/3/122.0001"},
        {Socks, HoSocks, "蓝", "S", "/2/81.3334"}, {Socks, HoSocks, "蓝", "M", "/1/40.6667"},
    };
    for (const auto &l : ledgers) {
        SCOPED_TRACE(std::to_string(l.product) + l.colour + l.size);
        const QStringList atTheStore = ledger(store, l.product, l.colour, l.size, QString());
        EXPECT_TRUE(atTheStore.value(atTheStore.size() - 1).endsWith(QString::fromLatin1(l.end)))
            << atTheStore.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ledger(ho, l.hoProduct, l.colour, l.size, QStringLiteral("店A")), atTheStore);
    }

    const QStringList balanceAtStore = balance(store, QString());
    EXPECT_EQ(balanceAtStore, (QStringList{"01.001/红/M/1/10.5", "01.001/红/S/3/31.5", "01.002/蓝/M/1/40.6667",
                                           "01.002/蓝/S/2/81.3334"}));
    EXPECT_EQ(balance(ho, QStringLiteral("店A")), balanceAtStore);

    // Store B holds none, so every store's stock at the head office is A's,
    // in the replenishment request's colour by size window as at the store.
    EXPECT_EQ(replenishFigure(store, Shirt), (QStringList{"红/M/1", "红/S/3"}));
    EXPECT_EQ(replenishFigure(store, Socks), (QStringList{"蓝/M/1", "蓝/S/2"}));
    EXPECT_EQ(replenishFigure(ho, HoShirt), replenishFigure(store, Shirt));
    EXPECT_EQ(replenishWindowFigure(HoShirt, "衬衫"), replenishFigure(store, Shirt));
    EXPECT_EQ(replenishWindowFigure(HoSocks, "袜子"), replenishFigure(store, Socks));

    // What the four sales took, after the rounding and the offer: the bills'
    // amounts due, and the lines' sales figures adding up to them.
    const QString sales = QStringLiteral(
        "select trim_scale(sum(h.FSumAmount)) || ' ' || (select trim_scale(sum(zq_SaleAmount(e.FAmount, e.FOddMentEntry))) "
        "from ICStockBillEntry e join ICStockBill b on b.FInterID = e.FInterID where b.FTranType = 99) "
        "from ICStockBill h where h.FTranType = 99");
    const QString taken = scalar(store, sales).toString();
    EXPECT_EQ(taken, QStringLiteral("144.9 144.9"));   // 99.70 + 210.20 - 49.90 - 115.10
    EXPECT_EQ(scalar(ho, sales).toString(), taken);
}

// Socks of one colour (黑) and no sizes, 01.003 at 40.6667, in both sets:
// an opening typed without a colour in the opening window, an other
// receipt and a stock take's loss without one, a till's sale in the
// barcode's colour and a return typed by code. The store holds them in one
// cell; the first upload takes the opening along, and the head office then
// holds the store's one cell too. Half a piece is refused at the till and
// by the other receipt, naming the line, and stores nothing.
TEST_F(StoreOverTls, AProductOfOneColourIsStockedInOneCellAtTheStoreAndTheHeadOffice)
{
    constexpr int Plain = 102, HoPlain = 5102;
    exec(store, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FPurPrice, FRetailPrice_1) "
                               "values (?, '01.003', '单色袜', 0, 40.6667, 115.12)"),
         {Plain});
    exec(ho, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FPurPrice, FRetailPrice_1) "
                            "values (?, '01.003', '单色袜', 0, 40.6667, 115.12)"),
         {HoPlain});
    exec(store, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '黑')"), {Plain});
    exec(ho, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '黑')"), {HoPlain});
    for (const QString &cs : {store, ho})
        exec(cs, QStringLiteral("select zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '1')"));
    exec(ho, QStringLiteral("select zq_SetSetting('Closed', '1')"));
    exec(store, QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                               "FZkRate, FRetailPrice, FRetailAmount) values (?, 1, ?, 'k1', 20, 40.6667, 813.334, 100, "
                               "115.12, 2302.4)"),
         {Shop, Plain});
    exec(store, QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, FColorEntryID, "
                               "FQty) values (?, ?, 'k1', 0, '', 0, 20)"),
         {Shop, Plain});
    exec(store, QStringLiteral("select zq_CloseInit()"));
    storebills::stockTake(115, "赠品入库", QDate(2026, 1, 3), Shop, {Plain, "", 0, "12", "40.6667"}, Clerk);
    sale("2026-01-05", Shop, {{Plain, "黑", 0, "7", "115.12"}});
    sale("2026-01-06", Shop, {{Plain, "", 0, "-1", "115.12"}});
    stockTake(125, "盘亏出库", Shop, {Plain, "", 0, "3", "40.6667"});

    // Half a piece goes nowhere.
    const QVariant bills = scalar(store, QStringLiteral("select count(*) from ICStockBill"));
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { sale("2026-01-07", Shop, {{Plain, "黑", 0, "1.5", "115.12"}}); }, &why), 0);
    EXPECT_TRUE(why.contains(QStringLiteral("第1行的数量“1.5”不是整数：数量以件计！"))) << why.toStdString();
    EXPECT_NE(zqtest::errorNumberOf(
                  [&] { storebills::stockTake(115, "赠品入库", QDate(2026, 1, 7), Shop, {Plain, "", 0, "1.5", "10"}, Clerk); },
                  &why),
              0);
    EXPECT_TRUE(why.contains(QStringLiteral("“1.5”不是整数：数量以件计！"))) << why.toStdString();
    EXPECT_EQ(scalar(store, QStringLiteral("select count(*) from ICStockBill")), bills);

    const auto cells = [](const QString &cs, int product, const QVariant &at) {
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select FColor || '/' || FSizeID || '/' || trim_scale(sum(FQty)) "
                                             "from zq_StockAt('2026-01-31', ?, ?) group by FColor, FSizeID order by 1"),
                              {at, product});
    };
    ASSERT_EQ(cells(store, Plain, Shop), QStringList{"黑/0/23"});   // 20 + 12 - 7 + 1 - 3
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select distinct FColor from ICStockBillEntry_1 where FItemID = ? "
                                            "union select FColor from ICInitData_Entry where FItemID = ?"),
                             {Plain, Plain}),
              QStringList{"黑"});

    const auto sent = zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), false, {});
    EXPECT_TRUE(sent.openingSent) << sent.openingNotSent.toStdString();
    EXPECT_EQ(sent.sent, 4);
    EXPECT_EQ(cells(ho, HoPlain, HoStoreA), cells(store, Plain, Shop));
    EXPECT_EQ(balance(ho, QStringLiteral("店A")), balance(store, QString()));
}

// The member's sale saved by a till over TLS is her last purchase; her
// return of a later day leaves it, and she is credited what she paid.
TEST_F(StoreOverTls, AMembersSaleAtATillIsHerLastPurchase)
{
    const auto member = [&] {
        return scalar(store, QStringLiteral("select coalesce(FLastSaleDate::text, '') || ' ' || trim_scale(FSumBuyAmount) "
                                            "from Vip where FVipID = ?"),
                      {Member})
            .toString();
    };
    opening("2026-01-02", Back, {{Socks, "蓝", S, "3", "40.6667"}, {Shirt, "红", M, "1", "10.5"}});
    sale("2026-01-05", Back, {{Socks, "蓝", S, "1", "115.12"}});
    EXPECT_EQ(member(), QStringLiteral(" 0"));
    sale("2026-01-06", Back, {{Socks, "蓝", S, "2", "115.12"}}, Member, "20", {{Shirt, "红", M, "1", "49.87"}});
    EXPECT_EQ(member(), QStringLiteral("2026-01-06 210.2"));
    sale("2026-01-08", Back, {{Socks, "蓝", S, "-1", "115.12"}}, Member);
    EXPECT_EQ(member(), QStringLiteral("2026-01-06 95.1"));
}

// The upload window reaches the head office as the store's link names it,
// registered as the settings dialog's 测试 registers it: by address, by
// name with the port after a comma (which the window connects to as it is,
// not by its address), and by name with its port. Each press sends the sale
// rung since.
TEST_F(StoreOverTls, TheUploadWindowReachesTheHeadOfficeHowEverTheLinkNamesIt)
{
    const zqtest::SecondServer &remote = zqtest::secondServer();
    const QString port = remote.server.section(QLatin1Char(':'), -1);
    const QString root = zq::db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg")).rootCertificateFile();
    auto &host = zq::exchange::exchangeHost();
    struct Restore {
        zq::exchange::ExchangeHost saved = zq::exchange::exchangeHost();
        ~Restore() { zq::exchange::exchangeHost() = saved; }
    } restore;
    host.connString = [this] { return store; };
    host.userId = [] { return 1; };
    host.startYear = [] { return 2026; };
    host.startPeriod = [] { return 1; };
    host.askForSettings = [](QWidget *) {};
    exec(ho, QStringLiteral("select zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '1')"));
    opening("2026-01-02", Shop, {{Shirt, "红", S, "9", "10.5"}});
    int sales = 0;
    for (const QString &server : {remote.server, QStringLiteral("localhost,") + port, QStringLiteral("localhost:") + port}) {
        SCOPED_TRACE(server.toStdString());
        ASSERT_TRUE(zq::common::trustServerRoot(server, root));
        const auto secret = [](const QString &plain) {
            return zq::crypto::encryptShared(plain, zq::outside::StringCipher::keyText());
        };
        for (const auto &[key, value] : QList<QPair<QString, QString>>{
                 {QStringLiteral("Pos.Server"), secret(server)},   {QStringLiteral("Pos.User"), secret(remote.user)},
                 {QStringLiteral("Pos.Pwd"), secret(remote.password)}, {QStringLiteral("Pos.DownLoadDb"), secret(hoDb)},
                 {QStringLiteral("Pos.UpLoadDb"), secret(hoDb)},   {QStringLiteral("UpLoadOrgaNo"), QStringLiteral("A")}})
            exec(store, QStringLiteral("select zq_SetSetting(?, ?)"), {key, value});
        sale("2026-01-05", Shop, {{Shirt, "红", S, "1", "49.87"}});
        ++sales;
        zq::ui::MsgBoxHook::clear();
        {
            zq::exchange::frmUpLoad w;
            w.Form_Load();
            w.cmdOK_Click();
        }
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("上传数据完成！"));
        EXPECT_EQ(scalar(ho, QStringLiteral("select count(*) from ICStockBill where FTranType = 99")).toInt(), sales);
    }
    EXPECT_EQ(stock(ho, HoStoreA), stock(store));
}

// An offline counter sends its member's sale to the store's main set on
// the store's server, named with its port after a comma and registered as
// the login window's 注册服务器 registers it: the sale lands there, moves the
// stock by colour and size and is the member's last purchase there.
TEST_F(StoreOverTls, AnOfflineCountersSaleReachesTheStoresSetAsTheLinkNamesIt)
{
    const zqtest::SecondServer &remote = zqtest::secondServer();
    const zq::database::ServerLogin till{remote.server, remote.user, remote.password};
    const QString named = QStringLiteral("localhost,") + remote.server.section(QLatin1Char(':'), -1);
    QFile::remove(zq::db::trustedRootFile(zq::database::ServerLogin{named, {}, {}}.address()));
    const QString root = zq::db::LocalServer(zqtest::tempDir() + QStringLiteral("/second-pg")).rootCertificateFile();
    ASSERT_TRUE(zq::common::trustServerRoot(named, root));

    const QString mainName = QStringLiteral("一店主帐套");
    const QString main = zq::database::connectionString(till, zq::database::createAccountSet(till, mainName));
    const QString counter = zqtest::freshAccountSet();
    for (const QString &cs : {main, counter}) {
        exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1')"));
        exec(cs, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'clerk', 1)"));
        archive(cs, Shirt, Socks, 300, S, M);
        exec(cs, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '01', '门店'), (3, '02', '仓库')"));
        exec(cs, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FSumJf_Un, FSumBuyAmount) "
                                "values (?, 'V001', '王五', 0, 0, 0)"),
             {Member});
    }
    exec(main, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
    zq::billdata::InitModule(main, 2026, 1);
    opening("2026-01-02", Back, {{Socks, "蓝", S, "3", "40.6667"}, {Shirt, "红", M, "1", "10.5"}});
    zq::billdata::InitModule(counter, 2026, 1);
    storebills::counterSale(counter, QDate(2026, 1, 6), Back, {{Socks, "蓝", S, "2", "115.12"}}, Clerk,
                            {Member, "20", {{Shirt, "红", M, "1", "49.87"}}});

    zq::exchange::saveOfflineLink({named, remote.user, remote.password, mainName});
    struct Restore {
        zq::exchange::ExchangeHost saved = zq::exchange::exchangeHost();
        ~Restore() { zq::exchange::exchangeHost() = saved; }
    } restore;
    zq::exchange::exchangeHost().connString = [&] { return counter; };
    zq::ui::MsgBoxHook::clear();
    {
        zq::exchange::frmUpLoad_SameAccount w;
        zqtest::whenModal<zq::exchange::frmUpLoad_SameAccount>([](zq::exchange::frmUpLoad_SameAccount *d) {
            d->cmdOK->click();
            // A refused run leaves the window open.
            if (d->isVisible()) d->reject();
        });
        w.exec();
    }
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("上传数据完成！"));
    EXPECT_EQ(stock(main), (QStringList{"01.002/蓝/S/1"}));
    EXPECT_EQ(scalar(main, QStringLiteral("select coalesce(FLastSaleDate::text, '') || ' ' || trim_scale(FSumBuyAmount) "
                                          "from Vip where FVipID = ?"),
                     {Member})
                  .toString(),
              QStringLiteral("2026-01-06 210.2"));
    zq::db::closeIdleConnections();
    zqtest::closeTestConnections();
    zq::database::dropAccountSet(till, mainName);
}

}  // namespace storecheck
