// The bill list window on purchase orders: filter, detail with subtotals,
// totals, the count, tool states and the actions with their rights.

#include <algorithm>

#include "bills/billkinds.h"
#include "bills/frmOrderBill.h"
#include "bills/frmSearchBill.h"
#include "bills/frmSearchBill_1.h"
#include "bills_fixture.h"
#include "billdata/module.h"
#include "storebills.h"
#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <cstdio>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QLabel>
#include <QElapsedTimer>
#include <QRadioButton>

namespace {

using namespace zq::bills;
using billstest::BillsSuite;

class BillList : public BillsSuite {
protected:
    void SetUp() override
    {
        BillsSuite::SetUp();
        for (const char *key : {"Filter.ShowDetail", "Filter.ShowCheck", "Filter.showblankout", "Filter.TotalBill"})
            zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"), QString::fromLatin1(key));
        list.Init(11);
    }

    // The filter dialog as the list opens it: one builder row when `field`
    // is given, the options by index; the list takes what it hands back.
    void filter(const char *field, const char *compare, const QString &value, int check, int blankOut, bool detail,
                bool subtotals)
    {
        frmSearchBill_1 dialog;
        dialog.Init(11);
        if (field) {
            auto *g = dialog.Filter1->Grid();
            g->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QString::fromUtf8(field));
            g->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QString::fromUtf8(compare));
            g->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, value);
        }
        dialog.optCheck[check]->setChecked(true);
        dialog.optBlankOut[blankOut]->setChecked(true);
        dialog.optShowDetail[detail ? 1 : 0]->setChecked(true);
        dialog.chkTotalBill->setChecked(subtotals);
        dialog.cmdOk_Click();
        ASSERT_TRUE(dialog.OK());
        list.applyFilter({dialog.QuerySql(), dialog.QueryTip(), dialog.ShowDetail(), dialog.TotalBill()});
    }

    QString cell(int row, const char *key) const
    {
        return list.Flex->TextMatrix(row, list.Flex->ColIndex(QString::fromLatin1(key)));
    }
    QStringList column(const char *key) const
    {
        QStringList out;
        for (int r = 1; r < list.Flex->Rows(); ++r) out << cell(r, key);
        return out;
    }

    frmSearchBill list;
};

TEST_F(BillList, AFilterValueWithQuoteAndPercentFindsExactlyItsBills)
{
    order(1, QStringLiteral("O'Neil 50%"), {"200 0 1 10"});
    order(2, QStringLiteral("O'Neil 500"), {"200 0 1 10"});
    order(3, QStringLiteral("other"), {"200 0 1 10"});
    filter("单据备注", "包含", QStringLiteral("O'Neil 50%"), 0, 0, false, false);
    EXPECT_EQ(column("FBillNo"), (QStringList{QStringLiteral("CD1"), QStringLiteral("合计")}));
    EXPECT_EQ(list.lblFilter->text(), QStringLiteral("单据备注 包含 O'Neil 50%"));
}

TEST_F(BillList, DetailWithSubtotalsCountsBillsAndTotalsLiveBillsExactly)
{
    order(4, QStringLiteral("A"), {"100 300 1 10.10", "100 301 2 10.10", "200 0 3 0.1"});
    order(5, QStringLiteral("B"), {"200 0 4 0.2", "100 300 5 1"}, 1);
    filter(nullptr, nullptr, {}, 0, 0, true, true);
    EXPECT_EQ(column("FBillNo"), (QStringList{"CD5", "CD5", "CD5(小计)", "CD4", "CD4", "CD4", "CD4(小计)", "合计"}));
    const QStringList qty = column("FQty");
    EXPECT_EQ((QStringList{qty[2], qty[6], qty[7]}), (QStringList{"9", "6", "6"}));
    // 10.10 + 20.20 + 0.30: the blanked-out bill counts in its subtotal only.
    EXPECT_EQ(column("FAmount").mid(6), (QStringList{"30.60", "30.60"}));
    EXPECT_EQ(list.lblBillTotal->text(), QStringLiteral("共2张单据"));
    EXPECT_EQ(list.Flex->cellProperty(zq::ui::FlexGrid::PropForeColor, 1, 1).toLongLong(), 0x0000FF);
}

