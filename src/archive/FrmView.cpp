#include "archive/FrmView.h"

#include "archive/browserstate.h"
#include "archive/condition.h"
#include "archive/frmColor.h"
#include "archive/frmQty.h"
#include "archive/frmSearch.h"
#include "archive/frmSearchBarCode.h"
#include "archive/frmDefineField.h"
#include "archive/frmDustBin.h"
#include "archive/frmMoveGroup.h"
#include "archive/frmPaste.h"
#include "archive/frmUpdateBatch.h"
#include "archive/frmGenPinyin.h"
#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/limits.h"
#include "archive/shortcode.h"
#include "archive/sqlnames.h"
#include "archive/viewitem.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

const QString DefaultValue = QStringLiteral("DefaultValue");
constexpr qint64 White = 0xFFFFFF, EditRowColor = 0xFFF4F0, PickedColor = 0xCFF8DD;
constexpr int FirstRecordRow = 2;
constexpr int ShiftClass = 26;

// Commands that need a user who came in through the archive maintenance.
bool needsUser(const QString &key)
{
    static const QStringList keys = {QStringLiteral("new"),    QStringLiteral("modify"), QStringLiteral("delete"),
                                     QStringLiteral("update"), QStringLiteral("paste"),  QStringLiteral("edit")};
    return keys.contains(key);
}

// Names the main window's way to the class's own archive window.
QString noUserMessage(int itemClass)
{
    return QStringLiteral("此处禁止执行该操作,请从“基础资料 → %1”进入！")
        .arg(itemClass == 4 ? QStringLiteral("商品档案") : QStringLiteral("辅助资料"));
}
const QString NoRecordMessage = QStringLiteral("请先选定一条记录！");

QString settingText(const QString &key, const QString &dflt)
{
    return settings::GetSetting(QStringLiteral("ZqSyJxc"), DefaultValue, key, dflt);
}

void saveSettingText(const QString &key, const QString &value)
{
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), DefaultValue, key, value);
}

QString valueText(const QVariant &v)
{
    if (vb::isNull(v)) return {};
    if (v.userType() == qMetaTypeId<Currency>()) return v.value<Currency>().toString();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

bool isZeroOrNull(const QVariant &v)
{
    if (vb::isNull(v)) return true;
    if (v.userType() == qMetaTypeId<Currency>()) return v.value<Currency>() == Currency();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok && d == 0;
}

}  // namespace

FrmView::FrmView(QWidget *parent) : FrmView(commonLibrary(), QStringLiteral("XqdItemGy.frmItem"), parent) {}

FrmView::FrmView(Library &library, const QString &cardProgId, QWidget *parent)
    : QDialog(parent), m_lib(library), m_cardProgId(cardProgId)
{
    setObjectName(QStringLiteral("FrmView"));
    setWindowTitle(QStringLiteral("基础资料"));
    resize(ui::twipsToPixels(11160), ui::twipsToPixels(6075));
    buildUi();
}

FrmView::~FrmView() = default;

ItemData &FrmView::itemData()
{
    if (!m_data) {
        m_data = std::make_unique<ItemData>(m_lib);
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
    m_cancel->setGeometry(-200, -200, 10, 10);
    connect(m_cancel, &QPushButton::clicked, this, &FrmView::close);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(60);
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
        QAction *action = QString::fromUtf8(item.caption) == QLatin1String("-")
                              ? m_menu->addSeparator()
                              : m_menu->addAction(QString::fromUtf8(item.caption) +
                                                  (item.shortcut ? QLatin1Char('\t') + QLatin1String(item.shortcut)
                                                                 : QString()));
        action->setObjectName(name);
        m_menuItems.insert(name, action);
        if (!menuItemOffered(name)) action->setVisible(false);
        if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [this, name] { runMenu(name); });
    }

    connect(m_tree, &atvItem::GroupClick, this, [this] {
        m_treeActive = true;
        ShowGroupRecords();
    });
    connect(m_tree, &atvItem::ClassChange, this, [this](int cls) {
        if (cls != 4) m_menuItems.value(QStringLiteral("MnuMuliBarCode"))->setVisible(false);
        if (cls != m_layoutClass) BuildLayout();
        if (m_bar->hasTool(QStringLiteral("batchgenvip")))
            m_bar->tool(QStringLiteral("batchgenvip")).setVisible(cls == 13);
    });
    connect(m_tree, &atvItem::GroupMouse, this, [this](int button, int, int, int) {
        if (button != 2) return;
        m_treeActive = true;
        for (const char *n : {"MnuLine1", "MnuSearch", "MnuLine2", "MnuChangeGroup"})
            m_menuItems.value(QLatin1String(n))->setVisible(false);
        for (QAction *a : std::as_const(m_menuItems))
            if (!menuItemOffered(a->objectName())) a->setVisible(false);
        const bool onGroup = m_tree->GroupID() != 0;
        m_menuItems.value(QStringLiteral("MnuModify"))->setEnabled(onGroup);
        m_menuItems.value(QStringLiteral("MnuDelete"))->setEnabled(onGroup);
        m_menu->popup(QCursor::pos());
    });

    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, [this](int, int, int newRow, int newCol) {
        m_previousText = m_flex->TextMatrix(newRow, newCol);
        markCurrentRow(newRow);
    });
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        if (m_flex->Editable() == ui::FlexGrid::EditKeyboardMouse && m_flex->Row() >= FirstRecordRow) {
            m_editMode = true;
            if (m_flex->hasFocus() && !m_flex->isEditing()) m_flex->EditCell();
        }
    });
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, [this](int row, int col, bool &cancel) {
        if (!canEditCell(row, col)) cancel = true;
    });
    connect(m_flex, &ui::FlexGrid::StartEdit, this, [](int, int, bool &) { Library::TurnOffIme(); });
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, [this](int row, int col) { storeEdit(row, col); });
    connect(m_flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int col) { storeColumnWidth(col); });
    connect(m_flex, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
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
    auto add = [this](const QString &band, const auto &t) {
        ui::Tool tool = m_bar->addTool(band, QLatin1String(t.key), QString::fromUtf8(t.caption));
        if (t.tip) tool.setToolTip(QString::fromUtf8(t.tip));
    };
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
    m_bar->tool(QStringLiteral("batchgenvip")).setVisible(false);
    connect(m_bar, &ui::ToolBands::ToolClick, this, &FrmView::actBar_ToolClick);
}

QAction *FrmView::menuItem(const QString &name) const { return m_menuItems.value(name); }

int FrmView::ShowType() const { return m_tree->ItemClassID(); }
int FrmView::treeClass() const { return m_tree->ItemClassID(); }

void FrmView::setRefItem(ViewItem *item) { m_refItem = item; }

QString FrmView::right(int digit) const { return QStringLiteral("B%1%2").arg(treeClass()).arg(digit); }

bool FrmView::menuItemOffered(const QString &name) const
{
    const QStringList &offered = m_lib.options().browser.menuItems;
    return offered.isEmpty() || offered.contains(name);
}

