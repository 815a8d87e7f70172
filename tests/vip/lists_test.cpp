// What the member windows list: the card's purchase history and journal,
// the birthday list, the member list by group and by search, and the groups.

#include "app/appdata.h"
#include "cuttingproxy.h"
#include "db/connectionstring.h"
#include "db/recordset.h"
#include "gridcheck.h"
#include "outside/conditionbuilder.h"
#include "ui/flexgrid.h"
#include "vip/dialogs.h"
#include "vip/frmVipAttrib.h"
#include "vip/frmVipMan.h"
#include "vip/frmRp_VipCard.h"
#include "vip/frmVip_BirthDay.h"
#include "vip/reportdata.h"
#include "vip_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace viptest {

namespace {

using namespace zq::vip;

// Fills the member tables with small sets of rows and compares what the windows, dialogs and
// report queries show of them. The History fixture holds bills that must be listed beside ones
// that must be left out; Birthdays and MemberList start from the base fixture, and their tests add
// their own rows. Grids and query results are both flattened to strings joined by a bar, so a
// whole list is checked in one comparison. Windows are loaded with Form_Load before their grids
// are read, and dialogs opened by a tool are filled in by a handler set beforehand.
QStringList gridRows(zq::ui::FlexGrid *g, const QList<int> &cols)
{
    QStringList out;
    // Row 0 is the heading, so a grid with no data gives an empty list.
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c : cols) cells << g->TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Member 1 of store 一店 with: a counter sale of one line in two colours, a
// blanked-out sale, a lent bill with 3 out and 1 sold, and a return (17).
class History : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo) values (100, 'P1', '衬衫', 'S-01')"));
        exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName) values (501, '01', 'M')"));
        exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf_Un) values (1, 'V1', '张三', 0), (2, 'V2', '李四', 0)"));
        // The values are bill id, type, date, member, blanked-out mark and sum. The lent bill's
        // mark is null, and the card must still list it, so null has to count as not blanked out.
        const char *bills[] = {
            "(10, 99, '2026-03-01', 1, 0, 150)", "(11, 99, '2026-03-02', 1, 1, 50)", "(12, 27, '2026-03-03', 1, null, 120)",
            "(13, 17, '2026-03-04', 1, 0, 50)", "(14, 99, '2026-03-05', 2, 0, 20.5)"};
        for (const char *b : bills)
            exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FVipID, FDeleted, FSumAmount) values ")
                 + QLatin1String(b));
        // Lines are tied to their colour rows by bill, goods and FRowKey. The lent line k3 gets no
        // colour rows at all, so it can only be listed without colour and size.
        exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                            "FZkAmount, FRetailPrice, FZkRate, FSaleQty) "
                            "values (10, 1, 100, 'k1', 3, 50, 150, 30, 60, 83.33, 0), (11, 1, 100, 'k2', 1, 50, 50, 10, 60, 100, 0), "
                            "(12, 1, 100, 'k3', 3, 40, 120, 60, 60, 66.67, 1), (13, 1, 100, 'k4', 1, 50, 50, 10, 60, 100, 0)"));
        // Two rows are there to catch a loose join: size 999 is not in t_Size and must leave the
        // size blank without losing the row, and the key 'other' has no line, so its 7 pieces must
        // not appear.
        exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                            "(10, 100, 'k1', '红', 501, 2), (10, 100, 'k1', '蓝', 999, 1), (10, 100, 'other', '黑', 501, 7), "
                            "(11, 100, 'k2', '红', 501, 1), (13, 100, 'k4', '红', 501, 1)"));
        // Three journal entries: one with more decimals than are shown, one blanked out, and one
        // whose mark is null and which counts as in force.
        exec(QStringLiteral("insert into VipJf_History (FBillInterID, FVipID, FDeleted, FDate, Fjf, FMemo, FBiller) values "
                            "(10, 1, 0, '2026-03-01', 1.23456, '消费', 'a'), (11, 1, 1, '2026-03-02', 50, '作废', 'a'), "
                            "(0, 1, null, '2026-03-03', 2, '积分调整', 'b')"));
    }
};

