// The member birthday reminder of the main window: three rows filled
// column by column, each member once however many offer bills it has, red
// when it used the offer within the look-back days.

#include "window_fixture.h"

#include "app/frmMain.h"
#include "common/notices.h"
#include "ui/colors.h"
#include "ui/flexgrid.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>

#include <memory>

namespace {

using zq::app::frmMain;
using zq::ui::FlexGrid;
using zq::ui::MsgBoxHook;

class BirthdayTest : public apptest::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        const int boss = addUser(QStringLiteral("boss"), true);
        logIn(boss, QStringLiteral("boss"), true);
        w = std::make_unique<frmMain>();
        w->FirstActivate = false;  // no messages or exchange at the first activation
        // Shown at its own size, so the panel under the picture menu is laid out.
        w->show();
        QCoreApplication::processEvents();
        MsgBoxHook::clear();
    }

    // The account set has the members' table; each list starts without
    // members.
    void createMembers() { exec(QStringLiteral("delete from Vip")); }

    // Born `offset` days from today (a leap year, so 29 February exists).
    void addMember(int id, const QString &owner, const QString &phone, int offset)
    {
        const QDate d = today.addDays(offset);
        exec(QStringLiteral("insert into Vip (FVipID, FOwner, FPhone, FBirthDate) values (?, ?, ?, ?)"),
             {id, owner, phone, QDate(1992, d.month(), d.day())});
    }

    void addOfferBill(int interId, int vipId, int daysAgo, const char *remark = "会员生日优惠", int deleted = 0)
    {
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FVipID, FRemark, FDeleted) "
                            "values (?, 99, ?, ?, ?, ?)"),
             {interId, today.addDays(-daysAgo), vipId, QString::fromUtf8(remark), deleted});
    }

    QString cell(int row, int col) const { return w->flexVip()->TextMatrix(row, col); }
    bool red(int row, int col) const
    {
        return w->flexVip()->cellProperty(FlexGrid::PropForeColor, row, col).toLongLong() == zq::ui::rgb(255, 0, 0);
    }
    QString caption() const { return w->findChild<QLabel *>(QStringLiteral("lblOrderOrgas"))->text(); }
    static QString when(const QDate &d) { return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()); }

    const QDate today = QDate::currentDate();
    std::unique_ptr<frmMain> w;
};

TEST_F(BirthdayTest, EachMemberOnceInDayOrderAndRedAfterTheOffer)
{
    createMembers();
    addMember(1, QStringLiteral("张三"), QStringLiteral("13800000001"), 0);
    addMember(2, QStringLiteral("李四"), QStringLiteral("13800000002"), 2);
    addMember(3, QStringLiteral("王五"), QStringLiteral("13800000003"), 1);
    addMember(4, QString(), QString(), 1);
    addMember(5, QStringLiteral("赵六"), QStringLiteral("13800000005"), 3);   // beyond the days
    // Member 1 used the offer twice: listed once, red. Member 3's only
    // bill is exactly three days old: red. Member 2's is a day older than
    // that, member 4's is blanked out or is no offer: normal colour.
    addOfferBill(11, 1, 0);
    addOfferBill(12, 1, 2);
    addOfferBill(13, 3, 3);
    addOfferBill(14, 2, 4);
    addOfferBill(15, 4, 1, "会员生日优惠", 1);
    addOfferBill(16, 4, 1, "普通销售");

    w->BirthdayDays = 3;
    w->ShowBirthdayReminder();

    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
    const struct {
        int row, col;
        QString text;
        bool red;
        QString id;
    } expected[] = {
        {0, 0, QStringLiteral("1.  张三 13800000001  ") + when(today), true, QStringLiteral("1")},
        {1, 0, QStringLiteral("2.  王五 13800000003  ") + when(today.addDays(1)), true, QStringLiteral("3")},
        {2, 0, QStringLiteral("3.     ") + when(today.addDays(1)), false, QStringLiteral("4")},
        {0, 1, QStringLiteral("4.  李四 13800000002  ") + when(today.addDays(2)), false, QStringLiteral("2")},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(cell(e.row, e.col), e.text);
        EXPECT_EQ(red(e.row, e.col), e.red) << e.text.toStdString();
        EXPECT_EQ(cell(e.row + 3, e.col), e.id) << "the member id stands in the hidden row below";
        EXPECT_TRUE(w->flexVip()->RowHidden(e.row + 3));
    }
    EXPECT_TRUE(cell(1, 1).isEmpty());
    for (int col = 0; col <= 1; ++col)
        EXPECT_GE(zq::ui::twipsToPixels(w->flexVip()->ColWidth(col)),
                  w->flexVip()->fontMetrics().horizontalAdvance(cell(0, col)))
            << "column " << col << " shows its members whole";
    EXPECT_EQ(w->flexVip()->Cols(), 4);
    EXPECT_EQ(caption(), QStringLiteral("会员生日提醒(共4会员)"));
    // Three rows fit the panel under the picture menu: no scroll bar.
    EXPECT_GT(w->flexVip()->RowHeightMin(), 0);
    EXPECT_LE(w->flexVip()->RowHeightMin(), 500);
    EXPECT_EQ(w->flexVip()->verticalScrollBar()->maximum(), 0);

    // A new run starts from nothing.
    w->BirthdayDays = 1;
    w->ShowBirthdayReminder();
    EXPECT_EQ(caption(), QStringLiteral("会员生日提醒(共1会员)"));
    EXPECT_TRUE(cell(1, 0).isEmpty());
    EXPECT_TRUE(cell(0, 1).isEmpty());
}

