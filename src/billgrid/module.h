#pragma once
// The control library's module state and routines, shared by every Bill
// control and dialog of the library in the process: the account and user
// they work for, the stock shortage rule, the rights check with the
// library's refusal texts, saved grid layouts, and the row helpers of a
// bill grid whose last row is the hidden totals row.

#include "core/currency.h"
#include "archive/numbering.h"
#include "db/recordset.h"

#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

void SetConnString(const QString &connString);
QString GetConnString();
void SetUserID(int userId);
int GetUserID();
// What the colour by size dialogs do with an entry above the stock:
// 0 nothing, 1 cut it to the stock, 2 ask.
void SetActionWhenShortStock(int action);
int GetActionWhenShortStock();

// A manager passes; anyone else needs a grant row holding "1". A refusal
// raises 0x800403E9 "没有“<right>”的权限！" when `raise`, else returns false.
bool CheckRight(const QString &code, bool raise);

// The user's saved column layout of the key, and storing the widths.
void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey);
void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update = false);

inline constexpr int kTintReadOnly = 0xFFFCF0;   // RGB(240, 252, 255)
inline constexpr int kTintCurrentLine = 0xD1EEC1;   // RGB(193, 238, 209)
inline constexpr int kWhite = 0xFFFFFF;

// Columns whose flag is 0 get the read-only tint from row 1 down, the
// others white.
void ColorEditableCols(ui::FlexGrid *grid, ui::FlexGrid *totalGrid, const std::vector<short> &editable);

void TurnOffIme();

// Runs a database step of the library: a lock is tried again a few times,
// any other failure becomes 0x800403E9 with its description.
void RunDataStep(const std::function<void()> &step);

// The server's date (procedure GetCurDate).
QDate GetServerDate();

// The supplier's (class 2), member's (13) or customer's (1) open balance
// before the stock bill (0: none left out); 0 when there is none.
Currency GetCurWLBal(int stockBillInterId, int partnerClass, int orgaId);

// A new line key: "hmmss.<item id><random fraction>" (hour, minute, second
// without leading zeros). A key already in `grid`'s FRowKey column is drawn
// again.
QString GetNewRowKey(int itemId, const ui::FlexGrid *grid = nullptr);
// The scanning window's line key: "<item id><random fraction>.yyyy-MM-dd
// HH:mm:ss". Both keys draw from the library's one generator.
QString GetBarcodeRowKey(int itemId);

// The code after `code`: its last segment counts up and keeps its width
// while the value fits (01.009 -> 01.010, 01.999 -> 01.1000, 01.0A ->
// 01.0B). An empty code raises error 5.
QString NextCode(const QString &code);
using archive::RepeatString;

// Tab in a colour by size matrix (a colour a row from row 1, the sizes from
// `firstSize`, totals in the last row and column): past a row's last size
// on to the next row's first, Shift+Tab from a first size back to the row
// before's last; a total is never a stop, so the next figure typed lands in
// a size. True when the key was taken.
bool TabAcrossSizeRows(ui::FlexGrid &grid, int shift, int firstSize);

// Renumbers column 0 of rows `from` to Rows - 2.
void NumberGridRows(ui::FlexGrid *grid, int from = 1);
// Shows every row and hides the last, the totals row.
void HideTotalsRow(ui::FlexGrid *grid);
// Gives the totals grid the line grid's rows, columns, widths, hidden flags
// and alignment, its last row the only one shown.
void SyncTotalGrid(ui::FlexGrid *grid, ui::FlexGrid *totalGrid);
// Grows the grid by `count` rows: the former totals row becomes an empty
// line and the new last row the hidden totals row.
void GrowBillGrid(ui::FlexGrid *grid, int count);

// An empty line at the cursor's row (the grid grows by 10 when the cursor is
// on the last line); the cursor goes one row down, column 1.
void InsertGridRow(ui::FlexGrid *grid, ui::FlexGrid *totalGrid);
// Removes the cursor's row; an empty line comes in before the totals row.
void DeleteGridRow(ui::FlexGrid *grid, ui::FlexGrid *totalGrid);

// Writes the sum of FAmount over every row above the last into the last
// row (a row is appended first when the last one holds a line).
void SumAmountRow(ui::FlexGrid *grid, ui::FlexGrid *totalGrid);

// A product without sizes but of several colours is stocked by the colour
// chosen (zq_ItemCell): its line asks that colour as a sized line asks its
// sizes, in the colour by size dialog. The condition on the product id
// expression `item` that names these products, said once for every
// grid, dialog and loader of the library.
QString ChoosesColourSql(const QString &item);
// The caption of the one quantity column such a product's dialog shows.
inline constexpr const char *kColourOnlyCaption = "数量";

// Every record of the line key (exact case) gets FDel = 1.
void MarkDetailDeleted(db::Recordset &detail, const QString &rowKey);

// Marks the lines whose FProductNo equals the style number (case ignored)
// with "▲" and red text; the first gets the cursor.
void MarkProductNo(ui::FlexGrid *grid, const QString &productNo);

// Number forms of the grid: money as common::moneyText shows it, "0.00"
// and plain text.
QString FormatAmount(const Currency &value);
QString FormatPrice(const Currency &value);
QString PlainNumber(const Currency &value);

// Costs are kept to four decimals: a price taken from the stock's cost (or
// typed where costs are entered) keeps them ("40.6667", "40.50"). An amount
// is money: quantity × that price to the fen, half away from zero, in its
// cell as the column set by ShowAmountsWithTwoDecimals shows it ("3,253.34"
// for 80 × 40.6667), so the bill stores, totals and charges what is shown.
QString FormatCost(const Currency &value);
QString FormatLineAmount(const Currency &value);
void ShowAmountsWithTwoDecimals(ui::FlexGrid *grid, std::initializer_list<const char *> keys);

}  // namespace zq::billgrid
