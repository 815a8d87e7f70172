// Sale lines after the product: the colour and size pick list, the product
// search when a style number names no single product, the sales assistant,
// and the points a member earns.

#include "keyboard.h"
#include "modal.h"
#include "products/frmSearchItem.h"
#include "salegrid_fixture.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <map>

namespace billgridtest {

namespace {

class SalePickList : public SaleEntryTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the connection cn and the product id item used
        // below come from the fixture.
        SaleEntryTest::SetUp();
        cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '02', '蓝')"), {item});
        enter(1, QStringLiteral("A100"));
    }
    QListWidget *list() const { return sale->pickList(); }
    QStringList entries() const
    {
        // The texts are gathered in the order shown, so comparing them checks the order as well as
        // the content.
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i) texts << list()->item(i)->text();
        return texts;
    }
    // Enter on the list, or a double click on its current entry.
    void take(bool byDoubleClick)
    {
        if (byDoubleClick) {
            // visualItemRect answers in viewport coordinates, so the double click is sent to the
            // list's viewport and not to the list itself. The list must have a current entry at
            // this point, since its rectangle is the target.
            const QRect at = list()->visualItemRect(list()->currentItem());
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at.center());
        } else {
            // Enter goes to the list rather than the grid and takes whatever entry is current, so
            // callers first move the selection where they want it.
            QTest::keyClick(list(), Qt::Key_Return);
        }
    }
};

// Runs the same walk through colour and size for both ways of taking an entry; the parameter is
// handed straight to take(), where true means a double click.
class SalePickTakes : public SalePickList, public ::testing::WithParamInterface<bool> {};

TEST_P(SalePickTakes, ColourThenSizeCompleteTheLineAndEndOnTheRate)
{
    zq::ui::FlexGrid *g = sale->flex();
    g->Select(1, scol("FColor"));
    // An assertion that ends the test, since the following steps send keys to the list and read
    // its rows.
    ASSERT_TRUE(sale->pickListShown());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));
    // The colour cell is still empty, so the list starts on its first entry; the Down key then
    // makes 蓝 current.
    EXPECT_EQ(list()->currentRow(), 0);
    QTest::keyClick(list(), Qt::Key_Down);   // moves the selection only
    EXPECT_EQ(g->Col(), scol("FColor"));

    // The spy is created after the product entry and the selection, so it counts just the changes
    // made by taking entries.
    QSignalSpy changed(sale, &LsBill::Changed);
    take(GetParam());
    EXPECT_EQ(scell(1, "FColor"), QStringLiteral("蓝"));
    // Taking a colour moves the cursor on to the size cell, and that move alone opens the size
    // list; the test does not select the cell itself.
    EXPECT_EQ(g->Col(), scol("FSize"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(sale->pickListShown());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("31"), QStringLiteral("32")}));

    list()->setCurrentRow(1);
    take(GetParam());
    EXPECT_EQ(scell(1, "FSize"), QStringLiteral("32"));
    // The size is kept twice, as the text shown and as an id, and both must name the same size.
    EXPECT_EQ(scell(1, "FSizeID").toInt(), size32);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), scol("FZkRate"));
    EXPECT_FALSE(sale->pickListShown());
    // One signal came from the colour, and taking the size adds two more, which makes three.
    EXPECT_EQ(changed.count(), 3);   // the size entry's own, then the list's
}

INSTANTIATE_TEST_SUITE_P(Ways, SalePickTakes, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "doubleClick" : "enter"; });

