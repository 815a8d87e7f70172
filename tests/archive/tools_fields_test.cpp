/*
 * Drives the two windows that manage user-defined columns of an archive class, against a real
 * account set: the field dialog, which adds or changes one field, and the definitions window,
 * which lists, orders and deletes them. A field lives in two places, as a column of the class
 * table and as a row of t_ItemDetail, so the tests read both back with SQL instead of trusting the
 * window. FieldDialog wraps the dialog for direct use and records its signals, while the
 * definitions window opens its own modal dialog, which a queued lambda has to operate. Button
 * handlers are called directly, and messages are read from MsgBoxHook.
 */
#include "archive/frmDefineField.h"
#include "archive/frmSelfItem.h"
#include "settings/settings.h"
#include "tools_fixture.h"
#include "ui/flexgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

using namespace zq;
using namespace zq::archive;
using namespace toolstest;

namespace {

// Generated field names carry this time with no zero padding: 2011, 12, 5, 14, 30, 5 gives
// FSelf_201112514305, the prefix of the names expected below.
const QDateTime FixedClock(QDate(2011, 12, 5), QTime(14, 30, 5));

// Opens a field dialog without showing it and keeps what its signals report. An interId of 0 means
// a new field; any other value opens that t_ItemDetail row for change, as
// FieldDialogRefusalsAndModifyMode does.
struct FieldDialog {
    explicit FieldDialog(Library &lib, int cls, int interId = 0, const QString &caption = {}) : dlg(lib)
    {
        // The clock must be replaced before the first confirm, or the names would follow the real
        // time and no expected name would match.
        dlg.setClock([] { return FixedClock; });
        dlg.init(cls, interId, caption);
        dlg.Form_Load();
        // The lambdas hold this, so a FieldDialog has to stay where it was built while its dialog
        // can still emit.
        QObject::connect(&dlg, &frmSelfItem::AddSuccess,
                         [this](const QString &c, const QString &type, const QString &field, int id) {
                             added.push_back({c, type, field, id});
                         });
        QObject::connect(&dlg, &frmSelfItem::ModifySuccess, [this](const QString &c) { modified << c; });
    }
    // Fills in the widgets and runs the OK handler. It returns no verdict: a success shows in
    // added or modified, a refusal in the last MsgBoxHook prompt. The defaults choose the text
    // type and leave the field out of the short code.
    void confirm(const QString &caption, int typeIndex = 0, bool inShortCode = false)
    {
        dlg.findChild<QLineEdit *>("txtName")->setText(caption);
        dlg.findChild<QComboBox *>("cmbDataType")->setCurrentIndex(typeIndex);
        dlg.findChild<QCheckBox *>("Check1")->setChecked(inShortCode);
        dlg.cmdOK_Click();
    }
    struct Added {
        QString caption, type, field;
        int interId;
    };
    frmSelfItem dlg;
    std::vector<Added> added;
    QStringList modified;
};

}  // namespace

