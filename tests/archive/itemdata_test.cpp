/*
 * Drives the item archive's insert, update, delete, list, numbering, rights and field-definition
 * operations against a PostgreSQL account set and checks the stored rows with direct SQL. The
 * fixture connects twice over: the tested object works from the connection string in the shared
 * library object, while checks and test rows go through a separate connection. Questions raised by
 * the tested object are answered from queues that a test fills before the call, so the order of
 * filling and calling matters. Tests change the library object after the tested object is built
 * and expect the next call to follow it. Failures are compared by error number and text, and then
 * by the rows left behind.
 */
#include "dbcheck.h"
#include "cuttingproxy.h"
#include "archive/codeshift.h"
#include "archive/components.h"
#include "archive/definitions.h"
#include "com/registry.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/numbering.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zq;
using namespace zq::archive;

namespace {

// Values of FItemClassID. Tests that need further classes declare theirs locally, such as 15 for
// sizes.
constexpr int Customers = 1, Suppliers = 2, Products = 4, Departments = 14;

// Holds one account set, one user and one ItemData for a test. The order in SetUp counts: the
// connection string must be set before cn opens, and the user row must exist before its id can go
// into lib.userId.
class ArchiveData : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib.connString = zqtest::freshAccountSet();
        cn = std::make_unique<db::Connection>(lib.connString);
        // The user is a manager, so rights checks pass by default. The name given here is the one
        // ProductInsertion's sibling test for customers expects in FInputer.
        lib.userId = scalar("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1) "
                            "returning FUserID")
                         .toInt();
        data = std::make_unique<ItemData>(lib);
        // The answer is handed back through the reference parameter. With an empty queue it keeps
        // the value the emitter put there, so a test that cares must queue one first. In these
        // tests 6 goes ahead and 7 declines.
        QObject::connect(data.get(), &ItemData::AskDuplicate, [this](const QString &msg, short &answer) {
            asked << msg;
            if (!answers.isEmpty()) answer = answers.takeFirst();
        });
        // The hook's state is static and outlives a fixture, so messages and queued answers of an
        // earlier test would otherwise be counted in this one.
        ui::MsgBoxHook::clear();
    }
    // Settings are kept outside the account set. Without this, the KMR entry that two list tests
    // save would put a goods limit on the lists of later tests.
    void TearDown() override { settings::DeleteSetting(QStringLiteral("Quorvel")); }

    // Both helpers read through cn, which ItemData is not given, so they check what was stored and
    // not what the tested object believes it stored.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {}) { return zqtest::column(*cn, sql, values); }
    QStringList codes(int cls)
    {
        // The "C" collation compares bytes, which makes the expected lists independent of the
        // server's locale. The dot sorts before the digits there, so "01.0001" comes ahead of
        // "010".
        return column(QStringLiteral("select FNumber from t_Item where FItemClassID = ? order by FNumber collate \"C\""),
                      {cls});
    }

    // Builds the two rows that the insertions here share, code and name, and appends the extra
    // fields. The fourth entry of a row is the value that gets stored: {"x", "FPurPrice",
    // "decimal", "12.5"} ends up as 12.5, and the "x" does not.
    static FieldGrid grid(const QString &code, const QString &name, std::vector<FieldRow> more = {})
    {
        FieldGrid g;
        g.rows = {{code, QStringLiteral("FNumber"), QStringLiteral("varchar"), code},
                  {name, QStringLiteral("FName"), QStringLiteral("varchar"), name}};
        g.rows.insert(g.rows.end(), more.begin(), more.end());
        return g;
    }

    // Adds a record, or a group when the flag is set, and returns its id. The parent is not passed
    // in: AddItem works it out from the code, so groups must be added before their members. A
    // refusal marks the test as failed but does not stop it.
    int add(int cls, const QString &code, const QString &name, bool group = false, std::vector<FieldRow> more = {})
    {
        int parent = 0, id = 0;
        EXPECT_TRUE(data->AddItem(grid(code, name, std::move(more)), group, cls, parent, id)) << code.toStdString();
        return id;
    }

    // ItemData works on this very object: it follows later changes and clears numberPrefix in it.
    // Being declared first, it is destroyed last, after data.
    Library lib;
    std::unique_ptr<db::Connection> cn;
    std::unique_ptr<ItemData> data;
    // Prompts of AskDuplicate in the order they came.
    QStringList asked;
    // Taken from the front, one for each question. Tests assign a new list instead of appending,
    // so an unused answer does not reach a later call.
    QList<short> answers;
};

using zqtest::errorNumberOf;

}  // namespace

// Parent 0 asks for a top-level code of the class. The proposal starts from the largest existing
// code under the parent and goes on until it finds a free one.
TEST_F(ArchiveData, InitNumberProposesAFreeCode)
{
    const int g01 = add(Suppliers, "01", "华东", true);
    add(Suppliers, "01.0001", "甲");
    add(Suppliers, "01.0002", "乙");
    // Stays without members, so nothing under it gives a width to copy. The expected "02.0001"
    // shows the four digits used for a first member.
    const int g02 = add(Suppliers, "02", "华南", true);
    const int g03 = add(Suppliers, "03", "华北", true);
    // 0099 plus one has to give 0100: the width of four is kept and the number is not written as
    // 100.
    add(Suppliers, "03.0099", "丙");
    // "9" sorts after "10": the text maximum proposes a taken code unless
    // proposals are tested against the codes that exist.
    add(Departments, "9", "九部");
    add(Departments, "10", "十部");
    add(Departments, "11", "十一部");
    const struct {
        int cls, parent;
        const char *expected;
    } cases[] = {
        {Customers, 0, "01"},           // nothing in the class yet
        {Suppliers, g02, "02.0001"},    // a group without members
        {Suppliers, g01, "01.0003"},    // after the last member
        {Suppliers, g03, "03.0100"},    // leading zeros give way as the number grows
        {Suppliers, 0, "04"},
        {Departments, 0, "12"},         // 9 -> 10, 11 taken -> 12
    };
    for (const auto &c : cases)
        EXPECT_EQ(data->InitNumber(c.cls, c.parent), QString::fromLatin1(c.expected)) << c.cls << "/" << c.parent;
    // The parent is looked up from the part before the last dot, whether or not the code itself
    // exists yet. "01.0003" leads to the group "01", a code without a dot gives 0, and a prefix
    // that names no group gives -1.
    EXPECT_EQ(data->GenParentID(QStringLiteral("01.0003"), Suppliers), g01);
    EXPECT_EQ(data->GenParentID(QStringLiteral("01"), Suppliers), 0);
    EXPECT_EQ(data->GenParentID(QStringLiteral("01.0001.0001"), Suppliers), -1);   // 01.0001 is a record
}

