// Batch update of one field: the checks of the typed value, the two ranges
// and the count of rows changed; the browser's answer with its listed rows.

#include "modal.h"
#include "archive/FrmView.h"
#include "archive/atvitem.h"
#include "archive/components.h"
#include "archive/frmUpdateBatch.h"
#include "archive/library.h"
#include "archive/viewitem.h"
#include "settings/settings.h"
#include "tools_fixture.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

using zqtest::whenModal;

// The messages are compared whole, so the number of rows told to the user is checked along with
// the wording.
const QString Done2 = QStringLiteral("更新成功！共更新 2 条记录。");
const QString Done3 = QStringLiteral("更新成功！共更新 3 条记录。");
const QString NoneChanged = QStringLiteral("没有记录被更新！");
const QString Confirm = QStringLiteral("注意，该操作将直接更新修改数据并不可以恢复，是否继续？");

// Stands in for the browser opened as a picker: it takes over the shared
// library values as the real one does and "picks" a record.
class FakePicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok MEMBER Isok)
    Q_PROPERTY(QString ItemName MEMBER ItemName)
public:
    // Static because the registry creates the picker and the test never holds the object; the
    // arguments have to outlive it.
    static inline QVariantList lastArgs;
    // Q_INVOKABLE and the two properties make the picker reachable by name through Qt's
    // meta-object system. The values overwritten here are the ones that the dialog must have put
    // back once the picker returns.
    Q_INVOKABLE void ShowItem(int cls, const QString &cn, const QVariant &local, const QVariant &dup)
    {
        lastArgs = {cls, cn, local, dup};
        commonLibrary().connString = QStringLiteral("elsewhere");
        commonLibrary().userId = 0;
        commonLibrary().SetCurTableName(QStringLiteral("t_Supplier"));
        Isok = true;
        ItemName = QStringLiteral("甲厂");
    }
    bool Isok = false;
    QString ItemName;
};

// Sets up four products that tell the ranges apart: a and b are what the browser lists, c is in
// use but not listed, and d is recycled. An update of the listed rows therefore changes 2 records
// and one of the whole list changes 3. The helper run works the dialog as a user would, and
// offeredCaptions reads the fields it lets the user choose from.
class BinUpdate : public ArchiveTools {
protected:
    void SetUp() override
    {
        ArchiveTools::SetUp();
        // The remembered choice is kept in the settings and not in the account set, so a new
        // database does not reset it. Without this, a choice saved by one test would be
        // preselected in the next.
        for (const char *suffix : {".ItemClassID", ".ItemName", ".Value", ".Range"})
            settings::DeleteSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"),
                                    QStringLiteral("frmUpdateBatch") + QLatin1String(suffix));
        // Fields of every kind the checks know, on the product table.
        cn->Execute(QStringLiteral("alter table t_ICItem add column FSelf_Date timestamp, add column FSelf_Flag smallint, "
                                   "add column FSelf_Supp integer, add column FSelf_Color varchar(20)"));
        // One field for each kind of check: a date, a bit, a reference to class 2, and a choice
        // from 红色,蓝色. FBar_Code is described too but gets no column here; its caption must not be
        // offered at all.
        cn->Execute(QStringLiteral(
            "insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc, FRefItemClassID, "
            "FSystem, FSelectText) values (4, 20, 'FSelf_Date', 'datetime', '上市日期', 0, 0, null), "
            "(4, 21, 'FSelf_Flag', 'BIT', '停用', 0, 0, null), (4, 22, 'FSelf_Supp', 'int', '主供应商', 2, 0, null), "
            "(4, 23, 'FSelf_Color', 'varchar', '主色', 0, 0, '红色,蓝色'), (4, 24, 'FBar_Code', 'varchar', '条码', 0, 0, null)"));
        // The list of the browser shows the referred name through an alias.
        cn->Execute(QStringLiteral("update t_ItemDetail set FAials = 't_SuppRef', FConSQL = 't_SuppRef.FName as FSuppName', "
                                   "FShowName = 'FSuppName|主供应商' where FFieldName = 'FSelf_Supp'"));
        group = put(Products, 0, "01", "上衣", true);
        a = put(Products, group, "01.0001", "衬衫");
        b = put(Products, group, "01.0002", "T恤");
        c = put(Products, 0, "02", "长裤");
        d = put(Products, 0, "03", "旧款");
        // Recycled in both tables, as the bin does it, so that d is left out even when the whole
        // list is updated.
        cn->Execute(QStringLiteral("update t_ICItem set FDel = 1 where FItemID = ?"), {d});
        cn->Execute(QStringLiteral("update t_Item set FDeleted = 1 where FItemID = ?"), {d});
        supplier = put(Suppliers, 0, "01", "甲厂");
        put(Suppliers, 0, "02", "甲厂");   // the same name later: the first one wins
    }

    // Runs one update as the user would; the ids the browser "lists" are a and b.
    void run(frmUpdateBatch &dlg, const QString &caption, const QString &value, bool listedOnly)
    {
        // A caption that is not offered gives index -1, which leaves no field selected, and the
        // dialog then stops at its first check.
        auto *box = dlg.findChild<QComboBox *>(QStringLiteral("cmbItem"));
        box->setCurrentIndex(box->findText(caption));
        dlg.findChild<QLineEdit *>(QStringLiteral("txtValue"))->setText(value);
        dlg.findChild<QRadioButton *>(listedOnly ? QStringLiteral("optRange_1") : QStringLiteral("optRange_0"))->setChecked(true);
        // The answer is queued before the click, because the question appears while
        // cmdUPdate_Click is still running.
        ui::MsgBoxHook::enqueue(ui::mb::Yes);
        dlg.cmdUPdate_Click();
    }

    static QStringList offeredCaptions(frmUpdateBatch &dlg)
    {
        auto *box = dlg.findChild<QComboBox *>(QStringLiteral("cmbItem"));
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }

    int group = 0, a = 0, b = 0, c = 0, d = 0, supplier = 0;
};