TEST_F(History, TheCardListsSalesInForceByColourRowAndGoodsStillOnLoan)
{
    frmVipAttrib card;
    // The mode and member are set first, as Form_Load fills the card from them.
    card.Init(ChangeListed, 1);
    card.Form_Load();
    card.tabs()->setCurrentIndex(2);
    QStringList rows = gridRows(card.historyGrid(), {0, 1, 2, 3, 4, 5, 9});
    ASSERT_EQ(rows.size(), 3);
    // On loan are 3 out less 1 sold, so 2 pieces, and at the price of 40 that makes 80. As the
    // latest date it comes first.
    EXPECT_EQ(rows[0], QStringLiteral("2026-03-03|衬衫|S-01|||2|80"));
    // The two colour rows share a date and a bill, so their order is not relied on: the first row
    // is checked by itself and the rest are sorted. The blanked-out sale and the return would show
    // here as extra rows.
    rows.removeFirst();
    rows.sort();
    EXPECT_EQ(rows, QStringList({"2026-03-01|衬衫|S-01|红|M|2|100", "2026-03-01|衬衫|S-01|蓝||1|50"}));
    card.tabs()->setCurrentIndex(3);
    // 1.23456 is shown as 1.2346, and with the 2 of the adjustment the total is 3.2346. The
    // blanked-out 50 is neither listed nor added.
    EXPECT_EQ(gridRows(card.journalGrid(), {1, 2}), QStringList({"1.2346|消费", "2|积分调整", "3.2346|"}));
    EXPECT_EQ(card.journalGrid()->TextMatrix(3, 0), QStringLiteral("合计"));
}

// Runs a report's query with its bound values and turns the named fields into text with cellText,
// so the queries can be checked without a window.
QStringList queryRows(const QString &cn, const ListQuery &q, const QStringList &fields)
{
    QStringList out;
    zq::db::Recordset rs;
    rs.Open(q.sql, cn, q.params);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &f : fields) cells << cellText(rs.value(f));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

TEST_F(History, TheReportsCountCounterSalesInForceOfEveryStoresMembers)
{
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    const QStringList fields{QStringLiteral("FVipNo"), QStringLiteral("FSumAmount")};
    // An empty bound is open on its side. Card numbers compare as text: V1 sorts before V10 and V2
    // after V11, so the last range holds neither, though a reading by length or by number might
    // differ.
    const struct {
        const char *fromVip, *toVip;
        QStringList rows;
    } bounds[] = {
        {"", "", {"V1|150", "V2|20.5"}},
        {"", "V1", {"V1|150"}},
        {"V2", "", {"V2|20.5"}},
        {"V10", "V11", {}},
    };
    for (const auto &b : bounds)
        EXPECT_EQ(queryRows(cn, purchaseSummaryQuery(from, to, QString::fromUtf8(b.fromVip), QString::fromUtf8(b.toVip)), fields),
                  b.rows)
            << b.fromVip << "-" << b.toVip;
    // Starting on the 2nd drops bill 10, and V1's later bills are blanked out, lent or returned,
    // so V1 has no row at all instead of a zero.
    EXPECT_EQ(queryRows(cn, purchaseSummaryQuery(QDate(2026, 3, 2), to, {}, {}), fields), QStringList({"V2|20.5"}));

    const QStringList detail{QStringLiteral("FDate"), QStringLiteral("FColor"), QStringLiteral("FSize"), QStringLiteral("FQty"),
                             QStringLiteral("FAmount"), QStringLiteral("FZkAmount")};
    // The line's 150 and its discount of 30 are shared by pieces, 2 to 1: 100 and 20 for red, 50
    // and 10 for blue.
    EXPECT_EQ(queryRows(cn, purchaseDetailQuery(from, to, QStringLiteral("V1")), detail),
              QStringList({"2026-03-01|红|M|2|100|20", "2026-03-01|蓝||1|50|10"}));
}

