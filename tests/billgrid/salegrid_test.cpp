// The sale grid: set-up by kind, loading lines, taking them back, totals.

#include "salegrid_fixture.h"

#include "db/statementlog.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace billgridtest {

namespace {

// Of the kinds tried, 99 and 17 show the date column, while 27 and 21 hide it.
struct KindCase {
    int tranType;
    bool dateShown;
};

class SaleGridKinds : public SaleGridTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SaleGridKinds, InitLeavesOneTintedEntryLineAndHidesByKind)
{
    // The true allows price changes before init runs, which is what makes FPrice an entry stop
    // further down.
    makeSale(GetParam().tranType, true);
    zq::ui::FlexGrid *g = sale->flex();
    ASSERT_EQ(g->Cols(), 27);
    // The header and one numbered, empty line. The grid keeps such an entry line at its end, and
    // the row counts in the tests below include it.
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g->TextMatrix(0, scol("FProductNo")), QStringLiteral("货号/条码"));
    EXPECT_EQ(g->TextMatrix(0, scol("FDate")), QStringLiteral("借出(订货)日期"));
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), scol("FProductNo"));
    EXPECT_EQ(g->cellProperty(zq::ui::FlexGrid::PropBackColor, 1, scol("FName")).toLongLong(), 0xFFF4F0);
    EXPECT_EQ(!g->ColHidden(scol("FDate")), GetParam().dateShown);
    for (const char *key : {"FItemID", "FKey", "FJfFactor"}) EXPECT_TRUE(g->ColHidden(scol(key))) << key;
    EXPECT_FALSE(g->ColHidden(scol("FPreSend")));
    // entryCols is indexed by the grid's column number; a value other than 0 marks a cell that
    // Enter stops at.
    EXPECT_NE(sale->entryCols()[size_t(scol("FPrice"))], 0);
    EXPECT_EQ(sale->entryCols()[size_t(scol("FName"))], 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaleGridKinds,
                         ::testing::Values(KindCase{99, true}, KindCase{17, true}, KindCase{27, false},
                                           KindCase{21, false}));

// The entry stops are worked out in init. makeSale passes false before it, so allowing price
// changes afterwards comes too late for the price and rate cells, while the seller cell is a stop
// in either case.
TEST_F(SaleGridTest, PriceCellsAreEntryStopsOnlyWhenAllowedBeforeInit)
{
    makeSale(99);
    sale->setAllowModifyPrice(true);
    EXPECT_EQ(sale->entryCols()[size_t(scol("FPrice"))], 0);
    EXPECT_EQ(sale->entryCols()[size_t(scol("FZkRate"))], 0);
    EXPECT_NE(sale->entryCols()[size_t(scol("FSaler"))], 0);
}

TEST_F(SaleGridTest, FillDataWritesLinesWithSizeAndColourStrings)
{
    const int item = addProduct(QStringLiteral("A1"), QStringLiteral("100"), {}, {}, sizeGroup);
    const int plain = addProduct(QStringLiteral("B2"), QStringLiteral("50"));
    // Four colour rows with one blank name and 红 twice. The list must come out as "@红@蓝", with the
    // blank dropped and the repeat joined.
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红'), "
                               "(?, '02', '蓝'), (?, '03', ''), (?, '04', '红')"),
                {item, item, item, item});
    makeSale(99);
    // Set before the load, since the load formats the prices and amounts: 80 becomes "80.00".
    sale->setAmountDecimalBit(2);
    QSignalSpy totals(sale, &LsBill::TotalAmount);
    // The second line gives no price, so it is Null, and a quantity of zero with an amount of 0.5.
    // This tells a Null, a zero and a small amount apart in one load.
    auto rs = lines({{{"FItemID", item}, {"FProductNo", "A1"}, {"FQty", 2}, {"FPrice", 80}, {"FAmount", 160}},
                     {{"FItemID", plain}, {"FProductNo", "B2"}, {"FQty", 0}, {"FAmount", 0.5}}});
    sale->FillData(rs);
    EXPECT_FALSE(rs);   // the caller's recordset is released
    zq::ui::FlexGrid *g = sale->flex();
    // Header, two lines and the entry line.
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->TextMatrix(3, 0), QStringLiteral("3"));
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("80.00"));
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("160.00"));
    // Sizes are written as id?name pairs joined by @, so that a size picked by name can be turned
    // back into its id.
    EXPECT_EQ(scell(1, "FSizeCollection"), QStringLiteral("%1?31@%2?32").arg(size31).arg(size32));
    EXPECT_EQ(scell(1, "FColorCollection"), QStringLiteral("@红@蓝"));
    EXPECT_EQ(scell(1, "FPreSend"), QStringLiteral("0"));
    EXPECT_EQ(scell(2, "FQty"), QString());     // a zero quantity shows empty
    EXPECT_EQ(scell(2, "FPrice"), QString());   // Null keeps the cell
    EXPECT_EQ(scell(2, "FSizeCollection"), QString());
    EXPECT_EQ(scell(2, "FColorCollection"), QString());
    // The total is announced once for the whole load, not once for each line. 160 + 0.5 = 160.5
    // also shows that a line with an empty quantity still counts with its amount.
    ASSERT_EQ(totals.count(), 1);
    EXPECT_EQ(totals.at(0).at(0).value<zq::Currency>(), zq::Currency::fromString(QStringLiteral("160.5")));
}

