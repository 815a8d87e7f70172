/*
 * Reads and changes members, their groups, sizes, family and points, and builds the list queries
 * that windows run themselves. Most changes check the actor's right and the input first, then work
 * in one transaction, so a failure part way stores nothing. Those that lock members or draw ids
 * run inside onLockRetry and may be executed more than once, each time with a fresh connection.
 * Refusals are thrown as errors with a message for the clerk. Points live in Vip.FSumJf_Un, and
 * the changes to them made here also write a row to VipJf_History.
 */
#include "vip/vipdata.h"

#include "common/billmonth.h"
#include "common/birthday.h"
#include "common/columnlimits.h"
#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "common/exactnumber.h"
#include "common/notices.h"
#include "vip/module.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace zq::vip {

// Two different texts for "everybody": zeroPoints compares with the first and memberListQuery with
// the second, character for character, so neither may stand in for the other.
const char *const kAllGroupsZero = "(全部)";
const char *const kAllMembers = "(全部会员)";

namespace {

QVariant money(const Currency &c) { return QVariant::fromValue(c); }
// An invalid date becomes a Null that still carries the date type, so the column is emptied rather
// than given a made-up date.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

// Throws when the right is missing, so callers put it before any other work.
void requireRight(const Actor &who, const QString &code) { CheckRightOf(who.connString, who.userId, code, true); }

// Runs a change again a few times when it meets a lock.
template <class F>
auto onLockRetry(F &&change)
{
    // The result needs a type that can be default constructed, which void is not; changes with
    // nothing to report therefore return 0. As the change may run again, it must open its own
    // connection and transaction and keep nothing from an earlier attempt.
    decltype(change()) result{};
    retryOnLock([&] { result = change(); });
    return result;
}

// One journal row of the manual kinds: no bill, in force, server time.
void writeJournal(db::Connection &cn, int vipId, const Currency &jf, const QString &memo, const QString &biller)
{
    // The points may be negative. FDeleted is 0, so journalQuery lists the row.
    cn.Execute(QStringLiteral("insert into VipJf_History (FBillInterID, FVipID, FDeleted, FDate, Fjf, FMemo, FBiller) "
                              "values (0, ?, 0, localtimestamp(0), ?, ?, ?)"),
               {vipId, money(jf), memo, biller});
}

// Gives 0 for an unknown or empty name. A member saved with 0 matches no group and shows an empty
// group name through the left joins.
int groupIdOf(db::Connection &cn, const QString &name)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FGroupID from VipGroup where FGroupName = ?"), {name});
    return rs->Eof() ? 0 : rs->Fields(QStringLiteral("FGroupID")).toInt();
}

// The member's own rows that go with it.
void deleteMemberRows(db::Connection &cn, const QString &where, const QVariantList &params)
{
    // The dependent rows go first because they are found through Vip; once the member row is gone
    // the subquery would match nothing. The same condition and parameters serve all four
    // statements, so the condition may use Vip columns only.
    for (const char *table : {"VipJf_History", "VipFamily", "VipSize"})
        cn.Execute(QStringLiteral("delete from %1 where FVipID in (select FVipID from Vip where %2)")
                       .arg(QLatin1String(table), where),
                   params);
    cn.Execute(QStringLiteral("delete from Vip where ") + where, params);
}

}  // namespace

namespace {

// What the member's columns cannot hold is refused naming the field, before
// anything is written.
void refuseBadMember(const MemberCard &card, const QList<SizeRow> &sizes, const QList<FamilyRow> &family)
{
    // Each entry gives the column, the value to be stored and the caption the clerk knows it by.
    common::refuseBadValues(
        QStringLiteral("Vip"),
        {{QStringLiteral("FVipNo"), card.vipNo, QStringLiteral("会员卡号")},
         {QStringLiteral("FOwner"), card.owner, QStringLiteral("持卡人")},
         {QStringLiteral("FSex"), card.sex, QStringLiteral("性别")},
         {QStringLiteral("FZkRate"), QVariant::fromValue(card.zkRate), QStringLiteral("享受折率")},
         {QStringLiteral("FPhone"), card.phone, QStringLiteral("联系电话")},
         {QStringLiteral("FMovePhone"), card.movePhone, QStringLiteral("联系手机")},
         {QStringLiteral("FAddress"), card.address, QStringLiteral("联系地址")},
         {QStringLiteral("FCompany"), card.company, QStringLiteral("工作单位")},
         {QStringLiteral("FPostCode"), card.postCode, QStringLiteral("邮政编码")},
         {QStringLiteral("FEmail"), card.email, QStringLiteral("E-Mail")},
         {QStringLiteral("FSumJf_Un"), QVariant::fromValue(card.initialPoints), QStringLiteral("可用积分")}});
    // Sizes are checked one by one so that the message can name the size group concerned.
    for (const SizeRow &s : sizes)
        common::refuseBadValues(QStringLiteral("VipSize"), {{QStringLiteral("FSize"), s.size}},
                                QStringLiteral("尺码“%1”的").arg(s.name));
    QList<QVariantList> rows;
    for (const FamilyRow &f : family)
        if (!f.name.isEmpty())   // a row without a name is not written
            rows << QVariantList{f.name, f.phone, f.movePhone, f.company, f.relation, f.email, f.memo1, f.memo2,
                                 f.memo3};
    // The column names must stay in the order in which the values were put into each row above.
    common::refuseBadRows(QStringLiteral("VipFamily"),
                          {QStringLiteral("FName"), QStringLiteral("FPhone"), QStringLiteral("FMovePhone"),
                           QStringLiteral("FCompany"), QStringLiteral("FRelation"), QStringLiteral("FEmail"),
                           QStringLiteral("FMemo1"), QStringLiteral("FMemo2"), QStringLiteral("FMemo3")},
                          rows);
}

}  // namespace

