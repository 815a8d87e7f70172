/*
 * Reads and writes the counter's data: till settings, till numbers, stores, members, open lines
 * and stored payments. Each function that touches the database opens its own connection from the
 * string it is given and closes it on return. Results are therefore plain values, and the one
 * recordset handed out is detached first. memberDebtSql holds the debt rule as SQL text, used by
 * memberDebt here and by the receipt's header query.
 */
#include "pos/counterdata.h"

#include "db/condition.h"
#include "db/connection.h"
#include "db/recordset.h"

namespace zq::pos {

// Settings are kept per store and till; a null machine in the table counts as the empty one, the
// store's single till. No row gives nullopt, so the caller can tell "never saved" from settings
// that are all off.
std::optional<PosPara> readPosPara(const QString &cn, int stockId, const QString &machine)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select p.*, a.FNumber as FAcctNumber, a.FName as FAcctName from PosParaSet p "
                                             "left join t_Item a on a.FItemID = p.FAcctID and a.FItemClassID = 11 "
                                             "where p.FStockID = ? and coalesce(p.FMachine, '') = ?"),
                              {stockId, machine});
    if (rs->Eof()) return std::nullopt;
    auto flag = [&](const char *name) { return rs->value(QLatin1String(name)).toInt() != 0; };
    PosPara p;
    p.autoNewRow = flag("FAutoNewRow");
    p.priceType = rs->value(QStringLiteral("FPriceType")).toInt();
    p.printStyle = rs->value(QStringLiteral("FPrintStyle")).toInt();
    p.printFmt1 = rs->value(QStringLiteral("FPrintFmt_1")).toString();
    p.printFmt2 = rs->value(QStringLiteral("FPrintFmt_2")).toString();
    p.muliPrint = flag("FMuliPrint");
    p.moneyBox = flag("FMoneyBox");
    p.useBlank = flag("FUseBlank");
    p.useDyq = flag("FUseDyq");
    // The name comes from the left join, so it is null when no account is set or the account no
    // longer exists. In both cases the account fields keep their defaults and no dangling id is
    // passed on.
    if (!rs->value(QStringLiteral("FAcctName")).isNull()) {
        p.acctId = rs->value(QStringLiteral("FAcctID")).toInt();
        p.acctNumber = rs->value(QStringLiteral("FAcctNumber")).toString();
        p.acctName = rs->value(QStringLiteral("FAcctName")).toString();
    }
    return p;
}

// Replaces the whole row by deleting and inserting, which serves a first save and a later one
// alike. Both run in one transaction, so a failed insert does not cost the till its old settings.
// Having no account is stored as null, not as 0.
void savePosPara(const QString &cn, int stockId, const QString &machine, const PosPara &p)
{
    db::Connection c(cn);
    db::Transaction t(c);
    c.Execute(QStringLiteral("delete from PosParaSet where FStockID = ? and coalesce(FMachine, '') = ?"), {stockId, machine});
    c.Execute(QStringLiteral("insert into PosParaSet (FStockID, FMachine, FPrintFmt_1, FPrintFmt_2, FPrintStyle, "
                             "FMuliPrint, FMoneyBox, FUseBlank, FUseDyq, FAutoNewRow, FPriceType, FAcctID) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {stockId, machine, p.printFmt1, p.printFmt2, p.printStyle, int(p.muliPrint), int(p.moneyBox),
               int(p.useBlank), int(p.useDyq), int(p.autoNewRow), p.priceType,
               p.acctId > 0 ? QVariant(p.acctId) : QVariant()});
    t.markSave();
    t.commit();
}

