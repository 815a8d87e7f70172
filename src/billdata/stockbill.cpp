#include "billdata/stockbill.h"

#include "billdata/module.h"
#include "common/billmonth.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/datatypes.h"

#include <algorithm>

#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zq::billdata {

QString seasonText(const QDate &date)
{
    return QStringLiteral("%1年%2季度").arg(date.year()).arg((date.month() - 1) / 3 + 1);
}

QString monthText(const QDate &date)
{
    return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0'));
}

RowValues readRows(db::Recordset *rs, const QStringList &names)
{
    RowValues rows;
    if (!rs || !rs->isOpen()) return rows;
    QList<int> index;
    for (const QString &name : names) index << rs->fieldIndex(name);
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList row;
        for (int i : index) row << (i >= 0 ? rs->value(i) : QVariant());
        rows << row;
    }
    return rows;
}

RowValues readAllRows(db::Recordset *rs, const QStringList &names)
{
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) return {};
    rs->MoveFirst();
    return readRows(rs, names);
}

RowValues readLineDetails(db::Recordset *rs, const RowValues &lines)
{
    QSet<QPair<QString, int>> held;
    for (const QVariantList &l : lines) held.insert({l.value(1).toString(), l.value(0).toInt()});
    RowValues out;
    for (const QVariantList &d : readAllRows(rs, detailFields()))
        if (!d[6].isNull() && d[6].toInt() == 0 && held.contains({d[1].toString(), d[0].toInt()})) out << d;
    return out;
}

void inOwnTransaction(const std::function<void(db::Connection &)> &work)
{
    db::Connection cn(GetConnString());
    inTransaction(cn, work);
}

void onCallersOrOwn(db::Connection *cn, const std::function<void(db::Connection &)> &work)
{
    if (cn)
        work(*cn);
    else
        inOwnTransaction(work);
}

void inTransaction(db::Connection &cn, const std::function<void(db::Connection &)> &work)
{
    inTransaction(cn, [&](db::Connection &c, db::Transaction &) { work(c); });
}

void inTransaction(db::Connection &cn, const std::function<void(db::Connection &, db::Transaction &)> &work)
{
    // A row the save needs kept past its bound (zq_HoldOpenMonth) has its
    // stray holder ended before the next try, as every retry does
    // (db::endRowHoldersAfter).
    zq::retryOnLock([&] {
        db::Transaction transaction(cn);
        // Every change of a bill is settled by its key when the commit's
        // answer is lost (a save names its bill again once it has a number).
        transaction.markSave();
        work(cn, transaction);
        if (transaction.active()) transaction.commit();
    });
}

LockedBill lockStockBill(db::Connection &cn, int interId)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FTranType, coalesce(FCheckerID, 0) as FCheckerID, coalesce(FDeleted, 0) as FDeleted, "
                       "FDate, coalesce(FYear, 0) as FYear, coalesce(FPeriod, 0) as FPeriod, FBillNo, "
                       "coalesce(FUpLoad, 0) as FUpLoad, coalesce(FDownLoad, 0) as FDownLoad "
                       "from ICStockBill where FInterID = ? for update"),
        {interId});
    LockedBill bill;
    if (rs->Eof()) return bill;
    bill.found = true;
    bill.kind = rs->Fields(QStringLiteral("FTranType")).toInt();
    bill.checkerId = rs->Fields(QStringLiteral("FCheckerID")).toInt();
    bill.live = rs->Fields(QStringLiteral("FDeleted")).toInt() == 0;
    bill.date = rs->Fields(QStringLiteral("FDate")).toDate();
    bill.year = rs->Fields(QStringLiteral("FYear")).toInt();
    bill.period = rs->Fields(QStringLiteral("FPeriod")).toInt();
    bill.billNo = rs->Fields(QStringLiteral("FBillNo")).toString();
    bill.uploaded = rs->Fields(QStringLiteral("FUpLoad")).toInt() == 1;
    bill.downloaded = rs->Fields(QStringLiteral("FDownLoad")).toInt() == 1;
    return bill;
}

QString checkedRefusal(const QString &billNo)
{
    return QStringLiteral("删除单据失败，单据“%1”已经审核！").arg(billNo);
}