// Member 2's sale holds a line of one colour row, a line whose first row
// holds the whole quantity beside a row of none, and a line split in thirds:
// each row's share of the sales figure and the discount, the rows adding up
// to their line.
TEST_F(History, TheDetailSharesEachLineOverItsColourRows)
{
    // The first line carries an odd amount of 0.5, which the sales figure leaves out: 20.5 less
    // 0.5 gives the 20 expected below.
    exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, "
                        "FOddMentEntry, FZkAmount) values (14, 1, 100, 'k5', 2, 10.25, 20.5, 0.5, 4.1), "
                        "(14, 2, 100, 'k6', 3, 3.3367, 10.01, 0, 1), (14, 3, 100, 'k7', 3, 3.3333, 10, 0, 0.01)"));
    exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                        "(14, 100, 'k5', '红', 501, 2), (14, 100, 'k6', '蓝', 501, 3), (14, 100, 'k6', '黑', 501, 0), "
                        "(14, 100, 'k7', '红', 501, 1), (14, 100, 'k7', '蓝', 501, 2)"));
    const QStringList fields{QStringLiteral("FColor"), QStringLiteral("FQty"), QStringLiteral("FAmount"),
                             QStringLiteral("FZkAmount")};
    // A third of 10 is 3.3333 and the other row gets 6.6667, together exactly 10; the discount of
    // 0.01 likewise splits into 0.0033 and 0.0067. The rows are not sorted first, so their order
    // by line is checked as well.
    EXPECT_EQ(queryRows(cn, purchaseDetailQuery(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("V2")), fields),
              QStringList({"红|2|20|4.1", "蓝|3|10.01|1", "黑|0|0|0", "红|1|3.3333|0.0033", "蓝|2|6.6667|0.0067"}));
}

TEST_F(History, TheReportWindowsListTheirRowsWithSubtotalsAndTotals)
{
    frmRp_VipCardHzb summary;
    summary.FillData();
    EXPECT_EQ(summary.Flex->Rows(), 1) << "before any criteria nobody is listed";
    // The lower card bound is left empty and the upper one is V2, so both members fall in the
    // range.
    summary.setCriteria(QDate(2026, 3, 1), QDate(2026, 3, 31), {}, QStringLiteral("V2"));
    summary.FillData();
    // The first column is a running number, and the window shows amounts with two decimals where
    // the query gave 20.5.
    EXPECT_EQ(gridRows(summary.Flex, {0, 2, 8}), QStringList({"1|V1|150.00", "2|V2|20.50"}));
    EXPECT_EQ(summary.lblDate->text(), QStringLiteral("报表日期：2026-03-01 至 2026-03-31"));

    frmRp_VipCardMxb detail;
    detail.setCriteria(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("V1"));
    detail.FillData();
    // With a single member the subtotal and the grand total are the same: 3 pieces, 150.00 and
    // 30.00.
    EXPECT_EQ(gridRows(detail.Flex, {0, 5, 8, 11, 12}),
              QStringList({"V1|红|2|100.00|20.00", "V1|蓝|1|50.00|10.00", "V1(小计)||3|150.00|30.00", "合计||3|150.00|30.00"}));
    // Filling again must clear the rows of V1, and a card with no sales gets neither a subtotal
    // nor a total, only the heading.
    detail.setCriteria(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("NOBODY"));
    detail.FillData();
    EXPECT_EQ(detail.Flex->Rows(), 1);
}

// The journal differs from the history here: its total row is there even without entries, and
// shows 0 instead of an empty cell.
TEST_F(History, ANewCardShowsNoHistoryAndAZeroTotal)
{
    frmVipAttrib card;
    card.Init(NewCard, 0);
    card.Form_Load();
    card.tabs()->setCurrentIndex(2);
    EXPECT_EQ(card.historyGrid()->Rows(), 1);
    card.tabs()->setCurrentIndex(3);
    EXPECT_EQ(gridRows(card.journalGrid(), {0, 1}), QStringList({"合计|0"}));
}

class Birthdays : public VipTest {};

