/*
 * Checks the schema of an account set by running SQL against it, each test on a database made by
 * freshDb(). Some tests look at a new set directly; the upgrade tests edit its rows in one
 * AdminSession, let that session end, call upgradeAccountSet() on the same name and look again
 * through a second session. Together they fix how the upgrade treats each table: t_RightCatalog is
 * put back to the program's list, t_systemprofile only gains missing keys, and ReportList is
 * filled only when it is empty. Expected refusals go through failureOf(), so success and failure
 * both compare as strings.
 */
#include "core/error.h"
#include "database/accountsets.h"
#include "testenv.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

using namespace zq::database;

namespace {

// Passes on the name alone and drops what freshAccountSet() returns, because the tests open their
// own AdminSession, some of them twice on one database.
QString freshDb()
{
    QString db;
    zqtest::freshAccountSet(&db);
    return db;
}

// SQLSTATE of the failure, or empty when the statement ran.
QString failureOf(const std::function<void()> &step)
{
    // An exception of another type is not caught here, so it fails the test instead of passing for
    // a refusal by the database.
    try {
        step();
    } catch (const zq::Error &e) {
        return e.sqlState();
    }
    return {};
}

// Turns the variants into plain ints, so that a result can be compared with a QList<int> whatever
// integer type the query returned.
QList<int> ints(const QVariantList &values)
{
    QList<int> out;
    for (const QVariant &v : values) out << v.toInt();
    return out;
}

// Keeps three outcomes apart: a missing row gives the text "<missing>", a stored null gives a null
// QVariant, and otherwise the value itself comes back. Without the marker a lost key would look
// like a null one and pass the isNull() checks on the enciphered keys.
QVariant setting(AdminSession &s, const char *key)
{
    const QVariantList v = s.column(QStringLiteral("select FValue from t_systemprofile where FKey = ?"),
                                    {QString::fromUtf8(key)});
    return v.isEmpty() ? QVariant(QStringLiteral("<missing>")) : v[0];
}

struct Default {
    const char *key;
    const char *value;
};

// What the settings dialog shows for a key that has no row.
const Default PlainDefaults[] = {
    {"CostStyle", "1"},          {"BarCodeType", "0"},         {"LimitZeroStock", "0"},
    {"AutoProductNo", "0"},      {"ProductNoAlone", "0"},      {"MustInputSaler", "0"},
    {"AllowEditColor", "0"},     {"AutoDelRefBill", "0"},      {"PriceDecimalBit", "2"},
    {"AmountDecimalBit", "1"},   {"SizeColWidth", "9"},        {"JfExchangeAmount", "1"},
    {"JfRate", "1"},             {"JfRate_Sdyh", "1"},         {"JfFormula", "0"},
    {"PriceFormula", "0"},       {"VipQk", "0"},               {"AmountBogusToVip", ""},
    {"BirthDay_ActionDay", ""},  {"BirthDay_ZkRAte", "100"},   {"BirthDay_JfRate", ""},
    {"BirthDay_ActionDays", ""}, {"DownLoadOrgaNo", ""},       {"UpLoadOrgaNo", ""},
    {"MustUpLoad", "0"},         {"DontDownLoadInPrice", "0"}, {"AcceptStock", ""},
    {"AcceptSupplier", ""},
};
const char *const EncipheredKeys[] = {"Pos.Server", "Pos.User", "Pos.Pwd", "Pos.DownLoadDb", "Pos.UpLoadDb",
                                      "DownLoadPp"};

}  // namespace

TEST(SettingsSchema, EveryDialogKeyStartsWithItsDefault)
{
    AdminSession s({}, freshDb());
    for (const Default &d : PlainDefaults) {
        const QVariant v = setting(s, d.key);
        // toString() makes an empty string of a null as well, so this check is what tells a null
        // from the empty defaults such as AcceptStock.
        EXPECT_FALSE(v.isNull()) << d.key;
        EXPECT_EQ(v.toString(), QString::fromUtf8(d.value)) << d.key;
    }
    // The accounting month starts at the month the account set is made in.
    const QDate today = s.column(QStringLiteral("select current_date")).value(0).toDate();
    // The date was read from the database, so the clock of the machine that runs the test plays no
    // part in the expected values.
    EXPECT_EQ(setting(s, "StartYear").toString(), QString::number(today.year()));
    EXPECT_EQ(setting(s, "CurrentYear").toString(), QString::number(today.year()));
    EXPECT_EQ(setting(s, "StartPeriod").toString(), QString::number(today.month()));
    EXPECT_EQ(setting(s, "CurrentPeriod").toString(), QString::number(today.month()));
    // Enciphered keys exist but hold nothing to decipher until first saved.
    for (const char *key : EncipheredKeys) EXPECT_TRUE(setting(s, key).isNull()) << key;
    // The login writes the program version only into an existing row.
    EXPECT_EQ(setting(s, "ExeVer").toString(), QString());

    // Only groups of two or more rows are returned, so an empty result means that no two keys are
    // equal once case is ignored.
    EXPECT_EQ(s.column(QStringLiteral("select count(*) from t_systemprofile "
                                      "group by lower(FKey) having count(*) > 1"))
                  .size(),
              0);
}