QString vanishedRefusal() { return QStringLiteral("删除单据失败，单据已经不存在！"); }

void refuseMissingForSaveOver(db::Connection &cn, const QString &table, int interId)
{
    // The locked read's snapshot predates the other save's commit; a new
    // statement sees the bill it wrote.
    const bool savedMeanwhile =
        !cn.OpenRecordset(QStringLiteral("select 1 from %1 where FInterID = ?").arg(table), {interId})->Eof();
    if (savedMeanwhile)
        zq::raise(QStringLiteral("保存失败：其他用户刚刚修改并保存了这张单据，您的修改没有保存！"
                                 "请重新调入单据后再修改。"));
    zq::raise(vanishedRefusal());
}

namespace {

// The refusals of a removal, in the class's order; false when a missing
// bill passes silently.
bool refuseRemoval(db::Connection &cn, const LockedBill &bill, const BillRemoval &how, bool monthRule)
{
    if (!bill.found) {
        if (how.missing.isEmpty()) return false;
        zq::raise(how.missing);
    }
    // The month as it stands in the set, held until the commit: a window
    // opened before a month close still knows the month before.
    const bool earlier = monthRule && bill.index() < common::lockOpenMonth(cn);
    if (how.monthFirst && earlier) zq::raise(how.earlierMonth);
    if (bill.checkerId > 0) zq::raise(checkedRefusal(bill.billNo));
    if (earlier) zq::raise(how.earlierMonth);
    return true;
}

void markAndWithdraw(db::Connection &cn, int interId, const LockedBill &bill, const BillRemoval &how)
{
    if (!bill.live) return;
    // A sent bill goes again, so the head office's copy is blanked out too.
    cn.Execute(QStringLiteral("update ICStockBill set FDeleted = 1, FUpLoad = 0 where FInterID = ?"), {interId});
    if (how.withdraw) how.withdraw(cn, interId, bill.kind);
}

// The header's lines and colour and size rows go with it.
void erase(db::Connection &cn, int interId, const BillRemoval &how)
{
    if (how.erase) how.erase(cn, interId);
    cn.Execute(QStringLiteral("delete from ICStockBill where FInterID = ?"), {interId});
}

}  // namespace

void removeStockBill(db::Connection *cn, int interId, bool blankOut, const BillRemoval &how)
{
    bool settled = false;
    auto remove = [&](db::Connection &c) {
        settled = false;
        // The month before the bill's row, in the order of every save and of
        // the close (the month, then its rows), so that a close holding the
        // month is met within seconds, never waited for on a row it wrote.
        common::lockOpenMonth(c);
        const LockedBill bill = lockStockBill(c, interId);
        if (!refuseRemoval(c, bill, how, true)) return;
        // Its copy at the head office would stay in force: it can only be
        // blanked out, which is sent again.
        if (!blankOut && bill.uploaded)
            zq::raise(QStringLiteral("单据“%1”已上传总部，不能删除，请作废！").arg(bill.billNo));
        // A dispatch the store has taken is in its books, where neither
        // goes: saved again it replaces the store's copy at its next run.
        if (bill.live && bill.downloaded && (bill.kind == kind::Dispatch || bill.kind == kind::DispatchReturn))
            zq::raise(QStringLiteral("单据“%1”已被门店下载入帐，不能%2！如需更正，请修改这张单据，"
                                     "门店下次交互时随之更新。")
                          .arg(bill.billNo, blankOut ? QStringLiteral("作废") : QStringLiteral("删除")));
        markAndWithdraw(c, interId, bill, how);
        if (bill.live && how.settle) {
            how.settle(c, interId, bill.kind);
            settled = true;
        }
        if (!blankOut) erase(c, interId, how);
    };
    if (cn) {
        // The caller commits: its marks' notice wakes the server's worker.
        remove(*cn);
        return;
    }
    db::Connection own(GetConnString());
    inTransaction(own, remove);
    if (settled) costRemovalAfterCommit(own, interId);
}

bool holdMonthOfBlankedBill(db::Connection &cn, const QString &table, int interId)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FDate from %1 where FInterID = ? and coalesce(FDeleted, 0) <> 0").arg(table), {interId});
    if (rs->Eof()) return false;
    common::holdOpenMonth(cn, rs->Fields(QStringLiteral("FDate")).toDate());
    return true;
}

