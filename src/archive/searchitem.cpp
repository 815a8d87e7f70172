/*
 * Runs the item picker for a bill form and hands the outcome back. DoSearch spreads its arguments
 * over the library, BrowserState and PickerState, then runs the window until it closes. The window
 * lives only as long as that call, so the accessors at the end read the two shared states, not the
 * object. SupplierID and TranType have to be set before DoSearch, which leaves them as they are.
 */
#include "archive/searchitem.h"

#include "archive/browserstate.h"
#include "archive/frmSearchItem.h"
#include "archive/library.h"
#include "core/error.h"
#include "settings/settings.h"

namespace zq::archive {

PickerState &pickerState()
{
    // Built on the first call and handed out by reference, so a write through one SearchItem is
    // seen by the others.
    static PickerState state;
    return state;
}

SearchItem::SearchItem(QObject *parent) : SearchItem(commonLibrary(), parent) {}

SearchItem::SearchItem(Library &library, QObject *parent) : QObject(parent), m_lib(library) {}

SearchItem::~SearchItem() = default;

namespace {

// Tells an argument that was passed from one left out; a null variant counts as left out, so
// callers may pass either form.
bool given(const QVariant &v) { return v.isValid() && !v.isNull(); }

}  // namespace

void SearchItem::DoSearch(const QString &PromptString, int itemClassID)
{
    // objItem is a non-const reference and needs a real variable; an invalid variant reads as "no
    // caller".
    QVariant none;
    DoSearch(PromptString, itemClassID, none);
}

void SearchItem::DoSearch(const QString &PromptString, int itemClassID, QVariant &objItem, const QVariant &strName,
                          const QVariant &New_UserID, const QVariant &IsQt, const QVariant &IkpoSoft,
                          const QVariant &StockName)
{
    BrowserState &st = browserState();
    PickerState &ps = pickerState();
    // Cleared before anything can fail, so Isok stays false after a type mismatch or a window
    // closed without a pick.
    st.pickOk = false;
    ps.isQt = given(IsQt) && IsQt.toBool();
    m_lib.garment = given(IkpoSoft) && IkpoSoft.toBool();

    frmSearchItem window(m_lib);
    window.setSingleSelect(m_singleSelect);
    m_lib.userId = given(New_UserID) ? New_UserID.toInt() : 0;
    m_lib.connString = PromptString;

    // Purchase prices follow the caller's user, never what was set before.
    if (m_lib.userId == 0) {
        // User 0 is also what a missing New_UserID becomes, so such a caller sees no purchase
        // prices, even after setGrantViewPurPrice(true).
        ps.purchasePriceRight = false;
    } else {
        ps.purchasePriceRight =
            m_lib.CheckRight(Library::isKmrAccount() ? QStringLiteral("802") : QStringLiteral("702"), false);
    }

    // The caller's own SearchItem, or nothing; anything else opens no window.
    SearchItem *caller = nullptr;
    // A SearchItem is taken as the caller and a null object pointer counts as none. Another kind
    // of object, or a value such as a number that is no object at all, raises the mismatch before
    // init.
    if (given(objItem)) {
        QObject *obj = objItem.canConvert<QObject *>() ? objItem.value<QObject *>() : nullptr;
        caller = qobject_cast<SearchItem *>(obj);
        if (!caller && (obj || !objItem.canConvert<QObject *>()))
            throw Error(err::TypeMismatch, QStringLiteral("类型不匹配"));
    }

    window.init(PromptString, itemClassID, caller, given(strName) ? strName.toString() : QString(),
                given(StockName) ? StockName.toString() : QString());
    window.exec();
}

void SearchItem::DoMuliSelectItem()
{
    // A setting never saved reads as "0" and so gives unload = true; a stored value other than "0"
    // gives false.
    const bool unload = settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"),
                                             QStringLiteral("SearchItem.UnClose"),
                                             QStringLiteral("0")) == QLatin1String("0");
    emit MuliSelectItem(browserState().pickedCodes, browserState().pickedQtys, unload);
}

int SearchItem::SupplierID() const { return pickerState().supplierId; }
void SearchItem::setSupplierID(int id) { pickerState().supplierId = id; }
QStringList SearchItem::SelectItem_Number() const { return browserState().pickedCodes; }
QList<Currency> SearchItem::SelectItem_Qty() const { return browserState().pickedQtys; }
bool SearchItem::Isok() const { return browserState().pickOk; }
QString SearchItem::ItemNumber() const { return browserState().pickNumber; }
QString SearchItem::ItemName() const { return browserState().pickName; }
int SearchItem::ItemID() const { return browserState().pickId; }
Currency SearchItem::SelectPrice() const { return pickerState().selectPrice; }
int SearchItem::TranType() const { return pickerState().tranType; }
void SearchItem::setTranType(int type) { pickerState().tranType = type; }
bool SearchItem::GrantViewPurPrice() const { return pickerState().purchasePriceRight; }
void SearchItem::setGrantViewPurPrice(bool on) { pickerState().purchasePriceRight = on; }

}  // namespace zq::archive
