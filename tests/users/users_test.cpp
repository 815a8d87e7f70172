#include "com/registry.h"
#include "common/context.h"
#include "core/error.h"
#include "crypto/crypto.h"
#include "cuttingproxy.h"
#include "db/connection.h"
#include "database/accountsets.h"
#include "gridcheck.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"
#include "users/frmUser.h"
#include "users/frmUserAtt.h"
#include "users/module1.h"
#include "users/userdata.h"
#include "users/userman.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace zq::users;
using zq::ui::FlexGrid;
using zq::ui::MsgBoxHook;
using zq::ui::SuperTextbox;
namespace mb = zq::ui::mb;

namespace {

const QString NoRight = QString::fromUtf8(zq::common::kNoRight);

// An account set with one manager (admin, 1) and one clerk (2).
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::crypto::setHashCost(zq::crypto::HashCost::Minimal);
        cn = zqtest::freshAccountSet(&db);
        exec("insert into t_User (FUserID, FUserName, FManager, FDuty) values (1, 'admin', 1, '店长'), (2, 'clerk', 0, null)");
        SetConnString(cn);
        SetCurUserID(1);
        MsgBoxHook::clear();
    }
    void TearDown() override { MsgBoxHook::clear(); }

    void exec(const char *sql, const QVariantList &values = {})
    {
        zq::database::AdminSession s({}, db);
        s.exec(QString::fromUtf8(sql), values);
    }
    QVariantList column(const char *sql, const QVariantList &values = {})
    {
        zq::database::AdminSession s({}, db);
        return s.column(QString::fromUtf8(sql), values);
    }
    int scalar(const char *sql, const QVariantList &values = {}) { return column(sql, values).value(0).toInt(); }
    int userId(const QString &name)
    {
        return scalar("select FUserID from t_User where FUserName = ?", {name});
    }
    // code -> FGrant of a user's rows.
    std::map<QString, QString> grants(int user)
    {
        zq::database::AdminSession s({}, db);
        const QVariantList codes = s.column(QStringLiteral("select FSubSystemID from t_Grant where FUserID = ? order by 1"), {user});
        const QVariantList values = s.column(QStringLiteral("select FGrant from t_Grant where FUserID = ? order by FSubSystemID"), {user});
        std::map<QString, QString> out;
        for (int i = 0; i < codes.size(); ++i) out[codes[i].toString()] = values[i].toString();
        return out;
    }
    QStringList granted(int user)
    {
        QStringList out;
        for (const auto &[code, g] : grants(user))
            if (g == QLatin1String("1")) out << code;
        return out;
    }
    // Every right the window offers: the fixed catalogue and one per report.
    // The catalogue, the reports of groups 1 to 4, and four base-data rights
    // for each archive class the catalogue does not already hold (4 and 13).
    int offeredRights()
    {
        return scalar("select (select count(*) from t_RightCatalog)"
                      " + (select count(*) from ReportList where FGroupID between 1 and 4)"
                      " + 4 * (select count(*) from t_ItemClass where FItemClassID not in (4, 13))");
    }

    std::unique_ptr<frmUser> open(int asUser)
    {
        SetCurUserID(asUser);
        return std::make_unique<frmUser>();
    }
    static FlexGrid *userList(frmUser &w) { return w.findChild<FlexGrid *>(QStringLiteral("FlexUser")); }
    static int rowOf(frmUser &w, const QString &name)
    {
        FlexGrid *g = userList(w);
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("FUserName"))) == name) return r;
        return -1;
    }
    static void select(frmUser &w, const QString &name)
    {
        const int r = rowOf(w, name);
        ASSERT_GT(r, 0) << name.toStdString();
        userList(w)->Select(r, 0);
    }
    static void tool(frmUser &w, const char *key)
    {
        w.findChild<zq::ui::ToolBands *>(QStringLiteral("tBar"))->clickTool(QString::fromLatin1(key));
    }
    static QCheckBox *chk(frmUser &w, const char *code)
    {
        return w.findChild<QCheckBox *>(QStringLiteral("chk") + QString::fromLatin1(code));
    }
    static QString lastPrompt() { return MsgBoxHook::last().prompt; }

    // Runs a command that opens the user card modally and drives the card
    // once it shows; whatever `drive` leaves open is closed.
    static void withCard(frmUser &w, const std::function<void()> &command, const std::function<void(frmUserAtt &)> &drive)
    {
        bool reached = false;
        QTimer::singleShot(0, &w, [&] {
            QPointer<frmUserAtt> card;
            for (frmUserAtt *c : w.findChildren<frmUserAtt *>())
                if (c->isVisible()) card = c;
            if (!card) return;
            reached = true;
            drive(*card);
            if (card && card->isVisible()) card->reject();
        });
        command();
        QCoreApplication::processEvents();
        EXPECT_TRUE(reached) << "the card did not open";
    }
    static void type(frmUserAtt &card, const char *box, const QString &text)
    {
        card.findChild<SuperTextbox *>(QString::fromLatin1(box))->setText(text);
    }
    static QString shown(frmUserAtt &card, const char *box)
    {
        return card.findChild<SuperTextbox *>(QString::fromLatin1(box))->editor()->text();
    }
    static void save(frmUserAtt &card) { card.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click(); }

    QString db, cn;
};

}  // namespace

