/*
 * Builds the archive browser window, loads it on show and saves its place on close. The
 * constructor only creates controls and wires signals; rights, settings and the tree are read by
 * Form_Load() when the window is first shown. After that the tree's signals drive the list: a
 * group click fills it and a class change rebuilds its columns. m_treeActive records whether tree
 * or list was used last, which decides what the record commands act on. Form_Unload() clears
 * m_loaded, so the next show loads everything again. Some of the state, such as price visibility,
 * lives in the library object or in browserState() and outlasts the window.
 */
#include "archive/FrmView.h"
#include "archive/FrmView_p.h"
#include "archive/browserstate.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "archive/viewitem.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zq::archive {

FrmView::FrmView(QWidget *parent) : FrmView(commonLibrary(), QStringLiteral("XqdItemGy.frmItem"), parent) {}

// The library is kept as a reference and must outlive the window. It has to be bound before
// buildUi(), which reads its options to choose the tools and menu entries.
FrmView::FrmView(Library &library, const QString &cardProgId, QWidget *parent)
    : QDialog(parent), m_lib(library), m_cardProgId(cardProgId)
{
    setObjectName(QStringLiteral("FrmView"));
    setWindowTitle(QStringLiteral("基础资料"));
    resize(ui::twipsToPixels(11160), ui::twipsToPixels(6075));
    buildUi();
}

// Defined here and not in the header, where ItemData and ViewItem are only declared: the
// unique_ptr members need the complete types to delete them.
FrmView::~FrmView() = default;

// Creates the record data object on first use and keeps it for the window's lifetime, so the
// duplicate question is connected exactly once.
ItemData &FrmView::itemData()
{
    if (!m_data) {
        m_data = std::make_unique<ItemData>(m_lib);
        // The answer goes back through the reference parameter, so the slot must run directly
        // inside the emit; a queued connection could not deliver it in time.
        connect(m_data.get(), &ItemData::AskDuplicate, this, [](const QString &msg, short &answer) {
            answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question));
        });
    }
    return *m_data;
}

