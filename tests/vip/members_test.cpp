// Members as the card and the batch write them: ids from the counter, card
// numbers unique in every mode, family and sizes with the member.

#include "common/context.h"
#include "db/connection.h"
#include "vip_fixture.h"

#include <QThread>
#include <thread>

namespace viptest {

namespace {

using namespace zq::vip;

// Leaves vipId at its default, so a test of a change mode must set it after the call. Owner and
// both dates are filled in, so a refusal in these tests comes from the one value the test spoils.
MemberCard card(const QString &no, const QString &owner = QStringLiteral("张三"))
{
    MemberCard c;
    c.vipNo = no;
    c.owner = owner;
    c.useDate = QDate(2026, 1, 2);
    c.birthDate = QDate(1990, 5, 6);
    return c;
}

class Members : public VipTest {};

TEST_F(Members, NewIdsComeFromTheCounterAboveTheHighestMemberAndAreNeverReissued)
{
    const int first = saveMember(boss(), NewCard, card(QStringLiteral("A1")), {}, {});
    EXPECT_EQ(first, 1);
    // Inserted by hand, so the counter knows nothing of id 40 and the next draw has to look at the
    // table as well.
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (40, 'COPIED', '李四')"));
    const int second = saveMember(boss(), NewCard, card(QStringLiteral("A2")), {}, {});
    EXPECT_EQ(second, 41) << "a member copied in with its id raises the floor";
    deleteMember(boss(), second);
    // With 41 deleted the highest member is 40 again. An id taken from the table alone would be 41
    // a second time; 42 shows that the counter remembers what it gave out.
    EXPECT_EQ(saveMember(boss(), NewCard, card(QStringLiteral("A3")), {}, {}), 42) << "a deleted top id is not given again";
}

// What the member's columns cannot hold is refused naming the field by the
// card's own label (持卡人, not the column's 姓名), and nothing is written,
// never the server's "value too long".
TEST_F(Members, ValuesTheColumnsCannotHoldAreRefusedNamingTheField)
{
    // Valid as it stands. The family case copies it and spoils only the remark, and the last line
    // saves it unchanged to show that the row itself was not the cause.
    FamilyRow relative;
    relative.entryId = 1;
    relative.name = QStringLiteral("李四");
    const struct {
        const char *what;
        MemberCard card;
        QList<FamilyRow> family;
        // Searched for within the message, so a case may give only its beginning. The name case
        // spells out the limit and the actual length: 101 characters against 100.
        const char *named;
    } cases[] = {
        {"name", card(QStringLiteral("C1"), QString(101, QChar(0x5F20))), {}, "“持卡人”太长：最多100个字，现在是101个字"},
        {"card number", card(QString(51, QLatin1Char('9'))), {}, "“会员卡号”太长"},
        {"family remark", card(QStringLiteral("C2")),
         {[&] { FamilyRow f = relative; f.memo1 = QString(256, QLatin1Char('m')); return f; }()}, "第1行“备注1”太长"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_NE(zqtest::errorNumberOf([&] { saveMember(boss(), NewCard, c.card, {}, c.family); }, &why), 0) << c.what;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.named))) << c.what << ": " << why.toStdString();
    }
    // The card of the family case is valid in itself, so a count of 0 also shows that a bad family
    // row keeps its member from being written.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 0);
    EXPECT_GT(saveMember(boss(), NewCard, card(QStringLiteral("C3")), {}, {relative}), 0);
}

TEST_F(Members, ABatchOnAnEmptyTableTakesOneToFiveAndTheNextContinues)
{
    // The return value is the first id of the batch: 1 here and 7 for the second batch, after ids
    // 1 to 5 went to this one and 6 to the single card.
    EXPECT_EQ(generateCards(boss(), QStringLiteral("0001"), QStringLiteral("5"), QStringLiteral("100"), {}), 1);
    EXPECT_EQ(zqtest::column(zqtest::testConnection(cn), QStringLiteral("select FVipID || ':' || FVipNo from Vip order by FVipID")),
              QStringList({"1:0001", "2:0002", "3:0003", "4:0004", "5:0005"}));
    EXPECT_EQ(saveMember(boss(), NewCard, card(QStringLiteral("B1")), {}, {}), 6);
    // Numbers keep the width of the start number, as 0001 to 0005 did, but grow when they must:
    // 998 and a count of 3 end at 1000.
    EXPECT_EQ(generateCards(boss(), QStringLiteral("998"), QStringLiteral("3"), QStringLiteral("90"), {}), 7);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FVipNo, ',' order by FVipID) from Vip where FVipID >= 7")).toString(),
              QStringLiteral("998,999,1000"));
    // Batch cards have an empty owner, not null. 5 and 3 make 8; the single card B1 has an owner
    // and is left out.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip where FOwner = '' and FEditTime is not null")).toInt(), 8);
}

