// Batch colour change: the open month only, twins merged, all or nothing,
// and only for those who may change the product archive.

#include "window_fixture.h"

#include "app/frmbatmodcolor.h"

#include <QLineEdit>

namespace {

using apptest::Grant;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

// One run of the dialog per case: who logs in, the three texts typed, the answers waiting for its
// question, then the prompts, the result and the rows both tables must hold. The row lists may be
// written in any order, since both sides are sorted before they are compared.
struct ColourCase {
    const char *name;
    std::vector<Grant> grants;   // a clerk with these; none: a manager
    bool manager;
    const char *productNo;
    const char *oldColour;
    const char *newColour;
    std::vector<int> answers;    // to the question, in order
    // Goes with the new name 坏, the one value the added constraint refuses.
    bool failInBalances;         // the balances refuse the new name
    QStringList messages;        // prompts shown, in order ("*" + text: a prompt containing text)
    bool accepted;
    QStringList bills;           // bill detail rows afterwards: bill:item:size:colour:entry:qty
    QStringList balances;        // balance rows afterwards: period:item:size:colour:qty
};

// These two lists mirror the rows SetUp inserts, so a change to a seed has to be made here too.
// The cases where nothing may change compare against them. "2:1:3:红:7:2" is bill 2, product 1,
// size 3, colour 红, colour entry 7, quantity 2.
const QStringList InitialBills{"1:1:3:红:7:4", "2:1:3:红:7:2", "2:1:3:大红:9:1", "2:1:4:红:7:5", "2:2:3:红:7:1"};
const QStringList InitialBalances{"8:1:3:红:10", "9:1:3:红:6", "9:1:3:大红:1"};
const char *const AllQuestion = "货号为空，将修改所有货号，是否继续？";

class ColourTest : public apptest::AccountSetTest, public ::testing::WithParamInterface<ColourCase> {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        setSetting(QStringLiteral("CurrentYear"), QStringLiteral("2011"));
        setSetting(QStringLiteral("CurrentPeriod"), QStringLiteral("9"));
        // Two style numbers, so that a change limited to A01 can be seen to leave the 红 row of B02
        // alone.
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo) values "
                            "(1, '01', '衬衫', 'A01'), (2, '02', '长裤', 'B02')"));
        // Bill 1 lies in the closed August, bill 2 in the open September.
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FInStockID) values "
                            "(1, 112, '2011-08-10', 2011, 8, 1), (2, 112, '2011-09-10', 2011, 9, 1)"));
        // In bill 2, product 1 has 红 and 大红 in size 3: renaming 红 to 大红 must leave one row of 2 +
        // 1 = 3 under entry 9. Size 4 has no such twin, so its row takes the name and keeps entry
        // 7.
        exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                            "FColorEntryID, FQty) values "
                            "(1, 1, 'r1', 3, '红', 7, 4), (2, 1, 'r1', 3, '红', 7, 2), (2, 1, 'r1', 3, '大红', 9, 1), "
                            "(2, 1, 'r1', 4, '红', 7, 5), (2, 2, 'r2', 3, '红', 7, 1)"));
        // September holds the same pair of colours, which merge to 6 + 1 = 7, while the 10 of
        // August must stay under 红.
        exec(QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                            "values (2011, 8, 1, 1, '红', 3, 10), (2011, 9, 1, 1, '红', 3, 6), "
                            "(2011, 9, 1, 1, '大红', 3, 1)"));
    }

    QStringList sorted(const QString &sql)
    {
        // Sorting here and not in the SQL keeps the order independent of the database's collation.
        QStringList out = rows(sql);
        out.sort();
        return out;
    }
    QStringList bills()
    {
        // The cast drops the decimals, so a quantity compares as plain "4". A null in any of these
        // columns would make the whole joined text null.
        return sorted(QStringLiteral("select FInterID || ':' || FItemID || ':' || FSizeID || ':' || FColor || ':' "
                                     "|| FColorEntryID || ':' || FQty::integer from ICStockBillEntry_1"));
    }
    QStringList balances()
    {
        return sorted(QStringLiteral("select FPeriod || ':' || FItemID || ':' || FSizeID || ':' || FColor || ':' "
                                     "|| FBegQty::integer from ICBal_Entry"));
    }
};

