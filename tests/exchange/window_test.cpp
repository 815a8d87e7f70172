// The exchange window of a linked store, driven as the main window opens
// it: the link read from the store's settings, the count-down, the run, and
// how a failure ends.

#include "crypto/crypto.h"
#include "database/accountsets.h"
#include "closeinprogress.h"
#include "dbcheck.h"
#include "exchange/exchangehost.h"
#include "exchange/frmDownLoad.h"
#include "exchange/frmUpLoad.h"
#include "exchange/headoffice.h"
#include "db/connection.h"
#include "outside/stringcipher.h"
#include "secondserver.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using zq::exchange::exchangeHost;
using zq::exchange::frmDownLoad;
using zq::ui::MsgBoxHook;

struct Link {
    QString server, user, password, downloadDb, uploadDb, downloadOrgaNo = QStringLiteral("C30");
};

void writeLink(const QString &store, const Link &l)
{
    const auto secret = [](const QString &plain) {
        return zq::crypto::encryptShared(plain, zq::outside::StringCipher::keyText());
    };
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Pos.Server"), secret(l.server)},       {QStringLiteral("Pos.User"), secret(l.user)},
        {QStringLiteral("Pos.Pwd"), secret(l.password)},         {QStringLiteral("Pos.DownLoadDb"), secret(l.downloadDb)},
        {QStringLiteral("Pos.UpLoadDb"), secret(l.uploadDb)},    {QStringLiteral("DownLoadPp"), secret(QString())},
        {QStringLiteral("DownLoadOrgaNo"), l.downloadOrgaNo},    {QStringLiteral("UpLoadOrgaNo"), QStringLiteral("A")},
        // The supplier by its name, the store by its code.
        {QStringLiteral("AcceptSupplier"), QStringLiteral("总部")}, {QStringLiteral("AcceptStock"), QStringLiteral("02")},
        {QStringLiteral("DontDownLoadInPrice"), QStringLiteral("0")},
    };
    for (const auto &[key, value] : rows)
        zqtest::exec(store, QStringLiteral("select zq_SetSetting(?, ?)"), {key, value});
}

// A head office with the store's number and customer, a product and size,
// and one pending dispatch bill; the store with the same product and size
// under other ids, its supplier and store, and one sale to send.
void seedHeadOffice(const QString &ho)
{
    zqtest::exec(ho, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7, 'A', '店A')"));
    zqtest::exec(ho, QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values (30, 'C30', '店A')"));
    zqtest::exec(ho, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (5100, '01.001', '衬衫')"));
    zqtest::exec(ho, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FOrgaID, FSumQty) "
                                    "values (500, 22, 'D1', current_date, 30, 3)"));
    zqtest::exec(ho, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                    "FAmount) values (500, 1, 5100, 'k', 3, 10, 30)"));
}

void seedStore(const QString &store)
{
    zqtest::exec(store, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (100, '01.001', '衬衫')"));
    zqtest::exec(store, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
    zqtest::exec(store, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '02', '门店')"));
    zqtest::exec(store, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FSumQty) "
                                       "values (1, 99, 'P1', current_date, 1)"));
    zqtest::exec(store, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) "
                                       "values (1, 0, 100, '0', 1)"));
}

class Exchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = zqtest::freshAccountSet();
        saved = exchangeHost();
        auto &host = exchangeHost();
        host.connString = [this] { return store; };
        host.userId = [] { return 1; };
        host.askForSettings = [this](QWidget *) { ++askedForSettings; };
        host.quitProgram = [this] { ++quits; };
        zq::settings::DeleteSetting(QStringLiteral("Zqsyjxc"));
        MsgBoxHook::clear();
    }
    void TearDown() override { exchangeHost() = saved; }

    // Opens the window as the main window does and lets the count-down run
    // its six seconds.
    void run(frmDownLoad &w)
    {
        w.Form_Load();
        for (int i = 0; i < 6 && !w.AllowClose; ++i) w.Timer2_Timer();
    }
    QString downDate() const { return zq::settings::GetSetting(QStringLiteral("Zqsyjxc"), QStringLiteral("DownLoadPara"), QStringLiteral("DownDate")); }

    QString store;
    zq::exchange::ExchangeHost saved;
    int askedForSettings = 0;
    int quits = 0;
};

