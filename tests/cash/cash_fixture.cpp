#include "cash_fixture.h"

#include "billdata/components.h"
#include "cash/CashBill.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"

namespace cashtest {

namespace {
void registerOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    zq::registerCoreTypes();
    zq::outside::registerComponents();
    zq::pageset::registerFormatGrid();
    zq::pageset::registerPageSet();
    zq::billdata::registerBillDataComponents();
    zq::cash::registerCashComponents();
}
}  // namespace

void CashTest::SetUp()
{
    registerOnce();
    cs = zqtest::freshAccountSet();
    exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1), (2, '出纳', 0)"));
    setSetting("CurrentYear", 2011);
    setSetting("CurrentPeriod", 11);
    cash = addRecord(11, "t_Account", QStringLiteral("01"), QStringLiteral("现金"));
    bank = addRecord(11, "t_Account", QStringLiteral("02"), QStringLiteral("银行"));
    emp = addRecord(10, "t_Emp", QStringLiteral("001"), QStringLiteral("张三"));
    emp2 = addRecord(10, "t_Emp", QStringLiteral("002"), QStringLiteral("李四"));
    zq::ui::MsgBoxHook::clear();
}

void CashTest::TearDown() { zq::ui::MsgBoxHook::clear(); }

void CashTest::setSetting(const char *key, const QVariant &value)
{
    exec(QStringLiteral("select zq_SetSetting(?, ?)"), {QLatin1String(key), value.toString()});
}

int CashTest::addRecord(int itemClass, const char *table, const QString &number, const QString &name)
{
    const int id = scalar(QStringLiteral("select zq_NewItemID()")).toInt();
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                        "values (?, ?, ?, ?, 0, 1)"),
         {id, itemClass, number, name});
    exec(QStringLiteral("insert into %1 (FItemID, FNumber, FName) values (?, ?, ?)").arg(QLatin1String(table)),
         {id, number, name});
    return id;
}

void CashTest::addBill(int id, int kind, const char *date, const char *amount, int in, int out, int manager,
                       int checker, int deleted, int system)
{
    exec(QStringLiteral("insert into CashBill (FInterID, FTranType, FDate, FBillNo, FSumAmount, FInAcctID, FOutAcctID, "
                        "FManagerID, FItemClassID, FCheckerID, FDeleted, FSystem, FBillerID) "
                        "values (?, ?, ?::date, ?, ?::numeric, ?, ?, ?, 10, ?, ?, ?, 1)"),
         {id, kind, QLatin1String(date), QStringLiteral("B%1").arg(id), QLatin1String(amount), in, out, manager,
          checker, deleted, system});
}

zq::cash::CashContext CashTest::context(int userId) const
{
    return zq::cash::loadContext(cs, userId, userId == 1 ? QStringLiteral("管理员") : QStringLiteral("出纳"));
}

QStringList CashTest::prompts() const
{
    QStringList out;
    for (const auto &m : zq::ui::MsgBoxHook::messages()) out << m.prompt;
    return out;
}

}  // namespace cashtest
