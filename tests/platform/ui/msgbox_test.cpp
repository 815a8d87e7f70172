#include "ui/msgbox.h"
#include "ui/guardedapp.h"

#include "core/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zq::ui;

namespace {

class MsgBoxHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MsgBoxHook::install();
        MsgBoxHook::clear();
    }
    void TearDown() override { MsgBoxHook::clear(); }
};

// With nothing queued the default button answers, as Enter would.
struct DefaultCase {
    int style;
    int answer;
};

class MsgBoxDefaultTest : public MsgBoxHookTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(MsgBoxDefaultTest, EmptyQueueGivesDefaultButton)
{
    EXPECT_EQ(MsgBox(QStringLiteral("x"), GetParam().style), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MsgBoxDefaultTest,
    ::testing::Values(DefaultCase{mb::OKOnly | mb::Information, mb::OK},
                      DefaultCase{mb::OKCancel | mb::DefaultButton2, mb::Cancel},
                      DefaultCase{mb::YesNo | mb::Question, mb::Yes},
                      DefaultCase{mb::YesNo | mb::Question | mb::DefaultButton2, mb::No},
                      DefaultCase{mb::YesNoCancel | mb::DefaultButton3, mb::Cancel},
                      DefaultCase{mb::AbortRetryIgnore | mb::DefaultButton2, mb::Retry},
                      // A default past the last button falls back to the first.
                      DefaultCase{mb::RetryCancel | mb::DefaultButton3, mb::Retry}));

TEST_F(MsgBoxHookTest, RecordsEachMessageAndAnswersFromTheQueueInOrder)
{
    MsgBoxHook::enqueue(mb::No);
    MsgBoxHook::enqueue(mb::Cancel);

    EXPECT_EQ(MsgBox(QStringLiteral("删除吗？"), mb::YesNo | mb::Question), mb::No);
    EXPECT_EQ(MsgBox(QStringLiteral("保存吗？"), mb::YesNoCancel, QStringLiteral("单据")), mb::Cancel);
    EXPECT_EQ(MsgBox(QStringLiteral("完成")), mb::OK);   // queue empty again

    const auto &m = MsgBoxHook::messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].prompt, QStringLiteral("删除吗？"));
    EXPECT_EQ(m[0].buttons, mb::YesNo | mb::Question);
    EXPECT_EQ(m[0].title, QStringLiteral("提示"));
    EXPECT_EQ(m[0].answer, mb::No);
    EXPECT_EQ(m[1].title, QStringLiteral("单据"));
    EXPECT_EQ(m[1].answer, mb::Cancel);
    EXPECT_EQ(m[2].answer, mb::OK);

    MsgBoxHook::enqueue(mb::Yes);
    MsgBoxHook::clear();   // drops the record and what is still queued
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
    EXPECT_EQ(MsgBox(QStringLiteral("?"), mb::YesNo | mb::DefaultButton2), mb::No);
}

TEST_F(MsgBoxHookTest, NoRealDialogIsShownWhileInstalled)
{
    // Should a real box open, close it and say so, rather than hang the run.
    bool dialogSeen = false;
    QTimer guard;
    guard.setInterval(50);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            dialogSeen = true;
            w->close();
        }
    });
    guard.start();

    MsgBox(QStringLiteral("a"), mb::YesNoCancel);
    bool cancelled = true;
    InputBox(QStringLiteral("b"), {}, QStringLiteral("x"), &cancelled);
    QTest::qWait(120);

    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(MsgBoxHook::messages().size(), 2);
}