TEST_F(Birthdays, EachMemberOnceRedAfterAnOfferInForceAnd29FebruaryOnThe28thOfACommonYear)
{
    // Any setting already under this key is removed first, so the 7 days below are the only value
    // the list can find.
    exec(QStringLiteral("delete from t_systemprofile where FKey = 'BirthDay_ActionDays'"));
    exec(QStringLiteral("insert into t_systemprofile (FKey, FValue) values ('BirthDay_ActionDays', '7 days')"));
    // Only the first two share the day asked for. 丙 is a day later and 丁 has no birth date, so
    // neither may be listed.
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FBirthDate, FSumBuyAmount) values "
                        "(1, 'V1', '甲', '1990-06-15', 1234.5), (2, 'V2', '乙', '1985-06-15', 0), "
                        "(3, 'V3', '丙', '1992-06-16', 0), (4, 'V4', '丁', null, 0)"));
    // Two offers for 甲 in the window; 乙's only offer is blanked out.
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FVipID, FRemark, FDeleted) values "
                        "(1, 99, current_date, 1, '会员生日优惠', 0), (2, 99, current_date - 3, 1, '会员生日优惠', null), "
                        "(3, 99, current_date, 2, '会员生日优惠', 1), (4, 99, current_date - 30, 2, '会员生日优惠', 0)"));
    frmVip_BirthDay w;
    w.Init(6, 15);
    w.Form_Load();
    // 甲 has two offers within the 7 days, yet one row: the offers only decide the colour and must
    // not multiply the member.
    EXPECT_EQ(gridRows(w.grid(), {0, 1, 2, 9}), QStringList({"1|V1|甲|1,234.50", "2|V2|乙|0.00"}));
    // Colours are held with red in the lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(w.grid()->cellProperty(zq::ui::FlexGrid::PropForeColor, 1, 1).toLongLong(), 0x0000FF);
    // 乙's offer of today is blanked out and the other one is 30 days old, outside the 7 days, so
    // the row is not red.
    EXPECT_NE(w.grid()->cellProperty(zq::ui::FlexGrid::PropForeColor, 2, 1).toLongLong(), 0x0000FF);

    // One month and 28 days after 1 January is 29 February in a leap year and 1 March otherwise,
    // so the day comes back as 29 or 1. The server's date is asked so that the test and the query
    // agree on the year.
    const int leapToday = scalar(QStringLiteral("select extract(day from date_trunc('year', current_date) "
                                                "+ interval '1 month 28 days')::int")).toInt();
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FBirthDate) values (5, 'V5', '闰', '2000-02-29'), "
                        "(6, 'V6', '平', '2001-02-28')"));
    w.monthBox()->setText(QStringLiteral("2"));
    w.dayBox()->setText(QStringLiteral("28"));
    w.Query();
    // In a common year the member born on 29 February joins the one born on the 28th; in a leap
    // year that member has a day of their own and only V6 is listed.
    EXPECT_EQ(gridRows(w.grid(), {1}), leapToday == 29 ? QStringList({"V6"}) : QStringList({"V5", "V6"}));

    w.monthBox()->setText(QStringLiteral("13"));
    w.Query();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("月份必须在1-12之间！"));
    // A refused month leaves the earlier list standing: the heading with one or two members,
    // depending on the year.
    EXPECT_EQ(w.grid()->Rows(), leapToday == 29 ? 2 : 3);
    // The main window's count names the members this panel lists.
    w.monthBox()->setText(QStringLiteral("2"));
    w.Query();
    // The day box still holds 28, so the count is asked for the same day; one is taken off for the
    // heading row.
    EXPECT_EQ(zq::app::data::birthdayCount(cn, 2, 28), w.grid()->Rows() - 1);
}

class MemberList : public VipTest {};