TEST(SettingsSchema, UpgradeFillsMissingKeysWithoutTouchingStoredOnes)
{
    const QString db = freshDb();
    {
        AdminSession s({}, db);
        // One key of each kind is removed, since each comes back differently: JfRate with a fixed
        // default, Pos.User as null and CurrentYear with a computed value.
        s.exec(QStringLiteral("delete from t_systemprofile where FKey in ('JfRate', 'Pos.User', 'CurrentYear')"));
        s.exec(QStringLiteral("update t_systemprofile set FValue = '0' where FKey = 'CostStyle'"));
        s.exec(QStringLiteral("update t_systemprofile set FValue = '2010' where FKey = 'StartYear'"));
        // An older program wrote this key in other case; the dialog reads keys
        // without case, so a second row would fight with it.
        s.exec(QStringLiteral("update t_systemprofile set FKey = 'limitzerostock', FValue = '1' "
                              "where FKey = 'LimitZeroStock'"));
    }
    upgradeAccountSet({}, db);

    AdminSession s({}, db);
    EXPECT_EQ(setting(s, "JfRate").toString(), QStringLiteral("1"));
    EXPECT_TRUE(setting(s, "Pos.User").isNull());
    EXPECT_EQ(setting(s, "CostStyle").toString(), QStringLiteral("0"));
    EXPECT_EQ(setting(s, "StartYear").toString(), QStringLiteral("2010"));
    EXPECT_FALSE(setting(s, "CurrentYear").toString().isEmpty());
    // setting() compares FKey as written, so the renamed row is looked up through lower(FKey). A
    // single value in the result shows both that the stored '1' survived and that no second row
    // was added under 'LimitZeroStock'.
    EXPECT_EQ(s.column(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'limitzerostock'")),
              QVariantList{QStringLiteral("1")});
}

// Runs the upgrade twice. The first run meets a list that still has rows, so a deleted report
// stays deleted and a renamed one keeps its name; the second meets an empty table, and only then
// is the list seeded again.
TEST(SettingsSchema, ReportListIsSeededOnceAndThenLeftToTheAccountSet)
{
    const QString db = freshDb();
    {
        AdminSession s({}, db);
        EXPECT_EQ(s.column(QStringLiteral("select FReportName from ReportList where FGroupID = 2 and FReportID = 11")),
                  QVariantList{QStringLiteral("应付帐款余额表")});
        s.exec(QStringLiteral("delete from ReportList where FGroupID = 1 and FReportID = 22"));
        s.exec(QStringLiteral("update ReportList set FReportName = '库存' where FGroupID = 3 and FReportID = 2"));
    }
    upgradeAccountSet({}, db);
    AdminSession s({}, db);
    EXPECT_TRUE(s.column(QStringLiteral("select 1 from ReportList where FGroupID = 1 and FReportID = 22")).isEmpty());
    EXPECT_EQ(s.column(QStringLiteral("select FReportName from ReportList where FGroupID = 3 and FReportID = 2")),
              QVariantList{QStringLiteral("库存")});

    s.exec(QStringLiteral("delete from ReportList"));
    upgradeAccountSet({}, db);
    // The bound is a floor, not the exact length: it shows that the list as a whole came back, and
    // adding a report does not break the test.
    EXPECT_GT(s.column(QStringLiteral("select count(*) from ReportList")).value(0).toInt(), 30);
}

// ------------------------------------------------------------ unique keys

struct UniqueCase {
    // Becomes part of the test's name through the lambda that ends the case list, so it must be
    // unique there and use only letters, digits and underscores, as googletest requires.
    const char *name;
    const char *first;    // accepted
    const char *second;   // refused with a unique violation, or accepted when `refused` is false
    bool refused;
};

class UniqueKeys : public ::testing::TestWithParam<UniqueCase> {};

// Each case gets its own account set, so rows of one case cannot clash with those of another.
// Message 5 is put in the outbox for every case, though only the inbox cases refer to it.
TEST_P(UniqueKeys, SecondRow)
{
    const UniqueCase &c = GetParam();
    AdminSession s({}, freshDb());
    s.exec(QStringLiteral("insert into Msg_OutBox (FMsgID, FDate, FTitle, FBillerID, FReceiverID) "
                          "values (5, now(), 't', 1, '2')"));
    s.exec(QString::fromUtf8(c.first));
    const QString state = failureOf([&] { s.exec(QString::fromUtf8(c.second)); });
    // 23505 is PostgreSQL's code for a unique violation. Comparing the code, not just the fact of
    // failure, means that a second row refused for another reason, such as a missing required
    // column, does not pass.
    EXPECT_EQ(state, c.refused ? QStringLiteral("23505") : QString());
}

// Refused and accepted cases stand together to mark how far each key reaches: 'B44' and 'b44'
// clash under 3, while 'R211' may be given under both 3 and 4. The catalogue case needs no first
// row and runs `select 1` instead, because its 'b41' clashes with the B41 that a new set already
// holds.
INSTANTIATE_TEST_SUITE_P(
    Schema, UniqueKeys,
    ::testing::Values(
        UniqueCase{"GrantSameCode", "insert into t_Grant values (3, '212', '1')",
                   "insert into t_Grant values (3, '212', '0')", true},
        UniqueCase{"GrantCodeInOtherCase", "insert into t_Grant values (3, 'B44', '1')",
                   "insert into t_Grant values (3, 'b44', '0')", true},
        UniqueCase{"GrantSameCodeOtherUser", "insert into t_Grant values (3, 'R211', '1')",
                   "insert into t_Grant values (4, 'R211', '1')", false},
        UniqueCase{"InboxSameMessageTwice",
                   "insert into Msg_InBox (FMsgID, FUserID, FTitle) values (5, 2, 't')",
                   "insert into Msg_InBox (FMsgID, FUserID, FTitle) values (5, 2, 't')", true},
        UniqueCase{"InboxSameMessageOtherUser",
                   "insert into Msg_InBox (FMsgID, FUserID, FTitle) values (5, 2, 't')",
                   "insert into Msg_InBox (FMsgID, FUserID, FTitle) values (5, 3, 't')", false},
        UniqueCase{"UserSameName", "insert into t_User (FUserName) values ('张三')",
                   "insert into t_User (FUserName) values ('张三')", true},
        // The login matches names with case, so these are two users.
        UniqueCase{"UserNameInOtherCase", "insert into t_User (FUserName) values ('anna')",
                   "insert into t_User (FUserName) values ('Anna')", false},
        UniqueCase{"CatalogueCodeInOtherCase", "select 1",
                   "insert into t_RightCatalog (FRightCode, FKind, FTabIndex, FTabCaption, FRow, FCaption, "
                   "FSortOrder) values ('b41', 4, 5, '基础资料', 1, '增加', 999)",
                   true}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ right catalogue

TEST(RightCatalogue, HoldsTheFixedCodesInWindowOrder)
{
    AdminSession s({}, freshDb());
    // The condition is pasted into the statement as SQL, so callers pass fixed text only. Sorting
    // by FSortOrder makes every comparison below a check of the order as well as of the codes.
    auto codes = [&](const char *where) {
        QStringList out;
        for (const QVariant &v : s.column(QStringLiteral("select FRightCode from t_RightCatalog where %1 "
                                                         "order by FSortOrder")
                                              .arg(QString::fromUtf8(where))))
            out << v.toString();
        return out;
    };

    // Bill groups 10-14, 20-24, 30-32, 40-46, six actions each.
    QStringList bills;
    // Module 1 gives 101 to 106, then 111 to 116, and ends at 146; module 3 ends at 326. That
    // makes (5 + 5 + 3 + 7) * 6 = 120 codes. The digits are not the cell's position: 212 has
    // module digit 2 and row digit 1, but its catalogue row says tab 1 and row 2.
    const std::pair<int, int> modules[] = {{1, 5}, {2, 5}, {3, 3}, {4, 7}};   // module digit, bill kinds
    for (const auto &[module, rows] : modules)
        for (int r = 0; r < rows; ++r)
            for (int a = 1; a <= 6; ++a) bills << QStringLiteral("%1%2%3").arg(module).arg(r).arg(a);
    EXPECT_EQ(codes("FKind = 1"), bills);

    // Check boxes tab by tab, top to bottom; there is no 183.
    EXPECT_EQ(codes("FKind = 2").join(QLatin1Char(' ')),
              QStringLiteral("181 182 184 185 186 187 188 912 281 381 382 383 481 "
                             "709 710 712 713 714 711 721 702 701 703 704 705 706 707 708 715 930"));
    // Sorted as text, B131 would come before B41; FSortOrder keeps the order of the window.
    EXPECT_EQ(codes("FKind = 4").join(QLatin1Char(' ')), QStringLiteral("B41 B42 B43 B44 B131 B132 B133 B134"));

    // Where the window puts a cell, and the caption it shows.
    EXPECT_EQ(s.column(QStringLiteral("select FTabIndex || '/' || FRow || '/' || FAction || '/' || FGroupCaption "
                                      "|| '/' || FCaption || '/' || FTranType from t_RightCatalog "
                                      "where lower(FRightCode) = lower('212')")),
              QVariantList{QStringLiteral("1/2/2/采购入库单/增加/112")});
    EXPECT_EQ(s.column(QStringLiteral("select FCaption from t_RightCatalog where lower(FRightCode) = 'b134'")),
              QVariantList{QStringLiteral("查看")});
    EXPECT_EQ(codes("FRedCaption = 1"), QStringList{QStringLiteral("706")});
}

// Makes three kinds of difference, a changed caption, a deleted row and an extra row, and expects
// the upgrade to undo them all. Local edits do not survive here, unlike those in t_systemprofile
// and ReportList.
TEST(RightCatalogue, UpgradeMakesItTheProgramsListAgain)
{
    const QString db = freshDb();
    {
        AdminSession s({}, db);
        s.exec(QStringLiteral("update t_RightCatalog set FCaption = 'x' where FRightCode = '702'"));
        s.exec(QStringLiteral("delete from t_RightCatalog where FRightCode = '481'"));
        s.exec(QStringLiteral("insert into t_RightCatalog (FRightCode, FKind, FTabIndex, FTabCaption, FRow, "
                              "FCaption, FSortOrder) values ('183', 2, 0, '销售管理', 9, 'old', 999)"));
    }
    upgradeAccountSet({}, db);
    AdminSession s({}, db);
    // Three codes are asked for and two captions expected, first that of 481 and then that of 702.
    // A 183 that outlived the upgrade would add a third value at the front.
    EXPECT_EQ(s.column(QStringLiteral("select FCaption from t_RightCatalog where FRightCode in ('702', '481', '183') "
                                      "order by FRightCode")),
              (QVariantList{QStringLiteral("显示该模块"), QStringLiteral("查询进价")}));
}

// The online upgrade (930) and deleting a takings record (912) are refused
// by name and granted in the rights window like any other right: a new set
// holds their captions, and an older one gets them at its upgrade. 186
// guards viewing the takings history, and an older set's caption that said
// delete gives way to one that says so.
TEST(RightCatalogue, OnlineUpgradeAndDeletingTakingsHaveTheirCaptions)
{
    // Code, tab and caption are joined into one text per row, so a single expected list checks all
    // three, both on the new set and after the upgrade.
    const QString captions = QStringLiteral("select FRightCode || '/' || FTabCaption || '/' || FCaption "
                                            "from t_RightCatalog where FRightCode in ('186', '912', '930') "
                                            "order by FRightCode");
    const QVariantList expected{QStringLiteral("186/销售管理/查询钱箱取款记录"), QStringLiteral("912/销售管理/删除取款记录"),
                                QStringLiteral("930/其他权限/在线升级")};
    const QString db = freshDb();
    {
        AdminSession s({}, db);
        EXPECT_EQ(s.column(captions), expected);
        s.exec(QStringLiteral("delete from t_RightCatalog where FRightCode in ('912', '930')"));
        s.exec(QStringLiteral("update t_RightCatalog set FCaption = '删除钱箱取款记录' where FRightCode = '186'"));
    }
    upgradeAccountSet({}, db);
    AdminSession s({}, db);
    EXPECT_EQ(s.column(captions), expected);
}

// ------------------------------------------------------------ users

TEST(UsersSchema, NewIdsNeverMeetExistingOnes)
{
    AdminSession s({}, freshDb());
    const QString add = QStringLiteral("insert into t_User (FUserName) values (?) returning FUserID");
    EXPECT_EQ(s.column(add, {QStringLiteral("a")}).value(0).toInt(), 1);
    // Ids written without the counter (imported users) push it forward.
    s.exec(QStringLiteral("insert into t_User (FUserID, FUserName) values (2, 'b'), (7, 'c')"));
    // The highest id written by hand is 7, so 8 follows. A counter that had not noticed those rows
    // would offer 2, which user b already has.
    EXPECT_EQ(s.column(add, {QStringLiteral("d")}).value(0).toInt(), 8);
    EXPECT_EQ(s.column(add, {QStringLiteral("e")}).value(0).toInt(), 9);
    // Deleting the highest id tells a counter from a maximum: max(FUserID) + 1 would give 9 again,
    // while the counter goes on to 10.
    s.exec(QStringLiteral("delete from t_User where FUserID = 9"));
    // A freed id is not handed out again: old log rows and messages name it.
    EXPECT_EQ(s.column(add, {QStringLiteral("f")}).value(0).toInt(), 10);
}

TEST(UsersSchema, PasswordHashFitsEightyBytes)
{
    AdminSession s({}, freshDb());
    const QString add = QStringLiteral("insert into t_User (FUserName, FPassWord) values (?, ?)");
    EXPECT_EQ(failureOf([&] { s.exec(add, {QStringLiteral("none"), QByteArray()}); }), QString());
    EXPECT_EQ(failureOf([&] { s.exec(add, {QStringLiteral("full"), QByteArray(80, 'x')}); }), QString());
    // Tries the limit from both sides: 80 bytes are accepted and 81 refused. 23514 is PostgreSQL's
    // check violation, so the test expects a check constraint to set the limit.
    EXPECT_EQ(failureOf([&] { s.exec(add, {QStringLiteral("over"), QByteArray(81, 'x')}); }), QStringLiteral("23514"));
}

// ------------------------------------------------------------ messages

TEST(MessagesSchema, ReceiveDeliversEachMessageOnceToWholeIdsOnly)
{
    AdminSession s({}, freshDb());
    // FReceiverID is a comma-separated list of user ids. '11,21' contains the digit 1 but is not
    // meant for user 1, while '5,1' has that id at the end and '1' is a list of one. Message 3
    // also has a null text, which must not keep it from being delivered.
    s.exec(QStringLiteral("insert into Msg_OutBox (FMsgID, FDate, FTitle, FConText, FBillerID, FReceiverID) values "
                          "(1, now(), 'a', 'x', 9, '11,21'), (2, now(), 'b', 'y', 9, '5,1'), "
                          "(3, now(), 'c', null, 9, '1')"));
    // Msg_Receive does two things in one call: it copies the user's new messages into Msg_InBox
    // and returns how many of that user's messages are neither read nor deleted.
    auto receive = [&](int user) {
        return s.column(QStringLiteral("select Msg_Receive(?)"), {user}).value(0).toInt();
    };
    // Messages 2 and 3 count for user 1. A plain text search for "1" would also find message 1 and
    // give 3.
    EXPECT_EQ(receive(1), 2);
    EXPECT_EQ(receive(1), 2);   // nothing delivered twice
    EXPECT_EQ(ints(s.column(QStringLiteral("select FMsgID from Msg_InBox where FUserID = 1 order by FMsgID"))),
              (QList<int>{2, 3}));

    // Read and deleted messages stop counting and never come back.
    s.exec(QStringLiteral("update Msg_InBox set FRead = 1 where FUserID = 1 and FMsgID = 2"));
    s.exec(QStringLiteral("update Msg_InBox set FDel = 1 where FUserID = 1 and FMsgID = 3"));
    EXPECT_EQ(receive(1), 0);
    // Both rows are still there with their flags set, so the 0 above comes from the flags and not
    // from lost rows.
    EXPECT_EQ(s.column(QStringLiteral("select count(*) from Msg_InBox where FUserID = 1")).value(0).toInt(), 2);

    // Another receiver's copy is untouched by the first one's reading.
    EXPECT_EQ(receive(5), 1);
    // User 21 stands last in '11,21', so an id of two digits must be matched as a whole at the end
    // of a list too.
    EXPECT_EQ(receive(21), 1);
}
