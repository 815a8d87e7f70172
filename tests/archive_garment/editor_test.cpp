/*
 * Drives the frmItem window through adding, changing, copying and stepping between records, and
 * checks both what the window shows and what reaches the database. The fixture gives each test a
 * new account set; windows write through lib while assertions read through cn, so what is compared
 * has been committed. Message boxes go through the static MsgBoxHook: an answer must be queued
 * before the click that asks, and the list cleared before a test counts its own messages. What the
 * window announces is caught by connecting to its signals, either with Recorder or with handlers
 * that throw.
 */
#include "dbcheck.h"
#include "gridcheck.h"
#include "archive/fieldgrid.h"
#include "archive/itemdata.h"
#include "archive/viewitem.h"
#include "archive_garment/components.h"
#include "archive_garment/frmItem.h"
#include "archive_garment/library.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QCheckBox>
#include <QDateEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace zq;
using archive::EditForAdd;
using archive::EditForCopy;
using archive::EditForModify;
using garment::frmItem;
using ui::MsgBoxHook;

namespace {

// These are FItemClassID values. The SQL in this file writes 1 for customers as a literal, so
// changing Customers alone would part the windows from the checks.
constexpr int Customers = 1, Departments = 14;

// Customers carry, besides code and name, a department (a reference with a
// default), and fields of every kind the editor checks.
class EditorTest : public ::testing::Test {
protected:
    // By the time a test opens a window, the user, the extra columns with their descriptions and
    // both departments exist, so the default 'D01' names a real item.
    void SetUp() override
    {
        lib.connString = zqtest::freshAccountSet();
        cn = std::make_unique<db::Connection>(lib.connString);
        cn->Execute("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1)");
        lib.userId = 1;
        // Each column added here needs its row in extra below under the same name. A field
        // described without a column would be offered in the grid and then fail the save.
        cn->Execute("alter table t_Organization add column FOpenDate timestamp, add column FCredit numeric(18,6), "
                    "add column FDays integer, add column FGrade integer, add column FVip smallint, "
                    "add column FMemo varchar(20)");
        // select lists the choices parted by |, and what is stored is the position counted from 1:
        // 丙 in "甲|乙|丙" is stored as 3. must = 1 makes the window refuse a save with the cell
        // empty.
        const struct { int id; const char *field, *type, *desc, *select, *dflt; int must; } extra[] = {
            {5, "FOpenDate", "datetime", "开户日期", nullptr, nullptr, 0},
            {6, "FCredit", "decimal", "信用额度", nullptr, nullptr, 0},
            {7, "FDays", "int", "账期天数", nullptr, nullptr, 0},
            {8, "FGrade", "int", "等级", "甲|乙|丙", nullptr, 0},
            {9, "FVip", "bit", "会员", nullptr, "1", 0},
            {10, "FMemo", "varchar", "联系人", nullptr, nullptr, 1},
        };
        // A null select or dflt is bound as an empty QVariant, not as an empty text, so "no list"
        // and "no default" stay distinct from a list or default that is blank.
        for (const auto &f : extra)
            cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, FFieldDesc, "
                        "FSelectText, FDefaultValue, FMust, FVisibleForEdit, FVisibleForUse) "
                        "values (1, ?, ?, ?, 20, ?, ?, ?, ?, 1, 1)",
                        {f.id, f.field, f.type, QString::fromUtf8(f.desc),
                         f.select ? QVariant(QString::fromUtf8(f.select)) : QVariant(),
                         f.dflt ? QVariant(QString::fromUtf8(f.dflt)) : QVariant(), f.must});
        // put() works through lib, so the connection string has to be set before this. The id is
        // kept because a customer row stores the department's id, never its name or code.
        sales = put(Departments, "D01", "销售部");
        put(Departments, "D02", "财务部");
        // The department defaults to 销售部, named by its code.
        cn->Execute("update t_ItemDetail set FDefaultValue = 'D01' where FItemClassID = 1 and FFieldName = 'FBillerDeptID'");
        // The hook is shared by all tests of the process; messages or answers left behind would be
        // counted or consumed by the next one.
        MsgBoxHook::clear();
    }
    void TearDown() override { MsgBoxHook::clear(); }

