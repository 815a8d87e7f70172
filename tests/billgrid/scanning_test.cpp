// The scanning window as the stock grid opens it: equal scans counted on one
// row, the running total, edited quantities summed exactly, one item row per
// product with one line key over its colour and size rows, scans without a
// size, and leaving with or without rows.

#include "billgrid/frmInputBarcode.h"
#include "billgrid/frmItemDetail_SelColor.h"
#include "billgrid_fixture.h"
#include "keyboard.h"
#include "modal.h"
#include "ui/typededits.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cstring>

namespace billgridtest {

namespace {

// A100 sized with 红 (01) and 黑 (02); B200 without sizes; 8-character codes
// cut style 1-4, colour 5-6, size 7-8, 6-character ones style and colour.
class Scanning : public BillGridTest {
protected:
    void SetUp() override
    {
        BillGridTest::SetUp();
        item = addProduct(QStringLiteral("A100"), QStringLiteral("100"), 40, {}, sizeGroup);
        plain = addProduct(QStringLiteral("B200"), QStringLiteral("20"), 8);
        cn->Execute(QStringLiteral("update t_Size set FSplitBarCode = FName where FParentID = ?"), {sizeGroup});
        cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红'), (?, '02', '黑')"),
                    {item, item});
        cn->Execute(QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, FColorFrom, "
                                   "FColorLen, FSizeFrom, FSizeLen, FSumLen) values (1, 1, 4, 5, 2, 7, 2, 8), "
                                   "(2, 1, 4, 5, 2, 0, 0, 6)"));
        makeBill(112);
    }
    static void scan(zq::billgrid::frmInputBarcode *d, const char *code)
    {
        auto *box = d->findChild<QLineEdit *>(QStringLiteral("txtBarCode"));
        box->setText(QLatin1String(code));
        zqtest::sendKey(box, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }

    int item = 0, plain = 0;
};

TEST_F(Scanning, CountsEqualScansAndHandsEachProductBackOnceUnderOneKey)
{
    QStringList seen;
    zqtest::whenModal<zq::billgrid::frmInputBarcode>([&](zq::billgrid::frmInputBarcode *d) {
        zq::ui::FlexGrid *list = d->list();
        auto *total = d->findChild<QLabel *>(QStringLiteral("lblQty"));
        d->cmdSave_Click();   // nothing scanned: refused, the window stays
        for (const char *code : {"A1000131", "B20001", "A1000131", "A1000232", "B20001", "A1000131"}) scan(d, code);
        seen << QString::number(list->Rows() - 1) << list->TextMatrix(1, list->ColIndex(QStringLiteral("FQty")))
             << total->text();
        // Only the quantity is typed into, in whole pieces.
        list->Select(1, list->ColIndex(QStringLiteral("FName")));
        list->EditCell();
        seen << QString::number(list->isEditing());
        typeCell(list, 3, list->ColIndex(QStringLiteral("FQty")), QStringLiteral("2"));
        typeCell(list, 1, list->ColIndex(QStringLiteral("FQty")), QStringLiteral("1.5"));
        seen << list->TextMatrix(1, list->ColIndex(QStringLiteral("FQty")));
        typeCell(list, 1, list->ColIndex(QStringLiteral("FQty")), QStringLiteral("1"));
        seen << total->text();
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);   // leave? no: the rows stay
        d->cmdExit_Click();
        seen << QString::number(d->isVisible());
        d->cmdSave_Click();
    });
    bill->ReadBarCode();
    // Rows: A100 红/31, B200 (no size: a row per scan), A100 黑/32, B200.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("总数量：6"),
                                 QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("总数量：5"),
                                 QStringLiteral("1")}));
    QStringList told;
    for (const auto &m : zq::ui::MsgBoxHook::messages()) told << m.prompt;
    EXPECT_EQ(told, (QStringList{QStringLiteral("没有保存数据！"), QStringLiteral("第1行的数量“1.5”不是整数：数量以件计！"),
                                 QStringLiteral("数据还没有保存，是否现在退出？")}));

    EXPECT_EQ(cell(1, "FItemID"), QString::number(item));
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("3"));   // 1 + 2
    EXPECT_EQ(cell(1, "FAmount"), QStringLiteral("120.00"));
    EXPECT_EQ(cell(2, "FItemID"), QString::number(plain));
    EXPECT_EQ(cell(2, "FQty"), QStringLiteral("2"));
    EXPECT_TRUE(cell(3, "FItemID").isEmpty());
    // Item id, a fraction, ".", date and time.
    const QRegularExpression keyForm(QLatin1Char('^') + QString::number(item)
                                     + QStringLiteral("0\\.\\d{8}\\.\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(keyForm.match(cell(1, "FRowKey")).hasMatch()) << cell(1, "FRowKey").toStdString();
    EXPECT_NE(cell(1, "FRowKey"), cell(2, "FRowKey"));
    auto detail = bill->GetBillDetail();
    QStringList rows;
    for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext()) {
        EXPECT_EQ(detail->value("FRowKey").toString(), cell(1, "FRowKey"));
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(detail->value("FColor").toString(), detail->value("FColorEntryID").toString(),
                         detail->value("FSizeID").toInt() == size31 ? QStringLiteral("31") : QStringLiteral("32"),
                         zq::Currency::fromVariant(detail->value("Fqty")).toString());
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("红 1 31 1"), QStringLiteral("黑 1 32 2")}));
}

