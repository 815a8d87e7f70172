#include "outside/stringcipher.h"

#include "crypto/crypto.h"
#include "settings/settings.h"

namespace zq::outside {

namespace {

// What earlier versions enciphered the link with when no key was set: known
// to anyone with the program, so a value under it is read once and stored
// again under this installation's key.
constexpr char EarlierKeyText[] = "ZqIkpRy shared key: replace me in the settings";

}  // namespace

QString StringCipher::keyText()
{
    const QString set = settings::GetSetting(QString::fromLatin1(SharedKeyApp), QString::fromLatin1(SharedKeySection),
                                             QString::fromLatin1(SharedKeyName));
    if (!set.isEmpty()) return set;
    return QString::fromLatin1(settings::installationKey().toBase64());
}

std::optional<QString> StringCipher::open(const QString &text, bool *legacy)
{
    if (legacy) *legacy = false;
    bool ok = false;
    QString plain = crypto::decryptShared(text, keyText(), &ok);
    if (ok) return plain;
    plain = crypto::decryptShared(text, QString::fromLatin1(EarlierKeyText), &ok);
    if (!ok) return std::nullopt;
    if (legacy) *legacy = true;
    return plain;
}

QString StringCipher::EncryptStr(const QString &text) const
{
    return crypto::encryptShared(text, keyText());
}

QString StringCipher::UnEncryptStr(const QString &text) const
{
    return open(text).value_or(QString());
}

}  // namespace zq::outside
