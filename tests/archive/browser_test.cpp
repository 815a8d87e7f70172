/*
 * Drives the archive browsing window, and the pickers and lookup box built on it, against a
 * database made new for each test. Records are created through ItemData, a window is opened with
 * ViewItem::ShowItem, and the test then acts on it by tree node, tool, menu or key. The outcome is
 * read from the grid, from the tables over a separate connection, and from the message boxes
 * recorded by MsgBoxHook. A modal window holds up the call that opens it, so its handler is handed
 * to whenModal beforehand. The library object, settings, browser state and component registry are
 * shared by the whole process, so the fixture puts them back to a known state around each test.
 */
#include "dbcheck.h"
#include "modal.h"
#include "archive/FrmView.h"
#include "archive/atvitem.h"
#include "archive/browserstate.h"
#include "archive/components.h"
#include "archive/frmQty.h"
#include "archive/frmItem.h"
#include "archive/frmSearch.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/shortcode.h"
#include "archive/viewitem.h"
#include "com/registry.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"

#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::archive;

namespace {

// These class ids also appear as plain digits in the tests: at the end of tree keys such as
// "b_%1_1" and "a_0_4", and in the SQL as FItemClassID = 4. Changing one here means changing those
// too.
constexpr int browserCustomers = 1, browserProducts = 4;
// Compared for equality with the whole prompt, so punctuation and spacing have to match the
// window's text exactly.
const QString NoRecord = QStringLiteral("请先选定一条记录！");
const QString NoUser = QStringLiteral("此处禁止执行该操作,请从“基础资料 → 辅助资料”进入！");

using zqtest::whenModal;

// Stands in for the record card: remembers how the browser set it up.
class FakeCard : public QObject {
    Q_OBJECT
    Q_PROPERTY(int EditMode MEMBER EditMode)
    Q_PROPERTY(int itemClassID MEMBER itemClassID)
    Q_PROPERTY(QString CaptionName MEMBER CaptionName)
    Q_PROPERTY(QString InitNumber MEMBER InitNumber)
    Q_PROPERTY(QVariantList ModifyItemRange MEMBER ModifyItemRange)
    Q_PROPERTY(int CurModifyID MEMBER CurModifyID)
    Q_PROPERTY(bool Isok MEMBER Isok)
public:
    // Static because the registry's factory creates the card and the test never holds a pointer to
    // it. The results must outlive the instance, and a test resets opened before each command it
    // watches.
    static inline int opened = 0;
    static inline QVariantList lastRange;
    static inline int lastCurrent = -1;
    static inline int lastMode = 0;
    // Copies the properties set by the browser into the statics and returns at once without
    // showing anything, so the command that opened the card runs to its end with no modal handler.
    Q_INVOKABLE int exec()
    {
        ++opened;
        lastRange = ModifyItemRange;
        lastCurrent = CurModifyID;
        lastMode = EditMode;
        return 0;
    }
    // The property declarations bind to these members by name, so renaming one also changes the
    // property that callers set through the meta-object system.
    int EditMode = 0, itemClassID = 0, CurModifyID = 0;
    QString CaptionName, InitNumber;
    QVariantList ModifyItemRange;
    bool Isok = false;
};

// Base for the tests below: a new account set, a manager with user id 1, and helpers to add
// records and read the list. Tests that need a limited user insert user 2 themselves.
class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One test replaces the record card in the process-wide registry with FakeCard, so the
        // regular components are registered again before and after each test.
        registerArchiveComponents();
        // Has to come first: the connection below and the windows opened by the tests all take
        // their database from this string.
        lib.connString = zqtest::freshAccountSet();
        cn = std::make_unique<db::Connection>(lib.connString);
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, 'admin', 1)"));
        lib.userId = 1;
        lib.garment = false;
        data = std::make_unique<ItemData>(lib);
        // The answer goes back through the reference argument, so a duplicate question raised
        // while a test creates records is settled as Yes without a message box.
        QObject::connect(data.get(), &ItemData::AskDuplicate, [](const QString &, short &a) { a = ui::mb::Yes; });
        ui::MsgBoxHook::clear();
        // Assigning through the returned reference resets the shared state itself, so a window
        // does not start from what an earlier test left behind.
        browserState() = BrowserState{};
        // Settings outlast a test. The quantity test switches inputqty on and leaves it so, which
        // is why the switches are set to 0 here.
        for (const char *k : {"ItemView.inputqty", "ItemView.SingleSelect", "ShowStockQtyOnViewItem"})
            settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"), QLatin1String(k),
                                  QStringLiteral("0"));
    }
    void TearDown() override
    {
        registerArchiveComponents();
        ui::MsgBoxHook::clear();
    }

    // Creates a record or group and returns its id. The parent is passed as 0 for every record,
    // yet "01.0001" is later listed under group "01": the dotted code decides the place, and the
    // tests add a group before its members. A failed insert is reported but does not stop the
    // test, and the id may then still be 0.
    int add(int cls, const QString &code, const QString &name, bool group = false, std::vector<FieldRow> more = {})
    {
        FieldGrid g;
        g.rows = {{code, QStringLiteral("FNumber"), QStringLiteral("varchar"), code},
                  {name, QStringLiteral("FName"), QStringLiteral("varchar"), name}};
        // Extra fields follow the code and name, for example a product's FModel or its brand in
        // Fpp.
        g.rows.insert(g.rows.end(), more.begin(), more.end());
        int parent = 0, id = 0;
        EXPECT_TRUE(data->AddItem(g, group, cls, parent, id)) << code.toStdString();
        return id;
    }
    // Reads over the fixture's own connection, so a check sees what was stored and not what the
    // grid shows.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }

    // A browsing window of the class, as the archive menu opens it.
    FrmView *browse(ViewItem &view, int cls, int user = 1)
    {
        // With these flags the call returns while the window is still open. The picker tests pass
        // false instead, and there it returns after the window has closed.
        view.ShowItem(cls, lib.connString, {}, true, true, {}, user);
        FrmView *w = view.window();
        // Lets events already queued by the opening run before the test looks at the list.
        QApplication::processEvents();
        return w;
    }
    // Collects one column in row order. Records start at row 2, so a list without records has
    // Rows() == 2 and gives an empty result.
    static QStringList listed(FrmView *w, const QString &key = QStringLiteral("FNumber"))
    {
        QStringList out;
        const int col = w->Flex()->ColIndex(key);
        for (int r = 2; r < w->Flex()->Rows(); ++r) out << w->Flex()->TextMatrix(r, col);
        return out;
    }
    // Returns the grid row of a code, 2 or higher, or -1 when it is not listed. The list is
    // refilled when another node is chosen, so call this after selecting the node.
    static int rowOf(FrmView *w, const QString &code)
    {
        const int col = w->Flex()->ColIndex(QStringLiteral("FNumber"));
        for (int r = 2; r < w->Flex()->Rows(); ++r)
            if (w->Flex()->TextMatrix(r, col) == code) return r;
        return -1;
    }
    // Makes the list the active half of the window, by focus and by flag, so that the next command
    // is aimed at records and not at a group.
    static void onList(FrmView *w)
    {
        w->Flex()->setFocus();
        w->setTreeActive(false);
    }

    // A reference to the shared library object, not a copy: what a test changes here, such as
    // userId, is seen by other code using the object and lasts until the next SetUp.
    Library &lib = commonLibrary();
    std::unique_ptr<db::Connection> cn;
    std::unique_ptr<ItemData> data;
};

