#pragma once
// The data move between two account sets: archives, products with their
// prices and barcodes, members, sizes and colours, what the tills sell by
// (split rules, points rates, promotions, till settings, the settings
// dialog's parameters), stock bills, receipts and payments, cash bills,
// users and rights, from the export side into the import side, on one
// server or two.
//
// The export side is read in one repeatable-read, read-only snapshot; the
// import side is written in one transaction, so a failed run leaves it as
// it was. Archive, member and user ids travel as they are; bills get new
// ids from the import side's counters (zq_NewInterID keys 0, 4 and 2),
// consecutive per table in read order, and replace the import side's bill
// of the same kind and number; they keep their numbers, and the import
// side's daily number counters (ICBillNo) are raised past them. A run onto its own account set is refused
// before anything is written, however the two sides name it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zq::datamove {

// One side of the window: a server ("(local)" for the program's own
// cluster) with its login, and the account set as zq_DbList names it.
struct Side {
    QString server;
    QString user;
    QString password;
    QString account;   // FDbName
};

// Connection strings on a side's server, login and password, values quoted.
QString masterConnString(const Side &side);
QString accountConnString(const Side &side, const QString &database);
// FDbName of every row of the side's zq_DbList, in the server's order.
QStringList accountNames(const Side &side);
// FDbFileName of the side's account set; nullopt when the list lacks it.
std::optional<QString> accountDatabase(const Side &side);

// The window's boxes, kept per user (application "ZqSyJxc", section
// "DefaultValue", DownLoad.Server.0 … DownLoad.Account.1; the passwords as
// secrets).
struct Sides {
    Side from;   // export side, index 0
    Side to;     // import side, index 1
};
Sides loadSides();
void saveSides(const Sides &sides);

// The mark of the last complete run between these two account sets, as the
// import side keeps it per export side (server and name): the export side's
// time at the start of that run's snapshot, or the start of a transaction
// still open there then (database/changemark.h); 1900-01-01 before any.
QDateTime lastImportDate(const Side &from, const Side &to);

struct RunOptions {
    // Archives, products and members in full (every row, the import side's
    // tables emptied first) or only the rows changed since the last run
    // (database::changedSince).
    bool full = false;
    // Bills dated in this range, both ends included; all bills when unset.
    std::optional<QDate> fromDate;
    std::optional<QDate> toDate;
    // What the run is doing, and how far it is in the table under way.
    std::function<void(const QString &text)> status;
    std::function<void(int value, int max)> progress;
};

// A run refused before anything was written: the side whose account box
// the message is about (0 export, 1 import).
struct Refusal {
    int side = 0;
    QString message;
};

struct RunResult {
    std::optional<Refusal> refused;
    QDateTime importDate;   // saved for the pair after the commit
    int archiveRows = 0;    // t_Item and the class tables
    int products = 0;
    int barcodes = 0;
    int members = 0;
    int stockBills = 0;
    int partnerBills = 0;   // receipts and payments
    int cashBills = 0;
    int users = 0;
};

// Runs the whole move. Raises zq::Error (the import side untouched, the
// import date kept) when a step fails.
RunResult runDataMove(const Side &from, const Side &to, const RunOptions &options);

// What a run moves, in the words the window and --help show.
QString movedContents();

// The refusal of a copy onto itself.
QString sameAccountMessage();

}  // namespace zq::datamove