// Without the store's customer number the window asks for the settings and
// closes; nothing runs.
TEST_F(Exchange, WithoutTheCustomerNumberTheSettingsAreAskedFor)
{
    writeLink(store, {QStringLiteral("(local)"), {}, {}, {}, {}, QString()});
    frmDownLoad w;
    run(w);
    EXPECT_EQ(askedForSettings, 1);
    EXPECT_TRUE(w.AllowClose);
    EXPECT_TRUE(downDate().isEmpty());
}

// A link setting the run needs left empty is refused by its name, before
// anything is sent.
TEST_F(Exchange, AnEmptyLinkSettingIsNamed)
{
    seedStore(store);
    writeLink(store, {QStringLiteral("(local)"), {}, {}, QStringLiteral("ho"), QString()});
    frmDownLoad w;
    run(w);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("参数“上传帐套”没有设置，请先进行参数设置！"));
    EXPECT_TRUE(w.AllowClose);
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store), QStringLiteral("select coalesce(FUpLoad, 0) from ICStockBill")),
              QStringList{"0"});
}

// The receiving supplier and store and the price switch are read with the
// link, keys in any case.
TEST_F(Exchange, TheLinkReadsTheReceivingSideAndThePriceSwitch)
{
    writeLink(store, {QStringLiteral("hq:5433"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("d"),
                      QStringLiteral("up")});
    zqtest::exec(store, QStringLiteral("delete from t_systemprofile where FKey = 'DontDownLoadInPrice'"));
    zqtest::exec(store, QStringLiteral("insert into t_systemprofile (FKey, FValue) values ('dontdownloadinprice', '1')"));
    const zq::common::HeadOfficeLink link = zq::common::readHeadOfficeLink(store);
    EXPECT_EQ(link.server, QStringLiteral("hq:5433"));
    EXPECT_EQ(link.acceptSupplier, QStringLiteral("总部"));
    EXPECT_EQ(link.acceptStock, QStringLiteral("02"));
    EXPECT_TRUE(link.dontDownLoadInPrice);
}

// The receiving supplier by code first, else by its one name; a name two
// suppliers share is refused.
TEST_F(Exchange, TheReceivingSupplierByCodeOrOneName)
{
    zqtest::exec(store, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values "
                                       "(9, 'HQ', '总部'), (10, '总部', '别的'), (11, 'X1', '同名'), (12, 'X2', '同名')"));
    zq::db::Connection cn(store);
    const auto find = [&](const char *value) {
        return zq::exchange::findByCodeOrName(cn, QStringLiteral("t_Supplier"), QString::fromUtf8(value),
                                              QStringLiteral("两个"));
    };
    EXPECT_EQ(find("HQ"), 9);
    EXPECT_EQ(find("总部"), 10);
    EXPECT_EQ(find("无"), 0);
    EXPECT_NE(zqtest::errorNumberOf([&] { find("同名"); }), 0);
}

