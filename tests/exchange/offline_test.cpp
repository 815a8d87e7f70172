// The offline counter's link and its download from the store's main
// account set: two account sets of the test cluster stand for the main set
// (source) and the counter (target).

#include "database/accountsets.h"
#include "db/connection.h"
#include "db/localserver.h"
#include "billdata/PosData.h"
#include "billdata/module.h"
#include "common/headoffice.h"
#include "core/currency.h"
#include "db/recordset.h"
#include "exchange/exchangehost.h"
#include "exchange/headoffice.h"
#include "exchange/frmDownLoad_SameAccount.h"
#include "exchange/frmUpLoad_SameAccount.h"
#include "exchange/offlinedownload.h"
#include "exchange/offlinelink.h"
#include "outside/registry.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"

#include "commitatmark.h"
#include "dbcheck.h"
#include "salelines.h"
#include "secondserver.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace zq;
using namespace zq::exchange;
using zq::ui::MsgBoxHook;
using zqtest::exec;
using zqtest::scalar;

namespace {

// An archive record: its tree row and, unless it is a group of a class
// without group rows (categories), its class table row.
int addRecord(const QString &cs, int cls, const QString &table, const QString &code, const QString &name, int parent = 0,
              bool detail = true)
{
    const int id = scalar(cs, QStringLiteral("select zq_NewItemID()")).toInt();
    exec(cs,
         QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, FDeleted, FEditTime) "
                        "values (?, ?, ?, ?, ?, 1, ?, 0, localtimestamp)"),
         {id, cls, code, name, parent, detail ? 1 : 0});
    if (!table.isEmpty())
        exec(cs,
             QStringLiteral("insert into %1 (FItemID, FNumber, FName, FParentID, FDel, FEditTime) values (?, ?, ?, ?, 0, localtimestamp)")
                 .arg(table),
             {id, code, name, parent});
    return id;
}

int idOf(const QString &cs, int cls, const QString &code)
{
    return scalar(cs, QStringLiteral("select FItemID from t_Item where FItemClassID = ? and FNumber = ?"), {cls, code}).toInt();
}

void burnIds(const QString &cs, int n)
{
    exec(cs, QStringLiteral("select zq_NewItemID() from generate_series(1, ?)"), {n});
}

QString localServer() { return db::LocalServer::localName(); }

}  // namespace

class OfflineDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = zqtest::freshAccountSet();
        counter = zqtest::freshAccountSet();
        // The counter's ids run apart from the main set's.
        burnIds(counter, 37);
    }

    // The main set: a store, a size group with two sizes, a category, a
    // product in both with an exact purchase price, its barcode and colour,
    // a member, a clerk bound to the store with a right, a setting and the
    // store's receipt template.
    void seedMain()
    {
        const int store = addRecord(main, 5, QStringLiteral("t_Stock"), QStringLiteral("ST1"), QStringLiteral("一店"));
        const int group = addRecord(main, 15, QStringLiteral("t_Size"), QStringLiteral("S1"), QStringLiteral("上衣"), 0, false);
        addRecord(main, 15, QStringLiteral("t_Size"), QStringLiteral("S"), QStringLiteral("S"), group);
        const int m = addRecord(main, 15, QStringLiteral("t_Size"), QStringLiteral("M"), QStringLiteral("M"), group);
        const int cat = addRecord(main, 4, QString(), QStringLiteral("01"), QStringLiteral("上装"), 0, false);
        for (const QString &code : {QStringLiteral("01.001"), QStringLiteral("01.002"), QStringLiteral("01.003")}) {
            const int item = addRecord(main, 4, QStringLiteral("t_ICItem"), code, QStringLiteral("衬衫") + code, cat);
            exec(main, QStringLiteral("update t_ICItem set FSizeID = ?, FPurPrice = 12.345678, FVipPrice = 88.5 where FItemID = ?"),
                 {group, item});
        }
        const int item = idOf(main, 4, QStringLiteral("01.001"));
        exec(main, QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FSizeID, FColor, FEditTime) "
                                  "values (?, '6900001', ?, '红', localtimestamp)"),
             {item, m});
        exec(main, QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红')"), {item});
        exec(main, QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf, FEditTime) values (zq_NewInterID(62), 'V001', '张三', 30, localtimestamp)"));
        exec(main, QStringLiteral("insert into t_User (FUserName, FManager, FPassWord, FStockID) values ('clerk', 0, '\\x00ff27'::bytea, ?)"),
             {store});
        exec(main, QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) select FUserID, '705', '1' from t_User where FUserName = 'clerk'"));
        exec(main, QStringLiteral("insert into t_systemprofile (FKey, FValue) values ('AmountBogusToVip', '500') "
                                  "on conflict (FKey) do update set FValue = excluded.FValue"));
        exec(main, QStringLiteral("insert into TDPosBill (FStockID, FTranType, FConText, FZsPrinter) values (?, 99, '小票', 1)"), {store});
    }

    void download(bool full, std::function<void(const DownloadStep &)> progress = {})
    {
        OfflineDownload run(main, counter, full);
        run.setProgress(std::move(progress));
        run.run();
    }

    int count(const QString &cs, const QString &sql, const QVariantList &values = {})
    {
        return scalar(cs, sql, values).toInt();
    }

    QString main;
    QString counter;
};

