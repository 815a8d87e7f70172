// Changing a stored counter sale, opened as the bill list opens it: the
// window takes the sale's store, till, shift, member, lines and gifts, and
// saves it back in place under its number and inner id.

#include "billdata/PublicData.h"
#include "billgrid/lsbill.h"
#include "core/error.h"
#include "datetyping.h"
#include "keyboard.h"
#include "modal.h"
#include "pos/frmJfExchange.h"
#include "pos/frmJfToAmount.h"
#include "pos/frmMain.h"
#include "pos/frmPreSendItem.h"
#include "pos/frmSettle.h"
#include "pos/frmVIPCard.h"
#include "pos/module.h"
#include "pos_fixture.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace postest {

namespace {

using zq::pos::frmMain;

// Store 二店 with till 002's settings beside 一店's; member 7 (card V007,
// 300 points, 100 of them available) with 3 pieces of A1 lent out, 1 sold
// since and 1 returned; member 9 without a card number.
class ModifySale : public PosTest {
protected:
    // Hides the base fixture's static function of the same name, so the base has to be called by
    // hand, and first: the store is added to what it sets up. ModifyMember and ModifyDate inherit
    // this, and as suites of their own they run it again, each time assigning otherStore anew.
    static void SetUpTestSuite()
    {
        PosTest::SetUpTestSuite();
        otherStore = addStore("02", "二店", "ED");
    }
    void SetUp() override
    {
        // The base fixture is set up first; the rows below build on it and are written anew before
        // each test.
        PosTest::SetUp();
        setTill();
        // FPriceType 2 and FAutoNewRow 0 are the values the first test reads back through
        // priceType() and autoNewRow(). They show that the window took the settings of the sale's
        // own till 002.
        exec(QStringLiteral("insert into PosParaSet (FStockID, FMachine, FPrintStyle, FAutoNewRow, FPriceType) "
                            "values (?, '002', 1, 0, 2)"),
             {otherStore});
        const QDate today = QDate::currentDate();
        // The open period is set to the month of today, the month storeSale stamps on its sales.
        // Without this the date check in ModifyDate would have no known month to count from.
        setProfile("CurrentYear", QByteArray::number(today.year()).constData());
        setProfile("CurrentPeriod", QByteArray::number(today.month()).constData());
        setProfile("JfRate", "1");
        // The total (300) and the available points (100) differ on purpose: the member line shows
        // both, and the points tests calculate from the 100 alone. Member 9 has an empty card
        // number but a real id, which sets it apart from vipId 0, no member at all.
        exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FZkRate, FSumJf, FSumJf_Un, FAllowQk, FBogus) "
                            "values (7, 'V007', '张三', 100, 300, 100, 0, 0), (9, '', '无卡', 100, 0, 0, 0, 0)"));
        lendThreeA1(7);
    }

    // A sale stored by another till of 二店: 1 A1 and 2 B2, for member `vipId`.
    void storeSale(int id, int vipId = 0)
    {
        // Writes the header straight into the table, without the window. The number is made from
        // the id, so 800 becomes ED-800, and the total 61 is the sum of the two lines below, 1 x
        // 10 and 2 x 25.5; change one and the other must follow. FVipID and FOrgaID both take the
        // member. Biller 2 is what the first test sees replaced by 1 after the save.
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FBillerID, "
                            "FVipID, FOrgaID, FMachine, FClassName, FSumAmount, FYear, FPeriod, FDeleted) "
                            "values (?, 99, current_date, ?, ?, 2, ?, ?, '002', '晚班', 61, "
                            "extract(year from current_date), extract(month from current_date), 0)"),
             {id, QStringLiteral("ED-%1").arg(id), otherStore, vipId, vipId});
        // Serves both as FEntryID and, as text, as FRowKey. The row key ties a line to its colour
        // and size row, so it must be the same in the two inserts of a round.
        int key = 0;
        for (const auto &[item, qty, price] : {std::tuple{itemA, 1, "10"}, std::tuple{itemB, 2, "25.5"}}) {
            // The price travels as text and is cast to numeric in the statement, so 25.5 stays an
            // exact decimal: 2 x 25.5 is stored as 51. Price and retail price are equal and the
            // rate is 100, so no line carries a discount. The parameters are bound by position,
            // hence quantity and price appear twice more for the two amounts.
            exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FRowKey, FItemID, FQty, FPrice, FAmount, "
                                "FRetailPrice, FRetailAmount, FZkRate, FPreSend, FSalerID) "
                                "values (?, ?, ?, ?, ?, ?::numeric, ? * ?::numeric, ?::numeric, ? * ?::numeric, 100, 0, 0)"),
                 {id, key, QString::number(key), item, qty, price, qty, price, price, qty, price});
            // The quantity is repeated here for the one colour 红, so the detail adds up to the
            // quantity of its line.
            exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                "values (?, ?, ?, '红', 0, ?)"),
                 {id, item, QString::number(key), qty});
            ++key;
        }
    }

    // Opens the stored sale `id` as the bill list does and runs `act` on its
    // window; a window `act` leaves open is closed after it.
    void modify(int id, std::function<void(frmMain *)> act)
    {
        // Registered before the call below, because the window opens inside that call and `act`
        // runs while it is open. `act` is captured by value; what a test's own lambda captures by
        // reference lives in the test and can be read once modify() returns.
        zqtest::whenModal<frmMain>([act](frmMain *w) {
            act(w);
            // A refused save leaves the window open, and so does a failed ASSERT inside `act`,
            // which returns from `act` alone. Closing the window here lets the modal call below
            // come back.
            if (w->isVisible()) w->close();
        });
        // Goes through the entry object, created by its name, instead of building frmMain
        // directly, so the passing of id, user and connection is tested along with the window.
        auto entry = zq::com::createObject(QStringLiteral("ZqPos_Ikpnu.RunPos"));
        zq::com::call(entry.get(), QStringLiteral("ModifyPosBill"), {id, Manager, QStringLiteral("管理员"), cs});
    }

    // The label is looked up by its object name and must exist in the window, since the pointer is
    // used at once.
    static QString text(frmMain *w, const char *label) { return w->findChild<QLabel *>(QLatin1String(label))->text(); }
    // Finds the column by its key, so a test keeps working when columns are moved.
    static QString gridText(zq::ui::FlexGrid *g, int row, const char *key)
    {
        return g->TextMatrix(row, g->ColIndex(QLatin1String(key)));
    }

    // Every row the sale touches, apart from the times the save stamps.
    QString everything()
    {
        // Turns each row into jsonb text, sorts the texts and joins them, so two snapshots are
        // equal whatever order the rows are stored in. Union all keeps duplicates, so a row
        // written twice shows up. History rows lose their fid, which lets a row that was removed
        // and written again with the same values count as unchanged. The keys removed are in lower
        // case because PostgreSQL folds unquoted column names.
        return scalar(QStringLiteral(
                          "select string_agg(r, E'\\n' order by r) from ("
                          "select (to_jsonb(h) - 'fsystime')::text as r from ICStockBill h "
                          "union all select to_jsonb(e)::text from ICStockBillEntry e "
                          "union all select to_jsonb(d)::text from ICStockBillEntry_1 d "
                          "union all select (to_jsonb(v) - 'fedittime')::text from Vip v "
                          "union all select (to_jsonb(j) - 'fid')::text from VipJf_History j "
                          "union all select to_jsonb(n)::text from ICBillNo n) s"))
            .toString();
    }

    // Static, so the lambdas without captures can read it; SetUpTestSuite fills it before the
    // first test of a suite runs.
    static inline int otherStore = 0;
};