// The clerk may open the window, but every command that changes users,
// managers, passwords or rights is refused, in the window and in the data
// routines it calls (which check the caller against t_User themselves).
TEST_F(UsersTest, NonManagerIsRefusedEveryChange)
{
    exec("update t_User set FPassWord = ? where FUserID = 1", {zq::crypto::hashPassword(QStringLiteral("pw"))});
    exec("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (2, '212', '1')");
    auto w = open(2);
    EXPECT_TRUE(w->grantsLocked());   // clerk selected first, caller no manager
    EXPECT_FALSE(chk(*w, "702")->isEnabled());

    struct Case {
        const char *what;
        const char *row;
        std::function<void(frmUser &)> run;
    };
    const Case cases[] = {
        {"new user", "clerk", [](frmUser &f) { tool(f, "newuser"); }},
        {"modify user", "clerk", [](frmUser &f) { tool(f, "modifyuser"); }},
        {"delete user", "admin", [](frmUser &f) { tool(f, "deleteuser"); }},
        {"save grants", "clerk", [](frmUser &f) { tool(f, "grant"); }},
        {"clear password", "admin", [](frmUser &f) { f.findChild<QPushButton *>(QStringLiteral("cmdClearPwd"))->click(); }},
        {"copy rights", "clerk", [](frmUser &f) { f.MnuCopy_Click(); }},
        {"paste rights", "admin", [](frmUser &f) { f.MnuPaste_Click(); }},
    };
    for (const Case &c : cases) {
        MsgBoxHook::clear();
        select(*w, QString::fromLatin1(c.row));
        c.run(*w);
        ASSERT_EQ(MsgBoxHook::messages().size(), 1) << c.what;
        EXPECT_EQ(lastPrompt(), NoRight) << c.what;
        EXPECT_TRUE(w->findChildren<frmUserAtt *>().isEmpty()) << c.what;
    }
    EXPECT_EQ(w->copyUserId(), 0);

    // The data routines refuse a caller who is no manager, or no user at all.
    for (int caller : {2, 99}) {
        const std::function<void()> calls[] = {
            [&] { saveUser(cn, caller, {0, QStringLiteral("x"), {}, true, {}, 0, 0}); },
            [&] { saveUser(cn, caller, {2, QStringLiteral("clerk"), {}, true, {}, 0, 0}); },
            [&] { deleteUser(cn, caller, 1); },
            [&] { clearPassword(cn, caller, 1); },
            [&] { copyGrants(cn, caller, 1, 2); },
            [&] { saveGrants(cn, caller, 2, {{QStringLiteral("702"), true}}); },
        };
        for (const auto &call : calls) {
            try {
                call();
                ADD_FAILURE() << "caller " << caller << " was let through";
            } catch (const zq::Error &e) {
                EXPECT_EQ(e.description(), NoRight);
            }
        }
    }
    EXPECT_EQ(scalar("select count(*) from t_User"), 2);
    EXPECT_EQ(scalar("select FManager from t_User where FUserID = 2"), 0);
    EXPECT_EQ(granted(2), QStringList{QStringLiteral("212")});
    EXPECT_TRUE(zq::crypto::verifyPassword(QStringLiteral("pw"), column("select FPassWord from t_User where FUserID = 1")[0].toByteArray()));
}