TEST_F(SalePickList, ArrowsLeaveTheListAndARightClickTypesAColour)
{
    zq::ui::FlexGrid *g = sale->flex();
    // Written straight into the cell, so the list has taken nothing yet when it opens on this
    // colour.
    g->setTextMatrix(1, scol("FColor"), QStringLiteral("蓝"));
    g->Select(1, scol("FColor"));
    // An empty cell opens the list on row 0, but a cell that holds an entry's text opens it on
    // that entry, here the second one.
    EXPECT_EQ(list()->currentItem()->text(), QStringLiteral("蓝"));   // the cell's own colour
    // Right and Left pressed in the list move the grid cursor between colour and size, and the
    // list is refilled for the cell reached.
    QTest::keyClick(list(), Qt::Key_Right);
    EXPECT_EQ(g->Col(), scol("FSize"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("31"), QStringLiteral("32")}));
    QTest::keyClick(list(), Qt::Key_Left);
    EXPECT_EQ(g->Col(), scol("FColor"));

    // The click lands near the top of the list, yet the editor opens with the cell's own 蓝: a
    // right click swaps the list for typing and does not take the entry under the mouse.
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(sale->pickListShown());
    EXPECT_EQ(g->Col(), scol("FColor"));
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(g->EditText(), QStringLiteral("蓝"));
}

// Fills lines by hand to check two things the entered product does not show: sizes stored with a
// prefix, and where the list is placed near the top and near the bottom of the grid.
TEST_F(SalePickList, SizeEntriesShowTheirNamesAndTheListStaysInsideTheGrid)
{
    zq::ui::FlexGrid *g = sale->flex();
    g->setRows(9);
    for (int r = 1; r <= 7; ++r) {
        g->setTextMatrix(r, scol("FItemID"), QString::number(item));
        g->setTextMatrix(r, scol("FSizeGroupID"), QString::number(sizeGroup));
        // Entries are separated by @, and what stands before a question mark is not shown: 101?S
        // is listed as S, 102?M as M, and XL, which has no prefix, as it stands.
        g->setTextMatrix(r, scol("FSizeCollection"), QStringLiteral("101?S@102?M@XL"));
    }
    g->setTextMatrix(2, scol("FSize"), QStringLiteral("M"));
    g->Select(2, scol("FSize"));
    ASSERT_TRUE(sale->pickListShown());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("XL")}));
    // The cell holds the bare name M, so finding the current entry has to compare names without
    // their prefix.
    EXPECT_EQ(list()->currentItem()->text(), QStringLiteral("M"));
    // The cell's rectangle is in grid viewport coordinates while the list's geometry is compared
    // in those of the sale form, so the corner is mapped before the two are compared.
    const auto cellIn = [&](int row) {
        const QRect px = g->cellRectPx(row, scol("FSize"));
        return QRect(g->viewport()->mapTo(sale, px.topLeft()), px.size());
    };
    // With room below, the list covers the cell from its top edge downwards and is exactly as wide
    // as the column.
    EXPECT_EQ(list()->geometry().top(), cellIn(2).top());
    EXPECT_EQ(list()->geometry().left(), cellIn(2).left());
    EXPECT_EQ(list()->width(), cellIn(2).width());

    g->Select(7, scol("FSize"));
    ASSERT_TRUE(sale->pickListShown());
    EXPECT_EQ(list()->geometry().bottom(), cellIn(7).bottom());

    // No colours, or a grid that only shows: no list.
    g->setTextMatrix(7, scol("FColorCollection"), QString());
    g->Select(7, scol("FColor"));
    EXPECT_FALSE(sale->pickListShown());
    sale->setDisableEdit(true);
    g->Select(7, scol("FSize"));
    EXPECT_FALSE(sale->pickListShown());
}

struct SearchCase {
    const char *name;
    const char *code;
    bool searched;       // the search opens (several products share the code)
    // Read by the search dialog's handler, which is set up just for cases that search, so a case
    // with pick set needs searched set too.
    bool pick;
    const char *said;    // the message, "" for none
};

// Every case runs with two products sharing style number A100, also the one that types an unknown
// code.
class SaleProductSearch : public SaleEntryTest, public ::testing::WithParamInterface<SearchCase> {};

