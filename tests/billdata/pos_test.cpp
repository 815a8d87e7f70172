#include "billdata_fixture.h"

#include "billdata/PosData.h"
#include "billdata/PublicData.h"
#include "billdata/components.h"
#include "com/registry.h"
#include "cuttingproxy.h"

#include <QSet>
#include <map>
#include <thread>

using namespace billfixture;
using namespace zq::billdata;

namespace {

RecordsetPtr gifts(const QStringList &rows)
{
    auto rs = std::make_shared<Recordset>();
    rs->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FSizeID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    rs->Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FRetailPrice", "FUnitCost"}) money(*rs, name);
    rs->Open();
    for (const QString &row : rows) {
        const QStringList p = row.split(QLatin1Char(' '));
        rs->AddNew();
        (*rs)["FItemID"] = p[0].toInt();
        (*rs)["FSizeID"] = 0;
        (*rs)["FQty"] = QVariant::fromValue(Currency::fromString(p[1]));
        (*rs)["FRetailPrice"] = cur("10");
        (*rs)["FUnitCost"] = cur("4");
        (*rs)["FMemo"] = QStringLiteral("赠品");
        rs->Update();
    }
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return rs;
}

// Member 1 (provisional, 100 bought, 50 points) at store 2; lent bill 60
// with a line of 5 pieces; VIP order 70 of 2 pieces; purchase order 71
// whose one line is sold out.
class Sales : public BillData {
protected:
    void SetUp() override
    {
        BillData::SetUp();
        registerBillDataComponents();
        exec("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FSumJf, FSumJf_Un, FBogus) "
             "values (1, 'V001', '王五', 100, 50, 50, 1)");
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted) "
             "values (60, 27, '2011-09-01', 'JC1', 2, 0)");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FRowKey, FItemID, FQty) values (60, 0, '0', 200, 5)");
        exec("insert into ICOrder (FInterID, FTranType, FDate, FBillNo) values (70, 21, '2011-09-01', 'XD1'), "
             "(71, 11, '2011-09-01', 'CD1')");
        exec("insert into ICOrderEntry (FInterID, FEntryID, FRowKey, FItemID, FQty, FSaleQty) "
             "values (70, 0, 'a', 200, 2, 0), (70, 1, 'b', 100, 1, 0), (71, 0, 'c', 200, 3, 3)");
        exec("insert into ICOrderEntry_1 (FInterID, FRowKey, FItemID, FQty) values (70, 'a', 200, 2), "
             "(70, 'b', 100, 1), (71, 'c', 200, 3)");
        pos = zq::com::createObject(QStringLiteral("zq_billdata_ikpnu.posdata"));
        zq::com::call(pos.get(), QStringLiteral("Init"), QVariantList{cs, 2011, 9});
    }

    // The counter's call: SumAmount 200, odd-ment 10, vouchers 20, 100
    // points before the reduction, 5 points spent.
    int save(const QStringList &rows, int modify = 0, bool autoDel = false, const char *jfExchange = "5",
             const QStringList &giftRows = {"100 1"}, int vip = 1)
    {
        QVariantList args{2, QDate(2011, 9, 20), QVariant::fromValue(retailLines(rows)), cur("200"), cur("150"),
                          cur("20"), cur("20"), cur("10"), QStringLiteral("备注"), QStringLiteral("早班"), cur("0"),
                          vip, 1, cur("200"), cur("30"), cur("0"), QVariant::fromValue(gifts(giftRows)), cur("100"),
                          autoDel, cur("0"), cur(jfExchange), cur("0"), QStringLiteral("一号机"), modify,
                          letters};
        const int id = zq::com::call(pos.get(), QStringLiteral("SaveData"), args).toInt();
        EXPECT_EQ(args[2].value<RecordsetPtr>(), nullptr);
        return id;
    }
    QString state()
    {
        return scalar("select concat_ws('/', trim_scale(FSumBuyAmount), trim_scale(FSumJf), trim_scale(FSumJf_Un), FBogus, "
                      "(select string_agg(trim_scale(Fjf)::text || ':' || FDeleted, ',' order by FID) "
                      "from VipJf_History), "
                      "(select trim_scale(coalesce(FSaleQty, 0)) from ICStockBillEntry where FInterID = 60), "
                      "(select trim_scale(FSaleQty) from ICOrderEntry where FInterID = 70 and FEntryID = 0)) "
                      "from Vip where FVipID = 1")
            .toString();
    }

    std::unique_ptr<QObject> pos;
    QString letters;   // the store's number letters
};