// Any mode other than NewCard and ReserveCard asks for the right to modify, B132.
QString cardRight(int mode)
{
    switch (mode) {
    case NewCard: return QStringLiteral("B131");
    case ReserveCard: return QStringLiteral("713");
    default: return QStringLiteral("B132");
    }
}

// Stores a member with its sizes and family and returns the id, new or kept. An id below 1 adds a
// member, any other replaces the stored one along with all its size and family rows, so the lists
// passed must be complete. Rights, the empty number, the points and the column limits are checked
// before a connection is opened.
int saveMember(const Actor &who, int mode, const MemberCard &card, const QList<SizeRow> &sizes,
               const QList<FamilyRow> &family)
{
    requireRight(who, cardRight(mode));
    // Whatever the mode, a card without a stored member adds one.
    if (card.vipId < 1 && cardRight(mode) != QLatin1String("B131")) requireRight(who, QStringLiteral("B131"));
    if (card.vipNo.isEmpty()) raise(QStringLiteral("请输入会员卡号！"));
    // Starting points count only for a new member saved in NewCard mode; an existing member's
    // points are left to adjustPoints and zeroPoints.
    const bool withPoints = mode == NewCard && card.vipId < 1 && !card.initialPoints.isZero();
    if (withPoints && card.initialPoints < Currency())
        raise(QStringLiteral("调整后可用积分不能小于0！"));

    refuseBadMember(card, sizes, family);

    const int saved = onLockRetry([&] {
        db::Connection cn(who.connString);
        db::Transaction t(cn);
        common::boundRowWaits(cn);
        // Copied inside the change on purpose: a repeated attempt must start from the caller's id.
        // If the id drawn by a failed attempt were kept, the next one would take the update branch
        // for a member that was never stored.
        int id = card.vipId;
        const int groupId = groupIdOf(cn, card.groupName);
        // Shared by insert and update, so both statements must name these sixteen columns in this
        // order. Each appends its own last parameters: points and id for the insert, the id for
        // the update.
        const QVariantList values{card.vipNo, card.owner, card.zkRate.toString(), card.sex, dateOrNull(card.useDate),
                                  dateOrNull(card.birthDate), groupId, card.phone, card.movePhone, card.address,
                                  card.company, card.postCode, card.email, card.allowQk ? 1 : 0, card.bogus ? 1 : 0,
                                  card.manualInput ? 1 : 0};
        try {
            if (id < 1) {
                // Drawn with the same number 62 as in generateCards, so single cards and blocks
                // take their ids from one counter.
                id = common::GetNewInterID(cn, 62);
                cn.Execute(QStringLiteral("insert into Vip (FVipNo, FOwner, FZkRate, FSex, FUseDate, FBirthDate, "
                                          "FVipGroupID, FPhone, FMovePhone, FAddress, FCompany, FPostCode, FEmail, "
                                          "FAllowQk, FBogus, FManualInput, FStatus, FEditTime, FSumJf_Un, FVipID) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                                          "localtimestamp(0), ?, ?)"),
                           values + QVariantList{money(mode == NewCard ? card.initialPoints : Currency()), id});
            } else {
                // Locks the member and proves it still exists. Without this the update would
                // quietly change no row for a member deleted meanwhile, and the size and family
                // rows would be added for nobody.
                auto held = cn.OpenRecordset(QStringLiteral("select FVipID from Vip where FVipID = ? for update"), {id});
                if (held->Eof()) raise(QStringLiteral("会员资料已被删除，保存失败！"));
                // The old rows are removed and the given ones inserted below, which also covers
                // entries the clerk took out.
                cn.Execute(QStringLiteral("delete from VipSize where FVipID = ?"), {id});
                cn.Execute(QStringLiteral("delete from VipFamily where FVipID = ?"), {id});
                // FSumJf_Un is not among the columns: a card opened before a sale must not write
                // back an old balance.
                cn.Execute(QStringLiteral("update Vip set FVipNo = ?, FOwner = ?, FZkRate = ?, FSex = ?, FUseDate = ?, "
                                          "FBirthDate = ?, FVipGroupID = ?, FPhone = ?, FMovePhone = ?, FAddress = ?, "
                                          "FCompany = ?, FPostCode = ?, FEmail = ?, FAllowQk = ?, FBogus = ?, "
                                          "FManualInput = ?, FStatus = 0, FEditTime = localtimestamp(0) "
                                          "where FVipID = ?"),
                           values + QVariantList{id});
            }
        } catch (const Error &e) {
            // Only a duplicate is reworded for the clerk; any other error goes on unchanged, which
            // lets onLockRetry see a lock error.
            if (e.kind() == DbErrorKind::UniqueViolation) raise(QStringLiteral("会员卡号重复！"));
            throw;
        }
        for (const SizeRow &s : sizes) {
            // A row without a size group has nothing to belong to and is skipped; an empty size in
            // a real group is still written.
            if (s.sizeGroupId <= 0) continue;
            cn.Execute(QStringLiteral("insert into VipSize (FVipID, FSizeGroupID, FSize) values (?, ?, ?)"),
                       {id, s.sizeGroupId, s.size});
        }
        for (const FamilyRow &f : family) {
            if (f.name.isEmpty()) continue;
            cn.Execute(QStringLiteral("insert into VipFamily (FVipID, FEntryID, FName, FPhone, FMovePhone, FBirthDate, "
                                      "FCompany, FRelation, FEmail, FMemo1, FMemo2, FMemo3) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, f.entryId, f.name, f.phone, f.movePhone, dateOrNull(f.birthDate), f.company, f.relation,
                        f.email, f.memo1, f.memo2, f.memo3});
        }
        // Journals the starting points in the same transaction as the balance, so neither is
        // stored without the other.
        if (withPoints) writeJournal(cn, id, card.initialPoints, QStringLiteral("初始化积分"), who.userName);
        t.markSave();
        t.commit();
        return id;
    });
    // Sent after the retries are over, hence once per save and only when the commit went through;
    // whoever reads the members again then finds the new row.
    emit common::notices().membersChanged();
    return saved;
}