TEST_F(BinUpdate, ChecksTheValueAndCountsTheRowsItChanged)
{
    // A thousands comma is accepted, so "1,234.5" is stored as 1234.5. A bit has to be exactly 0
    // or 1, which refuses "01" and " 1". A choice is looked for as text inside 红色,蓝色: 红 is part of
    // it and 绿 is not, while 红*蓝 matches as a pattern and is stored just as typed.
    const struct {
        const char *name;
        QString caption, value;
        bool listedOnly;
        QString column;      // checked on a (and on c for the whole table)
        QString message;     // the last box shown
        qint64 rows;         // -1: refused before the statement
        QString stored;      // what a's column then holds
    } cases[] = {
        {"text, whole list (no recycled row)", "规格型号", "M-1", false, "FModel", Done3, 3, "M-1"},
        {"number, listed rows", "零售价", "1,234.5", true, "FRetailPrice_1", Done2, 2, "1234.5"},
        {"number refused", "零售价", "12a", true, "FRetailPrice_1",
         "更新项目字段类型为数值型，必须录入数字！", -1, "0"},
        {"bit 1", "停用", "1", true, "FSelf_Flag", Done2, 2, "1"},
        {"bit 01 refused", "停用", "01", true, "FSelf_Flag", "更新项目字段类型为逻辑型，只能录入0或1！", -1, ""},
        {"bit blank refused", "停用", " 1", true, "FSelf_Flag", "更新项目字段类型为逻辑型，只能录入0或1！", -1, ""},
        {"date", "上市日期", "2002-01-01", true, "FSelf_Date", Done2, 2, "2002-01-01"},
        {"date refused", "上市日期", "2002-13-01", true, "FSelf_Date",
         "更新项目字段类型为日期型，必须录入日期值如“2002-01-01”！", -1, ""},
        {"reference by name", "主供应商", "甲厂", true, "FSelf_Supp", Done2, 2, "supplier"},
        {"reference unknown", "主供应商", "乙厂", true, "FSelf_Supp",
         "更新项目引用的表名称“供应商”不存在更新值“乙厂”！", -1, ""},
        {"choice inside the list", "主色", "红", true, "FSelf_Color", Done2, 2, "红"},
        {"choice outside the list", "主色", "绿", true, "FSelf_Color",
         "更新值不合法，必须包含在字符串“红色,蓝色”中", -1, ""},
        {"choice, wildcard kept", "主色", "红*蓝", true, "FSelf_Color", Done2, 2, "红*蓝"},
        {"empty value", "主色", "", true, "FSelf_Color", "请输入更新值！", -1, ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share the same rows, so the columns are reset each time. A refused case then
        // has to find the starting value again, which is 0 for the price and empty for the others.
        cn->Execute(QStringLiteral("update t_ICItem set FModel = null, FRetailPrice_1 = 0, FSelf_Flag = null, "
                                   "FSelf_Date = null, FSelf_Supp = null, FSelf_Color = null"));
        ui::MsgBoxHook::clear();
        frmUpdateBatch dlg(lib);
        dlg.setItemClassID(Products);
        dlg.Form_Load();
        // The dialog asks for the listed ids through this signal, and the slot answers by filling
        // in the string. It has the form of the browser's own answer: two zeros for the header
        // rows, then the ids.
        QObject::connect(&dlg, &frmUpdateBatch::GetUpdateInterID, [&](QString &ids) { ids = QStringLiteral("0,0,%1,%2").arg(a).arg(b); });
        run(dlg, k.caption, k.value, k.listedOnly);
        EXPECT_EQ(ui::MsgBoxHook::last().prompt, k.message);
        EXPECT_EQ(dlg.updatedRows(), k.rows);
        // The question comes after the type checks and before the look-ups.
        const bool asked = prompts().contains(Confirm);
        // Two refused cases are also asked, since their look-up happens only after the user has
        // agreed: the unknown supplier name and the choice outside the list.
        EXPECT_EQ(asked, k.rows >= 0 || QString::fromUtf8(k.name).startsWith("reference unknown") ||
                             QString::fromUtf8(k.name).startsWith("choice outside"));
        QString stored = vb::toText(scalar(QStringLiteral("select %1 from t_ICItem where FItemID = ?").arg(k.column), {a}));
        // The column is a timestamp, so only the first ten characters, the date, are compared.
        if (k.column == "FSelf_Date") stored = stored.left(10);
        // The number is rewritten because the stored text may carry trailing zeros: 1234.500000
        // and 1234.5 have to compare equal.
        if (k.column == "FRetailPrice_1") stored = QString::number(stored.toDouble());
        // The word "supplier" in a case means the id of the first 甲厂. The second record of that
        // name has another id, so picking it would fail here.
        EXPECT_EQ(stored, k.stored == "supplier" ? QString::number(supplier) : k.stored);
        // When two rows changed they must be a and b; c was not listed and keeps its null or 0.
        if (k.rows == 2) {
            const QVariant untouched = scalar(QStringLiteral("select %1 from t_ICItem where FItemID = ?").arg(k.column), {c});
            EXPECT_TRUE(vb::isNull(untouched) || untouched.toDouble() == 0);
        }
        // The dialog is accepted only if at least one row changed; a refusal and a count of 0 both
        // leave it unaccepted.
        EXPECT_EQ(dlg.result() == QDialog::Accepted, k.rows > 0);
    }
}

TEST_F(BinUpdate, NoRowChangedIsNotASuccess)
{
    frmUpdateBatch dlg(lib);
    dlg.setItemClassID(Products);
    dlg.Form_Load();
    // The browser lists nothing but its header rows.
    QObject::connect(&dlg, &frmUpdateBatch::GetUpdateInterID, [](QString &ids) { ids = QStringLiteral("0,0"); });
    run(dlg, QStringLiteral("规格型号"), QStringLiteral("X"), true);
    EXPECT_EQ(dlg.updatedRows(), 0);
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, NoneChanged);
    // All prompts are searched and not just the last one, so a success message shown before the
    // final box would be noticed as well.
    for (const QString &p : prompts()) EXPECT_FALSE(p.startsWith(QStringLiteral("更新成功")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t_ICItem where FModel = 'X'")).toInt(), 0);
}

TEST_F(BinUpdate, OffersOnlyPlainFieldsAndRemembersTheChoice)
{
    {
        // The inner block ends this dialog's life before the next one opens, so the second can
        // know the choice only from the settings.
        frmUpdateBatch dlg(lib);
        dlg.setItemClassID(Products);
        dlg.Form_Load();
        auto *box = dlg.findChild<QComboBox *>(QStringLiteral("cmbItem"));
        const QStringList offered = offeredCaptions(dlg);
        for (const char *hidden : {"内码", "代码", "款号", "父代码", "条码"})
            EXPECT_FALSE(offered.contains(QString::fromUtf8(hidden))) << hidden;
        EXPECT_TRUE(offered.contains(QStringLiteral("名称")));
        // SetUp removed the remembered choice, so the first field is selected.
        EXPECT_EQ(box->currentIndex(), 0);
        box->setCurrentIndex(box->findText(QStringLiteral("主色")));
        dlg.findChild<QLineEdit *>(QStringLiteral("txtValue"))->setText(QStringLiteral("蓝"));
        dlg.findChild<QRadioButton *>(QStringLiteral("optRange_0"))->setChecked(true);
        dlg.cmdExit_Click();   // cancelled: the choice is still kept
    }
    frmUpdateBatch again(lib);
    again.setItemClassID(Products);
    again.Form_Load();
    EXPECT_EQ(again.findChild<QComboBox *>(QStringLiteral("cmbItem"))->currentText(), QStringLiteral("主色"));
    // The restored selection has to bring the whole field description with it, not just the
    // caption, because the choice check needs its list of values.
    EXPECT_EQ(again.chosenField().selectText, QStringLiteral("红色,蓝色"));
    EXPECT_TRUE(again.findChild<QRadioButton *>(QStringLiteral("optRange_0"))->isChecked());
    again.cmdExit_Click();

    // Another class: the value comes back, the caption does not.
    frmUpdateBatch other(lib);
    other.setItemClassID(Suppliers);
    other.Form_Load();
    EXPECT_EQ(other.findChild<QLineEdit *>(QStringLiteral("txtValue"))->text(), QStringLiteral("蓝"));
    // The remembered caption belongs to the product class, so the suppliers start with their first
    // field.
    EXPECT_EQ(other.findChild<QComboBox *>(QStringLiteral("cmbItem"))->currentIndex(), 0);
    // A class without a field to offer stops at the first check.
    other.findChild<QComboBox *>(QStringLiteral("cmbItem"))->clear();
    ui::MsgBoxHook::clear();
    other.cmdUPdate_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("请选择更新项目！"));
}

TEST_F(BinUpdate, PicksAReferredValueAndKeepsTheBrowsersValues)
{
    // This test works on the shared library object itself, because that is the one FakePicker
    // overwrites; with the fixture's own lib the damage would not touch the dialog.
    Library &common = commonLibrary();
    common.connString = lib.connString;
    common.userId = Manager;
    common.SetCurTableName(QStringLiteral("t_ICItem"));
    zq::com::Registry::instance().add(QStringLiteral("XqdItemGy.ViewItem"), [] { return new FakePicker; });
    frmUpdateBatch dlg(common);
    dlg.setItemClassID(Products);
    dlg.Form_Load();
    auto *box = dlg.findChild<QComboBox *>(QStringLiteral("cmbItem"));
    box->setCurrentIndex(box->findText(QStringLiteral("规格型号")));
    // 规格型号 refers to no other class, so the request is refused before a picker is created, and
    // lastArgs stays empty.
    dlg.cmdRef_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("不允许引用！"));
    EXPECT_TRUE(FakePicker::lastArgs.isEmpty());

    box->setCurrentIndex(box->findText(QStringLiteral("主供应商")));
    dlg.cmdRef_Click();
    // The class handed over is the one the field refers to, suppliers, and not the class being
    // updated.
    EXPECT_EQ(FakePicker::lastArgs, (QVariantList{Suppliers, lib.connString, lib.connString, true}));
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("txtValue"))->text(), QStringLiteral("甲厂"));
    EXPECT_EQ(common.connString, lib.connString);
    EXPECT_EQ(common.userId, Manager);
    EXPECT_EQ(common.GetCurTableName(), QStringLiteral("t_ICItem"));
    // The update still goes to the products.
    run(dlg, QStringLiteral("主供应商"), QStringLiteral("甲厂"), false);
    EXPECT_EQ(dlg.updatedRows(), 3);
    // The fake stays in the process-wide registry after this test, so the archive's own components
    // are registered again before it ends.
    registerArchiveComponents();
}

