// Amounts in capital numerals, through the member the print road calls.

#include "bills/TDPrint.h"
#include "core/error.h"
#include "dbcheck.h"

#include <gtest/gtest.h>

namespace {

// The amount is kept as text so that Currency parses the exact decimal, with no binary fraction in
// between.
struct CapitalCase {
    const char *amount;
    const char *text;   // nullptr: refused
};

class Capitals : public ::testing::TestWithParam<CapitalCase> {};

// The wording starts at the highest nonzero digit and then writes each place down to 分, zeros
// included. Below one 元 it still starts with 零元.
TEST_P(Capitals, WriteEveryPlaceOfTheRoundedAmount)
{
    const CapitalCase &c = GetParam();
    zq::bills::TDPrint print;
    // Both refused amounts reach ten digits before the point: 999999999.995 rounds up to
    // 1000000000.00, while 999999999.99 still fits.
    if (!c.text) {
        EXPECT_EQ(zqtest::errorNumberOf([&] { print.GetDxAmount(zq::Currency::fromString(QString::fromLatin1(c.amount))); }), zq::err::DataLayer);
        return;
    }
    EXPECT_EQ(print.GetDxAmount(zq::Currency::fromString(QString::fromLatin1(c.amount))), QString::fromUtf8(c.text));
}

// The sign is settled after rounding: -0.004 becomes zero and gets no 负, while -12.5 keeps it.
INSTANTIATE_TEST_SUITE_P(
    Amounts, Capitals,
    ::testing::Values(CapitalCase{"0", "零元零角零分整"}, CapitalCase{"0.05", "零元零角伍分整"},
                      CapitalCase{"12.05", "壹拾贰元零角伍分整"}, CapitalCase{"100", "壹佰零拾零元零角零分整"},
                      CapitalCase{"1005", "壹仟零佰零拾伍元零角零分整"},
                      CapitalCase{"1234.56", "壹仟贰佰叁拾肆元伍角陆分整"},
                      CapitalCase{"999999999.99", "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
                      // Rounded to 分 half away from zero, as the bill prints it.
                      CapitalCase{"12.345", "壹拾贰元叁角伍分整"}, CapitalCase{"0.005", "零元零角壹分整"},
                      CapitalCase{"-0.004", "零元零角零分整"}, CapitalCase{"-12.5", "负壹拾贰元伍角零分整"},
                      CapitalCase{"0.3", "零元叁角零分整"}, CapitalCase{"999999999.995", nullptr},
                      CapitalCase{"1000000000", nullptr}));

}  // namespace

// The whole-bill discount dialog: one rate from 1 to 100 percent.
#include "bills/frmBillZkRate.h"
#include "ui/msgbox.h"

#include <QLineEdit>

namespace {

TEST(BillZkRate, TakesARateFromOneToAHundredPercent)
{
    // A null rate marks a text to be refused. A trailing percent sign is accepted, so "85%" gives
    // 85, and 100.5 fails on the upper limit.
    const struct { const char *text; const char *rate; } cases[] = {
        {"100", "100"}, {"85%", "85"}, {"85.5", "85.5"}, {"1", "1"},
        {"0", nullptr}, {"", nullptr}, {"abc", nullptr}, {"100.5", nullptr},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so that the prompt read below cannot come from an earlier one.
        zq::ui::MsgBoxHook::clear();
        zq::bills::frmBillZkRate dialog;
        dialog.txtZkRate->setText(QString::fromUtf8(c.text));
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.OK(), c.rate != nullptr) << c.text;
        if (c.rate) EXPECT_EQ(dialog.ZkRate().toString(), QString::fromLatin1(c.rate)) << c.text;
        else EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("折扣率必须介于1-100之间！")) << c.text;
    }
}

}  // namespace