// The group tree shows the groups the user may see: product groups under
// his goods limit and the groups leading to them, nothing of a hidden group.
TEST_F(Browser, TheGroupTreeShowsTheGroupsTheUserMaySee)
{
    // The ids of the two top groups "01" are kept because the hidden-group setting names groups by
    // id, across classes.
    const int men = add(browserProducts, QStringLiteral("01"), QStringLiteral("男装"), true);
    add(browserProducts, QStringLiteral("01.01"), QStringLiteral("衬衫"), true);
    add(browserProducts, QStringLiteral("02"), QStringLiteral("女装"), true);
    add(browserProducts, QStringLiteral("02.01"), QStringLiteral("裙子"), true);
    const int east = add(browserCustomers, QStringLiteral("01"), QStringLiteral("华东"), true);
    add(browserCustomers, QStringLiteral("01.01"), QStringLiteral("上海"), true);
    add(browserCustomers, QStringLiteral("02"), QStringLiteral("华南"), true);
    // Not a manager, and limited to the nested product group 02.01, so its parent 02 has to appear
    // merely as the way to it.
    cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FLimitGoods) values (2, '店员', 0, '02.01')"));
    // Walks the tree level by level: children join the end of the list and the next node is taken
    // from its front. Both top groups therefore come before their subgroups: 01, 02, 01.01, 02.01.
    auto groupsOf = [](atvItem &tree, int cls) {
        QStringList out;
        QList<QTreeWidgetItem *> stack;
        // Starts from the class node, whose key is "a_0_" and the class id. The class node itself
        // is not put in the result, and a class missing from the tree gives an empty list.
        for (int i = 0; i < tree.tree()->topLevelItemCount(); ++i)
            if (tree.tree()->topLevelItem(i)->data(0, Qt::UserRole).toString() == QStringLiteral("a_0_%1").arg(cls))
                stack << tree.tree()->topLevelItem(i);
        while (!stack.isEmpty()) {
            QTreeWidgetItem *item = stack.takeFirst();
            for (int c = 0; c < item->childCount(); ++c) {
                out << item->child(c)->text(0);
                stack << item->child(c);
            }
        }
        return out;
    };
    // The goods limit narrows the products and leaves the customers whole. Hiding a group takes
    // its subgroups along, so 01.01 goes with 01 in both classes. The hidden field is just a flag;
    // the ids are filled in below.
    const struct {
        const char *what;
        int user;
        const char *kmr, *hidden;
        QStringList products, customers;
    } cases[] = {
        {"no limit", 1, "", "", {"01 男装", "02 女装", "01.01 衬衫", "02.01 裙子"}, {"01 华东", "02 华南", "01.01 上海"}},
        {"goods limit", 2, "KMR", "", {"02 女装", "02.01 裙子"}, {"01 华东", "02 华南", "01.01 上海"}},
        {"hidden groups", 1, "", "x", {"02 女装", "02.01 裙子"}, {"02 华南"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are written in every case, empty ones included, so that a value from one
        // case does not reach the next.
        settings::SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"), QStringLiteral("KMR"),
                              QString::fromLatin1(c.kmr));
        // With ids 7 and 11 the value is "7, 11". Both groups must disappear, so the reader has to
        // cope with the space after the comma.
        settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("TempValue"),
                              QStringLiteral("DisabledViewOrgaGroupID"),
                              *c.hidden ? QStringLiteral("%1, %2").arg(men).arg(east) : QString());
        atvItem tree;
        // Class 0 asks for no single class: the product and customer nodes are both read from this
        // one tree.
        int cls = 0, user = c.user;
        QString conn = lib.connString;
        tree.InitTree(cls, conn, {}, {}, false, user);
        EXPECT_EQ(groupsOf(tree, browserProducts), c.products);
        EXPECT_EQ(groupsOf(tree, browserCustomers), c.customers);
    }
    // SetUp does not reset these two settings, so they are emptied here to keep them from
    // narrowing the trees of later tests.
    settings::SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"), QStringLiteral("KMR"), QString());
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("TempValue"), QStringLiteral("DisabledViewOrgaGroupID"),
                          QString());
}

