/*
 * Reads, saves, checks, blanks out and deletes the cash bills and the assets to be written off.
 * Kinds 120 and 121 live in Fx_Assets, the other kinds in CashBill, with the lines of an expense
 * bill in CashBillEntry. listQuery holds one statement per kind, and GetBillList adds the user
 * ids, the filter and the order to it. Single-bill changes go through the static change(), which
 * locks the bill and the month before testing whether the change is allowed. CashKeeper offers the
 * same list and changes to the bill data layer, so both ways in follow one set of rules.
 */
#include "cash/CashBillData.h"

#include "billdata/PublicData.h"
#include "billdata/billkeeper.h"
#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "common/billmonth.h"
#include "common/columnlimits.h"
#include "core/error.h"
#include "db/connection.h"

#include <QDateTime>
#include <QMap>

namespace zq::cash {

namespace {

// The named tables, cut down to what the lists read, so that a condition
// on a plain column name can only mean the bill's.
const QString Acct = QStringLiteral("(select FItemID, FName from t_Account)");
const QString Emp = QStringLiteral("(select FItemID, FName, FPhone from t_Emp)");
const QString Dept = QStringLiteral("(select FItemID, FName from t_DepartMent)");
const QString Users = QStringLiteral("(select FUserID, FUserName from t_User)");
// FItemClassID and FParentID are kept because the loan lists join on the class and the expense
// list looks up an item's parent.
const QString Items = QStringLiteral("(select FItemID, FItemClassID, FNumber, FName, FParentID from t_Item)");
const QString Expense = QStringLiteral("(select FItemID, FNumber, FName from t_ExpenseItem)");

// Null and 0 both give an empty string, anything else the mark. It therefore serves a flag such as
// FDeleted as well as an id such as FCheckerID, where 0 or null means not checked.
QString mark(const QString &expr)
{
    return QStringLiteral("case when coalesce(%1, 0) <> 0 then '※' else '' end").arg(expr);
}

// Each use puts one more "?" for the user id into the statement, and userSlots of that ListQuery
// must count it.
QString hidden(const QString &acct) { return QStringLiteral("zq_AcctHidden(?::integer, %1)").arg(acct); }

// The statement of a kind, "where" left open for the kind and the filter;
// the number of user-id placeholders it holds (the hidden-account tests).
struct ListQuery {
    // Ends inside an open where clause, so that a filter can be appended with "and".
    QString sql;
    int userSlots = 0;
    // Column list only; GetBillList writes the "order by" in front of it, after the filter.
    QString order;
};

ListQuery listQuery(int kind)
{
    switch (kind) {
    case 101:
    case 111: {
        // Money in is tied to the account that receives it, money out to the account that pays.
        // The same column drives the account name and the hidden-account test.
        const QString acct = kind == 101 ? QStringLiteral("FInAcctID") : QStringLiteral("FOutAcctID");
        // The first arg call fills %1 to %7 together; the next two fill the lowest markers left,
        // %8 with the kind and %9 with the hidden test, so their order matters. The one-row table
        // t8 adds no rows and holds a null name: it exists so that the condition field t8.FName,
        // which conditionFields offers for these kinds, names a real column.
        return {QStringLiteral(
                    "select %1 as FDeleted, t1.FInterID, t1.FRemark as FExp, t1.FDate, t1.FSumAmount as FAmount, "
                    "t1.FBillNo, coalesce(t4.FName, '') as FAcctName, coalesce(t3.FName, '') as FManager, "
                    "coalesce(t5.FName, '') as FDeptName, t7.FUserName as FChecker, t6.FUserName as FBiller, "
                    "%2 as FChecked from CashBill t1 "
                    "left join %3 t4 on t4.FItemID = t1.%4 left join %5 t3 on t3.FItemID = t1.FManagerID "
                    "left join %6 t5 on t5.FItemID = t1.FDeptID left join %7 t6 on t6.FUserID = t1.FBillerID "
                    "left join %7 t7 on t7.FUserID = t1.FCheckerID "
                    "cross join (select null::varchar as FName) t8 "
                    "where t1.FTranType = %8 and not %9")
                    .arg(mark(QStringLiteral("t1.FDeleted")), mark(QStringLiteral("t1.FCheckerID")), Acct, acct, Emp,
                         Dept, Users)
                    .arg(kind)
                    .arg(hidden(QStringLiteral("t1.") + acct)),
                1, QStringLiteral("t1.FDate desc, t1.FInterID desc")};
    }
    case 102:
        // One row comes back per expense line, and the inner join leaves out a bill without lines.
        // The item name is put behind its parent's when there is one: parent "A" and item "B" give
        // "A—B", no parent gives "B". Ordering by bill id before FEntryID keeps the rows of a bill
        // adjacent, which GetBillInterID relies on.
        return {QStringLiteral(
                    "select %1 as FDeleted, t1.FInterID, t1.FDate, t1.FBillNo, coalesce(t4.FName, '') as FAcctName, "
                    "coalesce(t11.FName, '') as FObjClassName, coalesce(t3.FName, '') as FManager, "
                    "coalesce(t5.FName, '') as FDeptName, t6.FUserName as FBiller, t7.FUserName as FChecker, "
                    "t1.FRemark, %2 as FChecked, "
                    "case when coalesce(t10.FName, '') <> '' then t10.FName || '—' || coalesce(t8.FName, '') "
                    "else t8.FName end as FName, t8.FNumber as FExpenseNumber, t2.FExp, t2.FAmount "
                    "from CashBill t1 join CashBillEntry t2 on t2.FInterID = t1.FInterID "
                    "left join %3 t4 on t4.FItemID = t1.FOutAcctID left join %4 t3 on t3.FItemID = t1.FManagerID "
                    "left join %5 t5 on t5.FItemID = t1.FDeptID left join %6 t6 on t6.FUserID = t1.FBillerID "
                    "left join %6 t7 on t7.FUserID = t1.FCheckerID left join %7 t8 on t8.FItemID = t2.FItemID "
                    "left join %8 t9 on t9.FItemID = t2.FItemID left join %8 t10 on t10.FItemID = t9.FParentID "
                    "left join %8 t11 on t11.FItemID = t2.FObjItemID "
                    "where t1.FTranType = 102 and not %9")
                    .arg(mark(QStringLiteral("t1.FDeleted")), mark(QStringLiteral("t1.FCheckerID")), Acct, Emp, Dept,
                         Users, Expense, Items, hidden(QStringLiteral("t1.FOutAcctID"))),
                1, QStringLiteral("t1.FDate desc, t1.FInterID desc, t2.FEntryID")};
    case 103:
    case 104: {
        const bool loan = kind == 103;
        const QString acct = loan ? QStringLiteral("FOutAcctID") : QStringLiteral("FInAcctID");
        // A where clause cannot use the names given in the select list, so the lateral row o turns
        // FAcctName, FAmount and FBiller into real columns that a condition can name. The optional
        // pieces %2 and %4 bring their own commas, which keeps the select list valid when they are
        // empty for kind 104. The nine arguments of the first call fill %1 to %9, and %10 and %11
        // follow one by one.
        return {QStringLiteral(
                    "select %1 as FDeleted, t1.FInterID, t1.FDate, t1.FRemark, o.FAmount, t1.FBillNo, o.FAcctName, "
                    "coalesce(t3.FName, '') as FManager, o.FBiller, t5.FUserName as FChecker, %2 %3 as FChecked %4 "
                    "from CashBill t1 left join %5 t2 on t2.FItemID = t1.%6 "
                    "left join %7 t3 on t3.FItemID = t1.FManagerID left join %8 t4 on t4.FUserID = t1.FBillerID "
                    "left join %8 t5 on t5.FUserID = t1.FCheckerID "
                    "left join %9 t10 on t10.FItemID = t1.FManagerID and t10.FItemClassID = 1 "
                    "cross join lateral (select coalesce(t2.FName, '') as FAcctName, t1.FSumAmount as FAmount, "
                    "t4.FUserName as FBiller) o "
                    "where t1.FTranType = %10 and not %11")
                    .arg(mark(QStringLiteral("t1.FDeleted")),
                         loan ? QStringLiteral("t1.FEstimateDate,") : QString(), mark(QStringLiteral("t1.FCheckerID")),
                         loan ? QStringLiteral(", coalesce(t3.FPhone, '') as fPhone") : QString(), Acct, acct,
                         // A loan's borrower is an employee; a repayer any record.
                         loan ? Emp : QStringLiteral("(select FItemID, FName, null::varchar as FPhone from t_Item)"),
                         Users, Items)
                    .arg(kind)
                    .arg(hidden(QStringLiteral("t1.") + acct)),
                1, QStringLiteral("t1.FDate desc, t1.FInterID desc")};
    }
    case 105:
        // A transfer touches two accounts and is listed only if neither is hidden from the user.
        // That makes two hidden tests, hence the 2 for userSlots below. The lateral row o gives
        // conditions a plain FBiller column.
        return {QStringLiteral(
                    "select %1 as FDeleted, t1.FDate, t1.FRemark, t1.FBillNo, t1.FSumAmount as FAmount, "
                    "coalesce(t2.FName, '') as FInAcctName, coalesce(t3.FName, '') as FOutAcctName, "
                    "coalesce(t4.FName, '') as FManager, o.FBiller, t6.FUserName as FChecker, "
                    "coalesce(t1.FCheckerID, 0) as FCheckerID, t1.FInterID, %2 as FChecked "
                    "from CashBill t1 left join %3 t2 on t2.FItemID = t1.FInAcctID "
                    "left join %3 t3 on t3.FItemID = t1.FOutAcctID left join %4 t4 on t4.FItemID = t1.FManagerID "
                    "left join %5 t5 on t5.FUserID = t1.FBillerID left join %5 t6 on t6.FUserID = t1.FCheckerID "
                    "cross join lateral (select t5.FUserName as FBiller) o "
                    "where t1.FTranType = 105 and not %6 and not %7")
                    .arg(mark(QStringLiteral("t1.FDeleted")), mark(QStringLiteral("t1.FCheckerID")), Acct, Emp, Users,
                         hidden(QStringLiteral("t1.FInAcctID")), hidden(QStringLiteral("t1.FOutAcctID"))),
                2, QStringLiteral("t1.FDate desc, t1.FInterID desc")};
    case 120:
    case 121:
        // Assets come from Fx_Assets and run from the oldest date to the newest, where the other
        // kinds put the newest first.
        return {QStringLiteral(
                    "select %1 as FDeleted, t1.FInterID, t1.FDate, t1.FNumber, t1.FName, t1.FAmount, "
                    "t1.FCompletePeriod, t1.FCompleteAmount, t1.FUnCompletePeriod, t1.FUnCompleteAmount, t1.FPeriods, "
                    "t1.FExpense_Period, coalesce(t2.FName, '') as FDeptName, coalesce(t3.FName, '') as FAcctName, "
                    "t4.FNumber as FExpenseNumber, t4.FName as FExpenseItem, o.FBiller, "
                    "coalesce(t1.FCheckerID, 0) as FCheckerID, %2 as FChecked, t6.FUserName as FChecker "
                    "from Fx_Assets t1 left join %3 t2 on t2.FItemID = t1.FDeptID "
                    "left join %4 t3 on t3.FItemID = t1.FAcctID left join %5 t4 on t4.FItemID = t1.FExpenseID "
                    "left join %6 t5 on t5.FUserID = t1.FBillerID left join %6 t6 on t6.FUserID = t1.FCheckerID "
                    "cross join lateral (select t5.FUserName as FBiller) o "
                    "where t1.FTranType = %7 and not %8")
                    .arg(mark(QStringLiteral("t1.FDeleted")), mark(QStringLiteral("t1.FCheckerID")), Dept, Acct,
                         Expense, Users)
                    .arg(kind)
                    .arg(hidden(QStringLiteral("t1.FAcctID"))),
                1, QStringLiteral("t1.FDate, t1.FNumber")};
    default:
        zq::raise(QStringLiteral("非法的单据类型调用！"));
    }
}

// Decides which table change() works on; a further kind stored in Fx_Assets must be added here.
bool isAssetKind(int kind) { return kind == 120 || kind == 121; }

}  // namespace

CashBillData::CashBillData(QObject *parent) : QObject(parent) {}
CashBillData::CashBillData(const CashContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

db::RecordsetPtr CashBillData::GetBillList(int kind, const db::Condition &filter)
{
    const ListQuery q = listQuery(kind);
    QVariantList values;
    // A manager's id hides nothing; so does no user at all.
    for (int i = 0; i < q.userSlots; ++i) values << m_ctx.userId;
    // Values bind by position, and the user-id placeholders stand in the statement before those of
    // the filter. A kind 105 list with a one-value filter binds user, user, filter value.
    values += filter.values;
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(q.sql + filter.andClause() + QStringLiteral(" order by ") + q.order, m_ctx.connString, values);
    return rs;
}

QList<int> CashBillData::GetBillInterID(int New_TranType, const db::Condition &strFilter)
{
    QList<int> ids;
    zq::retryOnLock([&] {
        // The body may run again after a lock failure, and ids gathered by an attempt that broke
        // off must not be kept.
        ids.clear();
        auto rs = GetBillList(New_TranType, strFilter);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int id = rs->Fields(QStringLiteral("FInterID")).toInt();
            // An expense bill lists a row per line.
            if (ids.isEmpty() || ids.last() != id) ids << id;
        }
    });
    // The closing 0 marks the end of the list, and CheckBill stops reading at it. Expense rows
    // with ids 7, 7, 5 give 7, 5, 0; when nothing matches, the list stays empty, without the 0.
    if (!ids.isEmpty()) ids << 0;
    return ids;
}

namespace {

// The month is padded to two digits, so the text sorts by date within four-digit years: March 2024
// gives "2024年03月".
QString expenseMonth(const QDate &d)
{
    return QStringLiteral("%1年%2月").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
}

// Integer division maps months to quarters: March gives (3 + 2) / 3 = 1, April 6 / 3 = 2, December
// 14 / 3 = 4.
QString expenseSeason(const QDate &d) { return QStringLiteral("%1年%2季度").arg(d.year()).arg((d.month() + 2) / 3); }

}  // namespace

// Saves an expense bill with its lines and returns its id. An OldBillID above 0 rewrites that bill
// and stores BillNo; otherwise a new id and number are drawn, and the number stored is the one
// from newBillNo. Input and rights are tested before the connection is opened, while the month and
// the state of the old bill are tested inside the transaction, where they can be held.
int CashBillData::SaveExpense(const QDate &BillDate, int AcctID, int ManagerID, const QString &Remark, int BillerID,
                              int OldBillID, const db::RecordsetPtr &BillData, int DeptID, const QString &BillNo)
{
    if (!BillDate.isValid()) zq::raise(QStringLiteral("请输入报销日期！"));
    // The column order here fixes the positions used below: 0 item, 1 text, 2 amount, 3 object. A
    // null record set gives no rows and meets the same refusal as an empty one.
    const billdata::RowValues lines =
        BillData ? billdata::readRows(BillData.get(), {QStringLiteral("FItemID"), QStringLiteral("FExp"),
                                                       QStringLiteral("FAmount"), QStringLiteral("FObjItemID")})
                 : billdata::RowValues{};
    if (lines.isEmpty()) zq::raise(QStringLiteral("没有需要保存的数据！"));
    Currency total;
    for (const QVariantList &line : lines) {
        if (line.at(0).toInt() <= 0) zq::raise(QStringLiteral("请选择费用项目!"));
        const Currency amount = billdata::money(line.at(2));
        // Only an amount equal to zero is refused. The header total is summed from the lines here,
        // so lines of 30.00 and 12.50 store 42.50.
        if (amount == Currency()) zq::raise(QStringLiteral("请输入金额!"));
        total += amount;
    }
    CashContext actor = m_ctx;
    // The right is tested for the biller passed in, on a copy of the context, so m_ctx keeps its
    // own user. Changing an existing bill asks for a different right than entering a new one.
    actor.userId = BillerID;
    CheckRight(actor, rightCode(102, OldBillID > 0 ? 3 : 2));
    common::refuseBadValues(QStringLiteral("CashBill"), {{QStringLiteral("FRemark"), Remark},
                                                         {QStringLiteral("FBillNo"), BillNo},
                                                         {QStringLiteral("FSumAmount"), QVariant::fromValue(total)}});
    common::refuseBadRows(QStringLiteral("CashBillEntry"),
                          {QStringLiteral("FItemID"), QStringLiteral("FExp"), QStringLiteral("FAmount"),
                           QStringLiteral("FObjItemID")},
                          lines);

    int interId = OldBillID;
    db::Connection cn(m_ctx.connString);
    try {
        billdata::inTransaction(cn, [&](db::Connection &c) {
            const OpenMonth open = openMonth(c);
            if (BillDate < open.first()) zq::raise(earlierDateRefusal(open));
            // The month held until the commit, so a close waits for this save.
            common::holdOpenMonth(c, BillDate);
            // The update and the insert below both begin with these ten columns in this order.
            // Only what each appends differs: the update takes number and id, the insert id,
            // number and save time. A column added here must go into both statements at the same
            // place.
            const QVariantList header{QVariant::fromValue(total), BillDate, AcctID, BillerID, ManagerID, DeptID, Remark, BillDate.year(),
                                      expenseMonth(BillDate), expenseSeason(BillDate)};
            if (OldBillID > 0) {
                // The header stays where it is, under its lock: its checker,
                // marks and first save time are not the save's to change.
                auto rs = c.OpenRecordset(QStringLiteral("select FDate, coalesce(FCheckerID, 0) as FCheckerID, "
                                                         "coalesce(FDeleted, 0) as FDeleted from CashBill "
                                                         "where FInterID = ? and FTranType = 102 for update"),
                                          {OldBillID});
                if (rs->Eof()) zq::raise(QStringLiteral("单据不存在!"));
                // Read under the row lock, so the bill cannot become checked or blanked out
                // between this test and the update.
                if (rs->Fields(QStringLiteral("FCheckerID")).toInt() != 0
                    || rs->Fields(QStringLiteral("FDeleted")).toInt() != 0)
                    zq::raise(lockedBillRefusal());
                // The new date has passed the test above; the stored date is tested too, or a bill
                // from a closed month could be moved into the open one and change the closed
                // figures.
                const QDate old = rs->Fields(QStringLiteral("FDate")).toDate();
                if (old.isValid() && old < open.first()) zq::raise(earlierDateRefusal(open));
                interId = OldBillID;
                c.Execute(QStringLiteral("update CashBill set FSumAmount = ?, FDate = ?, FOutAcctID = ?, FBillerID = ?, "
                                         "FManagerID = ?, FDeptID = ?, FRemark = ?, FYear = ?, FMonth = ?, "
                                         "FSeason = ?, FBillNo = ? where FInterID = ?"),
                          header + QVariantList{BillNo, interId});
                // Lines are not matched one by one. The old ones go and the loop below writes the
                // full set again, which the shared transaction makes a single step.
                c.Execute(QStringLiteral("delete from CashBillEntry where FInterID = ?"), {interId});
                c.markSave(102, interId, BillNo);
            } else {
                interId = newInterId(c);
                const QString billNo = newBillNo(c, 102, BillDate);
                c.Execute(QStringLiteral("insert into CashBill (FSumAmount, FDate, FOutAcctID, FBillerID, FManagerID, "
                                         "FDeptID, FRemark, FYear, FMonth, FSeason, FInterID, FBillNo, FTranType, "
                                         "FSysTime) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 102, ?)"),
                          header + QVariantList{interId, billNo, QDateTime::currentDateTime()});
                c.markSave(102, interId, billNo);
            }
            // Numbering starts at 0 and follows the order of the rows passed in, so three lines
            // get 0, 1 and 2. The expense list sorts by this number.
            int entry = 0;
            for (const QVariantList &line : lines)
                c.Execute(QStringLiteral("insert into CashBillEntry (FInterID, FEntryID, FItemID, FExp, FAmount, "
                                         "FObjItemID) values (?, ?, ?, ?, ?, ?)"),
                          {interId, entry++, line.at(0).toInt(), line.at(1).toString(),
                           QVariant::fromValue(billdata::money(line.at(2))), line.at(3).toInt()});
        });
    } catch (const zq::Error &e) {
        // The window shows a database failure under the save's own number.
        if (e.kind() != DbErrorKind::None) throw Error(1001, e.description(), e.kind(), e.sqlState());
        throw;
    }
    return interId;
}

// Takes a list as GetBillInterID returns it. With TranType 0, a CheckerID above 0 checks the bills
// and any other value unchecks them; another TranType writes CheckerID to the CashRender rows
// instead.
void CashBillData::CheckBill(const QList<int> &InterID, int CheckerID, int TranType)
{
    if (InterID.isEmpty()) zq::raise(QStringLiteral("没有需要审核的单据!"));
    QList<int> ids;
    for (int id : InterID) {
        // Ids after the first 0 are ignored: 7, 5, 0, 9 works on 7 and 5. A list that starts with
        // 0 ends quietly below, while an empty one was refused above.
        if (id == 0) break;
        ids << id;
    }
    if (ids.isEmpty()) return;
    QVariantList listed;
    for (int id : ids) listed << id;
    const db::Condition which = db::inList(QStringLiteral("FInterID"), listed);
    db::Connection cn(m_ctx.connString);
    if (TranType != 0) {
        billdata::inTransaction(cn, [&](db::Connection &c) {
            c.Execute(QStringLiteral("update CashRender set FCheckerID = ? where %1").arg(which.sql),
                      QVariantList{CheckerID} + which.values);
        });
        return;
    }
    // Each bill as the lists check it, kind by kind, its kind from its row.
    QMap<int, QStringList> byKind;
    // The id condition stands in the statement twice, once per table, so its values are bound
    // twice as well.
    auto rs = cn.OpenRecordset(QStringLiteral("select FInterID, FTranType from CashBill where %1 union all "
                                              "select FInterID, FTranType from Fx_Assets where %1")
                                   .arg(which.sql),
                               which.values + which.values);
    for (; !rs->Eof(); rs->MoveNext())
        byKind[rs->Fields(QStringLiteral("FTranType")).toInt()] << rs->Fields(QStringLiteral("FInterID")).toString();
    rs.reset();
    // A pass of its own before the changes, so that a right refused for one kind stops the call
    // before bills of another kind have been changed.
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) CheckRight(m_ctx, rightCode(it.key(), 5));
    billdata::PublicData data;
    data.Init(m_ctx.connString);
    data.SetUserID(m_ctx.userId);
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        // PublicData takes the ids of one kind as comma-separated text, such as "7,5". CheckerID
        // names the checker when checking; when unchecking, the user of the context is passed
        // instead.
        if (CheckerID > 0) data.CheckBill(it.key(), it.value().join(QLatin1Char(',')), CheckerID);
        else data.UnCheckBill(it.key(), it.value().join(QLatin1Char(',')), m_ctx.userId);
    }
}

