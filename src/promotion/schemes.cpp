/*
 * Stores, edits and reads promotion schemes, which have no id of their own: the name in the tables
 * of a kind ties their rows together. A save checks its input first, then hands a callback to
 * change, which takes the lock and runs the deletes and inserts in one transaction. Loads of a
 * whole scheme or level take store and dates from the first row and build product lines through
 * the shared column list and productLine. Rows holding little more than a name keep a new scheme
 * listed, and the load queries filter them out by join or by amount.
 */
#include "promotion/schemes.h"

#include "common/exactnumber.h"
#include "core/error.h"
#include "core/fixedpoint.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <functional>

namespace zq::promotion {

namespace {

// The table whose rows list the schemes of a kind.
QString nameTable(Kind kind)
{
    // The table number does not follow the enum value: Points is 4 but lives in t_CxStyle_5,
    // because t_CxStyle_4 holds the amount bands of the gift schemes. Never build the table name
    // from int(kind).
    switch (kind) {
    case Kind::SpecialPrice: return QStringLiteral("t_CxStyle_1");
    case Kind::SpendAndGet: return QStringLiteral("t_CxStyle_2");
    case Kind::Gifts: return QStringLiteral("t_CxStyle_3");
    case Kind::Points: return QStringLiteral("t_CxStyle_5");
    }
    return {};
}

// Gift schemes spread over three tables, the other kinds over one. A table added to a kind must be
// listed here too, or DeleteScheme leaves its rows behind.
QStringList schemeTables(Kind kind)
{
    if (kind == Kind::Gifts)
        return {QStringLiteral("t_CxStyle_3"), QStringLiteral("t_CxStyle_4"), QStringLiteral("t_CxStyle_PreSendItem")};
    return {nameTable(kind)};
}

// One change of a scheme: one transaction that first waits for any other
// change of the same kind and name, so the name check, the deletes and the
// inserts of two windows never interleave.
void change(const QString &connString, Kind kind, const QString &name, const std::function<void(db::Connection &)> &writes)
{
    // Connection and transaction are created inside the retried lambda, so every attempt starts
    // afresh. The writes callback may therefore run more than once and must not build on what an
    // earlier run left in captured variables.
    retryOnLock([&] {
        db::Connection cn(connString);
        db::Transaction t(cn);
        // The key pairs the kind with a hash of the name: kind 3 locks under 28003. Two names with
        // the same hash merely wait for each other. PostgreSQL drops the lock when the transaction
        // ends, so no unlock is needed, and it must come before the first read or write of the
        // callback.
        cn.Execute(QStringLiteral("select pg_advisory_xact_lock(?, hashtext(?))"), {28000 + int(kind), name});
        writes(cn);
        t.markSave();
        t.commit();
    });
}

// Runs before change in each save, so a refusal happens before the transaction begins. The text of
// AllStores() passes as an ordinary store name; only blank text is refused.
void checkValidity(const Validity &v)
{
    if (v.stockName.trimmed().isEmpty()) raise(QStringLiteral("请选择专卖店！"));
    if (!v.from.isValid()) raise(QStringLiteral("促销起始日期不是有效日期！"));
    if (!v.to.isValid()) raise(QStringLiteral("截止日期不是有效日期！"));
    // Equal dates pass, which makes a one-day promotion possible. The comparison relies on the two
    // checks above, as an invalid QDate has no meaningful order.
    if (v.to < v.from) raise(QStringLiteral("截止日期不能早于促销起始日期！"));
}


// The product columns every item list shows; year and quarter joined, a
// missing part as empty text.
const char *const ProductColumns =
    "i.FItemID as FProductID, i.FProductNo, i.FName, i.FUnit, i.FRetailPrice_1, "
    "coalesce(i.FPurYear::text, '') || '.' || coalesce(i.FQuarter::text, '') as FPurYearText";

// Needs a query that selects ProductColumns with t_ICItem under the alias i. Rate, offer price and
// quantity stay null here; callers fill in those their own table has.
ProductLine productLine(const db::RecordsetPtr &rs)
{
    ProductLine p;
    p.itemId = rs->value(QStringLiteral("FProductID")).toInt();
    p.productNo = rs->value(QStringLiteral("FProductNo")).toString();
    p.name = rs->value(QStringLiteral("FName")).toString();
    p.unit = rs->value(QStringLiteral("FUnit")).toString();
    // The dot is always there: 2012 and 4 give "2012.4", a missing quarter "2012." and both
    // missing a lone ".".
    p.purYear = rs->value(QStringLiteral("FPurYearText")).toString();
    // Kept as a QVariant, so a product without a price stays distinct from one priced 0.
    p.retailPrice = rs->value(QStringLiteral("FRetailPrice_1"));
    return p;
}

// Callers read this from the first row only, because a save writes the same store and dates to
// every row that carries them.
Validity validity(const db::RecordsetPtr &rs)
{
    return {rs->value(QStringLiteral("FStockName")).toString(), rs->value(QStringLiteral("FFromDate")).toDate(),
            rs->value(QStringLiteral("FToDate")).toDate()};
}

// Reverses TimeText: "9:5" splits into 9 and 5 and gives 09:05. Text without exactly one colon,
// null included, gives a null QTime, so "9:5:0" is not read as a time.
QTime parseTime(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2) return {};
    return QTime(parts[0].trimmed().toInt(), parts[1].trimmed().toInt());
}

}  // namespace