// A code that only looks like a number to a float reader ("01.E500" as
// 1.0E500) is text: the proposal steps its characters, without an overflow.
TEST_F(ArchiveData, InitNumberStepsACodeThatReadsAsAnExponentAsText)
{
    // Each group holds one member, so each proposal is stepped from exactly that code. In
    // "01.E500" the last character goes from 0 to 1.
    const int g01 = add(Suppliers, "01", "华东", true);
    add(Suppliers, "01.E500", "甲");
    const int g02 = add(Suppliers, "02", "华南", true);
    // The run of nines does not fit a signed 64-bit integer, and a double could not hold it
    // exactly. The carry therefore has to run through the digits, which makes the result one digit
    // longer.
    add(Suppliers, "02.99999999999999999999", "乙");
    EXPECT_EQ(data->InitNumber(Suppliers, g01), QStringLiteral("01.E501"));
    EXPECT_EQ(data->InitNumber(Suppliers, g02), QStringLiteral("02.100000000000000000000"));
}

// Taking an occupied code moves its holder and the records after it up by one. Ids stay as they
// are, so references to the moved records remain valid.
TEST_F(ArchiveData, InsertionOfATakenCodeShiftsTheRunAndInsertsInOneStep)
{
    const int group = add(Customers, "01", "华东", true);
    add(Customers, "01.0001", "甲");
    const int b = add(Customers, "01.0002", "乙");
    add(Customers, "01.0003", "丙");
    add(Suppliers, "01", "供方");   // another class keeps its codes

    // Declined: nothing moves.
    answers = {7};
    // Filled by AddItem. They start at 0 and are passed again to the second call, which must not
    // depend on what the declined one left in them.
    int parent = 0, id = 0;
    // A declined question is reported by the return value alone, without an error being raised.
    EXPECT_FALSE(data->AddItem(grid("01.0002", "丁"), false, Customers, parent, id));
    EXPECT_EQ(codes(Customers), QStringList({"01", "01.0001", "01.0002", "01.0003"}));

    answers = {6};
    // Agreed this time: 01.0003 becomes 01.0004, 01.0002 becomes 01.0003, and the new record gets
    // the 01.0002 set free. The last one must move first or the codes would collide on the way.
    ASSERT_TRUE(data->AddItem(grid("01.0002", "丁"), false, Customers, parent, id));
    EXPECT_EQ(parent, group);
    EXPECT_EQ(codes(Customers), QStringList({"01", "01.0001", "01.0002", "01.0003", "01.0004"}));
    // The code is stored twice, in t_Item and in the class's own table, and a shift has to change
    // both.
    EXPECT_EQ(scalar("select FNumber from t_Item where FItemID = ?", {b}).toString(), "01.0003");
    EXPECT_EQ(scalar("select FNumber from t_Organization where FItemID = ?", {b}).toString(), "01.0003");
    // The level counts the dots in the code, so 01.0002 is on level 1 and its parent is the group
    // "01".
    EXPECT_EQ(scalar("select FNumber || '/' || FLevel || '/' || FParentID from t_Item where FItemID = ?", {id}).toString(),
              QStringLiteral("01.0002/1/%1").arg(group));
    // The class table keeps a copy of the parent group as code and name in one text. It has to be
    // refreshed when the group changes, which the test on group codes below checks.
    EXPECT_EQ(scalar("select FGroup1 from t_Organization where FItemID = ?", {id}).toString(), "01 华东");
    EXPECT_EQ(scalar("select FInputer from t_Organization where FItemID = ?", {id}).toString(), "管理员");
    EXPECT_EQ(codes(Suppliers), QStringList({"01"}));
}

// The shift, the drawing of the id and both inserts form one transaction. A failure in the last
// step must take back the earlier ones.
TEST_F(ArchiveData, AFailedInsertionUndoesTheShiftAndTheIdCounter)
{
    add(Customers, "01", "华东", true);
    add(Customers, "01.0001", "甲");
    add(Customers, "01.0002", "乙");
    // The row with FTranType 10 holds the last item id handed out. It is read before the failing
    // call so that the value can be compared afterwards.
    const QVariant counter = scalar("select FMaxNum from ICMaxNum where FTranType = 10");

    // The class-table row cannot be written (no such data type): the shift
    // made for the taken code and the id drawn go back with it.
    answers = {6};
    int parent = 0, id = 0;
    QString description;
    EXPECT_EQ(errorNumberOf(
                  [&] {
                      data->AddItem(grid("01.0001", "丁", {{"x", "FModel", "xml", "x"}}), false, Customers, parent, id);
                  },
                  &description),
              err::DataLayer);
    EXPECT_TRUE(description.contains(QStringLiteral("xml"))) << description.toStdString();
    EXPECT_EQ(codes(Customers), QStringList({"01", "01.0001", "01.0002"}));
    EXPECT_EQ(scalar("select FMaxNum from ICMaxNum where FTranType = 10"), counter);

    // Succeeds without a question because 01.0003 is free again. Its id follows the remembered
    // counter directly, so the failed call used up no number.
    const int next = add(Customers, "01.0003", "丁");
    EXPECT_EQ(next, counter.toInt() + 1);
}

// A new record whose commit's answer is lost is looked up by its save's
// key: found, told saved; not found, "未保存：" and a second press adds it
// once (it would be refused as a taken code).
TEST_F(ArchiveData, ARecordWhoseAnswerIsLostIsFoundSavedOnce)
{
    // The save runs over the connection string the helper passes in, so the direct one is kept
    // here to be put back after each round.
    const QString direct = lib.connString;
    // A code of its own for each round, 07 for round 0 and 08 for round 1, so a record kept from
    // one round is not taken for the next one's.
    const auto code = [](int round) { return QStringLiteral("0%1").arg(7 + round); };
    // The first callback makes one save and must raise if it was not confirmed. The second counts
    // the records stored under the round's code, which tells a lost record from a doubled one.
    zqtest::expectLostAnswersSettled(
        direct,
        [&](const QString &cs, int round) {
            lib.connString = cs;
            int parent = 0, id = 0;
            QString said;
            bool added = false;
            // The error is caught here so that the connection string is put back on both paths. If
            // AddItem raises, added keeps its false.
            errorNumberOf([&] { added = data->AddItem(grid(code(round), QStringLiteral("戊%1").arg(round)), false, Customers, parent, id); },
                          &said);
            lib.connString = direct;
            // A save can fail with an error or with a message box and a false result. Both are
            // turned into one raised error, with the box's prompt used when no error text was
            // caught.
            if (!added) zq::raise(said.isEmpty() ? ui::MsgBoxHook::last().prompt : said);
        },
        [&](int round) {
            return scalar(QStringLiteral("select count(*) from t_Item where FItemClassID = ? and FNumber = ?"),
                          {Customers, code(round)})
                .toInt();
        });
}