TEST_F(Sales, ASaleWritesLinesGiftsPaymentPointsAndJournal)
{
    const int id = save({"200 1 120 40 60 0 27", "200 2 80 40 70 0 21"});
    EXPECT_EQ(scalar("select concat_ws('/', FBillNo, FOutStockID, trim_scale(FSumQty), trim_scale(FBzkBillAmount), "
                     "trim_scale(FSumRetailAmount), trim_scale(FSumZkAmount), trim_scale(FSumCost), "
                     "trim_scale(FSumProfit), trim_scale(FSumJf), FSeason, FMonth, FSettleID, FOrgaID, FDeleted) "
                     "from ICStockBill where FInterID = ?", {id}).toString(),
              QStringLiteral("pos110920-001/2/4/200/310/110/124/76/85.71/2011年3季度/2011年09月/0/1/0"));
    // A gift keeps the columns' defaults where a sale line has its number
    // and odd-ment share; its key goes on from the lines'.
    EXPECT_EQ(column("select concat_ws('/', FEntryID, FRowKey, trim_scale(FOddMentEntry), trim_scale(FZkAmount), "
                     "FPreSend, trim_scale(FCost)) from ICStockBillEntry where FInterID = ? order by FRowKey", {id}),
              (QStringList{"0/0/5.71/-20/0/40", "1/1/3.81/120/0/80", "0/2/0/1/4"}));
    EXPECT_EQ(column("select FRowKey from ICStockBillEntry_1 where FInterID = ? order by FRowKey", {id}),
              (QStringList{"0", "1", "2"}));
    // Each line, the gift too, knows the sum and count of its size rows.
    EXPECT_EQ(column("select concat_ws('/', FRowKey, trim_scale(FDetailQty), FDetailRows) from ICStockBillEntry "
                     "where FInterID = ? order by FRowKey", {id}),
              (QStringList{"0/1/1", "1/2/1", "2/1/1"}));
    // 100 points on the 210 due before the 10 let off, less the shares of
    // those 10 and of the 20 in vouchers: 85.71 earned, 5 spent; the
    // provisional member is promoted.
    EXPECT_EQ(state(), QStringLiteral("300/130.71/130.71/0/85.71:0,-5:0/1/2"));
    EXPECT_EQ(column("select FMemo from VipJf_History order by FID"),
              (QStringList{"消费增加积分,消费金额：200.00", "积分兑换金额：0.00,单号:pos110920-001"}));

    auto back = zq::com::call(pos.get(), QStringLiteral("GetPosBill"), QVariantList{id}).value<RecordsetPtr>();
    ASSERT_EQ(back->RecordCount(), 3);
    EXPECT_EQ(back->Fields("FVipNo").toString() + back->Fields("FStockName").toString(), QStringLiteral("V001门店"));

    // The bill list: one row per sale, or one per size row.
    PublicData data;
    data.SetUserID(1);
    auto simple = data.GetBillData(99, {}, 1, false);
    ASSERT_EQ(simple->RecordCount(), 1);
    EXPECT_EQ(simple->Fields("FVipCard").toString() + simple->Fields("FDeleted").toString(), QStringLiteral("V001王五"));
    EXPECT_EQ(data.GetBillData(99, {}, 1, true)->RecordCount(), 3);

    // Cost and profit come only to a user with right 188.
    exec("insert into t_User (FUserID, FUserName) values (3, '收银员')");
    for (const bool granted : {false, true}) {
        if (granted) exec("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (3, '188', '1')");
        for (const bool detail : {false, true}) {
            auto rs = data.GetBillData(99, {}, 3, detail);
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(rs->Fields("FCost").isNull(), !granted) << detail;
            EXPECT_EQ(rs->Fields("FProfit").isNull(), !granted) << detail;
        }
    }
}

// A sale without a member earns no points, new or changed from a member's;
// the member it had gets his back.
TEST_F(Sales, ASaleWithoutAMemberStoresNoPoints)
{
    const int id = save({"200 1 120 40 0 0 0"}, 0, false, "0", {"100 1"}, 0);
    const auto stored = [&](int bill) {
        return scalar("select concat_ws('/', FVipID, trim_scale(FSumJf)) from ICStockBill where FInterID = ?", {bill})
            .toString();
    };
    EXPECT_EQ(stored(id), QStringLiteral("0/0"));
    const int member = save({"200 1 120 40 0 0 0"}, 0, false, "0");
    EXPECT_EQ(stored(member), QStringLiteral("1/85.71"));
    EXPECT_EQ(save({"200 1 120 40 0 0 0"}, member, false, "0", {"100 1"}, 0), member);
    EXPECT_EQ(stored(member), QStringLiteral("0/0"));
    // Promoted by the member's sale; his points and journal gone with it.
    EXPECT_EQ(state(), QStringLiteral("100/50/50/0/0/0"));
}

// A member's sale moves the member alike whether it draws its number in the
// statement that writes it (no lent or order line) or after its rows (a
// lent line); points it cannot spend are refused first and take no number.
class MemberSales : public Sales, public ::testing::WithParamInterface<const char *> {};

