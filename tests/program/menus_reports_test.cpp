// Every report of every report library, and every entry of the main
// window's menus, opened on a store's account set as a clerk opens them:
// the window comes up, its criteria dialog takes its defaults and runs, and
// no message box appears on the way. Dialogs are answered by a driver that
// presses 确定 on each criteria dialog (and closes any other dialog), so a
// dialog that refuses its own defaults shows as a failure too.

#include "app/frmMain.h"
#include "app/module1.h"
#include "app/program/programcomponents.h"
#include "dbcheck.h"
#include "modal.h"
#include "reportframe/reportwindow.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDate>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QHash>
#include <functional>
#include "ui/toolband.h"
#include <gtest/gtest.h>

namespace {

using zq::ui::MsgBoxHook;

// Answers every modal dialog that comes up while it lives: a criteria dialog
// (one with a 确定 button) is confirmed as it stands; any other dialog, and
// one still open after its 确定 (it refused its defaults), is closed.
class DialogDriver {
public:
    // Works from construction to the end of its scope, so it has to exist before the call that
    // opens a dialog. `prepare`, if given, may change a dialog just before its 确定 is pressed.
    explicit DialogDriver(bool confirm, std::function<void(QDialog *)> prepare = {})
        : m_confirm(confirm), m_prepare(std::move(prepare))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        // The timer also fires in the event loop that a modal dialog runs, which is how dialogs
        // get answered while the code that opened them is still waiting.
        m_timer.start(5);
    }
    // A dialog that stays open after its 确定 appears in both `confirmed` and `refused`.
    QStringList confirmed, closed, refused;

private:
    // A button counts if its caption begins with 确定, which lets a mnemonic such as 确定(&O) through,
    // or if its object name is cmdok or okbutton in any case. Hidden and disabled buttons are
    // passed over. Null means the dialog can't be confirmed.
    static QPushButton *okButton(QDialog *d)
    {
        for (QPushButton *b : d->findChildren<QPushButton *>()) {
            const QString name = b->objectName().toLower();
            if (b->isVisibleTo(d) && b->isEnabled()
                && (b->text().startsWith(QStringLiteral("确定")) || name == QLatin1String("cmdok")
                    || name == QLatin1String("okbutton")))
                return b;
        }
        return nullptr;
    }
    // Handles one dialog per tick, the active modal one. On first sight a dialog with a usable 确定
    // is pressed; if a later tick finds the same dialog still there, it refused and is rejected.
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        auto *d = qobject_cast<QDialog *>(modal);
        if (!d) {
            // A modal window that is no dialog: closed as its close box does.
            closed << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(" ") + modal->windowTitle();
            modal->close();
            return;
        }
        const QString name = QString::fromLatin1(d->metaObject()->className()) + QStringLiteral(" ") + d->windowTitle();
        // Without `confirm` this stays null, so dialogs fall through to `closed` and are rejected
        // at once.
        QPushButton *ok = m_confirm ? okButton(d) : nullptr;
        if (ok && !m_pressed.contains(d)) {
            // Recorded before the click, so the next tick can tell a dialog that stayed open from
            // one it has not yet answered.
            m_pressed.insert(d);
            if (m_prepare) m_prepare(d);
            confirmed << name;
            // The dialog may be gone once the click returns, so nothing touches it afterwards; its
            // name was put together beforehand.
            ok->click();
            return;
        }
        if (ok) refused << name;
        else closed << name;
        // Rejecting ends the dialog's loop in both cases; left open, it would keep the opening
        // code waiting.
        d->reject();
    }
    bool m_confirm;
    std::function<void(QDialog *)> m_prepare;
    QTimer m_timer;
    // Holds the addresses for comparison; the pointers in it are not followed.
    QSet<QDialog *> m_pressed;
};

QStringList shownMessages()
{
    QStringList out;
    for (const auto &m : MsgBoxHook::messages()) out << m.prompt;
    return out;
}

QSet<QWidget *> visibleWindows()
{
    QSet<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) out.insert(w);
    return out;
}