// Covers three kinds of refusal: a message box with a false result, a raised error, and a question
// that is answered no. Callers have to handle them differently.
TEST_F(ArchiveData, InsertionRefusals)
{
    add(Customers, "01", "华东", true);
    add(Customers, "01.0001", "甲");

    // A customer named like an existing group is refused with a message.
    int parent = 0, id = 0;
    // The code 01.0002 is free, so the name alone causes the refusal. Groups and records of this
    // class share one set of names.
    EXPECT_FALSE(data->AddItem(grid("01.0002", "华东"), false, Customers, parent, id));
    ASSERT_EQ(ui::MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("名称不允许重复！"));

    // A parent code that is a record, or no record, is missing.
    QString description;
    // Cutting the last part off 01.0001.01 leaves 01.0001, which exists but is a detail record and
    // cannot have members. The message names that derived code.
    EXPECT_EQ(errorNumberOf([&] { data->AddItem(grid("01.0001.01", "乙"), false, Customers, parent, id); },
                            &description),
              err::DataLayer);
    EXPECT_EQ(description, QStringLiteral("保存失败，上级组“01.0001”不存在！"));

    // A product of the same name and model is only asked about.
    answers = {7};
    // The answer is queued before this first product is added, and the addition must not use it
    // up. It has nothing to clash with, so no question is due.
    add(Products, "01", "衬衫", false, {{"A1", "FModel", "varchar", "A1"}});
    // Code 02 is free, so the question can only concern name and model together. The prompt joins
    // them with a blank.
    EXPECT_FALSE(data->AddItem(grid("02", "衬衫", {{"A1", "FModel", "varchar", "A1"}}), false, Products, parent, id));
    EXPECT_EQ(asked.last(), QStringLiteral("名称“衬衫 A1”重复，是否继续？"));
    EXPECT_EQ(codes(Customers), QStringList({"01", "01.0001"}));
    EXPECT_EQ(codes(Products), QStringList({"01"}));
}

TEST_F(ArchiveData, ProductInsertionWritesValuesBarcodesAndShopNumber)
{
    // Switched on after data was built in SetUp, so the flag has to be read at the time of the
    // insertion.
    lib.shopNumberOn = true;
    lib.shopNumberLength = 2;
    // A recordset filled in memory. Its fields are appended before it is opened, and rows are
    // added after that.
    db::Recordset barcodes;
    barcodes.Fields().Append(QStringLiteral("FBarCode"), db::DataType::VarChar, 50);
    barcodes.Fields().Append(QStringLiteral("FExchange"), db::DataType::Double);
    barcodes.Fields().Append(QStringLiteral("FPriceStyleID"), db::DataType::Integer);
    barcodes.Fields().Append(QStringLiteral("FPrice"), db::DataType::Double);
    barcodes.Open();
    // The blank barcode in the middle is deliberate: it must be left out without closing the gap.
    // The rows stored are numbered 1 and 3, after their position in the input.
    for (const char *code : {"690001", "", "690003"}) {
        barcodes.AddNew();
        barcodes.setValue(QStringLiteral("FBarCode"), QString::fromLatin1(code));
        barcodes.setValue(QStringLiteral("FExchange"), 1);
        barcodes.Update();
    }
    // Adding rows leaves the cursor on the last one, so it is moved back for the insertion to
    // start at the first.
    barcodes.MoveFirst();
    int parent = 0, id = 0;
    ASSERT_TRUE(data->AddItem(grid("01", "红色衬衫",
                                   {{"A 1", "FModel", "varchar", "A 1"},
                                    {"x", "FPurPrice", "decimal", "12.5"},
                                    {"x", "FExchange", "decimal", "abc"}}),
                              false, Products, parent, id, {}, &barcodes));
    auto rs = cn->OpenRecordset(QStringLiteral("select * from t_ICItem where FItemID = ?"), {id});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("FModel")).toString(), "A 1");
    EXPECT_EQ(rs->Fields(QStringLiteral("FPurPrice")).toCurrency(), Currency::fromString(QStringLiteral("12.5")));
    // "abc" is no number, and a decimal field then stores zero instead of failing the save.
    EXPECT_EQ(rs->Fields(QStringLiteral("FExchange")).toCurrency(), Currency());
    // The name's pinyin initials, HSCS, followed by the model without its blank. FModel itself
    // keeps the blank, as checked above.
    EXPECT_EQ(rs->Fields(QStringLiteral("FQuickNum")).toString(), "HSCSA1");
    // Built as "7", the id padded to six digits, and one more character: id 12 gives 7000012 and
    // an eighth. The last character is not compared, just its presence through the length.
    const QString shop = rs->Fields(QStringLiteral("FShopNumber")).toString();
    EXPECT_EQ(shop.size(), 8);
    EXPECT_TRUE(shop.startsWith(QStringLiteral("7") + QString::number(id).rightJustified(6, QLatin1Char('0'))));
    EXPECT_EQ(column("select FBarCode || ':' || FEntryID from t_ICItem_BarCode where FItemID = ? order by FEntryID", {id}),
              QStringList({"690001:1", "690003:3"}));
}

