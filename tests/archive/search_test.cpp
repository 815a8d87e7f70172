/*
 * Drives the archive's search dialogs, its browser window and the quantity grid through their own
 * controls, then checks the records found, the values handed back and the settings kept. The
 * search tests share one fixture that fills a database with products and customers chosen so that
 * a slightly wrong filter gives a different list of codes. The quantity tests need no such records
 * and feed the grid from a recordset built in memory. State that outlives a single window, namely
 * the saved settings, browserState(), the recorded format calls and the message hook, is reset in
 * the set-up or just before the step that depends on it.
 */
#include "modal.h"
#include "archive/FrmView.h"
#include "archive/browserstate.h"
#include "archive/components.h"
#include "archive/definitions.h"
#include "archive/frmQty.h"
#include "archive/frmSearch.h"
#include "archive/frmSearchBarCode.h"
#include "archive/itemdata.h"
#include "archive/viewitem.h"
#include "settings/settings.h"
#include "tools_fixture.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

// Place in the settings where the dialogs keep their choices; the fixture deletes from it and the
// tests read back from it.
const QString App = QStringLiteral("ZqSyJxc"), Section = QStringLiteral("DefaultValue");

// Answers every grid-format request; remembers what was asked.
class FormatRecorder : public QObject {
    Q_OBJECT
public:
    // Static because the registry makes a new recorder for each request, while the tests want one
    // common list. useFormatRecorder empties it.
    static inline QStringList calls;
    // The invokable methods can be called by name through Qt's meta-object system, so their names
    // and parameter lists must stay as the callers expect. What is recorded is the action and the
    // key, for example "Set:frmQty".
    Q_INVOKABLE void SetFormatWithoutHeader(QObject *, const QString &, const QString &key)
    {
        calls << "Set:" + key;
    }
    Q_INVOKABLE void WriteWidth(QObject *, const QString &, const QString &key, bool) { calls << "Write:" + key; }
    Q_INVOKABLE void ReadWidth(QObject *, const QString &, const QString &key) { calls << "Read:" + key; }
};

// Registers the recorder under the grid formatter's name and forgets earlier calls. Call it before
// the window under test is created, and again after anything else that registers components.
void useFormatRecorder()
{
    com::Registry::instance().add(QStringLiteral("XQDFmtGrid.FormatGrid"), [] { return new FormatRecorder; });
    FormatRecorder::calls.clear();
}

using zqtest::whenModal;

// Reads the codes in recordset order, so comparisons with its result check the sorting too. A null
// recordset gives an empty list, which lets a refused search be compared like one that found
// nothing. The cursor is left at the end.
QStringList codesOf(db::Recordset *rs)
{
    QStringList out;
    if (!rs) return out;
    if (rs->RecordCount() > 0) rs->MoveFirst();
    for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields(QStringLiteral("FNumber")).toString();
    return out;
}

