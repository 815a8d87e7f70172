// The database questions of the grid: a product's stock by colour and size
// while a bill is entered, and the balance with a partner before a bill;
// the totals row, the whole-bill discount and the balance after the bill.

#include "griddata_fixture.h"
#include "archive_garment/components.h"
#include "billgrid/frmItemDetail_SelColor.h"
#include "keyboard.h"
#include "modal.h"

namespace billgridtest {

namespace {

TEST_F(GridData, StockByColourAndSizeLeavesTheEditedBillOut)
{
    const int item = addProduct(QStringLiteral("S1"), QStringLiteral("10"), {}, {}, sizeGroup);
    const int main = addStore(QStringLiteral("总仓")), shop = addStore(QStringLiteral("门店"));
    addBill(10, 112, main, item, {{"红", size31, 5}, {"黑", size32, 3}});
    addBill(11, 125, main, item, {{"红", size31, 2}});
    addBill(12, 112, shop, item, {{"红", size31, 7}});
    EXPECT_EQ(stockRows(item, QStringLiteral("总仓"), 0),
              (QStringList{QStringLiteral("黑/32=3"), QStringLiteral("红/31=3")}));
    EXPECT_EQ(stockRows(item, QStringLiteral("总仓"), 11),
              (QStringList{QStringLiteral("黑/32=3"), QStringLiteral("红/31=5")}));
    EXPECT_EQ(stockRows(item, QStringLiteral("总仓"), 10), QStringList{QStringLiteral("红/31=-2")});
    EXPECT_TRUE(stockRows(item, QStringLiteral("无此仓"), 0).isEmpty());
}

// The store named narrows the engine to it: the answer is the one of every
// store's stock filtered by the name, for a sized product, a product
// without sizes, a bill left out, two stores of one name and a name no
// store has.
TEST_F(GridData, OneStoresStockIsEveryStoresFilteredByItsName)
{
    const int sized = addProduct(QStringLiteral("S2"), QStringLiteral("10"), {}, {}, sizeGroup);
    const int plain = addProduct(QStringLiteral("P2"), QStringLiteral("10"));
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '蓝', '01')"), {plain});
    const int main = addStore(QStringLiteral("总仓")), shop = addStore(QStringLiteral("门店"));
    const int twinA = addStore(QStringLiteral("双店")), twinB = addStore(QStringLiteral("双店"));
    addBill(20, 112, main, sized, {{"红", size31, 5}, {"黑", size32, 3}});
    addBill(21, 125, main, sized, {{"红", size31, 2}});
    addBill(22, 112, shop, sized, {{"红", size31, 7}, {"红", size32, 1}});
    addBill(23, 112, twinA, sized, {{"黑", size31, 4}});
    addBill(24, 112, twinB, sized, {{"黑", size31, 6}});
    addBill(25, 112, main, plain, {{"蓝", 0, 9}});
    addBill(26, 99, main, plain, {{"蓝", 0, 4}});
    addBill(27, 112, shop, plain, {{"蓝", 0, 2}});
    auto rows = [&](const QString &sql, const QVariantList &values) {
        QStringList out;
        for (auto rs = cn->OpenRecordset(sql, values); !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1/%2=%3")
                       .arg(rs->value(0).toString())
                       .arg(rs->value(1).toInt() == size31 ? 31 : rs->value(1).toInt() == size32 ? 32 : 0)
                       .arg(zq::Currency::fromVariant(rs->value(2)).toString());
        return out;
    };
    const QString narrow = QStringLiteral("select * from sp_GetStockQty_EditBill(?, ?, ?)");
    const QString wide = QStringLiteral(
        "select s.FColor, s.FSizeID, sum(s.FQty) from zq_StockAt(current_date, null, ?, null, null, nullif(?, 0)) s "
        "join t_Stock st on st.FItemID = s.FStockID where st.FName = ? "
        "group by s.FColor, s.FSizeID having sum(s.FQty) <> 0 order by s.FColor, s.FSizeID");
    struct Case {
        int item;
        const char *store;
        int leaveOut;
        QStringList expected;
    };
    const Case cases[] = {
        {sized, "总仓", 0, {QStringLiteral("黑/32=3"), QStringLiteral("红/31=3")}},
        {sized, "门店", 0, {QStringLiteral("红/31=7"), QStringLiteral("红/32=1")}},
        {sized, "总仓", 21, {QStringLiteral("黑/32=3"), QStringLiteral("红/31=5")}},
        {sized, "双店", 0, {QStringLiteral("黑/31=10")}},
        {sized, "无此仓", 0, {}},
        {plain, "总仓", 0, {QStringLiteral("蓝/0=5")}},
        {plain, "门店", 26, {QStringLiteral("蓝/0=2")}},
        {plain, "总仓", 25, {QStringLiteral("蓝/0=-4")}},
    };
    for (const Case &c : cases) {
        const QString store = QString::fromUtf8(c.store);
        const QStringList got = rows(narrow, {c.item, store, c.leaveOut});
        EXPECT_EQ(got, rows(wide, {c.item, c.leaveOut, store})) << c.store << " " << c.leaveOut;
        EXPECT_EQ(got, c.expected) << c.store << " " << c.leaveOut;
    }
    // Every store at once, as the grid asks it for the chain.
    EXPECT_EQ(rows(QStringLiteral("select * from sp_GetStockQty_EditBill(?, '', 0, 1)"), {sized}),
              (QStringList{QStringLiteral("黑/31=10"), QStringLiteral("黑/32=3"), QStringLiteral("红/31=10"),
                           QStringLiteral("红/32=1")}));
}

TEST_F(GridData, PartnerBalanceBeforeABillAndAfterIt)
{
    const int store = addStore(QStringLiteral("总仓"));
    const int item = addProduct(QStringLiteral("A1"), QStringLiteral("10"));
    cn->Execute(QStringLiteral("insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values "
                               "(extract(year from current_date), extract(month from current_date), 2, 9, 1000), "
                               "(extract(year from current_date), extract(month from current_date), 13, 9, 77)"));
    addBill(10, 112, store, item, {}, 9, "250");
    addBill(11, 114, store, item, {}, 9, "50");
    cn->Execute(QStringLiteral("insert into WLBill (FInterID, FTranType, FDate, FOrgaID, FSettleAmount, FDeleted) "
                               "values (20, 13, current_date, 9, 100, 0), (21, 23, current_date, 9, 7, 0)"));
    auto balance = [&](int kind, int stockBill, int wlBill) {
        return zqtest::scalar(*cn, QStringLiteral("select amount from sp_GetCurWLBal(?, ?, ?, ?)"),
                              {9, kind, stockBill, wlBill});
    };
    EXPECT_EQ(zq::Currency::fromVariant(balance(2, 0, 0)), zq::Currency(1100));
    EXPECT_EQ(zq::Currency::fromVariant(balance(2, 10, 0)), zq::Currency(850));
    EXPECT_EQ(zq::Currency::fromVariant(balance(2, 0, 20)), zq::Currency(1200));
    EXPECT_EQ(zq::Currency::fromVariant(balance(13, 0, 0)), zq::Currency(70));   // a member, class 13
    // A counter sale leaving 10 owing while paying 4 of the old debt adds 6;
    // left out, it adds nothing.
    addBill(12, 99, store, item, {});
    cn->Execute(QStringLiteral("update ICStockBill set FVipID = 9, FQkAmount = 10, FGetQk = 4 where FInterID = 12"));
    EXPECT_EQ(zq::Currency::fromVariant(balance(13, 0, 0)), zq::Currency(76));
    EXPECT_EQ(zq::Currency::fromVariant(balance(13, 12, 0)), zq::Currency(70));
    EXPECT_FALSE(balance(1, 0, 0).isValid() && !balance(1, 0, 0).isNull());      // nothing: null

    // The grid's balance is the supplier's before the bill being modified.
    makeBill(112);
    QList<zq::Currency> announced;
    QObject::connect(bill, &zq::billgrid::Bill::ChangeSettleBal,
                     [&](const zq::Currency &v) { announced << v; });
    bill->setModifyInterID(10);
    bill->OrgaNization(9);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.last(), zq::Currency(850));
    grid()->setTextMatrix(1, col("FItemID"), QString::number(item));
    grid()->setTextMatrix(1, col("FRetailPrice_1"), QStringLiteral("99.99"));
    grid()->setTextMatrix(1, col("FQty"), QStringLiteral("3"));
    int changed = 0;
    QObject::connect(bill, &zq::billgrid::Bill::Changed, [&] { ++changed; });
    bill->BillZkRate(zq::Currency(85));
    EXPECT_EQ(cell(1, "FPrice"), QStringLiteral("84.99"));
    EXPECT_EQ(cell(1, "FAmount"), QStringLiteral("254.97"));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(bill->EndQkBal(), zq::Currency(850) + zq::Currency::fromDouble(254.97));
    EXPECT_EQ(announced.last(), bill->EndQkBal());
    bill->Reinit(114, cs, Manager, QStringLiteral("tmp1"));
    EXPECT_EQ(bill->EndQkBal(), zq::Currency(850) - zq::Currency::fromDouble(254.97));
    bill->setModifyInterID(0);
    bill->OrgaNization(4242);   // no balance at all
    EXPECT_EQ(announced.last(), -zq::Currency::fromDouble(254.97));
}

TEST_F(GridData, TotalsStopAtTheFirstEmptyLine)
{
    makeBill(112);
    for (int r : {1, 2, 3, 5}) {
        grid()->setTextMatrix(r, col("FItemID"), QStringLiteral("1"));
        grid()->setTextMatrix(r, col("FQty"), QStringLiteral("2.5"));
        grid()->setTextMatrix(r, col("FAmount"), QStringLiteral("1,000.10"));
    }
    EXPECT_EQ(bill->SumQty(), zq::Currency());   // nothing before the first recomputation
    bill->TotalAmount();
    EXPECT_EQ(grid()->TextMatrix(51, col("FQty")), QStringLiteral("7.5"));
    EXPECT_EQ(grid()->TextMatrix(51, col("FAmount")), QStringLiteral("3,000.30"));
    EXPECT_EQ(bill->flexTotal()->TextMatrix(51, col("FQty")), QStringLiteral("7.5"));
    EXPECT_FALSE(bill->flexTotal()->RowHidden(51));
    EXPECT_TRUE(bill->flexTotal()->RowHidden(50));
    bill->ClearTableData();
    EXPECT_EQ(grid()->TextMatrix(51, col("FAmount")), QStringLiteral("0.00"));
    EXPECT_EQ(grid()->TextMatrix(51, col("FQty")), QStringLiteral("0"));
    EXPECT_EQ(grid()->TextMatrix(50, 0), QStringLiteral("50"));
}

// Letters in a size cell are refused, naming the colour and size, and the
// cell keeps its quantity; in the opening stock a negative quantity is
// asked about first, and "no" keeps the cell as it was.
TEST_F(GridData, ColourBySizeMatrixRefusesTextAndAsksANegativeOpening)
{
    const int item = addProduct(QStringLiteral("S1"), QStringLiteral("10"), QStringLiteral("4"), {}, sizeGroup);
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '红', '01')"), {item});
    makeBill(0);
    typeProductNo(1, QStringLiteral("S1"));
    grid()->Select(1, col("FQty"));
    auto typeCell = [](zq::ui::FlexGrid *m, int row, int c, const QString &text) {
        m->Select(row, c);
        if (!m->isEditing()) m->EditCell();
        m->setEditText(QString());
        zqtest::typeIntoGrid(m, text);
        zqtest::sendKey(m->editorWidget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    };
    QStringList seen;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        zq::ui::FlexGrid *m = d->matrix();
        typeCell(m, 1, 1, QStringLiteral("4"));
        zq::ui::MsgBoxHook::clear();
        typeCell(m, 1, 1, QStringLiteral("4x"));
        seen << zq::ui::MsgBoxHook::last().prompt << m->TextMatrix(1, 1);
        zq::ui::MsgBoxHook::clear();
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
        typeCell(m, 1, 1, QStringLiteral("-2"));
        seen << zq::ui::MsgBoxHook::last().prompt << m->TextMatrix(1, 1);
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        typeCell(m, 1, 1, QStringLiteral("-2"));
        seen << m->TextMatrix(1, 1);
        d->reject();
    });
    zqtest::sendKey(grid(), QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("红 31“4x”不是数字！"), QStringLiteral("4"),
                                 QStringLiteral("期初数量“-2”是负数，是否继续？"), QStringLiteral("4"),
                                 QStringLiteral("-2")}));
}

