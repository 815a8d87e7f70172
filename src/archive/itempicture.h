#pragma once
// A product's picture as the record card keeps it: one stored picture per
// product (t_icitem_Picture, its first row), the file's bytes and the path
// it was read from.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zq::archive {

struct StoredPicture {
    QString path;
    QByteArray bytes;
};

// Stores the file at `path` as the product's picture, replacing the first
// one, in one transaction. A path that is empty or names no file stores
// nothing (the stored picture stays); an unreadable file raises.
void storeItemPicture(const QString &connString, int itemId, const QString &path);
// The product's first picture; none when it has none.
std::optional<StoredPicture> readItemPicture(const QString &connString, int itemId);

}  // namespace zq::archive