// Closes the visible top-level windows that are not in `keep`, so the next report or menu entry
// starts from the same set of windows.
void closeWindowsBut(const QSet<QWidget *> &keep)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (keep.contains(w) || !w->isVisible()) continue;
        w->close();
        // Deferred, since a window may already have scheduled its own deletion on closing; Qt
        // allows the request to be made twice.
        w->deleteLater();
    }
    // processEvents() would leave deferred deletions waiting, so they are delivered here and the
    // windows are really gone before the next snapshot is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The account set is filled once and shared by the tests below, while SetUp puts the user and the
// message list back before each of them.
class MenusAndReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered) zq::app::registerProgramComponents();
        registered = true;
        cn = zqtest::freshAccountSet();
        const QDate today = QDate::currentDate();
        // The books start one month before the current period. The year is taken from this date
        // too: in January 2026 the start is 2025, period 12.
        const QDate lastMonth = today.addMonths(-1);
        auto exec = [](const QString &sql, const QVariantList &values = {}) { zqtest::exec(cn, sql, values); };
        // The current period is today's month, so the bills below, dated current_date, fall inside
        // it.
        exec(QStringLiteral("select zq_SetSetting('CurrentYear', ?), zq_SetSetting('CurrentPeriod', ?), "
                            "zq_SetSetting('StartYear', ?), zq_SetSetting('StartPeriod', ?), zq_SetSetting('Closed', '1')"),
             {QString::number(today.year()), QString::number(today.month()), QString::number(lastMonth.year()),
              QString::number(lastMonth.month())});
        // The ids tie the tables together: 501 is the same store in t_Item and t_Stock, 801 the
        // same supplier in t_Item and t_Supplier. User 2 carries store 502 (二店), which makes him
        // the bound clerk of the second test; the manager has 0 there.
        const char *const statements[] = {
            "insert into t_User (FUserID, FUserName, FManager, FStockID) values (1, '管理员', 1, 0), "
            "(2, '收银员甲', 0, 502)",
            "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
            "(501, 5, '01', '一店', 0, 1), (502, 5, '02', '二店', 0, 1), (1101, 11, '01', '现金', 0, 1), "
            "(1102, 11, '02', '银行', 0, 1), (801, 2, '01', '供应商甲', 0, 1), (1001, 10, '01', '小王', 0, 1), "
            "(1002, 10, '02', '小李', 0, 1), (201, 14, '01', '一店部', 0, 1), "
            "(601, 26, '01', '早班', 0, 1), (602, 26, '02', '晚班', 0, 1)",
            "insert into t_Stock (FItemID, FNumber, FName) values (501, '01', '一店'), (502, '02', '二店')",
            "insert into t_Account (FItemID, FNumber, FName) values (1101, '01', '现金'), (1102, '02', '银行')",
            "insert into t_Supplier (FItemID, FNumber, FName) values (801, '01', '供应商甲')",
            "insert into t_Emp (FItemID, FNumber, FName) values (1001, '01', '小王'), (1002, '02', '小李')",
            "insert into t_DepartMent (FItemID, FNumber, FName) values (201, '01', '一店部')",
            "insert into t_ClassName (FItemID, FNumber, FName) values (601, '01', '早班'), (602, '02', '晚班')",
            "insert into Vip (FVipID, FVipNo, FOwner) values (77, 'V001', '张三')",
            "insert into t_Size (FItemID, FNumber, FName, FParentID) values (50, '50', '上装', 0), "
            "(51, '01', 'S', 50), (52, '02', 'M', 50)",
            "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FPurPrice, FUnit, "
            "FSupplierID) values (100, '01.001', '衬衫', 50, 'A001', 120, 40.6667, '件', 801), "
            "(200, '01.002', '袜子', 0, 'A002', 12, 10.5, '双', 801)",
        };
        for (const char *sql : statements) exec(QString::fromUtf8(sql));
        // Bills of this month: counter sales (one to the member, one a
        // return), a purchase and its return, a transfer, other receipt and
        // issue, lend-out; a payment and cash bills.
        const struct {
            // An empty QVariant is bound as NULL. `in` and `out` are the receiving and issuing
            // stores, so the transfer DB1 goes from 501 to 502, and a sale has just an issuing
            // store.
            int id, kind;
            const char *no;
            QVariant in, out, orga, vip;
        } bills[] = {
            {1, 99, "LS1", {}, 501, {}, 77},     {2, 99, "LS2", {}, 502, {}, {}},    {3, 99, "LS3", {}, 501, {}, {}},
            {4, 112, "JH1", 501, {}, 801, {}},   {5, 114, "TH1", 501, {}, 801, {}},  {6, 31, "DB1", 502, 501, {}, {}},
            {7, 115, "QR1", 501, {}, {}, {}},    {8, 125, "QC1", {}, 501, {}, {}},   {9, 27, "JC1", {}, 501, {}, 77},
        };
        for (const auto &b : bills) {
            exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, "
                                "FOrgaID, FVipID, FDeleted, FBillerID, FClassName, FMachine, FYear, FPeriod, FSumAmount, "
                                "FGetCash, FSysTime) values (?, ?, current_date, ?, ?, ?, ?, ?, 0, 2, '早班', '001', ?, ?, "
                                "?, ?, localtimestamp(0))"),
                 {b.id, b.kind, QString::fromLatin1(b.no), b.in, b.out, b.orga, b.vip, today.year(), today.month(),
                  b.id == 3 ? -120 : 130.5, b.id == 3 ? -120 : 130.5});
            // Bill 3 is the return, so its shirt line is negative: -1 at 120 gives -120. On the
            // other bills 120 plus the socks' 10.50 makes the head's 130.5.
            const double qty = b.id == 3 ? -1 : 1;
            exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                "FAmount, FRetailPrice, FRetailAmount, FCost, FSalerID) values "
                                "(?, 1, 100, 'a', ?, 120, ?, 120, ?, 40.6667, 1001), "
                                "(?, 2, 200, 'b', 1, 10.5, 10.5, 12, 12, 10.5, 1002)"),
                 {b.id, qty, 120 * qty, 120 * qty, b.id});
            // The size row belongs to the shirt line through the row key 'a'. Size 51 is S of size
            // group 50, the group item 100 has; item 200 has no size group and gets no row here.
            exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                "values (?, 100, 'a', '红', 51, ?)"),
                 {b.id, qty});
        }
        exec(QStringLiteral("insert into WLBill (FInterID, FTranType, FDate, FBillNo, FOrgaID, FSettleAmount, FSumAmount, "
                            "FDeleted, FSysTime) values (1, 13, current_date, 'FK1', 801, 100, 100, 0, localtimestamp(0))"));
        // The accounts show which way the money goes: bill 1 into 1101, bill 2 out of 1101, bill 3
        // from 1101 to 1102.
        exec(QStringLiteral("insert into CashBill (FInterID, FTranType, FDate, FBillNo, FSumAmount, FInAcctID, FOutAcctID, "
                            "FDeptID, FDeleted) values (1, 101, current_date, 'SR1', 500, 1101, null, 201, 0), "
                            "(2, 102, current_date, 'FY1', 23056, null, 1101, 201, 0), "
                            "(3, 105, current_date, 'DB1', 1000, 1102, 1101, null, 0)"));
        // The expense bill as a save writes it: its item, month and quarter.
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                            "values (301, 3, '01', '办公费', 0, 1)"));
        exec(QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName) values (301, '01', '办公费')"));
        // The amount equals that of cash bill 2, so head and entry agree in the expense and profit
        // reports.
        exec(QStringLiteral("insert into CashBillEntry (FInterID, FEntryID, FItemID, FExp, FAmount, FObjItemID) "
                            "values (2, 0, 301, '纸', 23056, 0)"));
        // Sets the period on all three cash bills. The month is padded to two digits, as in
        // 2026年03月, and the quarter uses whole-number division: March gives (3 + 2) / 3 = 1, April
        // 6 / 3 = 2, December 14 / 3 = 4.
        exec(QStringLiteral("update CashBill set FYear = ?, FMonth = ?, FSeason = ?, FBillerID = 1"),
             {today.year(), QStringLiteral("%1年%2月").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0')),
              QStringLiteral("%1年%2季度").arg(today.year()).arg((today.month() + 2) / 3)});
    }

    void SetUp() override
    {
        zq::app::SetConnString(cn);
        // Set again before each test, because one of them signs in as the clerk.
        zq::app::SetUserID(1);
        zq::app::SetUserName(QStringLiteral("管理员"));
        zq::app::SetAcctName(QStringLiteral("测试帐套"));
        MsgBoxHook::clear();
    }

    static inline QString cn;
};