// A sized line's 数量 opens the matrix with the cursor in its first size,
// so a second scan lands there: on a receipt and on a transfer a figure of
// 100 000 or more, or half a piece, is refused naming the colour, size and
// 数量, the cell keeps its pieces and the cursor, and keypad + then keeps
// the window open on it.
TEST_F(GridData, AScanIntoTheColourBySizeMatrixIsRefusedNeverAQuantity)
{
    const int item = addProduct(QStringLiteral("S3"), QStringLiteral("10"), QStringLiteral("4"), {}, sizeGroup);
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '黑', '01')"), {item});
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, '8811003', '黑', ?)"),
                {item, size31});
    for (const int kind : {112, 31}) {
        const struct {
            const char *scan, *refusal;
        } typings[] = {{"8811003", "黑 31的数量“%1”超出允许的范围（小于100000）！"},
                       {"6920000000017", "黑 31的数量“%1”超出允许的范围（小于100000）！"},
                       {"1.5", "黑 31的数量“%1”不是整数：数量以件计！"}};
        for (const auto &typing : typings) {
            const char *scan = typing.scan;
            SCOPED_TRACE(std::to_string(kind) + " " + scan);
            makeBill(kind);
            typeProductNo(1, QStringLiteral("S3"));
            grid()->Select(1, col("FQty"));
            QStringList seen;
            zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
                zq::ui::FlexGrid *m = d->matrix();
                auto target = [m]() -> QWidget * { return m->isEditing() ? m->editorWidget() : m; };
                m->Select(1, 1);
                zqtest::typeKeys(target, QStringLiteral("2"));
                zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                m->Select(1, 1);
                zq::ui::MsgBoxHook::clear();
                zqtest::typeKeys(target, QLatin1String(scan));
                zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                seen << zq::ui::MsgBoxHook::last().prompt << m->TextMatrix(1, 1)
                     << QStringLiteral("%1,%2").arg(m->Row()).arg(m->Col());
                // Scanned again and saved at once with keypad +.
                m->Select(1, 1);
                zq::ui::MsgBoxHook::clear();
                zqtest::typeKeys(target, QLatin1String(scan));
                zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
                seen << zq::ui::MsgBoxHook::last().prompt << m->TextMatrix(1, 1)
                     << (d->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
                zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
            });
            zqtest::sendKey(grid(), QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"));
            const QString refusal = QString::fromUtf8(typing.refusal).arg(QLatin1String(scan));
            EXPECT_EQ(seen, (QStringList{refusal, QStringLiteral("2"), QStringLiteral("1,1"), refusal, QStringLiteral("2"),
                                         QStringLiteral("open")}));
            EXPECT_EQ(cell(1, "FQty"), QStringLiteral("2"));
        }
    }
}

