// Members' balances: the partner balance at a date, the statement, the
// settlement detail and the open debt agree on one fixture for every
// member and several ranges; and the three member windows over them.

#include "member_fixture.h"

#include "core/currency.h"
#include "com/registry.h"
#include "dbcheck.h"
#include "reportsuite.h"
#include "pageset/formatgrid.h"
#include "salereport/memberreports.h"
#include "salereport/module.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

using zq::Currency;

namespace {

class MemberBalances : public zqtest::ReportSuite<MemberBalances> {
protected:
    static void SetUpTestSuite() { openAccountSet(memberfixture::loadMemberFixture); }
    static Currency money(const QVariant &v) { return v.isNull() ? Currency() : Currency::fromVariant(v); }
    static Currency balanceAt(const QDate &end, int vip)
    {
        return money(zqtest::scalar(connString, QStringLiteral("select FAmount from zq_PartnerBalAt(?, 13, ?)"),
                                    {end, vip}));
    }
};

}  // namespace

TEST_F(MemberBalances, StatementSettlementAndBalanceAgreeForEveryMemberAndRange)
{
    const struct {
        QDate from, to;
    } ranges[] = {{{2024, 3, 1}, {2024, 3, 31}}, {{2024, 3, 5}, {2024, 4, 30}}, {{2024, 2, 5}, {2024, 3, 6}}};
    for (const auto &range : ranges) {
        // The settlement detail, by member.
        std::map<int, std::pair<Currency, Currency>> settle;   // begin, end
        Currency begSum, endSum;
        int totals = 0;
        auto rs = zqtest::testConnection(connString)
                      .OpenRecordset(QStringLiteral("select * from Rp_VipSettleMxb(?, ?)"), {range.from, range.to});
        for (; !rs->Eof(); rs->MoveNext()) {
            const Currency beg = money((*rs)["FBegBal"].Value()), end = money((*rs)["FEndBal"].Value());
            EXPECT_EQ(end, beg + money((*rs)["FCredit"].Value()) - money((*rs)["FDebit"].Value()));
            if ((*rs)["FVipID"].isNull()) {
                ++totals;
                EXPECT_EQ((*rs)["FVipNo"].toString(), QStringLiteral("合计"));
                EXPECT_EQ(beg, begSum);
                EXPECT_EQ(end, endSum);
                continue;
            }
            EXPECT_EQ(totals, 0) << "the total row comes last";
            settle[(*rs)["FVipID"].toInt()] = {beg, end};
            begSum += beg;
            endSum += end;
        }
        EXPECT_EQ(totals, 1);
        for (int vip : {memberfixture::A, memberfixture::B, memberfixture::C, memberfixture::D, memberfixture::E}) {
            SCOPED_TRACE(QStringLiteral("%1 %2..%3").arg(vip).arg(range.from.toString(Qt::ISODate),
                                                             range.to.toString(Qt::ISODate)).toStdString());
            const Currency opening = balanceAt(range.from.addDays(-1), vip), closing = balanceAt(range.to, vip);
            // The statement: opening + credits - debits.
            Currency dzd;
            int rows = 0;
            auto st = zqtest::testConnection(connString)
                          .OpenRecordset(QStringLiteral("select * from Rp_Dzd(?, ?, ?)"), {range.from, range.to, vip});
            for (; !st->Eof(); st->MoveNext(), ++rows) {
                if (rows == 0) {
                    EXPECT_EQ((*st)["FTranType"].toString(), QStringLiteral("期初欠款"));
                    dzd = money((*st)["FEndBal"].Value());
                    EXPECT_EQ(dzd, opening);
                }
                dzd += money((*st)["FCredit"].Value()) - money((*st)["FDebit"].Value());
            }
            EXPECT_EQ(dzd, closing);
            if (vip == memberfixture::C) {
                EXPECT_EQ(rows, 0) << "a blanked-out sale is no move";
                EXPECT_EQ(settle.count(vip), 0u);
                continue;
            }
            ASSERT_EQ(settle.count(vip), 1u);
            EXPECT_EQ(settle[vip].first, opening);
            EXPECT_EQ(settle[vip].second, closing);
        }
    }
}