// Products in two groups and a subgroup, a customer with a department,
// user fields of every kind, a recycled record and an extra barcode.
class SearchFixture : public ArchiveTools {
protected:
    void SetUp() override
    {
        // Has to come first, because everything below works on the base's cn and lib.
        ArchiveTools::SetUp();
        useFormatRecorder();
        // Choices saved by an earlier test would otherwise preselect a field, fill in a text or
        // tick a box in the next dialog.
        for (const char *k : {"ItemView.Like", "SearchGroupDetail", "Search.ItemClassID", "Search.Item", "Search.Value"})
            settings::DeleteSetting(App, Section, QLatin1String(k));
        lib.garment = false;

        // The product captions of a shop's account set.
        cn->Execute(QStringLiteral("update t_ItemDetail set FFieldDesc = '商品代码' where FItemClassID = 4 and FFieldName = 'FNumber'"));
        cn->Execute(QStringLiteral("update t_ItemDetail set FFieldDesc = '商品名称' where FItemClassID = 4 and FFieldName = 'FName'"));
        cn->Execute(QStringLiteral("update t_ItemDetail set FVisibleForUse = 1 where FItemClassID = 4 and FFieldName = 'FExchange'"));
        // The two user fields must exist before product() is called, since its update writes to
        // FSelf_Date and FSelf_Stop.
        addUserField(*cn, Products, UserFieldKind::Date, QStringLiteral("上市日期"), QStringLiteral("FSelf_Date"));
        addUserField(*cn, Products, UserFieldKind::Logical, QStringLiteral("停用"), QStringLiteral("FSelf_Stop"));

        g01 = put(Products, 0, "01", "衬衫", true);
        const int g0101 = put(Products, g01, "01.01", "长袖", true);
        // The code 011 starts with 01 but is a group of its own beside it. A group filter that
        // compared bare code prefixes would wrongly bring 011.001 into group 01.
        const int g011 = put(Products, 0, "011", "新款", true);
        const int g02 = put(Products, 0, "02", "裤子", true);
        const int g03 = put(Products, 0, "03", "帽子", true);
        // Each value serves a case: a pack size of 12 contains a 1 without being equal to it, and
        // this date has no time while the next product has 10:30 on the same day. Missing models
        // are null, so even the pattern % passes them by.
        product(put(Products, g01, "01.001", "红衬衫"), "HCS", "M-1", "12", "B1", "'2024-01-05'", 1, "1234567");
        product(put(Products, g0101, "01.01.001", "蓝衬衫"), "LCS", "50%棉", "6", "B2", "'2024-01-05 10:30'", 0, nullptr);
        product(put(Products, g011, "011.001", "绿衬衫"), "LVCS", nullptr, "1", "B2", "null", 0, nullptr);
        const int trousers = put(Products, g02, "02.001", "白裤");
        product(trousers, "BK", "X_1", "1", "B1", "null", 0, nullptr);
        product(put(Products, g03, "03.001", "红帽"), "HM", nullptr, "1", "B1", "null", 0, nullptr);
        // The name 红帽 contains 红, so a search for that text would list 03.001 if recycled records
        // were not kept out.
        cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FNumber = '03.001'"));
        product(put(Products, g03, "03.002", "x'; drop table t_Item; --"), "X", nullptr, "1", "B1", "null", 0, nullptr);
        // The extra barcode lives in its own table and belongs to 02.001, whose brand is B1; the
        // brand limit case depends on that.
        cn->Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode) values (?, '6901234567890')"),
                    {trousers});

        const int sales = put(14, 0, "01", "销售部");
        put(Customers, 0, "01", "甲");
        put(Customers, 0, "02", "乙");
        // Just the first customer gets a department, so a search by department name can tell the
        // two apart.
        cn->Execute(QStringLiteral("update t_Organization set FBillerDeptID = ? where FNumber = '01'"), {sales});

        // Leaves this user the products of brand B2, which are 01.01.001 and 011.001. The cases
        // run as Clerk rest on it.
        cn->Execute(QStringLiteral("update t_User set FLimitPp = 'B2' where FUserID = 2"));
    }

    // Fills in the product columns of a record that put() has already made. A null model or
    // shopNumber is stored as a database null, not as an empty text.
    void product(int id, const char *quick, const char *model, const char *exchange, const char *brand,
                 const char *date, int stop, const char *shopNumber)
    {
        // The date goes into the statement as SQL text, so callers pass either a quoted literal or
        // the word null. The other values are bound in the order of the question marks, with the
        // id last.
        cn->Execute(QStringLiteral("update t_ICItem set FQuickNum = ?, FModel = ?, FExchange = ?, Fpp = ?, "
                                   "FSelf_Date = %1, FSelf_Stop = ?, FShopNumber = ? where FItemID = ?")
                        .arg(QLatin1String(date)),
                    {QString::fromLatin1(quick), model ? QVariant(QString::fromUtf8(model)) : QVariant(),
                     QString::fromLatin1(exchange), QString::fromLatin1(brand), stop,
                     shopNumber ? QVariant(QString::fromLatin1(shopNumber)) : QVariant(), id});
    }

    // Kept as a member because the id is known only after the insert, and the tests need it to
    // pick the shirt group.
    int g01 = 0;
};

