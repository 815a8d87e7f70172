#include "cash_fixture.h"

#include "cash/expensegrid.h"
#include "core/error.h"
#include "keyboard.h"
#include "ui/flexgrid.h"

#include <QLabel>

using namespace cashtest;
using zq::cash::Bill;

namespace {

// What the user does: moves to the cell, types, leaves it.
void typeInto(Bill &bill, int row, int col, const QString &text)
{
    bill.Flex->Select(row, col);
    if (!bill.Flex->isEditing()) bill.Flex->EditCell();
    if (!bill.Flex->isEditing()) return;
    bill.Flex->setEditText(text);
    bill.Flex->FinishEditing();
}

QStringList lines(const zq::db::RecordsetPtr &rs)
{
    QStringList out;
    for (; !rs->Eof(); rs->MoveNext())
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(rs->Fields(QStringLiteral("FItemID")).toInt())
                   .arg(rs->Fields(QStringLiteral("FExp")).toString())
                   .arg(rs->Fields(QStringLiteral("FAmount")).toCurrency().toString())
                   .arg(rs->Fields(QStringLiteral("FObjItemID")).toInt());
    return out;
}

QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const zq::Error &e) {
        return e.description();
    }
    return {};
}

class ExpenseGridTest : public CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                            "(9001, 3, '01', '管理费用', 0, 0), (9002, 3, '01.01', '办公费', 9001, 1), "
                            "(9003, 3, '01.02', '差旅费', 9001, 1), (9004, 3, '02', '杂费', 0, 1)"));
        exec(QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName, FObjClassID, FQuickNum) values "
                            "(9002, '01.01', '办公费', 10, 'BGF'), (9003, '01.02', '差旅费', 14, 'CLF'), "
                            "(9004, '02', '杂费', null, 'ZF')"));
        dept = addRecord(14, "t_DepartMent", QStringLiteral("01"), QStringLiteral("财务部"));
        bill = std::make_unique<Bill>(context());
        bill->Init();
    }
    int dept = 0;
    std::unique_ptr<Bill> bill;
};

}  // namespace

TEST_F(ExpenseGridTest, EveryLineWithAnItemGoesInOrderAndTheTotalRowTakesNoInput)
{
    Bill &b = *bill;
    ASSERT_EQ(b.Flex->Rows(), 51);
    EXPECT_EQ(b.Flex->TextMatrix(50, 0), QStringLiteral("合计"));
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("0101"));   // the code without its dots
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColNumber), QStringLiteral("01.01"));
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColName), QStringLiteral("管理费用－办公费"));
    typeInto(b, 1, Bill::ColObjName, QStringLiteral("张三"));
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("1,234.5"));
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColAmount), QStringLiteral("1,234.50"));
    typeInto(b, 2, Bill::ColNumber, QStringLiteral("ZF"));   // a quick code
    typeInto(b, 2, Bill::ColAmount, QStringLiteral("0.1"));
    typeInto(b, 3, Bill::ColNumber, QStringLiteral("02"));
    typeInto(b, 3, Bill::ColAmount, QStringLiteral("0.2"));
    typeInto(b, 3, Bill::ColExp, QStringLiteral("末行"));
    EXPECT_EQ(b.lblSum->text(), QStringLiteral("合计金额：1,234.80"));

    // A row put in between and left empty, a middle row emptied: the
    // lines below them still go.
    b.Flex->Select(2, Bill::ColNumber);
    b.InsertTableRow();
    EXPECT_EQ(b.Flex->Rows(), 52);
    EXPECT_EQ(b.Flex->TextMatrix(3, Bill::ColNumber), QStringLiteral("02"));
    for (int c = Bill::ColNumber; c < Bill::ColCount; ++c) b.Flex->setTextMatrix(3, c, QString());
    EXPECT_EQ(lines(b.BillData()), (QStringList{QStringLiteral("9002//1234.5/%1").arg(emp), "9004/末行/0.2/0"}));
    // The total is what is saved, the row below the gaps included.
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("1,234.5"));
    EXPECT_EQ(b.lblSum->text(), QStringLiteral("合计金额：1,234.70"));

    // The total row is never a line.
    EXPECT_FALSE(b.mayEdit(b.Flex->Rows() - 1, Bill::ColNumber));
    b.Flex->setTextMatrix(b.Flex->Rows() - 1, Bill::ColItemID, QStringLiteral("9004"));
    b.Flex->setTextMatrix(b.Flex->Rows() - 1, Bill::ColAmount, QStringLiteral("9"));
    EXPECT_EQ(lines(b.BillData()).size(), 2);

    // Letters are no amount: refused, the cell keeps its amount.
    zq::ui::MsgBoxHook::clear();
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("12a"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("第1行的金额“12a”不是数字！")});
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColAmount), QStringLiteral("1,234.50"));
}