    // Adds a node straight through the data layer, without a window or its input checks. parent
    // and id are filled in by AddItem. The check is an EXPECT because ASSERT macros cannot be used
    // in a function that returns a value; after a failure the caller gets whatever id holds, 0 if
    // it was not set.
    int put(int cls, const QString &code, const QString &name, bool group = false)
    {
        archive::ItemData data(lib);
        archive::FieldGrid g;
        // In a row the last text is the one stored and the first is the one shown; for a plain
        // code or name the two are equal.
        g.rows = {{code, "FNumber", "varchar", code}, {name, "FName", "varchar", name}};
        // FMemo is a must-fill field for customers. Without it a test that opens this record and
        // saves it would be stopped by that check instead of reaching its own point.
        if (!group && cls == Customers) g.rows.push_back({"人", "FMemo", "varchar", "人"});
        int parent = 0, id = 0;
        EXPECT_TRUE(data.AddItem(g, group, cls, parent, id)) << code.toStdString();
        return id;
    }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    // Opens a customer window the way a holder would: every property is set before prepare(),
    // which builds the window from them. range holds item ids, but current is a position in range
    // counted from 0, so with {a, b} the value 1 means b. The caller owns the window.
    std::unique_ptr<frmItem> open(int mode, QList<int> range = {}, int current = 0, const char *init = "01")
    {
        auto w = std::make_unique<frmItem>(lib);
        w->itemClassID = Customers;
        w->CaptionName = QStringLiteral("客户");
        w->EditMode = mode;
        w->InitNumber = QString::fromUtf8(init);
        w->ModifyItemRange = range;
        w->CurModifyID = current;
        w->prepare();
        w->show();
        return w;
    }
    // Enters text by field name, so tests do not depend on the order of the grid rows. Row 0 is
    // the heading, hence a row must be above 0; for an unknown field this reports the failure and
    // returns false without typing.
    bool type(frmItem &w, const char *field, const QString &text)
    {
        const int row = w.rowOf(QLatin1String(field));
        EXPECT_GT(row, 0) << field;
        return row > 0 && w.typeInto(row, text);
    }
    // An empty result means that nothing was asked or reported, which lets a table of cases write
    // "" for "no message".
    static QString lastPrompt() { return MsgBoxHook::messages().isEmpty() ? QString() : MsgBoxHook::last().prompt; }

    // Windows and ItemData objects work on this object. They are locals of the tests and so are
    // gone before the fixture's members are destroyed.
    archive::Library lib{garment::garmentOptions()};
    std::unique_ptr<db::Connection> cn;
    int sales = 0;
};

// One shape for three signals; members a signal has no use for keep their defaults. text holds the
// label for AddGroup and "new code|old code|name" for ModifyGroup, while names and values run in
// parallel for AddItem.
struct Event {
    QString kind;
    int id = 0, parent = 0;
    QString text;
    QStringList names;
    QVariantList values;
};

// What the window tells its holder, in order.
struct Recorder {
    // The connections last as long as w and write into this object through this, so a Recorder
    // must stay where it was built and w must not signal once it is gone.
    explicit Recorder(frmItem &w)
    {
        QObject::connect(&w, &frmItem::AddGroup, &w, [this](int id, int parent, const QString &label) {
            events.append({QStringLiteral("AddGroup"), id, parent, label, {}, {}});
        });
        // The new code comes first: a group recoded from 05 to 06 and named 华南 is recorded as
        // "06|05|华南".
        QObject::connect(&w, &frmItem::ModifyGroup, &w, [this](const QString &n, const QString &o, const QString &name) {
            events.append({QStringLiteral("ModifyGroup"), 0, 0, n + "|" + o + "|" + name, {}, {}});
        });
        QObject::connect(&w, &frmItem::AddItem, &w,
                         [this](bool isNew, int id, const QStringList &names, const QVariantList &values) {
                             // The plus sign marks a record that was added; a change comes through
                             // the same signal without it.
                             events.append({isNew ? QStringLiteral("AddItem+") : QStringLiteral("AddItem"), id, 0, {},
                                            names, values});
                         });
    }
    QList<Event> events;
};

