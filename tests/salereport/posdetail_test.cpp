// The counter sales detail: bills with their lines, a subtotal per bill and
// a total, from the menu's dialog, the counter and the daily report; the
// store binding and the look-back limit on every way in.

#include "salefixture_test.h"

#include "com/registry.h"
#include "dbcheck.h"
#include "modal.h"
#include "salereport/frmViewQtBill.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using namespace zq::salereport;
using namespace zq::salereport::Internal;

namespace {

class PosDetail : public SaleReports {
protected:
    static void SetUpTestSuite()
    {
        SaleReports::SetUpTestSuite();
        zq::database::AdminSession s({}, dbName);
        // Save times and tills of the March sales; bill 2's cashier is
        // missing from t_User. The server's date is 10 March 2024.
        s.exec(QStringLiteral("update ICStockBill set FSysTime = FDate + time '10:00', FBillerID = 7, FMachine = '001', "
                              "FSumAmount = 300, FBzkBillAmount = 301, FSumQty = 5.5, FGetCash = 300, "
                              "FSumRetailAmount = 1234.56 where FTranType = 99"));
        s.exec(QStringLiteral("update ICStockBill set FBillerID = 99, FMachine = null where FInterID = 2"));
        s.exec(QStringLiteral("create or replace function GetCurDate(out RtnValue date) language sql stable as $$ "
                              "select date '2024-03-10' $$"));
    }
    void TearDown() override
    {
        zqtest::exec(connString, QStringLiteral("update t_User set FDays = 0"));
        SaleReports::TearDown();
    }

    static std::unique_ptr<frmViewQtBill> listed(const QDate &from, const QDate &to, const QString &store,
                                                 const QString &shift = {}, const QString &till = {})
    {
        auto w = std::make_unique<frmViewQtBill>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Init(from, to, store, shift, till);
        w->actBar_ToolClick(QStringLiteral("refresh"));
        return w;
    }
    static QStringList listing(const zq::ui::FlexGrid &g)
    {
        return gridRows(g, {"FDate", "FBillNo", "FName", "FColor", "FSize", "FQty", "FAmount", "FSumAmount",
                            "FRetailAmount", "FBiller", "FVipNo"});
    }
};

}  // namespace

