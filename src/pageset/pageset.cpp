/*
 * Runs the two modal page setup dialogs and offers them to callers as a registered component.
 * PageSet creates a dialog, hands it the connection string, format key and caption through Init,
 * then calls load and exec, in that order because load reads what Init stored. The larger dialog
 * copies the caller's columns into a list of its own and writes that list to t_BillFormat; the
 * caller's grid is only read. Both dialogs leave the print format to a PrintFormatEdit. An Error
 * during a save is shown and the dialog stays open.
 */
#include "pageset/pageset.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "pageset/printformatedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::pageset {

namespace {

constexpr Qt::WindowFlags fixedDialog =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Column numbers of the list grid. Their order must match the cols table and the column count of 6
// in the constructor, since load and SaveFormat address cells by these numbers.
enum ListCol { colID, colSysName, colAlign, colWidth, colShow, colKey };

// Codes other than the two tested fold into 左中: a column with AlignGeneral is listed as 左中, and
// saving then stores AlignLeftCenter for it.
QString alignName(int code)
{
    if (code == ui::FlexGrid::AlignRightCenter) return QStringLiteral("右中");
    if (code == ui::FlexGrid::AlignCenterCenter) return QStringLiteral("中中");
    return QStringLiteral("左中");
}

// Inverse of alignName for the names in the combo list. The strings in both functions and in
// setColComboList must agree, or a choice falls through to left.
int alignCode(const QString &name)
{
    if (name == QStringLiteral("中中")) return ui::FlexGrid::AlignCenterCenter;
    if (name == QStringLiteral("右中")) return ui::FlexGrid::AlignRightCenter;
    return ui::FlexGrid::AlignLeftCenter;
}

}  // namespace

frmPageSet::frmPageSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageSet"));
    setWindowTitle(QStringLiteral("页面格式"));
    setWindowFlags(fixedDialog);
    auto *outer = new QVBoxLayout(this);
    tbar = new ui::ToolBands(this);
    tbar->addBand(QStringLiteral("tbar"), ui::BandKind::ToolBar);
    tbar->addTool(QStringLiteral("tbar"), QStringLiteral("save"), QStringLiteral("保存"));
    tbar->addTool(QStringLiteral("tbar"), QStringLiteral("exit"), QStringLiteral("关闭"));
    if (QWidget *bar = tbar->bandWidget(QStringLiteral("tbar"))) outer->addWidget(bar);
    // A failed save returns before close, so the edits stay on screen; a tool other than save
    // closes without writing.
    connect(tbar, &ui::ToolBands::ToolClick, this, [this](const QString &key) {
        if (key == QLatin1String("save") && !SaveFormat()) return;
        close();
    });
    sstab = new QTabWidget(this);
    sstab->setObjectName(QStringLiteral("sstab"));
    outer->addWidget(sstab);
    // Made without a parent because addTab gives it to the tab widget, as it does fontsTab.
    flex = new ui::FlexGrid;
    flex->setObjectName(QStringLiteral("flex"));
    sstab->addTab(flex, QStringLiteral("显示/隐藏列"));
    auto *fontsTab = new QWidget;
    auto *grid = new QGridLayout(fontsTab);
    format = new PrintFormatEdit(fontsTab, grid, 0, true);
    // PrintFormatEdit fills rows 0 to 4 here, so the empty row 5 takes the spare height.
    grid->setRowStretch(5, 1);
    sstab->addTab(fontsTab, QStringLiteral("字体和标题"));
    resize(460, 384);

    flex->setRows(1);
    flex->setFixedRows(1);
    flex->setCols(6);
    flex->setFixedCols(0);
    const struct {
        const char *key, *caption;
        int align, width;
    } cols[] = {{"FColID", "序号", ui::FlexGrid::AlignCenterCenter, 735},
                {"FSysName", "系统标题", ui::FlexGrid::AlignLeftCenter, 1785},
                {"FAlign", "对齐方式", ui::FlexGrid::AlignCenterCenter, 1125},
                {"FColWidth", "列宽", ui::FlexGrid::AlignRightCenter, 1110},
                {"FShow", "显示", ui::FlexGrid::AlignGeneral, 1155},
                {"FColKey", "", ui::FlexGrid::AlignGeneral, 900}};
    for (int c = 0; c < 6; ++c) {
        flex->setColKey(c, QString::fromLatin1(cols[c].key));
        flex->setTextMatrix(0, c, QString::fromUtf8(cols[c].caption));
        flex->setColAlignment(c, cols[c].align);
        flex->setColWidth(c, cols[c].width);
        flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    flex->setColComboList(colAlign, QStringLiteral("左中|右中|中中"));
    flex->setColDataType(colShow, ui::FlexGrid::TypeBoolean);
    // The key travels in a hidden column, so SaveFormat can write it back though the user never
    // sees it.
    flex->setColHidden(colKey, true);
    flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    flex->setAllowSelection(false);
    connect(flex, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) {
        if (col == colID || col == colSysName) cancel = true;
    });
    // Marks the current row by colour. Painting the data rows white first clears the previous
    // mark; with only the heading row present there is no range from row 1 on to paint.
    connect(flex, &ui::FlexGrid::AfterRowColChange, this, [this](int, int, int newRow, int) {
        if (flex->Rows() <= 1) return;
        flex->setCellBackColor(1, 0, flex->Rows() - 1, flex->Cols() - 1, 0xFFFFFF);
        if (newRow >= 1) flex->setCellBackColor(newRow, 0, newRow, flex->Cols() - 1, 0xFFC0C0);
    });
}

