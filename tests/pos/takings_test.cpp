// Drawer takings: the sums are those of the sales it marks; a sale saved
// while the window is open counts next time; two windows at once cannot
// count the same sales; deleting a takings frees its sales.

#include "billdata/PosData.h"
#include "billdata/PublicData.h"
#include "core/error.h"
#include "pos/frmGetMoney.h"
#include "pos/frmGetMoney_List.h"
#include "pos/RunPos.h"
#include "pos/frmSetPara.h"
#include "pos/module.h"
#include "pos/takings.h"
#include "keyboard.h"
#include "modal.h"
#include "pos_fixture.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"
#include "ui/typededits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace postest {

namespace {

using zq::pos::frmGetMoney;
using zq::pos::frmGetMoney_List;

class Takings : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        exec(QStringLiteral("delete from Qt_GetMoney"));
        exec(QStringLiteral("delete from Qt_GetMoneyBill"));
    }
    // A counter sale of till 001 (or another kind or till) paying `cash` in cash and `card` by card.
    int sale(const char *cash, const char *card = "0", int kind = 99, const char *machine = "001", int deleted = 0)
    {
        const int id = ++lastId;
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FMachine, "
                            "FSumAmount, FGetCash, FGetBlank, FDeleted, FPosGetMoney, FSysTime) "
                            "values (?, ?, current_date, ?, ?, ?, ?::numeric + ?::numeric, ?::numeric, ?::numeric, ?, 0, "
                            "localtimestamp(0))"),
             {id, kind, QStringLiteral("S%1").arg(id), store, QLatin1String(machine), QLatin1String(cash),
              QLatin1String(card), QLatin1String(cash), QLatin1String(card), deleted});
        return id;
    }
    std::unique_ptr<frmGetMoney> window()
    {
        auto w = std::make_unique<frmGetMoney>();
        w->init(store, QStringLiteral("一店"));
        w->setMachine(QStringLiteral("001"));
        return w;
    }
    QString cell(frmGetMoney &w, int row) { return w.flex()->TextMatrix(row, 1); }
    void take(frmGetMoney &w, const char *amount)
    {
        w.setTaken(QLatin1String(amount));
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        w.SaveTakings();
    }
    QStringList marked() { return column(QStringLiteral("select FInterID::text from ICStockBill where FPosGetMoney = 1 order by 1")); }
    int lastId = 1000;
};

TEST_F(Takings, SumsAreThoseOfTheSalesItMarks)
{
    const int a = sale("100", "20");
    const int b = sale("50");
    sale("70", "0", 99, "001", 1);   // blanked out
    sale("30", "0", 99, "002");      // another till
    sale("9", "0", 125);             // another kind
    auto w = window();
    EXPECT_EQ(w->flex()->TextMatrix(0, 0), QStringLiteral("上次结余:"));
    EXPECT_EQ(cell(*w, 0), QStringLiteral("0.00"));
    EXPECT_EQ(cell(*w, 1), QStringLiteral("170.00"));
    EXPECT_EQ(cell(*w, 2), QStringLiteral("150.00"));
    EXPECT_EQ(cell(*w, 3), QStringLiteral("20.00"));
    EXPECT_EQ(cell(*w, 7), QStringLiteral("150.00"));

    w->SaveTakings();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("本次取款金额不能为0！"));
    EXPECT_FALSE(w->IsOk());

    // A sale saved while the window is open is not counted by it.
    const int meanwhile = sale("5");
    take(*w, "120");
    ASSERT_TRUE(w->IsOk()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', trim_scale(FBegAmount), trim_scale(FGetAmount), "
                                    "trim_scale(FEndAmount), trim_scale(FSumAmount), trim_scale(FGetCash), "
                                    "trim_scale(FGetBlank), FMachine, FBillerID) from Qt_GetMoney")).toString(),
              QStringLiteral("150/120/30/170/150/20/001/1"));
    EXPECT_EQ(marked(), (QStringList{QString::number(a), QString::number(b)}));

    auto next = window();
    EXPECT_TRUE(next->flex()->TextMatrix(0, 0).endsWith(QStringLiteral(" 收：120.00，余==>")));
    EXPECT_EQ(cell(*next, 1), QStringLiteral("5.00"));
    EXPECT_EQ(cell(*next, 7), QStringLiteral("35.00"));
    take(*next, "35");
    EXPECT_TRUE(marked().contains(QString::number(meanwhile)));
}

