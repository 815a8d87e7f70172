// The exchange on a chain's data and links: a catalogue of 20 000 products
// with 40 000 barcodes from a head office (and to an offline counter from
// its main set) on a second server reached over TCP and TLS as a store
// reaches its head office, an upload over a slow link while the store's
// till sells, and a download whose link dies after the store has the bills.

#include "billdata/PosData.h"
#include "billdata/module.h"
#include "common/headoffice.h"
#include "crypto/crypto.h"
#include "database/accountsets.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "db/servertrust.h"
#include "exchange/exchangehost.h"
#include "exchange/frmDownLoad.h"
#include "exchange/headoffice.h"
#include "ui/supertextbox.h"
#include "exchange/offlinelink.h"
#include "exchange/frmDownLoad_SameAccount.h"
#include "exchange/offlinedownload.h"
#include "exchange/offlineupload.h"
#include "exchange/runfailure.h"
#include "db/dberror.h"
#include "outside/registry.h"
#include "outside/stringcipher.h"
#include "ui/msgbox.h"

#include "dbcheck.h"
#include "salelines.h"
#include "secondserver.h"
#include "slowlink.h"
#include "testenv.h"
#include "textprint.h"

#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using zq::ui::MsgBoxHook;
using zqtest::exec;
using zqtest::scalar;

// The relay in front of the second server, whose root the PC trusts at
// the relay's address too.
class SlowLink : public zqtest::SlowLink {
public:
    explicit SlowLink(int delayMs) : zqtest::SlowLink(zqtest::secondServer().server, delayMs) {}
};

// A chain's catalogue, written by set-based statements: a size group G1
// with sizes S and M, a category 01, products P00001… in it with the group,
// a colour each, and two barcodes each (S and M).
void writeCatalogue(const QString &cs, int products)
{
    exec(cs, QStringLiteral(
                 "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, FDeleted, FEditTime) "
                 "values (4000001, 15, 'G1', '上衣', 0, 0, 0, 0, localtimestamp), "
                 "(4000002, 15, 'S', 'S', 4000001, 1, 1, 0, localtimestamp), "
                 "(4000003, 15, 'M', 'M', 4000001, 1, 1, 0, localtimestamp), "
                 "(4000010, 4, '01', '上装', 0, 1, 0, 0, localtimestamp)"));
    exec(cs, QStringLiteral("insert into t_Size (FItemID, FParentID, FNumber, FName, FFullName, FDel, FEditTime) values "
                            "(4000001, 0, 'G1', '上衣', '上衣', 0, localtimestamp), "
                            "(4000002, 4000001, 'S', 'S', 'S', 0, localtimestamp), "
                            "(4000003, 4000001, 'M', 'M', 'M', 0, localtimestamp)"));
    exec(cs, QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, "
                            "FDeleted, FEditTime) select 5000000 + n, 4, 'P' || lpad(n::text, 5, '0'), '商品' || n, "
                            "4000010, 2, 1, 0, localtimestamp from generate_series(1, ?) n"),
         {products});
    exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID, FSizeID, FRetailPrice_1, FEditTime) "
                            "select 5000000 + n, 'P' || lpad(n::text, 5, '0'), '商品' || n, 4000010, 4000001, 99.5, "
                            "localtimestamp from generate_series(1, ?) n"),
         {products});
    exec(cs, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) select 5000000 + n, '01', '红' "
                            "from generate_series(1, ?) n"),
         {products});
    exec(cs, QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID, FEditTime) "
                            "select 5000000 + n, '69' || lpad(n::text, 6, '0') || s.code, '红', s.id, localtimestamp "
                            "from generate_series(1, ?) n, (values ('S', 4000002), ('M', 4000003)) s(code, id)"),
         {products});
}

constexpr int ChainProducts = 20000;

// The products, barcodes and colours of the catalogue the receiver holds:
// rows, distinct codes.
QString catalogueHeld(const QString &cs)
{
    return scalar(cs, QStringLiteral(
                          "select (select count(*) || '/' || count(distinct FNumber) from t_ICItem where FNumber like 'P%') "
                          "|| ' ' || (select count(*) || '/' || count(distinct FBarCode) from t_ICItem_BarCode "
                          "where FBarCode like '69%') "
                          "|| ' ' || (select count(*) from t_Color c join t_ICItem i using (FItemID) where i.FNumber like 'P%') "
                          "|| ' ' || (select count(*) from t_ICItem_BarCode b join t_Size s on s.FItemID = b.FSizeID "
                          "join t_ICItem i on i.FItemID = b.FItemID where b.FBarCode = '690' || substr(i.FNumber, 2) "
                          "|| s.FNumber)"))
        .toString();
}
const QString WholeCatalogue = QStringLiteral("20000/20000 40000/40000 20000 40000");

