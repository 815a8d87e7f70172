#include "product_fixture.h"

#include "core/error.h"
#include "db/recordset.h"

#include <future>
#include <thread>

using namespace zq;
using namespace producttest;

// A product is a class-4 record: a t_Item row and a t_ICItem row with one id
// from the archive's counter, under the category its code names.
TEST_F(ProductData, AddStoresBothRowsUnderTheCodesCategory)
{
    auto g = grid(QStringLiteral("01.02.003"), QStringLiteral("白衬衫"), QStringLiteral("A100"),
                  QStringLiteral("129.123456"), sizeGroup);
    int id = 0;
    ASSERT_TRUE(store->AddItem(*g, id));
    EXPECT_EQ(id, scalar("select FMaxNum from ICMaxNum where FTranType = 10").toInt());
    EXPECT_EQ(scalar("select FItemClassID || '/' || FDetail || '/' || FParentID || '/' || FNumber from t_Item "
                     "where FItemID = ?", {id}).toString(),
              QStringLiteral("4/1/%1/01.02.003").arg(shirts));
    EXPECT_EQ(scalar("select FParentID || '/' || FName || '/' || FProductNo || '/' || FSizeID || '/' || "
                     "FRetailPrice_1 || '/' || (FEditTime is not null) from t_ICItem where FItemID = ?", {id})
                  .toString(),
              QStringLiteral("%1/白衬衫/A100/%2/129.123456/true").arg(shirts).arg(sizeGroup));
    // The common card reads a product's size group from its t_Item row.
    EXPECT_EQ(scalar("select FSizeGroupID from t_Item where FItemID = ?", {id}).toInt(), sizeGroup);

    // No point: outside every category.
    const int loose = add(QStringLiteral("0003"), QStringLiteral("散件"));
    EXPECT_EQ(scalar("select FParentID from t_ICItem where FItemID = ?", {loose}).toInt(), 0);
    EXPECT_EQ(scalar("select FParentID from t_Item where FItemID = ?", {loose}).toInt(), 0);

    // A category that does not exist: said, nothing written.
    auto lost = grid(QStringLiteral("09.001"), QStringLiteral("无类"));
    int none = 0;
    EXPECT_FALSE(store->AddItem(*lost, none));
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("上级代码“09”不存在！"));
    EXPECT_EQ(productCodes(), QStringList({"0003", "01.02.003"}));
}

// A taken code answered Yes shifts the run after it within the save's
// transaction; No changes nothing; a failure after the shift undoes it.
TEST_F(ProductData, TakenCodeShiftsTheRunOrNothing)
{
    add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    add(QStringLiteral("01.02.002"), QStringLiteral("乙"));

    answerYes = false;
    auto g = grid(QStringLiteral("01.02.001"), QStringLiteral("新"));
    int id = 0;
    EXPECT_FALSE(store->AddItem(*g, id));
    EXPECT_EQ(productCodes(), QStringList({"01.02.001", "01.02.002"}));

    // A style number too long for its column is refused naming it before
    // anything is asked or shifted, never cut.
    answerYes = true;
    auto bad = grid(QStringLiteral("01.02.001"), QStringLiteral("新"), QString(81, QLatin1Char('X')));
    QString description;
    EXPECT_EQ(errorNumberOf([&] { store->AddItem(*bad, id); }, &description), err::DataLayer);
    EXPECT_TRUE(description.contains(QStringLiteral("太长：最多80个字，现在是81个字！"))) << description.toStdString();
    EXPECT_EQ(asked.size(), 1);

    // The server refusing the product's row fails the insert after the shift.
    cn->Execute(QStringLiteral("create function refuse_bad() returns trigger language plpgsql as $$ "
                               "begin raise exception 'refused'; end $$"));
    cn->Execute(QStringLiteral("create trigger refuse_bad before insert on t_ICItem for each row "
                               "when (new.FName = '坏') execute function refuse_bad()"));
    auto failing = grid(QStringLiteral("01.02.001"), QStringLiteral("坏"));
    EXPECT_EQ(errorNumberOf([&] { store->AddItem(*failing, id); }), err::DataLayer);
    EXPECT_EQ(productCodes(), QStringList({"01.02.001", "01.02.002"}));
    EXPECT_EQ(column("select FNumber from t_Item where FItemClassID = 4 and FDetail = 1 order by FNumber"),
              QStringList({"01.02.001", "01.02.002"}));

    ASSERT_TRUE(store->AddItem(*g, id));
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.last(), QStringLiteral("代码“01.02.001”已经存在，是否进行插入操作\r\n（自动将“01.02.001”之后的代码后移一位）？"));
    EXPECT_EQ(column("select FName from t_ICItem order by FNumber"), QStringList({"新", "甲", "乙"}));
    EXPECT_EQ(column("select FNumber from t_Item where FItemClassID = 4 and FDetail = 1 order by FNumber"),
              QStringList({"01.02.001", "01.02.002", "01.02.003"}));
}