// An amount is kept as typed or refused naming the cell and the text: more
// places than an amount keeps are never rounded away, and places past the
// two shown stay in the cell and in the saved line.
TEST_F(ExpenseGridTest, AnAmountWithMorePlacesThanKeptIsRefusedNamingTheCell)
{
    Bill &b = *bill;
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("02"));
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("10"));
    const struct {
        const char *typed, *refusal;
    } refused[] = {
        {"1234.5612345", "第1行的金额“1234.5612345”的小数太多：最多4位小数！"},
        {"1234.561234", "第1行的金额“1234.561234”的小数太多：最多4位小数！"},
        {"1e3", "第1行的金额“1e3”不是数字！"},
        {"1,23,4", "第1行的金额“1,23,4”不是数字！"},
    };
    for (const auto &r : refused) {
        zq::ui::MsgBoxHook::clear();
        typeInto(b, 1, Bill::ColAmount, QString::fromLatin1(r.typed));
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(r.refusal)}) << r.typed;
        EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColAmount), QStringLiteral("10.00")) << r.typed;
    }
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("-1234.5612"));
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColAmount), QStringLiteral("-1,234.5612"));
    EXPECT_EQ(lines(b.BillData()), QStringList{QStringLiteral("9004//-1234.5612/0")});
}

// A typed code books the item that has that code; the code without its
// points stands for an item only when one item reads so; a code several
// items read so, or a group's code, is refused naming it and books nothing.
TEST_F(ExpenseGridTest, ATypedCodeBooksTheItemOfThatCode)
{
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                        "(9011, 3, '1', '经营费用', 0, 0), (9012, 3, '1.1', '办公费', 9011, 1), "
                        "(9013, 3, '11', '销售费用', 0, 1), (9014, 3, '1.11', '邮费', 9011, 1), "
                        "(9015, 3, '11.1', '广告费', 0, 1)"));
    exec(QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName) values "
                        "(9012, '1.1', '办公费'), (9013, '11', '销售费用'), (9014, '1.11', '邮费'), (9015, '11.1', '广告费')"));
    const struct {
        const char *typed, *code, *name, *refusal;
    } cases[] = {
        {"11", "11", "销售费用", ""},
        {"1.1", "1.1", "经营费用－办公费", ""},
        {"0101", "01.01", "管理费用－办公费", ""},   // one item reads so
        {"BGF", "01.01", "管理费用－办公费", ""},    // its quick code
        {"11.", "", "", "代码“11.”对应多个费用项目（1.1、11），请输入完整的代码！"},
        {"111", "", "", "代码“111”对应多个费用项目（1.11、11.1），请输入完整的代码！"},
        {"1", "", "", "代码“1”是费用项目类别“经营费用”，请输入明细项目的代码！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto b = std::make_unique<Bill>(context());
        b->Init();
        zq::ui::MsgBoxHook::clear();
        typeInto(*b, 1, Bill::ColNumber, QString::fromLatin1(c.typed));
        EXPECT_EQ(prompts(), *c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        if (b->Flex->isEditing()) b->Flex->FinishEditing(true);
        EXPECT_EQ(b->Flex->TextMatrix(1, Bill::ColNumber), QString::fromLatin1(c.code));
        EXPECT_EQ(b->Flex->TextMatrix(1, Bill::ColName), QString::fromUtf8(c.name));
        EXPECT_EQ(b->Flex->TextMatrix(1, Bill::ColItemID).isEmpty(), *c.code == 0);
    }

    // A line booked to 1.1 and typed over with 11 books 11.
    Bill &b = *bill;
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("1.1"));
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("11"));
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("5"));
    EXPECT_EQ(lines(b.BillData()), QStringList{QStringLiteral("9013//5/0")});
}

