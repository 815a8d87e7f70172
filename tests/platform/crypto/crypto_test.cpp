// Password hashes and the shared cipher.

#include "crypto/crypto.h"

#include <gtest/gtest.h>

using namespace zq::crypto;

namespace {

// Most cases hash with the cheap cost; the stored limits make verification
// follow whatever cost the hash was made with.
class PasswordHash : public ::testing::Test {
protected:
    // The cost is a global setting, so it is set before each test of the fixture and not once in a
    // constructor call of some test.
    void SetUp() override { setHashCost(HashCost::Minimal); }
    // Puts the setting back, so that tests outside the fixture do not inherit the cheap cost.
    void TearDown() override { setHashCost(HashCost::Interactive); }
};

}  // namespace

TEST_F(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QByteArray secret = hashPassword(QStringLiteral("s3cret"));
    const QByteArray chinese = hashPassword(QStringLiteral("密码123"));
    // The hash of an empty password is a real hash, unlike the empty stored value in the table,
    // which stands for no password at all. Both accept an empty entry and refuse "x".
    const QByteArray empty = hashPassword(QString());
    // Each row compares one typed text with one stored value. Case and trailing blanks count, so
    // neither side may be trimmed or folded. Stored bytes that are no hash never match, even when
    // they equal the typed text.
    const struct { const char *what; QByteArray stored; const char *typed; bool ok; } cases[] = {
        {"right", secret, "s3cret", true},
        {"case differs", secret, "S3cret", false},
        {"empty typed", secret, "", false},
        {"trailing blank", secret, "s3cret ", false},
        {"chinese", chinese, "密码123", true},
        {"chinese wrong", chinese, "密码124", false},
        {"hashed empty", empty, "", true},
        {"hashed empty, typed", empty, "x", false},
        {"no password", QByteArray(), "", true},
        {"no password, typed", QByteArray(), "x", false},
        {"plain text stored", QByteArray("s3cret"), "s3cret", false},   // not one of our hashes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The typed texts are UTF-8 literals, and reading them as Latin-1 would break the Chinese
        // rows.
        EXPECT_EQ(verifyPassword(QString::fromUtf8(c.typed), c.stored), c.ok);
    }
}

TEST_F(PasswordHash, FitsTheColumnAndIsSaltedAndTamperEvident)
{
    const QByteArray a = hashPassword(QStringLiteral("same"));
    const QByteArray b = hashPassword(QStringLiteral("same"));
    // The stored form may take at most 80 bytes, whatever the length of the password.
    EXPECT_LE(a.size(), 80);
    EXPECT_TRUE(isHashed(a));
    EXPECT_NE(a, b);                       // a fresh salt each time
    // Hashes of one password differ, so they cannot be compared with each other. Verification has
    // to take the salt from the stored bytes.
    EXPECT_TRUE(verifyPassword(QStringLiteral("same"), b));

    QByteArray digest = a;
    // One flipped bit in the last byte must be enough to fail the check.
    digest[digest.size() - 1] = char(digest[digest.size() - 1] ^ 1);
    EXPECT_FALSE(verifyPassword(QStringLiteral("same"), digest));

    QByteArray salt = a;
    // Changing a stored byte near the front makes the recomputed result differ, though the digest
    // at the end is untouched.
    salt[10] = char(salt[10] ^ 1);
    EXPECT_FALSE(verifyPassword(QStringLiteral("same"), salt));

    // Absurd limits (a way to make the check hang) are refused unread.
    QByteArray limits = a;
    limits[1] = char(0x7f);
    EXPECT_FALSE(isHashed(limits));
    EXPECT_FALSE(verifyPassword(QStringLiteral("same"), limits));

    EXPECT_FALSE(isHashed(QByteArray()));
    // A hash one byte short is not recognised, so a column that cuts the value would make it
    // unusable.
    EXPECT_FALSE(isHashed(a.left(a.size() - 1)));
}

