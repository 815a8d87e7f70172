/*
 * Opens the entry, list and report windows of the cash library and registers its components. Entry
 * windows are made through a table of creators keyed by bill kind, which registerCashComponents
 * fills, so it has to run before NewBill. Init loads the login context, and NewBill, SearchBill
 * and RunReport pass it to the windows they create. SearchBill also hands its list the captions
 * and field expressions from conditionFields.
 */
#include "cash/CashBill.h"

#include "cash/CashBillData.h"
#include "cash/cashreports.h"
#include "cash/TDPrint.h"
#include "cash/frmCashBillList.h"
#include "cash/frmAssets.h"
#include "cash/frmExpense.h"
#include "cash/frmFilter.h"
#include "cash/frmPageSet.h"
#include "cash/frmInCome.h"
#include "cash/frmJkd.h"
#include "com/registry.h"
#include "core/error.h"

#include <QHash>
#include <QPointer>

namespace zq::cash {

namespace {

QHash<int, CashWindowCreator> &cashWindows()
{
    static QHash<int, CashWindowCreator> windows;
    return windows;
}

// Doubles as the test for a known kind: null means no entry window exists for it. The name itself
// is used in the error text for a kind without a creator.
const char *windowName(int kind)
{
    switch (kind) {
    case 101: return "frmInCome";
    case 102: return "frmExpense";
    case 103: return "frmJkd";
    case 104: return "frmhkd";
    case 105: return "frmCash_Db";
    case 111: return "frmCashOut";
    case 120: return "frmAssets";
    default: return nullptr;
    }
}

}  // namespace

// A second registration for the same kind replaces the first, since QHash::insert overwrites.
void registerCashWindow(int kind, CashWindowCreator creator) { cashWindows().insert(kind, std::move(creator)); }

std::unique_ptr<QDialog> createCashWindow(int kind, const CashContext &ctx)
{
    const char *name = windowName(kind);
    if (!name) zq::raise(QStringLiteral("非法的单据类型调用！"));
    const auto it = cashWindows().constFind(kind);
    // A known kind without a registered creator is reported as a missing component, apart from the
    // illegal kind refused above.
    if (it == cashWindows().constEnd())
        throw Error(err::ComponentMissing,
                    QStringLiteral("部件“ZqIkp_CashMan.%1”不可用（component not available）").arg(QLatin1String(name)));
    // The creator returns a raw pointer, and the unique_ptr takes ownership of it at once.
    return std::unique_ptr<QDialog>((*it)(ctx));
}

// The expressions use the table aliases of the list statement for the same kind in
// CashBillData.cpp; for kind 101, for instance, t4 is the account and t6 the biller. Renaming an
// alias there means changing it here. Captions and fields are paired by position, and the trailing
// marks in a caption are passed on as they stand.
ConditionFields conditionFields(int kind)
{
    const auto make = [](std::initializer_list<std::pair<const char *, const char *>> rows) {
        ConditionFields f;
        for (const auto &r : rows) {
            f.fields << QString::fromUtf8(r.first);
            f.captions << QString::fromUtf8(r.second);
        }
        return f;
    };
    switch (kind) {
    case 101:
    case 111: {
        const bool in = kind == 101;
        ConditionFields f = make({{"FDate", "日期"}, {"extract(year from FDate)", "年度("}, {"extract(month from FDate)", "月份("}});
        f.fields << QStringLiteral("t4.FName") << QStringLiteral("t5.fName") << QStringLiteral("t1.FSumAmount")
                 << QStringLiteral("FRemark") << QStringLiteral("t3.FName") << QStringLiteral("t6.FUserName")
                 << QStringLiteral("t8.FName");
        // These seven captions must follow the order of the seven fields appended above, after the
        // three date entries that both lists already hold.
        f.captions << (in ? QStringLiteral("收款账户111)") : QStringLiteral("付款账户111)")) << QStringLiteral("部门141)")
                   << (in ? QStringLiteral("收入金额(") : QStringLiteral("支出金额("))
                   << (in ? QStringLiteral("收入内容") : QStringLiteral("支出内容")) << QStringLiteral("经办人101)")
                   << QStringLiteral("制单") << QStringLiteral("会计科目201)");
        return f;
    }
    case 102:
        return make({{"FDate", "日期"}, {"extract(year from FDate)", "年度("}, {"extract(month from FDate)", "月份("}, {"t4.FName", "付款账户111)"},
                     {"t8.FName", "费用项目031)"}, {"t2.FExp", "摘要"}, {"t5.FName", "部门141)"}, {"FAmount", "报销金额("},
                     {"t3.FName", "报销人101)"}, {"t6.FUserName", "制单"}});
    case 103:
        return make({{"t3.FName", "借款职员101)"}, {"t10.FName", "借款客户011)"}, {"FDate", "借款日期"},
                     {"FRemark", "摘要"}, {"FAcctName", "付款账户111)"}, {"FAmount", "借款金额("}, {"FBiller", "制单人"}});
    case 104:
        return make({{"t3.FName", "还款职员101)"}, {"t10.FName", "还款客户011)"}, {"FDate", "还款日期"},
                     {"FRemark", "摘要"}, {"FAcctName", "收回账户111)"}, {"FAmount", "还款金额("}, {"FBiller", "制单人"}});
    case 105:
        return make({{"FDate", "日期"}, {"t2.FName", "调入账户111)"}, {"t3.FName", "调出账户111)"}, {"FRemark", "摘要"},
                     {"FSumAmount", "金额("}, {"FBillNo", "票据号"}, {"FBiller", "制单"}});
    case 120:
        return make({{"FDate", "日期"}, {"t1.FName", "待摊项目名称"}, {"t2.FName", "使用部门141)"},
                     {"t3.FName", "付款帐户111)"}, {"t4.FName", "费用项目031)"}, {"FBiller", "制单"}});
    // A kind without a case, such as 121, gets two empty lists rather than an error.
    default: return {};
    }
}

CashBill::CashBill(QObject *parent) : QObject(parent) {}

void CashBill::Init(const QString &New_PromptString, int New_UserID, const QString &New_UserName)
{
    m_ctx = loadContext(New_PromptString, New_UserID, New_UserName);
    m_initialised = true;
}

void CashBill::NewBill(int TranType)
{
    if (!windowName(TranType)) zq::raise(QStringLiteral("非法的单据类型调用！"));
    auto window = createCashWindow(TranType, m_ctx);
    if (TranType == 102) {
        // The modeless window must outlive this call, so ownership leaves the unique_ptr and Qt
        // deletes the window when it is closed.
        QDialog *w = window.release();
        w->setAttribute(Qt::WA_DeleteOnClose);
        m_lastWindow = w;
        w->setModal(false);
        w->show();
        return;
    }
    // exec returns once the dialog is finished, and the dialog is destroyed when NewBill returns,
    // so no pointer to it is kept.
    m_lastWindow = nullptr;
    window->exec();
}

void CashBill::SearchBill(int TranType)
{
    // Refused here, before a list window is created that would have no database to read from.
    if (!m_initialised || m_ctx.connString.isEmpty()) zq::raise(QStringLiteral("模块尚未初始化，不能调用！"));
    const ConditionFields f = conditionFields(TranType);
    auto *list = new frmCashBillList(m_ctx);
    list->Init(TranType, f.captions, f.fields);
    m_lastWindow = list;
    list->show();
}

void CashBill::RunReport(int ReportID)
{
    // The account balances and the profit statement are one window each
    // while open; the other reports open a new window at every call.
    static QPointer<frmRp_Bal> balances;
    // A QPointer turns null when its window is destroyed, which is how the next call notices that
    // a new one is needed.
    static QPointer<frmRp_Syb> profit;
    // A shared window opened by another login (an operator change) is not
    // handed to this one: it closes and a new one opens.
    const auto sameLogin = [this](CashReportWindow *open) {
        if (!open) return false;
        // Both user and connection string must match, so the same user id in another account set
        // does not get the open window.
        if (open->context().userId == m_ctx.userId && open->context().connString == m_ctx.connString) return true;
        open->close();
        return false;
    };
    CashReportWindow *w = nullptr;
    switch (ReportID) {
    case 1: w = new frmRp_AcctMxb(m_ctx); break;
    case 2: w = new frmRp_AcctHzb(m_ctx); break;
    case 3:
        if (!sameLogin(balances)) balances = new frmRp_Bal(m_ctx, 11);
        w = balances;
        break;
    case 6: w = new frmRp_ExpenseHzb(m_ctx); break;
    // Same class as report 3 with a different argument, but not shared: each call opens another
    // window.
    case 7: w = new frmRp_Bal(m_ctx, 10); break;
    case 8: w = new frmRp_JkHkHzb(m_ctx); break;
    case 11:
        if (!sameLogin(profit)) profit = new frmRp_Syb(m_ctx);
        w = profit;
        break;
    // An unknown report id does nothing, and lastWindow keeps its former value.
    default: return;
    }
    m_lastWindow = w;
    // Runs for a reused window as well, so asking again for an open report calls showReport on it
    // before bringing it to the front.
    w->showReport();
    w->raise();
    w->activateWindow();
}

void registerCashComponents()
{
    auto &registry = com::Registry::instance();
    registry.add(QStringLiteral("ZqIkp_CashMan.CashBill"), [] { return new CashBill; });
    registry.add(QStringLiteral("ZqIkp_CashMan.CashBillData"), [] { return new CashBillData; });
    registry.add(QStringLiteral("ZqIkp_CashMan.frmFilter"), [] { return new frmFilter; });
    registry.add(QStringLiteral("ZqIkp_CashMan.TDPrint"), [] { return new CashTDPrint; });
    registry.add(QStringLiteral("ZqIkp_CashMan.frmPageSet"), [] { return new frmPageSet; });
    // The kinds registered from here on are the seven that windowName knows; a new kind needs an
    // entry in both places.
    registerCashWindow(103, [](const CashContext &ctx) { return new frmJkd(ctx); });
    registerCashWindow(105, [](const CashContext &ctx) { return new frmCash_Db(ctx); });
    registerCashWindow(101, [](const CashContext &ctx) { return new frmInCome(ctx); });
    registerCashWindow(111, [](const CashContext &ctx) { return new frmCashOut(ctx); });
    registerCashWindow(102, [](const CashContext &ctx) { return new frmExpense(ctx); });
    registerCashWindow(104, [](const CashContext &ctx) { return new frmhkd(ctx); });
    registerCashWindow(120, [](const CashContext &ctx) { return new frmAssets(ctx); });
    registerCashKeeper();
}

}  // namespace zq::cash