TEST_F(SaleGridTest, ReferenceLinesJoinAfterTheFirstEmptyLineAndGoAgain)
{
    const int item = addProduct(QStringLiteral("A1"), QStringLiteral("100"));
    makeSale(99);
    // Two lines of the bill's own take rows 1 and 2, which leaves row 3 as the entry line where
    // the reference lines will start.
    auto own = lines({{{"FItemID", item}, {"FAmount", 1}}, {{"FItemID", item}, {"FAmount", 2}}});
    sale->FillData(own);
    // The bill referred to arrives in fields ending in _1. The plain FRefInterID stays Null here,
    // so the 70 found in the grid must come from FRefInterID_1.
    auto ref = lines({{{"FItemID", item}, {"FAmount", 4}, {"FRefInterID_1", 70}, {"FRefEntryID_1", 3}},
                      {{"FItemID", item}, {"FAmount", 8}, {"FRefInterID_1", 71}, {"FRefEntryID_1", 1}}});
    sale->FillData(ref, true, 27);
    zq::ui::FlexGrid *g = sale->flex();
    // Header, two own lines, two reference lines and the entry line. The third argument of
    // FillData ends up in FRefTranType of the joined lines.
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_EQ(scell(3, "FRefInterID"), QStringLiteral("70"));
    EXPECT_EQ(scell(4, "FRefEntryID"), QStringLiteral("1"));
    EXPECT_EQ(scell(4, "FRefTranType"), QStringLiteral("27"));
    EXPECT_EQ(g->TextMatrix(5, 0), QStringLiteral("5"));

    // Line 2 made empty: loading with references keeps only line 1.
    g->setTextMatrix(2, scol("FItemID"), QString());
    auto again = lines({{{"FItemID", item}, {"FAmount", 16}, {"FRefInterID_1", 72}, {"FRefEntryID_1", 1}}});
    sale->FillData(again, true, 21);
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(scell(2, "FRefInterID"), QStringLiteral("72"));

    // Rows that carry a reference id go, except the last one. Row 2 (bill 72) is removed and the
    // entry row moves up from 3 to 2 with its 5 still in place.
    g->setTextMatrix(3, scol("FRefInterID"), QStringLiteral("5"));   // the entry row is never removed
    sale->RemoteRefRow();
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("1.00"));
    EXPECT_EQ(scell(2, "FRefInterID"), QStringLiteral("5"));

    // Built without the _1 fields. The load must fail with the data layer's number and leave the
    // caller's recordset in place, unlike a load that succeeds.
    auto missing = lines({{{"FItemID", item}}}, false);
    try {
        sale->FillData(missing, true, 27);
        FAIL() << "a recordset without FRefInterID_1 loads";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), zq::err::DataLayer);
    }
    EXPECT_TRUE(missing);
}

