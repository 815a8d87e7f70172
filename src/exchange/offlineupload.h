#pragma once
// The offline counter's upload: its bills to the store's main account set,
// on the one bill copy (billcopy.h).
//
// Every unsent bill of the sent kinds goes under the main set's own ids and
// codes, naming the counter as its origin, so a bill sent again replaces
// its copy. A copy is numbered in the main set's own daily sequence of its
// kind (a sale under its store's letters), so it never shares a number
// with a bill of the store's; a copy replaced keeps its number. Members are
// found by card (FVipNo); a card the main set lacks or holds twice stops
// the run before anything is written. Everything the main set must tell is
// read first and the ids and numbers drawn, outside any transaction; then
// the whole set goes in one call (zq_StoreCounterBills) committed in its
// own round trip, so that the open month and the members' rows are held
// only while the server works, never while the link carries a sale. There
// a replaced copy's member effects are withdrawn, then each stored bill's
// applied (a blanked-out bill adds nothing). Purchase receipts and returns
// are saved as at the main set (cost chain, price adjustments, purchase
// price, the purchase removal rules for a copy replaced); sales are costed
// as the store's till costs its own; the other kinds as the store saves its
// other bills (each line at its own price). After the commit the sent bills
// are deleted from the counter, only those unchanged since read.

#include "exchange/billcopy.h"

#include <QString>

#include <functional>

namespace zq::exchange {

// The kinds an offline counter sends: its sales, purchase receipts and
// returns, other receipts and issues, and the 15/25/12/14 it holds.
const QList<int> &offlineUploadKinds();

// The counter's unsent bills of those kinds.
int offlineUnsentCount(const QString &counterConnString);

// The copy's options for this direction.
BillCopyOptions offlineUploadOptions();

struct OfflineUploadResult : BillCopyResult {
    // A part's commit lost its answer and the look-up, by the key it wrote,
    // found it stored: what the window says of it, with how many of the
    // run's sales the main set's books now hold, found by their origin.
    QString lostAnswerNote;
};

// Sends, commits, then clears the counter, `billsPerCommit` bills to a
// transaction of the main set (progress after each). Throws zq::Error with
// nothing written on either side; or, when a later part fails, with the
// parts before it stored and cleared, its message saying how many went;
// a failed clearing is reported in the result's markError (those bills go
// again next time and replace their copies). A commit whose answer is lost
// is looked up within seconds (LostAnswerSeconds), never with the till's
// wait: found, the run goes on; not found, nothing of that part went; not
// looked up, the bills stay on the counter and a run again replaces what
// went.
OfflineUploadResult uploadOfflineBills(const QString &counterConnString, const QString &mainConnString,
                                       std::function<void(const QString &billNo, int done, int total)> progress = {},
                                       int billsPerCommit = 250);

}  // namespace zq::exchange
