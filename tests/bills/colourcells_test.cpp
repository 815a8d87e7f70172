// A product without sizes of several colours (scarves, 210: 红 and 蓝) is
// stocked by colour: every stock bill window and the purchase order book
// its line in the colours the clerk chose in the colour by size window, a
// colour barcode gives its colour, and a line whose pieces have no colour
// is refused at the save.

#include "billgrid/frmItemDetail_SelColor.h"
#include "bills/frmOrderBill.h"
#include "bills/frmOtherBill.h"
#include "bills/frmPurRkd.h"
#include "entry_fixture.h"
#include "modal.h"

#include <QAction>

namespace {

using namespace zq::bills;
using billstest::EntrySuite;

class ColourCells : public EntrySuite {
protected:
    static void SetUpTestSuite()
    {
        EntrySuite::SetUpTestSuite();
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (210, 4, '01.210', '围巾')");
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID, FRetailPrice_1, FPurPrice) "
             "values (210, '01.210', '围巾', 'B210', '条', 0, 20, 10)");
        exec("insert into t_Color (FItemID, FNumber, FColor) values (210, '01', '红'), (210, '02', '蓝')");
        exec("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (210, '2100001', '红', 0), "
             "(210, '2100002', '蓝', 0)");
        // A store of the chain as the head office's customer.
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (31, 1, 'C31', '门店二店')");
        exec("insert into t_Organization (FItemID, FNumber, FName) values (31, 'C31', '门店二店')");
    }

    static void press(zq::ui::FlexGrid *g, int key)
    {
        QWidget *to = g->isEditing() ? g->editorWidget() : g;
        zqtest::sendKey(to, QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    }
    static void type(zq::ui::FlexGrid *g, int row, int c, const QString &text)
    {
        g->Select(row, c);
        g->setFocus();
        zqtest::typeIntoGrid(g, text);
        press(g, Qt::Key_Return);
    }
    // The stored colour and size rows, "item|colour|size|qty" (an order's
    // in its own table).
    static QString stored(int id, int kind = 0)
    {
        const QByteArray sql = QStringLiteral("select string_agg(FItemID || '|' || FColor || '|' || FSizeID || '|' || "
                                              "FQty::int, ' ' order by FItemID, FColor) from %1 where FInterID = ?")
                                   .arg(kind == 11 ? QStringLiteral("ICOrderEntry_1") : QStringLiteral("ICStockBillEntry_1"))
                                   .toUtf8();
        return scalar(sql.constData(), {id}).toString();
    }
};

struct WindowCase {
    const char *name;
    int kind;
};

class EveryStockBill : public ColourCells, public ::testing::WithParamInterface<WindowCase> {
protected:
    BillEntry *open()
    {
        const int kind = GetParam().kind;
        BillEntry *w = nullptr;
        if (kind == 11) {
            auto *p = openedBy<frmOrderBill>([] { RunBill().DoPurOrder(); });
            p->txtOrga->setText(QStringLiteral("供应商九"));
            w = p;
        } else if (kind == 112 || kind == 114) {
            auto *p = openedBy<frmPurRkd>([kind] { kind == 112 ? RunBill().DoJhd() : RunBill().DoThd(); });
            p->txtStock->setText(QStringLiteral("总仓"));
            p->txtOrga->setText(QStringLiteral("供应商九"));
            w = p;
        } else {
            auto *o = openedBy<frmOtherBill>([kind] { RunBill().DoOtherBill(kind); });
            o->txtStock->setText(QStringLiteral("门店"));
            o->txtCause->setText(kind == 31 || kind == 22 || kind == 24 ? QStringLiteral("总仓") : QStringLiteral("盘盈入库"));
            if (kind == 22 || kind == 24) o->txtOrga->setText(QStringLiteral("门店二店"));
            w = o;
        }
        w->txtDate->setDate(QDate(2011, 9, 20));
        return w;
    }
};