// A manager adds two users through one card, binds one to a store, then
// changes a user: ids come from the table, the list grows at its end and
// is updated in place, and an unchanged card keeps the user's store.
TEST_F(UsersTest, ManagerAddsAndChangesUsers)
{
    exec("insert into t_Stock (FItemID, FNumber, FName) values (7, '01', '一号店')");
    // The id counter may run ahead of max(FUserID) + 1.
    exec("insert into ICMaxNum (FTranType, FMaxNum) values (60, 40) on conflict (FTranType) do update set FMaxNum = 40");
    auto w = open(1);
    FlexGrid *list = userList(*w);
    ASSERT_EQ(list->Rows(), 3);
    EXPECT_EQ(list->TextMatrix(1, 0), QStringLiteral("admin"));   // managers first

    withCard(*w, [&] { tool(*w, "newuser"); }, [&](frmUserAtt &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("增加操作员"));
        save(card);   // empty name
        EXPECT_EQ(lastPrompt(), QString::fromUtf8(msg::NameEmpty));
        type(card, "txtUserName", QStringLiteral("clerk"));
        save(card);
        EXPECT_EQ(lastPrompt(), msg::duplicateName(QStringLiteral("clerk")));

        type(card, "txtUserName", QStringLiteral("张三"));
        type(card, "txtDuty", QStringLiteral("店员"));
        type(card, "txtMaxOddMent", QStringLiteral("12.5"));
        type(card, "txtStock", QStringLiteral("一号店"));
        type(card, "txtDays", QStringLiteral("30"));
        save(card);
        // Ready for the next user; the store stays.
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(shown(card, "txtUserName"), QString());
        EXPECT_EQ(shown(card, "txtMaxOddMent"), QStringLiteral("0.00"));
        EXPECT_EQ(shown(card, "txtDays"), QStringLiteral("0"));
        EXPECT_EQ(shown(card, "txtStock"), QStringLiteral("一号店"));
        type(card, "txtUserName", QStringLiteral("李四"));
        type(card, "txtStock", QString());
        card.findChild<QCheckBox *>(QStringLiteral("chkManager"))->setChecked(true);
        // Saved by Alt+S from the name box, which takes no "s".
        QLineEdit *name = card.findChild<SuperTextbox *>(QStringLiteral("txtUserName"))->editor();
        QApplication::setActiveWindow(&card);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_S, Qt::AltModifier);
        QTest::qWait(300);   // the button's animated click
        EXPECT_EQ(shown(card, "txtUserName"), QString());
    });

    const int zhang = userId(QStringLiteral("张三")), li = userId(QStringLiteral("李四"));
    EXPECT_EQ(zhang, 41);
    EXPECT_EQ(li, 42);
    EXPECT_EQ(column("select FStockID || '/' || FDays || '/' || FMaxOddMent || '/' || octet_length(FPassWord) from t_User where FUserID = ?", {zhang})[0].toString(),
              QStringLiteral("7/30/12.5000/0"));
    EXPECT_EQ(scalar("select FManager from t_User where FUserID = ?", {li}), 1);
    ASSERT_EQ(list->Rows(), 5);
    EXPECT_EQ(list->TextMatrix(3, list->ColIndex(QStringLiteral("FUserName"))), QStringLiteral("张三"));
    EXPECT_EQ(list->TextMatrix(3, list->ColIndex(QStringLiteral("FMaxOddMent"))), QStringLiteral("12.50"));
    EXPECT_EQ(list->TextMatrix(3, list->ColIndex(QStringLiteral("FStock"))), QStringLiteral("一号店"));
    EXPECT_EQ(list->Row(), 4);   // the last user added is selected
    EXPECT_TRUE(list->CellChecked(4, list->ColIndex(QStringLiteral("FManager"))));

    // Change 张三's duty only: the row is updated where it stands, the store kept.
    select(*w, QStringLiteral("张三"));
    withCard(*w, [&] { tool(*w, "modifyuser"); }, [&](frmUserAtt &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("修改操作员"));
        EXPECT_EQ(shown(card, "txtStock"), QStringLiteral("一号店"));
        type(card, "txtDuty", QStringLiteral("组长"));
        save(card);
        EXPECT_FALSE(card.isVisible());
    });
    EXPECT_EQ(column("select FDuty || '/' || FStockID from t_User where FUserID = ?", {zhang})[0].toString(), QStringLiteral("组长/7"));
    EXPECT_EQ(list->TextMatrix(3, list->ColIndex(QStringLiteral("FDuty"))), QStringLiteral("组长"));
    EXPECT_EQ(list->Rows(), 5);
}

