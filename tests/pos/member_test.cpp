// A member on the sale: the card, open lend-outs as pick-up lines of their
// open quantity, points for goods and points to amount, debt; and what two
// tills saving at once may not do to the member's points or a lent line.

#include "billdata/PosData.h"
#include "billgrid/lsbill.h"
#include "keyboard.h"
#include "modal.h"
#include "pos/frmJfExchange.h"
#include "pos/frmJfToAmount.h"
#include "pos/frmMain.h"
#include "pos/frmRegBill.h"
#include "pos/frmSettle.h"
#include "pos/frmVIPCard.h"
#include "pos/module.h"
#include "pos_fixture.h"
#include "ui/toolband.h"
#include "ui/flexgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <thread>

namespace postest {

namespace {

using zq::pos::frmMain;

// Member 7 (card V007, 100 points, owing 20 from an earlier sale) with goods
// lent out: 3 of A1, 1 sold since and 1 returned.
class MemberSale : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        setTill();
        // Member 7 may owe only while this setting is on, whatever his own FAllowQk says; a later
        // test turns it off.
        setProfile("VipQk", "1");
        // Both names begin with 张三, so that name finds two members. Member 8 is provisional
        // (FBogus), with a rate of 90 that must not be applied to his sale.
        exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FPhone, FZkRate, FSumJf, FSumJf_Un, FAllowQk, FBogus) "
                            "values (7, 'V007', '张三', '13900000000', '100', 300, 100, 1, 0), "
                            "(8, 'V008', '张三丰', '', '90', 0, 0, 0, 1)"));
        // This old sale carries the 20 owed. Its number 900 is also the highest of a sale before a
        // test runs, so a larger one proves that a new sale was saved.
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FVipID, FQkAmount, "
                            "FDeleted) values (900, 99, current_date, 'OLD', ?, 7, 20, 0)"),
             {store});
        lendThreeA1(7);
    }
    void TearDown() override
    {
        // The screen goes first, while everything the base fixture set up still stands.
        screen.reset();
        PosTest::TearDown();
    }
    void open()
    {
        screen = std::make_unique<frmMain>();
        screen->startUp();
        screen->resize(1000, 700);
        screen->show();
    }
    void typeChar(const QString &c)
    {
        // Only the first character is sent. In these tests * brings up the card window, so
        // cardWindow must be called before it.
        zq::ui::FlexGrid *g = screen->lsBill()->flex();
        zqtest::sendKey(g, QEvent::KeyPress, c.at(0).unicode(), Qt::NoModifier, c);
    }
    static void cardWindow(const QString &typed)
    {
        // Arms the answer and returns at once; the window appears later, hence the capture by
        // value. No button is pressed after LookUp: with a single match the window has to close by
        // itself.
        zqtest::whenModal<zq::pos::frmVIPCard>([typed](zq::pos::frmVIPCard *w) {
            w->findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(typed);
            w->LookUp();
        });
    }
    std::unique_ptr<frmMain> screen;
};