// A code several products share opens the search; a code no product has is
// said so. Without a pick no line stays behind.
TEST_P(SaleProductSearch, OpensForSeveralSaysNoneAndFillsTheLineWithThePick)
{
    const SearchCase &c = GetParam();
    // Created under its own number B7 and then moved to A100, which makes A100 ambiguous. Its
    // price of 70 differs from the first product's, so the amount shows which of the two was
    // taken.
    const int twin = addProduct(QStringLiteral("B7"), QStringLiteral("70"));
    cn->Execute(QStringLiteral("update t_ICItem set FName = '孪生', FProductNo = 'A100' where FItemID = ?"), {twin});
    QString searched;
    if (c.searched) {
        // The handler has to be in place before the code is entered, because the search is modal
        // and enter() does not come back until it is closed. It captures locals by reference,
        // which are still alive at that time.
        zqtest::whenModal<zq::products::frmSearchItem>([&](zq::products::frmSearchItem *dlg) {
            // Read before anything is changed in the dialog, so it holds the text the search was
            // opened with.
            searched = dlg->cmbValue->currentText();
            if (!c.pick) {
                QTest::keyClick(dlg, Qt::Key_Escape);
                // Escape stands for a cancelled search, and nothing more may be done with the
                // dialog after it.
                return;
            }
            // The search is switched to the name and run for 孪生, which the update above gave the
            // twin, so Return in the result grid picks that product.
            dlg->opt[1]->click();
            dlg->cmbValue->setCurrentText(QStringLiteral("孪生"));
            dlg->cmdQuery_Click();
            QTest::keyClick(dlg->Flex, Qt::Key_Return);
        });
    }
    // Clears messages left from the set-up, since the whole list is compared below.
    zq::ui::MsgBoxHook::clear();
    enter(1, QString::fromUtf8(c.code));
    // Where no search is expected the variable stays empty, so a dialog that opened or took over
    // another text does not pass unnoticed.
    EXPECT_EQ(searched, c.searched ? QString::fromUtf8(c.code) : QString());
    QStringList said;
    for (const auto &m : zq::ui::MsgBoxHook::messages()) said << m.prompt;
    // An empty text in the case means no message at all; otherwise exactly one message with that
    // wording must have been shown.
    EXPECT_EQ(said, *c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList());
    if (c.pick) {
        EXPECT_EQ(scell(1, "FItemID"), QString::number(twin));
        EXPECT_EQ(scell(1, "FName"), QStringLiteral("孪生"));
        EXPECT_EQ(scell(1, "FAmount"), QStringLiteral("70.00"));
        EXPECT_EQ(sale->flex()->Rows(), 3);
    } else {
        EXPECT_EQ(scell(1, "FProductNo"), QString());
        EXPECT_EQ(scell(1, "FItemID"), QString());
        EXPECT_EQ(sale->flex()->Rows(), 2);
    }
}

