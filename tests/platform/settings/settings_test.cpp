// The per-user settings store and its enciphered secrets.

#include "settings/settings.h"

#include "core/error.h"
#include "dbcheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace zq::settings;

namespace {

// Each test gets a configuration folder of its own.
class SettingsStore : public ::testing::Test {
protected:
    // Points ZQ_CONFIG_DIR at the fresh temporary folder before the test body runs, so the store
    // calls read and write there and not in the folder of whoever runs the tests.
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so nothing is saved when
        // the folder could not be made.
        ASSERT_TRUE(m_dir.isValid());
        // Must be read before the next line overwrites the variable; TearDown puts this value
        // back.
        m_previous = qgetenv("ZQ_CONFIG_DIR");
        qputenv("ZQ_CONFIG_DIR", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override { qputenv("ZQ_CONFIG_DIR", m_previous); }

    // Reads the file's bytes past the store's own functions, to see what really lies on disk. A
    // file that cannot be opened gives an empty array, so a test that looks for the absence of a
    // text must first check that the array is not empty.
    QByteArray rawIni() const
    {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Deleted with its contents when the fixture is destroyed. Googletest builds a new fixture for
    // every test, so no settings or key file carry over.
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// Latin letters with Chinese ones: the tests vary the case of the Latin part, while the rest
// checks that names outside ASCII survive storing.
const QString App = QStringLiteral("Brivane软件");

}  // namespace

TEST_F(SettingsStore, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    // Nothing has been saved yet, so the caller's default comes back.
    EXPECT_EQ(GetSetting(App, QStringLiteral("Pos"), QStringLiteral("ServerName"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    SaveSetting(App, QStringLiteral("Pos"), QStringLiteral("ServerName"), QStringLiteral("srv1"));
    // All three names differ from the entry above only in case, so this must replace srv1 and not
    // add a second entry.
    SaveSetting(QStringLiteral("BRIVANE软件"), QStringLiteral("POS"), QStringLiteral("servername"),
                QStringLiteral("srv2"));
    SaveSetting(App, QStringLiteral("pos"), QStringLiteral("Port"), QStringLiteral("5432"));

    EXPECT_EQ(GetSetting(QStringLiteral("brivane软件"), QStringLiteral("pOS"), QStringLiteral("SERVERNAME")),
              QStringLiteral("srv2"));
    const QList<QPair<QString, QString>> all = GetAllSettings(App, QStringLiteral("POS"));
    // Port was saved last yet stands first, so the comparison fixes the order too. ServerName
    // keeps the spelling of its first save although srv2 came in under "servername".
    const QList<QPair<QString, QString>> expected{{QStringLiteral("Port"), QStringLiteral("5432")},
                                                  {QStringLiteral("ServerName"), QStringLiteral("srv2")}};
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(GetAllSettings(App, QStringLiteral("Other")).isEmpty());
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/settings.ini")));
}

TEST_F(SettingsStore, ValuesAndNamesRoundTripAsText)
{
    // The texts hold characters that an INI reader could take for syntax: commas as list
    // separators, a semicolon as a comment, a line break as the end of an entry, and the leading @
    // with which QSettings marks encoded variants.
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
    // All entries are saved before the first is read back, so one that overwrites or damages
    // another shows up in the second loop.
    for (const auto &c : cases) {
        SaveSetting(App, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The default differs from all the values, so an entry stored as empty text is told apart
        // from one that was lost: the first gives "", the second "missing".
        EXPECT_EQ(GetSetting(App, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("missing")),
                  QString::fromUtf8(c.value));
    }
    const auto slashes = GetAllSettings(App, QStringLiteral("a/b\\c"));
    ASSERT_EQ(slashes.size(), 1);
    EXPECT_EQ(slashes[0].first, QStringLiteral("K/1"));
    // Joined with slashes, these names give the same path as section "A/B\C" with key "K/1".
    // Finding nothing here shows that a slash in a name does not open a nested level.
    EXPECT_EQ(GetSetting(App, QStringLiteral("A"), QStringLiteral("B\\C/K/1"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(SettingsStore, DeleteSetting)
{
    const QString other = QStringLiteral("OtherApp");
    // Both applications hold the same sections and keys, so a deletion that reaches too far is
    // seen in the other one.
    for (const QString &app : {App, other}) {
        SaveSetting(app, QStringLiteral("S1"), QStringLiteral("K1"), QStringLiteral("v"));
        SaveSetting(app, QStringLiteral("S1"), QStringLiteral("K2"), QStringLiteral("v"));
        SaveSetting(app, QStringLiteral("S2"), QStringLiteral("K1"), QStringLiteral("v"));
    }
    // Deletes from the narrowest scope to the widest: one key, then a section, then the
    // application. After the first two, a neighbour that must survive is read back.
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
    // The second folder has no entry yet. A store that kept the first folder's values in memory
    // would answer "first" here.
    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("K")), QString());
    SaveSetting(App, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("second"));
    qputenv("ZQ_CONFIG_DIR", QFile::encodeName(m_dir.path()));
    // Back in the first folder the old value is intact, so the save in between went to the second
    // folder alone.
    EXPECT_EQ(GetSetting(App, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("first"));
}

TEST_F(SettingsStore, SecretsAreStoredEnciphered)
{
    const QString plain = QStringLiteral("总部Pa55word");
    SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), plain);
    EXPECT_EQ(GetSecret(App, QStringLiteral("POS"), QStringLiteral("password")), plain);

    // The plain getter reads the same entry and returns the cipher text, which is how the tests
    // below can copy or replace it.
    const QString stored = GetSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"));
    EXPECT_FALSE(stored.isEmpty());
    // Only the ASCII part is looked for: Chinese letters may be written to the file in an escaped
    // form, so their absence would prove nothing.
    EXPECT_FALSE(stored.contains(QStringLiteral("Pa55word")));
    const QByteArray raw = rawIni();
    EXPECT_FALSE(raw.isEmpty());
    EXPECT_FALSE(raw.contains("Pa55word"));

    struct stat st {};
    // The first SaveSecret has made the key file. The mask drops the file type bits, leaving read
    // and write for the owner and nothing for others.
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
    // Kept so that the intact cipher text can be put back after the damaged ones have been tried.
    const QString sealed = GetSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"));

    const struct { const char *what; QString stored; } cases[] = {
        {"plain text", QStringLiteral("secret")},
        {"garbage", QStringLiteral("zq1:%%%")},
        {"truncated", sealed.left(sealed.size() - 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // SaveSetting writes the text as it is, without enciphering, and so plants the damaged
        // value where GetSecret looks.
        SaveSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), c.stored);
        EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), QString());
    }
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("Missing")), QString());

    // Another user's key (here: a new key file) cannot read it.
    SaveSetting(App, QStringLiteral("Pos"), QStringLiteral("PassWord"), sealed);
    ASSERT_TRUE(QFile::remove(secretKeyFile()));
    // The cipher text is whole again, so the empty result comes from the lost key alone.
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), QString());
    EXPECT_FALSE(QFile::exists(secretKeyFile()));   // reading never makes a key
    // Saving makes a new key. It reads what was saved with it, but does not bring back the older
    // secret.
    SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("PassWord")), QString());
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("Other")), QStringLiteral("x"));

    // A key file of the wrong size reads nothing and refuses to save.
    QFile bad(secretKeyFile());
    // Truncating keeps the existing file and its permissions, so the refusal below is due to the
    // five bytes of content.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("short");
    bad.close();
    EXPECT_EQ(GetSecret(App, QStringLiteral("Pos"), QStringLiteral("Other")), QString());
    EXPECT_THROW(SaveSecret(App, QStringLiteral("Pos"), QStringLiteral("Other"), QStringLiteral("y")), zq::Error);
}