void restoreStockBill(int interId, const BillRemoval &how)
{
    bool settled = false;
    db::Connection own(GetConnString());
    inTransaction(own, [&](db::Connection &cn) {
        settled = false;
        if (!holdMonthOfBlankedBill(cn, QStringLiteral("ICStockBill"), interId)) return;
        const LockedBill bill = lockStockBill(cn, interId);
        if (!bill.found || bill.live) return;
        cn.Execute(QStringLiteral("update ICStockBill set FDeleted = 0, FUpLoad = 0 where FInterID = ?"), {interId});
        if (how.reapply) how.reapply(cn, interId, bill.kind);
        if (how.settle) {
            how.settle(cn, interId, bill.kind);
            settled = true;
        }
    });
    if (settled) costRemovalAfterCommit(own, interId);
}

void clearForSaveOver(db::Connection &cn, int interId, const BillRemoval &how)
{
    const LockedBill bill = lockStockBill(cn, interId);
    if (!bill.found) refuseMissingForSaveOver(cn, QStringLiteral("ICStockBill"), interId);
    BillRemoval rules = how;
    if (rules.earlierMonth.isEmpty()) rules.earlierMonth = QStringLiteral("对不起,不能删除以前月份的单据!");
    // Writing the bill again takes its rows out of its own month: never out
    // of a closed one, whatever the new date.
    refuseRemoval(cn, bill, rules, true);
    if (!bill.live) zq::raise(QStringLiteral("单据“%1”已经作废，不能修改！").arg(bill.billNo));
    if (how.refuseSaveOver) how.refuseSaveOver(cn, interId, bill.kind);
    markAndWithdraw(cn, interId, bill, how);
    // The products the bill had, which the new one may lack, wait for the
    // costing after the commit.
    if (how.settle) markCostWaiting(cn, {interId});
    erase(cn, interId, how);
}

void refuseBadBillValues(const QList<common::ColumnValue> &header, const RowValues &lines,
                         const QStringList &lineFields, const RowValues &details)
{
    common::refuseBadValues(QStringLiteral("ICStockBill"), header);
    common::refuseBadRows(QStringLiteral("ICStockBillEntry"), lineFields, lines);
    common::refuseBadRows(QStringLiteral("ICStockBillEntry_1"), detailFields(), details);
}

int takeBillId(db::Connection &cn, int oldId, int kind, const QDate &date, QString &billNo, const BillRemoval &how,
               const QString &prefix)
{
    if (oldId > 0) {
        clearForSaveOver(cn, oldId, how);
        return oldId;
    }
    Q_UNUSED(kind);
    Q_UNUSED(date);
    Q_UNUSED(prefix);
    billNo.clear();
    // Unique among the sessions (one save at a time on a connection) and
    // above every id the counter gives.
    return cn.OpenRecordset(QStringLiteral("select %1 - pg_backend_pid() as FInterID").arg(ProvisionalIdTop))
        ->Fields(QStringLiteral("FInterID"))
        .toInt();
}

int drawBillId(db::Connection &cn, int interId, int kind, const QDate &date, QString &billNo, const QString &prefix,
               bool markCosts)
{
    if (interId <= ProvisionalIdTop - ProvisionalIdRange) {
        if (markCosts) markCostWaiting(cn, {interId});
        cn.markSave(kind, interId, billNo);
        return interId;
    }
    const QString letters = prefix.isEmpty() ? billNoPrefix(kind) : prefix;
    const QString head = letters + date.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-');
    auto rs = cn.OpenRecordset(
        // The move is named to the lines' triggers first (zq.bill_moving):
        // header, lines and rows all go, so no line's figures change.
        QStringLiteral("with n as materialized (select id, no, set_config('zq.bill_moving', ?::text || '>' || id, true) "
                       "from (select zq_NewInterID(?) as id, "
                       "?::varchar || lpad(seq::text, greatest(3, length(seq::text)), '0') as no "
                       "from (select zq_NextBillSeq(?, ?) as seq) s) x), "
                       "h as (update ICStockBill b set FInterID = n.id, FBillNo = n.no from n where b.FInterID = ? "
                       "returning 1), "
                       "e as (update ICStockBillEntry l set FInterID = n.id from n where l.FInterID = ? returning 1), "
                       "r as (update ICStockBillEntry_1 d set FInterID = n.id from n where d.FInterID = ? returning 1), "
                       // Its products marked under the new id in the same
                       // statement: a statement of its own after this one
                       // held the counter row a round trip longer.
                       "m as (insert into t_icitem_cost_wait (FItemID, FInterID, FMoves) "
                       "select w.FItemID, n.id, w.FMoves from n cross join lateral zq_CostWaitMarks(array[?::integer]) w "
                       "where ?::boolean and zq_CostStyle() = 2 returning 1) "
                       "select id, no from n"),
        {interId, counter::StockBill, head, billSeqKey(kind, letters), date, interId, interId, interId, interId, markCosts});
    billNo = rs->Fields(1).toString();
    const int id = rs->Fields(0).toInt();
    // Drawn last in the save's transaction: what its commit settles by.
    cn.markSave(kind, id, billNo);
    return id;
}