// Has three outcomes: an empty text for a store with a single till, nullopt for an entry to
// refuse, and otherwise the number in three digits. " 7 " gives "007", while "000", "1234" and
// "A1" are refused.
std::optional<QString> tillNumber(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return QString();
    if (t.size() > 3) return std::nullopt;
    // Compared with the ASCII digits directly, because QChar::isDigit would also accept digits of
    // other scripts, such as full-width ones.
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    const int n = t.toInt();
    if (n < 1) return std::nullopt;
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString tillNumberMessage()
{
    return QStringLiteral("收银机号应为1至999的数字（如001），只有一个收银台请留空！");
}

// Collects tills that have settings as well as tills that only appear on sales. The union removes
// duplicates of the raw text, but "1" and "001" become equal only after tillNumber, so the list is
// checked again while filling.
QStringList storeTills(const QString &cn, int stockId)
{
    db::Connection c(cn);
    QStringList out;
    for (auto rs = c.OpenRecordset(QStringLiteral("select FMachine from PosParaSet where FStockID = ? and coalesce(FMachine, '') <> '' "
                                                  "union select FMachine from ICStockBill where FTranType = 99 "
                                                  "and FOutStockID = ? and coalesce(FMachine, '') <> '' order by 1"),
                                   {stockId, stockId});
         !rs->Eof(); rs->MoveNext()) {
        // Only numbers of the rule: an odd one typed before is not offered.
        if (const auto t = tillNumber(rs->value(0).toString()); t && !t->isEmpty() && !out.contains(*t)) out << *t;
    }
    // Sorted again because the query ordered the raw text. With three digits each, text order is
    // number order.
    out.sort();
    return out;
}

QStringList storeNames(const QString &cn)
{
    db::Connection c(cn);
    QStringList out;
    for (auto rs = c.OpenRecordset(QStringLiteral("select FName from t_Stock order by FNumber")); !rs->Eof(); rs->MoveNext())
        out << rs->value(0).toString();
    return out;
}

// Lists the page templates first, then the stores that keep a text layout; a name found in both
// appears once. PrintList::PrintData takes such a name as PrintFmt and reads it as a template or
// as a store, depending on the print style.
QStringList receiptFormats(const QString &cn)
{
    db::Connection c(cn);
    QStringList out;
    for (auto rs = c.OpenRecordset(QStringLiteral("select FTDBillName from TDBill where FTranType = 99 order by FTDBillID"));
         !rs->Eof(); rs->MoveNext())
        out << rs->value(0).toString();
    // The receipt layouts of 小票打印格式设置, by the store that keeps them.
    for (auto rs = c.OpenRecordset(QStringLiteral("select s.FName from TDPosBill p join t_Stock s on s.FItemID = p.FStockID "
                                                  "where p.FTranType = 99 order by s.FNumber"));
         !rs->Eof(); rs->MoveNext())
        if (!out.contains(rs->value(0).toString())) out << rs->value(0).toString();
    return out;
}

// A blank FBegChar comes back as an empty text, so nullopt means only that no store has this name.
std::optional<StoreRow> findStore(const QString &cn, const QString &name)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FItemID, coalesce(FBegChar, '') from t_Stock where FName = ?"), {name});
    if (rs->Eof()) return std::nullopt;
    return StoreRow{rs->value(0).toInt(), rs->value(1).toString()};
}

Currency readMaxOddMent(const QString &cn, int userId)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FMaxOddMent from t_User where FUserID = ?"), {userId});
    // An unknown user gets an allowance of zero.
    return rs->Eof() ? Currency() : Currency::fromVariant(rs->value(0));
}

QList<QPair<QString, QString>> readSystemProfile(const QString &cn)
{
    db::Connection c(cn);
    QList<QPair<QString, QString>> out;
    for (auto rs = c.OpenRecordset(QStringLiteral("select FKey, FValue from t_systemprofile")); !rs->Eof(); rs->MoveNext())
        out.append({rs->value(0).toString(), rs->value(1).toString()});
    return out;
}

Currency memberDebt(const QString &cn, int vipId)
{
    // No member means no debt, answered without opening a connection.
    if (vipId <= 0) return {};
    db::Connection c(cn);
    // The debt expression names the id more than once. Selecting it from a one-row subquery gives
    // the bound value a column name, so a single placeholder is enough; that row always exists, so
    // there is no check for an empty result.
    auto rs = c.OpenRecordset(QStringLiteral("select ") + memberDebtSql(QStringLiteral("m.id"))
                                  + QStringLiteral(" from (select ?::integer as id) m"),
                              {vipId});
    return Currency::fromVariant(rs->value(0));
}

// Takes SQL text, a column or an expression, and not a value; arg puts it in at every %1. A null
// or zero id gives 0 through the case without asking for a balance, and a member without a balance
// row gives 0 through the inner coalesce.
QString memberDebtSql(const QString &vipId)
{
    return QStringLiteral("case when coalesce(%1, 0) > 0 then coalesce((select FAmount from sp_VipQkBal(%1) limit 1), 0) "
                          "else 0 end")
        .arg(vipId);
}

}  // namespace zq::pos

