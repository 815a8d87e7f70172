/*
 * Holds the account, user and class that the archive windows share, and offers the services that
 * depend on them: rights, ids, grid formats, number text and window settings. Callers write the
 * public members directly and later calls read whatever stands there, so a nested window can
 * change them under an open one. KeepLibraryState guards against that by copying the state when
 * built and putting it back when destroyed. Database steps go through retryOnLock where a lock may
 * pass, and their errors leave with the build's own number.
 */
#include "archive/library.h"

#include "archive/browserstate.h"
#include "com/registry.h"
#include "common/context.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"
#include "vb/vb.h"

#include <QGuiApplication>
#include <QWidget>
#include <QInputMethod>

#include <algorithm>

namespace zq::archive {

Library::Library(Options options) : m_options(std::move(options)) {}
Library::~Library() = default;

// The values are matched to State by position, so their order must follow its declaration; two
// strings or two flags swapped would still compile.
Library::State Library::state() const
{
    return {connString, numberPrefix, m_curTableName, userId, itemClassId, shopNumberLength,
            garment, purchasePriceVisible, shopNumberOn, category};
}

// A member added to State must be added here and in state() as well, or a nested use would leave
// its value behind.
void Library::setState(const State &s)
{
    connString = s.connString;
    numberPrefix = s.numberPrefix;
    m_curTableName = s.curTableName;
    userId = s.userId;
    itemClassId = s.itemClassId;
    shopNumberLength = s.shopNumberLength;
    garment = s.garment;
    purchasePriceVisible = s.purchasePriceVisible;
    shopNumberOn = s.shopNumberOn;
    category = s.category;
}

// How the browser was opened; the pick results are the nested use's answer.
struct KeepLibraryState::Opening {
    int viewStatus = 0;
    bool askQty = false, priceStyleEdit = false, userFieldSet = false;
    QString softType;
    QVariant userField, userButtonCaption;
};

// Build the keeper before the nested use writes anything, since the snapshot is taken here. When
// `library` is the common one, both copies are equal.
KeepLibraryState::KeepLibraryState(Library &library)
    : m_lib(library), m_own(library.state()), m_common(commonLibrary().state()), m_opening(std::make_unique<Opening>())
{
    const BrowserState &b = browserState();
    *m_opening = {b.viewStatus, b.askQty, b.priceStyleEdit, b.userFieldSet, b.softType, b.userField,
                  b.userButtonCaption};
}

// Restores the library, the common build and the seven opening values; other browser fields are
// not touched, which is how the latest pick survives.
KeepLibraryState::~KeepLibraryState()
{
    commonLibrary().setState(m_common);
    m_lib.setState(m_own);
    BrowserState &b = browserState();
    b.viewStatus = m_opening->viewStatus;
    b.askQty = m_opening->askQty;
    b.priceStyleEdit = m_opening->priceStyleEdit;
    b.userFieldSet = m_opening->userFieldSet;
    b.softType = m_opening->softType;
    b.userField = m_opening->userField;
    b.userButtonCaption = m_opening->userButtonCaption;
}

bool Library::IsManager() const { return common::isManager(connString, userId); }

// Tests run from cheapest to dearest: a missing user is refused without a database read if the
// build says so, a manager passes without a grant, and the grant row is looked up last.
bool Library::CheckRight(const QString &code, bool raise) const
{
    if (m_options.refuseWithoutUser && userId == 0) {
        if (raise) zq::raise(m_options.noGrantText(), m_options.refusalNumber);
        return false;
    }
    if (IsManager()) return true;
    bool granted = false;
    try {
        // Asked not to raise, so a refusal comes back as false and is raised below with this
        // build's number and the name of the right.
        retryOnLock([&] { granted = common::CheckRight(connString, userId, code, false); });
    } catch (const Error &e) {
        // Only the number changes; kind and SQL state are kept so that callers can still tell what
        // failed.
        throw Error(m_options.dataError, e.description(), e.kind(), e.sqlState());
    }
    // A refusal names the right that is missing.
    if (!granted && raise)
        zq::raise(QString::fromUtf8(common::kNamedNoRight).arg(common::rightCaption(connString, code)),
                  m_options.refusalNumber);
    return granted;
}

int Library::GetNewItemID(db::Connection &connection)
{
    auto rs = connection.OpenRecordset(QStringLiteral("select zq_NewItemID() as FItemID"));
    return rs->Fields(QStringLiteral("FItemID")).toInt();
}

QString Library::GetClassTableName(int itemClassId) const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FTableName from t_ItemClass where FItemClassID = ?"), connString, {itemClassId});
    return rs.Eof() ? QString() : rs["FTableName"].toString();
}

void Library::TurnOffIme()
{
    // The platform has no keyboard layouts to switch; closing the input
    // method's composition and panel gives plain keys back to the grid.
    if (auto *im = QGuiApplication::inputMethod()) {
        im->reset();
        im->hide();
    }
}

// "KMR" is the name of the setting as well as the value it must hold; the comparison is
// case-sensitive.
bool Library::isKmrAccount()
{
    return settings::GetSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"), QStringLiteral("KMR")) ==
           QLatin1String("KMR");
}

void Library::dropComponents()
{
    m_formatGrid.reset();
    m_pageSet.reset();
}

// Created at first use and then kept. The pointer is borrowed and dies with dropComponents(), so
// fetch it again for each call.
QObject *Library::formatGrid()
{
    if (!m_formatGrid) m_formatGrid = com::createObject(QStringLiteral("XqdFmtGrid.FormatGrid"));
    return m_formatGrid.get();
}

