/*
 * Makes the archive widgets available by name and gives look-up boxes a way to turn typed text
 * into a record. The registry receives one factory per name, so no widget is built during
 * registration. The finder is independent of those widgets: it picks a column, cleans the key and
 * runs one query on the connection string it is given.
 */
#include "archive/browsercomponents.h"

#include "archive/atvitem.h"
#include "archive/editcode.h"
#include "archive/searchitem.h"
#include "archive/viewitem.h"
#include "com/registry.h"
#include "db/recordset.h"
#include "ui/supertextbox.h"

namespace zq::archive {

namespace {

// The record of a class known by its id, name or code: a detail record in
// use; the lowest code wins when a name repeats.
std::optional<ui::ItemRecord> findItem(const QString &connString, int itemClassID, ui::ItemKey by, const QVariant &key)
{
    // Without a connection string the answer is "not found", and no query is tried.
    if (connString.isEmpty()) return std::nullopt;
    QString column;
    QVariant value = key;
    switch (by) {
    case ui::ItemKey::Id:
        column = QStringLiteral("FItemID");
        value = key.toInt();
        break;
    case ui::ItemKey::Name:
        column = QStringLiteral("FName");
        value = key.toString().trimmed();
        break;
    case ui::ItemKey::Number:
        column = QStringLiteral("FNumber");
        value = key.toString().trimmed();
        break;
    }
    // Blank text ends here, but an id does not: a key that is not a number becomes 0 and is
    // searched for as 0.
    if (by != ui::ItemKey::Id && value.toString().isEmpty()) return std::nullopt;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FItemID, FNumber, FName from t_Item where FItemClassID = ? and %1 = ? and "
                           "FDetail = 1 and coalesce(FDeleted, 0) = 0 order by FNumber collate \"C\" limit 1")
                .arg(column),
            connString, {itemClassID, value});
    if (rs.Eof()) return std::nullopt;
    return ui::ItemRecord{rs["FItemID"].toInt(), rs["FNumber"].toString(), rs["FName"].toString()};
}

}  // namespace

void registerBrowserComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("XqdItemGy.ViewItem"), [] { return new ViewItem(); });
    registry.add(QStringLiteral("XqdItemGy.SearchItem"), [] { return new SearchItem(); });
    registry.add(QStringLiteral("XqdItemGroup.atvItem"), [] { return new atvItem(); });
    registry.add(QStringLiteral("ZqItem_Code.EditCode"), [] { return new EditCode(); });
    ui::SuperTextbox::setDefaultItemFinder(&findItem);
}

}  // namespace zq::archive