// Empty when there is no such member. The left join still returns a member whose group is missing,
// with an empty group name.
std::optional<MemberRecord> readMember(const QString &connString, int vipId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select t1.*, t2.FGroupName as FVipGroup from Vip t1 left join VipGroup t2 "
                           "on t1.FVipGroupID = t2.FGroupID where t1.FVipID = ?"),
            connString, {vipId});
    if (rs.Eof()) return std::nullopt;
    MemberRecord r;
    MemberCard &c = r.card;
    c.vipId = vipId;
    c.vipNo = rs["FVipNo"].toString();
    c.owner = rs["FOwner"].toString();
    c.sex = rs["FSex"].toString();
    r.zkRateNull = rs["FZkRate"].isNull();
    // A Null rate leaves the card's default and is reported by zkRateNull; a stored text that is
    // no number is read as 100.
    if (!r.zkRateNull) c.zkRate = common::parseExactNumber(rs["FZkRate"].toString()).value_or(Currency(100));
    c.groupName = rs["FVipGroup"].toString();
    c.useDate = rs["FUseDate"].toDate();
    c.birthDate = rs["FBirthDate"].toDate();
    c.phone = rs["FPhone"].toString();
    c.movePhone = rs["FMovePhone"].toString();
    c.address = rs["FAddress"].toString();
    c.company = rs["FCompany"].toString();
    c.postCode = rs["FPostCode"].toString();
    c.email = rs["FEmail"].toString();
    c.allowQk = rs["FAllowQk"].toInt() != 0;
    c.bogus = rs["FBogus"].toInt() != 0;
    c.manualInput = rs["FManualInput"].toInt() != 0;
    // Kept apart from the amount so that the caller can tell a balance never set from one of 0.
    r.sumJfUnNull = rs["FSumJf_Un"].isNull();
    r.sumJfUn = rs["FSumJf_Un"].toCurrency();
    return r;
}

// The inner join leaves out sizes whose size group no longer exists.
QList<SizeRow> readMemberSizes(const QString &connString, int vipId)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select s.FSizeGroupID, g.FSizeGroupName, s.FSize from VipSize s "
                           "join VipSizeGroup g on g.FSizeGroupID = s.FSizeGroupID where s.FVipID = ?"),
            connString, {vipId});
    QList<SizeRow> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.append({rs["FSizeGroupID"].toInt(), rs["FSizeGroupName"].toString(), rs["FSize"].toString()});
    return out;
}

