// Row entry as a clerk does it: style numbers typed and committed with
// Enter, quantities, prices and rates typed, the Enter walk, and the lines
// kept without gaps.

#include "billgrid_fixture.h"
#include "billgrid/frmInputBarcode.h"
#include "common/puryear.h"
#include "keyboard.h"
#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace billgridtest {

namespace {

struct PriceCase {
    const char *name;
    int tranType;
    const char *costStyle;
    const char *retail;
    QVariant purPrice, pjCost;
    const char *price, *rate;
};

class PriceRule : public BillGridTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceRule, NewLineTakesThePriceOfItsKind)
{
    const PriceCase &c = GetParam();
    setProfile("CostStyle", c.costStyle);
    const int id = addProduct(QStringLiteral("A100"), QLatin1String(c.retail), c.purPrice, c.pjCost);
    makeBill(c.tranType);
    typeProductNo(1, QStringLiteral("A100"));
    EXPECT_EQ(cell(1, "FItemID"), QString::number(id));
    EXPECT_EQ(cell(1, "FPrice"), QLatin1String(c.price));
    EXPECT_EQ(cell(1, "FZkRate"), QLatin1String(c.rate));
    EXPECT_EQ(cell(1, "FAmount"), QStringLiteral("0.00"));
    EXPECT_EQ(cell(1, "FPurYear"), QStringLiteral("2012.4"));
    EXPECT_FALSE(cell(1, "FRowKey").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PriceRule,
    ::testing::Values(PriceCase{"receiptPurPrice", 112, "0", "200", QStringLiteral("90"), {}, "90.00", "45"},
                      PriceCase{"receiptNoPurPrice", 112, "1", "1234.5", {}, QStringLiteral("55"), "1,234.50", "100"},
                      PriceCase{"receiptRetailZero", 114, "0", "0", QStringLiteral("90"), {}, "90.00", "100"},
                      PriceCase{"transferAverageCost", 31, "1", "200", QStringLiteral("90"), QStringLiteral("55"),
                                "55.00", "27.5"},
                      PriceCase{"transferStyleZero", 31, "0", "200", QStringLiteral("90"), QStringLiteral("55"),
                                "90.00", "45"},
                      PriceCase{"otherIssueNoCosts", 125, "1", "80", QStringLiteral("0"), QStringLiteral("0"), "80.00",
                                "100"}),
    [](const auto &info) { return std::string(info.param.name); });

// A line priced at the stock's cost keeps the cost's four decimals: the
// amount is money, quantity × that cost to the fen (a half away from zero),
// held in the cell and handed to the save as the column shows it; the total
// is the sum of those. A price typed on a purchase keeps its four decimals
// as well, and so does the last purchase price a receipt offers, as the
// row's 上次进价 shows it.
struct CostCase {
    const char *name;
    int tranType;
    bool disEditPrice;
    const char *typedPrice;   // nullptr: the price the line is offered
    const char *qty, *price, *held, *shown;
    const char *purPrice = "38";
};

class CostLine : public BillGridTest, public ::testing::WithParamInterface<CostCase> {};

TEST_P(CostLine, KeepsThePricesFourDecimalsAndTheAmountsToTheFen)
{
    const CostCase &c = GetParam();
    setProfile("CostStyle", "1");
    addProduct(QStringLiteral("C1"), QStringLiteral("99"), QLatin1String(c.purPrice), QStringLiteral("40.6667"));
    addProduct(QStringLiteral("C2"), QStringLiteral("99"), QLatin1String(c.purPrice), QStringLiteral("40.6667"));
    makeBill(c.tranType, Manager, c.disEditPrice);
    for (int row : {1, 2}) {
        typeProductNo(row, row == 1 ? QStringLiteral("C1") : QStringLiteral("C2"));
        if (c.typedPrice) typeCell(grid(), row, col("FPrice"), QLatin1String(c.typedPrice));
        typeCell(grid(), row, col("FQty"), QLatin1String(c.qty));
        EXPECT_EQ(cell(row, "FPrice"), QLatin1String(c.price));
        EXPECT_EQ(cell(row, "FAmount"), QLatin1String(c.held));
        EXPECT_EQ(grid()->displayText(row, col("FAmount")), QLatin1String(c.shown));
    }
    const zq::Currency line = zq::Currency::fromString(QString(QLatin1String(c.held)).remove(QLatin1Char(',')));
    EXPECT_EQ(bill->SumAmount(), line + line);
    auto rs = bill->BillData();
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(zq::Currency::fromVariant(rs->value("FAmount")), line);
    EXPECT_EQ(zq::Currency::fromVariant(rs->value("FPrice")),
              zq::Currency::fromString(QString(QLatin1String(c.price)).remove(QLatin1Char(','))));
    const int last = bill->flexTotal()->Rows() - 1;
    EXPECT_EQ(bill->flexTotal()->displayText(last, col("FAmount")),
              zq::billgrid::FormatAmount(line + line));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CostLine,
    ::testing::Values(CostCase{"opening", 0, false, nullptr, "80", "40.6667", "3,253.34", "3,253.34"},
                      CostCase{"openingTyped", 0, false, "40.6667", "80", "40.6667", "3,253.34", "3,253.34"},
                      CostCase{"count", 0, true, nullptr, "20", "40.6667", "813.33", "813.33"},
                      CostCase{"transfer", 31, false, nullptr, "1", "40.6667", "40.67", "40.67"},
                      CostCase{"purchaseTyped", 112, false, "40.6667", "80", "40.6667", "3,253.34", "3,253.34"},
                      CostCase{"purchaseOffered", 112, false, nullptr, "2", "40.6667", "81.33", "81.33", "40.6667"},
                      CostCase{"purchaseThirds", 112, false, "333.3333", "3", "333.3333", "1,000.00", "1,000.00"},
                      CostCase{"purchaseHalfFen", 112, false, "10.005", "1", "10.005", "10.01", "10.01"}),
    [](const auto &info) { return std::string(info.param.name); });

// 采购年度 joins year and quarter with "." only when both are there; a
// product with neither shows nothing, not ".".
TEST_F(BillGridTest, PurchaseYearShowsOnlyWhatTheProductHas)
{
    const struct {
        const char *no;
        QVariant year, quarter;
        const char *shown;
    } cases[] = {{"Y1", QStringLiteral("2012"), QStringLiteral("4"), "2012.4"},
                 {"Y2", QStringLiteral("2012"), QString(), "2012"},
                 {"Y3", QString(), QString(), ""},
                 {"Y4", QVariant(), QVariant(), ""}};
    makeBill(112);
    int row = 1;
    for (const auto &c : cases) {
        const int id = addProduct(QLatin1String(c.no), QStringLiteral("10"));
        cn->Execute(QStringLiteral("update t_ICItem set FPurYear = ?, FQuarter = ? where FItemID = ?"),
                    {c.year, c.quarter, id});
        typeProductNo(row, QLatin1String(c.no));
        EXPECT_EQ(cell(row, "FPurYear"), QLatin1String(c.shown)) << c.no;
        // The lists that read it in SQL (a saved bill, the stock balance) agree.
        EXPECT_EQ(zqtest::scalar(*cn, QStringLiteral("select %1 from t_ICItem i where FItemID = ?")
                                          .arg(zq::common::purchaseYearSql(QStringLiteral("i"))),
                                 {id})
                      .toString(),
                  QLatin1String(c.shown))
            << c.no;
        ++row;
    }
}

TEST_F(BillGridTest, TypedCellsRecomputeTheLine)
{
    addProduct(QStringLiteral("A1"), QStringLiteral("99.99"), QStringLiteral("60"));
    makeBill(112);
    int changed = 0;
    QObject::connect(bill, &zq::billgrid::Bill::Changed, [&] { ++changed; });
    typeProductNo(1, QStringLiteral("A1"));
    EXPECT_EQ(changed, 0);   // a product fill is no change of the user's
    pressKey(Qt::Key_Return);   // style number -> rate
    EXPECT_EQ(grid()->Col(), col("FZkRate"));
    pressKey(Qt::Key_Return);   // rate -> quantity
    ASSERT_EQ(grid()->Col(), col("FQty"));
    zqtest::typeIntoGrid(grid(), QStringLiteral("3"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(cell(1, "FAmount"), QStringLiteral("180.00"));
    EXPECT_EQ(cell(1, "FRetailAmount"), QStringLiteral("299.97"));
    ASSERT_EQ(grid()->Col(), col("FPrice"));
    // Text that is no number is refused, naming the cell, and the price stays.
    const QString before = cell(1, "FPrice");
    zq::ui::MsgBoxHook::clear();
    zqtest::typeIntoGrid(grid(), QStringLiteral("5a-0。5"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
              grid()->TextMatrix(0, col("FPrice")).trimmed() + QStringLiteral("“5a-0.5”不是数字！"));
    EXPECT_EQ(cell(1, "FPrice"), before);
    // So is one with more decimals than money keeps, as it was typed.
    grid()->Select(1, col("FPrice"));
    zq::ui::MsgBoxHook::clear();
    zqtest::typeIntoGrid(grid(), QStringLiteral("1.1234567"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
              grid()->TextMatrix(0, col("FPrice")).trimmed() + QStringLiteral("“1.1234567”的小数太多：最多4位小数！"));
    EXPECT_EQ(cell(1, "FPrice"), before);
    grid()->Select(1, col("FPrice"));
    zqtest::typeIntoGrid(grid(), QStringLiteral("50。5"));   // 。 is a point
    pressKey(Qt::Key_Return);
    EXPECT_EQ(cell(1, "FPrice"), QStringLiteral("50.50"));
    EXPECT_EQ(cell(1, "FZkRate"), QStringLiteral("50.51"));
    EXPECT_EQ(cell(1, "FAmount"), QStringLiteral("151.50"));
    grid()->Select(1, col("FZkRate"));
    zqtest::typeIntoGrid(grid(), QStringLiteral("85"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(cell(1, "FPrice"), QStringLiteral("84.99"));
    EXPECT_EQ(cell(1, "FAmount"), QStringLiteral("254.97"));
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(bill->SumAmount(), zq::Currency::fromDouble(254.97));
    EXPECT_EQ(bill->SumQty(), zq::Currency(3));
    EXPECT_EQ(bill->flexTotal()->TextMatrix(51, col("FRetailAmount")), QStringLiteral("299.97"));
    EXPECT_TRUE(bill->changedMark());
    bill->SaveDataOK();
    EXPECT_FALSE(bill->changedMark());
}

TEST_F(BillGridTest, EnterOnTheLastLineGrowsTheGridByTen)
{
    const int id = addProduct(QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("6"));
    makeBill(112);
    for (int r = 1; r <= 50; ++r) {
        grid()->setTextMatrix(r, col("FItemID"), QString::number(id));
        grid()->setTextMatrix(r, col("FProductNo"), QStringLiteral("A1"));
    }
    grid()->Select(50, col("FPrice"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid()->Rows(), 62);
    EXPECT_EQ(grid()->Row(), 51);
    EXPECT_EQ(grid()->Col(), col("FProductNo"));
    EXPECT_TRUE(grid()->RowHidden(61));
    EXPECT_FALSE(grid()->RowHidden(51));
    EXPECT_EQ(grid()->TextMatrix(60, 0), QStringLiteral("60"));
    EXPECT_EQ(grid()->TextMatrix(61, 1), QStringLiteral("合计"));
    EXPECT_TRUE(grid()->TextMatrix(51, 1).isEmpty());
    // A line that is not the last: the cursor goes one line down.
    grid()->Select(49, col("FPrice"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid()->Rows(), 62);
    EXPECT_EQ(grid()->Row(), 50);
}

TEST_F(BillGridTest, LinesStayWithoutGaps)
{
    addProduct(QStringLiteral("A1"), QStringLiteral("10"));
    addProduct(QStringLiteral("B2"), QStringLiteral("20"));
    makeBill(112);
    typeProductNo(1, QStringLiteral("A1"));
    typeProductNo(2, QStringLiteral("B2"));
    // The cursor never passes the first empty line, nor goes into column 0.
    grid()->Select(5, col("FProductNo"));
    EXPECT_EQ(grid()->Row(), 2);
    grid()->Select(3, col("FProductNo"));
    EXPECT_EQ(grid()->Row(), 3);
    grid()->Select(2, 0);
    EXPECT_EQ(grid()->Col(), col("FProductNo"));
    // Leaving the first empty line after the lines keeps it.
    grid()->Select(1, col("FProductNo"));
    EXPECT_EQ(cell(2, "FProductNo"), QStringLiteral("B2"));
    // An empty line inserted between lines goes when the cursor leaves it.
    grid()->Select(2, col("FProductNo"));
    bill->InsertTableRow();
    grid()->Select(2, col("FProductNo"));
    EXPECT_TRUE(cell(2, "FItemID").isEmpty());
    EXPECT_EQ(cell(3, "FProductNo"), QStringLiteral("B2"));
    grid()->Select(1, col("FProductNo"));
    EXPECT_EQ(cell(2, "FProductNo"), QStringLiteral("B2"));
    // The inserted line grew the grid by one; its removal keeps the count.
    EXPECT_EQ(grid()->Rows(), 53);
    EXPECT_TRUE(grid()->RowHidden(52));
    EXPECT_FALSE(grid()->RowHidden(51));
    EXPECT_EQ(grid()->TextMatrix(2, 0), QStringLiteral("2"));
}

TEST_F(BillGridTest, CellsOpenOnlyWhereTheLineAllows)
{
    const int sized = addProduct(QStringLiteral("S1"), QStringLiteral("10"), {}, {}, sizeGroup);
    makeBill(112);
    typeProductNo(1, QStringLiteral("S1"));
    EXPECT_EQ(cell(1, "FAskSize"), QStringLiteral("1"));
    EXPECT_EQ(cell(1, "FItemID"), QString::number(sized));
    auto opens = [&](int row, const char *key) {
        grid()->Select(row, col(key));
        grid()->EditCell();
        const bool open = grid()->isEditing();
        grid()->FinishEditing(true);
        return open;
    };
    EXPECT_FALSE(opens(1, "FQty"));         // sized: by colour and size only
    EXPECT_FALSE(opens(1, "FProductNo"));   // filled line
    EXPECT_FALSE(opens(1, "FName"));
    EXPECT_TRUE(opens(1, "FPrice"));
    EXPECT_TRUE(opens(2, "FProductNo"));
    bill->setDisableEdit(true);
    EXPECT_FALSE(opens(1, "FPrice"));
}

TEST_F(BillGridTest, UnknownStyleNumberAsksOrSearches)
{
    grant(Clerk, "B41", "1");
    makeBill(112, Clerk);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
    zqtest::whenModal<QDialog>([](QDialog *d) { d->reject(); });
    typeProductNo(1, QStringLiteral("ZZ9"));
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("货号“ZZ9”不存在，是否立即增加？"));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().buttons, zq::ui::mb::YesNo | zq::ui::mb::Question | zq::ui::mb::DefaultButton2);
    EXPECT_TRUE(cell(1, "FProductNo").isEmpty());   // the search was cancelled
    // A purchase return never offers to add.
    zq::ui::MsgBoxHook::clear();
    makeBill(114, Clerk);
    zqtest::whenModal<QDialog>([](QDialog *d) { d->reject(); });
    typeProductNo(1, QStringLiteral("ZZ9"));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    EXPECT_TRUE(cell(1, "FProductNo").isEmpty());
}

// A style number typed in another case is the stored product's line, shown
// as the archive holds it: no question to add a second of the same code.
TEST_F(BillGridTest, AStyleNumberIsFoundWhateverItsCase)
{
    const int id = addProduct(QStringLiteral("A001"), QStringLiteral("10"));
    for (const char *typed : {"a001", "A001"}) {
        makeBill(112);
        zq::ui::MsgBoxHook::clear();
        typeProductNo(1, QString::fromLatin1(typed));
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << typed;
        EXPECT_EQ(cell(1, "FItemID"), QString::number(id)) << typed;
        EXPECT_EQ(cell(1, "FProductNo"), QStringLiteral("A001")) << typed;
    }
}

// Yes to adding the product, then its card closed unsaved: the search
// opens with the code, which never goes unseen.
TEST_F(BillGridTest, AnUnsavedNewProductCardLeadsToTheSearch)
{
    makeBill(112);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    QStringList opened;
    std::function<void(QDialog *)> close = [&](QDialog *d) {
        opened << d->metaObject()->className();
        if (opened.size() == 1) zqtest::whenModal<QDialog>(close);
        d->reject();
    };
    zqtest::whenModal<QDialog>(close);
    typeProductNo(1, QStringLiteral("ZZ9"));
    ASSERT_EQ(opened.size(), 2) << opened.join(QLatin1Char(',')).toStdString();
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_TRUE(cell(1, "FProductNo").isEmpty());   // the search was cancelled
}

TEST_F(BillGridTest, AddItemToBillReplacesTheLineAndItsKey)
{
    const int a = addProduct(QStringLiteral("A1"), QStringLiteral("10"));
    const int b = addProduct(QStringLiteral("B2"), QStringLiteral("20"));
    makeBill(112);
    typeProductNo(1, QStringLiteral("A1"));
    const QString oldKey = cell(1, "FRowKey");
    zq::billgrid::AddDetailRecord(*bill->GetBillDetail(), oldKey, a, QStringLiteral("红"), 1, size31, 2);
    grid()->Select(1, col("FPrice"));
    bill->AddItemToBill(b);
    EXPECT_EQ(cell(1, "FItemID"), QString::number(b));
    EXPECT_NE(cell(1, "FRowKey"), oldKey);
    auto detail = bill->GetBillDetail();
    detail->MoveFirst();
    EXPECT_EQ(detail->value("FDel").toInt(), 1);
}

// Keys drawn for one product within one tick differ from every key the
// grid already holds (by chance alone, 2 000 of them would meet now and then).
TEST(RowKey, KeysOfOneProductDifferWithinATick)
{
    zq::ui::FlexGrid grid;
    grid.setCols(2);
    grid.setRows(1);
    grid.setColKey(1, QStringLiteral("FRowKey"));
    QSet<QString> keys;
    for (int i = 0; i < 2000; ++i) {
        const QString key = zq::billgrid::GetNewRowKey(7, &grid);
        grid.AddItem(QStringLiteral("\t") + key);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 2000);
    EXPECT_TRUE(keys.begin()->contains(QStringLiteral(".70.")));
}

}  // namespace

// A barcode scanned into a purchase line's price or rate is never taken
// as a figure: a product's code makes a line of that product, any other
// figure beyond what the cell holds is refused naming the line and the
// cell, and the lines handed to the save keep their own prices.
TEST_F(BillGridTest, AScanIntoAPriceOrRateIsANewLineOrRefusedNeverAFigure)
{
    addProduct(QStringLiteral("A1"), QStringLiteral("99.99"), QStringLiteral("60"));
    const int b2 = addProduct(QStringLiteral("B2"), QStringLiteral("50"), QStringLiteral("30"));
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, '6920000', '红', 0)"),
                {b2});
    makeBill(112);
    typeProductNo(1, QStringLiteral("A1"));
    ASSERT_EQ(cell(1, "FPrice"), QStringLiteral("60.00"));

    zq::ui::MsgBoxHook::clear();
    typeCell(grid(), 1, col("FPrice"), QStringLiteral("6920000"));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_FALSE(grid()->isEditing());
    EXPECT_EQ(cell(1, "FPrice"), QStringLiteral("60.00"));
    EXPECT_EQ(cell(2, "FItemID"), QString::number(b2));
    EXPECT_EQ(cell(2, "FPrice"), QStringLiteral("30.00"));

    const struct {
        const char *key, *typed, *refusal;
    } refused[] = {
        {"FPrice", "6920000000001", "第1行的%1“6920000000001”超出允许的范围（小于100000）！"},
        {"FPrice", "100000", "第1行的%1“100000”超出允许的范围（小于100000）！"},
        {"FZkRate", "6920000000001", "第1行的%1“6920000000001”超出允许的范围（小于100000）！"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        zq::ui::MsgBoxHook::clear();
        const QString before = cell(1, r.key);
        typeCell(grid(), 1, col(r.key), QLatin1String(r.typed));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
                  QString::fromUtf8(r.refusal).arg(grid()->TextMatrix(0, col(r.key)).trimmed()));
        EXPECT_FALSE(grid()->isEditing());
        EXPECT_EQ(cell(1, r.key), before);
        EXPECT_EQ(grid()->Row(), 1);
        EXPECT_EQ(grid()->Col(), col(r.key));
    }
    typeCell(grid(), 1, col("FPrice"), QStringLiteral("99999"));
    EXPECT_EQ(cell(1, "FPrice"), QStringLiteral("99999.00"));

    // Lines with their quantities (a line without one is no line).
    for (int r : {1, 2}) typeCell(grid(), r, col("FQty"), QStringLiteral("1"));
    auto rs = bill->BillData();
    ASSERT_EQ(rs->RecordCount(), 2);
    QStringList prices;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) prices << zq::Currency::fromVariant(rs->value("FPrice")).toString();
    EXPECT_EQ(prices, (QStringList{QStringLiteral("99999"), QStringLiteral("30")}));
}

}  // namespace billgridtest

namespace billgridtest {

// The cursor stands in 数量 after a product code, so a second scan lands
// there: on a receipt and on a transfer alike it is a new line when the
// code names a product and refused naming the row and 数量 otherwise; the
// first line keeps its quantity, in the grid and in what the save is handed.
TEST_F(BillGridTest, AScanIntoAQuantityIsANewLineOrRefusedNeverAFigure)
{
    addProduct(QStringLiteral("A1"), QStringLiteral("99.99"), QStringLiteral("60"));
    const int b2 = addProduct(QStringLiteral("B2"), QStringLiteral("50"), QStringLiteral("30"));
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, '6920000', '红', 0)"),
                {b2});
    for (const int kind : {112, 31}) {
        SCOPED_TRACE(kind);
        makeBill(kind);
        typeProductNo(1, QStringLiteral("A1"));
        typeCell(grid(), 1, col("FQty"), QStringLiteral("3"));
        ASSERT_EQ(cell(1, "FQty"), QStringLiteral("3"));
        ASSERT_EQ(grid()->TextMatrix(0, col("FQty")).trimmed(), QStringLiteral("数量"));

        zq::ui::MsgBoxHook::clear();
        typeCell(grid(), 1, col("FQty"), QStringLiteral("6920000"));
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        EXPECT_EQ(cell(1, "FQty"), QStringLiteral("3"));
        EXPECT_EQ(cell(2, "FItemID"), QString::number(b2));

        const struct {
            const char *typed, *refusal;
        } refused[] = {{"6920000000001", "第1行的数量“%1”超出允许的范围（小于100000）！"},
                       {"-100000", "第1行的数量“%1”超出允许的范围（小于100000）！"},
                       // Pieces are whole.
                       {"1.5", "第1行的数量“%1”不是整数：数量以件计！"},
                       {"-0.25", "第1行的数量“%1”不是整数：数量以件计！"}};
        for (const auto &[typed, refusal] : refused) {
            SCOPED_TRACE(typed);
            zq::ui::MsgBoxHook::clear();
            typeCell(grid(), 1, col("FQty"), QLatin1String(typed));
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(refusal).arg(QLatin1String(typed)));
            EXPECT_FALSE(grid()->isEditing());
            EXPECT_EQ(cell(1, "FQty"), QStringLiteral("3"));
        }

        auto rs = bill->BillData();
        QStringList qtys;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) qtys << zq::Currency::fromVariant(rs->value("FQty")).toString();
        EXPECT_EQ(qtys.first(), QStringLiteral("3"));
        EXPECT_FALSE(qtys.contains(QStringLiteral("6920000")));
    }
}

}  // namespace billgridtest