TEST_P(MemberSales, MoveTheMemberAndNameTheNumberAlike)
{
    const QString line = QString::fromLatin1(GetParam());
    const bool lent = line.endsWith(QLatin1String(" 27"));
    QString message;
    EXPECT_NE(zqtest::errorNumberOf([&] { save({line}, 0, false, "60"); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("可用积分不足，不能保存！"));
    EXPECT_EQ(state(), QStringLiteral("100/50/50/1/0/0"));

    const int id = save({line});
    EXPECT_EQ(scalar("select FBillNo from ICStockBill where FInterID = ?", {id}).toString(), QStringLiteral("pos110920-001"));
    EXPECT_EQ(state(), QStringLiteral("300/130.71/130.71/0/85.71:0,-5:0/%1/0").arg(lent ? 1 : 0));
    EXPECT_EQ(column("select concat_ws('/', FBillInterID, FMemo) from VipJf_History order by FID"),
              (QStringList{QStringLiteral("%1/消费增加积分,消费金额：200.00").arg(id),
                           QStringLiteral("%1/积分兑换金额：0.00,单号:pos110920-001").arg(id)}));
}

INSTANTIATE_TEST_SUITE_P(Paths, MemberSales, ::testing::Values("200 1 120 40 0 0 0", "200 1 120 40 60 0 27"),
                         [](const auto &info) { return std::string(info.index == 0 ? "inTheWritingStatement" : "afterALentLine"); });

// Eight tills saving at once into one store: every sale gets an id and a
// number of its own, the day's numbers have no gap, and stock and points
// come out as the rows written say.
TEST_F(Sales, EightTillsSavingAtOnceNeitherCollideNorLeaveGaps)
{
    constexpr int tills = 8, perTill = 6;
    auto stock = [&](int item) {
        return scalar("select coalesce(trim_scale(sum(FQty)), 0)::text from zq_StockAt('2011-09-30', 2, ?)", {item})
            .toString();
    };
    std::map<int, Currency> before;
    for (int item : {100, 200}) before[item] = Currency::fromString(stock(item));
    std::vector<QList<int>> ids(tills);
    std::vector<QString> failures(tills);
    std::vector<std::thread> workers;
    for (int t = 0; t < tills; ++t) {
        workers.emplace_back([&, t] {
            try {
                auto till = zq::com::createObject(QStringLiteral("zq_billdata_ikpnu.posdata"));
                // Even tills sell to member 1, odd ones to no member: a sale
                // with a member writes the member's part in the statement that
                // draws its id and number, one without only its rows, and
                // both draw from one counter.
                const bool member = t % 2 == 0;
                for (int i = 0; i < perTill; ++i) {
                    // Two lines and a gift; member 1 earns 10 points and spends 1.
                    QVariantList args{2, QDate(2011, 9, 20), QVariant::fromValue(retailLines({"200 1 60 40 0 0 0", "100 2 40 10 0 0 0"})),
                                      cur("100"), cur("100"), cur("0"), cur("0"), cur("0"), QString(), QString(),
                                      cur("0"), member ? 1 : 0, 1, cur("100"), cur("0"), cur("0"),
                                      QVariant::fromValue(gifts({"100 1"})), cur(member ? "10" : "0"), false, cur("0"),
                                      cur(member ? "1" : "0"), cur("0"), QStringLiteral("till%1").arg(t), 0, QString()};
                    ids[size_t(t)] << zq::com::call(till.get(), QStringLiteral("SaveData"), args).toInt();
                }
            } catch (const zq::Error &e) {
                failures[size_t(t)] = e.description();
            }
        });
    }
    for (auto &w : workers) w.join();
    QSet<int> all;
    for (int t = 0; t < tills; ++t) {
        EXPECT_EQ(failures[size_t(t)], QString()) << "till " << t;
        for (int id : ids[size_t(t)]) all.insert(id);
    }
    EXPECT_EQ(all.size(), tills * perTill);
    // Numbers 001 … 048 of the day, each once.
    EXPECT_EQ(scalar("select count(distinct FBillNo) = count(*) and min(right(FBillNo, 3)::int) = 1 "
                     "and max(right(FBillNo, 3)::int) = count(*) from ICStockBill where FTranType = 99")
                  .toBool(),
              true);
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), tills * perTill);
    // Stock of the store by the engine moved exactly by the rows written.
    for (int item : {100, 200}) {
        const QString sold = scalar("select trim_scale(sum(s.FQty)) from ICStockBill b "
                                    "join ICStockBillEntry_1 s on s.FInterID = b.FInterID "
                                    "where b.FTranType = 99 and s.FItemID = ?", {item}).toString();
        EXPECT_EQ(Currency::fromString(stock(item)), before[item] - Currency::fromString(sold)) << item;
    }
    // Points: the start plus the journal, 9 a member's sale, never below 0.
    EXPECT_EQ(scalar("select trim_scale(FSumJf_Un) from Vip where FVipID = 1").toString(),
              QString::number(50 + 9 * tills / 2 * perTill));
    EXPECT_EQ(scalar("select trim_scale(50 + sum(Fjf)) from VipJf_History where FVipID = 1").toString(),
              QString::number(50 + 9 * tills / 2 * perTill));
    // Every sale's lines, size rows and journal under its own id; none left
    // under a provisional one.
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry e join ICStockBill b on b.FInterID = e.FInterID "
                     "where b.FTranType = 99").toInt(), tills * perTill * 3);
    EXPECT_EQ(scalar("select (select count(*) from ICStockBill where FInterID <= 0) "
                     "+ (select count(*) from ICStockBillEntry where FInterID <= 0) "
                     "+ (select count(*) from ICStockBillEntry_1 where FInterID <= 0) "
                     "+ (select count(*) from VipJf_History where FBillInterID <= 0)").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from VipJf_History j join ICStockBill b on b.FInterID = j.FBillInterID "
                     "where b.FVipID = 1").toInt(), tills / 2 * perTill * 2);
}