// Records travel by class and code: the counter keeps its own ids, every
// copied id column carries the counter's id of the same code, and what the
// counter holds alone (an in-store barcode, a size in use) stays.
TEST_F(OfflineDownloadTest, FullDownloadMapsEveryIdByCodeAndKeepsTheCountersOwnRows)
{
    const int counterStore = addRecord(counter, 5, QStringLiteral("t_Stock"), QStringLiteral("ST1"), QStringLiteral("一店"));
    const int ownGroup = addRecord(counter, 15, QStringLiteral("t_Size"), QStringLiteral("X9"), QStringLiteral("本店"), 0, false);
    const int own = addRecord(counter, 4, QStringLiteral("t_ICItem"), QStringLiteral("LOCAL1"), QStringLiteral("本店货"));
    exec(counter, QStringLiteral("update t_ICItem set FSizeID = ? where FItemID = ?"), {ownGroup, own});
    exec(counter, QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode) values (?, 'IN-001')"), {own});
    const int unusedGroup = addRecord(counter, 15, QStringLiteral("t_Size"), QStringLiteral("Y8"), QStringLiteral("停用"), 0, false);
    addRecord(counter, 15, QStringLiteral("t_Size"), QStringLiteral("XL"), QStringLiteral("XL"), unusedGroup);
    addRecord(counter, 4, QString(), QStringLiteral("99"), QStringLiteral("旧类"), 0, false);
    seedMain();

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "second full run" : "first full run");
        download(true);

        const int item = idOf(counter, 4, QStringLiteral("01.001"));
        ASSERT_NE(item, 0);
        EXPECT_NE(item, idOf(main, 4, QStringLiteral("01.001"))) << "the counter's own id";
        const int group = count(counter, QStringLiteral("select FItemID from t_Item where FItemClassID = 15 and FNumber = 'S1' and FParentID = 0"));
        const int m = count(counter, QStringLiteral("select FItemID from t_Item where FItemClassID = 15 and FNumber = 'M' and FParentID = ?"), {group});
        EXPECT_EQ(count(counter, QStringLiteral("select FSizeID from t_ICItem where FItemID = ?"), {item}), group);
        EXPECT_EQ(count(counter, QStringLiteral("select FParentID from t_ICItem where FItemID = ?"), {item}), idOf(counter, 4, QStringLiteral("01")));
        EXPECT_EQ(scalar(counter, QStringLiteral("select FPurPrice::text from t_ICItem where FItemID = ?"), {item}).toString(),
                  QStringLiteral("12.345678"));
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_Item where FItemClassID = 4 and FNumber like '01.00%'")), 3);
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_CateGory where FNumber = '01'")), 1) << "the category as the archive keeps it";

        EXPECT_EQ(count(counter, QStringLiteral("select FItemID from t_ICItem_BarCode where FBarCode = '6900001'")), item);
        EXPECT_EQ(count(counter, QStringLiteral("select FSizeID from t_ICItem_BarCode where FBarCode = '6900001'")), m);
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_ICItem_BarCode where FBarCode = 'IN-001'")), 1);
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_Color where FItemID = ? and FColor = '红'"), {item}), 1);
        EXPECT_EQ(count(counter, QStringLiteral("select FSizeID from t_ICItem where FItemID = ?"), {own}), ownGroup)
            << "a size only the counter holds stays while used";
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_Size where FNumber in ('Y8', 'XL')")), 0) << "unused, it goes";
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_Item where FItemClassID = 15 and FNumber in ('Y8', 'XL')")), 0);
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_CateGory where FNumber = '99'")), 0);

        EXPECT_EQ(scalar(counter, QStringLiteral("select FSumJf::text from Vip where FVipNo = 'V001'")).toString().toDouble(), 30.0);
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from Vip")), 1);
        EXPECT_EQ(count(counter, QStringLiteral("select FStockID from t_User where FUserName = 'clerk'")), counterStore) << "a clerk keeps his store";
        EXPECT_EQ(scalar(counter, QStringLiteral("select encode(FPassWord, 'hex') from t_User where FUserName = 'clerk'")).toString(),
                  QStringLiteral("00ff27"));
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_Grant g join t_User u on u.FUserID = g.FUserID "
                                                "where u.FUserName = 'clerk' and g.FSubSystemID = '705' and g.FGrant = '1'")),
                  1);
        EXPECT_EQ(scalar(counter, QStringLiteral("select FValue from t_systemprofile where FKey = 'AmountBogusToVip'")).toString(),
                  QStringLiteral("500"));
        EXPECT_EQ(scalar(counter, QStringLiteral("select FConText from TDPosBill where FStockID = ? and FTranType = 99"), {counterStore})
                      .toString(),
                  QStringLiteral("小票"));
        EXPECT_EQ(count(counter, QStringLiteral("select count(*) from zq_DownLoadMark")), 1);
    }
}

