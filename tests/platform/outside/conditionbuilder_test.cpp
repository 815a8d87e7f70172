#include "outside/conditionbuilder.h"

#include "com/registry.h"
#include "db/connection.h"
#include "dbcheck.h"
#include "outside/registry.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/flexgrid.h"

#include <gtest/gtest.h>
#include <memory>

using zq::outside::ConditionBuilder;

namespace {

// One scratch table of products for the whole suite; each case only reads.
class ConditionBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        connString = new QString(zqtest::freshAccountSet());
        zq::db::Connection cn(*connString);
        cn.Execute(QStringLiteral("create table cb_item (FNumber varchar(50), FName varchar(80), "
                                  "FPrice numeric(18,4), FKind varchar(10))"));
        cn.Execute(QStringLiteral("insert into cb_item values "
                                  "('01.001', 'O''Neil 衬衫', 10, '现金'), ('01.002', '100% 棉', 20.5, '欠款'), "
                                  "('01.003', '100x 棉', 30, '现金'), ('02.001', '裤子', null, '欠款')"));
    }
    static void TearDownTestSuite()
    {
        delete connString;
        connString = nullptr;
    }

    void SetUp() override
    {
        builder = std::make_unique<ConditionBuilder>();
        QObject::connect(builder.get(), &ConditionBuilder::ShowMessage,
                         [this](const QString &text, int) { messages << text; });
        builder->SetFieldList(*connString, {"商品代码", "商品名称", "价格(", "付款方式@现金|欠款"},
                              {"FNumber", "FName", "FPrice", "FKind"}, QStringLiteral("cbTest"),
                              QStringLiteral("Ikpo"));
    }

    // Writes the rows as a caller does, row 1 on.
    void rows(std::initializer_list<std::initializer_list<const char *>> cells)
    {
        zq::ui::FlexGrid *g = builder->Grid();
        g->setRows(1);
        for (const auto &row : cells) {
            const int r = g->Rows();
            g->setRows(r + 1);
            int c = 0;
            for (const char *text : row) g->setTextMatrix(r, c++, QString::fromUtf8(text));
        }
    }

    // The numbers of the rows that meet the builder's condition.
    QStringList matching()
    {
        bool valid = false;
        const zq::db::Condition cond = builder->GetCondition(valid);
        EXPECT_TRUE(valid) << messages.join(QLatin1Char('|')).toStdString();
        zq::db::Connection cn(*connString);
        return zqtest::column(cn,
                              QStringLiteral("select FNumber from cb_item where 1 = 1%1 order by FNumber")
                                  .arg(cond.andClause()),
                              cond.values);
    }

    static QString *connString;
    std::unique_ptr<ConditionBuilder> builder;
    QStringList messages;
};

QString *ConditionBuilderTest::connString = nullptr;

}  // namespace

