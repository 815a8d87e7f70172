#pragma once
// The table groups of the account-set schema, one file each.

#include "database/schema.h"

namespace zq::database {

// A column declared by name and type; `holds` names the archive classes
// whose ids it holds (see Column::holds).
inline Column col(const char *name, const char *type, QList<int> holds = {})
{
    return {QString::fromLatin1(name), QString::fromLatin1(type), std::move(holds)};
}

using C = ArchiveClass;

// Money and quantities of the bill tables.
inline constexpr const char *Money = "numeric(18,4)";
inline constexpr const char *MoneyZero = "numeric(18,4) default 0";

Group groupSystem();        // settings, counters, server date and time
Group groupGridFormats();   // saved grid layouts and print formats
Group groupUsers();         // users, grants, right-code catalogue
Group groupMessages();      // messages between users, operation log
Group groupSettings();      // settings dialog keys, points rates, barcode split rules, report list
Group groupArchive();       // archive records, item classes, field metadata, barcodes
Group groupStock();         // stock bills, bill numbers, period balances, item cost, the stock engine
Group groupPeriod();        // month close and reopen, cost calculation, clearing old bills
Group groupPicker();        // the item picker's search and stock by store
Group groupArchiveTools();  // copying a group of products into another group
Group groupBillData();      // orders, receipts and payments, opening balances, the cost chain
Group groupBillGrid();      // stock by colour and size while a bill is entered, partner balances
Group groupBills();         // bill list layouts, transfer schemes, print data
Group groupCustBills();     // stock by store while goods are lent out
Group groupLabels();        // barcode serials, label formats, receipt templates
Group groupTdPrint();       // page templates, their objects and variables, seeded templates
Group groupOpening();       // deferred expenses, the opening guard, closing and reopening the initialisation
Group groupPos();           // till settings, drawer takings, receipt templates, promotion rows the counter reads
Group groupSaleReport();    // the sales reports' procedures: best sellers, slow movers
Group groupCash();          // cash bills and their lines, the cash engine and balances
Group groupStockTake();     // stock-take freezes, counts, gains and losses
Group groupCashReport();    // the cash reports' procedures over the cash engine
Group groupPurReport();     // the purchase reports' procedures: payables balances
Group groupPurReportSupplier();  // the supplier reports' procedures: purchase, sales and stock per supplier
Group groupPurReportOrder();  // the purchase order reports' procedure: open order lines
Group groupExchange();      // the set's identity for copied bills, the open month's lock
Group groupOffline();       // an offline counter's download marks, per main account set; its bills stored at the main set

// The kinds that get a seeded page template, and the (caption, name) pairs
// of the variables seeded for one of them.
QList<int> seededTemplateKinds();
QList<QPair<QString, QString>> seededTemplateVariables(int kind);

// The keys of the settings dialog's settings (the store's parameters).
QStringList settingsDialogKeys();

// The text as a quoted SQL string literal, for seed rows and function bodies
// written into the schema script (the script has no bound values).
QString lit(const QString &text);

}  // namespace zq::database