TEST_F(MemberBalances, OpenDebtIsTheBalanceAfterEveryBill)
{
    QStringList got;
    auto rs = zqtest::testConnection(connString)
                  .OpenRecordset(QStringLiteral("select FOrgaID, trim_scale(FAmount) as FAmount, FEndTradeDate, "
                                                "FEndSettleDate from sp_VipQkBal()"));
    for (; !rs->Eof(); rs->MoveNext()) {
        got << QStringLiteral("%1|%2|%3|%4")
                   .arg((*rs)["FOrgaID"].toString(), (*rs)["FAmount"].toString(),
                        (*rs)["FEndTradeDate"].toDate().toString(Qt::ISODate),
                        (*rs)["FEndSettleDate"].toDate().toString(Qt::ISODate));
        const int vip = (*rs)["FOrgaID"].toInt();
        // The counter's and the receipt window's open balance.
        EXPECT_EQ(money(zqtest::scalar(connString, QStringLiteral("select Amount from sp_GetCurWLBal(?, 13, 0, 0)"),
                                       {vip})),
                  money((*rs)["FAmount"].Value()))
            << vip;
        EXPECT_EQ(balanceAt(QDate(2030, 1, 1), vip), money((*rs)["FAmount"].Value()));
    }
    // Member, debt, last sale, last receipt in force (the blanked-out
    // receipt of 82 is no receipt). 84's carried 0.0005 reads to the cent
    // as 0.00: settled, so not listed.
    EXPECT_EQ(got, (QStringList{"81|165|2024-04-02|2024-03-12", "82|30|2024-03-06|2024-04-03",
                                "85|-0.5|2024-03-04|"}));
    EXPECT_EQ(zqtest::scalar(connString, QStringLiteral("select trim_scale(FAmount) from sp_VipQkBal(82)")).toString(),
              QStringLiteral("30"));
}

// ---- the member windows ----

namespace {

class MemberWindows : public MemberBalances {
protected:
    static void SetUpTestSuite()
    {
        MemberBalances::SetUpTestSuite();
        // Member 86 owes 100 since February, buys 50 on credit on 15 March
        // and pays 30.
        zq::database::AdminSession s({}, dbName);
        s.exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (86, 'M06', '己')"));
        s.exec(QStringLiteral("insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal) values (2024, 2, 13, 86, 100), (2024, 3, 13, 86, 100)"));
        s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, "
                              "FVipID, FSumAmount, FQkAmount, FGetQk) values (20, 99, '2024-03-15', 'S20', 1, 0, 86, 80, 50, 0)"));
        s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                              "values (20, 1, 200, 'z', 8, 10, 80)"));
        s.exec(QStringLiteral("insert into WLBill (FInterID, FTranType, FDate, FBillNo, FOrgaID, FSettleAmount, FDeleted) "
                              "values (20, 23, '2024-03-16', 'R20', 86, 30, 0)"));
        zq::pageset::registerFormatGrid();
        zq::com::Registry::instance().add(QStringLiteral("ZqDj_Ikpnu.RunBill"),
                                          [] { return new memberfixture::FakeRunBill; });
    }
    void SetUp() override
    {
        auto &m = zq::salereport::Internal::saleModule();
        m.SetConnString(connString);
        m.SetUserID(1);
        zq::ui::MsgBoxHook::clear();
        memberfixture::FakeRunBill::calls.clear();
    }
    static QStringList grid(const zq::ui::FlexGrid &g, const QStringList &keys)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList cells;
            for (const QString &k : keys) cells << g.TextMatrix(r, g.ColIndex(k));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    template <class W>
    static std::unique_ptr<W> window()
    {
        auto w = std::make_unique<W>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
};

}  // namespace