// One opening adds one field of each type: the column of the type in the
// class table and its metadata row, the counter in the name going up.
TEST_F(ArchiveTools, FieldDialogAddsAColumnOfEachTypeWithItsMetadata)
{
    FieldDialog d(lib, Suppliers);
    // The number after the last underscore is the counter, and NO follows it when the field is
    // kept out of the short code. The second case has inShortCode true, so its name ends in _1,
    // while the first ends in _0NO.
    const struct {
        const char *caption;
        int type;
        bool inShortCode;
        const char *field, *typeText, *columnType, *dataType;
        int length, decimals;
    } cases[] = {
        {"产地", 0, false, "FSelf_201112514305_0NO", "文本型", "character varying", "varchar", 255, 0},
        {"重量", 1, true, "FSelf_201112514305_1", "数值型", "numeric", "decimal", 18, 6},
        {"启用日", 2, false, "FSelf_201112514305_2NO", "日期型", "timestamp without time zone", "datetime", 10, 0},
        {"停用", 3, false, "FSelf_201112514305_3NO", "逻辑型", "smallint", "bit", 1, 0},
    };
    // The same dialog takes all four, which is what makes the counter run from 0 to 3 under one
    // fixed time.
    for (const auto &c : cases) d.confirm(QString::fromUtf8(c.caption), c.type, c.inShortCode);

    // A refused field would shift the later results, so the comparison by index starts only when
    // all were added; the prompts say why one was not.
    ASSERT_EQ(d.added.size(), std::size(cases)) << prompts().join('|').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const auto &a = d.added[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(a.field, QString::fromLatin1(c.field));
        EXPECT_EQ(a.type, QString::fromUtf8(c.typeText));
        // PostgreSQL folds unquoted names to lower case, so the mixed-case field name is lowered
        // before it is looked up in the catalog.
        EXPECT_EQ(scalar("select data_type from information_schema.columns where table_name = 't_supplier' "
                         "and column_name = lower(?)",
                         {a.field})
                      .toString(),
                  QString::fromLatin1(c.columnType));
        // Looking the row up by the id from the signal also proves that AddSuccess reported the
        // row that was really written.
        auto rs = cn->OpenRecordset("select FItemClassID, FFieldID, FFieldName, FDataType, FLength, FDecimal, "
                                    "FFieldDesc, FVisibleForView, FVisibleForUse, FSystem, FColWidth "
                                    "from t_ItemDetail where FInterID = ?",
                                    {a.interId});
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Fields("FItemClassID").toInt(), Suppliers);
        EXPECT_EQ(rs->Fields("FFieldID").toInt(), 999);
        EXPECT_EQ(rs->Fields("FFieldName").toString(), a.field);
        EXPECT_EQ(rs->Fields("FDataType").toString(), QString::fromLatin1(c.dataType));
        EXPECT_EQ(rs->Fields("FLength").toInt(), c.length);
        EXPECT_EQ(rs->Fields("FDecimal").toInt(), c.decimals);
        EXPECT_EQ(rs->Fields("FFieldDesc").toString(), QString::fromUtf8(c.caption));
        // With flags of 0 or 1, a sum of 2 means that both are set.
        EXPECT_EQ(rs->Fields("FVisibleForView").toInt() + rs->Fields("FVisibleForUse").toInt(), 2);
        EXPECT_EQ(rs->Fields("FSystem").toInt(), 0);
    }
    // The dialog stays open for the next field with an empty caption.
    EXPECT_TRUE(d.dlg.findChild<QLineEdit *>("txtName")->text().isEmpty());
}

TEST_F(ArchiveTools, FieldDialogRefusalsAndModifyMode)
{
    FieldDialog add(lib, Suppliers);
    // Blanks alone count as an empty caption.
    add.confirm("  ");
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("名称不能为空！"));
    add.confirm("产地");
    add.confirm("产地");   // the same caption in the same class
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("项目名称不允许重复！"));
    // Only the first 产地 was added; the blank caption and the repeated one emitted nothing.
    ASSERT_EQ(add.added.size(), 1u);
    FieldDialog other(lib, Customers);
    other.confirm("产地");   // another class may use it
    EXPECT_EQ(other.added.size(), 1u);

    // Modify: the type and the short-code choice are fixed; the caption and
    // the two flags change, the flags as soon as a box is clicked.
    const int id = add.added[0].interId;
    FieldDialog mod(lib, Suppliers, id, "产地");
    EXPECT_FALSE(mod.dlg.findChild<QComboBox *>("cmbDataType")->isEnabled());
    // The dialog is never shown, so isVisible would be false for every child. isHidden is true
    // only for a child that was hidden explicitly.
    EXPECT_TRUE(mod.dlg.findChild<QCheckBox *>("Check1")->isHidden());
    EXPECT_EQ(mod.dlg.findChild<QLineEdit *>("txtName")->text(), QStringLiteral("产地"));
    // click() toggles the box and emits its signal like a user's click, and the row is read back
    // before any OK.
    mod.dlg.findChild<QCheckBox *>("chkShowInReport")->click();
    EXPECT_EQ(scalar("select FShowInReport from t_ItemDetail where FInterID = ?", {id}).toInt(), 1);
    // The duplicate check has to leave out the row being changed, or saving without a new caption
    // would be refused.
    mod.confirm("产地");   // its own caption passes
    EXPECT_EQ(mod.modified, QStringList({"产地"}));
    FieldDialog mod2(lib, Suppliers, id, "产地");
    mod2.confirm("原产地");
    // A new caption changes FFieldDesc only. FFieldName must stay, because it names the column
    // that holds the data.
    EXPECT_EQ(scalar("select FFieldDesc || '/' || FFieldName from t_ItemDetail where FInterID = ?", {id}).toString(),
              "原产地/" + add.added[0].field);
    // Unlike adding, which keeps the dialog open for the next field, a change ends it.
    EXPECT_EQ(mod2.dlg.result(), QDialog::Accepted);
}