// Two halves: inside the window, the checks that the load took over the sale's own store, till and
// shift; after it, the checks that the save wrote the same ones back although a line was dropped
// in between.
TEST_F(ModifySale, ASaleOfAnotherStoreAndTillIsSavedWithThemUnderItsNumber)
{
    storeSale(800);
    modify(800, [](frmMain *w) {
        // ASSERT leaves only the lambda. The checks after modify() still run and then report the
        // unchanged sale as well.
        ASSERT_TRUE(w->storedSaleLoaded());
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(w->stockId(), otherStore);
        EXPECT_EQ(w->machine(), QStringLiteral("002"));
        // The shift is kept in the shared module state, not in the window, so the load has to
        // change it there for the save to store 晚班.
        EXPECT_EQ(zq::pos::module().className, QStringLiteral("晚班"));
        EXPECT_EQ(w->lsBill()->priceType(), 2);
        EXPECT_FALSE(w->lsBill()->autoNewRow());
        EXPECT_EQ(text(w, "stockname"), QStringLiteral("专卖店:二店  收银机号：002"));
        EXPECT_EQ(text(w, "classname"), QStringLiteral("班次：晚班"));
        // The cashier shown is 收银员, although modify() passes the name 管理员 for the user making the
        // change.
        EXPECT_EQ(text(w, "user"), QStringLiteral("收银员:收银员"));
        EXPECT_EQ(text(w, "serverdate"), QStringLiteral("单据日期:") + QDate::currentDate().toString(Qt::ISODate));
        // In a changed sale the two labels that otherwise speak of the previous sale's change show
        // this caption and the bill number. The test of the deleted sale below checks the caption
        // that stays when nothing was loaded.
        EXPECT_EQ(text(w, "lblGetAmount"), QStringLiteral("修改Pos单:"));
        auto *change = w->findChild<QLabel *>(QStringLiteral("lblChange"));
        EXPECT_EQ(change->text(), QStringLiteral("ED-800"));
        EXPECT_EQ(change->palette().color(QPalette::WindowText), QColor(Qt::red));
        auto *date = w->findChild<QDateEdit *>(QStringLiteral("dtpDate"));
        EXPECT_TRUE(date->isVisible());
        EXPECT_EQ(date->date(), QDate::currentDate());
        zq::ui::FlexGrid *g = w->lsBill()->flex();
        // The count includes two rows that hold no goods: the heading at 0 and one more. The lines
        // are row 1 (A1) and row 2 (B2), which is why the quantity 2 is looked for in row 2.
        ASSERT_EQ(g->Rows(), 4);
        EXPECT_EQ(gridText(g, 2, "FQty"), QStringLiteral("2"));

        // The A1 line goes; B2 stays.
        g->Select(1, g->ColIndex(QStringLiteral("FProductNo")));
        // The slash key removes the selected line, so the selection of row 1 has to come first.
        // The total falls from 61 to 51, the amount paid next.
        zqtest::sendKey(g, QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
        // Must come before SettleBill, which opens the payment window that this answers.
        payWith("51");
        w->SettleBill();
        // The window closes after a successful save and stays open after a refusal, so its
        // visibility tells the two apart; the last message is printed to give the reason.
        EXPECT_FALSE(w->isVisible()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    });
    // The count of 1 beside id 800 and number ED-800 proves a save in place: a second bill would
    // raise the count. max() is there so the columns can stand beside the count. The biller is now
    // 1 instead of the stored 2, and trim_scale turns a value such as 51.0000 into 51.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', count(*), max(FInterID), max(FBillNo), max(FOutStockID) = ?, "
                                    "max(FMachine), max(FClassName), max(FBillerID), trim_scale(max(FSumAmount))) "
                                    "from ICStockBill where FTranType = 99"),
                     {otherStore})
                  .toString(),
              QStringLiteral("1/800/ED-800/t/002/晚班/1/51"));
    // One row is left, B2 with 2 pieces for 51. Joining on bill id and row key checks that the
    // line and its colour row still belong together after the save.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('/', e.FItemID, d.FColor, trim_scale(e.FQty), trim_scale(e.FAmount)) "
                                    "from ICStockBillEntry e join ICStockBillEntry_1 d on d.FInterID = e.FInterID "
                                    "and d.FRowKey = e.FRowKey where e.FInterID = 800")),
              QStringList{QStringLiteral("%1/红/2/51").arg(itemB)});
    // Nothing printed: the window closed after the save.
    EXPECT_TRUE(readFile(printFile).isEmpty());
}