// The window clears the grid after a save, when the save has left the
// cursor (and its open editor) on the first line's code: nothing of the
// saved bill comes back as a line of the next one when the clerk moves on.
TEST_F(ExpenseGridTest, ClearingAfterASaveLeavesNoLineBehind)
{
    Bill &b = *bill;
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("02"));
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("23056"));
    EXPECT_EQ(lines(b.BillData()), QStringList{QStringLiteral("9004//23056/0")});
    ASSERT_TRUE(b.Flex->isEditing()) << "the save leaves the first code open";
    b.ClearTableData();
    b.Flex->Select(3, Bill::ColAmount);   // the clerk clicks elsewhere
    if (b.Flex->isEditing()) b.Flex->FinishEditing();
    for (int c : {int(Bill::ColNumber), int(Bill::ColName), int(Bill::ColItemID)})
        EXPECT_EQ(b.Flex->TextMatrix(1, c), QString()) << c;
    EXPECT_EQ(failureOf([&] { b.BillData(); }), QStringLiteral("没有需要保存的数据！"));
}

TEST_F(ExpenseGridTest, TheObjectFollowsTheItemAndANameCountsOnlyWhenOneRecordBearsIt)
{
    Bill &b = *bill;
    const int twin = addRecord(10, "t_Emp", QStringLiteral("003"), QStringLiteral("张三"));
    Q_UNUSED(twin);
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("01.01"));
    typeInto(b, 1, Bill::ColAmount, QStringLiteral("5"));
    typeInto(b, 1, Bill::ColObjName, QStringLiteral("张三"));   // two employees bear it
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColObjName), QString());
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColObjItemID), QString());
    typeInto(b, 1, Bill::ColObjName, QStringLiteral("李四"));
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColObjItemID), QString::number(emp2));

    // Enter runs across the line, past the name, then to the next code.
    b.Flex->Select(1, Bill::ColNumber);
    int key = Qt::Key_Return;
    b.keyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(b.Flex->Col(), int(Bill::ColObjName));
    b.Flex->Select(1, Bill::ColExp);
    key = Qt::Key_Return;
    b.keyDown(key);
    EXPECT_EQ(b.Flex->Row(), 2);
    EXPECT_EQ(b.Flex->Col(), int(Bill::ColNumber));
    b.Flex->FinishEditing(true);

    // Another item: the employee goes, the department list comes.
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("CLF"));
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColObjName), QString());
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColObjItemID), QString());
    EXPECT_EQ(failureOf([&] { b.BillData(); }), QStringLiteral("请选择核算项目!"));
    typeInto(b, 1, Bill::ColObjName, QStringLiteral("财务部"));
    EXPECT_EQ(lines(b.BillData()), QStringList{QStringLiteral("9003//5/%1").arg(dept)});

    // Nothing to save, and a line without amount.
    b.ClearTableData();
    EXPECT_EQ(b.lblSum->text(), QStringLiteral("合计金额:"));
    EXPECT_EQ(failureOf([&] { b.BillData(); }), QStringLiteral("没有需要保存的数据！"));
    typeInto(b, 1, Bill::ColNumber, QStringLiteral("02"));
    EXPECT_EQ(failureOf([&] { b.BillData(); }), QStringLiteral("请输入金额!"));
    // Read-only: no row goes in or out.
    b.setDisableEdit(true);
    zq::ui::MsgBoxHook::clear();
    b.DeleteTableRow();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("当前单据不允许修改,可能已经审核!")});
    EXPECT_EQ(b.Flex->TextMatrix(1, Bill::ColNumber), QStringLiteral("02"));
}

// Typed as a clerk types: letters in the amount are refused at once,
// naming the cell, and go nowhere; the digits after them are the amount,
// and the next lines take their codes and amounts as usual.
TEST_F(ExpenseGridTest, LettersInTheAmountAreRefusedAtOnceAndTheNextKeysGoOn)
{
    Bill &b = *bill;
    zq::ui::FlexGrid *g = b.Flex;
    auto target = [g]() -> QWidget * { return g->isEditing() ? g->editorWidget() : g; };
    auto type = [&](const QString &text) { zqtest::typeKeys(target, text); };
    auto enter = [&] {
        zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    };
    g->Select(1, Bill::ColNumber);
    type(QStringLiteral("02"));
    enter();   // the code, then on to the amount past the empty object
    enter();
    ASSERT_EQ(g->Col(), Bill::ColAmount);
    zq::ui::MsgBoxHook::clear();
    type(QStringLiteral("abc"));
    EXPECT_EQ(prompts(), (QStringList{QStringLiteral("第1行的金额“a”不是数字！"), QStringLiteral("第1行的金额“b”不是数字！"),
                                      QStringLiteral("第1行的金额“c”不是数字！")}));
    EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Exclamation);
    type(QStringLiteral("200"));
    enter();
    EXPECT_EQ(g->TextMatrix(1, Bill::ColAmount), QStringLiteral("200.00"));
    enter();   // the remark, then the next line's code
    ASSERT_EQ(g->Row(), 2);
    ASSERT_EQ(g->Col(), Bill::ColNumber);
    type(QStringLiteral("ZF"));
    enter();
    enter();
    type(QStringLiteral("35.5"));
    enter();
    EXPECT_EQ(g->TextMatrix(2, Bill::ColNumber), QStringLiteral("02"));
    EXPECT_EQ(g->TextMatrix(2, Bill::ColAmount), QStringLiteral("35.50"));
    EXPECT_EQ(b.lblSum->text(), QStringLiteral("合计金额：235.50"));
}

