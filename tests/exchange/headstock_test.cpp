// A store's stock as the head office holds it after the exchange's upload:
// the store's bills saved as its windows and tills save them, sent up as
// the exchange sends them.

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "billdata/module.h"
#include "core/decimal6.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/headoffice.h"

#include "dbcheck.h"
#include "stockgrid.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace headstock {

using zq::Currency;
using zq::db::DataType;
using zq::db::RecordsetPtr;
using zqtest::exec;

void money(zq::db::Recordset &rs, const char *name, int scale = 4)
{
    rs.Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull, 18, scale);
}

using exchangetest::Cell;
using exchangetest::StockGrid;

// The store's grids, at a retail price of 50.
StockGrid stockGrid(int product, const char *price, const std::vector<Cell> &cells)
{
    return exchangetest::stockGrid(product, price, Currency(50), cells);
}

// A till's sale line as PosData::SaveData reads it: `qty` pieces (below 0
// taken back) of one colour and size at `price`.
RecordsetPtr tillLine(int product, const Cell &cell, const char *price, const char *unitCost)
{
    auto rs = std::make_shared<zq::db::Recordset>();
    for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        rs->Fields().Append(QString::fromLatin1(name), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
        money(*rs, name);
    rs->Open();
    const Currency q = Currency::fromString(QString::fromLatin1(cell.qty)),
                   p = Currency::fromString(QString::fromLatin1(price));
    rs->AddNew();
    for (const char *name : {"FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        (*rs)[QString::fromLatin1(name)] = 0;
    (*rs)["FItemID"] = product;
    (*rs)["FSizeID"] = cell.size;
    (*rs)["FColor"] = QString::fromUtf8(cell.colour);
    (*rs)["FQty"] = QVariant::fromValue(q);
    for (const char *name : {"FPrice", "FRetailPrice"}) (*rs)[QString::fromLatin1(name)] = QVariant::fromValue(p);
    for (const char *name : {"FAmount", "FRetailAmount"}) (*rs)[QString::fromLatin1(name)] = QVariant::fromValue(q * p);
    (*rs)["FZkRate"] = QVariant::fromValue(Currency(100));
    (*rs)["FUnitCost"] = QVariant::fromValue(Currency::fromString(QString::fromLatin1(unitCost)));
    rs->Update();
    rs->MoveFirst();
    return rs;
}

// A head office with its store "店A" (code A, id 7) beside another store
// (店B, 8), and a store's own set with two stores of its own (门店 2 and
// 仓库 3): one product 01.001 in sizes S and M of group G1, under other ids
// in each set.
class StoreStockAtTheHeadOffice : public ::testing::Test {
protected:
    static constexpr int Product = 100, S = 301, M = 302, Shop = 2, Back = 3, Clerk = 1;

    void SetUp() override
    {
        ho = zqtest::freshAccountSet();
        store = zqtest::freshAccountSet();
        zq::billdata::moduleState() = {};
        for (const QString &cs : {ho, store})
            exec(cs, QStringLiteral("select zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '1')"));
        archive(ho, 5100, 5200, 5201, 5202);
        archive(store, Product, 300, S, M);
        exec(ho, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (7, 'A', '店A'), (8, 'B', '店B')"));
        exec(store, QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (2, '01', '门店'), (3, '02', '仓库')"));
        exec(store, QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, 'HQ', '总部')"));
        exec(store, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'clerk', 1)"));
        zq::billdata::InitModule(store, 2026, 1);
    }

    static void archive(const QString &cs, int product, int group, int s, int m)
    {
        exec(cs, QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                                "(?, 'G1', '尺码组', 0), (?, 'S', 'S', ?), (?, 'M', 'M', ?)"),
             {group, s, group, m, group});
        exec(cs, QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FPurPrice) "
                                "values (?, '01.001', '衬衫', ?, 12.5)"),
             {product, group});
    }

    void opening(const char *date, int stock, const char *price, const std::vector<Cell> &cells)
    {
        StockGrid g = stockGrid(Product, price, cells);
        QString billNo;
        int id = 0;
        zq::billdata::PurRkd().SaveData(112, QDate::fromString(QString::fromLatin1(date), Qt::ISODate), billNo, stock, 9,
                                        0, QStringLiteral("期初库存"), Clerk, 0, id, g.lines, Currency(), Currency(),
                                        g.cells);
    }

    void sale(const char *date, int stock, const Cell &cell, const char *price)
    {
        auto lines = tillLine(Product, cell, price, "10.5");
        const Currency amount = Currency::fromString(QString::fromLatin1(cell.qty)) * Currency::fromString(QString::fromLatin1(price));
        zq::billdata::PosData().SaveData(stock, QDate::fromString(QString::fromLatin1(date), Qt::ISODate), lines, amount,
                                         amount, {}, {}, {}, QString(), QString(), {}, 0, Clerk, amount, {}, {},
                                         zq::billdata::newGiftRecordset(), {}, false, {}, {}, {},
                                         QStringLiteral("一号机"), 0, QString());
    }

    void stockTake(int kind, const char *cause, int stock, const Cell &cell)
    {
        StockGrid g = stockGrid(Product, "10.5", {cell});
        QString billNo;
        int id = 0;
        zq::billdata::OtherBill().SaveData(kind, QDate(2026, 1, 20), billNo, stock, QString::fromUtf8(cause), 0,
                                           QStringLiteral("扎账标识：月盘"), Clerk, id, g.lines, g.cells);
    }

    // The stock by product, colour and size code at the month's end, of
    // every store of the set or of one.
    QStringList stock(const QString &cs, const QVariant &at = {})
    {
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select i.FNumber || '/' || z.FColor || '/' || s.FNumber || '/' "
                                             "|| trim_scale(sum(z.FQty)) from zq_StockAt('2026-01-31', ?) z "
                                             "join t_ICItem i on i.FItemID = z.FItemID join t_Size s on s.FItemID = z.FSizeID "
                                             "group by i.FNumber, z.FColor, s.FNumber order by 1"),
                              {at});
    }

    // The book value of the set's stores, or of one, at the month's end.
    QString value(const QString &cs, const QVariant &at = {})
    {
        return zqtest::scalar(cs, QStringLiteral("select coalesce(trim_scale(sum(FAmount)), 0)::text "
                                                 "from zq_StockValueAt('2026-01-31', ?)"),
                              {at})
            .toString();
    }

    QString ho, store;
};

