/*
 * Checks how connection strings are read, written back and refused, without opening a connection.
 * A table of texts drives look-ups of one value each, and the plain tests cover key aliases, a
 * round trip through toString(), replacing a value in place, and malformed text. The table fixes
 * the reading rules that the round trip depends on: a value quoted by toString() has to parse back
 * to the same characters.
 */
#include "db/connectionstring.h"
#include "db/dberror.h"

#include <gtest/gtest.h>

using zq::db::ConnectionString;

namespace {

// The strings are UTF-8 bytes and go through fromUtf8, because some rows hold Chinese names. A
// failing row prints its text.
struct ParseCase {
    const char *text;
    const char *key;
    const char *expected;
};

class ConnectionStringParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionStringParse, ReadsTheValue)
{
    const ParseCase &c = GetParam();
    const ConnectionString cs(QString::fromUtf8(c.text));
    EXPECT_EQ(cs.value(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.text;
}

// Inside quotes a semicolon is data and a doubled quote stands for one, so "a;b""c" gives a;b"c.
// Blanks are trimmed around bare values but kept within quotes. In Key==Eq=v the doubled equals
// sign belongs to the key, giving Key=Eq, and the next one starts the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringParse,
    ::testing::Values(
        ParseCase{"Provider=PostgreSQL;Server=(local);User ID=postgres;PassWord=;DataBase=zq1", "database", "zq1"},
        ParseCase{"Provider=PostgreSQL;Server=(local);User ID=postgres;PassWord=;DataBase=zq1", "PASSWORD", ""},
        ParseCase{"Server=h;PassWord=\"a;b\"\"c\";DataBase=x", "password", "a;b\"c"},
        ParseCase{"Server=h;PassWord=\"a;b\"\"c\";DataBase=x", "DataBase", "x"},
        ParseCase{"PWD='it''s;x';UID=sa", "pwd", "it's;x"},
        ParseCase{"PWD='say \"hi\"'", "pwd", "say \"hi\""},
        ParseCase{"  Server = shop-01,5433 ; DataBase = 总店 ;", "server", "shop-01,5433"},
        ParseCase{"  Server = shop-01,5433 ; DataBase = 总店 ;", "database", "总店"},
        ParseCase{"PassWord=\"  padded  \";x=1", "password", "  padded  "},
        ParseCase{"Server=a;;server=b", "Server", "b"},   // the last of a repeated key
        ParseCase{"Key==Eq=v", "Key=Eq", "v"}));

TEST(ConnectionString, AliasesOfTheUsualKeys)
{
    const ConnectionString cs(QStringLiteral("Data Source=srv;Initial Catalog=db1;UID=u;PWD=p;Connect Timeout=8"));
    EXPECT_EQ(cs.server(), "srv");
    EXPECT_EQ(cs.database(), "db1");
    EXPECT_EQ(cs.userId(), "u");
    EXPECT_EQ(cs.password(), "p");
    EXPECT_EQ(cs.connectionTimeout(), 8);
    // With no time-out in the string, the argument comes back as the default.
    EXPECT_EQ(ConnectionString(QStringLiteral("Server=x")).connectionTimeout(15), 15);
}

TEST(ConnectionString, PasswordsSurviveARoundTrip)
{
    // Apart from the plain one, these collide with the syntax: separators, quotes of both kinds,
    // outer blanks, an opening quote, and nothing at all.
    const char *passwords[] = {"plain", "semi;colon", "quote\"d", "apo'strophe", "both\"and';", " lead", "trail ",
                               "\"starts", "'starts", "", "密码;1"};
    for (const char *p : passwords) {
        ConnectionString cs(QStringLiteral("Provider=PostgreSQL;Server=(local);User ID=sa"));
        cs.setValue(QStringLiteral("PassWord"), QString::fromUtf8(p));
        cs.setValue(QStringLiteral("DataBase"), QStringLiteral("zq_1"));
        const ConnectionString back(cs.toString());
        EXPECT_EQ(back.password(), QString::fromUtf8(p)) << cs.toString().toStdString();
        EXPECT_EQ(back.database(), "zq_1");
        // A password written unquoted could split at its semicolon and add a key; equal key lists
        // rule that out.
        EXPECT_EQ(back.keys(), cs.keys());
    }
}

TEST(ConnectionString, SetValueKeepsTheKeyInPlace)
{
    ConnectionString cs(QStringLiteral("Provider=PostgreSQL;Server=a;DataBase=x"));
    // The key is matched without regard to case, and the spelling already in the string stays.
    cs.setValue(QStringLiteral("SERVER"), QStringLiteral("b"));
    EXPECT_EQ(cs.toString(), "Provider=PostgreSQL;Server=b;DataBase=x");
    EXPECT_FALSE(cs.toDisplayString().contains("secret"));
    cs.setValue(QStringLiteral("PassWord"), QStringLiteral("secret"));
    EXPECT_FALSE(cs.toDisplayString().contains("secret"));
}

TEST(ConnectionString, MalformedTextIsRefused)
{
    // In order: a quote never closed, text after a closing quote, and a part without an equals
    // sign.
    for (const char *bad : {"PassWord=\"open;Server=x", "PassWord='a'b;x=1", "JustAKey;Server=x"}) {
        try {
            ConnectionString cs{QString::fromUtf8(bad)};
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.number(), zq::db::errc::InvalidArgument) << bad;
        }
    }
}

}  // namespace
