/*
 * Shows the operators in one grid and the selected operator's rights on seven tabs, and lets a
 * manager change both. Loading builds the tabs from the right catalog first and fills the operator
 * list last, because selecting a row ticks the rights read for that user. A click on a right
 * changes only its picture and a hidden state cell, and nothing reaches the database until
 * SaveGrants turns cells and check boxes back into codes. GrantsLocked stops clicks in the grids,
 * m_grantsLoaded stops a save of rights that were not read, and m_filling silences row changes
 * while rows are added or removed.
 */
#include "users/frmUser.h"

#include "common/context.h"
#include "common/money.h"
#include "core/error.h"
#include "db/savescope.h"
#include "ui/flexgrid.h"
#include "ui/gridfit.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "users/frmUserAtt.h"
#include "users/module1.h"
#include "users/userdata.h"
#include "vb/vb.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace zq::users {

using ui::FlexGrid;
namespace mb = ui::mb;

namespace {

// The state of a right stands BillActions columns to the right of its picture: 审核 is picture
// column 5, so its state is column 11. The picture column is also the action number handed to
// billCode, so reordering the columns would change which right a stored code means.
constexpr int BillActions = 6;     // picture columns 1..6, state columns 7..12
constexpr int BaseActions = 4;     // picture columns 1..4, state columns 5..8
// Hidden column behind the state columns, 2 * 4 + 1, holding the archive class id. It has to move
// if an action is added.
constexpr int BaseClassCol = 9;
constexpr int ReportGroups = 4;    // blocks of four columns: tick, name, key, state

// A rectangle of width 11 drawn from 0 covers pixels 0 to 11, so the border just fits the 12 pixel
// picture. Antialiasing is turned on only after the border, which keeps its lines sharp.
QPixmap tickPicture(bool ticked)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(0, 0, 11, 11);
    if (ticked) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygonF({QPointF(2.5, 6), QPointF(5, 8.5), QPointF(9.5, 3)}));
    }
    return pm;
}

// Changes the picture alone. The state cell that SaveGrants reads is separate, so code that grants
// or withdraws a right must write both, or the screen and the saved rights would differ.
void tick(FlexGrid *g, int row, int col, bool ticked)
{
    g->setCellPicture(row, col, row, col, ticked ? frmUser::imgSelect() : frmUser::imgSelectno());
    g->setCellProperty(FlexGrid::PropPictureAlignment, row, col, row, col, FlexGrid::AlignCenterCenter);
}

// A click counts for the current cell only: a click on a cell the cursor
// may not enter (a caption, a report name, a header) leaves the current
// cell elsewhere and must not toggle it.
bool clickedCurrentCell(const FlexGrid *g)
{
    // A negative mouse row names no cell to compare with, so the click is then taken to mean the
    // current cell.
    return g->MouseRow() < 0 || (g->MouseRow() == g->Row() && g->MouseCol() == g->Col());
}

// The position in the list becomes the column number, so the lists for the rights grids must keep
// to the column constants above. Row 0 takes the captions, and an empty caption belongs to a
// column that is hidden or holds row names.
void setKeys(FlexGrid *g, const std::vector<std::pair<const char *, const char *>> &cols)
{
    g->setCols(int(cols.size()));
    for (int c = 0; c < int(cols.size()); ++c) {
        g->setColKey(c, QString::fromLatin1(cols[size_t(c)].first));
        g->setTextMatrix(0, c, QString::fromUtf8(cols[size_t(c)].second));
        g->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
    }
}

// First column of a group's block, for groups counted from 1: group 3 starts at column 8, with its
// name in 9, its key in 10 and its state in 11.
int reportBlock(int group) { return 4 * (group - 1); }

}  // namespace

const QPixmap &frmUser::imgSelect()
{
    // Built on the first call and then shared by all cells. A QPixmap needs a running GUI
    // application, so it cannot be a constant set up before main.
    static const QPixmap pm = tickPicture(true);
    return pm;
}

const QPixmap &frmUser::imgSelectno()
{
    static const QPixmap pm = tickPicture(false);
    return pm;
}

frmUser::frmUser(QWidget *parent) : QDialog(parent)
{
    // The widgets and their connections must exist before loading: selecting the first user during
    // the load already runs the row change handler that fills the tabs.
    buildWindow();
    Form_Load();
}

frmUser::~frmUser() = default;

// ---------------------------------------------------------------- layout