TEST_F(SaleGridTest, GetBillDataHandsOverEveryProductLineUpToTheFirstEmptyOne)
{
    makeSale(99);
    zq::ui::FlexGrid *g = sale->flex();
    // Rows 1 to 4, of which row 3 stays empty to end the list before row 4.
    g->setRows(5);
    auto set = [&](int row, std::initializer_list<std::pair<const char *, const char *>> cells) {
        for (const auto &[key, text] : cells) g->setTextMatrix(row, scol(key), QString::fromUtf8(text));
    };
    set(1, {{"FItemID", "7"}, {"FRetailPrice", "100.00"}, {"FSalePrice", "80"}, {"FQty", "2"}, {"FPrice", "72.00"},
            {"FAmount", "144.00"}, {"FZkRate", "12.25"}, {"FColor", "红"}, {"FRefInterID", "9"},
            {"FRefTranType", "27"}});
    set(2, {{"FItemID", "8"}, {"FRetailPrice", "50.00"}, {"FQty", "1"}, {"FPreSend", "1"}, {"FZkRate", "12.75"}});
    set(4, {{"FItemID", "9"}, {"FQty", "1"}, {"FAmount", "5.00"}});   // after an empty line: not handed over
    auto rs = sale->GetBillData(0);
    // The number of fields and the places of two of them are pinned, so that a reader going by
    // position still finds them where they were.
    ASSERT_EQ(rs->Fields().Count(), 18);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields(7).Name(), QStringLiteral("FBillerID"));
    EXPECT_EQ(rs->Fields(17).Name(), QStringLiteral("FHisPrice"));
    // The rate is kept to one place with a half going to the even digit: 12.25 gives 12.2 and, on
    // the next line, 12.75 gives 12.8.
    EXPECT_EQ(rs->value("FZkRate").value<zq::Currency>(), zq::Currency::fromDouble(12.2));
    // The sale price is taken before the retail price: 80 * 2 = 160, not 100 * 2. The discount
    // amount is what remains after the amount, 160 - 144 = 16.
    EXPECT_EQ(rs->value("FRetailAmount").value<zq::Currency>(), zq::Currency(160));
    EXPECT_EQ(rs->value("FZkAmount").value<zq::Currency>(), zq::Currency(16));
    EXPECT_EQ(rs->value("FRefTranType").toInt(), 27);
    // The field exists but the grid has no value for it, so it stays Null.
    EXPECT_TRUE(rs->value("FBillerID").isNull());
    rs->MoveNext();
    EXPECT_EQ(rs->value("FZkRate").value<zq::Currency>(), zq::Currency::fromDouble(12.8));
    EXPECT_EQ(rs->value("FPreSend").toInt(), 1);
    // The gift line has an empty amount, which is handed over as 0. With no sale price the retail
    // price counts, so its discount amount is the full 50 * 1.
    EXPECT_EQ(rs->value("FAmount").value<zq::Currency>(), zq::Currency());
    EXPECT_EQ(rs->value("FZkAmount").value<zq::Currency>(), zq::Currency(50));
    EXPECT_TRUE(rs->value("FHisPrice").isNull());
}

// The difference is the exact sum less the rounded total, so it is negative when the total was
// rounded up.
struct SumCase {
    const char *amounts[2];
    int decimals;
    const char *total;
    const char *difference;
};

class SaleTotals : public SaleGridTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(SaleTotals, TheTotalRoundsHalfToEvenAndHandsBackTheDifference)
{
    const SumCase &c = GetParam();
    makeSale(99);
    sale->setAmountDecimalBit(c.decimals);
    zq::ui::FlexGrid *g = sale->flex();
    g->setRows(3);
    for (int r = 1; r <= 2; ++r) g->setTextMatrix(r, scol("FAmount"), QLatin1String(c.amounts[r - 1]));
    // Starts at a value that no case expects, so a difference left unwritten would show.
    zq::Currency diff(99);
    EXPECT_EQ(sale->GetSumAmount(diff), zq::Currency::fromString(QLatin1String(c.total)));
    EXPECT_EQ(diff, zq::Currency::fromString(QLatin1String(c.difference)));
    EXPECT_EQ(sale->GetSumRetailAmount(), zq::Currency::fromString(QLatin1String(c.total)));

    // As a host calls it: late-bound, the difference handed back by reference.
    QVariantList args{QVariant(0.0)};
    const QVariant total = zq::com::call(sale, QStringLiteral("GetSumAmount"), args);
    EXPECT_EQ(total.value<zq::Currency>(), zq::Currency::fromString(QLatin1String(c.total)));
    EXPECT_EQ(zq::Currency::fromVariant(args.at(0)), zq::Currency::fromString(QLatin1String(c.difference)));
}

// 10.25 at one place goes to the even 10.2 and leaves 0.05; 10.75 goes up to 10.8 and leaves
// -0.05. An empty amount counts as zero, and "1,000.10" is read with its separator.
INSTANTIATE_TEST_SUITE_P(Sums, SaleTotals,
                         ::testing::Values(SumCase{{"10.00", "0.25"}, 1, "10.2", "0.05"},
                                           SumCase{{"10.00", "0.75"}, 1, "10.8", "-0.05"},
                                           SumCase{{"10.00", "0.25"}, 0, "10", "0.25"},
                                           SumCase{{"0.125", ""}, 2, "0.12", "0.005"},
                                           SumCase{{"1,000.10", ""}, 2, "1000.1", "0"}));

