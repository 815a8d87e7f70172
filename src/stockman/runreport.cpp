/*
 * Keeps the login values of the stock-management build and opens its report windows with them.
 * RunReport::Init must run first: it fills moduleState() and stockManModule(), from which the
 * windows, the ledger options and the product lookup take their connection and user. ShowReport
 * picks a window by number, while QueryStockMxz and the summaries' rows reach the ledger through
 * presetLedger. ReportData gives the same data as recordsets without a window.
 */
#include "stockman/runreport.h"

#include "archive/frmPwd.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/module.h"
#include "stockreport/FrmRp_StockMxz.h"
#include "stockreport/frmRp_StockBal.h"
#include "stockman/module.h"
#include "stockman/stockmandata.h"
#include "stockman/summaries.h"
#include "stockreport/stockreport.h"
#include "vb/vb.h"

namespace zq::stockman {

using namespace stockreport::Internal;

// One state for the whole process, handed out by reference: an Init on one RunReport object
// changes what the others see.
ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

reportframe::ReportModule &stockManModule()
{
    // Page setup under right 715, as the stock library's windows ask it.
    static reportframe::ReportModule module({.pageSetRight = QStringLiteral("715")});
    return module;
}

// Builds a new value at each call, so a caller may alter its copy without touching later windows.
StockBalOptions stockBalanceOptions()
{
    StockBalOptions o;
    o.module = stockManModule;
    // The counter's stock query bears the same name: both share its widths.
    o.windowName = QStringLiteral("frmQueryStockBal");
    o.formatKey = QStringLiteral("frmQueryStockBal");
    o.perStoreSwitch = true;
    o.targetGroup = true;
    o.itemFilter = true;
    // The same right 707 decides in sfcShow and sfcFill whether amounts are shown.
    o.retailAmountRight = QStringLiteral("707");
    o.leaveOutUnsaler = true;
    o.pictures = true;
    return o;
}

QString FormatAmount(const Currency &value, int decimals)
{
    if (value.isZero()) return {};
    // With decimals 2 the pattern becomes "#,0.00" and 1234.5 reads "1,234.50"; with 0 or less it
    // stays "#,0", without a point.
    QString pattern = QStringLiteral("#,0");
    if (decimals > 0) pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return vb::Format(QVariant::fromValue(value), pattern);
}

bool CheckRight(const QString &code, bool raise) { return stockManModule().CheckRight(code, raise); }

QString RepeatString(const QString &text, int count) { return reportframe::RepeatString(text, count); }

// Year 2024 and period 3 give 2024-03-01. Values that make no date, such as the 0 and 0 left when
// the settings hold no open period, fall back to the first day of the current month.
QDate defaultLedgerFrom(int year, int period)
{
    const QDate first(year, period, 1);
    return first.isValid() ? first : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
}

// Goes to the next month's first day and one day back, so the month's length needs no table: 2024
// and 2 give 2024-03-01, then 2024-02-29. It shares the fallback above, so both ends lie in the
// same month.
QDate defaultLedgerTo(int year, int period) { return defaultLedgerFrom(year, period).addMonths(1).addDays(-1); }

LedgerOptions ledgerOptions()
{
    LedgerOptions o;
    o.module = stockManModule;
    o.twoLayouts = true;
    // Reads the state when a bill is opened, not when the options are made, so a ledger still open
    // after another Init uses the new login.
    o.viewBill = [](int billId) {
        ModuleState &m = moduleState();
        auto viewer = com::createObject(QStringLiteral("zqDj_Ikpnu.ViewBill"));
        // The arguments need a named list because the viewer's answer is read back from it; index
        // 4 must remain the settings rows if the list changes.
        QVariantList args{m.Cnstr, m.LocalCnStr, double(billId), m.UserID, m.Rs_SysProfile, m.Ismanager};
        com::call(viewer.get(), QStringLiteral("Showbill"), args);
        // The viewer hands the settings rows back, the same or new ones.
        m.Rs_SysProfile = args[4];
    };
    return o;
}

bool askPassCode(QWidget *parent)
{
    archive::frmPwd prompt(moduleState().Cnstr, QStringLiteral("mlbpwd"), QStringLiteral("确定(&O)"), parent);
    prompt.exec();
    // The result comes from Isok(), not from how exec() ended, so closing the prompt is no pass by
    // itself.
    return prompt.Isok();
}

void RunReport::Init(const QString &Cnstr, const QString &LocalCnStr, const QVariant &Rs_SysProfile, int New_UserID,
                     const QString &AllowUseStock, bool Ismanager)
{
    ModuleState &m = moduleState();
    // Starts from an empty state, so a second Init can't keep the former login's year or period
    // when the new settings lack those keys.
    m = ModuleState{};
    m.Cnstr = Cnstr;
    m.LocalCnStr = LocalCnStr;
    m.Rs_SysProfile = Rs_SysProfile;
    m.UserID = New_UserID;
    m.AllowUseStock = AllowUseStock;
    m.Ismanager = Ismanager;
    // Without a recordset in the variant the loop is skipped and the years and periods stay 0,
    // which defaultLedgerFrom answers with the current month.
    if (auto rs = Rs_SysProfile.value<db::RecordsetPtr>()) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString key = rs->value(QStringLiteral("FKey")).toString();
            // FValue is text; Val takes its leading number and gives 0 where there is none.
            const int value = int(vb::Val(rs->value(QStringLiteral("FValue")).toString()));
            if (key == QLatin1String("CurrentYear")) m.CurrentYear = value;
            else if (key == QLatin1String("CurrentPeriod")) m.CurrentPeriod = value;
            else if (key == QLatin1String("StartYear")) m.StartYear = value;
            else if (key == QLatin1String("StartPeriod")) m.StartPeriod = value;
        }
    }
    // The build's windows and data classes read the login from its own module.
    reportframe::ReportModule &module = stockManModule();
    module.reset();
    module.SetConnString(Cnstr);
    module.SetUserID(New_UserID);
    QString userName;
    db::Recordset user;
    user.Open(QStringLiteral("select FUserName from t_User where FUserID = ?"), Cnstr, {New_UserID});
    // A user id with no row in t_User leaves the name empty and Init goes on.
    if (!user.Eof()) userName = user.value(0).toString();
    module.SetUserName(userName);
}