// One stored member and what the window should make of it.
struct MemberCase {
    const char *name;
    // 0 stores the sale without a member.
    int vipId;
    const char *vipCaption;   // lblVIP after the load
    // The member id the window holds after the load, 0 for none. It differs from vipId for member
    // 9, who is on the stored sale but not taken over.
    int memberOnSale;
};

// Joins the fixture to the parameter, so each case gets the same store, till and members as the
// plain tests.
class ModifyMember : public ModifySale, public ::testing::WithParamInterface<MemberCase> {};

// The caption and the member id are checked together, since a member left in the window without a
// caption would go unnoticed on screen.
TEST_P(ModifyMember, TheSalesMemberIsShownOnlyWhenItHasACard)
{
    storeSale(800, GetParam().vipId);
    modify(800, [](frmMain *w) {
        EXPECT_TRUE(w->storedSaleLoaded());
        EXPECT_EQ(text(w, "lblVIP"), QString::fromUtf8(GetParam().vipCaption));
        EXPECT_EQ(w->member().id, GetParam().memberOnSale);
        // The points line is checked just for a sale with a member. 100 and 300 are the values
        // SetUp gave member 7, written with two decimals.
        if (GetParam().memberOnSale) {
            EXPECT_EQ(text(w, "lblVipSumAmount"), QStringLiteral("可用积分:100.00  累计积分:300.00   欠款金额：0.00"));
        }
    });
}

