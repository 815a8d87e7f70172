#pragma once
// The head-office link of an account set, as its settings hold it.

#include <QString>
#include <QStringList>

#include <optional>

namespace zq::common {

// The link as stored (deciphered). Every Pos.* value is held enciphered, so
// even an empty server is a non-empty FValue: test whether a head office is
// linked with readHeadOfficeLink(cn).linked(), never by the raw value.
// Throws zq::Error when the settings cannot be read or a stored value does
// not decipher with this computer's key, asking for the link and its
// password to be entered again on this computer. A value enciphered the way
// of earlier versions is stored again under this computer's key.
struct HeadOfficeLink {
    QString server;      // Pos.Server
    QString user;        // Pos.User
    QString password;    // Pos.Pwd
    QString downloadDb;  // Pos.DownLoadDb
    QString uploadDb;    // Pos.UpLoadDb
    QString brands;      // DownLoadPp
    QString downloadOrgaNo;  // DownLoadOrgaNo (plain)
    QString uploadOrgaNo;    // UpLoadOrgaNo (plain)
    QString acceptSupplier;  // AcceptSupplier (plain): code or name of the receiving supplier
    QString acceptStock;     // AcceptStock (plain): code or name of the receiving store
    bool dontDownLoadInPrice = false;  // DontDownLoadInPrice "1": dispatch bills come without prices
    bool linked() const { return !server.trimmed().isEmpty(); }
};
HeadOfficeLink readHeadOfficeLink(const QString &connString);
// The settings keys (lower case) that hold the link and the store's state
// with its head office; an offline counter's set never takes them.
const QStringList &headOfficeLinkKeys();

// The setting of a set Zq_DataMove wrote naming the sets it was moved from
// (their identities, comma-separated): the copies the head office holds of
// those sets' bills are this set's, found by kind and number.
inline constexpr const char *MovedFromSetsKey = "MovedFromSets";

// A setting enciphered with this installation's key, in plain text; nullopt
// when this computer's key cannot read it. `legacy`: it was enciphered with
// the key of earlier versions and is to be stored again (readHeadOfficeLink
// does that for the link).
std::optional<QString> decipherSetting(const QString &stored, bool *legacy = nullptr);

}  // namespace zq::common
