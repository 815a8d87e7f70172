/*
 * Calls the cash module by object name and member name, and checks which window each command
 * opens, and on which date. NewBill blocks while a modal bill is open, so a queued timer reads the
 * window and closes it from inside that call; modeless windows are fetched afterwards through
 * lastWindow. Init has to come before the commands, because they are refused without a login. One
 * loan is also saved directly through its window, to show that the proposed date is accepted.
 */
#include "cash_fixture.h"

#include "cash/CashBill.h"
#include "cash/frmCashBillList.h"
#include "cash/frmJkd.h"
#include "com/registry.h"
#include "core/error.h"
#include "ui/supertextbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace cashtest;

namespace {

// Turns a refused call into "number description" so that both can be compared at once; an empty
// string means the call went through. Only zq::Error is caught, so any other exception still fails
// the test.
QString failure(QObject *obj, const char *member, const QVariantList &args)
{
    try {
        zq::com::call(obj, member, args);
    } catch (const zq::Error &e) {
        return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
    }
    return {};
}

}  // namespace

// As the main window's cash commands call it: created by name, Init with
// the login, then the member of the command.
TEST_F(CashTest, TheMenuCommandsReachTheirWindows)
{
    auto entry = zq::com::createObject(QStringLiteral("Zqikp_CashMan.CashBill"));
    const QString dataLayer = QString::number(zq::err::DataLayer);
    EXPECT_EQ(failure(entry.get(), "SearchBill", {101}), dataLayer + QStringLiteral(" 模块尚未初始化，不能调用！"));
    zq::com::call(entry.get(), "Init", {cs, 1, QStringLiteral("管理员")});

    // 106 is not a bill kind that can be entered; it gets an error and no window.
    EXPECT_EQ(failure(entry.get(), "NewBill", {106}), dataLayer + QStringLiteral(" 非法的单据类型调用！"));
    EXPECT_EQ(failure(entry.get(), "RunReport", {3}), QString());
    delete static_cast<zq::cash::CashBill *>(entry.get())->lastWindow();
    EXPECT_EQ(failure(entry.get(), "RunReport", {4}), QString());

    // A loan opens modally, for a new bill.
    QString shown;
    // Must be queued before NewBill, which returns only after the modal window closes. The timer
    // fires in that window's event loop; without it the test would hang.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = w->windowTitle();
            w->close();
        }
    });
    zq::com::call(entry.get(), "NewBill", {103});
    EXPECT_EQ(shown, QStringLiteral("职员借款单"));

    // Each menu kind opens its window for a new bill: modal, the expense
    // bill modeless.
    const struct {
        int kind;
        const char *title;
    } windows[] = {{101, "现金收入单"}, {111, "现金支出单"}, {104, "职员还款单"}, {105, "资金调拨单"},
                   {120, "待摊费用单"}};
    for (const auto &w : windows) {
        shown.clear();
        // Starts at -1 so that the 0 of a new bill cannot be confused with no dialog having been
        // found.
        int mode = -1;
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = d->windowTitle();
                mode = d->property("ModifyInterID").toInt();
                d->close();
            }
        });
        zq::com::call(entry.get(), "NewBill", {w.kind});
        EXPECT_EQ(shown, QString::fromUtf8(w.title)) << w.kind;
        EXPECT_EQ(mode, 0) << w.kind;
    }
    // The expense bill is modeless: the call returns with the window still open, so no timer is
    // needed and the test closes it itself.
    zq::com::call(entry.get(), "NewBill", {102});
    QWidget *expense = static_cast<zq::cash::CashBill *>(entry.get())->lastWindow();
    ASSERT_NE(expense, nullptr);
    EXPECT_EQ(expense->windowTitle(), QStringLiteral("费用开支单"));
    EXPECT_FALSE(expense->isModal());
    EXPECT_TRUE(expense->isVisible());
    expense->close();

    // The fixed-asset list: its title, nothing to enter from it.
    zq::com::call(entry.get(), "SearchBill", {121});
    auto *list = qobject_cast<zq::cash::frmCashBillList *>(
        static_cast<zq::cash::CashBill *>(entry.get())->lastWindow());
    ASSERT_NE(list, nullptr);
    list->load();
    EXPECT_EQ(list->nuvTip->Caption(), QStringLiteral("固定资产清单"));
    EXPECT_FALSE(list->actBar->tool(QStringLiteral("saveas")).Enabled());
    // The new tool is checked only after the list has been filled.
    list->FillList();
    EXPECT_FALSE(list->actBar->tool(QStringLiteral("new")).Enabled());
    delete list;
}

// A new bill of every cash kind starts on a date its save takes: today in the
// open month, the open month's first day after a month closed before its end.
TEST_F(CashTest, ANewBillStartsOnADateItsSaveTakes)
{
    const QDate today = QDate::currentDate();
    // addMonths carries over the year, so in December this is 1 January of the next year.
    const QDate nextMonth = QDate(today.year(), today.month(), 1).addMonths(1);
    const struct {
        const char *what;
        QDate open, expected;
    } months[] = {
        {"today in the open month", QDate(today.year(), today.month(), 1), today},
        {"this month closed early", nextMonth, nextMonth},
    };
    // A missing window or date box gives an invalid date, which fails the comparison instead of
    // crashing.
    const auto dateOf = [](QWidget *w) {
        auto *box = w ? w->findChild<zq::ui::SuperTextbox *>(QStringLiteral("txtDate")) : nullptr;
        return box ? box->date() : QDate();
    };
    for (const auto &m : months) {
        SCOPED_TRACE(m.what);
        setSetting("CurrentYear", m.open.year());
        setSetting("CurrentPeriod", m.open.month());
        // Created after the period settings are written, so that its login cannot predate them.
        auto entry = zq::com::createObject(QStringLiteral("Zqikp_CashMan.CashBill"));
        zq::com::call(entry.get(), "Init", {cs, 1, QStringLiteral("管理员")});
        for (const int kind : {101, 111, 103, 104, 105, 120}) {
            QDate shown;
            QTimer::singleShot(0, [&] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    shown = dateOf(w);
                    w->close();
                }
            });
            zq::com::call(entry.get(), "NewBill", {kind});
            EXPECT_EQ(shown, m.expected) << kind;
        }
        zq::com::call(entry.get(), "NewBill", {102});
        QWidget *expense = static_cast<zq::cash::CashBill *>(entry.get())->lastWindow();
        EXPECT_EQ(dateOf(expense), m.expected) << 102;
        if (expense) expense->close();
    }

    // Saved as it starts, a loan of the month closed early goes through.
    zq::ui::MsgBoxHook::clear();
    // The settings still have next month open from the last case. The date box is left alone, so
    // the save has to take the date the window proposed.
    zq::cash::frmJkd loan(context());
    loan.load();
    loan.txtEmp->setItem(zq::ui::ItemRecord{emp, QStringLiteral("001"), QStringLiteral("张三")});
    loan.txtAcctName->setItem(zq::ui::ItemRecord{cash, QStringLiteral("01"), QStringLiteral("现金")});
    loan.txtAmount->setText(QStringLiteral("10"));
    loan.cmdOk_Click();
    EXPECT_TRUE(loan.isok());
    // This message ends in a full-width mark, unlike the one of the deferred-expense window.
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("保存数据成功！")});
    EXPECT_EQ(scalar(QStringLiteral("select FDate from CashBill")).toDate(), nextMonth);
}