void RunReport::ShowReport(int ReportID)
{
    ReportWindow *window = nullptr;
    switch (ReportID) {
    case 1: window = new frmRp_StockBal(stockBalanceOptions()); break;
    case 3: window = new FrmRp_StockMxz(ledgerOptions()); break;
    case 5: window = new SummaryWindow(tranTypeOptions()); break;
    case 7: {
        // One stock analysis, shown again with what it holds while open.
        static QPointer<SummaryWindow> analysis;
        // The QPointer turns null when the window is destroyed, so a new one is made then; until
        // that happens each request gets the same window, whichever RunReport object asks.
        if (!analysis) analysis = new SummaryWindow(fxOptions());
        window = analysis;
        break;
    }
    case 10: window = new SummaryWindow(sfcOptions()); break;
    // An unknown number opens nothing and leaves lastWindow() as it was.
    default: return;
    }
    m_last = window;
    window->showReport();
}

void RunReport::QueryStockMxz(const QString &ProductNo, const QString &Color, const QString &Size,
                              const QVariant &FromDate, const QVariant &ToDate)
{
    const ModuleState &m = moduleState();
    QDate from, to;
    // FromDate decides for both ends. Given alone, it leaves ToDate invalid and raises the message
    // below; a ToDate without FromDate is ignored in favour of the open month.
    if (!FromDate.isNull() && FromDate.isValid()) {
        from = FromDate.toDate();
        to = ToDate.toDate();
    } else {
        from = defaultLedgerFrom(m.CurrentYear, m.CurrentPeriod);
        to = defaultLedgerTo(m.CurrentYear, m.CurrentPeriod);
    }
    if (!from.isValid() || !to.isValid()) raise(QStringLiteral("请输入正确的日期！"));
    QWidget *ledger = presetLedger(ProductNo, Color, Size, from, to, m.AllowUseStock);
    m_last = ledger;
    // The cast holds because presetLedger always builds a FrmRp_StockMxz; if it ever returns
    // another type, this line must change with it.
    static_cast<FrmRp_StockMxz *>(ledger)->showReport();
}

