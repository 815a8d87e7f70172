#pragma once
// The counter's module state, shared by every window of the library: the
// login values the entry class copies in, the server date and open period
// the sale screen reads at start, and the small routines every window uses.

#include "core/currency.h"
#include "core/decimal6.h"

#include <QDate>
#include <QString>

namespace zq::ui { class FlexGrid; }

namespace zq::pos {

struct ModuleState {
    int userId = 0;
    QString userName;
    QString cnStr;
    QString className;          // the work shift
    QString acctName;           // the account set's name, for the status bar
    QDate serverDate;
    int curYear = 0, curPeriod = 0;
    int amountDecimalBit = 0;
};

ModuleState &module();

int GetUserID();
void SetUserID(int userId);
QString GetUserName();
void SetUserName(const QString &name);
QString GetConnString();
void SetConnString(const QString &cn);

// Text of an amount: rounded half away from zero to `roundDigits` (below 0:
// not rounded), written with `formatDigits` decimals, no separators. Zero is
// "" when `roundDigits` is -1, else a bare "0".
QString RoundFormat(const Currency &value, int formatDigits, int roundDigits);

// The counter's rights check: a manager passes; anyone else needs the grant
// row holding "1". Refused, naming the right: 0x800403E9 "没有“…”的权限！"
// when `raiseErr`, else false.
bool CheckRight(const QString &rightId, bool raiseErr = true);

// Stored column layouts of the counter's grids.
void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool doUpdate = false);

// A number typed into a box: its leading number (blanks passed over, a sign,
// digits and one point), 0 when nothing is readable.
Currency leadingNumber(const QString &text);
// The same to six decimals, for rates.
Decimal6 leadingDecimal6(const QString &text);
// Money as plain text: the shortest exact form ("12.5", "90", "-3").
QString plainNumber(const Currency &value);

// The folder the drawer program open.com is looked for in: the program's
// own folder unless set otherwise (tests point it at a scratch folder).
QString componentDir();
void setComponentDir(const QString &dir);
// Starts open.com from componentDir() without waiting for it; false when
// the file is not there. A start that fails raises zq::Error.
bool startDrawerProgram();

}  // namespace zq::pos
