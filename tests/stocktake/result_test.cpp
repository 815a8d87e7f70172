// Gains and losses of a freeze: zq_PdDiff, sp_GenPdResult and the gain and
// loss bills GenPyPkd books through the bill data layer.

#include "stocktake_fixture.h"

#include "stocktake/PdData.h"

#include <QThread>
#include <thread>

namespace pdtest {
namespace {

using zq::stocktake::PdData;

// Store 2 holds shirts Red S 5, Red M 3, Blue S 2, socks 10 and belts
// (160, no sizes) 4. The count: Red S 5 (equal), Red M 4 (more), Blue S
// not counted (a size of a counted product), socks 7 (fewer), caps (170,
// never frozen) 2; belts not counted at all.
class GainLoss : public StockTake {
protected:
    void SetUp() override
    {
        StockTake::SetUp();
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                            "(160, 4, '01.003', '皮带', 0, 1), (170, 4, '01.004', '帽子', 0, 1)"));
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID, FPurPrice, FPjCost, "
                            "FRetailPrice_1) values (160, '01.003', '皮带', 'C160', '条', 0, 30, 25, 60), "
                            "(170, '01.004', '帽子', 'D170', '顶', 0, 15, 12, 30)"));
        bill(1, 115, "2026-11-05", Store2, 0,
             {"100 Red 301 5", "100 Red 302 3", "100 Blue 301 2", "200 - 0 10", "160 - 0 4"});
        id = freeze(Store2, QStringLiteral("盘点"));
        counts(id, {"100 Red 301 5", "100 Red 302 4", "200 - 0 7", "170 - 0 2"});
    }

    QStringList result(int range, int showColor, int onlyPd, const QString &productNo = {}, int user = 1)
    {
        return rows(QStringLiteral("select FProductNo, FColor, FSize, FStockQty, FQty, FDiffQty, FPurAmount, FRetailAmount "
                                   "from sp_GenPdResult('盘点', ?, ?, ?, ?, ?)"),
                    {range, showColor, productNo, onlyPd, user});
    }

    // "item|qty" of the lines of a bill.
    QStringList billLines(int interId)
    {
        return rows(QStringLiteral("select FItemID, FQty from ICStockBillEntry where FInterID = ? order by FItemID"), {interId});
    }

    int id = 0;
};

TEST_F(GainLoss, DiffComparesFrozenAndCountedCells)
{
    const QStringList counted = {"100|Blue|301|2|0|-2", "100|Red|301|5|5|0", "100|Red|302|3|4|1",
                                 "170||0|0|2|2", "200||0|10|7|-3"};
    const QString sql = QStringLiteral("select * from zq_PdDiff(?, ?) order by 1, 2, 3");
    EXPECT_EQ(rows(sql, {id, 0}), counted);
    QStringList all = counted;
    all.insert(3, QStringLiteral("160||0|4|0|-4"));
    EXPECT_EQ(rows(sql, {id, 1}), all);
}

TEST_F(GainLoss, ResultByProductOrCellRangeAndStyle)
{
    // Valued at the average cost (shirts 35, socks 8, belts 25, caps 12),
    // the set's cost style.
    struct Case {
        int range, showColor, onlyPd;
        const char *productNo;
        QStringList expected;
    } cases[] = {
        {0, 0, 1, "", {"A100|||10|9|-1|-35|-100", "B200|||10|7|-3|-24|-60", "D170|||0|2|2|24|60"}},
        {0, 0, 0, "", {"A100|||10|9|-1|-35|-100", "B200|||10|7|-3|-24|-60", "C160|||4|0|-4|-100|-240",
                       "D170|||0|2|2|24|60"}},
        // Gains and losses keep their cells before the product is summed.
        {1, 0, 1, "", {"A100|||3|4|1|35|100", "D170|||0|2|2|24|60"}},
        {2, 0, 1, "", {"A100|||2|0|-2|-70|-200", "B200|||10|7|-3|-24|-60"}},
        {1, 1, 1, "", {"A100|Red|M|3|4|1|35|100", "D170|||0|2|2|24|60"}},
        {0, 1, 1, "A1", {"A100|Blue|S|2|0|-2|-70|-200", "A100|Red|S|5|5|0|0|0", "A100|Red|M|3|4|1|35|100"}},
        {0, 0, 0, "%", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.range).arg(c.showColor).arg(c.onlyPd).arg(QLatin1String(c.productNo)).toStdString());
        EXPECT_EQ(result(c.range, c.showColor, c.onlyPd, QString::fromLatin1(c.productNo)), c.expected);
    }
}