// The cursor stands in a sized line's 数量 after its code, where no editor
// opens: a second scan typed there is the scanned code's own line, in the
// colour and size the scanning window gives it (a composed code, a barcode
// table row, a product's own barcode), and a code of nothing is refused
// naming the line and the cell; the first line keeps what it had.
TEST_F(Scanning, AScanTypedIntoASizedLinesQuantityIsItsOwnLine)
{
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, '8811003', '黑', ?)"),
                {item, size31});
    cn->Execute(QStringLiteral("update t_icitem set FBarCode_Ikpo = '6901234567892' where FItemID = ?"), {plain});
    const struct {
        const char *code;
        int product;   // of the new line; 0: none, refused
        const char *cells;
        const char *refusal;
    } cases[] = {
        {"A1000232", item, "黑 32 1", nullptr},
        {"8811003", item, "黑 31 1", nullptr},
        {"6901234567892", plain, "", nullptr},
        {"6920000000017", 0, "", "第1行的数量“6920000000017”超出允许的范围（小于100000）！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        makeBill(112);
        typeProductNo(1, QStringLiteral("A100"));
        grid()->Select(1, col("FQty"));
        zq::ui::MsgBoxHook::clear();
        zqtest::typeIntoGrid(grid(), QLatin1String(c.code));
        zqtest::sendKey(grid(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(cell(1, "FItemID"), QString::number(item));
        EXPECT_EQ(cell(1, "FQty"), QString());
        QStringList cells;
        auto detail = bill->GetBillDetail();
        for (detail->MoveFirst(); detail->RecordCount() > 0 && !detail->Eof(); detail->MoveNext()) {
            EXPECT_EQ(detail->value("FRowKey").toString(), cell(2, "FRowKey"));
            cells << QStringLiteral("%1 %2 %3")
                         .arg(detail->value("FColor").toString(),
                              detail->value("FSizeID").toInt() == size31 ? QStringLiteral("31") : QStringLiteral("32"),
                              zq::Currency::fromVariant(detail->value("Fqty")).toString());
        }
        EXPECT_EQ(cells.join(QLatin1Char(',')), QString::fromUtf8(c.cells));
        if (c.product) {
            EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
            EXPECT_EQ(cell(2, "FItemID"), QString::number(c.product));
        } else {
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
            EXPECT_EQ(cell(2, "FItemID"), QString());
        }
    }
}

// Keys typed on a sized line's 数量 and a press (a tool, 保存) before their
// Enter: the press takes them as Enter would and stops there; a quantity
// opens the colour by size dialog, a scan is its own line, and nothing is
// dropped unseen.
TEST_F(Scanning, APressTakesWhatWasTypedOnASizedQuantityFirst)
{
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, '8811003', '黑', ?)"),
                {item, size31});
    const struct {
        const char *typed;
        bool dialog;
        const char *newLine;   // the item of line 2
    } cases[] = {{"2", true, ""}, {"8811003", false, "item"}, {"", false, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        makeBill(112);
        typeProductNo(1, QStringLiteral("A100"));
        grid()->Select(1, col("FQty"));
        zq::ui::MsgBoxHook::clear();
        zqtest::typeIntoGrid(grid(), QLatin1String(c.typed));
        int dialogs = 0;
        zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
            ++dialogs;
            d->reject();
        });
        EXPECT_EQ(zq::ui::takeTypedEdits(grid()), !*c.typed);
        EXPECT_EQ(dialogs, c.dialog ? 1 : 0);
        EXPECT_EQ(cell(2, "FItemID"), *c.newLine ? QString::number(item) : QString());
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        zqtest::dropPendingModals();
        // Taken once: a second press goes on.
        EXPECT_TRUE(zq::ui::takeTypedEdits(grid()));
    }
}