// A member arrives in his group: a group the counter lacks comes with the
// main set's rate, one it has takes that rate; the counter's own stay.
TEST_F(OfflineDownloadTest, AMemberArrivesInHisGroup)
{
    seedMain();
    exec(main, QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('金卡', 90)"));
    exec(main, QStringLiteral("update Vip set FVipGroupID = (select FGroupID from VipGroup where FGroupName = '金卡')"));
    exec(counter, QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('店内', 95)"));
    const auto groupOfMember = [&] {
        return scalar(counter, QStringLiteral("select g.FGroupName || ' ' || trim_scale(g.FZkRate) from Vip v "
                                              "join VipGroup g on g.FGroupID = v.FVipGroupID where v.FVipNo = 'V001'"))
            .toString();
    };
    download(true);
    EXPECT_EQ(groupOfMember(), QStringLiteral("金卡 90"));

    exec(main, QStringLiteral("update VipGroup set FZkRate = 85 where FGroupName = '金卡'"));
    exec(main, QStringLiteral("update Vip set FEditTime = localtimestamp"));
    download(false);
    EXPECT_EQ(groupOfMember(), QStringLiteral("金卡 85"));
    EXPECT_EQ(zqtest::column(zqtest::testConnection(counter),
                             QStringLiteral("select FGroupName || ' ' || trim_scale(FZkRate) from VipGroup order by FGroupID")),
              (QStringList{"预备会员 100", "店内 95", "金卡 85"}));
}

// A differential run takes what changed since the mark (a NULL change time
// counts as changed); a row changed while a run reads comes with the next.
TEST_F(OfflineDownloadTest, DifferentialRunTakesChangesSinceTheMarkAndARowChangedDuringTheRunNextTime)
{
    seedMain();
    download(true);
    exec(main, QStringLiteral("update t_ICItem set FName = '新名', FEditTime = localtimestamp where FNumber = '01.001'"));
    exec(main, QStringLiteral("update t_Item set FName = '新名', FEditTime = localtimestamp where FItemClassID = 4 and FNumber = '01.001'"));
    exec(main, QStringLiteral("update t_ICItem set FName = '旧改', FEditTime = '2000-01-01' where FNumber = '01.002'"));
    exec(main, QStringLiteral("update t_Item set FEditTime = '2000-01-01' where FItemClassID = 4 and FNumber = '01.002'"));
    exec(main, QStringLiteral("update t_ICItem set FName = '无时间', FEditTime = null where FNumber = '01.003'"));

    bool changed = false;
    download(false, [&](const DownloadStep &s) {
        if (changed || s.stage != QLatin1String("users")) return;
        changed = true;
        db::Connection other(main);
        other.Execute(QStringLiteral("update Vip set FOwner = '李四', FEditTime = localtimestamp where FVipNo = 'V001'"));
    });
    ASSERT_TRUE(changed);
    auto nameOf = [&](const char *code) {
        return scalar(counter, QStringLiteral("select FName from t_ICItem where FNumber = ?"), {QString::fromLatin1(code)}).toString();
    };
    EXPECT_EQ(nameOf("01.001"), QStringLiteral("新名"));
    EXPECT_EQ(nameOf("01.002"), QStringLiteral("衬衫01.002")) << "unchanged since the mark";
    EXPECT_EQ(nameOf("01.003"), QStringLiteral("无时间")) << "no change time counts as changed";
    EXPECT_EQ(scalar(counter, QStringLiteral("select FOwner from Vip where FVipNo = 'V001'")).toString(), QStringLiteral("张三"))
        << "the run reads one picture of the main set";

    download(false);
    EXPECT_EQ(scalar(counter, QStringLiteral("select FOwner from Vip where FVipNo = 'V001'")).toString(), QStringLiteral("李四"));
}

// A save at the main set that began before a differential run and commits
// just as the run reads which saves are open: the run's picture may miss
// it, so its mark must not pass its start; the save arrives by the next run.
TEST_F(OfflineDownloadTest, ASaveCommittingAsTheRunReadsItsMarkComesByTheNextRun)
{
    seedMain();
    download(true);
    {
        zqtest::CommitAtTheMark save(
            main, {QStringLiteral("update t_ICItem set FName = '改名', FEditTime = localtimestamp(0) where FNumber = '01.001'"),
                   QStringLiteral("update t_Item set FName = '改名', FEditTime = localtimestamp(0) "
                                  "where FItemClassID = 4 and FNumber = '01.001'")});
        download(false);
        ASSERT_TRUE(save.committedAtTheMark()) << save.error().toStdString();
    }
    download(false);
    EXPECT_EQ(scalar(counter, QStringLiteral("select FName from t_ICItem where FNumber = '01.001'")).toString(),
              QStringLiteral("改名"));
}

// A run that fails at any stage leaves the counter as it was, its time
// mark included.
class OfflineDownloadFailureTest : public OfflineDownloadTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(OfflineDownloadFailureTest, AFailedRunChangesNothing)
{
    seedMain();
    exec(counter, QStringLiteral("insert into t_systemprofile (FKey, FValue) values ('CounterOnly', 'x')"));
    const int users = count(counter, QStringLiteral("select count(*) from t_User"));
    const QString stage = QString::fromLatin1(GetParam());
    QString description;
    const qint64 number = zqtest::errorNumberOf(
        [&] {
            download(true, [&](const DownloadStep &s) {
                if (s.stage == stage) throw Error(err::DataLayer, QStringLiteral("stopped at ") + stage);
            });
        },
        &description);
    ASSERT_NE(number, 0);
    EXPECT_EQ(description, QStringLiteral("stopped at ") + stage);
    EXPECT_EQ(idOf(counter, 4, QStringLiteral("01.001")), 0);
    EXPECT_EQ(idOf(counter, 15, QStringLiteral("S1")), 0);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from Vip")), 0);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_User")), users);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_systemprofile where FKey = 'CounterOnly'")), 1);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from zq_DownLoadMark")), 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, OfflineDownloadFailureTest,
                         ::testing::Values("classes", "barcodes", "members", "users", "templates", "write", "mark"));