TEST_F(GainLoss, PurchaseValuesOnlyWithRight702AndOnlyHisStore)
{
    exec(QStringLiteral("update t_User set FStockID = 0 where FUserID = 2"));
    EXPECT_EQ(result(2, 0, 1, QStringLiteral("B"), 2), QStringList{QStringLiteral("B200|||10|7|-3||-60")});
    exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, '702', '1')"));
    EXPECT_EQ(result(2, 0, 1, QStringLiteral("B"), 2), QStringList{QStringLiteral("B200|||10|7|-3|-24|-60")});
    exec(QStringLiteral("update t_User set FStockID = 1 where FUserID = 2"));
    QString description;
    EXPECT_NE(zqtest::errorNumberOf([&] { result(0, 0, 1, {}, 2); }, &description), 0);
    EXPECT_TRUE(description.contains(QStringLiteral("只能查看本店"))) << description.toStdString();
}

TEST_F(GainLoss, BillsBookExactlyTheResult)
{
    // A second freeze of the same stock and counts, booked counting every
    // frozen product.
    const int all = freeze(Store2, QStringLiteral("全盘"));
    counts(all, {"100 Red 301 5", "100 Red 302 4", "200 - 0 7", "170 - 0 2"});
    // The average cost style books at the average cost, the other at the
    // purchase price.
    struct Case {
        const char *name;
        int genAll;
        const char *costStyle;
        const char *prices;
    } cases[] = {{"盘点", 0, "1", "8|20"}, {"全盘", 1, "0", "10|20"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("select zq_SetSetting('CostStyle', ?)"), {QLatin1String(c.costStyle)});
        const QString name = QString::fromUtf8(c.name);
        // The result as the query shows it before the bills.
        const QString resultSql = QStringLiteral("select FItemID, abs(FDiffQty) from sp_GenPdResult(?, ?, 0, '', ?, 1) "
                                                 "order by FItemID");
        const QStringList gains = rows(resultSql, {name, 1, 1 - c.genAll});
        const QStringList losses = rows(resultSql, {name, 2, 1 - c.genAll});
        ASSERT_TRUE(PdData().GenPyPkd(name, QDate(2026, 12, 1), 1, c.genAll, 1));
        const int py = scalar(QStringLiteral("select FPyStockBillID from ICPD_BackData where FBackName = ?"), {name}).toInt();
        const int pk = scalar(QStringLiteral("select FPkStockBillID from ICPD_BackData where FBackName = ?"), {name}).toInt();
        EXPECT_EQ(billLines(py), gains);
        EXPECT_EQ(billLines(pk), losses);
        const QString head = QStringLiteral("select FTranType, left(FBillNo, 2), FCause, FBillerID, FDate, FInStockID, "
                                            "FOutStockID, coalesce(FDeleted, 0) from ICStockBill where FInterID = ?");
        EXPECT_EQ(rows(head, {py}), QStringList{QStringLiteral("115|QR|盘盈入库|1|2026-12-01|2|0|0")});
        EXPECT_EQ(rows(head, {pk}), QStringList{QStringLiteral("125|QC|盘亏出库|1|2026-12-01|2|2|0")});
        // A product without sizes has exactly one size-0 row; a sized one
        // its cells.
        EXPECT_EQ(rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICStockBillEntry_1 where FInterID = ? "
                                      "order by 1, 2, 3"),
                       {pk}),
                  (c.genAll ? QStringList{"100|Blue|301|2", "160||0|4", "200||0|3"}
                            : QStringList{"100|Blue|301|2", "200||0|3"}));
        EXPECT_EQ(rows(QStringLiteral("select FPrice, FRetailPrice from ICStockBillEntry where FInterID = ? and FItemID = 200"),
                       {pk}),
                  QStringList{QLatin1String(c.prices)});
    }
}

