/*
 * Shows the product list: a category tree on the left, a grid of products on the right, and a tool
 * bar and menus whose commands all arrive at runTool() by key. The first show reads the user's
 * rights, builds the columns from the field metadata and then fills the rows, in that order,
 * because each step relies on the one before. FillProductList() draws either the tree's current
 * category, the search kept in m_search, or one product that a card has just saved. Rows are tied
 * to products through the hidden FItemID column, and commands read the current or selected rows
 * through it. When SelectItemToBill is set, a double click picks a product for the opener instead
 * of opening its card.
 */
#include "products/frmItemList.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "products/catalog.h"
#include "products/ctlGroup.h"
#include "products/frmBatchUpdatePrice.h"
#include "products/frmDustBin.h"
#include "products/frmExtend.h"
#include "products/frmItem.h"
#include "products/frmItemGroup.h"
#include "products/frmModifySizeGroup.h"
#include "products/frmPageSet.h"
#include "products/frmNewGroup.h"
#include "products/frmSearch.h"
#include "products/frmUpdateBatch.h"
#include "products/module.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace zq::products {

namespace {

const QString ListApp = QStringLiteral("ZqSyJxc");
const QString ListSection = QStringLiteral("DefaultValue");
const QString LockApp = QStringLiteral("ZqIkpry");
const QString NoAddMessage = QStringLiteral("与总部相连接版本，禁止增加款号！");
const QString NoChangeMessage = QStringLiteral("与总部相连接版本，禁止修改款号！");

// The key is what runTool() compares in lower case, so the tables hold lower-case keys; an empty
// tip leaves the tool without a tooltip of its own.
struct ToolSpec {
    const char *key, *caption, *tip;
};

// The bar, in this order; the drop-down of "tool"; the two right-button menus.
const ToolSpec BarTools[] = {
    {"tool", "工具箱", ""},     {"print", "打印", "打印基础资料数据"}, {"search", "搜索", ""},
    {"refresh", "刷新", "刷新显示"}, {"addgroup", "增加分类", ""},     {"modifygroup", "修改分类", ""},
    {"delgroup", "删除分类", ""}, {"new", "增加", "新增商品"},          {"modify", "修改", "修改商品"},
    {"delete", "删除", "删除商品"}, {"image", "浏览图片", ""},          {"dustbin", "垃圾桶", "显示已经被放入垃圾桶的资料"},
    {"exit", "关闭", ""},
};
const ToolSpec DropTools[] = {
    {"batchupdate", "批量修改价格", ""}, {"updateitem", "批量修改档案", ""}, {"movegroup", "转移到其他分类", ""},
    {"extend", "扩展代码", ""}, {"pageset", "设置表格格式", ""}, {"modifysizegroup", "修改尺码组", ""},
};
// Entries share their keys with the bar and the drop-down, so the same command runs from each
// place even where the caption differs.
const ToolSpec ListMenuTools[] = {
    {"new", "新增", "新增商品"},     {"copynew", "复制新增", ""},    {"modify", "修改", "修改商品"},
    {"delete", "删除", "删除商品"},  {"batchupdate", "批改售价", ""}, {"updateitem", "批量修改档案", ""},
    {"movegroup", "转移分类", ""},
    {"extend", "扩展代码", ""},     {"search", "搜索", ""},         {"excel", "导出Excel 文件", ""},
};
const ToolSpec TreeMenuTools[] = {
    {"addgroup", "增加分类", ""}, {"modifygroup", "修改分类", ""}, {"delgroup", "删除分类", ""},
};

// The key is lowered but the word is not, so the word has to be given in lower case.
bool likeWord(const QString &key, const char *word) { return key.toLower().contains(QLatin1String(word)); }
// A formula field contains "price" too and has to be ruled out: "FPurPrice" is a price,
// "FPriceFormula" is not. This decides the alignment; the number format is chosen separately in
// FillProductList().
bool isPriceKey(const QString &key) { return likeWord(key, "price") && !likeWord(key, "priceformula"); }

void tell(const Error &e) { ui::MsgBox(e.description(), ui::mb::Information); }

}  // namespace