// The column and its row are made in one transaction: when the row cannot
// be written the column is not left behind, and the next try makes another
// name.
TEST_F(ArchiveTools, FailedFieldAdditionLeavesNoColumn)
{
    // Takes the first name the dialog will make, but only in t_ItemDetail: the table has no such
    // column yet, so it is the metadata row that cannot be written.
    cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldName, FDataType, FFieldDesc) "
                "values (2, 'FSelf_201112514305_0NO', 'varchar', '旧项目')");
    FieldDialog d(lib, Suppliers);
    d.confirm("产地");
    EXPECT_TRUE(d.added.empty());
    EXPECT_FALSE(columnExists("t_Supplier", "FSelf_201112514305_0NO"));
    EXPECT_FALSE(ui::MsgBoxHook::last().prompt.isEmpty());
    // The counter went up although the first try failed. If it had stayed at 0, the retry would
    // hit the same taken name again.
    d.confirm("产地");
    ASSERT_EQ(d.added.size(), 1u);
    EXPECT_EQ(d.added[0].field, QStringLiteral("FSelf_201112514305_1NO"));
    EXPECT_TRUE(columnExists("t_Supplier", d.added[0].field));
}

// Through the definitions window: the field dialog adds a field (the grid
// gets its row), then the window deletes it (row and column go together).
TEST_F(ArchiveTools, DefinitionWindowAddsThenDropsAField)
{
    frmDefineField w(lib);
    w.setItemClassID(Suppliers);
    w.Form_Load();
    auto *flex = w.findChild<ui::FlexGrid *>("Flex");
    // Taken before the addition and counting the caption row, so that the later checks hold
    // however many fields the class starts with.
    const int shown = flex->Rows();
    EXPECT_FALSE(w.Isok());
    EXPECT_EQ(FakeFormatGrid::calls, QStringList({"ReadWidth:frmDefineField"}));
    EXPECT_EQ(flex->TextMatrix(1, flex->ColIndex("FFieldName")), QStringLiteral("FNumber"));

    QString field;
    // cmdAdd_Click does not return while its modal dialog is open. The lambda is therefore queued
    // first and runs from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<frmSelfItem *>(QApplication::activeModalWidget());
        if (!dlg) return;
        dlg->findChild<QLineEdit *>("txtName")->setText("产地");
        dlg->cmdOK_Click();
        // Adding leaves the dialog open, so without this call cmdAdd_Click would never return.
        dlg->cmdExit_Click();
    });
    w.cmdAdd_Click();
    ASSERT_EQ(flex->Rows(), shown + 1) << prompts().join('|').toStdString();
    const int r = flex->Rows() - 1;
    field = flex->TextMatrix(r, flex->ColIndex("FFieldName"));
    EXPECT_EQ(flex->TextMatrix(r, flex->ColIndex("FName")), QStringLiteral("产地"));
    EXPECT_TRUE(flex->CellChecked(r, flex->ColIndex("FVisible")));
    // The added row becomes the current one, so a command that follows acts on it.
    EXPECT_EQ(flex->Row(), r);
    EXPECT_TRUE(w.Isok());
    EXPECT_TRUE(columnExists("t_Supplier", field));

    // A preset row cannot go.
    flex->setRow(1);
    // Row 1 is FNumber, as checked above, a field of the class itself and not a user-defined one.
    w.cmdDelete_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("不能删除系统预设项目！"));
    // The column named by the stored row goes, whatever the cell says.
    flex->setRow(r);
    // A delete that trusted the cell would now drop the supplier's code column. The checks below
    // want the added column gone and FNumber still there.
    flex->setTextMatrix(r, flex->ColIndex("FFieldName"), "FNumber");
    // The answer has to be queued before the command asks its question.
    ui::MsgBoxHook::enqueue(ui::mb::Yes);
    w.cmdDelete_Click();
    EXPECT_EQ(ui::MsgBoxHook::last().prompt, QStringLiteral("您是否真的要删除自定义列“产地”？"));
    EXPECT_EQ(flex->Rows(), shown);
    EXPECT_FALSE(columnExists("t_Supplier", field));
    EXPECT_TRUE(columnExists("t_Supplier", "FNumber"));
    EXPECT_EQ(scalar("select count(*) from t_ItemDetail where FItemClassID = 2 and FFieldName = ?", {field}).toInt(), 0);
}

