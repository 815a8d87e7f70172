#include "outside/stringcipher.h"

#include "crypto/crypto.h"
#include "settings/settings.h"

namespace zq::outside {

QString StringCipher::keyText()
{
    return settings::GetSetting(QString::fromLatin1(SharedKeyApp), QString::fromLatin1(SharedKeySection),
                                QString::fromLatin1(SharedKeyName),
                                QString::fromUtf8(crypto::DefaultSharedKeyText));
}

QString StringCipher::EncryptStr(const QString &text) const
{
    return crypto::encryptShared(text, keyText());
}

QString StringCipher::UnEncryptStr(const QString &text) const
{
    return crypto::decryptShared(text, keyText());
}

}  // namespace zq::outside
