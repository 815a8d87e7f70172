// Row commands: barcode reading into a full bill, deleting lines with their
// colour and size rows, the read-only refusal, and marking a style number.

#include "billgrid_fixture.h"
#include "billgrid/frmFind.h"
#include "billgrid/frmInputBarcode.h"
#include "modal.h"

#include <QLineEdit>
#include <QPushButton>

namespace billgridtest {

namespace {

TEST_F(BillGridTest, ScannedGoodsBecomeLinesBelowAFullBill)
{
    // The two products differ in one point that matters below: S1 has a size group and so needs a
    // size with each scan, while A1 does not.
    const int sized = addProduct(QStringLiteral("S1"), QStringLiteral("10"), QStringLiteral("4"), {}, sizeGroup);
    const int plain = addProduct(QStringLiteral("A1"), QStringLiteral("5"));
    cn->Execute(QStringLiteral("update t_ICItem set FBarCode_Ikpo = ? where FItemID = ?"), {QStringLiteral("69001"), plain});
    cn->Execute(QStringLiteral("update t_ICItem set FBarCode_Ikpo = ? where FItemID = ?"), {QStringLiteral("69002"), sized});
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, 'B32H', '黑', ?)"),
                {sized, size32});
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '红', 'R/01')"), {sized});
    cn->Execute(QStringLiteral("update t_Size set FSplitBarCode = ',30,31,' where FItemID = ?"), {size31});
    // This rule cuts a six-character code into three pairs. S10131 gives style S1, colour 01 and
    // size 31; the colour is found through R/01 as 红, the size through the list ,30,31, set above.
    cn->Execute(QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, FColorFrom, "
                               "FColorLen, FSizeFrom, FSizeLen, FSumLen) values (1, 1, 2, 3, 2, 5, 2, 6)"));
    makeBill(112);
    for (int r = 1; r <= 50; ++r) grid()->setTextMatrix(r, col("FItemID"), QString::number(plain));
    int settled = 0;
    QObject::connect(bill, &zq::billgrid::Bill::ChangeSettleBal, [&](const zq::Currency &) { ++settled; });
    // The handler is set up before ReadBarCode, which shows the dialog and returns only once it is
    // closed.
    zqtest::whenModal<zq::billgrid::frmInputBarcode>([](zq::billgrid::frmInputBarcode *d) {
        // S10131 counts twice as red in size 31, B32H once as black in size 32, and 69001 once as
        // A1. 69002 names the sized S1 without a size and the last code matches nothing, so these
        // two give the two messages below.
        for (const char *code : {"S10131", "B32H", "S10131", "69001", "69002", "nothing"}) d->Scan(QLatin1String(code));
        d->cmdSave_Click();
    });
    bill->ReadBarCode();
    QStringList told;
    for (const auto &m : zq::ui::MsgBoxHook::messages()) told << m.prompt;
    EXPECT_EQ(told, (QStringList{QStringLiteral("货号“S1”有采用尺码管理，但是扫入的条码不包含尺码信息，被取消！"),
                                 QStringLiteral("找不到条码！")}));
    // Row 0 is the heading, 1 to 100 are lines and 101 is the hidden totals row, which has moved
    // down to stay last.
    ASSERT_EQ(grid()->Rows(), 102);
    EXPECT_TRUE(grid()->RowHidden(101));
    EXPECT_FALSE(grid()->RowHidden(51));
    EXPECT_TRUE(grid()->TextMatrix(101, 0).isEmpty());   // the totals row carries no number
    EXPECT_EQ(grid()->TextMatrix(100, 0), QStringLiteral("100"));
    EXPECT_EQ(cell(51, "FItemID"), QString::number(sized));
    // All three S1 scans share one line whatever their colour and size: 3 pieces at purchase price
    // 4 make 12.00, at retail 10 they make 30.00.
    EXPECT_EQ(cell(51, "FQty"), QStringLiteral("3"));
    EXPECT_EQ(cell(51, "FAmount"), QStringLiteral("12.00"));
    EXPECT_EQ(cell(51, "FRetailAmount"), QStringLiteral("30.00"));
    EXPECT_EQ(cell(52, "FItemID"), QString::number(plain));
    EXPECT_EQ(cell(52, "FQty"), QStringLiteral("1"));
    // The test asks for at least one signal and leaves open how many the filling sends.
    EXPECT_GE(settled, 1);
    auto detail = bill->GetBillDetail();
    ASSERT_EQ(detail->RecordCount(), 2);   // the unsized product has none
    QStringList rows;
    for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext()) {
        EXPECT_EQ(detail->value("FRowKey").toString(), cell(51, "FRowKey"));
        rows << detail->value("FColor").toString() + zq::Currency::fromVariant(detail->value("Fqty")).toString();
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("红2"), QStringLiteral("黑1")}));

    // Closing the dialog without saving changes nothing.
    zqtest::whenModal<zq::billgrid::frmInputBarcode>([](zq::billgrid::frmInputBarcode *d) {
        d->Scan(QStringLiteral("69001"));
        // The answer is queued first, so that a question asked on leaving the dialog finds its Yes
        // waiting.
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        d->cmdExit_Click();
    });
    bill->ReadBarCode();
    EXPECT_EQ(grid()->Rows(), 102);
    EXPECT_TRUE(cell(53, "FItemID").isEmpty());
    EXPECT_EQ(detail->RecordCount(), 2);
}

