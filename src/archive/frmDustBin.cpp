/*
 * Lists the deleted records of one archive class and either restores them or deletes them for
 * good. init() picks the class and has to come before the window is shown; Form_Load then sets up
 * the columns and finds the class's table, and FillList reads the rows marked FDel = 1. Reuse and
 * Clear gather ids from the grid, treat each record in its own transaction and fill the list
 * again, while Find only moves the selection.
 */
#include "archive/frmDustBin.h"

#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QVBoxLayout>

namespace zq::archive {

namespace {

// The class id for which columnsOf adds the product columns.
constexpr int Products = 4;

// The key serves twice: as the grid's column key and as a column name in the query of FillList. It
// must therefore exist in the class's table.
struct Column {
    const char *key;
    const char *caption;
    int width;   // twips; 0 hides the column
};

// The last column is hidden and holds the record id that idOfRow reads. With garment set, products
// show FProductNo in the place of FModel.
QList<Column> columnsOf(int itemClassId, bool garment)
{
    if (itemClassId == Products)
        return {{"FNumber", "原代码", 1500},
                {"FName", "名称", 2500},
                garment ? Column{"FProductNo", "货号", 1000} : Column{"FModel", "规格型号", 1000},
                {"FShopNumber", "店内码", 1000},
                {"FUnit", "单位", 500},
                {"FitemID", "", 0}};
    return {{"FNumber", "原代码", 1500}, {"FName", "名称", 2500}, {"FItemID", "", 0}};
}

}  // namespace

frmDustBin::frmDustBin(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmDustBin"));
    setWindowTitle(QStringLiteral("资料垃圾桶"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    auto *box = new QVBoxLayout(this);
    // 30 twips are 2 pixels at 15 twips to the pixel.
    const int margin = ui::twipsToPixels(30);
    box->setContentsMargins(margin, 0, margin, margin);

    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    actBar->addTool(QStringLiteral("main"), QStringLiteral("reuse"), QStringLiteral("还原"));
    actBar->addTool(QStringLiteral("main"), QStringLiteral("find"), QStringLiteral("查找"));
    actBar->addTool(QStringLiteral("main"), QStringLiteral("clear"), QStringLiteral("清理不再使用的档案"))
        .setToolTip(QStringLiteral("清除没有再发生过的档案"));
    actBar->addTool(QStringLiteral("main"), QStringLiteral("exit"), QStringLiteral("关闭"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmDustBin::actBar_ToolClick);

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    box->addWidget(Flex);
    resize(640, 420);
    if (parent) move(parent->geometry().center() - rect().center());
}

frmDustBin::frmDustBin(QWidget *parent) : frmDustBin(commonLibrary(), parent) {}

// Clearing m_loaded makes the next showing load again, so one dialog can serve several classes in
// turn.
void frmDustBin::init(int itemClassID)
{
    m_itemClassId = itemClassID;
    m_loaded = false;
}

void frmDustBin::showEvent(QShowEvent *event)
{
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

void frmDustBin::Form_Load()
{
    // Set before the work, so a failed load is not repeated until init() clears it.
    m_loaded = true;
    ui::WaitCursor wait;
    const QList<Column> columns = columnsOf(m_itemClassId, m_lib.garment);
    Flex->setSelectionMode(ui::FlexGrid::SelectionListBox);
    Flex->setFixedCols(0);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setCols(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        Flex->setColKey(c, QString::fromLatin1(columns[c].key));
        Flex->setTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        if (columns[c].width > 0)
            Flex->setColWidth(c, columns[c].width);
        else
            Flex->setColHidden(c, true);
    }
    try {
        db::Connection cn(m_lib.connString);
        // FillList reads from this table and Reuse and Clear write to it, so nothing is listed
        // when the lookup fails.
        m_lib.guarded([&] { m_table = classTableOf(cn, m_itemClassId); });
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
        return;
    }
    FillList();
}

void frmDustBin::FillList()
{
    Flex->setRows(1);
    if (m_table.isEmpty()) return;
    try {
        // The query takes its columns from the grid's keys, so the two cannot drift apart. The
        // names go through sqlName because a column or table name cannot be a bound parameter.
        QStringList keys;
        for (int c = 0; c < Flex->Cols(); ++c) keys << sqlName(Flex->ColKey(c));
        std::shared_ptr<db::Recordset> rs;
        m_lib.guarded([&] {
            db::Connection cn(m_lib.connString);
            rs = cn.OpenRecordset(QStringLiteral("select %1 from %2 where FDel = 1 order by FNumber")
                                      .arg(keys.join(QStringLiteral(", ")), sqlName(m_table)));
        });
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            for (int c = 0; c < keys.size(); ++c) Flex->setTextMatrix(row, c, vb::toText(rs->value(keys[c])));
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Returns 0 when the column is missing or its text has no number; Reuse and Clear skip such rows.
int frmDustBin::idOfRow(int row) const
{
    const int col = Flex->ColIndex(QStringLiteral("FItemID"));
    return col < 0 ? 0 : int(vb::Val(Flex->TextMatrix(row, col)));
}

void frmDustBin::actBar_ToolClick(const QString &key)
{
    if (key == QLatin1String("reuse"))
        Reuse();
    else if (key == QLatin1String("find"))
        FindRecord();
    else if (key == QLatin1String("clear"))
        Clear();
    else if (key == QLatin1String("exit"))
        close();
}

// Each record goes back on its own, with its code copied back from t_Item:
// one whose code another record in use holds now, or whose group is gone,
// stays in the bin and is named afterwards.
void frmDustBin::Reuse()
{
    m_refusals.clear();
    QList<int> ids;
    for (int r = 1; r < Flex->Rows(); ++r)
        if (Flex->IsSelected(r) && idOfRow(r) != 0) ids << idOfRow(r);
    if (ids.isEmpty()) return;
    ui::WaitCursor wait;
    try {
        db::Connection cn(m_lib.connString);
        for (int id : ids) {
            m_lib.guarded([&] {
                // One transaction for each record keeps earlier ones restored when a later one
                // fails: with ids 5, 8 and 9 and an error at 8, 5 stays restored and 9 is not
                // tried.
                db::Transaction tx(cn);
                auto item = cn.OpenRecordset(QStringLiteral("select FNumber, FName, FParentID from t_Item "
                                                            "where FItemID = ? and FItemClassID = ?"),
                                             {id, m_itemClassId});
                // This return leaves only the lambda, before the commit, and the loop goes on with
                // the next id.
                if (item->Eof()) return;
                const QString code = item->value(QStringLiteral("FNumber")).toString();
                const int parent = item->value(QStringLiteral("FParentID")).toInt();
                // The record itself is left out by its id, and a null FDeleted counts as in use.
                auto taken = cn.OpenRecordset(QStringLiteral("select FName from t_Item where FItemClassID = ? and "
                                                             "FNumber = ? and FItemID <> ? and coalesce(FDeleted, 0) = 0"),
                                              {m_itemClassId, code, id});
                if (!taken->Eof()) {
                    m_refusals << QStringLiteral("代码“%1”已经被“%2”使用，不能还原！")
                                      .arg(code, taken->value(QStringLiteral("FName")).toString());
                    return;
                }
                // A parent of 0 means the top level, which needs no group. Otherwise the parent
                // must be a group (FDetail = 0) of the same class that is not deleted itself.
                if (parent != 0) {
                    auto group = cn.OpenRecordset(QStringLiteral("select 1 from t_Item where FItemID = ? and "
                                                                 "FItemClassID = ? and FDetail = 0 and "
                                                                 "coalesce(FDeleted, 0) = 0"),
                                                  {parent, m_itemClassId});
                    if (group->Eof()) {
                        m_refusals << QStringLiteral("“%1”的上级分类已经不存在，不能还原！").arg(code);
                        return;
                    }
                }
                // The deleted mark is kept in two places, FDeleted in t_Item and FDel in the
                // class's table. Both change in one transaction, or the two tables would disagree
                // about the record.
                cn.Execute(QStringLiteral("update t_Item set FDeleted = 0 where FItemID = ?"), {id});
                cn.Execute(QStringLiteral("update %1 set FDel = 0, FNumber = ? where FItemID = ?").arg(sqlName(m_table)),
                           {code, id});
                tx.markSave();
                tx.commit();
            });
        }
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
        return;
    }
    FillList();
    wait.restore();
    if (!m_refusals.isEmpty()) ui::MsgBox(m_refusals.join(QLatin1Char('\n')), ui::mb::Information);
}

// Deletes for good every listed record that no table of t_ReferenceTable
// uses and that holds no records of its own, each in one transaction with
// its barcodes, colours and picture.
void frmDustBin::Clear()
{
    try {
        // The class id is followed by 3 for deleting, so class 4 asks for "B43".
        m_lib.CheckRight(QStringLiteral("B%1%2").arg(m_itemClassId).arg(3));
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    // Takes all listed rows, whereas Reuse takes the selected ones.
    QList<int> ids;
    for (int r = 1; r < Flex->Rows(); ++r)
        if (idOfRow(r) != 0) ids << idOfRow(r);
    ui::WaitCursor wait;
    try {
        db::Connection cn(m_lib.connString);
        for (int id : ids) {
            m_lib.guarded([&] {
                db::Transaction tx(cn);
                if (!lockAndFindUse(cn, m_itemClassId, id).isEmpty()) return;
                // Looks for records that name this one as their parent. Deleted members are not
                // filtered out, so a group stays while its members are still in the bin; a later
                // run can remove it once they are gone.
                auto members = cn.OpenRecordset(
                    QStringLiteral("select 1 from t_Item where FItemClassID = ? and FParentID = ? limit 1"),
                    {m_itemClassId, id});
                if (!members->Eof()) return;
                deleteForGood(cn, m_itemClassId, m_table, id);
                tx.markSave();
                tx.commit();
            });
        }
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
        return;
    }
    FillList();
}

void frmDustBin::FindRecord()
{
    try {
        auto filter = com::createObject(QStringLiteral("XqdFilter.Filter"));
        const QVariant chosen = com::call(filter.get(), QStringLiteral("DoFind"));
        // Only a valid answer that converts to false ends the search; a DoFind that returns no
        // value is not taken as a cancel.
        if (chosen.isValid() && !chosen.toBool()) return;
        Find(com::property(filter.get(), QStringLiteral("FindType")).toInt(),
             com::property(filter.get(), QStringLiteral("FindValue")).toString(),
             com::property(filter.get(), QStringLiteral("FindRange")).toInt());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// FindRange 0 searches the whole list from the top, 2 searches down from the row after the current
// one, and other values search upwards from the row before it. With rows 1 to 9 and row 4 current,
// that is 1 to 9, 5 to 9 and 3 to 1. The first hit is selected, and without one the selection
// stays.
void frmDustBin::Find(int FindType, const QString &FindValue, int FindRange)
{
    const int col = Flex->ColIndex(FindType == 1 ? QStringLiteral("FNumber") : QStringLiteral("FName"));
    if (col < 0) return;
    const int first = Flex->FixedRows(), last = Flex->Rows() - 1, current = Flex->Row();
    int from = first, to = last, step = 1;
    if (FindRange == 2) {
        // Keeps the start out of the header: a current row of -1 would give 0, which is raised to
        // 1.
        from = qMax(current + 1, first);
    } else if (FindRange != 0) {
        from = current - 1;
        to = first;
        step = -1;
    }
    // The stars make it a search for text anywhere in the cell, so 12 finds A123. Wildcards typed
    // by the user keep their meaning.
    const QString pattern = QLatin1Char('*') + FindValue + QLatin1Char('*');
    // The end test turns round with the step, so an empty range, such as searching down from the
    // last row, runs no pass.
    for (int r = from; step > 0 ? r <= to : r >= to; r += step) {
        if (vb::Like(Flex->TextMatrix(r, col), pattern, Qt::CaseSensitive)) {
            Flex->Select(r, col);
            Flex->ShowCell(r, col);
            return;
        }
    }
}

}  // namespace zq::archive