// A clerk without the cost and price rights, limited to one brand: he is
// offered what his card lets him change, a new name reaches both tables and
// the short code, and only the rows of his own list change.
TEST_F(BinUpdate, AClerkChangesWhatHisCardAndHisListShow)
{
    // The brand limit leaves the clerk a and b: c gets the other brand, and d has the right brand
    // but is recycled. The update below asks for the whole list, so the count of 2 comes from the
    // limit and not from listed ids.
    cn->Execute(QStringLiteral("update t_User set FLimitPp = '耐克' where FUserID = 2"));
    cn->Execute(QStringLiteral("update t_ICItem set Fpp = case when FItemID = ? then '阿迪' else '耐克' end"), {c});
    lib.userId = Clerk;
    lib.itemClassId = Products;
    frmUpdateBatch dlg(lib);
    dlg.setItemClassID(Products);
    dlg.Form_Load();
    const QStringList offered = offeredCaptions(dlg);
    // The purchase and cost prices are held back for want of the rights, and fields such as the
    // codes are not offered either.
    for (const char *hidden : {"进价", "含运费进价", "成本价", "录入人", "店内码", "代码"})
        EXPECT_FALSE(offered.contains(QString::fromUtf8(hidden))) << hidden;
    for (const char *shown : {"名称", "规格型号", "零售价", "主色"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(shown))) << shown;

    // A known old value makes a renewed short code recognisable. The comparison with <> is not
    // true for null in SQL, so a code that was merely emptied would not pass.
    cn->Execute(QStringLiteral("update t_ICItem set FQuickNum = 'OLD'"));
    run(dlg, QStringLiteral("名称"), QStringLiteral("新衬衫"), false);
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, Done2);
    EXPECT_EQ(column(QStringLiteral("select t1.FItemID from t_Item t1 join t_ICItem t2 on t2.FItemID = t1.FItemID "
                                    "where t1.FName = '新衬衫' and t2.FName = '新衬衫' and t2.FQuickNum <> 'OLD' "
                                    "order by t1.FItemID")),
              (QStringList{QString::number(a), QString::number(b)}));
    EXPECT_EQ(scalar(QStringLiteral("select FName from t_Item where FItemID = ?"), {c}).toString(), QStringLiteral("长裤"));
    EXPECT_EQ(scalar(QStringLiteral("select FName from t_ICItem where FItemID = ?"), {d}).toString(), QStringLiteral("旧款"));
}

