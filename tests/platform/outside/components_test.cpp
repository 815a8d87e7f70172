#include "outside/getip.h"
#include "outside/registry.h"
#include "outside/stringcipher.h"

#include "com/registry.h"
#include "core/error.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QMetaMethod>

#include <gtest/gtest.h>

using zq::com::call;
using zq::com::createObject;

namespace {

class OutsideComponents : public ::testing::Test {
protected:
    void SetUp() override { zq::outside::registerComponents(); }
};

}  // namespace

TEST_F(OutsideComponents, EachIdentifierAndSpellingCreatesItsComponent)
{
    struct Case {
        const char *progId;
        const char *member;   // one member the callers reach by name
    };
    const Case cases[] = {
        {"XQDPrinter.DoPrint", "DoPrint"},
        {"XqdPrinter.DoPrint", "DoPrint"},
        {"XQDExpImp.ExPData", "DoExp"},
        {"XqdExpImp.ExpData", "DoExp"},
        {"EncryptStr.clsEncrypt", "UnEncryptStr"},
        {"encryptstr.CLSENCRYPT", "EncryptStr"},
        {"zq_getip.getip", "ReplaceIp"},
        {"ZqGetIP.GetIP", "GetFileVer"},
        {"ZQ_GETIP.GETIP", "ReplaceIp"},
        {"Zq_Filter.Filter", "GetCondition"},
        {"zq_filter.filter", "SetFieldList"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QObject> obj;
        ASSERT_NO_THROW(obj = createObject(QString::fromLatin1(c.progId))) << c.progId;
        ASSERT_TRUE(obj) << c.progId;
        bool found = false;
        for (int i = 0; i < obj->metaObject()->methodCount(); ++i)
            found |= obj->metaObject()->method(i).name() == c.member;
        EXPECT_TRUE(found) << c.progId << " lacks " << c.member;
    }
    EXPECT_THROW(createObject(QStringLiteral("XqdFmtGrid.FormatGridX")), zq::Error);
}

TEST_F(OutsideComponents, EncryptStrRoundTripsAndRejectsGarbage)
{
    auto cipher = createObject(QStringLiteral("EncryptStr.clsEncrypt"));
    for (const QString &plain : {QStringLiteral("总部服务器;User=sa'\"x"), QStringLiteral("p@ss"), QString()}) {
        const QString stored = call(cipher.get(), QStringLiteral("EncryptStr"), {plain}).toString();
        if (!plain.isEmpty()) {
            EXPECT_FALSE(stored.contains(plain));
        }
        EXPECT_EQ(call(cipher.get(), QStringLiteral("UnEncryptStr"), {stored}).toString(), plain);
    }

    const QString stored = call(cipher.get(), QStringLiteral("EncryptStr"), {QStringLiteral("secret")}).toString();
    QString tampered = stored;
    const qsizetype mid = tampered.size() / 2;
    tampered[mid] = tampered[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    for (const QString &garbage : {QStringLiteral("abc"), QStringLiteral("zq1:AAAA"), tampered})
        EXPECT_EQ(call(cipher.get(), QStringLiteral("UnEncryptStr"), {garbage}).toString(), QString())
            << garbage.toStdString();

    // The key is the installation's setting: another key reads nothing.
    const QString app = QString::fromLatin1(zq::outside::SharedKeyApp);
    const QString section = QString::fromLatin1(zq::outside::SharedKeySection);
    const QString key = QString::fromLatin1(zq::outside::SharedKeyName);
    zq::settings::SaveSetting(app, section, key, QStringLiteral("another store key"));
    EXPECT_EQ(call(cipher.get(), QStringLiteral("UnEncryptStr"), {stored}).toString(), QString());
    const QString storedWithNewKey =
        call(cipher.get(), QStringLiteral("EncryptStr"), {QStringLiteral("secret")}).toString();
    EXPECT_EQ(call(cipher.get(), QStringLiteral("UnEncryptStr"), {storedWithNewKey}).toString(),
              QStringLiteral("secret"));
    zq::settings::DeleteSetting(app, section, key);
}

TEST_F(OutsideComponents, ReplaceIpResolvesOnlyHostNames)
{
    auto getip = createObject(QStringLiteral("ZqGetIP.GetIP"));
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("(local)"), QStringLiteral("(local)")},
        {QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.20")},
        {QStringLiteral("192.168.1.20:1433"), QStringLiteral("192.168.1.20:1433")},
        {QStringLiteral("localhost:5432"), QStringLiteral("127.0.0.1:5432")},
        {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("no-such-host.invalid:1433"), QStringLiteral("no-such-host.invalid:1433")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call(getip.get(), QStringLiteral("ReplaceIp"), {c.in}).toString(), c.out) << c.in.toStdString();
}

TEST_F(OutsideComponents, GetFileVerGivesFourNumbers)
{
    auto getip = createObject(QStringLiteral("zq_getip.getip"));
    const QString saved = QCoreApplication::applicationVersion();
    struct Case {
        QString app;
        QString reported;
    };
    const Case cases[] = {
        {QStringLiteral("6.5.20110901"), QStringLiteral("6.5.20110901.0")},
        {QStringLiteral("6.5.20240101.3"), QStringLiteral("6.5.20240101.3")},
        {QString(), QString::fromLatin1(zq::outside::FallbackProgramVersion)},
    };
    for (const Case &c : cases) {
        QCoreApplication::setApplicationVersion(c.app);
        EXPECT_EQ(call(getip.get(), QStringLiteral("GetFileVer"), {QStringLiteral("/opt/zq/zqikpry")}).toString(),
                  c.reported);
    }
    QCoreApplication::setApplicationVersion(saved);
}
