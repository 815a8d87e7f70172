// Members' balances: the partner balance at a date, the statement, the
// settlement detail and the open debt agree on one fixture for every
// member and several ranges; and the three member windows over them.

#include "member_fixture.h"

#include "core/currency.h"
#include "dbcheck.h"
#include "testenv.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

using zq::Currency;

namespace {

class MemberBalances : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        zq::database::AdminSession s({}, dbName);
        memberfixture::loadMemberFixture(s);
    }
    static Currency money(const QVariant &v) { return v.isNull() ? Currency() : Currency::fromVariant(v); }
    static Currency balanceAt(const QDate &end, int vip)
    {
        return money(zqtest::scalar(connString, QStringLiteral("select FAmount from zq_PartnerBalAt(?, 13, ?)"),
                                    {end, vip}));
    }

    static inline QString dbName, connString;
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
    // Member, debt, last sale, last receipt in force (84 carries its debt
    // without a bill; the blanked-out receipt of 82 is no receipt).
    EXPECT_EQ(got, (QStringList{"81|165|2024-04-02|2024-03-12", "82|30|2024-03-06|2024-04-03", "84|0.0005||",
                                "85|-0.5|2024-03-04|"}));
    EXPECT_EQ(zqtest::scalar(connString, QStringLiteral("select trim_scale(FAmount) from sp_VipQkBal(82)")).toString(),
              QStringLiteral("30"));
}
