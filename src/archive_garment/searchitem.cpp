/*
 * Runs the list picker modally on the garment library and reports its outcome from the shared
 * browser state. DoSearch returns once the window has closed. The getters read the live state, so
 * a later pick elsewhere in the process changes their answers.
 */
#include "archive_garment/searchitem.h"

#include "archive/browserstate.h"
#include "archive_garment/frmSearchItem.h"
#include "archive_garment/library.h"

namespace zq::garment {

SearchItem::SearchItem(QObject *parent) : QObject(parent) {}

void SearchItem::DoSearch(const QString &PromptString, int itemClassID, const QVariant &strName,
                          const QVariant &New_UserID)
{
    archive::Library &lib = garmentLibrary();
    lib.userId = New_UserID.isValid() && !New_UserID.isNull() ? New_UserID.toInt() : 0;
    // A window closed without a pick thus leaves Isok false; number and name may still be those of
    // an earlier pick.
    archive::browserState().pickOk = false;
    lib.connString = PromptString;
    frmSearchItem window(lib);
    window.init(itemClassID, strName.isValid() && !strName.isNull() ? strName.toString() : QString());
    window.exec();
}

bool SearchItem::Isok() const { return archive::browserState().pickOk; }
QString SearchItem::ItemNumber() const { return archive::browserState().pickNumber; }
QString SearchItem::ItemName() const { return archive::browserState().pickName; }

}  // namespace zq::garment