Currency OfferPrice(const Currency &retail, const Currency &rate)
{
    // retail and rate are ten-thousandths: retail × rate / 100 in tenths is
    // their raw product over 10^9, rounded once.
    const __int128 tenths = fixed::divRound(__int128(retail.raw()) * rate.raw(), __int128(1000000000), true);
    // One tenth is Scale / 10 raw units, so 842 tenths become raw 842000.
    return Currency::fromRaw(int64_t(tenths) * (Currency::Scale / 10));
}

// No zero padding is added, and parseTime reads the text back the same way.
QString TimeText(const QTime &time) { return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute()); }

// A scheme has a row per line or step, so the grouping brings each name back once. The query sets
// no order.
QStringList SchemeNames(const QString &connString, Kind kind)
{
    db::Connection cn(connString);
    QStringList out;
    for (auto rs = cn.OpenRecordset(QStringLiteral("select FCxStyleName from %1 group by FCxStyleName").arg(nameTable(kind)));
         !rs->Eof(); rs->MoveNext())
        out << rs->value(0).toString();
    return out;
}

bool AddScheme(const QString &connString, Kind kind, const QString &name)
{
    bool added = false;
    change(connString, kind, name, [&](db::Connection &cn) {
        auto rs = cn.OpenRecordset(QStringLiteral("select 1 from %1 where FCxStyleName = ? limit 1").arg(nameTable(kind)),
                                   {name});
        // Assigned on every run instead of only on success, so a repeated attempt cannot keep the
        // answer of an earlier one. The check is sound because the lock for this kind and name is
        // already held.
        added = rs->Eof();
        if (!added) return;
        // The new row has no item and no amount, so the loads skip it while SchemeNames finds it.
        // For Points nothing is inserted, yet the result is still true when the name is free; such
        // a plan is listed only once SaveJfLevel has stored goods.
        if (kind == Kind::SpecialPrice)
            cn.Execute(QStringLiteral("insert into t_CxStyle_1 (FCxStyleName, FSelectItemID) values (?, -1)"), {name});
        else if (kind != Kind::Points)
            cn.Execute(QStringLiteral("insert into %1 (FCxStyleName) values (?)").arg(nameTable(kind)), {name});
    });
    return added;
}

void DeleteScheme(const QString &connString, Kind kind, const QString &name)
{
    // All tables of the kind are emptied in one transaction, so a gift scheme never loses its
    // items but keeps its gifts.
    change(connString, kind, name, [&](db::Connection &cn) {
        for (const QString &table : schemeTables(kind))
            cn.Execute(QStringLiteral("delete from %1 where FCxStyleName = ?").arg(table), {name});
    });
}