void frmUser::buildWindow()
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("操作员档案"));
    setModal(true);
    resize(ui::twipsSize(9780, 7425));
    auto *layout = new QVBoxLayout(this);

    tBar = new ui::ToolBands(this);
    tBar->setObjectName(QStringLiteral("tBar"));
    tBar->addBand(QStringLiteral("tBar"), ui::BandKind::ToolBar);
    tBar->addTool(QStringLiteral("tBar"), QStringLiteral("newuser"), QStringLiteral("新操作员"));
    tBar->addTool(QStringLiteral("tBar"), QStringLiteral("modifyuser"), QStringLiteral("修改操作员"));
    tBar->addTool(QStringLiteral("tBar"), QStringLiteral("deleteuser"), QStringLiteral("删  除"))
        .setToolTip(QStringLiteral("删除指定用户"));
    tBar->addTool(QStringLiteral("tBar"), QStringLiteral("sep1"), QString(), {}, ui::ToolStyle::Separator);
    auto *bar = static_cast<QToolBar *>(tBar->bandWidget(QStringLiteral("tBar")));
    cmdClearPwd = new QPushButton(QStringLiteral("清除用户密码"), bar);
    cmdClearPwd->setObjectName(QStringLiteral("cmdClearPwd"));
    // The button takes its place in the bar from the order of these calls, so it lands between the
    // first separator and the grant tool. It is a plain widget with its own signal and does not
    // pass through tBar_ToolClick.
    bar->addWidget(cmdClearPwd);
    tBar->addTool(QStringLiteral("tBar"), QStringLiteral("grant"), QStringLiteral("授  权"));
    tBar->addTool(QStringLiteral("tBar"), QStringLiteral("sep2"), QString(), {}, ui::ToolStyle::Separator);
    tBar->addTool(QStringLiteral("tBar"), QStringLiteral("exit"), QStringLiteral("关  闭"));
    connect(tBar, &ui::ToolBands::ToolClick, this, &frmUser::tBar_ToolClick);
    connect(cmdClearPwd, &QPushButton::clicked, this, &frmUser::cmdClearPwd_Click);

    auto *frame = new QGroupBox(QStringLiteral("操作员档案"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *frameLayout = new QVBoxLayout(frame);
    FlexUser = new FlexGrid(frame);
    FlexUser->setObjectName(QStringLiteral("FlexUser"));
    frameLayout->addWidget(FlexUser);
    layout->addWidget(frame, 1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    const char *const tabs[] = {"销售管理", "采购管理", "仓库管理", "财务管理", "报表权限", "基础资料", "其他权限"};
    // The tab index carries meaning throughout the class: 0 to 3 are the bill grids, 4 the
    // reports, 5 the archives and 6 check boxes only. setGrants and the catalog's tab numbers
    // depend on this order.
    for (int t = 0; t < 7; ++t) {
        auto *page = new QWidget(SSTab1);
        auto *row = new QHBoxLayout(page);
        auto *column = new QWidget(page);
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        // Left empty here; buildCheckBoxes adds the boxes once the catalog has been read.
        m_chkColumn[size_t(t)] = column;
        FlexGrid *grid = nullptr;
        if (t < 4) {
            grid = new FlexGrid(page);
            grid->setObjectName(QStringLiteral("flexGrant"));
            grid->setProperty("Index", t);
            m_flexGrant[size_t(t)] = grid;
            connect(grid, &FlexGrid::Click, this, [this, t] { flexGrant_Click(t); });
        } else if (t == 4) {
            grid = FlexReport = new FlexGrid(page);
            FlexReport->setObjectName(QStringLiteral("FlexReport"));
            connect(FlexReport, &FlexGrid::Click, this, &frmUser::FlexReport_Click);
        } else if (t == 5) {
            grid = flexBase = new FlexGrid(page);
            flexBase->setObjectName(QStringLiteral("flexBase"));
            connect(flexBase, &FlexGrid::Click, this, &frmUser::flexBase_Click);
        }
        if (grid) {
            grid->setEditable(FlexGrid::EditNone);
            // Right clicks on the grid itself open the tools menu from here, while the event
            // filter serves the page around the grid and the tab bar.
            connect(grid, &FlexGrid::MouseDown, this, [this](int button, int, int, int) {
                if (button == 2) popupTool();
            });
            row->addWidget(grid, 1);
            row->addWidget(column);   // empty on the report tab
        } else {
            // The other rights stand in one column at the left.
            row->addWidget(column);
            row->addStretch(1);
        }
        page->installEventFilter(this);
        SSTab1->addTab(page, QString::fromUtf8(tabs[t]));
    }
    SSTab1->tabBar()->installEventFilter(this);
    SSTab1->setCurrentIndex(0);
    layout->addWidget(SSTab1, 1);

    MnuCopyPaste = new QMenu(QStringLiteral("复制"), this);
    MnuCopyPaste->setObjectName(QStringLiteral("MnuCopyPaste"));
    MnuCopy = MnuCopyPaste->addAction(QStringLiteral("复制权限"));
    MnuCopy->setObjectName(QStringLiteral("MnuCopy"));
    // addAction makes the menu the owner; after this the action is a direct child of the window.
    MnuCopy->setParent(this);
    MnuPaste = MnuCopyPaste->addAction(QStringLiteral("粘贴权限"));
    MnuPaste->setObjectName(QStringLiteral("MnuPaste"));
    MnuPaste->setParent(this);
    connect(MnuCopy, &QAction::triggered, this, &frmUser::MnuCopy_Click);
    connect(MnuPaste, &QAction::triggered, this, &frmUser::MnuPaste_Click);

    MnuTool = new QMenu(QStringLiteral("工具(&T)"), this);
    MnuTool->setObjectName(QStringLiteral("MnuTool"));
    auto addToolEntry = [this](const char *name, const char *caption, void (frmUser::*handler)()) {
        QAction *a = MnuTool->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setParent(this);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    MnuSelectAllGrant = addToolEntry("MnuSelectAllGrant", "选中所有权限", &frmUser::MnuSelectAllGrant_Click);
    MnuClearAllGrant = addToolEntry("MnuClearAllGrant", "清除所有权限", &frmUser::MnuClearAllGrant_Click);
    MnuTool->addSeparator();
    MnuSelectPageGrant = addToolEntry("MnuSelectPageGrant", "选中当前页全部权限", &frmUser::MnuSelectPageGrant_Click);
    MnuClearPageGrant = addToolEntry("MnuClearPageGrant", "清除当前页全部权限", &frmUser::MnuClearPageGrant_Click);

    initFlexUser();
    // A move within the same row must not reload, because LoadGrants would throw away ticks not
    // yet saved.
    connect(FlexUser, &FlexGrid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (!m_filling && oldRow != newRow) FlexUser_RowChanged();
    });
    connect(FlexUser, &FlexGrid::DblClick, this, &frmUser::FlexUser_DblClick);
    connect(FlexUser, &FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2) MnuCopyPaste->popup(QCursor::pos());
    });
    // The cursor of the report grid rests on tick columns only.
    connect(FlexReport, &FlexGrid::BeforeRowColChange, this, [](int, int, int, int newCol, bool &cancel) {
        // Tick columns are the multiples of four: 0, 4, 8 and 12. Refusing the other columns
        // leaves the current cell where it was, which is why FlexReport_Click also compares it
        // with the cell under the mouse.
        if (newCol % 4 != 0) cancel = true;
    });
}

