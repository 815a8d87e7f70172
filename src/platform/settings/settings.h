#pragma once
// The per-user settings store: text values by application, section and key.
//
// One INI file, `settings.ini`, in the configuration folder: the folder named
// by the environment variable ZQ_CONFIG_DIR, read afresh on every call, or
// else `$XDG_CONFIG_HOME/ZqIkpRy` (~/.config/ZqIkpRy). Each application is a
// group, each section a group inside it. Names compare without regard to
// case; an entry keeps the spelling it was first saved with.
//
// The folder and its files are the user's alone (0700, 0600). Secrets are
// stored enciphered with the user's own key, 32 random bytes in `secret.key`
// beside the INI file; a key file that is a link, another user's, or open to
// others is refused.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zq::settings {

// The configuration folder (created when missing).
QString configDir();
QString settingsFile();
QString secretKeyFile();

QString GetSetting(const QString &app, const QString &section, const QString &key,
                   const QString &dflt = QString());
// Raises zq::Error (75) when the file cannot be written.
void SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value);
// Removes the whole application, one section or one key; removing what is
// not there does nothing.
void DeleteSetting(const QString &app);
void DeleteSetting(const QString &app, const QString &section);
void DeleteSetting(const QString &app, const QString &section, const QString &key);
// (key, value) pairs of a section, ordered by key without regard to case,
// keys spelled as first saved.
QList<QPair<QString, QString>> GetAllSettings(const QString &app, const QString &section);

// Stores `plain` enciphered. Raises zq::Error when the key file cannot be
// made or read, or is refused.
void SaveSecret(const QString &app, const QString &section, const QString &key, const QString &plain);
// The deciphered value; empty when missing or when it does not decipher
// (another user's key, a hand-edited value). Raises zq::Error, saying why,
// when the key file is refused.
QString GetSecret(const QString &app, const QString &section, const QString &key);

// This installation's own random key (the key file above), made on first
// use. Raises zq::Error when it cannot be made or read, or is refused.
QByteArray installationKey();

}  // namespace zq::settings