frmItemList::frmItemList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemList"));
    setWindowTitle(QStringLiteral("商品档案"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(ui::twipsToPixels(13470), ui::twipsToPixels(7245));

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("工具栏"), ui::BandKind::ToolBar);
    actBar->addBand(QStringLiteral("PopupBand1"), ui::BandKind::Popup);
    actBar->addBand(QStringLiteral("MnuDetail"), ui::BandKind::Popup);
    actBar->addBand(QStringLiteral("MnuGroup"), ui::BandKind::Popup);
    // Taking the table by reference to its array type keeps its length, which the range loop
    // needs.
    const auto addTools = [this](const QString &band, const auto &tools) {
        for (const ToolSpec &t : tools) {
            ui::Tool tool = actBar->addTool(band, QLatin1String(t.key), QString::fromUtf8(t.caption));
            if (*t.tip) tool.setToolTip(QString::fromUtf8(t.tip));
        }
    };
    addTools(QStringLiteral("工具栏"), BarTools);
    addTools(QStringLiteral("PopupBand1"), DropTools);
    addTools(QStringLiteral("MnuDetail"), ListMenuTools);
    addTools(QStringLiteral("MnuGroup"), TreeMenuTools);
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmItemList::runTool);

    auto *title = new QHBoxLayout;
    auto *tip = new QLabel(QStringLiteral("商品档案"), this);
    QFont tipFont = tip->font();
    tipFont.setBold(true);
    tipFont.setPointSize(14);
    tip->setFont(tipFont);
    lblCount = new QLabel(QStringLiteral("记录数："), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setFont(QFont(QStringLiteral("宋体"), 9, QFont::Bold));
    title->addWidget(tip);
    title->addStretch();
    title->addWidget(lblCount);
    box->addLayout(title);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("picDrag"));
    ItemGroup = new ctlGroup(splitter);
    ItemGroup->setObjectName(QStringLiteral("ItemGroup"));
    Flex = new ui::FlexGrid(splitter);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setEditable(ui::FlexGrid::EditNone);
    Flex->setSelectionMode(ui::FlexGrid::SelectionListBox);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    splitter->setStretchFactor(1, 1);
    box->addWidget(splitter, 1);

    // A click on a category ends any search; with m_search left set, the refill would show the
    // search result again instead of the category.
    connect(ItemGroup, &ctlGroup::GroupClick, this, [this] {
        m_search = {};
        FillProductList(0);
    });
    // Button 2 is the right button in the numbering these signals use.
    connect(ItemGroup, &ctlGroup::GroupMouse, this, [this](int button, int, int, int) {
        if (button == 2) actBar->popupBand(QStringLiteral("MnuGroup"), QCursor::pos());
    });
    connect(Flex, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2) actBar->popupBand(QStringLiteral("MnuDetail"), QCursor::pos());
    });
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        if (SelectItemToBill)
            pickRow(Flex->Row());
        else
            runTool(QStringLiteral("modify"));
    });
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int col) { saveColumnWidth(col); });
    installEventFilter(this);
    // The grid and the tree take the key presses when they have the focus, so the window's own
    // filter alone would not serve the shortcuts there.
    Flex->installEventFilter(this);
    ItemGroup->tree()->installEventFilter(this);
}

frmItemList::~frmItemList() = default;