bool frmUser::eventFilter(QObject *watched, QEvent *event)
{
    // The press is passed on after the menu is opened, so the page and the tab bar still handle it
    // themselves.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        popupTool();
    return QDialog::eventFilter(watched, event);
}

void frmUser::popupTool()
{
    MnuTool->popup(QCursor::pos());
}

void frmUser::initFlexUser()
{
    // The rest of the class finds these columns by key, so their order may change here without
    // touching other code. The hidden FUserID cell ties a row to its user.
    FlexGrid *g = FlexUser;
    setKeys(g, {{"FUserName", "操作员名称"},
                {"FDuty", "职务"},
                {"FMaxOddMent", "零售单整单少收比例%"},
                {"FManager", "管理员"},
                {"FStock", "只允许使用仓库"},
                {"FDays", "允许查询单据天数"},
                {"FUserID", ""}});
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setLeftCol(0);   // the grid keeps its scroll position when the fixed columns go
    g->setRows(1);
    g->setEditable(FlexGrid::EditNone);
    g->setSelectionMode(FlexGrid::SelectionByRow);
    g->setAllowUserResizing(FlexGrid::ResizeColumns);
    g->setColAlignment(-1, FlexGrid::AlignLeftCenter);
    g->setColDataType(g->ColIndex(QStringLiteral("FManager")), FlexGrid::TypeBoolean);
    g->setColHidden(g->ColIndex(QStringLiteral("FUserID")), true);
    g->setRowHeight(0, 420);
    g->setRowHeightMin(360);
}

// ---------------------------------------------------------------- load

void frmUser::Form_Load()
{
    ui::WaitCursor wait;
    try {
        // Read once and handed to all builders, so the grids and the check boxes come from the
        // same catalog.
        const std::vector<CatalogEntry> catalog = readRightCatalog(GetConnString());
        InitBillGrantGrids(catalog);
        initBaseGrid(catalog);
        initReportGrid();
        buildCheckBoxes(catalog);
        // No user is listed yet, so this only clears the tabs and leaves m_grantsLoaded false. The
        // real load follows from the selection in LoadUserList.
        LoadGrants();
        LoadUserList();
        const bool manager = IsManager();
        MnuCopy->setEnabled(manager);
        // Pasting stays off until MnuCopy_Click has taken a source user.
        MnuPaste->setEnabled(false);
    } catch (const Error &e) {
        // The normal cursor has to be back before the message box waits for an answer.
        wait.restore();
        ui::showError(e);
    }
}

void frmUser::InitBillGrantGrids(const std::vector<CatalogEntry> &catalog)
{
    for (int i = 0; i < 4; ++i) {
        FlexGrid *g = m_flexGrant[size_t(i)];
        setKeys(g, {{"FSubSysName", ""}, {"FView", "查看"}, {"FNew", "增加"}, {"FModify", "修改"},
                    {"FDelete", "删除"}, {"FCheck", "审核"}, {"Fblankout", "作废"}, {"FViewGrant", ""},
                    {"FNewGrant", ""}, {"FModifyGrant", ""}, {"FDeleteGrant", ""}, {"FCheckGrant", ""},
                    {"FBlankoutGrant", ""}});
        for (int c = BillActions + 1; c <= 2 * BillActions; ++c) g->setColHidden(c, true);
        // The height follows the highest row number in the catalog, not the number of entries:
        // entries at rows 1, 2 and 5 give 6 rows with the header. A tab without entries keeps the
        // header alone.
        int rows = 1;
        for (const CatalogEntry &e : catalog)
            if (e.kind == RightKind::Bill && e.tab == i) rows = std::max(rows, e.row + 1);
        g->setRows(rows);
        g->setFixedRows(1);
        g->setFixedCols(1);
        for (const CatalogEntry &e : catalog)
            if (e.kind == RightKind::Bill && e.tab == i) g->setTextMatrix(e.row, 0, e.groupCaption);
        ui::widenToFit(g, 0);
        // Only the pictures are drawn. The state cells stay empty, and anything other than 1
        // counts as not granted.
        for (int r = 1; r < rows; ++r)
            for (int a = 1; a <= BillActions; ++a) tick(g, r, a, false);
    }
}

