#pragma once
// What the users-and-rights windows read and write: users, their grants and
// the stores they may be bound to. Every routine that changes something
// takes the caller's user id and refuses unless t_User marks that user a
// manager; each runs in one transaction, retried a few times on a lock.

#include "core/currency.h"
#include "ui/supertextbox.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace zq::users {

// Refusals the windows show as they come.
namespace msg {
inline constexpr const char *CannotDeleteSelf = "对不起，您不能删除您自己！";
inline constexpr const char *LastManagerDelete = "不能删除系统中剩下的最后一个管理员!";
inline constexpr const char *LastManagerCard = "对不起，用户中至少必须存在一个管理员！";
inline constexpr const char *NameEmpty = "操作员名称不能为空！";
inline constexpr const char *UserGone = "对不起，该操作员已经不存在！";
QString duplicateName(const QString &name);   // 对不起，操作员“name”已经存在！
}  // namespace msg

// Error numbers that let a window tell a refusal apart from a failure.
namespace refusal {
inline constexpr qint64 DuplicateName = 1010;
inline constexpr qint64 LastManager = 1011;
inline constexpr qint64 DeleteSelf = 1012;
// A name or duty longer than its column holds, refused naming its box.
inline constexpr qint64 NameTooLong = 1013;
inline constexpr qint64 DutyTooLong = 1014;
}  // namespace refusal

struct UserRow {
    int userId = 0;
    QString userName;
    QVariant duty;         // Null when the column is
    bool manager = false;
    QVariant maxOddMent;   // zq::Currency, or Null
    int stockId = 0;       // 0: bound to no store
    QString stockName;     // empty when bound to none (or the store is gone)
    QVariant days;         // int, or Null
};

// Every user, managers first, then by name.
std::vector<UserRow> listUsers(const QString &connString);
// One user with the name of its store; nullopt when there is no such row.
std::optional<UserRow> readUser(const QString &connString, int userId);

struct UserEdit {
    int userId = 0;        // 0 adds a user
    QString userName;
    QString duty;
    bool manager = false;
    Currency maxOddMent;
    int stockId = 0;
    int days = 0;
};

// Adds (userId 0; the table's default gives the id) or changes a user and
// returns its id. Refuses an empty or taken name and leaving no manager.
int saveUser(const QString &connString, int callerId, const UserEdit &user);
// Deletes a user and every grant row left without a user. Refuses the
// caller's own row and the last manager.
void deleteUser(const QString &connString, int callerId, int userId);
// Leaves the user without a password.
void clearPassword(const QString &connString, int callerId, int userId);
// Makes the target's grants those of the source (read before anything is
// written, so source and target may be the same user).
void copyGrants(const QString &connString, int callerId, int sourceId, int targetId);

// The codes the user holds with FGrant "1", in code order.
QStringList grantedCodes(const QString &connString, int userId);

struct Grant {
    QString code;
    bool granted = false;
};
// Replaces all of the user's grant rows by these, all or nothing. A code
// given twice (in any letter case) is written once, as first given.
void saveGrants(const QString &connString, int callerId, int userId, const std::vector<Grant> &grants);

// The store (item class 5) with that id, name or code; nullopt when none
// (also while the account set has no store table yet).
std::optional<ui::ItemRecord> findStore(const QString &connString, ui::ItemKey by, const QVariant &key);

// Whether the account set has the table yet (later issues add some).
bool tableExists(const QString &connString, const QString &table);

}  // namespace zq::users