void FrmView::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_barHost = new QWidget(this);
    auto *barLayout = new QVBoxLayout(m_barHost);
    barLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_barHost);
    m_tip = new QFrame(this);
    m_tip->setObjectName(QStringLiteral("nuvTip"));
    m_tip->setFrameShape(QFrame::StyledPanel);
    auto *tipLayout = new QHBoxLayout(m_tip);
    tipLayout->setContentsMargins(6, 2, 6, 2);
    tipLayout->addWidget(new QLabel(QStringLiteral("辅助资料"), m_tip));
    m_lblCount = new QLabel(QStringLiteral("记录数："), m_tip);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    tipLayout->addSpacing(ui::twipsToPixels(1200));
    tipLayout->addWidget(m_lblCount, 1);
    m_tip->setVisible(m_lib.options().browser.countLabel);
    outer->addWidget(m_tip);
    auto *body = new QWidget(this);
    outer->addWidget(body, 1);

    // The tree, the drag bar and the list sit in a body without a layout; layoutPanes() places
    // them by hand, so a control added here needs its geometry set there too.
    m_tree = new atvItem(body);
    m_tree->setObjectName(QStringLiteral("ItemGroup"));
    m_tree->setFont(QFont(QStringLiteral("宋体"), 9));
    m_tree->resize(ui::twipsToPixels(2600), m_tree->height());
    m_drag = new QFrame(body);
    m_drag->setObjectName(QStringLiteral("picDrag"));
    m_drag->setFixedWidth(qMax(3, ui::twipsToPixels(30)));
    m_drag->setStyleSheet(QStringLiteral("background: #c0c0c0"));
    m_drag->setCursor(Qt::SizeHorCursor);
    m_drag->installEventFilter(this);
    m_flex = new ui::FlexGrid(body);
    m_flex->setObjectName(QStringLiteral("Flex"));
    body->installEventFilter(this);
    // The window's keys come before those of its controls.
    m_flex->installEventFilter(this);
    m_tree->tree()->installEventFilter(this);

    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("Command1"));
    // Kept out of the layout and placed outside the visible area, so the button is never seen
    // while its click still closes the window.
    m_cancel->setGeometry(-200, -200, 10, 10);
    connect(m_cancel, &QPushButton::clicked, this, &FrmView::close);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(60);
    // Stopping itself makes the timer fire once per start. Form_Load() starts it during the show
    // event, so the focus reaches the tree shortly after the window has appeared.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_timer->stop();
        m_tree->tree()->setFocus();
    });

    buildTools();

    m_menu = new QMenu(QStringLiteral("编辑"), this);
    m_menu->setObjectName(QStringLiteral("MnuEdit"));
    const struct { const char *name; const char *caption; const char *shortcut; } items[] = {
        {"MnuAdd", "新增...", "Ctrl+N"},    {"MnuModify", "修改...", "Ctrl+M"}, {"MnuDelete", "删除", "Del"},
        {"MnuCopy", "复制新增", nullptr},   {"MnuLine1", "-", nullptr},        {"MnuSearch", "搜索...", "Ctrl+F"},
        {"MnuMuliBarCode", "多条码搜索", nullptr}, {"MnuLine2", "-", nullptr}, {"MnuSelect", "选定", nullptr},
        {"MnuChangeGroup", "转移到其他分类...", nullptr},
    };
    for (const auto &item : items) {
        const QString name = QLatin1String(item.name);
        // A caption of "-" becomes a separator. The shortcut is joined on after a tab, which a
        // menu shows in its shortcut column; this is text only and binds no key to the action.
        QAction *action = QString::fromUtf8(item.caption) == QLatin1String("-")
                              ? m_menu->addSeparator()
                              : m_menu->addAction(QString::fromUtf8(item.caption) +
                                                  (item.shortcut ? QLatin1Char('\t') + QLatin1String(item.shortcut)
                                                                 : QString()));
        action->setObjectName(name);
        // Separators are stored as well, since the popup code hides them by name like the other
        // entries.
        m_menuItems.insert(name, action);
        if (!menuItemOffered(name)) action->setVisible(false);
        if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [this, name] { runMenu(name); });
    }

    connect(m_tree, &atvItem::GroupClick, this, [this] {
        m_treeActive = true;
        ShowGroupRecords();
    });
    // Columns are rebuilt only when the class differs from the one last laid out. Form_Load() sets
    // m_layoutClass to 0, so the first class reported after a load, if not 0, does lead to a
    // rebuild.
    connect(m_tree, &atvItem::ClassChange, this, [this](int cls) {
        if (cls != 4) m_menuItems.value(QStringLiteral("MnuMuliBarCode"))->setVisible(false);
        if (cls != m_layoutClass) BuildLayout();
        if (m_bar->hasTool(QStringLiteral("batchgenvip")))
            m_bar->tool(QStringLiteral("batchgenvip")).setVisible(cls == 13);
    });
    connect(m_tree, &atvItem::GroupMouse, this, [this](int button, int, int, int) {
        // Button 2 is the right button. The menu is cut down to what makes sense for a group:
        // search, moving to another group and the separators go.
        if (button != 2) return;
        m_treeActive = true;
        for (const char *n : {"MnuLine1", "MnuSearch", "MnuLine2", "MnuChangeGroup"})
            m_menuItems.value(QLatin1String(n))->setVisible(false);
        // Runs over the whole menu so that an entry the build does not offer stays hidden even if
        // other code has made it visible since.
        for (QAction *a : std::as_const(m_menuItems))
            if (!menuItemOffered(a->objectName())) a->setVisible(false);
        // Group id 0 means that no real group is under the command, so there is nothing to change
        // or delete.
        const bool onGroup = m_tree->GroupID() != 0;
        m_menuItems.value(QStringLiteral("MnuModify"))->setEnabled(onGroup);
        m_menuItems.value(QStringLiteral("MnuDelete"))->setEnabled(onGroup);
        m_menu->popup(QCursor::pos());
    });

    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, [this](int, int, int newRow, int newCol) {
        // Remembers the cell's text on arrival, before an edit can change it.
        m_previousText = m_flex->TextMatrix(newRow, newCol);
        markCurrentRow(newRow);
    });
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        // Rows above FirstRecordRow hold no records and never start an edit. The focus test keeps
        // a row change made by code from opening an editor while the user works elsewhere, and
        // isEditing() keeps an open editor from being started again.
        if (m_flex->Editable() == ui::FlexGrid::EditKeyboardMouse && m_flex->Row() >= browser::FirstRecordRow) {
            m_editMode = true;
            if (m_flex->hasFocus() && !m_flex->isEditing()) m_flex->EditCell();
        }
    });
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, [this](int row, int col, bool &cancel) {
        // cancel is a reference: setting it stops the grid from opening the editor. It is only
        // ever set to true here, so a refusal made elsewhere stands.
        if (!canEditCell(row, col)) cancel = true;
    });
    connect(m_flex, &ui::FlexGrid::StartEdit, this, [](int, int, bool &) { Library::TurnOffIme(); });
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, [this](int row, int col) { storeEdit(row, col); });
    connect(m_flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int col) { storeColumnWidth(col); });
    connect(m_flex, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        // Set before the menu opens, so that a command chosen from it acts on the list and not on
        // the tree.
        m_treeActive = false;
        if (button == 2) showListMenu(QCursor::pos());
    });
    connect(m_flex, &ui::FlexGrid::Click, this, [this] { m_treeActive = false; });
    connect(m_flex, &ui::FlexGrid::DblClick, this, [this] {
        m_treeActive = false;
        Flex_DblClick();
    });
}

