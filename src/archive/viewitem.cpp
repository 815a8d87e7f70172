/*
 * Prepares the library and the browser state for one opening of the archive browser, shows the
 * window, and reports the pick afterwards. ShowItem keeps one FrmView per object and reuses it
 * while the class stays the same. The result accessors and the two pick signals read BrowserState,
 * so they give the latest pick rather than one belonging to this object. GetDetail takes another
 * path, straight through ItemData without a window.
 */
#include "archive/viewitem.h"

#include "archive/FrmView.h"
#include "archive/browserstate.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "db/recordset.h"

#include <optional>

namespace zq::archive {

ViewItem::ViewItem(QObject *parent) : ViewItem(commonLibrary(), QStringLiteral("XqdItemGy.frmItem"), parent) {}

ViewItem::ViewItem(Library &library, const QString &cardProgId, QObject *parent)
    : ViewItemBase(library, parent), m_cardProgId(cardProgId)
{
}

// Defined here because the header only declares FrmView, and the unique_ptr needs the complete
// type to delete it.
ViewItem::~ViewItem() = default;

void ViewItem::ShowItem(int ingItemClassID, const QString &strRemoteCnStr, const QVariant &, const QVariant &blnDupSelect,
                        const QVariant &blnViewStatus, const QVariant &objItem, int UserID, bool AskInputQty,
                        const QString &SearchValue, bool IkpoSoft)
{
    Library &lib = m_lib;
    BrowserState &st = browserState();
    // A pick is a nested use: once its window closes, the library is back
    // as its caller had it. A browsing window keeps the state it is given.
    const bool browsing = blnViewStatus.isValid() && !blnViewStatus.isNull() && blnViewStatus.toBool();
    std::optional<KeepLibraryState> keep;
    // Has to precede the first change to the library below, or the changed values would be the
    // ones kept. A browsing call returns while its window is still open, so restoring at that
    // point would take the state away from it.
    if (!browsing) keep.emplace(lib);
    lib.SetCurTableName(QString());
    lib.garment = IkpoSoft;
    // Asking for class 4 twice reuses the window; asking for class 5 next hides it and replaces it
    // with a new one.
    if (!m_window || ingItemClassID != m_windowClass) {
        if (m_window) m_window->hide();
        m_window = std::make_unique<FrmView>(m_lib, m_cardProgId);
        m_windowClass = ingItemClassID;
    }
    lib.numberPrefix = SearchValue;
    lib.itemClassId = ingItemClassID;
    lib.userId = UserID;
    lib.connString = strRemoteCnStr;
    // A status left out means picking, the same reading as `browsing` above; the two must agree,
    // or the library would be restored under an open browsing window.
    if (!blnViewStatus.isValid() || blnViewStatus.isNull()) {
        st.viewStatus = 0;
        m_window->setViewStatus(false);
    } else {
        st.viewStatus = blnViewStatus.toBool() ? 1 : 0;
        m_window->setViewStatus(blnViewStatus.toBool());
    }
    // Left out, this argument counts as true, unlike the view status.
    m_window->setDupSelect(blnDupSelect.isValid() && !blnDupSelect.isNull() ? blnDupSelect.toBool() : true);
    m_window->setMuliSelect(m_muliSelect);
    // An object that is not a ViewItem is passed over without an error, where SearchItem::DoSearch
    // raises a type mismatch.
    if (auto *caller = qobject_cast<ViewItem *>(objItem.value<QObject *>())) m_window->setRefItem(caller);
    st.askQty = AskInputQty;
    // Cleared before the window opens, so Isok cannot report an earlier pick when this one is
    // cancelled.
    st.pickOk = false;
    if (st.viewStatus != 0) {
        m_window->setModal(false);
        m_window->show();
        // A reused window may already be open behind others; raising it brings it to the front.
        m_window->raise();
    } else {
        m_window->exec();
    }
}

void ViewItem::setSoftType(const QString &type) { browserState().softType = type; }
QString ViewItem::softType() const { return browserState().softType; }

void ViewItem::setUserField(const QVariant &value)
{
    browserState().userField = value;
    // The flag tells a value that was set, even an invalid variant, from one never set.
    browserState().userFieldSet = true;
}
QVariant ViewItem::userField() const { return browserState().userField; }

void ViewItem::setUserFieldValue(const QVariant &value) { m_lib.category = value; }
QVariant ViewItem::userFieldValue() const { return m_lib.category; }

void ViewItem::setUserButtonCaption(const QVariant &value) { browserState().userButtonCaption = value; }
QVariant ViewItem::userButtonCaption() const { return browserState().userButtonCaption; }

// Reads the codes of the last pick, not what setMuliSelect stored; that value goes to the window
// at the next ShowItem.
QVariant ViewItem::MuliSelect() const { return browserState().pickedCodes; }
QString ViewItemBase::ItemNumber() const { return browserState().pickNumber; }
QString ViewItemBase::ItemName() const { return browserState().pickName; }
int ViewItemBase::ItemID() const { return browserState().pickId; }
bool ViewItemBase::Isok() const { return browserState().pickOk; }

void ViewItem::DoMuliSelectItem()
{
    // UnloadForm is always false here; SearchItem takes it from a setting instead.
    emit MuliSelectItem(browserState().pickedCodes, browserState().pickedQtys, false);
}

void ViewItemBase::DoSelectItem() { emit SelectItem(browserState().pickNumber); }

std::shared_ptr<db::Recordset> ViewItemBase::GetDetail(int lngClassID, bool bContailGroup, const QString &cConStr,
                                                   const Condition &cFilter)
{
    Library &lib = m_lib;
    // ItemData is given only the library, so the connection string has to be in place before it is
    // asked for the list.
    lib.connString = cConStr;
    ItemData data(lib);
    return data.GetItemDetail(lngClassID, bContailGroup, cFilter);
}

}  // namespace zq::archive