// Order and layout: the first two rows stay; a move is stored at once; a
// save numbers the shown rows 1, 2, 3 … and stores what the grid holds.
TEST_F(ArchiveTools, DefinitionWindowMovesAndSavesTheLayout)
{
    // The numbers leave gaps (2, 5, 7, 99) and two rows are not visible, so the test can tell a
    // renumbering from a swap and shown rows from hidden ones.
    cn->Execute("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FFieldDesc, FVisibleForView) "
                "values (100, 0, 'FItemID', 'int', '内码', 0), (100, 1, 'FNumber', 'varchar', '代码', 1), "
                "(100, 2, 'FName', 'varchar', '名称', 1), (100, 5, 'FA', 'varchar', '甲', 1), "
                "(100, 7, 'FB', 'varchar', '乙', 1), (100, 99, 'FParentID', 'int', '父代码', 0)");
    cn->Execute("insert into t_ItemClass (FItemClassID, FNumber, FName, FTableName) values (100, 'S_100', '品牌', 't_Self_100')");
    frmDefineField w(lib);
    w.setItemClassID(100);
    w.Form_Load();
    auto *flex = w.findChild<ui::FlexGrid *>("Flex");
    const int cName = flex->ColIndex("FName");
    auto rowsShown = [&] {
        QStringList out;
        for (int r = 1; r < flex->Rows(); ++r) out << flex->TextMatrix(r, cName);
        return out;
    };
    // FItemID and FParentID have FVisibleForView 0 and are not listed, so 代码 stands in row 1 and 甲
    // in row 3.
    ASSERT_EQ(rowsShown(), QStringList({"代码", "名称", "甲", "乙"}));

    // The moves build on each other: the third swaps 甲 and 乙, and the fourth starts from that
    // order. A refused move gives one message, while a move past the end is silent.
    const struct {
        int row;
        bool up;
        bool refused;
        const char *after;
    } moves[] = {
        {3, true, true, "代码,名称,甲,乙"},    // up on row 3 would move into the name's place
        {2, false, true, "代码,名称,甲,乙"},   // down on row 2 likewise
        {3, false, false, "代码,名称,乙,甲"},
        {4, false, false, "代码,名称,乙,甲"},  // down on the last row: nothing
    };
    for (const auto &m : moves) {
        ui::MsgBoxHook::clear();
        flex->setRow(m.row);
        m.up ? w.cmdUp_Click() : w.cmdDown_Click();
        EXPECT_EQ(rowsShown().join(','), QString::fromUtf8(m.after)) << m.row;
        EXPECT_EQ(ui::MsgBoxHook::messages().size(), m.refused ? 1 : 0) << m.row;
    }
    EXPECT_EQ(column("select FFieldName from t_ItemDetail where FItemClassID = 100 and FFieldName in ('FA', 'FB') "
                     "order by FFieldID"),
              QStringList({"FB", "FA"}));
    // FA had 5 and FB had 7. Swapping the two numbers would leave FB at 5; it has 3 because a move
    // stores the row's position.
    EXPECT_EQ(scalar("select FFieldID from t_ItemDetail where FItemClassID = 100 and FFieldName = 'FB'").toInt(), 3);

    // Row 4 is 甲 (FA) after the moves, so the changed values below are expected in the FA row.
    flex->setCellChecked(4, flex->ColIndex("FVisible"), false);
    // An emptied width is stored as 0, not as null and not as the old 1000.
    flex->setTextMatrix(4, flex->ColIndex("FColWidth"), "");
    flex->setTextMatrix(4, flex->ColIndex("FDefaultValue"), "无");
    flex->setTextMatrix(4, flex->ColIndex("FSelectText"), "甲|乙");
    w.cmdSave_Click();
    EXPECT_TRUE(w.Isok());
    // concat_ws skips nulls but keeps empty strings. The saved rows end in // because empty
    // default and selection texts were written, while the hidden FItemID and FParentID still hold
    // nulls and were left alone by the save.
    EXPECT_EQ(column("select concat_ws('/', FFieldName, FFieldID, FVisibleForUse, FColWidth, FDefaultValue, FSelectText) "
                     "from t_ItemDetail where FItemClassID = 100 order by FFieldID"),
              QStringList({"FItemID/0/1/1000", "FNumber/1/1/1000//", "FName/2/1/1000//", "FB/3/1/1000//",
                           "FA/4/0/0/无/甲|乙", "FParentID/99/1/1000"}));
    // The fallback "x" tells a stored 280 from a setting that was never written.
    EXPECT_EQ(settings::GetSetting("ZqSyJxc", "DefaultValue", "ItemView.RowHeight", "x"), QStringLiteral("280"));
    // Settings are kept outside the account set, so a fresh database would not clear them.
    settings::DeleteSetting("ZqSyJxc");
}