TEST_F(SaleGridTest, DeleteRowTellsTheKeyBeforeTheLineGoesAndClearKeepsOneLine)
{
    makeSale(99);
    zq::ui::FlexGrid *g = sale->flex();
    g->setRows(4);
    g->setTextMatrix(1, scol("FKey"), QStringLiteral("k1"));
    g->setTextMatrix(2, scol("FKey"), QStringLiteral("k2"));
    g->setTextMatrix(2, scol("FQty"), QStringLiteral("1.5"));
    g->setTextMatrix(3, scol("FQty"), QStringLiteral("1.5"));
    // Row 1 has an empty quantity and adds nothing: 1.5 + 1.5 = 3.
    EXPECT_EQ(sale->SumQty(), zq::Currency(3));
    QStringList seen;
    // The handler looks at row 1 while the signal is being sent. "k1/k1" shows that the line is
    // still there; had the row gone first, the second part would read k2.
    QObject::connect(sale, &LsBill::RemoveRow, sale, [&](const QString &key) {
        seen << key + QLatin1Char('/') + g->TextMatrix(1, scol("FKey"));
    });
    QSignalSpy totals(sale, &LsBill::TotalAmount);
    g->Select(1, 1);
    sale->DeleteRow();
    EXPECT_EQ(seen, QStringList{QStringLiteral("k1/k1")});
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(totals.count(), 1);

    // Clearing goes down to the header and one empty, numbered line. It announces a total of its
    // own, the second one here, with the value zero.
    sale->ClearTableData();
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(scell(1, "FKey"), QString());
    EXPECT_EQ(g->TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_TRUE(sale->BillRemark().isEmpty());
    EXPECT_EQ(totals.count(), 2);
    EXPECT_EQ(totals.at(1).at(0).value<zq::Currency>(), zq::Currency());
}

// The sized flag tells whether the code names a size. The codes without one expect an empty colour
// and size.
struct EntryCase {
    const char *name;
    const char *code;
    const char *color, *size;
    bool sized;
};

class SaleEntryCodes : public SaleEntryTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SaleEntryCodes, FillsOneLineAndKeepsAnEmptyLineAfterIt)
{
    const EntryCase &c = GetParam();
    QSignalSpy changed(sale, &LsBill::Changed);
    QSignalSpy led(sale, &LsBill::ShowPriceToLed);
    // The product id is not known until the fixture has added the product, so the case holds {id}
    // as a mark that is replaced here.
    const QString code = QString::fromUtf8(c.code).replace(QLatin1String("{id}"), QString::number(item));
    enter(1, code);
    zq::ui::FlexGrid *g = sale->flex();
    // Header, the filled line and a new entry line, which the grid adds by itself so that the next
    // code can be typed.
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(scell(1, "FProductNo"), QStringLiteral("A100"));
    EXPECT_EQ(scell(1, "FName"), QStringLiteral("品A100"));
    EXPECT_EQ(scell(1, "FQty"), QStringLiteral("1"));
    EXPECT_EQ(scell(1, "FItemID"), QString::number(item));
    // The price is taken over from the product as it stands, while the amount is a formatted money
    // text.
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("100"));
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("100.00"));
    EXPECT_EQ(scell(1, "FJfFactor"), QStringLiteral("2"));
    EXPECT_EQ(scell(1, "FUnitCost"), QStringLiteral("60"));
    // The colour list offers the product's single colour even when the code names none; the colour
    // cell itself stays empty in that case.
    EXPECT_EQ(scell(1, "FColorCollection"), QStringLiteral("红"));
    EXPECT_EQ(scell(1, "FColor"), QString::fromUtf8(c.color));
    EXPECT_EQ(scell(1, "FSize"), QString::fromUtf8(c.size));
    // The size id must agree with the size shown, and a code without a size gives 0.
    const int sizeId = QString::fromUtf8(c.size) == QLatin1String("32") ? size32 : c.sized ? size31 : 0;
    EXPECT_EQ(scell(1, "FSizeID").toInt(), sizeId);
    EXPECT_GE(changed.count(), 1);
    // The price display is told once for each entry, with the price of the product.
    ASSERT_EQ(led.count(), 1);
    EXPECT_EQ(led.at(0).at(0).value<zq::Currency>(), zq::Currency(100));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
}

// The counter scans at the scanner's pace: every kind of code is found,
// priced and given its colour and size by one statement.
TEST_P(SaleEntryCodes, AScanIsOneStatement)
{
    const QString code = QString::fromUtf8(GetParam().code).replace(QLatin1String("{id}"), QString::number(item));
    QStringList sent;
    // Each statement is kept by its first 60 characters, which is enough to name it in the failure
    // text below.
    zq::db::setStatementSink([&](const QString &sql, const QVariantList &) { sent << sql.simplified().left(60); });
    enter(1, code);
    // The sink holds a reference to the local list, so it must be taken out before the test
    // returns. Left in place, the next statement would write to a list that is gone.
    zq::db::setStatementSink({});
    EXPECT_EQ(sent.size(), 1) << sent.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(scell(1, "FItemID"), QString::number(item));
    EXPECT_EQ(scell(1, "FColor"), QString::fromUtf8(GetParam().color));
    EXPECT_EQ(scell(1, "FSize"), QString::fromUtf8(GetParam().size));
}