void frmUser::initBaseGrid(const std::vector<CatalogEntry> &catalog)
{
    FlexGrid *g = flexBase;
    setKeys(g, {{"FSubSysName", ""}, {"FNew", "增加"}, {"FModify", "修改"}, {"FDelete", "删除"}, {"FView", "查看"},
                {"FNewGrant", ""}, {"FModifyGrant", ""}, {"FDeleteGrant", ""}, {"FViewGrant", ""},
                {"FItemClassID", ""}});
    for (int c = BaseActions + 1; c <= BaseClassCol; ++c) g->setColHidden(c, true);
    // The fixed rows (products, VIP members) first, then every archive
    // class not already listed, so each class has one row and one set of codes.
    int rows = 1;
    for (const CatalogEntry &e : catalog)
        if (e.kind == RightKind::BaseData) rows = std::max(rows, e.row + 1);
    g->setRows(rows);
    g->setFixedRows(1);
    g->setFixedCols(1);
    // Class ids are compared as text, because the catalog gives them as codes and the class table
    // as numbers. An id met a second time is skipped, since two rows would produce the same codes
    // with possibly different ticks.
    QSet<QString> listed;
    for (const CatalogEntry &e : catalog) {
        if (e.kind != RightKind::BaseData) continue;
        g->setTextMatrix(e.row, 0, e.groupCaption);
        g->setTextMatrix(e.row, BaseClassCol, e.groupCode);
        listed.insert(e.groupCode);
    }
    for (const ItemClassEntry &c : readItemClasses(GetConnString())) {
        const QString cls = QString::number(c.classId);
        if (listed.contains(cls)) continue;
        listed.insert(cls);
        // The row count is also the number of the next free row: with the header and two fixed
        // rows it is 3, so the first further class goes into row 3.
        const int r = g->Rows();
        g->setRows(r + 1);
        g->setTextMatrix(r, 0, c.name);
        g->setTextMatrix(r, BaseClassCol, cls);
    }
    // Done after both sources have added their rows, so the added classes get their boxes too.
    for (int r = 1; r < g->Rows(); ++r)
        for (int a = 1; a <= BaseActions; ++a) tick(g, r, a, false);
    ui::widenToFit(g, 0);
}

void frmUser::initReportGrid()
{
    FlexGrid *g = FlexReport;
    g->setCols(4 * ReportGroups);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setLeftCol(0);
    g->setEditable(FlexGrid::EditNone);
    g->setAllowUserResizing(FlexGrid::ResizeColumns);
    const char *const groups[] = {"销售报表", "采购报表", "仓库报表", "财务报表"};
    for (int grp = 1; grp <= ReportGroups; ++grp) {
        const int b = reportBlock(grp);
        g->setTextMatrix(0, b, QStringLiteral("权限"));
        g->setTextMatrix(0, b + 1, QString::fromUtf8(groups[grp - 1]));
        g->setColWidth(b, 500);
        g->setColWidth(b + 1, 2000);
        g->setColHidden(b + 2, true);
        g->setColHidden(b + 3, true);
        for (int c = b; c < b + 4; ++c) g->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
    }
    // Reports of groups outside 1-4 have no block: only managers pass them.
    int group = 0, counter = 0;
    // The counter starts again at 1 whenever the group changes, so the reports must arrive with
    // each group together; a group that came back later would overwrite its first rows. Two sales
    // reports followed by three purchase reports fill rows 1 to 2 of the first block and rows 1 to
    // 3 of the second.
    for (const ReportEntry &r : readReports(GetConnString())) {
        if (r.groupId < 1 || r.groupId > ReportGroups) continue;
        if (r.groupId != group) {
            group = r.groupId;
            counter = 1;
        }
        // The groups share the rows side by side, so the grid grows only when a group is longer
        // than those before it.
        if (g->Rows() <= counter) g->setRows(counter + 1);
        const int b = reportBlock(group);
        g->setTextMatrix(counter, b + 1, r.name);
        // This hidden key is what LoadGrants matches and SaveGrants turns into a code; the name is
        // only for display and to mark the block as used.
        g->setTextMatrix(counter, b + 2, r.key());
        tick(g, counter, b, false);
        ++counter;
    }
    for (int grp = 1; grp <= ReportGroups; ++grp) ui::widenToFit(g, reportBlock(grp) + 1);
    // Column 0 is a tick column, the only kind the cursor may rest on in this grid.
    if (g->Rows() > 1) g->Select(1, 0);
}

void frmUser::buildCheckBoxes(const std::vector<CatalogEntry> &catalog)
{
    for (const CatalogEntry &e : catalog) {
        // The tab number indexes an array of seven columns, so an entry outside 0 to 6 gets no
        // box.
        if (e.kind != RightKind::Function || e.tab < 0 || e.tab > 6) continue;
        QWidget *column = m_chkColumn[size_t(e.tab)];
        auto *box = new QCheckBox(e.caption, column);
        // The object name is the only link between a box and its right. LoadGrants finds the box
        // by it, and SaveGrants cuts off the first three characters to get the code back, so the
        // prefix must keep its length.
        box->setObjectName(QStringLiteral("chk") + e.code);
        box->setProperty("GrantTab", e.tab);
        if (e.red) box->setStyleSheet(QStringLiteral("color: red"));
        column->layout()->addWidget(box);
    }
    // Added after all boxes, so that the free space lies below them.
    for (QWidget *column : m_chkColumn) static_cast<QVBoxLayout *>(column->layout())->addStretch(1);
}