TEST_F(BillGridTest, DeletingALineMarksItsSplitAndReadOnlyRefuses)
{
    const int a = addProduct(QStringLiteral("A1"), QStringLiteral("10"));
    addProduct(QStringLiteral("B2"), QStringLiteral("20"));
    makeBill(112);
    typeProductNo(1, QStringLiteral("A1"));
    typeProductNo(2, QStringLiteral("B2"));
    auto detail = bill->GetBillDetail();
    zq::billgrid::AddDetailRecord(*detail, cell(1, "FRowKey"), a, QStringLiteral("红"), 1, size31, 2);
    int settled = 0, changed = 0;
    // Connected only after the lines are typed, so the counters leave out signals sent while the
    // bill was filled.
    QObject::connect(bill, &zq::billgrid::Bill::ChangeSettleBal, [&](const zq::Currency &) { ++settled; });
    QObject::connect(bill, &zq::billgrid::Bill::Changed, [&] { ++changed; });

    bill->setDisableEdit(true);
    grid()->Select(1, col("FPrice"));
    bill->InsertTableRow();
    bill->DeleteTableRow();
    // Insert and delete are each refused with a message of their own, hence two.
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 2);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("当前单据不允许修改,可能已经审核!"));
    EXPECT_EQ(cell(1, "FProductNo"), QStringLiteral("A1"));
    // The counters only go up, so a sum of zero shows that neither signal was sent.
    EXPECT_EQ(settled + changed, 0);

    bill->setDisableEdit(false);
    bill->DeleteTableRow();
    EXPECT_EQ(settled, 2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(cell(1, "FProductNo"), QStringLiteral("B2"));
    EXPECT_EQ(grid()->Rows(), 52);
    EXPECT_TRUE(grid()->RowHidden(51));
    EXPECT_EQ(grid()->TextMatrix(51, 1), QStringLiteral("合计"));
    // The bill hands back the same recordset, and the split row is still in it, flagged with FDel
    // = 1 instead of being removed.
    ASSERT_EQ(bill->GetBillDetail(), detail);
    detail->MoveFirst();
    EXPECT_EQ(detail->value("FDel").toInt(), 1);
    // No quantity was typed for B2, so the line that remains adds nothing to the sum.
    EXPECT_EQ(bill->SumAmount(), zq::Currency());
}