// BC12345XY has nine characters and matches the barcode table by its first seven. A1000131 fits
// the rule for eight: style A100, colour code 01 for 红 and size code 31. An @ in front gives the
// product id directly.
INSTANTIATE_TEST_SUITE_P(Codes, SaleEntryCodes,
                         ::testing::Values(EntryCase{"styleNumber", "A100", "", "", false},
                                           EntryCase{"productBarcode", "690001", "", "", false},
                                           EntryCase{"itemId", "@{id}", "", "", false},
                                           EntryCase{"barcodeTable", "BC12345", "红", "32", true},
                                           EntryCase{"barcodeFirstSeven", "BC12345XY", "红", "32", true},
                                           EntryCase{"splitRule", "A1000131", "红", "31", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A product without sizes of two colours typed by its style number names
// no colour: the till, a lend bill and a member order refuse it at the
// save naming the line, the cursor on 颜色, until a colour is chosen; a
// colour barcode gives its colour. Nothing goes over in no colour.
TEST_F(SaleEntryTest, ATwoColourProductWithoutSizesIsRefusedUntilAColourIsChosen)
{
    // No size group is passed, so the colour is the one thing left open. The barcode C3002 names 白
    // with a size id of 0.
    const int socks = addProduct(QStringLiteral("C300"), QStringLiteral("20"));
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '黑'), (?, '02', '白')"),
                {socks, socks});
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, 'C3002', '白', 0)"),
                {socks});
    for (const int kind : {99, 27, 21}) {
        SCOPED_TRACE(kind);
        // Each kind gets a new window and control, so the grid pointer has to be fetched again in
        // every round.
        makeSale(kind);
        zq::ui::FlexGrid *g = sale->flex();
        enter(1, QStringLiteral("C300"));
        ASSERT_EQ(scell(1, "FItemID"), QString::number(socks));
        EXPECT_EQ(scell(1, "FColor"), QString());
        // The colour list offers both.
        QStringList offered = scell(1, "FColorCollection").split(QLatin1Char('@'), Qt::SkipEmptyParts);
        // Sorted before comparing, because the order in which the colours are offered is not part
        // of the rule.
        offered.sort();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("白"), QStringLiteral("黑")}));
        enter(2, QStringLiteral("C3002"));
        ASSERT_EQ(scell(2, "FItemID"), QString::number(socks));
        EXPECT_EQ(scell(2, "FColor"), QStringLiteral("白"));
        try {
            sale->GetBillData(0);
            // ADD_FAILURE lets the loop go on to the other kinds, where FAIL would leave the test
            // at the first one.
            ADD_FAILURE() << "a line in no colour was handed over";
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.description(), QStringLiteral("不能结算，第1行未选择颜色！"));
        }
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(g->Col(), scol("FColor"));
        g->setTextMatrix(1, scol("FColor"), QStringLiteral("黑"));
        QStringList colours;
        // With the colour filled in, the same call passes and hands over both lines in grid order.
        for (auto rs = sale->GetBillData(0); !rs->Eof(); rs->MoveNext()) colours << rs->value("FColor").toString();
        EXPECT_EQ(colours, (QStringList{QStringLiteral("黑"), QStringLiteral("白")}));
    }
}

// The stops are listed in the order in which Enter must reach them, starting from the product
// number.
struct WalkCase {
    const char *name;
    bool allowModifyPrice;
    std::vector<const char *> stops;
};

class SaleEnterWalk : public SaleEntryTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SaleEnterWalk, EnterVisitsTheEntryCellsButNeverTheQuantity)
{
    makeSale(99, GetParam().allowModifyPrice);
    zq::ui::FlexGrid *g = sale->flex();
    // Enter on an empty entry line must not add a row, so the grid keeps the header and its single
    // line.
    pressKey(Qt::Key_Return, Qt::NoModifier, g);   // nothing typed: nothing happens
    EXPECT_EQ(g->Rows(), 2);
    enter(1, QStringLiteral("A100"));
    // Entering the code may have moved the cursor, so the walk is started again from a known cell.
    g->Select(1, scol("FProductNo"));
    // Enter goes where the keys are: the colour and size lists take it there.
    auto enterKey = [&] {
        if (sale->pickListShown()) QTest::keyClick(sale->pickList(), Qt::Key_Return);
        else pressKey(Qt::Key_Return, Qt::NoModifier, g);
    };
    for (const char *key : GetParam().stops) {
        enterKey();
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(g->ColKey(g->Col()), QLatin1String(key));
    }
    // One more Enter after the last stop goes to the product number of the next line. That is the
    // entry line already there, so the grid still has 3 rows.
    enterKey();
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), scol("FProductNo"));
    EXPECT_EQ(g->Rows(), 3);
    // A line below an empty one cannot be reached.
    g->setRows(4);
    g->Select(3, scol("FProductNo"));
    EXPECT_EQ(g->Row(), 2);
}