// A run's last words say what went up and what came down: bills sent with
// or without the opening stock, nothing to send, an upload left undone, and
// bills an earlier run brought down that only got their marks now.
TEST(ExchangeWords, SayWhatWentUpAndWhatCameDown)
{
    const struct {
        bool uploadDone;
        int sent;
        bool opening;
        int stored, replaced;
        const char *said;
    } cases[] = {
        {true, 6, true, 0, 0, "交互完成：已上传期初库存和 6 张单据，没有新的进货单。"},
        {true, 0, true, 0, 0, "交互完成：已上传期初库存，没有新的进货单。"},
        {true, 0, false, 2, 0, "交互完成：没有需要上传的单据，已下载 2 张进货单。"},
        {true, 0, false, 1, 1, "交互完成：没有需要上传的单据，没有新的进货单（1 张已下载过的进货单按总部的单据重新下载）。"},
        {false, 0, false, 3, 1, "交互完成：上传未完成，已下载 2 张进货单（1 张已下载过的进货单按总部的单据重新下载）。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zq::exchange::exchangeSummary(c.uploadDone, c.sent, c.opening, c.stored, c.replaced), QString::fromUtf8(c.said));
}

// The whole run against a head office on another server, reached over TCP
// with the enciphered link: the sale goes up, the dispatch bill comes down
// as a purchase receipt, the date is kept.
TEST_F(Exchange, ARunAgainstAHeadOfficeOnAnotherServer)
{
    const zqtest::SecondServer &remote = zqtest::secondServer();
    const QString hoDb = remote.freshAccountSet();
    const QString ho = zq::database::connectionString({remote.server, remote.user, remote.password}, hoDb);
    seedHeadOffice(ho);
    seedStore(store);
    writeLink(store, {remote.server, remote.user, remote.password, hoDb, hoDb});
    frmDownLoad w;
    run(w);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("交互完成：已上传 1 张单据，已下载 1 张进货单。"));
    EXPECT_EQ(w.lblCaption->text(), MsgBoxHook::last().prompt);
    EXPECT_TRUE(w.chkDownLoadAll->isHidden());
    EXPECT_EQ(downDate(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(ho), QStringLiteral("select FBillNo from ICStockBill where FTranType = 99")),
              QStringList{"店A_P1"});
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select FTranType || ':' || FOrgaID || ':' || FInStockID from ICStockBill "
                                            "where FBillNo = 'D1'")),
              QStringList{"112:9:2"});
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store), QStringLiteral("select FUpLoad from ICStockBill where FInterID = 1")),
              QStringList{"1"});
}

// What a run over TCP leaves behind is said after it, and the rest goes: the
// store's opening stock the head office cannot take yet (no start month),
// and a dispatch bill dated in a month the store has closed, with the month
// the head office must move it to. The sale goes up, the exchange counts
// as done, and the bill left stays unmarked at the head office.
TEST_F(Exchange, ARunSaysWhatItLeftBehindAndSendsTheRest)
{
    const zqtest::SecondServer &remote = zqtest::secondServer();
    const QString hoDb = remote.freshAccountSet();
    const QString ho = zq::database::connectionString({remote.server, remote.user, remote.password}, hoDb);
    seedHeadOffice(ho);
    zqtest::exec(ho, QStringLiteral("select zq_SetSetting('StartYear', '0')"));
    seedStore(store);
    const QDate open = QDate::currentDate().addMonths(1);
    for (const auto &[key, value] : QList<QPair<QString, QString>>{{"CurrentYear", QString::number(open.year())},
                                                                     {"CurrentPeriod", QString::number(open.month())},
                                                                     {"Closed", "1"},
                                                                     {"UpLoadInitDataOk", "0"}})
        zqtest::exec(store, QStringLiteral("select zq_SetSetting(?, ?)"), {key, value});
    writeLink(store, {remote.server, remote.user, remote.password, hoDb, hoDb});
    frmDownLoad w;
    run(w);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(MsgBoxHook::last().prompt,
              QStringLiteral("交互完成：已上传 1 张单据，没有新的进货单。\n\n本店的期初数据没有上传到总部：总部帐套没有启用年度和期间，不能上传期初数据！\n"
                             "总部的本店库存暂时只含已上传的单据，下次交互时将再次上传期初数据。\n\n"
                             "以下单据的日期在本店已结账的月份，本次没有下载：\nD1（%1）\n"
                             "请总部把这些单据的日期改到%2年%3月或以后，改后下次交互时自动下载。")
                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                  .arg(open.year())
                  .arg(open.month()));
    EXPECT_EQ(w.lblCaption->text(), QStringLiteral("交互完成：已上传 1 张单据，没有新的进货单。"));
    EXPECT_EQ(downDate(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(ho),
                             QStringLiteral("select FBillNo || ':' || coalesce(FDownLoad, 0) from ICStockBill order by FTranType")),
              (QStringList{"D1:0", "店A_P1:0"}));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select FBillNo || ':' || coalesce(FUpLoad, 0) from ICStockBill order by FBillNo")),
              QStringList{"P1:1"});
}