void FrmView::buildTools()
{
    m_bar = new ui::ToolBands(m_barHost);
    m_bar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    m_bar->addBand(QStringLiteral("PopupBand1"), ui::BandKind::Popup);
    m_bar->addBand(QStringLiteral("PopupBand2"), ui::BandKind::Popup);
    m_bar->addBand(QStringLiteral("hidden"), ui::BandKind::Popup);
    // Row order is display order within each band. Each key here is also the name by which the
    // tool is found later, so renaming one means changing the tool() calls as well.
    const struct { const char *band, *key, *caption, *tip; } tools[] = {
        {"main", "pageset", "页面", "设置表格显示格式"},
        {"main", "option", "选项", nullptr},
        {"main", "tool", "工具箱", nullptr},
        {"main", "print", "打印", "打印基础资料数据"},
        {"main", "search", "搜索", nullptr},
        {"main", "refresh", "刷新", "刷新显示"},
        {"main", "edit", "编辑", nullptr},
        {"main", "color", "色号", nullptr},
        {"main", "new", "增加", "新增资料(Ctrl+N)"},
        {"main", "modify", "修改", "修改资料(Ctrl+M)"},
        {"main", "delete", "删除", "删除资料"},
        {"main", "movegroup", "转移分类", nullptr},
        {"main", "dustbin", "垃圾桶", "显示已经被放入垃圾桶的资料"},
        {"main", "showall", "显示大类全部档案", nullptr},
        {"main", "exit", "关闭", nullptr},
        {"PopupBand1", "singleselect", "每次选定商品后自动关闭本窗口", nullptr},
        {"PopupBand1", "inputqty", "选定商品后立刻录入数量", nullptr},
        {"PopupBand1", "showstockqty", "在商品档案列表中显示库存数量", nullptr},
        {"PopupBand2", "define", "自定义档案属性...", nullptr},
        {"PopupBand2", "extend", "扩展档案代码或名称...", "扩展代码长度"},
        {"PopupBand2", "movenumber", "调整档案代码顺序", nullptr},
        {"PopupBand2", "update", "批量修改档案数据...", "批量更新数据"},
        {"PopupBand2", "gennum", "重新生成档案代码", nullptr},
        {"PopupBand2", "genpinyin", "重新生成拼音简码", nullptr},
        {"PopupBand2", "copy", "整类复制商品", nullptr},
        {"PopupBand2", "paste", "整类粘贴商品", nullptr},
        {"PopupBand2", "export", "引出为外部数据", nullptr},
        {"hidden", "showprice", "在列表中显示进价和售价", nullptr},
        {"hidden", "requery", "查询商品的客户编码", nullptr},
        {"hidden", "batchgenvip", "批量生成会员卡", nullptr},
    };
    // A build that names its tools shows those, in its order; the others
    // stay reachable by key from the hidden band.
    const QStringList offered = m_lib.options().browser.tools;
    // The row type has no name, hence the auto parameter. Captions and tips are read as UTF-8,
    // while keys are plain Latin-1.
    auto add = [this](const QString &band, const auto &t) {
        ui::Tool tool = m_bar->addTool(band, QLatin1String(t.key), QString::fromUtf8(t.caption));
        if (t.tip) tool.setToolTip(QString::fromUtf8(t.tip));
    };
    // The outer loop follows the build's list, which gives its order. With "exit", "new" offered,
    // the main band shows exit and then new, and the loop below puts the remaining tools into the
    // hidden band. An offered key that is not in the table adds nothing. With an empty list this
    // loop does nothing and each tool goes to its own band.
    for (const QString &key : offered) {
        for (const auto &t : tools)
            if (key == QLatin1String(t.key)) add(QStringLiteral("main"), t);
    }
    for (const auto &t : tools) {
        if (offered.isEmpty())
            add(QLatin1String(t.band), t);
        else if (!offered.contains(QLatin1String(t.key)))
            add(QStringLiteral("hidden"), t);
    }
    if (offered.isEmpty()) m_bar->tool(QStringLiteral("movegroup")).setVisible(false);
    // Shown again by the ClassChange handler, and only for class 13.
    m_bar->tool(QStringLiteral("batchgenvip")).setVisible(false);
    connect(m_bar, &ui::ToolBands::ToolClick, this, &FrmView::actBar_ToolClick);
}