QList<FamilyRow> readMemberFamily(const QString &connString, int vipId)
{
    db::Recordset rs;
    // The entry number written by saveMember restores the order in which the family was entered.
    rs.Open(QStringLiteral("select * from VipFamily where FVipID = ? order by FEntryID"), connString, {vipId});
    QList<FamilyRow> out;
    for (; !rs.Eof(); rs.MoveNext()) {
        FamilyRow f;
        f.entryId = rs["FEntryID"].toInt();
        f.name = rs["FName"].toString();
        f.phone = rs["FPhone"].toString();
        f.movePhone = rs["FMovePhone"].toString();
        f.birthDate = rs["FBirthDate"].toDate();
        f.company = rs["FCompany"].toString();
        f.relation = rs["FRelation"].toString();
        f.email = rs["FEmail"].toString();
        f.memo1 = rs["FMemo1"].toString();
        f.memo2 = rs["FMemo2"].toString();
        f.memo3 = rs["FMemo3"].toString();
        out.append(f);
    }
    return out;
}

// Returns 0 for an unknown number, which saveMember in turn takes as "no stored member".
int findMemberId(const QString &connString, const QString &vipNo)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FVipID from Vip where FVipNo = ?"), connString, {vipNo});
    return rs.Eof() ? 0 : rs["FVipID"].toInt();
}

// Removes the member with its journal, family and sizes. A member already gone is no error: the
// deletes match nothing and the notice is sent all the same.
void deleteMember(const Actor &who, int vipId)
{
    requireRight(who, QStringLiteral("B133"));
    onLockRetry([&] {
        db::Connection cn(who.connString);
        db::Transaction t(cn);
        common::boundRowWaits(cn);
        deleteMemberRows(cn, QStringLiteral("FVipID = ?"), {vipId});
        t.markSave();
        t.commit();
        return 0;
    });
    emit common::notices().membersChanged();
}

QStringList groupNames(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FGroupName from VipGroup order by FGroupName"), connString);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs["FGroupName"].toString();
    return out;
}

// An unknown group and a group without a rate give the same empty result; a rate of 0 is returned
// as 0.
std::optional<Currency> groupRate(const QString &connString, const QString &groupName)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FZkRate from VipGroup where FGroupName = ?"), connString, {groupName});
    if (rs.Eof() || rs["FZkRate"].isNull()) return std::nullopt;
    return rs["FZkRate"].toCurrency();
}

void addGroup(const Actor &who, const QString &name, const Currency &rate)
{
    requireRight(who, QStringLiteral("B131"));
    db::Connection cn(who.connString);
    // The transaction is declared inside the try, so it has ended by the time the handler rewords
    // a duplicate name.
    try {
        db::Transaction t(cn);
        cn.OpenRecordset(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values (?, ?) returning FGroupID"),
                         {name, money(rate)});
        t.markSave();
        t.commit();
    } catch (const Error &e) {
        if (e.kind() == DbErrorKind::UniqueViolation) raise(QStringLiteral("组名称重复！"));
        throw;
    }
}

// Finds the group by its old name and leaves its id alone. Members refer to the id, so they stay
// in the group after a rename; the rate on their own cards is not touched.
void modifyGroup(const Actor &who, const QString &oldName, const QString &newName, const Currency &rate)
{
    requireRight(who, QStringLiteral("B131"));
    db::Connection cn(who.connString);
    qint64 changed = 0;
    try {
        db::Transaction t(cn);
        changed = cn.Execute(QStringLiteral("update VipGroup set FGroupName = ?, FZkRate = ? where FGroupName = ?"),
                             {newName, money(rate), oldName});
        t.markSave();
        t.commit();
    } catch (const Error &e) {
        if (e.kind() == DbErrorKind::UniqueViolation) raise(QStringLiteral("组名称重复！"));
        throw;
    }
    // No match means the group was renamed or deleted since the clerk picked it.
    if (changed == 0) raise(QStringLiteral("会员组“%1”不存在，修改失败！").arg(oldName));
}

// The preset group 预备会员 is refused before the database is asked. Returns the number of groups
// removed, so a name that does not exist gives 0 and no error.
int deleteGroup(const Actor &who, const QString &name)
{
    requireRight(who, QStringLiteral("B131"));
    if (name == QStringLiteral("预备会员")) raise(QStringLiteral("系统预设置类别，不能删除!"));
    db::Connection cn(who.connString);
    db::Transaction t(cn);
    const int removed = int(cn.Execute(QStringLiteral("delete from VipGroup where FGroupName = ?"), {name}));
    t.markSave();
    t.commit();
    return removed;
}

// Rows for an empty size table: the size text is blank in each, ready to be filled in and passed
// to saveMember.
QList<SizeRow> sizeGroups(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FSizeGroupID, FSizeGroupName from VipSizeGroup order by FSizeGroupName"), connString);
    QList<SizeRow> out;
    for (; !rs.Eof(); rs.MoveNext()) out.append({rs["FSizeGroupID"].toInt(), rs["FSizeGroupName"].toString(), {}});
    return out;
}

