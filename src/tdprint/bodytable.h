#pragma once
// The body table of a bill printed sizes across: one row per bill line and
// colour (a line without sizes: one row), one column per size position,
// one caption row per size group the bill's products use. Laid out as text
// cells, ready for the print run to print page by page and to sum.

#include "core/currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zq::db {
class Recordset;
}

namespace zq::tdprint {

// A body row's own figures, exact: what the page's totals add up (the
// cells show them rounded, and a sum of rounded cells drifts by cents).
struct RowFigures {
    Currency qty, amount, retail;
    bool total = false;   // a subtotal or total row: repeats rows already counted
};

struct BodyTable {
    QStringList keys;              // per column; size columns have none
    int fixedRows = 0;             // the caption rows, first
    QVector<QStringList> cells;    // every row, cols() texts each
    // Where the body decides its own columns (the garment build): a width
    // per column, 0 leaving it out of the print, and its alignment mark
    // ('<' left, '^' centred, '>' right). Empty: every column prints at the
    // template's widths.
    QVector<double> widths;
    QString marks;
    // Per row of cells, captions included; empty: read from the cells.
    QVector<RowFigures> figures;

    bool printed(int col) const { return widths.isEmpty() || (col < widths.size() && widths[col] > 0); }

    int rows() const { return int(cells.size()); }
    int cols() const { return int(keys.size()); }
    int col(const QString &key) const;   // -1 when absent
    QString text(int row, int col) const;
    // The cell's number, exactly; an empty or unreadable cell is 0.
    Currency value(int row, int col) const;
    // The row's figures for the page's totals.
    RowFigures figuresOf(int row) const;
    // Size columns lie between "FColor" and "FSumQty".
    int sizeColumns() const { return col(QStringLiteral("FSumQty")) - col(QStringLiteral("FColor")) - 1; }
};

struct BodyOptions {
    bool printAmount = false;   // unit price and amount cells filled
    bool printRetail = false;   // a retail price column at the right end
    int minCols = 0;            // size columns at least
};

struct BillSize {
    int group = 0;              // the size group (t_Size.FParentID)
    QString name;
};

// Whether a template kind keeps its bill's lines in ICOrderEntry: three
// digits, 11 or 21 first (111, 211); every other kind in ICStockBillEntry.
bool isOrderKind(int tranType);

// The sizes of the groups of the bill's products, by group and size number,
// from the order lines or the stock bill lines.
QList<BillSize> billSizesOf(const QString &connString, bool orderLines, int billId);
// The sizes of the groups of the bill's products, by group and size number.
QList<BillSize> billSizes(const QString &connString, int tranType, int billId);

// Whether a template kind prints a dispatch bill (22, alone or followed by
// one digit).
bool isDispatchKind(int tranType);

// The per-user switches the template choice window keeps, for a template
// kind: the switch "配货单上打印单价和金额" hides the prices and amounts of
// dispatch bills only; every other bill prints them.
BodyOptions storedBodyOptions(int minCols, int tranType);

// Builds the table from the print rows (moved through from the first; one
// record per line and size). Money is exact: an amount is price × quantity
// rounded half away from zero to cents.
BodyTable buildBodyTable(db::Recordset &rows, const QList<BillSize> &sizes, const BodyOptions &options);

}  // namespace zq::tdprint