void frmUser::LoadUserList()
{
    // Each exit path must reset this flag, or later row changes would no longer load the rights of
    // the selected user.
    m_filling = true;
    try {
        FlexGrid *g = FlexUser;
        g->setRows(1);
        const int cName = g->ColIndex(QStringLiteral("FUserName")), cDuty = g->ColIndex(QStringLiteral("FDuty")),
                  cRate = g->ColIndex(QStringLiteral("FMaxOddMent")), cManager = g->ColIndex(QStringLiteral("FManager")),
                  cStock = g->ColIndex(QStringLiteral("FStock")), cDays = g->ColIndex(QStringLiteral("FDays")),
                  cId = g->ColIndex(QStringLiteral("FUserID"));
        for (const UserRow &u : listUsers(GetConnString())) {
            const int r = g->Rows();
            g->setRows(r + 1);
            g->setTextMatrix(r, cDuty, u.duty.toString());
            g->setTextMatrix(r, cName, u.userName);
            g->setCellChecked(r, cManager, u.manager);
            g->setTextMatrix(r, cId, QString::number(u.userId));
            // A missing rate is shown as an empty cell, so it can be told apart from a rate of
            // zero. The days below follow the same rule.
            g->setTextMatrix(r, cRate, u.maxOddMent.isNull() ? QString() : common::moneyText(u.maxOddMent.value<Currency>()));
            g->setTextMatrix(r, cStock, u.stockName);
            g->setTextMatrix(r, cDays, u.days.isNull() ? QString() : QString::number(u.days.toInt()));
        }
    } catch (const Error &e) {
        m_filling = false;
        // After a failed read the rows may be incomplete, so the rights stay locked.
        EnableGrantEditing(false);
        GrantsLocked = true;
        ui::showError(e);
        return;
    }
    m_filling = false;
    ui::widenToFit(FlexUser, 0, FlexUser->Cols() - 1);
    // Locked is the starting state, and it remains when the list is empty. Otherwise the selection
    // below runs applyEditingState, which unlocks the tabs if the user may be edited.
    EnableGrantEditing(false);
    GrantsLocked = true;
    // The first user is selected at once, so the tabs always show the
    // grants of the selected row and a save never writes another user's.
    if (FlexUser->Rows() > 1) FlexUser->Select(1, 0);
}

// ---------------------------------------------------------------- selection

int frmUser::selectedRow() const
{
    // The grid's current row can be the header or lie past the end, for instance when no user is
    // listed. Both give -1, so callers need only test for a negative row.
    const int r = FlexUser->Row();
    return (r >= FlexUser->FixedRows() && r < FlexUser->Rows()) ? r : -1;
}

int frmUser::selectedUserId() const
{
    const int r = selectedRow();
    // 0 means that no user is selected; LoadGrants, SaveGrants and MnuPaste_Click all rely on it.
    return r < 0 ? 0 : int(FlexUser->ValueMatrix(r, FlexUser->ColIndex(QStringLiteral("FUserID"))));
}

bool frmUser::selectedIsManager() const
{
    const int r = selectedRow();
    return r >= 0 && FlexUser->ValueMatrix(r, FlexUser->ColIndex(QStringLiteral("FManager"))) != 0;
}

void frmUser::applyEditingState()
{
    if (selectedRow() < 0 || selectedIsManager()) {
        // A manager passes every check: its grants are shown, not edited.
        EnableGrantEditing(false);
        GrantsLocked = true;
        return;
    }
    // Two different questions are asked here: selectedIsManager reads the selected row, whereas
    // IsManager concerns whoever is working with the window.
    const bool manager = IsManager();
    EnableGrantEditing(manager);
    // The grids are not disabled and can still be looked through, so their click handlers have to
    // test this flag. The check boxes and menu entries are disabled instead.
    GrantsLocked = !manager;
}

void frmUser::FlexUser_RowChanged()
{
    try {
        // The editing state comes first and the rights are loaded even when it fails. Otherwise
        // the tabs would go on showing the previous user's ticks beside the new row.
        applyEditingState();
    } catch (const Error &e) {
        EnableGrantEditing(false);
        GrantsLocked = true;
        ui::showError(e);
    }
    LoadGrants();
}

void frmUser::EnableGrantEditing(bool enabled)
{
    // findChildren searches all levels, including a child dialog, so the name prefix is what
    // limits this to the boxes for rights.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box->objectName().startsWith(QLatin1String("chk"))) box->setEnabled(enabled);
    for (QAction *a : {MnuClearAllGrant, MnuSelectAllGrant, MnuSelectPageGrant, MnuClearPageGrant})
        a->setEnabled(enabled);
}

// ---------------------------------------------------------------- grants

void frmUser::setGrants(int tab, bool granted)
{
    // Clearing writes an empty text, while a click in the bill and archive grids writes 0. Both
    // mean not granted, because the readers look for 1 only.
    const QString state = granted ? QStringLiteral("1") : QString();
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        if (!box->objectName().startsWith(QLatin1String("chk"))) continue;
        // A negative tab means every tab. The boxes are matched by their own tab number, since a
        // page can hold both a grid and boxes; the grids follow separately below.
        if (tab < 0 || box->property("GrantTab").toInt() == tab) box->setChecked(granted);
    }
    for (int i = 0; i < 4; ++i) {
        if (tab >= 0 && tab != i) continue;
        FlexGrid *g = m_flexGrant[size_t(i)];
        for (int r = 1; r < g->Rows(); ++r)
            for (int a = 1; a <= BillActions; ++a) {
                tick(g, r, a, granted);
                g->setTextMatrix(r, a + BillActions, state);
            }
    }
    if (tab < 0 || tab == 5) {
        for (int r = 1; r < flexBase->Rows(); ++r)
            for (int a = 1; a <= BaseActions; ++a) {
                tick(flexBase, r, a, granted);
                flexBase->setTextMatrix(r, a + BaseActions, state);
            }
    }
    if (tab < 0 || tab == 4) {
        // Cells of a group with no report in that row stay blank.
        for (int r = 1; r < FlexReport->Rows(); ++r)
            for (int grp = 1; grp <= ReportGroups; ++grp) {
                const int b = reportBlock(grp);
                if (FlexReport->TextMatrix(r, b + 1).isEmpty()) continue;
                tick(FlexReport, r, b, granted);
                FlexReport->setTextMatrix(r, b + 3, state);
            }
    }
}

