/*
 * Builds the state that the cash tests start from and gives them shortcuts for adding rows and
 * logging in. SetUp registers the components, creates the account set and fills it through one
 * builder, keeping the record ids in members for the tests to use. addBill writes straight to the
 * table, past the windows and their checks, while context loads the login that a window is
 * constructed with.
 */
#include "cash_fixture.h"

#include "billdata/components.h"
#include "cash/CashBill.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"

namespace cashtest {

void CashTest::SetUp()
{
    zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents, zq::pageset::registerFormatGrid,
                          zq::pageset::registerPageSet, zq::billdata::registerBillDataComponents,
                          zq::cash::registerCashComponents});
    cs = zqtest::freshAccountSet();
    zqtest::StoreBuilder b = build();
    b.user(1, QStringLiteral("管理员"), true);
    b.user(2, QStringLiteral("出纳"), false);
    b.setting(QStringLiteral("CurrentYear"), 2011);
    b.setting(QStringLiteral("CurrentPeriod"), 11);
    cash = b.record(11, QStringLiteral("t_Account"), QStringLiteral("01"), QStringLiteral("现金"));
    bank = b.record(11, QStringLiteral("t_Account"), QStringLiteral("02"), QStringLiteral("银行"));
    emp = b.record(10, QStringLiteral("t_Emp"), QStringLiteral("001"), QStringLiteral("张三"));
    emp2 = b.record(10, QStringLiteral("t_Emp"), QStringLiteral("002"), QStringLiteral("李四"));
    // Messages are collected in shared state, so a test must start with none left over.
    zq::ui::MsgBoxHook::clear();
}

void CashTest::addBill(int id, int kind, const char *date, const char *amount, int in, int out, int manager,
                       int checker, int deleted, int system)
{
    // The bill number follows from the id (7 gives B7), biller is user 1, and the item class is
    // fixed at 10, the class of emp and emp2, so manager should be one of those ids.
    exec(QStringLiteral("insert into CashBill (FInterID, FTranType, FDate, FBillNo, FSumAmount, FInAcctID, FOutAcctID, "
                        "FManagerID, FItemClassID, FCheckerID, FDeleted, FSystem, FBillerID) "
                        "values (?, ?, ?::date, ?, ?::numeric, ?, ?, ?, 10, ?, ?, ?, 1)"),
         {id, kind, QLatin1String(date), QStringLiteral("B%1").arg(id), QLatin1String(amount), in, out, manager,
          checker, deleted, system});
}

zq::cash::CashContext CashTest::context(int userId) const
{
    // Any id other than 1 gets the clerk's name.
    return zq::cash::loadContext(cs, userId, userId == 1 ? QStringLiteral("管理员") : QStringLiteral("出纳"));
}

}  // namespace cashtest