TEST_F(PosDetail, ListsBillsLinesSubtotalsAndTotal)
{
    const QDate d2{2024, 3, 2}, d10{2024, 3, 10};
    const struct {
        const char *name;
        QDate from, to;
        const char *store, *shift, *till;
        QStringList rows;
    } cases[] = {
        {"one bill of one line", d10, d10, "分店", "", "",
         {"2024-03-10 10:00:00|S5|童袜|||1|10.00||12.00|manager|", "|(小计)||||1|301.00|300.00|1,234.56||",
          "|共1单合计||||1|301.00|300.00|1,234.56||"}},
        // Bill 2 has no till and a cashier no longer in t_User; its shirt
        // line and its shoe line over two sizes, each row its own quantity.
        {"the counter's day, store and empty till", d2, d2, "分店", "晚班", "",
         {"2024-03-02 10:00:00|S2|衬衫A|蓝|L|1|90.00||120.00||", "||皮鞋|黑|38|1|280.00||300.00||",
          "||皮鞋|黑|42|1|280.00||300.00||", "|(小计)||||3|301.00|300.00|1,234.56||",
          "|共1单合计||||3|301.00|300.00|1,234.56||"}},
        {"a till that has no bill", d2, d2, "分店", "晚班", "001", {}},
        {"all stores: the newest bill first", d2, d2, "(全部)", "(全部)", "(全部)",
         {"2024-03-02 10:00:00|S3|衬衫A|红|S|-1|-100.00||-120.00|manager|V001张三",
          "|(小计)||||-1|301.00|300.00|1,234.56||", "2024-03-02 10:00:00|S2|衬衫A|蓝|L|1|90.00||120.00||",
          "||皮鞋|黑|38|1|280.00||300.00||", "||皮鞋|黑|42|1|280.00||300.00||",
          "|(小计)||||3|301.00|300.00|1,234.56||", "|共2单合计||||2|602.00|600.00|2,469.12||"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = listed(c.from, c.to, QString::fromUtf8(c.store), QString::fromUtf8(c.shift), QString::fromUtf8(c.till));
        EXPECT_EQ(listing(*w->Flex), c.rows);
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    }
}

TEST_F(PosDetail, TheCounterOpensItsDayWithoutADialog)
{
    // As the counter calls it: date, shift, store, till (none set).
    zqtest::letReportWindowsActivate();
    auto report = zq::com::createObject(QStringLiteral("Zq_SaleReport_Ikpnu.Report"));
    zq::com::call(report.get(), QStringLiteral("RunPosSaleMxb"),
                  {connString, salefixture::Manager, QDate(2024, 3, 10), QString(), QStringLiteral("分店"), QString()});
    std::unique_ptr<QWidget> w(qobject_cast<Report *>(report.get())->lastWindow());
    ASSERT_TRUE(w);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *detail = qobject_cast<frmViewQtBill *>(w.get());
    ASSERT_TRUE(detail);
    // The first activation lists at once.
    for (int i = 0; i < 50 && detail->Flex->Rows() == 1; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(detail->Flex->Rows(), 4);
    EXPECT_EQ(detail->lblMachine->text(), QStringLiteral("收银机号：(全部)"));
}

TEST_F(PosDetail, LookBackLimitAndStoreBindingHoldOnEveryWayIn)
{
    zqtest::exec(connString, QStringLiteral("update t_User set FDays = 7 where FUserID = 8"));
    login(salefixture::Rights);
    const QString refused = QStringLiteral("查询天数跨度超过允许的天数！");
    {
        SCOPED_TRACE("through Init: 2 March is before the limit");
        auto w = listed({2024, 3, 2}, {2024, 3, 31}, QStringLiteral("分店"));
        EXPECT_EQ(w->Flex->Rows(), 1);
        ASSERT_FALSE(zq::ui::MsgBoxHook::messages().isEmpty());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, refused);
    }
    zq::ui::MsgBoxHook::clear();
    {
        SCOPED_TRACE("3 March is within it");
        auto w = listed({2024, 3, 3}, {2024, 3, 31}, QStringLiteral("分店"));
        EXPECT_EQ(w->Flex->Rows(), 4);
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    }
    {
        SCOPED_TRACE("the dialog refuses and stays open");
        frmViewQtBill_1 dialog;
        dialog.dtpFromDate->setDate({2024, 3, 2});
        dialog.dtpToDate->setDate({2024, 3, 1});
        dialog.cmdOK_Click();
        EXPECT_FALSE(dialog.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, refused);
        // Within the limit, the range must still run forward.
        dialog.dtpFromDate->setDate({2024, 3, 3});
        dialog.cmdOK_Click();
        EXPECT_FALSE(dialog.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("截止日期不能小于起始日期！"));
        dialog.dtpToDate->setDate({2024, 3, 3});
        dialog.cmdOK_Click();
        EXPECT_TRUE(dialog.Isok());
    }
    zq::ui::MsgBoxHook::clear();
    {
        SCOPED_TRACE("a bound user naming another store gets his own");
        login(salefixture::Bound);
        EXPECT_EQ(listed({2024, 3, 1}, {2024, 3, 31}, QStringLiteral("总店"))->Flex->Rows(), 8);
        EXPECT_EQ(listed({2024, 3, 1}, {2024, 3, 31}, QStringLiteral("(全部)"))->Flex->Rows(), 8);
    }
    {
        SCOPED_TRACE("a bound user's dialog offers his store alone");
        frmViewQtBill_1 dialog;
        QStringList offered;
        for (int i = 0; i < dialog.cmbStock->count(); ++i) offered << dialog.cmbStock->itemText(i);
        EXPECT_EQ(offered, QStringList{QStringLiteral("分店")});
    }
    {
        SCOPED_TRACE("a user without a row of his own lists nothing");
        login(4711);
        EXPECT_EQ(listed({2024, 3, 1}, {2024, 3, 31}, QStringLiteral("(全部)"))->Flex->Rows(), 1);
    }
}

TEST_F(PosDetail, CostsStayEmptyAndHiddenWithoutTheProfitRight)
{
    login(salefixture::NoRights);
    auto w = listed({2024, 3, 1}, {2024, 3, 31}, QStringLiteral("(全部)"));
    ASSERT_GT(w->Flex->Rows(), 1);
    EXPECT_FALSE(w->actBar->tool(QStringLiteral("showml")).Visible());
    for (const char *key : {"FUnitCost", "FCost", "FProfit", "FRate"}) {
        const int c = w->Flex->ColIndex(QString::fromLatin1(key));
        EXPECT_TRUE(w->Flex->ColHidden(c)) << key;
        for (int r = 1; r < w->Flex->Rows(); ++r) EXPECT_EQ(w->Flex->TextMatrix(r, c), QString()) << key << r;
    }
    // The tool refuses without the right, whatever the caller.
    w->actBar_ToolClick(QStringLiteral("showml"));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("没有“查询销售毛利”的权限！"));
}