// An opening into each store of the set, sales, a return and a stock take's
// gain and loss, sent up by the exchange: the head office holds of store A
// the stock the set holds, by colour and size and at its book value, and no
// more of store B; its sales report of store A shows what was sold and the
// stock left.
TEST_F(StoreStockAtTheHeadOffice, IsTheStoresOwnAfterTheUpload)
{
    opening("2026-01-02", Shop, "10.5", {{"红", S, "3"}});
    opening("2026-01-03", Back, "40.6667", {{"蓝", M, "2"}});
    sale("2026-01-05", Shop, {"红", S, "2"}, "99");
    sale("2026-01-06", Back, {"蓝", M, "1"}, "120");
    sale("2026-01-07", Shop, {"蓝", M, "-1"}, "120");   // a return
    stockTake(115, "盘盈入库", Back, {"红", S, "1"});
    stockTake(125, "盘亏出库", Shop, {"红", S, "1"});
    const QStringList atStore = stock(store);
    ASSERT_EQ(atStore, (QStringList{"01.001/红/S/1", "01.001/蓝/M/2"}));
    const QString valueAtStore = value(store);
    // 3 at 10.5, 2 at 40.6667 and 1 found at 10.5 in; the stock take's
    // bills costed after their save as the month costed whole costs them,
    // so the 3 out go at the month's 20.5556 (123.3334 for 6).
    ASSERT_EQ(valueAtStore, QStringLiteral("61.6666"));

    const auto sent = zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), false, {});
    EXPECT_EQ(sent.sent, 7);
    EXPECT_EQ(stock(ho, 7), atStore);
    // Its sales keep the store's costs (the head office's average of the
    // openings and the gain, 20.5556, is not the store's): the value is the
    // store's, and the month costed whole there leaves it.
    EXPECT_EQ(value(ho, 7), valueAtStore);
    zqtest::exec(ho, QStringLiteral("select sp_CacuCost()"));
    EXPECT_EQ(value(ho, 7), valueAtStore);
    EXPECT_EQ(stock(ho, 8), QStringList());
    EXPECT_EQ(zqtest::column(zqtest::testConnection(ho),
                             QStringLiteral("select concat_ws('/', FNumber, trim_scale(FStockQty), FSaleDate, FPurDate, "
                                            "trim_scale(FSaleQty), trim_scale(FSaleAmount)) "
                                            "from Rp_Cxspfx('2026-01-01', '2026-01-31', '店A', 0)")),
              QStringList{"01.001/3/2026-01-07/2026-01-03/2/198"});
}

