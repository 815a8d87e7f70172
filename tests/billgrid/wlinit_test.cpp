// The opening-balance grid: set-up by class, loading, amount entry and its
// total, the Enter walk, handing the balances back, and the search.

#include "billgrid/wlinit.h"
#include "billgrid_fixture.h"
#include "keyboard.h"

#include <QSignalSpy>

namespace billgridtest {

namespace {

using zq::billgrid::WLInit;

// Tests call makeInit first, then load; the helpers below read through wl, which is null until
// then. Messages and the keyboard helpers come from outside this class.
class WLInitTest : public BillGridTest {
protected:
    // The control as the opening-balance window creates and sets it up.
    WLInit *makeInit(int itemClass)
    {
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("frmInitWL"));
        auto obj = zq::com::createObject(QStringLiteral("ZqTable_IkpoNu.WLInit"));
        // release() gives up ownership and setParent passes it to host, which deletes the control
        // with itself. wl is therefore a plain pointer that must not be deleted here.
        wl = qobject_cast<WLInit *>(obj.release());
        wl->setParent(host.get());
        wl->resize(700, 400);
        host->show();
        zq::com::call(wl, QStringLiteral("init"), {itemClass, cs, Manager});
        return wl;
    }

    // One account per entry: code A<n>, name 户<n>, the amount (nullptr: Null).
    static zq::db::RecordsetPtr accounts(const std::vector<const char *> &amounts)
    {
        auto rs = std::make_shared<zq::db::Recordset>();
        auto f = rs->Fields();
        f.Append(QStringLiteral("FItemID"), zq::db::DataType::Integer);
        f.Append(QStringLiteral("FNumber"), zq::db::DataType::VarChar, 80);
        f.Append(QStringLiteral("FName"), zq::db::DataType::VarChar, 80);
        f.Append(QStringLiteral("FAmount"), zq::db::DataType::Currency);
        rs->Open();
        for (size_t i = 0; i < amounts.size(); ++i) {
            rs->AddNew();
            // Ids start at 100, so entry n has the id 99 + n and the fourth account is 103, as the
            // BillData test expects. An id is thus never mistaken for a line number.
            rs->setValue("FItemID", int(i) + 100);
            rs->setValue("FNumber", QStringLiteral("A%1").arg(i + 1));
            rs->setValue("FName", QStringLiteral("户%1").arg(i + 1));
            // For nullptr the field is not set at all, which keeps a Null amount apart from "0".
            if (amounts[i]) rs->setValue("FAmount", zq::Currency::fromString(QLatin1String(amounts[i])).toVariant());
            rs->Update();
        }
        // Adding leaves the recordset on its last record, so it is put back to the first; an empty
        // one has no first record to go to.
        if (rs->RecordCount() > 0) rs->MoveFirst();
        return rs;
    }

    void load(const std::vector<const char *> &amounts)
    {
        auto rs = accounts(amounts);
        wl->FillData(rs);
    }
    zq::ui::FlexGrid *g() const { return wl->flex(); }
    int wcol(const char *key) const { return g()->ColIndex(QLatin1String(key)); }
    QString wcell(int row, const char *key) const { return g()->TextMatrix(row, wcol(key)); }
    // The totals row is the last one and moves as lines are added, so its number is worked out at
    // each call.
    QString total() const { return wcell(g()->Rows() - 1, "FAmount"); }
    // Reads the visible totals grid at the row number of the line grid's hidden totals row; tests
    // compare the two to see that the sum was passed on.
    QString shownTotal() const { return wl->flexTotal()->TextMatrix(g()->Rows() - 1, wcol("FAmount")); }
    void typeAmount(int row, const QString &text) { typeCell(g(), row, wcol("FAmount"), text); }