// The last argument builds the test name from the case. GoogleTest wants these names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Members, ModifyMember,
                         ::testing::Values(MemberCase{"member", 7, "会员：V007 张三  (全折)", 7},
                                           MemberCase{"none", 0, "", 0}, MemberCase{"noCardNumber", 9, "", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// A sale settled here with a member, a picked-up lent line, a gift of the
// amount band and goods for points comes back with its gifts in the gift
// list; saved unchanged, it changes nothing.
TEST_F(ModifySale, SavedUnchangedASaleWithGiftsAndPointsChangesNothing)
{
    // The band runs from 30 to 100 and is limited to 一店, the store of this sale; the exchange
    // offer below names all stores. Both are valid for today alone, so they apply when the sale is
    // made and again when it is changed.
    exec(QStringLiteral("insert into t_CxStyle_4 (FCxStyleName, FStockName, FFromDate, FToDate, FMinAmount, FMaxAmount) "
                        "values ('满额送', '一店', current_date, current_date, 30, 100)"));
    exec(QStringLiteral("insert into t_CxStyle_PreSendItem (FCxStyleName, FItemID, FQty) values ('满额送', ?, 1)"), {itemA});
    // 50 points for one offer of B2 stay within the 100 that member 7 has available.
    exec(QStringLiteral("insert into t_CxStyle_5 (FCxStyleName, FStockName, FFromDate, FToDate, FExchangeJf, FItemID) "
                        "values ('积分换购', '(全部专卖店)', current_date, current_date, 50, ?)"),
         {itemB});
    {
        // The inner block destroys this window before modify() opens another one on the same sale.
        frmMain sale;
        sale.startUp();
        sale.resize(1000, 700);
        sale.show();
        // Switches printing off for this sale; the print count is set by hand further down.
        sale.toolBands()->tool(QStringLiteral("noprint")).setChecked(true);
        // Each whenModal in this block is registered just before the call that opens its window,
        // since that call does not return until the window has been answered.
        zqtest::whenModal<zq::pos::frmVIPCard>([](zq::pos::frmVIPCard *w) {
            w->findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("V007"));
            w->LookUp();
        });
        sale.InputVipCard();   // brings the lent A1 as a line of 1
        scan(&sale, QStringLiteral("690B2"));
        // The points must be typed before FillExchangeItems, which lists the goods they can buy;
        // cmdGet_Click then takes them.
        zqtest::whenModal<zq::pos::frmJfExchange>([](zq::pos::frmJfExchange *w) {
            w->findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QStringLiteral("50"));
            w->FillExchangeItems();
            w->cmdGet_Click();
        });
        sale.clickTool(QStringLiteral("vipjftopresend"));
        // The second function is a condition: the gift window is answered once its grid has a row
        // below the heading, so the click does not come before there is a gift to take.
        zqtest::whenModal<zq::pos::frmPreSendItem>([](zq::pos::frmPreSendItem *w) { w->cmdGet_Click(); },
                                                   [](zq::pos::frmPreSendItem *w) { return w->flex()->Rows() > 1; });
        payWith("40");
        sale.SettleBill();
    }
    // The table holds one counter sale here. If the settle was refused, the empty result becomes 0
    // and the next check stops the test with the last message.
    const int id = scalar(QStringLiteral("select FInterID from ICStockBill where FTranType = 99")).toInt();
    ASSERT_GT(id, 0) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    // Makes sure the sale has both kinds of gift, one of the amount band and one for points;
    // otherwise the rest could pass without testing them.
    ASSERT_EQ(column(QStringLiteral("select FMemo from ICStockBillEntry where FInterID = ? and FPreSend = 1 order by FMemo"),
                     {id}),
              (QStringList{QStringLiteral("促销赠品"), QStringLiteral("积分换商品：减少积分50")}));
    exec(QStringLiteral("update ICStockBill set FPrintTimes = 1 where FInterID = ?"), {id});   // its receipt printed
    // Taken after the print count is set, so that the count is part of what the save has to leave
    // alone.
    const QString before = everything();

    modify(id, [](frmMain *w) {
        ASSERT_TRUE(w->storedSaleLoaded());
        zq::ui::FlexGrid *gifts = w->flexPreSend();
        // The heading and the two gifts.
        ASSERT_EQ(gifts->Rows(), 3);
        QStringList keys;
        // The keys are sorted before the comparison, so the order in which the gifts are loaded
        // does not matter.
        for (int r = 1; r < gifts->Rows(); ++r) keys << gridText(gifts, r, "FName") + gridText(gifts, r, "FKey");
        keys.sort();
        EXPECT_EQ(keys, (QStringList{QStringLiteral("衬衫A1促销赠品"), QStringLiteral("衬衫B2积分换商品：减少积分50")}));
        // The points spent come back with the sale. If they were lost, saving would give the
        // member 50 points back and the comparison at the end would fail.
        EXPECT_EQ(w->jfExchange(), cur("50"));
        EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("fraPreSend"))->isVisible());
        zq::ui::FlexGrid *g = w->lsBill()->flex();
        ASSERT_EQ(g->Rows(), 4);   // the lent A1 and B2; the gifts are no lines
        // The reference to the lent bill comes back with the line. Without it the line would be
        // saved as an ordinary one and the snapshots would differ.
        EXPECT_EQ(gridText(g, 1, "FRefInterID"), QStringLiteral("901"));
        // The band is offered again and declined; the loaded gift stays.
        zqtest::whenModal<zq::pos::frmPreSendItem>([](zq::pos::frmPreSendItem *p) { p->reject(); });
        payWith("40");
        w->SettleBill();
        EXPECT_FALSE(w->isVisible()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    });
    // The snapshot also holds the member, the points history and the bill numbers. Points counted
    // twice, or a new number drawn for an old sale, would therefore show here too.
    EXPECT_EQ(everything().toStdString(), before.toStdString());
}