TEST_F(BillGridTest, FindMarksOneStyleNumberWhateverItsCase)
{
    // ab1 and AB1 are separate products that differ only in case. AB12 begins with the same text
    // and shows that the whole number has to match.
    for (const char *no : {"ab1", "AB12", "AB1"}) addProduct(QLatin1String(no), QStringLiteral("10"));
    makeBill(112);
    typeProductNo(1, QStringLiteral("ab1"));
    typeProductNo(2, QStringLiteral("AB12"));
    typeProductNo(3, QStringLiteral("AB1"));
    zqtest::whenModal<zq::billgrid::frmFind>([](zq::billgrid::frmFind *d) {
        d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();   // empty: refused, stays open
        d->findChild<QLineEdit *>(QStringLiteral("txtProductNo"))->setText(QStringLiteral("Ab1"));
        d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    grid()->Select(2, col("FPrice"));
    bill->FindProductNo();
    // The refusal of the empty input is still the last message, so the successful search showed
    // none after it.
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请输入查找货号！"));
    EXPECT_EQ(grid()->TextMatrix(1, 0), QStringLiteral("1▲"));
    EXPECT_EQ(grid()->TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid()->TextMatrix(3, 0), QStringLiteral("3▲"));
    // A match is marked across the line, in its text colour as well as by the sign in column 0.
    EXPECT_EQ(grid()->cellProperty(zq::ui::FlexGrid::PropForeColor, 3, col("FName")).toLongLong(), 0x0000FF);
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), col("FProductNo"));
}

// A later search takes the earlier marks off; lines below the first empty
// one are left alone; a blank is part of the style number; a cancel or no
// match leaves the cursor where it was.
TEST_F(BillGridTest, MarkingFollowsTheLastSearchDownToTheFirstEmptyLine)
{
    for (const char *no : {"A1", "B2", " A1"}) addProduct(QLatin1String(no), QStringLiteral("10"));
    makeBill(112);
    typeProductNo(1, QStringLiteral("A1"));
    typeProductNo(2, QStringLiteral("B2"));
    typeProductNo(3, QStringLiteral(" A1"));
    grid()->setTextMatrix(5, col("FProductNo"), QStringLiteral("B2"));   // below the empty line 4
    grid()->setTextMatrix(5, col("FItemID"), QStringLiteral("1"));
    auto search = [&](const char *text, bool confirm) {
        zqtest::whenModal<zq::billgrid::frmFind>([text, confirm](zq::billgrid::frmFind *d) {
            d->findChild<QLineEdit *>(QStringLiteral("txtProductNo"))->setText(QString::fromUtf8(text));
            d->findChild<QPushButton *>(QLatin1String(confirm ? "cmdOK" : "cmdExit"))->click();
        });
        bill->FindProductNo();
        QStringList marks;
        for (int r = 1; r <= 5; ++r) marks << grid()->TextMatrix(r, 0);
        return marks.join(QLatin1Char(' ')) + QStringLiteral(" @%1").arg(grid()->Row());
    };
    grid()->Select(2, col("FPrice"));
    EXPECT_EQ(search("a1", true), QStringLiteral("1▲ 2 3 4 5 @1"));
    // Cancelling keeps the marks of the search before, not only the cursor.
    EXPECT_EQ(search("B2", false), QStringLiteral("1▲ 2 3 4 5 @1"));
    EXPECT_EQ(search("B2", true), QStringLiteral("1 2▲ 3 4 5 @2"));
    // Taking a mark off also resets the text colour, not just the sign.
    EXPECT_EQ(grid()->cellProperty(zq::ui::FlexGrid::PropForeColor, 1, col("FName")).toLongLong(), 0);
    EXPECT_EQ(search(" a1", true), QStringLiteral("1 2 3▲ 4 5 @3"));
    EXPECT_EQ(search("C3", true), QStringLiteral("1 2 3 4 5 @3"));
}

}  // namespace

}  // namespace billgridtest
