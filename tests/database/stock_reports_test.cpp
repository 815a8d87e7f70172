// The stock reports' procedures against the engine: the detail rows, the
// stock balance's sp_GetICInventory and the ledger.

#include "stock_fixture.h"

#include <gtest/gtest.h>

using namespace stockfixture;
using zq::database::AdminSession;

namespace {

// The tests share one account set, built once before the first of them runs, and rely on the
// fixture's stores, products and sizes as loaded. A test that changes one of those tables
// therefore has to put the rows back before it ends, or a later test compares against the wrong
// stock.
class StockReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        loadReportFixture(s);
    }
    static inline QString dbName, connString;
};

// Runs sp_GetICInventory with ten bound values, its third argument fixed at 0, and folds each row
// into one text. trim_scale turns 5.0000 into 5. concat_ws skips nulls but keeps empty strings, so
// a product without colours reads 1/300//0/-2 with its empty colour in place.
QStringList inventory(zq::db::Connection &cn, const QVariantList &args)
{
    auto rs = cn.OpenRecordset(
        QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty)) from "
                       "sp_GetICInventory(?::date, ?, 0, ?, ?, ?, ?, ?::smallint, ?, ?, ?) order by 1"),
        args);
    QStringList out;
    for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
}

}  // namespace

// Sums the movements from zq_StockDetail per store and product and expects the same rows as
// zq_StockValueAt gives, quantity and value alike. rows() sorts both sides, so the order of the
// two queries does not matter.
TEST_F(StockReports, DetailAddsUpToTheEngineAtEveryDate)
{
    AdminSession s({}, dbName);
    // The dates fall before any bill (only February's opening 3), between the two March receipts,
    // on the day a lent piece is sold, at the end of March, and after the April bill.
    for (const char *date : {"2024-02-15", "2024-03-09", "2024-03-16", "2024-03-31", "2024-04-30"}) {
        // The null start takes the detail from its beginning. The having clause drops a group only
        // when both sums are zero, so stock whose quantity nets to nothing but still carries value
        // is compared too.
        const QStringList byDetail = rows(
            s,
            QStringLiteral("select concat_ws('/', FStockID, FItemID, trim_scale(sum(FQty)), trim_scale(sum(FValue))) "
                           "from zq_StockDetail(null, ?::date) group by FStockID, FItemID "
                           "having sum(FQty) <> 0 or sum(FValue) <> 0"),
            {QString::fromLatin1(date)});
        const QStringList byValue =
            rows(s,
                 QStringLiteral("select concat_ws('/', FStockID, FItemID, trim_scale(FQty), trim_scale(FAmount)) "
                                "from zq_StockValueAt(?::date)"),
                 {QString::fromLatin1(date)});
        EXPECT_EQ(byDetail, byValue) << date;
    }
    // The lent line's open 3 of 4 and the split line's 3 + 2 land on their rows.
    EXPECT_EQ(rows(s, QStringLiteral("select concat_ws('/', FColor, FSizeID, trim_scale(FQty)) "
                                     "from zq_StockDetail('2024-03-15', '2024-03-28', 1, 100) "
                                     "where FTranType in (27, 112)")),
              (QStringList{QStringLiteral("blue/1/-3"), QStringLiteral("blue/3/2"), QStringLiteral("red/3/3")}));
}