// The head office on the second server with the store's customer C30 and
// its dispatch bills D1…D3 (two lines each, in sizes S and M); the store on
// the test's own server with its receiving supplier and store.
class ChainLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        const zqtest::SecondServer &remote = zqtest::secondServer();
        hoDb = remote.freshAccountSet();
        store = zqtest::freshAccountSet();
        MsgBoxHook::clear();
    }
    QString hoVia(const QString &server) const
    {
        const zqtest::SecondServer &remote = zqtest::secondServer();
        return zq::database::connectionString({server, remote.user, remote.password}, hoDb);
    }
    QString ho() const { return hoVia(zqtest::secondServer().server); }

    void seedDispatch()
    {
        exec(ho(), QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values (30, 'C30', '店A')"));
        exec(ho(), QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7, 'A', '店A')"));
        exec(ho(), QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOrgaID, FSumQty) "
                                  "select 500 + n, 22, 'D' || n, current_date, 30, 3 from generate_series(1, 3) n"));
        exec(ho(), QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                  "select 500 + n, e, 5000000 + n * 10 + e, 'k' || e, e, 10, 10 * e "
                                  "from generate_series(1, 3) n, generate_series(1, 2) e"));
        exec(ho(), QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                  "select 500 + n, 5000000 + n * 10 + e, 'k' || e, '红', 4000001 + e, e "
                                  "from generate_series(1, 3) n, generate_series(1, 2) e"));
        exec(store, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
        exec(store, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '02', '门店')"));
    }
    zq::common::HeadOfficeLink link() const
    {
        zq::common::HeadOfficeLink l;
        l.downloadOrgaNo = QStringLiteral("C30");
        l.acceptSupplier = QStringLiteral("HQ");
        l.acceptStock = QStringLiteral("02");
        return l;
    }
    // Each dispatch bill once in the store, with its rows.
    QStringList dispatchHeld() const
    {
        return zqtest::column(zqtest::testConnection(store),
                              QStringLiteral("select h.FBillNo || ':' || h.FTranType || ':' || count(d.*) || ':' || sum(d.FQty) "
                                             "from ICStockBill h join ICStockBillEntry_1 d using (FInterID) "
                                             "where h.FOriginSet is not null group by h.FInterID order by h.FBillNo"));
    }
    int marked() const { return scalar(ho(), QStringLiteral("select count(*) from ICStockBill where FDownLoad = 1")).toInt(); }
    // The link as the settings dialog stores it: the head office at
    // `server`, its account set named `account` in both boxes.
    void storeLink(const QString &server, const QString &account) const
    {
        const zqtest::SecondServer &remote = zqtest::secondServer();
        const auto secret = [](const QString &plain) {
            return zq::crypto::encryptShared(plain, zq::outside::StringCipher::keyText());
        };
        const QList<QPair<QString, QString>> settings{
            {QStringLiteral("Pos.Server"), secret(server)},           {QStringLiteral("Pos.User"), secret(remote.user)},
            {QStringLiteral("Pos.Pwd"), secret(remote.password)},     {QStringLiteral("Pos.DownLoadDb"), secret(account)},
            {QStringLiteral("Pos.UpLoadDb"), secret(account)},        {QStringLiteral("DownLoadPp"), secret(QString())},
            {QStringLiteral("DownLoadOrgaNo"), QStringLiteral("C30")}, {QStringLiteral("UpLoadOrgaNo"), QStringLiteral("A")},
            {QStringLiteral("AcceptSupplier"), QStringLiteral("HQ")},  {QStringLiteral("AcceptStock"), QStringLiteral("02")},
            {QStringLiteral("DontDownLoadInPrice"), QStringLiteral("0")}};
        for (const auto &[key, value] : settings) exec(store, QStringLiteral("select zq_SetSetting(?, ?)"), {key, value});
    }

    QString hoDb, store;
};

