/*
 * Takes messages from composing to reading, against a fresh account set for each test. A message
 * goes from the compose window to Msg_OutBox, delivery puts a copy into Msg_InBox for the users in
 * its receiver list, and the notice board shows it from there. The tests call the windows'
 * handlers directly and read the results from grids, tables and recorded message boxes. Connection
 * string, current user, board and message box record are shared state, so they are set or cleared
 * before use.
 */
#include "com/registry.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "gridcheck.h"
#include "messages/frmInMsg.h"
#include "messages/frmMessageList.h"
#include "messages/frmOutMsg.h"
#include "messages/frmUserSelect.h"
#include "messages/mdlMsg.h"
#include "messages/messages.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using zq::messages::frmMessageList;
using zq::ui::MsgBoxHook;
namespace mb = zq::ui::mb;

namespace {

// Runs `step` on the modal window the next exec() shows; a window that is
// not of the expected kind is closed so the test fails instead of hanging.
template <class W>
void onModal(std::function<void(W *)> step)
{
    // The zero timer fires once an event loop runs, so onModal must be called before the statement
    // that opens the window, because that statement blocks. The step is copied, but whatever it
    // captures by reference must still exist when it runs. It also has to close the window itself,
    // otherwise exec() does not return.
    QTimer::singleShot(0, [step] {
        QWidget *top = QApplication::activeModalWidget();
        if (auto *w = qobject_cast<W *>(top)) {
            step(w);
            return;
        }
        ADD_FAILURE() << "expected a modal " << W::staticMetaObject.className();
        if (auto *d = qobject_cast<QDialog *>(top)) d->done(0);
    });
}

QStringList gridColumn(const zq::ui::FlexGrid *grid, const char *key)
{
    QStringList out;
    const int c = grid->ColIndex(QString::fromLatin1(key));
    // Starting at FixedRows() leaves the header out, so index 0 of the result is the first data
    // row.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
    return out;
}

// Users 1, 5, 11 and 21, whose names sort in id order; 5 usually sends.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::messages::registerMessageComponents();
        MsgBoxHook::clear();
        cn = zqtest::freshAccountSet();
        zq::db::Connection c(cn);
        c.Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values "
                                 "(1, 'user01', 1), (5, 'user05', 0), (11, 'user11', 0), (21, 'user21', 0)"));
    }
    void TearDown() override
    {
        // The board can outlive the test that opened it. Left visible, it would spoil a later
        // check that no board appears without unread messages.
        if (frmMessageList *board = frmMessageList::instance()) board->hide();
    }

    int receive(int userId)
    {
        // The result is the user's number of unread messages, not of newly delivered ones: a
        // second call with one unread message gives 1 again, and 0 once it has been read.
        auto obj = zq::com::createObject(QStringLiteral("zqikpnu_Message.receiveMsg"));   // the caller's spelling
        return zq::com::call(obj.get(), QStringLiteral("DoReceive"), {cn, userId}).toInt();
    }
    int inboxRows(int userId)
    {
        // Counts rows in the table, including messages the user deleted on the board.
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("select count(*) as n from Msg_InBox where FUserID = ?"), cn, {userId});
        return rs["n"].toInt();
    }
    int send(const QString &receiverIds, const QString &title, int senderId = 5)
    {
        // Writes the outbox row directly, without a window, so a test is free to choose sender and
        // receiver list.
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("insert into Msg_OutBox (FDate, FTitle, FConText, FBillerID, FReceiverID, FReceiver) "
                               "values (localtimestamp(0), ?, '正文', ?, ?, ?) returning FMsgID"),
                cn, {title, senderId, receiverIds, receiverIds});
        return rs["FMsgID"].toInt();
    }
    // The notice board of `userId` as the main program opens it.
    frmMessageList *board(int userId)
    {
        // Both settings are module-wide and must be in place before openBoard(), which is not
        // given a user.
        zq::messages::SetConnString(cn);
        zq::messages::SetUserID(userId);
        return frmMessageList::openBoard();
    }

    QString cn;
};

}  // namespace

