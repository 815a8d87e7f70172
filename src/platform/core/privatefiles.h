#pragma once
// Folders and files only their owner may read: backups and the settings
// store hold password hashes, store data and the key to stored secrets.

#include <QFile>
#include <QString>

namespace zq {

// Read and write for the owner alone (0600).
inline constexpr QFile::Permissions OwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// Makes `path` a folder that only its owner may enter (0700): missing
// folders on the way are made so too, and the folder itself is narrowed
// when it exists wider and is ours. A folder shared by design (sticky, like
// /tmp) is left as it is. False when it cannot be made.
bool makePrivateDir(const QString &path);

// Narrows an existing file to 0600. False when that fails.
bool makePrivateFile(const QString &path);

}  // namespace zq