// A product without sizes of several colours (C300: 红 01, 蓝 02) is
// counted by colour in the scanning window: equal scans on one row, each
// colour a size-0 row of the line's split; its own barcode, which names no
// colour, is refused as a sized product's code without size is.
TEST_F(Scanning, AProductOfSeveralColoursIsScannedByColour)
{
    const int scarf = addProduct(QStringLiteral("C300"), QStringLiteral("20"), 10);
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '01', '红'), (?, '02', '蓝')"),
                {scarf, scarf});
    cn->Execute(QStringLiteral("update t_icitem set FBarCode_Ikpo = '6900000000003' where FItemID = ?"), {scarf});
    QStringList rows;
    zqtest::whenModal<zq::billgrid::frmInputBarcode>([&](zq::billgrid::frmInputBarcode *d) {
        for (const char *code : {"C30001", "C30002", "C30001", "6900000000003"}) scan(d, code);
        rows << QString::number(d->list()->Rows() - 1);
        d->cmdSave_Click();
    });
    bill->ReadBarCode();
    EXPECT_EQ(rows, QStringList{QStringLiteral("2")});
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
              QStringLiteral("货号“C300”有多种颜色，但是扫入的条码不包含颜色信息，被取消！"));
    EXPECT_EQ(cell(1, "FItemID"), QString::number(scarf));
    EXPECT_EQ(cell(1, "FQty"), QStringLiteral("3"));
    QStringList cells;
    auto detail = bill->GetBillDetail();
    for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext()) {
        EXPECT_EQ(detail->value("FRowKey").toString(), cell(1, "FRowKey"));
        cells << QStringLiteral("%1 %2 %3")
                     .arg(detail->value("FColor").toString(), detail->value("FSizeID").toString(),
                          zq::Currency::fromVariant(detail->value("Fqty")).toString());
    }
    EXPECT_EQ(cells, (QStringList{QStringLiteral("红 0 2"), QStringLiteral("蓝 0 1")}));
    EXPECT_EQ(bill->BillData()->RecordCount(), 1);   // its colours chosen: no refusal
}

TEST_F(Scanning, LeavingWithoutRowsAsksNothingAndHandsNothingBack)
{
    zqtest::whenModal<zq::billgrid::frmInputBarcode>([](zq::billgrid::frmInputBarcode *d) {
        scan(d, "nothing");   // not found: the code stays in the box
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("txtBarCode"))->text(), QStringLiteral("nothing"));
        d->reject();
    });
    bill->ReadBarCode();
    ASSERT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("找不到条码！"));
    EXPECT_TRUE(cell(1, "FItemID").isEmpty());
    EXPECT_EQ(bill->GetBillDetail()->RecordCount(), 0);
}

}  // namespace

}  // namespace billgridtest