TEST_F(Browser, BrowsesAClassByGroup)
{
    // Customers at three depths: 03 lies outside any group, and 01.0003 is a group inside 01 with
    // one record of its own.
    const int g01 = add(browserCustomers, "01", "华东", true);
    add(browserCustomers, "01.0001", "甲");
    add(browserCustomers, "01.0002", "乙");
    add(browserCustomers, "01.0003", "上海", true);
    add(browserCustomers, "01.0003.0001", "丙");
    const int g02 = add(browserCustomers, "02", "华南", true);
    add(browserCustomers, "02.0001", "丁");
    add(browserCustomers, "03", "散客");

    ViewItem view;
    FrmView *w = browse(view, browserCustomers);
    ASSERT_TRUE(w->isVisible());
    // The first list is the class node's: the top-level records only.
    EXPECT_EQ(listed(w), QStringList{"03"});

    // A group's key is "b_", its id and the class; the class node's is "a_0_1". Showing all adds
    // the records of subgroups: group 01 goes from two codes to three with 01.0003.0001. The group
    // 01.0003 itself is not listed either way.
    const struct {
        QString key;
        bool showAll;
        QStringList codes;
    } cases[] = {
        {QStringLiteral("b_%1_1").arg(g01), false, {"01.0001", "01.0002"}},
        {QStringLiteral("b_%1_1").arg(g01), true, {"01.0001", "01.0002", "01.0003.0001"}},
        {QStringLiteral("b_%1_1").arg(g02), false, {"02.0001"}},
        {QStringLiteral("a_0_1"), false, {"03"}},
        {QStringLiteral("a_0_1"), true, {"01.0001", "01.0002", "01.0003.0001", "02.0001", "03"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString() + (c.showAll ? " all" : ""));
        // The tool is a toggle, so it is clicked only when its state differs from the one wanted.
        // The last case leaves it on, and the click after the loop turns it off again.
        if (w->actBar()->tool(QStringLiteral("showall")).Checked() != c.showAll)
            w->actBar()->clickTool(QStringLiteral("showall"));
        ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(c.key));
        EXPECT_EQ(listed(w), c.codes);
        // The title counts the listed records, so group 01 with showall on ends in " 项目,共3条记录".
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" 项目,共%1条记录").arg(c.codes.size())))
            << w->windowTitle().toStdString();
    }
    // Backspace goes up one level; on the class node it says so.
    w->actBar()->clickTool(QStringLiteral("showall"));
    w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_1").arg(g01));
    w->handleKey(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(w->ItemGroup()->SelectedNode().Key, QStringLiteral("a_0_1"));
    w->handleKey(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("已经是最上一级！"));
    w->close();
}