void SaveSpecialPrice(const QString &connString, const QString &name, const SpecialPriceScheme &s)
{
    checkValidity(s.valid);
    // SchemeNames reads names from these same rows, so deleting without inserting would take the
    // scheme off the list.
    if (s.lines.empty()) raise(QStringLiteral("请设置促销商品！"));
    for (const SpecialPriceLine &l : s.lines) {
        if (l.zkRate < Currency() || l.yhPrice < Decimal6()) raise(QStringLiteral("折率和优惠价不能为负数！"));
        // Only lines with a product need a rate or a price. A line whose itemId is 0 or less
        // passes without either and is stored as well.
        if (l.itemId > 0 && l.zkRate.isZero() && l.yhPrice.isZero()) raise(QStringLiteral("请输入优惠价格！"));
    }
    // Without a daily window both times are stored as null, whatever the scheme's time fields
    // hold.
    const QVariant fromTime = s.limitTime ? QVariant(TimeText(s.fromTime)) : QVariant();
    const QVariant toTime = s.limitTime ? QVariant(TimeText(s.toTime)) : QVariant();
    change(connString, Kind::SpecialPrice, name, [&](db::Connection &cn) {
        // Also removes the placeholder row written by AddScheme.
        cn.Execute(QStringLiteral("delete from t_CxStyle_1 where FCxStyleName = ?"), {name});
        // Declared inside the callback, so numbering restarts at 1 on each run. LoadSpecialPrice
        // sorts by this number, which keeps the order of the lines.
        int entry = 0;
        for (const SpecialPriceLine &l : s.lines)
            cn.Execute(QStringLiteral("insert into t_CxStyle_1 (FCxStyleName, FStockName, FEntryID, FFromDate, FToDate, "
                                      "FLimitTime, FFromTime, FToTime, FItemID, FZkRate, FYhPrice) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {name, s.valid.stockName, ++entry, s.valid.from, s.valid.to, s.limitTime ? 1 : 0, fromTime, toTime,
                        l.itemId, l.zkRate.toVariant(), l.yhPrice.toVariant()});
    });
}

void SaveSpendAndGet(const QString &connString, const QString &name, const SpendScheme &s)
{
    checkValidity(s.valid);
    std::vector<SpendStep> complete;
    for (const SpendStep &step : s.steps) {
        if (step.buyAmount < Currency() || step.giveAmount < Currency())
            raise(QStringLiteral("购买金额和赠送金额不能为负数！"));
        // A step missing either amount is dropped without a message: 500 with 50 is kept, 500 with
        // 0 is not. Negative amounts are refused earlier, so they never vanish unnoticed.
        if (step.buyAmount > Currency() && step.giveAmount > Currency()) complete.push_back(step);
    }
    // Saving nothing would end the scheme.
    if (complete.empty()) raise(QStringLiteral("请输入购买金额和赠送金额！"));
    change(connString, Kind::SpendAndGet, name, [&](db::Connection &cn) {
        cn.Execute(QStringLiteral("delete from t_CxStyle_2 where FCxStyleName = ?"), {name});
        for (const SpendStep &step : complete)
            cn.Execute(QStringLiteral("insert into t_CxStyle_2 (FCxStyleName, FStockName, FEntryID, FFromDate, FToDate, "
                                      "FBuyAmount, FPreSendAmount, FPreSendStyle) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {name, s.valid.stockName, step.entryId, s.valid.from, s.valid.to, step.buyAmount.toVariant(),
                        step.giveAmount.toVariant(), s.style == 0 ? 0 : 1});
    });
}