// The same code A100 is picked once and cancelled once, so the two outcomes of the search differ
// by the user's choice alone.
INSTANTIATE_TEST_SUITE_P(Codes, SaleProductSearch,
                         ::testing::Values(SearchCase{"sharedStyleNumberPicked", "A100", true, true, ""},
                                           SearchCase{"sharedStyleNumberCancelled", "A100", true, false, ""},
                                           SearchCase{"unknownSaidSo", "NOSUCH", false, false, "条码“NOSUCH”不存在！"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A quantity that is no number, or half a piece, is refused as it is
// typed, naming the line; the line keeps its quantity and amount.
TEST_F(SaleEntryTest, LettersInTheQuantityAreRefusedNamingTheLine)
{
    enter(1, QStringLiteral("A100"));
    ASSERT_EQ(scell(1, "FQty"), QStringLiteral("1"));
    const QString amount = scell(1, "FAmount");
    // The %1 in each refusal is filled with the typed text, so 2x must be quoted back as 2x.
    // Letters and fractions have different wordings.
    const struct {
        const char *typed, *refusal;
    } refused[] = {{"2x", "第1行的数量“%1”不是数字！"},
                   {"abc", "第1行的数量“%1”不是数字！"},
                   {"1.5", "第1行的数量“%1”不是整数：数量以件计！"},
                   {"-0.5", "第1行的数量“%1”不是整数：数量以件计！"}};
    for (const auto &[typed, refusal] : refused) {
        zq::ui::MsgBoxHook::clear();
        zq::ui::FlexGrid *g = sale->flex();
        // A refusal may leave the cell open, so an open editor is closed before the next text is
        // typed; otherwise that text could join the one before.
        if (g->isEditing()) g->FinishEditing(true);
        typeCell(g, 1, scol("FQty"), QString::fromLatin1(typed));
        // Exactly one message, so a refusal that is repeated when the cell is left would fail
        // here.
        ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1) << typed;
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(refusal).arg(QLatin1String(typed)));
        if (g->isEditing()) g->FinishEditing(true);
        EXPECT_EQ(scell(1, "FQty"), QStringLiteral("1")) << typed;
        EXPECT_EQ(scell(1, "FAmount"), amount) << typed;
    }
    // After four refusals the same cell still takes a good quantity.
    typeCell(sale->flex(), 1, scol("FQty"), QStringLiteral("3"));
    EXPECT_EQ(scell(1, "FQty"), QStringLiteral("3"));
}

// A quantity typed and then left by Right, Tab, Down or a click on another
// cell is the line's, as after its Enter: the sale grid keeps no keys apart.
TEST_F(SaleEntryTest, AQuantityTypedThenLeftIsTheLines)
{
    // Key 0 stands for the mouse: the loop then clicks the name cell of the same line instead of
    // pressing a key.
    const struct {
        const char *name;
        int key;   // 0: a click on the line's name
    } ways[] = {{"right", Qt::Key_Right}, {"tab", Qt::Key_Tab}, {"down", Qt::Key_Down}, {"click", 0}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        // Each way starts on a fresh sale, so the quantity is 1 again and a 3 left by the pass
        // before cannot make the next one succeed.
        makeSale(99);
        enter(1, QStringLiteral("A100"));
        ASSERT_EQ(scell(1, "FQty"), QStringLiteral("1"));
        zq::ui::FlexGrid *g = sale->flex();
        if (g->isEditing()) g->FinishEditing(true);
        g->Select(1, scol("FQty"));
        // Types the digit without Enter, leaving the editor open; the key or click below is what
        // has to store it.
        zqtest::typeIntoGrid(g, QStringLiteral("3"));
        zq::ui::MsgBoxHook::clear();
        if (w.key)
            pressKey(w.key, Qt::NoModifier, g);
        else
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRectPx(1, scol("FName")).center());
        EXPECT_EQ(scell(1, "FQty"), QStringLiteral("3"));
        // An editor may be open on the cell reached, but not on the quantity cell that was left.
        EXPECT_FALSE(g->isEditing() && g->Row() == 1 && g->Col() == scol("FQty"));
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    }
}