QWidget *presetLedger(const QString &itemNumber, const QString &color, const QString &size, const QDate &from,
                      const QDate &to, const QString &stockName, QWidget *parent)
{
    // A code of no product shows no rows, never another product's.
    int itemId = 0;
    QString productNo;
    db::Recordset item;
    item.Open(QStringLiteral("select FItemID, FProductNo from t_ICItem where FNumber = ?"), moduleState().Cnstr,
              {itemNumber});
    // FNumber is the product code, while the ledger selects by FItemID; the lookup turns one into
    // the other and fetches FProductNo as well.
    if (!item.Eof()) {
        itemId = item.value(0).toInt();
        productNo = item.value(1).toString();
    }
    auto *ledger = new FrmRp_StockMxz(ledgerOptions(), parent);
    ledger->Init(itemId, itemNumber, productNo, color, size, from, to, stockName);
    return ledger;
}

QVariant ReportData::GetStockMxz(int ItemID, const QString &Color, const QString &Size, const QDate &FromDate,
                                 const QDate &ToDate, const QString &StockName)
{
    if (!FromDate.isValid() || !ToDate.isValid()) raise(QStringLiteral("请输入正确的日期！"));
    return QVariant::fromValue(stockreport::StockReport(stockManModule()).GetStockMxz(ItemID, Color, Size, FromDate, ToDate, StockName));
}

QVariant ReportData::GetTranType_Hzb_ProductNo(const QDate &FromDate, const QDate &ToDate,
                                               const db::Condition &Querysql, const QString &QueryTranType)
{
    // The last argument asks for rows by colour and size: false here, true in
    // GetTranType_Hzb_WithColor.
    return QVariant::fromValue(tranTypeSummary(FromDate, ToDate, Querysql, QueryTranType, false));
}

QVariant ReportData::GetTranType_Hzb_WithColor(const QDate &FromDate, const QDate &ToDate,
                                               const db::Condition &Querysql, const QString &QueryTranType)
{
    return QVariant::fromValue(tranTypeSummary(FromDate, ToDate, Querysql, QueryTranType, true));
}

QVariant ReportData::SFCHzb(const QDate &FromDate, const QDate &ToDate, const QString &TotalName,
                            const db::Condition &Querysql)
{
    auto rs = sfcRetailSummary(FromDate, ToDate, TotalName, Querysql);
    // A null pointer put into a QVariant would still make a valid QVariant, so it is turned into
    // an empty one that callers can test.
    return rs ? QVariant::fromValue(rs) : QVariant();
}

// Each name gets a factory that returns a new object without a parent. Two RunReport objects so
// have their own last window but share the login in moduleState().
void registerStockManComponents()
{
    com::Registry &r = com::Registry::instance();
    r.add(QStringLiteral("ZqRp_StockMan_Ikpnu.RunReport"), [] { return new RunReport; });
    r.add(QStringLiteral("ZqRp_StockMan_Ikpnu.ReportData"), [] { return new ReportData; });
    r.add(QStringLiteral("ZqRp_StockMan_Ikpnu.Rp_Sfc"), [] { return new Rp_Sfc; });
    r.add(QStringLiteral("ZqRp_StockMan_Ikpnu.Rp_StockFx"), [] { return new Rp_StockFx; });
}

}  // namespace zq::stockman