void SaveGifts(const QString &connString, const QString &name, const GiftScheme &s)
{
    checkValidity(s.valid);
    if (s.gifts.empty()) raise(QStringLiteral("请选择赠送商品！"));
    // Buy items are required only for the variant that uses them; the gifts above are required in
    // both.
    if (!s.byAmount && s.buyItems.empty()) raise(QStringLiteral("请选择购买商品！"));
    for (const GoodsLine &g : s.gifts)
    {
        if (g.qty < Currency()) raise(QStringLiteral("赠送数量不能为负数！"));
        // The counter gives whole pieces: half a gift is never stored.
        if (!common::isWholeQuantity(g.qty))
            raise(common::wholeQuantityRefusal(QStringLiteral("赠送数量"), g.qty.toString()));
    }
    // The order matches the first four columns of the inserts below that append to it, so columns
    // and values must be changed together.
    const QVariantList head{name, s.valid.stockName, s.valid.from, s.valid.to};
    change(connString, Kind::Gifts, name, [&](db::Connection &cn) {
        // The counter reads both variants: only the chosen one stays. A row
        // with the name alone keeps an amount scheme listed.
        cn.Execute(QStringLiteral("delete from t_CxStyle_3 where FCxStyleName = ?"), {name});
        cn.Execute(QStringLiteral("delete from t_CxStyle_4 where FCxStyleName = ?"), {name});
        if (s.byAmount) {
            cn.Execute(QStringLiteral("insert into t_CxStyle_3 (FCxStyleName, FStockName, FFromDate, FToDate) "
                                      "values (?, ?, ?, ?)"),
                       head);
            // Every band is stored, including lines left at 0; LoadGifts later returns just those
            // with a lower bound above 0.
            int entry = 0;
            for (const AmountBand &b : s.bands)
                cn.Execute(QStringLiteral("insert into t_CxStyle_4 (FCxStyleName, FStockName, FFromDate, FToDate, "
                                          "FEntryID, FMinAmount, FMaxAmount) values (?, ?, ?, ?, ?, ?, ?)"),
                           head + QVariantList{++entry, b.min.toVariant(), b.max.toVariant()});
        } else {
            int entry = 0;
            for (int item : s.buyItems)
                cn.Execute(QStringLiteral("insert into t_CxStyle_3 (FCxStyleName, FStockName, FFromDate, FToDate, "
                                          "FItemID, FEntryID) values (?, ?, ?, ?, ?, ?)"),
                           head + QVariantList{item, ++entry});
        }
        // Gift rows carry no store or dates and are tied to the scheme by name alone, so they are
        // replaced the same way for both variants.
        cn.Execute(QStringLiteral("delete from t_CxStyle_PreSendItem where FCxStyleName = ?"), {name});
        int entry = 0;
        for (const GoodsLine &g : s.gifts)
            cn.Execute(QStringLiteral("insert into t_CxStyle_PreSendItem (FCxStyleName, FItemID, FEntryID, FQty) "
                                      "values (?, ?, ?, ?)"),
                       {name, g.itemId, ++entry, g.qty.toVariant()});
    });
}

// The points value is part of the key: only rows with this name and this value are replaced, and
// other levels keep their own goods and dates. Saving 200 after 100 therefore adds a second level,
// and the 100 stays until DeleteJfLevel removes it. The lock still covers the whole plan, since it
// goes by name.
void SaveJfLevel(const QString &connString, const QString &name, const PointsLevel &level)
{
    checkValidity(level.valid);
    if (level.points < Currency()) raise(QStringLiteral("积分兑换值不能为负数！"));
    change(connString, Kind::Points, name, [&](db::Connection &cn) {
        cn.Execute(QStringLiteral("delete from t_CxStyle_5 where FCxStyleName = ? and FExchangeJf = ?"),
                   {name, level.points.toVariant()});
        int entry = 0;
        for (const GoodsLine &g : level.goods)
            cn.Execute(QStringLiteral("insert into t_CxStyle_5 (FCxStyleName, FStockName, FFromDate, FToDate, FEntryID, "
                                      "FExchangeJf, FItemID, FQty) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {name, level.valid.stockName, level.valid.from, level.valid.to, ++entry,
                        level.points.toVariant(), g.itemId, g.qty.toVariant()});
    });
}

