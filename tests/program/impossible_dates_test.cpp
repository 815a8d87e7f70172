// A date typed as a clerk types it that is no date (2026-02-30), after one
// click or a double-click on the box and left with Tab, in every window
// that takes a typed date: the box shows it as typed and keeps the date it
// had, and the window's press refuses it naming the box, doing nothing.

#include "app/frmClearData.h"
#include "app/frmSetPara.h"
#include "app/module1.h"
#include "app/program/programcomponents.h"
#include "datetyping.h"
#include "dbcheck.h"
#include "oplog/frmMainLog.h"
#include "oplog/logman.h"
#include "salereport/frmRp_SaleHzb.h"
#include "salereport/salereport.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockreport/stockreport.h"
#include "stocktake/frmNewBackName.h"
#include "stocktake/frmPd_BackupData.h"
#include "stocktake/module.h"
#include "testenv.h"
#include "textprint.h"
#include "tools/datamove/frmImportBill.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vip/frmVipAttrib.h"
#include "vip/module.h"
#include "vip/vipdata.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using zq::ui::DateEdit;
using zq::ui::MsgBoxHook;
using zqtest::DateClick;

// A window made ready for the typing: `box` the date box, `press` its
// 确定/保存/查询, `nothingDone` what shows that the press did not go on;
// `bringUp` puts a grid's picker over its cell, where `shown` (the box's
// text otherwise) reads what the clerk sees once the box is left.
struct DateWindow {
    // Declared first and so destroyed last: the callbacks below hold raw pointers into this
    // window, and they go before it does.
    std::unique_ptr<QWidget> window;
    DateEdit *box = nullptr;
    std::function<void()> press;
    // Stays a no-op where a case has no state to check; the refusal and the unchanged text then
    // carry the test.
    std::function<void()> nothingDone = [] {};
    std::function<void()> bringUp = [] {};
    // Left empty, this is filled in by the test body with a reader of the box's own text, which
    // can't be written here because the box isn't known yet.
    std::function<QString()> shown = {};
};

struct DateWindowCase {
    const char *name;
    // Called twice per test, once for each way of clicking, so it has to build a fresh window and
    // must not depend on what the first pass left behind. The connection string comes in as an
    // argument because the case table is built before the fixture has made its account set.
    std::function<DateWindow(const QString &cn)> open;
    const char *refusal;
    // How the clerk leaves the box: Tab, or as a case says (a grid's picker
    // put away by Enter or a click on another cell).
    std::function<void(DateWindow &)> leave = [](DateWindow &w) { QTest::keyClick(w.box, Qt::Key_Tab); };
};

// gtest finds this by argument-dependent lookup when it prints the parameter; without it a failure
// would show the struct's raw bytes.
void PrintTo(const DateWindowCase &c, std::ostream *os) { *os << c.name; }

template <class W>
DateEdit *dateBox(W *w, const char *name)
{
    // The search is by the Qt base class and the cast by the program's class, so a plain QDateEdit
    // of that name gives null just as a missing box does. The test asserts on that null before it
    // uses the box.
    return qobject_cast<DateEdit *>(w->template findChild<QDateEdit *>(QString::fromLatin1(name)));
}