const QStringList &stockLineFields()
{
    static const QStringList names{QStringLiteral("FItemID"), QStringLiteral("FRowKey"), QStringLiteral("FQty"),
                                   QStringLiteral("FPrice"), QStringLiteral("FAmount"), QStringLiteral("FRetailPrice"),
                                   QStringLiteral("FRetailAmount"), QStringLiteral("FZkRate"), QStringLiteral("FMemo"),
                                   QStringLiteral("FHisPrice")};
    return names;
}

void writeDetailRows(db::Connection &cn, int interId, const RowValues &details)
{
    // detailFields(): FItemID, FRowKey, FSizeID, FColor, FColorEntryID, FQty, FDel
    RowBatch rows{QStringLiteral("ICStockBillEntry_1"),
                  {QStringLiteral("FItemID"), QStringLiteral("FRowKey"), QStringLiteral("FSizeID"),
                   QStringLiteral("FColor"), QStringLiteral("FColorEntryID"), QStringLiteral("FQty")},
                  {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                   QStringLiteral("?"), QStringLiteral("?")},
                  {}};
    for (const QVariantList &row : details) {
        if (row[6].toInt() != 0) continue;
        rows.rows.push_back(row.mid(0, 6));
    }
    rows.write(cn, interId);
    cn.Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                              "FColorEntryID, FQty) "
                              "select e.FInterID, e.FItemID, e.FRowKey, 0, '', 0, e.FQty from ICStockBillEntry e "
                              "left join t_ICItem i on i.FItemID = e.FItemID "
                              "where e.FInterID = ? and coalesce(i.FSizeID, 0) = 0 "
                              // A line handed its cells (a stock take's result) keeps them.
                              "and not exists (select 1 from ICStockBillEntry_1 d where d.FInterID = e.FInterID "
                              "and d.FRowKey = e.FRowKey and d.FItemID = e.FItemID)"),
               {interId});
}