// A negative quantity typed on a plain line of the opening stock is asked
// about first, and "no" keeps what the cell held.
TEST_F(GridData, ANegativeOpeningQuantityIsAskedFirst)
{
    addProduct(QStringLiteral("P1"), QStringLiteral("10"));
    const struct {
        const char *what;
        int answer;
        const char *kept;
    } cases[] = {
        {"no keeps the cell", zq::ui::mb::No, "3"},
        {"yes takes it", zq::ui::mb::Yes, "-2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeBill(0);
        typeProductNo(1, QStringLiteral("P1"));
        typeCell(grid(), 1, col("FQty"), QStringLiteral("3"));
        ASSERT_EQ(cell(1, "FQty"), QStringLiteral("3"));
        zq::ui::MsgBoxHook::clear();
        zq::ui::MsgBoxHook::enqueue(c.answer);
        typeCell(grid(), 1, col("FQty"), QStringLiteral("-2"));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("期初数量“-2”是负数，是否继续？"));
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(cell(1, "FQty"), QString::fromLatin1(c.kept));
    }
}

// The matrix as a clerk fills it: a keypad digit on the quantity of a sized
// line opens it; typed cells, Enter to the right, keypad + saves.
// Typed row by row with Tab, the sizes land where the clerk means: Tab past
// a colour's last size goes to the next colour's first, Shift+Tab back.
TEST_F(GridData, TabPastARowsLastSizeGoesToTheNextRow)
{
    const int item = addProduct(QStringLiteral("S2"), QStringLiteral("10"), QStringLiteral("4"), {}, sizeGroup);
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '红', '01'), (?, '黑', '02')"),
                {item, item});
    makeBill(112);
    typeProductNo(1, QStringLiteral("S2"));
    grid()->Select(1, col("FQty"));
    QStringList cells;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        zq::ui::FlexGrid *m = d->matrix();
        auto target = [m]() -> QWidget * { return m->isEditing() ? m->editorWidget() : m; };
        auto tab = [&](Qt::KeyboardModifiers mods = Qt::NoModifier) {
            zqtest::sendKey(target(), QEvent::KeyPress, mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods,
                            QStringLiteral("\t"));
        };
        m->Select(1, 1);
        zqtest::typeKeys(target, QStringLiteral("1"));
        tab();
        tab();
        zqtest::typeKeys(target, QStringLiteral("3"));
        tab();
        zqtest::typeKeys(target, QStringLiteral("2"));
        tab();   // the last colour's last size: it stays
        cells << QStringLiteral("%1,%2").arg(m->Row()).arg(m->Col());
        tab(Qt::ShiftModifier);
        tab(Qt::ShiftModifier);   // from the second colour's first size to the first's last
        cells << QStringLiteral("%1,%2").arg(m->Row()).arg(m->Col());
        if (m->isEditing()) m->FinishEditing();
        for (int r = 1; r <= 2; ++r)
            cells << QStringLiteral("%1 %2 %3").arg(m->TextMatrix(r, 0), m->TextMatrix(r, 1), m->TextMatrix(r, 2));
        d->reject();
    });
    zqtest::sendKey(grid(), QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"));
    EXPECT_EQ(cells, (QStringList{QStringLiteral("2,2"), QStringLiteral("1,2"), QStringLiteral("黑 1 "),
                                  QStringLiteral("红 3 2")}));
}