TEST_F(BillList, MainContentShowsOneRowABillAndTheFilterOptionsLimitIt)
{
    order(6, QStringLiteral("live"), {"100 300 1 1234.5", "200 0 1 0.06"});
    order(7, QStringLiteral("checked"), {"200 0 2 1"}, 0, 1);
    order(8, QStringLiteral("void"), {"200 0 3 1"}, 1);
    filter(nullptr, nullptr, {}, 0, 0, false, true);
    EXPECT_EQ(column("FBillNo"), (QStringList{"CD8", "CD7", "CD6", "合计"}));
    EXPECT_EQ(column("FSumAmount").last(), QStringLiteral("1,236.56"));
    EXPECT_EQ(list.lblBillTotal->text(), QStringLiteral("共3张单据"));

    filter(nullptr, nullptr, {}, 2, 2, false, false);
    EXPECT_EQ(column("FBillNo"), (QStringList{"CD6", "合计"}));
    EXPECT_EQ(list.lblFilter->text(), QStringLiteral(" 未审核  未作废 "));

    // Dates compare as dates; a text that is no date is refused by the builder.
    filter("单据日期", "大于等于", QStringLiteral("2011-09-09"), 0, 0, false, false);
    EXPECT_EQ(column("FBillNo"), (QStringList{"CD8", "合计"}));
    frmSearchBill_1 bad;
    bad.Init(11);
    bad.Filter1->Grid()->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("单据日期"));
    bad.Filter1->Grid()->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QStringLiteral("等于"));
    bad.Filter1->Grid()->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QStringLiteral("9月"));
    bad.cmdOk_Click();
    EXPECT_FALSE(bad.OK());

    order(9, QStringLiteral("none"), {});
    filter("单据号码", "等于", QStringLiteral("CD9"), 0, 0, false, false);
    EXPECT_EQ(list.Flex->Rows(), 1);
    EXPECT_EQ(list.lblBillTotal->text(), QStringLiteral("共0张单据"));
}

