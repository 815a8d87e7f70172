// The opening of every stock report that starts on the start month's first
// day: the start month's opening balance, which lies after the day before.

#include "../database/stock_fixture.h"

#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"

#include <gtest/gtest.h>

using namespace stockfixture;
using namespace zq::stockreport;
using namespace zq::stockreport::Internal;
using zq::database::AdminSession;

namespace {

// One account set serves the suite, and the test below just reads from it. The user is a manager,
// so neither a store limit nor a missing price right can change the balances compared.
class StartMonthOpening : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        // February 2024 is the start month, closed: 3 red S of product 100
        // in 总仓 at 30.00, then a receipt on the 20th.
        loadReportFixture(s);
        s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (7, 'manager', 1)"));
    }
    void SetUp() override
    {
        resetModule();
        SetConnString(connString);
        SetUserID(7);
    }
    static inline QString dbName, connString;
};

}  // namespace

// The balance function gives the reference figures, and four report calls must then show the same
// opening. Asking for January 31, the day before the range, must already return February's
// opening.
TEST_F(StartMonthOpening, EveryReportOpensWithTheStartMonthsBalance)
{
    struct Range {
        const char *what;
        QDate to;
        const char *storeName;   // as the windows pass it
        // Null means every store to the balance function, while the reports take a name, an empty
        // text or a condition for the same choice.
        QVariant store;
    };
    // The third range ends a month later to show that the end date has no influence on the
    // opening.
    const Range ranges[] = {
        {"the start month, every store", {2024, 2, 29}, "(全部仓库)", {}},
        {"the start month, its store", {2024, 2, 29}, "总仓", 1},
        {"into the open month", {2024, 3, 31}, "(全部仓库)", {}},
    };
    const QDate from(2024, 2, 1);
    AdminSession s({}, dbName);
    for (const Range &r : ranges) {
        SCOPED_TRACE(r.what);
        const QVariantList engine =
            s.rows(QStringLiteral("select coalesce(sum(FQty), 0), coalesce(sum(FAmount), 0) "
                                  "from zq_StockValueAt(?, ?, 100)"),
                   {from.addDays(-1), r.store})
                .value(0);
        const zq::Currency qty = zq::Currency::fromVariant(engine.value(0));
        const zq::Currency amount = zq::Currency::fromVariant(engine.value(1));
        // The engine itself counts the opening on the day before the start.
        EXPECT_EQ(qty, zq::Currency(3));
        EXPECT_EQ(amount, zq::Currency(30));

        const QString store = QString::fromUtf8(r.storeName);
        // The ledger takes an empty text for every store; the summary by kind is given the
        // window's own wording, "(全部仓库)".
        const QString ledgerStore = r.store.isNull() ? QString() : store;
        auto ledger = StockReport().GetStockMxz(100, QString(), QString(), from, r.to, ledgerStore);
        // Stops here on an empty ledger, since the fields below need a current row. The opening
        // balance must be the first one.
        ASSERT_FALSE(ledger->Eof());
        EXPECT_EQ(ledger->Fields("FTranType").toString(), QStringLiteral("期初余额"));
        EXPECT_EQ(ledger->Fields("FEndQty").toCurrency(), qty);
        EXPECT_EQ(ledger->Fields("FEndBal").toCurrency(), amount);

        // The product's opening stock is red S alone, so narrowing to that colour and size gives
        // the same 3.
        auto oneSize = StockReport().GetStockMxz(100, QStringLiteral("red"), QStringLiteral("S"), from, r.to, ledgerStore);
        ASSERT_FALSE(oneSize->Eof());
        EXPECT_EQ(oneSize->Fields("FEndQty").toCurrency(), qty);

        auto kinds = StockReport().GetTranType_Hzb(from, r.to, store);
        // Without this flag a summary that lacks product 100 would pass unnoticed, as the loop
        // would compare nothing.
        bool found = false;
        for (; !kinds->Eof(); kinds->MoveNext()) {
            if (kinds->Fields("FItemID").toInt() != 100) continue;
            found = true;
            EXPECT_EQ(kinds->Fields("FBegQty").toCurrency(), qty);
        }
        EXPECT_TRUE(found);

        // Here the store is a bound condition on its name, and an empty condition covers every
        // store.
        auto sfc = StockReport().SFCHzb(from, r.to, QStringLiteral("商品代码"), QString(), QStringLiteral("FPjCost"),
                                        r.store.isNull() ? zq::db::Condition{}
                                                         : zq::db::Condition{QStringLiteral("t5.FName = ?"), {store}});
        found = false;
        for (; !sfc->Eof(); sfc->MoveNext()) {
            // The grouping value is compared as text, so the row for product 100 is found by its
            // written form.
            if (sfc->Fields("FTotal1").toString() != QStringLiteral("100")) continue;
            found = true;
            EXPECT_EQ(sfc->Fields("FBegQty").toCurrency(), qty);
            EXPECT_EQ(sfc->Fields("FBegAmount").toCurrency(), amount);
        }
        EXPECT_TRUE(found);
    }
}