// Checks the ledger in three ways: its opening row against the engine on the day before, each
// later row against a balance carried forward here, and the final balance against the engine on
// the end date.
TEST_F(StockReports, LedgerRunsFromTheEngineOpeningToItsClosing)
{
    struct LedgerCase {
        const char *what;
        QVariant color, size;
        const char *from, *to, *store;
        // The ledger takes a size by its name and the engine by its id, so a case states both: S
        // for the one, 1 for the other.
        QVariant engineColor, engineSize;
    };
    const QVariant none;
    const LedgerCase cases[] = {
        {"all colours, start on the 1st", none, none, "2024-03-01", "2024-04-30", "", none, none},
        {"the 10th of the open month", none, none, "2024-03-10", "2024-03-31", "", none, none},
        {"the 10th of an earlier month", none, none, "2024-02-10", "2024-04-30", "总仓", none, none},
        {"one colour and size", QStringLiteral("red"), QStringLiteral("S"), "2024-03-10", "2024-04-30", "", QStringLiteral("red"), 1},
    };
    zq::db::Connection cn(connString);
    for (const LedgerCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant store = QString::fromUtf8(c.store);
        // An empty store name means every store, which the engine is told with a null. The only
        // name the cases use is store 1's, hence the constant; a case for another store would need
        // its own id here.
        const QVariant stockId = store.toString().isEmpty() ? QVariant() : QVariant(1);
        auto rs = cn.OpenRecordset(QStringLiteral("select * from Rp_StockMxz(100, ?, ?, ?::date, ?::date, ?)"),
                                   {c.color, c.size, QString::fromLatin1(c.from), QString::fromLatin1(c.to), store});
        // The sum over no rows is null, so coalesce makes an empty stock compare as 0.
        auto engine = [&](const QDate &at) {
            auto e = cn.OpenRecordset(
                QStringLiteral("select coalesce(sum(FQty), 0) from zq_StockAt(?, ?, 100, ?, ?)"),
                {at, stockId, c.engineColor, c.engineSize});
            return e->Fields(0).toCurrency();
        };
        // This has to be an ASSERT, since the next lines read the opening row.
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Fields("FTranType").toString(), QStringLiteral("期初余额"));
        // A ledger from 1 March 2024 opens with the stock of 29 February: 3 at the start of that
        // month plus 7 received makes 10.
        EXPECT_EQ(rs->Fields("FEndQty").toCurrency(), engine(QDate::fromString(QString::fromLatin1(c.from), Qt::ISODate).addDays(-1)));
        zq::Currency running = rs->Fields("FEndQty").toCurrency();
        int monthTotals = 0;
        QDate last;
        for (rs->MoveNext(); !rs->Eof(); rs->MoveNext()) {
            // A month total covers movements already counted row by row. Adding its quantities
            // would count them twice, so only its balance is compared.
            if (rs->Fields("FTranType").toString() == QStringLiteral("本月合计")) {
                ++monthTotals;
                EXPECT_EQ(rs->Fields("FEndQty").toCurrency(), running);
                continue;
            }
            running = running + rs->Fields("FInQty").toCurrency() - rs->Fields("FOutQty").toCurrency();
            EXPECT_EQ(rs->Fields("FEndQty").toCurrency(), running);
            last = rs->Fields("FDate").toDate();
        }
        EXPECT_GE(monthTotals, 1);
        EXPECT_EQ(running, engine(QDate::fromString(QString::fromLatin1(c.to), Qt::ISODate)));
        // zq_StockValueAt is asked for the whole product here, so its value can match only a
        // ledger that is not narrowed to a colour.
        if (c.engineColor.isNull()) {
            // The loop above ended past the last row, so the cursor must go back to a row before
            // the closing value is read.
            rs->MoveLast();
            auto v = cn.OpenRecordset(QStringLiteral("select coalesce(sum(FAmount), 0) from zq_StockValueAt(?::date, ?, 100)"),
                                      {QString::fromLatin1(c.to), stockId});
            EXPECT_EQ(rs->Fields("FEndBal").toCurrency(), v->Fields(0).toCurrency());
        }
        // Fails when no dated movement was read, a case in which the balance checks in the loop
        // would have passed without testing anything.
        EXPECT_TRUE(last.isValid());
    }
}

TEST_F(StockReports, InventoryChoosesStoresAndProductsByTypedArguments)
{
    struct InventoryCase {
        const char *what;
        QVariantList args;   // end, store name, total, user, parent, prefix, kind, text, year, quarter
        QStringList expected;
    };
    // A null leaves a filter out, while an empty string is a filter of its own: the empty quarter
    // below picks product 200, whose quarter is null.
    const QVariant none;
    const QString all = QStringLiteral("全部仓库(含虚仓)");
    // Red in store 1 is 6 opening + 10 received - 3 sold - 2 moved to store 2 = 11. Blue is 4 + 5
    // - 3 still lent - 1 sold = 5. Bill 7 is deleted and its 50 never show, while bill 8, with a
    // null FDeleted, counts and gives store 2 its 7. Product 300 stands at -2 because it was sold
    // without a receipt.
    const InventoryCase cases[] = {
        {"every store", {"2024-03-31", all, 0, 6, none, none, 0, none, none, none},
         {"1/100/blue/1/5", "1/100/blue/3/2", "1/100/red/1/11", "1/100/red/3/3", "1/300//0/-2", "2/100/red/1/2",
          "2/200//0/7"}},
        {"virtual stores left out", {"2024-03-31", QStringLiteral("全部仓库(不含虚仓)"), 0, 6, none, none, 0, none, none, none},
         {"1/100/blue/1/5", "1/100/blue/3/2", "1/100/red/1/11", "1/100/red/3/3", "1/300//0/-2"}},
        {"a bound user sees his store whatever the name", {"2024-03-31", QStringLiteral("总仓"), 0, 5, none, none, 0, none, none, none},
         {"2/100/red/1/2", "2/200//0/7"}},
        {"summed over stores", {"2024-03-31", all, 1, 6, 7, none, 0, none, none, none},
         {"0/100/blue/1/5", "0/100/blue/3/2", "0/100/red/1/13", "0/100/red/3/3"}},
        {"under a category number", {"2024-03-31", all, 0, 6, none, QStringLiteral("01"), 0, none, none, none},
         {"1/100/blue/1/5", "1/100/blue/3/2", "1/100/red/1/11", "1/100/red/3/3", "2/100/red/1/2", "2/200//0/7"}},
        {"a quote in the text is a quote", {"2024-03-31", all, 0, 6, none, none, 1, QStringLiteral("'"), none, none},
         {"1/100/blue/1/5", "1/100/blue/3/2", "1/100/red/1/11", "1/100/red/3/3", "2/100/red/1/2"}},
        {"percent and underscore are literal", {"2024-03-31", all, 0, 6, none, none, 1, QStringLiteral("%_"), none, none},
         {"1/100/blue/1/5", "1/100/blue/3/2", "1/100/red/1/11", "1/100/red/3/3", "2/100/red/1/2"}},
        {"retail price by its leading number", {"2024-03-31", all, 0, 6, none, none, 4, QStringLiteral("12.5元"), none, none},
         {"1/300//0/-2"}},
        {"year and an empty quarter", {"2024-03-31", all, 0, 6, none, none, 0, none, QStringLiteral("2023"), QStringLiteral("")},
         {"2/200//0/7"}},
        {"a date before the receipts", {"2024-03-04", all, 0, 6, none, none, 0, none, none, none},
         {"1/100/blue/1/4", "1/100/red/1/6"}},
        {"one store by its name", {"2024-03-31", QStringLiteral("门店"), 0, 6, none, none, 0, none, none, none},
         {"2/100/red/1/2", "2/200//0/7"}},
        {"a name no store has", {"2024-03-31", QStringLiteral("无此店"), 0, 6, none, none, 0, none, none, none}, {}},
    };
    zq::db::Connection cn(connString);
    for (const InventoryCase &c : cases) EXPECT_EQ(inventory(cn, c.args), c.expected) << c.what;
}

