/*
 * Gives the stock windows plain functions in place of calls on a module object. Each wrapper
 * passes its arguments on to the module that stockModule() returns, so connection, user and
 * settings are shared by all windows of the library. The wrappers keep no state of their own. The
 * connection string and user set here are therefore what later calls through stockModule() work
 * with.
 */
#pragma once
// The stock report library's module: the shared report module with the
// stock library's options (page setup under right 715), and its routines
// under the names the stock windows call them by.

#include "reportframe/module.h"

namespace zq::stockreport::Internal {

// Returns a reference to the shared object; a copy would not see later changes.
reportframe::ReportModule &stockModule();

using reportframe::dateOfText;
using reportframe::shortDate;

inline QString GetConnString() { return stockModule().GetConnString(); }
inline void SetConnString(const QString &value) { stockModule().SetConnString(value); }
inline int GetUserID() { return stockModule().GetUserID(); }
inline void SetUserID(int value) { stockModule().SetUserID(value); }
inline QString GetUserName() { return stockModule().GetUserName(); }
inline void SetUserName(const QString &value) { stockModule().SetUserName(value); }
inline int GetCurYear() { return stockModule().GetCurYear(); }
inline int GetCurPeriod() { return stockModule().GetCurPeriod(); }
inline int GetCostStyle() { return stockModule().GetCostStyle(); }
inline QString GetUserStockName() { return stockModule().GetUserStockName(); }
// Callers that leave out raise pass true.
inline bool CheckRight(const QString &code, bool raise = true) { return stockModule().CheckRight(code, raise); }
inline bool CanSeePurPrice() { return stockModule().CanSeePurPrice(); }
inline void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool doUpdate = false)
{
    stockModule().SaveGridWidths(grid, formatKey, doUpdate);
}
// With onlyFont true the call asks for the font alone, as the stock analysis does for columns that
// vary with its data.
inline void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey, bool onlyFont)
{
    stockModule().SetGridFormat(grid, formatKey, onlyFont);
}
inline void ExportGrid(ui::FlexGrid *grid, const QString &title) { stockModule().ExportGrid(grid, title); }
inline int GetSizeColWidth() { return stockModule().GetSizeColWidth(); }
inline QStringList storeChoices(const QString &allStores) { return stockModule().storeChoices(allStores); }
inline QVariant storeFilter(const QString &name, const QString &allStores)
{
    return stockModule().storeFilter(name, allStores);
}
// dflt is for a setting that has not been stored. Dialogs with a section of their own must name it
// here and in keepCriteria alike, or they will not find what they stored.
inline QString criteriaSetting(const QString &dialog, const char *suffix, const QString &dflt = QString(),
                               const QString &section = QStringLiteral("DefaultValue"))
{
    return stockModule().criteriaSetting(dialog, suffix, dflt, section);
}
// The value is kept as text, so numbers and dates are converted by the caller, both here and when
// read back.
inline void keepCriteria(const QString &dialog, const char *suffix, const QString &value,
                         const QString &section = QStringLiteral("DefaultValue"))
{
    stockModule().keepCriteria(dialog, suffix, value, section);
}
// Forgets the cached cost style (a test's fresh start).
inline void resetModule() { stockModule().reset(); }

}  // namespace zq::stockreport::Internal