void frmItemList::showEvent(QShowEvent *event)
{
    // Cleared at each show, so a window shown again does not report the pick of the time before.
    m_ok = false;
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

void frmItemList::Form_Load()
{
    // Set before the work, so a load that fails is told once and not repeated at the next show.
    m_loaded = true;
    try {
        // The price rights come first because BuildListColumns() leaves out columns according to
        // these two flags.
        retryOnLock([&] {
            m_canSeePurPrice = RefreshPurPriceRight();
            m_canSeeSalePrice = CheckRight(QStringLiteral("709"), false);
        });
        BuildListColumns();
        retryOnLock([&] { ItemGroup->Load(GetConnString()); });
        // The root comes up chosen: its products show without a click on it.
        FillProductList(0);
        // Val turns text that is no number into 0, and a width of 0 or less falls back to 3135
        // twips.
        const int width = int(vb::Val(settings::GetSetting(ListApp, ListSection, QStringLiteral("ItemList.GroupWidth"),
                                                          QStringLiteral("3135"))));
        splitter->setSizes({ui::twipsToPixels(width > 0 ? width : 3135), splitter->width()});
    } catch (const Error &e) {
        tell(e);
    }
}

void frmItemList::BuildListColumns()
{
    // Emptying the grid to its header row and no columns lets this run again after the table
    // layout has been changed; the rows have to be filled anew afterwards.
    Flex->setRows(1);
    Flex->setCols(0);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    try {
        db::Connection cn(GetConnString());
        // FItemID is read even when it is not marked visible, because rowItemId() finds the
        // product of a row through that column.
        auto rs = cn.OpenRecordset(QStringLiteral("select FFieldName, FFieldDesc, FColWidth from t_ItemDetail "
                                                  "where FItemClassID = 4 and (FVisibleForView = 1 or lower(FFieldName) = 'fitemid') "
                                                  "order by FFieldID"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString key = rs->Fields(QStringLiteral("FFieldName")).toString().trimmed();
            const QString lower = key.toLower();
            // A column the user may not see is never created, so no later step can fill, print or
            // export it from the grid.
            if (!m_canSeePurPrice && (lower == QLatin1String("fpurprice") || lower == QLatin1String("fcifprice")
                                      || lower == QLatin1String("fpurprice_freight")))
                continue;
            if (!m_canSeeSalePrice && lower.startsWith(QLatin1String("fsaleprice_"))) continue;
            const int c = Flex->Cols();
            Flex->setCols(c + 1);
            Flex->setColKey(c, key);
            Flex->setTextMatrix(0, c, rs->Fields(QStringLiteral("FFieldDesc")).toString());
            Flex->setColWidth(c, rs->Fields(QStringLiteral("FColWidth")).toInt());
            Flex->setColAlignment(c, isPriceKey(key) ? ui::FlexGrid::AlignRightCenter : ui::FlexGrid::AlignLeftCenter);
            Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        }
        const int idCol = Flex->ColIndex(QStringLiteral("FItemID"));
        // Hidden rather than left out: the ids stay readable for the commands.
        if (idCol >= 0) Flex->setColHidden(idCol, true);
        Flex->setRowHeight(0, 420);
        // The setting is a family and a point size, such as "宋体,10". An empty family leaves the
        // fonts alone; a missing or non-positive size changes the family and keeps the window's
        // size.
        const QStringList font = settings::GetSetting(ListApp, ListSection, QStringLiteral("ItemView.Font"),
                                                      QStringLiteral("宋体,10"))
                                     .split(QLatin1Char(','));
        if (!font.value(0).isEmpty()) {
            QFont f = this->font();
            f.setFamily(font.value(0));
            bool sized = false;
            const double points = font.value(1).toDouble(&sized);
            if (sized && points > 0) f.setPointSizeF(points);
            Flex->setFont(f);
            ItemGroup->setFont(f);
        }
    } catch (const Error &e) {
        tell(e);
    }
}

// Gives a negative index when the grid has no such column, which happens when a field is not
// marked visible or a right is lacking.
int frmItemList::colOf(const char *key) const { return Flex->ColIndex(QLatin1String(key)); }

QString frmItemList::cellOf(int row, const char *key) const
{
    // A missing column, the header row and a row out of range all read as empty text, so callers
    // need no checks of their own.
    const int c = colOf(key);
    return c < 0 || row < 1 || row >= Flex->Rows() ? QString() : Flex->TextMatrix(row, c);
}

// Yields 0 when there is no product at the row, since the empty text counts as 0. The commands
// take 0 as "nothing chosen".
int frmItemList::rowItemId(int row) const { return int(vb::Val(cellOf(row, "FItemID"))); }

// With itemId 0 the whole list is built again. With an id, that one product is read: refresh true
// writes over its present row, false appends a row, as after an add.
void frmItemList::FillProductList(int itemId, bool refresh)
{
    db::Condition where;
    // Stays -1 when the product is not in the grid, and the row is then appended. The search
    // starts at 1 to pass over the header.
    int target = -1;
    if (itemId > 0) {
        where = {QStringLiteral("t1.FItemID = ?"), {itemId}};
        if (refresh)
            for (int r = 1; r < Flex->Rows() && target < 0; ++r)
                if (rowItemId(r) == itemId) target = r;
    } else if (!m_search.isEmpty()) {
        where = m_search;
    } else {
        where = {QStringLiteral("t1.FParentID = ?"), {ItemGroup->GroupID()}};
    }
    ui::WaitCursor busy;
    try {
        db::Connection cn(GetConnString());
        // Without right 702 the purchase prices are not even read: the rows
        // come with those columns empty.
        const QString products = CheckRight(QStringLiteral("702"), false)
                                     ? QStringLiteral("t_ICItem")
                                     : QStringLiteral("(select (jsonb_populate_record(null::t_ICItem, "
                                                      "to_jsonb(p) - 'fpurprice' - 'fcifprice' - 'fpurprice_freight')).* "
                                                      "from t_ICItem p)");
        // The products source goes in at %2 and the condition at %1, both in a single arg() call,
        // so a percent sign inside one is not taken for a place marker of the other. Pictures are
        // counted per product before the join, which keeps a product with three pictures on one
        // row, and products without pictures get 0. A null FDel counts as not deleted.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select t1.*, t2.FName as FSizeGroup, t3.FName as FSupplier, "
                           "coalesce(t4.n, 0) as FImageCount from %2 t1 "
                           "left join t_Size t2 on t1.FSizeID = t2.FItemID "
                           "left join t_Supplier t3 on t1.FSupplierID = t3.FItemID "
                           "left join (select FItemID, count(*) as n from t_icitem_Picture group by FItemID) t4 "
                           "on t4.FItemID = t1.FItemID "
                           "where coalesce(t1.FDel, 0) = 0%1 order by t1.FNumber collate \"C\", t1.FProductNo")
                .arg(where.andClause(), products),
            where.values);
        // The old rows go only once the query has succeeded, so a failed read leaves the former
        // list standing.
        if (itemId == 0) Flex->setRows(1);
        int last = -1;
        for (; !rs->Eof(); rs->MoveNext()) {
            int r = target;
            if (r < 0) {
                r = Flex->Rows();
                Flex->setRows(r + 1);
            }
            for (int c = 0; c < Flex->Cols(); ++c) {
                const QString key = Flex->ColKey(c);
                const QString lower = key.toLower();
                // The size column shows the name of the size group from the join, not the id the
                // product stores.
                const QVariant value = rs->Fields(lower == QLatin1String("fsizeid") ? QStringLiteral("FSizeGroup") : key);
                // Null becomes an empty cell and the three flag fields show a tick or nothing.
                // Fields with "Price" or "Cost" in their key, matched with case, are formatted:
                // 12.5 reads 12.50 and 1234.5678 reads 1,234.5678.
                QString text;
                if (value.isNull())
                    text.clear();
                else if (lower == QLatin1String("fdiszk") || lower == QLatin1String("fdontjf") ||
                         lower == QLatin1String("fpresenditem"))
                    text = vb::toBool(value) ? QStringLiteral("√") : QString();
                else if (key.contains(QLatin1String("Price")) || key.contains(QLatin1String("Cost")))
                    // A price as the bills keep it: up to four decimals, two at least.
                    text = vb::Format(value, QStringLiteral("#,0.00##"));
                else
                    text = value.toString();
                Flex->setTextMatrix(r, c, text);
            }
            last = r;
        }
        if (Flex->Rows() > 1) {
            // A full refill starts at the first product; after one product's update the row just
            // written becomes current and is scrolled into view. The column is capped so that a
            // grid with a single column uses column 0.
            if (itemId == 0) {
                Flex->setRow(1);
                Flex->setCol(std::min(1, Flex->Cols() - 1));
            } else if (last > 0) {
                Flex->setRow(last);
                Flex->setCol(0);
                Flex->ShowCell(last, 0);
            }
        }
        lblCount->setText(QStringLiteral("共%1条记录").arg(Flex->Rows() - 1));
    } catch (const Error &e) {
        // The normal pointer has to be back before the message box waits for the user.
        busy.restore();
        tell(e);
    }
}