int addSizeGroup(const QString &connString, const QString &name)
{
    db::Connection cn(connString);
    try {
        db::Transaction t(cn);
        // The id comes back from the insert itself, so no second query could pick up another
        // user's group.
        auto rs = cn.OpenRecordset(
            QStringLiteral("insert into VipSizeGroup (FSizeGroupName) values (?) returning FSizeGroupID"), {name});
        const int id = rs->Fields(QStringLiteral("FSizeGroupID")).toInt();
        t.markSave();
        t.commit();
        return id;
    } catch (const Error &e) {
        if (e.kind() == DbErrorKind::UniqueViolation) raise(QStringLiteral("输入的名称重复，增加失败！"));
        throw;
    }
}

void renameSizeGroup(const QString &connString, int sizeGroupId, const QString &name)
{
    db::Connection cn(connString);
    qint64 changed = 0;
    try {
        db::Transaction t(cn);
        // Counts rows matched, not values altered: saving the same name again gives 1, and 0 means
        // the group is gone.
        changed = cn.Execute(QStringLiteral("update VipSizeGroup set FSizeGroupName = ? where FSizeGroupID = ?"),
                             {name, sizeGroupId});
        t.markSave();
        t.commit();
    } catch (const Error &e) {
        if (e.kind() == DbErrorKind::UniqueViolation) raise(QStringLiteral("输入的名称重复，修改失败！"));
        throw;
    }
    if (changed == 0) raise(QStringLiteral("尺码档案组已被删除，修改失败！"));
}

// The members' sizes in this group are deleted with it, in one transaction, so no size is left
// pointing at a missing group.
void deleteSizeGroup(const QString &connString, int sizeGroupId)
{
    db::Connection cn(connString);
    db::Transaction t(cn);
    cn.Execute(QStringLiteral("delete from VipSize where FSizeGroupID = ?"), {sizeGroupId});
    cn.Execute(QStringLiteral("delete from VipSizeGroup where FSizeGroupID = ?"), {sizeGroupId});
    t.markSave();
    t.commit();
}

// Makes a run of consecutive cards without a holder and returns the id of the first. All cards go
// in with one statement, so a single number already in use undoes the whole run. Such cards are
// the ones changeCardNo may later replace, because their FOwner is empty.
int generateCards(const Actor &who, const QString &startText, const QString &countText, const QString &rateText,
                  const QString &groupName)
{
    requireRight(who, QStringLiteral("B131"));
    if (startText.isEmpty()) raise(QStringLiteral("请输入卡号！"));
    // Typed texts are read as exact numbers, so a start number with letters is refused here by the
    // name of its box.
    const Currency start = requireNumber(startText, QStringLiteral("起始卡号"));
    const Currency count = requireNumber(countText, QStringLiteral("生成数量"));
    if (count < Currency(1)) raise(QStringLiteral("请输入数量！"));
    const Currency rate = requireNumber(rateText, QStringLiteral("默认折率"));
    if (rate.isZero()) raise(QStringLiteral("请输入折率！"));
    // Card numbers and the count are whole numbers; the last number and the
    // block of ids stay within 32 bits.
    if (start < Currency() || start.roundHalfEven(0) != start) raise(QStringLiteral("“起始卡号”非法的数字格式！"));
    if (count.roundHalfEven(0) != count) raise(QStringLiteral("“生成数量”非法的数字格式！"));
    const qint64 first = start.toInt64Truncated();
    const qint64 n = count.toInt64Truncated();
    // With start 2147483647 a count of 1 still passes, while 2 would end at 2147483648 and is
    // refused.
    if (first + n - 1 > std::numeric_limits<int>::max() || n > std::numeric_limits<int>::max())
        raise(QStringLiteral("“生成数量”超出范围！"));
    // The length typed, leading zeros included, sets the width of the numbers: the value alone no
    // longer knows them.
    const int width = int(startText.size());

    return onLockRetry([&] {
        db::Connection cn(who.connString);
        db::Transaction t(cn);
        common::boundRowWaits(cn);
        const int groupId = groupName.isEmpty() ? 0 : groupIdOf(cn, groupName);
        // Reserves the whole block and gets its last id. If that is 500 for 3 cards, firstId is
        // 498 and k from 0 to 2 gives 498 to 500.
        const int lastId = common::GetNewInterID(cn, 62, int(n));
        const int firstId = lastId - int(n) + 1;
        try {
            // Start "0098" with 3 cards gives 0098, 0099 and 0100. Start "98" gives 98, 99 and
            // 100: a number longer than the width is taken as it is, since lpad would cut it to
            // two characters.
            cn.Execute(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FZkRate, FVipGroupID, FEditTime) "
                                      "select ? + k, case when length(d) >= ? then d else lpad(d, ?, '0') end, '', ?, ?, "
                                      "localtimestamp(0) from (select k, (?::bigint + k)::text as d "
                                      "from generate_series(0, ? - 1) k) s order by k"),
                       {firstId, width, width, rate.toString(), groupId, first, int(n)});
        } catch (const Error &e) {
            if (e.kind() == DbErrorKind::UniqueViolation) raise(QStringLiteral("卡号重复，操作失败！"));
            throw;
        }
        t.markSave();
        t.commit();
        return firstId;
    });
}