namespace billgridtest {

// A price typed into a receipt or a return is kept to the places its
// column stores, in the cell, as it shows and in what the save is handed;
// the amount is money, 3 × the price to the fen as it shows. One more place
// is refused naming 单价 and that many places, and the line keeps its price.
TEST_F(BillGridTest, ATypedPurchasePriceKeepsThePlacesItsColumnStores)
{
    const int scale = cn->OpenRecordset(QStringLiteral("select numeric_scale from information_schema.columns "
                                                       "where table_name = 'icstockbillentry' and column_name = 'fprice'"))
                          ->value(0)
                          .toInt();
    ASSERT_EQ(scale, 4);
    addProduct(QStringLiteral("P1"), QStringLiteral("500"), QStringLiteral("40.6667"));
    const struct {
        const char *typed, *kept, *rate, *amount, *shownAmount;
    } kept[] = {
        {"333.3333", "333.3333", "66.67", "1,000.00", "1,000.00"},
        {"333.333", "333.333", "66.67", "1,000.00", "1,000.00"},
        {"333.5", "333.50", "66.7", "1,000.50", "1,000.50"},
        {"0.0001", "0.0001", "0", "0.00", "0.00"},
    };
    for (const int kind : {112, 114}) {
        SCOPED_TRACE(kind);
        makeBill(kind);
        typeProductNo(1, QStringLiteral("P1"));
        ASSERT_EQ(cell(1, "FPrice"), QStringLiteral("40.6667"));
        grid()->Select(1, col("FQty"));
        zqtest::typeIntoGrid(grid(), QStringLiteral("3"));
        pressKey(Qt::Key_Return);
        for (const auto &k : kept) {
            SCOPED_TRACE(k.typed);
            zq::ui::MsgBoxHook::clear();
            grid()->Select(1, col("FPrice"));
            zqtest::typeIntoGrid(grid(), QLatin1String(k.typed));
            pressKey(Qt::Key_Return);
            EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
            EXPECT_EQ(cell(1, "FPrice"), QLatin1String(k.kept));
            EXPECT_EQ(grid()->displayText(1, col("FPrice")), QLatin1String(k.kept));
            EXPECT_EQ(cell(1, "FZkRate"), QLatin1String(k.rate));
            EXPECT_EQ(cell(1, "FAmount"), QLatin1String(k.amount));
            EXPECT_EQ(grid()->displayText(1, col("FAmount")), QLatin1String(k.shownAmount));
        }

        zq::ui::MsgBoxHook::clear();
        grid()->Select(1, col("FPrice"));
        zqtest::typeIntoGrid(grid(), QStringLiteral("333.33333"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
                  QStringLiteral("单价“333.33333”的小数太多：最多%1位小数！").arg(scale));
        EXPECT_EQ(cell(1, "FPrice"), QStringLiteral("0.0001"));

        grid()->Select(1, col("FPrice"));
        zqtest::typeIntoGrid(grid(), QStringLiteral("333.3333"));
        pressKey(Qt::Key_Return);
        auto rs = bill->BillData();
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(zq::Currency::fromVariant(rs->value("FPrice")), zq::Currency::fromString(QStringLiteral("333.3333")));
        EXPECT_EQ(zq::Currency::fromVariant(rs->value("FAmount")), zq::Currency(1000));
    }
}

// A cell refused as the focus leaves it for another box (a click on the
// date box) gets the focus back, on that cell, whichever way it is
// refused: a figure with more places than it keeps, text that is no
// number, a fraction of a piece. The date box is left as it was.
TEST_F(BillGridTest, ACellRefusedAsTheFocusLeavesItGetsTheFocusBack)
{
    addProduct(QStringLiteral("P1"), QStringLiteral("500"), QStringLiteral("40"));
    makeBill(112);
    auto *date = new QLineEdit(host.get());
    host->layout()->addWidget(date);
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    typeProductNo(1, QStringLiteral("P1"));
    const struct {
        const char *key, *typed;
    } refused[] = {{"FPrice", "333.33333"}, {"FPrice", "33a"}, {"FQty", "1.5"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        grid()->Select(1, col(r.key));
        grid()->setFocus();
        zqtest::typeIntoGrid(grid(), QLatin1String(r.typed));
        ASSERT_TRUE(grid()->isEditing());
        zq::ui::MsgBoxHook::clear();
        date->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
        EXPECT_FALSE(grid()->isEditing());
        EXPECT_EQ(QApplication::focusWidget(), grid());
        EXPECT_EQ(grid()->Row(), 1);
        EXPECT_EQ(grid()->Col(), col(r.key));
        EXPECT_TRUE(date->text().isEmpty());
    }
}

// A barcode of a sized product's colour and size scanned into 数量 (where
// the cursor stands after a line) makes a line of that cell: one piece in
// the barcode's colour and size, as the scanning window gives the code,
// under the new line's key; the line above keeps its quantity.
TEST_F(BillGridTest, AScanIntoAQuantityIsALineOfTheBarcodesCell)
{
    addProduct(QStringLiteral("A1"), QStringLiteral("99.99"), QStringLiteral("60"));
    const int b2 = addProduct(QStringLiteral("B2"), QStringLiteral("50"), QStringLiteral("30"), {}, sizeGroup);
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values "
                               "(?, '6920031', '红', ?), (?, '6920032', '黑', ?)"),
                {b2, size31, b2, size32});
    // The line a code makes and its live colour and size rows.
    auto lineOf = [&](int row) {
        QStringList out{cell(row, "FItemID"), cell(row, "FQty"), cell(row, "FAmount"), cell(row, "FRetailAmount")};
        auto detail = bill->GetBillDetail();
        for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext()) {
            if (detail->value("FDel").toInt() != 0) continue;
            EXPECT_EQ(detail->value("FRowKey").toString(), cell(row, "FRowKey"));
            out << QStringLiteral("%1/%2/%3")
                       .arg(detail->value("FColor").toString())
                       .arg(detail->value("FSizeID").toInt())
                       .arg(zq::Currency::fromVariant(detail->value("Fqty")).toString());
        }
        return out;
    };
    for (const char *code : {"6920031", "6920032"}) {
        SCOPED_TRACE(code);
        makeBill(112);
        zqtest::whenModal<zq::billgrid::frmInputBarcode>([&](zq::billgrid::frmInputBarcode *d) {
            d->Scan(QLatin1String(code));
            d->cmdSave_Click();
        });
        bill->ReadBarCode();
        const QStringList scanned = lineOf(1);
        ASSERT_EQ(scanned.size(), 5) << scanned.join(QLatin1Char(' ')).toStdString();

        makeBill(112);
        int changed = 0;
        QObject::connect(bill, &zq::billgrid::Bill::Changed, [&] { ++changed; });
        typeProductNo(1, QStringLiteral("A1"));
        typeCell(grid(), 1, col("FQty"), QStringLiteral("3"));
        zq::ui::MsgBoxHook::clear();
        typeCell(grid(), 1, col("FQty"), QLatin1String(code));
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        EXPECT_EQ(cell(1, "FQty"), QStringLiteral("3"));
        EXPECT_EQ(lineOf(2), scanned);
        EXPECT_EQ(cell(2, "FQty"), QStringLiteral("1"));
        EXPECT_EQ(bill->SumQty(), zq::Currency(4));
        EXPECT_EQ(changed, 2);
        auto rs = bill->BillData();
        QStringList qtys;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) qtys << zq::Currency::fromVariant(rs->value("FQty")).toString();
        EXPECT_EQ(qtys, (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    }
}

}  // namespace billgridtest