TEST_F(GridData, ColourBySizeMatrixSavesExactQuantities)
{
    const int item = addProduct(QStringLiteral("S1"), QStringLiteral("10"), QStringLiteral("4"), {}, sizeGroup);
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '红', '01'), (?, '黑', '02')"),
                {item, item});
    const int store = addStore(QStringLiteral("总仓"));
    addBill(10, 112, store, item, {{"黑", size31, 3}, {"红", size31, 2}, {"红", size32, 2}});
    zq::billgrid::SetActionWhenShortStock(1);
    makeBill(114);
    bill->setStockName(QStringLiteral("总仓"));
    typeProductNo(1, QStringLiteral("S1"));
    grid()->Select(1, col("FQty"));
    auto typeCell = [](zq::billgrid::frmItemDetail_SelColor *d, int row, int c, const QString &text) {
        d->matrix()->Select(row, c);
        if (!d->matrix()->isEditing()) d->matrix()->EditCell();
        d->matrix()->setEditText(QString());
        zqtest::typeIntoGrid(d->matrix(), text);
        zqtest::sendKey(d->matrix()->editorWidget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    };
    QStringList seen;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        zq::ui::FlexGrid *m = d->matrix();
        seen << m->TextMatrix(1, 0) << m->TextMatrix(2, 0) << m->TextMatrix(0, 1) << m->TextMatrix(0, 3)
             << d->stockGrid()->TextMatrix(1, 1);
        typeCell(d, 1, 1, QStringLiteral("5"));   // more than the 3 in stock on a return
        typeCell(d, 2, 1, QStringLiteral("2"));
        seen << m->TextMatrix(1, 1) << QString::number(m->Col());
        typeCell(d, 2, 2, QStringLiteral("2"));
        seen << m->TextMatrix(2, 3) << m->TextMatrix(3, 3);
        zqtest::sendKey(m, QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    });
    zqtest::sendKey(grid(), QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("黑"), QStringLiteral("红"), QStringLiteral("31"),
                                 QStringLiteral("合计"), QStringLiteral("3"), QStringLiteral("3"),
                                 QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("7")}));
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
              QStringLiteral("货号：品S1，颜色：黑，尺码：31，库存只剩下“3”，不足出库！"));
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("7"));   // 3 + 2 + 2
    EXPECT_EQ(cell(1, "FAmount"), QStringLiteral("28.00"));
    EXPECT_EQ(grid()->Col(), col("FPrice"));
    auto detail = bill->GetBillDetail();
    ASSERT_EQ(detail->RecordCount(), 3);
    QStringList rows;
    for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(detail->value("FColor").toString(), detail->value("FColorEntryID").toString(),
                         detail->value("FSizeID").toInt() == size31 ? QStringLiteral("31") : QStringLiteral("32"),
                         zq::Currency::fromVariant(detail->value("Fqty")).toString(), detail->value("FDel").toString());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("黑 1 31 3 0"), QStringLiteral("红 2 31 2 0"),
                                 QStringLiteral("红 2 32 2 0")}));

    // Saved again: the first set stays, marked deleted; a cancel changes nothing.
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        typeCell(d, 1, 1, QString());
        d->SaveDetail();
    });
    bill->ShowColorSizeDialog();
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("4"));
    EXPECT_EQ(detail->RecordCount(), 5);
    detail->MoveFirst();
    EXPECT_EQ(detail->value("FDel").toInt(), 1);
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        typeCell(d, 1, 1, QStringLiteral("9"));
        d->reject();
    });
    bill->ShowColorSizeDialog();
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("4"));
    EXPECT_EQ(detail->RecordCount(), 5);
}

