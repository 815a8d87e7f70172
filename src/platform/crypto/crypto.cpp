/*
 * Hashes and checks passwords with Argon2id, and seals short texts with a libsodium secretbox. A
 * password hash is one flat buffer that carries its own limits and salt, so checking repeats the
 * derivation from the stored bytes and compares digests. The shared-text pair turns a key text
 * into a key and then goes through the same seal and open as callers holding a raw key. The
 * hashing cost is the one setting shared by callers, and it affects new hashes only.
 */
#include "crypto/crypto.h"

#include "core/error.h"

#include <sodium.h>

#include <atomic>
#include <mutex>

namespace zq::crypto {

namespace {

constexpr unsigned char HashVersion = 1;

// Limits accepted from a stored hash: anything outside is not ours (or was
// tampered with to make verification hang).
constexpr quint32 MaxOpsLimit = 64;
constexpr quint32 MaxMemKiB = 1024 * 1024;   // 1 GiB

// Atomic, since the cost may be set on one thread while another is hashing.
std::atomic<HashCost> g_cost{HashCost::Interactive};

void putU32(unsigned char *p, quint32 v)
{
    p[0] = uchar(v >> 24); p[1] = uchar(v >> 16); p[2] = uchar(v >> 8); p[3] = uchar(v);
}

quint32 getU32(const unsigned char *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

unsigned char *bytes(QByteArray &b)
{
    return reinterpret_cast<unsigned char *>(b.data());
}

// Runs before a stored hash's limits reach Argon2id. The product is widened to 64 bits because
// 4194304 KiB times 1024 is 2^32, which would wrap to 0 in 32 bits.
bool limitsPlausible(quint32 ops, quint32 memKiB)
{
    return ops >= crypto_pwhash_OPSLIMIT_MIN && ops <= MaxOpsLimit
        && quint64(memKiB) * 1024 >= crypto_pwhash_MEMLIMIT_MIN && memKiB <= MaxMemKiB;
}

// Writes DigestBytes bytes to `digest` and reads SaltBytes from `salt`. False mostly means that
// the memory asked for could not be had.
bool derive(const QString &plain, const unsigned char *salt, quint32 ops, quint32 memKiB,
            unsigned char *digest)
{
    const QByteArray utf8 = plain.toUtf8();
    const int rc = crypto_pwhash(digest, DigestBytes, utf8.constData(), quint64(utf8.size()), salt,
                                 ops, size_t(memKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    return rc == 0;
}

}  // namespace

void sodiumInit()
{
    // The result is kept in a static, so after a failed start every later call throws too instead
    // of going on without the library.
    static std::once_flag once;
    static int rc = 0;
    std::call_once(once, [] { rc = sodium_init(); });
    // 0 = started now, 1 = already started; -1 = cannot run.
    if (rc < 0) throw Error(err::DataLayer, QStringLiteral("无法初始化加密库"));
}

QByteArray randomBytes(int n)
{
    sodiumInit();
    QByteArray out(qMax(n, 0), Qt::Uninitialized);
    if (!out.isEmpty()) randombytes_buf(out.data(), size_t(out.size()));
    return out;
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) return false;
    if (a.isEmpty()) return true;
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

void setHashCost(HashCost cost)
{
    g_cost = cost;
}

QByteArray hashPassword(const QString &plain)
{
    sodiumInit();
    const bool minimal = g_cost.load() == HashCost::Minimal;
    const quint32 ops = minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    // Kept in KiB to fit the four-byte field: the interactive limit of 67108864 bytes is stored as
    // 65536, and derive multiplies it back without loss.
    const quint32 memKiB = quint32((minimal ? crypto_pwhash_MEMLIMIT_MIN
                                            : crypto_pwhash_MEMLIMIT_INTERACTIVE) / 1024);
    QByteArray out(HashBytes, '\0');
    unsigned char *p = bytes(out);
    p[0] = HashVersion;
    putU32(p + 1, ops);
    putU32(p + 5, memKiB);
    randombytes_buf(p + 9, SaltBytes);
    // The salt is read from and the digest written to the same buffer, so the salt must be filled
    // in first.
    if (!derive(plain, p + 9, ops, memKiB, p + 9 + SaltBytes))
        throw Error(err::DataLayer, QStringLiteral("内存不足，无法计算密码"));
    return out;
}

bool isHashed(const QByteArray &stored)
{
    // The length is checked first because the reads below use fixed offsets.
    if (stored.size() != HashBytes) return false;
    const unsigned char *p = bytes(stored);
    return p[0] == HashVersion && limitsPlausible(getU32(p + 1), getU32(p + 5));
}

bool verifyPassword(const QString &plain, const QByteArray &stored)
{
    if (stored.isEmpty()) return plain.isEmpty();
    if (!isHashed(stored)) return false;
    sodiumInit();
    const unsigned char *p = bytes(stored);
    QByteArray digest(DigestBytes, '\0');
    // Uses the limits and salt stored in the hash, not the current cost, so hashes made under
    // either setting verify.
    if (!derive(plain, p + 9, getU32(p + 1), getU32(p + 5), bytes(digest))) return false;
    const bool same = constantTimeEqual(digest, stored.mid(9 + SaltBytes));
    sodium_memzero(digest.data(), size_t(digest.size()));
    return same;
}

// No salt goes in: the same text must give the same key each time, or decryptShared could not open
// what encryptShared sealed.
QByteArray deriveKey(const QString &keyText)
{
    sodiumInit();
    const QByteArray utf8 = keyText.toUtf8();
    QByteArray key(KeyBytes, '\0');
    crypto_generichash(bytes(key), KeyBytes, bytes(utf8), quint64(utf8.size()), nullptr, 0);
    return key;
}

QString seal(const QString &plain, const QByteArray &key)
{
    static_assert(crypto_secretbox_KEYBYTES == KeyBytes);
    if (key.size() != KeyBytes) throw Error(5, QStringLiteral("密钥长度不对"));
    sodiumInit();
    const QByteArray msg = plain.toUtf8();
    // Nonce (24 bytes), then tag (16), then the enciphered text at its UTF-8 length. A 5-byte text
    // makes 45 bytes, 60 in base64, 64 characters with the prefix.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + msg.size(), '\0');
    unsigned char *nonce = bytes(out);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, bytes(msg), quint64(msg.size()), nonce,
                          bytes(key));
    return QLatin1String(CipherPrefix) + QString::fromLatin1(out.toBase64());
}

std::optional<QString> open(const QString &cipher, const QByteArray &key)
{
    if (key.size() != KeyBytes) return std::nullopt;
    const QString prefix = QLatin1String(CipherPrefix);
    if (!cipher.startsWith(prefix)) return std::nullopt;
    const QByteArray text = cipher.mid(prefix.size()).toLatin1();
    // Strict decoding refuses stray characters instead of skipping them. A character outside
    // Latin-1 has become "?" by now, which is not base64 either.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QByteArray &box = *decoded;
    constexpr int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Exactly 40 bytes is a sealed empty text and goes on; fewer would make the size of `msg`
    // negative.
    if (box.size() < overhead) return std::nullopt;
    sodiumInit();
    QByteArray msg(box.size() - overhead, '\0');
    const unsigned char *nonce = bytes(box);
    // The tag is checked over the whole text, so a wrong key or a single changed byte ends here
    // and no partial text is returned.
    if (crypto_secretbox_open_easy(bytes(msg), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce, bytes(key))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(msg);
}

QString encryptShared(const QString &plain, const QString &keyText)
{
    return seal(plain, deriveKey(keyText));
}

QString decryptShared(const QString &cipher, const QString &keyText, bool *ok)
{
    const std::optional<QString> plain = open(cipher, deriveKey(keyText));
    // An enciphered empty text and a failure both return an empty string; only `ok` tells them
    // apart.
    if (ok) *ok = plain.has_value();
    return plain.value_or(QString());
}

}  // namespace zq::crypto