// A new store, employee or expense item is entered with the fields its
// class has beyond code and name.
TEST_F(EditorTest, PresetClassesOfferTheirOwnFields)
{
    // Each class is stored in a table of its own: 3 in t_ExpenseItem, 5 in t_Stock and 10 in
    // t_Emp, as the queries at the end show.
    const struct {
        int cls;
        const char *field, *caption;
    } cases[] = {{3, "FObjClassID", "核算类别"}, {5, "FBegChar", "单据前缀"}, {10, "FPhone", "电话"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        frmItem w(lib);
        w.itemClassID = c.cls;
        w.EditMode = EditForAdd;
        w.InitNumber = QStringLiteral("01");
        w.prepare();
        const int row = w.rowOf(QLatin1String(c.field));
        ASSERT_GT(row, 0);
        EXPECT_EQ(w.fieldGrid()->TextMatrix(row, 0), QString::fromUtf8(c.caption));
        ASSERT_TRUE(w.typeInto(w.rowOf(QStringLiteral("FName")), QStringLiteral("名")));
        // "7" is valid both as text and as a number, so one entry serves all three fields although
        // FObjClassID is read back as an integer.
        ASSERT_TRUE(w.typeInto(row, QStringLiteral("7")));
        EXPECT_TRUE(w.SaveRecord()) << lastPrompt().toStdString();
    }
    // With no where clause, these queries rely on the record just saved being the only row of its
    // table.
    EXPECT_EQ(scalar("select FPhone from t_Emp").toString(), QStringLiteral("7"));
    EXPECT_EQ(scalar("select FBegChar from t_Stock").toString(), QStringLiteral("7"));
    EXPECT_EQ(scalar("select FObjClassID from t_ExpenseItem").toInt(), 7);
}

// One running story in which each stage builds on the rows left by the one before: records 01 and
// 02, group 05 recoded to 06, then a copy that receives 07. Reordering the stages changes the
// expected codes.
TEST_F(EditorTest, AddRecordsAndAGroupThenChangeTheGroup)
{
    garment::registerGarmentComponents();
    // The registered window works on the build's own library state.
    garment::garmentLibrary().connString = lib.connString;
    garment::garmentLibrary().userId = lib.userId;
    // Opened as the browser does: by program id, properties by name.
    std::unique_ptr<QObject> obj = com::createObject(QStringLiteral("ZqItem_Ikpo.frmItem"));
    ASSERT_NE(qobject_cast<frmItem *>(obj.get()), nullptr);
    EXPECT_TRUE(com::Registry::instance().has(QStringLiteral("ZqItem_Ikpo.ViewItem")));
    // Properties are set by name, so a misspelt one is not caught by the compiler. As in open(),
    // they must all be in place before prepare().
    com::setProperty(obj.get(), QStringLiteral("EditMode"), int(EditForAdd));
    com::setProperty(obj.get(), QStringLiteral("itemClassID"), Customers);
    com::setProperty(obj.get(), QStringLiteral("CaptionName"), QStringLiteral("客户"));
    com::setProperty(obj.get(), QStringLiteral("InitNumber"), QStringLiteral("01"));
    // obj keeps ownership; w is only a typed view of the same window.
    auto *w = qobject_cast<frmItem *>(obj.get());
    w->prepare();
    w->show();
    Recorder log(*w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("新增〖客户〗"));
    ui::FlexGrid &g = *w->fieldGrid();
    const int dept = w->rowOf("FBillerDeptID");
    // The two kinds of caption end differently: a reference field has the single character …, a
    // choice list has three full stops. The comparison is exact.
    EXPECT_EQ(g.TextMatrix(dept, 0), QStringLiteral("部门…"));
    EXPECT_EQ(g.TextMatrix(w->rowOf("FGrade"), 0), QStringLiteral("等级..."));
    // The leading | is an empty entry ahead of the two departments.
    EXPECT_EQ(w->refPickList(dept), QStringLiteral("|销售部|财务部"));
    // Defaults: the department named by code is stored by id, the ticked bit as 1.
    EXPECT_EQ(w->valueOf("FBillerDeptID"), QString::number(sales));
    EXPECT_EQ(w->valueOf("FVip"), QStringLiteral("1"));

    // Two records in a row: the second keeps the defaults put back after the first save.
    for (const char *name : {"华联", "百货"}) {
        // Code, department and FVip are left untyped on purpose: the values stored for them must
        // come from the window itself.
        ASSERT_TRUE(type(*w, "FName", QString::fromUtf8(name)));
        ASSERT_TRUE(type(*w, "FMemo", QStringLiteral("张三")));
        ASSERT_TRUE(type(*w, "FGrade", QStringLiteral("乙")));
        ASSERT_TRUE(w->SaveRecord()) << lastPrompt().toStdString();
    }
    EXPECT_TRUE(w->Isok());
    // No code was typed: InitNumber gave 01, the first save moved the window on to 02 and the
    // second to 03.
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("03"));
    auto rows = cn->OpenRecordset("select FNumber, FName, FBillerDeptID, FVip, FGrade, FMemo from t_Organization "
                                  "order by FNumber");
    QStringList stored;
    for (; !rows->Eof(); rows->MoveNext()) {
        QStringList cols;
        for (int i = 0; i < 6; ++i) cols << rows->value(i).toString();
        stored << cols.join('/');
    }
    const QString d = QString::number(sales);
    // The third part is the department's id, the fourth the ticked FVip and the fifth the position
    // of 乙 in its list, 2.
    EXPECT_EQ(stored, (QStringList{"01/华联/" + d + "/1/2/张三", "02/百货/" + d + "/1/2/张三"}));
    const QList<Event> &events = log.events;
    ASSERT_EQ(events.size(), 2);
    const Event &e = events.at(1);
    EXPECT_EQ(e.kind, QStringLiteral("AddItem+"));
    EXPECT_EQ(e.id, scalar("select FItemID from t_Item where FItemClassID = 1 and FNumber = '02'").toInt());
    // Element i belongs to grid row i + 1.
    ASSERT_EQ(e.names.size(), g.Rows() - 1);
    EXPECT_EQ(e.names.at(dept - 1), QStringLiteral("FBillerDeptID"));
    EXPECT_EQ(e.values.at(0).toString(), QStringLiteral("02"));
    EXPECT_EQ(e.values.at(1).toString(), QStringLiteral("百货"));
    EXPECT_EQ(e.values.at(dept - 1).toString(), d);
    // A ticked bit is announced as √ although valueOf() gives 1 for it. The department and the
    // grade are announced as stored, by id and by position, not by the text on show.
    EXPECT_EQ(e.values.at(w->rowOf("FVip") - 1).toString(), QStringLiteral("√"));
    EXPECT_EQ(e.values.at(w->rowOf("FGrade") - 1).toString(), QStringLiteral("2"));

    // A group: only code and name, AddGroup alone with the short label.
    log.events.clear();
    w->toolBands()->clickTool("group");
    EXPECT_TRUE(w->isGroup());
    // Row 1 is the code and row 2 the name; hiding starts at row 3, so every extra field is out of
    // sight for a group.
    EXPECT_TRUE(g.RowHidden(3));
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("类别代码"));
    g.setTextMatrix(1, 1, QString());
    ASSERT_TRUE(w->typeInto(1, QStringLiteral("05")));
    ASSERT_TRUE(type(*w, "FName", QStringLiteral("华东")));
    ASSERT_TRUE(w->SaveRecord());
    // FDetail = 0 picks out groups. A node at the top level has parent 0, which the signal below
    // must carry.
    const int group = scalar("select FItemID from t_Item where FItemClassID = 1 and FNumber = '05' and FDetail = 0").toInt();
    ASSERT_GT(group, 0);
    ASSERT_EQ(log.events.size(), 1);
    EXPECT_EQ(log.events.at(0).kind, QStringLiteral("AddGroup"));
    EXPECT_EQ(log.events.at(0).id, group);
    EXPECT_EQ(log.events.at(0).parent, 0);
    EXPECT_EQ(log.events.at(0).text, QStringLiteral("05 华东"));
    w->close();

    // Changing the group: AddItem (not new) and then ModifyGroup with old and new codes.
    auto m = open(EditForModify, {group}, 0);
    Recorder mlog(*m);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("修改〖客户〗"));
    EXPECT_TRUE(m->isGroup());
    // While a node is being changed it cannot be switched between record and group, and a range of
    // one id has nothing after it to move to.
    EXPECT_FALSE(m->toolBands()->tool("group").Enabled());
    EXPECT_FALSE(m->toolBands()->tool("next").Enabled());
    ASSERT_TRUE(m->typeInto(1, QStringLiteral("06")));
    ASSERT_TRUE(type(*m, "FName", QStringLiteral("华南")));
    ASSERT_TRUE(m->SaveRecord());
    QStringList kinds;
    for (const Event &ev : mlog.events) kinds << ev.kind;
    EXPECT_EQ(kinds, (QStringList{"AddItem", "ModifyGroup"}));
    EXPECT_EQ(mlog.events.at(0).id, group);
    EXPECT_EQ(mlog.events.at(1).text, QStringLiteral("06|05|华南"));
    EXPECT_EQ(scalar("select FNumber || ' ' || FName from t_Item where FItemID = ?", {group}).toString(),
              QStringLiteral("06 华南"));

    // A copy of 01 comes prefilled with the code after the largest top-level code.
    const int first = scalar("select FItemID from t_Item where FItemClassID = 1 and FNumber = '01'").toInt();
    auto copy = open(EditForCopy, {first}, 0);
    EXPECT_EQ(copy->windowTitle(), QStringLiteral("新增〖客户〗"));
    // The top-level codes are now 01, 02 and 06, since the group gave up 05. Groups count as well
    // as records, so the next code is 07.
    EXPECT_EQ(copy->fieldGrid()->TextMatrix(1, 1), QStringLiteral("07"));
    EXPECT_EQ(copy->valueOf("FMemo"), QStringLiteral("张三"));
    ASSERT_TRUE(type(*copy, "FName", QStringLiteral("华联二")));
    ASSERT_TRUE(copy->SaveRecord());
    EXPECT_EQ(scalar("select FMemo || ' ' || FBillerDeptID from t_Organization where FNumber = '07'").toString(),
              QStringLiteral("张三 ") + d);
    // The copy must be a new row: the source keeps its name.
    EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {first}).toString(), QStringLiteral("华联"));
}