using SearchDialog = SearchFixture;

// Runs one table of searches through a fresh dialog per row. SearchDialog and SearchBarCode are
// two names for the same fixture, so both groups of tests start from the same records.
TEST_F(SearchDialog, FindsByEveryKindOfField)
{
    // Markers, not ids: the real group id exists only at run time, and the loop below translates
    // them.
    constexpr int NoGroup = 0, Shirts = 1, Missing = 2;
    // Some rows worked out: "01.0" is contained in 01.001 and 01.01.001 but not in 011.001. The
    // pattern "_1" needs one character before a 1, which M-1 and X_1 have and 50%棉 lacks. The
    // scanned 12345678 is cut to 1234567, the number stored for 01.001.
    const struct {
        const char *name;
        int cls;
        QString caption;
        QString text;
        bool like = false;
        int group = NoGroup;       // with "only under the group" ticked
        bool garment = false;
        int user = Manager;
        QStringList codes;         // found; with `ok` false nothing is
        bool ok = true;
        QString message = {};      // last message, when one is expected
        // Set in one row, to show that a recycled record stays out of the result even when the
        // caller asks for deleted ones.
        bool showDeleted = false;
    } cases[] = {
        {"name contains, or the short code", Products, "商品名称", "红", false, NoGroup, false, Manager, {"01.001"}},
        {"short code without case", Products, "商品名称", "hcs", false, NoGroup, false, Manager, {"01.001"}},
        {"code contains", Products, "商品代码", "01.0", false, NoGroup, false, Manager, {"01.001", "01.01.001"}},
        {"a barcode is no name", Products, "商品名称", "6901234567890", false, NoGroup, false, Manager, {}},
        {"fuzzy product search takes barcodes", Products, "商品名称", "6901234567890", true, NoGroup, false, Manager,
         {"02.001"}},
        {"not in the garment edition", Products, "商品名称", "6901234567890", true, NoGroup, true, Manager, {}},
        {"typed % is a wildcard", Products, "规格型号", "%", false, NoGroup, false, Manager,
         {"01.001", "01.01.001", "02.001"}},
        {"typed _ is a wildcard", Products, "规格型号", "_1", false, NoGroup, false, Manager, {"01.001", "02.001"}},
        {"a number is equal, not contained", Products, "包装数", "1", false, NoGroup, false, Manager,
         {"011.001", "02.001", "03.002"}},
        {"a number field refuses letters", Products, "包装数", "1a", false, NoGroup, false, Manager, {}, false,
         "“1a”不是有效的数值！"},
        {"a date is the whole day", Products, "上市日期", "2024-01-05", false, NoGroup, false, Manager,
         {"01.001", "01.01.001"}},
        {"a date and time is that moment", Products, "上市日期", "2024-01-05 10:30", false, NoGroup, false, Manager,
         {"01.01.001"}},
        {"a bit", Products, "停用", "1", false, NoGroup, false, Manager, {"01.001"}},
        {"within a group and its subgroups", Products, "商品名称", "衬衫", false, Shirts, false, Manager,
         {"01.001", "01.01.001"}},
        {"the whole class", Products, "商品名称", "衬衫", false, NoGroup, false, Manager,
         {"01.001", "01.01.001", "011.001"}},
        {"a group that is gone limits nothing", Products, "商品名称", "衬衫", false, Missing, false, Manager,
         {"01.001", "01.01.001", "011.001"}},
        {"recycled records stay out", Products, "商品名称", "红", false, NoGroup, false, Manager, {"01.001"}, true, {},
         true},
        {"a brand limit holds for every alternative", Products, "商品名称", "衬衫", true, NoGroup, false, Clerk,
         {"01.01.001", "011.001"}},
        {"brand limit and barcode", Products, "商品名称", "6901234567890", true, NoGroup, false, Clerk, {}},
        {"a hostile text stays a value", Products, "商品名称", "x'; drop table t_Item; --", false, NoGroup, false,
         Manager, {"03.002"}},
        {"a scanned in-store code loses its check digit", Products, "店内码", "12345678", false, NoGroup, false,
         Manager, {"01.001"}},
        {"a reference field by its shown name", Customers, "部门", "销售", false, NoGroup, false, Manager, {"01"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per case, so that the check for no message cannot trip over one left by the row
        // before.
        ui::MsgBoxHook::clear();
        lib.garment = c.garment;
        lib.userId = c.user;
        frmSearch dlg(lib);
        dlg.setItemClassID(c.cls);
        // 99999 plays a group that no longer exists; the search then covers the whole class
        // instead of finding nothing.
        dlg.setGroupID(c.group == Shirts ? g01 : c.group == Missing ? 99999 : 0);
        dlg.setShowDeleted(c.showDeleted);
        // Class, group and the deleted flag are set before loading, as the field list and the
        // remembered choices depend on the class.
        dlg.Form_Load();
        ASSERT_TRUE(dlg.chooseField(c.caption));
        // Both boxes are set in every case, on or off, because a dialog may start with the ticks
        // remembered from an earlier one.
        dlg.chkLike()->setChecked(c.like);
        dlg.chkSelGroupDetail()->setChecked(c.group != NoGroup);
        dlg.txtValue()->setText(c.text);
        dlg.cmdQuery_Click();
        EXPECT_EQ(dlg.Isok(), c.ok);
        // On a mismatch the filter's SQL is printed, which shows which condition was built.
        EXPECT_EQ(codesOf(dlg.QueryResult().get()), c.codes) << dlg.lastFilter().sql.toStdString();
        if (!c.message.isEmpty()) EXPECT_EQ(ui::MsgBoxHook::last().prompt, c.message);
        else EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty()) << ui::MsgBoxHook::last().prompt.toStdString();
        // The typed text must travel as a bound value. With the hostile name, any "drop" in the
        // SQL would mean that the text had been pasted in.
        EXPECT_FALSE(dlg.lastFilter().sql.contains(QStringLiteral("drop")));
    }
    // The row is still there, so the table survived the hostile search as well.
    EXPECT_EQ(scalar("select count(*) from t_Item where FNumber = '03.002'").toInt(), 1);
}

// Covers two ways in which a chosen caption leads to no field: the reference's shown caption
// differs, which ends the search without a message, or the class has no such caption, which is
// reported by name.
TEST_F(SearchDialog, AnUnknownCaptionOrUnshownReferenceStopsTheSearch)
{
    // The department's field shows another caption: nothing to search on.
    cn->Execute(QStringLiteral("update t_ItemDetail set FShowName = 'FBillerDeptName|所属部门' "
                               "where FItemClassID = 1 and FFieldName = 'FBillerDeptID'"));
    frmSearch dlg(lib);
    dlg.setItemClassID(Customers);
    dlg.Form_Load();
    ASSERT_TRUE(dlg.chooseField("部门"));
    dlg.txtValue()->setText("销售");
    dlg.cmdQuery_Click();
    EXPECT_FALSE(dlg.Isok());
    EXPECT_FALSE(dlg.QueryResult());
    EXPECT_TRUE(ui::MsgBoxHook::messages().isEmpty());

    // A caption the class no longer has is named to the user.
    dlg.cmbContext()->addItem("旧栏目");
    dlg.cmbContext()->setCurrentIndex(dlg.cmbContext()->count() - 1);
    dlg.cmdQuery_Click();
    EXPECT_FALSE(dlg.Isok());
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("找不到名称“旧栏目”对应的字段名，请与系统管理员联系！"));
}