TEST_P(ColourTest, RenamesTheOpenMonthAndMergesTwins)
{
    const ColourCase &c = GetParam();
    const int user = addUser(QStringLiteral("u"), c.manager, std::initializer_list<Grant>{});
    for (const Grant &g : c.grants)
        exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
             {user, QString::fromLatin1(g.code), QString::fromLatin1(g.value)});
    logIn(user, QStringLiteral("u"), c.manager);
    // Added to the balances alone and after the seeding, so the bills still accept the name and
    // the failure comes from the second table.
    if (c.failInBalances)
        exec(QStringLiteral("alter table ICBal_Entry add constraint zq_no_bad check (FColor <> '坏')"));

    zq::app::frmbatmodcolor dlg;
    dlg.findChild<QLineEdit *>(QStringLiteral("txtProductNo"))->setText(QString::fromUtf8(c.productNo));
    dlg.findChild<QLineEdit *>(QStringLiteral("txtOldColor"))->setText(QString::fromUtf8(c.oldColour));
    dlg.findChild<QLineEdit *>(QStringLiteral("txtNewColor"))->setText(QString::fromUtf8(c.newColour));
    // The answers must be queued before the click, because the question is asked and answered
    // inside cmdOK_Click.
    for (int a : c.answers) MsgBoxHook::enqueue(a);
    dlg.cmdOK_Click();

    const QStringList shown = prompts();
    // An assertion that ends the test, because the loop below indexes c.messages by the number of
    // prompts shown.
    ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(QLatin1String(" / ")).toStdString();
    for (int i = 0; i < shown.size(); ++i) {
        if (c.messages[i].startsWith(QLatin1Char('*')))
            EXPECT_TRUE(shown[i].contains(c.messages[i].mid(1))) << shown[i].toStdString();
        else
            EXPECT_EQ(shown[i], c.messages[i]);
    }
    // The dialog is never executed, and a fresh QDialog has the result Rejected, so a run that
    // stops early counts as not accepted.
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
    // The done word is news, not a warning.
    if (c.accepted) EXPECT_EQ(zq::ui::mb::iconOf(MsgBoxHook::last().buttons), zq::ui::mb::Information);
    // Copies, because the case is a const reference and sorting works in place.
    QStringList expectedBills = c.bills, expectedBalances = c.balances;
    expectedBills.sort();
    expectedBalances.sort();
    EXPECT_EQ(bills(), expectedBills);
    EXPECT_EQ(balances(), expectedBalances);
}

// The name of a case becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. The clerk of the last case has B42 refused but 704 granted, which shows
// that another right does not stand in for it. The apostrophe in Z'9 would break a statement that
// pasted the typed text in unescaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourTest,
    ::testing::Values(
        // One style: its rows of the open month take the name; the row that
        // already had it absorbs its twin and keeps its colour entry id.
        ColourCase{"style_by_a_right_holder", {{"b42", "1"}}, false, "A01", "红", "大红", {}, false,
                   {"更改成功！"}, true,
                   {"1:1:3:红:7:4", "2:1:3:大红:9:3", "2:1:4:大红:7:5", "2:2:3:红:7:1"},
                   {"8:1:3:红:10", "9:1:3:大红:7"}},
        ColourCase{"every_style_after_yes", {}, true, "", "红", "绿", {mb::Yes}, false,
                   {AllQuestion, "更改成功！"}, true,
                   {"1:1:3:红:7:4", "2:1:3:绿:7:2", "2:1:3:大红:9:1", "2:1:4:绿:7:5", "2:2:3:绿:7:1"},
                   {"8:1:3:红:10", "9:1:3:绿:6", "9:1:3:大红:1"}},
        // The balances fail last: the bills renamed before are rolled back.
        ColourCase{"all_or_nothing", {}, true, "", "红", "坏", {mb::Yes}, true,
                   {AllQuestion, "*数据不符合规定"}, false, InitialBills, InitialBalances},
        ColourCase{"no_to_the_question", {}, true, "", "红", "绿", {mb::No}, false, {AllQuestion}, false,
                   InitialBills, InitialBalances},
        ColourCase{"unknown_style", {}, true, "Z'9", "红", "绿", {}, false, {"货号“Z'9”不存在！"}, false,
                   InitialBills, InitialBalances},
        ColourCase{"same_name_changes_nothing", {}, true, "A01", "红", "红", {}, false, {"更改成功！"}, true,
                   InitialBills, InitialBalances},
        ColourCase{"clerk_without_the_right", {{"B42", "0"}, {"704", "1"}}, false, "A01", "红", "大红", {}, false,
                   {"没有“修改商品档案”的权限！"}, false, InitialBills, InitialBalances}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