TEST_F(MemberList, ByGroupBySearchAndTheCardsSaveCopiedIntoTheList)
{
    // The group's id is given by the database, so the member below finds it by name.
    exec(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('金卡', 90)"));
    // Ids and card numbers run in different orders, so the list shows which one it sorts by. V3
    // points to group 777, which is not inserted here, and must still be listed.
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FVipGroupID, FBirthDate, FSex) values "
                        "(1, 'V2', 'O''Brien', (select FGroupID from VipGroup where FGroupName = '金卡'), '1990-05-01', '男'), "
                        "(2, 'V1', '李四', 0, '1991-06-01', null), (3, 'V3', '王五', 777, '1990-07-01', '')"));
    frmVipMan w;
    w.Form_Load();
    // The order is by card number, though V2 has the lower id.
    EXPECT_EQ(gridRows(w.grid(), {0}), QStringList({"V1", "V2", "V3"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员档案(共3个会员)"));
    w.setGroupText(QStringLiteral("金卡"));
    EXPECT_EQ(gridRows(w.grid(), {0, 1}), QStringList({"V2|O'Brien"}));

    // A search: birth year 1990 and a holder with a quote, bound as values.
    const ListQuery q = memberListQuery(QStringLiteral("金卡"),
                                        {QStringLiteral("extract(year from t1.FBirthDate) = ? and t1.FOwner = ?"),
                                         {1990, QStringLiteral("O'Brien")}});
    // The search narrows within the chosen group, so V3, also born in 1990, is out, and exactly
    // one row must come back.
    zq::db::Recordset rs;
    rs.Open(q.sql, cn, q.params);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs["FVipNo"].toString(), QStringLiteral("V2"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());

    // A member opened from the list: an empty sex stays unselected and is saved empty.
    w.setGroupText(QString::fromUtf8(kAllMembers));
    // Once all members are listed again, row 3 is V3, the member with the empty sex.
    w.grid()->setRow(3);
    // The empty text matches no entry of the box, hence index -1. SaveVip does the saving, so the
    // reject after it only closes the dialog.
    zqtest::whenModal<frmVipAttrib>([](frmVipAttrib *card) {
        EXPECT_EQ(card->findChild<QComboBox *>(QStringLiteral("cmbSex"))->currentIndex(), -1);
        card->findChild<QLineEdit *>(QStringLiteral("txtPhone"))->setText(QStringLiteral("555"));
        card->SaveVip();
        card->reject();
    });
    w.actBar_ToolClick(QStringLiteral("modify"));
    // An empty sex gives just 555, while a null one would give null555, so the two cannot be
    // confused.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(FSex, 'null') || FPhone from Vip where FVipID = 3")).toString(),
              QStringLiteral("555"));
    // The list was not loaded again by the test; the saved phone must have been carried into the
    // row that was opened.
    EXPECT_EQ(w.grid()->TextMatrix(3, w.grid()->ColIndex(QStringLiteral("FPhone"))), QStringLiteral("555"));
}

// With the server stopped, each of the list's writes says what it did not
// do and that it can be done again, naming the server in Chinese; nothing
// changes. The group dialog's own add says the same.
TEST_F(MemberList, WritesWithTheServerStoppedSayWhatWasNotDone)
{
    exec(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('金卡', 90)"));
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (1, 'V1', '李四')"));
    // A fresh, empty folder is named as the server's socket folder: with no server listening
    // there, connecting fails without touching the real one.
    const QTemporaryDir stopped(zqtest::tempDir() + QStringLiteral("/stopped-XXXXXX"));
    zq::db::ConnectionString down(cn);
    down.setValue(QStringLiteral("Server"), stopped.path() + QStringLiteral(",5432"));
    // The message speaks of 本机, this machine, and not of the folder's path.
    const QString out = QStringLiteral("无法连接数据库服务器“本机”：服务器没有运行。");
    const struct {
        const char *name;
        const char *tool;   // nullptr: the group dialog's 确定
        QString said;
    } cases[] = {
        {"增加分类", "addgroup", QStringLiteral("未增加：") + out + QStringLiteral("会员分类没有增加，可以再次增加。")},
        {"the group dialog", nullptr, QStringLiteral("未增加：") + out + QStringLiteral("会员分类没有增加，可以再次增加。")},
        {"删除分类", "delgroup", QStringLiteral("未删除：") + out + QStringLiteral("会员分类没有删除，可以再次删除。")},
        {"删除 a member", "delete", QStringLiteral("未删除：") + out + QStringLiteral("会员没有删除，可以再次删除。")},
    };
    // For the windows to fill, the round starts on the working connection, switches to the stopped
    // server just before the write and switches back right after it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zq::vip::SetConnString(cn);
        frmVipMan w;
        w.Form_Load();
        w.grid()->setRow(1);
        frmVipGroup dialog;
        dialog.findChild<QLineEdit *>(QStringLiteral("txtGroupName"))->setText(QStringLiteral("银卡"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtZkRate"))->setText(QStringLiteral("95"));
        // The group to delete is the one the list is showing, so it has to be chosen while the
        // server can still be reached.
        if (QLatin1String(c.tool ? c.tool : "") == QLatin1String("delgroup")) w.setGroupText(QStringLiteral("金卡"));
        zq::vip::SetConnString(down.toString());
        // Earlier messages are dropped so that the count below covers this one action.
        zq::ui::MsgBoxHook::clear();
        if (c.tool) w.actBar_ToolClick(QString::fromLatin1(c.tool));
        else dialog.cmdOK_Click();
        // Restored before the checks, as a failed ASSERT leaves the test at once and would
        // otherwise leave the stopped server set.
        zq::vip::SetConnString(cn);
        const auto &shown = zq::ui::MsgBoxHook::messages();
        // The right's look-up is the first to meet the server: no question is asked.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.last().prompt, c.said);
        if (!c.tool) EXPECT_FALSE(dialog.Ok());
    }
    // 金卡 alone means that no 银卡 was added and the delete did nothing; the reserve group is left
    // out of the comparison.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FGroupName, ',' order by FGroupName) from VipGroup where FGroupName <> '预备会员'"))
                  .toString(),
              QStringLiteral("金卡"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Vip")).toInt(), 1);
}

// A member the card adds shows in the list as saved, the columns the card
// does not report (允许欠款, points) included, and the caption counts it.
TEST_F(MemberList, ANewMemberShowsAsSavedAndIsCounted)
{
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (1, 'V1', '李四')"));
    frmVipMan w;
    w.Form_Load();
    ASSERT_EQ(w.windowTitle(), QStringLiteral("会员档案(共1个会员)"));
    // The handler plays the user inside the modal card: it fills the boxes, saves and then closes,
    // after which the tool click returns.
    zqtest::whenModal<frmVipAttrib>([](frmVipAttrib *card) {
        card->findChild<QLineEdit *>(QStringLiteral("txtVipNo"))->setText(QStringLiteral("V2"));
        card->findChild<QLineEdit *>(QStringLiteral("txtOwner"))->setText(QStringLiteral("王五"));
        card->findChild<QLineEdit *>(QStringLiteral("txtSumJf_un"))->setText(QStringLiteral("12.5"));
        card->findChild<QCheckBox *>(QStringLiteral("chkAllowQk"))->setChecked(true);
        card->SaveVip();
        card->reject();
    });
    w.actBar_ToolClick(QStringLiteral("new"));
    zq::ui::FlexGrid *g = w.grid();
    // The heading, V1 and the new V2, which stands in row 2.
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(2, g->ColIndex(QStringLiteral("FVipNo"))), QStringLiteral("V2"));
    EXPECT_TRUE(g->CellChecked(2, g->ColIndex(QStringLiteral("FAllowQk"))));
    // The expected text is made by the same Currency formatting, so the test depends on the value
    // and not on how many decimals are shown.
    EXPECT_EQ(g->TextMatrix(2, g->ColIndex(QStringLiteral("FSumJf_Un"))),
              zq::Currency::fromString(QStringLiteral("12.5")).toString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员档案(共2个会员)"));
}

// The list shows every heading whole and keeps the member id, which the
// window reads, out of sight.
TEST_F(MemberList, HeadingsShowWholeAndTheIdColumnIsHidden)
{
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumBuyAmount, FLastSaleDate) values "
                        "(1, 'V0001', '王芳', 124.2, '2026-12-18')"));
    frmVipMan w;
    w.Form_Load();
    w.resize(1000, 600);
    zq::ui::FlexGrid *g = w.grid();
    // Painting the grid into a picture makes it lay itself out without being shown; the picture
    // itself is not used.
    g->grab();
    EXPECT_TRUE(g->ColHidden(g->ColIndex(QStringLiteral("FVipID"))));
    // Hidden is not empty: the id must still be readable from the cell.
    EXPECT_EQ(g->TextMatrix(1, g->ColIndex(QStringLiteral("FVipID"))), QStringLiteral("1"));
    // Entries that begin with "0," belong to the heading row, so only headings cut short fail the
    // test, not long values in the rows below.
    EXPECT_EQ(zqtest::cutCells(*g).filter(QRegularExpression(QStringLiteral("^0,"))), QStringList());
}

// The batch of new cards, its 确定 clicked: the cards are made and the word
// after it is news, not a warning.
TEST_F(MemberList, TheCardBatchSaysItIsDoneAsNews)
{
    zq::vip::SetConnString(cn);
    frmGenVipCard dlg;
    // Numbering starts at this text and keeps its leading zeros: with a quantity of 2 the cards
    // are 0001 and 0002.
    dlg.findChild<QLineEdit *>(QStringLiteral("txtVipCard"))->setText(QStringLiteral("0001"));
    dlg.findChild<QLineEdit *>(QStringLiteral("txtQty"))->setText(QStringLiteral("2"));
    dlg.findChild<QLineEdit *>(QStringLiteral("txtZkRate"))->setText(QStringLiteral("95"));
    // A real click on the button, so the wiring from the button to its handler is tested too.
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    ASSERT_TRUE(dlg.isok());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("批量生成卡号成功！"));
    // The icon is carried in the same value as the buttons and has to be taken out of it before
    // comparing.
    EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Information);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(FVipNo || '/' || FZkRate, ',' order by FVipNo) from Vip")).toString(),
              QStringLiteral("0001/95,0002/95"));
}

