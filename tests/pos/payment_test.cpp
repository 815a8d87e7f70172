// The payment window: offers, the whole-bill discount, the odd-ment
// allowance, returns, debt and debt offset.

#include "pos/frmSettle.h"
#include "pos/module.h"
#include "pos_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace postest {

namespace {

// One payment: the bill, the offers in force, what the cashier types and how the window should
// answer.
struct PayCase {
    const char *name;
    // Negative for a return, where money goes back to the customer.
    const char *total;
    // The most the cashier may waive of the amount due.
    const char *maxOddMent;
    // The member's debt before the sale; a negative value is credit, so -30 means 30 paid in
    // advance.
    const char *beforeQk;
    // The member id, 0 for a sale without one.
    int vip;
    // Offer rows: "buy/give/style" (style "" for Null), or none.
    std::vector<const char *> offers;
    // Boxes typed in, by name, then whether the window confirms.
    std::vector<std::pair<const char *, const char *>> typed;
    // The amount due right after init, when an offer may already have lowered it.
    const char *dueAtOpen;
    const char *refusal;   // "" when confirmed
    // What the bill lost on the way to the amount due. It is negative when the cashier raised the
    // due: 100 raised to 105 gives -5.
    const char *oddMent;   // when confirmed
    const char *change;
};

class PaymentWindow : public PosTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PaymentWindow, SplitsThePaymentOrRefuses)
{
    const PayCase &c = GetParam();
    // Set for each case, because the module state is shared between tests and the offers inserted
    // below run through May 2026.
    zq::pos::module().serverDate = QDate(2026, 5, 12);
    zq::pos::module().amountDecimalBit = 2;
    for (const char *offer : c.offers) {
        // "100/20/0" splits into buy amount, give amount and style. An empty third part is passed
        // as a null value, not as an empty text, which the cast to smallint would reject.
        const QStringList p = QString::fromLatin1(offer).split(QLatin1Char('/'));
        exec(QStringLiteral("insert into t_CxStyle_2 (FCxStyleName, FStockName, FFromDate, FToDate, FBuyAmount, "
                            "FPreSendAmount, FPreSendStyle) values ('满就送', '一店', '2026-05-01', '2026-05-31', "
                            "?::numeric, ?::numeric, ?::smallint)"),
             {p[0], p[1], p[2].isEmpty() ? QVariant() : QVariant(p[2])});
    }
    zq::pos::frmSettle w;
    // The offers must be in the table by now, since init works out the amount due from them.
    w.init(cur(c.total), cur(c.maxOddMent), cur("3"), cur(c.beforeQk), c.vip, true, QStringLiteral("一店"));
    auto *due = w.findChild<QLineEdit *>(QStringLiteral("txtBillAmount"));
    EXPECT_EQ(due->text(), QString::fromLatin1(c.dueAtOpen));
    // The boxes are filled in the order of the case. This matters for the discount, which has to
    // change the due before the payment is confirmed.
    for (const auto &[box, text] : c.typed) {
        auto *edit = w.findChild<QLineEdit *>(QLatin1String(box));
        edit->setText(QString::fromUtf8(text));
        // The discount is applied by its own call after the text is set: "*0.9" on 100 leaves 90
        // due and waives 10.
        if (QLatin1String(box) == QLatin1String("txtZk")) w.ApplyDiscount();
    }
    w.ConfirmPayment();
    // An empty refusal text marks a case that confirms. For the others the results are not read,
    // since no payment was accepted.
    if (*c.refusal) {
        EXPECT_FALSE(w.OK());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.refusal));
        return;
    }
    // A confirmed payment must also be a silent one; a warning on the way fails the case.
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    ASSERT_TRUE(w.OK());
    EXPECT_EQ(w.OddMent(), cur(c.oddMent));
    EXPECT_EQ(w.Change(), QString::fromLatin1(c.change));
    // Holds for every confirmed case: what is taken and what is waived make up the bill. With an
    // offer 100 + 15 = 115, and with a raised due 105 - 5 = 100.
    EXPECT_EQ(w.SumAmount() + w.OddMent(), cur(c.total));
}