void frmItemList::PrintProductList()
{
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    // The arguments go by position, and the grid itself is passed as an object, so the printer
    // works on the columns and rows as they stand. Errors are left to runTool().
    QVariantList args{false, GetConnString(), QStringLiteral("frmItemList"), QStringLiteral("〖商品档案〗"), QVariant(),
                      QVariant::fromValue<QObject *>(Flex)};
    com::call(printer.get(), QStringLiteral("DoPrint"), args);
}

void frmItemList::saveColumnWidth(int col)
{
    try {
        db::Connection cn(GetConnString());
        // The width goes to the field's metadata row, where BuildListColumns() reads it back. The
        // row is found by class and field name with no user in the key, so the width holds for
        // everyone on this database.
        cn.Execute(QStringLiteral("update t_ItemDetail set FColWidth = ? where FItemClassID = 4 and "
                                  "lower(FFieldName) = lower(?)"),
                   {Flex->ColWidth(col), Flex->ColKey(col)});
    } catch (const Error &e) {
        tell(e);
    }
}

void frmItemList::pickRow(int row)
{
    const int id = rowItemId(row);
    // A double click on the header or on an empty grid gives 0 and picks nothing.
    if (id <= 0) return;
    m_itemId = id;
    // Without the column the earlier value is kept instead of being overwritten with an empty
    // text.
    if (colOf("FNumber") >= 0) m_itemNumber = cellOf(row, "FNumber");
    if (colOf("FName") >= 0) m_itemName = cellOf(row, "FName");
    m_ok = true;
    hide();
    // A modal window has to end its exec() with Accepted; one shown without exec() is just hidden,
    // and the opener reads the pick from the members.
    if (isModal()) done(Accepted);
}