// A changed sale opens its payment window with what it was paid with, and
// the points it spent count once as the member's for a new points payment.
TEST_F(ModifySale, TheStoredPaymentsComeBackWithTheSale)
{
    storeSale(800, 7);
    // The payments add up to the total of 61: 20 in cash, 11 by card and 30 by points. The
    // customer handed over 30 and got 10 back, which gives the 20 in cash.
    exec(QStringLiteral("update ICStockBill set FGetAmount = 30, FGetCash = 20, FChange = 10, FGetBlank = 11, "
                        "FGetJfAmount = 30, FJfExchange = 30 where FInterID = 800"));
    QStringList boxes;
    QString available;
    modify(800, [&](frmMain *w) {
        ASSERT_TRUE(w->storedSaleLoaded());
        // The payment window is answered here instead of with payWith, because its boxes must be
        // read before anything is typed.
        zqtest::whenModal<zq::pos::frmSettle>([&](zq::pos::frmSettle *settle) {
            for (const char *name : {"txtAmount", "txtGetBlank", "txtVipJf", "txtChange"})
                boxes << settle->findChild<QLineEdit *>(QLatin1String(name))->text();
            // Registered inside the outer handler, since the points window opens on top of the
            // payment window when ExchangePoints is called. It is rejected after reading, so the
            // stored points payment stays as it was.
            zqtest::whenModal<zq::pos::frmJfToAmount>([&](zq::pos::frmJfToAmount *points) {
                available = points->findChild<QLineEdit *>(QStringLiteral("txtSumJf"))->text();
                points->reject();
            });
            settle->ExchangePoints();
            settle->ConfirmPayment();
        });
        w->SettleBill();
        EXPECT_FALSE(w->isVisible()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    });
    // The change is written with two decimals, while the other three boxes show their amounts
    // without trailing zeros.
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("30"), QStringLiteral("11"), QStringLiteral("30"), QStringLiteral("10.00")}));
    // 100 held now, and the 30 the sale spent go back to the member before it is saved again.
    EXPECT_EQ(available, QStringLiteral("130"));
    // Confirming without typing must store the same amounts again; the points are 30, neither
    // cleared nor doubled.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', trim_scale(FGetAmount), trim_scale(FGetBlank), "
                                    "trim_scale(FGetJfAmount), trim_scale(FJfExchange)) from ICStockBill "
                                    "where FInterID = 800"))
                  .toString(),
              QStringLiteral("30/11/30/30"));
}