// Style 0 takes the gift off but not below the buy amount: 115 - 20 would be 95, so 100 is due,
// while 130 - 20 gives the full 110. Style 1 has no such floor: 100 - 10 is 90. A waiver from an
// offer needs no allowance, so these cases pass with 0. In the discount box "*0.9" multiplies,
// "-10" and "10" both subtract, a lone "*" brings the due to 0 and letters change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentWindow,
    ::testing::Values(
        PayCase{"offerStyle0Caps", "115", "0", "0", 0, {"100/20/0"}, {{"txtAmount", "100"}}, "100", "", "15", "0"},
        PayCase{"offerStyle0Best", "130", "0", "0", 0, {"100/20/0"}, {{"txtAmount", "110"}}, "110", "", "20", "0"},
        PayCase{"offerStyle1", "100", "0", "0", 0, {"100/10/1"}, {{"txtAmount", "100"}}, "90", "", "10", "10"},
        // The cashier's own cut below an offer's amount due is within the allowance or not.
        PayCase{"cutBelowOffer", "115", "0", "0", 0, {"100/20/0"}, {{"txtBillAmount", "99"}, {"txtAmount", "99"}},
                "100", "少收金额大于您允许的权限范围！", "", ""},
        // An offer row that changed nothing waives nothing.
        PayCase{"offerChangedNothing", "50", "0", "0", 0, {"100/20/0"}, {{"txtBillAmount", "45"}, {"txtAmount", "45"}},
                "50", "少收金额大于您允许的权限范围！", "", ""},
        PayCase{"discountTimes", "100", "10", "0", 0, {}, {{"txtZk", "*0.9"}, {"txtAmount", "90"}}, "100.00", "", "10", "0"},
        PayCase{"discountMinus", "100", "10", "0", 0, {}, {{"txtZk", "-10"}, {"txtAmount", "100"}}, "100.00", "", "10", "10"},
        PayCase{"discountPlain", "100", "10", "0", 0, {}, {{"txtZk", "10"}, {"txtAmount", "90"}}, "100.00", "", "10", "0"},
        PayCase{"discountStarAlone", "100", "100", "0", 0, {}, {{"txtZk", "*"}}, "100.00", "", "100", "0"},
        PayCase{"discountLetters", "100", "0", "0", 0, {}, {{"txtZk", "ab"}, {"txtAmount", "100"}}, "100.00", "", "0", "0"},
        PayCase{"beyondAllowance", "100", "5", "0", 0, {}, {{"txtZk", "*0.9"}, {"txtAmount", "90"}}, "100.00",
                "少收金额大于您允许的权限范围！", "", ""},
        PayCase{"raisedDue", "100", "0", "0", 0, {}, {{"txtBillAmount", "105"}, {"txtAmount", "110"}}, "100.00", "", "-5", "5"},
        PayCase{"returnRefunds", "-30", "0", "0", 0, {}, {}, "-30.00", "", "0", "30"},
        PayCase{"refundBeyondTotal", "-30", "0", "0", 0, {}, {{"txtBillAmount", "-40"}}, "-30.00",
                "少收金额大于您允许的权限范围！", "", ""},
        PayCase{"shortPayment", "100", "0", "0", 0, {}, {{"txtAmount", "80"}}, "100.00", "收款金额不能小于应收金额!", "", ""},
        PayCase{"debtAboveDue", "40", "0", "0", 7, {}, {{"txtQk", "50"}}, "40.00", "欠款金额不允许大于应收金额！", "", ""},
        PayCase{"debtWithinDue", "40", "0", "0", 7, {}, {{"txtQk", "40"}}, "40.00", "", "0", "0"},
        PayCase{"creditPrefilled", "100", "0", "-30", 7, {}, {{"txtAmount", "70"}}, "100.00", "", "0", "0"},
        PayCase{"offsetWithoutMember", "100", "0", "0", 0, {}, {{"txtGetQk", "30"}, {"txtAmount", "70"}}, "100.00",
                "没有会员，不能抵欠款！", "", ""},
        PayCase{"offsetBeyondCredit", "100", "0", "-20", 7, {}, {{"txtGetQk", "30"}, {"txtAmount", "70"}}, "100.00",
                "抵欠款金额不能大于会员的预存款！", "", ""},
        // Only cash gives change: a card or voucher above what is left due is refused.
        PayCase{"cardAboveDue", "100", "0", "0", 0, {}, {{"txtGetBlank", "150"}}, "100.00", "刷卡金额不能大于应收金额！", "", ""},
        PayCase{"cardAndVoucherAboveDue", "100", "0", "0", 0, {}, {{"txtGetDyq", "30"}, {"txtGetBlank", "80"}}, "100.00",
                "刷卡金额不能大于应收金额！", "", ""},
        PayCase{"voucherAboveDue", "100", "0", "0", 0, {}, {{"txtGetDyq", "120"}}, "100.00", "抵用券金额不能大于应收金额！", "", ""},
        PayCase{"cardThenCashChange", "100", "0", "0", 0, {}, {{"txtGetBlank", "80"}, {"txtAmount", "50"}}, "100.00", "",
                "0", "30"},
        PayCase{"pointsAboveDueNoCash", "100", "0", "0", 7, {}, {{"txtVipJf", "120"}}, "100.00",
                "找零金额不能大于客付现金！", "", ""},
        // Typed or pasted text that is no number names its box.
        PayCase{"cashWithLetters", "100", "0", "0", 0, {}, {{"txtAmount", "12a"}}, "100.00", "客付现金“12a”不是数字！", "", ""},
        PayCase{"dueWithLetters", "100", "0", "0", 0, {}, {{"txtBillAmount", "9O"}, {"txtAmount", "100"}}, "100.00",
                "折后实收“9O”不是数字！", "", ""},
        PayCase{"cashPastFourDecimals", "100", "0", "0", 0, {}, {{"txtAmount", "100.1234567"}}, "100.00",
                "客付现金“100.1234567”的小数太多：最多4位小数！", "", ""},
        PayCase{"cashWithAnExponent", "100", "0", "0", 0, {}, {{"txtAmount", "9e16"}}, "100.00", "客付现金“9e16”超出范围！",
                "", ""},
        PayCase{"cashPastTheRange", "100", "0", "0", 0, {}, {{"txtAmount", "90000000000000000"}}, "100.00",
                "客付现金“90000000000000000”超出范围！", "", ""},
        PayCase{"negativeCard", "100", "0", "0", 0, {}, {{"txtGetBlank", "-10"}, {"txtAmount", "110"}}, "100.00",
                "刷卡金额不能是负数！", "", ""},
        // A barcode scanned into a box is no amount, as the sale's save refuses it too.
        PayCase{"barcodeAsCash", "100", "0", "0", 0, {}, {{"txtAmount", "6901234567892"}}, "100.00",
                "客付现金“6901234567892”超出允许的范围（小于10000000000）！", "", ""},
        PayCase{"barcodeAsCard", "100", "0", "0", 0, {}, {{"txtGetBlank", "6901234567892"}}, "100.00",
                "刷卡金额“6901234567892”超出允许的范围（小于10000000000）！", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The cash and amount-due boxes refuse letters as they are typed, naming
// the box, but take the editing keys: "1000, Ctrl+A, 500" is 500, not
// 1000500.
TEST_F(PosTest, PaymentBoxesTakeTheEditingKeys)
{
    using Step = std::function<void(QLineEdit *)>;
    // Sends real key events one by one, unlike the setText used above, so the box can refuse
    // single characters.
    const auto type = [](const char *text) { return Step([text](QLineEdit *e) { QTest::keyClicks(e, QLatin1String(text)); }); };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return Step([k, m](QLineEdit *e) { QTest::keyClick(e, k, m); });
    };
    // A series of key steps, the text left in the box and the messages given on the way.
    struct KeyCase {
        const char *name;
        std::vector<Step> steps;
        const char *text;
        QStringList refused;   // %1 the box
    };
    // Cut and paste puts the 1000 back behind the typed 7, hence 71000. In "12a.5x" the message
    // names the text as it would have become, "12a"; the letter is dropped, typing goes on to
    // 12.5, and the x is refused in the same way.
    const KeyCase cases[] = {
        {"selectAllThenType", {type("1000"), key(Qt::Key_A, Qt::ControlModifier), type("500")}, "500"},
        {"delete", {type("1000"), key(Qt::Key_Home), key(Qt::Key_Delete)}, "000"},
        {"cutAndPaste", {type("1000"), key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_X, Qt::ControlModifier),
                         type("7"), key(Qt::Key_V, Qt::ControlModifier)}, "71000"},
        {"lettersRefused", {type("12a.5x")}, "12.5", {"%1“12a”不是数字！", "%1“12.5x”不是数字！"}},
        {"abc", {type("abc")}, "", {"%1“a”不是数字！", "%1“b”不是数字！", "%1“c”不是数字！"}},
    };
    // Both boxes follow the same rules; only the caption in the message differs, and it replaces
    // %1.
    for (const auto &[boxName, caption] : {std::pair{"txtAmount", "客付现金"}, std::pair{"txtBillAmount", "折后实收"}}) {
        for (const KeyCase &c : cases) {
            zq::pos::frmSettle w;
            w.init(cur("97"), cur("0"), cur("1"), cur("0"), 0, false, QStringLiteral("一店"));
            auto *box = w.findChild<QLineEdit *>(QLatin1String(boxName));
            // The box may already hold an amount from init, the due for one, and the typed keys
            // would be added to it.
            box->clear();
            zq::ui::MsgBoxHook::clear();
            for (const Step &step : c.steps) step(box);
            EXPECT_EQ(box->text(), QLatin1String(c.text)) << boxName << " " << c.name;
            // The full list of messages is compared, so a missing, repeated or additional one
            // fails as well as a wrong text.
            QStringList said;
            for (const auto &m : zq::ui::MsgBoxHook::messages()) said << m.prompt;
            QStringList expected;
            for (const QString &r : c.refused) expected << r.arg(QString::fromUtf8(caption));
            EXPECT_EQ(said, expected) << boxName << " " << c.name;
        }
    }
    // The sale of the report: 1000, Ctrl+A, 500, "+" pays 500 with 403 change.
    zq::pos::frmSettle w;
    w.init(cur("97"), cur("0"), cur("1"), cur("0"), 0, false, QStringLiteral("一店"));
    auto *cash = w.findChild<QLineEdit *>(QStringLiteral("txtAmount"));
    QTest::keyClicks(cash, QStringLiteral("1000"));
    QTest::keyClick(cash, Qt::Key_A, Qt::ControlModifier);
    // The "+" confirms the payment from within the box and does not become part of the amount. 500
    // - 97 leaves the 403; had Ctrl+A not selected the text, the amount would be 1000500.
    QTest::keyClicks(cash, QStringLiteral("500+"));
    ASSERT_TRUE(w.OK()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(w.GetAmount(), cur("500"));
    EXPECT_EQ(w.Change(), QStringLiteral("403"));
}

TEST_F(PosTest, PaymentWindowLocksTheDiscountOnlyWhenAnOfferChangedTheDue)
{
    // The offer below starts and ends on this same day, so the case also shows that both ends of
    // the range count.
    zq::pos::module().serverDate = QDate(2026, 5, 12);
    exec(QStringLiteral("insert into t_CxStyle_2 (FCxStyleName, FStockName, FFromDate, FToDate, FBuyAmount, "
                        "FPreSendAmount, FPreSendStyle) values ('满就送', '(全部专卖店)', '2026-05-12', '2026-05-12', "
                        "100, 20, 0)"));
    zq::pos::frmSettle changed;
    // 二店 gets the offer because it is made for all stores. 115 - 20 stops at the buy amount of
    // 100, so the discount box shows -15.00 and is locked.
    changed.init(cur("115"), cur("0"), cur("1"), cur("0"), 0, false, QStringLiteral("二店"));
    EXPECT_FALSE(changed.findChild<QLineEdit *>(QStringLiteral("txtZk"))->isEnabled());
    EXPECT_EQ(changed.findChild<QLineEdit *>(QStringLiteral("txtZk"))->text(), QStringLiteral("-15.00"));
    zq::pos::frmSettle unchanged;
    // The offer exists here too, but 50 is below its buy amount of 100. The due is unchanged and
    // the discount box stays open to the cashier.
    unchanged.init(cur("50"), cur("0"), cur("1"), cur("-30"), 7, false, QStringLiteral("一店"));
    EXPECT_TRUE(unchanged.findChild<QLineEdit *>(QStringLiteral("txtZk"))->isEnabled());
    // The member's credit of 30 offsets what it can; the debt after the sale is 0.
    EXPECT_EQ(unchanged.findChild<QLineEdit *>(QStringLiteral("txtGetQk"))->text(), QStringLiteral("30.00"));
    // -30 before the sale and 30 of credit used up give 0. The label below keeps showing the debt
    // from before the sale.
    EXPECT_EQ(unchanged.findChild<QLineEdit *>(QStringLiteral("txtSumQk"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(unchanged.findChild<QLabel *>(QStringLiteral("lblBeforeQk"))->text(), QStringLiteral("前欠：-30.00"));
}

}  // namespace

}  // namespace postest