// The head office closing its month as the store's exchange runs: the
// upload is not done, said once with the server, the stage and to send
// later; the download runs all the same.
TEST_F(Exchange, AHeadOfficeClosingItsMonthLeavesTheDownloadToRun)
{
    QString hoDb;
    const QString ho = zqtest::freshAccountSet(&hoDb);
    seedHeadOffice(ho);
    seedStore(store);
    writeLink(store, {QStringLiteral("(local)"), {}, {}, hoDb, hoDb});
    std::optional<zqtest::CloseInProgress> closing(std::in_place, ho);
    frmDownLoad w;
    run(w);
    closing.reset();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(MsgBoxHook::last().prompt,
              QStringLiteral("交互完成：上传未完成，已下载 1 张进货单。\n\n未上传：服务器“本机”上正在月底结帐（正在上传单据），本次没有上传任何单据，请稍后再上传。"));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select FTranType || ':' || FBillNo || ':' || coalesce(FUpLoad, 0) from ICStockBill "
                                            "order by FBillNo")),
              (QStringList{"112:D1:0", "99:P1:0"}));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(ho), QStringLiteral("select FBillNo from ICStockBill where FTranType = 99")),
              QStringList{});
    EXPECT_EQ(downDate(), QString());
}

// The same refusal after the store's opening went up in that run: the
// words say the opening is at the head office and the bills are not.
TEST_F(Exchange, ARefusedStoreBillAfterTheOpeningSaysTheOpeningWent)
{
    QString hoDb;
    const QString ho = zqtest::freshAccountSet(&hoDb);
    seedHeadOffice(ho);
    seedStore(store);
    for (const QString &cs : {ho, store})
        zqtest::exec(cs, QStringLiteral("select zq_SetSetting('StartYear', ?), zq_SetSetting('StartPeriod', ?), "
                                        "zq_SetSetting('CurrentYear', ?), zq_SetSetting('CurrentPeriod', ?)"),
                     {QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().year(),
                      QDate::currentDate().month()});
    zqtest::exec(store, QStringLiteral("select zq_SetSetting('Closed', '1'), zq_SetSetting('UpLoadInitDataOk', '0')"));
    zqtest::exec(store, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (101, '09.999', '本店货')"));
    zqtest::exec(store, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) "
                                       "values (1, 1, 101, '1', 1)"));
    writeLink(store, {QStringLiteral("(local)"), {}, {}, hoDb, hoDb});
    frmDownLoad w;
    run(w);
    EXPECT_EQ(MsgBoxHook::last().prompt,
              QStringLiteral("交互完成：上传未完成，已下载 1 张进货单。\n\n本店的期初数据已上传到总部，但本次没有上传任何单据：接收帐套中没有代码为“09.999”的商品，"
                             "单据“P1”未能上传/下载！"));
    EXPECT_EQ(zqtest::scalar(store, QStringLiteral("select zq_SettingInt('UpLoadInitDataOk')")).toInt(), 1);
    EXPECT_EQ(zqtest::column(zqtest::testConnection(ho), QStringLiteral("select FBillNo from ICStockBill where FTranType = 99")),
              QStringList{});
}

// A store bill the head office cannot take (a product it lacks there)
// leaves the whole upload undone and is named; the download runs all the
// same, and the run does not count as a completed exchange.
TEST_F(Exchange, ARefusedStoreBillLeavesTheDownloadToRun)
{
    QString hoDb;
    const QString ho = zqtest::freshAccountSet(&hoDb);
    seedHeadOffice(ho);
    seedStore(store);
    zqtest::exec(store, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName) values (101, '09.999', '本店货')"));
    zqtest::exec(store, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FBillNo, FDate, FSumQty) "
                                       "values (2, 99, 'P2', current_date, 1)"));
    zqtest::exec(store, QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) "
                                       "values (2, 0, 101, '0', 1)"));
    writeLink(store, {QStringLiteral("(local)"), {}, {}, hoDb, hoDb});
    frmDownLoad w;
    run(w);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(MsgBoxHook::last().prompt,
              QStringLiteral("交互完成：上传未完成，已下载 1 张进货单。\n\n上传未完成，本次没有上传任何单据：接收帐套中没有代码为“09.999”的商品，"
                             "单据“P2”未能上传/下载！"));
    EXPECT_EQ(w.lblCaption->text(), QStringLiteral("交互完成：上传未完成，已下载 1 张进货单。"));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select FTranType || ':' || FBillNo from ICStockBill order by FBillNo")),
              (QStringList{"112:D1", "99:P1", "99:P2"}));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select coalesce(FUpLoad, 0) from ICStockBill where FTranType = 99")),
              (QStringList{"0", "0"}));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(ho), QStringLiteral("select FBillNo from ICStockBill where FTranType = 99")),
              QStringList{});
    EXPECT_EQ(downDate(), QString());
}