// Points for goods in a changed sale: the points the sale spent count once
// as the member's (100 held and 80 back, not 260), and the exchange they
// allow is saved.
TEST_F(ModifySale, PointsForGoodsCountTheSalesOwnPointsBackOnce)
{
    storeSale(800, 7);
    // 80 points spent and the whole 61 paid in cash, so the points here went for goods and not for
    // money.
    exec(QStringLiteral("update ICStockBill set FJfExchange = 80, FGetAmount = 61, FGetCash = 61 where FInterID = 800"));
    // The two offers lie on either side of the right balance. 150 is more than the 100 held now,
    // so it passes only if the sale's 80 come back; 200 is more than 180 but less than 260, so it
    // would pass if they came back twice.
    exec(QStringLiteral("insert into t_CxStyle_5 (FCxStyleName, FStockName, FFromDate, FToDate, FExchangeJf, FItemID) "
                        "values ('积分换购', '(全部专卖店)', current_date, current_date, 150, ?), "
                        "('积分换购', '(全部专卖店)', current_date, current_date, 200, ?)"),
         {itemB, itemA});
    QString available, refusedAt200;
    modify(800, [&](frmMain *w) {
        ASSERT_TRUE(w->storedSaleLoaded());
        zqtest::whenModal<zq::pos::frmJfExchange>([&](zq::pos::frmJfExchange *x) {
            available = x->findChild<QLineEdit *>(QStringLiteral("txtSumJf"))->text();
            auto *points = x->findChild<QLineEdit *>(QStringLiteral("txtJf"));
            points->setText(QStringLiteral("200"));
            // Cleared first, so that the message read after the call is the answer to the 200
            // points and not an older one.
            zq::ui::MsgBoxHook::clear();
            x->FillExchangeItems();
            refusedAt200 = zq::ui::MsgBoxHook::last().prompt;
            // The refusal leaves the window usable: the same box takes 150, and the goods listed
            // for it are taken.
            points->setText(QStringLiteral("150"));
            x->FillExchangeItems();
            x->cmdGet_Click();
        });
        w->clickTool(QStringLiteral("vipjftopresend"));
        // The new exchange replaces the stored 80; it is not added to make 230.
        EXPECT_EQ(w->jfExchange(), cur("150"));
        payWith("61");
        w->SettleBill();
        EXPECT_FALSE(w->isVisible()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    });
    EXPECT_EQ(available, QStringLiteral("180"));
    EXPECT_EQ(refusedAt200, QStringLiteral("兑换积分不能大于可用积分！"));
    // The 80 came back and the 150 went: 30 left beside what the sale earns.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', trim_scale(h.FJfExchange), "
                                    "trim_scale(v.FSumJf_Un - coalesce(h.FSumJf, 0))) from ICStockBill h, Vip v "
                                    "where h.FInterID = 800 and v.FVipID = 7"))
                  .toString(),
              QStringLiteral("150/30"));
}