// With the cursor left on the line after a scan, the next scan typed into
// the rate cell is a new line, never a rate; a typed rate outside 0-100 is
// refused naming the line and the cell, and the line keeps its price.
TEST_F(SaleEntryTest, AScanIntoTheRateCellIsANewLineAndARateStaysWithin0To100)
{
    sale->setAutoNewRow(false);
    sale->setAllowModifyPrice(true);
    enter(1, QStringLiteral("BC12345"));
    ASSERT_EQ(scell(1, "FItemID"), QString::number(item));
    zq::ui::FlexGrid *g = sale->flex();
    const QString price = scell(1, "FPrice"), amount = scell(1, "FAmount");
    // The last two look close to valid rates: 9O ends in a letter, not a zero, and 85.123456 is
    // within 0 to 100 but has six decimals where four are allowed.
    const struct {
        const char *typed, *refusal;
    } refused[] = {
        {"6900200000", "第1行的折率(%)“6900200000”必须在0到100之间！"},
        {"-5", "第1行的折率(%)“-5”必须在0到100之间！"},
        {"9O", "第1行的折率(%)“9O”不是数字！"},
        {"85.123456", "第1行的折率(%)“85.123456”的小数太多：最多4位小数！"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        zq::ui::MsgBoxHook::clear();
        if (g->isEditing()) g->FinishEditing(true);
        typeCell(g, 1, scol("FZkRate"), QString::fromLatin1(r.typed));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(r.refusal));
        if (g->isEditing()) g->FinishEditing(true);
        EXPECT_EQ(scell(1, "FPrice"), price);
        EXPECT_EQ(scell(1, "FAmount"), amount);
    }
    zq::ui::MsgBoxHook::clear();
    // 690001 is far above 100 as well, yet gives no message, because it belongs to a product. A
    // barcode must therefore be recognised before the range is judged.
    typeCell(g, 1, scol("FZkRate"), QStringLiteral("690001"));   // the product's own barcode, scanned
    if (g->isEditing()) g->FinishEditing(true);
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(scell(1, "FPrice"), price);
    EXPECT_EQ(scell(2, "FItemID"), QString::number(item));
    EXPECT_EQ(scell(2, "FProductNo"), QStringLiteral("A100"));
    typeCell(g, 1, scol("FZkRate"), QStringLiteral("85"));
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("85.00"));

    // A scan whose look-up fails is said, never dropped without a word nor
    // taken as a rate.
    cn->Execute(QStringLiteral("alter table t_ICItem_BarCode rename to t_ICItem_BarCode_away"));
    zq::ui::MsgBoxHook::clear();
    typeCell(g, 1, scol("FZkRate"), QStringLiteral("690001"));
    if (g->isEditing()) g->FinishEditing(true);
    // The table gets its name back before the first assertion, because a failed ASSERT leaves the
    // test at once and would leave the table renamed.
    cn->Execute(QStringLiteral("alter table t_ICItem_BarCode_away rename to t_ICItem_BarCode"));
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    // A message about the rate would mean the scan had been judged as a number after its look-up
    // failed.
    EXPECT_FALSE(zq::ui::MsgBoxHook::last().prompt.contains(QStringLiteral("折率"))) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("85.00"));
    EXPECT_EQ(scell(3, "FItemID"), QString());
}

// A scan that lands in the price cell is a new line too; a price no grid
// should take is refused naming the line and the cell, the line unchanged.
TEST_F(SaleEntryTest, AScanIntoThePriceCellIsANewLineAndAHugePriceIsRefused)
{
    sale->setAutoNewRow(false);
    sale->setAllowModifyPrice(true);
    enter(1, QStringLiteral("BC12345"));
    ASSERT_EQ(scell(1, "FItemID"), QString::number(item));
    zq::ui::FlexGrid *g = sale->flex();
    const QString price = scell(1, "FPrice"), amount = scell(1, "FAmount");

    zq::ui::MsgBoxHook::clear();
    typeCell(g, 1, scol("FPrice"), QStringLiteral("6920000"));   // a barcode of no product
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("第1行的结算价“6920000”超出允许的范围（小于100000）！"));
    if (g->isEditing()) g->FinishEditing(true);
    EXPECT_EQ(scell(1, "FPrice"), price);
    EXPECT_EQ(scell(1, "FAmount"), amount);

    // A price with more decimals than money keeps is refused as typed, not
    // stored at four.
    zq::ui::MsgBoxHook::clear();
    typeCell(g, 1, scol("FPrice"), QStringLiteral("60.1234567"));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("第1行的结算价“60.1234567”的小数太多：最多4位小数！"));
    if (g->isEditing()) g->FinishEditing(true);
    EXPECT_EQ(scell(1, "FPrice"), price);
    EXPECT_EQ(scell(1, "FAmount"), amount);

    zq::ui::MsgBoxHook::clear();
    typeCell(g, 1, scol("FPrice"), QStringLiteral("690001"));   // the product's own barcode, scanned
    if (g->isEditing()) g->FinishEditing(true);
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(scell(1, "FPrice"), price);
    EXPECT_EQ(scell(2, "FItemID"), QString::number(item));

    // The largest whole price under the limit of 100000, stored and shown with its thousands
    // separator.
    typeCell(g, 1, scol("FPrice"), QStringLiteral("99999"));
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("99,999.00"));
}