// Changing a group's code rewrites the codes of the members below it, at any depth, and the group
// texts copied into their class rows.
TEST_F(ArchiveData, UpdateOfAGroupCodeCarriesItsDescendants)
{
    const int g = add(Customers, "01", "华东", true);
    const int sub = add(Customers, "01.0001", "上海", true);
    const int deep = add(Customers, "01.0001.0002", "甲");
    // Starts with "01" as text but is no descendant, since no dot follows. A plain prefix match
    // would wrongly turn it into 030.
    const int near = add(Customers, "010", "乙");

    ASSERT_TRUE(data->ModifyItem(Customers, true, g, QStringLiteral("01"), QStringLiteral("华东"),
                                 grid("03", "华东区")));
    EXPECT_EQ(codes(Customers), QStringList({"010", "03", "03.0001", "03.0001.0002"}));
    EXPECT_EQ(scalar("select FNumber from t_Organization where FItemID = ?", {deep}).toString(), "03.0001.0002");
    EXPECT_EQ(scalar("select FNumber from t_Organization where FItemID = ?", {near}).toString(), "010");
    // Codes change but ids do not, so the parent link of the deepest record still points to the
    // same subgroup.
    EXPECT_EQ(scalar("select FParentID from t_Item where FItemID = ?", {deep}).toInt(), sub);
    // FGroup1 is the outermost group and FGroup2 the next one in. Both must show the new codes,
    // and the first also the new name.
    EXPECT_EQ(scalar("select FGroup1 || '|' || FGroup2 from t_Organization where FItemID = ?", {deep}).toString(),
              "03 华东区|03.0001 上海");

    // Moving the group one level down keeps its descendants' levels in step.
    add(Customers, "05", "总部", true);
    // 03 becomes 05.03, so 03.0001.0002 becomes 05.03.0001.0002 and its level goes from 2 to 3.
    // The group texts move along by one place, and FGroup3 comes into use.
    ASSERT_TRUE(data->ModifyItem(Customers, true, g, QStringLiteral("03"), {}, grid("05.03", "华东区")));
    EXPECT_EQ(scalar("select FNumber || '/' || FLevel from t_Item where FItemID = ?", {deep}).toString(),
              "05.03.0001.0002/3");
    EXPECT_EQ(scalar("select FGroup1 || '|' || FGroup2 || '|' || FGroup3 from t_Organization where FItemID = ?", {deep})
                  .toString(),
              "05 总部|05.03 华东区|05.03.0001 上海");

    // A detail record's code change renames nobody else.
    ASSERT_TRUE(data->ModifyItem(Customers, false, near, QStringLiteral("010"), {}, grid("011", "乙")));
    EXPECT_EQ(codes(Customers), QStringList({"011", "05", "05.03", "05.03.0001", "05.03.0001.0002"}));
}

// Unlike AddItem, whose failures carry DataLayer, a failed ModifyItem is reported with
// RecordUpdate whatever the cause. Each case must leave the rows unchanged, as the next one starts
// from them.
TEST_F(ArchiveData, UpdateFailuresRollBackAndCarryTheUpdateNumber)
{
    add(Customers, "01", "华东", true);
    const int a = add(Customers, "01.0001", "甲");
    add(Customers, "01.0002", "乙");

    const struct {
        const char *code;
        const char *name;
        std::vector<FieldRow> more;
        const char *description;   // empty: any description
    } cases[] = {
        {"01.0001", "乙", {}, "名称“乙”已经存在,修改失败！"},
        {"02.0001", "甲", {}, "保存失败，上级组“02”不存在！"},
        // A statement that fails is never passed over: nothing of the
        // update is stored, the shift made for the taken code included.
        {"01.0002", "丙", {{"x", "FAddress", "varchar", "x"}}, ""},
    };
    for (const auto &c : cases) {
        // Lets the third case go through with the shift, so that something has already been
        // written when the later statement fails.
        answers = {6};
        QString description;
        EXPECT_EQ(errorNumberOf(
                      [&] {
                          data->ModifyItem(Customers, false, a, QStringLiteral("01.0001"), {},
                                           grid(c.code, c.name, c.more));
                      },
                      &description),
                  err::RecordUpdate)
            << c.code;
        // An empty text means that the wording is not fixed by this test; the error number and the
        // stored rows are still checked.
        if (*c.description) {
            EXPECT_EQ(description, QString::fromUtf8(c.description));
        }
        // Had the shift of the third case survived, the record at 01.0002 would now stand at
        // 01.0003.
        EXPECT_EQ(codes(Customers), QStringList({"01", "01.0001", "01.0002"})) << c.code;
        // Checks the class table as well, since a code or name stored in one table alone would
        // leave the two out of step.
        EXPECT_EQ(scalar("select FName from t_Organization where FItemID = ?", {a}).toString(), "甲");
    }
}

// Moves a product to another size group and replaces the sizes in its dependent rows by way of a
// map from old to new ids.
TEST_F(ArchiveData, GarmentSizeGroupChangeMovesTheProductsSizeRows)
{
    lib.garment = true;
    add(15, "01", "男装", true);
    const int newGroup = add(15, "02", "女装", true);
    // The same size name in two groups: just the ids differ, so the rows have to be changed
    // through the map and not by name.
    const int oldM = add(15, "01.0001", "M"), newM = add(15, "02.0001", "M");
    const int product = add(Products, "01", "衬衫");
    // The stock-take lines exist in this account set; the other size tables
    // may not, and are passed over.
    cn->Execute(QStringLiteral("create table if not exists ICPD_DataEntry (FItemID integer, FSizeID integer)"));
    // Three rows with different fates: the product with a mapped size changes, its size 77 is not
    // in the map and stays, and the row of product 999 stays although its size is mapped.
    cn->Execute(QStringLiteral("insert into ICPD_DataEntry values (?, ?), (?, ?), (999, ?)"),
                {product, oldM, product, 77, oldM});

    db::Recordset map;
    map.Fields().Append(QStringLiteral("FOldItemID"), db::DataType::Integer);
    map.Fields().Append(QStringLiteral("FNewItemID"), db::DataType::Integer);
    map.Open();
    map.AddNew();
    map.setValue(QStringLiteral("FOldItemID"), oldM);
    map.setValue(QStringLiteral("FNewItemID"), newM);
    map.Update();   // left on its last row: the map is read from its first
    ASSERT_TRUE(data->ModifyItem(Products, false, product, QStringLiteral("01"), {}, grid("01", "衬衫"),
                                 QStringLiteral("女装"), nullptr, &map));
    // In t_ICItem the column FSizeID holds the size group, whereas in ICPD_DataEntry it holds a
    // single size. The group is passed by name and stored by id, here and in t_Item.FSizeGroupID.
    EXPECT_EQ(scalar("select FSizeID from t_ICItem where FItemID = ?", {product}).toInt(), newGroup);
    EXPECT_EQ(scalar("select FSizeGroupID from t_Item where FItemID = ?", {product}).toInt(), newGroup);
    EXPECT_EQ(column("select FItemID || ':' || FSizeID from ICPD_DataEntry order by FItemID, FSizeID"),
              QStringList({QStringLiteral("%1:%2").arg(product).arg(newM), QStringLiteral("%1:%2").arg(product).arg(77),
                           QStringLiteral("999:%1").arg(oldM)}));
}

