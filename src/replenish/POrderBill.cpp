/*
 * Stores, lists and deletes the replenishment requests of one store at the head office. A save
 * reads its lines once, checks them, and then in one transaction removes the old rows of a changed
 * request, writes the lines, compares them with the window's work rows in tmp_BillDetail, writes
 * the colour and size rows and adds the header last. The three queries share openList and bind the
 * store name ahead of the filter's values. The two window openers hand their values to setEntry
 * before they build a window. Database errors leave the saves, queries and the delete as a new
 * error that carries just the description.
 */
#include "replenish/POrderBill.h"

#include "billdata/module.h"
#include "billdata/stockbill.h"
#include "billgrid/module.h"
#include "com/registry.h"
#include "common/columnlimits.h"
#include "common/puryear.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "replenish/frmOrderBillList.h"
#include "replenish/frmPurOrderBill.h"
#include "replenish/module.h"

namespace zq::replenish {

namespace {

using billdata::RowValues;

// Both marks expect ICOrder under the alias t1 and count null as 0. The sign is not Latin-1, so
// the queries take these texts through QString::fromUtf8; QLatin1String would garble it.
const char *const ClosedMark = "case when coalesce(t1.FClosed, 0) = 0 then '' else '※' end";
const char *const DeletedMark = "case when coalesce(t1.FDeleted, 0) = 0 then '' else '※' end";

// The lines a save reads, in the order the insert names them.
const QStringList &lineFields()
{
    // SaveData picks the values by position: l[1] is the line key, l[2] the quantity, l[5] the
    // amount, l[7] the retail amount and l[8] the memo. A field put in the middle shifts every
    // index after it.
    static const QStringList names{QStringLiteral("FItemID"),      QStringLiteral("FItemIDKey"),
                                   QStringLiteral("FQty"),         QStringLiteral("FZkRate"),
                                   QStringLiteral("FPrice"),       QStringLiteral("FAmount"),
                                   QStringLiteral("FRetailPrice"), QStringLiteral("FRetailAmount"),
                                   QStringLiteral("FMemo")};
    return names;
}

// Null stays null, so an unset figure is stored as null and not as a zero.
QVariant exact(const QVariant &v) { return v.isNull() ? QVariant() : Currency::fromVariant(v).toVariant(); }

// The sizes are left joined because a line without sizes is stored with FSizeID 0, which need not
// match a t_Size row; an inner join could drop it from the lists. The other joins are inner, so a
// request shows once it has colour and size rows.
const char *const ListFrom =
    " from ICOrder t1 "
    "join ICOrderEntry a2 on a2.FInterID = t1.FInterID "
    "join ICOrderEntry_1 a3 on a3.FInterID = a2.FInterID and a3.FRowKey = a2.FRowKey and a3.FItemID = a2.FItemID "
    "join t_ICItem a4 on a4.FItemID = a3.FItemID "
    "left join t_Size a5 on a5.FItemID = a3.FSizeID";

// The text begins with a blank because it follows a table name directly, and is empty for an empty
// filter so that "order by" or "group by" can come next.
QString whereOf(const db::Condition &filter)
{
    return filter.isEmpty() ? QString() : QStringLiteral(" where ") + filter.sql;
}


// Locks the request being changed; refuses one shipped, blanked out, gone
// or another store's since the window loaded it.
void lockRequest(db::Connection &cn, int interId, int orgaId)
{
    // "for update" holds the header row until the transaction ends, so it cannot be marked as
    // shipped between this check and the deletes that follow.
    auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FClosed, 0) as FClosed, coalesce(FDeleted, 0) as "
                                              "FDeleted from ICOrder where FInterID = ? and FTranType = 21 "
                                              "and coalesce(FOrgaInput, 0) = 1 and FOrgaID = ? for update"),
                               {interId, orgaId});
    // One message serves a request that is gone, of another kind or of another store, since the
    // where clause leaves no row for any of them.
    if (rs->Eof()) zq::raise(QStringLiteral("单据不存在!"));
    if (rs->Fields(QStringLiteral("FClosed")).toInt() != 0 || rs->Fields(QStringLiteral("FDeleted")).toInt() != 0)
        zq::raise(shippedRefusal());
}

}  // namespace