// A refused price leaves no typed text behind: the cell shows the line's
// price again and the next keys go on as usual; a cleared grid holds no
// open cell of the last sale.
TEST_F(SaleEntryTest, ARefusedPriceGoesBackAndTheClearedGridHoldsNoEditor)
{
    sale->setAutoNewRow(false);
    sale->setAllowModifyPrice(true);
    enter(1, QStringLiteral("BC12345"));
    ASSERT_EQ(scell(1, "FItemID"), QString::number(item));
    zq::ui::FlexGrid *g = sale->flex();
    const QString price = scell(1, "FPrice"), amount = scell(1, "FAmount");
    // 100000 is the limit itself and is already refused; the last text has 13 digits, more than a
    // 32-bit integer can hold.
    for (const char *typed : {"6920000", "100000", "6920000000000"}) {
        SCOPED_TRACE(typed);
        zq::ui::MsgBoxHook::clear();
        typeCell(g, 1, scol("FPrice"), QString::fromLatin1(typed));
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
        // The editor must have closed by itself; no FinishEditing call helps here, and the 8 typed
        // after the loop depends on it.
        EXPECT_FALSE(g->isEditing());
        EXPECT_EQ(scell(1, "FPrice"), price);
        EXPECT_EQ(scell(1, "FAmount"), amount);
    }
    zq::ui::MsgBoxHook::clear();
    typeCell(g, 1, scol("FPrice"), QStringLiteral("8"));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(scell(1, "FPrice"), QStringLiteral("8.00"));

    g->Select(1, scol("FPrice"));
    zqtest::typeIntoGrid(g, QStringLiteral("6920000"));
    // Makes sure the clearing below really meets an open editor with unfinished text; without one
    // the next check would prove nothing.
    ASSERT_TRUE(g->isEditing());
    sale->ClearTableData();
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->Rows(), 2);
    // No cell is selected first, so this also shows that clearing leaves the cursor where a
    // product code is accepted.
    zqtest::typeIntoGrid(g, QStringLiteral("BC12345"));
    pressKey(Qt::Key_Return, Qt::NoModifier, g);
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(scell(1, "FItemID"), QString::number(item));
}

// One assistant entry and the state expected on three lines afterwards. In idOf, an employee
// number stands for the id made for that employee, "old" for the id set beforehand and "" for
// none.
struct SalerCase {
    const char *name;
    int row;                  // the line typed on
    const char *typed;
    const char *onLine[3];    // assistant shown on lines 1 to 3 afterwards
    const char *idOf[3];      // and the number of the employee whose id goes with it
    int changed;
};

class SaleAssistants : public SaleGridTest, public ::testing::WithParamInterface<SalerCase> {};

