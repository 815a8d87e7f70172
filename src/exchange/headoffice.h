#pragma once
// The store's exchange with its head office without its windows: the
// link's connections, the look-ups of the store's identity, the bill upload,
// the download, and the five-day rule. frmDownLoad and frmUpLoad drive them.

#include "common/headoffice.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zq {
class Error;
}
namespace zq::db {
class Connection;
}

namespace zq::exchange {

// The connection string of a head-office account set: the link's server
// (as resolved), login and password, and the database of the account set
// `database` names (headOfficeDatabaseName).
QString headOfficeConnString(const common::HeadOfficeLink &link, const QString &server, const QString &database);

// What 下载帐套 and 上传帐套 hold: the head office's account set by its name
// as the login window lists it (zq_DbList on the head office's server), or
// by its database's name. The database; nullopt when the server lists no
// such account set and holds no such database. Throws when the server
// cannot be asked.
std::optional<QString> findHeadOfficeDatabase(const common::HeadOfficeLink &link, const QString &server,
                                              const QString &typed);
// The same for a run, which never stops here: when the server cannot be
// asked, or knows neither, the text as typed, so that the run's own
// connection tells what is wrong.
QString headOfficeDatabaseName(const common::HeadOfficeLink &link, const QString &server, const QString &typed);

// A store that holds no product yet: its first download takes the head
// office's whole catalogue and every barcode, ticked or not.
bool storeCatalogueEmpty(const QString &storeConn);

// The refusal naming the first link setting a run needs that is empty
// (the download's needs the download set, the receiving supplier and
// store too); empty when none is.
QString missingLinkSetting(const common::HeadOfficeLink &link, bool download);

// DownDate (per-user settings Zqsyjxc/DownLoadPara): whole days from the
// last completed exchange to `today`, 0 when none was ever completed.
int daysSinceLastExchange(const QDate &today);
void rememberExchange(const QDate &today);

// How a failed exchange ends: a head office out of reach for more than
// five days ends the program; anything else shows its message and closes
// the window.
struct FailureVerdict {
    bool quitProgram = false;
    QString message;
};
FailureVerdict judgeFailure(const Error &error, const QString &server, int daysSinceLast);

// What an exchange window says of a failed step: a server it could not
// reach is named, with what was not done ("连接服务器“…”失败，不能上传！"),
// never the driver's own text; any other error as it is.
QString failureText(const Error &error, const QString &server, const QString &notDone);

// The id of the record of `table` whose code (FNumber) is `value`, else of
// the one record of that name; 0 when none; two of that name are refused
// with `ambiguous`.
int findByCodeOrName(db::Connection &cn, const QString &table, const QString &value, const QString &ambiguous);

// An offline counter's set (one that has downloaded from its main set)
// sends its bills to that set alone: every head-office run refuses there.
void refuseOnCounterSet(const QString &storeConn);

using Progress = std::function<void(const QString &caption)>;

// The bill upload: the store's unsent bills into the head office's upload
// set. `manual` is frmUpLoad's upload (biller and FCheckID_1 1).
struct UploadOutcome {
    enum Kind { Sent, NothingToSend, StoreMissing } kind = NothingToSend;
    int sent = 0;
    int replaced = 0;    // of them, copies sent before and replaced
    QString markError;   // the marks failed after the commit: the bills go again
    // The store's opening stock, due until the head office holds it, went up
    // with the run; or why it did not (it goes with the next run).
    bool openingSent = false;
    QString openingNotSent;
    // Bills dated in months the head office had closed, taken there with the
    // store's balances of those months carried again: what the window says.
    QString takenInClosedMonths;
};
// The store's start year and month when its opening stock is due at the
// head office (its initialisation closed, UpLoadInitDataOk not "1").
std::optional<QPair<int, int>> openingDue(const QString &storeConn);
// What a run says when the opening stock was due and did not go.
QString openingNotSentText(const QString &why);
// The store's opening stock goes first while it is due, unless `withOpening`
// is false (a window that sends it itself).
UploadOutcome uploadStoreBills(const QString &storeConn, const QString &uploadConn, const QString &uploadOrgaNo,
                               bool manual, const std::function<void(const QString &billNo, int done, int total)> &progress,
                               bool withOpening = true);
// What a window says when the upload's bills are at the head office but
// the store's marks failed after its commit.
QString uploadMarkText(int sent);
// The refusal when the store's number is missing at the head office.
QString storeMissingText(const QString &uploadOrgaNo);
// The store's id (and name) in the head office's upload set by its number;
// 0 when missing.
int findUploadStore(const QString &uploadConn, const QString &uploadOrgaNo, QString *name = nullptr);
// The store's bills waiting to be sent, counted by the upload's own rule.
int countUnsentBills(const QString &storeConn);

// The download after the upload: master data, then the dispatch bills.
// Refuses (raises) with the look-up messages when the customer, the
// supplier or the store is not found.
struct DownloadChoice {
    bool allProducts = false;   // 重新下载全部档案 (always, into an empty catalogue)
    bool allBarcodes = false;   // 重新下载全部条码 (likewise)
    int userId = 0;
};
// The head office is read in one snapshot closed before the store's one
// transaction. A failure before the store's commit raises (told by
// runFailure: nothing taken); once it has committed, the run returns, and a
// failure of the head office's marks or of the cost run is in the outcome.
struct DownloadOutcome {
    int stored = 0;        // dispatch bills now in the store's books
    QList<int> storedIds;  // their ids there
    int replaced = 0;      // of them, copies an earlier run left unmarked, taken again
    QString markError;     // the head office's marks failed: made at the next run
    QString costError;     // the cost run after the commit failed
    // Dispatch bills dated in a month the store has closed: not taken, not
    // marked, named with what the head office must change (empty: none).
    QString leftInClosedMonths;
};
DownloadOutcome downloadFromHeadOffice(const QString &storeConn, const QString &downloadConn,
                                       const common::HeadOfficeLink &link, const DownloadChoice &choice,
                                       const Progress &progress);

// Waits, at most `seconds`, until the store's costing has costed the
// products of its bills `bills` (none of them marked waiting); whoever costs
// them, the save's press or the costing worker; `tick` between looks. False
// when some still wait.
bool waitForCosting(const QString &storeConn, const QList<int> &bills, double seconds,
                    const std::function<void()> &tick = {});

// The head office's opening stock upload: the store's start-month balances
// under its store id there, in the head office's start month and carried
// to its open month, one transaction; then UpLoadInitDataOk "1".
void uploadOpeningStock(const QString &storeConn, const QString &uploadConn, int hoStockId, int storeStartYear,
                        int storeStartPeriod);

}  // namespace zq::exchange
