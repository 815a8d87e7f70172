#pragma once
// ZqRp_StockMan_Ikpnu: the stock-management build's stock reports on the
// stock report library's windows. RunReport takes the host's login values
// (Init) and opens the stock balance query, the stock ledger and the
// summaries; ReportData runs the ledger's query. The module values and
// routines of this build live here; its login is its own module's
// (stockManModule()), which the windows it opens are given.

#include "core/currency.h"
#include "db/condition.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QVariant>

namespace zq::stockreport::Internal {
struct StockBalOptions;
struct LedgerOptions;
}

namespace zq::stockman {

// What Init keeps for every window of the library.
struct ModuleState {
    QString Cnstr, LocalCnStr;
    QVariant Rs_SysProfile;   // the host's settings rows (a db::RecordsetPtr)
    int UserID = 0;
    QString AllowUseStock;
    bool Ismanager = false;
    int CurrentYear = 0, CurrentPeriod = 0, StartYear = 0, StartPeriod = 0;
};
ModuleState &moduleState();

// The stock balance query of this build: the stock report library's window
// under the name "frmQueryStockBal" with this build's options.
stockreport::Internal::StockBalOptions stockBalanceOptions();
// Its ledger: two layouts by right 702, bills through zqDj_Ikpnu.ViewBill.
stockreport::Internal::LedgerOptions ledgerOptions();

// Empty for 0; else "#,0" with `decimals` places.
QString FormatAmount(const Currency &value, int decimals);
// The one rights check ("没有“<right>”的权限！").
bool CheckRight(const QString &code, bool raise = true);
QString RepeatString(const QString &text, int count);

// The ledger's first day when none is given: the open month's first day.
QDate defaultLedgerFrom(int year, int period);
// Its last: the open month's last day.
QDate defaultLedgerTo(int year, int period);

// A new ledger window preset for the product of that code (none: no rows),
// colour and size (empty size: the whole product), not yet shown.
QWidget *presetLedger(const QString &itemNumber, const QString &color, const QString &size, const QDate &from,
                      const QDate &to, const QString &stockName, QWidget *parent = nullptr);

// The pass-code prompt of the library ("mlbpwd"); true when the code typed
// matched the kept one. Nothing kept: nothing passes.
bool askPassCode(QWidget *parent = nullptr);

class RunReport : public QObject {
    Q_OBJECT
public:
    explicit RunReport(QObject *parent = nullptr) : QObject(parent) {}

    // Rs_SysProfile: a std::shared_ptr<db::Recordset> of FKey, FValue rows.
    Q_INVOKABLE void Init(const QString &Cnstr, const QString &LocalCnStr, const QVariant &Rs_SysProfile,
                          int New_UserID, const QString &AllowUseStock, bool Ismanager);
    // 1 stock balance, 3 ledger (asks its criteria), 5 summary by bill kind,
    // 7 stock analysis (one window), 10 receipts, issues and balances.
    Q_INVOKABLE void ShowReport(int ReportID);
    // The ledger of the product of that code (none: no rows), preset and
    // shown modeless. Without FromDate both dates are the open month's.
    Q_INVOKABLE void QueryStockMxz(const QString &ProductNo, const QString &Color = QString(),
                                   const QString &Size = QString(), const QVariant &FromDate = QVariant(),
                                   const QVariant &ToDate = QVariant());
    QWidget *lastWindow() const { return m_last; }

private:
    QPointer<QWidget> m_last;
};

class ReportData : public QObject {
    Q_OBJECT
public:
    explicit ReportData(QObject *parent = nullptr) : QObject(parent) {}

    // The ledger rows of a product (by colour and size when Size is given),
    // as a std::shared_ptr<db::Recordset>.
    Q_INVOKABLE QVariant GetStockMxz(int ItemID, const QString &Color, const QString &Size, const QDate &FromDate,
                                     const QDate &ToDate, const QString &StockName);
    // The summary by bill kind per product, or per product, colour and size:
    // opening, the chosen kinds (a comma list of 112, 114, 115, 125, 99,
    // 31), their sums and the closing. Querysql over t3 (product) and t4
    // (store).
    Q_INVOKABLE QVariant GetTranType_Hzb_ProductNo(const QDate &FromDate, const QDate &ToDate,
                                                   const zq::db::Condition &Querysql, const QString &QueryTranType);
    Q_INVOKABLE QVariant GetTranType_Hzb_WithColor(const QDate &FromDate, const QDate &ToDate,
                                                   const zq::db::Condition &Querysql, const QString &QueryTranType);
    // Receipts and issues at bill and retail price by "货号+尺码", "货号",
    // "商品分类" or "仓库"; an empty QVariant for any other grouping.
    Q_INVOKABLE QVariant SFCHzb(const QDate &FromDate, const QDate &ToDate, const QString &TotalName,
                                const zq::db::Condition &Querysql);
};

// Registers ZqRp_StockMan_Ikpnu.RunReport, .ReportData, .Rp_Sfc and .Rp_StockFx.
void registerStockManComponents();

}  // namespace zq::stockman