QList<int> frmItemList::listedIds(bool selectedOnly) const
{
    QList<int> ids;
    if (selectedOnly) {
        for (int i = 0; i < Flex->SelectedRows(); ++i) ids << rowItemId(Flex->SelectedRow(i));
    } else {
        for (int r = 1; r < Flex->Rows(); ++r) ids << rowItemId(r);
    }
    // Rows without a product id read as 0 and are dropped, so callers get real product ids.
    ids.removeAll(0);
    return ids;
}

bool frmItemList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Exactly Ctrl: with Shift or Alt held as well, the shortcut does not apply.
    const bool ctrlOnly = key->modifiers() == Qt::ControlModifier;
    if (ctrlOnly && key->key() == Qt::Key_F) {
        runTool(QStringLiteral("search"));
        return true;
    }
    if (ctrlOnly && key->key() == Qt::Key_N) {
        runTool(QStringLiteral("new"));
        return true;
    }
    if (key->key() == Qt::Key_Delete) {
        try {
            // Called directly and not through runTool(), so the right is checked inside
            // DeleteProduct() and the error has to be caught here.
            DeleteProduct();
        } catch (const Error &e) {
            tell(e);
        }
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QList<int> ids;
        for (int i = 0; i < Flex->SelectedRows(); ++i) ids << rowItemId(Flex->SelectedRow(i));
        // The list always ends with a 0: selected products 12 and 15 arrive as 12, 15, 0, and an
        // empty selection arrives as a single 0.
        ids << 0;
        emit SelectOK(ids);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmItemList::closeEvent(QCloseEvent *event)
{
    // Stored in twips, the unit Form_Load() converts back from, so the value does not depend on
    // the screen's resolution.
    settings::SaveSetting(ListApp, ListSection, QStringLiteral("ItemList.GroupWidth"),
                          QString::number(qRound(ui::pixelsToTwips(ItemGroup->width()))));
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- commands

bool frmItemList::lockedAgainst(const QString &message) const
{
    // Just the exact value "1" locks the list; a missing setting counts as "0". True means the
    // user has already been told and the caller should leave.
    if (settings::GetSetting(LockApp, ListSection, QStringLiteral("DisEditProduct"), QStringLiteral("0")) !=
        QLatin1String("1"))
        return false;
    ui::MsgBox(message, ui::mb::Information);
    return true;
}

void frmItemList::runTool(const QString &key)
{
    const QString k = key.toLower();
    // A tool that writes: a server out of reach at its right's look-up is
    // told as not done (until granted() ends it); its own write says so itself.
    static const struct {
        const char *key;
        db::SaveAction action;
        const char *what;
    } writers[] = {
        {"movegroup", db::SaveAction::Save, "商品的分类"}, {"addgroup", db::SaveAction::Add, "分类"},
        {"modify", db::SaveAction::Save, "商品"},          {"delete", db::SaveAction::Delete, "商品"},
        {"batchupdate", db::SaveAction::Save, "商品"},     {"updateitem", db::SaveAction::Save, "商品"},
        {"modifysizegroup", db::SaveAction::Save, "尺码组"}, {"extend", db::SaveAction::Add, "商品"},
    };
    std::optional<db::SaveScope> asking;
    // Commands not in the table get no scope here: adding a product and changing or deleting a
    // category open their own inside their methods.
    for (const auto &w : writers)
        if (k == QLatin1String(w.key)) asking.emplace(w.action, QString::fromUtf8(w.what));
    const auto granted = [&](const char *code) {
        // The result is not looked at, so a refusal stops the command by throwing. Once the right
        // is granted, the scope ends before the command's own dialogs and writes begin.
        CheckRight(QString::fromLatin1(code));
        asking.reset();
    };
    try {
        if (k == QLatin1String("tool")) {
            actBar->popupBand(QStringLiteral("PopupBand1"), QCursor::pos());
        } else if (k == QLatin1String("print")) {
            PrintProductList();
        } else if (k == QLatin1String("movegroup")) {
            granted("B42");
            MoveProductsToGroup();
        } else if (k == QLatin1String("search")) {
            Search();
        } else if (k == QLatin1String("addgroup")) {
            granted("B41");
            AddGroup();
        } else if (k == QLatin1String("delgroup")) {
            DelGroup();
        } else if (k == QLatin1String("modifygroup")) {
            ModifyGroup();
        } else if (k == QLatin1String("new") || k == QLatin1String("copynew")) {
            // The lock is asked before the right, so a locked installation gives its own message
            // without a look-up of rights.
            if (lockedAgainst(NoAddMessage)) return;
            NewProduct(k == QLatin1String("copynew"));
        } else if (k == QLatin1String("modify")) {
            if (lockedAgainst(NoChangeMessage)) return;
            granted("B42");
            ModifyProduct();
        } else if (k == QLatin1String("delete")) {
            // DeleteProduct() checks this right again, because the Delete key reaches it without
            // passing here.
            granted("B43");
            DeleteProduct();
        } else if (k == QLatin1String("exit")) {
            m_ok = false;
            // close() runs closeEvent(), which stores the tree's width; done() then ends the
            // exec() of a modal window with Rejected.
            close();
            if (isModal()) done(Rejected);
        } else if (k == QLatin1String("refresh")) {
            // The tree is loaded first because the refill asks it for the current category. A
            // search still in force is kept and run again.
            ItemGroup->Load(GetConnString());
            FillProductList(0);
        } else if (k == QLatin1String("excel")) {
            auto exporter = com::createObject(QStringLiteral("XQDExpImp.ExPData"));
            QVariantList args{QVariant::fromValue<QObject *>(Flex), QStringLiteral("商品档案")};
            com::call(exporter.get(), QStringLiteral("DoExp"), args);
        } else if (k == QLatin1String("image")) {
            if (rowItemId(Flex->Row()) == 0) return;
            auto viewer = com::createObject(QStringLiteral("Zqikpo_picture.viewimg"));
            com::call(viewer.get(), QStringLiteral("viewimage"), {GetConnString(), cellOf(Flex->Row(), "FNumber")});
        } else if (k == QLatin1String("pageset")) {
            CheckRight(QStringLiteral("B42"));
            frmPageSet layout(this);
            layout.exec();
            if (layout.Isok()) {
                // Rebuilding the columns clears the grid, so the products have to be read again
                // right after it.
                BuildListColumns();
                FillProductList(0);
            }
        } else if (k == QLatin1String("dustbin")) {
            ShowRecycleBin();
        } else if (k == QLatin1String("batchupdate")) {
            if (lockedAgainst(NoChangeMessage)) return;
            granted("701");
            BatchUpdatePrice();
        } else if (k == QLatin1String("updateitem")) {
            if (lockedAgainst(NoChangeMessage)) return;
            granted("B42");
            UpdateBatch();
        } else if (k == QLatin1String("modifysizegroup")) {
            if (lockedAgainst(NoChangeMessage)) return;
            // Without a current product the command ends silently, before the right is looked up.
            const int id = rowItemId(Flex->Row());
            if (id == 0) return;
            granted("B42");
            frmModifySizeGroup window(this);
            window.init(id);
            window.exec();
        } else if (k == QLatin1String("extend")) {
            if (lockedAgainst(NoChangeMessage)) return;
            granted("B42");
            ExtendCodes();
        }
    } catch (const Error &e) {
        tell(e);
    }
}

void frmItemList::openCard(int itemId, int mode)
{
    auto *card = new frmItem(this);
    // The card must outlive its closing: m_objItem keeps it until the next card is opened, when
    // the one before is deleted.
    card->setAttribute(Qt::WA_DeleteOnClose, false);
    delete m_objItem.data();
    m_objItem = card;
    // Connected before exec() because the card reports its saves while it is still open. An added
    // product gets a new row, a modified one is rewritten in place.
    connect(card, &frmItem::AddItem, this, [this](int id) { FillProductList(id, false); });
    connect(card, &frmItem::ModifyItem, this, [this](int id) { FillProductList(id, true); });
    // The current category goes along as the parent, which a new product starts from; the
    // parameters have to be set before the card opens.
    card->init(itemId, ItemGroup->GroupID(), ItemGroup->GroupNumber(), mode, QString());
    card->exec();
    activateWindow();
}

void frmItemList::NewProduct(bool copy)
{
    // Products are added to the lowest level alone, so a category that has children is refused
    // before any right is checked.
    if (ItemGroup->ChildCount() > 0) {
        ui::MsgBox(QStringLiteral("请在最细一级分类下增加！"), ui::mb::Exclamation);
        return;
    }
    {
        // The scope covers the right's look-up and ends with this block; the card opened below
        // does its saving outside it.
        const db::SaveScope adding(db::SaveAction::Add, QStringLiteral("商品"));
        CheckRight(QStringLiteral("B41"));
    }
    openCard(copy ? rowItemId(Flex->Row()) : 0, copy ? EditForCopy : EditForAdd);
}

void frmItemList::ModifyProduct()
{
    // Without a product row current there is nothing to change: a card on
    // no product would save an empty record.
    const int id = rowItemId(Flex->Row());
    if (id > 0) openCard(id, EditForModify);
}

void frmItemList::DeleteProduct()
{
    // A server out of reach until the product is removed is told as not deleted.
    std::optional<db::SaveScope> deleting(std::in_place, db::SaveAction::Delete, QStringLiteral("商品"));
    CheckRight(QStringLiteral("B43"));
    const int row = Flex->Row();
    const int id = rowItemId(row);
    if (id == 0) return;
    // Read before the row is removed from the grid, since the log entry further down still needs
    // it.
    const QString styleNo = cellOf(row, "FProductNo");
    if (ui::MsgBox(QStringLiteral("是否删除货号“") + styleNo + QLatin1Char(' ') + cellOf(row, "FName") +
                       QStringLiteral("”？"),
                   ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    db::Connection cn(GetConnString());
    // The callback lets removeProduct put the question about the recycle bin in the middle of its
    // work. The outcome tells three cases apart: kept, moved to the bin, or removed; a kept
    // product leaves the grid and the log untouched.
    const Removal done = removeProduct(cn, id, [] {
        return ui::MsgBox(QStringLiteral("该货号已经被使用过，不能删除，是否将其放入垃圾箱中？"),
                          ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes;
    });
    if (done == Removal::Kept) return;
    // The product is gone by now, so a failure while writing the log must not be told as a failed
    // delete.
    deleting.reset();
    SaveLog((done == Removal::Recycled ? QStringLiteral("删除商品到垃圾箱:") : QStringLiteral("删除商品:")) + styleNo);
    Flex->RemoveItem(row);
    // After the removal the same index holds the next product: deleting row 2 of 5 makes the
    // former row 3 current. When the last row was deleted the index is out of range and is not
    // set.
    if (row < Flex->Rows()) {
        Flex->setRow(row);
        Flex->setCol(0);
    }
    lblCount->setText(QStringLiteral("共%1条记录").arg(Flex->Rows() - 1));
    Flex->setFocus();
}

void frmItemList::MoveProductsToGroup()
{
    frmNewGroup pick(this);
    if (pick.exec() != Accepted || !pick.Isok()) return;
    // Taken from the rows selected in the grid, not from everything listed.
    const QList<int> ids = listedIds(true);
    {
        // The block ends the wait cursor and the save scope before the log is written and the list
        // is refilled.
        ui::WaitCursor busy;
        const db::SaveScope moving(db::SaveAction::Save, QStringLiteral("商品的分类"));
        db::Connection cn(GetConnString());
        moveProducts(cn, ids, pick.NewGroupID());
    }
    SaveLog(QStringLiteral("转移商品分类"));
    // Moved products may no longer belong to the category shown, so the list is read again instead
    // of being patched.
    FillProductList(0);
}

void frmItemList::Search()
{
    frmSearch dialog(this);
    dialog.exec();
    // The condition is kept, so a refresh or the refill after a batch change repeats the search
    // until a category is clicked.
    m_search = dialog.QuerySql();
    if (dialog.OK()) FillProductList(0);
}

void frmItemList::AddGroup()
{
    auto *window = new frmItemGroup(this);
    // The window used before is deleted now and not when it closed, since its results are read
    // after exec().
    delete m_objGroup.data();
    m_objGroup = window;
    // One opening can add several categories, so the tree gets a node for each save while the
    // dialog is still up. The parent comes with the signal and need not be the category current in
    // the tree.
    connect(window, &frmItemGroup::SaveSuccess, ItemGroup,
            [this](int id, const QString &text, int parentId) { ItemGroup->AddNode(id, text, parentId); });
    window->init(0, ItemGroup->GroupID(), QStringLiteral("增加-->") + ItemGroup->GroupName() + QStringLiteral("下级分类"));
    window->exec();
}

void frmItemList::ModifyGroup()
{
    // Id 0 is the root of the tree, which is no stored category and cannot be changed.
    if (ItemGroup->GroupID() == 0) return;
    {
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("分类"));
        CheckRight(QStringLiteral("B42"));
    }
    auto *window = new frmItemGroup(this);
    delete m_objGroup.data();
    m_objGroup = window;
    window->init(ItemGroup->GroupID(), 0, QStringLiteral("修改分类"));
    window->exec();
    // ModifyNode gets just the new text. The dialog is modal, so the node chosen before it opened
    // is still the current one.
    if (window->OK()) ItemGroup->ModifyNode(window->ItemName());
}

void frmItemList::DelGroup()
{
    if (ItemGroup->GroupID() == 0) return;
    if (ui::MsgBox(QStringLiteral("是否删除分类“") + ItemGroup->GroupName() + QStringLiteral("”?"),
                   ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    // Unlike in ModifyGroup(), this scope stays open over the deletion itself, as DeleteGroup()
    // does the write here.
    const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("分类"));
    CheckRight(QStringLiteral("B43"));
    ItemGroup->DeleteGroup();
}

void frmItemList::ShowRecycleBin()
{
    frmDustBin bin(this);
    bin.exec();
}

void frmItemList::UpdateBatch()
{
    frmUpdateBatch window(this);
    window.exec();
    if (!window.OK()) return;
    // Range 0 passes no list at all, 2 the selected rows, and other values all rows in the grid.
    // An absent list and an empty one are different values, so the optional must not be replaced
    // by a plain list.
    std::optional<QList<int>> ids;
    if (window.UpdateRange() != 0) ids = listedIds(window.UpdateRange() == 2);
    {
        // The pointer and the scope end with the block, before the message box waits for the user.
        ui::WaitCursor busy;
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("商品"));
        db::Connection cn(GetConnString());
        updateProductField(cn, window.FieldKey(), window.FieldValue(), window.NumberField(), ids, window.FieldCaption());
    }
    // Logged once it has happened.
    SaveLog(QStringLiteral("批量修改：") + window.FieldCaption() + QLatin1Char('=') + window.TypedValue());
    ui::MsgBox(QStringLiteral("更新完成！"), ui::mb::Information);
    FillProductList(0);
}

void frmItemList::ExtendCodes()
{
    frmExtend window(this);
    // The window is offered the codes of the first and last product shown: with 4 grid rows these
    // are rows 1 and 3, row 0 being the header. An empty list offers no range.
    if (Flex->Rows() > 1) window.init(cellOf(1, "FNumber"), cellOf(Flex->Rows() - 1, "FNumber"));
    window.exec();
    if (window.OK()) FillProductList(0);
}

void frmItemList::BatchUpdatePrice()
{
    frmBatchUpdatePrice window(this);
    // The range proposed runs from the first to the last product shown. After a full refill the
    // rows are sorted by FNumber, so these are the lowest and highest codes listed.
    if (Flex->Rows() > 1) window.init(cellOf(1, "FNumber"), cellOf(Flex->Rows() - 1, "FNumber"));
    window.exec();
    if (window.OK()) FillProductList(0);
}

}  // namespace zq::products