namespace billgridtest {
namespace {

// Keys kept on a cell that opens no editor never vanish as the cursor
// leaves it: Right, Tab, Down or a click elsewhere takes them as their Enter
// would and the cursor stays (a code is its own line, anything else refused
// naming the line and cell), except a sized line's quantity, whose Enter
// opens the colour by size dialog: it stays kept and named, no dialog
// opens. Scrolling leaves nothing; the keys' label follows their cell.
enum class Leave { Right, Tab, Down, Click, Scroll };

TEST_F(Scanning, KeysKeptOnACellAreTakenAsTheCursorLeavesIt)
{
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (?, '8811003', '黑', ?)"),
                {item, size31});
    const struct {
        const char *cell, *typed;
        const char *refusal;   // shown as the cursor would leave; "" none
        bool kept;             // still shown over the cell afterwards
        const char *newLine;   // the product of line 2: "item", "plain" or ""
    } cells[] = {
        {"FQty", "12", "第1行的数量“12”还没有分到颜色尺码：按回车键分配，或按Esc键放弃！", true, ""},
        {"FQty", "8811003", "", false, "item"},
        {"FQty", "1.5", "第1行的数量“1.5”不是整数：数量以件计！", false, ""},
        {"FProductNo", "B200", "", false, "plain"},
        {"FProductNo", "xyz", "第1行的商品货号“xyz”未被接受：这一格不能输入！", false, ""},
    };
    const struct {
        const char *name;
        Leave way;
    } ways[] = {{"right", Leave::Right}, {"tab", Leave::Tab}, {"down", Leave::Down},
                {"click", Leave::Click}, {"scroll", Leave::Scroll}};
    for (const auto &c : cells)
        for (const auto &w : ways) {
            SCOPED_TRACE(std::string(c.cell) + " " + c.typed + " " + w.name);
            makeBill(112);
            host->resize(420, 300);
            QApplication::processEvents();
            typeProductNo(1, QStringLiteral("A100"));
            ASSERT_EQ(cell(1, "FItemID"), QString::number(item));
            const int at = col(c.cell);
            grid()->Select(1, at);
            grid()->ShowCell(1, at);
            zqtest::typeIntoGrid(grid(), QLatin1String(c.typed));
            auto *shown = bill->findChild<QLabel *>(QStringLiteral("typedKeys"));
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(shown->isVisible());
            int dialogs = 0;
            zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
                ++dialogs;
                d->reject();
            });
            zq::ui::MsgBoxHook::clear();
            switch (w.way) {
            case Leave::Right: pressKey(Qt::Key_Right); break;
            case Leave::Tab: pressKey(Qt::Key_Tab); break;
            case Leave::Down: pressKey(Qt::Key_Down); break;
            case Leave::Click:
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(1, col("FPrice")).center());
                break;
            case Leave::Scroll: {
                QScrollBar *bar = grid()->horizontalScrollBar();
                const int before = bar->value();
                QWheelEvent wheel(QPointF(10, 40), grid()->viewport()->mapToGlobal(QPointF(10, 40)), {}, QPoint(-120, 0),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(grid()->viewport(), &wheel);
                ASSERT_NE(bar->value(), before) << "the grid did not scroll";
                const QRect rect = grid()->cellRectPx(1, at);
                EXPECT_EQ(shown->isVisible(), !rect.isEmpty());
                if (!rect.isEmpty()) EXPECT_EQ(shown->geometry(), rect);
                EXPECT_EQ(shown->text(), QLatin1String(c.typed));
                EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
                EXPECT_TRUE(cell(2, "FItemID").isEmpty());
                // Scrolled back, the keys are where they were, still taken by Enter.
                bar->setValue(before);
                EXPECT_TRUE(shown->isVisible());
                EXPECT_EQ(shown->geometry(), grid()->cellRectPx(1, at));
                zqtest::dropPendingModals();
                continue;
            }
            }
            QApplication::processEvents();
            EXPECT_EQ(dialogs, 0);
            if (*c.refusal)
                EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
            else
                EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
            const QString second = !std::strcmp(c.newLine, "item")    ? QString::number(item)
                                   : !std::strcmp(c.newLine, "plain") ? QString::number(plain)
                                                                      : QString();
            EXPECT_EQ(cell(2, "FItemID"), second);
            EXPECT_EQ(shown->isVisible(), c.kept);
            if (!*c.newLine) {
                EXPECT_EQ(grid()->Row(), 1);
                EXPECT_EQ(grid()->Col(), at);
            }
            if (c.kept) {
                EXPECT_EQ(shown->text(), QLatin1String(c.typed));
                // Their Enter then opens the dialog, as it always did.
                pressKey(Qt::Key_Return);
                QApplication::processEvents();
                EXPECT_EQ(dialogs, 1);
                EXPECT_FALSE(shown->isVisible());
            }
            zqtest::dropPendingModals();
        }
}