TEST_F(MessagesTest, MessageComposedInTheWindowsReachesEachReceiverOnceAndReadingClearsTheCount)
{
    // user05 writes to user01 and user21 through the compose window and the picker.
    zq::messages::SetConnString(cn);
    zq::messages::SetUserID(5);
    zq::messages::frmOutMsg out;
    QStringList listed;
    // Queued before the refitem click below, which blocks while the picker is open. The step has
    // finished when the click returns, so the list is filled before it is compared.
    onModal<zq::messages::frmUserSelect>([&](zq::messages::frmUserSelect *picker) {
        zq::ui::FlexGrid *g = picker->grid();
        listed = gridColumn(g, "FUserName");
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const int id = g->TextMatrix(r, g->ColIndex(QStringLiteral("FUserID"))).toInt();
            if (id == 1 || id == 21) {
                // The double click handler works on the current row, so the row is set first.
                // Picking in grid order gives the stored list 1,21.
                g->setRow(r);
                picker->vsUser_DblClick();
            }
        }
        picker->cmdOK_Click();
    });
    out.tbOut_ToolClick(QStringLiteral("refitem"));
    EXPECT_EQ(listed, (QStringList{"user01", "user11", "user21"})) << "the sender is never offered";
    EXPECT_EQ(out.findChild<QPlainTextEdit *>(QStringLiteral("txtReceiver"))->toPlainText(),
              QStringLiteral("user01,user21"));
    out.findChild<QLineEdit *>(QStringLiteral("txtTitle"))->setText(QStringLiteral("盘点通知"));
    out.findChild<QTextEdit *>(QStringLiteral("rtbContext"))->setPlainText(QStringLiteral("周五盘点，请提前备货。"));
    out.tbOut_ToolClick(QStringLiteral("save"));
    ASSERT_TRUE(out.Isok()) << (MsgBoxHook::messages().isEmpty() ? QString() : MsgBoxHook::last().prompt).toStdString();
    {
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("select * from Msg_OutBox"), cn);
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs["FReceiverID"].toString(), QStringLiteral("1,21"));
        EXPECT_EQ(rs["FBillerID"].toInt(), 5);
    }

    // Each receiver gets it once, however often delivery runs; user 11 never does.
    EXPECT_EQ(receive(11), 0);
    // Checked before delivery runs for users 1 and 21, because those calls show the board. The
    // instance may be missing or merely hidden; both count as no board.
    EXPECT_TRUE(!frmMessageList::instance() || !frmMessageList::instance()->isVisible()) << "no unread messages: no board";
    // The second round still gives 1 because nobody has read the message; the row counts after the
    // loop show that no second copy was made.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(receive(1), 1);
        EXPECT_EQ(receive(21), 1);
    }
    EXPECT_EQ(inboxRows(1), 1);
    EXPECT_EQ(inboxRows(21), 1);
    EXPECT_EQ(inboxRows(11), 0);
    ASSERT_NE(frmMessageList::instance(), nullptr);
    EXPECT_TRUE(frmMessageList::instance()->isVisible()) << "unread messages show the board at once";
    EXPECT_FALSE(frmMessageList::instance()->isModal());

    // user01 opens the message: it is shown, no longer bold, no longer counted.
    frmMessageList *list = board(1);
    zq::ui::FlexGrid *g = list->grid();
    ASSERT_EQ(g->Rows(), 2);
    // Dates and times show whole, in the bold of an unread message too.
    for (const char *key : {"FReceiveDate", "FSendDate"}) {
        const int c = g->ColIndex(QString::fromLatin1(key));
        EXPECT_EQ(zqtest::cutCells(*g, c, c), QStringList()) << key;
    }
    EXPECT_EQ(gridColumn(g, "FTitle"), QStringList{"盘点通知"});
    EXPECT_EQ(gridColumn(g, "FBiller"), QStringList{"user05"});
    EXPECT_TRUE(g->cellProperty(zq::ui::FlexGrid::PropFontBold, 1, 1).toBool());
    QString shownTitle, shownText, shownSender;
    onModal<zq::messages::frmInMsg>([&](zq::messages::frmInMsg *in) {
        shownTitle = in->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->text();
        shownSender = in->findChild<QLineEdit *>(QStringLiteral("txtSender"))->text();
        shownText = in->findChild<QPlainTextEdit *>(QStringLiteral("txtContext"))->toPlainText();
        in->cmdClose_Click();
    });
    g->setRow(1);
    list->vsMsg_DblClick();
    EXPECT_EQ(shownTitle, QStringLiteral("盘点通知"));
    EXPECT_EQ(shownText, QStringLiteral("周五盘点，请提前备货。"));
    EXPECT_TRUE(shownSender.startsWith(QStringLiteral("user05  "))) << shownSender.toStdString();
    EXPECT_FALSE(g->cellProperty(zq::ui::FlexGrid::PropFontBold, 1, 1).toBool());
    EXPECT_EQ(receive(1), 0);
    EXPECT_EQ(receive(21), 1) << "reading one copy leaves the other receiver's unread";

    // The menu's entry shows the same board, modally, for the user it is given.
    QStringList titles;
    // Starts false and is set inside the step, so the later check also fails if the modal board
    // never appears.
    bool modal = false;
    onModal<frmMessageList>([&](frmMessageList *b) {
        modal = b->isModal();
        titles = gridColumn(b->grid(), "FTitle");
        b->tbMsg_ToolClick(QStringLiteral("exit"));
    });
    auto msg = zq::com::createObject(QStringLiteral("zqikpnu_Message.Msg"));
    zq::com::call(msg.get(), QStringLiteral("ShowMsg"), {cn, 21});
    EXPECT_TRUE(modal);
    EXPECT_EQ(titles, QStringList{"盘点通知"});
    EXPECT_FALSE(frmMessageList::instance()->isVisible());
}