// An unused record is removed for good, a used one goes into the recycle bin after a yes, and a
// group with members is refused.
TEST_F(ArchiveData, DeletionChecksReferences)
{
    const int dept = add(Departments, "01", "销售部");
    const int spare = add(Departments, "02", "后勤部");
    const int group = add(Departments, "03", "分部", true);
    add(Departments, "03.0001", "一分部");
    // This customer's reference is what puts the first department in use.
    add(Customers, "01", "甲", false, {{"x", "FBillerDeptID", "int", QString::number(dept)}});
    // A barcode row belongs to the record and does not count as a use. It must go together with
    // the record when that is deleted.
    cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode) values (?, 'X1')"), {spare});

    // The cases run in order on the same rows. The department has to survive the first two for the
    // third to bin it, and the spare one is checked before it is deleted.
    const struct {
        const char *what;
        int id;
        bool check;
        QList<int> answers;        // message box answers
        bool result;
        const char *info;
        const char *state;         // "kept", "bin", "gone"
    } cases[] = {
        {"used, answer no", dept, false, {ui::mb::No}, false, "", "kept"},
        // A check asks nothing and changes nothing: the record is in use.
        {"used, check only", dept, true, {}, false, "", "kept"},
        {"used, answer yes", dept, false, {ui::mb::Yes}, true, "", "bin"},
        {"group with members", group, false, {}, false, "您要删除的资料存在下级，请先删除其下级资料！", "kept"},
        {"unused, check only", spare, true, {}, true, "", "kept"},
        {"unused", spare, false, {}, true, "", "gone"},
    };
    for (const auto &c : cases) {
        ui::MsgBoxHook::clear();
        for (int a : c.answers) ui::MsgBoxHook::enqueue(a);
        QString info;
        EXPECT_EQ(data->DelItem(Departments, c.id, info, c.check), c.result) << c.what;
        EXPECT_EQ(info, QString::fromUtf8(c.info)) << c.what;
        // One box for each queued answer, and none where the list is empty. The refusal of the
        // group is told through info and must not open a box.
        EXPECT_EQ(ui::MsgBoxHook::messages().size(), c.answers.size()) << c.what;
        // A query without a row gives a null value, which is how a removed record is told from one
        // that is merely marked deleted.
        const QVariant deleted = scalar("select FDeleted from t_Item where FItemID = ?", {c.id});
        const QString state = deleted.isNull() ? "gone" : deleted.toInt() == 1 ? "bin" : "kept";
        EXPECT_EQ(state, QString::fromLatin1(c.state)) << c.what;
        // The class table has its own flag, FDel, and lists go by it, so it has to be set along
        // with FDeleted.
        if (state == "bin") {
            EXPECT_EQ(scalar("select FDel from t_DepartMent where FItemID = ?", {c.id}).toInt(), 1) << c.what;
        }
        if (state == "gone") {
            EXPECT_TRUE(scalar("select count(*) from t_DepartMent where FItemID = ?", {c.id}).toInt() == 0);
            EXPECT_TRUE(scalar("select count(*) from t_ICItem_BarCode where FItemID = ?", {c.id}).toInt() == 0);
        }
    }
}

TEST_F(ArchiveData, ListQueryAppliesPrefixFilterLimitsAndReferences)
{
    const int dept = add(Departments, "01", "销售部");
    add(Customers, "01", "甲", false, {{"x", "FBillerDeptID", "int", QString::number(dept)}});
    add(Customers, "02", "乙");
    const int hidden = add(Customers, "03", "丙");
    // Marks the record deleted in the class table, which is enough to keep it out of the lists
    // below.
    cn->Execute(QStringLiteral("update t_Organization set FDel = 1 where FItemID = ?"), {hidden});

    // Joins name and department name. The second customer has no department and is expected as
    // "乙/", so a missing reference must not drop the row.
    auto names = [](const std::shared_ptr<db::Recordset> &rs) {
        QStringList out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Fields(QStringLiteral("FName")).toString() + "/" +
                       rs->Fields(QStringLiteral("FBillerDeptName")).toString();
        return out;
    };
    EXPECT_EQ(names(data->GetItemDetail(Customers)), QStringList({"甲/销售部", "乙/"}));
    // The prefix takes the place of the filter passed in: the call asks for 甲 and still gets 乙,
    // whose code is 02.
    lib.numberPrefix = QStringLiteral("02");
    EXPECT_EQ(names(data->GetItemDetail(Customers, false, {QStringLiteral("t2.FName = ?"), {QStringLiteral("甲")}})),
              QStringList({"乙/"}));
    // The prefix is good for one list and is cleared in lib by that call. The same call repeated
    // then follows its filter.
    EXPECT_TRUE(lib.numberPrefix.isEmpty());
    EXPECT_EQ(names(data->GetItemDetail(Customers, false, {QStringLiteral("t2.FName = ?"), {QStringLiteral("甲")}})),
              QStringList({"甲/销售部"}));

    // The code limit of a KMR account: prefixes and ranges.
    settings::SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"), QStringLiteral("KMR"),
                          QStringLiteral("KMR"));
    // Two kinds of entry: "01" is a prefix and admits 01 and 011, while "03-05" is a range and
    // admits 03, 04 and 05. The codes 02, 06 and 1 match neither.
    cn->Execute(QStringLiteral("update t_User set FLimitGoods = '01,03-05' where FUserID = ?"), {lib.userId});
    for (const char *code : {"01", "011", "02", "03", "04", "05", "06", "1"}) add(Products, code, code);
    // Built after the setting and the limit are stored, so it cannot hold anything read before
    // them.
    ItemData fresh(lib);
    QStringList listed;
    for (auto rs = fresh.GetItemDetail(Products, false, {}, false, true); !rs->Eof(); rs->MoveNext()) {
        listed << rs->Fields(QStringLiteral("FNumber")).toString();
        // With these arguments the stock column is present in the list but carries no quantity.
        EXPECT_TRUE(rs->Fields(QStringLiteral("FStockQty")).isNull());
    }
    EXPECT_EQ(listed, QStringList({"01", "011", "03", "04", "05"}));
}