// Points for money are spent, never given: a negative or unreadable number
// is refused in the points window.
TEST_F(ModifySale, ThePointsWindowRefusesNegativeAndNonNumbers)
{
    // No main window is opened in this test, so the connection the points window uses is set in
    // the shared module by hand.
    zq::pos::module().cnStr = cs;
    for (const auto &[typed, refusal] : {std::pair{"-100", "本次兑换积分不能是负数！"}, {"5a", "本次兑换“5a”不是数字！"}}) {
        // A new window for each text, so that OK() cannot carry over from the round before.
        zq::pos::frmJfToAmount w;
        w.init(7);
        w.findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QLatin1String(typed));
        zq::ui::MsgBoxHook::clear();
        w.cmdOK_Click();
        EXPECT_FALSE(w.OK()) << typed;
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(refusal));
    }
    // The counterpart to the refusals: 40 lies within the 100 points of member 7 and is accepted,
    // so the window does not simply refuse everything.
    zq::pos::frmJfToAmount w;
    w.init(7);
    w.findChild<QLineEdit *>(QStringLiteral("txtJf"))->setText(QStringLiteral("40"));
    w.cmdOK_Click();
    EXPECT_TRUE(w.OK());
    EXPECT_EQ(w.ExchangeJf(), cur("40"));
}

// Restoring a blanked-out sale spends its points again: only while the
// member still holds them.
TEST_F(ModifySale, RestoringABlankedSaleNeedsThePointsItSpent)
{
    storeSale(800, 7);
    // The earned points are set to 0, so that blanking and restoring move just the 80 spent points
    // and the sums below stay simple.
    exec(QStringLiteral("update ICStockBill set FJfExchange = 80, FSumJf = 0 where FInterID = 800"));
    const QDate today = QDate::currentDate();
    zq::billdata::PublicData list;
    list.Init(cs);
    list.SetUserID(Manager);
    // Blanks the sale out and gives the points back: 100 + 80 = 180. The row stays, with FDeleted
    // at 1, as the check after the refusal shows.
    list.DelBill(800, 99, today.year(), today.month(), true);
    ASSERT_EQ(scalar(QStringLiteral("select trim_scale(FSumJf_Un) from Vip where FVipID = 7")).toString(), QStringLiteral("180"));

    // 50 is less than the 80 the sale would spend again, so the restore has to be refused.
    exec(QStringLiteral("update Vip set FSumJf_Un = 50 where FVipID = 7"));   // spent at another till meanwhile
    try {
        list.UnblankOut(800, 99, today.year(), today.month());
        // Reached only when UnblankOut did not throw, which is the failure this test looks for.
        ADD_FAILURE() << "restored";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("可用积分不足，不能恢复！"));
    }
    // The refusal changes neither side: the sale is still blanked out and the member still has 50.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', FDeleted, trim_scale(v.FSumJf_Un)) from ICStockBill h, Vip v "
                                    "where h.FInterID = 800 and v.FVipID = 7"))
                  .toString(),
              QStringLiteral("1/50"));

    // With 90 the same call succeeds, and 90 - 80 leaves 10.
    exec(QStringLiteral("update Vip set FSumJf_Un = 90 where FVipID = 7"));
    list.UnblankOut(800, 99, today.year(), today.month());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', FDeleted, trim_scale(v.FSumJf_Un)) from ICStockBill h, Vip v "
                                    "where h.FInterID = 800 and v.FVipID = 7"))
                  .toString(),
              QStringLiteral("0/10"));
}

// A chosen bill date and whether the sale may be saved with it.
struct DateCase {
    const char *name;
    // Counted from the first of the month so that the cases mean the same on any day: -1 is the
    // last day of the month before.
    int daysFromMonthStart;   // the date chosen, from the open month's first day
    bool saved;
};

class ModifyDate : public ModifySale, public ::testing::WithParamInterface<DateCase> {};