TEST_F(Members, TwoConnectionsDrawingAtOnceGetDistinctIds)
{
    // The first holds the counter row in an open transaction; the second
    // waits for it and then draws above it.
    zq::db::Connection a(cn);
    a.BeginTrans();
    // Drawn on the caller's own connection, so the counter row stays locked until that transaction
    // commits. The table is empty, so only the counter can push the other id above this one.
    const int held = zq::common::GetNewInterID(a, 62);
    int other = 0;
    std::thread t([&] { other = saveMember(boss(), NewCard, card(QStringLiteral("T1")), {}, {}); });
    // Gives the thread time to reach the locked row before the commit releases it.
    QThread::msleep(100);
    a.CommitTrans();
    // The thread writes other by reference, so it may be read only after the join.
    t.join();
    EXPECT_NE(held, other);
    EXPECT_EQ(other, held + 1);
}

TEST_F(Members, ACardNumberTakenByAnotherMemberIsRefusedInEveryMode)
{
    const int owner = saveMember(boss(), NewCard, card(QStringLiteral("007")), {}, {});
    const int other = saveMember(boss(), NewCard, card(QStringLiteral("008")), {}, {});
    for (int mode : {NewCard, ReserveCard, ChangeListed, ChangeByNumber}) {
        MemberCard c = card(QStringLiteral("007"));
        // The two new-card modes carry no id. The two change modes act as member 008 trying to
        // take over 007.
        c.vipId = mode == ChangeListed || mode == ChangeByNumber ? other : 0;
        QString why;
        EXPECT_NE(zqtest::errorNumberOf([&] { saveMember(boss(), mode, c, {}, {}); }, &why), 0) << mode;
        EXPECT_EQ(why, QStringLiteral("会员卡号重复！")) << mode;
    }
    // Neither refused change may have touched the number that member 008 already had.
    EXPECT_EQ(scalar(QStringLiteral("select FVipNo from Vip where FVipID = ?"), {other}).toString(), QStringLiteral("008"));
    // Its own unchanged number passes; as typed, blanks count.
    MemberCard same = card(QStringLiteral("007"));
    // The duplicate check has to leave out the member being saved, or no card could be saved again
    // under its own number.
    same.vipId = owner;
    EXPECT_EQ(saveMember(boss(), ChangeListed, same, {}, {}), owner);
    EXPECT_NO_THROW(saveMember(boss(), NewCard, card(QStringLiteral("007 ")), {}, {}));
}

