// The garment browser's own commands, list and pickers, reached as the main
// program and the other libraries reach them. One account set for the
// suite: each test works on classes and codes of its own.

#include "data_fixture.h"
#include "dbcheck.h"
#include "archive/FrmView.h"
#include "archive/atvitem.h"
#include "archive/browserstate.h"
#include "archive/fieldgrid.h"
#include "archive/frmDefineField.h"
#include "archive/frmDustBin.h"
#include "archive/frmMoveGroup.h"
#include "archive/frmSearch.h"
#include "archive/itemdata.h"
#include "archive_garment/components.h"
#include "archive_garment/frmItem.h"
#include "archive_garment/frmSearchItem.h"
#include "archive_garment/library.h"
#include "archive_garment/viewitem.h"
#include "com/registry.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "modal.h"
#include "pageset/formatgrid.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

using namespace zq;
namespace browsercommands {

using ui::MsgBoxHook;

// These numbers are part of the rights codes: department 14 with the modify digit 2 gives B142.
constexpr int Suppliers = 2, Expenses = 3, Products = 4, Stores = 5, Departments = 14;
constexpr int Manager = 1, Clerk = 2;
// A refusal names the right missing: "没有“…”的权限！".
bool isRefusal(const QString &prompt)
{
    // Tests the frame of the message only, so it holds for whichever right and class the text
    // names.
    return prompt.startsWith(QStringLiteral("没有“")) && prompt.endsWith(QStringLiteral("”的权限！"));
}

// Shares one account set among the tests and renews only what could carry over: the connection,
// the clerk's rights, the user, the browser's state and the queued messages. Records stay in the
// database, so a new test has to pick codes that no other one uses within the class.
class GarmentCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_conn = zqtest::freshAccountSet();
        zqtest::exec(s_conn, "insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1), (2, '店员', 0)");
        garment::registerGarmentComponents();
        pageset::registerFormatGrid();   // the picker's saved column format
    }

    void SetUp() override
    {
        cn = std::make_unique<db::Connection>(s_conn);
        // The rights table outlives a test, and a right left there would turn an expected refusal
        // into a success.
        cn->Execute("delete from t_Grant where FUserID = ?", {Clerk});
        garment::garmentLibrary().connString = s_conn;
        garment::garmentLibrary().userId = Manager;
        // The browser's state is process-wide too, so a window opened by an earlier test could
        // otherwise affect how the next one starts.
        archive::browserState() = archive::BrowserState{};
        MsgBoxHook::clear();
    }
    void TearDown() override { MsgBoxHook::clear(); }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    void grant(const QString &code) { cn->Execute("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, '1')", {Clerk, code}); }
    // Writes through the archive's own data layer and not with plain SQL. The search test relies
    // on this for the short code of 仓储部, which it never sets itself.
    int put(int cls, const QString &code, const QString &name, bool group = false)
    {
        archive::ItemData data(garment::garmentLibrary());
        return garmentdata::addRecord(data, cls, code, name, group);
    }
    // Passing true lets ShowItem return with the window still open, so a test can go on working
    // with it. Events are processed first so that work queued by the opening is done.
    archive::FrmView *browse(garment::ViewItem &view, int user, int cls)
    {
        view.ShowItem(cls, s_conn, true, user);
        QApplication::processEvents();
        return view.window();
    }
    static QString groupKey(int id, int cls) { return QStringLiteral("b_%1_%2").arg(id).arg(cls); }

    static QString s_conn;
    std::unique_ptr<db::Connection> cn;
};

QString GarmentCommands::s_conn;