// The five-day rule: only a head office out of reach for more than five
// days since the last completed run ends the program; any other failure,
// or a shorter absence, shows its message and closes the window.
struct FiveDays {
    const char *name;
    int daysAgo;         // -1: never exchanged
    bool unreachable;    // else another error of the run
    bool quits;
};
void PrintTo(const FiveDays &c, std::ostream *os) { *os << c.name; }

class FiveDayRule : public Exchange, public ::testing::WithParamInterface<FiveDays> {};

TEST_P(FiveDayRule, EndsTheProgramOnlyAfterSixDaysOutOfReach)
{
    const FiveDays &c = GetParam();
    if (c.daysAgo >= 0)
        zq::settings::SaveSetting(QStringLiteral("Zqsyjxc"), QStringLiteral("DownLoadPara"), QStringLiteral("DownDate"),
                                  QDate::currentDate().addDays(-c.daysAgo).toString(Qt::ISODate));
    const QString before = downDate();
    QString server;
    if (c.unreachable) {
        server = QStringLiteral("127.0.0.1:%1").arg(zqtest::SecondServer::closedPort());
        writeLink(store, {server, QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("ho"), QStringLiteral("ho")});
    } else {
        // A head office whose store table is gone: a database error.
        QString hoDb;
        zqtest::freshAccountSet(&hoDb);
        zqtest::exec(zqtest::connString(hoDb), QStringLiteral("drop table t_Stock cascade"));
        server = QStringLiteral("(local)");
        writeLink(store, {server, {}, {}, hoDb, hoDb});
    }
    frmDownLoad w;
    run(w);
    EXPECT_EQ(quits, c.quits ? 1 : 0);
    const QString shown = MsgBoxHook::last().prompt;
    if (c.quits)
        EXPECT_EQ(shown, QStringLiteral("连接服务器“%1”失败，已经超过5天未交互数据，您只有在交互数据成功后才能继续使用本软件！")
                             .arg(server));
    else if (c.unreachable)
        EXPECT_EQ(shown, QStringLiteral("连接服务器“%1”失败，不能下载！").arg(server));
    else {
        // The server's own English stays in the log.
        EXPECT_TRUE(shown.contains(QStringLiteral("服务器“本机”的数据库出错（正在查找总部的门店编号），本次没有上传任何单据。")))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("t_stock"), Qt::CaseInsensitive)) << shown.toStdString();
    }
    if (!c.quits) EXPECT_EQ(w.lblCaption->text(), QStringLiteral("下载错误:") + shown);
    EXPECT_EQ(downDate(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, FiveDayRule,
                         ::testing::Values(FiveDays{"NeverUnreachable", -1, true, false},
                                           FiveDays{"FiveDaysUnreachable", 5, true, false},
                                           FiveDays{"SixDaysUnreachable", 6, true, true},
                                           FiveDays{"NeverOtherError", -1, false, false},
                                           FiveDays{"FiveDaysOtherError", 5, false, false},
                                           FiveDays{"SixDaysOtherError", 6, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

using zq::exchange::frmUpLoad;

// The manual upload into a head office on the test server: its start month
// January and open month March 2026, the store's start month January.
class ManualUpload : public Exchange {
protected:
    void SetUp() override
    {
        Exchange::SetUp();
        exchangeHost().startYear = [] { return 2026; };
        exchangeHost().startPeriod = [] { return 1; };
        ho = zqtest::connString(hoDb = [] {
            QString name;
            zqtest::freshAccountSet(&name);
            return name;
        }());
        seedHeadOffice(ho);
        for (const auto &[key, value] : QList<QPair<QString, QString>>{{"StartYear", "2026"}, {"StartPeriod", "1"},
                                                                         {"CurrentYear", "2026"}, {"CurrentPeriod", "3"}})
            zqtest::exec(ho, QStringLiteral("select zq_SetSetting(?, ?)"), {key, value});
        seedStore(store);
        zqtest::exec(store, QStringLiteral("update ICStockBill set FBillerID = 4"));
        zqtest::exec(store, QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegBal) "
                                           "values (2026, 1, 2, 100, 5, 50), (2025, 12, 2, 100, 9, 90)"));
        zqtest::exec(store, QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, "
                                           "FBegQty) values (2026, 1, 2, 100, '红', 0, 5), (2026, 1, 2, 100, '蓝', 0, null)"));
        writeLink(store, {QStringLiteral("(local)"), {}, {}, hoDb, hoDb});
    }
    QStringList hoColumn(const char *sql) { return zqtest::column(zqtest::testConnection(ho), QString::fromUtf8(sql)); }

    QString hoDb, ho;
};

// The first press sends the opening stock into every month from the head
// office's start to its open month, then the bills, marked as sent by hand.
TEST_F(ManualUpload, TheOpeningStockGoesOnceThenTheBills)
{
    frmUpLoad w;
    w.Form_Load();
    w.cmdOK_Click();
    QStringList prompts;
    for (const auto &m : MsgBoxHook::messages()) prompts << m.prompt;
    EXPECT_EQ(prompts, (QStringList{"上传期初数据完成！", "上传数据完成！"}));
    for (const auto &m : MsgBoxHook::messages()) EXPECT_EQ(zq::ui::mb::iconOf(m.buttons), zq::ui::mb::Information);
    EXPECT_EQ(hoColumn("select FYear || '-' || FPeriod || ':' || FStockID || ':' || FItemID || ':' || FBegQty "
                       "from ICBal order by FYear, FPeriod"),
              (QStringList{"2026-1:7:5100:5.0000", "2026-2:7:5100:5.0000", "2026-3:7:5100:5.0000"}));
    EXPECT_EQ(hoColumn("select count(*) || ':' || sum(FBegQty) from ICBal_Entry"), QStringList{"3:15.0000"});
    EXPECT_EQ(hoColumn("select FBillNo || ':' || FBillerID || ':' || FCheckID_1 from ICStockBill where FTranType = 99"),
              QStringList{"店A_P1:4:1"});
    EXPECT_EQ(zqtest::column(zqtest::testConnection(store),
                             QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'uploadinitdataok'")),
              QStringList{"1"});

    // Again: the opening stock is not sent twice, and nothing waits.
    MsgBoxHook::clear();
    zqtest::exec(ho, QStringLiteral("delete from ICBal"));
    frmUpLoad again;
    again.Form_Load();
    again.cmdOK_Click();
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有需要上传的单据!"));
    EXPECT_EQ(hoColumn("select count(*) from ICBal"), QStringList{"0"});
}

// A head office out of reach: the upload names the server and says nothing
// was sent, never the driver's English text.
TEST_F(ManualUpload, AServerOutOfReachIsNamedInChinese)
{
    const QString server = QStringLiteral("127.0.0.1:%1").arg(zqtest::SecondServer::closedPort());
    writeLink(store, {server, QStringLiteral("u"), QStringLiteral("p"), hoDb, hoDb});
    frmUpLoad w;
    w.Form_Load();
    w.cmdOK_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("连接服务器“%1”失败，不能上传！").arg(server));
    EXPECT_TRUE(w.cmdOK->isEnabled());
}

// A store number the head office does not know: the warning, and only
// 取消 is left.
TEST_F(ManualUpload, AnUnknownStoreLeavesOnlyCancel)
{
    zqtest::exec(store, QStringLiteral("select zq_SetSetting('UpLoadOrgaNo', 'ZZ')"));
    frmUpLoad w;
    w.Form_Load();
    w.cmdOK_Click();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("目标帐套找不到分销商编号“ZZ”，不能上传！"));
    EXPECT_FALSE(w.cmdOK->isEnabled());
    EXPECT_TRUE(w.cmdExit->isEnabled());
    EXPECT_EQ(hoColumn("select count(*) from ICBal"), QStringList{"0"});
}

}  // namespace