TEST_F(BillList, ToolStatesFollowTheCurrentBill)
{
    order(10, QStringLiteral("checked"), {"200 0 1 1"}, 0, 1);
    order(11, QStringLiteral("void"), {"200 0 1 1"}, 1);
    filter(nullptr, nullptr, {}, 0, 0, false, false);
    auto enabled = [&] {
        QString out;
        for (const char *k : {"check", "uncheck", "delete", "blankout", "unblankout"})
            out += list.actBar->tool(QString::fromLatin1(k)).Enabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    list.Flex->setRow(2);   // CD10, checked
    EXPECT_EQ(enabled(), QStringLiteral("01000"));
    list.Flex->setRow(1);   // CD11, blanked out
    EXPECT_EQ(enabled(), QStringLiteral("10101"));
}

TEST_F(BillList, ChecksTheSelectedBillsOnceAndSaysWhenThereIsNone)
{
    order(12, QStringLiteral("a"), {"100 300 1 1", "100 301 1 1"});
    order(13, QStringLiteral("b"), {"200 0 1 1"});
    filter(nullptr, nullptr, {}, 0, 0, true, true);
    // Rows: CD13, CD13(小计), CD12, CD12, CD12(小计), 合计
    for (int r = 1; r <= 4; ++r) list.Flex->setIsSelected(r, true);
    EXPECT_EQ(list.GetSelectedIDs(), (QList<int>{13, 12}));
    list.actBar->clickTool(QStringLiteral("check"));
    EXPECT_EQ(scalar("select count(*) from ICOrder where FCheckerID = 1").toInt(), 2);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("审核完成！共审核2张单据。")});

    // Every selected bill is checked already: nothing changes, and it says so.
    for (int r = 1; r <= 4; ++r) list.Flex->setIsSelected(r, true);
    zq::ui::MsgBoxHook::clear();
    list.actBar->clickTool(QStringLiteral("check"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有需要审核的单据!")});
    EXPECT_EQ(scalar("select count(*) from ICOrder where FCheckerID = 1").toInt(), 2);

    zq::ui::MsgBoxHook::clear();
    for (int r = 1; r <= 4; ++r) list.Flex->setIsSelected(r, false);
    list.Flex->setIsSelected(6, true);   // the total row
    list.actBar->clickTool(QStringLiteral("check"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有需要审核的单据!")});
}

struct RightCase {
    int kind;
    const char *tool;
    const char *code;   // the right the action asks
};

class ListRights : public BillList, public ::testing::WithParamInterface<RightCase> {};

// Without the right the action is refused and the bill stays; with it the
// action goes on to its question.
TEST_P(ListRights, EachActionAsksTheRightOfItsKind)
{
    const RightCase &c = GetParam();
    EXPECT_EQ(GetBillRight(c.kind, c.tool[0] == 'n' ? action::New : c.tool[0] == 'd' ? action::Delete
                                    : c.tool[0] == 'b' || c.tool[0] == 'u' ? action::BlankOut : action::Check),
              QString::fromLatin1(c.code));
    if (c.kind != 11) return;
    order(14, QStringLiteral("r"), {"200 0 1 1"}, QString::fromLatin1(c.tool) == QLatin1String("unblankout") ? 1 : 0);
    filter(nullptr, nullptr, {}, 0, 0, false, false);
    list.Flex->Select(1, 0);
    SetUserID(2);
    for (bool granted : {false, true}) {
        zq::ui::MsgBoxHook::clear();
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
        if (granted) grant(c.code);
        list.actBar->clickTool(QString::fromLatin1(c.tool));
        const QString first = messages().value(0);
        if (granted) EXPECT_FALSE(first.endsWith(QStringLiteral("”的权限！"))) << c.tool;
        else EXPECT_TRUE(first.startsWith(QStringLiteral("没有“")) && first.endsWith(QStringLiteral("”的权限！"))) << c.tool;
    }
    EXPECT_EQ(scalar("select count(*) from ICOrder where FInterID = 14").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, ListRights,
                         ::testing::Values(RightCase{11, "delete", "204"}, RightCase{11, "blankout", "206"},
                                           RightCase{11, "unblankout", "206"}, RightCase{11, "check", "205"},
                                           RightCase{11, "new", "202"}, RightCase{112, "new", "212"},
                                           RightCase{114, "delete", "224"}, RightCase{31, "blankout", "306"},
                                           RightCase{115, "check", "315"}, RightCase{125, "new", "322"},
                                           RightCase{99, "check", "105"}, RightCase{13, "delete", "234"},
                                           RightCase{50, "check", "335"}, RightCase{12, "check", ""}));

// The tools a clerk may not use are greyed; a right granted shows at the
// next filling.
TEST_F(BillList, ToolsWithoutTheirRightAreDisabled)
{
    order(16, QStringLiteral("t"), {"200 0 1 1"});
    SetUserID(2);
    filter(nullptr, nullptr, {}, 0, 0, false, false);
    list.Flex->Select(1, 0);
    auto enabled = [&] {
        QString out;
        for (const char *k : {"new", "check", "delete", "blankout"})
            out += list.actBar->tool(QString::fromLatin1(k)).Enabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    EXPECT_EQ(enabled(), QStringLiteral("0000"));
    grant("205");
    grant("206");
    filter(nullptr, nullptr, {}, 0, 0, false, false);
    list.Flex->Select(1, 0);
    EXPECT_EQ(enabled(), QStringLiteral("0101"));
    SetUserID(1);
}

TEST_F(BillList, NewAndModifyOpenTheOrderWindowOnANewOrderOrTheChosenOne)
{
    order(15, QStringLiteral("m"), {"200 0 1 1"});
    filter(nullptr, nullptr, {}, 0, 0, false, false);
    list.Flex->Select(1, 0);
    list.actBar->clickTool(QStringLiteral("modify"));
    list.actBar->clickTool(QStringLiteral("new"));
    QList<int> opened;
    QList<QPointer<frmOrderBill>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *o = qobject_cast<frmOrderBill *>(w); o && o->isVisible()) windows << o;
    for (const auto &w : windows) {
        opened << w->InterID();
        delete w.data();
    }
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (QList<int>{0, 15}));
}

TEST_F(BillList, WithoutPurchasePriceRightPricesAreHidden)
{
    SetUserID(2);
    frmSearchBill clerk;
    clerk.Init(11);
    for (const char *key : {"FSumAmount"})
        EXPECT_TRUE(clerk.Flex->ColHidden(clerk.Flex->ColIndex(QString::fromLatin1(key))));
    grant("702");
    frmSearchBill buyer;
    buyer.Init(11);
    EXPECT_FALSE(buyer.Flex->ColHidden(buyer.Flex->ColIndex(QStringLiteral("FSumAmount"))));
}

TEST_F(BillList, TheFilterDialogOpensOnAllBillsAndKeepsItsChoices)
{
    {
        frmSearchBill_1 dialog;
        dialog.Init(11);
        EXPECT_TRUE(dialog.optCheck[0]->isChecked());
        EXPECT_TRUE(dialog.optBlankOut[0]->isChecked());
        EXPECT_TRUE(dialog.optShowDetail[0]->isChecked());
        EXPECT_FALSE(dialog.chkTotalBill->isEnabled());
        dialog.optShowDetail[1]->setChecked(true);
        EXPECT_TRUE(dialog.chkTotalBill->isEnabled());
        dialog.optCheck[1]->setChecked(true);
        dialog.cmdExit_Click();
        EXPECT_FALSE(dialog.OK());
    }
    frmSearchBill_1 again;
    again.Init(11);
    EXPECT_TRUE(again.optCheck[1]->isChecked());
    EXPECT_TRUE(again.optShowDetail[1]->isChecked());
    // Payments list one row a bill whatever was stored.
    frmSearchBill_1 payments;
    payments.Init(13);
    EXPECT_TRUE(payments.optShowDetail[0]->isChecked());
    EXPECT_FALSE(payments.optShowDetail[1]->isEnabled());
}

// A list of thousands of receipts comes up, and one of them is blanked out,
// restored and deleted as the tools do it: each answers in a moment and
// leaves the bill as told, the list filled again after each. The grid grew
// a row at a time with every row moved for each one added: the list of
// 10 000 took 20 s to come up in the sanitizer build.
TEST_F(BillList, AListOfThousandsComesUpAndItsReceiptIsBlankedOutRestoredAndDeletedInAMoment)
{
    exec("insert into t_Stock (FItemID, FNumber, FName, FVirtual) values (7, '07', '门店七', 0) on conflict do nothing");
    for (const char *table : {"ICStockBillEntry_1", "ICStockBillEntry"})
        zqtest::exec(cs, QStringLiteral("delete from %1 where FInterID in "
                                        "(select FInterID from ICStockBill where FTranType = 112)")
                             .arg(QLatin1String(table)));
    exec("delete from ICStockBill where FTranType = 112");
    constexpr int Others = 10000;
    // Ids apart from those the counter draws after the first ones.
    const auto receiptsOf = [&](int from, int to) {
        const int base = from == 1 ? 900000 : 950000;
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOrgaID, "
             "FBillerID, FDeleted, FSumQty, FSumAmount) "
             "select ? + i, 112, date '2011-09-01' + i % 4, 2011, 9, 'RX' || i, 7, 9, 1, 0, 2, 10 "
             "from generate_series(?::integer, ?::integer) i",
             {base, from, to});
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "select FInterID, 1, 100, '0', 2, 5, 10 from ICStockBill where FInterID between ? and ?",
             {base + from, base + to});
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FColorEntryID, FQty) "
             "select FInterID, 100, '0', '红', 300, 1, 2 from ICStockBill where FInterID between ? and ?",
             {base + from, base + to});
        exec("analyze ICStockBill; analyze ICStockBillEntry; analyze ICStockBillEntry_1");
    };
    receiptsOf(1, Others / 4);
    zq::billdata::InitModule(cs, 2011, 9);
    zqtest::storebills::opening(QDate(2011, 9, 5), 7, {{200, "", 0, "3", "10.5"}}, 1, 9);
    const int id = scalar("select FInterID from ICStockBill where FTranType = 112 and FBillNo not like 'RX%'").toInt();
    ASSERT_GT(id, 0);
    frmSearchBill receipts;
    receipts.Init(112);
    // Filled with a quarter of the bills and then with all: four times the
    // rows take about four times as long (2 s alone in all, over 5 s on a
    // loaded machine, the same load slowing both); a grid that grows a row
    // at a time takes sixteen times as long, 22 s alone.
    QElapsedTimer filling;
    filling.start();
    receipts.applyFilter({});
    const qint64 quarter = filling.elapsed();
    EXPECT_EQ(receipts.lblBillTotal->text(), QStringLiteral("共%1张单据").arg(Others / 4 + 1));
    receiptsOf(Others / 4 + 1, Others);
    filling.restart();
    receipts.applyFilter({});
    const qint64 filled = filling.elapsed();
    std::printf("  the list of %d filled in %lld ms, of %d in %lld ms\n", Others / 4 + 1, qint64(quarter), Others + 1,
                qint64(filled));
    EXPECT_LT(filled, 8 * quarter + 2000);
    EXPECT_EQ(receipts.lblBillTotal->text(), QStringLiteral("共%1张单据").arg(Others + 1));
    struct Step {
        const char *tool;
        const char *after;   // the bill's FDeleted afterwards, "gone" when erased
        int listed;          // bills in the list afterwards
    };
    for (const Step &step : {Step{"blankout", "1", Others + 1}, Step{"unblankout", "0", Others + 1},
                             Step{"delete", "gone", Others}}) {
        receipts.Flex->Select(1, 0);
        ASSERT_EQ(receipts.Flex->TextMatrix(1, receipts.Flex->ColIndex(QStringLiteral("FInterID"))).toInt(), id);
        zq::ui::MsgBoxHook::clear();
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        QElapsedTimer timer;
        timer.start();
        receipts.actBar->clickTool(QString::fromLatin1(step.tool));
        const qint64 took = timer.elapsed();
        // Each tool fills the list again: it may take that, and its own
        // save with the costing's bounded press, not seconds more. The
        // list is timed again here, since a loaded machine slows both.
        QElapsedTimer again;
        again.start();
        receipts.applyFilter({});
        EXPECT_LT(took, std::max(filled, again.elapsed()) + 4000) << step.tool;
        // The question, and nothing after it.
        EXPECT_EQ(messages().size(), 1) << step.tool << ": " << messages().join(QLatin1Char('|')).toStdString();
        const QVariant deleted = scalar("select coalesce(FDeleted, 0) from ICStockBill where FInterID = ?", {id});
        EXPECT_EQ(deleted.isNull() ? QStringLiteral("gone") : deleted.toString(), QString::fromLatin1(step.after))
            << step.tool;
        EXPECT_EQ(receipts.lblBillTotal->text(), QStringLiteral("共%1张单据").arg(step.listed)) << step.tool;
    }
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry where FInterID = ?", {id}).toInt(), 0);
    for (const char *table : {"ICStockBillEntry_1", "ICStockBillEntry"})
        zqtest::exec(cs, QStringLiteral("delete from %1 where FInterID between 900001 and 999999").arg(QLatin1String(table)));
    exec("delete from ICStockBill where FBillNo like 'RX%'");
}

}  // namespace