// In the whole archive the rights are those of the class the chosen node
// belongs to; printing and the recycle bin need none, export the class's
// digit 5.
TEST_F(GarmentCommands, RightsFollowTheClassOfTheChosenNode)
{
    // Both groups have the code 91, which is allowed because they belong to different classes. The
    // node key contains id and class, so they can't be confused.
    const int storeGroup = put(Stores, QStringLiteral("91"), QStringLiteral("门店组"), true);
    const int supplierGroup = put(Suppliers, QStringLiteral("91"), QStringLiteral("供应商组"), true);
    // The last digit is the action: 1 adds, 2 modifies, 5 exports. The clerk may add stores (B51)
    // and export suppliers (B25), so each of the two actions is allowed in one class and refused
    // in the other.
    grant(QStringLiteral("B51"));
    grant(QStringLiteral("B25"));
    garment::ViewItem view;
    // Class 0 opens the whole archive, where the window has no single class and has to take it
    // from the node.
    archive::FrmView *w = browse(view, Clerk, 0);
    ASSERT_TRUE(w);

    const struct {
        const char *what;
        QString node;
        const char *tool;
        bool refused;
    } cases[] = {
        {"add under a store group: B51", groupKey(storeGroup, Stores), "new", false},
        {"add under a supplier group: B21", groupKey(supplierGroup, Suppliers), "new", true},
        {"modify a store group: B52", groupKey(storeGroup, Stores), "modify", true},
        {"export stores: B55", groupKey(storeGroup, Stores), "export", true},
        {"export suppliers: B25", groupKey(supplierGroup, Suppliers), "export", false},
        {"print", groupKey(supplierGroup, Suppliers), "print", false},
        {"recycle bin", groupKey(supplierGroup, Suppliers), "dustbin", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(c.node));
        // Makes the command act on the tree's node and not on a row of the list.
        w->setTreeActive(true);
        bool opened = false;
        // A refused command opens nothing to wait for.
        if (QLatin1String(c.tool) == QLatin1String("new") && !c.refused)
            zqtest::whenModal<garment::frmItem>([&](garment::frmItem *ed) { opened = true; ed->close(); });
        // As with the editor above, the handler is set before the command, because the command
        // doesn't return until the modal window is closed.
        if (QLatin1String(c.tool) == QLatin1String("dustbin") && !c.refused)
            zqtest::whenModal<archive::frmDustBin>([&](archive::frmDustBin *bin) { opened = true; bin->close(); });
        MsgBoxHook::clear();
        w->actBar_ToolClick(QLatin1String(c.tool));
        // Only a message about a missing right counts. An allowed command may give some other
        // message, and that must not be taken for a refusal.
        const bool refusedNow = !MsgBoxHook::messages().isEmpty() && isRefusal(MsgBoxHook::last().prompt);
        EXPECT_EQ(refusedNow, c.refused) << MsgBoxHook::last().prompt.toStdString();
        // These two commands open a window the test can watch for; for the others the absence of a
        // refusal has to do.
        if (QLatin1String(c.tool) == QLatin1String("new") || QLatin1String(c.tool) == QLatin1String("dustbin"))
            EXPECT_EQ(opened, !c.refused);
    }
    w->close();
}

// Groups stand in the list with their t_Item code and name; a double-click
// on one opens it, on a caption row does nothing, on a record picks it.
TEST_F(GarmentCommands, GroupRowsOpenTheirGroupAndRecordsArePicked)
{
    const int top = put(Departments, QStringLiteral("81"), QStringLiteral("总部"), true);
    const int sub = put(Departments, QStringLiteral("81.001"), QStringLiteral("行政"), true);
    put(Departments, QStringLiteral("81.002"), QStringLiteral("财务部"));
    put(Departments, QStringLiteral("81.001.001"), QStringLiteral("前台"));
    auto object = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));

    // Everything in this lambda runs while ShowItem further down is waiting in its modal loop, so
    // it has to be set up before that call.
    zqtest::whenModal<archive::FrmView>([&](archive::FrmView *w) {
        // A failed ASSERT leaves the lambda early. Without the guard the window would stay open
        // and ShowItem would never return.
        const auto closer = qScopeGuard([w] { if (w->isVisible()) w->close(); });
        ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(groupKey(top, Departments)));
        ui::FlexGrid *flex = w->Flex();
        // Two caption rows, then the group 行政 and the record 财务部, so data starts at row 2.
        ASSERT_EQ(flex->Rows(), 4);
        const int number = flex->ColIndex(QStringLiteral("FNumber")), name = flex->ColIndex(QStringLiteral("FName"));
        EXPECT_EQ(flex->TextMatrix(2, number), QStringLiteral("81.001"));
        EXPECT_EQ(flex->TextMatrix(2, name), QStringLiteral("行政"));
        EXPECT_EQ(flex->TextMatrix(3, name), QStringLiteral("财务部"));
        // The count includes the group row: one group and one record make 2.
        EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共2条记录"));

        // Row 1 is the second caption row. Neither a message nor a closed window may follow.
        flex->Select(1, 0);
        w->Flex_DblClick();
        EXPECT_TRUE(MsgBoxHook::messages().isEmpty());
        EXPECT_TRUE(w->isVisible());

        flex->Select(2, 0);
        w->Flex_DblClick();
        // Opening a group from the list also moves the tree's selection, so list and tree stay on
        // the same group.
        EXPECT_EQ(w->ItemGroup()->SelectedNode().Key, groupKey(sub, Departments));
        ASSERT_EQ(flex->Rows(), 3);
        EXPECT_EQ(flex->TextMatrix(2, name), QStringLiteral("前台"));
        flex->Select(2, 0);
        // 前台 is a detail record, so this double-click picks it and ends the modal ShowItem.
        w->Flex_DblClick();
    });
    // With false the browser is a picker: the call returns only when the window is closed, and the
    // result is then read from the object's properties.
    com::call(object.get(), QStringLiteral("ShowItem"), {Departments, s_conn, false, Manager});
    EXPECT_TRUE(com::property(object.get(), QStringLiteral("Isok")).toBool());
    EXPECT_EQ(com::property(object.get(), QStringLiteral("ItemName")).toString(), QStringLiteral("前台"));
    EXPECT_EQ(com::property(object.get(), QStringLiteral("ItemNumber")).toString(), QStringLiteral("81.001.001"));
}