// The amount taken is typed as a clerk types it: a number shows as money
// with what it leaves in the drawer; letters are refused naming the box and
// leave the amount and the rest as they were.
TEST_F(Takings, TheAmountTakenIsANumberOrRefused)
{
    sale("50");
    auto w = window();
    zq::ui::FlexGrid *g = w->flex();
    const struct {
        const char *typed, *taken, *left;
        bool refused;
    } cases[] = {{"30", "30.00", "20.00", false},
                 {"12a", "30.00", "20.00", true},
                 {"8x5", "30.00", "20.00", true},
                 {"12.5", "12.50", "37.50", false}};
    for (const auto &c : cases) {
        zq::ui::MsgBoxHook::clear();
        g->Select(8, 1);
        zqtest::typeIntoGrid(g, QString::fromUtf8(c.typed));
        zqtest::sendKey(g->isEditing() ? g->editorWidget() : g, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                        QStringLiteral("\r"));
        EXPECT_FALSE(g->isEditing()) << c.typed;
        EXPECT_EQ(cell(*w, 8), QLatin1String(c.taken)) << c.typed;
        EXPECT_EQ(cell(*w, 9), QLatin1String(c.left)) << c.typed;
        if (c.refused)
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
                      QStringLiteral("本次取款“%1”不是数字！").arg(QString::fromUtf8(c.typed)));
        else
            EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.isEmpty()) << c.typed;
    }
}

// Closed with 本次取款 150 still being typed, alone or by the program's
// exit, the window asks first: 否 takes nothing, 取消 keeps it as typed, 是
// takes 150 at once (the answer is the confirmation). At the exit the
// question names the window and comes over it, and one kept is named.
// 放弃取款 drops what is typed as it says, asking nothing.
TEST_F(Takings, ClosedWithAnAmountTypedItAsksFirst)
{
    namespace mb = zq::ui::mb;
    sale("400");
    const auto takings = [this] {
        return scalar(QStringLiteral("select coalesce(string_agg(trim_scale(FGetAmount)::text, ','), '') "
                                     "from Qt_GetMoney"))
            .toString();
    };
    const struct {
        const char *name;
        int answer;
        bool byExit, closes;
        const char *stored;
    } cases[] = {{"no", mb::No, false, true, ""},
                 {"cancel", mb::Cancel, false, false, ""},
                 {"exit cancel", mb::Cancel, true, false, ""},
                 {"exit no", mb::No, true, true, ""},
                 {"yes", mb::Yes, false, true, "150"},
                 {"exit yes", mb::Yes, true, true, "150,150"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = window();
        w->show();
        zq::ui::FlexGrid *g = w->flex();
        g->Select(8, 1);
        g->setFocus();
        zqtest::typeIntoGrid(g, QStringLiteral("150"));
        ASSERT_TRUE(g->isEditing());
        zq::ui::MsgBoxHook::clear();
        zq::ui::MsgBoxHook::enqueue(c.answer);
        QString kept;
        EXPECT_EQ(c.byExit ? zq::ui::closeOtherWindows(nullptr, &kept) : w->close(), c.closes);
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
                  (c.byExit ? QStringLiteral("“钱箱取款”：") : QString()) + QStringLiteral("数据已经改变，是否保存改变？"));
        if (c.byExit) {
            EXPECT_EQ(zq::ui::MsgBoxHook::last().over, w.get());
            EXPECT_EQ(kept, c.closes ? QString() : QStringLiteral("钱箱取款"));
        }
        EXPECT_EQ(w->isVisible(), !c.closes);
        EXPECT_EQ(w->IsOk(), c.answer == mb::Yes);
        EXPECT_EQ(takings(), QLatin1String(c.stored));
        if (!c.closes) EXPECT_EQ(cell(*w, 8), QStringLiteral("150.00"));
    }
    auto w = window();
    w->show();
    w->setTaken(QStringLiteral("20"));
    zq::ui::MsgBoxHook::clear();
    w->bands()->clickTool(QStringLiteral("exit"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    // Nothing typed, nothing asked.
    auto untouched = window();
    untouched->show();
    EXPECT_TRUE(untouched->close());
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(takings(), QStringLiteral("150,150"));
}

// The cash book takes the takings into the till's account, else the
// store's; without one they move no account.
TEST_F(Takings, GoIntoTheAccountOfTheTill)
{
    const auto account = [this](const char *machine, const QVariant &acct) {
        exec(QStringLiteral("insert into PosParaSet (FStockID, FMachine, FAcctID) values (?, ?, ?) "
                            "on conflict (FStockID, FMachine) do update set FAcctID = excluded.FAcctID"),
             {store, QLatin1String(machine), acct});
    };
    const auto takeAll = [this](const char *amount) {
        sale(amount);
        auto w = window();
        take(*w, amount);
        ASSERT_TRUE(w->IsOk()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    };
    account("", QVariant());
    takeAll("4");
    account("", 77);
    takeAll("10");
    account("001", 88);
    takeAll("5");
    EXPECT_EQ(column(QStringLiteral("select coalesce(FAcctID, 0)::text from Qt_GetMoney order by FID")),
              (QStringList{"0", "77", "88"}));
}

TEST_F(Takings, TwoWindowsAtOnceCountTheSalesOnce)
{
    sale("100");
    auto first = window();
    auto second = window();
    take(*first, "100");
    ASSERT_TRUE(first->IsOk());
    take(*second, "100");
    EXPECT_FALSE(second->IsOk());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("数据已变化，请重新取款！"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Qt_GetMoney")).toInt(), 1);
    // Reloaded, it shows nothing left to count.
    EXPECT_EQ(cell(*second, 1), QStringLiteral("0.00"));
    EXPECT_EQ(cell(*second, 0), QStringLiteral("0.00"));

    // A sale blanked out after the load is refused as well.
    const int c = sale("40");
    auto third = window();
    exec(QStringLiteral("update ICStockBill set FDeleted = 1 where FInterID = ?"), {c});
    take(*third, "40");
    EXPECT_FALSE(third->IsOk());
}

// The title band names the store counted: the counter's own, or the one
// chosen in the window opened from the menu.
TEST_F(Takings, TheTitleNamesTheStoreCounted)
{
    static const int second = addStore("02", "二店", "ED");
    (void)second;
    auto title = [](frmGetMoney &w) { return w.findChild<QLabel *>(QStringLiteral("lblDept"))->text(); };
    frmGetMoney counter;
    counter.init(store, QStringLiteral("一店"), QStringLiteral("001"));
    EXPECT_EQ(title(counter), QStringLiteral("零售店：一店"));

    QStringList seen;
    zqtest::whenModal<frmGetMoney>([&](frmGetMoney *w) {
        seen << title(*w);
        w->bands()->tool(QStringLiteral("dept")).setListIndex(1);
        emit w->bands()->ComboChange(QStringLiteral("dept"));
        seen << title(*w);
        w->reject();
    });
    zq::pos::RunPos().CallGetMoney(Manager, QStringLiteral("管理员"), cs);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("零售店：一店"), QStringLiteral("零售店：二店")}));
}

TEST_F(Takings, DeletingTheNewestTakingsLetsItsSalesCountAgain)
{
    const int a = sale("100");
    auto w = window();
    take(*w, "60");
    ASSERT_TRUE(w->IsOk());
    ASSERT_EQ(marked(), QStringList{QString::number(a)});

    frmGetMoney_List history;
    history.init(store);
    history.setMachine(QStringLiteral("001"));
    zq::ui::FlexGrid *g = history.flex();
    ASSERT_EQ(g->Rows(), 3);   // header, the takings, the totals
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("合计"));
    EXPECT_EQ(g->TextMatrix(2, g->ColIndex(QStringLiteral("FGetAmount"))), QStringLiteral("60.00"));

    // Right 186 guards the history itself: its refusal says so.
    login(Cashier);
    QString refusal;
    try {
        zq::pos::CheckRight(QStringLiteral("186"));
    } catch (const zq::Error &e) {
        refusal = e.description();
    }
    EXPECT_EQ(refusal, QStringLiteral("没有“查询钱箱取款记录”的权限！"));
    // Without right 912 nothing goes; the refusal names it.
    g->Select(1, 0);
    history.DeleteTakings();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("没有“删除取款记录”的权限！"));
    login(Manager);
    zq::ui::MsgBoxHook::clear();
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    g->Select(1, 0);
    history.DeleteTakings();
    EXPECT_EQ(zq::ui::MsgBoxHook::messages().size(), 2);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("注意，您将删除最后一次的取款记录，是否继续？"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Qt_GetMoney")).toInt(), 0);
    EXPECT_TRUE(marked().isEmpty());
    auto again = window();
    EXPECT_EQ(cell(*again, 1), QStringLiteral("100.00"));
    EXPECT_EQ(cell(*again, 0), QStringLiteral("0.00"));
}