TEST_F(SearchDialog, RemembersTheChoicesPerClass)
{
    auto setting = [](const char *key) { return settings::GetSetting(App, Section, QLatin1String(key), "<none>"); };
    {
        frmSearch dlg(lib);
        dlg.setItemClassID(Products);
        dlg.Form_Load();
        // The fields shown for the class, the second one chosen.
        EXPECT_EQ(dlg.cmbContext()->itemText(0), QStringLiteral("商品代码"));
        EXPECT_EQ(dlg.cmbContext()->currentIndex(), 1);
        EXPECT_EQ(dlg.cmbContext()->findText("成本价"), -1);   // not shown in lists
        EXPECT_FALSE(dlg.chkLike()->isChecked());
        // A real click, as by the user. The two settings are checked while the dialog is still
        // open, so the ticks are saved at once and not on closing.
        dlg.chkLike()->click();
        dlg.chkSelGroupDetail()->click();
        EXPECT_EQ(setting("ItemView.Like"), "1");
        EXPECT_EQ(setting("SearchGroupDetail"), "1");
        dlg.chooseField("规格型号");
        dlg.txtValue()->setText("M-");
        dlg.reject();   // saved on cancel too
    }
    EXPECT_EQ(setting("Search.ItemClassID"), "4");
    {
        frmSearch dlg(lib);
        dlg.setItemClassID(Products);
        dlg.Form_Load();
        EXPECT_TRUE(dlg.chkLike()->isChecked());
        EXPECT_TRUE(dlg.chkSelGroupDetail()->isChecked());
        EXPECT_EQ(dlg.cmbContext()->currentText(), QStringLiteral("规格型号"));
        EXPECT_EQ(dlg.txtValue()->text(), QStringLiteral("M-"));
        // The shortened in-store code is what is kept.
        dlg.chooseField("店内码");
        // The tick restored from the first dialog is taken off again, so the search is not tied to
        // a group.
        dlg.chkSelGroupDetail()->setChecked(false);
        dlg.txtValue()->setText("12345678");
        dlg.cmdQuery_Click();
        EXPECT_TRUE(dlg.Isok());
        // The entry field itself shows the shortened code after the search, not just the filter.
        EXPECT_EQ(dlg.txtValue()->text(), QStringLiteral("1234567"));
    }
    EXPECT_EQ(setting("Search.Value"), "1234567");
    {
        // Another class: the second field, no text, the kept text gone.
        frmSearch dlg(lib);
        dlg.setItemClassID(Customers);
        dlg.Form_Load();
        EXPECT_EQ(dlg.cmbContext()->currentIndex(), 1);
        EXPECT_EQ(dlg.txtValue()->text(), QString());
        // Checked while this dialog is still open: loading it for another class is enough to
        // remove the kept text.
        EXPECT_EQ(setting("Search.Value"), "<none>");
    }
}