// A name or duty longer than its column holds is refused naming its box,
// which takes the focus; nothing is cut or stored.
TEST_F(UsersTest, ATooLongNameIsRefusedNamingItsBox)
{
    auto w = open(1);
    const struct {
        const char *box;
        QString name, duty;
        const char *refusal;
    } cases[] = {
        {"txtUserName", QString(300, QChar(0x957F)), QStringLiteral("店员"), "“操作员”太长：最多50个字，现在是300个字！"},
        {"txtDuty", QStringLiteral("王五"), QString(51, QLatin1Char('d')), "“职务”太长：最多50个字，现在是51个字！"},
    };
    const int before = scalar("select count(*) from t_User");
    for (const auto &c : cases) {
        withCard(*w, [&] { tool(*w, "newuser"); }, [&](frmUserAtt &card) {
            QApplication::setActiveWindow(&card);
            type(card, "txtUserName", c.name);
            type(card, "txtDuty", c.duty);
            save(card);
            EXPECT_EQ(lastPrompt(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(QApplication::focusWidget(), card.findChild<SuperTextbox *>(QLatin1String(c.box))->editor()) << c.box;
            EXPECT_EQ(shown(card, "txtUserName"), c.name);
        });
    }
    EXPECT_EQ(scalar("select count(*) from t_User"), before);
}

// The list shows its captions and values whole, as loaded and after the
// card added a user with longer texts.
TEST_F(UsersTest, UserListShowsCaptionsAndValuesWhole)
{
    exec("insert into t_Stock (FItemID, FNumber, FName) values (7, '01', '重庆解放碑步行街旗舰店')");
    exec("update t_User set FStockID = 7, FDays = 365 where FUserID = 2");
    auto w = open(1);
    FlexGrid *list = userList(*w);
    EXPECT_EQ(zqtest::cutCells(*list), QStringList());

    withCard(*w, [&] { tool(*w, "newuser"); }, [&](frmUserAtt &card) {
        type(card, "txtUserName", QStringLiteral("欧阳晓明（收银一组）"));
        type(card, "txtDuty", QStringLiteral("收银组长兼仓库管理员"));
        type(card, "txtMaxOddMent", QStringLiteral("99.5"));
        save(card);
    });
    ASSERT_EQ(list->Rows(), 4);
    EXPECT_EQ(zqtest::cutCells(*list), QStringList());
}

// The rights grids show every caption whole: bill kinds, archive classes
// and report names.
TEST_F(UsersTest, RightsGridsShowCaptionsWhole)
{
    auto w = open(1);
    w->show();
    std::vector<FlexGrid *> grids{w->findChild<FlexGrid *>(QStringLiteral("flexBase")),
                                  w->findChild<FlexGrid *>(QStringLiteral("FlexReport"))};
    for (int i = 0; i < 4; ++i) grids.push_back(w->flexGrant(i));
    for (FlexGrid *g : grids) {
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->Rows(), 1) << g->objectName().toStdString();
        EXPECT_EQ(zqtest::cutCells(*g), QStringList()) << g->objectName().toStdString();
    }
}

// A manager grants rights in the tabs, saves them, copies them onto another
// user and pastes them back onto their source; CheckRight follows what was
// saved.
TEST_F(UsersTest, GrantsSavedCopiedAndChecked)
{
    exec("insert into t_User (FUserID, FUserName, FManager) values (3, 'cashier', 0)");
    exec("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (3, '411', '1')");
    auto w = open(1);

    // A manager's grants are shown locked.
    select(*w, QStringLiteral("admin"));
    EXPECT_TRUE(w->grantsLocked());
    EXPECT_FALSE(chk(*w, "702")->isEnabled());
    w->flexGrant(1)->Select(2, 2);
    w->flexGrant_Click(1);
    EXPECT_EQ(w->flexGrant(1)->TextMatrix(2, 8), QString());

    select(*w, QStringLiteral("clerk"));
    ASSERT_FALSE(w->grantsLocked());
    chk(*w, "702")->setChecked(true);
    w->flexGrant(1)->Select(2, 2);   // purchase receipt, add: 212
    w->flexGrant_Click(1);
    w->flexGrant(0)->Select(1, 5);   // counter sale, approve: twice is off again
    w->flexGrant_Click(0);
    w->flexGrant_Click(0);
    auto *base = w->findChild<FlexGrid *>(QStringLiteral("flexBase"));
    base->Select(1, 4);              // products, view: B44
    w->flexBase_Click();
    base->Select(1, 0);              // the caption column changes nothing
    w->flexBase_Click();
    auto *reports = w->findChild<FlexGrid *>(QStringLiteral("FlexReport"));
    const int r211 = reports->FindRow(QStringLiteral("211"), 1, 6);
    ASSERT_GT(r211, 0);
    reports->Select(r211, 4);
    w->FlexReport_Click();
    reports->Select(r211, 5);        // a report name is never the current cell
    EXPECT_EQ(reports->Col(), 4);

    tool(*w, "grant");
    EXPECT_EQ(lastPrompt(), QStringLiteral("授权成功!"));
    const std::map<QString, QString> saved = grants(2);
    EXPECT_EQ(int(saved.size()), offeredRights());
    EXPECT_EQ(granted(2), (QStringList{QStringLiteral("212"), QStringLiteral("702"), QStringLiteral("B44"), QStringLiteral("R211")}));
    EXPECT_EQ(saved.at(QStringLiteral("115")), QStringLiteral("0"));

    struct Check {
        const char *code;
        bool passes;
    };
    const Check checks[] = {{"212", true}, {"702", true}, {"b44", true}, {"r211", true},
                            {"213", false}, {"115", false}, {"701", false}, {"999", false}};
    for (const Check &c : checks) {
        try {
            EXPECT_EQ(zq::common::CheckRight(cn, 2, QString::fromLatin1(c.code)), c.passes) << c.code;
        } catch (const zq::Error &e) {
            EXPECT_FALSE(c.passes) << c.code;
            EXPECT_EQ(e.description(), NoRight);
        }
    }

    // Copy clerk's rights onto cashier; cashier's own row goes.
    select(*w, QStringLiteral("admin"));
    w->MnuCopy_Click();
    EXPECT_EQ(lastPrompt(), QStringLiteral("不能复制管理员权限!"));
    select(*w, QStringLiteral("clerk"));
    w->MnuCopy_Click();
    select(*w, QStringLiteral("cashier"));
    w->MnuPaste_Click();
    EXPECT_EQ(lastPrompt(), QStringLiteral("复制完成!"));
    EXPECT_EQ(zq::ui::mb::iconOf(MsgBoxHook::last().buttons), zq::ui::mb::Information);
    EXPECT_EQ(grants(3), saved);
    EXPECT_TRUE(chk(*w, "702")->isChecked());   // the tabs show what was pasted
    EXPECT_EQ(w->flexGrant(1)->TextMatrix(2, 8), QStringLiteral("1"));

    // Pasting onto the source leaves its rights as they were.
    select(*w, QStringLiteral("clerk"));
    w->MnuPaste_Click();
    EXPECT_EQ(grants(2), saved);
}

// Users who may not be left without a manager, and deleting users.
TEST_F(UsersTest, LastManagerCannotBeRemovedOrDemoted)
{
    exec("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (3, '702', '1'), (77, '702', '1')");
    auto w = open(1);

    select(*w, QStringLiteral("admin"));
    MsgBoxHook::enqueue(mb::Yes);
    tool(*w, "deleteuser");
    EXPECT_EQ(lastPrompt(), QString::fromUtf8(msg::CannotDeleteSelf));

    withCard(*w, [&] { tool(*w, "modifyuser"); }, [&](frmUserAtt &card) {
        card.findChild<QCheckBox *>(QStringLiteral("chkManager"))->setChecked(false);
        save(card);
        EXPECT_EQ(lastPrompt(), QString::fromUtf8(msg::LastManagerCard));
        EXPECT_TRUE(card.isVisible());
    });
    EXPECT_EQ(scalar("select FManager from t_User where FUserID = 1"), 1);

    // Under the data routines: whatever the window thought.
    struct Refusal {
        const char *what;
        std::function<void()> call;
        QString message;
    };
    const Refusal refusals[] = {
        {"delete self", [&] { deleteUser(cn, 1, 1); }, QString::fromUtf8(msg::CannotDeleteSelf)},
        {"demote self", [&] { saveUser(cn, 1, {1, QStringLiteral("admin"), {}, false, {}, 0, 0}); }, QString::fromUtf8(msg::LastManagerCard)},
        {"rename to taken", [&] { saveUser(cn, 1, {1, QStringLiteral("clerk"), {}, true, {}, 0, 0}); }, msg::duplicateName(QStringLiteral("clerk"))},
    };
    for (const Refusal &r : refusals) {
        try {
            r.call();
            ADD_FAILURE() << r.what;
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.description(), r.message) << r.what;
        }
    }

    // With a second manager, one may demote or delete the other, but the
    // last one left stays.
    const int boss = saveUser(cn, 1, {0, QStringLiteral("boss"), {}, true, {}, 0, 0});
    saveUser(cn, boss, {1, QStringLiteral("admin"), {}, false, {}, 0, 0});
    EXPECT_THROW(saveUser(cn, boss, {boss, QStringLiteral("boss"), {}, false, {}, 0, 0}), zq::Error);
    saveUser(cn, boss, {1, QStringLiteral("admin"), {}, true, {}, 0, 0});
    deleteUser(cn, 1, boss);
    EXPECT_EQ(column("select FUserName from t_User where FManager = 1"), QVariantList{QStringLiteral("admin")});

    // Answering No deletes nothing; Yes deletes the row and every grant
    // row left without a user.
    select(*w, QStringLiteral("clerk"));
    MsgBoxHook::enqueue(mb::No);
    tool(*w, "deleteuser");
    EXPECT_EQ(scalar("select count(*) from t_User where FUserID = 2"), 1);
    MsgBoxHook::enqueue(mb::Yes);
    tool(*w, "deleteuser");
    EXPECT_EQ(scalar("select count(*) from t_User where FUserID = 2"), 0);
    EXPECT_EQ(scalar("select count(*) from t_Grant"), 0);
    EXPECT_EQ(rowOf(*w, QStringLiteral("clerk")), -1);
    EXPECT_EQ(userList(*w)->Rows(), 2);
}

