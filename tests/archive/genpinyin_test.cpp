/*
 * Runs short-code regeneration against a fresh account set whose codes all start as a known
 * marker, then reads the tables back to see which rows were rewritten. The fixture owns the
 * connection string and its own open connection; the code under test gets only the string,
 * directly or through a Library handed to the window. The tests cover the codes and progress
 * events, characters with several readings, a failure halfway, and the window's message and idle
 * state.
 */
#include "archive/frmGenPinyin.h"
#include "archive/genpinyin.h"
#include "archive/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

using namespace zq::archive;

namespace {

// Records of several classes, short codes all set to "OLD":
//  - suppliers: 北京百货 (101) and a row with FItemID 0, which keeps its code;
//  - a price style and an account, which keep theirs;
//  - two products with a short-code user field and a "NO" user field;
//  - a customer group (t_Item only), so that t_Item counts more rows than
//    the products.
class GenPinyin : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = zqtest::freshAccountSet();
        cn.Open(conn);
        // The user columns must exist before the product insert below names them. Their
        // t_ItemDetail rows list them as fields of class 4, the products.
        exec("alter table t_ICItem add FSelf_2024101_0 varchar(255), add FSelf_2024101_1NO varchar(255)");
        exec("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc) values"
             " (4, 21, 'FSelf_2024101_1NO', 'varchar', '备注'), (4, 20, 'FSelf_2024101_0', 'varchar', '款式')");
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail) values"
             " (100, 1, '01', '华东区', 0), (101, 2, '01', '北京百货', 1), (201, 6, '01', '零售价', 1),"
             " (301, 11, '01', '现金', 1), (401, 4, '01', '红色皮鞋', 1), (402, 4, '02', '运动服', 1)");
        exec("insert into t_Supplier (FItemID, FNumber, FName, FQuickNum, FQuickNum_Wb) values"
             " (101, '01', '北京百货', 'OLD', 'OLD'), (0, '00', '中国', 'OLD', 'OLD')");
        exec("insert into t_PriceStyle (FItemID, FNumber, FName, FQuickNum, FQuickNum_Wb)"
             " values (201, '01', '零售价', 'OLD', 'OLD')");
        exec("insert into t_Account (FItemID, FNumber, FName, FQuickNum, FQuickNum_Wb)"
             " values (301, '01', '现金', 'OLD', 'OLD')");
        // Product 401 fills every source field, while 402 has only a name, so nulls are covered
        // too.
        exec("insert into t_ICItem (FItemID, FNumber, FName, FModel, FSelf_2024101_0, FSelf_2024101_1NO,"
             " FQuickNum, FQuickNum_Wb) values"
             " (401, '01', '红色皮鞋', 'A 1', '男', '中国', 'OLD', 'OLD'),"
             " (402, '02', '运动服', null, null, null, 'OLD', 'OLD')");
    }

    void exec(const char *sql) { cn.Execute(QString::fromUtf8(sql)); }
    int count(const char *sql) { return cn.OpenRecordset(QString::fromUtf8(sql))->Fields()[0].toInt(); }

    // "pinyin|wubi" of one record.
    std::string codes(const char *table, int id)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the id is bound.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select FQuickNum, FQuickNum_Wb from %1 where FItemID = ?").arg(QLatin1String(table)),
            {id});
        return (rs->Fields()["FQuickNum"].toString() + QLatin1Char('|') + rs->Fields()["FQuickNum_Wb"].toString())
            .toStdString();
    }

    QString conn;
    zq::db::Connection cn;
};

// Same "pinyin|wubi" form as codes() returns, so one comparison shows that neither code was
// touched.
const std::string Old = "OLD|OLD";

}  // namespace

TEST_F(GenPinyin, RewritesEveryClassAndProductButTheExcludedOnes)
{
    // All three callbacks append to one list, so the order between tips, starts and steps can be
    // checked, not just their number.
    QStringList events;
    GenPinyinProgress progress;
    progress.tip = [&](const QString &t) { events << QStringLiteral("tip ") + t; };
    progress.start = [&](int n) { events << QStringLiteral("start %1").arg(n); };
    progress.step = [&] { events << QStringLiteral("step"); };

    regenerateShortCodes(conn, progress);

    EXPECT_EQ(codes("t_Supplier", 101), "BJBH|UYDW");
    EXPECT_EQ(codes("t_Supplier", 0), Old);
    EXPECT_EQ(codes("t_PriceStyle", 201), Old);
    EXPECT_EQ(codes("t_Account", 301), Old);
    // Name, model (its blank dropped) and the short-code user field; the
    // "NO" field stays out.
    EXPECT_EQ(codes("t_ICItem", 401), "HSPXA1N|XQHAA1L");
    // Null model and user fields add nothing, which leaves just the three letters of the name.
    EXPECT_EQ(codes("t_ICItem", 402), "YDF|FFE");

    // An empty class shows its tip and nothing else; the supplier pass counts
    // the FItemID 0 row but does not step over it; the product pass runs
    // against every archive record (more than the products).
    const int customers = int(events.indexOf(QStringLiteral("tip 正在生成“客户”拼音简码 ...")));
    ASSERT_GE(customers, 0) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(events.value(customers + 1).startsWith(QStringLiteral("tip "))) << events.value(customers + 1).toStdString();

    const int suppliers = int(events.indexOf(QStringLiteral("tip 正在生成“供应商”拼音简码 ...")));
    ASSERT_GE(suppliers, 0);
    // Counted from the table instead of fixed, so any rows the fresh account set already holds are
    // included.
    const int supplierRows = count("select count(*) from t_Supplier");
    const int supplierSteps = count("select count(*) from t_Supplier where FItemID > 0");
    // Without this gap the check below could not tell the announced total from the number of
    // steps.
    ASSERT_LT(supplierSteps, supplierRows);
    // With only the fixture's two suppliers this would be "start 2" followed by a single step, for
    // row 101.
    QStringList expected{QStringLiteral("start %1").arg(supplierRows)};
    for (int i = 0; i < supplierSteps; ++i) expected << QStringLiteral("step");
    EXPECT_EQ(events.mid(suppliers + 1, expected.size()), expected);
    // A tip straight after the last expected step rules out an extra step for the FItemID 0 row.
    EXPECT_TRUE(events.value(suppliers + 1 + expected.size()).startsWith(QStringLiteral("tip ")));

    const int items = count("select count(*) from t_Item");
    const int products = count("select count(*) from t_ICItem");
    ASSERT_GT(items, products);
    // Here the start event comes before the tip, the reverse of the supplier pass.
    expected = QStringList{QStringLiteral("start %1").arg(items), QStringLiteral("tip 正在生成“商品档案”首字拼音码……")};
    for (int i = 0; i < products; ++i) expected << QStringLiteral("step");
    // Taken from the end of the list, so this also proves that the product pass is the last one
    // and that nothing follows its final step.
    EXPECT_EQ(events.mid(events.size() - expected.size()), expected);
    for (const QString &e : events) {
        EXPECT_FALSE(e.contains(QStringLiteral("价格类型")) || e.contains(QStringLiteral("帐户"))) << e.toStdString();
    }
}