TEST_F(MsgBoxHookTest, InputBoxTakesQueuedTextsAndCancels)
{
    MsgBoxHook::enqueueInput(QStringLiteral("ABC-01"));
    MsgBoxHook::enqueueInputCancel();
    MsgBoxHook::enqueue(mb::No);   // a message queue of its own: untouched by input boxes

    bool cancelled = true;
    EXPECT_EQ(InputBox(QStringLiteral("货号："), {}, QStringLiteral("old"), &cancelled),
              QStringLiteral("ABC-01"));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(InputBox(QStringLiteral("货号："), {}, QStringLiteral("old"), &cancelled), QString());
    EXPECT_TRUE(cancelled);
    // Nothing queued: OK with the default text.
    EXPECT_EQ(InputBox(QStringLiteral("货号："), {}, QStringLiteral("old"), &cancelled),
              QStringLiteral("old"));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(MsgBox(QStringLiteral("?"), mb::YesNo), mb::No);

    const auto &m = MsgBoxHook::messages();
    ASSERT_EQ(m.size(), 4);
    EXPECT_TRUE(m[0].input);
    EXPECT_EQ(m[1].answer, mb::Cancel);
    EXPECT_FALSE(m[3].input);
}

TEST_F(MsgBoxHookTest, ShowErrorGivesTheDescriptionInAnInformationBox)
{
    showError(zq::Error(zq::err::DataLayer, QStringLiteral("对不起,您没有权限！")));
    const MsgBoxHook::Message m = MsgBoxHook::last();
    EXPECT_EQ(m.prompt, QStringLiteral("对不起,您没有权限！"));
    EXPECT_EQ(mb::iconOf(m.buttons), mb::Information);
    EXPECT_EQ(mb::buttonsOf(m.buttons), mb::OKOnly);
}

// Runs `act` on the message box once it is up; gives up (closing whatever
// modal window there is) after a few seconds so that a fault cannot hang the run.
void onBox(std::function<void(QMessageBox *)> act)
{
    auto *poll = new QTimer;
    auto *tries = new int(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box || ++*tries > 300) {
            poll->stop();
            poll->deleteLater();
            delete tries;
            if (box)
                act(box);
            else if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        }
    });
    poll->start(10);
}

// The real dialog: Chinese button texts, and what Esc answers (0: Esc
// leaves the box open).
struct EscapeCase {
    int style;
    QStringList texts;
    int escapeAnswer;
};

class UnhookedMsgBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hooked = MsgBoxHook::installed();
        MsgBoxHook::uninstall();
    }
    void TearDown() override
    {
        if (m_hooked) MsgBoxHook::install();
    }
    bool m_hooked = false;
};

// A short prompt under a long title: the box is wide enough for the title.
TEST_F(UnhookedMsgBox, AShortPromptKeepsItsTitleWhole)
{
    const QString title = QStringLiteral("用户权限设置—授权结果（服装鞋业管理系统）");
    int width = 0, needed = 0;
    onBox([&](QMessageBox *box) {
        QFont bold = box->font();
        bold.setBold(true);
        needed = QFontMetrics(bold).horizontalAdvance(title);
        width = box->width();
        box->accept();
        for (QAbstractButton *b : box->buttons()) b->click();
    });
    MsgBox(QStringLiteral("授权成功!"), mb::Information, title);
    EXPECT_GT(needed, 0);
    EXPECT_GE(width, needed + 60) << "box " << width << " for a title of " << needed;
}

