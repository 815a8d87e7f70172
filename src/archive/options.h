#pragma once
// What differs between the builds of the archive library that share this
// data layer: the numbering of new codes, the refusal texts of a rights
// check, the error numbers the data members raise, what a save does with a
// taken code, a repeated name or a value that does not fit its field, the
// form of the record lists and the group path form.

#include "core/error.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zq::archive {

struct NumberingRules {
    QString firstTopCode = QStringLiteral("01");       // first code of a class
    QString firstChildSegment = QStringLiteral("0001"); // first child under a group: parent + "." + this
};

struct Options {
    NumberingRules numbering;

    // ---- rights ----
    // Refusal of CheckRight when the grant row holds "0".
    QString refusal = QStringLiteral("禁止操作！");
    // Refusal when there is no grant row (or no user); empty: `refusal`.
    QString refusalNoGrant;
    // No current user (id 0) is refused before anything is read, managers too.
    bool refuseWithoutUser = false;
    qint64 refusalNumber = err::DataLayer;

    // Failures of the data members; the record update has its own number.
    qint64 dataError = err::DataLayer;
    qint64 updateError = err::RecordUpdate;

    // ---- saving ----
    // A code that another node of the class holds: asked about through
    // AskDuplicate and made free by shifting the run after it (true), or
    // refused with `takenCodeOnAdd` / `takenCodeOnModify` (false).
    bool askToShiftTakenCode = true;
    // The same question when a change takes a code; otherwise the change is
    // refused with `takenCodeOnModify`.
    bool shiftTakenCodeOnModify = true;
    QString takenCodeOnAdd = QStringLiteral("代码重复！");
    QString takenCodeOnModify = QStringLiteral("代码“%1”重复,修改失败！");   // %1 the code
    // A change of a record that is no longer there fails with this text;
    // empty: it changes nothing and passes.
    QString goneOnModify;
    // Sizes: a record's parent is the group it is added under (its code is
    // no dotted path and may repeat from one group to the next), and a
    // group has a class-table row of its own too.
    QList<int> parentByGroupClasses = {15};
    QList<int> groupRowClasses = {15};
    // Classes whose new nodes may repeat a code (colours).
    QList<int> repeatableCodeClasses;
    // Repeated names are refused or asked about; otherwise accepted.
    bool checkNames = true;
    // Customers and products record who entered them (FInputer).
    bool recordInputer = true;
    // Product short codes run over name, model and short-code user fields;
    // otherwise every class takes them from the name alone.
    bool productShortCodeFromFields = true;
    // Text that is no date in a date field, or no number in a number field,
    // refuses the save naming the field; otherwise it is stored as NULL / 0.
    bool refuseBadValues = false;
    // The recycle-bin question names the table that uses the record.
    bool inUseQuestionNamesTable = true;

    // ---- lists ----
    // GetItemDetail lists groups when asked (t_Item left joined to the class
    // table), adds FGroupName, FGroupNumber, FGroupItemID and FDetail, and
    // orders groups first.
    bool listGroups = false;
    // The department limit of customer lists: the t_User column that holds
    // the visible departments, whether it applies to KMR accounts only, and
    // the right that lifts it (empty: none).
    QString deptLimitColumn = QStringLiteral("FDisViewDeptID");
    bool deptLimitKmrOnly = true;
    QString deptLimitLiftRight = QStringLiteral("DeptNOLimitOrgaItem");

    // Between a group's code and name in FGroup1..FGroup3.
    QString groupPathSeparator = QStringLiteral(" ");
    // The browser's close tool hides a window that has run a record command
    // (its caller may still want it) instead of closing it.
    bool exitHidesAfterCommand = true;

    // Per-user settings application of the archive lists.
    QString settingsApp = QStringLiteral("ZqSyJxc");

    // ---- browser and search ----
    struct Browser {
        // The tools on the browser's bar, in this order; the others stay
        // reachable by key only. Empty: every tool. The same for the items
        // of the list's context menu.
        QStringList tools;
        QStringList menuItems;
        // The right that printing the list needs; empty: none.
        QString printRight = QStringLiteral("801");
        // Export needs "B" + the listed class + this digit; 0: `printRight`.
        int exportRightDigit = 0;
        // Opening the recycle bin needs the class's modify right.
        bool dustbinNeedsRight = true;
        // Record commands need a user who came in through the archive
        // maintenance ("此处禁止执行该操作…"); otherwise CheckRight alone decides.
        bool commandsNeedUser = true;
        // A pick takes the one current row and closes the window; a
        // double-click on a caption row does nothing.
        bool singlePick = false;
        // A title band over the list counts its rows ("共N条记录") and the
        // caption names the class; otherwise the caption holds both.
        bool countLabel = false;
        // The current row is marked whether or not the list is being edited.
        bool alwaysMarkRow = false;
        // Zero prices show as empty cells.
        bool blankZeroPrices = true;
        // The search dialog: one field and one text, nothing remembered; every
        // field matches the short code too, and Enter on an empty text asks
        // before listing everything.
        bool plainSearch = false;
    };
    Browser browser;

    // ---- the record editor ----
    struct Editor {
        // A product's card has the product's parts: size group, unit grid,
        // barcodes, prices by formula, picture and their options.
        bool productParts = true;
        // A reference row offers the names of its class as a list and takes
        // a listed name only (another stays shown without an id); otherwise
        // a code or a name is looked up (none empties the row), and F7 or
        // the row's button opens the picker.
        bool refPickLists = false;
        // The holder's events carry the values stored (ids, list positions)
        // under the field names; otherwise the texts shown, a reference
        // under its field name without "ID".
        bool eventsCarryStoredValues = false;
        // A text that is no date is refused naming the field.
        bool dateRefusalNamesField = false;
        // A group's code keeps two characters of its last segment (01.0003
        // becomes 01.03 when the group tool is on).
        bool shortGroupCodes = true;
        // The window's size in twips and the caption of its options page.
        int width = 10020, height = 7710;
        QString optionsPage = QStringLiteral("选 项");
    };
    Editor editor;

    QString noGrantText() const { return refusalNoGrant.isEmpty() ? refusal : refusalNoGrant; }
};

// The common build (XQDItemGy).
inline Options commonOptions() { return Options{}; }

}  // namespace zq::archive