namespace zq::pos {

namespace {

// Turns "138" into "%138%", so the text is found anywhere in the column.
QString likeContains(const QString &text) { return QLatin1Char('%') + db::likeLiteral(text) + QLatin1Char('%'); }

}  // namespace

// A positive id wins and the text is then ignored. Otherwise number and owner match on any part,
// while the two phones must match in full. The test for a filled phone keeps an empty search text
// from matching members by their empty phones.
QList<MemberRow> findMembers(const QString &cn, const QString &text, int id)
{
    db::Connection c(cn);
    const QString columns = QStringLiteral("select FVipID, FVipNo, FOwner, FPhone, FMovePhone, FZkRate, FBirthDate, "
                                           "FSumJf, FSumJf_Un, FAllowQk, FBogus from Vip ");
    auto rs = id > 0 ? c.OpenRecordset(columns + QStringLiteral("where FVipID = ?"), {id})
                     : c.OpenRecordset(columns + QStringLiteral("where FVipNo like ? or FOwner like ? "
                                                                "or (coalesce(FPhone, '') <> '' and FPhone = ?) "
                                                                "or (coalesce(FMovePhone, '') <> '' and FMovePhone = ?)"),
                                       {likeContains(text), likeContains(text), text, text});
    QList<MemberRow> out;
    for (; !rs->Eof(); rs->MoveNext()) {
        MemberRow m;
        // Columns are read by position, so the order in `columns` and the indexes here must change
        // together.
        m.id = rs->value(0).toInt();
        m.no = rs->value(1).toString();
        m.owner = rs->value(2).toString();
        m.phone = rs->value(3).toString();
        m.movePhone = rs->value(4).toString();
        const Currency rate = Currency::fromStringRounded(rs->value(5).toString().trimmed());
        // A stored rate of zero is taken as 100, on the percent scale where 100 leaves the price
        // unchanged.
        m.zkRate = rate.isZero() ? Currency(100) : rate;
        m.birthDate = rs->value(6).toDate();
        m.sumJf = Currency::fromVariant(rs->value(7));
        m.sumJfUn = Currency::fromVariant(rs->value(8));
        m.allowQk = rs->value(9).toInt() != 0;
        m.bogus = rs->value(10).toInt() != 0;
        out << m;
    }
    return out;
}

// Lists what a member still has open, from stock bills for type 27 and from orders for other
// types. Both pairs of tables share one statement, with table names and the member column filled
// in by type; the two results have the same columns, so a caller can treat them alike.
db::RecordsetPtr openPickUpLines(const QString &cn, int vipId, int tranType)
{
    const bool lent = tranType == 27;
    // What remains of a line. With 5 out, 2 sold and 1 returned, a type 27 line has 2 left; an
    // order line with 5 and 2 sold has 3, as returns are not counted there. Lines with nothing
    // left are filtered out by the query.
    const QString open = lent ? QStringLiteral("(coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0) - coalesce(e.FRtnQty, 0))")
                              : QStringLiteral("(coalesce(e.FQty, 0) - coalesce(e.FSaleQty, 0))");
    const QString sql =
        QStringLiteral("select h.FDate, i.FProductNo, i.FName, d.FColor, sz.FName as FSize, %1 as FQty, %1 as FHandleQty, "
                       "e.FRetailPrice, e.FZkRate, e.FPrice, e.FPrice * %1 as FAmount, em.FName as FSaler, e.FPreSend, "
                       "e.FItemID, d.FSizeID, case coalesce(i.FJfFactor, 0) when 0 then 1 else i.FJfFactor end as FJfFactor, "
                       "%2 as FSdyh, i.FSizeID as FSizeGroupID, e.FUnitCost, "
                       "e.FSalerID, i.FRetailPrice_2 as FSalePrice, e.FInterID as FRefInterID, "
                       "e.FEntryID as FRefEntryID, e.FInterID as FRefInterID_1, e.FEntryID as FRefEntryID_1 "
                       "from %3 h join %4 e on e.FInterID = h.FInterID "
                       "join %5 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey "
                       "left join t_ICItem i on i.FItemID = e.FItemID left join t_Emp em on em.FItemID = e.FSalerID "
                       "left join t_Size sz on sz.FItemID = d.FSizeID "
                       "where h.FTranType = ? and coalesce(h.FDeleted, 0) = 0 and h.%6 = ? and %1 > 0 "
                       "order by h.FDate, h.FInterID, e.FEntryID")
            .arg(open, lent ? QStringLiteral("e.FSdyh") : QStringLiteral("0"),
                 lent ? QStringLiteral("ICStockBill") : QStringLiteral("ICOrder"),
                 lent ? QStringLiteral("ICStockBillEntry") : QStringLiteral("ICOrderEntry"),
                 lent ? QStringLiteral("ICStockBillEntry_1") : QStringLiteral("ICOrderEntry_1"),
                 lent ? QStringLiteral("FVipID") : QStringLiteral("FOrgaID"));
    db::Connection c(cn);
    // Type first, then member, in the order the where clause names them.
    auto rs = c.OpenRecordset(sql, {tranType, vipId});
    // The connection ends with this function, so the rows must be cut loose from it before they
    // are returned.
    rs->Detach();
    return rs;
}

// Finds only bills of type 99; another type under the same key gives nullopt, just like a missing
// one.
std::optional<StoredPayment> readStoredPayment(const QString &cn, int interId)
{
    db::Connection c(cn);
    auto rs = c.OpenRecordset(QStringLiteral("select FGetAmount, FGetBlank, FGetDyq, FQkAmount, FGetQk, FGetJfAmount, "
                                             "FJfExchange, coalesce(FVipID, 0) from ICStockBill "
                                             "where FInterID = ? and FTranType = 99"),
                              {interId});
    if (rs->Eof()) return std::nullopt;
    auto money = [&](int i) { return Currency::fromVariant(rs->value(i)); };
    // The positions follow the select list and the order of StoredPayment's fields. The fifth
    // amount, FGetQk, changes its sign on the way out: a stored -50 is returned as 50.
    return StoredPayment{money(0), money(1), money(2), money(3), -money(4), money(5), money(6), rs->value(7).toInt()};
}

}  // namespace zq::pos
