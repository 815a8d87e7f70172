#include "data_fixture.h"

#include "settings/settings.h"

#include <future>
#include <thread>

using namespace zq;
using namespace zq::archive;
using namespace garmentdata;

// The browser asks "B" + class + action before it adds (1), changes (2) or
// deletes (3); a refusal stops the action with the build's texts.
TEST_F(GarmentData, RightsRefuseNamingTheRight)
{
    cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (0, '无名', 1)"));
    cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values "
                               "(2, 'B21', '1'), (2, 'B22', '0')"));
    const struct {
        int user;
        const char *code;
        const char *refusal;   // empty: granted
    } cases[] = {
        {Manager, "B43", ""},              // a manager needs no grant row
        {Clerk, "B21", ""},
        {Clerk, "b21", ""},
        {Clerk, "B41", "没有“增加商品档案”的权限！"},   // no grant row
        {Clerk, "B22", "没有“修改供应商”的权限！"},     // refused
        {0, "B21", "访问被拒绝！"},        // no current user, though a manager row has id 0
    };
    for (const auto &c : cases) {
        lib().userId = c.user;
        const bool granted = !*c.refusal;
        EXPECT_EQ(lib().CheckRight(QString::fromLatin1(c.code), false), granted) << c.user << c.code;
        QString description;
        EXPECT_EQ(errorNumberOf([&] { lib().CheckRight(QString::fromLatin1(c.code)); }, &description),
                  granted ? 0 : err::DataLayer)
            << c.user << c.code;
        EXPECT_EQ(description, QString::fromUtf8(c.refusal)) << c.user << c.code;
    }
}

// A record's life through the garment store: added under its group with
// short codes from its name, changed, moved to another group, deleted.
TEST_F(GarmentData, AddChangeAndDeleteARecord)
{
    const int east = add(Customers, "01", "华东", true);
    const int south = add(Customers, "02", "华南", true);
    int parent = -5, id = 0;
    ASSERT_TRUE(data->AddItem(grid("01.001", "上海 A店", {{"x", "FBillerDeptID", "int", "0"}}), false, Customers,
                              parent, id));
    EXPECT_EQ(parent, east);
    EXPECT_EQ(node(id), QStringLiteral("01.001/1/%1").arg(east));
    EXPECT_EQ(node(east), "01/0/0");
    EXPECT_EQ(lib().GetCurTableName(), "t_Organization");
    auto row = cn->OpenRecordset(QStringLiteral("select * from t_Organization where FItemID = ?"), {id});
    ASSERT_FALSE(row->Eof());
    EXPECT_EQ(row->Fields(QStringLiteral("FNumber")).toString(), "01.001");
    EXPECT_EQ(row->Fields(QStringLiteral("FParentID")).toInt(), east);
    EXPECT_EQ(row->Fields(QStringLiteral("FQuickNum")).toString(), "SHAD");
    EXPECT_TRUE(row->Fields(QStringLiteral("FInputer")).isNull());
    EXPECT_EQ(row->Fields(QStringLiteral("FGroup1")).toString(), "01-华东");
    EXPECT_EQ(scalar("select count(*) from t_Organization where FItemID = ?", {east}).toInt(), 0);   // a group: t_Item only

    // A repeated name is accepted; moving to 02 changes parent, code and paths.
    add(Customers, "01.002", "上海 A店");
    ASSERT_TRUE(data->ModifyItem(Customers, false, id, QStringLiteral("01.001"), QStringLiteral("上海 A店"),
                                 grid("02.005", "广州")));
    EXPECT_EQ(node(id), QStringLiteral("02.005/1/%1").arg(south));
    EXPECT_EQ(scalar("select FNumber || '|' || FName || '|' || FQuickNum || '|' || FGroup1 "
                     "from t_Organization where FItemID = ?", {id})
                  .toString(),
              "02.005|广州|GZ|02-华南");

    // In use: the question (without the table's name) comes first; a check
    // alone changes nothing and asks nothing.
    cn->Execute(QStringLiteral("create table if not exists zz_uses (FOrgaID integer)"));
    cn->Execute(QStringLiteral("insert into t_ReferenceTable (FItemClassID, FTableRef, FFieldRef) "
                               "values (1, 'zz_uses', 'FOrgaID')"));
    cn->Execute(QStringLiteral("insert into zz_uses values (?)"), {id});
    QString info;
    EXPECT_FALSE(data->DelItem(Customers, id, info, true));
    EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty());
    ui::MsgBoxHook::enqueue(ui::mb::No);
    EXPECT_FALSE(data->DelItem(Customers, id, info, false));
    ASSERT_EQ(ui::MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("您要删除的数据已经被使用过，如果选择删除,\r\n"
                                                            "系统将自动将其放入垃圾桶，以后将不可再使用该项目,\r\n"
                                                            "是否真的要删除？"));
    EXPECT_EQ(scalar("select FDeleted from t_Item where FItemID = ?", {id}).toInt(), 0);
    ui::MsgBoxHook::enqueue(ui::mb::Yes);
    EXPECT_TRUE(data->DelItem(Customers, id, info, false));
    EXPECT_EQ(scalar("select FDeleted || '/' || (select FDel from t_Organization where FItemID = ?) "
                     "from t_Item where FItemID = ?", {id, id})
                  .toString(),
              "1/1");

    // A group with a child (in the recycle bin too) is refused; a free one goes.
    EXPECT_FALSE(data->DelItem(Customers, south, info, false));
    EXPECT_EQ(info, QStringLiteral("您要删除的资料存在下级，请先删除其下级资料！"));
    cn->Execute(QStringLiteral("delete from zz_uses"));
    info.clear();
    EXPECT_TRUE(data->DelItem(Customers, id, info, false));
    EXPECT_TRUE(data->DelItem(Customers, south, info, false));
    EXPECT_EQ(codes(Customers), QStringList({"01", "01.002"}));
    EXPECT_TRUE(asked.isEmpty());
}

