#pragma once
// The cash reports' queries. The journal, summary, balances and loan reports
// call the database procedures over the cash engine; the profit statement
// and the expense summary are composed here, every value bound. Nothing is
// written: class names of expense items are derived in the query.

#include "cash/module.h"
#include "db/condition.h"
#include "db/recordset.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace zq::db { class Connection; }

namespace zq::cash {

// The ten groupings of the expense summary, in the order the dialog offers them.
const QStringList &expenseGroupings();

class Report {
public:
    explicit Report(const CashContext &ctx);
    ~Report();

    // The profit statement: one row per label of the grouping ("专卖店",
    // "日期", "月份", "季度", "年度"; any other gives no row), in label order,
    // with FGroupBy, FInCome, FCost, FProfit, FOtherInCome, FSaleExpense,
    // FNetProfit. Without right 188 cost, gross and net profit are null. A
    // user bound to a store gets his store whatever store is named.
    db::RecordsetPtr GetSyb(const QDate &FromDate, const QDate &ToDate, const QString &StockName,
                            const QString &TotalName);
    // Rp_JkHzb with the four values bound.
    db::RecordsetPtr JkHzb(const QDate &FromDate, const QDate &ToDate, const QString &FromEmp, const QString &ToEmp);

    // The expense summary reads its values and its rows in one read-only
    // repeatable-read transaction of this object's connection, so the two
    // agree. `condition` speaks of t3.FName, t5.FName and t6.FName.
    db::RecordsetPtr rp_ExpenseHzb_GetField(const QDate &FromDate, const QDate &ToDate, const db::Condition &condition,
                                            const QString &TotalName);
    db::RecordsetPtr Rp_ExpenseHzb(const QDate &FromDate, const QDate &ToDate, const db::Condition &condition,
                                   const QString &TotalName_1, const QString &TotalName_2,
                                   const QString &TotalName_3);

    // The procedures of the journal, summary, balances and loan detail, for
    // the context's user.
    db::RecordsetPtr CashMxb(const QDate &FromDate, const QDate &ToDate, int AcctID);
    db::RecordsetPtr CashHzb(const QDate &FromDate, const QDate &ToDate);
    db::RecordsetPtr Balances(int itemClassId);
    db::RecordsetPtr JkMxb(const QDate &FromDate, const QDate &ToDate, int ManagerID);

private:
    db::Connection &connection();
    void snapshot();

    CashContext m_ctx;
    std::unique_ptr<db::Connection> m_cn;
    bool m_snapshot = false;
};

}  // namespace zq::cash