// Each row's comparison runs on the database with its value bound: quotes
// and LIKE wildcards in a value match only themselves, brackets group.
TEST_F(ConditionBuilderTest, RowsBecomeOneBoundCondition)
{
    struct Case {
        const char *what;
        std::initializer_list<std::initializer_list<const char *>> cells;
        QStringList expected;
    };
    const Case cases[] = {
        {"code range (the batch price window's preset rows)",
         {{"", "", "商品代码", "大于等于", "01.002"}, {"并且", "", "商品代码", "小于等于", "01.003"}},
         {"01.002", "01.003"}},
        {"a quote in the value", {{"", "", "商品名称", "包含", "O'Neil"}}, {"01.001"}},
        {"a percent sign is no wildcard", {{"", "", "商品名称", "开头是", "100%"}}, {"01.002"}},
        {"not containing keeps empty values", {{"", "", "商品名称", "不包含", "棉"}}, {"01.001", "02.001"}},
        {"numbers compare as numbers", {{"", "", "价格", "大于", "9.5"}}, {"01.001", "01.002", "01.003"}},
        {"a listed choice", {{"", "", "付款方式", "等于", "欠款"}}, {"01.002", "02.001"}},
        {"or inside brackets binds before and",
         {{"", "(", "商品代码", "等于", "01.001"},
          {"或者", "", "商品代码", "等于", "02.001", ")"},
          {"并且", "", "付款方式", "等于", "现金"}},
         {"01.001"}},
        {"rows without a field are passed over", {{"并且", "", "", "等于", "x"}}, {"01.001", "01.002", "01.003", "02.001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rows(c.cells);
        EXPECT_EQ(matching(), c.expected);
    }
    EXPECT_TRUE(messages.isEmpty());

    rows({{"", "", "商品代码", "大于等于", "01.002"}, {"或者", "(", "价格", "等于", "30", ")"}});
    bool valid = false;
    builder->GetCondition(valid);
    EXPECT_EQ(builder->ConditionTip(), QStringLiteral("商品代码 大于等于 01.002 或者 (价格 等于 30)"));
}

// An incomplete or ill-typed row is refused with a message and no condition.
TEST_F(ConditionBuilderTest, IllFormedRowsAreRefused)
{
    struct Case {
        const char *what;
        std::initializer_list<std::initializer_list<const char *>> cells;
        const char *message;
    };
    const Case cases[] = {
        {"no comparison", {{"", "", "商品代码", "", "01"}}, "第1行没有选择比较方式！"},
        {"a field not offered", {{"", "", "库存", "等于", "1"}}, "第1行的字段“库存”不可选！"},
        {"a number field with text", {{"", "", "价格", "等于", "abc"}}, "第1行的值必须是数字！"},
        {"a value not in the list", {{"", "", "付款方式", "等于", "支票"}}, "第1行的值不在可选范围内！"},
        {"no connective", {{"", "", "商品代码", "等于", "1"}, {"", "", "商品代码", "等于", "2"}}, "第2行没有选择关系！"},
        {"an open bracket left open", {{"", "(", "商品代码", "等于", "1"}}, "括号不配对！"},
        {"a bracket closed first", {{"", "", "商品代码", "等于", "1", ")"}}, "括号不配对！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        rows(c.cells);
        bool valid = true;
        const zq::db::Condition cond = builder->GetCondition(valid);
        EXPECT_FALSE(valid);
        EXPECT_TRUE(cond.isEmpty());
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
    }
}

// What the builder remembers under its key comes back on the next set-up;
// the components registry makes the same builder, called by name.
TEST_F(ConditionBuilderTest, RemembersRowsUnderItsKeyAndAnswersByName)
{
    rows({{"", "", "商品代码", "等于", "01.003"}, {"或者", "", "价格", "小于", "15"}});
    builder->SaveCondition();
    builder->ClearCondition();
    EXPECT_EQ(builder->Grid()->Rows(), 2);

    zq::outside::registerComponents();
    auto obj = zq::com::createObject(QStringLiteral("zq_filter.filter"));
    QVariantList args{*connString, QStringList{"商品代码", "价格("}, QStringList{"FNumber", "FPrice"},
                      QStringLiteral("cbTest"), QStringLiteral("ikpo")};
    zq::com::call(obj.get(), QStringLiteral("SetFieldList"), args);
    zq::com::call(obj.get(), QStringLiteral("LoadCondition"), {});
    QVariantList flag{false};
    const auto cond = zq::com::call(obj.get(), QStringLiteral("GetCondition"), flag).value<zq::db::Condition>();
    EXPECT_TRUE(flag.at(0).toBool());
    zq::db::Connection cn(*connString);
    EXPECT_EQ(zqtest::column(cn, QStringLiteral("select FNumber from cb_item where 1 = 1%1 order by FNumber")
                                     .arg(cond.andClause()),
                             cond.values),
              QStringList({"01.001", "01.003"}));
    EXPECT_EQ(obj->property("ConditionTip").toString(), QStringLiteral("商品代码 等于 01.003 或者 价格 小于 15"));

    // A field that is no longer offered drops its row.
    builder->SetFieldList(*connString, {"价格("}, {"FPrice"}, QStringLiteral("cbTest"), QStringLiteral("ikpo"));
    builder->LoadCondition();
    EXPECT_EQ(builder->Grid()->Rows(), 2);
    EXPECT_EQ(builder->Grid()->TextMatrix(1, ConditionBuilder::ColField), QStringLiteral("价格"));
}