TEST_F(Browser, SearchFillsTheListWithTheMatches)
{
    const int g01 = add(browserCustomers, "01", "华东", true);
    add(browserCustomers, "01.0001", "红星商行");
    add(browserCustomers, "01.0002", "50%棉业");
    add(browserCustomers, "02", "红旗商店");
    add(browserCustomers, "03", "5000棉业");

    ViewItem view;
    FrmView *w = browse(view, browserCustomers);
    // Group 0 means a search from the class node over the whole class. The same text 红 finds two
    // records there and one inside group 01. Group 01 itself stays out of the results, even for
    // the wildcard.
    const struct {
        int group;
        frmSearch::Field field;
        QString text;
        QStringList codes;
    } cases[] = {
        {0, frmSearch::ByName, QStringLiteral("红"), {"01.0001", "02"}},
        {g01, frmSearch::ByName, QStringLiteral("红"), {"01.0001"}},
        // A typed % is the search's wildcard; it stays a bound value.
        {0, frmSearch::ByName, QStringLiteral("%"), {"01.0001", "01.0002", "02", "03"}},
        {0, frmSearch::ByNumber, QStringLiteral("0001"), {"01.0001"}},
        {0, frmSearch::ByShortCode, QStringLiteral("hx"), {"01.0001"}},
        {0, frmSearch::ByName, QStringLiteral("没有"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        w->ItemGroup()->SelectNodeByKey(c.group ? QStringLiteral("b_%1_1").arg(c.group) : QStringLiteral("a_0_1"));
        // Registered before ShowSearch, which does not return until the dialog has closed.
        whenModal<frmSearch>([&](frmSearch *dlg) {
            dlg->setCriteria(c.field, c.text);
            // Ticked when the case names a group, which confines the search to the node selected
            // in the tree.
            dlg->chkSelGroupDetail()->setChecked(c.group != 0);
            dlg->cmdOK_Click();
        });
        w->ShowSearch();
        EXPECT_EQ(listed(w), c.codes);
    }
    // Cancel leaves the list alone.
    const QStringList before = listed(w);
    whenModal<frmSearch>([](frmSearch *dlg) { dlg->reject(); });
    w->runMenu(QStringLiteral("MnuSearch"));
    EXPECT_EQ(listed(w), before);
    w->close();
}

TEST_F(Browser, PicksOneRecordForTheCaller)
{
    const int g01 = add(browserCustomers, "01", "华东", true);
    add(browserCustomers, "01.0001", "甲");
    const int yi = add(browserCustomers, "01.0002", "乙");

    ViewItem view;
    // The handler runs inside ShowItem: it moves to the group, puts the cursor on a record and
    // double-clicks. That accepts the record and ends the modal call, so the results below can be
    // read.
    whenModal<FrmView>([&](FrmView *w) {
        w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_1").arg(g01));
        w->Flex()->Select(rowOf(w, "01.0002"), 0);
        w->Flex_DblClick();
    });
    view.ShowItem(browserCustomers, lib.connString, {}, false, false, {}, 1);
    EXPECT_TRUE(view.Isok());
    EXPECT_EQ(view.ItemID(), yi);
    EXPECT_EQ(view.ItemNumber(), QStringLiteral("01.0002"));
    EXPECT_EQ(view.ItemName(), QStringLiteral("乙"));
    // The window is hidden after a pick and not destroyed, so the pointer stays valid for the
    // comparison with the second call.
    FrmView *first = view.window();
    EXPECT_FALSE(first->isVisible());

    // The same class again shows the same window, still on the group; the
    // user closes it without a pick: no pick, the last one still readable.
    whenModal<FrmView>([&](FrmView *w) {
        EXPECT_EQ(listed(w), (QStringList{"01.0001", "01.0002"}));
        w->close();
    });
    // Isok is cleared by each call while ItemNumber keeps the last pick. A caller must therefore
    // test Isok before using the number.
    view.ShowItem(browserCustomers, lib.connString, {}, false, false, {}, 1);
    EXPECT_EQ(view.window(), first);
    EXPECT_FALSE(view.Isok());
    EXPECT_EQ(view.ItemNumber(), QStringLiteral("01.0002"));
}

TEST_F(Browser, PicksSeveralRecordsWithQuantities)
{
    // Record 01.0002 lies between the two rows picked later and must not come back with them.
    const int grp = add(browserProducts, "01", "衬衫", true);
    add(browserProducts, "01.0001", "红衬衫", false, {{"M1", "FModel", "varchar", "M1"}, {"12", "FExchange", "decimal", "12"}});
    add(browserProducts, "01.0002", "蓝衬衫", false, {{"M2", "FModel", "varchar", "M2"}, {"6", "FExchange", "decimal", "6"}});
    add(browserProducts, "01.0003", "白衬衫");

    // Without quantity entry the event still carries one quantity per code, all 0. With entry
    // switched on but no stock column in the class, a message appears and no event is sent.
    const struct {
        const char *name;
        bool inputQty;
        bool stockColumn;
        QStringList codes;       // empty: no event
        QList<Currency> qtys;
        QString message;
    } cases[] = {
        {"codes only", false, false, {"01.0001", "01.0003"}, {0, 0}, {}},
        {"quantities", true, true, {"01.0001", "01.0003"}, {5, Currency::fromString(QStringLiteral("2.5"))}, {}},
        {"quantities need the columns", true, false, {}, {}, QStringLiteral("请在点击工具-->自定义档案属性中设置！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so that each case starts without the column, and changed before the window
        // is opened, since the grid's columns come from this table.
        cn->Execute(QStringLiteral("delete from t_ItemDetail where FItemClassID = 4 and FFieldName = 'FStockQty'"));
        if (c.stockColumn)
            cn->Execute(QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, "
                                       "FFieldDesc, FVisibleForUse, FVisibleForView, FVisibleForEdit) "
                                       "values (4, 90, 'FStockQty', 'decimal', '库存数量', 1, 1, 0)"));
        settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"),
                              QStringLiteral("ItemView.inputqty"), c.inputQty ? QStringLiteral("1") : QStringLiteral("0"));
        ui::MsgBoxHook::clear();
        browserState() = BrowserState{};

        ViewItem caller;
        caller.setMuliSelect(true);
        QList<QStringList> gotCodes;
        QList<QList<Currency>> gotQtys;
        // Each event is appended, so the size check further down also shows that one double-click
        // sends one event.
        QObject::connect(&caller, &ViewItem::MuliSelectItem,
                         [&](const QStringList &codes, const QList<Currency> &qtys, bool unload) {
                             gotCodes << codes;
                             gotQtys << qtys;
                             EXPECT_FALSE(unload);
                         });
        bool stayedOpen = false;
        whenModal<FrmView>([&](FrmView *w) {
            w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_4").arg(grp));
            const int r1 = rowOf(w, "01.0001"), r3 = rowOf(w, "01.0003");
            // Select places the cursor; the two setIsSelected calls mark the rows that are to be
            // returned.
            w->Flex()->Select(r1, 0);
            w->Flex()->setIsSelected(r1, true);
            w->Flex()->setIsSelected(r3, true);
            // The quantity dialog opens in this case alone. Its handler is set up inside the
            // picker's handler because the dialog comes up on top of the picker, during the
            // double-click below.
            if (c.inputQty && c.stockColumn) {
                whenModal<frmQty>([&](frmQty *q) {
                    // One heading row and two picks make three rows, while setQuantity counts the
                    // picks from 0.
                    EXPECT_EQ(q->grid()->Rows(), 3);
                    for (int i = 0; i < c.qtys.size(); ++i) q->setQuantity(i, c.qtys[i].toString());
                    q->cmdOK_Click();
                });
            }
            // Picking several records leaves the window open for more. It has to be closed here,
            // or ShowItem would not return.
            w->Flex_DblClick();
            stayedOpen = w->isVisible();
            w->close();
        });
        caller.ShowItem(browserProducts, lib.connString, {}, true, false, QVariant::fromValue<QObject *>(&caller), 1, true);
        EXPECT_TRUE(stayedOpen);
        if (c.codes.isEmpty()) {
            EXPECT_TRUE(gotCodes.isEmpty());
            // Compares the end of the prompt, so whatever text comes before the instruction is
            // left out of the check.
            EXPECT_TRUE(ui::MsgBoxHook::last().prompt.endsWith(c.message)) << ui::MsgBoxHook::last().prompt.toStdString();
        } else {
            ASSERT_EQ(gotCodes.size(), 1);
            // Codes come back in list order, and a quantity belongs to the code at the same index:
            // 5 to 01.0001 and 2.5 to 01.0003.
            EXPECT_EQ(gotCodes[0], c.codes);
            EXPECT_EQ(gotQtys[0], c.qtys);
            EXPECT_EQ(caller.MuliSelect().toStringList(), c.codes);
        }
    }
}

TEST_F(Browser, InPlaceNameEditGoesThroughTheRecordUpdate)
{
    const int grp = add(browserProducts, "01", "衬衫", true);
    const int red = add(browserProducts, "01.0001", "红衬衫", false, {{"M1", "FModel", "varchar", "M1"}});
    add(browserProducts, "01.0002", "蓝衬衫");
    const int jia = add(browserCustomers, "01", "甲");
    add(browserCustomers, "02", "乙");

    // The cases build on each other in one database: the first stores 绿衬衫, which the declined
    // second case must leave in place. A repeated name raises a question for a product but is
    // refused outright for a customer. An answer of 0 means that no reply is queued.
    const struct {
        const char *name;
        int cls;
        QString node;
        int id;
        QString typed;
        int answer;          // to the repeated-name question
        QString stored;      // the name afterwards
        QString message;     // last message, empty for none
    } cases[] = {
        {"new name", browserProducts, QStringLiteral("b_%1_4").arg(grp), red, "绿衬衫", 0, "绿衬衫", {}},
        {"repeated product name declined", browserProducts, QStringLiteral("b_%1_4").arg(grp), red, "蓝衬衫", ui::mb::No,
         "绿衬衫", "名称“蓝衬衫”重复，是否继续？"},
        {"repeated customer name", browserCustomers, "a_0_1", jia, "乙", 0, "甲", "名称“乙”已经存在,修改失败！"},
        {"empty name", browserCustomers, "a_0_1", jia, "  ", 0, "甲", "对不起,名称不允许为空,保存数据失败!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui::MsgBoxHook::clear();
        // Queued before the edit, because the question is answered from the queue while storeEdit
        // is running.
        if (c.answer) ui::MsgBoxHook::enqueue(c.answer);
        ViewItem view;
        FrmView *w = browse(view, c.cls);
        w->ItemGroup()->SelectNodeByKey(c.node);
        w->actBar()->clickTool(QStringLiteral("edit"));
        ASSERT_TRUE(w->actBar()->tool(QStringLiteral("edit")).Checked());
        const int nameCol = w->Flex()->ColIndex(QStringLiteral("FName"));
        int row = -1;
        // Looks for the record by id, since codes such as "01" occur in both classes and the name
        // is the very thing being changed.
        for (int r = 2; r < w->Flex()->Rows(); ++r)
            if (w->Flex()->TextMatrix(r, w->Flex()->ColIndex(QStringLiteral("FItemID"))).toInt() == c.id) row = r;
        ASSERT_GE(row, 2);
        w->Flex()->Select(row, nameCol);
        // Taken before the typed text overwrites the cell, to show later whether a refused edit
        // was undone.
        const QString before = w->Flex()->TextMatrix(row, nameCol);
        w->Flex()->setTextMatrix(row, nameCol, c.typed);
        // Setting the cell text stands in for typing; this call does the checking and the storing.
        w->storeEdit(row, nameCol);

        // The name is held both in t_Item and in the table of the class, and an edit must change
        // both or neither.
        const QString table = c.cls == browserProducts ? QStringLiteral("t_ICItem") : QStringLiteral("t_Organization");
        EXPECT_EQ(scalar(QStringLiteral("select FName from t_Item where FItemID = ?"), {c.id}).toString(), c.stored);
        EXPECT_EQ(scalar(QStringLiteral("select FName from %1 where FItemID = ?").arg(table), {c.id}).toString(),
                  c.stored);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty());
            // Short codes follow the name, and a product's keep its model.
            QString wubi;
            // The stored short code is that of the name followed by that of the model M1. Only the
            // successful product edit gets here, as it is the one case without a message.
            const QString quick = GetQuickNum(c.stored, wubi) + GetQuickNum(QStringLiteral("M1"), wubi);
            EXPECT_EQ(scalar(QStringLiteral("select FQuickNum from t_ICItem where FItemID = ?"), {c.id}).toString(),
                      quick);
        } else {
            ASSERT_FALSE(ui::MsgBoxHook::messages().isEmpty());
            EXPECT_TRUE(ui::MsgBoxHook::messages().constLast().prompt.contains(c.message))
                << ui::MsgBoxHook::messages().constLast().prompt.toStdString();
        }
        // After an empty name or a declined question the cell must show its old text again, not
        // the rejected one.
        if (c.message.startsWith(QStringLiteral("对不起")) || c.answer == ui::mb::No) {
            EXPECT_EQ(w->Flex()->TextMatrix(row, nameCol), before);
        }
        w->close();
    }
}

TEST_F(Browser, InPlaceNumberEditsStoreWhatWasTypedOrAreRefused)
{
    const int grp = add(browserProducts, "01", "衬衫", true);
    const int red = add(browserProducts, "01.0001", "红衬衫");
    // Gives the price a known start other than 0, so that the last case, where blank input stores
    // 0, shows a real change.
    cn->Execute(QStringLiteral("update t_ICItem set FRetailPrice_1 = 8 where FItemID = ?"), {red});
    ViewItem view;
    FrmView *w = browse(view, browserProducts);
    w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_4").arg(grp));
    w->actBar()->clickTool(QStringLiteral("edit"));
    const int col = w->Flex()->ColIndex(QStringLiteral("FRetailPrice_1"));
    const int row = rowOf(w, QStringLiteral("01.0001"));
    ASSERT_GE(col, 0);
    ASSERT_GE(row, 2);

    // The cases run in order on one record, so the refused ones expect 12.00004 from the case
    // before. A thousands comma is accepted, and "12a" is refused whole instead of being read as
    // 12.
    const struct {
        const char *typed;
        const char *stored;
        bool refused;
    } cases[] = {
        {"1,234.5", "1234.5", false},
        {"12.00004", "12.00004", false},
        {"abc", "12.00004", true},
        {"12a", "12.00004", true},
        {" ", "0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ui::MsgBoxHook::clear();
        w->Flex()->Select(row, col);
        const QString before = w->Flex()->TextMatrix(row, col);
        w->Flex()->setTextMatrix(row, col, QString::fromLatin1(c.typed));
        w->storeEdit(row, col);
        const QVariant stored = scalar(QStringLiteral("select FRetailPrice_1 from t_ICItem where FItemID = ?"), {red});
        // Compared as decimal text, so 12.00004 must come back with all five places and is not
        // hidden by a floating-point tolerance.
        EXPECT_EQ(Decimal6::fromVariant(stored).toString(), QString::fromLatin1(c.stored));
        if (c.refused) {
            ASSERT_EQ(ui::MsgBoxHook::messages().size(), 1);
            // The message names the column by its caption, 零售价, and not by its field name.
            EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("“零售价”非法的数字格式！"));
            EXPECT_EQ(w->Flex()->TextMatrix(row, col), before);
        } else {
            EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty()) << ui::MsgBoxHook::last().prompt.toStdString();
        }
    }
    w->close();
}

