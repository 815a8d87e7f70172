// The store's customer at the head office: found through the deciphered
// link settings, by its number as a bound value; a missing number is error
// 1001 and leaves the last customer found.

#include "window_fixture.h"

#include "app/frmMain.h"
#include "core/error.h"
#include "db/connectionstring.h"
#include "outside/registry.h"
#include "common/headoffice.h"
#include "crypto/crypto.h"
#include "outside/stringcipher.h"
#include "settings/settings.h"

#include <QFile>

namespace {

// These tests run the head office and the store side by side: `cn` is the store's account set, and
// `freshAccountSet` makes a second one to act as the upload set. The link settings reuse the
// store's own server, user and password, so only the database name leads to the other side. Two
// tests go through `frmMain`, which reads those settings when asked for the customer or a
// replenishment bill. The last calls `readHeadOfficeLink` directly and compares what is stored
// before and after.
class HeadOfficeTest : public apptest::AccountSetTest {};

TEST_F(HeadOfficeTest, CustomerIsFoundByItsNumberInTheUploadSet)
{
    zq::outside::registerComponents();
    QString headDb;
    const QString head = zqtest::freshAccountSet(&headDb);
    {
        zq::db::Connection c(head);
        // The doubled quote stores the number as S'01, which would break a statement that pasted
        // it in as text. The second row makes a look-up that ignores the number show up as a wrong
        // customer.
        c.Execute(QStringLiteral("insert into t_Organization (FItemID, FNumber, FName) values "
                                 "(7, 'S''01', '南京路店'), (8, 'S02', '淮海路店')"));
    }
    const zq::db::ConnectionString local(cn);
    const zq::outside::StringCipher cipher;
    // The keys are spelled in mixed case here and differently in the next test, so the look-up has
    // to ignore case. These four values are enciphered, while the customer number below is stored
    // plain.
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

    // The same window is used again, so customer 7 is still in its fields when this look-up fails.
    setSetting(QStringLiteral("DownLoadOrgaNo"), QString());
    try {
        w.FindHeadOfficeCustomer();
        // ADD_FAILURE records the failure without leaving the test, so the checks after the catch
        // still run.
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
    setSetting(QStringLiteral("UpLoadOrgaNo"), QStringLiteral("A"));
    const QString hoCn = zq::app::BuildConnString(local.server(), local.userId(), local.password(), headDb);

    const int clerk = addUser(QStringLiteral("clerk"), false);
    logIn(clerk, QStringLiteral("clerk"), false);
    zq::app::frmMain w;
    w.InitClosed = true;
    w.NewBill(205);
    // An empty log together with one prompt shows that the refusal comes before the order
    // component is called.
    EXPECT_EQ(apptest::calls(), QStringList{});
    EXPECT_EQ(prompts().size(), 1) << "refused without 242";

    // The grant is added while the window is already open, and the same window must then accept
    // the call, so the right cannot be remembered from its construction or from the first refusal.
    exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, '242', '1')"), {clerk});
    w.NewBill(205);
    // SearchBill takes no argument and goes by CurFunction, whereas NewBill is given the menu
    // number.
    w.CurFunction = 205;
    w.SearchBill();
    // The log shortens only the account's own connection string to "cn". The head office string
    // names another database, so it appears in full, followed by customer 7, its name and the
    // UpLoadOrgaNo value A.
    EXPECT_EQ(apptest::calls(), (QStringList{QStringLiteral("NewOrderBill(%1,7,南京路店,A)").arg(hoCn),
                                             QStringLiteral("QueryOrderBill(%1,7,南京路店,A)").arg(hoCn)}));
}

// A link saved by an earlier version, under the key every copy of the
// program knew: read once, then stored again under this installation's own
// key (a private file made for it), which the earlier key no longer reads.
TEST_F(HeadOfficeTest, ALinkUnderTheEarlierKeyIsReadOnceAndStoredUnderThisInstallationsKey)
{
    const QString earlierKey = QStringLiteral("ZqIkpRy shared key: replace me in the settings");
    struct Value {
        const char *key;
        const char *plain;
    };
    const Value values[] = {{"Pos.Server", "hq.example.com:5432"}, {"pos.pwd", "总部 Secr3t"}, {"Pos.UpLoadDb", "zq_up"}};
    for (const Value &v : values)
        setSetting(QString::fromLatin1(v.key), zq::crypto::encryptShared(QString::fromUtf8(v.plain), earlierKey));
    // Reads the column itself, so the checks see the enciphered text and not a deciphered setting.
    auto stored = [&](const char *key) {
        return zqtest::scalar(cn, QStringLiteral("select FValue from t_systemprofile where FKey = ?"),
                              {QString::fromLatin1(key)})
            .toString();
    };

    const zq::common::HeadOfficeLink link = zq::common::readHeadOfficeLink(cn);
    EXPECT_EQ(link.server, QStringLiteral("hq.example.com:5432"));
    EXPECT_EQ(link.password, QStringLiteral("总部 Secr3t"));
    EXPECT_EQ(link.uploadDb, QStringLiteral("zq_up"));

    const QString keyFile = zq::settings::secretKeyFile();
    // Masking out read and write for the owner leaves zero only if nothing else is granted; a
    // group read bit, for example, would remain and fail the check.
    EXPECT_EQ(QFile::permissions(keyFile) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    QStringList after;
    for (const Value &v : values) {
        SCOPED_TRACE(v.key);
        const QString now = stored(v.key);
        after << now;
        // Starts as true so that the expected false can only come from decryptShared.
        bool ok = true;
        zq::crypto::decryptShared(now, earlierKey, &ok);
        EXPECT_FALSE(ok) << "still under the earlier key";
        EXPECT_EQ(zq::crypto::decryptShared(now, zq::outside::StringCipher::keyText(), &ok), QString::fromUtf8(v.plain));
        EXPECT_TRUE(ok);
    }
    EXPECT_NE(zq::outside::StringCipher::keyText(), earlierKey);

    // Read again: the same, and nothing stored anew.
    EXPECT_EQ(zq::common::readHeadOfficeLink(cn).password, QStringLiteral("总部 Secr3t"));
    // `after` was filled in the order of `values`, so one index pairs each key with its text.
    // Comparing the enciphered text also catches a rewrite that would decipher to the same value.
    for (qsizetype i = 0; i < after.size(); ++i) EXPECT_EQ(stored(values[i].key), after[i]);
}

}  // namespace