// Allowing price changes adds one stop, FPrice, between the rate and the seller. FQty is missing
// from both lists.
INSTANTIATE_TEST_SUITE_P(Walks, SaleEnterWalk,
                         ::testing::Values(WalkCase{"plain", false, {"FColor", "FSize", "FZkRate", "FSaler", "FPreSend"}},
                                           WalkCase{"priceEditable", true,
                                                    {"FColor", "FSize", "FZkRate", "FPrice", "FSaler", "FPreSend"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaleEntryTest, AnEarlierScansColourAndSizeDoNotReachTheNextLine)
{
    enter(1, QStringLiteral("A1000131"));
    enter(2, QStringLiteral("A100"));
    EXPECT_EQ(sale->flex()->Rows(), 4);
    EXPECT_EQ(scell(2, "FColor"), QString());
    EXPECT_EQ(scell(2, "FSize"), QString());
    // A line without a size holds the id 0 as text, not an empty cell.
    EXPECT_EQ(scell(2, "FSizeID"), QStringLiteral("0"));
}

TEST_F(SaleEntryTest, EditsRecomputeTheLine)
{
    // No places for prices, so that an edited price shows its rounding below.
    sale->setPriceDecimalBit(0);
    enter(1, QStringLiteral("A100"));
    zq::ui::FlexGrid *g = sale->flex();
    g->setTextMatrix(1, scol("FQty"), QStringLiteral("3"));
    // AfterCellEdit is called by hand after each write, with the cell already holding its new
    // text. Here 3 * 100 gives 300.00.
    sale->AfterCellEdit(1, scol("FQty"));
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("300.00"));
    g->setTextMatrix(1, scol("FPrice"), QStringLiteral("84.5"));
    sale->AfterCellEdit(1, scol("FPrice"));
    // 84.5 rounds away from zero to 85 and is shown with two places. The rate follows as 85 of
    // 100, and the amount as 85 * 3 = 255.
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("85.00"));
    EXPECT_EQ(scell(1, "FZkRate"), QStringLiteral("85"));
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("255.00"));
    // Marking the line as a gift empties both the price and the amount.
    g->setTextMatrix(1, scol("FPreSend"), QStringLiteral("1"));
    sale->AfterCellEdit(1, scol("FPreSend"));
    EXPECT_EQ(scell(1, "FPrice"), QString());
    EXPECT_EQ(scell(1, "FAmount"), QString());
    // With the gift mark gone, the price is worked out again from the rate, as its cell is empty:
    // 75 % of 100 is 75, times 3 gives 225.
    g->setTextMatrix(1, scol("FPreSend"), QStringLiteral("0"));
    g->setTextMatrix(1, scol("FZkRate"), QStringLiteral("75"));
    sale->AfterCellEdit(1, scol("FPreSend"));
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("75.00"));
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("225.00"));
    // The size is typed by name. Its id is looked up in the line's own size list, so the list has
    // to be in place before the edit is reported.
    g->setTextMatrix(1, scol("FSize"), QStringLiteral("32"));
    g->setTextMatrix(1, scol("FSizeCollection"), QStringLiteral("%1?31@%2?32").arg(size31).arg(size32));
    sale->AfterCellEdit(1, scol("FSize"));
    EXPECT_EQ(scell(1, "FSizeID").toInt(), size32);
}

TEST_F(SaleEntryTest, TheSaleDataProcedureAnswersOnlyForALiveProductId)
{
    // The id is passed as text, so the procedure must answer a text that is no number, such as x1,
    // with no rows and not with an error.
    auto rows = [&](const QString &id) {
        return zqtest::scalar(*cn, QStringLiteral("select count(*) from sp_GetPosItemDetail('', ?)"), {id}).toInt();
    };
    EXPECT_EQ(rows(QString::number(item)), 1);
    EXPECT_EQ(rows(QStringLiteral("x1")), 0);
    EXPECT_EQ(rows(QStringLiteral("999999")), 0);
    // A cost stored for the stock's base month takes the place of the product's own cost of 60.
    cn->Execute(QStringLiteral("insert into t_icitem_cost (FYear, FPeriod, FItemID, FPrice) "
                               "select extract(year from zq_StockBaseMonth(current_date)), "
                               "extract(month from zq_StockBaseMonth(current_date)), ?, 42"),
                {item});
    EXPECT_EQ(zqtest::scalar(*cn, QStringLiteral("select FUnitCost from sp_GetPosItemDetail('', ?)"),
                             {QString::number(item)})
                  .toDouble(),
              42);
    // The procedure puts an @ before the first pair as well, whereas the grid's size list after
    // FillData starts without one.
    EXPECT_EQ(zqtest::scalar(*cn, QStringLiteral("select FSizeCollection from sp_GetPosItemDetail('', ?)"),
                             {QString::number(item)})
                  .toString(),
              QStringLiteral("@%1?31@%2?32").arg(size31).arg(size32));
    // The product was found a moment ago; marking it as deleted is enough to make the procedure
    // return nothing.
    cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {item});
    EXPECT_EQ(rows(QString::number(item)), 0);
}

