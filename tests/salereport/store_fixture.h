/*
 * Fills a database with master records and then with bills, in the order in which they would have
 * arisen. StoreData::load() drives it all: it sets the accounting period, creates users, stores
 * and products under fixed ids, and then calls one method per kind of bill. Those methods build
 * recordsets in memory the way a grid or till would and hand them to the save routines, while
 * dispatch() writes its rows by SQL. The methods share nothing but the connection string and the
 * database itself, so later bills rely on stock, costs and period state left by earlier ones.
 */
#pragma once
// One store chain's two months, saved through the program's own routines as
// its windows and counter call them: purchases on credit at 10.5 and
// 40.6667 into 总店 and 分店, a purchase return, part of a bill paid to the
// supplier, till sales (one rounded from 350.24 down to 350.20, a member's
// at member prices with a spend-and-get reduction, a gift, goods for points
// and points spent, a return), an other issue, a cash expense, the drawer's takings and a
// dispatch between the stores as the exchange stores it. Last month is
// closed; this month is open and has its own sales, purchase and payment.

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/SFKData.h"
#include "billdata/module.h"
#include "cash/CashBillData.h"
#include "cash/module.h"
#include "core/currency.h"
#include "core/decimal6.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dbcheck.h"
#include "gridcells.h"
#include "pos/takings.h"
#include "storebuilder.h"

#include <QDate>
#include <QStringList>

namespace storefixture {

using zq::Currency;
using zq::db::DataType;
using zq::db::RecordsetPtr;
namespace FieldAttribute = zq::db::FieldAttribute;

// Fixed ids, so that tests can name records without looking them up. Manager and Head are both 1
// without clashing, one being a user and the other a store.
constexpr int Manager = 1, Head = 1, Branch = 2, Supplier = 9, Cash = 5, Member = 77, Clerk = 11;
// The purchase rows in load() spell these ids out as text, "100 20 10.5", so a change here has to
// be made there as well.
constexpr int Shirt = 100, Socks = 200;

// Takes amounts as text so that values such as 40.6667 become Currency without a detour through a
// double.
inline Currency cur(const char *text) { return Currency::fromString(QString::fromLatin1(text)); }

// The store's two months: last month closed, this month open.
inline QDate lastMonth(int day) { const QDate t = QDate::currentDate(); return QDate(t.year(), t.month(), 1).addMonths(-1).addDays(day - 1); }
// Gives an invalid date for a day the current month does not have. load() asks for day 1 only,
// which exists in every month and is never in the future.
inline QDate thisMonth(int day) { const QDate t = QDate::currentDate(); return QDate(t.year(), t.month(), day); }

// The purchase grid's lines: "item qty price". Products without sizes take
// no colour-size rows from the grid; the save writes them.
inline RecordsetPtr purchaseLines(const QStringList &rows)
{
    // The recordset is built in memory, without a connection: fields first, then Open(), then the
    // rows.
    auto rs = std::make_shared<zq::db::Recordset>();
    // Columns have four decimals unless told otherwise; FPrice is given six, to hold a Decimal6 in
    // full.
    auto money = [&](const char *name, int scale = 4) {
        rs->Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, scale);
    };
    rs->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FZkRate", "FAmount", "FRetailPrice", "FRetailAmount", "FHisPrice"}) money(name);
    money("FPrice", 6);
    rs->Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    rs->Open();
    int key = 0;
    for (const QString &row : rows) {
        // Split at single spaces into exactly three parts: a missing part would be read past the
        // end of the list, and a double space would shift the price.
        const QStringList p = row.split(QLatin1Char(' '));
        // For "200 6 40.6667" the amount is 6 × 40.6667 = 244.0002, kept to four decimals and not
        // rounded to cents. The retail price is 60 for every row whatever the product, so the
        // retail amount here is 360.
        const Currency qty = Currency::fromString(p[1]);
        const zq::Decimal6 price = zq::Decimal6::fromString(p[2]);
        // FRowKey counts 1, 2, 3 within one call, so two rows of the same product stay apart.
        rs->AddNew();
        (*rs)["FItemID"] = p[0].toInt();
        (*rs)["FRowKey"] = QString::number(++key);
        (*rs)["FQty"] = QVariant::fromValue(qty);
        (*rs)["FZkRate"] = QVariant::fromValue(Currency(100));
        (*rs)["FPrice"] = QVariant::fromValue(price);
        (*rs)["FAmount"] = QVariant::fromValue(qty * price.toCurrency());
        (*rs)["FRetailPrice"] = QVariant::fromValue(Currency(60));
        (*rs)["FRetailAmount"] = QVariant::fromValue(qty * Currency(60));
        rs->Update();
    }
    // Adding rows leaves the cursor on the last one; whoever reads the lines next expects to start
    // at the first.
    rs->MoveFirst();
    return rs;
}

