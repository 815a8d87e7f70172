#pragma once
// EncryptStr.clsEncrypt: enciphers the head-office link settings stored in
// the account set, readable by every client that shares the key setting.

#include <QObject>
#include <QString>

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

    // The key text: the setting, else the installation default.
    static QString keyText();
};

}  // namespace zq::outside