TEST_F(MemberList, TheSearchDialogHandsBackABoundConditionOnlyWhenItIsCorrect)
{
    exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FBirthDate) values "
                        "(1, 'V1', 'O''Brien', '1990-05-01'), (2, 'V2', 'O''Brien', '1990-06-01'), (3, 'V3', '王五', '1990-05-02')"));
    frmVipSearch dlg;
    zq::ui::FlexGrid *rows = dlg.Filter()->Grid();
    while (rows->Rows() < 3) dlg.Filter()->AddRow();
    using B = zq::outside::ConditionBuilder;
    // Writes a condition straight into the builder's cells, as if chosen by hand; the comparison
    // is 等于 throughout.
    const auto setRow = [rows](int r, const char *join, const char *field, const char *value) {
        rows->setTextMatrix(r, B::ColJoin, QString::fromUtf8(join));
        rows->setTextMatrix(r, B::ColField, QString::fromUtf8(field));
        rows->setTextMatrix(r, B::ColCompare, QStringLiteral("等于"));
        rows->setTextMatrix(r, B::ColValue, QString::fromUtf8(value));
    };
    // The month in letters, 五, is no number, so the whole condition is refused though the second
    // row is correct. The first row has no joining word, as nothing stands before it.
    setRow(1, "", "出生月份", "五");
    setRow(2, "并且", "持卡人", "O'Brien");
    dlg.cmdOK_Click();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("查询条件不正确！"));
    EXPECT_FALSE(dlg.isok());

    // Only the wrong value is replaced. The dialog must keep the second row and accept the same
    // conditions on the next press.
    setRow(1, "", "出生月份", "5");
    dlg.cmdOK_Click();
    ASSERT_TRUE(dlg.isok());
    const ListQuery q = memberListQuery(QString::fromUtf8(kAllMembers), dlg.SearchSql());
    zq::db::Recordset rs;
    rs.Open(q.sql, cn, q.params);
    QStringList found;
    for (; !rs.Eof(); rs.MoveNext()) found << rs["FVipNo"].toString();
    // V2 has the right holder but was born in June and V3 was born in May with another holder, so
    // both conditions have to hold together.
    EXPECT_EQ(found, QStringList({"V1"}));
}