const QStringList ThreeBills{"D1:112:2:3.0000", "D2:112:2:3.0000", "D3:112:2:3.0000"};

// The whole catalogue and the dispatch bills come from a head office over
// TLS: every product, barcode and bill once, the head office's marks made.
TEST_F(ChainLink, AChainsCatalogueDownloadsOverTls)
{
    writeCatalogue(ho(), ChainProducts);
    seedDispatch();
    const zq::exchange::DownloadOutcome out =
        zq::exchange::downloadFromHeadOffice(store, ho(), link(), {true, true, 1}, {});
    EXPECT_EQ(out.stored, 3);
    EXPECT_TRUE(out.markError.isEmpty()) << out.markError.toStdString();
    EXPECT_EQ(catalogueHeld(store), WholeCatalogue);
    EXPECT_EQ(dispatchHeld(), ThreeBills);
    EXPECT_EQ(marked(), 3);
}

// A new store set up from the windows alone: the link names the head
// office's account set as its login window lists it, nothing is ticked, and
// the first run over TLS brings the whole catalogue with every barcode, not
// only the products of the dispatch bills. The next run, on a store that
// holds products, takes those of its bills again.
TEST_F(ChainLink, ANewStoresFirstDownloadBringsTheWholeCatalogue)
{
    writeCatalogue(ho(), 300);
    seedDispatch();
    const zqtest::SecondServer &remote = zqtest::secondServer();
    const zq::database::ServerLogin hq{remote.server, remote.user, remote.password};
    zq::database::ensureMaster(hq);
    const QString account = QStringLiteral("总部帐套") + hoDb.section(QLatin1Char('_'), -1);
    exec(zq::database::connectionString(hq, zq::database::masterDatabaseName()),
         QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values (?, ?, 'Ikponu')"),
         {account, hoDb});
    auto &host = zq::exchange::exchangeHost();
    const zq::exchange::ExchangeHost saved = host;
    host.connString = [this] { return store; };
    host.userId = [] { return 1; };
    host.askForSettings = [](QWidget *) {};
    host.quitProgram = [] {};
    storeLink(remote.server, account);
    {
        zq::exchange::frmDownLoad w;
        w.Form_Load();
        for (const QCheckBox *box : {w.chkDownLoadAll, w.chkAllBarCode}) {
            EXPECT_TRUE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
        }
        for (int i = 0; i < 6 && !w.AllowClose; ++i) w.Timer2_Timer();
    }
    host = saved;
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("交互完成：没有需要上传的单据，已下载 3 张进货单。"));
    EXPECT_EQ(catalogueHeld(store), QStringLiteral("300/300 600/600 300 600"));
    EXPECT_EQ(dispatchHeld(), ThreeBills);

    // A product the head office adds later comes with the bill that sends it.
    exec(ho(), QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, "
                              "FDeleted, FEditTime) values (5999999, 4, 'P99999', '新品', 4000010, 2, 1, 0, localtimestamp), "
                              "(5999998, 4, 'P99998', '未发', 4000010, 2, 1, 0, localtimestamp)"));
    exec(ho(), QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FParentID, FSizeID, FEditTime) values "
                              "(5999999, 'P99999', '新品', 4000010, 4000001, localtimestamp), "
                              "(5999998, 'P99998', '未发', 4000010, 4000001, localtimestamp)"));
    exec(ho(), QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOrgaID, FSumQty) values "
                              "(600, 22, 'D9', current_date, 30, 1)"));
    exec(ho(), QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                              "values (600, 1, 5999999, 'k1', 1, 10, 10)"));
    exec(ho(), QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                              "values (600, 5999999, 'k1', '红', 4000002, 1)"));
    zq::common::HeadOfficeLink l = link();
    l.user = remote.user;
    l.password = remote.password;
    EXPECT_EQ(zq::exchange::downloadFromHeadOffice(store, zq::exchange::headOfficeConnString(l, remote.server, account), l,
                                                   {false, false, 1}, {})
                  .stored,
              1);
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select FNumber from t_ICItem where FNumber like 'P9999%' order by 1")),
              QStringList{QStringLiteral("P99999")});
}

