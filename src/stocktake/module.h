#pragma once
// What every window and class of the stock-taking library shares: the
// login values the entry class was handed and the library's routines. The
// work keys, rights, grid formats, page setup and export are the shared
// ones of src/common; this library passes its refusal text.

#include "db/recordset.h"

#include <QString>
#include <QStringList>

namespace zq::ui { class FlexGrid; }
namespace zq::reportframe { class ReportModule; }

namespace zq::stocktake {

QString GetConnString();
void SetConnString(const QString &value);
int GetUserID();
void SetUserID(int value);

// Every freeze with FBackDate, FBackName and its store's FNumber and FName,
// by FBackDate and the store's number; a bound user sees his store's only.
db::RecordsetPtr GetBackupList();
// The freeze of that name (FStockID, FInterID, FBackDate, FStockDate,
// FBackName, FNumber, FName, FEditStamp: the last change of its counts);
// empty when none.
db::RecordsetPtr GetBackupByName(const QString &backName);
// What a printout of the freeze says it is about: "仓库名称：" store,
// "库存截止日期：" cut-off, "备份名称：" name, as the count window shows
// them; only the name when the freeze is not found.
QStringList FreezeHeading(const QString &backName);
// Refuses a user bound to a store a freeze of another store.
void refuseOtherStore(db::Connection &cn, int userId, int stockId);

// "没有“<right>”的权限！" when refused and `raise`.
bool CheckRight(const QString &code, bool raise = true);
QString GetNewWorkKey();
// An empty colour and size recordset of the stock bill grid's fields.
void NewBillDetailRs(db::RecordsetPtr &rs);

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update = false);
// With `applyAfter` the saved format is applied once the user confirmed.
void ShowPageSet(ui::FlexGrid *grid, int cols, const QString &formatKey, bool applyAfter = true);
void ExportGrid(ui::FlexGrid *grid, const QString &title);

// The report frame's module of the query windows, holding this module's
// login at the call.
reportframe::ReportModule &reportModule();

}  // namespace zq::stocktake