struct ReportCase {
    const char *tool;   // the main window's report tool
    // Serves the failure messages; the report is opened by `tool`.
    const char *name;
};

// Every id the four report libraries open, by the main window's tool.
const ReportCase Reports[] = {
    {"SaleReport_1", "POS销售明细表"},  {"SaleReport_2", "收银员日报表"},   {"SaleReport_3", "销售单据汇总表"},
    {"SaleReport_4", "销售汇总表"},     {"SaleReport_5", "畅销商品统计表"}, {"SaleReport_7", "销售明细表"},
    {"SaleReport_9", "会员借物"},       {"SaleReport_10", "营业员业绩"},    {"SaleReport_11", "会员欠款余额"},
    {"SaleReport_12", "会员对帐单"},    {"SaleReport_13", "会员结算明细"},  {"SaleReport_14", "会员未完成订单"},
    {"SaleReport_21", "会员订单"},      {"SaleReport_22", "会员业绩统计表"}, {"PurReport_1", "采购单据汇总表"},
    {"PurReport_2", "采购汇总表"},      {"PurReport_3", "采购明细表"},      {"PurReport_4", "供应商进销存汇总"},
    {"PurReport_5", "供应商进销存明细"}, {"PurReport_6", "供应商进货销售"},  {"PurReport_11", "应付款余额表"},
    {"PurReport_12", "供应商对帐单"},   {"PurReport_13", "付款明细"},       {"PurReport_21", "订单汇总"},
    {"PurReport_22", "订单完成汇总"},   {"PurReport_23", "订单未完成明细"}, {"StockReport_1", "仓库单据汇总表"},
    {"StockReport_2", "库存余额表"},    {"StockReport_3", "收发存汇总表"},  {"StockReport_4", "单据类型汇总"},
    {"StockReport_5", "库存明细帐"},    {"StockReport_6", "库存分析"},      {"CashReport_1", "帐户明细表"},
    {"CashReport_2", "帐户汇总表"},     {"CashReport_3", "帐户余额表"},     {"CashReport_6", "费用汇总表"},
    {"CashReport_7", "借款余额表"},     {"CashReport_8", "职员借还款汇总"}, {"CashReport_11", "损益表"},
};