// The offline counter's full download of a store of a chain's size, its
// main set reached over TLS.
TEST_F(ChainLink, TheCountersFullDownloadOfAChainsStoreOverTls)
{
    const QString main = ho();
    writeCatalogue(main, ChainProducts);
    const QString counter = store;
    zq::exchange::OfflineDownload(main, counter, true).run();
    EXPECT_EQ(catalogueHeld(counter), WholeCatalogue);
}

// Sales of the counter uploaded to its main set over a link of 400 ms each
// way: the run finishes, each sale stored once under a number of its own.
TEST_F(ChainLink, AnUploadOverASlowLinkStoresEachSaleOnce)
{
    const QString counter = store;
    const QString main = ho();
    for (const QString &cs : {main, counter}) {
        writeCatalogue(cs, 3);
        exec(cs, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FBegChar) values (70, 'ST1', '一店', 'A')"));
    }
    exec(main, QStringLiteral("select zq_SetSetting('CurrentYear', ?), zq_SetSetting('CurrentPeriod', ?)"),
         {QDate::currentDate().year(), QDate::currentDate().month()});
    exec(counter, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOutStockID, FSumQty, "
                                 "FSumAmount, FDeleted) select n, 99, 'X' || n, current_date, 70, 1, 99.5, 0 "
                                 "from generate_series(1, 3) n"));
    exec(counter, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                 "select n, 0, 5000000 + n, '0', 1, 99.5, 99.5 from generate_series(1, 3) n"));
    exec(counter, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                 "select n, 5000000 + n, '0', '红', 4000002, 1 from generate_series(1, 3) n"));
    SlowLink slow(400);
    zq::db::closeIdleConnections();
    const zq::exchange::BillCopyResult r = zq::exchange::uploadOfflineBills(counter, hoVia(slow.server()));
    EXPECT_EQ(r.stored, 3);
    EXPECT_EQ(scalar(counter, QStringLiteral("select count(*) from ICStockBill")).toInt(), 0);
    EXPECT_EQ(zqtest::column(zqtest::testConnection(main),
                             QStringLiteral("select count(*) || ':' || count(distinct h.FBillNo) || ':' || "
                                            "bool_and(h.FBillNo like 'A%') || ':' || sum(e.FQty) "
                                            "from ICStockBill h join ICStockBillEntry e using (FInterID) "
                                            "where h.FTranType = 99")),
              QStringList{"3:3:true:3.0000"});
    zq::db::closeIdleConnections();
}

// A session opened over a link slower than half a second each way proves
// itself the program's own in one round trip, without a second session to
// see what keeps that proof waiting (over TLS far away that alone took
// seconds of an upload).
TEST_F(ChainLink, ASessionOverASlowLinkProvesItselfWithoutASecondOne)
{
    SlowLink slow(400);
    zq::db::closeIdleConnections();
    {
        zq::db::Connection cn(hoVia(slow.server()));
        EXPECT_EQ(zqtest::scalar(cn, QStringLiteral("select 1")).toInt(), 1);
    }
    EXPECT_EQ(slow.opened(), 1);
    zq::db::closeIdleConnections();
}