// A store's chart: 管理费用 (1) holds 办公费 (1.1) and 邮费 (1.2); 销售费用
// (11) holds 广告费 (11.01). Typed as a clerk types, a group's own code is
// refused naming the group, though 1.1 reads "11" without its point, and
// a line booked before keeps its item; an item's own code books it.
TEST_F(ExpenseGridTest, AGroupsCodeIsRefusedThoughAnItemReadsSoWithoutItsPoints)
{
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                        "(9021, 3, '1', '管理费用', 0, 0), (9022, 3, '1.1', '办公费', 9021, 1), "
                        "(9023, 3, '1.2', '邮费', 9021, 1), (9024, 3, '11', '销售费用', 0, 0), "
                        "(9025, 3, '11.01', '广告费', 9024, 1)"));
    exec(QStringLiteral("insert into t_ExpenseItem (FItemID, FNumber, FName, FQuickNum) values "
                        "(9022, '1.1', '办公费', 'BGF1'), (9023, '1.2', '邮费', 'YF'), (9025, '11.01', '广告费', 'GGF')"));
    Bill &b = *bill;
    zq::ui::FlexGrid *g = b.Flex;
    auto target = [g]() -> QWidget * { return g->isEditing() ? g->editorWidget() : g; };
    auto enter = [&] {
        zqtest::sendKey(target(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    };
    // Into a line's code: the code's keys, then Enter.
    auto typeCode = [&](int row, const QString &text) {
        g->Select(row, Bill::ColNumber);
        if (g->isEditing()) g->setEditText(QString());
        zqtest::typeKeys(target, text);
        enter();
        if (g->isEditing()) g->FinishEditing(true);
    };
    const QString groupRefusal = QStringLiteral("代码“11”是费用项目类别“销售费用”，请输入明细项目的代码！");

    zq::ui::MsgBoxHook::clear();
    typeCode(1, QStringLiteral("11"));
    EXPECT_EQ(prompts(), QStringList{groupRefusal});
    EXPECT_EQ(g->TextMatrix(1, Bill::ColNumber), QString());
    EXPECT_EQ(g->TextMatrix(1, Bill::ColName), QString());
    EXPECT_EQ(g->TextMatrix(1, Bill::ColItemID), QString());
    EXPECT_EQ(failureOf([&] { b.BillData(); }), QStringLiteral("没有需要保存的数据！"));

    // The item's own code, and the group's code typed over a booked line.
    zq::ui::MsgBoxHook::clear();
    typeCode(1, QStringLiteral("1.1"));
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(g->TextMatrix(1, Bill::ColName), QStringLiteral("管理费用－办公费"));
    typeCode(1, QStringLiteral("11"));
    EXPECT_EQ(prompts(), QStringList{groupRefusal});
    EXPECT_EQ(g->TextMatrix(1, Bill::ColNumber), QStringLiteral("1.1"));
    EXPECT_EQ(g->TextMatrix(1, Bill::ColItemID), QStringLiteral("9022"));

    // The group's item and a loose code no group has still book.
    zq::ui::MsgBoxHook::clear();
    typeCode(2, QStringLiteral("1101"));
    typeCode(3, QStringLiteral("12"));
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(g->TextMatrix(2, Bill::ColName), QStringLiteral("销售费用－广告费"));
    EXPECT_EQ(g->TextMatrix(3, Bill::ColName), QStringLiteral("管理费用－邮费"));
    for (int r : {1, 2, 3}) {
        g->Select(r, Bill::ColAmount);
        zqtest::typeKeys(target, QStringLiteral("10"));
        enter();
        if (g->isEditing()) g->FinishEditing(true);
    }
    EXPECT_EQ(lines(b.BillData()), (QStringList{"9022//10/0", "9025//10/0", "9023//10/0"}));
}