void FrmView::checkPrintRight() const
{
    const QString code = m_lib.options().browser.printRight;
    if (!code.isEmpty()) m_lib.CheckRight(code);
}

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
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

void FrmView::loadRights()
{
    BrowserState &st = browserState();
    if (m_lib.IsManager()) {
        m_lib.purchasePriceVisible = true;
        st.priceStyleEdit = true;
        return;
    }
    m_lib.purchasePriceVisible = false;
    st.priceStyleEdit = false;
    const bool kmr = settings::GetSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"),
                                          QStringLiteral("KMR")) == QLatin1String("KMR");
    const QString costCode = kmr ? QStringLiteral("802") : QStringLiteral("702");
    const QString priceCode = kmr ? QStringLiteral("805") : QStringLiteral("705");
    db::Recordset rs;
    rs.Open(QStringLiteral("select FSubSystemID, FGrant from t_Grant where FUserID = ? and FSubSystemID in (?, ?)"),
            m_lib.connString, {m_lib.userId, costCode, priceCode});
    for (; !rs.Eof(); rs.MoveNext()) {
        const bool granted = rs["FGrant"].toString().trimmed() == QLatin1String("1");
        if (rs["FSubSystemID"].toString().trimmed() == costCode)
            m_lib.purchasePriceVisible = granted;
        else
            st.priceStyleEdit = granted;
    }
}