// Gives the member a new number while keeping the id, so points, sizes and family stay attached.
// The new number may be unused or belong to a card without a holder, which is then deleted.
void changeCardNo(const Actor &who, int vipId, const QString &newVipNo)
{
    requireRight(who, QStringLiteral("712"));
    if (vipId <= 0) raise(QStringLiteral("请输入旧卡号！"));
    if (newVipNo.isEmpty()) raise(QStringLiteral("请输入新卡号！"));
    onLockRetry([&] {
        db::Connection cn(who.connString);
        db::Transaction t(cn);
        common::boundRowWaits(cn);
        // Locked until the commit, so the member cannot be deleted between this test and the
        // update.
        auto member = cn.OpenRecordset(QStringLiteral("select FVipID from Vip where FVipID = ? for update"), {vipId});
        if (member->Eof()) raise(QStringLiteral("会员卡不存在!"));
        // The rows holding the number, locked: a holder given meanwhile counts.
        auto taken = cn.OpenRecordset(QStringLiteral("select count(*) filter (where coalesce(FOwner, '') <> '') as n "
                                                     "from (select FOwner from Vip where FVipNo = ? for update) v"),
                                      {newVipNo});
        if (taken->Fields(QStringLiteral("n")).toInt() > 0) raise(QStringLiteral("新卡已经存在持卡人，操作失败！"));
        // Must come before the update, or two cards would carry the same number. The id test
        // spares the member itself when it has no holder and is given the number it already has.
        deleteMemberRows(cn, QStringLiteral("FVipNo = ? and FVipID <> ? and coalesce(FOwner, '') = ''"),
                         {newVipNo, vipId});
        cn.Execute(QStringLiteral("update Vip set FVipNo = ?, FEditTime = localtimestamp(0) where FVipID = ?"),
                   {newVipNo, vipId});
        t.markSave();
        t.commit();
        return 0;
    });
}

// Looks up a card for the points window's use; a Null balance reads as 0 and an unknown number
// gives an empty result.
std::optional<PointsHolder> findByCardNo(const QString &connString, const QString &vipNo)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FVipID, FOwner, FPhone, FMovePhone, coalesce(FSumJf_Un, 0) as FSumJf_Un "
                           "from Vip where FVipNo = ?"),
            connString, {vipNo});
    if (rs.Eof()) return std::nullopt;
    return PointsHolder{rs["FVipID"].toInt(), rs["FOwner"].toString(), rs["FPhone"].toString(),
                        rs["FMovePhone"].toString(), rs["FSumJf_Un"].toCurrency()};
}

// Adds delta, which may be negative, to the usable points and returns the new balance. From 100 a
// delta of -30 gives 70 and a journal row of -30; from 20 it is refused, as the balance would be
// -10.
Currency adjustPoints(const Actor &who, const QString &vipNo, const Currency &delta)
{
    requireRight(who, QStringLiteral("709"));
    if (vipNo.isEmpty()) raise(QStringLiteral("请输入要调整的会员！"));
    if (delta.isZero()) raise(QStringLiteral("请输入调整数值！"));
    return onLockRetry([&] {
        db::Connection cn(who.connString);
        db::Transaction t(cn);
        common::boundRowWaits(cn);
        // The balance is worked out here and written back as a finished figure, so the row must be
        // locked from this read on; otherwise a sale in between would be overwritten.
        auto member = cn.OpenRecordset(
            QStringLiteral("select FVipID, coalesce(FSumJf_Un, 0) as FSumJf_Un from Vip where FVipNo = ? for update"),
            {vipNo});
        if (member->Eof()) raise(QStringLiteral("会员卡不存在!"));
        const int id = member->Fields(QStringLiteral("FVipID")).toInt();
        const Currency balance = member->Fields(QStringLiteral("FSumJf_Un")).toCurrency() + delta;
        if (balance < Currency()) raise(QStringLiteral("调整后可用积分不能小于0！"));
        // The balance and its journal line go with the commit, so the member
        // is held no longer than one round trip; the save is marked by it,
        // so an answer lost at the commit is looked up: saved, or not and
        // safe to press again, never twice.
        t.commitWith(QStringLiteral("with changed as (update Vip set FSumJf_Un = ?, FEditTime = localtimestamp(0) "
                                    "where FVipID = ? returning FVipID) "
                                    "insert into VipJf_History (FBillInterID, FVipID, FDeleted, FDate, Fjf, FMemo, FBiller) "
                                    "select 0, FVipID, 0, localtimestamp(0), ?, ?, ? from changed"),
                     {money(balance), id, money(delta), QStringLiteral("积分调整"), who.userName});
        return balance;
    });
}