namespace {

QString idArray(const QList<int> &ids)
{
    QStringList out;
    for (const int id : ids) out << QString::number(id);
    return QLatin1Char('{') + out.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace

void markCostWaiting(db::Connection &cn, const QList<int> &bills)
{
    if (bills.isEmpty()) return;
    cn.Execute(QStringLiteral("select zq_MarkCostWaiting(?::integer[])"), {idArray(bills)});
}

namespace {

// A costing that could not run within the press's bound (the costing lock
// or its products held by another costing, a whole re-costing, a close):
// left marked for the worker, never the clerk's failure.
bool costingWaitedOn(const zq::Error &e)
{
    return e.kind() == zq::DbErrorKind::Lock || e.kind() == zq::DbErrorKind::Timeout
           || e.sqlState() == QLatin1String("57014") || e.sqlState() == QLatin1String("55P03")
           || e.sqlState() == QLatin1String("40P01") || e.sqlState() == QLatin1String("40001");
}

bool averageCosting(db::Connection &cn)
{
    return cn.OpenRecordset(QStringLiteral("select zq_CostStyle() as FStyle"))->Fields(QStringLiteral("FStyle")).toInt()
           == 2;
}

}  // namespace

void costAfterCommit(db::Connection &cn, const QList<int> &bills)
{
    // The style of the set the bill went to (a received bill's set need not
    // be the module's).
    if (bills.isEmpty() || !averageCosting(cn)) return;
    // A product's average is its own opening and receipts over its own
    // quantity, so costing the bills' products (with those the bills
    // marked, a replaced or removed bill's, and those an earlier costing
    // left waiting: marked over 30 s ago, not the fresh marks of other
    // saves, whose own costing follows and would queue behind this one on
    // their rows) gives what costing the whole month gives, in the time of
    // their own lines; a product nothing on the bills moves only has the
    // bills' own lines costed at its month's price (zq_CostSavedBills).
    // The press waits a moment for it at most: beside a whole re-costing,
    // a close or another costing of the same products the marks stay and
    // the worker costs them within seconds.
    const int bound = cn.CommandTimeout();
    cn.setCommandTimeout(CostingPressSeconds);
    try {
        // A busy product's costing (every line of it written again) is the
        // worker's, a moment later.
        // What it leaves stays marked for the server's worker.
        cn.OpenRecordset(QStringLiteral("select zq_CostSavedBills(?::integer[], ?)"), {idArray(bills), CostingPressLines});
    } catch (const zq::Error &e) {
        try {
            cn.setCommandTimeout(bound);
        } catch (const zq::Error &) {
        }
        if (costingWaitedOn(e)) return;
        // The products wait for the next costing; a save marks them itself,
        // this covers a writer that did not.
        try {
            markCostWaiting(cn, bills);
        } catch (const zq::Error &) {
        }
        zq::raise(QStringLiteral("单据已保存，但成本计算出错：") + e.description());
    }
    cn.setCommandTimeout(bound);
}

void costRemovalAfterCommit(db::Connection &cn, int interId)
{
    // The bill's change is done; a costing that fails leaves its products
    // marked for the worker and the next costing, as a save's does.
    try {
        costAfterCommit(cn, {interId});
    } catch (const zq::Error &) {
    }
}

db::Condition listLimits(const QString &storeSql, int storePlaceholders)
{
    const ModuleState &state = moduleState();
    db::Condition limits;
    if (state.userDays > 0) {
        const QDate today = QDate::currentDate();
        limits &= db::Condition{QStringLiteral("t1.FDate between ? and ?"),
                                {today.addDays(1 - state.userDays), today.addDays(1)}};
    }
    if (state.userStockId > 0) {
        QVariantList stores;
        for (int i = 0; i < storePlaceholders; ++i) stores << state.userStockId;
        limits &= db::Condition{storeSql, stores};
    }
    return limits;
}

db::RecordsetPtr openList(const QString &sql, const QVariantList &values)
{
    auto rs = std::make_shared<db::Recordset>();
    try {
        zq::retryOnLock([&] { rs->Open(sql, GetConnString(), values); });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    return rs;
}

const QStringList &retailLineFields()
{
    static const QStringList names{
        QStringLiteral("FItemID"),     QStringLiteral("FSizeID"),      QStringLiteral("FColor"),
        QStringLiteral("FQty"),        QStringLiteral("FPrice"),       QStringLiteral("FAmount"),
        QStringLiteral("FZkRate"),     QStringLiteral("FRetailPrice"), QStringLiteral("FRetailAmount"),
        QStringLiteral("FSalerID"),    QStringLiteral("FPreSend"),     QStringLiteral("FUnitCost"),
        QStringLiteral("FRefInterID"), QStringLiteral("FRefEntryID"),  QStringLiteral("FRefTranType")};
    return names;
}

void RowBatch::write(db::Connection &cn, int interId) const
{
    if (rows.isEmpty()) return;
    // Bounded so that one statement never carries more values than the
    // server takes (65535).
    const int perRow = int(columns.size()) + 1;
    const int chunk = std::max(1, 60000 / perRow);
    const QString row = QStringLiteral("(?, ") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString head = QStringLiteral("insert into %1 (FInterID, %2) values ")
                             .arg(table, columns.join(QStringLiteral(", ")));
    for (qsizetype from = 0; from < rows.size(); from += chunk) {
        const qsizetype n = std::min<qsizetype>(chunk, rows.size() - from);
        QStringList tuples;
        QVariantList values;
        values.reserve(n * perRow);
        for (qsizetype r = from; r < from + n; ++r) {
            tuples << row;
            values << interId;
            values += rows[r];
        }
        cn.Execute(head + tuples.join(QStringLiteral(", ")), values);
    }
}

QList<qsizetype> RowBatch::boundColumns() const
{
    QList<qsizetype> bound;
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (marks[c].contains(QLatin1Char('?'))) bound << c;
    return bound;
}

namespace {
// A text as a JSON string, quotes included.
void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (ch.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else out += ch;
        }
    }
    out += QLatin1Char('"');
}
}  // namespace

QString RowBatch::json() const
{
    // The rows travel as one JSON value read into the table's row type, so
    // each column takes its own type and the statement stays small to plan
    // whatever the number of rows. Written as text: a counter sale builds
    // one at every settle, and a document of objects cost most of the
    // settle's own time.
    const QList<qsizetype> bound = boundColumns();
    QStringList keys;
    for (qsizetype c : bound) {
        QString key;
        appendJsonString(key, columns[c].toLower());
        keys << key + QLatin1Char(':');
    }
    QString out;
    out.reserve(rows.size() * bound.size() * 24 + 2);
    out += QLatin1Char('[');
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r) out += QLatin1Char(',');
        out += QLatin1Char('{');
        const QVariantList &row = rows[r];
        for (qsizetype i = 0; i < bound.size() && i < row.size(); ++i) {
            if (i) out += QLatin1Char(',');
            out += keys[i];
            // As the value would be bound: money as its exact text, an empty
            // text as a value, Null as null.
            const QVariant v = db::bindValue(row[i]);
            if (db::isNull(v)) out += QStringLiteral("null");
            else appendJsonString(out, v.toString());
        }
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

QString RowBatch::insertFrom(const QString &source, const QString &id, const QString &from) const
{
    QStringList exprs;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        QString mark = marks[c];
        exprs << mark.replace(QLatin1Char('?'), QStringLiteral("r.") + columns[c].toLower());
    }
    return QStringLiteral("insert into %1 (FInterID, %2) select %3, %4 from %5%6 r")
        .arg(table, columns.join(QStringLiteral(", ")), id, exprs.join(QStringLiteral(", ")), from, source);
}

