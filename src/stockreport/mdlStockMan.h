#pragma once
// The stock report library's module: the login values the host hands over,
// and the small routines every report window and the query class share.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zq::ui { class FlexGrid; }

namespace zq::stockreport::Internal {

QString GetConnString();
void SetConnString(const QString &value);
int GetUserID();
void SetUserID(int value);
QString GetUserName();
void SetUserName(const QString &value);

int GetCurYear();
int GetCurPeriod();
// 1 purchase price, 2 average cost; read once.
int GetCostStyle();
// The store the user is bound to; empty when none.
QString GetUserStockName();

// A lock on the way is tried again a few times; a refusal raises
// "对不起,您没有权限！" when `raise`.
bool CheckRight(const QString &code, bool raise = true);
bool CanSeePurPrice();

void ShowPageSet(ui::FlexGrid *grid, int cols, const QString &formatKey, const QString &title, bool onlyFont);
void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool doUpdate = false);
void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey, bool onlyFont);
void ExportGrid(ui::FlexGrid *grid, const QString &title);
// Width of one size column in twips.
int GetSizeColWidth();

// The stores a criteria dialog offers: the user's own store alone when he
// is bound to one, else `allStores` and every store by number.
QStringList storeChoices(const QString &allStores);
// The store a query reads: the user's own when he is bound to one, null
// for `allStores` (or empty), else the store of that name (-1: none).
QVariant storeFilter(const QString &name, const QString &allStores);

// What a criteria dialog remembers of its last choices: application
// "ZqSyJxc", section "DefaultValue", key the dialog's name, "." and a suffix.
QString criteriaSetting(const QString &dialog, const char *suffix, const QString &dflt = QString(),
                        const QString &section = QStringLiteral("DefaultValue"));
void keepCriteria(const QString &dialog, const char *suffix, const QString &value,
                  const QString &section = QStringLiteral("DefaultValue"));
// Dates as the reports show and remember them.
QString shortDate(const QDate &date);
QDate dateOfText(const QString &text);

// Forgets the cached cost style and components (a test's fresh start).
void resetModule();

}  // namespace zq::stockreport::Internal