TEST_F(Members, ABatchMeetingATakenNumberLeavesNone)
{
    // Sits in the middle of the range 0001 to 0005, so 0001 and 0002 are free and the clash comes
    // only at the third number. The final count of 1 shows that those two were not kept.
    saveMember(boss(), NewCard, card(QStringLiteral("0003")), {}, {});
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { generateCards(boss(), QStringLiteral("0001"), QStringLiteral("5"), QStringLiteral("100"), {}); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("卡号重复，操作失败！"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 1);
}

TEST_F(Members, BatchInputIsReadExactly)
{
    // Two kinds of refusal: text that is not wholly a number names its field, while a number out
    // of range, such as 0 or -2, asks for a proper value. "12abc" must not pass as 12, and "9O"
    // ends in the letter O, not a zero.
    const struct {
        const char *start, *count, *rate, *message;
    } cases[] = {
        {"A100", "3", "100", "“起始卡号”非法的数字格式！"},
        {"100", "12abc", "100", "“生成数量”非法的数字格式！"},
        {"100", "0", "100", "请输入数量！"},
        {"100", "-2", "100", "请输入数量！"},
        {"100", "2", "9O", "“默认折率”非法的数字格式！"},
        {"100", "2", "0", "请输入折率！"},
        {"100", "1.5", "100", "“生成数量”非法的数字格式！"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_NE(zqtest::errorNumberOf([&] { generateCards(boss(), QString::fromUtf8(c.start), QString::fromUtf8(c.count), QString::fromUtf8(c.rate), {}); }, &why), 0);
        EXPECT_EQ(why, QString::fromUtf8(c.message)) << c.start << " " << c.count << " " << c.rate;
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 0);
}

TEST_F(Members, TheCardWritesFamilySizesAndGroupAndADeleteTakesThemAll)
{
    exec(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('金卡', 85)"));
    const int shirt = addSizeGroup(cn, QStringLiteral("衬衫"));
    const int shoe = addSizeGroup(cn, QStringLiteral("鞋"));
    MemberCard c = card(QStringLiteral("C1"));
    c.groupName = QStringLiteral("金卡");
    // Raw values count ten-thousandths, so 875000 is 87.5 and 125000 is 12.5. The rate differs
    // from the group's 85 on purpose, to show that the card's own rate is stored.
    c.zkRate = zq::Currency::fromRaw(875000);
    c.initialPoints = zq::Currency::fromRaw(125000);
    FamilyRow wife;
    wife.entryId = 1;
    wife.name = QStringLiteral("王五");
    // Has a phone but no name, so it is not stored. The others keep their entry ids 1 and 3; the
    // gap is not closed up.
    FamilyRow nameless;
    nameless.entryId = 2;
    nameless.phone = QStringLiteral("123");
    FamilyRow son;
    son.entryId = 3;
    son.name = QStringLiteral("小明");
    son.birthDate = QDate(2010, 3, 4);
    const int id = saveMember(boss(), NewCard, c, {{shirt, {}, QStringLiteral("XL")}, {shoe, {}, {}}}, {wife, nameless, son});

    EXPECT_EQ(scalar(QStringLiteral("select FVipGroupID = (select FGroupID from VipGroup where FGroupName = '金卡') "
                                    "and FZkRate = '87.5' and FSex = '' and FStatus = 0 and FEditTime is not null "
                                    "and FSumJf_Un = 12.5 from Vip where FVipID = ?"),
                     {id})
                  .toBool(),
              true);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FEntryID || FName || coalesce(FBirthDate::text, '-'), ',' order by FEntryID) "
                                    "from VipFamily where FVipID = ?"),
                     {id})
                  .toString(),
              QStringLiteral("1王五-,3小明2010-03-04"));
    // string_agg skips nulls, so the trailing comma proves that the shoe group has a row with an
    // empty size and not a null one.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FSize, ',' order by FSizeGroupID) from VipSize where FVipID = ?"), {id})
                  .toString(),
              QStringLiteral("XL,"));
    expectJournalMatchesBalances();

    // A group that has gone stores 0 and keeps the card's own rate.
    MemberCard again = readMember(cn, id)->card;
    again.groupName = QStringLiteral("不存在");
    saveMember(boss(), ChangeListed, again, {}, {});
    // The rate is still 87.5, so losing the group changes only the group id.
    EXPECT_EQ(scalar(QStringLiteral("select FVipGroupID || ':' || FZkRate from Vip where FVipID = ?"), {id}).toString(),
              QStringLiteral("0:87.5"));

    deleteMember(boss(), id);
    // A table name cannot be a bound parameter, so it is put into the text; the id is still bound.
    for (const char *table : {"Vip", "VipFamily", "VipSize", "VipJf_History"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where FVipID = ?").arg(QLatin1String(table)), {id}).toInt(), 0)
            << table;
}

TEST_F(Members, AChangeOfAMemberDeletedMeanwhileFails)
{
    const int id = saveMember(boss(), NewCard, card(QStringLiteral("D1")), {}, {});
    // Deleted directly in SQL, as if by another user while the card was open.
    exec(QStringLiteral("delete from Vip where FVipID = ?"), {id});
    MemberCard c = card(QStringLiteral("D1"));
    c.vipId = id;
    QString why;
    EXPECT_NE(zqtest::errorNumberOf([&] { saveMember(boss(), ChangeListed, c, {}, {}); }, &why), 0);
    EXPECT_EQ(why, QStringLiteral("会员资料已被删除，保存失败！"));
    // A change must not turn into an insert and bring the deleted member back.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 0);
}

}  // namespace

}  // namespace viptest