void Library::SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update)
{
    // The component is called by name, so the order of this list is its signature. The cast makes
    // the variant hold a plain QObject pointer instead of a FlexGrid one.
    QVariantList args{QVariant::fromValue(static_cast<QObject *>(grid)), connString, formatKey, update};
    com::call(formatGrid(), QStringLiteral("WriteWidth"), args);
}

void Library::SetGridFormat(ui::FlexGrid *grid, const QString &formatKey)
{
    QVariantList args{QVariant::fromValue(static_cast<QObject *>(grid)), connString, formatKey};
    com::call(formatGrid(), QStringLiteral("SetFormatWithoutHeader"), args);
}

void Library::ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout)
{
    if (!m_pageSet) m_pageSet = com::createObject(QStringLiteral("XqdPageset.PageSet"));
    // Unlike the grid-format calls, this one takes the connection first and the grid last.
    QVariantList args{connString, formatKey, colCount, QVariant::fromValue(static_cast<QObject *>(grid))};
    com::call(m_pageSet.get(), QStringLiteral("ShowPageSet"), args);
    // Applies the format to the grid again once page setup returns, unless the caller wants its
    // present layout kept.
    if (!keepPageLayout) SetGridFormat(grid, formatKey);
}

// Works on the rounded value throughout: 0.00004 rounds to 0 and gives empty text, 1234.5 gives
// "1,234.50" and 0.125 gives "0.125".
QString Library::FormatNumberText(double value)
{
    const double rounded = vb::Round(value, 4);
    if (rounded == 0) return {};
    // With exactly four decimals the loop can count from the end: "1.2500" drops two zeros and
    // stops at 2.
    const QString plain = QString::number(rounded, 'f', 4);
    // Decimals of the shortest form: the fixed form without trailing zeros.
    int decimals = 4;
    while (decimals > 0 && plain.at(plain.size() - (5 - decimals)) == QLatin1Char('0')) --decimals;
    // Whole numbers come down to 0 decimals and are lifted to 2, so 12 shows as "12.00".
    decimals = std::clamp(decimals, 2, 4);
    return vb::Format(rounded, QStringLiteral("#,0.") + QString(decimals, QLatin1Char('0')));
}

// `step` may run more than once after a lock, so it must start afresh each time and not build on
// what a failed run left in captured variables. Exceptions other than Error pass through
// unchanged.
void Library::guarded(const std::function<void()> &step, qint64 number) const
{
    const qint64 n = number ? number : m_options.dataError;
    try {
        retryOnLock(step);
    } catch (const Error &e) {
        throw Error(n, e.description(), e.kind(), e.sqlState());
    }
}

// Built on the first call, so other static objects can use it whatever their order of
// construction.
Library &commonLibrary()
{
    static Library library;
    return library;
}

// User and edition are read at this moment; after the library changes, the boxes must be bound
// again.
void bindLookupBoxes(const Library &library, int itemClassId, std::initializer_list<ui::SuperTextbox *> boxes)
{
    for (ui::SuperTextbox *box : boxes) {
        box->setItemClassID(itemClassId);
        box->setUserID(library.userId);
        box->setIkpoSoft(library.garment ? QStringLiteral("ikpo") : QString());
    }
}

namespace {

// Settings are kept under the build's own application name, so builds with different names do not
// share looks or window places.
QString lookSetting(const Library &library, const QString &key, const QString &dflt)
{
    return settings::GetSetting(library.options().settingsApp, QStringLiteral("DefaultValue"), key, dflt);
}

}  // namespace

ListLook listLook(const Library &library, const QFont &base)
{
    ListLook look{base, 280};
    const QString font = lookSetting(library, QStringLiteral("ItemView.Font"), QStringLiteral("宋体,10"));
    if (!font.isEmpty()) {
        // "宋体,10" gives the family and 10 points. With no comma, or a size that is no positive
        // number, the base size stays.
        const QStringList parts = font.split(QLatin1Char(','));
        look.font.setFamily(parts.value(0));
        const double size = parts.value(1).toDouble();
        if (size > 0) look.font.setPointSizeF(size);
    }
    // Val takes the leading number of the text, and halves round away from zero: "280.5" gives
    // 281.
    look.rowHeight = int(vb::roundHalfAway(vb::Val(lookSetting(library, QStringLiteral("ItemView.RowHeight"),
                                                                QStringLiteral("280"))),
                                           0));
    return look;
}

void restoreWindowPlace(const Library &library, QWidget *window, const QString &prefix)
{
    // Text that is no number reads as 0, which puts the window at the edge for a place and becomes
    // 1000 for a width or height.
    auto read = [&](const char *key, int own) {
        return lookSetting(library, prefix + QLatin1Char('.') + QLatin1String(key), QString::number(own)).toInt();
    };
    const int left = read("WinLeft", window->x());
    const int top = read("WinTop", window->y());
    int w = read("WinWidth", window->width());
    int h = read("WinHeight", window->height());
    if (w < 100) w = 1000;
    if (h < 100) h = 1000;
    // The saved place is the frame's (x(), y()): moved there, not set as
    // the client area, or the window climbs by its title bar each time.
    window->resize(w, h);
    window->move(left, top);
}

void saveWindowPlace(const Library &library, const QWidget *window, const QString &prefix)
{
    auto save = [&](const char *key, int value) {
        settings::SaveSetting(library.options().settingsApp, QStringLiteral("DefaultValue"),
                              prefix + QLatin1Char('.') + QLatin1String(key), QString::number(value));
    };
    // width() and height() measure the client area, as resize() expects, while x() and y() are the
    // frame's, as move() expects; keep the pairs matched or the window drifts on each reopening.
    save("WinWidth", window->width());
    save("WinHeight", window->height());
    save("WinLeft", qMax(0, window->x()));
    save("WinTop", qMax(0, window->y()));
}

}  // namespace zq::archive
