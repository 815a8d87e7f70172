#pragma once
#include <functional>
// What the main window and its small windows read and write in the account
// set. Every value is a bound parameter; errors go to the caller.

#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zq::app::data {

// True when the account set has the table (tables of libraries that come
// later may be missing from an older account set).
bool tableExists(const QString &connString, const QString &table);

// FKey and FValue of every t_systemprofile row.
QList<QPair<QString, QString>> systemProfile(const QString &connString);
// FValue of one key (compared without case); empty when missing.
QString systemProfileValue(const QString &connString, const QString &key);
// Sets FValue of an existing key and FEditTime to the server's time.
void setSystemProfileValue(const QString &connString, const QString &key, const QString &value);

// The codes among `codes` that the user holds with FGrant "1", in lower case.
QSet<QString> grantedCodes(const QString &connString, int userId, const QStringList &codes);

// One row of ReportList.
struct ReportRow {
    int groupId = 0;
    int type = 0;
    int reportId = 0;
    QString name;
};
// The reports the user may see (every one for a manager), ordered by
// group, section and report id.
std::vector<ReportRow> reportRows(const QString &connString, int userId, bool manager);

// Members whose birthday falls on the month and day.
int birthdayCount(const QString &connString, int month, int day);

struct BirthdayMember {
    QString vipId;
    QString owner;
    QString phone;
    bool offerUsed = false;   // a "会员生日优惠" bill in force dated in [offerFrom, offerTo]
};
// Members born on the day's month and day, each once (in member id order),
// whatever number of birthday-offer bills they have. Empty when the account
// set has no member table yet.
std::vector<BirthdayMember> birthdayMembersOn(const QString &connString, const QDate &day, const QDate &offerFrom,
                                              const QDate &offerTo);

// FItemID and FName of the head-office customer with the number.
struct Organization {
    int id = 0;
    QString name;
};
std::optional<Organization> organizationByNumber(const QString &connString, const QString &number);

// The distinct work-shift names, in name order.
QStringList shiftNames(const QString &connString);

// The open month's whole re-costing, a chunk of its products at a time,
// each chunk its own transaction within RecostChunkSeconds
// (zq_RecostingChunks of RecostChunkLines lines, sp_CacuCost of the chunk,
// zq_FinishRecosting), then the marks the saves meanwhile left
// (zq_CostWaiting; where the server's worker runs, they are its): the same
// figures as sp_CacuCost() whole, while saves go on. `progress(done, total)`
// after every step.
inline constexpr int RecostChunkSeconds = 30;
inline constexpr int RecostChunkLines = 100000;
void recostMonth(const QString &connString, const std::function<void(int done, int total)> &progress = {});
// The products marked as waiting for their costing (t_icitem_cost_wait).
int productsWaitingForCost(const QString &connString);
// Whether the server's costing worker runs beside the set's server: a
// session of the work login under the worker's name (zq_server's function,
// else the sessions' names where the server is not set up; a plain
// PostgreSQL has no worker).
bool costingWorkerRuns(const QString &connString);
// Whether the set costs by the monthly average, where saves leave costs to
// be made after them.
bool averageCosting(const QString &connString);
// What the clerk is told where costs wait with no worker to make them.
QString costsMadeOnlyByCloseText();

// Runs a procedure without arguments; `timeoutSeconds` 0 waits as long as it takes.
void runProcedure(const QString &connString, const QString &procedure, int timeoutSeconds = 0);

// A month change (the close, 返回上月, 清除数据): `statement` run with
// `values` as one statement sent with its COMMIT and a key of its own, so
// the session is never left idle in a transaction holding the month, and
// an answer lost on the way is settled by the key within seconds. Returns
// true when the answer was lost and the key found the change made; raises
// what the statement raises, a change found not made as an error of kind
// Unreachable, and one that could not be checked as db::SaveUndecidedError.
bool runMonthChange(const QString &connString, const QString &statement, const QVariantList &values);
// Closes the open month `year`/`period` (the month the window means; the
// close refuses another): its work that needs no hold first, each step
// committed, then the close itself by runMonthChange.
bool closeMonth(const QString &connString, int year, int period);
// Reopens the month before the open month `year`/`period` (runMonthChange).
bool reopenMonth(const QString &connString, int year, int period);
// True when a month change's error leaves it unknown whether it was made.
bool monthChangeUndecided(const Error &e);
// True when it was found not made after the link failed.
bool monthChangeNotMade(const Error &e);

// FValue of the t_systemprofile row whose FKey is exactly `key` (with its
// case); nullopt when there is no such row.
std::optional<QString> systemProfileValueExact(const QString &connString, const QString &key);

// Renames a colour in the colour rows of stock bills, orders and stock
// balances, for one product (itemId) or for every product (nullopt), in one
// transaction. Only the open month and later are touched: bills dated from
// its first day and balances of its year and month on; orders belong to no
// month and are all renamed. Rows that the new name makes twins of rows
// already carrying it (same bill line or balance key) are merged into one,
// their quantities added, keeping the colour entry id of the row that had
// the new name. Tables the account set does not have yet are left out.
// Equal names change nothing.
void renameColour(const QString &connString, std::optional<int> itemId, const QString &oldColour,
                    const QString &newColour);
// FItemID of the first product with the style number.
std::optional<int> productByNumber(const QString &connString, const QString &productNo);

// ---- monthly item cost and the lines the calculation cannot use ------------

// The month and the style-number filter (empty: every product; otherwise
// products whose FProductNo contains the text) of the cost lists.
struct CostListScope {
    int year = 0;
    int period = 0;
    QString productNo;
};
// Products in force with the month's FPrice of t_icitem_cost (null when
// none) and FDiffPrice = FPurPrice - FPrice, by code.
db::Recordset itemCosts(const QString &connString, const CostListScope &scope);
// Purchase receipt and return lines of the month with a quantity but no
// amount; FTranType holds the kind's caption.
db::Recordset zeroPricePurchases(const QString &connString, const CostListScope &scope);
// Sale, issue, transfer and other-receipt lines of the month with a
// quantity but no amount (other receipts only without a unit cost).
db::Recordset zeroCostIssues(const QString &connString, const CostListScope &scope);
// Sets the weighted average price of a product in a month (one row per
// year, month and product).
void setItemCost(const QString &connString, int year, int period, int itemId, const Currency &price);

}  // namespace zq::app::data