namespace {
// Where a column's value sits in a row of the batch; -1 when it takes none.
qsizetype valueIndex(const RowBatch &batch, const QString &column)
{
    return batch.boundColumns().indexOf(batch.columns.indexOf(column));
}
}  // namespace

void addLineFigures(RowBatch &lines, const RowBatch &sizes)
{
    const qsizetype lineKey = valueIndex(lines, QStringLiteral("FRowKey")),
                    lineItem = valueIndex(lines, QStringLiteral("FItemID")),
                    sizeKey = valueIndex(sizes, QStringLiteral("FRowKey")),
                    sizeItem = valueIndex(sizes, QStringLiteral("FItemID")),
                    sizeQty = valueIndex(sizes, QStringLiteral("FQty"));
    if (lineKey < 0 || lineItem < 0 || sizeKey < 0 || sizeItem < 0 || sizeQty < 0) return;
    // Matched as the stock engine matches them: row key and product.
    QHash<QString, std::pair<Currency, int>> figures;
    for (const QVariantList &r : sizes.rows) {
        auto &f = figures[r[sizeKey].toString() + QLatin1Char('\x1f') + r[sizeItem].toString()];
        f.first += money(r[sizeQty]);
        ++f.second;
    }
    lines.columns << QStringLiteral("FDetailQty") << QStringLiteral("FDetailRows");
    lines.marks << QStringLiteral("?") << QStringLiteral("?");
    for (QVariantList &r : lines.rows) {
        const auto f = figures.value(r[lineKey].toString() + QLatin1Char('\x1f') + r[lineItem].toString());
        r << QVariant::fromValue(f.first) << f.second;
    }
}

void RetailRows::write(db::Connection &cn, int interId) const
{
    lines.write(cn, interId);
    sizes.write(cn, interId);
}

void addRetailSizeRow(RowBatch &sizes, const QString &rowKey, const QVariant &item, const QVariant &color,
                      const QVariant &size, const QVariant &qty)
{
    sizes.rows.push_back({rowKey, item, color, size, qty});
}