TEST_F(MemberSale, ACardBringsPickUpLinesAndPointsPayForGoodsAndMoney)
{
    open();
    cardWindow(QStringLiteral("V007"));
    typeChar(QStringLiteral("*"));
    ASSERT_EQ(screen->member().id, 7);
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("lblVIP"))->text(), QStringLiteral("会员：V007 张三  (全折)"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("lblVipSumAmount"))->text(),
              QStringLiteral("可用积分:100.00  累计积分:300.00   欠款金额：20.00"));
    // Lent 3, sold 1, returned 1: a line of 1.
    zq::ui::FlexGrid *g = screen->lsBill()->flex();
    ASSERT_GE(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FQty"))), QStringLiteral("1"));
    EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FRefInterID"))), QStringLiteral("901"));
    // The same card again: the pick-up line is not doubled.
    cardWindow(QStringLiteral("13900000000"));
    typeChar(QStringLiteral("*"));
    // The rows are the heading, the pick-up line and a blank line for the next article. The phone
    // number finds the same member as the card did.
    EXPECT_EQ(g->Rows(), 3);

    // Points for goods: 50 points buy B2.
    exec(QStringLiteral("insert into t_CxStyle_5 (FCxStyleName, FStockName, FFromDate, FToDate, FExchangeJf, FItemID) "
                        "values ('积分换购', '(全部专卖店)', current_date, current_date, 50, ?)"),
         {itemB});
    // FillExchangeItems has to list the offers for 50 points before cmdGet_Click can take one. The
    // handler is armed before the tool is clicked, since that click opens the modal window.
    zqtest::whenModal<zq::pos::frmJfExchange>([](zq::pos::frmJfExchange *w) {
        w->findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QStringLiteral("50"));
        w->FillExchangeItems();
        w->cmdGet_Click();
    });
    screen->clickTool(QStringLiteral("vipjftopresend"));
    ASSERT_EQ(screen->jfExchange(), cur("50"));
    ASSERT_EQ(screen->flexPreSend()->Rows(), 2);

    // Settle: 10 more points pay the 10 due (rate 1); 60 would be beyond the
    // 50 left. Points pay no more than is due: only cash gives change.
    QString refusedAt60;
    // The points window opens out of the settling window, so its handler is armed inside the
    // other's. refusedAt60 can be captured by reference because SettleBill returns only after both
    // windows have closed. 50 points are already promised for goods: 60 more would make 110 of
    // 100, while 10 more fit.
    zqtest::whenModal<zq::pos::frmSettle>([&refusedAt60](zq::pos::frmSettle *w) {
        zqtest::whenModal<zq::pos::frmJfToAmount>([&refusedAt60](zq::pos::frmJfToAmount *p) {
            auto *points = p->findChild<QLineEdit *>(QStringLiteral("txtJf"));
            points->setText(QStringLiteral("60"));
            p->cmdOK_Click();
            refusedAt60 = zq::ui::MsgBoxHook::last().prompt;
            points->setText(QStringLiteral("10"));
            p->cmdOK_Click();
        });
        w->ExchangePoints();
        w->findChild<QLineEdit *>(QStringLiteral("txtAmount"))->setText(QStringLiteral("0"));
        w->ConfirmPayment();
    });
    screen->SettleBill();
    EXPECT_EQ(refusedAt60, QStringLiteral("兑换积分不允许大于可用积分！"));
    const int sale = scalar(QStringLiteral("select max(FInterID) from ICStockBill where FTranType = 99")).toInt();
    ASSERT_GT(sale, 900);
    // Member, amount, points spent (50 for goods and 10 for money) and the money those 10 points
    // paid. trim_scale drops trailing zeros, so the text does not hang on the column's scale.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', FVipID, trim_scale(FSumAmount), trim_scale(FJfExchange), "
                                    "trim_scale(FGetJfAmount)) from ICStockBill where FInterID = ?"), {sale}).toString(),
              QStringLiteral("7/10/60/10"));
    // concat_ws leaves out nulls, so the sold line without a memo ends after FPreSend; the gift
    // line has FPreSend 1 and sorts last.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', FItemID, trim_scale(FQty), FPreSend, FMemo) from ICStockBillEntry "
                                    "where FInterID = ? order by FPreSend, FEntryID"), {sale}),
              (QStringList{QStringLiteral("%1/1/0").arg(itemA), QStringLiteral("%1/1/1/积分换商品：减少积分50").arg(itemB)}));
    // The lent line is sold out; the member spent 60 points.
    EXPECT_EQ(scalar(QStringLiteral("select trim_scale(FSaleQty) from ICStockBillEntry where FInterID = 901")).toString(),
              QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select trim_scale(FSumJf_Un) from Vip where FVipID = 7")).toString(), QStringLiteral("40"));
    // Two history rows: nothing earned on a bill settled in points, and 60 spent, which takes 100
    // down to 40.
    EXPECT_EQ(column(QStringLiteral("select trim_scale(Fjf) from VipJf_History where FBillInterID = ? order by FID"), {sale}),
              (QStringList{QStringLiteral("0"), QStringLiteral("-60")}));
}

