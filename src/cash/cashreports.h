#pragma once
// The cash reports on the one report frame: the journal, the receipts and
// payments summary, the account and loan balances, the loan summary and
// detail, the profit statement and the expense summary, with their criteria
// dialogs. Each window keeps its own copy of the login it was opened with;
// what a window may see is decided in the queries (cashquery.h).

#include "cash/module.h"
#include "core/currency.h"
#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zq::ui { class SuperTextbox; }
namespace zq::outside { class ConditionBuilder; }

namespace zq::cash {

// What differs between the cash report windows' frames.
struct CashWindowOptions {
    const char *name;            // the window's name, also its format key
    const char *caption;         // window caption (empty: the title)
    const char *title;           // the report title, printed and exported
    int headerHeight = 380;      // twips; 0 leaves the header row as laid out
    bool sortAndMove = false;    // sorting and moving columns by header
    int pageSetLess = 0;         // columns page setup leaves out at the right
};

class CashReportWindow : public reportframe::ReportWindow {
    Q_OBJECT
public:
    ~CashReportWindow() override;
    const CashContext &context() const { return m_ctx; }
    QLabel *lblTitle = nullptr;

protected:
    CashReportWindow(const CashContext &ctx, const CashWindowOptions &options, QWidget *parent = nullptr);

    // One header row of these columns (key, caption), the saved format of
    // the window applied over them.
    void setColumns(std::initializer_list<std::pair<const char *, const char *>> columns);
    QLabel *addLabel(const char *name, const QString &text);
    // The window's title in large bold type.
    QLabel *addLargeTitle();
    void addStandardTools();
    int col(const char *key) const;
    int appendRow();
    void setAmount(int row, const char *key, Currency value, bool blankZero = false);
    void colourRow(int row, qint64 bgr);
    // The journal shape of the account and loan details: the opening row
    // (the first record's FDebit), a row per record with the running
    // balance, and the totals. `sign` 1 adds FDebit − FCredit to the
    // balance, −1 FCredit − FDebit; `withBillType` copies FBillType.
    void fillLedger(db::Recordset &rs, int sign, bool withBillType);

    void onTool(const QString &key) override;
    int pageSetColumns() const override;
    QString printTitle() const override { return m_title; }
    QStringList headerCells() const override;
    QString exportTitle() const override { return m_title; }

    CashContext m_ctx;
    QString m_title;
    QList<QLabel *> m_headerLabels;   // the criteria labels printed under the title

private:
    CashWindowOptions m_options;
};

// A report amount: 0 for a missing one.
Currency cashAmount(const QVariant &value);

// What the cash reports' criteria dialogs share: the login they were
// opened with (its connection string as RemoteCnstr, which the look-up
// boxes read), the range confirmed and whether it was.
class CashCriteriaDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    bool isok() const { return m_ok; }
    QDate FromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    QString RemoteCnstr() const { return m_ctx.connString; }

protected:
    CashCriteriaDialog(const CashContext &ctx, QWidget *parent);
    // Confirmed: the dialog is accepted.
    void confirm();

    CashContext m_ctx;
    bool m_ok = false;
    QDate m_from, m_to;
};

// ---- the journal and its criteria dialog --------------------------

class frmRp_AcctMxb_1 : public CashCriteriaDialog {
    Q_OBJECT
public:
    explicit frmRp_AcctMxb_1(const CashContext &ctx, QWidget *parent = nullptr);
    // True: summary mode, no account asked for.
    void Init(bool summary);
    void cmdOK_Click();

    QString AcctNumber() const { return m_acctNumber; }
    QString AcctName() const { return m_acctName; }
    int AcctID() const { return m_acctId; }
    QString DisViewAcctID() const { return m_hidden; }

    ui::SuperTextbox *txtFromDate = nullptr, *txtToDate = nullptr, *txtAcctNumber = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

private:
    QString m_acctNumber, m_acctName, m_hidden = QStringLiteral("0");
    int m_acctId = 0;
};

class frmRp_AcctMxb : public CashReportWindow {
    Q_OBJECT
public:
    explicit frmRp_AcctMxb(const CashContext &ctx, QWidget *parent = nullptr);
    void Init_ShowMxb(const QDate &fromDate, const QDate &toDate, const QString &number, const QString &name, int acctId);
    // What an accepted criteria dialog hands over.
    void takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &acctName, int acctId);
    void FillData() override;
    int accountId() const { return m_acctId; }
    QLabel *lblDate = nullptr, *lblAcctName = nullptr;

protected:
    bool runCriteria() override;
    void firstActivation() override;

private:
    QDate m_from, m_to;
    int m_acctId = 0;
};

// ---- the receipts and payments summary ----------------------------

class frmRp_AcctHzb : public CashReportWindow {
    Q_OBJECT
public:
    explicit frmRp_AcctHzb(const CashContext &ctx, QWidget *parent = nullptr);
    void takeCriteria(const QDate &fromDate, const QDate &toDate);
    void FillData() override;
    // The journal of the current row's account, as a double click opens it.
    frmRp_AcctMxb *drillDown();
    QLabel *lblDate = nullptr;

protected:
    bool runCriteria() override;

private:
    QDate m_from, m_to;
};

// ---- account and loan balances -------------------------------------

class frmRp_Bal : public CashReportWindow {
    Q_OBJECT
public:
    // 11 the account balances, anything else the employees' loans.
    frmRp_Bal(const CashContext &ctx, int itemClassId, QWidget *parent = nullptr);
    int ItemClassID() const { return m_class; }
    void FillData() override;
    frmRp_AcctMxb *drillDown();

protected:
    QStringList headerCells() const override { return {}; }
    void firstActivation() override { FillData(); }

private:
    int m_class = 11;
};