TEST_F(EditorTest, MovingWithUnsavedEditsAsksFirst)
{
    const int a = put(Customers, "01", "甲");
    const int b = put(Customers, "02", "乙");
    auto w = open(EditForModify, {a, b}, 0);
    ui::ToolBands &tools = *w->toolBands();
    EXPECT_FALSE(tools.tool("previous").Enabled());
    EXPECT_TRUE(tools.tool("next").Visible());
    tools.clickTool("next");   // nothing changed: no question
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(w->valueOf("FName"), QStringLiteral("乙"));
    EXPECT_FALSE(tools.tool("last").Enabled());

    // The window stands on b with 乙二 typed. Cancel stays there and keeps the text, No moves to a
    // and drops it, Yes stores it in b and then moves. Yes has to come last, because it changes
    // the stored name that the other two expect to find untouched.
    const struct {
        int answer;
        const char *shown;    // name on show after the move
        const char *stored;   // name of b
    } cases[] = {{ui::mb::Cancel, "乙二", "乙"}, {ui::mb::No, "甲", "乙"}, {ui::mb::Yes, "甲", "乙二"}};
    for (const auto &c : cases) {
        // After Cancel the window is still on b with its edit pending, and a move would raise the
        // question again. After No it is on a and has to go back first.
        if (w->CurModifyID != 1) tools.clickTool("last");
        ASSERT_EQ(w->CurModifyID, 1);
        ASSERT_TRUE(type(*w, "FName", QStringLiteral("乙二")));
        // Clearing comes before queuing, so that the count of one below belongs to this move
        // alone.
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(c.answer);
        tools.clickTool("first");
        ASSERT_EQ(MsgBoxHook::messages().size(), 1) << c.answer;
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("数据已经改变，是否保存修改！"));
        EXPECT_EQ(w->fieldGrid()->TextMatrix(2, 1), QString::fromUtf8(c.shown)) << c.answer;
        EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {b}).toString(), QString::fromUtf8(c.stored));
    }
    // A node gone meanwhile is not shown, and the one on show stays the one saved.
    cn->Execute("delete from t_Organization where FItemID = ?", {b});
    cn->Execute("delete from t_Item where FItemID = ?", {b});
    MsgBoxHook::clear();
    // The last case left the window on a. The move to the deleted b must leave CurModifyID at 0,
    // or the next save would go to the wrong node.
    tools.clickTool("last");
    EXPECT_EQ(w->CurModifyID, 0);
    ASSERT_TRUE(type(*w, "FName", QStringLiteral("甲一")));
    ASSERT_TRUE(w->SaveRecord());
    EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {a}).toString(), QStringLiteral("甲一"));

    // "new" turns the window into an add window for good, with the next code.
    MsgBoxHook::clear();
    tools.clickTool("new");
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    EXPECT_FALSE(tools.tool("next").Visible());
    EXPECT_TRUE(tools.tool("group").Enabled());
    // b is gone, so 01 is the only customer code left and the next is 02.
    EXPECT_EQ(w->fieldGrid()->TextMatrix(1, 1), QStringLiteral("02"));
    ASSERT_TRUE(type(*w, "FName", QStringLiteral("丙")));
    ASSERT_TRUE(type(*w, "FMemo", QStringLiteral("人")));
    ASSERT_TRUE(w->SaveRecord());
    // The window showed a just before "new"; its save must add a row and not write over a.
    EXPECT_EQ(scalar("select FName from t_Item where FItemID = ?", {a}).toString(), QStringLiteral("甲一"));
    EXPECT_EQ(scalar("select FName from t_Item where FItemClassID = 1 and FNumber = '02'").toString(), QStringLiteral("丙"));
}

