#pragma once
// EncryptStr.clsEncrypt: enciphers the head-office link settings stored in
// the account set under this installation's key, readable where that key is
// (or where a store set one key text on each of its PCs).

#include <QObject>
#include <QString>

#include <optional>

namespace zq::outside {

// Where the shared key text is kept (per-user settings store).
inline constexpr const char *SharedKeyApp = "ZqIkpRy";
inline constexpr const char *SharedKeySection = "Security";
inline constexpr const char *SharedKeyName = "SharedKey";

class StringCipher : public QObject {
    Q_OBJECT
public:
    explicit StringCipher(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString EncryptStr(const QString &text) const;
    // The plain text; empty when the stored text does not decipher.
    Q_INVOKABLE QString UnEncryptStr(const QString &text) const;

    // The key text: the Security/SharedKey setting where a store gives its
    // PCs one key, else this installation's own random key (the key file of
    // the private settings folder, made on first use). None is built in.
    static QString keyText();
    // Deciphers with keyText(), else with the key text earlier versions
    // enciphered with when none was set (only ever read, never used to
    // encipher: `legacy` is then set and the value is to be stored again).
    // nullopt when neither reads it.
    static std::optional<QString> open(const QString &text, bool *legacy = nullptr);
};

}  // namespace zq::outside