// Moves the cursor over the whole recordset and puts it back on the first row, so the same lines
// can be summed several times and then saved.
inline Currency sumOf(const RecordsetPtr &rs, const char *field)
{
    Currency total;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) total += (*rs)[QString::fromLatin1(field)].toCurrency();
    rs->MoveFirst();
    return total;
}

// A counter line.
struct SaleLine {
    // A negative qty makes the line a return. retail must not be zero, since sale() divides by it
    // to get the discount rate.
    int item;
    const char *qty, *price, *retail;
    int saler = Clerk;
};

// Keeps only the connection string; each method opens its own connection or passes the string on.
// load() is meant for a database without these records, as it inserts fixed ids.
class StoreData {
public:
    explicit StoreData(QString cs) : m_cs(std::move(cs)) {}

    void load()
    {
        zq::db::Connection cn(m_cs);
        zqtest::StoreBuilder b(cn);
        // The first of last month is both the start and the current period, so the bills dated
        // last month fall into the open period until close() moves on. Only the first pair in the
        // list below names its type; the others take it over.
        const QDate open = lastMonth(1);
        for (const auto &[key, value] : {std::pair{"CurrentYear", open.year()}, {"CurrentPeriod", open.month()},
                                         {"StartYear", open.year()}, {"StartPeriod", open.month()}, {"Closed", 1}})
            b.profile(QString::fromLatin1(key), QString::number(value));
        b.user(Manager, QStringLiteral("系统管理员"), true);
        // The letters A and B come back in sale(), which passes the one belonging to its store.
        b.store(QStringLiteral("01"), QStringLiteral("总店"), QStringLiteral("A"), Head);
        b.store(QStringLiteral("02"), QStringLiteral("分店"), QStringLiteral("B"), Branch);
        b.record(2, QStringLiteral("t_Supplier"), QStringLiteral("09"), QStringLiteral("供应商甲"), {}, Supplier);
        // This one account serves the purchases, the payments, the expense and the till's settings
        // alike.
        b.record(11, QStringLiteral("t_Account"), QStringLiteral("01"), QStringLiteral("现金"), {}, Cash);
        b.record(10, QStringLiteral("t_Emp"), QStringLiteral("11"), QStringLiteral("小王"), {}, Clerk);
        b.item(4, QStringLiteral("01"), QStringLiteral("男装"), 0, false, 901);
        // Purchase prices are passed as text where they have decimals, so 40.6667 reaches the
        // database unchanged.
        b.product({.productNo = QStringLiteral("P100"), .number = QStringLiteral("01.001"), .name = QStringLiteral("衬衫"),
                   .retail = QVariant(60), .purPrice = QVariant(QStringLiteral("10.5")), .id = Shirt});
        b.product({.productNo = QStringLiteral("P200"), .number = QStringLiteral("01.002"), .name = QStringLiteral("袜子"),
                   .unit = QStringLiteral("双"), .retail = QVariant(QStringLiteral("115.12")),
                   .purPrice = QVariant(QStringLiteral("40.6667")), .id = Socks});
        cn.Execute(QStringLiteral("update t_ICItem set FSupplierID = ? where FItemID in (?, ?)"), {Supplier, Shirt, Socks});
        // 901 is the id given to the category 男装 above, so both products become its children. The
        // category has to exist first.
        cn.Execute(QStringLiteral("update t_Item set FParentID = 901 where FItemID in (?, ?)"), {Shirt, Socks});
        b.item(3, QStringLiteral("01"), QStringLiteral("房租"), 0, true, 950);
        // 950 is the id that expense() writes into its line.
        b.insert(QStringLiteral("t_ExpenseItem"), {{QStringLiteral("FItemID"), 950}, {QStringLiteral("FNumber"), QStringLiteral("01")},
                                                   {QStringLiteral("FName"), QStringLiteral("房租")}, {QStringLiteral("FObjClassID"), 0}});
        // The member starts with 100 points, enough to cover the 70 he spends in last month's
        // sale.
        b.insert(QStringLiteral("Vip"), {{QStringLiteral("FVipID"), Member}, {QStringLiteral("FVipNo"), QStringLiteral("V001")},
                                         {QStringLiteral("FOwner"), QStringLiteral("王五")}, {QStringLiteral("FSumJf"), 100},
                                         {QStringLiteral("FSumJf_Un"), 100}, {QStringLiteral("FSumBuyAmount"), 0}});
        // Has to precede the bills below, which are saved through the billdata module.
        zq::billdata::SetConnString(m_cs);

        // Last month.
        purchase(112, lastMonth(2), Head, {"100 20 10.5", "200 6 40.6667"});
        // Both stores are stocked before the first sale, so there are goods and a purchase cost to
        // draw on by then.
        purchase(112, lastMonth(2), Branch, {"100 10 10.5", "200 3 40.6667"});
        // The quantity is positive although goods go back: the bill kind 114 makes it a return,
        // not the sign.
        purchase(114, lastMonth(4), Head, {"200 1 40.6667"});
        // The purchase into 总店 alone comes to 20 × 10.5 + 6 × 40.6667 = 454.0002, so 200 leaves a
        // debt open at the month's end.
        pay(lastMonth(6), "200");
        // 350.24 rounded down to 350.20.
        sale(lastMonth(10), Head, {{Shirt, "2", "60", "60"}, {Socks, "2", "115.12", "115.12"}}, "0.04");
        // The member's 350 at member prices less 30 by "满300送30", a shirt
        // given and a shirt for 20 points; 50 points pay 5.
        sale(lastMonth(12), Branch, {{Shirt, "3", "50", "60"}, {Socks, "2", "100", "115.12"}}, "30", Member, "70", "5",
             Shirt, Shirt);
        // A shirt brought back.
        sale(lastMonth(15), Head, {{Shirt, "-1", "60", "60"}}, "0");
        // Here too the quantity is positive and the bill kind says that the goods leave the store.
        other(125, lastMonth(18), Head, {"100 1 10.5"});
        expense(lastMonth(20), "80");
        dispatch(lastMonth(22));
        // Stands after the last bill of last month and before the first of this month. By the
        // quantities above, 总店 then holds 20 - 2 + 1 - 1 - 4 = 14 shirts and 6 - 1 - 2 = 3 socks,
        // 分店 10 - 3 - 2 + 4 = 9 shirts and 3 - 2 = 1 pair.
        close();

        // This month.
        purchase(112, thisMonth(1), Head, {"200 2 40.6667"});
        // 60 + 115.12 = 175.12, less 0.02 makes 175.10 due, all in cash.
        sale(thisMonth(1), Head, {{Shirt, "1", "60", "60"}, {Socks, "1", "115.12", "115.12"}}, "0.02");
        pay(thisMonth(1), "100.5");
        // Comes last, so that this month's sale is already in the drawer when its contents are
        // read.
        takings(Head);
    }