void pressButton(QWidget *w, const char *button)
{
    QTest::mouseClick(w->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

// The member card with its family grid's birthday picker over the first row.
DateWindow openFamily(const QString &cn)
{
    auto *c = new zq::vip::frmVipAttrib;
    c->Init(zq::vip::NewCard, 0);
    c->Form_Load();
    c->findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("V9"));
    // Number and owner are given because the test accepts the birthday's refusal as the sole
    // message; a complaint about another field would fail it.
    c->findChild<QLineEdit *>(QStringLiteral("txtOwner"))->setText(QStringLiteral("新会员"));
    auto *family = c->familyGrid();
    // Looked up by column key, so the case doesn't depend on the order of the grid's columns.
    const int birth = family->ColIndex(QStringLiteral("FBirthDate"));
    return DateWindow{std::unique_ptr<QWidget>(c), dateBox(c, "dtpDate"),
                      [c] { c->findChild<zq::ui::ToolBands *>()->clickTool(QStringLiteral("save")); },
                      [cn] { EXPECT_EQ(zqtest::scalar(cn, QStringLiteral("select count(*) from Vip")).toInt(), 0); },
                      [c, family, birth] {
                          c->tabs()->setCurrentWidget(family);
                          // The picker belongs to the selected cell, so the grid's tab has to be
                          // in front before the cell is chosen.
                          family->Select(1, birth);
                      },
                      [family, birth] { return family->TextMatrix(1, birth); }};
}

// The settings with the special points table's picker over a start date.
DateWindow openPoints(const QString &cn)
{
    auto *w = new zq::app::frmSetPara;
    auto *grid = w->findChild<zq::ui::FlexGrid *>(QStringLiteral("FlexJf"));
    // A whole row but for the start typed; dropped, it would save the rest.
    grid->setTextMatrix(1, 1, QStringLiteral("2026-03-31"));
    grid->setTextMatrix(1, 2, QStringLiteral("2"));
    // The row now holds an end date and a rate, and the typing supplies the start. A save that
    // went on would leave a row in VipJfRate, which starts empty, so a count of 0 shows that cmdOK
    // stopped.
    return DateWindow{std::unique_ptr<QWidget>(w), dateBox(w, "dtpDate"), [w] { pressButton(w, "cmdOK"); },
                      [cn] { EXPECT_EQ(zqtest::scalar(cn, QStringLiteral("select count(*) from VipJfRate")).toInt(), 0); },
                      [w, grid] {
                          w->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
                          grid->setRow(1);
                          grid->setCol(0);
                      },
                      [grid] { return grid->TextMatrix(1, 0); }};
}

const DateWindowCase DateWindows[] = {
    {"SaleCategorySummaryCriteria",
     [](const QString &cn) {
         // The report's module is set as the menu opens it.
         zq::salereport::Report report;
         report.ShowReport(cn, 1, QStringLiteral("管理员"), 4);
         // Shared ownership, because a std::function needs a callable that can be copied and a
         // captured unique_ptr can't be. The capture in `nothingDone` keeps the report's window
         // alive as long as the dialog is being tested.
         std::shared_ptr<QWidget> summary(report.lastWindow());
         // The shared pointer deletes the window; deletion on close as well would free it twice.
         summary->setAttribute(Qt::WA_DeleteOnClose, false);
         auto *d = new zq::salereport::Internal::frmRp_SaleHzb_1;
         return DateWindow{std::unique_ptr<QWidget>(d), dateBox(d, "txtFromDate"),
                           [d] { QTest::mouseClick(d->cmdOK, Qt::LeftButton); },
                           [d, summary] { EXPECT_FALSE(d->Isok()); }};
     },
     "起始日期“2026-02-30”不是有效的日期！"},
    {"FreezeCutOff",
     [](const QString &) {
         auto *d = new zq::stocktake::frmBackStockEndDate;
         // The second option is chosen before the date is typed, since the test asserts that the
         // box is enabled by then.
         QTest::mouseClick(d->opt[1], Qt::LeftButton);
         return DateWindow{std::unique_ptr<QWidget>(d), dateBox(d, "dtpDate"), [d] { QTest::mouseClick(d->cmdok, Qt::LeftButton); },
                       [d] { EXPECT_FALSE(d->isok()); }};
     },
     "单据截止日期“2026-02-30”不是有效的日期！"},
    {"ClearHistory",
     [](const QString &) {
         auto *d = new zq::app::frmClearData;
         // A QDialog's result becomes Accepted through accept(), so any other value here means the
         // press did not confirm the deletion.
         return DateWindow{std::unique_ptr<QWidget>(d), dateBox(d, "dtpDate"), [d] { pressButton(d, "cmdOK"); },
                       [d] { EXPECT_NE(d->result(), QDialog::Accepted); }};
     },
     "删除指定日期以前的单据“2026-02-30”不是有效的日期！"},
    {"StockBalanceCutOff",
     [](const QString &cn) {
         zq::stockreport::Report report;
         report.ShowReport(cn, 1, QStringLiteral("管理员"), 2);
         auto *w = qobject_cast<zq::stockreport::Internal::frmRp_StockBal *>(report.lastWindow());
         // The test closes the window at the end of a pass and the unique_ptr deletes it
         // afterwards, so Qt must not delete it on close.
         w->setAttribute(Qt::WA_DeleteOnClose, false);
         w->findChild<QComboBox *>(QStringLiteral("cmbFilter"))->setCurrentIndex(1);
         return DateWindow{std::unique_ptr<QWidget>(w), dateBox(w, "dtpDate"),
                       [w] { w->actBar->clickTool(QStringLiteral("refresh")); }};
     },
     "库存截止日期“2026-02-30”不是有效的日期！"},
    {"DataMoveRange",
     [](const QString &) {
         auto *w = new zq::datamove::frmImportBill;
         QTest::mouseClick(w->opt[1], Qt::LeftButton);
         return DateWindow{std::unique_ptr<QWidget>(w), dateBox(w, "dtpToDate"), [w] { QTest::mouseClick(w->cmdOK, Qt::LeftButton); },
                       [w] { EXPECT_FALSE(w->running()); }};
     },
     "截止日期“2026-02-30”不是有效的日期！"},
    {"StocktakeResultBillDate",
     [](const QString &) {
         auto *d = new zq::stocktake::frmGenPdBill;
         // A name is set beforehand so that the date is what the press has to object to.
         d->setBackName(QStringLiteral("门店盘点"));
         return DateWindow{std::unique_ptr<QWidget>(d), dateBox(d, "txtDate"), [d] { QTest::mouseClick(d->cmdok, Qt::LeftButton); },
                       [d] { EXPECT_FALSE(d->OK()); }};
     },
     "生成的单据日期“2026-02-30”不是有效的日期！"},
    {"OperationLogRefresh",
     [](const QString &cn) {
         // The log library keeps its own connection string, which the fixture's SetUp does not
         // set, so it has to be given before the form loads.
         zq::oplog::SetConnString(cn);
         auto *f = new zq::oplog::frmMainLog;
         f->setUserID(1);
         f->Form_Load();
         return DateWindow{std::unique_ptr<QWidget>(f), dateBox(f, "dtpStart"), [f] { pressButton(f, "cmdRefresh"); }};
     },
     "起始日期“2026-02-30”不是有效的日期！"},
    {"OperationLogClear",
     [](const QString &cn) {
         zq::oplog::SetConnString(cn);
         auto *f = new zq::oplog::frmMainLog;
         f->setUserID(1);
         f->Form_Load();
         // The fixture writes one log row. A clear that went on could remove it and an extra log
         // entry would add to it, so a count of exactly 1 rules out both.
         return DateWindow{std::unique_ptr<QWidget>(f), dateBox(f, "dtpEnd"), [f] { pressButton(f, "cmdClear"); },
                       [cn] { EXPECT_EQ(zqtest::scalar(cn, QStringLiteral("select count(*) from t_userLog")).toInt(), 1); }};
     },
     "截止日期“2026-02-30”不是有效的日期！"},
    {"MemberCardDate",
     [](const QString &cn) {
         auto *c = new zq::vip::frmVipAttrib;
         c->Init(zq::vip::NewCard, 0);
         c->Form_Load();
         c->findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("V9"));
         c->findChild<QLineEdit *>(QStringLiteral("txtOwner"))->setText(QStringLiteral("新会员"));
         return DateWindow{std::unique_ptr<QWidget>(c), dateBox(c, "dtpUseDate"),
                       [c] { c->findChild<zq::ui::ToolBands *>()->clickTool(QStringLiteral("save")); },
                       [cn] { EXPECT_EQ(zqtest::scalar(cn, QStringLiteral("select count(*) from Vip")).toInt(), 0); }};
     },
     "办卡日期“2026-02-30”不是有效的日期！"},
    {"MemberFamilyBirthday", openFamily, "生日“2026-02-30”不是有效的日期！"},
    // Enter goes on to the employer: the picker is put away, the cell keeps the text.
    {"MemberFamilyBirthdayLeftWithEnter", openFamily, "生日“2026-02-30”不是有效的日期！",
     [](DateWindow &w) {
         QTest::keyClick(w.box, Qt::Key_Return);
         EXPECT_FALSE(w.box->isVisible());
     }},
    {"SpecialPointsDate", openPoints, "起始日期“2026-02-30”不是有效的日期！"},
    {"SpecialPointsDateLeftByAClickOnTheRate", openPoints, "起始日期“2026-02-30”不是有效的日期！",
     [](DateWindow &w) {
         auto *grid = w.window->findChild<zq::ui::FlexGrid *>(QStringLiteral("FlexJf"));
         // Mouse events of a scrolling widget arrive at its viewport, and the cell's rectangle is
         // used in those coordinates. Cell (1, 2) is the rate beside the start date, in the same
         // row.
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRectPx(1, 2).center());
         EXPECT_FALSE(w.box->isVisible());
     }},
};