// Until the user sets widths of his own, every caption and a long name show
// whole; widths he left are kept.
TEST_F(EditorTest, ColumnsFitCaptionsAndValuesUntilTheUserSetsWidths)
{
    const QString app = QStringLiteral("Brivane软件");
    // These settings are addressed by application name and not by connection, so a new account set
    // does not reset them. They are removed before and after the test to keep stored widths from
    // deciding how other windows look.
    settings::DeleteSetting(app);
    const QString longName = QStringLiteral("重庆长乐鞋业有限公司南岸区第一分公司");
    const int id = put(Customers, "01", longName);
    {
        auto w = open(EditForModify, {id}, 0);
        ui::FlexGrid *g = w->fieldGrid();
        ASSERT_EQ(g->TextMatrix(2, 1), longName);
        EXPECT_EQ(zqtest::cutCells(*g), QStringList());
        EXPECT_GE(g->ColWidth(1), 4000);
    }
    // The first window has left its block by now, so only the next window to open can pick up
    // these widths.
    settings::SaveSetting(app, QStringLiteral("DefaultValue"), QStringLiteral("Item.Col(0)Width"), QStringLiteral("900"));
    settings::SaveSetting(app, QStringLiteral("DefaultValue"), QStringLiteral("Item.Col(1)Width"), QStringLiteral("1500"));
    auto w = open(EditForModify, {id}, 0);
    EXPECT_EQ(w->fieldGrid()->ColWidth(0), 900);
    // 1500 is far below the 4000 that the same long name was given above, which shows that a
    // stored width wins over fitting the text.
    EXPECT_EQ(w->fieldGrid()->ColWidth(1), 1500);
    settings::DeleteSetting(app);
}