void FrmView::Form_Load()
{
    m_loaded = true;
    m_modifyRight = -1;
    try {
        if (m_lib.itemClassId == 0 || m_lib.itemClassId == 4 || m_layoutClass == 4) retryOnLock([this] { loadRights(); });
        m_layoutClass = 0;
        m_firstLayout = true;
        m_bar->tool(QStringLiteral("showstockqty"))
            .setChecked(settingText(QStringLiteral("ShowStockQtyOnViewItem"), QStringLiteral("1")) == QLatin1String("1"));
        applyFont();
        ui::WaitCursor wait;
        restoreWindowPlace(m_lib, this, QStringLiteral("ItemView"));
        m_bar->tool(QStringLiteral("singleselect"))
            .setChecked(settingText(QStringLiteral("ItemView.SingleSelect"), QStringLiteral("0")) == QLatin1String("1"));
        m_bar->tool(QStringLiteral("inputqty"))
            .setChecked(settingText(QStringLiteral("ItemView.inputqty"), QStringLiteral("0")) == QLatin1String("1"));
        m_bar->tool(QStringLiteral("showprice"))
            .setChecked(settingText(QStringLiteral("ItemView.showprice"), QStringLiteral("0")) == QLatin1String("1"));

        m_tree->setCategoryValue(m_lib.category);
        int cls = m_lib.itemClassId;
        // A new store finds its first shift in the shift list as well as at
        // the counter. Not made with the account set: a new set holds no
        // archive record, so a data move or exchange into it keeps its ids.
        if (cls == 0 || cls == ShiftClass)
            retryOnLock([this] { db::Connection(m_lib.connString).Execute(QStringLiteral("select zq_EnsureShift()")); });
        QString conn = m_lib.connString;
        int user = m_lib.userId;
        retryOnLock([&] { m_tree->InitTree(cls, conn, QVariant(), QVariant(), cls > 0, user); });

        m_bar->tool(QStringLiteral("edit")).setChecked(false);
        setEditMode(false);
        m_bar->tool(QStringLiteral("option")).setVisible(!m_lib.garment);
        m_bar->tool(QStringLiteral("pageset")).setVisible(m_lib.garment);
        m_firstLayout = true;
        m_timer->start();
        layoutPanes();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::applyFont()
{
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

void FrmView::layoutPanes()
{
    QWidget *body = m_tree->parentWidget();
    int treeWidth = m_tree->width();
    if (m_firstLayout) {
        treeWidth = settingText(QStringLiteral("ItemView.GroupWidth"), QString::number(treeWidth)).toInt();
        m_firstLayout = false;
    }
    treeWidth = qBound(0, treeWidth, qMax(0, body->width() - m_drag->width()));
    m_tree->setGeometry(0, 0, treeWidth, body->height());
    m_drag->setGeometry(treeWidth, 0, m_drag->width(), body->height());
    m_flex->setGeometry(treeWidth + m_drag->width(), 0, qMax(0, body->width() - treeWidth - m_drag->width()),
                        body->height());
}

void FrmView::saveWindowPlace()
{
    saveSettingText(QStringLiteral("ItemView.GroupWidth"), QString::number(m_tree->width()));
    archive::saveWindowPlace(m_lib, this, QStringLiteral("ItemView"));
}

void FrmView::Form_Unload()
{
    ui::WaitCursor wait;
    saveWindowPlace();
    browserState().pickOk = false;
    m_loaded = false;
}

void FrmView::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void FrmView::reject()
{
    Form_Unload();
    QDialog::reject();
}

// ------------------------------------------------------------------ list layout and fill

void FrmView::BuildLayout()
{
    m_layoutClass = treeClass();
    m_widthField.clear();
    try {
        std::shared_ptr<db::Recordset> fields;
        retryOnLock([&] { fields = itemData().ReadItemDesc(m_layoutClass, false, true); });
        m_lib.SetCurTableName(tableOfSelectedNode());
        m_flex->setRedraw(false);
        m_flex->setCols(0);
        m_flex->setRows(2);
        m_flex->setFixedRows(2);
        m_flex->setFixedCols(0);
        m_flex->setRowHidden(0, true);
        m_flex->setSelectionMode(ui::FlexGrid::SelectionListBox);
        m_flex->setExplorerBar(ui::FlexGrid::ExplorerSortMove);
        m_flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
        for (; !fields->Eof(); fields->MoveNext()) {
            db::Recordset &f = *fields;
            const QString type = f["FDataType"].toString().trimmed();
            const QString fieldName = f["FFieldName"].toString().trimmed();
            int col = m_flex->Cols();
            m_flex->setCols(col + 1);
            m_flex->setTextMatrix(0, col, type);
            if (!f["FFieldDesc"].isNull()) m_flex->setTextMatrix(1, col, f["FFieldDesc"].toString());
            m_flex->setColKey(col, fieldName);
            const QString lower = type.toLower();
            if (lower == QLatin1String("varchar") || lower == QLatin1String("char"))
                m_flex->setColAlignment(col, ui::FlexGrid::AlignLeftCenter);
            else if (lower == QLatin1String("decimal") || lower.endsWith(QLatin1String("int")))
                m_flex->setColAlignment(col, ui::FlexGrid::AlignRightCenter);
            else if (lower == QLatin1String("bit"))
                m_flex->setColAlignment(col, ui::FlexGrid::AlignCenterCenter);
            if (!f["FShowName"].isNull() && !f["FShowName"].toString().trimmed().isEmpty()) {
                const QStringList parts = f["FShowName"].toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
                for (int i = 0; i < parts.size(); ++i) {
                    if (i > 0) {
                        col = m_flex->Cols();
                        m_flex->setCols(col + 1);
                    }
                    m_flex->setTextMatrix(0, col, QStringLiteral("varchar"));
                    m_flex->setTextMatrix(1, col, parts[i].section(QLatin1Char('|'), -1));
                    m_flex->setColKey(col, parts[i].section(QLatin1Char('|'), 0, 0));
                    m_flex->setColAlignment(col, ui::FlexGrid::AlignLeftCenter);
                }
            }
            if (f["FVisibleForView"].toInt() == 0 || f["FVisibleForUse"].toInt() == 0)
                m_flex->setColHidden(col, true);
            else if (!f["FColWidth"].isNull())
                m_flex->setColWidth(col, f["FColWidth"].toInt());
            if (!fieldName.isEmpty()) m_widthField.insert(col, fieldName);
        }
        for (int c = 0; c < m_flex->Cols(); ++c) m_flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        m_flex->setRowHeight(1, 460);
        m_flex->setRedraw(true);
    } catch (const Error &e) {
        m_flex->setRedraw(true);
        ui::showError(e);
    }
}

void FrmView::FillList(db::Recordset &rs)
{
    if (m_refreshClass != 0 && m_refreshClass != treeClass()) BuildLayout();
    m_flex->setRedraw(false);
    m_flex->setRows(2);
    try {
        const int cols = m_flex->Cols();
        // A list with groups: a group has no class-table row, so its code,
        // name and id come from t_Item, and each row carries its picture.
        const bool groups = rs.Fields().contains(QStringLiteral("FGroupNumber"));
        const bool marked = rs.Fields().contains(QStringLiteral("FDetail"));
        const bool blankZero = m_lib.options().browser.blankZeroPrices;
        for (; !rs.Eof(); rs.MoveNext()) {
            const int row = m_flex->Rows();
            m_flex->setRows(row + 1);
            for (int c = 0; c < cols; ++c) {
                const QString key = m_flex->ColKey(c);
                const QString lower = key.toLower();
                QVariant v;
                if (groups && lower == QLatin1String("fnumber")) {
                    v = rs.value("FGroupNumber");
                } else if (groups && lower == QLatin1String("fname")) {
                    v = rs.value("FName");
                    if (vb::isNull(v)) v = rs.value("FGroupName");
                } else if (groups && lower == QLatin1String("fitemid")) {
                    v = rs.value("FGroupItemID");
                } else {
                    if (key.isEmpty() || !rs.Fields().contains(key)) continue;
                    v = rs.value(key);
                }
                QString text;
                if (key.compare(QLatin1String("fpurprice"), Qt::CaseInsensitive) == 0) {
                    text = valueText(v);
                } else if (blankZero && key != QLatin1String("FRetailPrice_FieldName") &&
                           (key.startsWith(QLatin1String("FSum")) || key == QLatin1String("FSalePrice") ||
                            key == QLatin1String("FRetailPrice") || key == QLatin1String("FVipPrice") ||
                            key.contains(QLatin1String("Price_")))) {
                    if (!isZeroOrNull(v)) text = valueText(v);
                } else if (m_flex->TextMatrix(0, c) == QLatin1String("bit")) {
                    if (!vb::isNull(v) && (v.toBool() || v.toInt() == 1)) text = QStringLiteral("√");
                } else {
                    text = valueText(v);
                }
                if (!text.isEmpty()) m_flex->setTextMatrix(row, c, text);
            }
            if (marked && cols > 0) {
                const QVariant detail = rs.value("FDetail");
                const bool group = !(detail.toBool() || detail.toInt() == 1);
                m_flex->setRowData(row, group);
                m_flex->setCellPicture(row, 0, row, 0, rowPicture(group));
            }
        }
        m_flex->setRedraw(true);
        if (m_flex->Rows() > FirstRecordRow) {
            m_flex->Select(FirstRecordRow, 0);
            m_flex->ShowCell(FirstRecordRow, 0);
        }
        showCount();
    } catch (const Error &e) {
        m_flex->setRedraw(true);
        ui::showError(e);
    }
}

void FrmView::showCount()
{
    const QString count = QString::number(m_flex->Rows() - FirstRecordRow);
    if (m_lib.options().browser.countLabel) {
        m_lblCount->setText(QStringLiteral("共") + count + QStringLiteral("条记录"));
        setWindowTitle(m_tree->ClassName() + QStringLiteral(" 项目"));
        return;
    }
    setWindowTitle(m_tree->GroupCaption() + QStringLiteral(" 项目,共") + count + QStringLiteral("条记录"));
}

bool FrmView::isGroupRow(int row) const
{
    return row >= FirstRecordRow && row < m_flex->Rows() && m_flex->RowData(row).toBool();
}

QPixmap FrmView::rowPicture(bool group) const
{
    const int size = qMax(12, m_flex->fontMetrics().height() - 2);
    return style()->standardIcon(group ? QStyle::SP_DirIcon : QStyle::SP_FileIcon).pixmap(size, size);
}

QString FrmView::tableOfSelectedNode() const
{
    const QString tag = m_tree->SelectedNode().Tag;
    return tag.contains(QLatin1Char('.')) ? tag.section(QLatin1Char('.'), 0, 0) : QString();
}

void FrmView::ShowGroupRecords()
{
    const TreeNode node = m_tree->SelectedNode();
    if (!node.Tag.contains(QLatin1Char('.'))) return;
    guard([&] {
        m_lib.SetCurTableName(tableOfSelectedNode());
        const int cls = treeClass();
        if (m_layoutClass != 0 && m_layoutClass != cls) BuildLayout();
        m_layoutClass = cls;
        m_bar->tool(QStringLiteral("color")).setVisible(cls == 4 && m_lib.garment);
        Condition where{QStringLiteral("1=1"), {}};
        // A list with groups leads with t_Item (t1): a group has no class-table row.
        const QString node = m_lib.options().listGroups ? QStringLiteral("t1") : QStringLiteral("t2");
        if (m_bar->tool(QStringLiteral("showall")).Checked()) {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FNumber from t_Item where FItemClassID = ? and FItemID = ?"), m_lib.connString,
                    {cls, m_tree->GroupID()});
            if (!rs.Eof()) {
                const QString code = rs["FNumber"].toString();
                where &= Condition{QStringLiteral("left(%1.FNumber, length(cast(? as varchar))) = cast(? as varchar) "
                                                  "and %1.FNumber <> cast(? as varchar)")
                                       .arg(node),
                                   {code, code, code}};
            }
        } else {
            where &= Condition{QStringLiteral("%1.FParentID = ?").arg(node), {m_tree->GroupID()}};
        }
        if (m_lib.itemClassId == 4) where &= GetBrandLimitSql(m_lib, true);
        m_flex->setRows(2);
        auto rs = itemData().GetItemDetail(cls, true, where, false,
                                           m_bar->tool(QStringLiteral("showstockqty")).Checked(), false);
        if (rs) FillList(*rs);
    });
}

// The tree and the list read afresh where the user stands: the same class,
// group and record, when they still exist.
void FrmView::Refresh()
{
    const QString node = m_tree->SelectedNode().Key;
    const int row = currentRow();
    const QString record = row >= FirstRecordRow ? cellByKey(row, QStringLiteral("FItemID")) : QString();
    m_refreshClass = treeClass();
    int c = m_lib.itemClassId, user = m_lib.userId;
    QString conn = m_lib.connString;
    m_tree->InitTree(c, conn, QVariant(), QVariant(), c > 0, user);
    if (node.isEmpty() || !m_tree->SelectNodeByKey(node)) ShowGroupRecords();
    if (record.isEmpty()) return;
    for (int r = FirstRecordRow; r < m_flex->Rows(); ++r) {
        if (cellByKey(r, QStringLiteral("FItemID")) != record) continue;
        m_flex->Select(r, 0);
        m_flex->ShowCell(r, 0);
        break;
    }
}

void FrmView::GoUpGroup()
{
    if (m_tree->SelectedNode().Key.startsWith(QLatin1Char('a'))) {
        ui::MsgBox(QStringLiteral("已经是最上一级！"), ui::mb::Information);
        return;
    }
    int parent = -1;
    m_lib.guarded([&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FParentID from t_Item where FItemClassID = ? and FItemID = ?"), m_lib.connString,
                {treeClass(), m_tree->GroupID()});
        if (!rs.Eof()) parent = rs["FParentID"].toInt();
    });
    if (parent < 0) return;
    m_tree->SelectNodeByKey(QStringLiteral("%1_%2_%3")
                                .arg(parent == 0 ? QStringLiteral("a") : QStringLiteral("b"))
                                .arg(parent)
                                .arg(treeClass()));
}

// ------------------------------------------------------------------ rules of the commands

void FrmView::requireUser() const
{
    if (m_lib.options().browser.commandsNeedUser && m_lib.userId == 0) zq::raise(noUserMessage(treeClass()));
}

bool FrmView::treeIsActive() const
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == m_tree || m_tree->isAncestorOf(focus))) return true;
    if (focus && (focus == m_flex || m_flex->isAncestorOf(focus))) return false;
    return m_treeActive;
}

