#pragma once
// The replenishment library's module: the head office's connection string
// and the store's customer record there, kept for the library's lifetime
// and set again by each entry call; the work table of a request window; the
// grid format keys of its windows.

#include <QString>

#include <memory>

namespace zq::db { class Connection; }

namespace zq::replenish {

struct ModuleState {
    QString connString;   // the head office's account set
    int orgaId = 0;       // the store's customer id there
    QString orgaName;     // its name
    QString storeNumber;  // the store's own row (t_Stock) there, by its number
};
ModuleState &moduleState();

QString GetConnString();
void SetConnString(const QString &connString);
int GetOrgaID();
QString GetOrgaName();
void setEntry(const QString &connString, int orgaId, const QString &orgaName, const QString &storeNumber = QString());
// The name of the store's own row at the head office; empty when it has none.
QString storeNameAtHeadOffice(db::Connection &cn);

// A connection to the head office kept by a request window for its life,
// with the temporary work table tmp_BillDetail (its colour and size rows
// while they are edited) made on it.
std::unique_ptr<db::Connection> openWorkConnection();
// Makes tmp_BillDetail on `cn` when it is not there yet.
void ensureWorkTable(db::Connection &cn);

// A request window's work key: date, time and a random fraction.
QString newWorkKey();

// The request's refusals where the head office changed it since the load.
QString shippedRefusal();

}  // namespace zq::replenish