TEST_F(MemberSale, ANameSharedByMembersListsThemAndAProvisionalMemberBuysAtFullPrice)
{
    open();
    zqtest::whenModal<zq::pos::frmVIPCard>([](zq::pos::frmVIPCard *w) {
        w->findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("张三"));
        w->LookUp();
        // The window stays open after this message and waits for a choice; row 2 is member 8.
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("存在多个重名卡号，请选择一个！"));
        w->ChooseRow(2);
    });
    typeChar(QStringLiteral("*"));
    EXPECT_EQ(screen->member().id, 8);
    // The caption still shows his own rate of 90 (9折), but the sale counts at 100.
    EXPECT_EQ(screen->member().zkRate, cur("100"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("lblVIP"))->text(), QStringLiteral("会员：V008 张三丰  预备会员(9折)"));
    EXPECT_FALSE(screen->member().allowQk);
}

// 允许欠款 changed in 参数设置 while the counter is open holds from the next
// sale on, without starting the counter again.
TEST_F(MemberSale, TheDebtSettingIsReadAgainAtTheNextSale)
{
    setProfile("VipQk", "0");
    open();
    cardWindow(QStringLiteral("V007"));
    typeChar(QStringLiteral("*"));
    ASSERT_EQ(screen->member().id, 7);
    // Member 7's own FAllowQk is 1, so the refusal can come only from the setting.
    EXPECT_FALSE(screen->member().allowQk);
    setProfile("VipQk", "1");
    // The new setting is asked for only from here on: ClearBill leads to the next sale, and the
    // card is read again before allowQk is checked.
    screen->ClearBill();
    cardWindow(QStringLiteral("V007"));
    typeChar(QStringLiteral("*"));
    ASSERT_EQ(screen->member().id, 7);
    EXPECT_TRUE(screen->member().allowQk);
}

TEST_F(MemberSale, PointsForGoodsNeedAMemberAndASecondExchangeReplacesTheFirst)
{
    open();
    screen->clickTool(QStringLiteral("vipjftopresend"));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("非会员销售，不能使用积分换商品！"));

    exec(QStringLiteral("insert into t_CxStyle_5 (FCxStyleName, FStockName, FFromDate, FToDate, FExchangeJf, FItemID) "
                        "values ('积分换购', '一店', current_date, current_date, 40, ?), "
                        "('积分换购', '一店', current_date, current_date, 60, ?)"),
         {itemA, itemB});
    cardWindow(QStringLiteral("V007"));
    typeChar(QStringLiteral("*"));
    // 40 is taken, 120 is more than the 100 available and is refused, then 60 takes the place of
    // 40. Added up, 40 and 60 would still be within the 100, so it is the final figure of 60 that
    // shows the replacement.
    for (const char *points : {"40", "120", "60"}) {
        zqtest::whenModal<zq::pos::frmJfExchange>([points](zq::pos::frmJfExchange *w) {
            w->findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QLatin1String(points));
            w->FillExchangeItems();
            w->cmdGet_Click();
            // A refused exchange leaves the window open, and without reject the modal call would
            // not return.
            if (!w->IsOk()) w->reject();
        });
        screen->clickTool(QStringLiteral("vipjftopresend"));
    }
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("兑换积分不能大于可用积分！"));
    zq::ui::FlexGrid *gifts = screen->flexPreSend();
    ASSERT_EQ(gifts->Rows(), 2);
    // This text carries the points spent; the first test finds the same wording saved as the gift
    // line's FMemo.
    EXPECT_EQ(gifts->TextMatrix(1, gifts->ColIndex(QStringLiteral("FKey"))), QStringLiteral("积分换商品：减少积分60"));
    EXPECT_EQ(screen->jfExchange(), cur("60"));
}

