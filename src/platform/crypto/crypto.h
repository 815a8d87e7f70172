#pragma once
// Password hashes and enciphered values, on libsodium.
//
// Stored password (57 bytes, fits a bytea / varbinary(80) column):
//   [0]      format version (1)
//   [1..4]   Argon2id operations limit, big-endian
//   [5..8]   Argon2id memory limit in KiB, big-endian
//   [9..24]  random salt (16 bytes)
//   [25..56] digest (32 bytes)
// The limits travel with each hash, so raising them later leaves old hashes
// readable.
//
// Enciphered text: "zq1:" + base64(nonce || secretbox), printable so it can
// sit in a varchar column or a settings file.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zq::crypto {

constexpr int KeyBytes = 32;
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;
constexpr int HashBytes = 1 + 4 + 4 + SaltBytes + DigestBytes;   // 57
constexpr char CipherPrefix[] = "zq1:";

// Prepares libsodium; safe to call any number of times. Raises zq::Error
// when the library cannot start.
void sodiumInit();

QByteArray randomBytes(int n);

// Equal length and content, in time that does not depend on where they differ.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b);

// ---------------------------------------------------------------- passwords

// Argon2id with a fresh random salt: two hashes of one password differ.
QByteArray hashPassword(const QString &plain);
// An empty stored value means "no password", which only the empty password
// matches. A stored value that is not one of our hashes matches nothing.
bool verifyPassword(const QString &plain, const QByteArray &stored);
bool isHashed(const QByteArray &stored);

// Hashing cost. Production always uses Interactive; test runs that create
// many users may drop to Minimal to save time. The cost is stored with each
// hash, so verification is unaffected.
enum class HashCost { Interactive, Minimal };
void setHashCost(HashCost cost);

// ---------------------------------------------------------------- ciphers

// 32 key bytes derived from a key text (BLAKE2b of its UTF-8 bytes).
QByteArray deriveKey(const QString &keyText);

// Enciphers with a 32-byte key; a fresh random nonce each time.
QString seal(const QString &plain, const QByteArray &key);
// The plain text, or nullopt when the text is malformed, was changed or was
// enciphered with another key.
std::optional<QString> open(const QString &cipher, const QByteArray &key);

// For the head-office link settings of an account set: keyed from a key
// text the caller takes from the installation (never one built in).
QString encryptShared(const QString &plain, const QString &keyText);
// Empty text and *ok false when the cipher text does not decipher.
QString decryptShared(const QString &cipher, const QString &keyText, bool *ok = nullptr);

}  // namespace zq::crypto