TEST_F(EditorTest, BadInputIsRefusedNamingTheField)
{
    auto w = open(EditForAdd);
    // All cases run on one window and lean on their order. "1,2.3.4" is refused and falls back to
    // 12.5 because the case before it stored 12.50; the cell then shows the stored value, not the
    // text first typed. The last good entry of each field is also what the save at the end must
    // write.
    const struct {
        const char *field, *typed;
        const char *shown, *value;
        const char *message;   // empty: none
    } cases[] = {
        {"FDays", "3x", "", "", "“账期天数”非法的数字格式！"},
        {"FDays", "30", "30", "30", ""},
        {"FCredit", "1e", "", "", "“信用额度”非法的数字格式！"},
        {"FCredit", "12.50", "12.50", "12.5", ""},
        {"FCredit", "1,2.3.4", "12.5", "12.5", "“信用额度”非法的数字格式！"},   // the amount stays
        {"FCredit", "1,234.567", "1,234.567", "1234.567", ""},
        {"FOpenDate", "2009-13-40", "", "", "“开户日期”非法的日期格式！"},
        {"FOpenDate", "2009-12-31", "2009-12-31", "2009-12-31", ""},
        {"FGrade", "丙", "丙", "3", ""},
        // A department must be one of the list: another text keeps no id.
        {"FBillerDeptID", "人事部", "人事部", "", ""},
        {"FBillerDeptID", "财务部", "财务部", "*", ""},
    };
    for (const auto &c : cases) {
        MsgBoxHook::clear();
        const int row = w->rowOf(QLatin1String(c.field));
        // typeInto() returns true for refused text too. The refusal shows only in the cell, the
        // value and the message.
        ASSERT_TRUE(w->typeInto(row, QString::fromUtf8(c.typed))) << c.field;
        const std::string where = std::string(c.field) + " " + c.typed;
        EXPECT_EQ(w->fieldGrid()->TextMatrix(row, 1), QString::fromUtf8(c.shown)) << where;
        // An asterisk stands for the id of 财务部, which is known only once the fixture has added it.
        const QString value = QString::fromUtf8(c.value) == QStringLiteral("*")
                                  ? scalar("select FItemID::text from t_Item where FName = '财务部'").toString()
                                  : QString::fromUtf8(c.value);
        EXPECT_EQ(w->valueOf(QLatin1String(c.field)), value) << where;
        EXPECT_EQ(lastPrompt(), QString::fromUtf8(c.message)) << where;
    }
    EXPECT_TRUE(w->isChanged());

    // A date picked lies over the cell and is what the edit ends with.
    const int dateRow = w->rowOf("FOpenDate");
    // Starting the edit brings up the picker already set to the date in the cell; finishing it
    // writes the picked date to both the cell and the stored value.
    w->fieldGrid()->Select(dateRow, 1);
    w->fieldGrid()->EditCell();
    ASSERT_TRUE(w->datePicker()->isVisible());
    EXPECT_EQ(w->datePicker()->date(), QDate(2009, 12, 31));
    w->datePicker()->setDate(QDate(2010, 1, 2));
    w->fieldGrid()->FinishEditing();
    EXPECT_EQ(w->fieldGrid()->TextMatrix(dateRow, 1), QStringLiteral("2010-01-02"));
    EXPECT_EQ(w->valueOf("FOpenDate"), QStringLiteral("2010-01-02"));
    // Puts back the date that the last query of this test expects.
    ASSERT_TRUE(w->typeInto(dateRow, QStringLiteral("2009-12-31")));

    // What reaches the save unchecked is refused there, naming the field; nothing is written.
    ASSERT_TRUE(type(*w, "FName", QStringLiteral("华联")));
    ASSERT_TRUE(type(*w, "FMemo", QStringLiteral("李四")));
    const struct { const char *field, *value, *message; } stale[] = {
        {"FDays", "七", "“账期天数”非法的数字格式！"},
        {"FOpenDate", "昨天", "“开户日期”非法的日期格式！"},
    };
    for (const auto &s : stale) {
        const int row = w->rowOf(QLatin1String(s.field));
        // The good value is kept and restored at the end of each round, so the next round fails
        // for its own field alone and the final save finds valid data.
        const QString before = w->valueOf(QLatin1String(s.field));
        // Writing to the Value column goes round the check made on typing, so only the check
        // inside SaveRecord() is left to catch it.
        w->fieldGrid()->setTextMatrix(row, w->fieldGrid()->ColIndex("Value"), QString::fromUtf8(s.value));
        MsgBoxHook::clear();
        EXPECT_FALSE(w->SaveRecord()) << s.field;
        EXPECT_EQ(lastPrompt(), QString::fromUtf8(s.message));
        // Customers start empty here, as the fixture adds departments only; any row would have
        // come from the refused save.
        EXPECT_EQ(scalar("select count(*) from t_Item where FItemClassID = 1").toInt(), 0);
        w->fieldGrid()->setTextMatrix(row, w->fieldGrid()->ColIndex("Value"), before);
    }
    // The must-fill check names the caption; then the save goes through.
    ASSERT_TRUE(type(*w, "FMemo", QString()));
    EXPECT_FALSE(w->SaveRecord());
    EXPECT_EQ(lastPrompt(), QStringLiteral("“联系人”必须录入！"));
    ASSERT_TRUE(type(*w, "FMemo", QStringLiteral("李四")));
    ASSERT_TRUE(w->SaveRecord()) << lastPrompt().toStdString();
    // FCredit is numeric(18,6) and would read 1234.567000 as text; the cast to float8 drops the
    // trailing zeros.
    EXPECT_EQ(scalar("select FDays || ' ' || FCredit::float8 || ' ' || to_char(FOpenDate, 'YYYY-MM-DD') || ' ' || "
                     "FGrade from t_Organization where FName = '华联'")
                  .toString(),
              QStringLiteral("30 1234.567 2009-12-31 3"));
}