TEST_F(MemberSale, AHeldSaleComesBackWithItsMemberPointsAndGifts)
{
    exec(QStringLiteral("insert into t_CxStyle_5 (FCxStyleName, FStockName, FFromDate, FToDate, FExchangeJf, FItemID) "
                        "values ('积分换购', '一店', current_date, current_date, 50, ?)"),
         {itemB});
    open();
    // F8 puts the sale on the screen aside, and F9 opens the list of those held.
    auto press = [this](int key) {
        zq::ui::FlexGrid *g = screen->lsBill()->flex();
        zqtest::sendKey(g, QEvent::KeyPress, key, Qt::NoModifier);
    };
    press(Qt::Key_F8);   // nothing to hold
    EXPECT_TRUE(screen->heldBillNames().isEmpty());
    cardWindow(QStringLiteral("V007"));
    typeChar(QStringLiteral("*"));
    zqtest::whenModal<zq::pos::frmJfExchange>([](zq::pos::frmJfExchange *w) {
        w->findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QStringLiteral("50"));
        w->FillExchangeItems();
        w->cmdGet_Click();
    });
    screen->clickTool(QStringLiteral("vipjftopresend"));
    const QString caption = screen->findChild<QLabel *>(QStringLiteral("lblVIP"))->text();

    press(Qt::Key_F8);
    // After holding, the screen is that of a new sale: no member, no points, only the heading of
    // the gifts, and the heading with one blank line of goods.
    EXPECT_EQ(screen->member().id, 0);
    EXPECT_EQ(screen->jfExchange(), zq::Currency());
    EXPECT_EQ(screen->flexPreSend()->Rows(), 1);
    EXPECT_EQ(screen->lsBill()->flex()->Rows(), 2);

    // Another customer's sale is on the screen when the held one is taken back.
    zq::ui::FlexGrid *g = screen->lsBill()->flex();
    g->setTextMatrix(1, g->ColIndex(QStringLiteral("FItemID")), QString::number(itemB));
    g->setTextMatrix(1, g->ColIndex(QStringLiteral("FName")), QStringLiteral("衬衫B2"));
    zqtest::whenModal<zq::pos::frmRegBill>([](zq::pos::frmRegBill *w) {
        EXPECT_EQ(w->flex()->Rows(), 1);
        w->cmdOk_Click();
    });
    press(Qt::Key_F9);
    // F9 exchanges the two sales: the held one returns with its member, debt, points and gifts,
    // and the one on the screen is held instead.
    EXPECT_EQ(screen->member().id, 7);
    EXPECT_EQ(screen->member().qkAmount, cur("20"));
    EXPECT_EQ(screen->jfExchange(), cur("50"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("lblVIP"))->text(), caption);
    ASSERT_EQ(screen->flexPreSend()->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FRefInterID"))), QStringLiteral("901"));
    EXPECT_EQ(g->Rows(), 3);
    const QStringList names = screen->heldBillNames();
    ASSERT_EQ(names.size(), 2);
    // The first place stays as an empty name once its sale is taken back, so the other sale keeps
    // number 2.
    EXPECT_TRUE(names[0].isEmpty());
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("2~衬衫B2~")));
}

// Two tills save a sale for the same member or the same lent line at once.
struct RaceCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *points;     // points each spends
    const char *lentQty;    // quantity each takes of the lent line (0: none)
    int refused;
};