TEST_P(ModifyDate, ADateBeforeTheOpenMonthIsRefused)
{
    storeSale(800);
    const QDate today = QDate::currentDate();
    // If today were 2026-05-12, -1 would give 2026-04-30, 0 would give 2026-05-01 and 40 would
    // give 2026-06-10. Two months in a row have at least 59 days, so 40 falls in the next month
    // whatever the month.
    const QDate chosen = QDate(today.year(), today.month(), 1).addDays(GetParam().daysFromMonthStart);
    modify(800, [chosen](frmMain *w) {
        w->findChild<QDateEdit *>(QStringLiteral("dtpDate"))->setDate(chosen);
        // A refused date stops the settle before the payment window opens, so an answer is
        // prepared for the accepted dates alone.
        if (GetParam().saved) payWith("61");
        zq::ui::MsgBoxHook::clear();
        w->SettleBill();
        EXPECT_EQ(!w->isVisible(), GetParam().saved);
        if (!GetParam().saved) {
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("不能将单据日期修改成以前月份!"));
        }
    });
    // After a refusal the stored date is still today, as storeSale wrote it; otherwise it is the
    // date chosen in the window.
    EXPECT_EQ(scalar(QStringLiteral("select FDate from ICStockBill where FInterID = 800")).toDate(),
              GetParam().saved ? chosen : today);
}

// Both edges of the rule are covered, the day before the month starts and its first day, and a
// later month is accepted.
INSTANTIATE_TEST_SUITE_P(Dates, ModifyDate,
                         ::testing::Values(DateCase{"lastMonth", -1, false}, DateCase{"monthStart", 0, true},
                                           DateCase{"nextMonth", 40, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The bill date typed after a double-click as no date (2026-02-30) and left
// with Tab stays as typed and the settle refuses it naming the box, saving
// nothing; never the date met on the way (2026-02-03).
TEST_F(ModifySale, ABillDateThatIsNoDateIsRefusedNamingTheBox)
{
    storeSale(800);
    const QString before = everything();
    modify(800, [](frmMain *w) {
        // typeDate needs the program's own DateEdit, not the plain Qt type. Should the box be
        // another type, the cast gives null and the next check ends the lambda.
        auto *box = qobject_cast<zq::ui::DateEdit *>(w->findChild<QDateEdit *>(QStringLiteral("dtpDate")));
        ASSERT_NE(box, nullptr);
        // The window must be the active one for Tab to move the focus out of the box.
        QApplication::setActiveWindow(w);
        // Remembered before typing, to compare with the date the box holds afterwards.
        const QDate shown = box->date();
        zqtest::typeDate(box, zqtest::DateClick::Twice, QStringLiteral("2026-02-30"));
        QTest::keyClick(box, Qt::Key_Tab);
        // The box now shows one thing and holds another: the text is 2026-02-30, while date() is
        // still the old date. A settle that looked at date() alone would save without a word, so
        // the text has to be checked as well.
        EXPECT_EQ(box->text(), QStringLiteral("2026-02-30"));
        EXPECT_EQ(box->date(), shown);
        zq::ui::MsgBoxHook::clear();
        // No payment is prepared, since the refusal comes before the payment window.
        w->SettleBill();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("单据日期“2026-02-30”不是有效的日期！"));
    });
    EXPECT_EQ(everything(), before);
}

TEST_F(ModifySale, ASaleDeletedBeforeTheLoadCannotBeSavedOver)
{
    storeSale(800);
    // Just the header goes; the lines stay in their tables. The window still opens, but it has no
    // stored sale to load.
    exec(QStringLiteral("delete from ICStockBill where FInterID = 800"));
    modify(800, [](frmMain *w) {
        EXPECT_FALSE(w->storedSaleLoaded());
        EXPECT_EQ(text(w, "lblChange"), QStringLiteral("上单找零："));
        // Gives the window a line, so that the refusal below is about the missing sale and not
        // about an empty one.
        scan(w, QStringLiteral("690A1"));
        zq::ui::MsgBoxHook::clear();
        w->SettleBill();
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("单据未能调入，不能保存！"));
        EXPECT_TRUE(w->isVisible());
    });
    // The sale is not written again as a new one either: the table still has no counter sale.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICStockBill where FTranType = 99")).toInt(), 0);
}

}  // namespace

}  // namespace postest