// The store's opening entered in its opening window and the initialisation
// closed, as a new store starts; a sale from it in January.
class OpeningAtTheHeadOffice : public StoreStockAtTheHeadOffice,
                               public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        StoreStockAtTheHeadOffice::SetUp();
        exec(store, QStringLiteral("select zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '1')"));
        exec(store, QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                                   "FZkRate, FRetailPrice, FRetailAmount) values "
                                   "(?, 1, ?, 'k1', 3, 10.5, 31.5, 100, 50, 150), (?, 1, ?, 'k2', 2, 40.6667, 81.3334, 100, 50, 100)"),
             {Shop, Product, Back, Product});
        exec(store, QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, FColorEntryID, "
                                   "FQty) values (?, ?, 'k1', ?, '红', 1, 3), (?, ?, 'k2', ?, '蓝', 1, 2)"),
             {Shop, Product, S, Back, Product, M});
        exec(store, QStringLiteral("select zq_CloseInit()"));
        sale("2026-01-05", Shop, {"红", S, "1"}, "99");
    }

    void headOfficeReady()
    {
        exec(ho, QStringLiteral("select zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '1'), "
                                "zq_SetSetting('Closed', '1')"));
    }

    QStringList stockOn(const QString &cs, const char *day, const QVariant &at = {})
    {
        return zqtest::column(zqtest::testConnection(cs),
                              QStringLiteral("select i.FNumber || '/' || z.FColor || '/' || s.FNumber || '/' "
                                             "|| trim_scale(sum(z.FQty)) from zq_StockAt(?::date, ?) z "
                                             "join t_ICItem i on i.FItemID = z.FItemID join t_Size s on s.FItemID = z.FSizeID "
                                             "group by i.FNumber, z.FColor, s.FNumber order by 1"),
                              {QString::fromLatin1(day), at});
    }
};

// The exchange at login sends the opening with the bills, once. When the
// head office cannot take it the run says so and sends the bills; the next
// run sends it, and a month the head office closed in between holds the
// store's stock as the store does.
TEST_P(OpeningAtTheHeadOffice, GoesUpWithTheFirstRunThatCanSendIt)
{
    const bool refusedFirst = GetParam();
    if (refusedFirst)
        exec(ho, QStringLiteral("select zq_SetSetting('StartYear', '0')"));
    else
        headOfficeReady();
    const QStringList atStore = stockOn(store, "2026-02-28");
    ASSERT_EQ(atStore, (QStringList{"01.001/红/S/2", "01.001/蓝/M/2"}));

    auto run = zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), false, {});
    EXPECT_EQ(run.sent, 1);
    EXPECT_EQ(run.openingSent, !refusedFirst);
    if (refusedFirst) {
        EXPECT_TRUE(run.openingNotSent.contains(QStringLiteral("总部帐套没有启用年度和期间"))) << run.openingNotSent.toStdString();
        EXPECT_TRUE(run.openingNotSent.contains(QStringLiteral("下次交互时将再次上传期初数据")));
        EXPECT_EQ(stockOn(ho, "2026-01-31", 7), QStringList{"01.001/红/S/-1"});
        headOfficeReady();
        exec(ho, QStringLiteral("select sp_ClosePeriod()"));
        sale("2026-02-03", Back, {"蓝", M, "1"}, "120");
        run = zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), false, {});
        EXPECT_TRUE(run.openingSent);
        EXPECT_EQ(run.sent, 1);
        EXPECT_EQ(stockOn(ho, "2026-02-28", 7), stockOn(store, "2026-02-28"));
        EXPECT_EQ(stockOn(ho, "2026-02-28", 7), (QStringList{"01.001/红/S/2", "01.001/蓝/M/1"}));
        // February opens with January's sale out of the opening.
        EXPECT_EQ(zqtest::column(zqtest::testConnection(ho),
                                 QStringLiteral("select trim_scale(sum(FBegQty))::text from ICBal_Entry "
                                                "where FStockID = 7 and FYear = 2026 and FPeriod = 2")),
                  QStringList{"4"});
    } else {
        EXPECT_TRUE(run.openingNotSent.isEmpty());
        EXPECT_EQ(stockOn(ho, "2026-01-31", 7), atStore);
        // The uploaded sale keeps the store's cost, not the head office's
        // average of the two openings (22.5667), also once its whole month
        // is re-costed.
        const QString atHome = value(store);
        EXPECT_EQ(value(ho, 7), atHome);
        exec(ho, QStringLiteral("select sp_CacuCost()"));
        EXPECT_EQ(value(ho, 7), atHome);
    }
    EXPECT_EQ(zqtest::scalar(store, QStringLiteral("select zq_SettingInt('UpLoadInitDataOk')")).toInt(), 1);

    // Sent once: the head office's own changes to it stay.
    exec(ho, QStringLiteral("update ICBal set FBegQty = FBegQty + 100 where FStockID = 7"));
    run = zq::exchange::uploadStoreBills(store, ho, QStringLiteral("A"), false, {});
    EXPECT_FALSE(run.openingSent);
    EXPECT_TRUE(run.openingNotSent.isEmpty());
    EXPECT_EQ(zqtest::scalar(ho, QStringLiteral("select min(FBegQty) >= 100 from ICBal where FStockID = 7")).toBool(), true);
}

INSTANTIATE_TEST_SUITE_P(HeadOffice, OpeningAtTheHeadOffice, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "RefusedFirst" : "TakenAtOnce"; });

}  // namespace headstock