// Removes a CashBill row and its lines and nothing else; the refusals and the handling of
// Fx_AssetsDept belong to change(). With a connection given, the work joins the caller's
// transaction and the caller commits; without one it runs in a transaction of its own.
void CashBillData::DeleteBill(int interId, db::Connection *cn)
{
    const auto work = [interId](db::Connection &c) {
        c.Execute(QStringLiteral("delete from CashBill where FInterID = ?"), {interId});
        c.Execute(QStringLiteral("delete from CashBillEntry where FInterID = ?"), {interId});
    };
    if (cn) {
        work(*cn);
        return;
    }
    db::Connection own(m_ctx.connString);
    billdata::inTransaction(own, work);
}

void CashBillData::change(int kind, int interId, CashChange what)
{
    db::Connection cn(m_ctx.connString);
    billdata::inTransaction(cn, [&](db::Connection &c) { change(c, kind, interId, what); });
}

// Has to run inside a transaction, because the row lock and the month lock it takes must last
// until the change is committed. The overload above opens one for callers that have none.
void CashBillData::change(db::Connection &cn, int kind, int interId, CashChange what)
{
    const bool asset = isAssetKind(kind);
    // Both statements return the same five columns, with a constant 0 for the mark the table is
    // not asked for, so the tests below need not know which table was read. The kind is part of
    // the condition: an id that exists under another kind counts as not found.
    auto rs = cn.OpenRecordset(
        asset ? QStringLiteral("select FDate, coalesce(FCheckerID, 0) as FCheckerID, coalesce(FDeleted, 0) as FDeleted, "
                               "0 as FSystem, coalesce(FInit, 0) as FInit from Fx_Assets "
                               "where FInterID = ? and FTranType = ? for update")
              : QStringLiteral("select FDate, coalesce(FCheckerID, 0) as FCheckerID, coalesce(FDeleted, 0) as FDeleted, "
                               "coalesce(FSystem, 0) as FSystem, 0 as FInit from CashBill "
                               "where FInterID = ? and FTranType = ? for update"),
        {interId, kind});
    if (rs->Eof()) zq::raise(QStringLiteral("单据不存在!"));
    const QDate date = rs->Fields(QStringLiteral("FDate")).toDate();
    const bool checked = rs->Fields(QStringLiteral("FCheckerID")).toInt() != 0;
    const bool blankedOut = rs->Fields(QStringLiteral("FDeleted")).toInt() != 0;
    const bool system = rs->Fields(QStringLiteral("FSystem")).toInt() == 1;
    const bool opening = rs->Fields(QStringLiteral("FInit")).toInt() != 0;
    common::lockOpenMonth(cn);   // the month as it stands, held to the commit
    const OpenMonth open = openMonth(cn);
    // Months are compared as one running number: March 2024 is 2024 * 12 + 3 = 24291 and April
    // 24292, so a turn of the year needs no special case. A bill without a valid date never counts
    // as earlier.
    const bool earlier = date.isValid() && date.year() * 12 + date.month() < open.index();

    // The order of the tests decides which reason the user sees when several apply. A blanked-out
    // bill is not refused here and can be deleted.
    if (what == CashChange::Delete) {
        if (checked) zq::raise(QStringLiteral("对不起，不能删除已经审核的单据！"));
        if (system) zq::raise(QStringLiteral("对不起，不能删除由系统自动生成的单据！"));
        if (earlier) zq::raise(QStringLiteral("不能删除以前月份的单据！"));
        if (opening) zq::raise(QStringLiteral("不能删除初始化时建立的资料！"));
        if (asset) {
            // The expense bills its write-off made become ordinary bills.
            cn.Execute(QStringLiteral("update CashBill set FSystem = 0 where FInterID in "
                                      "(select FExpenseBillID from Fx_AssetsDept where FInterID = ?)"),
                       {interId});
            // Must come after the update above, whose subquery finds the expense bills through
            // these rows.
            cn.Execute(QStringLiteral("delete from Fx_AssetsDept where FInterID = ?"), {interId});
            cn.Execute(QStringLiteral("delete from Fx_Assets where FInterID = ?"), {interId});
        } else {
            // Takes away the write-off row that names this expense bill, so none is left pointing
            // at a deleted one.
            cn.Execute(QStringLiteral("delete from Fx_AssetsDept where FExpenseBillID = ?"), {interId});
            cn.Execute(QStringLiteral("delete from CashBillEntry where FInterID = ?"), {interId});
            cn.Execute(QStringLiteral("delete from CashBill where FInterID = ?"), {interId});
        }
        return;
    }
    // Blanking out and restoring share the rest of the method. The system and opening marks bar
    // deletion only, so they are not tested again.
    const bool blankOut = what == CashChange::BlankOut;
    if (checked) zq::raise(lockedBillRefusal());
    if (earlier) zq::raise(QStringLiteral("不能作废以前月份的单据！"));
    if (blankedOut == blankOut) return;   // already as asked
    cn.Execute(QStringLiteral("update %1 set FDeleted = ? where FInterID = ?")
                   .arg(asset ? QStringLiteral("Fx_Assets") : QStringLiteral("CashBill")),
               {blankOut ? 1 : 0, interId});
}