using SearchBarCode = SearchFixture;

// The dialog only builds a filter; GetItemDetail then runs it. A match needs the complete code,
// character for character, unlike the name search, which accepts a part.
TEST_F(SearchBarCode, FindsTheProductsOfAnExtraBarcodeExactly)
{
    const struct {
        QString typed;
        QStringList codes;
    } cases[] = {
        {"6901234567890", {"02.001"}},
        {"690123456789", {}},          // a part
        {"6901234567890 ", {}},        // blanks count
        {"x' or '1'='1", {}},
    };
    ItemData data(lib);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        frmSearchBarCode dlg;
        dlg.setBarCode(c.typed);
        dlg.cmdOK_Click();
        ASSERT_TRUE(dlg.OK());
        // The text is bound exactly as typed, with no trimming, which is why the code with a
        // trailing blank finds nothing.
        EXPECT_EQ(dlg.QuerySql().values, QVariantList{c.typed});
        EXPECT_FALSE(dlg.QuerySql().sql.contains(c.typed));
        auto rs = data.GetItemDetail(Products, true, dlg.QuerySql(), false, true, true);
        EXPECT_EQ(codesOf(rs.get()), c.codes);
    }
    frmSearchBarCode cancelled;
    cancelled.setBarCode("6901234567890");
    cancelled.cmdExit_Click();
    EXPECT_FALSE(cancelled.OK());
    // After cancelling, the filter is empty even though a barcode had been set, so a caller must
    // look at OK() before using it.
    EXPECT_TRUE(cancelled.QuerySql().isEmpty());
}