// Keeps the grid pointer without owning it, so the caller's grid must still exist when load runs.
// The caption goes into the title box at once, and load replaces it if a title is stored under the
// key.
void frmPageSet::Init(const QString &cCnStr, const QString &cBillName, int iMaxCols, ui::FlexGrid *callerGrid,
                      const QString &PrintCaption)
{
    m_cnStr = cCnStr;
    m_billName = cBillName;
    m_maxCols = iMaxCols;
    m_grid = callerGrid;
    format->txtTitleCn->setText(PrintCaption);
}

// Appends to the list without clearing it, so a second call would list the columns twice.
void frmPageSet::load()
{
    try {
        // Null when the object given to ShowPageSet is no FlexGrid, as qobject_cast then fails.
        if (!m_grid) throw Error(91, QStringLiteral("表格对象无效"));
        for (int i = 0; i < m_maxCols; ++i) {
            if (i >= m_grid->Cols()) throw Error(381, QStringLiteral("下标越界"));
            const QString key = m_grid->ColKey(i);
            // A column without a key is not listed and therefore gets no row in t_BillFormat.
            if (key.isEmpty()) continue;
            flex->setRows(flex->Rows() + 1);
            const int r = flex->Rows() - 1;
            const QString top = m_grid->TextMatrix(0, i);
            QString caption = top;
            // With two heading rows the texts are joined: 金额 above 借方 gives 金额借方. Equal texts, as
            // in a heading that spans both rows, are taken once.
            if (m_grid->FixedRows() != 1 && m_grid->Rows() > 1 && m_grid->TextMatrix(1, i) != top)
                caption += m_grid->TextMatrix(1, i);
            flex->setTextMatrix(r, colID, QString::number(i + 1));
            flex->setTextMatrix(r, colSysName, caption);
            flex->setTextMatrix(r, colWidth, QString::number(m_grid->ColWidth(i)));
            flex->setTextMatrix(r, colKey, key);
            flex->setCellChecked(r, colShow, !m_grid->ColHidden(i));
            flex->setTextMatrix(r, colAlign, alignName(m_grid->ColAlignment(i)));
        }
        format->LoadPrintFormat(m_cnStr, m_billName);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Deletes the key's rows and inserts the list afresh, so columns no longer in the grid leave
// nothing behind. The column rows and the print format share one connection and transaction, so
// they change together.
bool frmPageSet::SaveFormat()
{
    try {
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("格式"));
        db::Connection cn(m_cnStr);
        db::Transaction tx(cn);
        cn.Execute(QStringLiteral("delete from t_BillFormat where FBillName = ?"), {m_billName});
        // FColID is the list row counted from 0, not the number shown in the list. If grid column
        // 1 has no key, columns 0 and 2 are shown as 1 and 3 but stored as 0 and 1.
        for (int r = 1; r < flex->Rows(); ++r) {
            cn.Execute(QStringLiteral("insert into t_BillFormat (FBillName, FColID, FSysName, FColAlign, FColWidth, "
                                      "FHidden, FColKey) values (?, ?, ?, ?, ?, ?, ?)"),
                       {m_billName, r - 1, flex->TextMatrix(r, colSysName), alignCode(flex->TextMatrix(r, colAlign)),
                        int(vb::Val(flex->TextMatrix(r, colWidth))), flex->CellChecked(r, colShow) ? 0 : 1,
                        flex->TextMatrix(r, colKey)});
        }
        format->save(cn, m_billName);
        tx.markSave();
        // An Error thrown before this point skips both the commit and m_saved, so the caller is
        // not told of a save.
        tx.commit();
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    m_saved = true;
    return true;
}

frmPageSet_1::frmPageSet_1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageSet_1"));
    setWindowTitle(QStringLiteral("设置表格字体、打印标题"));
    setWindowFlags(fixedDialog);
    auto *outer = new QHBoxLayout(this);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    format = new PrintFormatEdit(frame, grid, 0, false);
    outer->addWidget(frame, 1);
    auto *buttons = new QVBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    buttons->addStretch();
    outer->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmPageSet_1::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPageSet_1::Init(const QString &cCnStr, const QString &cBillName, const QString &PrintCaption)
{
    m_cnStr = cCnStr;
    m_billName = cBillName;
    format->txtTitleCn->setText(PrintCaption);
}

void frmPageSet_1::load()
{
    try {
        format->LoadPrintFormat(m_cnStr, m_billName);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Reaches accept only after the write succeeded, and ShowPageSet_OnlyFont turns that result into
// isok. It opens no transaction, since the print format is written by a single statement.
void frmPageSet_1::cmdOK_Click()
{
    try {
        // A server out of reach is told as the layout not saved.
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("格式"));
        db::Connection cn(m_cnStr);
        format->save(cn, m_billName);
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    accept();
}

void PageSet::ShowPageSet(const QString &cCnStr, const QString &cBillName, int iMaxCols, QObject *flex,
                          const QString &PrintCaption)
{
    try {
        frmPageSet dialog;
        dialog.Init(cCnStr, cBillName, iMaxCols, qobject_cast<ui::FlexGrid *>(flex), PrintCaption);
        dialog.load();
        dialog.exec();
        // Asks the dialog itself, not the result of exec: the toolbar ends it with close, which
        // gives Rejected even after a save.
        m_isok = dialog.saved();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void PageSet::ShowPageSet_OnlyFont(const QString &cCnStr, const QString &cBillName, const QString &PrintCaption)
{
    try {
        frmPageSet_1 dialog;
        dialog.Init(cCnStr, cBillName, PrintCaption);
        dialog.load();
        m_isok = dialog.exec() == QDialog::Accepted;
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The creator returns a bare new object; Registry::create wraps it in a unique_ptr, so ownership
// passes to whoever asked for it. The alias makes the second name resolve to the same creator.
void registerPageSet()
{
    auto &r = com::Registry::instance();
    r.add(QStringLiteral("ZqIkpnu_Pageset.PageSet"), [] { return new PageSet; });
    r.alias(QStringLiteral("XqdPageset.PageSet"), QStringLiteral("ZqIkpnu_Pageset.PageSet"));
}

}  // namespace zq::pageset
