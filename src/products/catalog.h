#pragma once
// What the product list does to stored products besides the card's saves:
// removal (for good, or into the recycle bin when in use), moves to another
// category with new codes, and the library's log line. Each change runs in
// one transaction on the caller's connection.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace zq::db { class Connection; }

namespace zq::products {

// Every change below asks the module user's right itself (B41 add, B42
// change, B43 delete; 701 or 702 for a price column), whoever calls it, and
// names the right it refuses for.
void requireCatalogRight(const QString &code);
void requirePriceColumnRight(const QString &column);

// Writes one log line of the product library ("商品档案") for the module's
// user on the module's account.
void SaveLog(const QString &text);

enum class Removal { Deleted, Recycled, Kept };

// Removes a product. Nothing uses it: its rows go for good (t_Item,
// t_ICItem, colours, barcodes, pictures). In use: `agreeToRecycle` is asked;
// yes marks both of its rows as in the recycle bin, no keeps it.
Removal removeProduct(db::Connection &connection, int itemId, const std::function<bool()> &agreeToRecycle);

// Sets one column of t_ICItem (a column the batch update offers) and the
// edit time, on every product or only on those of `itemIds`; a number
// column takes `value` as an exact decimal text; a price column refuses a
// negative one as the card does, naming `caption`. Returns the rows changed.
qint64 updateProductField(db::Connection &connection, const QString &column, const QVariant &value, bool number,
                          const std::optional<QList<int>> &itemIds, const QString &caption = {});

// Inserts `text` after character `position` (0: in front) of the code of
// every product whose code is that long, not below `fromCode`, and whose
// first (length of `toCode`) characters are not above `toCode`; categories
// keep their codes. Refused, before anything changes, when a new code is
// taken or no longer begins with its category's code. Both product rows
// change together. Returns the products changed.
int extendProductCodes(db::Connection &connection, int position, const QString &text, const QString &fromCode,
                       const QString &toCode);

// Puts recycled products back into use: both of their rows, together.
void restoreProducts(db::Connection &connection, const QList<int> &itemIds);
// Deletes for good those of the products that nothing uses (with colours,
// barcodes and pictures), in one transaction; returns how many went.
int purgeUnusedProducts(db::Connection &connection, const QList<int> &itemIds);

// The code a product gets under the category `groupCode` (id `groupId`):
// the category's code, ".", and the product's own last segment when no
// product has that code; else the number after the greatest code under the
// category (four digits at least), stepping on past taken codes.
QString codeUnderCategory(db::Connection &connection, const QString &productCode, const QString &groupCode,
                          int groupId);
// Files the products under the category with such codes, one after the
// other (each sees the codes given before it), all or none. Raises
// 0x800403E9 when the category is gone. Returns the new codes in order.
QStringList moveProducts(db::Connection &connection, const QList<int> &itemIds, int groupId);

// A category as the category window saves it.
struct CategoryEntry {
    int id = 0;            // 0 adds a category
    QString code, name;
    int sizeGroupId = 0;   // 0: none
};
// Saves a category in one transaction: its parent is the category its code
// names. Refuses (0x800403E9, the window's texts) a code taken under that
// parent, a parent that is missing, a name taken under that parent and a
// changed code that falls under the category's own branch. A changed code
// carries over to every product and category below it, all of which get a
// new edit time. Returns the category's id and sets `parentId`.
int saveCategory(db::Connection &connection, const CategoryEntry &entry, int &parentId);
// The code proposed for the next category under `parentId` (0 the top):
// the one after the greatest code there, stepping past taken codes.
QString proposeCategoryCode(db::Connection &connection, int parentId);
// `code`, or the first code after it that no category or product has.
QString freeCategoryCode(db::Connection &connection, QString code);

}  // namespace zq::products