// A change of group moves every chosen row or none.
TEST_F(GarmentCommands, ChangeOfGroupMovesAllRowsOrNone)
{
    const int from = put(Departments, QStringLiteral("71"), QStringLiteral("旧组"), true);
    const int to = put(Departments, QStringLiteral("72"), QStringLiteral("新组"), true);
    const int first = put(Departments, QStringLiteral("71.001"), QStringLiteral("甲"));
    const int second = put(Departments, QStringLiteral("71.002"), QStringLiteral("乙"));
    garment::ViewItem view;
    archive::FrmView *w = browse(view, Manager, Departments);
    ASSERT_TRUE(w);
    auto parentOf = [&](int id) { return scalar("select FParentID from t_Item where FItemID = ?", {id}).toInt(); };

    // The failing round comes first, because it must leave both rows in the old group, where the
    // second round needs them.
    for (bool secondFails : {true, false}) {
        SCOPED_TRACE(secondFails ? "second row gone" : "both rows");
        ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(groupKey(from, Departments)));
        // Two caption rows and the two records, which makes rows 2 and 3 the ones to choose.
        ASSERT_EQ(w->Flex()->Rows(), 4);
        w->Flex()->Select(2, 0);
        w->Flex()->setIsSelected(2, true);
        w->Flex()->setIsSelected(3, true);
        // Another user takes the second record away meanwhile.
        if (secondFails) cn->Execute("update t_Item set FItemClassID = 999 where FItemID = ?", {second});
        zqtest::whenModal<archive::frmMoveGroup>([&](archive::frmMoveGroup *picker) {
            const auto closer = qScopeGuard([picker] { if (picker->isVisible()) picker->close(); });
            ASSERT_TRUE(picker->tree()->SelectNodeByKey(groupKey(to, Departments)));
            picker->cmdOk_Click();
        });
        MsgBoxHook::clear();
        w->actBar_ToolClick(QStringLiteral("movegroup"));
        if (secondFails) {
            EXPECT_FALSE(MsgBoxHook::messages().isEmpty());
            // 甲 could have been moved on its own; it must still be in the old group because its
            // companion failed.
            EXPECT_EQ(parentOf(first), from);
            // Puts the record back into its class so that the second round finds both rows again.
            cn->Execute("update t_Item set FItemClassID = ? where FItemID = ?", {Departments, second});
        } else {
            EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << MsgBoxHook::last().prompt.toStdString();
            EXPECT_EQ(parentOf(first), to);
            EXPECT_EQ(parentOf(second), to);
        }
    }
    w->close();
}

// The class and field editor opens on the browser's account set, and only
// for a user with the class's modify right.
TEST_F(GarmentCommands, FieldEditorNeedsTheModifyRight)
{
    garment::ViewItem view;
    archive::FrmView *w = browse(view, Clerk, Departments);
    ASSERT_TRUE(w);
    // Refused first, then granted: a grant stays in the table until the next SetUp, so the other
    // order would not test the refusal.
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "B142" : "no right");
        if (granted) grant(QStringLiteral("B142"));
        // Refused, the editor never opens and actBar_ToolClick returns at once.
        int classes = -1;
        if (granted)
            zqtest::whenModal<archive::frmDefineField>([&](archive::frmDefineField *dlg) {
                // A filled class list shows that the editor reached the browser's account set;
                // with no connection there would be no classes to count.
                classes = dlg->findChild<QComboBox *>(QStringLiteral("cmbItemClass"))->count();
                dlg->close();
            });
        MsgBoxHook::clear();
        // For the granted round this blocks until the handler above has closed the editor.
        w->actBar_ToolClick(QStringLiteral("define"));
        if (granted)
            EXPECT_GT(classes, 5);
        else
            EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("没有“修改部门”的权限！"));
    }
    w->close();
}

