#pragma once
// What the main window and its small windows read and write in the account
// set. Every value is a bound parameter; errors go to the caller.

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
    int month = 0;
    int day = 0;
    bool offerUsed = false;   // a "会员生日优惠" bill dated in [offerFrom, offerTo]
};
// Members born on each day from `from` for `days` days, day by day.
std::vector<BirthdayMember> birthdayMembers(const QString &connString, const QDate &from, int days,
                                            const QDate &offerFrom, const QDate &offerTo);

// FItemID and FName of the head-office customer with the number.
struct Organization {
    int id = 0;
    QString name;
};
std::optional<Organization> organizationByNumber(const QString &connString, const QString &number);

// The distinct work-shift names, in name order.
QStringList shiftNames(const QString &connString);

// Runs a procedure without arguments and without a time limit.
void runProcedure(const QString &connString, const QString &procedure);

// Renames a colour in the colour rows of bills, orders and stock balances,
// for one product (itemId) or for every product (nullopt), in one
// transaction. Tables the account set does not have yet are left out.
void renameColour(const QString &connString, std::optional<int> itemId, const QString &oldColour,
                  const QString &newColour);
// FItemID of the first product with the style number.
std::optional<int> productByNumber(const QString &connString, const QString &productNo);

}  // namespace zq::app::data