// Each step through the bill list and the counter, with the member, the
// journal and the lent and order lines after it.
TEST_F(Sales, BlankOutRestoreModifyAndDeleteTakeEffectsBackExactlyOnce)
{
    const int id = save({"200 1 120 40 60 0 27", "200 2 80 40 70 0 21"});
    const QString saved = QStringLiteral("300/130.71/130.71/0/85.71:0,-5:0/1/2");
    PublicData data;
    data.SetUserID(1);
    struct Step {
        const char *name;
        std::function<void()> run;
        QString state;
    } steps[] = {
        {"blank out", [&] { data.DelBill(id, 99, 2011, 9, true); }, QStringLiteral("100/50/50/0/85.71:1,-5:1/0/0")},
        {"restore", [&] { data.UnblankOut(id, 99, 2011, 9); }, saved},
        {"restore again", [&] { data.UnblankOut(id, 99, 2011, 9); }, saved},
        {"modify", [&] { EXPECT_EQ(save({"200 1 120 40 60 0 27", "200 2 80 40 70 0 21"}, id), id); }, saved},
        {"delete", [&] { data.DelBill(id, 99, 2011, 9, false); }, QStringLiteral("100/50/50/0/0/0")},
    };
    for (const Step &s : steps) {
        s.run();
        EXPECT_EQ(state(), s.state) << s.name;
    }
    EXPECT_EQ(scalar("select count(*) from ICStockBillEntry where FInterID = ?", {id}).toInt(), 0);
}

// Her last purchase date is the day of her latest sale in which she bought,
// new or changed; a sale of an earlier day (rung late) and a return leave
// it, a return with a purchase (an exchange) is a purchase.
TEST_F(Sales, AMembersLastPurchaseDateIsHerLatestPurchase)
{
    const auto sell = [&](const char *date, const QStringList &lines, const char *amount, int modify = 0) {
        QVariantList args{2, QDate::fromString(QString::fromLatin1(date), Qt::ISODate),
                          QVariant::fromValue(retailLines(lines)), cur(amount), cur(amount), cur("0"), cur("0"), cur("0"),
                          QString(), QString(), cur("0"), 1, 1, cur(amount), cur("0"), cur("0"),
                          QVariant::fromValue(gifts({})), cur("0"), false, cur("0"), cur("0"), cur("0"),
                          QStringLiteral("一号机"), modify, QString()};
        return zq::com::call(pos.get(), QStringLiteral("SaveData"), args).toInt();
    };
    int early = 0;
    PublicData data;
    data.SetUserID(1);
    struct Step {
        const char *name;
        std::function<void()> run;
        const char *last;
    } steps[] = {
        {"a sale", [&] { sell("2011-09-10", {"200 1 80 40 0 0 0"}, "80"); }, "2011-09-10"},
        {"an earlier sale", [&] { early = sell("2011-09-05", {"200 1 80 40 0 0 0"}, "80"); }, "2011-09-10"},
        {"a later return", [&] { sell("2011-09-15", {"200 -1 -80 40 0 0 0"}, "-80"); }, "2011-09-10"},
        {"a later exchange", [&] { sell("2011-09-16", {"200 -1 -80 40 0 0 0", "100 1 80 40 0 0 0"}, "0"); },
         "2011-09-16"},
        {"the earlier sale moved later", [&] { sell("2011-09-20", {"200 1 80 40 0 0 0"}, "80", early); }, "2011-09-20"},
        // Voided, her latest sale no longer counts; restored, it does again.
        {"the latest voided", [&] { data.DelBill(early, 99, 2011, 9, true); }, "2011-09-16"},
        {"the latest restored", [&] { data.UnblankOut(early, 99, 2011, 9); }, "2011-09-20"},
        {"the latest deleted", [&] { data.DelBill(early, 99, 2011, 9, false); }, "2011-09-16"},
    };
    for (const Step &s : steps) {
        s.run();
        EXPECT_EQ(scalar("select coalesce(FLastSaleDate::text, '') from Vip where FVipID = 1").toString(),
                  QString::fromLatin1(s.last))
            << s.name;
    }
    // The member's journal tells a return as one, with what came back.
    EXPECT_EQ(column("select j.FMemo from VipJf_History j join ICStockBill b on b.FInterID = j.FBillInterID "
                     "where b.FDate in ('2011-09-10', '2011-09-15') order by b.FDate"),
              (QStringList{"消费增加积分,消费金额：80.00", "退货扣减积分,退货金额：80.00"}));
}