int FrmView::currentRow() const { return m_flex->Row(); }

QList<int> FrmView::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_flex->SelectedRows(); ++i) {
        const int r = m_flex->SelectedRow(i);
        if (r >= FirstRecordRow) rows << r;
    }
    if (rows.isEmpty() && currentRow() >= FirstRecordRow) rows << currentRow();
    return rows;
}

int FrmView::selectedRowCount() const { return selectedRows().size(); }

QString FrmView::cellByKey(int row, const QString &key) const
{
    const int col = m_flex->ColIndex(key);
    return col < 0 || row < 0 || row >= m_flex->Rows() ? QString() : m_flex->TextMatrix(row, col);
}

// A list command needs a record row under the cursor; the tree's commands
// need a group. Refused the same from a tool, a menu or a key.
void FrmView::requireRecord() const
{
    if (treeIsActive()) {
        if (m_tree->GroupID() == 0) zq::raise(NoRecordMessage);
        return;
    }
    const int row = currentRow();
    if (row < FirstRecordRow || row >= m_flex->Rows() || vb::Val(cellByKey(row, QStringLiteral("FItemID"))) == 0)
        zq::raise(NoRecordMessage);
}

// ------------------------------------------------------------------ commands

void FrmView::actBar_ToolClick(const QString &key)
{
    try {
        if (needsUser(key)) requireUser();
        const int cls = treeClass();
        if (key == QLatin1String("print")) {
            checkPrintRight();
            PrintList();
        } else if (key == QLatin1String("tool")) {
            m_lib.CheckRight(right(2));
            m_bar->popupBand(QStringLiteral("PopupBand2"), QCursor::pos());
        } else if (key == QLatin1String("option")) {
            m_lib.CheckRight(right(2));
            m_bar->popupBand(QStringLiteral("PopupBand1"), QCursor::pos());
        } else if (key == QLatin1String("color")) {
            if (currentRow() < FirstRecordRow) return;
            frmColor dlg(m_lib, this);
            dlg.init(int(vb::Val(cellByKey(currentRow(), QStringLiteral("FItemID")))),
                     cellByKey(currentRow(), QStringLiteral("FProductNo")));
            dlg.exec();
            raise();
        } else if (key == QLatin1String("define") || key == QLatin1String("pageset")) {
            m_lib.CheckRight(right(2));
            frmDefineField dlg(m_lib, this);
            dlg.setItemClassID(cls);
            dlg.exec();
            if (dlg.Isok()) {
                BuildLayout();
                applyFont();
            }
        } else if (key == QLatin1String("update")) {
            m_lib.CheckRight(right(2));
            frmUpdateBatch dlg(m_lib, this);
            dlg.setItemClassID(cls);
            connect(&dlg, &frmUpdateBatch::GetUpdateInterID, this, [this](QString &strInterID) {
                try {
                    strInterID = GetUpdateInterID();
                } catch (const Error &e) {
                    strInterID.clear();
                    ui::showError(e);
                }
            });
            dlg.exec();
        } else if (key == QLatin1String("search")) {
            ShowSearch();
        } else if (key == QLatin1String("export")) {
            ExportList();
        } else if (key == QLatin1String("new")) {
            AddRecord();
        } else if (key == QLatin1String("modify")) {
            m_lib.CheckRight(right(2));
            ModifyRecord();
        } else if (key == QLatin1String("delete")) {
            m_lib.CheckRight(right(3));
            DeleteRecord();
        } else if (key == QLatin1String("refresh")) {
            Refresh();
        } else if (key == QLatin1String("movegroup")) {
            ChangeGroup();
        } else if (key == QLatin1String("dustbin")) {
            if (m_lib.options().browser.dustbinNeedsRight) m_lib.CheckRight(right(2));
            frmDustBin dlg(m_lib, this);
            dlg.init(cls);
            dlg.exec();
        } else if (key == QLatin1String("paste")) {
            m_lib.CheckRight(right(2));
            if (cls != 4) {
                ui::MsgBox(QStringLiteral("对不起,该功能只适用于商品档案!"), ui::mb::Information);
            } else if (m_tree->GroupID() == 0) {
                ui::MsgBox(QStringLiteral("请选择要粘贴的项目！"), ui::mb::Information);
            } else {
                frmPaste dlg(m_lib, this);
                dlg.init(cls, m_copiedGroup, m_tree->GroupID());
                dlg.exec();
            }
        } else if (key == QLatin1String("copy")) {
            if (cls != 4) {
                ui::MsgBox(QStringLiteral("对不起,该功能只适用于商品档案!"), ui::mb::Information);
                return;
            }
            m_copiedGroup = m_tree->GroupID();
            m_bar->tool(QStringLiteral("paste")).setEnabled(m_copiedGroup != 0);
            if (m_copiedGroup == 0) ui::MsgBox(QStringLiteral("不能复制整个大类！"), ui::mb::Information);
        } else if (key == QLatin1String("edit")) {
            m_lib.CheckRight(right(2));
            ui::Tool tool = m_bar->tool(QStringLiteral("edit"));
            tool.setChecked(!tool.Checked());
            setEditMode(tool.Checked());
        } else if (key == QLatin1String("exit")) {
            browserState().pickOk = false;
            if (!m_refItem || !m_lib.options().exitHidesAfterCommand) {
                close();
            } else {
                saveWindowPlace();
                hide();
            }
        } else if (key == QLatin1String("extend") || key == QLatin1String("movenumber")) {
            m_lib.CheckRight(right(2));
            const bool extend = key == QLatin1String("extend");
            const int last = m_flex->Rows() - 1;
            const QString from = extend ? (m_flex->Rows() < 3 ? QString() : cellByKey(FirstRecordRow, QStringLiteral("FNumber")))
                                        : cellByKey(currentRow(), QStringLiteral("FNumber"));
            const QString to = m_flex->Rows() < 3 ? QString() : cellByKey(last, QStringLiteral("FNumber"));
            auto dlg = com::createObject(extend ? QStringLiteral("XqdItemGy.frmExtend") : QStringLiteral("XqdItemGy.frmMove"));
            QVariantList args = extend ? QVariantList{from, to, cls} : QVariantList{cls, from, to};
            com::call(dlg.get(), QStringLiteral("init"), args);
            com::call(dlg.get(), QStringLiteral("exec"));
            if (com::property(dlg.get(), QStringLiteral("Isok")).toBool()) ShowGroupRecords();
        } else if (key == QLatin1String("singleselect")) {
            toggleSetting(key, QStringLiteral("ItemView.SingleSelect"));
        } else if (key == QLatin1String("inputqty")) {
            toggleSetting(key, QStringLiteral("ItemView.inputqty"));
        } else if (key == QLatin1String("showprice")) {
            toggleSetting(key, QStringLiteral("ItemView.showprice"));
        } else if (key == QLatin1String("showstockqty")) {
            toggleSetting(key, QStringLiteral("ShowStockQtyOnViewItem"));
        } else if (key == QLatin1String("requery")) {
            requireRecord();
            auto editor = com::createObject(QStringLiteral("ZqItem_Code.EditCode"));
            QVariantList args{m_lib.connString, vb::Val(cellByKey(currentRow(), QStringLiteral("FItemID")))};
            com::call(editor.get(), QStringLiteral("Query_ItemCode"), args);
        } else if (key == QLatin1String("showall")) {
            ui::Tool tool = m_bar->tool(key);
            tool.setChecked(!tool.Checked());
            ShowGroupRecords();
        } else if (key == QLatin1String("gennum")) {
            auto dlg = com::createObject(QStringLiteral("XqdItemGy.frmGenNumber"));
            com::call(dlg.get(), QStringLiteral("exec"));
        } else if (key == QLatin1String("genpinyin")) {
            frmGenPinyin dlg(m_lib, this);
            dlg.exec();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::toggleSetting(const QString &key, const QString &setting)
{
    ui::Tool tool = m_bar->tool(key);
    tool.setChecked(!tool.Checked());
    saveSettingText(setting, tool.Checked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmView::runMenu(const QString &item)
{
    try {
        if (item == QLatin1String("MnuAdd")) {
            requireUser();
            AddRecord();
        } else if (item == QLatin1String("MnuModify")) {
            requireUser();
            ModifyRecord();
        } else if (item == QLatin1String("MnuDelete")) {
            requireUser();
            DeleteRecord();
        } else if (item == QLatin1String("MnuCopy")) {
            requireUser();
            CopyRecord();
        } else if (item == QLatin1String("MnuSearch")) {
            ShowSearch();
        } else if (item == QLatin1String("MnuMuliBarCode")) {
            SearchBarCode();
        } else if (item == QLatin1String("MnuSelect")) {
            Flex_DblClick();
        } else if (item == QLatin1String("MnuChangeGroup")) {
            requireUser();
            ChangeGroup();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_editMode) return;
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    try {
        switch (key) {
        case Qt::Key_Delete:
            if (mods == Qt::NoModifier) runMenu(QStringLiteral("MnuDelete"));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Flex_DblClick();
            break;
        case Qt::Key_F:
            if (ctrl) ShowSearch();
            break;
        case Qt::Key_N:
            if (ctrl) runMenu(QStringLiteral("MnuAdd"));
            break;
        case Qt::Key_M:
            if (ctrl) runMenu(QStringLiteral("MnuModify"));
            break;
        case Qt::Key_F8:
            checkPrintRight();
            PrintList();
            break;
        case Qt::Key_R:
            if (ctrl) Refresh();
            break;
        case Qt::Key_Backspace:
            GoUpGroup();
            break;
        default:
            break;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    handleKey(event->key(), event->modifiers());
}

bool FrmView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_drag) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragStart = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().x();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && m_dragStart >= 0) {
            const int dx = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().x() - m_dragStart;
            m_dragStart = -1;
            m_tree->resize(qMax(0, m_tree->width() + dx), m_tree->height());
            layoutPanes();
            return true;
        }
    }
    if (watched == m_tree->parentWidget() && event->type() == QEvent::Resize) layoutPanes();
    if ((watched == m_flex || watched == m_tree->tree()) && event->type() == QEvent::KeyPress && !m_editMode) {
        auto *key = static_cast<QKeyEvent *>(event);
        static const QList<int> windowKeys = {Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F,
                                              Qt::Key_N,      Qt::Key_M,      Qt::Key_F8,    Qt::Key_R,
                                              Qt::Key_Backspace};
        if (windowKeys.contains(key->key())) {
            m_treeActive = watched == m_tree->tree();
            const bool plainLetter = key->modifiers() == Qt::NoModifier && key->key() >= Qt::Key_A &&
                                     key->key() <= Qt::Key_Z;
            if (!plainLetter) {
                handleKey(key->key(), key->modifiers());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmView::ShowSearch()
{
    guard([this] {
        frmSearch dlg(m_lib, this);
        dlg.setGroupID(m_tree->GroupID());
        dlg.setItemClassID(treeClass());
        dlg.setShowDeleted(false);
        dlg.setShowStock(m_bar->tool(QStringLiteral("showstockqty")).Checked());
        dlg.exec();
        if (dlg.Isok()) {
            m_flex->setRows(2);
            if (auto rs = dlg.QueryResult()) FillList(*rs);
        }
    });
    m_flex->setFocus();
}

void FrmView::SearchBarCode()
{
    guard([this] {
        frmSearchBarCode dlg(this);
        dlg.exec();
        if (!dlg.OK()) return;
        m_flex->setRows(2);
        ItemData data(m_lib);
        auto rs = data.GetItemDetail(m_layoutClass, true, dlg.QuerySql(), false, true, true);
        if (rs) FillList(*rs);
    });
}

void FrmView::PrintList()
{
    if (m_tree->SelectedNode().isNull()) return;
    const QString title = m_tree->TitleNode().Text + QLatin1Char('(') + m_tree->GroupName() + QLatin1Char(')');
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    QVariantList args{false, m_lib.connString, QStringLiteral("FrmView"), title, QVariant(),
                      QVariant::fromValue<QObject *>(m_flex), QVariant(), QVariant(), QVariant(), QVariant(), true};
    com::call(printer.get(), QStringLiteral("DoPrint"), args);
}

void FrmView::ExportList()
{
    try {
        const int digit = m_lib.options().browser.exportRightDigit;
        if (digit > 0)
            m_lib.CheckRight(QStringLiteral("B%1%2").arg(m_layoutClass).arg(digit));
        else
            checkPrintRight();
        auto exporter = com::createObject(QStringLiteral("XQDExpImp.ExPData"));
        QVariantList args{QVariant::fromValue<QObject *>(m_flex), m_tree->GroupName()};
        const bool ok = com::call(exporter.get(), QStringLiteral("DoExp"), args).toBool();
        ui::MsgBox(ok ? QStringLiteral("引出数据成功！") : QStringLiteral("引出数据失败！"), ui::mb::Information);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ------------------------------------------------------------------ record commands

QString FrmView::captionName() const
{
    const QString path = m_tree->SelectedNode().FullPath;
    return path.contains(QLatin1Char('-')) ? path.section(QLatin1Char('-'), 0, 0) : path;
}

void FrmView::openCard(int mode, const QVariantList &range, int current, const QString &initNumber)
{
    if (!m_refItem) {
        m_ownRefItem = std::make_unique<ViewItem>();
        m_refItem = m_ownRefItem.get();
    }
    const int cls = treeClass();
    bool listening = false;
    if (com::Registry::instance().has(m_cardProgId)) {
        // The card itself: its events keep the tree and the list current.
        std::unique_ptr<QObject> card = com::createObject(m_cardProgId);
        m_card = card.get();
        com::setProperty(card.get(), QStringLiteral("EditMode"), mode);
        com::setProperty(card.get(), QStringLiteral("itemClassID"), cls);
        com::setProperty(card.get(), QStringLiteral("CaptionName"), captionName());
        if (mode == EditForAdd) com::setProperty(card.get(), QStringLiteral("InitNumber"), initNumber);
        if (mode != EditForAdd) {
            com::setProperty(card.get(), QStringLiteral("ModifyItemRange"), range);
            com::setProperty(card.get(), QStringLiteral("CurModifyID"), current);
        }
        // The card's events by name; a card without them leaves the list to
        // be read again after it closes.
        const QMetaObject *meta = card->metaObject();
        auto hook = [&](const char *signal, const char *slot) {
            if (meta->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) < 0) return false;
            return bool(connect(card.get(), signal, this, slot));
        };
        hook(SIGNAL(AddGroup(int,int,QString)), SLOT(onCardAddGroup(int,int,QString)));
        hook(SIGNAL(ModifyGroup(QString,QString,QString)), SLOT(onCardModifyGroup(QString,QString,QString)));
        listening = hook(SIGNAL(AddItem(bool,int,QStringList,QVariantList)),
                         SLOT(onCardAddItem(bool,int,QStringList,QVariantList)));
        com::call(card.get(), QStringLiteral("exec"));
    } else {
        // The entry classes open the card for one record; the list is read
        // again afterwards.
        const int id = range.isEmpty() ? 0 : range.value(current).toInt();
        if (mode == EditForAdd) {
            auto entry = com::createObject(QStringLiteral("XqdItemGy.NewItem"));
            QVariantList args{cls, m_tree->GroupID(), m_lib.connString, m_lib.userId, captionName(),
                              m_lib.GetCurTableName()};
            com::call(entry.get(), QStringLiteral("NewItem"), args);
        } else {
            auto entry = com::createObject(QStringLiteral("XqdItemGy.ModifyItem"));
            QVariantList args{cls, id, m_lib.connString, m_lib.userId, captionName(), m_lib.garment};
            com::call(entry.get(), QStringLiteral("ModifyItem"), args);
        }
    }
    raise();
    activateWindow();
    if (!listening) ShowGroupRecords();
}

void FrmView::AddRecord()
{
    guard([this] {
        m_lib.CheckRight(right(1));
        const QString code = itemData().InitNumber(treeClass(), m_tree->GroupID());
        openCard(EditForAdd, {}, 0, code);
    });
}

void FrmView::ModifyRecord()
{
    guard([this] {
        m_lib.CheckRight(right(2));
        if (selectedRowCount() > 1 && !treeIsActive()) {
            ui::MsgBox(QStringLiteral("不能选择多条进行修改！"), ui::mb::Exclamation);
            return;
        }
        if (treeIsActive()) {
            if (m_tree->GroupID() == 0) {
                ui::MsgBox(QStringLiteral("不能修改系统类别!"), ui::mb::Information);
                return;
            }
            openCard(EditForModify, {m_tree->GroupID()}, 0, {});
            return;
        }
        requireRecord();
        QVariantList range;
        for (int r = FirstRecordRow; r < m_flex->Rows(); ++r)
            range << int(vb::Val(cellByKey(r, QStringLiteral("FItemID"))));
        openCard(EditForModify, range, currentRow() - FirstRecordRow, {});
    });
}

void FrmView::CopyRecord()
{
    guard([this] {
        m_lib.CheckRight(right(1));
        m_treeActive = false;
        requireRecord();
        openCard(EditForCopy, {int(vb::Val(cellByKey(currentRow(), QStringLiteral("FItemID"))))}, 0, {});
    });
}

void FrmView::DeleteRecord()
{
    guard([this] {
        m_lib.CheckRight(right(3));
        if (!m_refItem) {
            m_ownRefItem = std::make_unique<ViewItem>();
            m_refItem = m_ownRefItem.get();
        }
        if (selectedRowCount() > 1 && !treeIsActive()) {
            ui::MsgBox(QStringLiteral("不允许一次性删除多条记录！"), ui::mb::Exclamation);
            return;
        }
        requireRecord();
        ItemData data(m_lib);
        connect(&data, &ItemData::AskDuplicate, this,
                [](const QString &msg, short &answer) { answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question)); });
        QString info;
        if (treeIsActive()) {
            if (ui::MsgBox(QStringLiteral("是否删除组资料组“%1”？").arg(m_tree->GroupName()),
                           ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
                return;
            const int group = m_tree->GroupID();
            if (data.DelItem(treeClass(), group, info, false))
                m_tree->RemoveGroupNode(group);
            else if (!info.isEmpty())
                ui::MsgBox(info, ui::mb::Information);
            return;
        }
        const int row = currentRow();
        const int id = int(vb::Val(cellByKey(row, QStringLiteral("FItemID"))));
        if (ui::MsgBox(QStringLiteral("是否删除资料“%1”？").arg(cellByKey(row, QStringLiteral("FName"))),
                       ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
            return;
        auto again = data.GetItemDetail(treeClass(), true, Condition{QStringLiteral("t2.FItemID = ?"), {id}});
        if (!again || again->Eof()) {
            ui::MsgBox(QStringLiteral("数据已经被删除!"), ui::mb::Information);
            m_flex->RemoveItem(row);
        } else if (data.DelItem(treeClass(), id, info, false)) {
            if (isGroupRow(row)) m_tree->RemoveGroupNode(id);
            m_flex->RemoveItem(row);
        } else if (!info.isEmpty()) {
            ui::MsgBox(info, ui::mb::Information);
        }
        showCount();
        const int now = qMin(m_flex->Row(), m_flex->Rows() - 1);
        if (now >= FirstRecordRow) {
            m_flex->Select(now, 0);
            m_flex->ShowCell(now, 0);
        }
    });
}

void FrmView::ChangeGroup()
{
    try {
        m_lib.CheckRight(right(2));
        m_treeActive = false;
        requireRecord();
        frmMoveGroup picker(m_lib, this);
        picker.init(m_layoutClass, true);
        picker.exec();
        if (!picker.Isok()) return;
        const int group = picker.NewGroupID();
        ui::WaitCursor wait;
        // Every chosen row moves, and the group columns follow, or none does.
        db::Connection cn(m_lib.connString);
        cn.setCommandTimeout(2400);
        db::Transaction tx(cn);
        for (int row : selectedRows()) {
            cn.Execute(QStringLiteral("select sp_ItemChangeGroup(?, ?, ?)"),
                       {m_layoutClass, int(vb::Val(cellByKey(row, QStringLiteral("FItemID")))), group});
        }
        itemData().updateGroupPaths(cn, m_layoutClass, {GroupPathScope::Children, group, {}});
        tx.commit();
        ShowGroupRecords();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

QString FrmView::GetUpdateInterID() const
{
    QStringList ids;
    for (int r = 0; r < m_flex->Rows(); ++r)
        ids << (r < FirstRecordRow ? QStringLiteral("0")
                                   : QString::number(qint64(vb::Val(cellByKey(r, QStringLiteral("FItemID"))))));
    return ids.join(QLatin1Char(','));
}

void FrmView::onCardAddGroup(int lngItemID, int lngParentID, const QString &strName)
{
    m_tree->AddGroupNode(lngItemID, lngParentID, strName);
}

void FrmView::onCardModifyGroup(const QString &strNewNumber, const QString &strOldNumber, const QString &strNewName)
{
    m_tree->ModifyGroupNode(strNewNumber, strOldNumber, strNewName);
}

void FrmView::onCardAddItem(bool NewItem, int ModifyItemID, const QStringList &arrFieldName,
                            const QVariantList &ArrFieldValue)
{
    int target = -1;
    if (NewItem) {
        target = m_flex->Rows();
        m_flex->setRows(target + 1);
        m_flex->Select(target, 0);
        m_flex->ShowCell(target, 0);
    } else {
        for (int r = FirstRecordRow; r < m_flex->Rows() && target < 0; ++r)
            if (int(vb::Val(cellByKey(r, QStringLiteral("FItemID")))) == ModifyItemID) target = r;
        if (target < 0) return;
    }
    const int idCol = m_flex->ColIndex(QStringLiteral("FItemID"));
    if (idCol >= 0) m_flex->setTextMatrix(target, idCol, QString::number(ModifyItemID));
    for (int i = 0; i < arrFieldName.size() && i < ArrFieldValue.size(); ++i) {
        const int col = m_flex->ColIndex(arrFieldName[i]);
        if (col >= 0) m_flex->setTextMatrix(target, col, valueText(ArrFieldValue[i]));
    }
    if (NewItem) showCount();
}

// ------------------------------------------------------------------ in-place editing

void FrmView::setEditMode(bool on)
{
    m_editMode = on;
    m_flex->setEditable(on ? ui::FlexGrid::EditKeyboardMouse : ui::FlexGrid::EditNone);
    m_flex->setSelectionMode(on ? ui::FlexGrid::SelectionFree : ui::FlexGrid::SelectionListBox);
}

bool FrmView::canEditCell(int row, int col)
{
    if (row < FirstRecordRow) return false;
    const QString key = m_flex->ColKey(col);
    if (key == QLatin1String("FNumber")) return false;
    if (m_flex->TextMatrix(0, col) == QLatin1String("bit")) return false;
    if (m_flex->Editable() == ui::FlexGrid::EditNone) return false;
    if (key.compare(QLatin1String("FBar_Code"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("fshopnumber"), Qt::CaseInsensitive) == 0)
        return false;
    if (key.startsWith(QLatin1String("FSum"))) return false;
    if (m_modifyRight < 0) {
        try {
            m_modifyRight = m_lib.CheckRight(QStringLiteral("B%1%2").arg(treeClass()).arg(2), false) ? 1 : 0;
        } catch (const Error &) {
            return false;
        }
    }
    if (m_modifyRight == 0) return false;
    if (m_layoutClass == 4 && key.startsWith(QLatin1String("FPrice_"))) return false;
    if (key == QLatin1String("FPurPrice")) return false;
    return true;
}

void FrmView::markCurrentRow(int row)
{
    if (!m_bar->tool(QStringLiteral("edit")).Checked() && !m_lib.options().browser.alwaysMarkRow) return;
    if (m_flex->Rows() <= 1 || m_flex->Cols() == 0) return;
    if (m_flex->Rows() > FirstRecordRow)
        m_flex->setCellBackColor(FirstRecordRow, 0, m_flex->Rows() - 1, m_flex->Cols() - 1, White);
    if (row >= FirstRecordRow) m_flex->setCellBackColor(row, 0, row, m_flex->Cols() - 1, EditRowColor);
}

void FrmView::storeEdit(int row, int col)
{
    const QString text = m_flex->TextMatrix(row, col);
    if (text == m_previousText) return;
    const QString key = m_flex->ColKey(col);
    const int id = int(vb::Val(cellByKey(row, QStringLiteral("FItemID"))));
    try {
        const QString table = sqlName(tableOfSelectedNode());
        if (key == QLatin1String("FName")) {
            if (text.trimmed().isEmpty()) {
                ui::MsgBox(QStringLiteral("对不起,名称不允许为空,保存数据失败!"), ui::mb::Information);
                m_flex->setTextMatrix(row, col, m_previousText);
                return;
            }
            // A new name goes through the record update, so that the code
            // tree, uniqueness, short codes and both tables stay together.
            const QString name = text.trimmed();
            if (!itemData().RenameItem(treeClass(), id, name)) {
                m_flex->setTextMatrix(row, col, m_previousText);
                return;
            }
            db::Connection cn(m_lib.connString);
            m_flex->setTextMatrix(row, col, name);
            retryOnLock([&] { cn.Execute(QStringLiteral("update t_Item set FNewItem = -1 where FItemID = ?"), {id}); });
        } else {
            const QString column = sqlName(key);
            db::Connection cn(m_lib.connString);
            if (!tableExists(cn, table, column)) zq::raise(QStringLiteral("“%1”不能在列表中修改！").arg(m_flex->TextMatrix(1, col)));
            const QString type = m_flex->TextMatrix(0, col);
            const bool number = type.endsWith(QLatin1String("int")) || type == QLatin1String("decimal");
            QVariant value = text;
            if (number) {
                // Exactly what was typed; text that is no number is refused, naming the field.
                const auto typed = text.trimmed().isEmpty() ? Decimal6() : Decimal6::parse(text);
                if (!typed) {
                    ui::refuseNumber(m_flex->TextMatrix(1, col));
                    m_flex->setTextMatrix(row, col, m_previousText);
                    return;
                }
                value = typed->toString();
            }
            retryOnLock([&] {
                cn.Execute(QStringLiteral("update %1 set %2 = %3, FEditTime = localtimestamp(0) where FItemID = ?")
                               .arg(table, column, number ? QStringLiteral("cast(? as numeric)") : QStringLiteral("?")),
                           {value, id});
            });
        }
        m_previousText = m_flex->TextMatrix(row, col);
        m_editMode = false;
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::storeColumnWidth(int col)
{
    if (m_flex->ColWidth(col) < 50) m_flex->setColWidth(col, 0);
    // Widths belong to the field the column shows; a caption may repeat or
    // be renamed.
    const QString field = m_widthField.value(col);
    if (field.isEmpty()) return;
    try {
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            cn.Execute(QStringLiteral("update t_ItemDetail set FColWidth = ? where FItemClassID = ? and "
                                      "lower(FFieldName) = lower(?)"),
                       {m_flex->ColWidth(col), treeClass(), field});
        });
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::showListMenu(const QPoint &globalPos)
{
    for (QAction *a : std::as_const(m_menuItems)) {
        if (a->objectName() != QLatin1String("MnuMuliBarCode")) a->setVisible(menuItemOffered(a->objectName()));
    }
    m_menuItems.value(QStringLiteral("MnuModify"))->setEnabled(true);
    m_menuItems.value(QStringLiteral("MnuDelete"))->setEnabled(true);
    m_menu->popup(globalPos);
}

// ------------------------------------------------------------------ picking

void FrmView::Flex_DblClick()
{
    const int row = currentRow();
    try {
        if (row < FirstRecordRow) {
            // Picking needs a record, from the mouse, a key and the menu alike.
            if (!m_viewStatus && !m_lib.options().browser.singlePick) zq::raise(NoRecordMessage);
            return;
        }
        if (isGroupRow(row)) {
            // A sub-group opens in the tree, which lists it.
            m_tree->Expand();
            m_tree->SelectNodeByKey(QStringLiteral("b_%1_%2")
                                        .arg(qint64(vb::Val(cellByKey(row, QStringLiteral("FItemID")))))
                                        .arg(treeClass()));
            return;
        }
        if (m_viewStatus) {
            m_treeActive = false;
            actBar_ToolClick(QStringLiteral("modify"));
            return;
        }
        pick();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmView::pick()
{
    BrowserState &st = browserState();
    const int row = currentRow();
    st.pickName = cellByKey(row, QStringLiteral("FName"));
    st.pickNumber = cellByKey(row, QStringLiteral("FNumber"));
    st.pickId = int(vb::Val(cellByKey(row, QStringLiteral("FItemID"))));
    st.pickOk = true;
    if (m_lib.options().browser.singlePick) {
        // Closing clears the pick flag of a window closed without a pick.
        close();
        st.pickOk = true;
        return;
    }
    if (m_flex->Cols() > 0) m_flex->setCellBackColor(row, 0, row, m_flex->Cols() - 1, PickedColor);
    const bool single = m_bar->tool(QStringLiteral("singleselect")).Checked() || !m_muliSelect.isValid() ||
                        m_muliSelect.isNull();
    if (single) {
        if (selectedRowCount() > 1) collectMultiPick();
        hide();
        st.pickOk = true;
        return;
    }
    collectMultiPick();
    if (m_refItem && st.pickOk) m_refItem->DoMuliSelectItem();
}

bool FrmView::collectMultiPick()
{
    BrowserState &st = browserState();
    const bool inputQty = m_bar->tool(QStringLiteral("inputqty")).Checked();
    // Quantities are asked for products only, and only for a multiple pick.
    if (inputQty && m_layoutClass == 4 && !m_bar->tool(QStringLiteral("singleselect")).Checked()) {
        for (const char *k : {"FNumber", "FName", "FModel", "FExchange", "FStockQty"}) {
            if (m_flex->ColIndex(QLatin1String(k)) < 0) {
                st.pickOk = false;
                zq::raise(QStringLiteral("要求选定商品后输入数量必须在右边表格中存在以下栏目：\r\n<商品代码>,\r\n<商品名称>,\r\n"
                                     "<规格型号>,\r\n<每件数量>,\r\n<库存数量>,\r\n请在点击工具-->自定义档案属性中设置！"));
            }
        }
    }
    const QList<int> rows = selectedRows();
    if (m_layoutClass == 4 && inputQty && st.askQty && !m_bar->tool(QStringLiteral("singleselect")).Checked()) {
        db::Recordset rs;
        for (const char *k : {"FNumber", "FName", "FModel", "FExchange", "FStockQty"})
            rs.Fields().Append(QLatin1String(k), db::DataType::VarChar, 255);
        rs.Open();
        for (int r : rows) {
            rs.AddNew();
            rs.Fields(QStringLiteral("FNumber")).setValue(cellByKey(r, QStringLiteral("FNumber")));
            rs.Fields(QStringLiteral("FName")).setValue(cellByKey(r, QStringLiteral("FName")));
            rs.Fields(QStringLiteral("FModel")).setValue(cellByKey(r, QStringLiteral("FModel")));
            rs.Fields(QStringLiteral("FExchange")).setValue(QString::number(vb::Val(cellByKey(r, QStringLiteral("FExchange")))));
            rs.Fields(QStringLiteral("FStockQty")).setValue(cellByKey(r, QStringLiteral("FStockQty")));
            rs.Update();
        }
        if (rs.RecordCount() > 0) rs.MoveFirst();
        frmQty dlg(m_lib, this);
        dlg.setRs(&rs);
        dlg.exec();
        st.pickOk = dlg.Isok();
        return st.pickOk;
    }
    st.pickedCodes.clear();
    st.pickedQtys.clear();
    for (int r : rows) {
        st.pickedCodes << cellByKey(r, QStringLiteral("FNumber"));
        st.pickedQtys << Currency();
        if (m_flex->Cols() > 0) m_flex->setCellBackColor(r, 0, r, m_flex->Cols() - 1, PickedColor);
    }
    st.pickOk = true;
    return true;
}

}  // namespace zq::archive