// WithParamInterface adds only the parameter; TestWithParam would bring a second ::testing::Test
// base beside the one from MemberSale.
class TwoTills : public MemberSale, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(TwoTills, OneIsRefusedAndNumbersStayUnique)
{
    const RaceCase &c = GetParam();
    exec(QStringLiteral("update ICStockBillEntry set FSaleQty = 1, FRtnQty = 0 where FInterID = 901"));   // 2 open
    // Builds a new one-line sale at each call, so the two threads share no recordset. With lentQty
    // above 0 the line draws on 901, otherwise it sells one piece outright.
    auto lines = [&] {
        auto rs = std::make_shared<zq::db::Recordset>();
        for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
            rs->Fields().Append(QLatin1String(name), zq::db::DataType::Integer);
        rs->Fields().Append(QStringLiteral("FColor"), zq::db::DataType::VarChar, 50);
        for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
            rs->Fields().Append(QLatin1String(name), zq::db::DataType::Currency);
        rs->Open();
        const bool lent = cur(c.lentQty) > zq::Currency();
        rs->AddNew();
        for (const auto &[name, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"FItemID", itemA}, {"FSizeID", 0}, {"FSalerID", 0}, {"FPreSend", 0}, {"FRefInterID", lent ? 901 : 0},
                 {"FRefEntryID", 0}, {"FRefTranType", lent ? 27 : 0}, {"FColor", QStringLiteral("红")},
                 {"FQty", QVariant::fromValue(lent ? cur(c.lentQty) : cur("1"))}, {"FPrice", QVariant::fromValue(cur("10"))},
                 {"FAmount", QVariant::fromValue(cur("10"))}, {"FZkRate", QVariant::fromValue(cur("100"))},
                 {"FRetailPrice", QVariant::fromValue(cur("10"))}, {"FRetailAmount", QVariant::fromValue(cur("10"))},
                 {"FUnitCost", QVariant::fromValue(cur("4"))}})
            rs->setValue(name, v);
        rs->Update();
        rs->MoveFirst();
        return rs;
    };
    auto emptyGifts = [] {
        auto rs = std::make_shared<zq::db::Recordset>();
        rs->Fields().Append(QStringLiteral("FItemID"), zq::db::DataType::Integer);
        rs->Open();
        return rs;
    };
    // The tills' own PosData objects get no Init, so this one runs before either thread starts.
    zq::billdata::PosData setup;
    setup.Init(cs, QDate::currentDate().year(), QDate::currentDate().month());
    // One slot for each thread, read only after both joins, so no lock is needed.
    QString failure[2];
    int ids[2] = {0, 0};
    // The error is caught here because an exception that leaves a std::thread ends the whole
    // program. The two calls differ only in the text 001 or 002 and in the slot they fill.
    auto till = [&](int which) {
        try {
            zq::billdata::PosData pos;
            zq::db::RecordsetPtr sale = lines();
            ids[which] = pos.SaveData(store, QDate::currentDate(), sale, cur("10"), cur("10"), {}, {}, {}, {}, {}, {}, 7,
                                      Manager, cur("10"), {}, {}, emptyGifts(), {}, false, {}, cur(c.points), {},
                                      QStringLiteral("00%1").arg(which + 1), 0, QStringLiteral("YD"));
        } catch (const zq::Error &e) {
            failure[which] = e.description();
        }
    };
    std::thread a(till, 0), b(till, 1);
    a.join();
    b.join();
    const int refused = int(!failure[0].isEmpty()) + int(!failure[1].isEmpty());
    EXPECT_EQ(refused, c.refused) << failure[0].toStdString() << " | " << failure[1].toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct FBillNo) = count(*) and count(distinct FInterID) = count(*) "
                                    "from ICStockBill")).toBool(), true);
    // When both tills spend 100, each may find enough points at its start; a save that relied on
    // that earlier reading would take the member to -100.
    EXPECT_GE(scalar(QStringLiteral("select FSumJf_Un from Vip where FVipID = 7")).toDouble(), 0);
    // 3 were lent and 1 is sold: one till taking 2 fills the line, and the second would bring it
    // to 5.
    EXPECT_LE(scalar(QStringLiteral("select FSaleQty + coalesce(FRtnQty, 0) from ICStockBillEntry where FInterID = 901"))
                  .toDouble(),
              3);
    if (c.refused == 1 && QLatin1String(c.points) != QLatin1String("0")) {
        // One of the two texts is empty, so joining them gives the refusal whichever till lost.
        EXPECT_EQ(failure[0] + failure[1], QStringLiteral("可用积分不足，不能保存！"));
    }
}

