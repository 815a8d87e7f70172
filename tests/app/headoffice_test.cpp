// The store's customer at the head office: found through the deciphered
// link settings, by its number as a bound value; a missing number is error
// 1001 and leaves the last customer found.

#include "window_fixture.h"

#include "app/frmMain.h"
#include "core/error.h"
#include "db/connectionstring.h"
#include "outside/registry.h"
#include "outside/stringcipher.h"

namespace {

class HeadOfficeTest : public apptest::AccountSetTest {};

TEST_F(HeadOfficeTest, CustomerIsFoundByItsNumberInTheUploadSet)
{
    zq::outside::registerComponents();
    QString headDb;
    const QString head = zqtest::freshAccountSet(&headDb);
    {
        zq::db::Connection c(head);
        c.Execute(QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values "
                                 "(7, 'S''01', '南京路店'), (8, 'S02', '淮海路店')"));
    }
    const zq::db::ConnectionString local(cn);
    const zq::outside::StringCipher cipher;
    setSetting(QStringLiteral("pos.server"), cipher.EncryptStr(local.server()));
    setSetting(QStringLiteral("POS.USER"), cipher.EncryptStr(local.userId()));
    setSetting(QStringLiteral("Pos.Pwd"), cipher.EncryptStr(local.password()));
    setSetting(QStringLiteral("Pos.UpLoadDb"), cipher.EncryptStr(headDb));
    setSetting(QStringLiteral("DownLoadOrgaNo"), QStringLiteral("S'01"));

    const int boss = addUser(QStringLiteral("boss"), true);
    logIn(boss, QStringLiteral("boss"), true);
    zq::app::frmMain w;
    w.FindHeadOfficeCustomer();
    EXPECT_EQ(w.HeadOfficeCustomerID, 7);
    EXPECT_EQ(w.HeadOfficeCustomerName, QStringLiteral("南京路店"));
    const QString expected = zq::app::BuildConnString(local.server(), local.userId(), local.password(), headDb);
    EXPECT_EQ(w.HeadOfficeConnString, expected);

    setSetting(QStringLiteral("DownLoadOrgaNo"), QString());
    try {
        w.FindHeadOfficeCustomer();
        ADD_FAILURE() << "an unknown number must fail";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), 1001);
        EXPECT_EQ(e.description(), QStringLiteral("目标帐套找不到客户编号“”，不能操作补货申请单！"));
    }
    EXPECT_EQ(w.HeadOfficeCustomerID, 7) << "a failed look-up keeps the last customer";
    EXPECT_EQ(w.HeadOfficeConnString, expected) << "the connection string is rebuilt every time";
}

// Menu 205 opens the request window and the list at the head office,
// under the store's customer there, for a user holding right 242.
TEST_F(HeadOfficeTest, ReplenishmentOpensAtTheHeadOfficeWithRight242)
{
    zq::outside::registerComponents();
    fake<apptest::FakeOrderBill>(QStringLiteral("Zq_Order_Ikpnu.POrderBill"));
    QString headDb;
    const QString head = zqtest::freshAccountSet(&headDb);
    zqtest::exec(head, QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values (7, 'S01', '南京路店')"));
    const zq::db::ConnectionString local(cn);
    const zq::outside::StringCipher cipher;
    setSetting(QStringLiteral("Pos.Server"), cipher.EncryptStr(local.server()));
    setSetting(QStringLiteral("Pos.User"), cipher.EncryptStr(local.userId()));
    setSetting(QStringLiteral("Pos.Pwd"), cipher.EncryptStr(local.password()));
    setSetting(QStringLiteral("Pos.UpLoadDb"), cipher.EncryptStr(headDb));
    setSetting(QStringLiteral("DownLoadOrgaNo"), QStringLiteral("S01"));
    const QString hoCn = zq::app::BuildConnString(local.server(), local.userId(), local.password(), headDb);

    const int clerk = addUser(QStringLiteral("clerk"), false);
    logIn(clerk, QStringLiteral("clerk"), false);
    zq::app::frmMain w;
    w.InitClosed = true;
    w.NewBill(205);
    EXPECT_EQ(apptest::calls(), QStringList{});
    EXPECT_EQ(prompts().size(), 1) << "refused without 242";

    exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, '242', '1')"), {clerk});
    w.NewBill(205);
    w.CurFunction = 205;
    w.SearchBill();
    EXPECT_EQ(apptest::calls(), (QStringList{QStringLiteral("NewOrderBill(%1,7,南京路店)").arg(hoCn),
                                             QStringLiteral("QueryOrderBill(%1,7,南京路店)").arg(hoCn)}));
}

}  // namespace
