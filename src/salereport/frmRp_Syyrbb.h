#pragma once
// The cashier daily report: the counter sales of one store per day and
// cashier (bills, sales, returns, discount, payments, member sales) with a
// total, the counter sales detail of a day on a double click, and its
// summary printed on the receipt printer.

#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace zq::salereport::Internal {

struct DailyCriteria {
    QDate FromDate, ToDate;
    QString Biller = QStringLiteral("(全部)");
    int StockID = 0;
    QString StockName, ClassName;
};

// The report's statement: FDate, FBiller and the figure columns per day and
// cashier, by day and name. A user bound to a store reads that store only;
// a cashier missing from t_User keeps his bills under an empty name.
struct DailySql {
    QString sql;
    QVariantList values;
};
DailySql cashierDailySql(const DailyCriteria &c, int userId);

// Columns of a display width (a double-byte character counts 2).
int DisplayWidth(const QString &text);

class frmRp_Syyrbb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_Syyrbb_1(QWidget *parent = nullptr);
    QDateEdit *txtFromDate = nullptr, *txtToDate = nullptr;
    QComboBox *txtStock = nullptr, *txtBiller = nullptr, *txtClassName = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;
    bool Isok() const { return m_ok; }
    const DailyCriteria &criteria() const { return m_criteria; }
    void cmdOk_Click();

private:
    bool m_ok = false;
    DailyCriteria m_criteria;
};

class frmRp_Syyrbb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_Syyrbb(QWidget *parent = nullptr);
    QLabel *lblTitle = nullptr, *lblDate = nullptr, *lblStock = nullptr, *lblBiller = nullptr, *lblClass = nullptr;
    QComboBox *cmbPrinter = nullptr;

    void setCriteria(const DailyCriteria &c);
    const DailyCriteria &criteria() const { return m_criteria; }
    void FillData() override;
    // Opens the counter sales detail of the current row's day (modal unless
    // `modal` is false, which a test asks for).
    QWidget *openDay(bool modal = true);
    void PrintDailySummary();

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    bool event(QEvent *e) override;

private:
    DailyCriteria m_criteria;
};

}  // namespace zq::salereport::Internal
