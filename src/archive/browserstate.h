#pragma once
// What the browser, the picker entry and the item picker share for the life
// of the process beside the library's own state: how the last caller opened
// the browser and the result of the latest pick in any of its windows.

#include "core/currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zq::archive {

struct BrowserState {
    int viewStatus = 0;            // not 0: browse (modeless)
    bool askQty = false;           // the caller wants quantities with a multiple pick
    bool priceStyleEdit = false;   // the user may edit the prices of price styles

    // The latest pick.
    QString pickNumber;
    QString pickName;
    int pickId = 0;
    bool pickOk = false;

    // The latest multiple pick: codes and quantities side by side.
    QStringList pickedCodes;
    QList<Currency> pickedQtys;

    // Kept for callers that set them; nothing in the library reads them.
    QString softType;
    QVariant userField;
    bool userFieldSet = false;
    QVariant userButtonCaption;
};

BrowserState &browserState();

}  // namespace zq::archive
