#pragma once
// Zqikpo_picture.viewimg: shows the stored picture of a product in a window
// of its own, from the local picture cache.

#include <QObject>
#include <QString>
#include <QStringList>

namespace zq::archive {

class viewimg : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Writes the product's stored picture into the cache folder and returns
    // the file; empty when the product has none.
    Q_INVOKABLE QString CachePicture(int itemId, const QString &connString);
    // Opens a modeless viewer on the product's picture; false when it has none.
    Q_INVOKABLE bool ShowPicture(int itemId, const QString &connString);
    // The pictures of the products of one style number, cached; a viewer
    // opens on the first. Returns the files (none: nothing opens).
    Q_INVOKABLE QStringList DefineImageList(const QString &connString, const QString &productNo);
};

// The folder of the local picture copies: "picture" in the user's data folder.
QString pictureCacheDir();

}  // namespace zq::archive
