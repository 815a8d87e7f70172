/*
 * Holds the SQL behind the user manager: it lists, reads, saves and deletes users, clears
 * passwords, reads, copies and replaces grants, and looks up stores. Each changing call runs
 * through inTransaction and there first checks that the caller is a manager, by requireManager or
 * from the ids lockManagers returns. Refusals are thrown as Error, some with a number that the
 * user card uses to pick a box. Both routes that rewrite grants end in replaceGrants, and the two
 * user readers share userSelect and readRow.
 */
#include "users/userdata.h"

#include "common/columnlimits.h"
#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"

#include <QSet>
#include <functional>

namespace zq::users {

QString msg::duplicateName(const QString &name)
{
    return QStringLiteral("对不起，操作员“%1”已经存在！").arg(name);
}

namespace {

// Runs `work` in one transaction on a connection of its own; a lock or
// deadlock runs the whole of it again, a few times at most.
void inTransaction(const QString &connString, const std::function<void(db::Connection &)> &work)
{
    // Connection and transaction are built anew for each try. The work may therefore run more than
    // once and must assign what it captures, not add to it. An error thrown by it leaves before
    // the commit.
    retryOnLock([&] {
        db::Connection cn(connString);
        cn.setCommandTimeout(240);
        db::Transaction t(cn);
        work(cn);
        t.markSave();
        t.commit();
    });
}

[[noreturn]] void refuse(const char *text, qint64 number = err::DataLayer)
{
    throw Error(number, QString::fromUtf8(text));
}

// The caller must be a manager; the row is held until the end of the
// transaction so it cannot lose the flag half-way.
void requireManager(db::Connection &cn, int callerId)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FManager from t_User where FUserID = ? for share"), {callerId});
    if (rs->Eof() || rs->Fields("FManager").toInt() != 1) refuse(common::kNoRight);
}

// Locks every manager row and returns their ids, so that two sessions
// demoting or deleting managers at once cannot both pass the "one manager
// remains" rule.
QSet<int> lockManagers(db::Connection &cn)
{
    // One fixed order of ids makes two sessions queue on the first row instead of each holding a
    // row the other wants.
    auto rs = cn.OpenRecordset(QStringLiteral("select FUserID from t_User where FManager = 1 order by FUserID for update"));
    QSet<int> ids;
    for (; !rs->Eof(); rs->MoveNext()) ids.insert(rs->Fields("FUserID").toInt());
    return ids;
}

bool exists(db::Connection &cn, const QString &table)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select to_regclass(?) is not null as FExists"), {table});
    return rs->Fields("FExists").toBool();
}

// The user columns with the store's name, whether or not the account set
// has its store table yet.
QString userSelect(db::Connection &cn)
{
    // Both forms end in a space, name the user table t1 and yield FStockName, so callers can
    // append their clause and readRow needs no case for a missing table. The left join keeps users
    // whose store id matches no store.
    if (exists(cn, QStringLiteral("t_Stock")))
        return QStringLiteral("select t1.*, t2.FName as FStockName from t_User t1 "
                              "left join t_Stock t2 on t1.FStockID = t2.FItemID ");
    return QStringLiteral("select t1.*, null::varchar as FStockName from t_User t1 ");
}

UserRow readRow(db::Recordset &rs)
{
    UserRow u;
    u.userId = rs["FUserID"].toInt();
    u.userName = rs["FUserName"].toString();
    // FDuty, FMaxOddMent and FDays keep null apart from empty or 0, since loadUser leaves the box
    // alone for a null.
    u.duty = rs["FDuty"].Value();
    u.manager = rs["FManager"].toInt() != 0;
    u.maxOddMent = rs["FMaxOddMent"].isNull() ? QVariant() : QVariant::fromValue(rs["FMaxOddMent"].toCurrency());
    u.stockId = rs["FStockID"].toInt();
    u.stockName = rs["FStockName"].toString();
    u.days = rs["FDays"].isNull() ? QVariant() : QVariant(rs["FDays"].toInt());
    return u;
}

}  // namespace

std::vector<UserRow> listUsers(const QString &connString)
{
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(userSelect(cn) + QStringLiteral("order by t1.FManager desc, t1.FUserName"));
    std::vector<UserRow> out;
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(readRow(*rs));
    return out;
}