TEST_F(Browser, ColumnWidthIsStoredForItsField)
{
    add(browserCustomers, "01", "甲");
    // Another field with the same caption keeps its own width.
    cn->Execute(QStringLiteral("update t_ItemDetail set FFieldDesc = '名称', FColWidth = 1000 where FItemClassID = 1 "
                               "and FFieldName in ('FName', 'FInputer')"));
    // A width of 1800 is kept as it is, while one as narrow as 40 is stored as 0.
    const struct {
        int width;
        int stored;
    } cases[] = {{1800, 1800}, {40, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        ViewItem view;
        FrmView *w = browse(view, browserCustomers);
        const int col = w->Flex()->ColIndex(QStringLiteral("FName"));
        ASSERT_GE(col, 0);
        w->Flex()->setColWidth(col, c.width);
        w->storeColumnWidth(col);
        EXPECT_EQ(scalar(QStringLiteral("select FColWidth from t_ItemDetail where FItemClassID = 1 and FFieldName = 'FName'"))
                      .toInt(),
                  c.stored);
        // FInputer was given the same caption as FName above. Its width would change as well if
        // the update looked up the column by caption.
        EXPECT_EQ(scalar(QStringLiteral("select FColWidth from t_ItemDetail where FItemClassID = 1 and "
                                        "FFieldName = 'FInputer'"))
                      .toInt(),
                  1000);
        w->close();
    }
}

TEST_F(Browser, CommandsNeedingARecordRefuseWithoutOne)
{
    // Replaces the real card under the name used by the browser. It must follow SetUp, which
    // registers the regular components, and TearDown registers them again.
    com::Registry::instance().add(QStringLiteral("XqdItemGy.frmItem"), [] { return new FakeCard; });
    const int empty = add(browserCustomers, "01", "空组", true);
    const int full = add(browserCustomers, "02", "华南", true);
    add(browserCustomers, "02.0001", "甲");
    add(browserCustomers, "02.0002", "乙");

    // The same command is tried from toolbar, menu and keyboard, since each way in has to refuse
    // by itself. User 0 stands for a browser opened without a user. Selecting with no record gives
    // no expected message, but must not open the card.
    const struct {
        const char *name;
        int user;
        std::function<void(FrmView *)> run;
        QString message;
    } cases[] = {
        {"tool modify", 1, [](FrmView *w) { w->actBar()->clickTool(QStringLiteral("modify")); }, NoRecord},
        {"menu modify", 1, [](FrmView *w) { w->runMenu(QStringLiteral("MnuModify")); }, NoRecord},
        {"key Ctrl+M", 1, [](FrmView *w) { w->handleKey(Qt::Key_M, Qt::ControlModifier); }, NoRecord},
        {"menu copy", 1, [](FrmView *w) { w->runMenu(QStringLiteral("MnuCopy")); }, NoRecord},
        {"key Delete", 1, [](FrmView *w) { w->handleKey(Qt::Key_Delete, Qt::NoModifier); }, NoRecord},
        {"menu change group", 1, [](FrmView *w) { w->runMenu(QStringLiteral("MnuChangeGroup")); }, NoRecord},
        {"menu select", 1, [](FrmView *w) { w->runMenu(QStringLiteral("MnuSelect")); }, {}},
        {"tool requery", 1, [](FrmView *w) { w->actBar()->clickTool(QStringLiteral("requery")); }, NoRecord},
        {"tool new without user", 0, [](FrmView *w) { w->actBar()->clickTool(QStringLiteral("new")); }, NoUser},
        {"menu add without user", 0, [](FrmView *w) { w->runMenu(QStringLiteral("MnuAdd")); }, NoUser},
        {"key Ctrl+N without user", 0, [](FrmView *w) { w->handleKey(Qt::Key_N, Qt::ControlModifier); }, NoUser},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ViewItem view;
        FrmView *w = browse(view, browserCustomers, c.user);
        w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_1").arg(empty));
        // Two rows are the headings alone, which confirms that the commands below have no record
        // to work on.
        ASSERT_EQ(w->Flex()->Rows(), 2);
        onList(w);
        // Cleared after the window is open, so that a message from the opening cannot pass for the
        // command's.
        ui::MsgBoxHook::clear();
        FakeCard::opened = 0;
        c.run(w);
        EXPECT_EQ(FakeCard::opened, 0);
        if (!c.message.isEmpty()) {
            ASSERT_FALSE(ui::MsgBoxHook::messages().isEmpty());
            EXPECT_EQ(ui::MsgBoxHook::last().prompt, c.message);
        }
        w->close();
    }

    // With a record under the cursor the card opens on it, over the list.
    ViewItem view;
    FrmView *w = browse(view, browserCustomers);
    w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_1").arg(full));
    onList(w);
    // Records start at row 2, so row 3 is 02.0002, the second of the two in the group.
    w->Flex()->Select(3, 0);
    FakeCard::opened = 0;
    w->handleKey(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(FakeCard::opened, 1);
    EXPECT_EQ(FakeCard::lastMode, int(EditForModify));
    EXPECT_EQ(FakeCard::lastRange.size(), 2);
    // The card gets an index into the range and not an item id: row 3 less the two heading rows
    // gives 1.
    EXPECT_EQ(FakeCard::lastCurrent, 1);
    w->close();
}

// A clerk limited to one brand opens a product's card from his browser and
// picks a supplier for a reference field with F7: the browser still lists
// his brand only, and the card goes on as his.
TEST_F(Browser, BrandLimitHoldsAfterAReferencePickOnTheCard)
{
    // FSupplierID is declared; this class gains it as a reference field.
    cn->Execute(QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc, "
                               "FRefItemClassID, FVisibleForView, FVisibleForEdit, FVisibleForUse, FAials) "
                               "values (4, 30, 'FSupplierID', 'int', '供应商', 2, 1, 1, 1, 't_SupplierRef')"));
    const int grp = add(browserProducts, "01", "衬衫", true);
    // The brand is stored in Fpp, and user 2 below is limited to 耐克, so of the two products this
    // one alone may be listed.
    const int nike = add(browserProducts, "01.0001", "耐克衫", false, {{"耐克", "Fpp", "varchar", "耐克"}});
    add(browserProducts, "01.0002", "阿迪衫", false, {{"阿迪", "Fpp", "varchar", "阿迪"}});
    const int supplier = add(2, "01", "甲厂");
    cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager, FLimitPp) values (2, '小王', 0, '耐克')"));
    // Switched after the records have been created as user 1. The card below is built from lib, so
    // it works as the clerk.
    lib.userId = 2;

    ViewItem view;
    FrmView *w = browse(view, browserProducts, 2);
    const QString node = QStringLiteral("b_%1_4").arg(grp);
    w->ItemGroup()->SelectNodeByKey(node);
    ASSERT_EQ(listed(w), QStringList{"01.0001"});

    // The real card is used here and not FakeCard, because the F7 pick inside it is what could
    // disturb the shared library object.
    frmItem card(lib);
    card.itemClassID = browserProducts;
    card.CaptionName = QStringLiteral("商品");
    card.EditMode = EditForModify;
    card.ModifyItemRange = {nike};
    // An index into ModifyItemRange, so 0 means the product nike; the range itself holds ids.
    card.CurModifyID = 0;
    card.prepare();
    card.show();
    const int row = card.rowOf(QStringLiteral("FSupplierID"));
    ASSERT_GT(row, 0);
    card.fieldGrid()->Select(row, 1);
    // The reference field points to class 2, so the picker starts from that class's node. It opens
    // inside the key click below, which returns once the pick is made.
    whenModal<FrmView>([&](FrmView *picker) {
        picker->ItemGroup()->SelectNodeByKey(QStringLiteral("a_0_2"));
        picker->Flex()->Select(rowOf(picker, "01"), 0);
        picker->Flex_DblClick();
    });
    QTest::keyClick(card.fieldGrid(), Qt::Key_F7);
    // The field holds the supplier's id as text, not its code or name.
    EXPECT_EQ(card.valueOf(QStringLiteral("FSupplierID")), QString::number(supplier));
    card.hide();

    // The picker worked in class 2 on the same shared library object, so the product class and the
    // clerk must both be in force again afterwards.
    EXPECT_EQ(lib.itemClassId, browserProducts);
    EXPECT_EQ(lib.userId, 2);
    // Going to the class node and back makes the list load again, so the check shows the brand
    // limit as it stands after the pick.
    w->ItemGroup()->SelectNodeByKey(QStringLiteral("a_0_4"));
    w->ItemGroup()->SelectNodeByKey(node);
    EXPECT_EQ(listed(w), QStringList{"01.0001"});
    w->close();
}