TEST_F(Sales, RefusesPointsAndPiecesThatAreNotThere)
{
    QString message;
    EXPECT_NE(zqtest::errorNumberOf([&] { save({"200 1 120 40 60 0 27"}, 0, false, "60"); }, &message), 0);
    EXPECT_TRUE(message.contains(QStringLiteral("积分"))) << message.toStdString();
    EXPECT_NE(zqtest::errorNumberOf([&] { save({"200 6 120 40 60 0 27"}); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("对不起，引用的借出单或会员订单行已没有足够的未结数量！"));
    // What only the counter's windows refused before.
    EXPECT_NE(zqtest::errorNumberOf([&] { save({"200 1 120 40 60 0 27"}, 0, false, "-5"); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("本次兑换积分不能是负数！"));
    EXPECT_NE(zqtest::errorNumberOf([&] { save({}); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("没有单据明细！"));
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), 0);
    EXPECT_EQ(state(), QStringLiteral("100/50/50/1/0/0"));
}

// What the sale grid and the payment window refuse, the save refuses too,
// whoever calls it: a barcode as a quantity, a price or an amount, and a
// figure with more decimals than money keeps (a late-bound caller's
// number, never rounded to 1.1235 unsaid), naming the line and the field.
// Nothing is stored, no number drawn.
TEST_F(Sales, FiguresNoBoxTakesAreRefusedNamingLineAndField)
{
    const QVariant barcode = QVariant::fromValue(Currency::fromString(QStringLiteral("6901234567892")));
    const struct {
        const char *name;
        const char *field;    // a line's field, or empty for the header's cash
        QVariant value;
        bool gift;
        const char *message;
    } cases[] = {
        {"a barcode as the quantity", "FQty", barcode, false, "第1行的数量“6901234567892”超出允许的范围（小于100000）！"},
        {"seven decimals of a number", "FQty", 1.1234567, false, "第1行的数量“1.1234567”的小数太多：最多4位小数！"},
        {"half a piece", "FQty", 1.5, false, "第1行的数量“1.5”不是整数：数量以件计！"},
        {"half a gift", "FQty", QStringLiteral("0.5"), true, "赠品第1行的数量“0.5”不是整数：数量以件计！"},
        {"a barcode as the price", "FPrice", barcode, false, "第1行的结算价“6901234567892”超出允许的范围（小于100000）！"},
        {"a barcode as the amount", "FAmount", barcode, false, "第1行的金额“6901234567892”超出允许的范围（小于10000000000）！"},
        {"letters as the rate", "FZkRate", QStringLiteral("9折"), false, "第1行的折率(%)“9折”不是数字！"},
        {"a barcode as a gift's quantity", "FQty", barcode, true, "赠品第1行的数量“6901234567892”超出允许的范围（小于100000）！"},
        {"a barcode as the cash", "", barcode, false, "客付现金“6901234567892”超出允许的范围（小于10000000000）！"},
        {"letters after the quantity", "FQty", QStringLiteral("12a"), false, "第1行的数量“12a”不是数字！"},
        {"seven decimals of an amount's text", "FAmount", QStringLiteral("120.1234567"), false,
         "第1行的金额“120.1234567”的小数太多：最多4位小数！"},
        {"a minus beyond any amount", "FAmount", QStringLiteral("-9e16"), false, "第1行的金额“-9e16”超出范围！"},
        {"a minus beyond any amount as a number", "FAmount", -9e16, false, "第1行的金额“-90000000000000000”超出范围！"},
        {"the cash beyond any amount", "", QStringLiteral("9e16"), false, "客付现金“9e16”超出金额的范围（溢出）！"},
        {"the cash's digits beyond any amount", "", QStringLiteral("99999999999999999"), false,
         "客付现金“99999999999999999”超出金额的范围（溢出）！"},
        {"a minus cash beyond any amount", "", QStringLiteral("-9e16"), false, "客付现金“-9e16”超出金额的范围（溢出）！"},
        {"a minus cash beyond any amount as a number", "", -9e16, false, "客付现金“-9e+16”超出金额的范围（溢出）！"},
        {"letters as the cash", "", QStringLiteral("12a"), false, "客付现金“12a”不是数字！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordsetPtr lines = retailLines({"200 1 120 40 0 0 0"});
        RecordsetPtr giftRows = gifts({"100 1"});
        if (*c.field) {
            // As a late-bound caller hands it: the field untyped, the value as given.
            RecordsetPtr &target = c.gift ? giftRows : lines;
            auto rs = std::make_shared<Recordset>();
            for (int i = 0; i < target->Fields().Count(); ++i) {
                const auto f = target->Fields()[i];
                if (f.Name().compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
                    rs->Fields().Append(f.Name(), DataType::Variant);
                else
                    rs->Fields().Append(f.Name(), f.Type(), f.DefinedSize(), FieldAttribute::MayBeNull, f.Precision(),
                                        f.NumericScale());
            }
            rs->Open();
            rs->AddNew();
            for (int i = 0; i < target->Fields().Count(); ++i) {
                const QString name = target->Fields()[i].Name();
                rs->setValue(name, name.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0
                                       ? c.value : target->Fields()[i].Value());
            }
            rs->Update();
            rs->MoveFirst();
            target = rs;
        }
        QVariantList args{2, QDate(2011, 9, 20), QVariant::fromValue(lines), cur("200"), *c.field ? cur("150") : c.value,
                          cur("20"), cur("20"), cur("10"), QStringLiteral("备注"), QStringLiteral("早班"), cur("0"),
                          1, 1, cur("200"), cur("30"), cur("0"), QVariant::fromValue(giftRows), cur("100"),
                          false, cur("0"), cur("0"), cur("0"), QStringLiteral("一号机"), 0, letters};
        QString message;
        EXPECT_EQ(zqtest::errorNumberOf([&] { zq::com::call(pos.get(), QStringLiteral("SaveData"), args); }, &message), 13);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), 0);
    EXPECT_EQ(state(), QStringLiteral("100/50/50/1/0/0"));
}

// The lines as the sale screen hands them (its fields, each value assigned
// as it assigns them), one figure given as `value`: a number with more
// decimals than the field keeps is refused as it is assigned, naming the
// field, never kept as 1.1235 for the save to store; a barcode is taken by
// the field and refused by the save naming the line and the field.
TEST_F(Sales, TheSaleScreensLinesKeepEveryDecimalAndTheSaveRefusesABarcode)
{
    const struct {
        const char *name;
        const char *field;
        QVariant value;
        const char *assigning;   // the assignment's refusal, or nullptr when taken
        const char *saving;      // the save's refusal then
    } cases[] = {
        {"seven decimals of a number", "FQty", 1.1234567, "数量“1.1234567”的小数太多：最多4位小数！", nullptr},
        {"seven decimals of a cell's text", "FPrice", QStringLiteral("120.1234567"),
         "单价“120.1234567”的小数太多：最多4位小数！", nullptr},
        {"a barcode as the quantity", "FQty", QStringLiteral("6901234567892"), nullptr,
         "第1行的数量“6901234567892”超出允许的范围（小于100000）！"},
        {"a barcode as the amount", "FAmount", QVariant::fromValue(Currency(int64_t(6901234567892LL))), nullptr,
         "第1行的金额“6901234567892”超出允许的范围（小于10000000000）！"},
        {"a barcode as the retail price", "FRetailPrice", 6901234567892.0, nullptr,
         "第1行的零售价“6901234567892”超出允许的范围（小于100000）！"},
        {"letters after the quantity", "FQty", QStringLiteral("12a"), "数量“12a”不是数字！", nullptr},
        {"seven decimals of an amount", "FAmount", 120.1234567, "金额“120.1234567”的小数太多：最多4位小数！", nullptr},
        {"a minus beyond any amount", "FAmount", QStringLiteral("-9e16"), "金额“-9e16”超出金额的范围（溢出）！", nullptr},
        {"a minus beyond any amount as a number", "FAmount", -9e16, "金额“-9e+16”超出金额的范围（溢出）！", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = std::make_shared<Recordset>();
        auto f = lines->Fields();
        for (const char *name : {"FItemID", "FSizeID"}) f.Append(QLatin1String(name), DataType::Integer);
        f.Append(QStringLiteral("FColor"), DataType::VarChar, 255);
        for (const char *name : {"FQty", "FPrice", "FAmount"}) f.Append(QLatin1String(name), DataType::Currency);
        for (const char *name : {"FSalerID", "FBillerID"}) f.Append(QLatin1String(name), DataType::Integer);
        for (const char *name : {"FRetailPrice", "FZkRate", "FRetailAmount", "FZkAmount"})
            f.Append(QLatin1String(name), DataType::Currency);
        f.Append(QStringLiteral("FPreSend"), DataType::Integer);
        f.Append(QStringLiteral("FUnitCost"), DataType::Currency);
        for (const char *name : {"FRefInterID", "FRefEntryID", "FRefTranType"}) f.Append(QLatin1String(name), DataType::Integer);
        f.Append(QStringLiteral("FHisPrice"), DataType::Currency);
        lines->Open();
        lines->AddNew();
        const std::pair<const char *, QVariant> values[] = {
            {"FItemID", 200},        {"FSizeID", 0},           {"FColor", QString()},    {"FQty", cur("1")},
            {"FPrice", cur("120")},  {"FAmount", cur("120")},  {"FSalerID", 0},          {"FRetailPrice", cur("100")},
            {"FZkRate", cur("100")}, {"FRetailAmount", cur("100")}, {"FZkAmount", cur("-20")}, {"FPreSend", 0},
            {"FUnitCost", cur("40")}, {"FRefInterID", 0},      {"FRefEntryID", 0},       {"FRefTranType", 0}};
        QString message;
        bool refused = false;
        for (const auto &value : values) {
            const char *name = value.first;
            const QVariant &v = value.second;
            const bool given = QLatin1String(name) == QLatin1String(c.field);
            const QVariant assigned = given ? c.value : v;
            const qint64 number = zqtest::errorNumberOf([&] { lines->setValue(name, assigned); }, &message);
            if (given && c.assigning) {
                EXPECT_EQ(number, 13);
                EXPECT_EQ(message, QString::fromUtf8(c.assigning));
                EXPECT_TRUE(lines->Fields(name).isNull()) << "nothing rounded is kept";
                refused = true;
            } else {
                EXPECT_EQ(number, 0) << message.toStdString();
            }
        }
        lines->Update();
        lines->MoveFirst();
        if (refused) continue;
        QVariantList args{2, QDate(2011, 9, 20), QVariant::fromValue(RecordsetPtr(lines)), cur("120"), cur("150"),
                          cur("0"), cur("0"), cur("0"), QStringLiteral("备注"), QStringLiteral("早班"), cur("0"),
                          1, 1, cur("150"), cur("30"), cur("0"), QVariant::fromValue(gifts({})), cur("100"),
                          false, cur("0"), cur("0"), cur("0"), QStringLiteral("一号机"), 0, letters};
        EXPECT_EQ(zqtest::errorNumberOf([&] { zq::com::call(pos.get(), QStringLiteral("SaveData"), args); }, &message), 13);
        EXPECT_EQ(message, QString::fromUtf8(c.saving));
    }
    EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), 0);
    EXPECT_EQ(state(), QStringLiteral("100/50/50/1/0/0"));
}

TEST_F(Sales, SoldOutOrderLinesGoOnlyFromTheOrdersTheSaleNames)
{
    save({"200 2 80 40 70 0 21"}, 0, true);
    // Order 70 keeps its open line and all its size rows; the purchase
    // order's sold-out line stays.
    EXPECT_EQ(column("select concat_ws('/', FInterID, FEntryID) from ICOrderEntry order by 1"),
              (QStringList{"70/1", "71/0"}));
    EXPECT_EQ(scalar("select count(*) from ICOrderEntry_1").toInt(), 3);
    save({"100 1 80 40 70 1 21"}, 0, true);
    EXPECT_EQ(column("select FInterID from ICOrder order by 1"), QStringList{"71"});
    EXPECT_EQ(column("select FInterID from ICOrderEntry_1"), QStringList{"71"});
}

// Two gifts of one product: read back for a change, each line and gift
// comes once with its own size row, the gifts marked.
TEST_F(Sales, GiftsOfOneProductComeBackOnceEach)
{
    const int id = save({"200 1 120 40 0 0 0", "200 2 80 40 0 0 0"}, 0, false, "5", {"100 1", "100 2"});
    auto back = zq::com::call(pos.get(), QStringLiteral("GetPosBill"), QVariantList{id}).value<RecordsetPtr>();
    QStringList rows;
    for (; !back->Eof(); back->MoveNext())
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(back->Fields("FItemID").toString(), back->Fields("FQty").toCurrency().toString(0),
                         back->Fields("FGiftListRow").toString(), back->Fields("FMemo").toString());
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"100/1/1/赠品", "100/2/1/赠品", "200/1/0/", "200/2/0/"}));

    // Changed, the sale keeps how often it was printed.
    exec("update ICStockBill set FPrintTimes = 2 where FInterID = ?", {id});
    save({"200 1 120 40 0 0 0"}, id);
    EXPECT_EQ(scalar("select FPrintTimes from ICStockBill where FInterID = ?", {id}).toInt(), 2);
}

TEST_F(Sales, AModifiedCheckedSaleIsRefusedAndStays)
{
    const int id = save({"200 1 120 40 60 0 27"});
    exec("update ICStockBill set FCheckerID = 1 where FInterID = ?", {id});
    QString message;
    EXPECT_NE(zqtest::errorNumberOf([&] { save({"200 2 120 40 60 0 27"}, id); }, &message), 0);
    EXPECT_EQ(message, QStringLiteral("删除单据失败，单据“pos110920-001”已经审核！"));
    EXPECT_EQ(state(), QStringLiteral("300/130.71/130.71/0/85.71:0,-5:0/1/0"));
}

// The link cut as a sale is committed: a sale the server stored is found
// with its number and told so (the counter clears), one it did not is told
// unsaved (the counter keeps it); either way it is in the books at most once.
TEST_F(Sales, ASaleWhoseCommitAnswerIsLostIsFoundOutWithItsNumber)
{
    struct Case {
        const char *name;
        const char *line;
        zqtest::Cut cut;
        bool stored;
    };
    const Case cases[] = {
        {"drawn in the writing statement", "100 1 80 40 0 0 0", zqtest::Cut::AfterCommit, true},
        {"provisional, from a lent line", "200 1 120 40 60 0 27", zqtest::Cut::AfterCommit, true},
        {"cut before the commit", "100 1 80 40 0 0 0", zqtest::Cut::AfterStatement, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = scalar("select count(*) from ICStockBill where FTranType = 99").toInt();
        zqtest::CuttingProxy proxy(c.cut, "zq_NextBillSeq");
        zq::com::call(pos.get(), QStringLiteral("Init"), QVariantList{proxy.connString(cs), 2011, 9});
        auto *data = qobject_cast<PosData *>(pos.get());
        ASSERT_NE(data, nullptr);
        int id = 0;
        try {
            id = save({QString::fromLatin1(c.line)});
            EXPECT_TRUE(c.stored);
        } catch (const zq::Error &e) {
            EXPECT_FALSE(c.stored) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("未保存"))) << e.description().toStdString();
        }
        EXPECT_TRUE(proxy.didCut());
        EXPECT_EQ(scalar("select count(*) from ICStockBill where FTranType = 99").toInt(), before + (c.stored ? 1 : 0));
        if (c.stored) {
            EXPECT_GT(id, 0);
            EXPECT_FALSE(data->RecoveredBillNo().isEmpty());
            EXPECT_EQ(data->RecoveredBillNo(), scalar("select FBillNo from ICStockBill where FInterID = ?", {id}).toString());
            EXPECT_EQ(scalar("select count(*) from ICStockBillEntry where FInterID = ?", {id}).toInt(), 2);
        } else {
            EXPECT_TRUE(data->RecoveredBillNo().isEmpty());
        }
        zq::com::call(pos.get(), QStringLiteral("Init"), QVariantList{cs, 2011, 9});
        zq::db::closeIdleConnections();
    }
    // A sale that went through as usual says nothing of a lost answer.
    save({"100 1 80 40 0 0 0"});
    EXPECT_TRUE(qobject_cast<PosData *>(pos.get())->RecoveredBillNo().isEmpty());
}