// Only the tables the counter's own class list names are copied, and only
// class tables: a class row naming t_User copies and empties nothing.
TEST_F(OfflineDownloadTest, AClassRowNamingANonClassTableCopiesNothing)
{
    seedMain();
    for (const QString &cs : {main, counter})
        exec(cs, QStringLiteral("insert into t_ItemClass (FItemClassID, FName, FTableName) values (120, '操作员', 't_User')"));
    exec(main, QStringLiteral("insert into t_ItemClass (FItemClassID, FName, FTableName) values (121, '主帐套类', 't_Stock')"));
    download(true);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_User where FUserName = 'clerk'")), 1);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_Item where FItemClassID in (120, 121)")), 0);
}

namespace {

// The counter's sale of one shirt to a member, as its till saves it, on
// day `date` (in the counter set's open month).
int memberSale(int store, int item, int member, int clerk, const QDate &date)
{
    using db::DataType;
    const Currency price = Currency::fromString(QStringLiteral("40.5"));
    auto lines = exchangetest::saleLine(item, Currency(1), price, Currency::fromString(QStringLiteral("10.5")));
    auto gifts = std::make_shared<db::Recordset>();
    for (const char *name : {"FItemID", "FSizeID"}) gifts->Fields().Append(QString::fromLatin1(name), DataType::Integer);
    for (const char *name : {"FColor", "FMemo"}) gifts->Fields().Append(QString::fromLatin1(name), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FRetailPrice", "FUnitCost"})
        gifts->Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, db::FieldAttribute::MayBeNull, 18, 4);
    gifts->Open();
    const Currency &amount = price;
    return billdata::PosData().SaveData(store, date, lines, amount, amount, {}, {}, {}, QString(), QString(), {},
                                        member, clerk, amount, {}, {}, gifts, Currency(4), false, {}, {}, {},
                                        QStringLiteral("一号机"), 0, QString());
}


// A main server out of reach is told once when the account box takes the
// focus; the message handing the focus back to the box asks nothing again,
// and the clerk corrects the server.
TEST_F(OfflineDownloadTest, AServerOutOfReachIsToldOnceByTheAccountBox)
{
    zq::outside::registerComponents();
    saveOfflineLink({QStringLiteral("127.0.0.1:%1").arg(zqtest::SecondServer::closedPort()), QStringLiteral("anyone"),
                     QStringLiteral("pw"), QStringLiteral("主帐套")});
    frmDownLoad_SameAccount w;
    MsgBoxHook::clear();
    for (int i = 0; i < 3; ++i) w.refillAccounts();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_TRUE(MsgBoxHook::last().prompt.contains(QStringLiteral("不能读取帐套列表"))) << MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(w.txtAccount->text(), QStringLiteral("主帐套"));
    w.txtServer->setText(localServer());
    w.refillAccounts();
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);
}

}  // namespace