// A change is refused, never shifted, when the code is another product's,
// and fails when the product is gone; neither writes anything.
TEST_F(ProductData, ModifyRefusesATakenCodeAndAGoneProduct)
{
    const int first = add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    add(QStringLiteral("01.02.002"), QStringLiteral("乙"));
    auto taken = grid(QStringLiteral("01.02.002"), QStringLiteral("甲改"));
    QString description;
    EXPECT_EQ(errorNumberOf([&] { store->ModifyItem(first, *taken); }, &description), err::RecordUpdate);
    EXPECT_EQ(description, QStringLiteral("代码“01.02.002”重复,修改失败！"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(scalar("select FName from t_ICItem where FItemID = ?", {first}).toString(), "甲");

    auto same = grid(QStringLiteral("01.02.001"), QStringLiteral("甲改"), QStringLiteral("B1"));
    ASSERT_TRUE(store->ModifyItem(first, *same));
    EXPECT_EQ(scalar("select FName || FProductNo from t_ICItem where FItemID = ?", {first}).toString(), "甲改B1");

    cn->Execute(QStringLiteral("delete from t_ICItem where FItemID = ?"), {first});
    cn->Execute(QStringLiteral("delete from t_Item where FItemID = ?"), {first});
    EXPECT_EQ(errorNumberOf([&] { store->ModifyItem(first, *same); }, &description), err::RecordUpdate);
    EXPECT_EQ(description, QStringLiteral("数据已经被删除!"));
}

// With unique style numbers, the check runs under the code lock of the
// save: a save from another station that holds the lock is waited for and
// then counted.
TEST_F(ProductData, UniqueStyleNumberHoldsAcrossStations)
{
    setProfile("ProductNoAlone", "1");
    std::promise<void> locked;
    std::thread other([&, cs = products::GetConnString()] {
        db::Connection station(cs);
        db::Transaction tx(station);
        station.Execute(QStringLiteral("select pg_advisory_xact_lock(hashtext('t_Item.FNumber'), 4)"));
        station.Execute(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo) "
                                       "values (900001, '0900', '他店', 'P-1')"));
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tx.commit();
    });
    locked.get_future().wait();
    auto g = grid(QStringLiteral("01.02.001"), QStringLiteral("本店"), QStringLiteral("P-1"));
    int id = 0;
    QString description;
    EXPECT_EQ(errorNumberOf([&] { store->AddItem(*g, id); }, &description), err::DataLayer);
    other.join();
    EXPECT_EQ(description, QStringLiteral("禁止货号重复！货号“P-1”已是商品“0900 他店”的货号。"));
    EXPECT_EQ(scalar("select count(*) from t_ICItem where FProductNo = 'P-1'").toInt(), 1);

    // The product itself is not counted when it is changed.
    const int own = add(QStringLiteral("01.02.002"), QStringLiteral("本店"), QStringLiteral("P-2"));
    auto again = grid(QStringLiteral("01.02.002"), QStringLiteral("本店改"), QStringLiteral("P-2"));
    EXPECT_TRUE(store->ModifyItem(own, *again));
}

// A price below zero is refused by the store itself, on add and change,
// whoever calls it; zero and positive prices pass.
TEST_F(ProductData, NegativePricesAreRefused)
{
    const int own = add(QStringLiteral("01.02.001"), QStringLiteral("甲"));
    for (const char *price : {"-3", "-0.01", "-1,200.5"}) {
        auto g = grid(QStringLiteral("01.02.002"), QStringLiteral("乙"), {}, QLatin1String(price));
        int id = 0;
        QString description;
        EXPECT_EQ(errorNumberOf([&] { store->AddItem(*g, id); }, &description), err::DataLayer) << price;
        EXPECT_TRUE(description.endsWith(QStringLiteral("不能为负数！"))) << description.toStdString();
        auto change = grid(QStringLiteral("01.02.001"), QStringLiteral("甲"), {}, QLatin1String(price));
        EXPECT_EQ(errorNumberOf([&] { store->ModifyItem(own, *change); }), err::RecordUpdate) << price;
    }
    EXPECT_EQ(productCodes(), QStringList({"01.02.001"}));
    auto zero = grid(QStringLiteral("01.02.001"), QStringLiteral("甲"), {}, QStringLiteral("0"));
    EXPECT_TRUE(store->ModifyItem(own, *zero));
}