TEST_F(MenusAndReports, EveryReportOpensAndRunsOnItsDefaults)
{
    zq::app::frmMain main;
    // What is visible now, before any report, is what closeWindowsBut leaves standing after each
    // one.
    const QSet<QWidget *> before = visibleWindows();
    // Failures are collected instead of asserted on the spot, so one run lists all the reports
    // that fail.
    QStringList failures;
    for (const ReportCase &c : Reports) {
        MsgBoxHook::clear();
        // Taken just before the tool runs, so a report window counts as this report's only if it
        // was not visible before.
        const QSet<QWidget *> open = visibleWindows();
        main.RunMenuTool(QString::fromLatin1(c.tool));
        zq::reportframe::ReportWindow *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<zq::reportframe::ReportWindow *>(w); r && r->isVisible() && !open.contains(w))
                window = r;
        const QString label = QString::fromLatin1(c.tool) + QLatin1Char(' ') + QString::fromUtf8(c.name);
        if (!window) {
            failures << label + QStringLiteral(": no window; ") + shownMessages().join(QLatin1Char('/'));
            continue;
        }
        {
            // The first activation asks for the criteria and runs them.
            DialogDriver driver(true);
            // Activation is let through just for this block and switched off again below, so the
            // criteria come up while the driver is there to answer them and not at some other
            // moment.
            zqtest::letReportWindowsActivate();
            QEvent activate(QEvent::WindowActivate);
            // Sent directly, so the call returns after the window has handled it, including a
            // criteria dialog run on the way; processEvents then delivers what was posted
            // meanwhile.
            QCoreApplication::sendEvent(window, &activate);
            QCoreApplication::processEvents();
            zqtest::reportWindowsActivate() = false;
            if (!driver.refused.isEmpty())
                failures << label + QStringLiteral(": refused its defaults: ") + driver.refused.join(QLatin1Char('/'));
        }
        // Looked at apart from the refusals, since a report can run on its defaults and still show
        // a message.
        if (!MsgBoxHook::messages().isEmpty())
            failures << label + QStringLiteral(": ") + shownMessages().join(QLatin1Char('/'));
        closeWindowsBut(before);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// A clerk bound to 二店 who types 一店 into a report's store box gets
// what he gets naming his own store (or a refusal naming the box), never
// an empty report headed with the other store.
TEST_F(MenusAndReports, ABoundClerkNamingAnotherStoreGetsHisOwnInEveryReport)
{
    // Replaces the manager from SetUp, and does so before the main window is made, so the window
    // is built for the clerk.
    zq::app::SetUserID(2);
    zq::app::SetUserName(QStringLiteral("收银员甲"));
    zq::app::frmMain main;
    const QSet<QWidget *> before = visibleWindows();
    // Every store box of a criteria dialog that holds his store and that
    // the clerk can type into names `store` (a transfer's other side is
    // the partner store, his to name).
    auto naming = [](const QString &store) {
        return [store](QDialog *d) {
            for (QComboBox *box : d->findChildren<QComboBox *>()) {
                const QString name = box->objectName().toLower();
                // The box must hold 二店 at this moment, which leaves out a partner store's box that
                // is empty or names another store. A locked or disabled box is skipped too, as the
                // clerk couldn't type there.
                if (box->isEditable() && box->isEnabled() && box->currentText() == QStringLiteral("二店")
                    && (name.contains(QLatin1String("stock")) || name.contains(QLatin1String("store"))))
                    box->setEditText(store);
            }
        };
    };
    // What one run showed, kept as plain text so that two runs can be compared after their windows
    // are closed.
    struct Run {
        QString shown;     // every grid's cells and every label
        QStringList messages, refused;
    };
    // Opens one report with `store` typed into its store boxes and returns what came of it. If no
    // report window appears, `shown` and `refused` stay empty and the messages tell why.
    auto run = [&](const ReportCase &c, const QString &store) {
        Run out;
        MsgBoxHook::clear();
        const QSet<QWidget *> open = visibleWindows();
        main.RunMenuTool(QString::fromLatin1(c.tool));
        zq::reportframe::ReportWindow *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<zq::reportframe::ReportWindow *>(w); r && r->isVisible() && !open.contains(w))
                window = r;
        if (window) {
            DialogDriver driver(true, naming(store));
            zqtest::letReportWindowsActivate();
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(window, &activate);
            QCoreApplication::processEvents();
            zqtest::reportWindowsActivate() = false;
            // Copied here because the driver ends with this block.
            out.refused = driver.refused;
            QStringList parts;
            for (QLabel *l : window->findChildren<QLabel *>()) parts << l->text();
            // Rows start at 0, so headings are compared along with the figures. With the labels
            // included, a report that has the right rows but the other store in its heading still
            // differs.
            for (zq::ui::FlexGrid *g : window->findChildren<zq::ui::FlexGrid *>())
                for (int r = 0; r < g->Rows(); ++r)
                    for (int col = 0; col < g->Cols(); ++col) parts << g->TextMatrix(r, col);
            out.shown = parts.join(QLatin1Char('|'));
        }
        out.messages = shownMessages();
        closeWindowsBut(before);
        return out;
    };
    QStringList failures;
    for (const ReportCase &c : Reports) {
        const QString label = QString::fromLatin1(c.tool) + QLatin1Char(' ') + QString::fromUtf8(c.name);
        // His own store is typed in as well, so both runs take the same path and differ in nothing
        // but the name.
        const Run own = run(c, QStringLiteral("二店"));
        const Run other = run(c, QStringLiteral("一店"));
        // A report a bound clerk may not read refuses him alike.
        if (!own.messages.isEmpty() || !own.refused.isEmpty()) {
            // If his own store is refused, the other must bring the very same messages. A refusal
            // without any message is a failure even when both runs agree.
            if (other.messages != own.messages || own.messages.isEmpty())
                failures << label + QStringLiteral(" (his own store): ") + own.messages.join(QLatin1Char('/'));
            continue;
        }
        // A refusal names the box.
        if (!other.refused.isEmpty()) {
            // Either word for the store box will do, 专卖店 or 仓库, but each message shown has to
            // contain one of them.
            for (const QString &m : other.messages)
                if (!m.contains(QStringLiteral("专卖店")) && !m.contains(QStringLiteral("仓库")))
                    failures << label + QStringLiteral(": refused without naming the box: ") + m;
            continue;
        }
        // A message without a refused dialog is a failure. Without messages the two texts must be
        // identical, so a report that is empty for 一店 but filled for 二店 is caught here.
        if (!other.messages.isEmpty()) failures << label + QStringLiteral(": ") + other.messages.join(QLatin1Char('/'));
        else if (other.shown != own.shown) failures << label + QStringLiteral(": ") + other.shown + QStringLiteral("\n   his own: ") + own.shown;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// The menu bar's entries the manager sees, each opened and closed again;
// those that start something outside the program (a calculator, a browser,
// the online upgrade) or end it are left out.
TEST_F(MenusAndReports, EveryMenuEntryOpensItsWindowWithoutAnErrorBox)
{
    // Written in lower case because the keys are lowered before the lookup.
    const QSet<QString> outside = {"mnuexit", "mnucalculator", "mnuhelpdoc", "mnuhomepag", "updategrade",
                                   "mnutruncate"};
    // Entries whose window is a question or a notice by design.
    const QHash<QString, QString> notices = {
        {"cacucost", "系统采用最后进价法重算成本，禁止计算！"},
    };
    zq::app::frmMain main;
    main.ShowMenuGroups();
    const QSet<QWidget *> before = visibleWindows();
    QStringList failures, opened;
    // Runs one entry with a driver that presses no 确定 and closes whatever dialog comes up, so
    // nothing is confirmed. Afterwards it collects the messages and closes the entry's windows.
    auto run = [&](const QString &label, const std::function<void()> &open) {
        MsgBoxHook::clear();
        {
            DialogDriver driver(false);
            open();
            QCoreApplication::processEvents();
            // Noted for each entry that is run, even if no dialog was closed; the count at the end
            // is therefore one of entries, not of dialogs.
            opened << label + QStringLiteral(": ") + driver.closed.join(QLatin1Char('/'));
        }
        QStringList shown = shownMessages();
        // Takes out the notice that is expected for this entry; any other message it shows still
        // counts as a failure.
        shown.removeAll(notices.value(label.toLower()));
        if (!shown.isEmpty()) failures << label + QStringLiteral(": ") + shown.join(QLatin1Char('/'));
        closeWindowsBut(before);
    };
    for (const QString &key : main.actBar()->keys()) {
        const zq::ui::Tool tool = main.actBar()->tool(key);
        // Passes over tools that aren't buttons and those hidden from this user, besides the
        // entries listed above.
        if (tool.style() != zq::ui::ToolStyle::Button || !tool.Visible() || outside.contains(key.toLower())) continue;
        if (key.compare(QStringLiteral("newbill"), Qt::CaseInsensitive) == 0
            || key.compare(QStringLiteral("searchbill"), Qt::CaseInsensitive) == 0)
            continue;   // the picture menu's bill pop-up, below
        if (key.contains(QStringLiteral("Report_"), Qt::CaseInsensitive)) continue;   // the report test's
        run(key, [&] { main.RunMenuTool(key); });
    }
    // The picture menu: each function, and for bills both new and search.
    const int functions[] = {101, 102, 103, 104, 105, 106, 107, 201, 202, 203, 204, 301, 302, 303,
                             304, 305, 401, 402, 403, 404, 405, 406, 407, 501, 502, 503, 504, 505, 506};
    for (int code : functions) {
        // Bill functions are tried twice, as a new bill and as a search; the rest are run once. So
        // 203 goes through NewBill and SearchBill, while 304 and 501 go through RunFunction.
        const bool bill = code != 104 && code != 304 && code != 305 && code < 500;
        if (!bill) {
            run(QStringLiteral("功能%1").arg(code), [&] { main.RunFunction(code); });
            continue;
        }
        run(QStringLiteral("新增%1").arg(code), [&] { main.NewBill(code); });
        run(QStringLiteral("查找%1").arg(code), [&] {
            // SearchBill takes no argument, so the function has to be set before the call.
            main.CurFunction = code;
            main.SearchBill();
        });
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // Guards against a loop that quietly skips most entries. The picture menu alone gives 49 runs:
    // 20 bill functions twice and 9 others once. More than 60 therefore needs at least 12 entries
    // from the menu bar.
    EXPECT_GT(opened.size(), 60) << opened.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