// After a purchase at a price other than the average the result is valued
// at what the loss bill books, under either cost style.
TEST_F(GainLoss, TheResultIsValuedAsItsBillsBookIt)
{
    // 2 pairs of socks bought at 12 on top of the 10 at 10, costed as the
    // purchase's save costs them: the month's average is 124 / 12.
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FDeleted, FYear, FPeriod) "
                        "values (2, 112, '2026-11-06', 'B2', 2, 0, 2026, 11)"));
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                        "values (2, 1, 200, '1', 2, 12, 24)"));
    exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                        "values (2, 200, '1', '', 0, 2)"));
    exec(QStringLiteral("update ICStockBill set FYear = 2026, FPeriod = 11 where FInterID = 1"));
    exec(QStringLiteral("update t_ICItem set FPurPrice = 12 where FItemID = 200"));
    exec(QStringLiteral("select sp_CacuCost()"));
    ASSERT_EQ(scalar(QStringLiteral("select FPjCost from t_ICItem where FItemID = 200")).toString(), QStringLiteral("10.3333"));
    // 12 pairs, then 7 after the first stock take: 5 short each time.
    struct Case {
        const char *name, *costStyle, *count, *loss;
    } cases[] = {{"复盘", "1", "200 - 0 7", "-51.6665"}, {"复盘二", "0", "200 - 0 2", "-60"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("select zq_SetSetting('CostStyle', ?)"), {QLatin1String(c.costStyle)});
        const QString name = QString::fromUtf8(c.name);
        const int again = freeze(Store2, name);
        counts(again, {QString::fromLatin1(c.count)});
        const QStringList shown =
            rows(QStringLiteral("select FPurAmount from sp_GenPdResult(?, 2, 0, 'B', 1, 1)"), {name});
        ASSERT_TRUE(PdData().GenPyPkd(name, QDate(2026, 11, 30), 1, 0, 1));
        const int pk = scalar(QStringLiteral("select FPkStockBillID from ICPD_BackData where FBackName = ?"), {name}).toInt();
        const QStringList booked = rows(QStringLiteral("select -sum(FValue) from zq_StockLegs('2026-11-01', '2026-11-30') "
                                                       "where FInterID = ?"),
                                        {pk});
        EXPECT_EQ(shown, QStringList{QLatin1String(c.loss)});
        EXPECT_EQ(booked, QStringList{QLatin1String(c.loss)});
    }
}

// Under average costing a gain moves its products' average: the bills
// booked are costed after their commit as the other bills' window costs
// them, and a whole re-costing afterwards changes no figure.
TEST_F(GainLoss, UnderAverageCostingTheBooksAreCostedAsTheWholeMonthCostsThem)
{
    exec(QStringLiteral("update ICStockBill set FYear = 2026, FPeriod = 11 where FInterID = 1"));
    exec(QStringLiteral("update ICStockBillEntry set FPrice = 10, FAmount = 10 * FQty where FInterID = 1"));
    exec(QStringLiteral("select zq_SetSetting('CostStyle', '1')"));
    exec(QStringLiteral("select sp_CacuCost()"));
    // The gains book at the product's average cost: one left stale moves
    // the month's.
    exec(QStringLiteral("update t_ICItem set FPjCost = 16 where FItemID = 100"));
    ASSERT_TRUE(PdData().GenPyPkd(QStringLiteral("盘点"), QDate(2026, 11, 30), 1, 0, 1));
    EXPECT_TRUE(zqtest::costsMade(cs, 10));
    EXPECT_EQ(rows(QStringLiteral("select FItemID, trim_scale(FPrice) from t_icitem_cost where FYear = 2026 "
                                  "and FPeriod = 11 order by 1")),
              // Shirts: 10 at 10 and the one found at 16; caps: the two
              // found at their 12.
              (QStringList{"100|10.5455", "160|10", "170|12", "200|10"}));
    const QString figures = QStringLiteral(
        "select concat_ws('/', e.FInterID, e.FItemID, trim_scale(e.FUnitCost), trim_scale(e.FCost), "
        "trim_scale(e.FPrice), trim_scale(e.FAmount)) from ICStockBillEntry e "
        "union all select concat_ws('/', FItemID, trim_scale(FPrice)) from t_icitem_cost "
        "union all select concat_ws('/', FItemID, trim_scale(FPjCost)) from t_ICItem order by 1");
    const QStringList booked = rows(figures);
    exec(QStringLiteral("select sp_CacuCost()"));
    EXPECT_EQ(rows(figures), booked);
}