// Removing the last level also takes the plan off the list, since no row with its name remains.
void DeleteJfLevel(const QString &connString, const QString &name, const Currency &points)
{
    change(connString, Kind::Points, name, [&](db::Connection &cn) {
        cn.Execute(QStringLiteral("delete from t_CxStyle_5 where FCxStyleName = ? and FExchangeJf = ?"),
                   {name, points.toVariant()});
    });
}

// The inner join drops rows without a matching product, such as the placeholder of a new scheme,
// so found stays false for those. Product lines go into out.lines; out.head.lines stays empty.
StoredSpecialPrice LoadSpecialPrice(const QString &connString, const QString &name)
{
    StoredSpecialPrice out;
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(QStringLiteral("select c.FStockName, c.FFromDate, c.FToDate, c.FLimitTime, c.FFromTime, "
                                              "c.FToTime, c.FZkRate, c.FYhPrice, %1 "
                                              "from t_CxStyle_1 c join t_ICItem i on i.FItemID = c.FItemID "
                                              "where c.FCxStyleName = ? order by c.FEntryID")
                                   .arg(QLatin1String(ProductColumns)),
                               {name});
    for (; !rs->Eof(); rs->MoveNext()) {
        if (!out.found) {
            out.found = true;
            out.head.valid = validity(rs);
            out.head.limitTime = rs->value(QStringLiteral("FLimitTime")).toInt() != 0;
            // The times are null in the table when no window is set, so they are parsed only here.
            if (out.head.limitTime) {
                out.head.fromTime = parseTime(rs->value(QStringLiteral("FFromTime")).toString());
                out.head.toTime = parseTime(rs->value(QStringLiteral("FToTime")).toString());
            }
        }
        ProductLine p = productLine(rs);
        p.zkRate = rs->value(QStringLiteral("FZkRate"));
        p.yhPrice = rs->value(QStringLiteral("FYhPrice"));
        out.lines.push_back(p);
    }
    return out;
}

// The amount filter skips the row with the name alone, whose null FBuyAmount counts as 0.
StoredSpend LoadSpendAndGet(const QString &connString, const QString &name)
{
    StoredSpend out;
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(QStringLiteral("select FStockName, FFromDate, FToDate, FPreSendStyle, FEntryID, FBuyAmount, "
                                              "FPreSendAmount from t_CxStyle_2 where FCxStyleName = ? "
                                              "and coalesce(FBuyAmount, 0) > 0 order by FEntryID"),
                               {name});
    for (; !rs->Eof(); rs->MoveNext()) {
        if (!out.found) {
            out.found = true;
            out.head.valid = validity(rs);
            // Maps null and anything but 1 to 0, so callers can use the style as an index into two
            // choices.
            out.head.style = rs->value(QStringLiteral("FPreSendStyle")).toInt() == 1 ? 1 : 0;
        }
        out.head.steps.push_back({rs->value(QStringLiteral("FEntryID")).toInt(),
                                  Currency::fromVariant(rs->value(QStringLiteral("FBuyAmount"))),
                                  Currency::fromVariant(rs->value(QStringLiteral("FPreSendAmount")))});
    }
    return out;
}