namespace {

// PublicData's keeper of the cash kinds: the month rule and the counts are
// PublicData's; the rest is the list's own change.
class CashKeeper : public billdata::BillKeeper {
public:
    // The connection is kept in the bill data module, not in the keeper. The other methods read it
    // from there, so it has to be set before they are called.
    void Init(const QString &connString, int curYear, int curPeriod) override
    {
        billdata::InitModule(connString, curYear, curPeriod);
    }
    void UnblankOut(int interId) override
    {
        db::Connection cn(billdata::GetConnString());
        // The caller gives no kind, so it is looked up first, on the same connection and in the
        // same transaction as the change.
        billdata::inTransaction(cn, [&](db::Connection &c) { CashBillData::change(c, kindOf(c, interId), interId, CashChange::Restore); });
    }
    void DeleteBill(int kind, int interId, db::Connection *cn, bool blankOut) override
    {
        const CashChange what = blankOut ? CashChange::BlankOut : CashChange::Delete;
        // With a connection passed in, the change becomes part of the caller's transaction and a
        // failure reaches the caller; otherwise the keeper commits on its own.
        if (cn) {
            CashBillData::change(*cn, kind, interId, what);
            return;
        }
        db::Connection own(billdata::GetConnString());
        billdata::inTransaction(own, [&](db::Connection &c) { CashBillData::change(c, kind, interId, what); });
    }
    db::RecordsetPtr GetBillList(int kind, const db::Condition &filter) override
    {
        CashContext ctx;
        ctx.connString = billdata::GetConnString();
        // The accounts hidden from the user the list serves stay hidden.
        ctx.userId = billdata::moduleState().userId;
        // The temporary object ends with this statement, but the record set is held by a shared
        // pointer and lives on with the caller.
        return CashBillData(ctx).GetBillList(kind, filter);
    }
    db::RecordsetPtr GetBillList_Simple(int kind, const db::Condition &filter) override
    {
        // The cash kinds have no shorter list, so the simple one has the same columns and the same
        // hidden-account rule.
        return GetBillList(kind, filter);
    }

private:
    // Searches both tables, since the id alone does not tell a cash bill from an asset, and raises
    // when neither has it.
    static int kindOf(db::Connection &cn, int interId)
    {
        auto rs = cn.OpenRecordset(QStringLiteral("select FTranType from CashBill where FInterID = ? union all "
                                                  "select FTranType from Fx_Assets where FInterID = ?"),
                                   {interId, interId});
        if (rs->Eof()) zq::raise(QStringLiteral("单据不存在!"));
        return rs->Fields(QStringLiteral("FTranType")).toInt();
    }
};

}  // namespace

void registerCashKeeper()
{
    // The eight kinds are those listQuery has a statement for, including 121, which has no entry
    // window. The factory makes a new keeper at each call, which works because a keeper holds no
    // state of its own.
    billdata::registerBillKeeper({101, 102, 103, 104, 105, 111, 120, 121},
                                 [] { return std::unique_ptr<billdata::BillKeeper>(std::make_unique<CashKeeper>()); });
}

}  // namespace zq::cash
