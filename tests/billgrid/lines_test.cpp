// Loading a saved bill or a store's opening stock into the grid and handing
// the lines back for saving.

#include "billgrid_fixture.h"

namespace billgridtest {

namespace {

// A line list as the bill lists give it: one field per column key, the
// bill's inner id and the product's size group.
zq::db::RecordsetPtr lineList(int count, int interId, int itemId, int sizeGroupId = 0)
{
    // The fields have to be appended before Open, since the record loop below sets values by field
    // name.
    auto rs = std::make_shared<zq::db::Recordset>();
    auto f = rs->Fields();
    using zq::db::DataType;
    for (const char *name : {"FNumber", "FProductNo", "FName", "FUnit", "FMemo", "FPurYear", "FRowKey"})
        f.Append(QLatin1String(name), DataType::VarChar, 255);
    for (const char *name : {"FRetailPrice_1", "FZkRate", "FQty", "FPrice", "FAmount", "FRetailAmount", "FHisPrice"})
        f.Append(QLatin1String(name), DataType::Currency);
    for (const char *name : {"FItemID", "FInterID", "FSizeID"}) f.Append(QLatin1String(name), DataType::Integer);
    rs->Open();
    // Row keys run K1, K2 and so on, so a test can tie a line to split rows stored under the same
    // key.
    for (int i = 1; i <= count; ++i) {
        rs->AddNew();
        rs->setValue("FNumber", QStringLiteral("P1"));
        rs->setValue("FProductNo", QStringLiteral("A1"));
        rs->setValue("FRowKey", QStringLiteral("K%1").arg(i));
        rs->setValue("FRetailPrice_1", zq::Currency(1200).toVariant());
        rs->setValue("FZkRate", zq::Currency(100).toVariant());
        rs->setValue("FQty", zq::Currency::fromDouble(1.5).toVariant());
        // The price has three places on purpose, one more than a two-place money text holds. The
        // amount is 1.5 * 10.125 = 15.1875 stored as 15.19, and the retail amount is 1.5 * 1200 =
        // 1800.
        rs->setValue("FPrice", zq::Currency::fromDouble(10.125).toVariant());
        rs->setValue("FAmount", zq::Currency::fromDouble(15.19).toVariant());
        rs->setValue("FRetailAmount", zq::Currency(1800).toVariant());
        rs->setValue("FItemID", itemId);
        rs->setValue("FInterID", interId);
        // A size group of 0 stands for a product without sizes. The tests that expect FAskSize to
        // be "1" pass a real group here.
        rs->setValue("FSizeID", sizeGroupId);
        rs->Update();
    }
    return rs;
}

// Each pair is the number of saved lines and the number of grid rows expected after loading them,
// with the header and the totals row counted in.
class FillDataRows : public BillGridTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FillDataRows, LeavesAnEmptyNumberedLineAndTheTotalsRowLast)
{
    const auto [records, rows] = GetParam();
    makeBill(112);
    auto rs = lineList(records, 7, 5);
    bill->FillData(rs);
    // FillData takes the pointer by reference and empties it after loading, so the caller can't go
    // on reading the recordset.
    EXPECT_EQ(rs, nullptr);
    ASSERT_EQ(grid()->Rows(), rows);
    EXPECT_EQ(bill->ModifyInterID(), records ? 7 : 0);   // an empty list keeps the id
    // The last row is the hidden totals row, and the one above it is an empty line that still
    // carries its number. With 50 records there are 53 rows: row 51 is the empty line numbered 51
    // and row 52 holds the totals.
    EXPECT_EQ(grid()->TextMatrix(rows - 2, 0), QString::number(rows - 2));
    EXPECT_TRUE(grid()->TextMatrix(rows - 2, col("FItemID")).isEmpty());
    EXPECT_TRUE(grid()->RowHidden(rows - 1));
    EXPECT_FALSE(grid()->RowHidden(rows - 2));
    EXPECT_EQ(grid()->TextMatrix(rows - 1, 1), QStringLiteral("合计"));
    // Every line has the same quantity and amount, so the sums are plain multiples: 49 records
    // give 73.5 in quantity.
    EXPECT_EQ(bill->SumQty(), zq::Currency::fromDouble(1.5) * zq::Currency(records));
    EXPECT_EQ(bill->SumAmount(), zq::Currency::fromDouble(15.19) * zq::Currency(records));
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), col("FProductNo"));
    // Without records, row 0 would be the header and row 1 an empty line, so the cell checks below
    // have nothing to look at.
    if (records == 0) return;
    EXPECT_EQ(grid()->TextMatrix(records, 0), QString::number(records));
    EXPECT_EQ(cell(1, "FRetailPrice_1"), QStringLiteral("1,200.00"));
    // A saved price comes back with the places it was stored with, so a
    // save over stores it again as it was.
    EXPECT_EQ(cell(1, "FPrice"), QStringLiteral("10.125"));
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("1.5"));
    EXPECT_EQ(cell(1, "FZkRate"), QStringLiteral("100"));
}

