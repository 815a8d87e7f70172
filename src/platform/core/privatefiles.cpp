/*
 * Builds missing folders from the top down by recursing into the parent, then drops the access
 * bits of other users.
 */
#include "core/privatefiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zq {

bool makePrivateDir(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (!QFileInfo(clean).isDir()) {
        const QString parent = QFileInfo(clean).path();
        if (parent != clean && !QFileInfo(parent).isDir() && !makePrivateDir(parent)) return false;
        // EEXIST is accepted because another process may make the folder after the check above;
        // the stat below still requires a folder.
        if (::mkdir(QFile::encodeName(clean).constData(), S_IRWXU) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    const QByteArray local = QFile::encodeName(clean);
    if (::stat(local.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const bool wide = (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    // Only our own, non-sticky folder is narrowed: 02775 becomes 02700, keeping setgid.
    if (wide && st.st_uid == ::geteuid() && !(st.st_mode & S_ISVTX))
        ::chmod(local.constData(), st.st_mode & (S_IRWXU | S_ISGID));
    return true;
}

bool makePrivateFile(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

}  // namespace zq