// AllowEditColor on: colours are typed into the matrix, not taken from the
// product's list; adding a colour needs right B41.
TEST_F(GridData, FreeColourEntryTypesItsColours)
{
    const int item = addProduct(QStringLiteral("S1"), QStringLiteral("10"), {}, {}, sizeGroup);
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, '红', '01')"), {item});
    setProfile("AllowEditColor", "1");
    makeBill(112, Clerk);
    typeProductNo(1, QStringLiteral("S1"));
    grid()->Select(1, col("FQty"));
    QStringList seen;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        zq::ui::FlexGrid *m = d->matrix();
        seen << d->objectName() << QString::number(m->Rows()) << m->TextMatrix(1, 0);
        d->AddColor();   // the clerk may not add colours
        m->Select(1, 0);
        if (!m->isEditing()) m->EditCell();
        zqtest::typeIntoGrid(m, QStringLiteral("蓝 "));
        zqtest::sendKey(m->editorWidget(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        m->setTextMatrix(1, 2, QStringLiteral("4"));
        d->SaveDetail();
    });
    zqtest::sendKey(grid(), QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("frmItemDetail"), QStringLiteral("3"), QString()}));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("没有“增加商品档案”的权限！"));
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("4"));
    auto detail = bill->GetBillDetail();
    ASSERT_EQ(detail->RecordCount(), 1);
    detail->MoveFirst();
    EXPECT_EQ(detail->value("FColor").toString(), QStringLiteral("蓝"));
    EXPECT_EQ(detail->value("FSizeID").toInt(), size32);
    EXPECT_EQ(zqtest::scalar(*cn, QStringLiteral("select count(*) from t_Color where FItemID = ?"), {item}).toInt(), 1);
}