TEST_F(EditorTest, HandlerErrorAfterCommitReportsTheSaveAsDone)
{
    const int group = put(Customers, "07", "华北", true);
    // Adding fails in AddItem. Changing a group raises AddItem first, which passes here, and then
    // fails in ModifyGroup, so both signals are tried as the point of failure.
    const struct {
        int mode;
        const char *failingEvent;
    } cases[] = {{EditForAdd, "AddItem"}, {EditForModify, "ModifyGroup"}};
    int saved = 0;
    for (const auto &c : cases) {
        MsgBoxHook::clear();
        auto w = c.mode == EditForAdd ? open(EditForAdd, {}, 0, "07.01") : open(EditForModify, {group}, 0);
        const QString fail = QStringLiteral("列表已关闭");
        QObject::connect(w.get(), &frmItem::AddItem, w.get(), [&](bool, int, const QStringList &, const QVariantList &) {
            if (QLatin1String(c.failingEvent) == QLatin1String("AddItem")) throw Error(err::DataLayer, fail);
        });
        // Set before the throw, so it tells whether the signal was raised at all: it must be for
        // the changed group and must not be for the added record.
        bool modifyGroupRaised = false;
        QObject::connect(w.get(), &frmItem::ModifyGroup, w.get(), [&](const QString &, const QString &, const QString &) {
            modifyGroupRaised = true;
            throw Error(err::DataLayer, fail);
        });
        ASSERT_TRUE(type(*w, "FName", QStringLiteral("天津")));
        // Only the added record has the must-fill FMemo; a group has just its code and name.
        if (c.mode == EditForAdd) {
            ASSERT_TRUE(type(*w, "FMemo", QStringLiteral("王五")));
        }
        EXPECT_TRUE(w->SaveRecord()) << c.failingEvent;
        EXPECT_TRUE(w->Isok());
        EXPECT_FALSE(w->isChanged());
        EXPECT_EQ(modifyGroupRaised, c.mode == EditForModify);
        // The handler's error must surface as one message that says the data is saved and carries
        // the handler's text, so that the user does not enter the record twice.
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_TRUE(lastPrompt().startsWith(QStringLiteral("数据已保存"))) << lastPrompt().toStdString();
        EXPECT_TRUE(lastPrompt().contains(fail));
        // The count includes groups: the added record makes it 1, and the group renamed to 天津 in
        // the second round makes it 2.
        EXPECT_EQ(scalar("select count(*) from t_Item where FName = '天津'").toInt(), ++saved);
        if (c.mode == EditForAdd) {
            // Ready for the next record: saving again would not meet its own code.
            EXPECT_EQ(w->fieldGrid()->TextMatrix(1, 1), QStringLiteral("07.02"));
            EXPECT_TRUE(w->fieldGrid()->TextMatrix(2, 1).isEmpty());
        }
        // Closing asks nothing: the change is saved.
        MsgBoxHook::clear();
        // The message about the handler was cleared just before, so anything found after closing
        // would be a question about unsaved changes.
        w->close();
        EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    }
}

}  // namespace