    void purchase(int kind, const QDate &date, int store, const QStringList &rows)
    {
        // A new PurRkd for each bill, set to the year and month of the bill's own date, so one
        // loader can save into both months.
        zq::billdata::PurRkd pur;
        pur.Init(m_cs, date.year(), date.month());
        // The number goes in empty and the id as 0, as for a bill that has not been saved before.
        QString billNo;
        int id = 0;
        RecordsetPtr rs = purchaseLines(rows);
        // The heading's sums are taken from the very lines that are saved, so the two cannot
        // disagree: 26 pieces and 454.0002 for the first purchase. sumOf() also leaves the cursor
        // on the first row for SaveData().
        Currency qty = sumOf(rs, "FQty"), amount = sumOf(rs, "FAmount");
        pur.SaveData(kind, date, billNo, store, Supplier, Cash, {}, Manager, 1, id, rs, qty, amount, zqtest::gridCells({}));
    }

    void pay(const QDate &date, const char *amount)
    {
        // As with the purchases, the year and month come from the payment's own date.
        zq::billdata::SFKData sfk;
        sfk.Init(m_cs, date.year(), date.month());
        QString billNo;
        sfk.SaveData(13, date, billNo, Cash, Supplier, 0, cur(amount), Currency(), {}, Manager, 0, 0, 0);
    }

    void other(int kind, const QDate &date, int store, const QStringList &rows)
    {
        zq::billdata::OtherBill bill;
        bill.Init(m_cs, date.year(), date.month());
        QString billNo;
        int id = 0;
        // Reuses the purchase lines, so "100 1 10.5" means one shirt at 10.5. Unlike a purchase,
        // no sums are passed along with them.
        RecordsetPtr rs = purchaseLines(rows);
        bill.SaveData(kind, date, billNo, store, QStringLiteral("领用"), 0, {}, Manager, id, rs, zqtest::gridCells({}));
    }