// A failed save leaves the stored rights as they were; codes the tabs do
// not offer are dropped by the next save, and each archive class is
// written once.
TEST_F(UsersTest, SavingGrantsIsAllOrNothing)
{
    exec("insert into t_ItemClass (FItemClassID, FNumber, FName, FTableName) values (20, '20', '测试类别', 't_Self_20')");
    exec("insert into t_Grant (FUserID, FSubSystemID, FGrant) values "
         "(2, '212', '1'), (2, 'b134', '1'), (2, '188', '1'), (2, '177', '1'), (2, '599', '1'), (2, 'R999', '1'), (2, 'B994', '1')");
    exec("create function zq_test_fail() returns trigger language plpgsql as $$ "
         "begin if new.FSubSystemID like 'R%' then raise exception 'report rights refused'; end if; return new; end $$");
    exec("create trigger zq_test_fail before insert on t_Grant for each row execute function zq_test_fail()");
    const std::map<QString, QString> before = grants(2);

    auto w = open(1);
    select(*w, QStringLiteral("clerk"));
    auto *base = w->findChild<FlexGrid *>(QStringLiteral("flexBase"));
    // Products and VIP members, then one row for every other class.
    ASSERT_EQ(base->Rows(), 3 + scalar("select count(*) from t_ItemClass where FItemClassID not in (4, 13)"));
    EXPECT_GT(base->FindRow(QStringLiteral("20"), 3, 9), 2);
    EXPECT_EQ(base->TextMatrix(2, 8), QStringLiteral("1"));   // "b134" read as B134
    EXPECT_TRUE(chk(*w, "188")->isChecked());

    w->findChild<QAction *>(QStringLiteral("MnuSelectAllGrant"))->trigger();
    tool(*w, "grant");
    EXPECT_NE(lastPrompt(), QStringLiteral("授权成功!"));
    EXPECT_TRUE(lastPrompt().contains(QStringLiteral("report rights refused")));
    EXPECT_EQ(grants(2), before);

    exec("drop trigger zq_test_fail on t_Grant");
    w->findChild<QAction *>(QStringLiteral("MnuClearAllGrant"))->trigger();
    w->LoadGrants();
    tool(*w, "grant");
    EXPECT_EQ(lastPrompt(), QStringLiteral("授权成功!"));
    const std::map<QString, QString> after = grants(2);
    EXPECT_EQ(int(after.size()), offeredRights());   // class 20 included
    EXPECT_EQ(after.count(QStringLiteral("B201")), 1u);
    for (const char *gone : {"177", "599", "R999", "B994", "b134"})
        EXPECT_EQ(after.count(QString::fromLatin1(gone)), 0u) << gone;
    EXPECT_EQ(granted(2), (QStringList{QStringLiteral("188"), QStringLiteral("212"), QStringLiteral("B134")}));
}