// Returns null for a name that is not in the menu.
QAction *FrmView::menuItem(const QString &name) const { return m_menuItems.value(name); }

// The class comes from the tree and not from m_lib.itemClassId, which may be 0 when the window is
// opened without a fixed class.
int FrmView::ShowType() const { return m_tree->ItemClassID(); }
int FrmView::treeClass() const { return m_tree->ItemClassID(); }

// The item stays the caller's. m_refItem is a QPointer, so it turns null by itself if the item is
// deleted first.
void FrmView::setRefItem(ViewItem *item) { m_refItem = item; }

// Builds a right's code from the current class and a digit: class 4 with digit 2 gives "B42".
QString FrmView::right(int digit) const { return QStringLiteral("B%1%2").arg(treeClass()).arg(digit); }

// An empty list means the build sets no limits, so every entry is offered.
bool FrmView::menuItemOffered(const QString &name) const
{
    const QStringList &offered = m_lib.options().browser.menuItems;
    return offered.isEmpty() || offered.contains(name);
}

void FrmView::checkPrintRight() const
{
    // A build without a print right lets everyone print; the check is skipped, not failed.
    const QString code = m_lib.options().browser.printRight;
    if (!code.isEmpty()) m_lib.CheckRight(code);
}

// Runs a user action and turns its Error into a message, so that it does not escape into Qt's
// event loop. The step may run more than once when a lock gets in the way, so it has to bear being
// repeated from its start. Other exception types pass through.
void FrmView::guard(const std::function<void()> &step)
{
    try {
        retryOnLock(step);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ------------------------------------------------------------------ load

void FrmView::showEvent(QShowEvent *event)
{
    // Loading comes before the base class call. Hiding and showing the window again without
    // closing it does not reload, since only Form_Unload() clears the flag.
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

// Works out whether this user sees purchase prices and may edit price styles. A manager gets both
// without a query.
void FrmView::loadRights()
{
    BrowserState &st = browserState();
    if (m_lib.IsManager()) {
        m_lib.purchasePriceVisible = true;
        st.priceStyleEdit = true;
        return;
    }
    // Both start as refused, so a user with no row in t_Grant, or a query that throws, ends
    // without the rights.
    m_lib.purchasePriceVisible = false;
    st.priceStyleEdit = false;
    // The account attribute picks the pair of codes: "KMR", which is also the default when nothing
    // is stored, uses 802 and 805, anything else 702 and 705.
    const bool kmr = settings::GetSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"),
                                          QStringLiteral("KMR")) == QLatin1String("KMR");
    const QString costCode = kmr ? QStringLiteral("802") : QStringLiteral("702");
    const QString priceCode = kmr ? QStringLiteral("805") : QStringLiteral("705");
    db::Recordset rs;
    rs.Open(QStringLiteral("select FSubSystemID, FGrant from t_Grant where FUserID = ? and FSubSystemID in (?, ?)"),
            m_lib.connString, {m_lib.userId, costCode, priceCode});
    for (; !rs.Eof(); rs.MoveNext()) {
        // Only a trimmed "1" grants. With rows 702 = "1" and 705 = "0", purchase prices are
        // visible and price styles stay locked.
        const bool granted = rs["FGrant"].toString().trimmed() == QLatin1String("1");
        if (rs["FSubSystemID"].toString().trimmed() == costCode)
            m_lib.purchasePriceVisible = granted;
        else
            st.priceStyleEdit = granted;
    }
}

void FrmView::Form_Load()
{
    // Set first, so that a show event arriving during the load does not start it again. It stays
    // set when the load fails: the error is shown, and a new attempt needs the window closed
    // first.
    m_loaded = true;
    m_modifyRight = -1;
    try {
        // m_layoutClass still holds the class of the previous session here, so this test must come
        // before the reset below. For other classes the rights keep the values they already had.
        if (m_lib.itemClassId == 0 || m_lib.itemClassId == 4 || m_layoutClass == 4) retryOnLock([this] { loadRights(); });
        m_layoutClass = 0;
        m_firstLayout = true;
        // Stock quantities are shown unless switched off; the three options further down default
        // to off.
        m_bar->tool(QStringLiteral("showstockqty"))
            .setChecked(browser::settingText(QStringLiteral("ShowStockQtyOnViewItem"), QStringLiteral("1")) == QLatin1String("1"));
        applyFont();
        ui::WaitCursor wait;
        restoreWindowPlace(m_lib, this, QStringLiteral("ItemView"));
        m_bar->tool(QStringLiteral("singleselect"))
            .setChecked(browser::settingText(QStringLiteral("ItemView.SingleSelect"), QStringLiteral("0")) == QLatin1String("1"));
        m_bar->tool(QStringLiteral("inputqty"))
            .setChecked(browser::settingText(QStringLiteral("ItemView.inputqty"), QStringLiteral("0")) == QLatin1String("1"));
        m_bar->tool(QStringLiteral("showprice"))
            .setChecked(browser::settingText(QStringLiteral("ItemView.showprice"), QStringLiteral("0")) == QLatin1String("1"));

        m_tree->setCategoryValue(m_lib.category);
        int cls = m_lib.itemClassId;
        // A new store finds its first shift in the shift list as well as at
        // the counter. Not made with the account set: a new set holds no
        // archive record, so a data move or exchange into it keeps its ids.
        if (cls == 0 || cls == browser::ShiftClass)
            retryOnLock([this] { db::Connection(m_lib.connString).Execute(QStringLiteral("select zq_EnsureShift()")); });
        QString conn = m_lib.connString;
        int user = m_lib.userId;
        retryOnLock([&] { m_tree->InitTree(cls, conn, QVariant(), QVariant(), cls > 0, user); });

        m_bar->tool(QStringLiteral("edit")).setChecked(false);
        setEditMode(false);
        // The two tools take turns: the garment library gets the page setup, the others get the
        // options.
        m_bar->tool(QStringLiteral("option")).setVisible(!m_lib.garment);
        m_bar->tool(QStringLiteral("pageset")).setVisible(m_lib.garment);
        // Set a second time because a resize during the load, for instance from restoring the
        // window's place, may already have used the flag up in layoutPanes(). Without it the saved
        // tree width could be lost.
        m_firstLayout = true;
        m_timer->start();
        layoutPanes();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::applyFont()
{
    // The look is derived from the window's current font and shared by window, list and tree; the
    // minimum row height goes with it so that the text fits.
    const ListLook look = listLook(m_lib, font());
    setFont(look.font);
    m_flex->setFont(look.font);
    m_tree->setFont(look.font);
    m_flex->setRowHeightMin(look.rowHeight);
}

void FrmView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutPanes();
}

// Splits the body into tree, drag bar and list. With a body 600 wide, a bar of 3 and a tree of
// 200, the list starts at 203 and is 397 wide.
void FrmView::layoutPanes()
{
    QWidget *body = m_tree->parentWidget();
    int treeWidth = m_tree->width();
    if (m_firstLayout) {
        // The saved width is read only on the first layout after a load; later calls keep the
        // width the tree has now. Text that is not a number reads as 0 and folds the tree away.
        treeWidth = browser::settingText(QStringLiteral("ItemView.GroupWidth"), QString::number(treeWidth)).toInt();
        m_firstLayout = false;
    }
    // Keeps the bar within reach: a saved width of 900 in a body of 600 becomes 597, which leaves
    // the list 0 wide. The inner qMax keeps the upper bound from going negative in a very narrow
    // body.
    treeWidth = qBound(0, treeWidth, qMax(0, body->width() - m_drag->width()));
    m_tree->setGeometry(0, 0, treeWidth, body->height());
    m_drag->setGeometry(treeWidth, 0, m_drag->width(), body->height());
    m_flex->setGeometry(treeWidth + m_drag->width(), 0, qMax(0, body->width() - treeWidth - m_drag->width()),
                        body->height());
}

void FrmView::saveWindowPlace()
{
    browser::saveSettingText(QStringLiteral("ItemView.GroupWidth"), QString::number(m_tree->width()));
    // The namespace is needed: inside the class the plain name finds this member, which hides the
    // free function.
    archive::saveWindowPlace(m_lib, this, QStringLiteral("ItemView"));
}

void FrmView::Form_Unload()
{
    ui::WaitCursor wait;
    saveWindowPlace();
    // A true value set before this point does not survive the unload.
    browserState().pickOk = false;
    m_loaded = false;
}

void FrmView::closeEvent(QCloseEvent *event)
{
    // QDialog answers the close of a visible dialog by calling reject(), so the unload can run
    // twice for one close. It has to stay repeatable, as it is now: it saves the same place and
    // clears the same flags again.
    Form_Unload();
    QDialog::closeEvent(event);
}

void FrmView::reject()
{
    // A dialog can also be dismissed without a close event, as QDialog does for Escape, so the
    // place has to be saved on this path too, and before the window is hidden.
    Form_Unload();
    QDialog::reject();
}

}  // namespace zq::archive