// ---- the loan summary and the loan detail -----------------

class frmRp_JkHkHzb_1 : public CashCriteriaDialog {
    Q_OBJECT
public:
    explicit frmRp_JkHkHzb_1(const CashContext &ctx, QWidget *parent = nullptr);
    void cmdOK_Click();
    QString FromEmp() const { return m_fromEmp; }
    QString ToEmp() const { return m_toEmp; }

    ui::SuperTextbox *txtFromDate = nullptr, *txtToDate = nullptr, *txtFromEmp = nullptr, *txtToEmp = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

private:
    QString m_fromEmp, m_toEmp;
};

class frmRp_JkMxb;

class frmRp_JkHkHzb : public CashReportWindow {
    Q_OBJECT
public:
    explicit frmRp_JkHkHzb(const CashContext &ctx, QWidget *parent = nullptr);
    // The codes as typed (empty: open end).
    void takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &fromEmp, const QString &toEmp);
    void FillData() override;
    frmRp_JkMxb *drillDown();
    QString startCode() const { return m_fromEmp; }
    QString endCode() const { return m_toEmp; }
    QLabel *lblDate = nullptr, *lblEmp = nullptr;

protected:
    bool runCriteria() override;

private:
    QDate m_from, m_to;
    QString m_fromEmp, m_toEmp;
};

class frmRp_JkMxb_1 : public CashCriteriaDialog {
    Q_OBJECT
public:
    explicit frmRp_JkMxb_1(const CashContext &ctx, QWidget *parent = nullptr);
    void cmdOK_Click();
    QString JkrNumber() const { return m_number; }
    QString JkrName() const { return m_name; }
    int JkrID() const { return m_id; }

    ui::SuperTextbox *txtFromDate = nullptr, *txtToDate = nullptr, *txtJkr = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

private:
    QString m_number, m_name;
    int m_id = 0;
};

class frmRp_JkMxb : public CashReportWindow {
    Q_OBJECT
public:
    explicit frmRp_JkMxb(const CashContext &ctx, QWidget *parent = nullptr);
    void Init_ShowMxb(const QDate &fromDate, const QDate &toDate, const QString &number, const QString &name,
                      int managerId);
    void takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &number, const QString &name,
                      int managerId);
    void FillData() override;
    QLabel *lblDate = nullptr, *lblJkrName = nullptr;

protected:
    bool runCriteria() override;
    void firstActivation() override;

private:
    QDate m_from, m_to;
    int m_managerId = 0;
};

// ---- the profit statement ------------------------------------------

class frmRp_Syb_1 : public CashCriteriaDialog {
    Q_OBJECT
public:
    explicit frmRp_Syb_1(const CashContext &ctx, QWidget *parent = nullptr);
    void cmdOK_Click();
    QString TotalName() const { return m_total; }
    QString StockName() const { return m_stock; }

    QDateEdit *dtpFromDate = nullptr, *dtpToDate = nullptr;
    QComboBox *cmbStockName = nullptr, *cmbTotal = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

protected:
    void done(int result) override;

private:
    QString m_total, m_stock;
};

class frmRp_Syb : public CashReportWindow {
    Q_OBJECT
public:
    explicit frmRp_Syb(const CashContext &ctx, QWidget *parent = nullptr);
    void takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &totalName, const QString &stockName);
    void FillData() override;
    QLabel *lblDate = nullptr, *lblStock = nullptr;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    void afterPageSet() override { hideCost(); }

private:
    void hideCost();

    QDate m_from, m_to;
    QString m_total, m_stock;
};

// ---- the expense summary ----------------------------------

class frmRp_ExpenseHzb_1 : public CashCriteriaDialog {
    Q_OBJECT
public:
    explicit frmRp_ExpenseHzb_1(const CashContext &ctx, QWidget *parent = nullptr);
    void cmdOk_Click();
    QString Total1() const { return m_total[0]; }
    QString Total2() const { return m_total[1]; }
    QString Total3() const { return m_total[2]; }
    const db::Condition &QuerySql() const { return m_condition; }
    QString QueryTip() const { return m_tip; }

    QTabWidget *SSTab1 = nullptr;
    ui::SuperTextbox *txtFromDate = nullptr, *txtToDate = nullptr;
    ui::SuperTextbox *txtTotal1 = nullptr, *txtTotal2 = nullptr, *txtTotal3 = nullptr;
    outside::ConditionBuilder *Filter1 = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;

protected:
    void done(int result) override;

private:
    QString m_total[3];
    db::Condition m_condition;
    QString m_tip;
};

class frmRp_ExpenseHzb : public CashReportWindow {
    Q_OBJECT
public:
    explicit frmRp_ExpenseHzb(const CashContext &ctx, QWidget *parent = nullptr);
    void takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &total1, const QString &total2,
                      const QString &total3, const db::Condition &condition, const QString &tip);
    void FillData() override;
    QLabel *lblDate = nullptr, *lblFilter = nullptr;

protected:
    bool runCriteria() override;

private:
    void writeTotals(bool withShares);
    Currency cellAmount(int row, int col) const;

    QDate m_from, m_to;
    QString m_total1, m_total2, m_total3;
    db::Condition m_condition;
    bool m_haveCriteria = false;
};

}  // namespace zq::cash