TEST_F(SettingsStore, KeyFileThatOthersCouldReadOrReplaceIsRefused)
{
    const QString section = QStringLiteral("Pos");
    const QString name = QStringLiteral("PassWord");
    SaveSecret(App, section, name, QStringLiteral("secret"));
    const QString key = secretKeyFile();
    QByteArray original;
    {
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The key's bytes, used to rebuild the file for each case and to check at the end that a
        // refusal left them alone.
        original = f.readAll();
    }
    const QByteArray local = QFile::encodeName(key);
    const QByteArray moved = local + ".real";

    const struct {
        const char *what;
        std::function<void()> spoil;
        QString why;
    } cases[] = {
        {"group may read", [&] { ::chmod(local.constData(), 0640); }, QStringLiteral("可被其他用户读取或修改")},
        {"all may read", [&] { ::chmod(local.constData(), 0604); }, QStringLiteral("可被其他用户读取或修改")},
        {"others may write", [&] { ::chmod(local.constData(), 0602); }, QStringLiteral("可被其他用户读取或修改")},
        {"a link to a private file",
         [&] {
             ::rename(local.constData(), moved.constData());
             ::symlink(moved.constData(), local.constData());
         },
         QStringLiteral("是符号链接")},
        {"another user's", [&] { ASSERT_EQ(::chown(local.constData(), 65534, 65534), 0); },
         QStringLiteral("属于其他用户")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The view compares the characters; comparing the two char pointers would not.
        if (QByteArrayView(c.what) == "another user's" && ::geteuid() != 0) continue;   // only root can give it away
        ::unlink(local.constData());
        ::unlink(moved.constData());
        {
            QFile f(key);
            // NewOnly fails if the last case left anything at this path, and the file is created
            // with owner rights only, so each case starts from an acceptable key.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner));
            f.write(original);
        }
        // Proves that the rebuilt key works, so the errors below come from the spoiling step.
        ASSERT_EQ(GetSecret(App, section, name), QStringLiteral("secret"));
        c.spoil();

        QString read, saved;
        EXPECT_EQ(zqtest::errorNumberOf([&] { GetSecret(App, section, name); }, &read), 75);
        EXPECT_EQ(zqtest::errorNumberOf([&] { SaveSecret(App, section, name, QStringLiteral("new")); }, &saved), 75);
        EXPECT_TRUE(read.contains(c.why) && read.contains(key)) << read.toStdString();
        EXPECT_EQ(saved, read);
        // In the link case the real key now lies under the ".real" name, so that file is the one
        // to compare.
        QFile f(QFile::exists(QString::fromLocal8Bit(moved)) ? QString::fromLocal8Bit(moved) : key);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), original);   // never overwritten
    }
}