// The colour archive's picker as 添加色号 opens it: it hands back the
// colour it was set to.
class ColourPicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(QString ItemName READ ItemName)
    Q_PROPERTY(int ItemID READ ItemID)
public:
    static inline QString name;
    static inline int id = 0;
    Q_INVOKABLE void ShowItem(int, const QString &, bool, int) {}
    bool Isok() const { return id != 0; }
    QString ItemName() const { return name; }
    int ItemID() const { return id; }
};

// 添加色号 in a bill's colour window gives a product without sizes a colour
// in the same save as its stock: the first colour takes the stock held in
// no colour (and the matrix's row without one), so the next sale in no
// colour meets it there, one cell; a colour beside stock held in none next
// to colours already given is refused naming that stock, nothing added.
TEST_F(GridData, AColourAddedInABillTakesTheStockHeldInNone)
{
    const int store = addStore(QStringLiteral("总仓"));
    const int white = zqtest::scalar(*cn, QStringLiteral("select zq_NewItemID()")).toInt();
    cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                               "values (?, 21, '01', '白', 0, 1)"),
                {white});
    cn->Execute(QStringLiteral("insert into t_colorlist (FItemID, FNumber, FName) values (?, '01', '白')"), {white});
    zq::com::Registry::instance().add(QStringLiteral("ZqItem_Ikpo.ViewItem"), [] { return new ColourPicker; });
    ColourPicker::name = QStringLiteral("白");
    ColourPicker::id = white;
    const auto cells = [&](int item) {
        return zqtest::column(*cn, QStringLiteral("select coalesce(FColor, '') || ' ' || trim_scale(sum(FQty)) "
                                                  "from zq_StockAt(current_date, null, ?) group by FColor order by 1"),
                              {item});
    };
    struct Case {
        const char *productNo;
        QStringList colours;    // the product's before
        QStringList matrix;     // the window's colour rows after 添加色号
        QStringList stockRow;   // the stock grid's first row after it
        QStringList cells;      // the books after it
        const char *refusal;    // part of the message, empty when none
    };
    const Case cases[] = {
        {"P1", {}, {"白"}, {"白", "5"}, {"白 5"}, ""},
        {"P2", {"红", "蓝"}, {"红", "蓝"}, {"", "5"}, {" 5"}, "总仓：无颜色 5"},
    };
    int billId = 30, first = 0;
    for (const Case &c : cases) {
        const int item = addProduct(QLatin1String(c.productNo), QStringLiteral("10"));
        if (!first) first = item;
        for (const QString &colour : c.colours)
            cn->Execute(QStringLiteral("insert into t_Color (FItemID, FColor) values (?, ?)"), {item, colour});
        addBill(++billId, 112, store, item, {{"", 0, 5}});
        ASSERT_EQ(cells(item), QStringList{QStringLiteral(" 5")});
        makeBill(112);
        bill->setStockName(QStringLiteral("总仓"));
        typeProductNo(1, QLatin1String(c.productNo));
        grid()->Select(1, col("FQty"));
        QStringList matrix, stockRow;
        zq::ui::MsgBoxHook::clear();
        zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
            d->AddColor();
            zq::ui::FlexGrid *m = d->matrix();
            for (int r = 1; r < m->Rows() - 1; ++r) matrix << m->TextMatrix(r, 0);
            stockRow << d->stockGrid()->TextMatrix(1, 0) << d->stockGrid()->TextMatrix(1, 1);
            typeCell(m, 1, 1, QStringLiteral("1"));
            d->SaveDetail();
        });
        bill->ShowColorSizeDialog();
        EXPECT_EQ(matrix, c.matrix) << c.productNo;
        EXPECT_EQ(stockRow, c.stockRow) << c.productNo;
        EXPECT_EQ(cells(item), c.cells) << c.productNo;
        if (*c.refusal) {
            EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.contains(QString::fromUtf8(c.refusal)))
                << zq::ui::MsgBoxHook::last().prompt.toStdString();
        } else {
            EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        }
        QStringList colours = c.colours;
        if (!*c.refusal) colours << QStringLiteral("白");
        EXPECT_EQ(zqtest::column(*cn, QStringLiteral("select FColor from t_Color where FItemID = ? order by FColor"),
                                 {item}),
                  colours)
            << c.productNo;
        auto detail = bill->GetBillDetail();
        ASSERT_EQ(detail->RecordCount(), 1);
        detail->MoveFirst();
        EXPECT_EQ(detail->value("FColor").toString(), c.matrix.first()) << c.productNo;
    }
    // The till's sale of P1 in no colour meets the stock in its one cell.
    addBill(++billId, 99, store, first, {{"", 0, 1}});
    EXPECT_EQ(cells(first), QStringList{QStringLiteral("白 4")});
    zq::garment::registerGarmentComponents();
}

}  // namespace

}  // namespace billgridtest

#include "balance_test.moc"
