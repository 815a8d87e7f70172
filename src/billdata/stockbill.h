#pragma once
// What the stock bill classes share: the season and month texts, reading
// the grid's recordsets, the colour and size rows, one transaction per
// change with the bill's header locked, the removal and restore pattern,
// the cost run after a commit and the limits of the listing user.

#include "common/columnlimits.h"
#include "core/currency.h"
#include "db/condition.h"
#include "db/recordset.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

namespace zq::db { class Connection; class Transaction; }

namespace zq::billdata {

// "2012年4季度" and "2012年03月".
QString seasonText(const QDate &date);
QString monthText(const QDate &date);

// The named fields of every row of `rs` from its current row on (a field
// the recordset lacks reads as null). Read once before a transaction, so a
// rerun of the transaction sees the same rows.
using RowValues = QList<QVariantList>;
RowValues readRows(db::Recordset *rs, const QStringList &names);
// The same from the first row on.
RowValues readAllRows(db::Recordset *rs, const QStringList &names);
inline Currency money(const QVariant &v) { return Currency::fromVariant(v); }

// Runs `work` in a transaction on a connection of its own and commits; a
// deadlock or lock time-out reruns the whole transaction a few times.
void inOwnTransaction(const std::function<void(db::Connection &)> &work);
// On `cn`, inside the caller's transaction, when given; else as above.
void onCallersOrOwn(db::Connection *cn, const std::function<void(db::Connection &)> &work);
// The same on a connection the caller keeps open for what follows.
void inTransaction(db::Connection &cn, const std::function<void(db::Connection &)> &work);
// The same for work that may end the transaction itself (commitWith); it is
// committed after the work when still open.
void inTransaction(db::Connection &cn, const std::function<void(db::Connection &, db::Transaction &)> &work);

// The header of a stock bill as a change finds it, its row locked until
// the transaction ends.
struct LockedBill {
    bool found = false;
    int kind = 0;
    int checkerId = 0;
    bool live = true;      // FDeleted 0 (null counts as 0)
    QDate date;
    int year = 0;
    int period = 0;
    QString billNo;
    bool uploaded = false;  // FUpLoad 1: sent to the head office as it stands
    bool downloaded = false;  // FDownLoad 1: a dispatch the store has taken
    // Its month as year × 12 + month; a header without FYear (a copied
    // bill) by its date.
    int index() const
    {
        if (year > 0) return year * 12 + period;
        return date.isValid() ? date.year() * 12 + date.month() : 0;
    }
};
LockedBill lockStockBill(db::Connection &cn, int interId);

QString checkedRefusal(const QString &billNo);
QString vanishedRefusal();
// For a save over bill `interId` of `table` whose locked read found
// nothing: another user's save over it, which writes it again under the
// same id, committed while this one waited; else the bill is gone.
[[noreturn]] void refuseMissingForSaveOver(db::Connection &cn, const QString &table, int interId);

// How a class removes, blanks out and restores its bills.
struct BillRemoval {
    QString missing;         // refusal for a missing bill; empty passes silently
    QString earlierMonth;    // refusal for a bill dated before the open month
    bool monthFirst = false; // the month rule comes before the checked rule
    // Takes the bill's effects back (marked blanked out already, rows still
    // there): the cost chain without it, quantities it raised, points.
    std::function<void(db::Connection &, int interId, int kind)> withdraw;
    // Applies them again after a restore.
    std::function<void(db::Connection &, int interId, int kind)> reapply;
    // After a removal or a restore, in its transaction (not for a save
    // over, whose save costs the month itself): marks the products whose
    // costs it moves (markCostWaiting), costed after the commit.
    std::function<void(db::Connection &, int interId, int kind)> settle;
    // What goes beyond the header and its rows when the bill is deleted.
    std::function<void(db::Connection &, int interId)> erase;
    // Further refusals before a save over the bill.
    std::function<void(db::Connection &, int interId, int kind)> refuseSaveOver;
};

// Blanks a bill out or deletes it: on `cn` inside the caller's transaction
// when given, else in a transaction of its own.
void removeStockBill(db::Connection *cn, int interId, bool blankOut, const BillRemoval &how);
// Restores a blanked-out bill in a transaction of its own, its month held
// open to the commit (a closed month is refused); a live or missing bill
// is left as it is.
void restoreStockBill(int interId, const BillRemoval &how);
// The first statement of a restore: holds the open month for the date of
// blanked-out bill `interId` of `table` as a save does (a closed month is
// refused). A blanked-out bill cannot be saved over, so the date read here
// is the one the restore revives. False when the bill is not there or in
// force (nothing to restore).
bool holdMonthOfBlankedBill(db::Connection &cn, const QString &table, int interId);
// Inside a save over bill `interId`: refuses a bill gone, checked or
// blanked out meanwhile, takes its effects back and removes its rows; the
// save then writes the bill again under the same id.
void clearForSaveOver(db::Connection &cn, int interId, const BillRemoval &how);

// The stock bill grid's lines as the save reads them: FItemID, FRowKey,
// FQty, FPrice, FAmount, FRetailPrice, FRetailAmount, FZkRate, FMemo,
// FHisPrice.
const QStringList &stockLineFields();

// Provisional ids of bills being saved lie in the range below this top,
// one per server session: above any id the counter will reach.
constexpr int ProvisionalIdTop = 2147483647;
constexpr int ProvisionalIdRange = 1 << 23;

// Before a save writes anything: refuses, naming the field, a header value
// (ICStockBill), a line (ICStockBillEntry, values after `lineFields`) or a
// colour and size row (detailFields()) its column cannot hold.
void refuseBadBillValues(const QList<common::ColumnValue> &header, const RowValues &lines,
                         const QStringList &lineFields, const RowValues &details = {});

// The id and number of the bill a save writes, inside its transaction:
// those of bill `oldId` when above 0 (cleared by clearForSaveOver; `billNo`
// is kept as passed), else a provisional id of this session with an empty
// number, which drawBillId replaces as the save's last statement.
int takeBillId(db::Connection &cn, int oldId, int kind, const QDate &date, QString &billNo, const BillRemoval &how,
               const QString &prefix = {});

// A new bill's id and number, drawn in the save's last statement: the
// counter row that the tills' sales draw from is then held for that
// statement and the commit alone, not for the whole save. Moves the
// header, lines and colour-size rows written under the provisional id
// `interId` (above every real id, so that the cost chain sees the bill as
// the newest, which it becomes) and returns the new id; a bill saved over
// (an id below the provisional range) keeps its id and number. With
// `markCosts` the bill's products are marked for their costing under its
// id (markCostWaiting) in that same statement.
int drawBillId(db::Connection &cn, int interId, int kind, const QDate &date, QString &billNo,
               const QString &prefix = {}, bool markCosts = false);

// The colour and size rows (detailFields()) a save takes: those not
// deleted that belong to one of `lines` (FItemID and FRowKey first), so a
// row left behind by a line deleted, retyped or left empty is neither
// checked nor stored.
RowValues readLineDetails(db::Recordset *rs, const RowValues &lines);

// The grid's colour and size rows of the bill (those with FDel 0), then one
// size-0 row for every line of a product without size group.
void writeDetailRows(db::Connection &cn, int interId, const RowValues &details);
inline const QStringList &detailFields()
{
    static const QStringList names{QStringLiteral("FItemID"), QStringLiteral("FRowKey"), QStringLiteral("FSizeID"),
                                   QStringLiteral("FColor"), QStringLiteral("FColorEntryID"), QStringLiteral("FQty"),
                                   QStringLiteral("FDel")};
    return names;
}

// The lines of the retail sale grid (counter sales, goods lent out and
// returned, VIP orders): numbered from 0 with the number as line key, one
// size row each. Fields read: retailLineFields().
enum RetailField { RItem, RSize, RColor, RQty, RPrice, RAmount, RZkRate, RRetailPrice, RRetailAmount, RSaler,
                   RPreSend, RUnitCost, RRefInter, RRefEntry, RRefKind };
const QStringList &retailLineFields();
struct RetailTotals {
    Currency qty, amount, retail, discount, cost;
    int lines = 0;
};
struct RetailTables {
    QString lines = QStringLiteral("ICStockBillEntry");
    QString sizes = QStringLiteral("ICStockBillEntry_1");
    bool oddMentAndRefKind = false;   // counter sales keep the odd-ment share and the reference's kind
    bool cost = true;                 // FZkAmount and FCost
};
// Rows of one table written by one statement, the bill's inner id put
// first in every row when written, so they can be made before it is drawn.
struct RowBatch {
    QString table;
    QStringList columns;   // after FInterID
    QStringList marks;     // one per column: "?" or an expression of one "?"
    QList<QVariantList> rows;
    void write(db::Connection &cn, int interId) const;
    // The rows as one JSON value, each column's value under its lower-case
    // name, for jsonb_populate_recordset(null::<table>, ...).
    QString json() const;
    // One insert of every row of `source` (a relation of the table's row
    // type, read as r) with `id` (an SQL expression over the relations of
    // `from`, e.g. "d, ") as FInterID, for a statement that writes several
    // tables at once.
    QString insertFrom(const QString &source, const QString &id, const QString &from) const;
    // The columns whose mark takes a value, in the order of a row's values.
    QList<qsizetype> boundColumns() const;
};
// A retail bill's lines and size rows, made before the bill's id is drawn
// so that the draw (and its counter row's lock) comes last.
struct RetailRows {
    RetailTotals totals;
    RowBatch lines, sizes;
    void write(db::Connection &cn, int interId) const;
};
RetailRows makeRetailRows(const RowValues &lines, const RetailTables &tables,
                          const std::function<Currency(const Currency &amount)> &oddShare = {});
// Gives each line of `lines` (ICStockBillEntry) the sum and count of its
// rows in `sizes` (FDetailQty, FDetailRows), as the triggers on both
// tables would, for a statement that writes both: the triggers then find
// nothing to change.
void addLineFigures(RowBatch &lines, const RowBatch &sizes);
// Adds one size row of a retail line.
void addRetailSizeRow(RowBatch &sizes, const QString &rowKey, const QVariant &item, const QVariant &color,
                      const QVariant &size, const QVariant &qty);
RetailTotals writeRetailLines(db::Connection &cn, int interId, const RowValues &lines, const RetailTables &tables,
                              const std::function<Currency(const Currency &amount)> &oddShare = {});

// A line of a lent bill (kind 27) or a VIP order (kind 21) that a bill's
// lines name, once, with the quantity of all the lines naming it.
struct ReferencedLine {
    int kind = 0, inter = 0, entry = 0;
    Currency qty;
};
using References = QList<ReferencedLine>;
// The lent and order lines that lines of the retail sale grid
// (retailLineFields()) name, by the reference's kind.
References retailReferences(const RowValues &lines);
// Raises (sign 1) or lowers (-1) `column` (FSaleQty or FRtnQty) of every
// referenced line in one statement. Raising a line past its open quantity
// (quantity less sold and returned) is refused; the update locks the line,
// so of two bills taking the last pieces one is refused.
void moveReferences(db::Connection &cn, const References &refs, const QString &column, int sign);
// The same as an expression of a statement of the caller's, the number of
// lines moved (for refuseUnmoved); its values are appended to `values`.
QString referenceMove(const References &refs, const QString &column, int sign, QVariantList &values);
void refuseUnmoved(const References &refs, int moved, int sign);
// The same for the lines that bill interId's lines name: lent lines and, by
// the reference's kind, VIP order lines (byRefKind), or all as lent lines.
void moveReferencedQty(db::Connection &cn, int interId, const QString &column, bool byRefKind, int sign);

// Under average costing the products of `bills`, inside the transaction
// that saves them, are marked as waiting for their costing
// (t_icitem_cost_wait), so that a costing after the commit that fails is
// made up by the next one.
void markCostWaiting(db::Connection &cn, const QList<int> &bills);
// Under average costing, after a commit, the month's costs of the products
// of `bills`, of those their saves marked and of those marked waiting for
// over 30 s are worked out again (zq_CostSavedBills: a product nothing on
// the bills moves has their lines costed at its month's price, the others
// are costed over their lines; the same figures as the whole month's
// costing). It waits CostingPressSeconds at most: what it cannot cost in
// that time (another costing of the products, a whole re-costing, a close),
// and products whose costing rewrites more than CostingPressLines lines,
// stay marked for the server's costing worker, which their marks' notice
// woke at the commit, nothing told. Any other
// failure does not undo the save either: the products stay marked, and it
// is raised as "单据已保存，但成本计算出错：" and the description.
void costAfterCommit(db::Connection &cn, const QList<int> &bills);
inline constexpr int CostingPressSeconds = 2;
// A press costs products of up to this many lines (all months); a busy
// product's costing is left to the worker.
inline constexpr int CostingPressLines = 1000;
// The same after a removal or restore of bill `interId` committed (its
// products marked by BillRemoval::settle); a failure is left to the
// server's costing worker.
void costRemovalAfterCommit(db::Connection &cn, int interId);

// The day window and bound store of the listing user: t1.FDate within the
// last FDays days (to tomorrow), and `storeSql` (one "?" per store
// placeholder) for a bound store.
db::Condition listLimits(const QString &storeSql, int storePlaceholders = 1);

// A list statement opened on the module connection; a lock reruns it a few
// times; any error is raised as 0x800403E9 with its description.
db::RecordsetPtr openList(const QString &sql, const QVariantList &values);

// The list pattern of the stock bills of a kind: header t1, lines a2,
// colour and size rows a3, product a4, size a5 and the class's `joins`;
// then the caller's filter and the listing user's limits. In detail one
// row per colour and size row, else one per bill (`groupBy` names the
// joined columns shown beside t1's).
struct StockBillList {
    QString head;        // header columns, each followed by ", "
    QString joins;       // left joins of the class
    QString groupBy;     // ", t4.FName, ..." for the simple list
    QString deletedMark = QStringLiteral("case when coalesce(t1.FDeleted, 0) = 0 then '' else '※' end as FDeleted");
    db::Condition limits;
    QString order = QStringLiteral("t1.FDate desc, t1.FInterID desc, t1.FBillNo");
};
db::RecordsetPtr listStockBills(int kind, const StockBillList &list, const db::Condition &filter, bool detail);

}  // namespace zq::billdata