// The grid keeps at least 52 rows and otherwise needs the records plus three: header, empty line
// and totals row. 49 records just fit (49 + 3 = 52), while 50 are the first to make it grow, to
// 53.
INSTANTIATE_TEST_SUITE_P(Counts, FillDataRows,
                         ::testing::Values(std::pair{0, 52}, std::pair{49, 52}, std::pair{50, 53},
                                           std::pair{120, 123}));

TEST_F(BillGridTest, FillDataReadsTheLiveSplitOfTheBillAndBillDataHandsTheLinesBack)
{
    // Four split rows, two of which belong to the load: the third has size 0 and the fourth is of
    // bill 8. 红 is inserted first but has colour entry 2, so the order checked below can't come
    // from the order of insertion.
    cn->Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                               "FColorEntryID, FQty) values "
                               "(7, 5, 'K1', ?, '红', 2, 1.5), (7, 5, 'K1', ?, '黑', 1, 2), (7, 5, 'K1', 0, '', 0, 9), "
                               "(8, 5, 'K1', ?, '红', 1, 4)"),
                {size31, size32, size31});
    makeBill(112);
    // The inner id 7 and the key K1 match the split rows above. Line K2 has no split rows, and the
    // load has to accept that.
    auto rs = lineList(2, 7, 5, sizeGroup);
    bill->FillData(rs);
    EXPECT_EQ(cell(1, "FAskSize"), QStringLiteral("1"));
    auto detail = bill->GetBillDetail();
    ASSERT_EQ(detail->RecordCount(), 2);   // size 0 and other bills left out
    detail->MoveFirst();
    EXPECT_EQ(detail->value("FColor").toString(), QStringLiteral("黑"));   // by key, then colour entry
    detail->MoveNext();
    EXPECT_EQ(zq::Currency::fromVariant(detail->value("Fqty")), zq::Currency::fromDouble(1.5));
    EXPECT_EQ(detail->value("FDel").toInt(), 0);

    // A gap between lines is skipped; an empty remark is "", never Null.
    grid()->setTextMatrix(2, col("FItemID"), QString());
    grid()->setTextMatrix(1, col("FMemo"), QString());
    // Only two lines were loaded, so row 3 is written by hand. With row 2 emptied above, BillData
    // must step over the gap and hand back rows 1 and 3, not stop at the first empty row.
    grid()->setTextMatrix(3, col("FItemID"), QStringLiteral("6"));
    grid()->setTextMatrix(3, col("FRowKey"), QStringLiteral("K3"));
    grid()->setTextMatrix(3, col("FQty"), QStringLiteral("2"));
    auto lines = bill->BillData();
    ASSERT_EQ(lines->RecordCount(), 2);
    // The values are read without a MoveFirst, so BillData has to hand the recordset over standing
    // on its first line.
    EXPECT_EQ(lines->value("FItemID").toInt(), 5);
    EXPECT_EQ(lines->value("FMemo").toString(), QString());
    EXPECT_FALSE(lines->Fields("FMemo").isNull());
    EXPECT_TRUE(lines->value("FAskSize").toBool());
    EXPECT_EQ(zq::Currency::fromVariant(lines->value("FPrice")), zq::Currency::fromDouble(10.125));
    // The cell shows "1,200.00" in the column FRetailPrice_1. The result names the field
    // FRetailPrice and holds the plain number 1200.
    EXPECT_EQ(zq::Currency::fromVariant(lines->value("FRetailPrice")), zq::Currency(1200));
    // lineList leaves FHisPrice unset, and it comes back as zero.
    EXPECT_EQ(zq::Currency::fromVariant(lines->value("FHisPrice")), zq::Currency());
    lines->MoveNext();
    EXPECT_EQ(lines->value("FRowKey").toString(), QStringLiteral("K3"));

    // DisDel keeps the detail as it was; a split table that is not one is refused.
    zq::billgrid::AddDetailRecord(*detail, QStringLiteral("X"), 9, QString(), 1, size31, 1);
    auto again = lineList(1, 8, 5, sizeGroup);
    bill->FillData(again, {}, true);
    EXPECT_EQ(bill->GetBillDetail(), detail);
    EXPECT_EQ(detail->RecordCount(), 3);
    // Both refusals carry the data layer's error number: a table name that is no split table, and
    // an empty recordset pointer.
    auto bad = lineList(1, 8, 5);
    EXPECT_EQ(zqtest::errorNumberOf([&] { bill->FillData(bad, QStringLiteral("t_User")); }), zq::err::DataLayer);
    zq::db::RecordsetPtr none;
    EXPECT_EQ(zqtest::errorNumberOf([&] { bill->FillData(none); }), zq::err::DataLayer);
}