    WLInit *wl = nullptr;
};

struct HeaderCase {
    const char *name;
    int initClass;
    int propertyClass;   // -1: the property is not set
    const char *number, *accountName, *amount;
};

class WLInitHeaders : public WLInitTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(WLInitHeaders, FollowTheLastClassGiven)
{
    const HeaderCase &h = GetParam();
    makeInit(h.initClass);
    // Set after init, so the property has to replace titles that are already there. A class of -1
    // leaves the titles from init.
    if (h.propertyClass >= 0) zq::com::setProperty(wl, QStringLiteral("ItemClassID"), h.propertyClass);
    EXPECT_EQ(g()->TextMatrix(0, 1), QString::fromUtf8(h.number));
    EXPECT_EQ(g()->TextMatrix(0, 2), QString::fromUtf8(h.accountName));
    EXPECT_EQ(g()->TextMatrix(0, 3), QString::fromUtf8(h.amount));
    EXPECT_EQ(g()->TextMatrix(0, 0), QStringLiteral("序号"));
    EXPECT_EQ(zq::com::property(wl, QStringLiteral("Bill")).value<QObject *>(), g());
}

// The same number means different titles by the way it is given: 13 at init gives the card holder
// titles with a receivable, 13 as the property gives the supplier titles with a payable. Class 1
// also differs between the two ways.
INSTANTIATE_TEST_SUITE_P(
    Classes, WLInitHeaders,
    ::testing::Values(HeaderCase{"suppliers", 2, -1, "供应商代码", "供应商名称", "应付余额"},
                      HeaderCase{"members", 13, -1, "会员卡号", "持卡人", "应收余额"},
                      HeaderCase{"customersAtInit", 1, -1, "会员卡号", "持卡人", "应收余额"},
                      HeaderCase{"customerProperty", 2, 1, "客户代码", "客户名称", "应收款余额"},
                      HeaderCase{"supplierProperty", 13, 13, "供应商代码", "供应商名称", "应付款余额"}),
    [](const auto &info) { return std::string(info.param.name); });

struct LoadCase {
    const char *name;
    int records;
    int rows;
    int lastNumbered;               // the last line that shows its number
};

class WLInitLoads : public WLInitTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(WLInitLoads, KeepFiftyLinesAndTheHiddenTotalsRowLast)
{
    const LoadCase &c = GetParam();
    makeInit(2);
    // Each record has the amount 1.5, so sixty of them must total 90.
    load(std::vector<const char *>(size_t(c.records), "1.5"));
    ASSERT_EQ(g()->Rows(), c.rows);
    const int last = c.rows - 1;
    EXPECT_TRUE(g()->RowHidden(last));
    EXPECT_FALSE(g()->RowHidden(last - 1));
    EXPECT_EQ(g()->TextMatrix(last, 1), QStringLiteral("合计"));
    EXPECT_EQ(g()->TextMatrix(c.lastNumbered, 0), QString::number(c.lastNumbered));
    EXPECT_EQ(g()->TextMatrix(c.lastNumbered + 1, 0), QString());
    // Compared as Currency, so the number format of the total plays no part here.
    EXPECT_EQ(zq::Currency::fromString(total()), zq::Currency::fromString(QStringLiteral("1.5")) * c.records);
    EXPECT_EQ(shownTotal(), total());
    EXPECT_EQ(wl->flexTotal()->TextMatrix(last, 1), QStringLiteral("合计"));
}

// Sixty records need more than the fifty lines: header, 60 accounts, one empty line and the totals
// row make 63. With none the grid keeps 1 + 50 + 1 = 52.
INSTANTIATE_TEST_SUITE_P(Counts, WLInitLoads,
                         ::testing::Values(LoadCase{"none", 0, 52, 50}, LoadCase{"sixty", 60, 63, 60}),
                         [](const auto &info) { return std::string(info.param.name); });

// Unlike the bill grid, a column dragged narrow keeps its width: the totals
// grid takes it as it is, and freezes one column fewer.
TEST_F(WLInitTest, ANarrowColumnStaysAndTheTotalsGridFollows)
{
    makeInit(2);
    const int name = wcol("FName");
    g()->setColWidth(name, 30);
    emit g()->AfterUserResize(-1, name);
    // The width of 30 would be set to 0 in the bill grid; here it has to survive the same signal.
    EXPECT_GT(g()->ColWidth(name), 0);
    EXPECT_EQ(wl->flexTotal()->ColWidth(name), g()->ColWidth(name));
    g()->setFrozenCols(2);
    emit g()->AfterUserFreeze();
    EXPECT_EQ(wl->flexTotal()->FrozenCols(), 1);
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
}

TEST_F(WLInitTest, NullAmountsStayEmptyAndAZeroTotalShowsNothing)
{
    makeInit(13);
    // A Null and a zero look different in the lines, empty against 0.00, yet both add nothing, and
    // a total of zero is shown as empty text.
    load({nullptr, "0"});
    EXPECT_EQ(wcell(1, "FAmount"), QString());
    EXPECT_EQ(wcell(2, "FAmount"), QStringLiteral("0.00"));
    EXPECT_EQ(total(), QString());
}

struct AmountCase {
    const char *name;
    const char *typed;
    const char *shown;
    const char *total;   // of 10.00 on line 2 and the typed amount on line 1
    // Only the refused case has to write this; an accepted entry raises Changed exactly once.
    int changes = 1;     // 0: refused, naming the cell
};

class WLInitAmounts : public WLInitTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(WLInitAmounts, AreFilteredFormattedAndTotalled)
{
    const AmountCase &c = GetParam();
    makeInit(2);
    // Gives a total of 15.00 to start from, which a refused entry must leave as it is.
    load({"5", "10"});
    // Attached after load, so that only signals from the typed entry are counted.
    QSignalSpy changed(wl, &WLInit::Changed);
    typeAmount(1, QString::fromUtf8(c.typed));
    EXPECT_EQ(wcell(1, "FAmount"), QString::fromUtf8(c.shown));
    EXPECT_EQ(total(), QString::fromUtf8(c.total));
    EXPECT_EQ(shownTotal(), QString::fromUtf8(c.total));
    EXPECT_EQ(changed.count(), c.changes);
    // The message is built from the column's own title, which follows the class, and quotes the
    // text as it was typed.
    if (c.changes == 0)
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
                  g()->TextMatrix(0, wcol("FAmount")).trimmed() + QStringLiteral("“%1”不是数字！").arg(QString::fromUtf8(c.typed)));
}