void frmUser::ClearGrants() { setGrants(-1, false); }
void frmUser::MnuSelectAllGrant_Click() { setGrants(-1, true); }
void frmUser::MnuClearAllGrant_Click() { ClearGrants(); }
void frmUser::MnuSelectPageGrant_Click() { setGrants(SSTab1->currentIndex(), true); }
void frmUser::MnuClearPageGrant_Click() { setGrants(SSTab1->currentIndex(), false); }

void frmUser::LoadGrants()
{
    ui::WaitCursor wait;
    ClearGrants();
    // Stays false until the last code has been placed. If the read fails, the tabs are empty, and
    // saving them would withdraw all the user's rights; SaveGrants refuses while this is false.
    m_grantsLoaded = false;
    const int userId = selectedUserId();
    if (userId == 0) return;
    QStringList codes;
    try {
        codes = grantedCodes(GetConnString(), userId);
    } catch (const Error &e) {
        // Nothing half-read may be taken for the user's rights.
        wait.restore();
        EnableGrantEditing(false);
        GrantsLocked = true;
        ui::showError(e);
        return;
    }
    for (const QString &code : codes) {
        const ParsedCode p = parseCode(code);
        switch (p.kind) {
        case RightKind::Bill: {
            // Modules count from 1 and row digits from 0, the reverse of the billCode call in
            // SaveGrants. Module 2, row digit 0, action 3 ticks column 3 of row 1 in the second
            // grid and sets its state in column 9.
            FlexGrid *g = m_flexGrant[size_t(p.module - 1)];
            const int r = p.rowDigit + 1;
            // A code whose row is not in the grid, or which names no action, has no cell and is
            // passed over.
            if (r < g->Rows() && p.action >= 1) {
                tick(g, r, p.action, true);
                g->setTextMatrix(r, p.action + BillActions, QStringLiteral("1"));
            }
            break;
        }
        case RightKind::Function:
            if (auto *box = findChild<QCheckBox *>(QStringLiteral("chk") + p.code)) box->setChecked(true);
            break;
        case RightKind::Report: {
            // Searched row by row across the four blocks, and both loops stop at the first match.
            // The name is tested first, so the empty cells below a short group can never match.
            bool found = false;
            for (int r = 1; r < FlexReport->Rows() && !found; ++r)
                for (int grp = 1; grp <= ReportGroups && !found; ++grp) {
                    const int b = reportBlock(grp);
                    if (FlexReport->TextMatrix(r, b + 1).isEmpty() || FlexReport->TextMatrix(r, b + 2) != p.reportKey)
                        continue;
                    tick(FlexReport, r, b, true);
                    FlexReport->setTextMatrix(r, b + 3, QStringLiteral("1"));
                    found = true;
                }
            break;
        }
        case RightKind::BaseData: {
            // Without a class and an action the code belongs to no cell; this break leaves the
            // switch case, not a loop.
            if (p.itemClass < 0 || p.action < 1) break;
            const QString cls = QString::number(p.itemClass);
            for (int r = 1; r < flexBase->Rows(); ++r) {
                if (flexBase->TextMatrix(r, BaseClassCol) != cls) continue;
                tick(flexBase, r, p.action, true);
                flexBase->setTextMatrix(r, p.action + BaseActions, QStringLiteral("1"));
                // Leaves the row loop only; one match is enough because initBaseGrid gives each
                // class a single row.
                break;
            }
            break;
        }
        }
    }
    m_grantsLoaded = true;
}