// Records that bills, balances and users hold are in use: deleting one
// asks and at most puts it into the recycle bin.
TEST_F(ArchiveData, RecordsHeldByBillsBalancesAndUsersAreInUse)
{
    // Class ids needed in this test alone.
    constexpr int Stores = 5, Employees = 10, Accounts = 11, Sizes = 15;
    // Each statement stores the new record's id in a different table or column. The two balance
    // rows of WLBal and CashBal also carry the class id, 2 for Suppliers and 11 for Accounts,
    // beside the item id.
    const struct {
        int cls;
        const char *use;   // inserts a row holding the id (?)
    } cases[] = {
        {Accounts, "insert into ICStockBill (FInterID, FTranType, FAcctID) values (1, 1, ?)"},
        {Employees, "insert into ICStockBillEntry (FInterID, FSalerID) values (1, ?)"},
        {Sizes, "insert into ICStockBillEntry_1 (FInterID, FSizeID) values (1, ?)"},
        {Sizes, "insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FSizeID) values (2024, 1, 1, 1, ?)"},
        {Stores, "insert into ICStockBillEntry (FInterID, FTjStockID) values (1, ?)"},
        {Stores, "insert into t_User (FUserID, FUserName, FStockID) values (7, '店员', ?)"},
        {Suppliers, "insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID) values (2024, 1, 2, ?)"},
        {Accounts, "insert into CashBal (FYear, FPeriod, FItemClassID, FItemID) values (2024, 1, 11, ?)"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.use);
        ++n;
        // Classes come up more than once, so the running number keeps codes and names apart: 91,
        // 92 and so on.
        const int id = add(c.cls, QStringLiteral("9%1").arg(n), QStringLiteral("记录%1").arg(n));
        cn->Execute(QString::fromLatin1(c.use), {id});
        ui::MsgBoxHook::clear();
        // Answering no keeps the record, so one that is found in use ends with a false result, one
        // box and FDeleted still 0.
        ui::MsgBoxHook::enqueue(ui::mb::No);
        QString info;
        EXPECT_FALSE(data->DelItem(c.cls, id, info));
        ASSERT_EQ(ui::MsgBoxHook::messages().size(), 1);
        EXPECT_TRUE(ui::MsgBoxHook::last().prompt.startsWith(QStringLiteral("您要删除的数据已经被使用过")));
        EXPECT_EQ(scalar("select FDeleted from t_Item where FItemID = ?", {id}).toInt(), 0);
        // User 7 is removed by its id because user 1, under whom the test runs, is in the same
        // table. Rows left in the other tables hold ids that no later case uses.
        for (const char *clear : {"delete from ICStockBill", "delete from ICStockBillEntry", "delete from t_User where FUserID = 7"})
            cn->Execute(QString::fromLatin1(clear));
    }
}

// A bill that takes a product while it is being deleted: the delete waits
// for the bill and then finds the product in use, instead of removing a
// product the bill now holds.
TEST_F(ArchiveData, DeleteWaitsForABillThatTakesTheRecordMeanwhile)
{
    const int product = add(Products, "01", "衬衫");
    // Set once the bill has its lock. Without it the delete could run first and the test would
    // prove nothing about waiting.
    std::atomic<bool> locked = false;
    std::thread bill([&] {
        // The bill needs a connection of its own, since a transaction cannot wait for a lock held
        // by its own session.
        db::Connection other(lib.connString);
        db::Transaction tx(other);
        // In PostgreSQL a key share lock blocks deletion of the row but lets other bills take the
        // same lock. It is held until the transaction ends.
        other.Execute(QStringLiteral("select 1 from t_Item where FItemID = ? for key share"), {product});
        other.Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FItemID) values (1, ?)"), {product});
        locked = true;
        // Keeps the lock while the main thread enters DelItem, which polls for the flag every 5 ms
        // and so has ample time to run into it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        tx.commit();
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // If the delete looked for uses before waiting, it would find none, open no box and remove the
    // product. The single box shows that the check came after the bill's commit.
    ui::MsgBoxHook::enqueue(ui::mb::No);
    QString info;
    const bool deleted = data->DelItem(Products, product, info);
    // Joined before the checks, as the thread works with locals of this test.
    bill.join();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(ui::MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(scalar("select count(*) from t_Item where FItemID = ?", {product}).toInt(), 1);
}

// The shown columns of a reference field come from field metadata, which
// users with the field tools can edit: only plain columns reach the list.
TEST_F(ArchiveData, ReferenceColumnsOfTheListArePlainColumnsOnly)
{
    const int dept = add(Departments, "01", "销售部");
    add(Customers, "01", "甲", false, {{"x", "FBillerDeptID", "int", QString::number(dept)}});
    // The first two are plain columns with an alias, in either case of "as", and a list of them.
    // The others add a subquery, a second statement and a trailing comment mark, and are to be
    // refused as a whole.
    const struct {
        const char *conSql;
        bool listed;
    } cases[] = {
        {"t_BillerDept.FName as FBillerDeptName", true},
        {"t_BillerDept.FName AS FBillerDeptName, t_BillerDept.FNumber", true},
        {"t_BillerDept.FName as FBillerDeptName, (select max(FUserName) from t_User) as FLeak", false},
        {"t_BillerDept.FName as FBillerDeptName; drop table t_User", false},
        {"t_BillerDept.FName as FBillerDeptName --", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conSql);
        cn->Execute(QStringLiteral("update t_ItemDetail set FConSQL = ? where FItemClassID = 1 and "
                                   "FFieldName = 'FBillerDeptID'"),
                    {QString::fromLatin1(c.conSql)});
        // A new object for each case, so that nothing read for an earlier text can decide this
        // one.
        ItemData fresh(lib);
        std::shared_ptr<db::Recordset> rs;
        // An error number of 0 means that nothing was raised. After a refusal rs is still null, so
        // it is read just in the listed cases.
        const qint64 error = errorNumberOf([&] { rs = fresh.GetItemDetail(Customers); });
        EXPECT_EQ(error == 0, c.listed);
        if (c.listed) {
            EXPECT_EQ(rs->Fields(QStringLiteral("FBillerDeptName")).toString(), QStringLiteral("销售部"));
        }
    }
    // The query itself would fail if the table had been dropped, and the count shows that its one
    // user is still there.
    EXPECT_EQ(scalar("select count(*) from t_User").toInt(), 1);
}

// One data object serves one user after another (an operator change, a
// second build's window): each list holds that user's goods limit and that
// edition's columns, never the first one's.
TEST_F(ArchiveData, ListsFollowTheUserAndEditionOfEachCall)
{
    settings::SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"), QStringLiteral("KMR"),
                          QStringLiteral("KMR"));
    // Users 1 and 2 get limits that do not overlap, so a limit carried over from one call to the
    // next shows in the codes at once.
    cn->Execute(QStringLiteral("update t_User set FLimitGoods = '01' where FUserID = 1"));
    cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FLimitGoods) values (2, '乙', 0, '02')"));
    for (const char *code : {"01", "02"}) add(Products, code, code);
    // The last case repeats the second after a garment call, to catch columns or limits left over
    // from it. User 99 has no row and must get an empty list, not an unlimited one. In the garment
    // edition the limit of user 1 is not applied.
    const struct {
        int user;
        bool garment;
        QStringList codes;
        const char *column;   // a column the edition's list has
    } cases[] = {
        {1, false, {"01"}, "FStockQty"},
        {2, false, {"02"}, "FStockQty"},
        {99, false, {}, "FStockQty"},   // no user row
        {1, true, {"01", "02"}, "FSizeGroup"},
        {2, false, {"02"}, "FStockQty"},
    };
    // Hides the fixture's data and serves all the cases, which is the point of the test: user and
    // edition are read anew for each list.
    ItemData data(lib);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        lib.userId = c.user;
        lib.garment = c.garment;
        QStringList listed;
        auto rs = data.GetItemDetail(Products);
        EXPECT_TRUE(rs->Fields().contains(QString::fromLatin1(c.column)));
        for (; !rs->Eof(); rs->MoveNext()) listed << rs->Fields(QStringLiteral("FNumber")).toString();
        EXPECT_EQ(listed, c.codes);
    }
    lib.userId = 1;
    lib.garment = false;
}