INSTANTIATE_TEST_SUITE_P(Typed, WLInitAmounts,
                         ::testing::Values(AmountCase{"lettersRefused", "12a3", "5.00", "15.00", 0},
                                           AmountCase{"chineseStop", "1234。5", "1,234.50", "1,244.50"},
                                           AmountCase{"negative", "-2.25", "-2.25", "7.75"},
                                           AmountCase{"zeroEmpties", "0", "", "10.00"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WLInitTest, AnUnchangedAmountRaisesNothingAndEmptyLinesTakeNoEntry)
{
    makeInit(2);
    load({"5"});
    QSignalSpy changed(wl, &WLInit::Changed);
    g()->Select(1, wcol("FAmount"));
    // Called directly, with no edit before it, so the handler sees the value that is already there
    // and must stay silent.
    wl->AfterCellEdit(1, wcol("FAmount"));   // left as it was
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(wcell(1, "FAmount"), QStringLiteral("5.00"));

    // The line after the data: no account, no entry, nothing below it.
    g()->Select(2, wcol("FAmount"));
    zqtest::typeIntoGrid(g(), QStringLiteral("7"));
    EXPECT_FALSE(g()->isEditing());
    EXPECT_EQ(wcell(2, "FAmount"), QString());
    g()->Select(4, wcol("FAmount"));
    EXPECT_EQ(g()->Row(), 2);
    // Column 0 holds the line numbers and cannot be entered.
    g()->Select(1, 0);
    EXPECT_NE(g()->Col(), 0);
}

TEST_F(WLInitTest, TheTotalCoversEveryLineWithAnAccountAlsoBelowAnInsertedEmptyLine)
{
    makeInit(2);
    load({"5", "10", "20"});
    g()->Select(2, wcol("FAmount"));
    wl->InsertTableRow();
    EXPECT_EQ(wcell(2, "FItemID"), QString());
    EXPECT_EQ(wcell(3, "FAmount"), QStringLiteral("10.00"));
    EXPECT_EQ(g()->Row(), 2);           // on the new line, which holds no account
    g()->Select(1, wcol("FAmount"));   // so nothing below it is reached: up first
    // Turns the 20 into 30, below the empty line. A sum that stopped at the first line without an
    // account would give 5.00 instead of 5 + 10 + 30 = 45.00.
    typeAmount(4, QStringLiteral("30"));
    EXPECT_EQ(total(), QStringLiteral("45.00"));

    auto rs = wl->BillData();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);

    QSignalSpy changed(wl, &WLInit::Changed);
    g()->Select(1, wcol("FAmount"));
    // Takes out the 5, which leaves 10 + 30 = 40.00 and counts as one change.
    wl->DeleteTableRow();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(total(), QStringLiteral("40.00"));
    // Deleting shifts the rows, so the hidden one must still be the last and the line above it
    // must still show.
    EXPECT_TRUE(g()->RowHidden(g()->Rows() - 1));
    EXPECT_FALSE(g()->RowHidden(g()->Rows() - 2));
}

TEST_F(WLInitTest, EnterGoesToTheNextAmountAndMakesRoomAfterTheLastLine)
{
    makeInit(2);
    load(std::vector<const char *>(49, "1"));
    ASSERT_EQ(g()->Rows(), 52);   // 49 accounts, the empty line 50, the totals row
    // Starts left of the amount: the first Enter goes to the amount on the same line, and only the
    // next one goes down a line.
    g()->Select(1, wcol("FNumber"));
    pressKey(Qt::Key_Return, Qt::NoModifier, g());
    EXPECT_EQ(g()->Row(), 1);
    EXPECT_EQ(g()->Col(), wcol("FAmount"));
    pressKey(Qt::Key_Return, Qt::NoModifier, g());
    EXPECT_EQ(g()->Row(), 2);
    EXPECT_EQ(g()->Col(), wcol("FAmount"));

    // On the empty last line the cursor stays.
    g()->Select(50, wcol("FAmount"));
    pressKey(Qt::Key_Return, Qt::NoModifier, g());
    EXPECT_EQ(g()->Row(), 50);
    // Enter on a line without an account must not add rows either, or the grid would grow with
    // each press.
    EXPECT_EQ(g()->Rows(), 52);

    // A last line with an account: ten rows more, and on to the next amount.
    g()->setTextMatrix(50, wcol("FItemID"), QStringLiteral("999"));
    pressKey(Qt::Key_Return, Qt::NoModifier, g());
    EXPECT_EQ(g()->Rows(), 62);
    EXPECT_EQ(g()->Row(), 51);
    EXPECT_EQ(g()->Col(), wcol("FAmount"));
    EXPECT_TRUE(g()->RowHidden(61));
    // The added lines carry on the numbering.
    EXPECT_EQ(g()->TextMatrix(60, 0), QStringLiteral("60"));
}

TEST_F(WLInitTest, BillDataHandsOverAccountsWithAnAmountNegativeOnesToo)
{
    makeInit(13);
    // Ids 100 to 103. The Null and the zero are left out, so only 100 with 5 and 103 with -3.5
    // remain; a test for amounts above zero would lose the second.
    load({"5", nullptr, "0", "-3.5"});
    g()->setTextMatrix(6, wcol("FAmount"), QStringLiteral("9.00"));   // no account
    auto rs = zq::com::call(wl, QStringLiteral("BillData")).value<zq::db::RecordsetPtr>();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->Fields().Count(), 2);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->value("FItemID").toInt(), 100);
    EXPECT_EQ(rs->value("FAmount").value<zq::Currency>(), zq::Currency(5));
    rs->MoveNext();
    EXPECT_EQ(rs->value("FItemID").toInt(), 103);
    EXPECT_EQ(rs->value("FAmount").value<zq::Currency>(), zq::Currency::fromString(QStringLiteral("-3.5")));
    // After the call the cursor stands on the first cell of the first line.
    EXPECT_EQ(g()->Row(), 1);
    EXPECT_EQ(g()->Col(), 1);
}