    // The counter's call: `oddMent` let off the lines' sum, paid in cash
    // but for what points pay; `jfSpent` the points that pay and those a
    // product for points costs (20).
    int sale(const QDate &date, int store, const std::vector<SaleLine> &lines, const char *oddMent, int vip = 0,
             const char *jfSpent = "0", const char *jfAmount = "0", int gift = 0, int forPoints = 0)
    {
        // This connection only looks up unit costs; the bill itself is saved by PosData with its
        // own.
        zq::db::Connection cn(m_cs);
        auto rs = std::make_shared<zq::db::Recordset>();
        for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
            rs->Fields().Append(QString::fromLatin1(name), DataType::Integer);
        rs->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
        for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
            rs->Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
        rs->Open();
        Currency total;
        for (const SaleLine &l : lines) {
            // The rate follows from the two prices: a shirt at 50 against 60 retail gives 50 × 100
            // / 60 = 83.3333. For a return the qty of -1 turns the amounts and the total negative,
            // while price and rate stay positive.
            const Currency qty = cur(l.qty), price = cur(l.price), retail = cur(l.retail);
            rs->AddNew();
            // Set to zero rather than left null, for a plain line without a size that refers to no
            // other bill.
            for (const char *name : {"FSizeID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"}) (*rs)[name] = 0;
            (*rs)["FItemID"] = l.item;
            (*rs)["FSalerID"] = l.saler;
            (*rs)["FColor"] = QString();
            (*rs)["FQty"] = QVariant::fromValue(qty);
            (*rs)["FPrice"] = QVariant::fromValue(price);
            (*rs)["FAmount"] = QVariant::fromValue(qty * price);
            (*rs)["FZkRate"] = QVariant::fromValue(price * Currency(100) / retail);
            (*rs)["FRetailPrice"] = QVariant::fromValue(retail);
            (*rs)["FRetailAmount"] = QVariant::fromValue(qty * retail);
            // What the till reads for the line's cost.
            (*rs)["FUnitCost"] = QVariant::fromValue(
                Currency::fromVariant(zqtest::scalar(cn, QStringLiteral("select zq_SaleUnitCost(?, ?::date)"), {l.item, date})));
            rs->Update();
            // Adds up the lines before anything is let off; oddMent is subtracted once, further
            // down.
            total += qty * price;
        }
        rs->MoveFirst();
        // Gifts go in a recordset of their own and never enter total, so they leave the amount due
        // alone.
        RecordsetPtr gifts = std::make_shared<zq::db::Recordset>();
        gifts->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
        gifts->Fields().Append(QStringLiteral("FSizeID"), DataType::Integer);
        gifts->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
        gifts->Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 50);
        for (const char *name : {"FQty", "FRetailPrice", "FUnitCost"})
            gifts->Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, FieldAttribute::MayBeNull, 18, 4);
        gifts->Open();
        // The gift list's rows as the counter hands them over.
        for (const auto &[item, memo] : {std::pair{gift, "赠品"}, {forPoints, "积分换商品：减少积分20"}}) {
            // Zero means no such item. When gift and forPoints name the same product, two rows are
            // made that differ in their memo.
            if (!item) continue;
            gifts->AddNew();
            (*gifts)["FItemID"] = item;
            (*gifts)["FSizeID"] = 0;
            (*gifts)["FColor"] = QString();
            (*gifts)["FQty"] = QVariant::fromValue(Currency(1));
            (*gifts)["FRetailPrice"] = QVariant::fromValue(Currency(60));
            (*gifts)["FUnitCost"] = QVariant::fromValue(
                Currency::fromVariant(zqtest::scalar(cn, QStringLiteral("select zq_SaleUnitCost(?, ?::date)"), {item, date})));
            (*gifts)["FMemo"] = QString::fromUtf8(memo);
            gifts->Update();
        }
        // MoveFirst() is called only when there are rows, because an empty list has no first
        // record to stand on.
        if (gifts->RecordCount() > 0) gifts->MoveFirst();
        // For the member's sale: 3 × 50 + 2 × 100 = 350, less 30 makes 320 due; 5 of it is paid by
        // points, which leaves 315 in cash.
        const Currency due = total - cur(oddMent), byPoints = cur(jfAmount), cash = due - byPoints;
        zq::billdata::PosData pos;
        pos.Init(m_cs, date.year(), date.month());
        // A sale with a member passes a tenth of the amount due, 320 / 10 = 32, and one without
        // passes zero. Of the 70 points spent, 50 pay the 5 and 20 go for the shirt, which is why
        // the memo above says 20. Any store other than Head is given the letter B.
        return pos.SaveData(store, date, rs, due, cash, Currency(), Currency(), cur(oddMent), QString(),
                            QStringLiteral("早班"), Currency(), vip, Manager, cash, Currency(), Currency(), gifts,
                            vip ? due / Currency(10) : Currency(), false, Currency(), cur(jfSpent), byPoints,
                            QStringLiteral("一号机"), 0, store == Head ? QStringLiteral("A") : QStringLiteral("B"));
    }

    // Saves a bill of a single line. The item id 950 and its name have to match the expense item
    // that load() creates.
    void expense(const QDate &date, const char *amount)
    {
        auto rs = std::make_shared<zq::db::Recordset>();
        rs->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
        rs->Fields().Append(QStringLiteral("FExp"), DataType::VarChar, 255);
        rs->Fields().Append(QStringLiteral("FAmount"), DataType::Currency);
        rs->Fields().Append(QStringLiteral("FObjItemID"), DataType::Integer);
        rs->Open();
        rs->AddNew();
        (*rs)["FItemID"] = 950;
        (*rs)["FExp"] = QStringLiteral("房租");
        (*rs)["FAmount"] = QVariant::fromValue(cur(amount));
        (*rs)["FObjItemID"] = 0;
        rs->Update();
        rs->MoveFirst();
        // The cash module works from a context rather than a connection string, so one is loaded
        // for the user who makes the bill.
        zq::cash::CashContext ctx = zq::cash::loadContext(m_cs, Manager, QStringLiteral("系统管理员"));
        zq::cash::CashBillData(ctx).SaveExpense(date, Cash, 0, {}, Manager, 0, rs, 0, {});
    }

    // The head office's dispatch of 4 shirts from 总店 to 分店 and 分店's
    // receipt, as the exchange stores them (22 out, 12 in).
    void dispatch(const QDate &date)
    {
        zq::db::Connection cn(m_cs);
        // The function is asked for two ids and its result is taken as the last of them: if it
        // returns 42, the dispatch gets 41 and the receipt 42.
        const int out = zqtest::scalar(cn, QStringLiteral("select zq_NewInterID(0, 2)")).toInt() - 1;
        // These rows bypass the save routines, so every derived value is written out and has to
        // agree: 4 × 10.5 = 42 in the heading and in the line. The dispatch has only an issuing
        // store and names 分店 as the other party, while the receipt has only a receiving store and
        // names the supplier.
        cn.Execute(QStringLiteral(
                       "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, "
                       "FSumQty, FSumAmount, FDeleted, FYear, FPeriod, FBillerID) values "
                       "(?, 22, ?::date, 'FH001', null, ?, ?, 4, 42, 0, ?, ?, ?), "
                       "(?, 12, ?::date, 'SH001', ?, null, ?, 4, 42, 0, ?, ?, ?)"),
                   {out, date, Head, Branch, date.year(), date.month(), Manager, out + 1, date, Branch, Supplier,
                    date.year(), date.month(), Manager});
        // Both bills get the same line, so the goods arrive at the cost at which they left.
        for (int id : {out, out + 1}) {
            cn.Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                      "FAmount, FUnitCost, FCost) values (?, 0, ?, '1', 4, 10.5, 42, 10.5, 42)"),
                       {id, Shirt});
            // The shirt has no sizes but still gets one row with an empty colour and size 0.
            // FRowKey '1' ties it to the line above, and its quantity equals the line's.
            cn.Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                      "values (?, ?, '1', '', 0, 4)"),
                       {id, Shirt});
        }
    }

    // No period is passed: the procedure works from the state in the database, so a second call
    // would act on a different month.
    void close()
    {
        zq::db::Connection cn(m_cs);
        cn.Execute(QStringLiteral("select sp_ClosePeriod()"));
    }

    // Needs the sale of this month to be saved before, as it hands over what the drawer holds by
    // then.
    void takings(int store)
    {
        zq::db::Connection cn(m_cs);
        // The till's settings have to exist for the store before its takings are loaded. The
        // machine name is the same text that sale() and loadTakings() use; with another one the
        // sales would not belong to this drawer.
        cn.Execute(QStringLiteral("insert into PosParaSet (FStockID, FMachine, FPrintStyle, FAutoNewRow, FPriceType, FAcctID) "
                                  "values (?, '一号机', 1, 1, 0, ?)"),
                   {store, Cash});
        const zq::pos::TakingsState state = zq::pos::loadTakings(m_cs, store, QStringLiteral("一号机"));
        // Passes the state's own drawerCash() back as the amount, so the takings match what the
        // drawer is reckoned to hold.
        zq::pos::saveTakings(m_cs, state, state.drawerCash(), QString(), Manager);
    }

private:
    QString m_cs;
};

}  // namespace storefixture