// The values are copied once and nothing in the class sets them again. An object goes on with the
// store it was built for, even after NewOrderBill has passed another one to setEntry.
POrderBill::POrderBill(QObject *parent)
    : QObject(parent), m_connString(GetConnString()), m_orgaId(GetOrgaID()), m_orgaName(GetOrgaName())
{
}

db::RecordsetPtr POrderBill::openList(const QString &sql, const QVariantList &values) const
{
    auto rs = std::make_shared<db::Recordset>();
    try {
        // The lambda may run again after a lock, so it holds nothing but the open.
        zq::retryOnLock([&] { rs->Open(sql, m_connString, values); });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    return rs;
}

void POrderBill::NewOrderBill(const QString &NewPromptString, int newOrgaID, const QString &newOrganame,
                              const QString &storeNumber)
{
    // The window is built without arguments, so the values have to be in place before its
    // constructor runs.
    setEntry(NewPromptString, newOrgaID, newOrganame, storeNumber);
    auto *w = new frmPurOrderBill;
    // Nobody keeps the pointer; Qt frees the window when it is closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->showWindow();
}

void POrderBill::QueryOrderBill(const QString &NewPromptString, int newOrgaID, const QString &newOrganame,
                                const QString &storeNumber)
{
    setEntry(NewPromptString, newOrgaID, newOrganame, storeNumber);
    auto *w = new frmOrderBillList;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->showReport();
}

// The number is the store name, two digits of the year and the counter. For a store named S, a
// date in 2025 and counter 42 it is S250042. The year is passed as its 1 January, so all dates of
// one year share a counter. It has to run on the connection of the save, as the number belongs to
// that transaction.
QString POrderBill::GenBillNo(db::Connection &Cn, const QDate &BillDate)
{
    // One row per store and year, raised in the statement that reads it.
    auto rs = Cn.OpenRecordset(QStringLiteral("select zq_NextBillSeq(?, ?)"),
                               {QStringLiteral("R") + QString::number(m_orgaId), QDate(BillDate.year(), 1, 1)});
    const int seq = rs->value(0).toInt();
    // The width of 4 only pads: 7 becomes 0007, while 12345 keeps its five digits.
    return m_orgaName + BillDate.toString(QStringLiteral("yy")) + QStringLiteral("%1").arg(seq, 4, 10, QLatin1Char('0'));
}

QString POrderBill::SaveData(const QDate &BillDate, QString &BillNo, const QString &Remark, int BillerID,
                             int &OldInterID, db::RecordsetPtr &RsBill, const QString &BillKey)
{
    // Declared outside the try block because the connection must live through the call at the end.
    std::unique_ptr<db::Connection> cn;
    try {
        cn = std::make_unique<db::Connection>(m_connString);
        // The other overload queries tmp_BillDetail on this connection, so the table has to exist
        // there even though it holds no rows of the window. A sized line with a quantity is
        // therefore refused on this path.
        ensureWorkTable(*cn);
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    return SaveData(*cn, BillDate, BillNo, Remark, BillerID, OldInterID, RsBill, BillKey);
}

QString POrderBill::SaveData(db::Connection &cn, const QDate &BillDate, QString &BillNo, const QString &Remark,
                             int BillerID, int &OldInterID, db::RecordsetPtr &RsBill, const QString &BillKey)
{
    // Read once, so a rerun after a deadlock writes the same.
    const RowValues lines = billdata::readRows(RsBill.get(), lineFields());
    // This empties the caller's own pointer, also when the save fails later; another attempt needs
    // a freshly built recordset.
    RsBill.reset();
    // Both checks come before the transaction, so a refusal leaves the stored request as it was
    // and draws no id or number.
    common::refuseBadValues(QStringLiteral("ICOrder"), {{QStringLiteral("FDate"), BillDate},
                                                        {QStringLiteral("FBillNo"), BillNo},
                                                        {QStringLiteral("FRemark"), Remark},
                                                        {QStringLiteral("FBillKey"), BillKey}});
    common::refuseBadRows(QStringLiteral("ICOrderEntry"), lineFields(), lines);
    int savedId = 0;
    QString savedNo;
    try {
        billdata::inTransaction(cn, [&](db::Connection &c) {
            // Copies, because the lambda can run again. Had a rolled back first run put its new id
            // into OldInterID, the rerun would take the branch for a change and find no such
            // request.
            int interId = OldInterID;
            QString billNo = BillNo;
            if (interId > 0) {
                // A change deletes the request and writes it anew under the same id and number.
                // The lock comes first, so nothing is deleted from a request that has been shipped
                // meanwhile.
                lockRequest(c, interId, m_orgaId);
                c.Execute(QStringLiteral("delete from ICOrderEntry_1 where FInterID = ?"), {interId});
                c.Execute(QStringLiteral("delete from ICOrderEntry where FInterID = ?"), {interId});
                c.Execute(QStringLiteral("delete from ICOrder where FInterID = ?"), {interId});
            } else {
                interId = billdata::GetNewInterID(c, billdata::counter::Order);
                // For a new request the number passed in by the caller is not used.
                billNo = GenBillNo(c, BillDate);
            }

            Currency sumQty, sumAmount, sumRetail;
            int entry = 0;
            for (const QVariantList &l : lines) {
                // The line key goes to FRowKey too, on which the readers join.
                c.Execute(QStringLiteral("insert into ICOrderEntry (FInterID, FEntryID, FItemID, FItemIDKey, FRowKey, "
                                         "FQty, FZkRate, FPrice, FAmount, FRetailPrice, FRetailAmount, FMemo) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {interId, entry++, l[0], l[1], l[1], exact(l[2]), exact(l[3]), exact(l[4]), exact(l[5]),
                           exact(l[6]), exact(l[7]), l[8].isNull() ? QString() : l[8].toString()});
                // The header totals are summed from the same lines that are stored: quantities 3
                // and 5 with amounts 30 and 100 give 8 and 130.
                sumQty += billdata::money(l[2]);
                sumAmount += billdata::money(l[5]);
                sumRetail += billdata::money(l[7]);
            }

            // A sized line whose work rows are gone (a lost link takes them)
            // or no longer add up to it would be stored as one row without
            // colour and size: refused until its sizes are entered again.
            auto lost = c.OpenRecordset(
                QStringLiteral("select e.FEntryID, t.FProductNo from ICOrderEntry e "
                               "join t_ICItem t on t.FItemID = e.FItemID "
                               "where e.FInterID = ? and coalesce(t.FSizeID, 0) > 0 and e.FQty <> coalesce(("
                               "select sum(d.FQty) from tmp_BillDetail d where d.FID = ? "
                               "and d.FItemIDKey = e.FItemIDKey and d.FItemID = e.FItemID and d.FSizeID > 0), 0) "
                               "order by e.FEntryID limit 1"),
                {interId, BillKey});
            // A line of 10 whose work rows hold 4 and 5 is found here, as 10 differs from 9;
            // without work rows the sum counts as 0. FEntryID starts at 0, so 1 is added for the
            // message. The raise ends the transaction, and the lines inserted above go with it.
            if (!lost->Eof())
                zq::raise(QStringLiteral("第%1行货号“%2”的颜色尺码明细已丢失，请重新输入尺码数量后再保存！")
                              .arg(lost->value(0).toInt() + 1)
                              .arg(lost->value(1).toString()));

            // A line of a product without sizes of several colours stands
            // in the colours chosen; pieces in none cannot be sent.
            auto unchosen = c.OpenRecordset(
                QStringLiteral("select e.FEntryID, t.FProductNo from ICOrderEntry e "
                               "join t_ICItem t on t.FItemID = e.FItemID "
                               "where e.FInterID = ? and %1 and (e.FQty <> coalesce(("
                               "select sum(d.FQty) from tmp_BillDetail d where d.FID = ? "
                               "and d.FItemIDKey = e.FItemIDKey and d.FItemID = e.FItemID "
                               "and coalesce(d.FSizeID, 0) = 0 and btrim(coalesce(d.FColor, '')) <> ''), 0) "
                               "or exists (select 1 from tmp_BillDetail d where d.FID = ? "
                               "and d.FItemIDKey = e.FItemIDKey and d.FItemID = e.FItemID "
                               "and btrim(coalesce(d.FColor, '')) = '' and d.FQty <> 0)) "
                               "order by e.FEntryID limit 1")
                    .arg(billgrid::ChoosesColourSql(QStringLiteral("e.FItemID"))),
                {interId, BillKey, BillKey});
            // Two tests are needed. With 5 pieces in red and 2 in no colour on a line of 5, the
            // coloured sum matches, and only the "exists" part finds the 2. Each subquery binds
            // the work key for itself, hence BillKey twice.
            if (!unchosen->Eof())
                zq::raise(QStringLiteral("第%1行的数量没有选择颜色：货号“%2”有多种颜色，请在数量上按回车，按颜色输入数量！")
                              .arg(unchosen->value(0).toInt() + 1)
                              .arg(unchosen->value(1).toString()));

            // The colour and size rows the window keeps under its work key;
            // one row of the whole quantity for a line without any.
            c.Execute(QStringLiteral("insert into ICOrderEntry_1 (FInterID, FEntryID, FItemID, FItemIDKey, FRowKey, "
                                     "FColor, FColorEntryID, FSizeID, FQty) "
                                     "select e.FInterID, e.FEntryID, e.FItemID, e.FItemIDKey, e.FRowKey, "
                                     "coalesce(d.FColor, ''), coalesce(d.FEntryID, 0), coalesce(d.FSizeID, 0), d.FQty "
                                     "from ICOrderEntry e join tmp_BillDetail d on d.FID = ? "
                                     "and d.FItemIDKey = e.FItemIDKey and d.FItemID = e.FItemID "
                                     "where e.FInterID = ? order by e.FEntryID, d.FEntryID, d.FSizeID"),
                      {BillKey, interId});
            // Must run after the insert above, since "not exists" looks for the rows that one
            // wrote. A plain line of 6 gets a single row of 6 here.
            c.Execute(QStringLiteral("insert into ICOrderEntry_1 (FInterID, FEntryID, FItemID, FItemIDKey, FRowKey, "
                                     "FColor, FColorEntryID, FSizeID, FQty) "
                                     "select e.FInterID, e.FEntryID, e.FItemID, e.FItemIDKey, e.FRowKey, '', 0, 0, e.FQty "
                                     "from ICOrderEntry e where e.FInterID = ? and not exists (select 1 from "
                                     "ICOrderEntry_1 d where d.FInterID = e.FInterID and d.FEntryID = e.FEntryID)"),
                      {interId});

            // The fixed values 21 for FTranType, 1 for FOrgaInput and 0 for FClosed are what
            // lockRequest, storeRequests and deleteRequest filter on, so they change together.
            c.Execute(QStringLiteral("insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FBillKey, "
                                     "FRemark, FBillerID, FSumQty, FSumAmount, FSysTime, FSumRetailAmount, Ftype, "
                                     "FClosed, FOrgaInput, FDeleted) "
                                     "values (?, 21, ?, ?, ?, ?, ?, ?, ?, ?, localtimestamp(0), ?, '补货', 0, 1, 0)"),
                      {interId, BillDate, billNo, m_orgaId, BillKey, Remark, BillerID, sumQty.toVariant(),
                       sumAmount.toVariant(), sumRetail.toVariant()});
            c.markSave(21, interId, billNo);
            savedId = interId;
            savedNo = billNo;
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    // Set only once the transaction has gone through. After a failure a new request still has its
    // old id of 0, and the next attempt is again a new request.
    OldInterID = savedId;
    BillNo = savedNo;
    return QStringLiteral("True");
}

db::RecordsetPtr POrderBill::GetBill(const db::Condition &strFilter)
{
    // The rows of one request come in line order, which FillData relies on to number them. The
    // store name is bound first because its placeholder stands in the select list, ahead of those
    // in the filter.
    return openList(QStringLiteral("select %1 as FDeleted, t1.FDate, t1.FBillNo, t1.FRemark, t1.FPrintTimes, "
                                   "0 as FPreSend, t2.*, t3.FNumber, t3.FName, t3.FUnit, t3.FProductNo, t3.FSizeID, "
                                   "%2 as FPurYear, cast(? as varchar) as FOrgaName, t1.Ftype, %3 as FClosed "
                                   "from ICOrder t1 join ICOrderEntry t2 on t2.FInterID = t1.FInterID "
                                   "join t_ICItem t3 on t3.FItemID = t2.FItemID")
                        .arg(QString::fromUtf8(DeletedMark), common::purchaseYearSql(QStringLiteral("t3")),
                             QString::fromUtf8(ClosedMark))
                        + whereOf(strFilter) + QStringLiteral(" order by t1.FDate desc, t1.FBillNo desc, t2.FEntryID"),
                    QVariantList{m_orgaName} + strFilter.values);
}

db::RecordsetPtr POrderBill::GetBillList(const db::Condition &strFilter)
{
    // Amounts are worked out per colour and size row: a line of 10 at 12.5 split into 4 and 6
    // shows 50 and 75. FSumQty and the other header sums repeat on each row of a request and must
    // not be added up over the rows.
    return openList(QStringLiteral("select t1.FDate, t1.FBillNo, t1.FRemark, t1.FPrintTimes, t1.FOutStockDate, "
                                   "t1.FSysTime, t1.FSumQty, t1.FSumAmount, t1.FSumRetailAmount, t1.FInterID, "
                                   "cast(? as varchar) as FOrgaName, %1 as FClosed, %2 as FDeleted, a4.FNumber, "
                                   "a4.FProductNo, a4.FName, a4.FUnit, a3.FColor, a5.FName as FSize, a3.FQty, "
                                   "a2.FPrice, a3.FQty * a2.FPrice as FAmount, a2.FRetailPrice, "
                                   "a2.FRetailPrice * a3.FQty as FRetailAmount, a2.FZkRate, a2.FMemo")
                        .arg(QString::fromUtf8(ClosedMark), QString::fromUtf8(DeletedMark))
                        + QLatin1String(ListFrom) + whereOf(strFilter)
                        + QStringLiteral(" order by t1.FDate desc, t1.FBillNo desc, a2.FEntryID, a3.FColorEntryID, "
                                         "a5.FNumber"),
                    QVariantList{m_orgaName} + strFilter.values);
}

db::RecordsetPtr POrderBill::GetBillList_Simple(const db::Condition &strFilter)
{
    // The detail tables are joined only so that a filter may name them; the grouping folds their
    // rows back into one per request. PostgreSQL accepts the ungrouped t1 columns only while
    // FInterID is the primary key of ICOrder.
    return openList(QStringLiteral("select t1.FDate, t1.FBillNo, t1.FRemark, t1.FPrintTimes, t1.FOutStockDate, "
                                   "t1.FSysTime, t1.FSumQty as FQty, t1.FSumAmount as FAmount, "
                                   "t1.FSumRetailAmount as FRetailAmount, t1.FInterID, cast(? as varchar) as FOrgaName, "
                                   "%1 as FClosed")
                        .arg(QString::fromUtf8(ClosedMark))
                        + QLatin1String(ListFrom) + whereOf(strFilter)
                        + QStringLiteral(" group by t1.FInterID order by t1.FDate desc, t1.FBillNo desc"),
                    QVariantList{m_orgaName} + strFilter.values);
}

db::Condition storeRequests()
{
    // Needs the alias t1 that the three queries give ICOrder. The store is read at the time of the
    // call, not taken from a POrderBill object.
    return {QStringLiteral("coalesce(t1.FOrgaInput, 0) = 1 and t1.FTranType = 21 and t1.FOrgaID = ?"),
            {GetOrgaID()}};
}

void deleteRequest(int interId)
{
    // Assigned and not added to, so a rerun after a lock leaves the count of the last run.
    qint64 deleted = 0;
    try {
        zq::retryOnLock([&] {
            db::Connection cn(GetConnString());
            // Judged at the head office now, not on the list as last shown;
            // the trigger takes the lines with the header.
            deleted = cn.Execute(QStringLiteral("delete from ICOrder where FInterID = ? and FTranType = 21 "
                                                "and coalesce(FOrgaInput, 0) = 1 and FOrgaID = ? "
                                                "and coalesce(FClosed, 0) = 0"),
                                 {interId, GetOrgaID()});
        });
    } catch (const zq::Error &e) {
        zq::raise(e.description());
    }
    // A request that is gone or belongs to another store also deletes no row and gets this same
    // message.
    if (deleted == 0) zq::raise(QStringLiteral("不能删除已经发货的单据！"));
}

void registerReplenishComponents()
{
    // Each call of the lambda builds a new object, which takes the connection string and store
    // valid at that moment and not those at registration.
    com::Registry::instance().add(QStringLiteral("Zq_Order_Ikpnu.POrderBill"), [] { return new POrderBill; });
}

}  // namespace zq::replenish