// findType 1 searches FNumber, and 2 searches FName. range 0 searches from an upper line down to
// later ones, 1 goes up from the cursor and 2 goes down from it.
struct FindCase {
    const char *name;
    int findType;
    const char *value;
    int range;
    int fromRow;
    int foundRow;   // 0: the cursor stays
};

class WLInitFind : public WLInitTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(WLInitFind, PutsTheCursorOnTheFirstMatchInTheRange)
{
    const FindCase &c = GetParam();
    makeInit(2);
    load({"1", "2", "3", "4"});
    g()->setTextMatrix(2, wcol("FNumber"), QStringLiteral("X0A1"));
    g()->setTextMatrix(4, wcol("FName"), QStringLiteral("户甲"));
    // Starts in the amount column, which no search looks in, so a changed column shows that a
    // match was found.
    g()->Select(c.fromRow, wcol("FAmount"));
    zq::com::call(wl, QStringLiteral("Find"), {c.findType, QString::fromUtf8(c.value), c.range});
    EXPECT_EQ(g()->Row(), c.foundRow ? c.foundRow : c.fromRow);
    if (c.foundRow) EXPECT_EQ(g()->Col(), wcol(c.findType == 1 ? "FNumber" : "FName"));
    else EXPECT_EQ(g()->Col(), wcol("FAmount"));
}

INSTANTIATE_TEST_SUITE_P(Searches, WLInitFind,
                         ::testing::Values(FindCase{"patternChars", 1, "0?1", 0, 1, 2},
                                           FindCase{"caseMatters", 1, "x0a", 0, 1, 0},
                                           FindCase{"upwardsFromLineOne", 1, "A", 1, 1, 0},
                                           FindCase{"upwards", 1, "A", 1, 4, 3},
                                           FindCase{"belowTheCursor", 2, "户", 2, 2, 3},
                                           FindCase{"byName", 2, "甲", 0, 1, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

}  // namespace billgridtest