// A store whose letters are another kind's prefix ("ZD", a cash
// transfer's) draws from that kind's daily counter: the day's sales and
// transfers never share a number, whichever comes first; another store's
// letters keep the sales' counter.
TEST_F(Sales, AStoreLetteredAsACashTransferNeverTakesATransfersNumber)
{
    zq::db::Connection cn(cs);
    const QDate day(2011, 9, 20);
    const auto transfer = [&] {
        zq::db::Transaction t(cn);
        QString prefix;
        const QString no = GetNewBillNo(cn, kind::AccountTransfer, day, prefix);
        t.commit();
        return no;
    };
    const auto sale = [&](const char *storeLetters) {
        letters = QString::fromLatin1(storeLetters);
        const int id = save({"200 1 200 40 0 0 0"}, 0, false, "0", {});
        return scalar("select FBillNo from ICStockBill where FInterID = ?", {id}).toString();
    };
    EXPECT_EQ(transfer(), QStringLiteral("ZD110920-001"));
    EXPECT_EQ(sale("ZD"), QStringLiteral("ZD110920-002"));
    EXPECT_EQ(transfer(), QStringLiteral("ZD110920-003"));
    EXPECT_EQ(sale("MD"), QStringLiteral("MD110920-001"));
    EXPECT_EQ(sale(""), QStringLiteral("pos110920-002"));
}

}  // namespace
