/*
 * Checks which rows the class lists return and how stored group paths are rebuilt. The first test
 * narrows the same lists step by step: by a delete mark, a filter, the clerk's departments and the
 * hidden ids. Its steps build on each other, so a change of user, grant or setting also holds for
 * the checks below it. The second test makes the stored paths stale on purpose and looks at which
 * of them UpdateGroupNumber rewrites.
 */
#include "data_fixture.h"

#include "settings/settings.h"

using namespace zq;
using namespace zq::archive;
using namespace garmentdata;

namespace {

QStringList rows(const std::shared_ptr<db::Recordset> &rs, const char *field = "FGroupNumber")
{
    // Reads from the current position and leaves the set at its end, so a recordset can be listed
    // only once.
    QStringList out;
    for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields(QString::fromLatin1(field)).toString();
    return out;
}

}  // namespace

// Lists of a class, with or without its groups, within the user's
// departments and without the ids hidden for everyone.
TEST_F(GarmentData, ListsCarryGroupsOnRequestAndTheUsersLimits)
{
    const int sales = add(Departments, "01", "销售部");
    const int after = add(Departments, "02", "售后部");
    const int east = add(Customers, "01", "华东", true);
    add(Customers, "01.002", "乙", false, {{"x", "FBillerDeptID", "int", QString::number(sales)}});
    add(Customers, "01.001", "甲", false, {{"x", "FBillerDeptID", "int", QString::number(after)}});
    const int none = add(Customers, "03", "丙");
    const int binned = add(Customers, "04", "丁");
    cn->Execute(QStringLiteral("update t_Organization set FDel = 1 where FItemID = ?"), {binned});

    EXPECT_EQ(rows(data->GetItemDetail(Customers, true)), QStringList({"01", "01.001", "01.002", "03"}));
    EXPECT_EQ(rows(data->GetItemDetail(Customers, false)), QStringList({"01.001", "01.002", "03"}));
    // The last argument sorts by name, in pinyin order: bing, hua, jia, yi. Plain code point order
    // would put 乙 second.
    EXPECT_EQ(rows(data->GetItemDetail(Customers, true, {}, true), "FGroupName"), QStringList({"丙", "华东", "甲", "乙"}));
    auto group = data->GetItemDetail(Customers, true, {QStringLiteral("t1.FItemID = ?"), {east}});
    ASSERT_FALSE(group->Eof());
    EXPECT_EQ(group->Fields(QStringLiteral("FDetail")).toInt(), 0);
    // In a list with groups this is the id to go by, as FItemID is null on a group's row.
    EXPECT_EQ(group->Fields(QStringLiteral("FGroupItemID")).toInt(), east);
    EXPECT_TRUE(group->Fields(QStringLiteral("FItemID")).isNull());   // no class-table row
    auto record = data->GetItemDetail(Customers, false, {QStringLiteral("t1.FNumber = ?"), {QStringLiteral("01.002")}});
    ASSERT_FALSE(record->Eof());
    EXPECT_EQ(record->Fields(QStringLiteral("FBillerDeptName")).toString(), "销售部");

    // A user who sees departments 1 and the sales department only; no
    // right lifts it, and it holds in every account.
    cn->Execute(QStringLiteral("update t_User set FDeptIDList = ? where FUserID = 2"),
                {QStringLiteral("999, %1").arg(sales)});
    cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, 'DeptNOLimitOrgaItem', '1')"));
    // The same ItemData follows the change, because it takes the user from the shared library when
    // a list is asked for.
    lib().userId = Clerk;
    // 01.001 belongs to the other department and 03 to none, so both drop out; a customer without
    // a department is not shown to a limited user.
    EXPECT_EQ(rows(data->GetItemDetail(Customers, false)), QStringList({"01.002"}));
    EXPECT_EQ(rows(data->GetItemDetail(Departments, false)), QStringList({"01", "02"}));   // customers only
    // A list of "0" means no limit: 01.001, 01.002 and 03 come back, while 04 stays out by its
    // delete mark.
    cn->Execute(QStringLiteral("update t_User set FDeptIDList = '0' where FUserID = 2"));
    EXPECT_EQ(rows(data->GetItemDetail(Customers, false)).size(), 3);

    // Ids hidden for everyone leave every list.
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("TempValue"), QStringLiteral("DisabledViewOrgaGroupID"),
                          QStringLiteral("%1,%2").arg(none).arg(sales));
    // One comma list serves all classes: it holds the ids of customer 03 and department 01, and
    // each class loses its own.
    EXPECT_EQ(rows(data->GetItemDetail(Customers, true)), QStringList({"01", "01.001", "01.002"}));
    EXPECT_EQ(rows(data->GetItemDetail(Departments, false)), QStringList({"02"}));
    settings::DeleteSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("TempValue"));
    // The user's department is looked up by the name in t_User, and is 0 while no name is set.
    EXPECT_EQ(data->UserDeptID(), 0);
    cn->Execute(QStringLiteral("update t_User set FDeptName = '售后部' where FUserID = 2"));
    EXPECT_EQ(data->UserDeptID(), after);
}

// Group paths refreshed for the records below one group, by its code.
TEST_F(GarmentData, GroupPathsByGroupCode)
{
    const int g01 = add(Customers, "01", "华东", true);
    const int g012 = add(Customers, "012", "西北", true);
    const int a = add(Customers, "01.001", "甲");
    const int b = add(Customers, "012.001", "乙");
    // A marker in every path shows afterwards which rows were rewritten.
    cn->Execute(QStringLiteral("update t_Organization set FGroup1 = 'old'"));
    cn->Execute(QStringLiteral("update t_Item set FName = '东部' where FItemID = ?"), {g01});
    cn->Execute(QStringLiteral("update t_Item set FName = '西部' where FItemID = ?"), {g012});
    data->UpdateGroupNumber(Customers, 0, QStringLiteral("01"));
    auto path = [&](int id) {
        return scalar("select FGroup1 from t_Organization where FItemID = ?", {id}).toString();
    };
    // A path part is the group's code, a dash and its current name from t_Item.
    EXPECT_EQ(path(a), "01-东部");
    EXPECT_EQ(path(b), "old");   // 012 is not below 01
    data->UpdateGroupNumber(Suppliers, 0, QString());   // other classes have no paths
    // With a record id and no group code, just that record's path is rebuilt.
    data->UpdateGroupNumber(Customers, b, QString());
    EXPECT_EQ(path(b), "012-西部");
}