// Tills keep selling while a download runs: at every stage of a second full
// download (the member's row changed at the main set meanwhile), a member
// sale saved as the counter's till saves it commits at once.
TEST_F(OfflineDownloadTest, ACounterMemberSaleDuringADownloadCommitsAtOnce)
{
    seedMain();
    download(true);
    exec(main, QStringLiteral("update Vip set FSumJf = 45, FEditTime = localtimestamp"));
    const QString database = scalar(counter, QStringLiteral("select current_database()")).toString();
    // A sale that waits fails after 3 s instead of hanging the run.
    exec(counter, QStringLiteral("alter database \"%1\" set lock_timeout = '3s'").arg(database));
    const QDate open = scalar(counter, QStringLiteral("select make_date(zq_SettingInt('CurrentYear'), "
                                                      "zq_SettingInt('CurrentPeriod'), 5)"))
                           .toDate();
    billdata::InitModule(counter, open.year(), open.month());
    const int store = idOf(counter, 5, QStringLiteral("ST1"));
    const int item = idOf(counter, 4, QStringLiteral("01.001"));
    const int member = count(counter, QStringLiteral("select FVipID from Vip where FVipNo = 'V001'"));
    const int clerk = count(counter, QStringLiteral("select FUserID from t_User where FUserName = 'clerk'"));
    QStringList soldAt;
    download(true, [&](const DownloadStep &s) {
        if (soldAt.contains(s.stage)) return;
        QElapsedTimer waited;
        waited.start();
        memberSale(store, item, member, clerk, open);
        EXPECT_LT(waited.elapsed(), 2000) << s.stage.toStdString();
        soldAt << s.stage;
    });
    EXPECT_EQ(soldAt, (QStringList{"connect", "read", "classes", "colours", "barcodes", "members", "users", "settings",
                                   "rights", "templates", "write", "mark"}));
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from ICStockBill h join VipJf_History j on j.FBillInterID = h.FInterID "
                                            "where h.FTranType = 99 and h.FVipID = ?"),
                    {member}),
              12);
    EXPECT_EQ(scalar(counter, QStringLiteral("select trim_scale(FSumJf)::text from Vip where FVipNo = 'V001'")).toString(),
              QStringLiteral("45"));
}