// When both tills want all 100 points, or both open pieces, there is room for one; 50 and 50, or 1
// and 1, just fit, so neither may be refused.
INSTANTIATE_TEST_SUITE_P(Races, TwoTills,
                         ::testing::Values(RaceCase{"lastPoints", "100", "0", 1}, RaceCase{"halfThePoints", "50", "0", 0},
                                           RaceCase{"lastLentPieces", "0", "2", 1}, RaceCase{"onePieceEach", "0", "1", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// What the till takes off a member's bill (its rounding to 0.1, the day's
// spend-and-get) is stored as what he was let off, and a rounding up as a
// negative let-off: the lines' sales figures add up to what he paid, and
// he earns points on that.
TEST_F(MemberSale, ARoundedOrOfferedBillIsStoredAsLetOffAndEarnsPointsOnWhatWasPaid)
{
    setProfile("AmountDecimalBit", "1");
    addProduct(QStringLiteral("C3"), "10.04");
    addProduct(QStringLiteral("D4"), "10.08");
    // Without the lent bill the card brings no pick-up line, and the total holds only the scanned
    // goods.
    exec(QStringLiteral("delete from ICStockBillEntry where FInterID = 901"));
    exec(QStringLiteral("delete from ICStockBill where FInterID = 901"));
    // letOff is the price of the goods less what is paid: 45.54 - 45.5 = 0.04 and 35.58 - 35.6 =
    // -0.02. In the third case the 45.5 reaches 40, 5 more come off, and 0.04 + 5 = 5.04.
    const struct {
        const char *name;
        QStringList codes;
        const char *offer;   // 满 buy 减 give, or none
        const char *paid, *letOff;
    } cases[] = {
        {"rounded down: 45.54 to 45.5", {QStringLiteral("690A1"), QStringLiteral("690B2"), QStringLiteral("690C3")}, nullptr,
         "45.5", "0.04"},
        {"rounded up: 35.58 to 35.6", {QStringLiteral("690B2"), QStringLiteral("690D4")}, nullptr, "35.6", "-0.02"},
        {"rounded down, then 满40减5", {QStringLiteral("690A1"), QStringLiteral("690B2"), QStringLiteral("690C3")}, "40",
         "40.5", "5.04"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from t_CxStyle_2"));
        if (c.offer)
            exec(QStringLiteral("insert into t_CxStyle_2 (FCxStyleName, FStockName, FFromDate, FToDate, FBuyAmount, "
                                "FPreSendAmount, FPreSendStyle) values ('满减', '一店', current_date, current_date, ?, 5, 1)"),
                 {QString::fromLatin1(c.offer)});
        // The member's points grow from case to case, so the gain is measured against this figure.
        const QString pointsBefore = scalar(QStringLiteral("select trim_scale(FSumJf_Un) from Vip where FVipID = 7")).toString();
        open();
        screen->toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
        cardWindow(QStringLiteral("V007"));
        typeChar(QStringLiteral("*"));
        ASSERT_EQ(screen->member().id, 7);
        for (const QString &code : c.codes) scan(screen.get(), code);
        payWith("100");
        screen->SettleBill();
        ASSERT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        const int sale = scalar(QStringLiteral("select max(FInterID) from ICStockBill where FTranType = 99")).toInt();
        // The parts are the bill's amount, its let-off, the lines' let-off, the lines' sales and
        // the points earned: 45.5/0.04/0.04/45.5/45.5 in the first case. The let-off must be
        // spread over the lines without a remainder, or the third and fourth parts would differ
        // from the bill's.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', trim_scale(h.FSumAmount), trim_scale(h.FSumOddMent), "
                                        "(select trim_scale(sum(e.FOddMentEntry)) from ICStockBillEntry e where e.FInterID = h.FInterID), "
                                        "(select trim_scale(sum(zq_SaleAmount(e.FAmount, e.FOddMentEntry))) from ICStockBillEntry e "
                                        "where e.FInterID = h.FInterID), trim_scale(h.FSumJf)) from ICStockBill h where h.FInterID = ?"),
                         {sale})
                      .toString(),
                  QStringLiteral("%1/%2/%2/%1/%1").arg(QLatin1String(c.paid), QLatin1String(c.letOff)));
        // The subtraction runs in the database as numeric, so no binary rounding creeps in.
        EXPECT_EQ(scalar(QStringLiteral("select trim_scale(FSumJf_Un - ?::numeric) from Vip where FVipID = 7"), {pointsBefore})
                      .toString(),
                  QLatin1String(c.paid));
    }
}

}  // namespace

}  // namespace postest