TEST_F(BillGridTest, FillDataInitLoadsTheOpeningStockOfAStore)
{
    // Just the first product has a size group, so just its line may ask for sizes.
    const int a = addProduct(QStringLiteral("A1"), QStringLiteral("10"), {}, {}, sizeGroup);
    const int b = addProduct(QStringLiteral("B2"), QStringLiteral("20"));
    cn->Execute(QStringLiteral("update t_ICItem set FNumber = '01.02.003' where FItemID = ?"), {a});
    // The line with entry number 2 is inserted before the one with entry number 1, and store 4 has
    // a line of its own. The load must sort by entry number and leave store 4 out.
    cn->Execute(QStringLiteral("insert into ICInitData (FStockID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                               "FZkRate, FRetailPrice, FRetailAmount) values "
                               "(3, 2, ?, 'KA', 3, 6, 18, 60, 10, 30), (3, 1, ?, 'KB', 0, 5, 0, 25, 20, 0), "
                               "(4, 1, ?, 'KC', 9, 1, 9, 10, 10, 90)"),
                {a, b, a});
    cn->Execute(QStringLiteral("insert into ICInitData_Entry (FStockID, FItemID, FRowKey, FSizeID, FColor, "
                               "FColorEntryID, FQty) values (3, ?, 'KA', ?, '红', 1, 3), (4, ?, 'KC', ?, '红', 1, 9)"),
                {a, size31, a, size31});
    makeBill(0);
    // Opening stock belongs to a store and not to a bill, so the id set here must still be 42
    // after the load.
    bill->setModifyInterID(42);
    bill->FillData_Init(3);
    EXPECT_EQ(bill->StockID(), 3);
    EXPECT_EQ(bill->ModifyInterID(), 42);
    EXPECT_EQ(cell(1, "FProductNo"), QStringLiteral("B2"));   // by entry number
    // The stored quantity is 0, and a zero shows as an empty cell.
    EXPECT_TRUE(cell(1, "FQty").isEmpty());
    // The stored number is 01.02.003; the grid shows it with the dots taken out.
    EXPECT_EQ(cell(2, "FNumber"), QStringLiteral("0102003"));
    EXPECT_EQ(cell(2, "FRetailPrice_1"), QStringLiteral("10.00"));
    EXPECT_EQ(cell(2, "FAskSize"), QStringLiteral("1"));
    EXPECT_TRUE(cell(2, "FHisPrice").isEmpty());
    EXPECT_TRUE(cell(3, "FItemID").isEmpty());
    EXPECT_EQ(grid()->Rows(), 52);
    // Of the two split rows stored, the one of store 4 must not come along.
    ASSERT_EQ(bill->GetBillDetail()->RecordCount(), 1);
    EXPECT_EQ(bill->SumQty(), zq::Currency(3));
}

}  // namespace

}  // namespace billgridtest