// Clearing a password: No keeps it, Yes leaves the user without one.
TEST_F(UsersTest, ManagerClearsPassword)
{
    exec("update t_User set FPassWord = ? where FUserID = 2", {zq::crypto::hashPassword(QStringLiteral("s3cret"))});
    auto stored = [&] { return column("select FPassWord from t_User where FUserID = 2")[0].toByteArray(); };
    ASSERT_TRUE(zq::crypto::verifyPassword(QStringLiteral("s3cret"), stored()));
    auto w = open(1);
    select(*w, QStringLiteral("clerk"));
    auto *button = w->findChild<QPushButton *>(QStringLiteral("cmdClearPwd"));

    MsgBoxHook::enqueue(mb::No);
    button->click();
    EXPECT_EQ(lastPrompt(), QStringLiteral("您是否真的要撤除用户“clerk”的登陆密码？"));
    EXPECT_TRUE(zq::crypto::verifyPassword(QStringLiteral("s3cret"), stored()));

    MsgBoxHook::enqueue(mb::Yes);
    button->click();
    EXPECT_EQ(lastPrompt(), QStringLiteral("清除用户“clerk”密码成功，该用户现在已经没有密码！"));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(zq::crypto::verifyPassword(QString(), stored()));
    EXPECT_FALSE(zq::crypto::verifyPassword(QStringLiteral("s3cret"), stored()));
}