// The line menu's 删除行 and 插入行 take kept keys first, as any press does,
// and stop when they did something: the line the keys were typed on stays.
TEST_F(Scanning, TheLineMenuTakesKeptKeysFirst)
{
    auto action = [this](const char *text) {
        for (QAction *a : bill->findChildren<QAction *>())
            if (a->text() == QString::fromUtf8(text)) return a;
        return static_cast<QAction *>(nullptr);
    };
    for (const char *command : {"删除行", "插入行"}) {
        SCOPED_TRACE(command);
        makeBill(112);
        typeProductNo(1, QStringLiteral("A100"));
        grid()->Select(1, col("FProductNo"));
        zqtest::typeIntoGrid(grid(), QStringLiteral("xyz"));
        zq::ui::MsgBoxHook::clear();
        QAction *a = action(command);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("第1行的商品货号“xyz”未被接受：这一格不能输入！"));
        EXPECT_EQ(cell(1, "FItemID"), QString::number(item));
        EXPECT_FALSE(bill->findChild<QLabel *>(QStringLiteral("typedKeys"))->isVisible());
        // Nothing kept, the command acts.
        a->trigger();
        EXPECT_NE(cell(1, "FItemID"), QString::number(item));
    }
}

// The colour by size dialog keeps no keys of its own: a figure typed into a
// size is committed as the cursor leaves it, by Right, Tab, Down or a click.
TEST_F(Scanning, AFigureTypedIntoTheColourBySizeDialogStaysAsTheCursorLeaves)
{
    typeProductNo(1, QStringLiteral("A100"));
    grid()->Select(1, col("FQty"));
    QStringList kept;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        zq::ui::FlexGrid *m = d->matrix();
        const struct {
            const char *typed;
            Leave way;
        } ways[] = {{"2", Leave::Right}, {"3", Leave::Tab}, {"4", Leave::Down}, {"5", Leave::Click}};
        for (const auto &w : ways) {
            m->Select(1, 1);
            zqtest::typeIntoGrid(m, QLatin1String(w.typed));
            if (w.way == Leave::Click)
                QTest::mouseClick(m->viewport(), Qt::LeftButton, {}, m->cellRectPx(2, 2).center());
            else
                pressKey(w.way == Leave::Right ? Qt::Key_Right : w.way == Leave::Tab ? Qt::Key_Tab : Qt::Key_Down,
                         Qt::NoModifier, m);
            kept << m->TextMatrix(1, 1) + (m->isEditing() || (m->Row() == 1 && m->Col() == 1) ? "?" : "");
        }
        d->reject();
    });
    zq::ui::MsgBoxHook::clear();
    zqtest::sendKey(grid(), QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"));
    EXPECT_EQ(kept, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
}

}  // namespace
}  // namespace billgridtest