std::optional<UserRow> readUser(const QString &connString, int userId)
{
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(userSelect(cn) + QStringLiteral("where t1.FUserID = ?"), {userId});
    if (rs->Eof()) return std::nullopt;
    return readRow(*rs);
}

int saveUser(const QString &connString, int callerId, const UserEdit &user)
{
    const QString name = user.userName.trimmed();
    if (name.isEmpty()) refuse(msg::NameEmpty);
    // Never cut by the server, nor refused in its words: the card's box is named.
    const struct {
        const char *column, *caption;
        QString value;
        qint64 number;
    } texts[] = {{"FUserName", "操作员", name, refusal::NameTooLong}, {"FDuty", "职务", user.duty, refusal::DutyTooLong}};
    // One column per call, so the error caught can only concern t; it is thrown again with that
    // column's number, by which the card finds the box.
    for (const auto &t : texts) {
        try {
            common::refuseBadValues(QStringLiteral("t_User"),
                                    {{QLatin1String(t.column), t.value, QString::fromUtf8(t.caption)}});
        } catch (const Error &e) {
            throw Error(t.number, e.description());
        }
    }
    int id = user.userId;
    inTransaction(connString, [&](db::Connection &cn) {
        // None of these managers can be demoted or deleted by another session before this
        // transaction ends.
        const QSet<int> managers = lockManagers(cn);
        if (!managers.contains(callerId)) refuse(common::kNoRight);
        // The user's own row is left out, or saving under an unchanged name would count as a
        // duplicate.
        auto same = cn.OpenRecordset(
            QStringLiteral("select count(*) as n from t_User where FUserName = ? and FUserID <> ?"), {name, user.userId});
        if (same->Fields("n").toInt() > 0) throw Error(refusal::DuplicateName, msg::duplicateName(name));
        // Saving without the flag needs another manager to remain. With managers {1} and user 1
        // edited, nobody is left and the save is refused; with {1, 3}, 3 remains and it goes on.
        if (!user.manager) {
            QSet<int> others = managers;
            others.remove(user.userId);
            if (others.isEmpty()) refuse(msg::LastManagerCard, refusal::LastManager);
        }
        const QVariantList values{user.duty, name, user.manager ? 1 : 0, QVariant::fromValue(user.maxOddMent),
                                  user.stockId, user.days};
        try {
            if (user.userId != 0) {
                QVariantList params = values;
                params << user.userId;
                // No row changed means the user was deleted after the card was opened.
                if (cn.Execute(QStringLiteral("update t_User set FDuty = ?, FUserName = ?, FManager = ?, "
                                              "FMaxOddMent = ?, FStockID = ?, FDays = ? where FUserID = ?"),
                               params) == 0)
                    refuse(msg::UserGone);
            } else {
                // The id comes from the column's default, an atomic counter.
                auto rs = cn.OpenRecordset(
                    QStringLiteral("insert into t_User (FDuty, FUserName, FManager, FMaxOddMent, FStockID, FDays, "
                                   "FPassWord) values (?, ?, ?, ?, ?, ?, ''::bytea) returning FUserID"),
                    values);
                id = rs->Fields("FUserID").toInt();
            }
        } catch (const Error &e) {
            // Another session took the name since the count above.
            if (e.kind() == DbErrorKind::UniqueViolation) throw Error(refusal::DuplicateName, msg::duplicateName(name));
            // Passed on unchanged, so that a lock error still reaches retryOnLock.
            throw;
        }
    });
    return id;
}

void deleteUser(const QString &connString, int callerId, int userId)
{
    inTransaction(connString, [&](db::Connection &cn) {
        const QSet<int> managers = lockManagers(cn);
        if (!managers.contains(callerId)) refuse(common::kNoRight);
        if (userId == callerId) refuse(msg::CannotDeleteSelf, refusal::DeleteSelf);
        if (managers.contains(userId) && managers.size() < 2) refuse(msg::LastManagerDelete, refusal::LastManager);
        // The user goes first: the next statement finds the grants by their having no user left.
        // An id already gone deletes nothing and raises no error.
        cn.Execute(QStringLiteral("delete from t_User where FUserID = ?"), {userId});
        // Also the rows earlier deletions may have left behind.
        cn.Execute(QStringLiteral("delete from t_Grant where FUserID not in (select FUserID from t_User)"));
    });
}