RetailRows makeRetailRows(const RowValues &lines, const RetailTables &tables,
                          const std::function<Currency(const Currency &amount)> &oddShare)
{
    RetailRows out;
    QStringList columns{QStringLiteral("FEntryID"), QStringLiteral("FRowKey"),
                        QStringLiteral("FItemID"), QStringLiteral("FQty"), QStringLiteral("FPrice"),
                        QStringLiteral("FAmount"), QStringLiteral("FZkRate"), QStringLiteral("FRetailPrice"),
                        QStringLiteral("FRetailAmount"), QStringLiteral("FSalerID"), QStringLiteral("FPreSend"),
                        QStringLiteral("FUnitCost")};
    if (tables.cost) columns << QStringLiteral("FZkAmount") << QStringLiteral("FCost");
    if (tables.lines == QLatin1String("ICStockBillEntry"))
        columns << QStringLiteral("FRefInterID") << QStringLiteral("FRefEntryID");
    if (tables.oddMentAndRefKind) columns << QStringLiteral("FRefTranType") << QStringLiteral("FOddMentEntry");
    out.lines.table = tables.lines;
    out.lines.columns = columns;
    for (int i = 0; i < columns.size(); ++i) out.lines.marks << QStringLiteral("?");
    out.sizes.table = tables.sizes;
    out.sizes.columns = QStringList{QStringLiteral("FRowKey"), QStringLiteral("FItemID"), QStringLiteral("FColor"),
                                    QStringLiteral("FSizeID"), QStringLiteral("FColorEntryID"), QStringLiteral("FQty")};
    out.sizes.marks = QStringList{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("coalesce(?, '')"),
                                  QStringLiteral("coalesce(?, 0)"), QStringLiteral("0"), QStringLiteral("?")};
    // FColorEntryID is the constant 0: it takes no value.
    const auto orZero = [](const QVariant &v) { return v.isNull() ? QVariant(0) : v; };

    RetailTotals &totals = out.totals;
    for (const QVariantList &l : lines) {
        const Currency qty = money(l[RQty]), amount = money(l[RAmount]), retail = money(l[RRetailAmount]);
        const Currency cost = qty * money(l[RUnitCost]);
        const QString rowKey = QString::number(totals.lines);
        QVariantList values{totals.lines, rowKey, l[RItem], l[RQty], l[RPrice], l[RAmount], l[RZkRate],
                            l[RRetailPrice], l[RRetailAmount], orZero(l[RSaler]), orZero(l[RPreSend]), l[RUnitCost]};
        if (tables.cost) values << QVariant::fromValue(retail - amount) << QVariant::fromValue(cost);
        if (tables.lines == QLatin1String("ICStockBillEntry")) values << orZero(l[RRefInter]) << orZero(l[RRefEntry]);
        if (tables.oddMentAndRefKind)
            values << orZero(l[RRefKind]) << QVariant::fromValue(oddShare ? oddShare(amount) : Currency());
        out.lines.rows.push_back(values);
        addRetailSizeRow(out.sizes, rowKey, l[RItem], l[RColor], l[RSize], l[RQty]);
        totals.qty += qty;
        totals.amount += amount;
        totals.retail += retail;
        totals.discount += retail - amount;
        totals.cost += cost;
        ++totals.lines;
    }
    return out;
}

RetailTotals writeRetailLines(db::Connection &cn, int interId, const RowValues &lines, const RetailTables &tables,
                              const std::function<Currency(const Currency &amount)> &oddShare)
{
    const RetailRows rows = makeRetailRows(lines, tables, oddShare);
    rows.write(cn, interId);
    return rows.totals;
}

References retailReferences(const RowValues &lines)
{
    References refs;
    for (const QVariantList &l : lines) {
        const int kind = l[RRefKind].toInt(), inter = l[RRefInter].toInt();
        if (inter <= 0 || (kind != kind::Lent && kind != kind::VipOrder)) continue;
        const int entry = l[RRefEntry].toInt();
        const auto same = std::find_if(refs.begin(), refs.end(), [&](const ReferencedLine &r) {
            return r.kind == kind && r.inter == inter && r.entry == entry;
        });
        if (same != refs.end()) same->qty += money(l[RQty]);
        else refs.push_back({kind, inter, entry, money(l[RQty])});
    }
    return refs;
}