TEST_F(MessagesTest, ReceiverListMatchesWholeIdsOnly)
{
    // The receiver list doubles as the title, so an inbox title tells which list matched. A plain
    // text search for 1 would also hit 11,21 and 111,2, neither of which names user 1.
    const struct {
        const char *receivers;
        QList<int> reached;
    } cases[] = {
        {"11,21", {11, 21}},
        {"1", {1}},
        {"5,1", {1, 5}},
        {"21,11,1", {1, 11, 21}},
        {"111,2", {}},
    };
    QMap<int, int> expected;
    for (const auto &c : cases) {
        send(QString::fromLatin1(c.receivers), QString::fromLatin1(c.receivers), 1);
        // A missing count starts at 0. User 1 ends at 3, users 11 and 21 at 2 each, user 5 at 1.
        // User 1 is also the sender here and still gets the messages that name it.
        for (int id : c.reached) ++expected[id];
    }
    for (int user : {1, 5, 11, 21}) {
        EXPECT_EQ(receive(user), expected.value(user)) << "user " << user;
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("select FTitle from Msg_InBox where FUserID = ? order by FTitle"), cn, {user});
        QStringList titles;
        for (; !rs.Eof(); rs.MoveNext()) titles << rs["FTitle"].toString();
        QStringList want;
        for (const auto &c : cases)
            if (c.reached.contains(user)) want << QString::fromLatin1(c.receivers);
        want.sort();
        EXPECT_EQ(titles, want) << "user " << user;
    }
}

TEST_F(MessagesTest, DeletedInboxMessageStaysGoneAndOtherCopiesStay)
{
    send(QStringLiteral("1,11"), QStringLiteral("第一条"));
    send(QStringLiteral("1"), QStringLiteral("第二条"));
    frmMessageList *list = board(1);
    zq::ui::FlexGrid *g = list->grid();
    // No receive() ran before this, so opening the board has itself delivered both messages: one
    // header row plus two.
    ASSERT_EQ(g->Rows(), 3);
    // The index counts data rows from 0, so the header rows are added: index 0 with one header row
    // is grid row 1.
    const int row = gridColumn(g, "FTitle").indexOf(QStringLiteral("第一条")) + g->FixedRows();

    // No comes first: it must leave the message in the same row for the Yes that follows.
    const struct { int answer; int rowsAfter; } cases[] = {{mb::No, 3}, {mb::Yes, 2}};
    for (const auto &c : cases) {
        MsgBoxHook::clear();
        MsgBoxHook::enqueue(c.answer);
        g->setRow(row);
        list->tbMsg_ToolClick(QStringLiteral("delete"));
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("您是否真的要删除当前选定的消息?"));
        EXPECT_EQ(g->Rows(), c.rowsAfter);
    }

    // Delivery again (reloading the inbox) does not bring it back.
    list->LoadMessageList();
    EXPECT_EQ(gridColumn(g, "FTitle"), QStringList{"第二条"});
    // The deleted message was never opened either, yet it no longer counts: 1 unread, from two
    // rows in the table.
    EXPECT_EQ(receive(1), 1);
    EXPECT_EQ(inboxRows(1), 2);
    EXPECT_EQ(receive(11), 1) << "the other receiver's copy is untouched";

    // The outbox view lists what the user sent, with the receivers.
    list->bands()->tool(QStringLiteral("msgbox")).setText(QStringLiteral("发件箱"));
    list->tbMsg_ComboChange(QStringLiteral("msgbox"));
    EXPECT_EQ(list->view(), QStringLiteral("outbox"));
    EXPECT_EQ(gridColumn(g, "FTitle"), QStringList{}) << "user01 sent nothing";
}

TEST_F(MessagesTest, ComposeAndPickerRefuseWhatIsMissing)
{
    zq::messages::SetConnString(cn);
    zq::messages::SetUserID(5);

    // The picker with nothing ticked stays open with a warning.
    zq::messages::frmUserSelect picker;
    // The picker is not run modally here; its handlers are called directly, so no onModal step is
    // needed.
    picker.Form_Load();
    picker.cmdOK_Click();
    EXPECT_FALSE(picker.Isok());
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("请选择收件人！"));

    // Each case leaves out just one thing, so the warning can be matched to it: first a title
    // without receivers, then receivers without a title.
    const struct {
        bool receivers;
        const char *title;
        const char *warning;
    } cases[] = {
        {false, "标题", "请指定收件人!"},
        {true, "", "请输入消息标题!"},
    };
    for (const auto &c : cases) {
        MsgBoxHook::clear();
        zq::messages::frmOutMsg out;
        if (c.receivers) {
            onModal<zq::messages::frmUserSelect>([](zq::messages::frmUserSelect *p) {
                p->cmdSelectAll_Click();
                p->cmdOK_Click();
            });
            out.PickReceivers();
        }
        out.findChild<QLineEdit *>(QStringLiteral("txtTitle"))->setText(QString::fromUtf8(c.title));
        out.SaveMessage();
        EXPECT_FALSE(out.Isok());
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        EXPECT_EQ(MsgBoxHook::last().prompt, QString::fromUtf8(c.warning));
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("select count(*) as n from Msg_OutBox"), cn);
        EXPECT_EQ(rs["n"].toInt(), 0);
    }
}