// All cases share one account set, and several count rows in it, so a case that saved or deleted
// something would upset the ones after it as well.
class ImpossibleDates : public ::testing::TestWithParam<DateWindowCase> {
protected:
    static void SetUpTestSuite()
    {
        // gtest can run the suite's set-up again in one process, for example with --gtest_repeat;
        // the flag keeps the components from being registered twice, while the account set is made
        // anew.
        static bool registered = false;
        if (!registered) zq::app::registerProgramComponents();
        registered = true;
        cn = zqtest::freshAccountSet();
        zqtest::exec(cn, QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1)"));
        zqtest::exec(cn, QStringLiteral("insert into t_userLog (FUserID, FEditTime, FMoudle, FContext, FIPaddress, FTranType) "
                                        "values (1, now(), '商品', '修改', '10.0.0.9', '商品资料')"));
    }
    void SetUp() override
    {
        zq::app::SetConnString(cn);
        zq::app::SetUserID(1);
        zq::app::SetUserName(QStringLiteral("管理员"));
        zq::app::SetIsManager(true);
        // The member library has its own connection and user, separate from the application's, and
        // both sets must be in place before a case opens its window.
        zq::vip::SetConnString(cn);
        zq::vip::SetUserID(1);
        zq::vip::SetUserName(QStringLiteral("管理员"));
        MsgBoxHook::install();
        MsgBoxHook::clear();
    }
    void TearDown() override
    {
        MsgBoxHook::clear();
        MsgBoxHook::uninstall();
    }
    static inline QString cn;
};