// Reads both variants and lets the two flags tell which one is stored. An amount scheme's row in
// t_CxStyle_3 has no item, so the join drops it and foundItems stays false.
StoredGifts LoadGifts(const QString &connString, const QString &name)
{
    StoredGifts out;
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(QStringLiteral("select c.FStockName, c.FFromDate, c.FToDate, %1 from t_CxStyle_3 c "
                                              "join t_ICItem i on i.FItemID = c.FItemID "
                                              "where c.FCxStyleName = ? order by c.FEntryID")
                                   .arg(QLatin1String(ProductColumns)),
                               {name});
    for (; !rs->Eof(); rs->MoveNext()) {
        // Must come before the flag is set, or the dates would never be read.
        if (!out.foundItems) out.itemsValid = validity(rs);
        out.foundItems = true;
        out.buyItems.push_back(productLine(rs));
    }
    rs = cn.OpenRecordset(QStringLiteral("select c.FQty, %1 from t_CxStyle_PreSendItem c "
                                         "join t_ICItem i on i.FItemID = c.FItemID "
                                         "where c.FCxStyleName = ? order by c.FEntryID")
                              .arg(QLatin1String(ProductColumns)),
                          {name});
    for (; !rs->Eof(); rs->MoveNext()) {
        ProductLine p = productLine(rs);
        p.qty = rs->value(QStringLiteral("FQty"));
        out.gifts.push_back(p);
    }
    rs = cn.OpenRecordset(QStringLiteral("select FStockName, FFromDate, FToDate, FMinAmount, FMaxAmount from t_CxStyle_4 "
                                         "where FCxStyleName = ? and FMinAmount > 0 order by FEntryID"),
                          {name});
    for (; !rs->Eof(); rs->MoveNext()) {
        if (!out.foundBands) out.bandsValid = validity(rs);
        out.foundBands = true;
        out.bands.push_back({Currency::fromVariant(rs->value(QStringLiteral("FMinAmount"))),
                             Currency::fromVariant(rs->value(QStringLiteral("FMaxAmount")))});
    }
    return out;
}

// A level has one row per goods line, so distinct returns a level of 100 points with three goods
// once.
std::vector<Currency> LoadJfLevels(const QString &connString, const QString &name)
{
    db::Connection cn(connString);
    std::vector<Currency> out;
    for (auto rs = cn.OpenRecordset(QStringLiteral("select distinct FExchangeJf from t_CxStyle_5 "
                                                   "where FCxStyleName = ? and FExchangeJf > 0 order by FExchangeJf"),
                                    {name});
         !rs->Eof(); rs->MoveNext())
        out.push_back(Currency::fromVariant(rs->value(0)));
    return out;
}

// Matches the points value exactly, so pass one as returned by LoadJfLevels.
StoredLevel LoadJfLevel(const QString &connString, const QString &name, const Currency &points)
{
    StoredLevel out;
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(QStringLiteral("select c.FStockName, c.FFromDate, c.FToDate, c.FQty, %1 "
                                              "from t_CxStyle_5 c join t_ICItem i on i.FItemID = c.FItemID "
                                              "where c.FCxStyleName = ? and c.FExchangeJf = ? order by c.FEntryID")
                                   .arg(QLatin1String(ProductColumns)),
                               {name, points.toVariant()});
    for (; !rs->Eof(); rs->MoveNext()) {
        if (!out.found) out.valid = validity(rs);
        out.found = true;
        ProductLine p = productLine(rs);
        p.qty = rs->value(QStringLiteral("FQty"));
        out.goods.push_back(p);
    }
    return out;
}

// Rows come back in no set order, an id given twice yields one product and an unknown id none.
// Match results by itemId, not by position in ids.
std::vector<PickedProduct> ReadProducts(const QString &connString, const std::vector<int> &ids)
{
    std::vector<PickedProduct> out;
    // SQL does not accept an empty "in ()" list.
    if (ids.empty()) return out;
    QStringList marks;
    QVariantList values;
    for (int id : ids) {
        // One mark per id keeps marks and values equal in number: ids 5 and 9 give "in (?,?)".
        marks << QStringLiteral("?");
        values << id;
    }
    db::Connection cn(connString);
    for (auto rs = cn.OpenRecordset(QStringLiteral("select %1, coalesce(i.FDisZk, 0) <> 0 as FSpecial from t_ICItem i "
                                                   "where i.FItemID in (%2)")
                                        .arg(QLatin1String(ProductColumns), marks.join(QLatin1Char(','))),
                                    values);
         !rs->Eof(); rs->MoveNext())
        out.push_back({productLine(rs), rs->value(QStringLiteral("FSpecial")).toBool()});
    return out;
}

}  // namespace zq::promotion