// Follows a search from the browser's menu through the modal dialog and back into the list, then
// does the same for a barcode, and last checks that cancelling changes nothing.
TEST_F(SearchBarCode, TheBrowserListsWhatItsSearchesFind)
{
    registerArchiveComponents();
    // Repeated after the archive components are registered, so that the recorder's registration
    // comes last.
    useFormatRecorder();
    Library &common = commonLibrary();
    // The browser state is shared by the whole process; a fresh one keeps choices from other tests
    // out.
    browserState() = BrowserState{};
    ViewItem view;
    view.ShowItem(Products, lib.connString, {}, true, true, {}, Manager);
    FrmView *w = view.window();
    QApplication::processEvents();
    // Reads the grid anew on each call. The browser's records start at row 2, whereas the quantity
    // grid's start at row 1.
    auto listed = [w] {
        QStringList out;
        const int col = w->Flex()->ColIndex(QStringLiteral("FNumber"));
        for (int r = 2; r < w->Flex()->Rows(); ++r) out << w->Flex()->TextMatrix(r, col);
        return out;
    };
    ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_4").arg(g01)));
    EXPECT_EQ(common.connString, lib.connString);

    // The search gets the tree's group and class.
    int group = -1, cls = -1;
    // Must be arranged before the menu command runs, because the modal dialog holds that call
    // until it is closed.
    whenModal<frmSearch>([&](frmSearch *dlg) {
        group = dlg->GroupID();
        cls = dlg->itemClassID();
        dlg->chooseField("商品名称");
        // With the tick off the whole class is searched, so 011.001 is listed although the tree
        // stands on group 01.
        dlg->chkSelGroupDetail()->setChecked(false);
        dlg->txtValue()->setText("衬衫");
        dlg->cmdQuery()->click();
    });
    w->runMenu(QStringLiteral("MnuSearch"));
    EXPECT_EQ(group, g01);
    EXPECT_EQ(cls, Products);
    EXPECT_EQ(listed(), (QStringList{"01.001", "01.01.001", "011.001"}));

    whenModal<frmSearchBarCode>([](frmSearchBarCode *dlg) {
        dlg->txtBarCode()->setText("6901234567890");
        dlg->cmdOK()->click();
    });
    w->SearchBarCode();
    // The barcode result replaces the earlier list; the two searches are not combined.
    EXPECT_EQ(listed(), QStringList{"02.001"});

    // Cancelling either leaves the list as it is.
    whenModal<frmSearchBarCode>([](frmSearchBarCode *dlg) { dlg->cmdExit()->click(); });
    w->SearchBarCode();
    whenModal<frmSearch>([](frmSearch *dlg) { dlg->cmdExit()->click(); });
    w->ShowSearch();
    EXPECT_EQ(listed(), QStringList{"02.001"});
    w->close();
}

// ---------------------------------------------------------------- quantities

class SearchQty : public ArchiveTools {
protected:
    void SetUp() override
    {
        ArchiveTools::SetUp();
        useFormatRecorder();
        browserState() = BrowserState{};
    }

    // The rows the browser hands over: code, units per piece, stock.
    static std::unique_ptr<db::Recordset> picked()
    {
        auto rs = std::make_unique<db::Recordset>();
        for (const char *k : {"FNumber", "FName", "FModel", "FExchange", "FStockQty"})
            rs->Fields().Append(QLatin1String(k), db::DataType::VarChar, 255);
        rs->Open();
        // A has stock that is no whole number of pieces, B has no usable pack size, and C has
        // negative stock.
        const char *rows[][3] = {{"A", "12", "25"}, {"B", "0", "7"}, {"C", "2", "-5"}};
        for (const auto &r : rows) {
            rs->AddNew();
            rs->Fields(QStringLiteral("FNumber")).setValue(QString::fromLatin1(r[0]));
            rs->Fields(QStringLiteral("FName")).setValue(QStringLiteral("品") + QLatin1String(r[0]));
            rs->Fields(QStringLiteral("FModel")).setValue(QString());
            rs->Fields(QStringLiteral("FExchange")).setValue(QString::fromLatin1(r[1]));
            rs->Fields(QStringLiteral("FStockQty")).setValue(QString::fromLatin1(r[2]));
            rs->Update();
        }
        // Adding rows leaves the cursor on the last one; the reader should start at A.
        rs->MoveFirst();
        return rs;
    }