// Every refusal of a save leaves the account set as it was.
TEST_F(GarmentData, SaveRefusals)
{
    add(Suppliers, "01", "组", true);
    const int a = add(Suppliers, "01.001", "甲");
    add(Suppliers, "02", "乙");
    add(Colours, "01", "红");
    const int blue = add(Colours, "02", "蓝");
    const QStringList suppliers = codes(Suppliers);
    const QVariant counter = scalar("select FMaxNum from ICMaxNum where FTranType = 10");

    const struct {
        const char *what;
        int cls;
        int modifyId;        // 0: add
        const char *oldCode;
        const char *code;
        std::vector<FieldRow> more;
        qint64 number;
        const char *description;
    } cases[] = {
        {"taken code", Suppliers, 0, "", "02", {}, err::DataLayer, "代码重复！"},
        {"taken by a group", Suppliers, 0, "", "01", {}, err::DataLayer, "代码重复！"},
        {"parent is a record", Suppliers, 0, "", "02.001", {}, err::DataLayer, "保存失败，上级组“02”不存在！"},
        {"no parent", Suppliers, 0, "", "07.001", {}, err::DataLayer, "保存失败，上级组“07”不存在！"},
        {"changed to a taken code", Suppliers, a, "01.001", "02", {}, err::RecordUpdate,
         "代码“02”重复,修改失败！"},
        {"colour changed to a taken code", Colours, blue, "02", "01", {}, err::RecordUpdate,
         "代码“01”重复,修改失败！"},
        {"changed under a missing group", Suppliers, a, "01.001", "09.001", {}, err::RecordUpdate,
         "保存失败，上级组“09”不存在！"},
        // A statement that fails is never passed over: nothing of the
        // change stays.
        {"a column the class lacks", Suppliers, a, "01.001", "01.002", {{"x", "FNoSuchColumn", "varchar", "x"}},
         err::RecordUpdate, ""},
        {"a type that cannot be stored", Suppliers, 0, "", "03", {{"x", "FNumber", "xml", "x"}}, err::DataLayer,
         "字段“FNumber”的数据类型“xml”无法保存！"},
    };
    for (const auto &c : cases) {
        QString description;
        const QString code = QString::fromLatin1(c.code);
        const qint64 number = errorNumberOf(
            [&] {
                int parent = 0, id = 0;
                if (c.modifyId)
                    data->ModifyItem(c.cls, false, c.modifyId, QString::fromLatin1(c.oldCode), {},
                                     grid(code, QStringLiteral("新名"), c.more));
                else
                    data->AddItem(grid(code, QStringLiteral("新名"), c.more), false, c.cls, parent, id);
            },
            &description);
        EXPECT_EQ(number, c.number) << c.what;
        if (*c.description) {
            EXPECT_EQ(description, QString::fromUtf8(c.description)) << c.what;
        }
        EXPECT_EQ(codes(Suppliers), suppliers) << c.what;
        EXPECT_EQ(codes(Colours), QStringList({"01", "02"})) << c.what;
        EXPECT_EQ(scalar("select count(*) from t_Item where FName = '新名'").toInt(), 0) << c.what;
    }
    EXPECT_EQ(scalar("select FMaxNum from ICMaxNum where FTranType = 10"), counter);

    // Colours may repeat a code when added; a code that differs in case is
    // another code.
    const int red2 = add(Colours, "01", "大红");
    EXPECT_GT(red2, 0);
    EXPECT_EQ(codes(Colours), QStringList({"01", "01", "02"}));
    add(Suppliers, "0A", "丙");
    add(Suppliers, "0a", "丁");
    // Saved under its own code: not taken by itself.
    EXPECT_TRUE(data->ModifyItem(Suppliers, false, a, QStringLiteral("01.001"), {}, grid("01.001", "甲乙")));
    EXPECT_TRUE(asked.isEmpty());
}