void frmUser::SaveGrants()
{
    const int userId = selectedUserId();
    if (userId == 0) {
        ui::MsgBox(QStringLiteral("请选择操作员!"), mb::Information);
        return;
    }
    try {
        // The grant tool stays enabled even while the tabs are locked, so the right to save has to
        // be checked here.
        if (!requireManager()) return;
        if (!m_grantsLoaded) {
            ui::MsgBox(QStringLiteral("对不起，该操作员的权限没有读出，不能授权！"), mb::Information);
            return;
        }
        ui::WaitCursor wait;
        // Takes an entry for each box and each report or action cell, ticked or not, so the save
        // is told of withdrawn rights as well as granted ones.
        std::vector<Grant> grants;
        for (QCheckBox *box : findChildren<QCheckBox *>())
            if (box->objectName().startsWith(QLatin1String("chk")))
                grants.push_back({box->objectName().mid(3), box->isChecked()});
        // The hidden state cells are read, not the pictures. Row 2, column 1 of the first grid
        // becomes billCode(1, 1, 1), which LoadGrants puts back into the same cell.
        for (int i = 0; i < 4; ++i) {
            const FlexGrid *g = m_flexGrant[size_t(i)];
            for (int r = 1; r < g->Rows(); ++r)
                for (int a = 1; a <= BillActions; ++a)
                    grants.push_back({billCode(i + 1, r - 1, a), g->ValueMatrix(r, a + BillActions) == 1});
        }
        for (int r = 1; r < flexBase->Rows(); ++r) {
            const int cls = int(flexBase->ValueMatrix(r, BaseClassCol));
            for (int a = 1; a <= BaseActions; ++a)
                grants.push_back({baseDataCode(cls, a), flexBase->ValueMatrix(r, a + BaseActions) == 1});
        }
        for (int r = 1; r < FlexReport->Rows(); ++r)
            for (int grp = 1; grp <= ReportGroups; ++grp) {
                const int b = reportBlock(grp);
                if (FlexReport->TextMatrix(r, b + 1).isEmpty()) continue;
                grants.push_back({reportCode(FlexReport->TextMatrix(r, b + 2)),
                                  FlexReport->TextMatrix(r, b + 3) == QLatin1String("1")});
            }
        {
            // A server out of reach is told as the grants not saved.
            const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("权限"));
            users::saveGrants(GetConnString(), GetCurUserID(), userId, grants);
        }
        // The save scope has ended with its block, so the message below is shown outside it and
        // with the normal cursor.
        wait.restore();
        ui::MsgBox(QStringLiteral("授权成功!"), mb::Information);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUser::flexGrant_Click(int index)
{
    FlexGrid *g = m_flexGrant.at(size_t(index));
    const int r = g->Row(), c = g->Col();
    // Row 0 is the header and column 0 the bill name; state columns are excluded by the upper
    // bound. Without these tests the column sum below could point past the state columns.
    if (GrantsLocked || !clickedCurrentCell(g) || r < 1 || c < 1 || c > BillActions) return;
    const bool granted = g->ValueMatrix(r, c + BillActions) == 1;
    tick(g, r, c, !granted);
    g->setTextMatrix(r, c + BillActions, granted ? QStringLiteral("0") : QStringLiteral("1"));
}

void frmUser::flexBase_Click()
{
    FlexGrid *g = flexBase;
    const int r = g->Row(), c = g->Col();
    if (GrantsLocked || !clickedCurrentCell(g) || r < 1 || c < 1 || c > BaseActions) return;
    const bool granted = g->ValueMatrix(r, c + BaseActions) == 1;
    tick(g, r, c, !granted);
    g->setTextMatrix(r, c + BaseActions, granted ? QStringLiteral("0") : QStringLiteral("1"));
}

void frmUser::FlexReport_Click()
{
    FlexGrid *g = FlexReport;
    const int r = g->Row(), c = g->Col();
    // A block with no report in this row has no name and no key, so a tick there could not be
    // saved.
    if (GrantsLocked || !clickedCurrentCell(g) || r < 1 || c % 4 != 0 || g->TextMatrix(r, c + 1).isEmpty()) return;
    const bool granted = g->TextMatrix(r, c + 3) == QLatin1String("1");
    tick(g, r, c, !granted);
    g->setTextMatrix(r, c + 3, granted ? QString() : QStringLiteral("1"));
}

// ---------------------------------------------------------------- commands

bool frmUser::requireManager()
{
    // Shows the refusal itself, so callers simply return. They call it inside their try blocks,
    // where an error raised by the check is reported like any other.
    if (IsManager()) return true;
    ui::MsgBox(QString::fromUtf8(common::kNoRight), mb::Information);
    return false;
}

void frmUser::tBar_ToolClick(const QString &key)
{
    // Keys are compared in lower case, and a key not listed here does nothing.
    const QString k = key.toLower();
    if (k == QLatin1String("newuser")) newUser();
    else if (k == QLatin1String("modifyuser")) modifyUser();
    else if (k == QLatin1String("deleteuser")) deleteUser();
    else if (k == QLatin1String("grant")) SaveGrants();
    else if (k == QLatin1String("exit")) close();
}

void frmUser::newUser()
{
    try {
        if (!requireManager()) return;
        auto *card = new frmUserAtt(this);
        // The card deletes itself once closed, which is why it is created with new and not deleted
        // here.
        card->setAttribute(Qt::WA_DeleteOnClose);
        m_UserAtt = card;
        connect(card, &frmUserAtt::SaveSuccess, this, &frmUser::m_UserAtt_SaveSuccess);
        QString name;
        // User id 0 with blank fields stands for a new operator; modifyUser passes the values of
        // the selected row instead.
        card->Init(0, QString(), name, false, Currency(), QString(), 0);
        card->exec();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUser::modifyUser()
{
    const int r = selectedRow();
    if (r < 0) return;
    try {
        if (!requireManager()) return;
        FlexGrid *g = FlexUser;
        auto *card = new frmUserAtt(this);
        card->setAttribute(Qt::WA_DeleteOnClose);
        m_UserAtt = card;
        connect(card, &frmUserAtt::SaveSuccess, this, &frmUser::m_UserAtt_SaveSuccess);
        QString name = g->TextMatrix(r, g->ColIndex(QStringLiteral("FUserName")));
        // The card starts from what the grid shows. The rate goes from display text back to
        // Currency, so the format written by moneyText has to remain one that fromString can read.
        card->Init(selectedUserId(), g->TextMatrix(r, g->ColIndex(QStringLiteral("FDuty"))), name, selectedIsManager(),
                   Currency::fromString(g->TextMatrix(r, g->ColIndex(QStringLiteral("FMaxOddMent")))),
                   g->TextMatrix(r, g->ColIndex(QStringLiteral("FStock"))),
                   int(g->ValueMatrix(r, g->ColIndex(QStringLiteral("FDays")))));
        card->exec();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUser::FlexUser_DblClick()
{
    // Goes through the tool, so a double click and the button take the same path with the same
    // checks.
    if (selectedRow() >= 0) tBar->clickTool(QStringLiteral("modifyuser"));
}

void frmUser::deleteUser()
{
    const int r = selectedRow();
    if (r < 0) return;
    try {
        if (!requireManager()) return;
        const QString name = FlexUser->TextMatrix(r, FlexUser->ColIndex(QStringLiteral("FUserName")));
        if (ui::MsgBox(QStringLiteral("您是否真的要删除操作员“%1”？").arg(name), mb::YesNo | mb::Question) != mb::Yes)
            return;
        const int userId = selectedUserId();
        if (userId == GetCurUserID()) {
            ui::MsgBox(QString::fromUtf8(msg::CannotDeleteSelf), mb::Exclamation);
            return;
        }
        try {
            const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("操作员"));
            // The qualification is needed: inside this class a plain deleteUser would find the
            // member function of that name.
            users::deleteUser(GetConnString(), GetCurUserID(), userId);
        } catch (const Error &e) {
            // These two refusals are expected answers and are shown as a plain notice, with the
            // row left in place. Any other error is thrown on unchanged to the outer handler.
            if (e.number() != refusal::LastManager && e.number() != refusal::DeleteSelf) throw;
            ui::MsgBox(e.description(), mb::Exclamation);
            return;
        }
        // Row changes are silenced because the row number may stay the same while the user in it
        // differs: after removing row 3 of 5, row 3 holds the next user. The handler is therefore
        // called directly afterwards.
        m_filling = true;
        FlexUser->RemoveItem(r);
        m_filling = false;
        // The row that takes the deleted one's place (or none) is the
        // selected user now.
        FlexUser_RowChanged();
    } catch (const Error &e) {
        // Reset here too, in case the removal itself failed; otherwise the tabs would stop
        // following the selection.
        m_filling = false;
        ui::showError(e);
    }
}

void frmUser::cmdClearPwd_Click()
{
    const int r = selectedRow();
    if (r < 0) return;
    try {
        if (!requireManager()) return;
        const QString name = FlexUser->TextMatrix(r, FlexUser->ColIndex(QStringLiteral("FUserName")));
        if (ui::MsgBox(QStringLiteral("您是否真的要撤除用户“%1”的登陆密码？").arg(name), mb::YesNo | mb::Question) != mb::Yes)
            return;
        clearPassword(GetConnString(), GetCurUserID(), selectedUserId());
        ui::MsgBox(QStringLiteral("清除用户“%1”密码成功，该用户现在已经没有密码！").arg(name), mb::Information);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUser::MnuCopy_Click()
{
    if (selectedRow() < 0) return;
    try {
        if (!requireManager()) return;
        if (selectedIsManager()) {
            ui::MsgBox(QStringLiteral("不能复制管理员权限!"), mb::Exclamation);
            return;
        }
        // Only the user id is remembered. The rights are taken when pasting, so ticks on the tabs
        // that were never saved are not copied.
        m_CopyUserID = selectedUserId();
        MnuPaste->setEnabled(true);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUser::MnuPaste_Click()
{
    try {
        if (!requireManager()) return;
        if (m_CopyUserID == 0) {
            ui::MsgBox(QStringLiteral("请选择要复制的操作员!"), mb::Exclamation);
            return;
        }
        const int target = selectedUserId();
        if (target == 0) {
            ui::MsgBox(QStringLiteral("请选择操作员!"), mb::Information);
            return;
        }
        // Unlike a tick, pasting takes effect at once without the grant tool. The reload after it
        // shows the result and replaces any unsaved ticks on the tabs.
        copyGrants(GetConnString(), GetCurUserID(), m_CopyUserID, target);
        ui::MsgBox(QStringLiteral("复制完成!"), mb::Information);
        LoadGrants();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUser::m_UserAtt_SaveSuccess(bool DoNew, int UserID, const QString &UserName, const QString &UserDuty,
                                    bool Manager, zq::Currency MaxOddMent, const QString &StockName, int Days)
{
    FlexGrid *g = FlexUser;
    int r = selectedRow();
    // A saved card is also appended when no row is selected, as there is then no row to update.
    if (DoNew || r < 0) {
        m_filling = true;
        r = g->Rows();
        g->setRows(r + 1);
        m_filling = false;
    }
    g->setTextMatrix(r, g->ColIndex(QStringLiteral("FDuty")), UserDuty);
    g->setTextMatrix(r, g->ColIndex(QStringLiteral("FUserName")), UserName);
    g->setCellChecked(r, g->ColIndex(QStringLiteral("FManager")), Manager);
    // Has to be written before the selection below, because the row change handler reads the user
    // id from this cell to load the rights.
    g->setTextMatrix(r, g->ColIndex(QStringLiteral("FUserID")), QString::number(UserID));
    g->setTextMatrix(r, g->ColIndex(QStringLiteral("FMaxOddMent")),
                     common::moneyText(MaxOddMent));
    g->setTextMatrix(r, g->ColIndex(QStringLiteral("FStock")), StockName);
    g->setTextMatrix(r, g->ColIndex(QStringLiteral("FDays")), QString::number(Days));
    ui::widenToFit(g, 0, g->Cols() - 1);
    // Normally true for a new operator, whose row lies below the current one. An edited operator's
    // row is already current, so selecting it again would not run the handler.
    if (r != g->Row()) {
        g->Select(r, 0);   // runs the selection of the new row
        return;
    }
    // Same row: its manager flag may have changed, its unsaved ticks stay.
    try {
        applyEditingState();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::users