// The main set's head-office link stays at the main set: the counter's
// download leaves it out (a link copied there before goes), and a counter's
// set refuses every head-office run, so its sales reach the main set alone.
TEST_F(OfflineDownloadTest, TheCounterNeverTakesTheHeadOfficeLink)
{
    seedMain();
    for (const char *key : {"Pos.Server", "DownLoadOrgaNo", "AcceptStock", "UpLoadOrgaNo"})
        exec(main, QStringLiteral("select zq_SetSetting(?, 'C30')"), {QString::fromLatin1(key)});
    exec(counter, QStringLiteral("select zq_SetSetting('UpLoadOrgaNo', 'C30')"));
    download(true);
    EXPECT_EQ(count(counter, QStringLiteral("select count(*) from t_systemprofile where lower(FKey) in "
                                            "('pos.server', 'downloadorgano', 'acceptstock', 'uploadorgano')")),
              0);
    EXPECT_EQ(scalar(counter, QStringLiteral("select FValue from t_systemprofile where FKey = 'AmountBogusToVip'")).toString(),
              QStringLiteral("500"));

    const QString refused = QStringLiteral("本帐套是离线收银台的帐套，只与门店的主帐套交换数据，不能与总部交换数据！");
    common::HeadOfficeLink link;
    link.downloadOrgaNo = QStringLiteral("C30");
    link.acceptSupplier = QStringLiteral("HQ");
    link.acceptStock = QStringLiteral("ST1");
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { downloadFromHeadOffice(counter, main, link, {}, {}); }, &why), 0);
    EXPECT_EQ(why, refused);
    EXPECT_NE(zqtest::errorNumberOf([&] { uploadStoreBills(counter, main, QStringLiteral("A"), true, {}); }, &why), 0);
    EXPECT_EQ(why, refused);
}

// The link: kept per user, the password never in clear, and the start
// checks in their order with each window's own messages.
TEST(OfflineLinkTest, KeptPerUserWithThePasswordEnciphered)
{
    saveOfflineLink({QStringLiteral("shop:5433"), QStringLiteral("sa"), QStringLiteral("pä55'wd"), QStringLiteral("门店")});
    const OfflineLink link = loadOfflineLink();
    EXPECT_EQ(link.server, QStringLiteral("shop:5433"));
    EXPECT_EQ(link.user, QStringLiteral("sa"));
    EXPECT_EQ(link.password, QStringLiteral("pä55'wd"));
    EXPECT_EQ(link.account, QStringLiteral("门店"));
    QFile ini(settings::settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("55'wd")));
}

TEST(OfflineLinkTest, StartChecksRefuseTheFirstMissingBoxWithTheWindowsMessage)
{
    const struct {
        OfflineLink link;
        OfflineDirection direction;
        LinkRefusal::Field field;
        const char *message;
    } cases[] = {
        {{}, OfflineDirection::Upload, LinkRefusal::Server, "请输入接收服务器名称！"},
        {{}, OfflineDirection::Download, LinkRefusal::Server, "请输入服务器名称！"},
        {{QStringLiteral("s"), {}, {}, {}}, OfflineDirection::Download, LinkRefusal::User, "请输入用户名称！"},
        {{QStringLiteral("s"), QStringLiteral("u"), {}, {}}, OfflineDirection::Upload, LinkRefusal::Account, "请选择接收帐套！"},
        {{QStringLiteral("s"), QStringLiteral("u"), {}, {}}, OfflineDirection::Download, LinkRefusal::Account, "请选择帐套！"},
    };
    for (const auto &c : cases) {
        const auto refused = checkOfflineLink(c.link, c.direction);
        ASSERT_TRUE(refused.has_value()) << c.message;
        EXPECT_EQ(refused->field, c.field) << c.message;
        EXPECT_EQ(refused->message, QString::fromUtf8(c.message));
    }
    EXPECT_FALSE(checkOfflineLink({QStringLiteral("s"), QStringLiteral("u"), {}, QStringLiteral("a")}, OfflineDirection::Upload))
        << "an empty password is a password";
}