void clearPassword(const QString &connString, int callerId, int userId)
{
    inTransaction(connString, [&](db::Connection &cn) {
        requireManager(cn, callerId);
        // No row hit means the user no longer exists; that is refused, not passed off as done.
        if (cn.Execute(QStringLiteral("update t_User set FPassWord = ''::bytea where FUserID = ?"), {userId}) == 0)
            refuse(msg::UserGone);
    });
}

namespace {
// Writes the user's grants in place of all the user's rows; the first of
// codes equal but for case wins.
void replaceGrants(db::Connection &cn, int userId, const std::vector<Grant> &grants)
{
    // Needs the caller's transaction: if an insert fails after this delete, the old grants come
    // back with the rollback.
    cn.Execute(QStringLiteral("delete from t_Grant where FUserID = ?"), {userId});
    QSet<QString> written;
    for (const Grant &g : grants) {
        const QString code = g.code.trimmed();
        // Blank codes are skipped, and case is folded for the comparison alone: b41 blocks a later
        // B41 but is stored as b41.
        if (code.isEmpty() || written.contains(code.toLower())) continue;
        written.insert(code.toLower());
        cn.Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                   {userId, code, g.granted ? QStringLiteral("1") : QStringLiteral("0")});
    }
}
}  // namespace

void copyGrants(const QString &connString, int callerId, int sourceId, int targetId)
{
    inTransaction(connString, [&](db::Connection &cn) {
        requireManager(cn, callerId);
        auto rs = cn.OpenRecordset(QStringLiteral("select FSubSystemID, FGrant from t_Grant where FUserID = ? "
                                                  "and FSubSystemID is not null order by FSubSystemID"),
                                   {sourceId});
        // All rows are in memory before replaceGrants deletes, so copying a user's rights onto the
        // same user keeps them. A source without rows leaves the target with none.
        std::vector<Grant> grants;
        for (; !rs->Eof(); rs->MoveNext())
            grants.push_back({rs->Fields("FSubSystemID").toString(), rs->Fields("FGrant").toString().trimmed() == QLatin1String("1")});
        replaceGrants(cn, targetId, grants);
    });
}

QStringList grantedCodes(const QString &connString, int userId)
{
    QStringList codes;
    retryOnLock([&] {
        // A repeated try starts from an empty list; otherwise codes would appear twice.
        codes.clear();
        db::Connection cn(connString);
        auto rs = cn.OpenRecordset(QStringLiteral("select FSubSystemID from t_Grant where FUserID = ? and FGrant = '1' "
                                                  "and FSubSystemID is not null order by FSubSystemID"),
                                   {userId});
        for (; !rs->Eof(); rs->MoveNext()) codes << rs->Fields("FSubSystemID").toString();
    });
    return codes;
}

// The grants must be the whole list: a stored code that is not in it is lost, and an empty list
// leaves the user without rows.
void saveGrants(const QString &connString, int callerId, int userId, const std::vector<Grant> &grants)
{
    inTransaction(connString, [&](db::Connection &cn) {
        requireManager(cn, callerId);
        replaceGrants(cn, userId, grants);
    });
}

std::optional<ui::ItemRecord> findStore(const QString &connString, ui::ItemKey by, const QVariant &key)
{
    db::Connection cn(connString);
    if (!exists(cn, QStringLiteral("t_Stock"))) return std::nullopt;
    QString where;
    switch (by) {
    case ui::ItemKey::Id: where = QStringLiteral("FItemID = ?"); break;
    case ui::ItemKey::Name: where = QStringLiteral("FName = ?"); break;
    case ui::ItemKey::Number: where = QStringLiteral("FNumber = ?"); break;
    }
    // If a name repeats, the lowest id wins, so stores 4 and 9 of one name give 4 each time. The
    // key is bound as a parameter, as a number for FItemID and as text otherwise.
    auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FNumber, FName from t_Stock where ") + where +
                                   QStringLiteral(" order by FItemID limit 1"),
                               {by == ui::ItemKey::Id ? QVariant(key.toInt()) : QVariant(key.toString())});
    if (rs->Eof()) return std::nullopt;
    return ui::ItemRecord{rs->Fields("FItemID").toInt(), rs->Fields("FNumber").toString(), rs->Fields("FName").toString()};
}

// For callers that hold no connection; exists does the same on an open one.
bool tableExists(const QString &connString, const QString &table)
{
    db::Connection cn(connString);
    return exists(cn, table);
}

}  // namespace zq::users