TEST(PasswordHashCost, InteractiveHashVerifies)
{
    // This test does not use the fixture and sets the cost itself. It is the same cost that
    // TearDown leaves behind, so nothing has to be restored.
    setHashCost(HashCost::Interactive);
    const QByteArray stored = hashPassword(QStringLiteral("till-7"));
    EXPECT_LE(stored.size(), 80);
    EXPECT_TRUE(verifyPassword(QStringLiteral("till-7"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("till-8"), stored));
}

TEST(SharedCipher, RoundTrips)
{
    const QString key = QStringLiteral("head office key");
    // The samples cover an empty text, ASCII, multi-byte characters and a text of 500 characters.
    for (const QString &plain : {QString(), QStringLiteral("abc"), QStringLiteral("总部密码"),
                                 QStringLiteral("head-office-password-2026"), QString(500, QLatin1Char('x'))}) {
        SCOPED_TRACE(plain.left(20).toStdString());
        const QString cipher = encryptShared(plain, key);
        EXPECT_TRUE(cipher.startsWith(QLatin1String("zq1:")));
        // The cipher is limited to printable ASCII without blanks, so it can be kept in plain text
        // fields.
        for (const QChar c : cipher) EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7f);
        // Random base64 holds a short text now and then by chance (“abc”
        // about once in 3 000 ciphers); one of 16 characters or more, never.
        if (plain.size() >= 16) {
            EXPECT_FALSE(cipher.contains(plain));
        }
        // Starts as the opposite of the expected answer, so the check fails if decryptShared
        // leaves the flag alone. For the empty text the flag is also the only sign that
        // deciphering worked.
        bool ok = false;
        EXPECT_EQ(decryptShared(cipher, key, &ok), plain);
        EXPECT_TRUE(ok);
        EXPECT_NE(encryptShared(plain, key), cipher);   // fresh nonce
    }
}

TEST(SharedCipher, RefusesWhatDoesNotDecipher)
{
    const QString key = QStringLiteral("head office key");
    const QString good = encryptShared(QStringLiteral("password"), key);
    QString flipped = good;
    // The middle lies behind the prefix and away from any padding. The swap between A and B
    // changes the character in every case and stays within the base64 alphabet, so the text still
    // decodes and only the deciphering can notice.
    const qsizetype mid = flipped.size() / 2;
    flipped[mid] = flipped[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // The wrong key differs by a trailing blank only, so keys are not trimmed. Cutting 4
    // characters removes one whole base64 group, and mid(4) drops exactly "zq1:". The ten bytes
    // are valid base64 but too few.
    const struct { const char *what; QString cipher; QString key; } cases[] = {
        {"wrong key", good, QStringLiteral("head office key ")},
        {"changed byte", flipped, key},
        {"cut short", good.left(good.size() - 4), key},
        {"no prefix", good.mid(4), key},
        {"prefix only", QStringLiteral("zq1:"), key},
        {"not base64", QStringLiteral("zq1:!!!!"), key},
        {"too short for a nonce", QStringLiteral("zq1:") + QString::fromLatin1(QByteArray(10, 'a').toBase64()), key},
        {"plain text", QStringLiteral("password"), key},
        {"empty", QString(), key},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = true;
        // A refusal gives an empty text and a false flag, never a partly deciphered text.
        EXPECT_EQ(decryptShared(c.cipher, c.key, &ok), QString());
        EXPECT_FALSE(ok);
    }
}

TEST(Random, BytesAndInit)
{
    // Initialising again has to be harmless, as several callers may do it.
    sodiumInit();
    sodiumInit();
    const QByteArray a = randomBytes(32), b = randomBytes(32);
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
    EXPECT_TRUE(randomBytes(0).isEmpty());
    EXPECT_TRUE(constantTimeEqual(a, a));
    EXPECT_FALSE(constantTimeEqual(a, b));
    // Different lengths compare as unequal, even though the first 31 bytes are the same.
    EXPECT_FALSE(constantTimeEqual(a, a.left(31)));
}