// Twenty member sales of the counter uploaded over a link of 300 ms each
// way while the store's till sells to the same member, straight to the
// store's server, every half second: the upload ends within a bound of
// round trips (not a few a sale), and no till sale waits for it more than
// a few seconds. Every sale counts for the member once.
TEST_F(ChainLink, AnUploadOverASlowLinkLeavesTheTillSellingToItsMember)
{
    const QString counter = store;
    const QString main = ho();
    const QDate today = QDate::currentDate();
    for (const QString &cs : {main, counter}) {
        writeCatalogue(cs, 3);
        exec(cs, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FBegChar) values (70, 'ST1', '一店', 'A')"));
        exec(cs, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (31, 'clerk', 0)"));
        exec(cs, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un) "
                                "values (900, 'V001', '张三', 100, 0, 0)"));
    }
    exec(main, QStringLiteral("select zq_SetSetting('CurrentYear', ?), zq_SetSetting('CurrentPeriod', ?)"),
         {today.year(), today.month()});
    constexpr int Sales = 20;
    exec(counter, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOutStockID, FBillerID, "
                                 "FSumQty, FSumAmount, FVipID, FSumJf, FDeleted) "
                                 "select n, 99, 'X' || n, current_date, 70, 31, 1, 99.5, 900, 10, 0 "
                                 "from generate_series(1, ?) n"),
         {Sales});
    exec(counter, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                 "select n, 0, 5000001, '0', 1, 99.5, 99.5 from generate_series(1, ?) n"),
         {Sales});
    exec(counter, QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                 "select n, 5000001, '0', '红', 4000002, 1 from generate_series(1, ?) n"),
         {Sales});

    SlowLink slow(300);
    zq::db::closeIdleConnections();
    std::atomic<bool> uploading{true};
    zq::exchange::BillCopyResult uploaded;
    QString uploadError;
    qint64 uploadMs = 0;
    std::thread upload([&] {
        QElapsedTimer t;
        t.start();
        try {
            uploaded = zq::exchange::uploadOfflineBills(counter, hoVia(slow.server()));
        } catch (const zq::Error &e) {
            uploadError = e.description();
        }
        uploadMs = t.elapsed();
        zq::db::closeIdleConnections();
        uploading = false;
    });

    // The store's till, on the store's own link.
    zq::billdata::InitModule(main, today.year(), today.month());
    int tillSales = 0;
    qint64 slowestMs = 0;
    QStringList tillErrors;
    while (uploading) {
        QElapsedTimer t;
        t.start();
        try {
            auto lines = exchangetest::saleLine(5000002, zq::Currency(1), zq::Currency(50), zq::Currency());
            const zq::Currency amount(50);
            zq::billdata::PosData().SaveData(70, today, lines, amount, amount, {}, {}, {}, QString(), QString(), {}, 900, 31,
                                             amount, {}, {}, zq::billdata::newGiftRecordset(), {}, false, {}, {}, {},
                                             QStringLiteral("一号机"), 0, QStringLiteral("A"));
            ++tillSales;
        } catch (const zq::Error &e) {
            tillErrors << e.description();
        }
        slowestMs = std::max(slowestMs, t.elapsed());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    upload.join();
    zq::db::closeIdleConnections();

    // Its connection's round trips and a handful for the set: today's one
    // transaction of a few round trips a sale took 95 s here.
    EXPECT_LT(uploadMs, 25000);
    EXPECT_TRUE(uploadError.isEmpty()) << uploadError.toStdString();
    EXPECT_EQ(uploaded.stored, Sales);
    EXPECT_TRUE(tillErrors.isEmpty()) << tillErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(slowestMs, 3000);
    EXPECT_GE(tillSales, 3);
    EXPECT_EQ(scalar(counter, QStringLiteral("select count(*) from ICStockBill")).toInt(), 0);
    EXPECT_EQ(scalar(main, QStringLiteral("select count(*) || ':' || count(distinct FBillNo) || ':' || sum(FSumAmount)::numeric(18,2) "
                                          "from ICStockBill where FTranType = 99"))
                  .toString(),
              QStringLiteral("%1:%1:%2.00").arg(Sales + tillSales).arg(Sales * 995 / 10 + 50 * tillSales));
    EXPECT_EQ(scalar(main, QStringLiteral("select FSumBuyAmount::numeric(18,2) || '/' || FSumJf::numeric(18,2) || '/' || "
                                          "(select count(*) from VipJf_History where FVipID = 900) from Vip where FVipID = 900"))
                  .toString(),
              QStringLiteral("%1.00/%2.00/%3").arg(100 + Sales * 995 / 10 + 50 * tillSales).arg(Sales * 10).arg(Sales + tillSales));
}

