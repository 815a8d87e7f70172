#pragma once
// The state of one build of the archive library and the small services its
// windows and data objects share: the account and user of the current use,
// the class being worked on, the rights check, new record ids, the calls to
// the grid-format and page-setup components and number display.
//
// Each build keeps one Library (the common build's is commonLibrary()); the
// entry members overwrite its values on every call, so the last caller
// decides them for every window of the build that is still open.

#include "archive/options.h"

#include <QFont>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;

namespace zq::db { class Connection; }
namespace zq::ui {
class FlexGrid;
class SuperTextbox;
}  // namespace zq::ui

namespace zq::archive {

class Library {
public:
    explicit Library(Options options = commonOptions());
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    const Options &options() const { return m_options; }

    // ---- state ----
    QString connString;         // the account set
    int userId = 0;
    QString userName;           // as the caller gave it; nothing reads it
    int itemClassId = 0;        // the class being browsed or edited
    bool garment = false;       // garment edition: size groups, no name checks
    QString numberPrefix;       // serves the next list query once
    bool purchasePriceVisible = false;
    bool shopNumberOn = false;  // make an in-store number for new products
    int shopNumberLength = 0;
    QVariant category;          // written into FCateGory of new records when set

    QString GetCurTableName() const { return m_curTableName; }
    void SetCurTableName(const QString &name) { m_curTableName = name; }

    // All of the state above, taken and put back as one.
    struct State {
        QString connString, numberPrefix, curTableName;
        int userId = 0, itemClassId = 0, shopNumberLength = 0;
        bool garment = false, purchasePriceVisible = false, shopNumberOn = false;
        QVariant category;
    };
    State state() const;
    void setState(const State &state);

    // ---- services ----
    // Read afresh on every call; no user row is not a manager.
    bool IsManager() const;
    // A manager passes; anyone else needs a grant row holding "1". A refusal
    // raises "没有“<right>”的权限！" (the build's refusal number) when
    // `raise`, else returns false.
    bool CheckRight(const QString &code, bool raise = true) const;
    // A new id for a t_Item row, on the caller's connection and inside its
    // transaction: a rolled-back save leaves the counter as it was.
    static int GetNewItemID(db::Connection &connection);
    // FTableName of the class, empty when the class is missing.
    QString GetClassTableName(int itemClassId) const;
    // The input method goes back to plain keys while a grid cell is edited.
    static void TurnOffIme();
    // "KMR" accounts have code and department limits and no FInputer.
    static bool isKmrAccount();

    // Forgets the grid-format and page-setup objects so the next call
    // creates them afresh, from what the registry holds then.
    void dropComponents();

    void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update = false);
    void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey);
    void ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout = false);

    // The number rounded to 4 places (halves to even) with 2 to 4 decimals
    // and thousands separators; empty for zero.
    static QString FormatNumberText(double value);

    // Runs a data step by the library's convention: a lock is retried a few
    // times, any other failure is raised with `number` (the build's data
    // error unless given) and its description.
    void guarded(const std::function<void()> &step, qint64 number = 0) const;

private:
    Options m_options;
    QString m_curTableName;
    std::unique_ptr<QObject> m_formatGrid;
    std::unique_ptr<QObject> m_pageSet;
    QObject *formatGrid();
};

// The common build's library (XQDItemGy).
Library &commonLibrary();

// Keeps a library's whole state across a nested use, with the common
// build's (which the pickers serve) and the way the browser was opened: a
// picker or another window opened from inside overwrites them, and the
// keeper puts them back when it goes, so the window underneath goes on with
// its own class, user and limits. The latest pick stays readable.
class KeepLibraryState {
public:
    explicit KeepLibraryState(Library &library);
    ~KeepLibraryState();
    KeepLibraryState(const KeepLibraryState &) = delete;
    KeepLibraryState &operator=(const KeepLibraryState &) = delete;

private:
    struct Opening;
    Library &m_lib;
    Library::State m_own, m_common;
    std::unique_ptr<Opening> m_opening;
};

// The font and row height (twips) of the archive lists, from the user's
// settings ("宋体,10" and 280 when missing); an empty font text keeps `base`.
struct ListLook {
    QFont font;
    int rowHeight = 280;
};
ListLook listLook(const Library &library, const QFont &base);

// A window's place and size under `prefix` ("ItemView", "SearchItem"): read
// with the window's own as defaults (a width or height under 100 becomes
// 1000), written with a negative left or top as 0.
void restoreWindowPlace(const Library &library, QWidget *window, const QString &prefix);
void saveWindowPlace(const Library &library, const QWidget *window, const QString &prefix);

// Points look-up boxes at one archive class for the library's user and build.
void bindLookupBoxes(const Library &library, int itemClassId, std::initializer_list<ui::SuperTextbox *> boxes);

}  // namespace zq::archive