// The style number typed, Enter on 数量 opens the colour by size window
// with the product's colours and one column of pieces; what is typed there
// is the line, stored in those colours, and loaded again the same.
TEST_P(EveryStockBill, BooksTheLineInTheColoursChosen)
{
    BillEntry *w = open();
    zq::ui::FlexGrid *g = w->Bill->flex();
    type(g, 1, col(w, "FProductNo"), QStringLiteral("B210"));
    ASSERT_EQ(cell(w, 1, "FItemID"), QStringLiteral("210"));
    QStringList shown;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        zq::ui::FlexGrid *m = d->matrix();
        for (int r = 0; r < m->Rows(); ++r) shown << m->TextMatrix(r, 0) + QLatin1Char('/') + m->TextMatrix(0, 1);
        type(m, 1, 1, QStringLiteral("3"));
        type(m, 2, 1, QStringLiteral("2"));
        d->findChild<QAction *>(QStringLiteral("save"))->trigger();
    });
    g->Select(1, col(w, "FQty"));
    press(g, Qt::Key_Return);
    EXPECT_EQ(shown, (QStringList{"色号/尺码/数量", "红/数量", "蓝/数量", "合计/数量"}));
    EXPECT_EQ(cell(w, 1, "FQty"), QStringLiteral("5"));
    click(w, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    const int kind = GetParam().kind;
    EXPECT_EQ(stored(w->InterID(), kind), QStringLiteral("210|红|0|3 210|蓝|0|2"));

    // Loaded again and saved over, the line keeps its colours.
    BillEntry *again = kind == 11    ? static_cast<BillEntry *>(show<frmOrderBill>(w->InterID()))
                       : kind == 112 || kind == 114 ? static_cast<BillEntry *>(show<frmPurRkd>(kind, w->InterID()))
                                     : show<frmOtherBill>(kind, w->InterID());
    again->txtRemark->setText(QStringLiteral("改"));
    zq::ui::MsgBoxHook::clear();
    click(again, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_EQ(stored(w->InterID(), kind), QStringLiteral("210|红|0|3 210|蓝|0|2"));
}

// A colour barcode scanned into 货号, and another into the line's 数量,
// are lines of one piece each in the barcode's colour.
TEST_P(EveryStockBill, AColourBarcodeGivesItsColour)
{
    BillEntry *w = open();
    zq::ui::FlexGrid *g = w->Bill->flex();
    type(g, 1, col(w, "FProductNo"), QStringLiteral("2100001"));
    ASSERT_EQ(cell(w, 1, "FItemID"), QStringLiteral("210"));
    EXPECT_EQ(cell(w, 1, "FQty"), QStringLiteral("1"));
    g->Select(1, col(w, "FQty"));
    zqtest::typeIntoGrid(g, QStringLiteral("2100002"));
    press(g, Qt::Key_Return);
    EXPECT_EQ(cell(w, 2, "FItemID"), QStringLiteral("210"));
    EXPECT_EQ(cell(w, 2, "FQty"), QStringLiteral("1"));
    click(w, "save");
    ASSERT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_EQ(stored(w->InterID(), GetParam().kind), QStringLiteral("210|红|0|1 210|蓝|0|1"));
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryStockBill,
                         ::testing::Values(WindowCase{"purchaseOrder", 11}, WindowCase{"purchaseReceipt", 112},
                                           WindowCase{"purchaseReturn", 114}, WindowCase{"otherReceipt", 115},
                                           WindowCase{"otherIssue", 125}, WindowCase{"transfer", 31},
                                           WindowCase{"dispatch", 22}, WindowCase{"dispatchReturn", 24}),
                         [](const auto &info) { return std::string(info.param.name); });

// A line of such a product whose pieces have no colour (a bill stored so
// before) is refused at the save naming its line and 数量, the cursor
// on it, and nothing is stored.
TEST_F(ColourCells, ALineWithoutItsColoursIsRefusedNamingTheLineAndCell)
{
    exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FCause, FRemark, "
         "FBillerID, FSumQty, FSumAmount) values (501, 115, '2011-09-10', 'QR1', 2, 0, '盘盈入库', '原备注', 1, 6, 60)");
    exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice, "
         "FRetailAmount) values (501, 1, 200, 'k1', 2, 10, 20, 20, 40), (501, 2, 210, 'k2', 4, 10, 40, 20, 80)");
    exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
         "values (501, 200, 'k1', '', 0, 2), (501, 210, 'k2', '', 0, 4)");
    auto *w = show<frmOtherBill>(115, 501);
    w->txtRemark->setText(QStringLiteral("改"));
    click(w, "save");
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "第2行的数量没有选择颜色：货号“B210”有多种颜色，请在数量上按回车，按颜色输入数量！")});
    EXPECT_EQ(w->Bill->flex()->Row(), 2);
    EXPECT_EQ(w->Bill->flex()->Col(), col(w, "FQty"));
    EXPECT_EQ(stored(501), QStringLiteral("200||0|2 210||0|4"));
    EXPECT_EQ(scalar("select FRemark from ICStockBill where FInterID = 501").toString(), QStringLiteral("原备注"));
}

}  // namespace