// Sets the chosen totals to 0 for one group or for everybody and returns the number of members
// concerned. Only the usable points are journalled; clearing FSumJf or FSumBuyAmount leaves no
// journal row.
int zeroPoints(const Actor &who, const QString &groupChoice, const ZeroItems &items)
{
    requireRight(who, QStringLiteral("710"));
    if (!items.sumJf && !items.sumJfUn && !items.sumBuyAmount) raise(QStringLiteral("请选择要清零的项目！"));
    return onLockRetry([&] {
        db::Connection cn(who.connString);
        db::Transaction t(cn);
        common::boundRowWaits(cn);
        // The members concerned, locked before any balance is read, so a
        // sale saving meanwhile comes wholly before or after.
        const bool all = groupChoice == QString::fromUtf8(kAllGroupsZero);
        // The locks are taken in id order, so two such runs wait for each other instead of each
        // holding rows the other needs.
        auto locked = all ? cn.OpenRecordset(QStringLiteral("select FVipID from Vip order by FVipID for update"))
                          : cn.OpenRecordset(QStringLiteral("select FVipID from Vip where FVipGroupID = "
                                                            "(select FGroupID from VipGroup where FGroupName = ?) "
                                                            "order by FVipID for update"),
                                             {groupChoice});
        QStringList ids;
        for (; !locked->Eof(); locked->MoveNext()) ids << QString::number(locked->Fields(QStringLiteral("FVipID")).toInt());
        if (ids.isEmpty()) raise(QStringLiteral("没有符合条件的会员！"));
        // Ids 3, 5 and 8 become {3,5,8}. Both statements below use this fixed list, so a member
        // who joins the group meanwhile is neither journalled nor cleared.
        const QString idArray = QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
        const QString concerned = QStringLiteral(" where FVipID = any(?::integer[])");
        // Runs before the update because it takes the amounts from the balances about to be
        // cleared: 120 points give a row of -120. A member with none gets a row of 0.
        if (items.sumJfUn)
            cn.Execute(QStringLiteral("insert into VipJf_History (FBillInterID, FVipID, FDeleted, FDate, Fjf, FMemo, FBiller) "
                                      "select 0, FVipID, 0, localtimestamp(0), -coalesce(FSumJf_Un, 0), ?, ? from Vip")
                           + concerned,
                       {QStringLiteral("积分抹零"), who.userName, idArray});
        // Never empty here, since a call with nothing chosen was refused at the start.
        QStringList sets;
        if (items.sumJf) sets << QStringLiteral("FSumJf = 0");
        if (items.sumJfUn) sets << QStringLiteral("FSumJf_Un = 0");
        if (items.sumBuyAmount) sets << QStringLiteral("FSumBuyAmount = 0");
        cn.Execute(QStringLiteral("update Vip set %1, FEditTime = localtimestamp(0)").arg(sets.join(QStringLiteral(", ")))
                       + concerned,
                   {idArray});
        t.markSave();
        t.commit();
        return int(ids.size());
    });
}

// A search takes the place of the group choice; the two are not combined. The aliases t1 and t2
// are relied on by searchExpressions, so keep them.
ListQuery memberListQuery(const QString &groupText, const db::Condition &search)
{
    ListQuery q;
    q.sql = QStringLiteral("select t1.*, t2.FGroupName as FVipGroup from Vip t1 left join VipGroup t2 "
                           "on t1.FVipGroupID = t2.FGroupID ");
    if (!search.isEmpty()) {
        q.sql += QStringLiteral("where (") + search.sql + QStringLiteral(") ");
        q.params = search.values;
    } else if (groupText != QString::fromUtf8(kAllMembers)) {
        // Because a missing group counts as an empty name, an empty text lists the members without
        // a group.
        q.sql += QStringLiteral("where coalesce(t2.FGroupName, '') = ? ");
        q.params = {groupText.trimmed()};
    }
    q.sql += QStringLiteral("order by t1.FVipNo");
    return q;
}

// Lists members by birthday and marks with FRemark those who had the offer. With offerDays 7 a
// bill counts from seven days ago up to today, both included; with 0 only today's bills count.
ListQuery birthdayQuery(int month, int day, int offerDays)
{
    ListQuery q;
    // The offer counts counter sales in force of the last days, server date.
    const db::Condition on = common::birthdayOn(QStringLiteral("v.FBirthDate"), month, day);
    q.sql = QStringLiteral(
        "select v.*, case when exists (select 1 from ICStockBill b where b.FVipID = v.FVipID "
        "and b.FRemark = ? and coalesce(b.FDeleted, 0) = 0 "
        "and b.FDate between current_date - ?::integer and current_date) then ? else '' end as FRemark "
        "from Vip v where %1 order by v.FVipNo").arg(on.sql);
    const QString offer = QStringLiteral("会员生日优惠");
    // Follows the question marks in the text: the remark looked for, the days, the remark
    // returned, then the values of the birthday condition that stands last.
    q.params = QVariantList{offer, offerDays, offer} + on.values;
    return q;
}