// The colours of a product are replaced whole by each save, by one rule
// for add and change.
TEST_F(ProductData, ColourTextsBecomeColourRows)
{
    const struct {
        const char *text;
        QStringList rows;   // "code*name"
    } cases[] = {
        {"01*红,02*蓝,白", {"*白", "01*红", "02*蓝"}},
        {"01*", {"01*"}},
        {",,,", {}},
        {"03*深*灰,03*深*灰", {"03*深*灰", "03*深*灰"}},
    };
    const int changed = add(QStringLiteral("01.02.009"), QStringLiteral("改色"));
    cn->Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, '99', '旧')"), {changed});
    int n = 0;
    for (const auto &c : cases) {
        products::ItemData::Companions with{true, QString::fromUtf8(c.text), {}};
        auto g = grid(QStringLiteral("01.02.%1").arg(++n, 3, 10, QLatin1Char('0')), QStringLiteral("加色"));
        int id = 0;
        ASSERT_TRUE(store->AddItem(*g, id, with)) << c.text;
        auto m = grid(QStringLiteral("01.02.009"), QStringLiteral("改色"));
        ASSERT_TRUE(store->ModifyItem(changed, *m, with)) << c.text;
        for (const int product : {id, changed}) {
            EXPECT_EQ(column("select FNumber || '*' || FColor from t_Color where FItemID = ? and FEditTime is not null "
                             "order by FNumber collate \"C\", FColor collate \"C\"",
                             {product}),
                      c.rows)
                << c.text << " " << product;
        }
        EXPECT_EQ(products::joinColors(products::splitColors(QString::fromUtf8(c.text))),
                  QString::fromUtf8(c.text).split(QLatin1Char(','), Qt::SkipEmptyParts).join(QLatin1Char(',')));
    }

    // A colour that does not fit its column takes the product back with it.
    products::ItemData::Companions bad{true, QStringLiteral("01*") + QString(81, QChar(0x7EA2)), {}};
    auto g = grid(QStringLiteral("01.02.050"), QStringLiteral("坏色"));
    int id = 0;
    EXPECT_EQ(errorNumberOf([&] { store->AddItem(*g, id, bad); }), err::DataLayer);
    EXPECT_EQ(scalar("select count(*) from t_Item where FNumber = '01.02.050'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from t_ICItem where FNumber = '01.02.050'").toInt(), 0);
}

// Code proposals step past codes that are taken and stay in the category
// by whole segments.
TEST_F(ProductData, CodeProposals)
{
    const struct {
        const char16_t *from, *next;
    } texts[] = {{u"0001", u"0002"},         {u"01.0009", u"01.0010"}, {u"01.02.0019", u"01.02.0020"},
                 {u"01.9999", u"01.10000"},  {u"999", u"1000"},        {u"", u"0001"},
                 {u"A", u"B"},               {u"01.A", u"01.B"},       {u"01.A9", u"01.01"}};
    for (const auto &t : texts)
        EXPECT_EQ(products::ItemData::NextNumber(QString::fromUtf16(t.from)), QString::fromUtf16(t.next))
            << QString::fromUtf16(t.from).toStdString();

    EXPECT_EQ(store->NumberAfterLast(shirts), QString());
    add(QStringLiteral("01.02.9999"), QStringLiteral("甲"));
    add(QStringLiteral("01.02.10000"), QStringLiteral("乙"));
    // "01.02.9999" is the text maximum; 10000 is taken.
    EXPECT_EQ(store->NumberAfterLast(shirts), QStringLiteral("01.02.10001"));
    EXPECT_EQ(store->InitNumber(4, shirts), QStringLiteral("01.02.10001"));

    // 01.1 and 01.10 are two categories: the products of 01.1 only.
    const int c1 = addCategory(QStringLiteral("01.1"), QStringLiteral("一"));
    addCategory(QStringLiteral("01.10"), QStringLiteral("十"));
    add(QStringLiteral("01.1.0001"), QStringLiteral("丙"));
    add(QStringLiteral("01.10.0005"), QStringLiteral("丁"));
    EXPECT_EQ(store->NumberAfterLast(c1), QStringLiteral("01.1.0002"));
}