namespace billgridtest {
namespace {

// Keys typed where no editor opens are never dropped unseen: on an empty
// line they go to 货号 (商品代码 takes none of its own); on a line with its
// product they are kept, shown over the cell, until Enter takes them as a
// scan (a line of its own) or refuses them naming the line and the cell
// (leaving the cell: KeysKeptOnACellAreTakenAsTheCursorLeavesIt).
TEST_F(BillGridTest, KeysTypedWhereNoEditorOpensAreShownThenTakenOrRefused)
{
    const int a = addProduct(QStringLiteral("A1"), QStringLiteral("10"));
    const int b = addProduct(QStringLiteral("B2"), QStringLiteral("10"));
    const int sized = addProduct(QStringLiteral("C3"), QStringLiteral("10"), {}, {}, sizeGroup);
    makeBill(112);
    auto shown = [this] { return bill->findChild<QLabel *>(QStringLiteral("typedKeys")); };
    typeCell(grid(), 1, col("FNumber"), QStringLiteral("A1"));
    EXPECT_EQ(cell(1, "FItemID"), QString::number(a));

    grid()->Select(1, col("FProductNo"));
    zqtest::typeIntoGrid(grid(), QStringLiteral("B2"));
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(shown()->isVisible());
    EXPECT_EQ(shown()->text(), QStringLiteral("B2"));
    EXPECT_EQ(cell(1, "FProductNo"), QStringLiteral("A1"));
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(shown()->isVisible());
    EXPECT_EQ(cell(1, "FItemID"), QString::number(a));
    EXPECT_EQ(cell(2, "FItemID"), QString::number(b));

    typeCell(grid(), 1, col("FName"), QStringLiteral("xyz"));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("第1行的商品名称“xyz”未被接受：这一格不能输入！"));
    EXPECT_EQ(cell(1, "FItemID"), QString::number(a));
    EXPECT_TRUE(cell(3, "FItemID").isEmpty());

    // A sized line's 数量 shows its keys until their Enter opens the dialog.
    typeProductNo(3, QStringLiteral("C3"));
    ASSERT_EQ(cell(3, "FItemID"), QString::number(sized));
    grid()->Select(3, col("FQty"));
    zqtest::typeIntoGrid(grid(), QStringLiteral("12"));
    EXPECT_TRUE(shown()->isVisible());
    EXPECT_EQ(shown()->text(), QStringLiteral("12"));
    // Leaving the cell keeps them, named; Esc drops them in sight.
    grid()->Select(3, col("FPrice"));
    EXPECT_EQ(grid()->Col(), col("FQty"));
    EXPECT_TRUE(shown()->isVisible());
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(shown()->isVisible());
    grid()->Select(3, col("FPrice"));
    EXPECT_EQ(grid()->Col(), col("FPrice"));
}

}  // namespace
}  // namespace billgridtest