TEST_F(ArchiveData, RightsAndNewIds)
{
    cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (2, '店员', 0)"));
    // A grant row is not enough by itself; its FGrant must be '1'. B13 has a row with '0', and 702
    // has none, and both count as missing.
    cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, 'B12', '1'), "
                               "(2, 'B13', '0')"));
    lib.userId = 2;
    const struct {
        const char *code;
        bool granted;
        const char *refusal;   // naming the right missing
    } rights[] = {{"B12", true, ""}, {"b12", true, ""}, {"B13", false, "没有“删除客户”的权限！"},
                  {"702", false, "没有“查询进价”的权限！"}};
    for (const auto &r : rights) {
        // The false argument asks for a plain yes or no. Without it a missing right raises an
        // error that names the right. "b12" shows that the code is compared without regard to
        // case.
        EXPECT_EQ(lib.CheckRight(QString::fromLatin1(r.code), false), r.granted) << r.code;
        QString description;
        EXPECT_EQ(errorNumberOf([&] { lib.CheckRight(QString::fromLatin1(r.code)); }, &description),
                  r.granted ? 0 : err::DataLayer)
            << r.code;
        if (!r.granted) {
            EXPECT_EQ(description, QString::fromUtf8(r.refusal));
        }
    }
    // Back to the manager, who passes without a grant row for 702.
    lib.userId = 1;
    EXPECT_TRUE(lib.CheckRight(QStringLiteral("702")));   // a manager holds every right

    // The id counter: the larger of the ids in use and the last id handed out.
    const struct {
        int maxItemId;    // 0: t_Item empty
        int counter;      // 0: no counter row
        int expected;
    } ids[] = {{0, 0, 1}, {500, 0, 501}, {500, 300, 501}, {500, 600, 601}};
    for (const auto &c : ids) {
        cn->Execute(QStringLiteral("delete from t_Item"));
        cn->Execute(QStringLiteral("delete from ICMaxNum where FTranType = 10"));
        if (c.maxItemId)
            cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber) values (?, 2, 'x')"),
                        {c.maxItemId});
        if (c.counter) cn->Execute(QStringLiteral("insert into ICMaxNum values (10, ?)"), {c.counter});
        EXPECT_EQ(Library::GetNewItemID(*cn), c.expected) << c.maxItemId << "/" << c.counter;
        // The number handed out is written back, and the counter row is created if there was none,
        // so the next call goes on from it.
        EXPECT_EQ(scalar("select FMaxNum from ICMaxNum where FTranType = 10").toInt(), c.expected);
    }
}

// Moves the codes from the first to the last one given by a number of steps, and refuses when a
// target code is taken by a record that does not move itself.
TEST_F(ArchiveData, CodeShiftRefusals)
{
    add(Suppliers, "01", "组", true);
    add(Suppliers, "01.0001", "甲");
    add(Suppliers, "01.0002", "乙");
    add(Suppliers, "01.0003", "丙");
    MoveNumberPosition move(lib);
    // In the second case 01.0001 and 01.0002 would become 01.0002 and 01.0003. The first target is
    // vacated by the run itself, but 01.0003 belongs to a record outside it and is the one
    // reported. A step of 0 counts as a clash with the record's own code.
    const struct {
        const char *from, *to;
        int steps;
        qint64 number;
        const char *description;
    } cases[] = {
        {"01.0001", "02", 1, err::DataLayer, "要移位的商品代码必须位于同一级别下!"},
        {"01.0001", "01.0002", 1, err::DuplicateCode, "移位失败,移位后的代码“01.0003”重复！"},
        {"01.0002", "01.0002", 0, err::DuplicateCode, "移位失败,移位后的代码“01.0002”重复！"},
    };
    for (const auto &c : cases) {
        QString description;
        EXPECT_EQ(errorNumberOf([&] { move.Move(Suppliers, c.from, c.to, c.steps); }, &description), c.number);
        EXPECT_EQ(description, QString::fromUtf8(c.description));
    }
    // Here 01.0003 is part of the run, so its code may be reused: 0001 becomes 0003, 0002 becomes
    // 0004 and 0003 becomes 0005.
    EXPECT_TRUE(move.Move(Suppliers, QStringLiteral("01.0001"), QStringLiteral("01.0003"), 2));
    EXPECT_EQ(codes(Suppliers), QStringList({"01", "01.0003", "01.0004", "01.0005"}));
    // The group "01" does not appear, because a supplier group has its row in t_Item and none in
    // the class table.
    EXPECT_EQ(column("select FNumber from t_Supplier order by FNumber"), QStringList({"01.0003", "01.0004", "01.0005"}));
}