QString referenceMove(const References &refs, const QString &column, int sign, QVariantList &values)
{
    QJsonArray array;
    for (const ReferencedLine &r : refs)
        array.append(QJsonObject{{QStringLiteral("k"), r.kind}, {QStringLiteral("i"), r.inter},
                                 {QStringLiteral("e"), r.entry}, {QStringLiteral("q"), r.qty.toString()}});
    values << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))
           << (column.compare(QLatin1String("FRtnQty"), Qt::CaseInsensitive) == 0) << sign;
    return QStringLiteral("zq_MoveReferences(?::jsonb, ?, ?)");
}

void refuseUnmoved(const References &refs, int moved, int sign)
{
    if (sign > 0 && moved < refs.size())
        zq::raise(QStringLiteral("对不起，引用的借出单或会员订单行已没有足够的未结数量！"));
}

void moveReferences(db::Connection &cn, const References &refs, const QString &column, int sign)
{
    if (refs.isEmpty()) return;
    QVariantList values;
    const QString move = referenceMove(refs, column, sign, values);
    refuseUnmoved(refs, cn.OpenRecordset(QStringLiteral("select ") + move, values)->value(0).toInt(), sign);
}

void moveReferencedQty(db::Connection &cn, int interId, const QString &column, bool byRefKind, int sign)
{
    auto rows = cn.OpenRecordset(
        QStringLiteral("select %1 as FKind, FRefInterID, FRefEntryID, sum(coalesce(FQty, 0)) as FQty "
                       "from ICStockBillEntry where FInterID = ? and coalesce(FRefInterID, 0) > 0 and %2 "
                       "group by 1, 2, 3 order by 1, 2, 3")
            .arg(byRefKind ? QStringLiteral("FRefTranType") : QString::number(kind::Lent),
                 byRefKind ? QStringLiteral("FRefTranType in (21, 27)") : QStringLiteral("true")),
        {interId});
    References refs;
    for (; !rows->Eof(); rows->MoveNext())
        refs.push_back({rows->Fields(QStringLiteral("FKind")).toInt(), rows->Fields(QStringLiteral("FRefInterID")).toInt(),
                        rows->Fields(QStringLiteral("FRefEntryID")).toInt(),
                        rows->Fields(QStringLiteral("FQty")).toCurrency()});
    moveReferences(cn, refs, column, sign);
}

db::RecordsetPtr listStockBills(int kind, const StockBillList &list, const db::Condition &filter, bool detail)
{
    static const QString detailColumns = QStringLiteral(
        "a4.FNumber, a4.FProductNo, a4.FName, a4.FUnit, a3.FColor, a5.FName as FSize, a3.FQty, a2.FPrice, "
        "a3.FQty * a2.FPrice as FAmount, a2.FRetailPrice, a2.FRetailPrice * a3.FQty as FRetailAmount, a2.FZkRate, "
        "a2.FMemo, ");
    QString sql = QStringLiteral("select ") + list.head + (detail ? detailColumns : QString()) + list.deletedMark
                  + QStringLiteral(", case when coalesce(t1.FCheckerID, 0) = 0 then '' else '※' end as FChecked "
                                   "from ICStockBill t1 "
                                   "join ICStockBillEntry a2 on a2.FInterID = t1.FInterID and a2.FEntryID >= 0 "
                                   "join ICStockBillEntry_1 a3 on a3.FInterID = a2.FInterID and a3.FRowKey = a2.FRowKey "
                                   "join t_ICItem a4 on a4.FItemID = a3.FItemID "
                                   "left join t_Size a5 on a5.FItemID = a3.FSizeID ")
                  + list.joins
                  + QStringLiteral(" left join t_User t9 on t9.FUserID = t1.FBillerID "
                                   "left join t_User t10 on t10.FUserID = t1.FCheckerID "
                                   "where t1.FTranType = ?")
                  + filter.andClause() + list.limits.andClause();
    if (!detail) sql += QStringLiteral(" group by t1.FInterID, t9.FUserName, t10.FUserName") + list.groupBy;
    sql += QStringLiteral(" order by ") + list.order;
    return openList(sql, QVariantList{kind} + filter.values + list.limits.values);
}

}  // namespace zq::billdata