// A sale the drawer's takings counted keeps the money it counted: the bill
// list can neither blank it out nor delete it, and the counter cannot change
// it, until the takings is deleted.
TEST_F(Takings, ACountedSaleStaysAsCountedUntilItsTakingsGoes)
{
    const QDate today = QDate::currentDate();
    setProfile("CurrentYear", QByteArray::number(today.year()).constData());
    setProfile("CurrentPeriod", QByteArray::number(today.month()).constData());
    exec(QStringLiteral("update ICStockBill set FYear = ?, FPeriod = ?"), {today.year(), today.month()});
    const int a = sale("100");
    exec(QStringLiteral("update ICStockBill set FYear = ?, FPeriod = ? where FInterID = ?"),
         {today.year(), today.month(), a});
    auto w = window();
    take(*w, "100");
    ASSERT_TRUE(w->IsOk());
    const int takings = scalar(QStringLiteral("select max(FID) from Qt_GetMoney")).toInt();

    const QString refusal = QStringLiteral("该单据已计入钱箱取款，不能修改或作废！");
    zq::billdata::PublicData list;
    list.Init(cs);
    list.SetUserID(Manager);
    for (bool blankOut : {true, false}) {
        try {
            list.DelBill(a, 99, today.year(), today.month(), blankOut);
            ADD_FAILURE() << "removed, blank out " << blankOut;
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.description(), refusal);
        }
    }
    auto object = zq::com::createObject(QStringLiteral("Zq_BillData_IKPNu.PosData"));
    auto *posData = qobject_cast<zq::billdata::PosData *>(object.get());
    ASSERT_NE(posData, nullptr);
    posData->Init(cs, today.year(), today.month());
    zq::db::RecordsetPtr lines = posData->GetPosBill(a);
    try {
        posData->SaveData(store, today, lines, cur("100"), cur("100"), {}, {}, {}, {}, QStringLiteral("早班"), {}, 0,
                          Manager, cur("100"), {}, {}, zq::billdata::newGiftRecordset(), {}, false, {}, {}, {},
                          QStringLiteral("001"), a, {});
        ADD_FAILURE() << "saved over";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), refusal);
    }
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', coalesce(FDeleted, 0), FPosGetMoney, trim_scale(FGetCash)) "
                                    "from ICStockBill where FInterID = ?"),
                     {a})
                  .toString(),
              QStringLiteral("0/1/100"));

    zq::pos::deleteTakings(cs, takings);
    list.DelBill(a, 99, today.year(), today.month(), true);
    EXPECT_EQ(scalar(QStringLiteral("select FDeleted from ICStockBill where FInterID = ?"), {a}).toInt(), 1);
}

