// The per-user settings store and its enciphered secrets.

#include "settings/settings.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zq::settings;

namespace {

// Each test gets a configuration folder of its own.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = qgetenv("ZQ_CONFIG_DIR");
        qputenv("ZQ_CONFIG_DIR", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override { qputenv("ZQ_CONFIG_DIR", m_previous); }

    QByteArray rawIni() const
    {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QByteArray m_previous;
};

const QString App = QStringLiteral("Brivane软件");

}  // namespace

TEST_F(SettingsStore, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    EXPECT_EQ(GetSetting(App, QStringLiteral("Pos"), QStringLiteral("ServerName"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    SaveSetting(App, QStringLiteral("Pos"), QStringLiteral("ServerName"), QStringLiteral("srv1"));
    SaveSetting(QStringLiteral("BRIVANE软件"), QStringLiteral("POS"), QStringLiteral("servername"),
                QStringLiteral("srv2"));
    SaveSetting(App, QStringLiteral("pos"), QStringLiteral("Port"), QStringLiteral("5432"));

    EXPECT_EQ(GetSetting(QStringLiteral("brivane软件"), QStringLiteral("pOS"), QStringLiteral("SERVERNAME")),
              QStringLiteral("srv2"));
    const QList<QPair<QString, QString>> all = GetAllSettings(App, QStringLiteral("POS"));
    const QList<QPair<QString, QString>> expected{{QStringLiteral("Port"), QStringLiteral("5432")},
                                                  {QStringLiteral("ServerName"), QStringLiteral("srv2")}};
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(GetAllSettings(App, QStringLiteral("Other")).isEmpty());
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/settings.ini")));
}

TEST_F(SettingsStore, ValuesAndNamesRoundTripAsText)
{
    const struct { const char *section; const char *key; const char *value; } cases[] = {
        {"Sec", "Empty", ""},
        {"Sec", "Commas", "a,b, c"},
        {"Sec", "Quotes", "say \"hi\"; 'x'=1"},
        {"Sec", "Chinese", "总部服务器"},
        {"Sec", "Newline", "line1\nline2"},
        {"Sec", "Variant-like", "@Variant(abc)"},
        {"A/B\\C", "K/1", "slashes stay one level"},
        {"百分%25", "%2F", "escapes are not decoded twice"},
        {"General", "Key", "a section named General"},
    };
    for (const auto &c : cases) {
        SaveSetting(App, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetSetting(App, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("missing")),
                  QString::fromUtf8(c.value));
    }
    const auto slashes = GetAllSettings(App, QStringLiteral("a/b\\c"));
    ASSERT_EQ(slashes.size(), 1);
    EXPECT_EQ(slashes[0].first, QStringLiteral("K/1"));
    EXPECT_EQ(GetSetting(App, QStringLiteral("A"), QStringLiteral("B\\C/K/1"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(SettingsStore, DeleteSetting)
{
    const QString other = QStringLiteral("OtherApp");
    for (const QString &app : {App, other}) {
        SaveSetting(app, QStringLiteral("S1"), QStringLiteral("K1"), QStringLiteral("v"));
        SaveSetting(app, QStringLiteral("S1"), QStringLiteral("K2"), QStringLiteral("v"));
        SaveSetting(app, QStringLiteral("S2"), QStringLiteral("K1"), QStringLiteral("v"));
    }
    DeleteSetting(App, QStringLiteral("s1"), QStringLiteral("k1"));
    EXPECT_EQ(GetSetting(App, QStringLiteral("S1"), QStringLiteral("K1")), QString());
    EXPECT_EQ(GetSetting(App, QStringLiteral("S1"), QStringLiteral("K2")), QStringLiteral("v"));

    DeleteSetting(App, QStringLiteral("S1"));
    EXPECT_TRUE(GetAllSettings(App, QStringLiteral("S1")).isEmpty());
    EXPECT_EQ(GetSetting(App, QStringLiteral("S2"), QStringLiteral("K1")), QStringLiteral("v"));

    DeleteSetting(QStringLiteral("brivane软件"));
    EXPECT_TRUE(GetAllSettings(App, QStringLiteral("S2")).isEmpty());
    EXPECT_EQ(GetAllSettings(other, QStringLiteral("S1")).size(), 2);   // other applications untouched

    // Removing what is not there is no error.
    DeleteSetting(QStringLiteral("Nobody"));
    DeleteSetting(other, QStringLiteral("Nothing"));
    DeleteSetting(other, QStringLiteral("S1"), QStringLiteral("Nothing"));
    EXPECT_EQ(GetAllSettings(other, QStringLiteral("S1")).size(), 2);
}

TEST_F(SettingsStore, FolderFollowsTheEnvironmentOnEveryCall)
{
    SaveSetting(App, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("first"));
    QTemporaryDir second;
    qputenv("ZQ_CONFIG_DIR", QFile::encodeName(second.path()));
    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("K")), QString());
    SaveSetting(App, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("second"));
    qputenv("ZQ_CONFIG_DIR", QFile::encodeName(m_dir.path()));
    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("first"));
}

TEST_F(SettingsStore, SecretsAreStoredEnciphered)
{
    const QString plain = QStringLiteral("总部Pa55word");
    SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), plain);
    EXPECT_EQ(GetSecret(App, QStringLiteral("POS"), QStringLiteral("password")), plain);

    const QString stored = GetSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("Pa55word")));
    const QByteArray raw = rawIni();
    EXPECT_FALSE(raw.isEmpty());
    EXPECT_FALSE(raw.contains("Pa55word"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(secretKeyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    // Saving again gives another cipher text that reads back the same.
    SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), plain);
    EXPECT_NE(GetSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), stored);
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), plain);
}

TEST_F(SettingsStore, SecretThatDoesNotDecipherReadsEmpty)
{
    SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), QStringLiteral("secret"));
    const QString sealed = GetSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"));

    const struct { const char *what; QString stored; } cases[] = {
        {"plain text", QStringLiteral("secret")},
        {"garbage", QStringLiteral("zq1:%%%")},
        {"truncated", sealed.left(sealed.size() - 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SaveSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), c.stored);
        EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), QString());
    }
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("Missing")), QString());

    // Another user's key (here: a new key file) cannot read it.
    SaveSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), sealed);
    ASSERT_TRUE(QFile::remove(secretKeyFile()));
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), QString());
    EXPECT_FALSE(QFile::exists(secretKeyFile()));   // reading never makes a key
    SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), QString());
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("Other")), QStringLiteral("x"));

    // A key file of the wrong size reads nothing and refuses to save.
    QFile bad(secretKeyFile());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("short");
    bad.close();
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("Other")), QString());
    EXPECT_THROW(SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("Other"), QStringLiteral("y")), zq::Error);
}