class RealMsgBoxTest : public UnhookedMsgBox, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(RealMsgBoxTest, ShowsChineseButtonsAndEscAnswersCancelOrNo)
{
    QStringList seen;
    QString title;
    bool stayedOpen = false;
    onBox([&](QMessageBox *box) {
        title = box->windowTitle();
        for (QAbstractButton *b : box->buttons()) seen << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
        QTimer::singleShot(0, [&, box = QPointer<QMessageBox>(box)] {
            if (!box || QApplication::activeModalWidget() != box) return;
            stayedOpen = true;
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QStringLiteral("忽略(&I)")) b->click();
        });
    });
    const int answer = MsgBox(QStringLiteral("继续吗？"), GetParam().style);

    seen.sort();
    QStringList expected = GetParam().texts;
    expected.sort();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(title, QStringLiteral("提示"));
    if (GetParam().escapeAnswer) {
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(answer, GetParam().escapeAnswer);
    } else {
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(answer, mb::Ignore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, RealMsgBoxTest,
    ::testing::Values(
        EscapeCase{mb::OKOnly, {QStringLiteral("确定")}, mb::OK},
        EscapeCase{mb::OKCancel, {QStringLiteral("确定"), QStringLiteral("取消")}, mb::Cancel},
        EscapeCase{mb::YesNo | mb::Question,
                   {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}, mb::No},
        EscapeCase{mb::YesNoCancel | mb::Exclamation,
                   {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")},
                   mb::Cancel},
        EscapeCase{mb::AbortRetryIgnore,
                   {QStringLiteral("终止(&A)"), QStringLiteral("重试(&R)"), QStringLiteral("忽略(&I)")},
                   0}));

TEST_F(UnhookedMsgBox, ClickedButtonGivesItsAnswer)
{
    onBox([](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("否(&N)")) b->click();
    });
    const int answer = MsgBox(QStringLiteral("删除吗？"), mb::YesNoCancel | mb::Question);
    EXPECT_EQ(answer, mb::No);
}

// Asked about a window the exit closes, a box goes over that window (or a
// dialog of its own that is active), not over the window active before,
// and its question is named by the window's title; a notice is not. Out
// of the scope the active window has it again.
TEST_F(UnhookedMsgBox, ABoxAboutAWindowGoesOverItAndNamesIt)
{
    QWidget bill, other;
    bill.setWindowTitle(QStringLiteral("采购入库单"));
    bill.show();
    other.show();
    QApplication::setActiveWindow(&other);
    struct Seen {
        QWidget *over = nullptr;
        QString text;
    };
    auto answered = [](Seen &seen) {
        onBox([&seen](QMessageBox *box) {
            seen = {box->parentWidget(), box->text()};
            box->buttons().first()->click();
        });
    };
    {
        const AskingAbout asking(&bill);
        Seen question, notice;
        answered(question);
        MsgBox(QStringLiteral("数据已经改变，是否保存改变？"), mb::YesNoCancel | mb::Question);
        EXPECT_EQ(question.over, &bill);
        EXPECT_EQ(question.text, QStringLiteral("“采购入库单”：数据已经改变，是否保存改变？"));
        answered(notice);
        MsgBox(QStringLiteral("保存数据成功!"), mb::Information);
        EXPECT_EQ(notice.over, &bill);
        EXPECT_EQ(notice.text, QStringLiteral("保存数据成功!"));
        QWidget dialog(&bill, Qt::Dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        Seen fromDialog;
        answered(fromDialog);
        MsgBox(QStringLiteral("x"), mb::Information);
        EXPECT_EQ(fromDialog.over, &dialog);
    }
    QApplication::setActiveWindow(&other);
    Seen after;
    answered(after);
    MsgBox(QStringLiteral("是否继续？"), mb::YesNo | mb::Question);
    EXPECT_EQ(after.over, &other);
    EXPECT_EQ(after.text, QStringLiteral("是否继续？"));
}

}  // namespace

// An error raised while an event is delivered (a window's slot, a cell's
// edit) is shown as a message, and the program goes on, where it would
// have ended it.
TEST_F(MsgBoxHookTest, AnErrorRaisedWhileAnEventIsDeliveredIsShownAndTheProgramGoesOn)
{
    EXPECT_FALSE(deliverShowingErrors([]() -> bool { zq::raise(QStringLiteral("“12a”不是数字（类型不匹配）")); }));
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("“12a”不是数字（类型不匹配）"));
    // A delivery that raises nothing keeps its own answer and shows nothing.
    EXPECT_TRUE(deliverShowingErrors([] { return true; }));
    EXPECT_FALSE(deliverShowingErrors([] { return false; }));
    EXPECT_EQ(MsgBoxHook::messages().size(), 1);
}
