#include "settings/settings.h"

#include "core/error.h"
#include "core/privatefiles.h"
#include "crypto/crypto.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq::settings {

namespace {

constexpr qint64 FileAccessError = 75;

// QSettings reads '/' and '\' as group separators; escape them (and the
// escape character itself) so any name is one level.
QString escapeName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%')) out += QLatin1String("%25");
        else if (c == QLatin1Char('/')) out += QLatin1String("%2F");
        else if (c == QLatin1Char('\\')) out += QLatin1String("%5C");
        else out += c;
    }
    return out;
}

QString unescapeName(QString name)
{
    name.replace(QLatin1String("%2F"), QLatin1String("/"));
    name.replace(QLatin1String("%5C"), QLatin1String("\\"));
    name.replace(QLatin1String("%25"), QLatin1String("%"));
    return name;
}

// The stored (escaped) spelling of `name` among `existing`, matched without
// regard to case; the escaped name itself when there is none yet.
QString storedName(const QStringList &existing, const QString &name)
{
    const QString escaped = escapeName(name);
    for (const QString &e : existing)
        if (e.compare(escaped, Qt::CaseInsensitive) == 0) return e;
    return escaped;
}

// Opens the store positioned inside the group of app/section (as far as
// given), matching existing groups without regard to case. `found` tells
// whether every group was already there.
class Store {
public:
    // A file left readable by an older program is narrowed on first use.
    Store() : m_ini(settingsFile(), QSettings::IniFormat) { makePrivateFile(m_ini.fileName()); }

    bool enter(const QString &group)
    {
        const QString name = storedName(m_ini.childGroups(), group);
        const bool existed = m_ini.childGroups().contains(name);
        m_ini.beginGroup(name);
        return existed;
    }

    QString keyName(const QString &key) { return storedName(m_ini.childKeys(), key); }

    QSettings &ini() { return m_ini; }

    void flush()
    {
        m_ini.sync();
        if (m_ini.status() != QSettings::NoError || !makePrivateFile(m_ini.fileName()))
            throw Error(FileAccessError, QStringLiteral("路径/文件访问错误：%1").arg(m_ini.fileName()));
    }

private:
    QSettings m_ini;
};

QString valueText(const QVariant &v)
{
    // A hand-edited line with commas reads back as a list: take it as written.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

[[noreturn]] void refuseKeyFile(const QString &path, const QString &why)
{
    throw Error(FileAccessError, QStringLiteral("密钥文件“%1”%2，为保护保存的密码已拒绝使用。"
                                                "请删除它或改为只有本用户可读写（chmod 600）后再试。")
                                     .arg(path, why));
}

// The key, or nothing when there is no key file. A key file that is a link,
// belongs to another user or can be read or written by others is refused:
// anyone who could read or replace it could read or forge the secrets.
QByteArray readKeyFile(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) {
        if (errno == ELOOP) refuseKeyFile(path, QStringLiteral("是符号链接"));
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuseKeyFile(path, QStringLiteral("不是普通文件"));
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        refuseKeyFile(path, QStringLiteral("属于其他用户"));
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        refuseKeyFile(path, QStringLiteral("可被其他用户读取或修改"));
    }
    QByteArray key(crypto::KeyBytes + 1, '\0');
    qsizetype got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, size_t(key.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    if (got != crypto::KeyBytes) return {};
    key.truncate(crypto::KeyBytes);
    return key;
}

// The user's key, made on first use. O_EXCL settles a race between two
// processes making it at once: the loser reads the winner's key.
QByteArray userKey(bool create)
{
    const QString path = secretKeyFile();
    QByteArray key = readKeyFile(path);
    if (!key.isEmpty() || !create) return key;
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            key = readKeyFile(path);
            if (!key.isEmpty()) return key;
        }
        throw Error(FileAccessError, QStringLiteral("无法建立或读取密钥文件：%1").arg(path));
    }
    key = crypto::randomBytes(crypto::KeyBytes);
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(local.constData());
        throw Error(FileAccessError, QStringLiteral("无法写入密钥文件：%1").arg(path));
    }
    return key;
}

}  // namespace

QString configDir()
{
    QString dir = qEnvironmentVariable("ZQ_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QLatin1String("/ZqIkpRy");
    makePrivateDir(dir);
    return dir;
}

QString settingsFile()
{
    return configDir() + QLatin1String("/settings.ini");
}

QString secretKeyFile()
{
    return configDir() + QLatin1String("/secret.key");
}

QString GetSetting(const QString &app, const QString &section, const QString &key, const QString &dflt)
{
    Store s;
    if (!s.enter(app) || !s.enter(section)) return dflt;
    const QString name = s.keyName(key);
    const QVariant v = s.ini().value(name);
    return v.isValid() ? valueText(v) : dflt;
}

void SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    Store s;
    s.enter(app);
    s.enter(section);
    s.ini().setValue(s.keyName(key), value);
    s.flush();
}

void DeleteSetting(const QString &app)
{
    Store s;
    const QString name = storedName(s.ini().childGroups(), app);
    if (!s.ini().childGroups().contains(name)) return;
    s.ini().remove(name);
    s.flush();
}

void DeleteSetting(const QString &app, const QString &section)
{
    Store s;
    if (!s.enter(app)) return;
    const QString name = storedName(s.ini().childGroups(), section);
    if (!s.ini().childGroups().contains(name)) return;
    s.ini().remove(name);
    s.flush();
}

void DeleteSetting(const QString &app, const QString &section, const QString &key)
{
    Store s;
    if (!s.enter(app) || !s.enter(section)) return;
    const QString name = s.keyName(key);
    if (!s.ini().contains(name)) return;
    s.ini().remove(name);
    s.flush();
}

QList<QPair<QString, QString>> GetAllSettings(const QString &app, const QString &section)
{
    QList<QPair<QString, QString>> out;
    Store s;
    if (!s.enter(app) || !s.enter(section)) return out;
    for (const QString &k : s.ini().childKeys())
        out.append({unescapeName(k), valueText(s.ini().value(k))});
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    return out;
}

void SaveSecret(const QString &app, const QString &section, const QString &key, const QString &plain)
{
    SaveSetting(app, section, key, crypto::seal(plain, userKey(true)));
}

QString GetSecret(const QString &app, const QString &section, const QString &key)
{
    const QString stored = GetSetting(app, section, key);
    if (stored.isEmpty()) return {};
    const QByteArray k = userKey(false);
    if (k.isEmpty()) return {};
    return crypto::open(stored, k).value_or(QString());
}

QByteArray installationKey()
{
    return userKey(true);
}

}  // namespace zq::settings