// The window as a clerk uses it: the link offered from the settings, the
// account list from the main server, the look-up by name, the download
// started with the mode chosen, and the link kept at closing.
TEST_F(OfflineDownloadTest, DownloadWindowRunsFromTheLinkItRemembers)
{
    seedMain();
    QString mainDb;
    const QString fresh = zqtest::freshAccountSet(&mainDb);
    main = fresh;
    seedMain();
    exec(zqtest::masterConnString(), QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values ('主帐套', ?, 'Ikponu')"),
         {mainDb});
    saveOfflineLink({localServer(), QString(), QString(), QStringLiteral("没有这个")});

    MsgBoxHook::clear();
    const auto connString = exchangeHost().connString;
    exchangeHost().connString = [this] { return counter; };
    {
        frmDownLoad_SameAccount w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("下载资料"));
        EXPECT_TRUE(w.optDown[0]->isChecked());
        EXPECT_EQ(w.txtServer->text(), localServer());
        w.cmdOK_Click();
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请输入用户名称！"));

        w.txtUser->setText(QStringLiteral("anyone"));
        w.refillAccounts();
        w.cmdOK_Click();
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("帐套“没有这个”不存在！"));
        EXPECT_EQ(ui::mb::iconOf(MsgBoxHook::last().buttons), ui::mb::Exclamation);

        w.txtAccount->setText(QStringLiteral("主帐套"));
        w.optDown[1]->setChecked(true);
        MsgBoxHook::clear();
        w.cmdOK_Click();
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("下载完成！"));
        EXPECT_NE(idOf(counter, 4, QStringLiteral("01.001")), 0);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    exchangeHost().connString = connString;
    EXPECT_EQ(loadOfflineLink().account, QStringLiteral("主帐套")) << "the boxes are kept at closing";
    EXPECT_EQ(loadOfflineLink().user, QStringLiteral("anyone"));
    exec(zqtest::masterConnString(), QStringLiteral("delete from zq_DbList where FDbName = '主帐套'"));
}

// The main set on another server, reached over TCP with a password login
// as the link names it ("host:port"): its account list, the look-up by
// name and a download; a closed port is out of reach.
TEST_F(OfflineDownloadTest, AMainSetOnAnotherServer)
{
    // As the program does at start: "host:port" goes through zq_getip.getip.
    zq::outside::registerComponents();
    const zqtest::SecondServer &remote = zqtest::secondServer();
    const QString db = remote.freshAccountSet();
    database::ensureMaster({remote.server, remote.user, remote.password});
    const OfflineLink link{remote.server, remote.user, remote.password, QStringLiteral("门店主帐套")};
    const QString master = offlineMasterConnString(link);
    exec(master, QStringLiteral("insert into zq_DbList (FDbName, FDbFileName, FAcctAttrib) values (?, ?, 'Ikponu')"),
         {link.account, db});
    EXPECT_TRUE(offlineAccountNames(master).contains(link.account));
    const auto found = offlineAccountDatabase(master, link.account);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, db);
    EXPECT_FALSE(offlineAccountDatabase(master, QStringLiteral("门店")).has_value());

    main = offlineConnString(link, db);
    seedMain();
    download(true);
    EXPECT_NE(idOf(counter, 4, QStringLiteral("01.001")), 0);

    OfflineLink closed = link;
    closed.server = QStringLiteral("127.0.0.1:%1").arg(zqtest::SecondServer::closedPort());
    try {
        offlineAccountNames(offlineMasterConnString(closed));
        ADD_FAILURE() << "a closed port answered";
    } catch (const Error &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Unreachable) << e.description().toStdString();
    }
}
