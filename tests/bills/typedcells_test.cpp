// Every stock bill window, a line's 数量 typed and the bill saved at once
// with the cell still open, by a click on the tool bar, by the 文件 menu's
// entry and by Ctrl+S: the bill stores what the cell shows, and half a
// piece is refused naming the cell, storing nothing.

#include "bills/frmOrderBill.h"
#include "bills/frmOtherBill.h"
#include "bills/frmPurRkd.h"
#include "entry_fixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

using namespace zq::bills;
using billstest::EntrySuite;

struct BillWindow {
    const char *name;
    std::function<BillEntry *()> open;   // the window from the menu, its header filled
    const char *stored;                  // the table its lines go to
};

struct Opener : EntrySuite {
    using EntrySuite::openedBy;
};

template <class W>
W *headed(const std::function<void()> &open, const std::function<void(W *)> &fill)
{
    W *w = Opener::openedBy<W>(open);
    if (!w) return nullptr;
    w->txtDate->setDate(QDate(2011, 9, 20));
    fill(w);
    return w;
}

BillWindow otherBill(const char *name, int kind, const char *cause)
{
    return {name,
            [kind, cause] {
                return headed<frmOtherBill>([kind] { RunBill().DoOtherBill(kind); }, [cause](frmOtherBill *w) {
                    w->txtStock->setText(QStringLiteral("门店"));
                    w->txtCause->setText(QString::fromUtf8(cause));
                });
            },
            "ICStockBillEntry"};
}

BillWindow purchase(const char *name, int kind)
{
    return {name,
            [kind] {
                return headed<frmPurRkd>([kind] { kind == 112 ? RunBill().DoJhd() : RunBill().DoThd(); },
                                         [](frmPurRkd *w) {
                                             w->txtStock->setText(QStringLiteral("总仓"));
                                             w->txtOrga->setText(QStringLiteral("供应商九"));
                                         });
            },
            "ICStockBillEntry"};
}

const BillWindow BillWindows[] = {
    purchase("PurchaseReceipt", 112),
    purchase("PurchaseReturn", 114),
    otherBill("OtherReceipt", 115, "盘盈入库"),
    otherBill("OtherIssue", 125, "报损单"),
    otherBill("Transfer", 31, "总仓"),
    {"PurchaseOrder",
     [] {
         return headed<frmOrderBill>([] { RunBill().DoPurOrder(); },
                                     [](frmOrderBill *w) { w->txtOrga->setText(QStringLiteral("供应商九")); });
     },
     "ICOrderEntry"},
};

struct Press {
    const char *name;
    std::function<void(BillEntry *)> press;
};

const Press Presses[] = {
    {"ToolBarByMouse",
     [](BillEntry *w) {
         auto *bar = w->findChild<QToolBar *>();
         QTest::mouseClick(bar->widgetForAction(w->actBar->tool(QStringLiteral("save")).action()), Qt::LeftButton);
     }},
    {"FileMenuEntry",
     [](BillEntry *w) {
         // The 保存 of the 文件 menu, as a click on it triggers it.
         QAction *entry = nullptr;
         for (QMenu *menu : w->findChildren<QMenu *>())
             for (QAction *a : menu->actions())
                 if (a->text().startsWith(QStringLiteral("保存"))) entry = a;
         ASSERT_NE(entry, nullptr);
         entry->trigger();
     }},
    {"CtrlS",
     [](BillEntry *w) {
         zq::ui::FlexGrid *g = w->Bill->flex();
         QTest::keyClick(g->isEditing() ? g->editorWidget() : static_cast<QWidget *>(g), Qt::Key_S, Qt::ControlModifier);
     }},
};

struct Case {
    BillWindow window;
    Press press;
};

std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (const BillWindow &w : BillWindows)
        for (const Press &p : Presses) out.push_back({w, p});
    return out;
}

class TypedQuantity : public EntrySuite, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        EntrySuite::SetUp();
        exec("delete from ICOrderEntry_1; delete from ICOrderEntry; delete from ICOrder");
    }
    // A line of socks committed at 3, then `typed` into its 数量 and the
    // press made before the cell is left.
    BillEntry *typeAndPress(const QString &typed)
    {
        BillEntry *w = GetParam().window.open();
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        w->show();
        QApplication::setActiveWindow(w);
        addLine(w, 200, QStringLiteral("3"));
        zq::ui::FlexGrid *g = w->Bill->flex();
        g->Select(1, col(w, "FQty"));
        g->setFocus();
        g->EditCell();
        EXPECT_TRUE(g->isEditing());
        g->setEditText(QString());
        zqtest::typeIntoGrid(g, typed);
        EXPECT_TRUE(g->isEditing());
        zq::ui::MsgBoxHook::clear();
        GetParam().press.press(w);
        return w;
    }
    QString storedQty()
    {
        return scalar(QStringLiteral("select coalesce(string_agg(trim_scale(FQty)::text, ','), '') from %1")
                          .arg(QLatin1String(GetParam().window.stored))
                          .toUtf8()
                          .constData())
            .toString();
    }
};

TEST_P(TypedQuantity, TheBillStoresTheFigureStillBeingTyped)
{
    BillEntry *w = typeAndPress(QStringLiteral("7"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("保存数据成功!")});
    EXPECT_EQ(storedQty(), QStringLiteral("7"));
    EXPECT_EQ(cell(w, 1, "FQty"), QStringLiteral("7"));
    EXPECT_FALSE(w->Bill->flex()->isEditing());
}

TEST_P(TypedQuantity, HalfAPieceIsRefusedNamingTheCellAndNothingIsStored)
{
    BillEntry *w = typeAndPress(QStringLiteral("1.5"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages().first().contains(QStringLiteral("数量“1.5”不是整数：数量以件计！")))
        << messages().first().toStdString();
    EXPECT_TRUE(messages().first().contains(QStringLiteral("第1行"))) << messages().first().toStdString();
    EXPECT_EQ(storedQty(), QString());
    EXPECT_EQ(w->InterID(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, TypedQuantity, ::testing::ValuesIn(allCases()), [](const auto &info) {
    return std::string(info.param.window.name) + "_" + info.param.press.name;
});

}  // namespace

namespace {

// A price refused with Enter keeps the focus on its cell, also where the
// refusal's box takes the activation from the receipt (as under a window
// manager, which gives it back only after the box has gone): the next
// price typed lands in the cell, never in 进货日期.
TEST_F(EntrySuite, ARefusedPriceKeepsTheFocusOnItsCell)
{
    BillEntry *w = purchase("PurchaseReceipt", 112).open();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    addLine(w, 200, QStringLiteral("3"));
    zq::ui::FlexGrid *g = w->Bill->flex();
    g->Select(1, col(w, "FPrice"));
    g->setFocus();
    zqtest::typeIntoGrid(g, QStringLiteral("333.33333"));
    ASSERT_TRUE(g->isEditing());
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    zq::ui::MsgBoxHook::clear();
    QTest::keyClick(g->editorWidget(), Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("单价“333.33333”的小数太多：最多4位小数！")});
    box.close();
    QApplication::setActiveWindow(w);
    EXPECT_EQ(QApplication::focusWidget(), g)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), col(w, "FPrice"));
    w->close();
}

}  // namespace
