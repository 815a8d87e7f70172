#pragma once
// The stock ledger of one product: opening balance, the bills in the range,
// month totals and the balance after every row.

#include "stockreport/frame.h"

#include <QDate>

#include <functional>
#include <vector>

class QLabel;

namespace zq::stockreport::Internal {

struct LedgerCriteria {
    int ItemID = 0;
    QString ItemNumber, ProductNo, Color, Size;
    QDate FromDate, ToDate;
    QString StockName;
};

// The stock-management build's ledger: without right 702 one header row
// of seven columns (the balance "结余"), with it two rows of fifteen, each
// layout under its own format key; a "查看原单" tool; bills opened through
// its own viewer.
struct LedgerOptions {
    reportframe::ReportModule &(*module)() = stockModule;   // the login values it reads
    bool twoLayouts = false;
    std::function<void(int billId)> viewBill;   // empty: RunBill.ViewBill(0, id)
};

class FrmRp_StockMxz : public ReportWindow {
    Q_OBJECT
public:
    explicit FrmRp_StockMxz(QWidget *parent = nullptr);
    explicit FrmRp_StockMxz(const LedgerOptions &options, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblItem = nullptr;
    QLabel *lblProductno = nullptr;
    QLabel *lblStock = nullptr;
    QLabel *lblDate = nullptr;

    void Init(int ItemID, const QString &ItemNumber, const QString &ProductNo, const QString &Color,
              const QString &Size, const QDate &FromDate, const QDate &ToDate, const QString &StockName);
    const LedgerCriteria &criteria() const { return m_criteria; }
    void FillData() override;
    // Opens the bill of the current row.
    void Flex_DblClick();

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;
    void firstActivation() override;

private:
    void takeCriteria(const LedgerCriteria &c);

    LedgerOptions m_options;
    std::vector<int> m_columns;   // the ledger columns the grid shows, by index
    LedgerCriteria m_criteria;
    bool m_preset = false;
    bool m_canSeeCost = false;
};

}  // namespace zq::stockreport::Internal