// A group's new code reaches every node below it, segment by segment: "10"
// and what lies under it are not below "1".
TEST_F(GarmentData, RecodingCarriesTheDescendantsOnly)
{
    const int g1 = add(Customers, "1", "一区", true);
    const int g1a = add(Customers, "1.001", "一区甲", true);
    const int deep = add(Customers, "1.001.001", "甲");
    const int g10 = add(Customers, "10", "十区", true);
    const int ten = add(Customers, "10.001", "乙");
    const int g5 = add(Customers, "5", "五区", true);

    ASSERT_TRUE(data->ModifyItem(Customers, true, g1, QStringLiteral("1"), {}, grid("2", "二区")));
    EXPECT_EQ(codes(Customers), QStringList({"10", "10.001", "2", "2.001", "2.001.001", "5"}));
    EXPECT_EQ(node(ten), QStringLiteral("10.001/1/%1").arg(g10));
    EXPECT_EQ(scalar("select FNumber || '|' || FGroup1 || '|' || FGroup2 from t_Organization where FItemID = ?", {deep})
                  .toString(),
              "2.001.001|2-二区|2.001-一区甲");
    EXPECT_EQ(scalar("select FNumber from t_Organization where FItemID = ?", {ten}).toString(), "10.001");

    // Moved under 5: the levels below follow the new depth.
    ASSERT_TRUE(data->ModifyItem(Customers, true, g1, QStringLiteral("2"), {}, grid("5.002", "二区")));
    EXPECT_EQ(node(g1), QStringLiteral("5.002/1/%1").arg(g5));
    EXPECT_EQ(node(g1a), QStringLiteral("5.002.001/2/%1").arg(g1));
    EXPECT_EQ(node(deep), QStringLiteral("5.002.001.001/3/%1").arg(g1a));

    // Never under itself or its own descendant.
    for (const char *code : {"5.002.001.003", "5.002.009"}) {
        QString description;
        EXPECT_EQ(errorNumberOf([&] {
                      data->ModifyItem(Customers, true, g1, QStringLiteral("5.002"), {},
                                       grid(QString::fromLatin1(code), "二区"));
                  },
                          &description),
                  err::RecordUpdate)
            << code;
        EXPECT_EQ(description, QStringLiteral("保存失败，“5.002”不能成为自己的下级！")) << code;
    }
    EXPECT_EQ(node(g1), QStringLiteral("5.002/1/%1").arg(g5));
    EXPECT_EQ(node(deep), QStringLiteral("5.002.001.001/3/%1").arg(g1a));
}