TEST_F(MemberList, GroupsAreUniqueAndAVanishedGroupIsNotReportedChanged)
{
    addGroup(boss(), QStringLiteral("银卡"), zq::Currency(95));
    // The refusals are of three kinds: a name already in use, whether by adding or renaming, a
    // group that no longer exists, and the built-in group that may not be deleted.
    const struct {
        const char *name;
        std::function<void()> step;
        const char *message;
    } cases[] = {
        {"a second of a name", [&] { addGroup(boss(), QStringLiteral("银卡"), zq::Currency(90)); }, "组名称重复！"},
        {"renamed onto another", [&] { modifyGroup(boss(), QStringLiteral("银卡"), QStringLiteral("预备会员"), zq::Currency(90)); }, "组名称重复！"},
        {"gone meanwhile", [&] { modifyGroup(boss(), QStringLiteral("铜卡"), QStringLiteral("铜卡"), zq::Currency(90)); }, "会员组“铜卡”不存在，修改失败！"},
        {"the reserve group", [&] { deleteGroup(boss(), QStringLiteral("预备会员")); }, "系统预设置类别，不能删除!"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_NE(zqtest::errorNumberOf(c.step, &why), 0) << c.name;
        EXPECT_EQ(why, QString::fromUtf8(c.message)) << c.name;
    }
    // Keeping its own name must not count as a duplicate. The raw value counts ten-thousandths, so
    // 925000 is 92.5.
    modifyGroup(boss(), QStringLiteral("银卡"), QStringLiteral("银卡"), zq::Currency::fromRaw(925000));
    EXPECT_EQ(groupRate(cn, QStringLiteral("银卡"))->toString(), QStringLiteral("92.5"));

    // The dialog refuses a rate that is not one number, naming the box.
    frmVipGroup dlg;
    dlg.findChild<QLineEdit *>(QStringLiteral("txtGroupName"))->setText(QStringLiteral("铜卡"));
    // A number followed by other text is refused as a whole and not read as 0.9.
    dlg.findChild<QLineEdit *>(QStringLiteral("txtZkRate"))->setText(QStringLiteral("0.9折"));
    dlg.cmdOK_Click();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("“享受折率”非法的数字格式！"));
    EXPECT_FALSE(dlg.Ok());
    // 铜卡 is absent, so neither the failed change nor the refused dialog has stored it.
    EXPECT_EQ(groupNames(cn), QStringList({"银卡", "预备会员"}));
}