// A missing or Null setting gives 0, which narrows birthdayQuery to the current day.
int birthdayOfferDays(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where FKey = 'BirthDay_ActionDays'"), connString);
    if (rs.Eof() || rs["FValue"].isNull()) return 0;
    // Rounds to the nearest whole day, with halves going to the even number by default: "7.6"
    // gives 8 and "2.5" gives 2.
    return int(std::nearbyint(leadingNumber(rs["FValue"].toString())));
}

// One member's purchases, newest first, from two kinds of bill that are not deleted. Kind 99 gives
// a row per colour and size; kind 27 gives a row per line with the quantity not yet covered by
// FSaleQty, and no colour or size.
ListQuery purchaseHistoryQuery(int vipId)
{
    ListQuery q;
    // The halves are joined by position, with the names taken from the first, so a column added to
    // one needs its partner in the other. A kind 27 line of 5 with FSaleQty 2 shows 3 and three
    // times the price; with FSaleQty 5 it drops out. "union all" keeps two equal lines as two
    // rows.
    q.sql = QStringLiteral(
        "select * from ("
        "select h.FDate, e.FRetailPrice, e.FPrice, d.FQty, d.FQty * e.FPrice as FAmount, d.FColor, s.FName as FSize, "
        "i.FProductNo, i.FName, e.FZkRate, e.FMemo "
        "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
        "join ICStockBillEntry_1 d on d.FInterID = e.FInterID and d.FRowKey = e.FRowKey "
        "left join t_Size s on s.FItemID = d.FSizeID left join t_ICItem i on i.FItemID = e.FItemID "
        "where h.FVipID = ? and h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 "
        "union all "
        "select h.FDate, e.FRetailPrice, e.FPrice, e.FQty - coalesce(e.FSaleQty, 0), "
        "(e.FQty - coalesce(e.FSaleQty, 0)) * e.FPrice, '', '', i.FProductNo, i.FName, e.FZkRate, e.FMemo "
        "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
        "left join t_ICItem i on i.FItemID = e.FItemID "
        "where h.FVipID = ? and h.FTranType = 27 and coalesce(h.FDeleted, 0) = 0 "
        "and e.FQty - coalesce(e.FSaleQty, 0) > 0) x order by FDate desc");
    // The same member twice, once for each half.
    q.params = {vipId, vipId};
    return q;
}

// Times are stored in whole seconds, so FID settles the order of rows written within the same
// second.
ListQuery journalQuery(int vipId)
{
    return {QStringLiteral("select FDate, Fjf as FJf, FMemo, FBiller from VipJf_History "
                           "where FVipID = ? and coalesce(FDeleted, 0) = 0 order by FDate, FID"),
            {vipId}};
}

// Paired by position with searchExpressions, fourteen entries in each; add, remove or move an
// entry in both or a caption will search another column.
QStringList searchCaptions()
{
    return {QStringLiteral("卡号"),     QStringLiteral("持卡人"),   QStringLiteral("电话"),
            QStringLiteral("手机"),     QStringLiteral("地址"),     QStringLiteral("邮编"),
            QStringLiteral("发卡部门051)"), QStringLiteral("出生年份("), QStringLiteral("出生月份("),
            QStringLiteral("出生日("),  QStringLiteral("办卡日期"), QStringLiteral("累计消费金额("),
            QStringLiteral("可用积分("), QStringLiteral("累计积分(")};
}

// Written for memberListQuery, where t1 is the Vip table. Year, month and day are taken out of the
// birth date separately, so a birthday can be searched without its year.
QStringList searchExpressions()
{
    return {QStringLiteral("t1.FVipNo"),       QStringLiteral("t1.FOwner"),    QStringLiteral("t1.FPhone"),
            QStringLiteral("t1.FMovePhone"),   QStringLiteral("t1.FAddress"),  QStringLiteral("t1.FPostCode"),
            QStringLiteral("t1.FDeptName"),    QStringLiteral("extract(year from t1.FBirthDate)"),
            QStringLiteral("extract(month from t1.FBirthDate)"), QStringLiteral("extract(day from t1.FBirthDate)"),
            QStringLiteral("t1.FUseDate"),     QStringLiteral("t1.FSumBuyAmount"), QStringLiteral("t1.FSumJf_Un"),
            QStringLiteral("t1.FSumJf")};
}

}  // namespace zq::vip