// The head office's link dies once the store has committed the dispatch
// bills, before the head office's marks: the window says the bills came and
// that the marks follow at the next run, which doubles nothing.
TEST_F(ChainLink, ADownloadCutAfterTheStoresCommitSaysTheBillsCame)
{
    writeCatalogue(ho(), 40);
    seedDispatch();
    SlowLink slow(150);
    auto &host = zq::exchange::exchangeHost();
    const zq::exchange::ExchangeHost saved = host;
    host.connString = [this] { return store; };
    host.userId = [] { return 1; };
    host.askForSettings = [](QWidget *) {};
    host.quitProgram = [] {};
    storeLink(slow.server(), hoDb);

    // The link is cut as soon as the store holds the bills.
    std::atomic<bool> watching{true};
    std::thread watch([&] {
        zq::db::Connection cn(store);
        while (watching) {
            if (cn.OpenRecordset(QStringLiteral("select count(*) from ICStockBill where FOriginSet is not null"))
                    ->Fields(0)
                    .toInt()
                > 0) {
                slow.cut();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    {
        zq::exchange::frmDownLoad w;
        w.Form_Load();
        for (int i = 0; i < 6 && !w.AllowClose; ++i) w.Timer2_Timer();
    }
    watching = false;
    watch.join();
    zq::db::closeIdleConnections();
    host = saved;
    EXPECT_EQ(MsgBoxHook::last().prompt,
              QStringLiteral("交互完成：没有需要上传的单据，已下载 3 张进货单。\n\n3 张进货单已下载到本店，已记入帐和库存；与总部服务器“%1”的连接中断，"
                             "总部的下载标记将在下次交互时补上，单据不会重复。")
                  .arg(slow.server()));
    EXPECT_EQ(dispatchHeld(), ThreeBills);
    EXPECT_EQ(marked(), 0);

    // The next run takes them again in place and marks them: no new bill.
    const zq::exchange::DownloadOutcome again = zq::exchange::downloadFromHeadOffice(store, ho(), link(), {false, false, 1}, {});
    EXPECT_EQ(again.stored, 3);
    EXPECT_EQ(again.replaced, 3);
    EXPECT_EQ(dispatchHeld(), ThreeBills);
    EXPECT_EQ(marked(), 3);
}

}  // namespace

namespace {

// The head office's link dies while its rows are read: the run says in
// Chinese which server and stage, and that nothing was taken; the store
// holds nothing of it, and the head office marks nothing.
TEST_F(ChainLink, ADownloadCutBeforeTheStoresCommitSaysNothingCame)
{
    writeCatalogue(ho(), 40);
    seedDispatch();
    SlowLink link(20);
    QString said;
    const auto cutWhileReading = [&](const QString &caption) {
        if (caption == QStringLiteral("正在检查下载数据……")) link.cut();
    };
    EXPECT_NE(zqtest::errorNumberOf(
                  [&] {
                      zq::exchange::downloadFromHeadOffice(store, hoVia(link.server()), this->link(), {true, true, 1},
                                                           cutWhileReading);
                  },
                  &said),
              0);
    zq::db::closeIdleConnections();
    EXPECT_EQ(said, QStringLiteral("与服务器“%1”的连接中断（正在检查下载数据……），本次没有下载任何资料和单据。").arg(link.server()));
    EXPECT_EQ(scalar(store, QStringLiteral("select count(*) from t_ICItem")).toInt(), 0);
    EXPECT_EQ(dispatchHeld(), QStringList{});
    EXPECT_EQ(marked(), 0);
}

}  // namespace

namespace {

// A statement on a connection the data layer closed once its link failed is
// refused as a closed object: a run tells it as the link lost, naming the
// server and the stage and what it left, never the data layer's words.
TEST(ExchangeCut, AClosedConnectionIsToldAsTheLinkLost)
{
    const zq::Error closed(zq::db::errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：连接没有打开。"));
    const QString left = QStringLiteral("本次没有下载任何资料和单据");
    EXPECT_EQ(zq::exchange::runFailure(closed, {QStringLiteral("10.0.0.5:5432"), QStringLiteral("正在读取总部资料")}, left)
                  .description(),
              QStringLiteral("与服务器“10.0.0.5:5432”的连接中断（正在读取总部资料），本次没有下载任何资料和单据。"));
    EXPECT_EQ(zq::exchange::runFailure(closed, {QStringLiteral("10.0.0.5:5432"), {}}, left).description(),
              QStringLiteral("与服务器“10.0.0.5:5432”的连接中断（正在连接），本次没有下载任何资料和单据。"));
}

}  // namespace

namespace {

// What a run says of a refusal of the receiver's open month, of a commit
// whose answer could not be looked up, and of a link that broke while its
// connection opened: what was not done, on which server, at which stage,
// and when or whether to run again; a server never reached and another
// refusal of the program's own stay as they are.
TEST(ExchangeCut, EachFailureSaysWhatWasNotDoneWhereAndWhen)
{
    using zq::DbErrorKind;
    const QString up = QStringLiteral("本次没有上传任何单据");
    const QString down = QStringLiteral("本次没有下载任何资料和单据");
    const QString server = QStringLiteral("10.0.0.5:5432");
    const struct {
        const char *name;
        zq::Error error;
        const char *doing;
        QString left;
        const char *said;
    } cases[] = {
        {"a close at the main set", {0x80040E14, QStringLiteral("未保存：正在月底结帐，请稍后再保存。"), DbErrorKind::Other, "P0001"},
         "正在写入主帐套", up, "未上传：服务器“10.0.0.5:5432”上正在月底结帐（正在写入主帐套），本次没有上传任何单据，请稍后再上传。"},
        {"a close at the store", {0x80040E14, QStringLiteral("未保存：正在月底结帐，请稍后再保存。"), DbErrorKind::Other, "P0001"},
         "正在写入本店帐套", down,
         "未下载：服务器“10.0.0.5:5432”上正在月底结帐（正在写入本店帐套），本次没有下载任何资料和单据，请稍后再下载。"},
        {"a reopening", {0x80040E14, QStringLiteral("正在返回上月，请稍后再保存。"), DbErrorKind::Other, "P0001"}, "正在写入主帐套",
         up, "未上传：服务器“10.0.0.5:5432”上正在返回上月（正在写入主帐套），本次没有上传任何单据，请稍后再上传。"},
        {"another connection holding the month",
         {0x80040E14, QStringLiteral("未保存：另一个连接占用本月，请稍后再保存。"), DbErrorKind::Lock, "ZQLCK"}, "正在上传期初数据",
         QStringLiteral("本次没有上传期初数据"),
         "未上传：服务器“10.0.0.5:5432”上另一个连接占用本月（正在上传期初数据），本次没有上传期初数据，请稍后再上传。"},
        {"a holder that cannot be ended",
         {0x80040E14, QStringLiteral("未保存：另一个连接（收银一号机）占用本月，不能结束它，请稍后再保存。"), DbErrorKind::Other, "ZQHLD"},
         "正在写入主帐套", up,
         "未上传：服务器“10.0.0.5:5432”上另一个连接（收银一号机）占用本月，不能结束它（正在写入主帐套），本次没有上传任何单据，"
         "请稍后再上传。"},
        {"a later part", {0x80040E14, QStringLiteral("未保存：正在月底结帐，请稍后再保存。"), DbErrorKind::Other, "P0001"},
         "正在写入主帐套", QStringLiteral("前 2 张单据已上传到主帐套，其余 2 张没有上传，可以再次上传"),
         "未上传：服务器“10.0.0.5:5432”上正在月底结帐（正在写入主帐套），前 2 张单据已上传到主帐套，其余 2 张没有上传，请稍后再上传。"},
        {"a commit not looked up",
         {zq::db::SaveUndecidedError, QStringLiteral("未能核实是否已保存：与数据库服务器“10.0.0.5:5432”的连接在保存时中断，15 秒内一直连不上服务器（服务器没有运行）。"),
          DbErrorKind::Unreachable},
         "正在写入本店帐套", down,
         "与服务器“10.0.0.5:5432”的连接中断（正在写入本店帐套），未能核实这次是否已经下载；再次下载不会重复，已下载的单据会被替换。"},
        {"a link broken as it opened",
         {0x80040E14, zq::db::serverFailureMessage(server, zq::db::LinkFault::Lost), DbErrorKind::Unreachable}, "", down,
         "与服务器“10.0.0.5:5432”的连接中断（正在连接），本次没有下载任何资料和单据。"},
        {"a server not running",
         {0x80040E14, zq::db::serverFailureMessage(server, zq::db::LinkFault::NotRunning), DbErrorKind::Unreachable}, "", up,
         "无法连接数据库服务器“10.0.0.5:5432”：服务器没有运行。"},
        {"a refusal of its own", {0x80040E14, QStringLiteral("接收帐套找不到供应商“HQ”，请先到参数设置中设置！"), DbErrorKind::Other, "P0001"},
         "正在写入本店帐套", down, "接收帐套找不到供应商“HQ”，请先到参数设置中设置！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const zq::Error told = zq::exchange::runFailure(c.error, {server, QString::fromUtf8(c.doing)}, c.left);
        EXPECT_EQ(told.description(), QString::fromUtf8(c.said));
        EXPECT_EQ(told.kind(), c.error.kind()) << "the five-day rule reads the kind";
    }
}


// The counter's full download of a small store (four products, eight
// barcodes, a member) from its main set over a link of 300 ms each way:
// the window's caption says what the run is doing from its first moment to
// its last, never still for long, through every stage; and the run is not
// a round trip for each of the main set's tables (72 s before, 41 s now).
TEST_F(ChainLink, TheCountersDownloadOverASlowLinkSaysWhatItIsDoing)
{
    const QString main = ho();
    writeCatalogue(main, 4);
    exec(main, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FEditTime) "
                              "values (zq_NewInterID(62), 'V001', '张三', 30, localtimestamp)"));
    SlowLink slow(300);
    zq::db::closeIdleConnections();
    QElapsedTimer run;
    run.start();
    qint64 last = 0, longest = 0;
    QStringList stages;
    zq::exchange::OfflineDownload d(hoVia(slow.server()), store, true);
    d.setProgress([&](const zq::exchange::DownloadStep &s) {
        if (stages.isEmpty()) EXPECT_LT(run.elapsed(), 1000) << "the first word came late";
        longest = std::max(longest, run.elapsed() - last);
        last = run.elapsed();
        EXPECT_FALSE(s.caption.isEmpty()) << s.stage.toStdString();
        if (!stages.contains(s.stage)) stages << s.stage;
    });
    d.run();
    longest = std::max(longest, run.elapsed() - last);
    EXPECT_EQ(stages, (QStringList{"connect", "read", "classes", "colours", "barcodes", "members", "users", "settings",
                                   "rights", "templates", "write", "mark"}));
    // The longest still caption is the login over such a link (about ten
    // seconds: TLS and the session's set-up); 31 s passed before the first
    // word here before.
    EXPECT_LT(longest, 15000);
    EXPECT_LT(run.elapsed(), 55000);
    EXPECT_EQ(scalar(store, QStringLiteral("select count(*) from t_ICItem_BarCode")).toInt(), 8);
    EXPECT_EQ(scalar(store, QStringLiteral("select count(*) from Vip")).toInt(), 1);
    zq::db::closeIdleConnections();
}


// The account box lists the main server's sets when it takes the focus;
// over a long link that takes seconds. What the clerk types meanwhile is
// the box's text afterwards; coming back to the box from the same server
// and login lists nothing again (each return cost the seconds once more).
TEST_F(ChainLink, TheCountersAccountBoxKeepsWhatWasTypedWhileItListed)
{
    // As the program does at start: "host:port" goes through zq_getip.getip.
    zq::outside::registerComponents();
    const zqtest::SecondServer &remote = zqtest::secondServer();
    zq::database::ensureMaster({remote.server, remote.user, remote.password});
    SlowLink slow(300);
    zq::db::closeIdleConnections();
    const zq::exchange::OfflineLink link{slow.server(), remote.user, remote.password, QString()};
    zq::exchange::saveOfflineLink(link);
    exec(zq::exchange::offlineMasterConnString({remote.server, remote.user, remote.password, QString()}),
         QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values ('慢链主帐套', ?, 'Ikponu') "
                        "on conflict do nothing"),
         {hoDb});
    zq::exchange::frmDownLoad_SameAccount w;
    w.show();
    QApplication::processEvents();
    QLineEdit *edit = w.txtAccount->editor();
    // The keys are made here (a key event made on another thread makes the
    // keyboard device there) and posted while the box lists.
    std::vector<QKeyEvent *> keys;
    for (const QChar c : QStringLiteral("慢链主帐套")) keys.push_back(new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
    std::thread typist([edit, keys] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (QKeyEvent *key : keys) QCoreApplication::postEvent(edit, key);
    });
    w.txtAccount->SetFocus();
    edit->setFocus(Qt::MouseFocusReason);
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(edit, &focus);
    typist.join();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(w.txtAccount->text(), QStringLiteral("慢链主帐套"));
    const int links = slow.opened();
    QElapsedTimer again;
    again.start();
    w.txtServer->SetFocus();
    QApplication::sendEvent(edit, &focus);
    EXPECT_LT(again.elapsed(), 500);
    EXPECT_EQ(slow.opened(), links);
    EXPECT_EQ(w.txtAccount->text(), QStringLiteral("慢链主帐套"));
    w.hide();
    zq::db::closeIdleConnections();
}

}  // namespace