// A group, a size group or a group's new name whose answer is lost as it
// commits is told saved or not saved: a second press is neither refused as
// a name already taken nor stored twice.
TEST_F(MemberList, AGroupWhoseAnswerIsLostIsToldSavedOrNotAndNeverAddedTwice)
{
    // One old group for each of the rounds 0 and 1, since a rename uses up the name it starts
    // from.
    exec(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) values ('旧卡0', 90), ('旧卡1', 90)"));
    // Builds the acting user around the connection string of the round, so the save travels over
    // the connection whose answer gets lost.
    const auto as = [](const QString &cs) { return Actor{cs, 901, QStringLiteral("boss")}; };
    const struct {
        const char *name;
        const char *saved;   // the name saved, the round's number after it
        std::function<void(const QString &cs, const QString &name, int round)> save;
        const char *count;   // of the rows of that name
    } cases[] = {
        {"a member group", "金卡", [&](const QString &cs, const QString &name, int) { addGroup(as(cs), name, zq::Currency(95)); },
         "select count(*) from VipGroup where FGroupName = ?"},
        {"a group renamed", "银卡",
         [&](const QString &cs, const QString &name, int round) {
             modifyGroup(as(cs), QStringLiteral("旧卡%1").arg(round), name, zq::Currency(95));
         },
         "select count(*) from VipGroup where FGroupName = ?"},
        {"a size group", "衬衫", [](const QString &cs, const QString &name, int) { addSizeGroup(cs, name); },
         "select count(*) from VipSizeGroup where FSizeGroupName = ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The round's number makes the name its own, 金卡0 and then 金卡1, so a row saved in one round
        // cannot be taken for a duplicate in the next.
        const auto named = [&](int round) { return QString::fromUtf8(c.saved) + QString::number(round); };
        // The helper gets a save and a count for the same round. The save uses the connection
        // string handed to it, while the count asks through the fixture, so it sees what was
        // really stored even where the save's answer was lost.
        zqtest::expectLostAnswersSettled(
            cn, [&](const QString &cs, int round) { c.save(cs, named(round), round); },
            [&](int round) { return scalar(QString::fromUtf8(c.count), {named(round)}).toInt(); });
    }
}

}  // namespace

}  // namespace viptest