TEST_F(MemberWindows, DebtListShowsOpenBalancesWithATotalAndOpensAStatement)
{
    auto w = window<zq::salereport::Internal::frmRp_VipQkBal>();
    w->actBar_ToolClick(QStringLiteral("refresh"));
    // 0.0005 is settled; -0.5 is owed to the member and lowers the total.
    EXPECT_EQ(grid(*w->Flex, {"FOrder", "FVipNo", "FOwner", "FPhone", "FAmount", "FEndTradeDate", "FEndSettleDate",
                              "FItemID"}),
              (QStringList{"1|M01|甲|555-1|165.00|2024-04-02|2024-03-12|81", "2|M02|乙||30.00|2024-03-06|2024-04-03|82",
                           "3|M05|戊||-0.50|2024-03-04||85", "4|M06|己||120.00|2024-03-15|2024-03-16|86",
                           "|合计|||314.50|||"}));
    w->Flex->setRow(w->Flex->Rows() - 1);
    w->actBar_ToolClick(QStringLiteral("dzd"));
    EXPECT_EQ(w->lastStatement(), nullptr) << "the total row has no member";
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请先在表中选择一个会员的行，再查看对帐单！"));
    w->Flex->setRow(1);
    w->actBar_ToolClick(QStringLiteral("dzd"));
    std::unique_ptr<QWidget> statement(w->lastStatement());
    auto *dzd = qobject_cast<zq::salereport::Internal::frmRp_VipDzd *>(statement.get());
    ASSERT_TRUE(dzd);
    statement->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(dzd->lblOrga->text(), QStringLiteral("会员卡号：M01甲"));
    EXPECT_EQ(dzd->lblDate->text(),
              QStringLiteral("查询日期：2024-03-01～") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(MemberWindows, StatementRunsTheBalanceAndOpensTheBillOfEachRow)
{
    auto w = window<zq::salereport::Internal::frmRp_VipDzd>();
    w->setCriteria({2024, 3, 13}, {2024, 3, 31}, QStringLiteral("M06己"), 86);
    w->actBar_ToolClick(QStringLiteral("refresh"));
    w->actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(grid(*w->Flex, {"FTranType", "FBillNo", "FAmount", "FCredit", "FDebit", "FEndBal"}),
              (QStringList{"期初欠款|||||100.00", "Pos单|S20|80.00|||100.00", "Pos单(小计)|S20|80.00|50.00||150.00",
                           "收款单(小计)|R20|||30.00|120.00", "合计||80.00|50.00|30.00|120.00"}));
    // Member 甲's refund (a negative receipt) shares its inner id with a
    // counter sale: it opens the receipt all the same.
    w->setCriteria({2024, 3, 1}, {2024, 3, 31}, QStringLiteral("M01甲"), memberfixture::A);
    w->actBar_ToolClick(QStringLiteral("refresh"));
    const int cBill = w->Flex->ColIndex(QStringLiteral("FBillNo"));
    for (int r = 1; r < w->Flex->Rows(); ++r) {
        const QString bill = w->Flex->TextMatrix(r, cBill);
        if (bill != QStringLiteral("R5") && bill != QStringLiteral("S2")) continue;
        w->Flex->setRow(r);
        w->Flex_DblClick();
    }
    w->Flex->setRow(1);   // the opening row
    w->Flex_DblClick();
    EXPECT_EQ(memberfixture::FakeRunBill::calls, (QStringList{"99:2", "99:2", "99:2", "99:2", "23:5"}));
}

TEST_F(MemberWindows, SettlementDetailPaintsItsTotalAndOpensStatements)
{
    auto w = window<zq::salereport::Internal::frmRp_VipSettleMxb>();
    w->setRange({2024, 3, 1}, {2024, 3, 31});
    w->actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(grid(*w->Flex, {"FVipNo", "FBegBal", "FDebit", "FCredit", "FEndBal", "FVipID"}),
              (QStringList{"M01|140.00|80.00|80.00|140.00|81", "M02|0.00|20.00|80.00|60.00|82",
                           "M04|0.00|0.00|0.00|0.00|84", "M05|0.00|0.50|0.00|-0.50|85",
                           "M06|100.00|30.00|50.00|120.00|86", "合计|240.00|130.50|210.00|319.50|"}));
    EXPECT_EQ(w->lblDate->text(), QStringLiteral("查询日期：2024-03-01～2024-03-31"));
    w->Flex->setRow(1);
    w->actBar_ToolClick(QStringLiteral("dzd"));
    std::unique_ptr<QWidget> statement(w->lastStatement());
    ASSERT_TRUE(statement);
    statement->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(static_cast<zq::salereport::Internal::frmRp_VipDzd *>(statement.get())->lblOrga->text(),
              QStringLiteral("会员卡号：M01甲"));
}

TEST_F(MemberWindows, StatementDialogTakesOnlyAKnownCard)
{
    zq::salereport::Internal::frmRp_VipDzd_1 dialog;
    dialog.txtVipNo->setText(QStringLiteral("NOPE"));
    dialog.txtOwner->setText(QStringLiteral("谁"));
    dialog.cmdOK_Click();
    EXPECT_FALSE(dialog.Isok());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择会员！"));
    EXPECT_EQ(dialog.txtVipNo->text(), QString());
    EXPECT_EQ(dialog.txtOwner->text(), QString());
    // A range that ends before it starts is refused, in both dialogs.
    dialog.txtVipNo->setText(QStringLiteral("M01"));
    dialog.txtFromDate->setDate(QDate(2024, 3, 2));
    dialog.txtToDate->setDate(QDate(2024, 3, 1));
    dialog.cmdOK_Click();
    EXPECT_FALSE(dialog.Isok());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("截止日期不能小于起始日期！"));
    zq::salereport::Internal::frmRp_VipSettleMxb_1 settle;
    settle.txtFromDate->setDate(QDate(2024, 3, 2));
    settle.txtToDate->setDate(QDate(2024, 3, 1));
    settle.cmdOk->click();
    EXPECT_FALSE(settle.Isok());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("截止日期不能小于起始日期！"));
    settle.txtToDate->setDate(QDate(2024, 3, 2));
    settle.cmdOk->click();
    EXPECT_TRUE(settle.Isok());

    dialog.txtToDate->setDate(QDate(2024, 3, 2));
    dialog.cmdOK_Click();
    EXPECT_TRUE(dialog.Isok());
    EXPECT_EQ(dialog.VipNo(), QStringLiteral("M01甲"));
    EXPECT_EQ(dialog.VipID(), memberfixture::A);
}