// Through the browser: its tool opens the window and its answer restricts
// the update to the rows it lists.
TEST_F(BinUpdate, TheBrowserHandsItsListedRows)
{
    registerArchiveComponents();
    zq::com::Registry::instance().add(QStringLiteral("XQDFmtGrid.FormatGrid"), [] { return new FakeFormatGrid; });
    ViewItem view;
    view.ShowItem(Products, lib.connString, {}, true, true, {}, Manager);
    ASSERT_TRUE(view.window());
    FrmView *w = view.window();
    QApplication::processEvents();
    // Selecting the group narrows the list to its products, a and b; c has no group and so does
    // not appear.
    ASSERT_TRUE(w->ItemGroup()->SelectNodeByKey(QStringLiteral("b_%1_4").arg(group)));
    const QStringList ids = w->GetUpdateInterID().split(',');
    EXPECT_EQ(ids.mid(0, 2), (QStringList{"0", "0"}));
    EXPECT_EQ(ids.mid(2).size(), 2);
    // The handler goes in before the tool is clicked, since the click waits on the modal dialog.
    // No slot is connected here: the ids have to come from the browser's own GetUpdateInterID.
    whenModal<frmUpdateBatch>([&](frmUpdateBatch *dlg) { run(*dlg, QStringLiteral("规格型号"), QStringLiteral("L"), true); });
    w->actBar_ToolClick(QStringLiteral("update"));
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, Done2);
    EXPECT_EQ(column(QStringLiteral("select FItemID from t_ICItem where FModel = 'L' order by FItemID")),
              (QStringList{QString::number(a), QString::number(b)}));

    // Without a user the tool refuses.
    ViewItem guest;
    // The last argument is the user id, and 0 stands for no user. The tool has to answer with a
    // message instead of opening the dialog, for which no handler is waiting this time.
    guest.ShowItem(Products, lib.connString, {}, true, true, {}, 0);
    ui::MsgBoxHook::clear();
    guest.window()->actBar_ToolClick(QStringLiteral("update"));
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("此处禁止执行该操作,请从“基础资料 → 商品档案”进入！"));
    w->close();
    guest.window()->close();
}

}  // namespace

#include "bin_update_test.moc"