TEST_P(SaleAssistants, AreFoundByExactNameOrNumber)
{
    const SalerCase &c = GetParam();
    // Seeded with the two keys that are no employees; the loop adds the four numbers with the ids
    // the database gives out.
    std::map<QString, QString> ids{{QString(), QString()}, {QStringLiteral("old"), QStringLiteral("1")}};
    cn->Execute(QStringLiteral("delete from t_Emp"));
    // Two employees are called 张三, so a name alone is ambiguous and the lower number, E01, has to
    // win.
    for (const auto &[number, name] : {std::pair{"E02", "李四"}, std::pair{"E01", "张三"}, std::pair{"E03", "张三"},
                                       std::pair{"E04", "Amy"}}) {
        const QString id = zqtest::scalar(*cn, QStringLiteral("select zq_NewItemID()")).toString();
        cn->Execute(QStringLiteral("insert into t_Emp (FItemID, FNumber, FName) values (?, ?, ?)"),
                    {id.toInt(), QLatin1String(number), QString::fromUtf8(name)});
        ids[QLatin1String(number)] = id;
    }
    makeSale(99);
    zq::ui::FlexGrid *g = sale->flex();
    // Heading and three lines: 1 and 2 get a product and an old assistant, while 3 stays without a
    // product.
    g->setRows(4);
    for (int r = 1; r <= 2; ++r) {
        g->setTextMatrix(r, scol("FItemID"), QString::number(40 + r));
        g->setTextMatrix(r, scol("FSaler"), QStringLiteral("旧"));
        g->setTextMatrix(r, scol("FSalerID"), QStringLiteral("1"));
    }
    // Created after the lines are filled, so the preparation is not counted as a change.
    QSignalSpy changed(sale, &LsBill::Changed);
    g->setTextMatrix(c.row, scol("FSaler"), QString::fromUtf8(c.typed));
    // Called directly after the text is set, which plays the end of a cell edit without going
    // through the keyboard.
    sale->AfterCellEdit(c.row, scol("FSaler"));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(scell(r, "FSaler"), QString::fromUtf8(c.onLine[r - 1])) << r;
        EXPECT_EQ(scell(r, "FSalerID"), ids[QLatin1String(c.idOf[r - 1])]) << r;
    }
    EXPECT_EQ(changed.count(), c.changed);
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SaleAssistants,
    ::testing::Values(SalerCase{"byNumber", 1, "E02", {"李四", "旧", ""}, {"E02", "old", ""}, 1},
                      SalerCase{"sameNameFirstNumber", 1, "张三", {"张三", "旧", ""}, {"E01", "old", ""}, 1},
                      SalerCase{"caseMatters", 1, "amy", {"", "旧", ""}, {"", "old", ""}, 1},
                      SalerCase{"allLinesWithAProduct", 3, "=李四", {"李四", "李四", "李四"}, {"E02", "E02", ""}, 1},
                      SalerCase{"emptied", 2, "", {"旧", "", ""}, {"old", "", ""}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

class SaleNoEmployees : public SaleGridTest {};

TEST_F(SaleNoEmployees, TheFirstAssistantEntryAsksForThem)
{
    makeSale(99);
    zq::ui::FlexGrid *g = sale->flex();
    g->setTextMatrix(1, scol("FItemID"), QStringLiteral("41"));
    // The entry is made twice: it is cleared both times, but the request to create employees first
    // appears just once.
    for (int i = 0; i < 2; ++i) {
        g->setTextMatrix(1, scol("FSaler"), QStringLiteral("张三"));
        sale->AfterCellEdit(1, scol("FSaler"));
        EXPECT_EQ(scell(1, "FSaler"), QString());
    }
    const auto told = zq::ui::MsgBoxHook::messages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.at(0).prompt, QStringLiteral("请先在职员档案中建立导购员资料!"));
    // Tests the icon bits by mask, so further button flags do not matter.
    EXPECT_EQ(told.at(0).buttons & zq::ui::mb::Exclamation, zq::ui::mb::Exclamation);
}

// One sale line as the points see it. A line with sdyh 1 uses the promotion rate when one is set,
// and a negative amount takes points back.
struct LineOfPoints {
    const char *amount, *factor;
    int sdyh;
};

struct PointsCase {
    const char *name;
    // 0 divides the amount by the rate and 1 multiplies: 100.00 gives 10 points with base 10 under
    // formula 0, and with base 0.1 under formula 1.
    int formula;
    double base, birthdayRate, sdyhRate;
    bool birthday;
    // A null pointer stores no period, which is different from "0", a period whose rate is zero.
    const char *datedRate;    // nullptr: no period today
    // Day offsets from the database's current date, both ends included: 0 to 3 and -3 to 0 apply
    // today, -3 to -1 is over.
    int fromDays, toDays;     // the period around today
    std::vector<LineOfPoints> lines;
    const char *points;
};

class SalePoints : public SaleGridTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(SalePoints, FollowTheRateOfEachLine)
{
    const PointsCase &c = GetParam();
    // Removes other periods, so the case's own one, if it has any, is the only one that can apply.
    cn->Execute(QStringLiteral("delete from VipJfRate"));
    if (c.datedRate)
        cn->Execute(QStringLiteral("insert into VipJfRate (FFromDate, FToDate, FJfRate) "
                                   "values (current_date + cast(? as integer), current_date + cast(? as integer), "
                                   "cast(? as numeric))"),
                    {c.fromDays, c.toDays, QLatin1String(c.datedRate)});
    cn->Execute(QStringLiteral("delete from Vip"));
    cn->Execute(QStringLiteral("insert into Vip (FVipID, FVipNo) values (5, 'V1')"));
    makeSale(99);
    // The arguments go by position, with the base before the formula, the reverse of their order
    // in PointsCase.
    zq::com::call(sale, QStringLiteral("InitJf"), {c.base, c.formula, c.birthdayRate, c.sdyhRate});
    zq::ui::FlexGrid *g = sale->flex();
    // Heading, the case's lines and one blank line after them, which must add nothing to the
    // points.
    g->setRows(int(c.lines.size()) + 2);
    for (int r = 1; r <= int(c.lines.size()); ++r) {
        const LineOfPoints &l = c.lines[size_t(r - 1)];
        g->setTextMatrix(r, scol("FAmount"), QLatin1String(l.amount));
        g->setTextMatrix(r, scol("FJfFactor"), QLatin1String(l.factor));
        g->setTextMatrix(r, scol("FSdyh"), QString::number(l.sdyh));
    }
    if (c.birthday) {
        sale->InitVipZk(80, 7);
        sale->initVip(QStringLiteral("V1"), 90, QDate(1990, 5, 13));
        // Without the offer in force the birthday rate would not come into play, and the expected
        // points would be wrong for another reason.
        ASSERT_TRUE(sale->birthdayOffer());
    }
    const QVariant points = zq::com::property(sale, QStringLiteral("SumJf"));
    // Compared as decimals, so 33.333333 has to match to its sixth place and "10" equals
    // 10.000000.
    EXPECT_EQ(points.value<zq::Decimal6>(), zq::Decimal6::fromString(QLatin1String(c.points)));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SalePoints,
    ::testing::Values(
        PointsCase{"emptyGrid", 0, 10, 0, 0, false, nullptr, 0, 0, {}, "0"},
        PointsCase{"divided", 0, 10, 0, 0, false, nullptr, 0, 0, {{"100.00", "1", 0}}, "10"},
        PointsCase{"multiplied", 1, 0.1, 0, 0, false, nullptr, 0, 0, {{"100.00", "1", 0}}, "10"},
        PointsCase{"notRounded", 0, 3, 0, 0, false, nullptr, 0, 0, {{"100.00", "1", 0}}, "33.333333"},
        PointsCase{"factorZeroAndTakenBack", 0, 10, 0, 0, false, nullptr, 0, 0,
                   {{"100.00", "0", 0}, {"-50.00", "2", 0}}, "-10"},
        PointsCase{"promotionRate", 0, 10, 0, 4, false, nullptr, 0, 0, {{"100.00", "1", 1}, {"100.00", "1", 0}}, "35"},
        PointsCase{"birthdayOverPromotion", 0, 10, 5, 4, true, nullptr, 0, 0, {{"100.00", "1", 1}, {"100.00", "2", 0}},
                   "60"},
        PointsCase{"datedRateFirstDay", 0, 10, 0, 0, false, "4", 0, 3, {{"100.00", "1", 0}}, "25"},
        PointsCase{"datedRateLastDay", 0, 10, 0, 0, false, "4", -3, 0, {{"100.00", "1", 0}}, "25"},
        PointsCase{"periodOver", 0, 10, 0, 0, false, "4", -3, -1, {{"100.00", "1", 0}}, "10"},
        PointsCase{"datedRateZeroStopsTheBase", 0, 10, 0, 4, false, "0", -1, 1, {{"100.00", "1", 0}, {"100.00", "1", 1}},
                   "25"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

}  // namespace billgridtest