// One store chosen by name reads that store alone and gives, quantities and
// values, the rows of that store among every store's, at every date; two
// stores of one name are both shown.
TEST_F(StockReports, OneStoreByNameIsThatStoresShareOfTheChain)
{
    AdminSession s({}, dbName);
    const QString all = QStringLiteral("全部仓库(含虚仓)");
    // User 6 is bound to no store, so the name alone decides which stores are read. The condition
    // becomes part of the SQL text, while date and name are bound as values.
    const auto balance = [&](const char *date, const QString &store, const QString &where) {
        return rows(s,
                    QStringLiteral("select concat_ws('/', FStockID, FItemID, FColor, FSizeID, trim_scale(FQty), "
                                   "trim_scale(FAmount)) from sp_GetICInventory(?::date, ?, 0, 0, 6, p_Values => true) "
                                   "where %1")
                        .arg(where),
                    {QString::fromLatin1(date), store});
    };
    for (const char *date : {"2024-02-15", "2024-03-09", "2024-03-31", "2024-04-30"}) {
        for (const auto &[name, id] : {std::pair{"总仓", 1}, std::pair{"门店", 2}}) {
            const QStringList one = balance(date, QString::fromUtf8(name), QStringLiteral("true"));
            EXPECT_EQ(one, balance(date, all, QStringLiteral("FStockID = %1").arg(id))) << date << " " << name;
        }
    }
    // Now stores 1, 2 and 3 all bear one name. Store 3 has no stock, and the other two hold all
    // there is, so asking by that name must give the same rows as asking for every store.
    s.exec(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FVirtual) values (3, '03', '门店', 0)"));
    s.exec(QStringLiteral("update t_Stock set FName = '门店' where FItemID = 1"));
    EXPECT_EQ(balance("2024-03-31", QStringLiteral("门店"), QStringLiteral("true")),
              balance("2024-03-31", all, QStringLiteral("true")));
    // Puts the names back for the other tests. The check above is an EXPECT, so a mismatch still
    // reaches these lines.
    s.exec(QStringLiteral("update t_Stock set FName = '总仓' where FItemID = 1"));
    s.exec(QStringLiteral("delete from t_Stock where FItemID = 3"));
}

TEST_F(StockReports, TwoConnectionsKeepTheirOwnSizeGroups)
{
    AdminSession s({}, dbName);
    s.exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                          "(60, '60', '鞋', 0), (61, '01', '38', 60)"));
    // Product 300 has no size group in the fixture. Giving it group 60 makes category 9 lead to
    // other sizes than category 7, whose product 100 uses group 50.
    s.exec(QStringLiteral("update t_ICItem set FSizeID = 60 where FItemID = 300"));
    zq::db::Connection a(connString), b(connString);
    const QString all = QStringLiteral("全部仓库(含虚仓)");
    const QVariant none;
    inventory(a, {"2024-03-31", all, 0, 6, 7, none, 0, none, none, none});
    // Both calls run before either result is read. If the connections shared tmp_SizeGroup, the
    // second call would show up in what the first one reads.
    inventory(b, {"2024-03-31", all, 0, 6, 9, none, 0, none, none, none});
    auto groups = [](zq::db::Connection &cn) {
        QStringList out;
        auto rs = cn.OpenRecordset(QStringLiteral("select FParentID || ':' || FSize from tmp_SizeGroup order by FParentID, FNumber"));
        for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
        return out;
    };
    EXPECT_EQ(groups(a), (QStringList{QStringLiteral("50:S"), QStringLiteral("50:M")}));
    EXPECT_EQ(groups(b), QStringList{QStringLiteral("60:38")});
    // Back to the fixture's 0, which the inventory test expects as product 300's size.
    s.exec(QStringLiteral("update t_ICItem set FSizeID = 0 where FItemID = 300"));
    s.exec(QStringLiteral("delete from t_Size where FItemID in (60, 61)"));
}