// A new user whose answer is lost at the commit is looked up: found, told
// saved; not found, "未保存：" and a second press adds him once (it would be
// refused as a taken name).
TEST_F(UsersTest, ANewUserWhoseAnswerIsLostIsAddedOnce)
{
    const auto name = [](int round) { return QStringLiteral("店员%1").arg(round); };
    zqtest::expectLostAnswersSettled(
        cn, [&](const QString &cs, int round) { saveUser(cs, 1, UserEdit{0, name(round), {}, false, {}, 0, 0}); },
        [&](int round) { return scalar("select count(*) from t_User where FUserName = ?", {name(round)}); });
}

// Mouse clicks on the report grid toggle the tick cell clicked, never the
// current cell when a report name is clicked.
TEST_F(UsersTest, ReportGridClicksToggleOnlyTickCells)
{
    auto w = open(1);
    select(*w, QStringLiteral("clerk"));
    w->show();
    w->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(4);
    auto *g = w->findChild<FlexGrid *>(QStringLiteral("FlexReport"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(userList(*w)->LeftCol(), 0);   // user names in view
    const QRect tickCell = g->cellRectPx(2, 4), nameCell = g->cellRectPx(1, 1);
    ASSERT_FALSE(tickCell.isEmpty());
    ASSERT_FALSE(nameCell.isEmpty());

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, tickCell.center());
    EXPECT_EQ(g->TextMatrix(2, 7), QStringLiteral("1"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, nameCell.center());
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 4);
    EXPECT_EQ(g->TextMatrix(2, 7), QStringLiteral("1"));
    EXPECT_EQ(g->TextMatrix(1, 3), QString());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRectPx(1, 0).center());
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("1"));
}

// The component opens the window for the account set and user it is given.
TEST_F(UsersTest, ComponentOpensTheManager)
{
    registerUserComponents();
    auto obj = zq::com::createObject(QStringLiteral("Zq_User_Ikpnu.UserMan"));
    SetConnString(QString());
    SetCurUserID(0);
    int listed = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<frmUser *>(top); w && w->isVisible()) {
                listed = userList(*w)->Rows() - 1;
                tool(*w, "exit");
            }
    });
    zq::com::call(obj.get(), QStringLiteral("userman"), {cn, 1});
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(GetCurUserID(), 1);
    EXPECT_EQ(GetConnString(), cn);
}
