// The purchase bill summary by size: receipts and returns by their
// receiving store, orders from the order tables without a store, sizes by
// name in 500-twip columns, a size group without a header row, the
// purchase-price right, and the criteria dialog's kinds.

#include "purfixture_test.h"

#include "purreport/frmRp_JhMxb.h"
#include "purreport/ordercriteria.h"
#include "reportframe/billsummarydialog.h"
#include "reportframe/billsummarywindow.h"
#include "ui/supertextbox.h"
#include "settings/settings.h"

#include <QComboBox>
#include <functional>
#include <QLabel>
#include <QRadioButton>

using namespace zq::purreport;
using namespace zq::purreport::Internal;
using namespace zq::reportframe;
using namespace purfixture;

// Each case logs in a user, opens the window, hands it criteria and fills the grid. The kind, the
// store, the supplier and the user's own limits are thus tested together, through the finished
// rows.
TEST_F(PurReports, BillSummaryByKindStoreAndSupplier)
{
    // The cells run code, name, style, colour, three size columns, retail price, quantity, amount
    // and retail amount. Here 4 S and 6 M make 10, and 10 at 120.00 give 1,200.00; the 200.00 is
    // the purchase amount.
    const QString shirtRed = QStringLiteral("01.02.001|衬衫A|P100|红|4|6||120.00|10|200.00|1,200.00");
    const QString shirtBlue = QStringLiteral("01.02.001|衬衫A|P100|蓝|||2|120.00|2|50.00|240.00");
    // The 1 and 2 are pairs of size 38 and 39: the size columns are shared, so the shoes use the
    // same places as S and M.
    const QString shoes = QStringLiteral("02.001|皮鞋|P300|黑|1|2||300.00|3|300.00|900.00");
    // The socks' group has no header row: no size cell, yet counted.
    const QString socks = QStringLiteral("03.001|袜子|P400|白||||10.00|2|10.00|20.00");
    // A subtotal stands where a style has several rows: red and blue P100 add up to 4, 6 and 2,
    // which is 12 pieces for 250.00. With P100 in one colour there is none. The total row leaves
    // the size columns empty and adds the detail rows alone: 10 + 2 + 3 + 2 = 17.
    const struct {
        const char *what;
        int user, kind;
        const char *stock, *supplier;
        const char *title;
        QStringList body;   // every cell of the rows under the header
    } cases[] = {
        {"receipts of every store", Manager, 112, "", "", "采购入库单汇总表",
         {shirtRed, shirtBlue, "||P100(小计)||4|6|2||12|250.00|1,440.00", shoes, socks,
          "合计||||||||17|560.00|2,360.00"}},
        {"returns", Manager, 114, "", "", "采购退货单汇总表",
         {"01.02.001|衬衫A|P100|红|4|||120.00|4|80.00|480.00", "合计||||||||4|80.00|480.00"}},
        {"orders in force, a store name ignored", Manager, 11, "分店", "", "采购订货单汇总表",
         {"01.02.001|衬衫A|P100|红|3|||120.00|3|54.00|360.00", "合计||||||||3|54.00|360.00"}},
        {"receipts into one store", Manager, 112, "分店", "", "采购入库单汇总表",
         {shirtBlue, shoes, "合计||||||||5|350.00|1,140.00"}},
        {"one supplier's receipts", Manager, 112, "", "供应商A", "采购入库单汇总表",
         {shirtRed, socks, "合计||||||||12|210.00|1,220.00"}},
        {"a bound user: receipts into his store", Bound, 112, "", "", "采购入库单汇总表",
         {shirtBlue, shoes, "合计||||||||5|350.00|1,140.00"}},
        {"a bound user: orders of every store", Bound, 11, "", "", "采购订货单汇总表",
         {"01.02.001|衬衫A|P100|红|3|||120.00|3|54.00|360.00", "合计||||||||3|54.00|360.00"}},
        {"without 702 no amount", NoPrice, 114, "", "", "采购退货单汇总表",
         {"01.02.001|衬衫A|P100|红|4|||120.00|4||480.00", "合计||||||||4||480.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        login(c.user);
        frmRp_BillHzb w(purModule(), purBillSummary());
        BillHzbCriteria criteria;
        criteria.FromDate = March1;
        criteria.ToDate = March31;
        criteria.TranType = c.kind;
        criteria.InStock = QString::fromUtf8(c.stock);
        criteria.Supplier = QString::fromUtf8(c.supplier);
        w.takeCriteria(criteria);
        w.FillData();
        EXPECT_EQ(w.lblTitle->text(), QString::fromUtf8(c.title));
        // Starting at FixedRows skips the header rows, whose number depends on the size groups.
        EXPECT_EQ(allCells(*w.Flex, w.Flex->FixedRows()), c.body);
        // The expected cells already require an empty amount for this user; the column itself must
        // be hidden too, and for nobody else.
        EXPECT_EQ(w.Flex->ColHidden(w.Flex->ColIndex(QStringLiteral("FAmount"))), c.user == NoPrice);
    }
}

TEST_F(PurReports, BillSummaryLaysSizesInTheirGroupsOrderInFixedColumns)
{
    // The stored width differs from 500 on purpose: a window that applied it would fail the width
    // check below.
    zq::settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"), QStringLiteral("SizeColWidth"),
                              QStringLiteral("900"));
    frmRp_BillHzb w(purModule(), purBillSummary());
    BillHzbCriteria criteria;
    criteria.FromDate = March1;
    criteria.ToDate = March31;
    criteria.TranType = 112;
    w.takeCriteria(criteria);
    w.FillData();
    // Letter sizes and shoe sizes bring one header row each, and the socks' group brings none,
    // hence two rows. The other captions are repeated in both, and the shoe row leaves its third
    // size cell empty.
    ASSERT_EQ(w.Flex->FixedRows(), 2);
    EXPECT_EQ(allCells(*w.Flex, 0).mid(0, 2),
              (QStringList{"商品代码|商品名称|货号|颜色|S|M|L|零售价|数量|金额|零售金额",
                           "商品代码|商品名称|货号|颜色|38|39||零售价|数量|金额|零售金额"}));
    // Columns 4 to 6 are the size columns, right after code, name, style and colour.
    for (int c = 4; c < 7; ++c) EXPECT_EQ(w.Flex->ColWidth(c), 500) << c;
    // An empty store or supplier in the criteria means no restriction, and the labels say so in
    // words.
    EXPECT_EQ(w.lblInStock->text(), QStringLiteral("仓库：(全部)"));
    EXPECT_EQ(w.lblSupplier->text(), QStringLiteral("供应商：(全部)"));
    zq::settings::DeleteSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"), QStringLiteral("SizeColWidth"));
}

TEST_F(PurReports, BillSummaryCriteriaRememberTheKindAndHideTheStoreForOrders)
{
    const QString app = QStringLiteral("PurReport"), section = QStringLiteral("DefaultValue"),
                  key = QStringLiteral("frmRp_BillHzb_1.TranType");
    // A kind left over in the settings would move the starting choice, and the first dialog must
    // begin at button 0.
    zq::settings::DeleteSetting(app, section, key);
    {
        frmRp_BillHzb_1 d(purModule(), purBillSummary());
        EXPECT_TRUE(d.optTranType[0]->isChecked());
        EXPECT_FALSE(d.txtInStock->isHidden());
        ASSERT_NE(d.txtSupplier, nullptr);
        EXPECT_EQ(d.txtSupplier->count(), 3);
        // A store chosen before switching to orders is not passed on.
        d.txtInStock->setCurrentText(QStringLiteral("分店"));
        d.txtSupplier->setCurrentText(QStringLiteral("供应商A"));
        d.optTranType[2]->setChecked(true);
        // Qt's setChecked does not emit clicked, so the handler is called by hand with the same
        // index; the store box is expected hidden after it.
        d.optTranType_Click(2);
        EXPECT_TRUE(d.txtInStock->isHidden());
        d.cmdOK_Click();
        ASSERT_TRUE(d.IsOk());
        EXPECT_EQ(d.criteria().TranType, 11);
        EXPECT_EQ(d.criteria().TranTypeCaption, QStringLiteral("采购订货单"));
        EXPECT_EQ(d.criteria().InStock, QString());
        EXPECT_EQ(d.criteria().Supplier, QStringLiteral("供应商A"));
    }
    // What is stored is the button's index 2, not the kind 11 that the criteria carry.
    EXPECT_EQ(zq::settings::GetSetting(app, section, key), QStringLiteral("2"));
    {
        // The next dialog starts on orders; receipts name their store.
        frmRp_BillHzb_1 d(purModule(), purBillSummary());
        // The test has called no handler on this dialog yet, so its construction must restore both
        // the button and the hidden store box.
        EXPECT_TRUE(d.optTranType[2]->isChecked());
        EXPECT_TRUE(d.txtInStock->isHidden());
        d.optTranType[0]->setChecked(true);
        d.optTranType_Click(0);
        d.txtInStock->setCurrentText(QStringLiteral("分店"));
        d.cmdOK_Click();
        EXPECT_EQ(d.criteria().TranType, 112);
        EXPECT_EQ(d.criteria().InStock, QStringLiteral("分店"));
        // Only the kind carries over: the supplier confirmed in the first dialog does not come
        // back.
        EXPECT_EQ(d.criteria().Supplier, QString());
    }
    zq::settings::DeleteSetting(app, section, key);
}

TEST_F(PurReports, ASupplierThatNamesNoneIsRefusedNamingTheBox)
{
    const QString nobody = QStringLiteral("无此供应商");
    const QString refusal = QStringLiteral("“供应商”中的“无此供应商”不存在！");
    // The dialogs differ in the type of their supplier box and in the spelling of IsOk, so the
    // loop reaches each through two functions.
    struct Dialog {
        const char *name;
        std::function<void(const QString &)> type;
        std::function<bool()> confirm;   // true when the dialog took its criteria
    };
    frmRp_BillHzb_1 summary(purModule(), purBillSummary());
    frmRp_JhMxb_1 detail;
    detail.Init(frmRp_JhMxb::fieldCaptions(), frmRp_JhMxb::fieldColumns());
    frmRp_OrderHzb_1 orders;
    orders.Init({QStringLiteral("商品名称041)")}, {QStringLiteral("t5.FName")});
    // The lambdas hold references to the three dialogs, which therefore have to be declared before
    // this array.
    const Dialog dialogs[] = {
        {"bill summary", [&](const QString &t) { summary.txtSupplier->setEditText(t); },
         [&] { summary.cmdOK_Click(); return summary.IsOk(); }},
        {"receipt detail", [&](const QString &t) { detail.txtSupplier->setText(t); },
         [&] { detail.cmdOK_Click(); return detail.Isok(); }},
        {"order summary", [&](const QString &t) { orders.txtSupplier->setText(t); },
         [&] { orders.cmdOK_Click(); return orders.Isok(); }},
    };
    for (const Dialog &d : dialogs) {
        SCOPED_TRACE(d.name);
        // Cleared so that the last message can only come from this dialog, not from the one before
        // it.
        zq::ui::MsgBoxHook::clear();
        d.type(nobody);
        EXPECT_FALSE(d.confirm());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, refusal);
        zq::ui::MsgBoxHook::clear();
        // The same dialog object is corrected and confirmed again: a refusal must not leave it
        // unusable, and the valid name must pass without a message.
        d.type(QStringLiteral("供应商A"));
        EXPECT_TRUE(d.confirm());
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    }
}