// One till-number rule for the till settings and the takings: "1" and "01"
// are till 001, empty is a store's only till, anything else is refused with
// a message; the takings count a till's sales however it was typed before,
// and opened for a till they show that till.
TEST_F(Takings, OneTillNumberRuleForSettingsAndTakings)
{
    const struct {
        const char *typed, *saved;   // nullptr: refused
    } cases[] = {{"01", "001"}, {"1", "001"}, {" 7 ", "007"}, {"", ""}, {"123", "123"},
                 {"1a", nullptr}, {"0", nullptr}, {"1000", nullptr}, {"一", nullptr}};
    zq::pos::setComponentDir(zqtest::tempDir());
    for (const auto &c : cases) {
        zq::settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"), QStringLiteral(".Machine"),
                                  QStringLiteral("before"));
        zq::ui::MsgBoxHook::clear();
        zq::pos::frmSetPara dialog;
        auto *stock = dialog.findChild<QComboBox *>(QStringLiteral("cmbStock"));
        stock->setCurrentIndex(stock->findText(QStringLiteral("一店")));
        dialog.findChild<QComboBox *>(QStringLiteral("cmbMachine"))->setEditText(QString::fromUtf8(c.typed));
        dialog.cmdOK_Click();
        const QString saved = zq::settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"),
                                                       QStringLiteral(".Machine"), {});
        if (c.saved) {
            EXPECT_TRUE(dialog.IsOk()) << c.typed << zq::ui::MsgBoxHook::last().prompt.toStdString();
            EXPECT_EQ(saved, QLatin1String(c.saved)) << c.typed;
        } else {
            EXPECT_FALSE(dialog.IsOk()) << c.typed;
            EXPECT_EQ(saved, QStringLiteral("before")) << c.typed;
            EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.startsWith(QStringLiteral("收银机号应为1至999的数字")))
                << c.typed;
        }
    }

    sale("30", "0", 99, "01");   // typed "01" before the rule
    sale("20", "0", 99, "001");
    sale("9", "0", 99, "002");
    frmGetMoney w;
    w.init(store, QStringLiteral("一店"), QStringLiteral("01"));
    EXPECT_EQ(w.tillBox()->currentText(), QStringLiteral("001"));
    EXPECT_EQ(cell(w, 1), QStringLiteral("50.00"));
    QStringList offered;
    for (int i = 0; i < w.tillBox()->count(); ++i) offered << w.tillBox()->itemText(i);
    // The store's tills: its settings rows (saved above) and its sales.
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("007"),
                                    QStringLiteral("123")}));
    // Typed into the box, another till is read.
    w.tillBox()->setEditText(QStringLiteral("2"));
    w.tillBox()->lineEdit()->editingFinished();
    EXPECT_EQ(w.tillBox()->currentText(), QStringLiteral("002"));
    EXPECT_EQ(cell(w, 1), QStringLiteral("9.00"));
    zq::ui::MsgBoxHook::clear();
    w.tillBox()->setEditText(QStringLiteral("x"));
    w.tillBox()->lineEdit()->editingFinished();
    EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.startsWith(QStringLiteral("收银机号应为1至999的数字")));
    EXPECT_EQ(w.tillBox()->currentText(), QStringLiteral("002"));
}

}  // namespace

}  // namespace postest
