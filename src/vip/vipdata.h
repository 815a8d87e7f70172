#pragma once
// The member tables' reads and writes. Every change is one transaction on a
// connection of its own; the rights are checked here, for the user the
// change is made for, whatever window calls. Available points change only
// with one journal row of the same value, the member's row locked, never
// below 0, so the journal in force keeps summing to FSumJf_Un.

#include "core/currency.h"
#include "db/condition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace zq::vip {

// Who acts: the account set, the user whose rights count, and the name
// written into journal rows.
struct Actor {
    QString connString;
    int userId = 0;
    QString userName;
};

// Card modes as the openers pass them.
enum CardMode { NewCard = 1, ReserveCard = 2, ChangeListed = 3, ChangeByNumber = 4 };

// The right a card save needs in a mode: new B131, reserve 713, change B132;
// a save that adds a member (no id) needs B131 in every mode.
QString cardRight(int mode);

struct MemberCard {
    int vipId = 0;              // 0: a new member
    QString vipNo, owner, sex;  // sex "男", "女" or empty
    Currency zkRate = Currency(100);
    QString groupName;          // the group by name; none found stores 0
    QDate useDate, birthDate;
    QString phone, movePhone, address, company, postCode, email;
    bool allowQk = false, bogus = false, manualInput = false;
    Currency initialPoints;     // a new card in mode 1 only
};

struct FamilyRow {
    int entryId = 0;            // the grid row, from 1
    QString name, phone, movePhone;
    QDate birthDate;            // invalid: NULL
    QString company, relation, email, memo1, memo2, memo3;
};

struct SizeRow {
    int sizeGroupId = 0;
    QString name;
    QString size;
};

// Writes the card with its sizes and family in one transaction; returns the
// member's id (a new one from counter 62). A number another member has:
// "会员卡号重复！"; a changed member that has gone meanwhile: refused.
int saveMember(const Actor &who, int mode, const MemberCard &card, const QList<SizeRow> &sizes,
               const QList<FamilyRow> &family);

// The member with its group name; nullopt when there is none.
struct MemberRecord {
    MemberCard card;
    Currency sumJfUn;
    bool sumJfUnNull = true;
    bool zkRateNull = true;
};
std::optional<MemberRecord> readMember(const QString &connString, int vipId);
QList<SizeRow> readMemberSizes(const QString &connString, int vipId);
QList<FamilyRow> readMemberFamily(const QString &connString, int vipId);
// The id of a card number (as typed), 0 when no member has it.
int findMemberId(const QString &connString, const QString &vipNo);

// Deletes the member with its journal, family and sizes (right B133).
void deleteMember(const Actor &who, int vipId);

// Groups (right B131 for the changes).
QStringList groupNames(const QString &connString);
// The rate of a group, nullopt when it is missing or has none.
std::optional<Currency> groupRate(const QString &connString, const QString &groupName);
void addGroup(const Actor &who, const QString &name, const Currency &rate);
// Refused when the group has gone meanwhile.
void modifyGroup(const Actor &who, const QString &oldName, const QString &newName, const Currency &rate);
// "预备会员" is refused; returns the number of groups deleted.
int deleteGroup(const Actor &who, const QString &name);

// Size headings.
QList<SizeRow> sizeGroups(const QString &connString);
int addSizeGroup(const QString &connString, const QString &name);
void renameSizeGroup(const QString &connString, int sizeGroupId, const QString &name);
// The heading and every member's size under it, together.
void deleteSizeGroup(const QString &connString, int sizeGroupId);

// Blank cards: `count` numbers from `start` (its digits; zero-padded to the
// width of the text as typed), one block of ids; all or none (right B131).
// Returns the first id of the block.
int generateCards(const Actor &who, const QString &startText, const QString &countText, const QString &rateText,
                  const QString &groupName);

// Gives the member the new number; a blank card holding it goes with its
// family, sizes and journal, only while it has no holder (right 712).
void changeCardNo(const Actor &who, int vipId, const QString &newVipNo);

// The balance of points a card shows: holder and available points.
struct PointsHolder {
    int vipId = 0;
    QString owner, phone, movePhone;
    Currency sumJfUn;
};
std::optional<PointsHolder> findByCardNo(const QString &connString, const QString &vipNo);

// Adds `delta` (signed) to the member's available points with its journal
// row "积分调整" (right 709). Returns the new balance.
Currency adjustPoints(const Actor &who, const QString &vipNo, const Currency &delta);

// Zeroing of the members of a group ("(全部)": all). Returns the number of
// members concerned; none: "没有符合条件的会员！" (right 710).
struct ZeroItems {
    bool sumJf = false, sumJfUn = false, sumBuyAmount = false;
};
extern const char *const kAllGroupsZero;   // "(全部)"
int zeroPoints(const Actor &who, const QString &groupChoice, const ZeroItems &items);

// The member list: by group name ("(全部会员)" all) or by a search
// condition over Vip's columns, in card number order.
extern const char *const kAllMembers;      // "(全部会员)"
struct ListQuery {
    QString sql;
    QVariantList params;
};
ListQuery memberListQuery(const QString &groupText, const db::Condition &search);

// Members whose birthday is on month/day (28 February lists 29 February in
// a common year), once each, FRemark "会员生日优惠" when a sale in force of
// the offer's last `days` days (server date) carries it.
ListQuery birthdayQuery(int month, int day, int offerDays);
// The setting BirthDay_ActionDays, rounded; 0 when missing or not a number.
int birthdayOfferDays(const QString &connString);

// The purchase history of the card: counter sales in force by colour and
// size row (joined on FRowKey), then goods still on loan.
ListQuery purchaseHistoryQuery(int vipId);
// The journal in force, oldest first.
ListQuery journalQuery(int vipId);

// The search dialog's fields: captions and expressions, in order.
QStringList searchCaptions();
QStringList searchExpressions();

}  // namespace zq::vip