    static QString cell(frmQty &w, int row, const char *key)
    {
        return w.grid()->TextMatrix(row, w.grid()->ColIndex(QLatin1String(key)));
    }

    // Types into a cell through its editor, as at the keyboard.
    static void type(frmQty &w, int row, const char *key, const char *keys, bool enter)
    {
        ui::FlexGrid *g = w.grid();
        g->Select(row, g->ColIndex(QLatin1String(key)));
        g->EditCell();
        // A failed ASSERT leaves just this helper, and the calling test carries on. It also
        // requires the function to return void.
        ASSERT_TRUE(g->editorWidget());
        QTest::keyClicks(g->editorWidget(), QString::fromUtf8(keys));
        // Enter goes through the grid's key handling and so may move on or confirm; FinishEditing
        // closes the editor without sending a key.
        if (enter) QTest::keyClick(g->editorWidget(), Qt::Key_Return);
        else g->FinishEditing();
    }
};

// Stock in pieces is stock divided by units per piece, rounded down: 25 / 12 gives 2, and -5 / 2
// gives -3, not -2. A pack size of 0 is shown and used as 1, so 7 stays 7.
TEST_F(SearchQty, ShowsThePickWithStockInPieces)
{
    auto rs = picked();
    frmQty w(lib);
    w.setRs(rs.get());
    w.show();
    // One heading row and the three records.
    ASSERT_EQ(w.grid()->Rows(), 4);
    const struct {
        int row;
        const char *exchange, *stockPieces, *stock;
    } rows[] = {{1, "12", "2", "25"}, {2, "1", "7", "7"}, {3, "2", "-3", "-5"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(cell(w, r.row, "FExchange"), r.exchange);
        EXPECT_EQ(cell(w, r.row, "FStockMainQty"), r.stockPieces);
        EXPECT_EQ(cell(w, r.row, "FStockQty"), r.stock);
        EXPECT_EQ(cell(w, r.row, "FQty"), QString());
    }
    EXPECT_EQ(w.grid()->TextMatrix(0, w.grid()->ColIndex("FStockMainQty")), QStringLiteral("库存件数"));
    EXPECT_TRUE(FormatRecorder::calls.contains("Set:frmQty"));
    // The cursor starts on the quantity of the first row and keeps to the
    // two entry columns.
    const int qty = w.grid()->ColIndex("FQty");
    EXPECT_EQ(w.grid()->Row(), 1);
    EXPECT_EQ(w.grid()->Col(), qty);
    // Selecting the name column must land on the quantity, as that column takes no entry.
    w.grid()->Select(2, w.grid()->ColIndex("FName"));
    EXPECT_EQ(w.grid()->Col(), qty);
    // Enter outside an edit goes to the next row's quantity.
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(w.grid()->Row(), 2);
    EXPECT_EQ(w.grid()->Col(), qty);
    EXPECT_FALSE(w.grid()->isEditing());
    w.close();
    EXPECT_FALSE(w.Isok());
    // Closing the window saves its width even when nothing was taken over.
    EXPECT_NE(settings::GetSetting(App, Section, "frmQty.WinWidth"), QString());
}

// Typing in one entry column works out the other: 3 pieces of 12 make 36, while 30 gives 2 whole
// pieces and stays 30. Rounding is downward here too, so -1.5 shows -1 piece. Rows without an
// entry are handed over with quantity 0.
TEST_F(SearchQty, EntryGivesTheCallerCodesAndQuantities)
{
    struct Typing {
        int row;
        const char *key;
        const char *keys;
        bool enter;
    };
    // EnterOnLast has no click of its own below; the Enter typed in the last row has already
    // confirmed and closed the window.
    enum Close { Tool, EnterOnLast, Exit };
    const struct {
        const char *name;
        std::vector<Typing> typing;
        bool deleteSecondRow;
        Close close;
        // row 1's pieces and quantity after the typing
        const char *pieces1, *qty1;
        bool ok;
        // What browserState() must hold afterwards; codes and quantities belong together by
        // position.
        QStringList codes;
        QList<Currency> qtys;
    } cases[] = {
        {"pieces make the quantity", {{1, "FMainQty", "3", true}}, false, Tool, "3", "36", true, {"A", "B", "C"},
         {36, 0, 0}},
        {"the quantity makes whole pieces", {{1, "FQty", "30", false}}, false, Tool, "2", "30", true,
         {"A", "B", "C"}, {30, 0, 0}},
        {"letters do not go in, sign and point do", {{1, "FQty", "-1a.5", false}}, false, Tool, "-1", "-1.5", true,
         {"A", "B", "C"}, {Currency::fromString(QStringLiteral("-1.5")), 0, 0}},
        {"no units per piece: pieces are the quantity", {{2, "FMainQty", "4", false}}, false, Tool, "", "", true,
         {"A", "B", "C"}, {0, 4, 0}},
        {"enter walks down and confirms on the last row",
         {{1, "FQty", "5", true}, {2, "FQty", "6", true}, {3, "FQty", "7", true}}, false, EnterOnLast, "0", "5", true,
         {"A", "B", "C"}, {5, 6, 7}},
        {"a deleted row is left out", {{3, "FQty", "2", false}}, true, Tool, "", "", true, {"A", "C"}, {0, 2}},
        {"closing hands nothing back", {{1, "FQty", "9", false}}, false, Exit, "0", "9", false, {"old"}, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Old values are planted first: a confirmed entry must replace them, and leaving by exit
        // must keep them.
        browserState().pickedCodes = {"old"};
        browserState().pickedQtys = {1};
        auto rs = picked();
        frmQty w(lib);
        w.setRs(rs.get());
        w.show();
        for (const Typing &t : c.typing) type(w, t.row, t.key, t.keys, t.enter);
        // Read before the delete and the closing click. After EnterOnLast the window is already
        // hidden, but the object still exists and its grid can be read.
        EXPECT_EQ(cell(w, 1, "FMainQty"), c.pieces1);
        EXPECT_EQ(cell(w, 1, "FQty"), c.qty1);
        if (c.deleteSecondRow) {
            // The delete tool works on the current row, so row 2 is selected first. C then hands
            // over its 2 although it has moved up a row.
            w.grid()->Select(2, w.grid()->ColIndex("FQty"));
            w.actBar()->clickTool("delete");
        }
        if (c.close == Tool) w.actBar()->clickTool("getdata");
        if (c.close == Exit) w.actBar()->clickTool("exit");
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Isok(), c.ok);
        EXPECT_EQ(browserState().pickedCodes, c.codes);
        EXPECT_EQ(browserState().pickedQtys, c.qtys);
    }
}

// Checks that a resize is written through the formatter under the window's key, and that the
// widths can be brought back afterwards.
TEST_F(SearchQty, ColumnWidthsAreKeptAndRestored)
{
    auto rs = picked();
    frmQty w(lib);
    w.setRs(rs.get());
    w.show();
    ui::FlexGrid *g = w.grid();
    g->setColWidth(1, 80);
    // Emitted by hand in place of a mouse drag. The window's handler turns the narrow width of 80
    // into 0, which closes the column.
    emit g->AfterUserResize(-1, 1);
    EXPECT_EQ(g->ColWidth(1), 0);
    EXPECT_TRUE(FormatRecorder::calls.contains("Write:frmQty"));
    w.RestoreColumnWidths();
    // Restoring gives every column 1000, including the one just closed.
    for (int c = 0; c < g->Cols(); ++c) EXPECT_EQ(g->ColWidth(c), 1000) << c;
    w.close();
}

}  // namespace

#include "search_test.moc"