// A picker opens where it was closed, each time: it does not climb by its
// title bar.
TEST_F(Browser, PickerOpensWhereItWasClosed)
{
    add(browserCustomers, "01", "华东", true);
    QList<QPoint> opened;
    for (int time = 0; time < 3; ++time) {
        // A new ViewItem each round, so the position has to be remembered outside the object that
        // opened the window.
        ViewItem view;
        whenModal<FrmView>([&](FrmView *w) {
            // Moved in the first round only; later rounds must find the position by themselves.
            if (opened.isEmpty()) w->move(300, 200);
            opened << w->pos();
            w->close();
        });
        view.ShowItem(browserCustomers, lib.connString, {}, false, false, {}, 1);
    }
    ASSERT_EQ(opened.size(), 3);
    // In Qt, pos() includes the window frame and geometry() does not, so saving one and restoring
    // the other shifts the window by its title bar each time. Both later rounds are compared with
    // the position read in the first, not with 300, 200, which the window system may adjust.
    EXPECT_EQ(opened.at(1), opened.at(0));
    EXPECT_EQ(opened.at(2), opened.at(0));
}

TEST_F(Browser, LookUpBoxPicksThroughTheBrowser)
{
    const int g01 = add(browserCustomers, "01", "华东", true);
    const int jia = add(browserCustomers, "01.0001", "甲");
    const int yi = add(browserCustomers, "01.0002", "乙");

    ui::SuperTextbox box(QStringLiteral("客户"));
    // The box opens the browser itself, so it needs the class, the database and the user before
    // Lookup is called.
    box.setItemClassID(browserCustomers);
    box.setRemoteCnstr(lib.connString);
    box.setUserID(1);
    whenModal<FrmView>([&](FrmView *w) {
        w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_1").arg(g01));
        w->Flex()->Select(rowOf(w, "01.0002"), 0);
        // Return on a record accepts it just as a double-click does, which closes the picker and
        // lets Lookup return true.
        w->handleKey(Qt::Key_Return, Qt::NoModifier);
    });
    EXPECT_TRUE(box.Lookup());
    EXPECT_EQ(box.ItemID(), yi);
    EXPECT_EQ(box.ItemNumber(), QStringLiteral("01.0002"));
    EXPECT_EQ(box.ItemName(), QStringLiteral("乙"));

    // A name written into the box finds its record in the account set.
    const struct {
        QString text;
        int id;
    } cases[] = {{QStringLiteral("甲"), jia}, {QStringLiteral("01.0002"), yi}, {QStringLiteral("没有"), 0},
                 {QStringLiteral("华东"), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        box.setText(c.text);
        EXPECT_EQ(box.ItemID(), c.id);
    }
}

}  // namespace

#include "browser_test.moc"