TEST_F(GainLoss, CountingEverythingLeavesTheCountAsStock)
{
    ASSERT_TRUE(PdData().GenPyPkd(QStringLiteral("盘点"), QDate(2026, 11, 30), 1, 1, 1));
    EXPECT_EQ(rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from zq_StockAt('2100-01-01', 2) order by 1, 2, 3")),
              (QStringList{"100|Red|301|5", "100|Red|302|4", "170||0|2", "200||0|7"}));
}

TEST_F(GainLoss, SecondRunClosedMonthAndNothingToBookAreRefused)
{
    struct Case {
        QDate date;
        const char *refusal;
    } dates[] = {{QDate(2026, 10, 31), "单据日期不能小于“2026-11-01”！"}, {QDate(2027, 1, 2), "不能生成单据！"}};
    for (const Case &c : dates) {
        QString description;
        EXPECT_EQ(zqtest::errorNumberOf([&] { PdData().GenPyPkd(QStringLiteral("盘点"), c.date, 1, 0, 1); }, &description),
                  zq::err::DataLayer);
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.refusal))) << description.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill where FTranType in (115, 125) and FInterID > 1")).toInt(), 0);

    ASSERT_TRUE(PdData().GenPyPkd(QStringLiteral("盘点"), QDate(2026, 12, 1), 1, 0, 1));
    QString description;
    EXPECT_NE(zqtest::errorNumberOf([&] { PdData().GenPyPkd(QStringLiteral("盘点"), QDate(2026, 12, 1), 1, 0, 1); },
                                    &description),
              0);
    EXPECT_EQ(description, QStringLiteral("该扎账已经生成盈亏单据！"));
    // Once the bills are gone it may run again.
    exec(QStringLiteral("delete from ICStockBill where FInterID in (select FPyStockBillID from ICPD_BackData "
                        "union select FPkStockBillID from ICPD_BackData)"));
    EXPECT_TRUE(PdData().GenPyPkd(QStringLiteral("盘点"), QDate(2026, 12, 1), 1, 0, 1));

    // Counts equal to the stock book nothing.
    const int even = freeze(Store2, QStringLiteral("相等"));
    counts(even, {"200 - 0 7"});
    EXPECT_NE(zqtest::errorNumberOf([&] { PdData().GenPyPkd(QStringLiteral("相等"), QDate(2026, 12, 1), 1, 0, 1); },
                                    &description),
              0);
    EXPECT_EQ(description, QStringLiteral("没有盘盈盘亏数据！"));
}

TEST_F(GainLoss, TwoWorkstationsConfirmingAtOnceBookOneSetOfBills)
{
    int booked = 0, refused = 0;
    auto run = [&] {
        try {
            if (PdData().GenPyPkd(QStringLiteral("盘点"), QDate(2026, 12, 1), 1, 0, 1)) ++booked;
        } catch (const zq::Error &) {
            ++refused;
        }
    };
    std::thread a(run), b(run);
    a.join();
    b.join();
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill where FTranType = 115 and FInterID > 1")).toInt(), 1);
}

}  // namespace
}  // namespace pdtest