TEST_F(SaleGridTest, AMemberRepricesTheLinesAndGetsTheBirthdayOfferOncePerWindow)
{
    // The member table is cleared first, so that V1 is sure to be the member with id 5, which the
    // bill inserted further down refers to.
    cn->Execute(QStringLiteral("delete from Vip"));
    cn->Execute(QStringLiteral("insert into Vip (FVipID, FVipNo) values (5, 'V1')"));
    const int plain = addProduct(QStringLiteral("P1"), QStringLiteral("100"));
    const int second = addProduct(QStringLiteral("P2"), QStringLiteral("100"));
    // The two products take different paths: the first has a member price of 88, the second a
    // lower second retail price of 80 and no member price.
    cn->Execute(QStringLiteral("update t_ICItem set FVipPrice = 88 where FItemID = ?"), {plain});
    cn->Execute(QStringLiteral("update t_ICItem set FRetailPrice_2 = 80 where FItemID = ?"), {second});
    makeSale(99);
    auto line = [](int item, std::vector<std::pair<const char *, QVariant>> more) {
        std::vector<std::pair<const char *, QVariant>> cells{
            {"FItemID", item}, {"FRetailPrice", 100}, {"FQty", 2}, {"FPrice", 100}, {"FAmount", 200}};
        cells.insert(cells.end(), more.begin(), more.end());
        return cells;
    };
    // Four lines: a plain one, one with the second retail price, one marked FSdyh whose price must
    // not change, and a gift without price or amount.
    auto rs = lines({line(plain, {}), line(second, {}), line(plain, {{"FSdyh", 1}}),
                     line(plain, {{"FPreSend", 1}, {"FPrice", QVariant()}, {"FAmount", QVariant()}})});
    sale->FillData(rs);
    // The offer is a rate of 80 within 7 days. From the sale's date of 12 May the window runs to
    // 18 May, so a birthday on 14 May falls inside.
    sale->InitVipZk(80, 7);
    QSignalSpy totals(sale, &LsBill::TotalAmount);

    // The member's own rate is 90, but the offer's 80 wins: 80 % of 100 is 80, times a quantity of
    // 2 gives 160.
    sale->initVip(QStringLiteral("V1"), 90, QDate(1990, 5, 14));
    EXPECT_TRUE(sale->birthdayOffer());
    EXPECT_EQ(sale->BillRemark(), QStringLiteral("会员生日优惠"));
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("80.00"));
    EXPECT_EQ(scell(1, "FZkRate"), QStringLiteral("80"));
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("160.00"));
    EXPECT_EQ(scell(2, "FPrice"), QStringLiteral("64.00"));   // 80 % of the second retail price
    EXPECT_EQ(scell(3, "FPrice"), QStringLiteral("100.00"));  // promotion line kept
    EXPECT_EQ(scell(4, "FPrice"), QString());                 // gift kept free
    // Four lines are gone through, yet the total is announced once.
    ASSERT_EQ(totals.count(), 1);

    // An offer sale in the window already: none again, and the remark goes.
    cn->Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FRemark, FVipID) "
                               "values (900, 99, '2026-05-13', '会员生日优惠', 5)"));
    sale->initVip(QStringLiteral("V1"), 90, QDate(1990, 5, 14));
    EXPECT_FALSE(sale->birthdayOffer());
    EXPECT_EQ(sale->BillRemark(), QString());
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("90.00"));

    sale->setVipPriceFormula(1);
    sale->initVip(QStringLiteral("V2"), 90, QDate(1900, 1, 1));
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("88.00"));
    EXPECT_EQ(scell(1, "FZkRate"), QStringLiteral("88"));
    EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("176.00"));
    EXPECT_EQ(scell(2, "FPrice"), QStringLiteral("72.00"));   // no VIP price: kept
}

// The stock and the quantities are texts, so that fractions such as 0.4 reach the grid and the
// database as written.
struct StockCase {
    const char *name;
    const char *stock;
    const char *qty1, *qty2;
    int refLine;           // 0: none, else the line taken from another bill
    int refusedLine;       // 0: passes
};