// Without notice days (the setting empty) today's birthdays are still
// listed, as the status bar counts them.
TEST_F(BirthdayTest, TodaysBirthdaysAreListedWithoutNoticeDays)
{
    createMembers();
    addMember(1, QStringLiteral("张三"), QStringLiteral("13800000001"), 0);
    addMember(2, QStringLiteral("李四"), QStringLiteral("13800000002"), 1);
    w->BirthdayDays = 0;
    w->showBirthdays();
    EXPECT_EQ(w->panel(QStringLiteral("birthday"))->text(), QStringLiteral("今日生日会员人数：1"));
    EXPECT_EQ(caption(), QStringLiteral("会员生日提醒(共1会员)"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("1.  张三 13800000001  ") + when(today));
}

// A member saved while the main window is open shows in its count and list
// at once, not at the next login.
TEST_F(BirthdayTest, ASavedMemberIsCountedAtOnce)
{
    createMembers();
    w->BirthdayDays = 3;
    emit zq::common::notices().membersChanged();
    EXPECT_EQ(w->panel(QStringLiteral("birthday"))->text(), QStringLiteral("今日生日会员人数：0"));
    addMember(1, QStringLiteral("王芳"), QStringLiteral("13800000001"), 0);
    emit zq::common::notices().membersChanged();
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(w->panel(QStringLiteral("birthday"))->text(), QStringLiteral("今日生日会员人数：1"));
    EXPECT_EQ(caption(), QStringLiteral("会员生日提醒(共1会员)"));
}

TEST_F(BirthdayTest, ColumnsGrowAndShortListsSetTheRowHeight)
{
    struct Case {
        const char *what;
        bool members;     // members are listed
        int count;        // members born today
        int days;
        int cols;
        QString last;     // text of the last entry, at lastRow/lastCol
        int lastRow, lastCol;
    };
    const Case cases[] = {
        {"no members yet", false, 0, 7, 4, QString(), 0, 0},
        {"thirteen members", true, 13, 1, 5, QStringLiteral("13.  会员13 139  ") + when(today), 0, 4},
        {"nineteen members leave the height", true, 19, 1, 7, QStringLiteral("19.  会员19 139  ") + when(today), 0, 6},
        {"no days still list today's", true, 19, 0, 7, QStringLiteral("19.  会员19 139  ") + when(today), 0, 6},
    };
    w->flexVip()->setRowHeightMin(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.members) {
            createMembers();
            for (int i = 1; i <= c.count; ++i)
                addMember(i, QStringLiteral("会员%1").arg(i), QStringLiteral("139"), 0);
        }
        if (QString::fromLatin1(c.what).startsWith(QLatin1String("nineteen"))) w->flexVip()->setRowHeightMin(0);
        w->BirthdayDays = c.days;
        w->ShowBirthdayReminder();
        EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
        EXPECT_EQ(w->flexVip()->Cols(), c.cols);
        if (!c.last.isEmpty()) {
            EXPECT_EQ(cell(c.lastRow, c.lastCol), c.last);
        }
        const int shown = c.count;
        EXPECT_EQ(caption(), QStringLiteral("会员生日提醒(共%1会员)").arg(shown));
        if (shown <= 18) {
            EXPECT_GT(w->flexVip()->RowHeightMin(), 0);
            EXPECT_LE(w->flexVip()->RowHeightMin(), 500);
        } else {
            EXPECT_EQ(w->flexVip()->RowHeightMin(), 0);
        }
        QCoreApplication::processEvents();  // the scroll bars as the clerk sees them
        EXPECT_EQ(w->flexVip()->verticalScrollBar()->maximum(), 0) << "three rows fit the panel";
    }
}

}  // namespace