TEST_F(ArchiveData, MoveNumberPositionIsAComponentOfTheLibrary)
{
    add(Suppliers, "01", "组", true);
    add(Suppliers, "01.0001", "甲");
    // The component is created by name, without a Library being passed, so the connection string
    // has to be set in the common one beforehand.
    commonLibrary().connString = lib.connString;
    registerArchiveComponents();
    auto move = com::createObject(QStringLiteral("xqditemgy.movenumberposition"));
    // Method and arguments go through variants: the run consists of 01.0001 alone, and four steps
    // take it to 01.0005.
    QVariantList args{Suppliers, QStringLiteral("01.0001"), QStringLiteral("01.0001"), 4};
    EXPECT_TRUE(com::call(move.get(), QStringLiteral("Move"), args).toBool());
    EXPECT_EQ(codes(Suppliers), QStringList({"01", "01.0005"}));
}

// These functions work on the connection they are given and leave commit and rollback to the
// caller, table changes included, which PostgreSQL can undo like row changes.
TEST_F(ArchiveData, UserClassesAndFieldsAreMadeInTheCallersTransaction)
{
    // Looks for a column, so it is false both when the table is missing and when just the column
    // is. Names are passed in lower case because PostgreSQL folds unquoted names to it.
    auto tableExists = [this](const char *table, const char *column) {
        return scalar("select count(*) from information_schema.columns where table_name = ? and column_name = ?",
                      {QString::fromLatin1(table), QString::fromLatin1(column)})
                   .toInt() > 0;
    };
    // The date and time parts are joined without leading zeros: 2011, 12, 5, 14, 30, 5 give
    // 201112514305. The number after the underscore is the second argument.
    const QString field = userFieldName(QDateTime(QDate(2011, 12, 5), QTime(14, 30, 5)), 0, false);
    EXPECT_EQ(field, QStringLiteral("FSelf_201112514305_0NO"));
    {
        // Rolled back: no table, no column, no metadata.
        db::Transaction tx(*cn);
        // User classes are numbered from 100. The rollback frees the number, and the second
        // creation below gets table t_self_100 again.
        EXPECT_EQ(createUserClass(*cn, QStringLiteral("品牌")), 100);
        addUserField(*cn, Products, UserFieldKind::Number, QStringLiteral("重量"), field);
    }
    EXPECT_FALSE(tableExists("t_self_100", "fquicknum_wb"));
    EXPECT_FALSE(tableExists("t_icitem", "fself_201112514305_0no"));
    EXPECT_EQ(scalar("select count(*) from t_ItemDetail where FItemClassID = 100 or FFieldName = ?", {field}).toInt(), 0);

    db::Transaction tx(*cn);
    const int cls = createUserClass(*cn, QStringLiteral("品牌"));
    const NewField added = addUserField(*cn, cls, UserFieldKind::Text, QStringLiteral("产地"),
                                        userFieldName(QDateTime::currentDateTime(), 1, true));
    // The refusal must leave the transaction usable: after a failed statement PostgreSQL accepts
    // nothing more until a rollback, yet the class made above still has to be committed.
    EXPECT_EQ(errorNumberOf([&] { createUserClass(*cn, QStringLiteral("品牌")); }), err::DataLayer);
    tx.commit();
    // A new class starts with four fields of its own, and the added one comes after them in the
    // order of FFieldID.
    EXPECT_EQ(column("select FFieldName from t_ItemDetail where FItemClassID = ? order by FFieldID", {cls}),
              QStringList({"FItemID", "FNumber", "FName", "FParentID", added.fieldName}));
    EXPECT_TRUE(tableExists("t_self_100", added.fieldName.toLower().toLatin1().constData()));

    // Its records are stored like any other class's; deleting the class
    // takes table, fields and records along.
    add(cls, "01", "某品牌");
    db::Transaction tx2(*cn);
    // Undone by the rollback below, so the class is deleted with its extra field still in place.
    dropUserField(*cn, added.interId);
    // Customers is a built-in class; just those made by users can be deleted.
    EXPECT_EQ(errorNumberOf([&] { deleteUserClass(*cn, Customers); }), err::DataLayer);
    tx2.rollback();
    db::Transaction tx3(*cn);
    deleteUserClass(*cn, cls);
    tx3.commit();
    EXPECT_FALSE(tableExists("t_self_100", "fitemid"));
    EXPECT_EQ(scalar("select count(*) from t_Item where FItemClassID = ?", {cls}).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from t_ItemDetail where FItemClassID = ?", {cls}).toInt(), 0);
}

TEST_F(ArchiveData, FieldDefinitionsLeaveOutWhatTheUserMayNotSee)
{
    // A price style's field, hidden from this user by the per-user setting.
    cn->Execute(QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc, "
                               "FVisibleForUse, FVisibleForEdit) values (4, 20, 'FPrice_2', 'decimal', '批发价', 1, 1), "
                               "(4, 21, 'FPrice_12', 'decimal', '会员价', 1, 1), "
                               "(4, 22, 'FSizeGroup', 'varchar', '尺码组', 1, 1)"));
    // The value lists price style 2 for this user. It must hide FPrice_2 and leave FPrice_12, so
    // the number has to be compared whole and not as a part of the field name.
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("TempValue"),
                          QStringLiteral("DisViewPriceID:%1").arg(lib.userId), QStringLiteral("2"));
    // The flag picks the purpose: true gives the fields shown in lists, false those offered for
    // editing.
    auto fields = [&](bool forView) {
        QStringList out;
        for (auto rs = data->ReadItemDesc(Products, false, forView); !rs->Eof(); rs->MoveNext())
            out << rs->Fields(QStringLiteral("FFieldName")).toString();
        return out;
    };
    const QStringList edit = fields(false);
    // Always the id, code, name and package count; purchase prices only with
    // the flag; the size group only in the garment edition.
    EXPECT_TRUE(edit.contains("FItemID") && edit.contains("FExchange") && edit.contains("FPrice_12"));
    EXPECT_FALSE(edit.contains("FPurPrice") || edit.contains("FPjCost") || edit.contains("FPrice_2") ||
                 edit.contains("FSizeGroup"));
    EXPECT_FALSE(fields(true).contains("FMainUnit"));   // not shown in lists
    // Both flags are changed after data was built and after a first reading, so the field list
    // must not be kept from one call to the next.
    lib.purchasePriceVisible = true;
    lib.garment = true;
    EXPECT_TRUE(fields(false).contains("FPurPrice") && fields(false).contains("FSizeGroup"));
    // TearDown clears a different settings group, so this one has to be removed here.
    settings::DeleteSetting(QStringLiteral("ZqSyJxc"));
}