class SaleStockCheck : public SaleGridTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(SaleStockCheck, SumsTheLinesOfOneProductColourAndSizeExactly)
{
    const StockCase &c = GetParam();
    const int item = addProduct(QStringLiteral("S1"), QStringLiteral("10"));
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红')"), {item});
    // The stock is an opening balance in the base month for store 3, 红 and size 0. The sale must
    // use the same store, colour and size to find it.
    cn->Execute(QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                               "select extract(year from zq_StockBaseMonth(current_date)), "
                               "extract(month from zq_StockBaseMonth(current_date)), 3, ?, '红', 0, "
                               "cast(? as numeric)"),
                {item, QLatin1String(c.stock)});
    makeSale(99);
    // Both are needed: the store whose stock is looked at, and the switch that makes a short stock
    // refuse the sale.
    sale->InitStock(3, QStringLiteral("门店"));
    sale->setLimitZeroStock(true);
    zq::ui::FlexGrid *g = sale->flex();
    // Rows 1 and 2 hold the same product and colour, and row 3 stays empty as the entry line.
    g->setRows(4);
    for (int r = 1; r <= 2; ++r) {
        for (const auto &[key, text] : {std::pair{"FItemID", QString::number(item)},
                                        std::pair{"FProductNo", QStringLiteral("S1")},
                                        std::pair{"FColor", QStringLiteral("红")},
                                        std::pair{"FAmount", QStringLiteral("10.00")}})
            g->setTextMatrix(r, scol(key), text);
        g->setTextMatrix(r, scol("FQty"), QLatin1String(r == 1 ? c.qty1 : c.qty2));
    }
    // A reference id marks the line as taken from another bill. Its quantity still counts in the
    // sum, but the line itself is not refused.
    if (c.refLine) g->setTextMatrix(c.refLine, scol("FRefInterID"), QStringLiteral("88"));
    if (c.refusedLine == 0) {
        EXPECT_NO_THROW(sale->GetBillData(0));
        return;
    }
    try {
        sale->GetBillData(0);
        FAIL() << "the sale passed";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), 1001);
        EXPECT_EQ(e.description(), QStringLiteral("货号“S1”库存不足销售！"));
    }
    // The cursor goes to the first line that can be refused, on its quantity.
    EXPECT_EQ(g->Row(), c.refusedLine);
    EXPECT_EQ(g->Col(), scol("FQty"));
}

INSTANTIATE_TEST_SUITE_P(Stock, SaleStockCheck,
                         ::testing::Values(StockCase{"short", "4", "2", "3", 0, 1},
                                           StockCase{"enough", "5", "2", "3", 0, 0},
                                           StockCase{"referenceCountsNotChecked", "4", "2", "3", 1, 2},
                                           StockCase{"fractionsShort", "0.5", "0.4", "0.4", 0, 1},
                                           StockCase{"fractionsEnough", "3", "1.5", "1.5", 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The cells listed are laid over a line that would pass as it is, so each case shows a single
// reason for refusal.
struct RefusalCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> cells;
    bool mustInputSaler;
    const char *cursorKey;   // nullptr: passes
    const char *text;
};

class SaleRefusals : public SaleGridTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaleRefusals, PutTheCursorOnTheCellAtFault)
{
    const RefusalCase &c = GetParam();
    makeSale(99);
    zq::ui::FlexGrid *g = sale->flex();
    g->setRows(3);
    // The base line has a product, an amount and a quantity, but no colour list, no size group and
    // no seller.
    for (const auto &[key, text] : std::vector<std::pair<const char *, const char *>>{
             {"FItemID", "5"}, {"FAmount", "10.00"}, {"FQty", "1"}})
        g->setTextMatrix(1, scol(key), QLatin1String(text));
    // Written after the base cells, so a case can also empty one of them, as zeroAmount does with
    // FAmount.
    for (const auto &[key, text] : c.cells) g->setTextMatrix(1, scol(key), QString::fromUtf8(text));
    if (!c.cursorKey) {
        EXPECT_NO_THROW(sale->CheckAllowSave(0, c.mustInputSaler));
        return;
    }
    try {
        sale->CheckAllowSave(0, c.mustInputSaler);
        FAIL() << "the sale passed";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), zq::err::DataLayer);
        EXPECT_EQ(e.description(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(g->Col(), scol(c.cursorKey));
}

// A colour is asked for when the line has a colour list, and a size when it has a size group but a
// size id of 0. An amount of zero puts the cursor on the price, where it can be corrected. A gift
// passes with an empty amount, and without a seller even when one is required.
INSTANTIATE_TEST_SUITE_P(
    Checks, SaleRefusals,
    ::testing::Values(RefusalCase{"colour", {{"FColorCollection", "红"}}, false, "FColor", "不能结算，第1行未选择颜色！"},
                      RefusalCase{"noColours", {}, false, nullptr, ""},
                      RefusalCase{"zeroAmount", {{"FAmount", ""}}, false, "FPrice", "不能结算，第1行的金额为0！"},
                      RefusalCase{"gift", {{"FAmount", ""}, {"FPreSend", "1"}}, true, nullptr, ""},
                      RefusalCase{"size", {{"FSizeGroupID", "4"}, {"FSizeID", "0"}}, false, "FSize",
                                  "不能结算，第1行尺码不存在或输入错误！"},
                      RefusalCase{"saler", {}, true, "FSaler", "不能结算，第1行未输入导购员！"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

}  // namespace billgridtest
