#pragma once
// The balance list that opens a statement: every partner's balance, one
// partner's statement and the detail of a range, over suppliers (the
// payables) or members (the member debts). The three windows are one
// family; the partner kind picks the captions, the columns and what a
// window needs to tell the kinds apart. Each library keeps a thin window
// per report that runs its own query, its criteria dialog and, for the
// statement, its rows.

#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QPushButton;

namespace zq::db {
class Recordset;
}

namespace zq::reportframe {

enum class PartnerKind { Supplier, Member };

// Opens a new statement of a partner, modeless (id 0: one that asks for its
// partner); the window, or null.
using StatementOpener = std::function<QWidget *(int id, const QString &name)>;

// Every partner's balance, a numbered row each, a total under them; the
// statement of the current row's partner opens from it.
class PartnerBalanceList : public ReportWindow {
    Q_OBJECT
public:
    void FillData() override;
    QWidget *lastStatement() const { return m_statement; }

protected:
    PartnerBalanceList(ReportModule &module, PartnerKind kind, StatementOpener open, QWidget *parent);
    // Every partner's balance: id as FItemID, the partner's own columns,
    // FAmount, FEndTradeDate, FEndSettleDate.
    virtual void openBalances(db::Recordset &rs) = 0;

    void onTool(const QString &key) override;
    QString printTitle() const override;
    QString exportTitle() const override;
    int pageSetColumns() const override;
    void firstActivation() override { FillData(); }

private:
    PartnerKind m_kind;
    StatementOpener m_open;
    QWidget *m_statement = nullptr;
};

// One partner's movements over a range with a running balance; a double
// click opens the bill behind a row. The rows are the library's own.
class PartnerStatement : public ReportWindow {
    Q_OBJECT
public:
    QLabel *lblTitle = nullptr, *lblOrga = nullptr, *lblDate = nullptr;

    // That partner from the first day of the open month to today.
    void Init(int id, const QString &name);
    void setCriteria(const QDate &from, const QDate &to, int id, const QString &name);
    // Opens the bill behind the current row in its own window.
    void Flex_DblClick();
    int orgaId() const { return m_id; }
    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }

protected:
    PartnerStatement(ReportModule &module, PartnerKind kind, QWidget *parent);
    // How a report lays its statement's rows out.
    struct StatementRows {
        const char *kindColumn;      // names a row's kind ("期初欠款" first) and the total row
        const char *billKindField;   // the kind of the bill behind a row, for its window
        // The report's own cells of a movement row; the balance is the fill's.
        std::function<void(int row, db::Recordset &rs)> movementCells;
        // A column of the total row summed from the rows (the member's sales).
        const char *summedColumn = nullptr;
        std::function<Currency(db::Recordset &rs)> summed = {};
        unsigned totalColour = 0xF4FFFF;
    };
    // Fills the grid from `rs` (FCredit, FDebit, FEndBal and the layout's
    // fields): the running balance from the opening row's FEndBal, each row
    // moving it by FCredit - FDebit (an empty side moves nothing), and the
    // total row.
    void fillStatement(db::Recordset &rs, const StatementRows &how);
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;
    void firstActivation() override;

private:
    PartnerKind m_kind;
    QDate m_from, m_to;
    int m_id = 0;
};

// Each partner's opening balance, what came and went over a range and the
// closing balance; the statement of the current row's partner opens from it.
class PartnerSettleList : public ReportWindow {
    Q_OBJECT
public:
    QLabel *lblTitle = nullptr, *lblDate = nullptr;
    void FillData() override;
    QWidget *lastStatement() const { return m_statement; }

protected:
    PartnerSettleList(ReportModule &module, PartnerKind kind, StatementOpener open, QWidget *parent);
    void setRange(const QDate &from, const QDate &to);
    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    // Every partner's row over the range: the partner's own columns, its id,
    // FBegBal, FCredit, FDebit and FEndBal.
    virtual void openDetail(db::Recordset &rs) = 0;

    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;

private:
    PartnerKind m_kind;
    StatementOpener m_open;
    QDate m_from, m_to;
    QWidget *m_statement = nullptr;
};

// The criteria of the detail: a date range (today to today) under the
// dialog's buttons, a range ending before it starts refused.
class PartnerRangeDialog : public QDialog {
    Q_OBJECT
public:
    QDateEdit *txtFromDate = nullptr, *txtToDate = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;
    bool Isok() const { return m_ok; }
    QDate FromDate() const;
    QDate ToDate() const;

protected:
    PartnerRangeDialog(PartnerKind kind, QWidget *parent);
    // Where the kind's own rows go, under the dates.
    QFormLayout *criteriaForm() const { return m_form; }

private:
    QFormLayout *m_form = nullptr;
    bool m_ok = false;
};

}  // namespace zq::reportframe