// One pass opens the window, types the date, leaves the box, presses the button and then checks
// the message, the effect and the text, in that order.
TEST_P(ImpossibleDates, AreShownAsTypedAndRefusedNamingTheBox)
{
    const DateWindowCase &c = GetParam();
    for (DateClick clicks : {DateClick::Once, DateClick::Twice}) {
        SCOPED_TRACE(clicks == DateClick::Once ? "one click" : "double-click");
        // Cleared for each pass, because the message list is compared as a whole and the first
        // pass's refusal would still be in it.
        MsgBoxHook::clear();
        DateWindow o = c.open(cn);
        ASSERT_NE(o.box, nullptr) << "not the program's date box";
        o.window->show();
        QApplication::setActiveWindow(o.window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(o.window.get()));
        // Only now, with the window shown and active, can a grid's picker be placed over its cell;
        // the visibility check below depends on it.
        o.bringUp();
        QCoreApplication::processEvents();
        ASSERT_TRUE(o.box->isVisible());
        if (!o.shown) o.shown = [box = o.box] { return box->text(); };
        // Read after the picker is up, so that a date the picker was given on opening isn't
        // mistaken for one taken from the typing.
        const QDate before = o.box->date();
        ASSERT_TRUE(o.box->isEnabled());

        zqtest::typeDate(o.box, clicks, QStringLiteral("2026-02-30"));
        // One key before the end the text is 2026-02-3, which can be read as 3 February. The box
        // must still hold its earlier date, not that one.
        EXPECT_EQ(o.box->date(), before) << "a date met on the way was taken";
        c.leave(o);
        EXPECT_EQ(o.shown(), QStringLiteral("2026-02-30"));

        o.press();
        QStringList shown;
        for (const auto &m : MsgBoxHook::messages()) shown << m.prompt;
        // Comparing the whole list catches a missing refusal, a wrong box name and a second
        // message alike.
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.refusal)});
        o.nothingDone();
        EXPECT_EQ(o.shown(), QStringLiteral("2026-02-30"));
        o.window->close();
    }
}

// No window makes Qt's plain date box, which turns 2026-02-30 into
// 2026-02-03 without a word: every typed date goes through the program's.
TEST(DateBoxes, EveryWindowMakesTheProgramsDateBox)
{
    // Matches `new QDateEdit` and `new QDateTimeEdit` with any white space between the words. `new
    // zq::ui::DateEdit` doesn't match, as there is no Q straight after the space, and the word
    // boundary lets longer class names such as QDateEditor pass.
    const QRegularExpression plain(QStringLiteral(R"(new\s+Q(Date|DateTime)Edit\b)"));
    QStringList found;
    QDirIterator it(QStringLiteral(ZQ_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The program's own date box is left out of the search, both its header and its source.
        if (path.contains(QStringLiteral("/platform/ui/dateedit."))) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Cuts the source root and the slash after it: with a root of /src (4 characters),
        // /src/app/a.cpp is listed as app/a.cpp.
        if (plain.match(QString::fromUtf8(file.readAll())).hasMatch()) found << path.mid(int(qstrlen(ZQ_SOURCE_DIR)) + 1);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char(' ')).toStdString();
}

// The case names become part of the test names, where gtest allows letters, digits and underscores
// and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Windows, ImpossibleDates, ::testing::ValuesIn(DateWindows),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