// Text that is no date or no number refuses the save naming the field;
// empty cells and good values are stored.
TEST_F(GarmentData, BadValuesAreRefusedNamingTheField)
{
    cn->Execute(QStringLiteral("alter table t_Emp add column FBirthday timestamp, add column FAge integer, "
                               "add column FMarried smallint"));
    cn->Execute(QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc) "
                               "values (10, 3, 'FBirthday', 'datetime', '出生日期'), (10, 4, 'FAge', 'int', '年龄')"));
    auto fields = [](const char *birthday, const char *age, const char *married = "1") {
        return std::vector<FieldRow>{{QString::fromLatin1(birthday), "FBirthday", "datetime", QString::fromLatin1(birthday)},
                                     {QString::fromLatin1(age), "FAge", "int", QString::fromLatin1(age)},
                                     {"", "FMarried", "bit", QString::fromLatin1(married)}};
    };
    const int id = add(Employees, "01", "张三", false, fields("1990-05-06", "35"));
    const struct {
        const char *birthday, *age;
        const char *refusal;
    } cases[] = {
        {"1990-13-45", "35", "“出生日期”必须是日期，“1990-13-45”不是有效的日期！"},
        {"abc", "35", "“出生日期”必须是日期，“abc”不是有效的日期！"},
        {"1990-05-06", "3x", "“年龄”必须是数字，“3x”不是数字！"},
    };
    for (const auto &c : cases) {
        QString description;
        int parent = 0, newId = 0;
        EXPECT_EQ(errorNumberOf([&] { data->AddItem(grid("02", "李四", fields(c.birthday, c.age)), false, Employees, parent, newId); },
                          &description),
                  err::DataLayer)
            << c.birthday << c.age;
        EXPECT_EQ(description, QString::fromUtf8(c.refusal));
        EXPECT_EQ(errorNumberOf([&] {
                      data->ModifyItem(Employees, false, id, QStringLiteral("01"), {},
                                       grid("01", "张三丰", fields(c.birthday, c.age)));
                  },
                          &description),
                  err::RecordUpdate);
        EXPECT_EQ(description, QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(codes(Employees), QStringList({"01"}));
    EXPECT_EQ(scalar("select FName || '|' || to_char(FBirthday, 'YYYY-MM-DD') || '|' || FAge || '|' || FMarried "
                     "from t_Emp where FItemID = ?", {id})
                  .toString(),
              "张三|1990-05-06|35|1");

    ASSERT_TRUE(data->ModifyItem(Employees, false, id, QStringLiteral("01"), {}, grid("01", "张三", fields("", "", "True"))));
    EXPECT_EQ(scalar("select coalesce(to_char(FBirthday, 'YYYY'), 'null') || '|' || FAge || '|' || FMarried "
                     "from t_Emp where FItemID = ?", {id})
                  .toString(),
              "null|0|0");
}

// A deadlock in the middle of a change runs the whole change again: the
// first attempt's t_Item update is undone with it, and the second writes
// both rows.
TEST_F(GarmentData, ADeadlockRunsTheWholeChangeAgain)
{
    const int id = add(Customers, "01", "甲");
    std::promise<void> classRowLocked;
    std::promise<QString> nameSeenByOther;
    std::thread other([&, connString = lib().connString] {
        db::Connection b(connString);
        // This session waits longer before it looks for deadlocks, so the
        // change is the one the server picks to undo.
        b.Execute(QStringLiteral("set deadlock_timeout = '20s'"));
        b.BeginTrans();
        b.Execute(QStringLiteral("select FItemID from t_Organization where FItemID = ? for update"), {id});
        classRowLocked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));   // the change now waits for the row
        auto rs = b.OpenRecordset(QStringLiteral("update t_Item set FLevel = FLevel where FItemID = ? returning FName"), {id});
        nameSeenByOther.set_value(rs->Fields(QStringLiteral("FName")).toString());
        b.RollbackTrans();
    });
    classRowLocked.get_future().wait();
    bool saved = false;
    const qint64 number = errorNumberOf([&] {
        saved = data->ModifyItem(Customers, false, id, QStringLiteral("01"), {}, grid("01", "乙"));
    });
    auto seen = nameSeenByOther.get_future();
    other.join();
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(seen.get(), "甲");   // the first attempt was undone before the other session went on
    EXPECT_EQ(scalar("select i.FName || '|' || o.FName from t_Item i join t_Organization o on o.FItemID = i.FItemID "
                     "where i.FItemID = ?", {id})
                  .toString(),
              "乙|乙");
}