// The search: one field and one text, the short code matching too; an
// empty text is asked about on Enter.
TEST_F(GarmentCommands, SearchMatchesTheFieldOrTheShortCode)
{
    put(Departments, QStringLiteral("61"), QStringLiteral("销售部"));
    put(Departments, QStringLiteral("62"), QStringLiteral("仓储部"));
    archive::frmSearch dlg(garment::garmentLibrary());
    // The class has to be set before Form_Load, which prepares the window for it.
    dlg.setItemClassID(Departments);
    dlg.Form_Load();
    // No field is chosen at the start, so each case below chooses one before it searches.
    EXPECT_EQ(dlg.cmbContext()->currentIndex(), -1);
    EXPECT_TRUE(dlg.chkLike()->isHidden());

    const struct {
        const char *text;
        int answer;   // to the empty-text question; 0: none asked
        QStringList found;
    } cases[] = {
        {"", ui::mb::No, {}},
        {"销售", 0, {QStringLiteral("61")}},
        {"CC", 0, {QStringLiteral("62")}},   // 仓储部's short code
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // All cases search in the name. "CC" stands in neither name, so 62 can be found only
        // through its short code.
        ASSERT_TRUE(dlg.chooseField(QStringLiteral("名称")));
        dlg.txtValue()->setText(QString::fromUtf8(c.text));
        MsgBoxHook::clear();
        // Only the empty text brings up a question, so an answer is queued just for that case; one
        // left over could answer a later question.
        if (c.answer) MsgBoxHook::enqueue(c.answer);
        dlg.txtValue_Enter();
        if (c.answer) {
            EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("未输入搜索值，将显示全部，是否继续？"));
            // After No the search isn't carried out, and there is no result to read.
            EXPECT_FALSE(dlg.Isok());
            continue;
        }
        ASSERT_TRUE(dlg.Isok());
        QStringList codes;
        // Departments of other tests share this database. Only codes beginning with 6 belong to
        // this one, so the others are skipped.
        for (auto rs = dlg.QueryResult(); !rs->Eof(); rs->MoveNext())
            if (rs->Fields(QStringLiteral("FGroupNumber")).toString().startsWith(QLatin1Char('6')))
                codes << rs->Fields(QStringLiteral("FGroupNumber")).toString();
        EXPECT_EQ(codes, c.found);
    }
}

// SearchItem as the cash grid calls it: a long start text of digits is a
// scanned product code, searched in the codes; other texts in the names.
TEST_F(GarmentCommands, SearchItemPicksFromCodesOrNames)
{
    // The same digits are the code of one expense and the name of another, so the record that is
    // found tells which field was searched.
    put(Expenses, QStringLiteral("12345678901"), QStringLiteral("运费"));
    put(Expenses, QStringLiteral("02"), QStringLiteral("12345678901号费"));
    // The product is written straight into t_Item and t_ICItem under one fixed id, which must not
    // meet an id given out by put.
    cn->Execute("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                "values (9701, 4, '12345678901', '衬衫', 0, 1)");
    cn->Execute("insert into t_ICItem (FItemID, FNumber, FName, FDel) values (9701, '12345678901', '衬衫', 0)");
    auto object = com::createObject(QStringLiteral("ZqItem_Ikpo.SearchItem"));
    ASSERT_TRUE(object);

    const struct {
        int cls;
        bool byCode;
        const char *picked;
    } cases[] = {{Products, true, "衬衫"}, {Expenses, false, "12345678901号费"}};
    // The text is the same in both cases and only the class differs: digits are taken as a scanned
    // code for products, while for expenses they are looked up in the names.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        // Starts with the wrong answer, so the check after the call also fails if the window never
        // opened.
        bool searchedCode = !c.byCode;
        zqtest::whenModal<garment::frmSearchItem>([&](garment::frmSearchItem *w) {
            const auto closer = qScopeGuard([w] { if (w->isVisible()) w->close(); });
            searchedCode = w->searchesCode();
            // A caption row and one match. For expenses, a search in both fields would have listed
            // two records.
            ASSERT_EQ(w->Flex()->Rows(), 2) << MsgBoxHook::last().prompt.toStdString();
            w->Pick();
        });
        com::call(object.get(), QStringLiteral("DoSearch"), {s_conn, c.cls, QStringLiteral("12345678901"), Manager});
        EXPECT_EQ(searchedCode, c.byCode);
        EXPECT_TRUE(com::property(object.get(), QStringLiteral("Isok")).toBool());
        EXPECT_EQ(com::property(object.get(), QStringLiteral("ItemName")).toString(), QString::fromUtf8(c.picked));
    }

    // Closed without a pick: Isok is false, the last pick stays readable.
    zqtest::whenModal<garment::frmSearchItem>([](garment::frmSearchItem *w) { w->actBar_ToolClick(QStringLiteral("exit")); });
    com::call(object.get(), QStringLiteral("DoSearch"), {s_conn, Expenses});
    EXPECT_FALSE(com::property(object.get(), QStringLiteral("Isok")).toBool());
    // The name is still that of the earlier pick, so a caller must check Isok before it uses
    // ItemName.
    EXPECT_EQ(com::property(object.get(), QStringLiteral("ItemName")).toString(), QStringLiteral("12345678901号费"));
}

}  // namespace browsercommands