// Codes stored when each character took its first reading are made again
// from the phrases, by the window's button.
TEST_F(GenPinyin, StoredCodesOfNamesWithSeveralReadingsAreMadeAgain)
{
    exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail) values"
         " (102, 2, '02', '重庆长乐鞋业', 1), (103, 2, '03', '厦门银行', 1),"
         " (403, 4, '03', '长款连衣裙', 1), (404, 4, '04', '藏青弹力裤', 1)");
    exec("insert into t_Supplier (FItemID, FNumber, FName, FQuickNum, FQuickNum_Wb) values"
         " (102, '02', '重庆长乐鞋业', 'ZQZLXY', 'OLD'), (103, '03', '厦门银行', 'SMYX', 'OLD')");
    exec("insert into t_ICItem (FItemID, FNumber, FName, FQuickNum, FQuickNum_Wb) values"
         " (403, '03', '长款连衣裙', 'ZKLYQ', 'OLD'), (404, '04', '藏青弹力裤', 'ZQDLK', 'OLD')");
    Library library;
    library.connString = conn;
    frmGenPinyin form(library);
    form.Command1_Click();

    // Only the letters of misread characters change: 重 and 长 go from Z to C, 厦 from S to X, 行 from
    // X to H and 弹 from D to T. The 藏 of 藏青 keeps its Z.
    const struct {
        const char *table;
        int id;
        const char *pinyin;
    } cases[] = {
        {"t_Supplier", 102, "CQCLXY"},
        {"t_Supplier", 103, "XMYH"},
        {"t_ICItem", 403, "CKLYQ"},
        {"t_ICItem", 404, "ZQTLK"},
    };
    for (const auto &c : cases) {
        const std::string stored = codes(c.table, c.id);
        // Cuts the text at the separator, so the wubi half is not compared here.
        EXPECT_EQ(stored.substr(0, stored.find('|')), c.pinyin) << c.table << " " << c.id;
    }
}

TEST_F(GenPinyin, FailureEndsTheRunAndKeepsWhatWasWritten)
{
    // A field listed for products whose column is missing.
    exec("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc)"
         " values (4, 22, 'FSelf_2024101_9', 'varchar', '丢失')");
    // The error has to reach the caller as zq::Error; this call also runs without a progress
    // argument.
    EXPECT_THROW(regenerateShortCodes(conn), zq::Error);
    // Suppliers come before products, so their new codes are already stored when the product pass
    // fails, and the failure does not roll them back.
    EXPECT_EQ(codes("t_Supplier", 101), "BJBH|UYDW");
    // The missing column stops the product pass before this row is written, even though the row's
    // own data is fine.
    EXPECT_EQ(codes("t_ICItem", 401), Old);
}

TEST_F(GenPinyin, WindowReportsTheEndOrTheErrorAndReturnsToIdle)
{
    using zq::ui::MsgBoxHook;
    Library library;
    library.connString = conn;
    frmGenPinyin form(library);
    // The button is found by object name, and the assertion guards the later dereferences.
    auto *button = form.findChild<QPushButton *>(QStringLiteral("Command1"));
    ASSERT_NE(button, nullptr);

    // Messages pile up in the hook across calls, so it is emptied before each run for the count of
    // one to hold.
    MsgBoxHook::clear();
    form.Command1_Click();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("生成首字拼音码完成！"));
    EXPECT_EQ(zq::ui::mb::iconOf(MsgBoxHook::last().buttons), zq::ui::mb::Information);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(codes("t_ICItem", 402), "YDF|FFE");

    // Makes the second run on the same window fail; cascade also removes objects that depend on
    // the table, which could otherwise block the drop.
    exec("drop table t_ICItem cascade");
    MsgBoxHook::clear();
    form.Command1_Click();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    // The exact error text is left open: it must be non-empty and differ from the success message.
    EXPECT_NE(MsgBoxHook::last().prompt, QStringLiteral("生成首字拼音码完成！"));
    EXPECT_FALSE(MsgBoxHook::last().prompt.isEmpty());
    // The failed run must restore the idle state just as the successful one did, or the user could
    // not try again.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(form.running());
}
