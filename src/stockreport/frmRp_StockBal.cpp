/*
 * Builds a stock balance window whose tools, lists, tree and search all narrow one inventory
 * query. The constructor lays out the criteria and loads the lists; from then on a changed choice
 * goes through the "refresh" tool or straight to FillData. FillData reads the criteria from the
 * widgets and from m_category, m_search and m_itemFilter, runs the SQL, rebuilds the size columns
 * and fills the grid. A set search or item filter outranks the category, so whatever sets one
 * clears its rival. The m_header kept from the last fill lets showLedger turn a clicked size
 * column back into a size.
 */
#include "stockreport/frmRp_StockBal.h"

#include "com/registry.h"
#include "common/notices.h"
#include "common/puryear.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "stockreport/FrmRp_StockMxz.h"
#include "reportframe/module.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockbalfill.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>

namespace zq::stockreport::Internal {

namespace {

// The shown text of a store entry is also the value FillData passes to the inventory function, so
// these two strings are part of the query and not just captions.
const QString allStores = QStringLiteral("全部仓库(含虚仓)");
const QString realStores = QStringLiteral("全部仓库(不含虚仓)");
// FillData compares the combo's text with this constant to send a null quarter; loadLists must add
// exactly this text.
const QString allQuarters = QStringLiteral("(所有季度)");

// Clicks on a label reach a handler.
class ClickFilter : public QObject {
public:
    // The parent owns the filter, so installing it on a label needs no separate clean-up.
    ClickFilter(QObject *parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Any mouse button counts, on its release. Returning false lets the label go on handling
        // the event.
        if (event->type() == QEvent::MouseButtonRelease) m_onClick();
        return false;
    }

private:
    std::function<void()> m_onClick;
};

}  // namespace

frmRp_StockBal::frmRp_StockBal(QWidget *parent) : frmRp_StockBal(StockBalOptions{}, parent) {}

// The base class is built before m_options, so its arguments must come from the parameter options.
// options.module is called right here and must not be null.
frmRp_StockBal::frmRp_StockBal(const StockBalOptions &options, QWidget *parent)
    : ReportWindow(options.module(), options.windowName, QStringLiteral("商品库存余额查询"), options.formatKey,
                   QStringLiteral("商品库存余额表"), parent),
      m_options(options)
{
    // The wait cursor lasts for the whole constructor; the error path at the end restores it
    // before a message box opens.
    ui::WaitCursor wait;
    nuvTip->setCaption(QStringLiteral("商品库存余额表"));
    setFrameOptions({.costsSummed = true, .costRight = QStringLiteral("702")});
    addTools({{"print", "打印"}, {"preview", "预览"}, {"export", "导出"}, {"pageset", "页面设置"}, {"refresh", "刷新"},
              {"filter", "过滤"}, {"mxz", "库存台账"}, {"showall", "显示全部"}, {"exit", "关闭"}});
    if (m_options.pictures) addTools({{"browseimage", "图片"}});
    actBar->addBand(QStringLiteral("criteria"), ui::BandKind::ToolBar, QStringLiteral("条件"));
    actBar->addBand(QStringLiteral("hidden"), ui::BandKind::Popup);
    actBar->addTool(QStringLiteral("hidden"), QStringLiteral("colwidth"), QStringLiteral("自动列宽"));
    const struct {
        const char *key, *caption;
        ui::ToolStyle style;
    } criteria[] = {{"stockname", "仓库名称：", ui::ToolStyle::Combo}, {"condition", "筛选范围", ui::ToolStyle::Combo},
                    {"lblPurYear", "上市年度：", ui::ToolStyle::Label}, {"puryear", "上市年度", ui::ToolStyle::Combo},
                    {"lblQuarter", "适用季度：", ui::ToolStyle::Label}, {"quarter", "适用季度", ui::ToolStyle::Combo}};
    for (const auto &c : criteria) {
        ui::Tool tool = actBar->addTool(QStringLiteral("criteria"), QString::fromLatin1(c.key),
                                        QString::fromUtf8(c.caption), {}, c.style);
        if (c.style == ui::ToolStyle::Label) tool.setText(QString::fromUtf8(c.caption));
    }

    // The criteria on the title panel.
    nuvTip->layout()->setContentsMargins(nuvTip->sizeHint().width(), 2, 4, 2);
    // The local variable hides the method of the same name from its own initialiser on, hence
    // this->panel() here and below.
    auto *panel = new QHBoxLayout(this->panel());
    panel->setContentsMargins(0, 0, 0, 0);
    cmbPrice = new QComboBox(this->panel());
    cmbPrice->setObjectName(QStringLiteral("cmbPrice"));
    cmbFilter = new QComboBox(this->panel());
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    auto *cutOff = new ui::DateEdit(this->panel());
    cutOff->setCaption(QStringLiteral("库存截止日期"));
    dtpDate = cutOff;
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    chkStock = new QCheckBox(this->panel());
    chkStock->setObjectName(QStringLiteral("chkStock"));
    // The caption follows the meaning of the tick: with perStoreSwitch a tick keeps stores apart,
    // otherwise it sums them. FillData translates the two readings into one parameter.
    lblStock = new QLabel(m_options.perStoreSwitch ? QStringLiteral("按仓库汇总") : QStringLiteral("汇总仓库"),
                          this->panel());
    lblStock->setObjectName(QStringLiteral("lblStock"));
    txtFrozen = new QLineEdit(QStringLiteral("0"), this->panel());
    txtFrozen->setObjectName(QStringLiteral("txtFrozen"));
    txtFrozen->setAlignment(Qt::AlignCenter);
    txtFrozen->setMaximumWidth(40);
    QFont bold = txtFrozen->font();
    bold.setBold(true);
    txtFrozen->setFont(bold);
    panel->addStretch();
    // cmbPrice is hidden here but still exists, because FillData and the column builder read its
    // index; it is set to 0, the purchase price, further down.
    if (m_options.targetGroup) {
        // Valued at the purchase price; the choice is the target group.
        cmbPrice->hide();
        cmbSex = new QComboBox(this->panel());
        cmbSex->setObjectName(QStringLiteral("cmbSex"));
        // The dashed row is an ordinary entry that can be picked. FillData recognises it by its
        // leading "-" and then applies no group condition, as for the first entry.
        for (const char *g : {"(全部)", "男装", "女装", "童装", "---------------", "男鞋", "女鞋", "童鞋"})
            cmbSex->addItem(QString::fromUtf8(g));
        panel->addWidget(new QLabel(QStringLiteral("适用群体："), this->panel()));
        panel->addWidget(cmbSex);
        connect(cmbSex, &QComboBox::currentIndexChanged, this, [this](int) {
            if (!m_loading) actBar_ToolClick(QStringLiteral("refresh"));
        });
    } else {
        panel->addWidget(new QLabel(QStringLiteral("价格类型："), this->panel()));
        panel->addWidget(cmbPrice);
    }
    panel->addWidget(new QLabel(QStringLiteral("高级条件："), this->panel()));
    panel->addWidget(cmbFilter);
    panel->addWidget(new QLabel(QStringLiteral("小于等于"), this->panel()));
    panel->addWidget(dtpDate);
    panel->addWidget(chkStock);
    panel->addWidget(lblStock);
    panel->addWidget(new QLabel(QStringLiteral("冻结列："), this->panel()));
    panel->addWidget(txtFrozen);

    // The category tree beside the grid, while its component is there.
    try {
        // A failure to create the component is not reported: ItemGroup stays null, and the code
        // that uses the tree tests for that.
        auto tree = com::createObject(QStringLiteral("ZqikpBzb_Group.ctlGroup"));
        if (auto *w = qobject_cast<QWidget *>(tree.get())) {
            ItemGroup = w;
            // Once the object proves to be a widget, the smart pointer gives it up; the splitter
            // it is added to below becomes its parent and deletes it. An object that is no widget
            // stays with the pointer and is destroyed.
            tree.release();
        }
    } catch (const Error &) {
        ItemGroup = nullptr;
    }
    if (ItemGroup) {
        auto *split = new QSplitter(Qt::Horizontal, this);
        // The splitter takes the first place in the body with the stretch, and adding Flex to it
        // moves the grid out of its former place.
        body()->insertWidget(0, split, 1);
        ItemGroup->setObjectName(QStringLiteral("ItemGroup"));
        split->addWidget(ItemGroup);
        split->addWidget(Flex);
        split->setStretchFactor(1, 1);
        // The width is stored in twips, 15 to the pixel: the default 2625 gives 2625 / 15 = 175
        // pixels. Text without a number reads as 0 and falls back to the same 175. The destructor
        // multiplies by 15 again.
        const int twips = int(vb::Val(settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"),
                                                           QStringLiteral("QueryStock.GroupWidth"), QStringLiteral("2625"))));
        split->setSizes({twips > 0 ? twips / 15 : 175, 1000});
        // The tree is known only as a QWidget, so its signal has to be connected by name.
        // ItemGroup_Click must therefore remain a declared slot with this exact signature.
        connect(ItemGroup, SIGNAL(GroupClick()), this, SLOT(ItemGroup_Click()));
    } else {
        // Without a tree every product is in view.
        actBar->tool(QStringLiteral("showall")).setChecked(true);
    }

    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setStyleSheet(QStringLiteral("QLabel#lblHint { color: #c00000; padding: 2px 6px; }"));
    lblHint->hide();
    // Inserted at 0 after the splitter, so the hint lies above the tree and the grid.
    body()->insertWidget(0, lblHint);

    // The columns have to exist before applyFrozen runs below, since it checks the frozen count
    // against the number of columns.
    initStockBalColumns(*Flex);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);

    connect(actBar, &ui::ToolBands::ComboChange, this, [this](const QString &) { actBar_ToolClick(QStringLiteral("refresh")); });
    // m_loading holds back the refresh while the constructor adds the price entries and picks one,
    // as each step can change the index.
    connect(cmbPrice, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_loading) actBar_ToolClick(QStringLiteral("refresh"));
    });
    // The enabled state of the date is the switch that FillData and showLedger read. No query runs
    // here; the new cut-off counts from the next fill.
    connect(cmbFilter, &QComboBox::currentIndexChanged, this, [this](int i) { dtpDate->setEnabled(i != 0); });
    connect(chkStock, &QCheckBox::toggled, this, [this](bool) { actBar_ToolClick(QStringLiteral("refresh")); });
    // Costs calculated again elsewhere: the values shown are stale.
    connect(&common::notices(), &common::Notices::costsChanged, this, [this] {
        // A hidden window skips the query.
        if (isVisible()) actBar_ToolClick(QStringLiteral("refresh"));
    });
    // A click on the label toggles the box, so it reaches the query through the box's own toggled
    // signal.
    lblStock->installEventFilter(new ClickFilter(this, [this] { chkStock->toggle(); }));
    // Typing only saves the count; the grid takes it over when FillData next calls applyFrozen.
    // The key "forzencols" is spelt the same way where it is read below, and the two must stay
    // equal or the stored value is lost.
    connect(txtFrozen, &QLineEdit::textChanged, this, [](const QString &text) {
        try {
            settings::SaveSetting(QStringLiteral("zqsyjxc"), QStringLiteral("Defaultvalue"), QStringLiteral("forzencols"), text);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    // Moves the text colour from the row left to the row entered. Steps within one row change
    // nothing. Both rows are checked against the grid's bounds, because the old one may be a
    // header row or no longer exist after a refill.
    connect(Flex, &ui::FlexGrid::BeforeRowColChange, this, [this](int oldRow, int, int newRow, int, bool &) {
        if (Flex->Rows() <= Flex->FixedRows() || oldRow == newRow) return;
        if (oldRow >= Flex->FixedRows() && oldRow < Flex->Rows())
            Flex->setCellForeColor(oldRow, 0, oldRow, Flex->Cols() - 1, 0x000000);
        if (newRow >= Flex->FixedRows() && newRow < Flex->Rows())
            Flex->setCellForeColor(newRow, 0, newRow, Flex->Cols() - 1, 0x0000FF);
    });
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] { actBar_ToolClick(QStringLiteral("mxz")); });

    // An error in this block is shown and ends only the loading: the window still opens, with
    // whatever was filled up to that point.
    try {
        cmbFilter->addItems({QStringLiteral("(全部)"), QStringLiteral("单据日期")});
        cmbFilter->setCurrentIndex(0);
        dtpDate->setEnabled(false);
        dtpDate->setDate(QDate::currentDate());
        // The order counts: FillData takes index 0 as the purchase price and index 1 as the
        // average cost.
        cmbPrice->addItems({QStringLiteral("进价"), QStringLiteral("平均价")});
        // Cost style 1 starts on index 0, any other style on index 1, which is the price type
        // FillData shows at book value. With a target group it is always 0.
        cmbPrice->setCurrentIndex(m_options.targetGroup || module().GetCostStyle() == 1 ? 0 : 1);
        // Without a named right the flag keeps its initial true and the retail amount is shown to
        // everyone.
        if (!m_options.retailAmountRight.isEmpty())
            m_canSeeRetailAmount = module().CheckRight(m_options.retailAmountRight, false);
        txtFrozen->setText(settings::GetSetting(QStringLiteral("zqsyjxc"), QStringLiteral("Defaultvalue"),
                                                QStringLiteral("forzencols"), QStringLiteral("0")));
        if (ItemGroup) com::call(ItemGroup, QStringLiteral("Load"), {module().GetConnString()});
        loadLists();
        applyFrozen();
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
    }
    // Cleared after a failed load too; otherwise the price and group lists would never refresh.
    m_loading = false;
}

// Stores the tree's width in twips, for example 180 pixels as 2700, which the next window reads
// back as 180. The error is caught here because an exception leaving a destructor ends the
// program.
frmRp_StockBal::~frmRp_StockBal()
{
    if (!ItemGroup) return;
    try {
        settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("DefaultValue"),
                              QStringLiteral("QueryStock.GroupWidth"), QString::number(ItemGroup->width() * 15));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_StockBal::loadLists()
{
    ui::Tool stockName = actBar->tool(QStringLiteral("stockname"));
    stockName.clear();
    const QString bound = module().GetUserStockName();
    // A user bound to a store gets that store as the only entry, without the two entries for all
    // stores, so no other name can reach the query from this list.
    if (!bound.isEmpty()) {
        stockName.addItem(bound);
    } else {
        stockName.addItem(allStores);
        stockName.addItem(realStores);
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Stock order by FNumber"), module().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) stockName.addItem(rs["FName"].toString());
    }
    stockName.setListIndex(0);

    ui::Tool condition = actBar->tool(QStringLiteral("condition"));
    condition.clear();
    // FillData goes by position: index 1 keeps quantities above zero, index 2 those below.
    // Reordering these entries changes the query.
    for (const char *c : {"(全部商品)", "显示正库存的商品", "显示负库存的商品"}) condition.addItem(QString::fromUtf8(c));
    condition.setListIndex(0);

    ui::Tool years = actBar->tool(QStringLiteral("puryear"));
    ui::Tool quarters = actBar->tool(QStringLiteral("quarter"));
    years.clear();
    quarters.clear();
    years.addItem(QStringLiteral("(所有年度)"));
    quarters.addItem(allQuarters);
    QStringList seenQuarters;
    QString lastYear;
    db::Recordset rs;
    // Sorting by year puts equal years next to each other, so remembering the last one is enough
    // to list each once. Quarters come back under several years and need the whole list of those
    // seen. Rows 2024/春, 2024/夏, 2023/春 give the years 2024, 2023 and the quarters 春, 夏. Nulls are
    // left out of both lists.
    rs.Open(QStringLiteral("select FPurYear, FQuarter from t_ICItem group by FPurYear, FQuarter "
                           "order by FPurYear desc, FQuarter"),
            module().GetConnString());
    for (; !rs.Eof(); rs.MoveNext()) {
        if (!rs["FPurYear"].isNull() && rs["FPurYear"].toString() != lastYear) {
            lastYear = rs["FPurYear"].toString();
            years.addItem(lastYear);
        }
        if (!rs["FQuarter"].isNull() && !seenQuarters.contains(rs["FQuarter"].toString())) {
            seenQuarters << rs["FQuarter"].toString();
            quarters.addItem(seenQuarters.last());
        }
    }
    years.setListIndex(0);
    quarters.setListIndex(0);
}

void frmRp_StockBal::applyFrozen()
{
    // Text that is no number reads as 0 and unfreezes the columns. A negative count, or one not
    // below the number of columns, is ignored and the former setting stays: with 10 columns 9 is
    // taken, 10 is not.
    const int frozen = int(vb::Val(txtFrozen->text()));
    if (frozen >= 0 && frozen < Flex->Cols()) Flex->setFrozenCols(frozen);
}

// Only hides, never shows, and finds columns by key, skipping a key the grid doesn't have. It
// belongs after any step that sets up columns or applies a stored format, so that the rights have
// the last word.
void frmRp_StockBal::hideCostColumns()
{
    QStringList hidden;
    if (!module().CanSeePurPrice()) hidden << QStringLiteral("FPrice") << QStringLiteral("FAmount");
    if (!m_canSeeRetailAmount) hidden << QStringLiteral("FRetailAmount");
    for (const QString &key : hidden) {
        const int col = Flex->ColIndex(key);
        if (col >= 0) Flex->setColHidden(col, true);
    }
}

// Page setup may have changed the columns, so the rights are applied to them once more.
void frmRp_StockBal::afterPageSet() { hideCostColumns(); }

// Needs a tree: ItemGroup is read without a null test, and the callers are the tree's own signal
// and firstActivation, which tests first.
void frmRp_StockBal::ItemGroup_Click()
{
    pickCategory({com::property(ItemGroup, QStringLiteral("GroupID")).toInt(),
                  com::property(ItemGroup, QStringLiteral("Text")).toString(),
                  com::property(ItemGroup, QStringLiteral("GroupNumber")).toString()});
}

void frmRp_StockBal::firstActivation()
{
    // The tree comes up on its root: the window lists what the root holds
    // without a click on it.
    if (ItemGroup)
        ItemGroup_Click();
    else
        actBar_ToolClick(QStringLiteral("refresh"));
}

// Both filters must be emptied before the refresh, since FillData ignores the category while
// either is set.
void frmRp_StockBal::pickCategory(const CategoryPick &pick)
{
    m_category = pick;
    m_search = {};
    m_itemFilter = {};
    actBar_ToolClick(QStringLiteral("refresh"));
}

ItemFilter frmRp_StockBal::itemFilterOf(int findType, const QString &fromNumber, const QString &toNumber,
                                        const QString &containValue)
{
    ItemFilter f;
    // A blank end of the range stays null, which leaves that side open: from "A100" with no upper
    // number means A100 and everything after it.
    if (findType == 1) {
        if (!fromNumber.isEmpty()) f.fromNumber = fromNumber;
        if (!toNumber.isEmpty()) f.toNumber = toNumber;
        return f;
    }
    // Empty pieces are dropped: "A1,,B2" gives the fragments A1 and B2. Commas alone give none, so
    // isSet() is false and the category applies again.
    for (const QString &part : containValue.split(QLatin1Char(',')))
        if (!part.isEmpty()) f.fragments << part;
    return f;
}

void frmRp_StockBal::askItemFilter()
{
    auto filter = com::createObject(QStringLiteral("XqdFilter.Filter"));
    com::call(filter.get(), QStringLiteral("ShowItemFilter"), {module().GetConnString()});
    // Cancelling leaves the former filter, search and grid untouched.
    if (!com::property(filter.get(), QStringLiteral("Isok")).toBool()) return;
    m_itemFilter = itemFilterOf(com::property(filter.get(), QStringLiteral("FindType")).toInt(),
                                com::property(filter.get(), QStringLiteral("FromNumber")).toString(),
                                com::property(filter.get(), QStringLiteral("ToNumber")).toString(),
                                com::property(filter.get(), QStringLiteral("containvalue")).toString());
    // The item filter replaces a search; the two are not combined.
    m_search = {};
    FillData();
}

void frmRp_StockBal::showPictures()
{
    // A header row, an empty grid or no current row all give an empty number and so end in the
    // message.
    const int row = Flex->Row();
    const QString productNo = row >= Flex->FixedRows() && row < Flex->Rows()
                                  ? Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FProductNo")))
                                  : QString();
    if (productNo.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择要查询的货号！"), ui::mb::Exclamation);
        return;
    }
    auto viewer = com::createObject(QStringLiteral("zq_picture_ikpo.viewimg"));
    com::call(viewer.get(), QStringLiteral("DefineImageList"), {module().GetConnString(), productNo});
}

// Tells the caller whether a new search was taken. The item filter path returns false even when
// accepted, because askItemFilter has already filled the grid itself; true would ask for more work
// on criteria already used. The dialog path runs no query here.
bool frmRp_StockBal::runCriteria()
{
    if (m_options.itemFilter) {
        askItemFilter();
        return false;
    }
    frmRp_StockBal_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    m_search = dialog.criteria();
    return true;
}

void frmRp_StockBal::onTool(const QString &key)
{
    if (key == QLatin1String("export")) {
        ui::WaitCursor wait;
        module().ExportGrid(Flex, QStringLiteral("商品库存表"));
    } else if (key == QLatin1String("showall")) {
        ui::Tool tool = actBar->tool(key);
        // The tick must change before FillData, which reads it to choose between the category's
        // own products and everything below it.
        tool.setChecked(!tool.Checked());
        FillData();
    } else if (key == QLatin1String("mxz")) {
        showLedger();
    } else if (key == QLatin1String("browseimage")) {
        showPictures();
    } else if (key == QLatin1String("colwidth")) {
        Flex->setColWidth(-1, 1000);
    }
}

QStringList frmRp_StockBal::headerCells() const
{
    return {QStringLiteral("仓库名称:") + actBar->tool(QStringLiteral("stockname")).text(),
            QStringLiteral("库存截止日期：") + dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"))};
}

void frmRp_StockBal::FillData()
{
    // Every way to the query (the tools, the lists, the tick) meets the
    // cut-off as shown; a disabled one is not read.
    if (!ui::refuseImpossibleDates(this)) return;
    ui::WaitCursor wait;
    const bool showCost = module().CanSeePurPrice();
    const bool showRetail = m_canSeeRetailAmount;
    // The price type of the set's cost style shows the book value that the
    // ledger, the receive-issue-balance and the month close show, its unit
    // value derived from it; the other one quantity times that price.
    const bool bookValue = cmbPrice->currentIndex() == (module().GetCostStyle() == 1 ? 0 : 1);
    // With a target group the hidden combo stands at 0, so this is the purchase price.
    const QString price = cmbPrice->currentIndex() == 0 ? QStringLiteral("t2.FPurPrice") : QStringLiteral("t2.FPjCost");
    // A row without a store, as when stores are summed, is named '全部仓库'; showLedger tests for this
    // same text, so change both together. At book value the unit price is worked back from the
    // amount: 100 over a quantity of 3 gives 33.3333. A quantity of zero gives a null price
    // instead of a division error, while its amount is still shown.
    QString sql = QStringLiteral(
        "select coalesce(t7.FName, '全部仓库') as FStock, t2.FSizeID, %1 "
        "as FPurYear, t2.FProductNo, t2.FNumber, t2.FName, t2.FUnit, t1.FColor, t3.FName as FSize, t2.Fpp as FPp, "
        "t2.FShortName, t1.FQty, t2.FRetailPrice_1 as FRetailPrice, %2 as FRetailAmount, ")
                      .arg(common::purchaseYearSql(QStringLiteral("t2")),
                           // Without its right no retail amount leaves the database.
                           showRetail ? QStringLiteral("round(coalesce(t2.FRetailPrice_1, 0) * t1.FQty, 4)")
                                      : QStringLiteral("null::numeric"));
    // Without the cost right no cost leaves the database.
    if (!showCost)
        sql += QStringLiteral("null::numeric as FPrice, null::numeric as FAmount ");
    else if (bookValue)
        sql += QStringLiteral("case when t1.FQty <> 0 then round(t1.FAmount / t1.FQty, 4) end as FPrice, "
                              "t1.FAmount as FAmount ");
    else
        sql += QStringLiteral("%1 as FPrice, round(coalesce(%1, 0) * t1.FQty, 4) as FAmount ").arg(price);
    // The inner join drops stock whose product is missing; the left joins keep rows without a size
    // or store. The closing where lets each later condition simply be added with "and". The
    // fragments arrive as one string and are split at chr(31), the character they are joined with
    // below.
    sql += QStringLiteral(
        "from sp_GetICInventory(?::date, ?::varchar, 0, ?::integer, ?::integer, ?::integer, ?::varchar, "
        "?::smallint, ?::varchar, ?::varchar, ?::varchar, ?::varchar, ?::varchar, "
        "string_to_array(?::varchar, chr(31))::varchar[], ?::boolean) t1 "
        "join t_ICItem t2 on t1.FItemID = t2.FItemID left join t_Size t3 on t1.FSizeID = t3.FItemID "
        "left join t_Stock t7 on t1.FStockID = t7.FItemID where coalesce(t2.FDel, 0) = 0");
    if (m_options.leaveOutUnsaler) sql += QStringLiteral(" and coalesce(t2.FUnSaler, 0) = 0");
    // Index 0 adds no condition, and it is the only choice that lets zero quantities through.
    const int sign = actBar->tool(QStringLiteral("condition")).listIndex();
    if (sign == 1) sql += QStringLiteral(" and t1.FQty > 0");
    if (sign == 2) sql += QStringLiteral(" and t1.FQty < 0");
    QVariantList extra;
    // cmbSex exists only with the target group option. The first entry and the dashed separator
    // add no condition.
    if (cmbSex && cmbSex->currentIndex() > 0 && !cmbSex->currentText().startsWith(QLatin1Char('-'))) {
        sql += QStringLiteral(" and t2.FSex = ?");
        extra << cmbSex->currentText();
    }
    // fillStockBal receives the records in this order: a product's rows together, then by store,
    // colour and size.
    sql += QStringLiteral(" order by t2.FNumber, t2.FItemID, t7.FName, t1.FColor, t3.FNumber");

    QVariant parentId, codePrefix;
    // Picks one of three scopes. For a category with id 12 and number 01.02, "showall" off sends
    // parent id 12, meaning products directly in it; "showall" on sends the prefix 01.02 and takes
    // in the lower levels. For the root, known by its text, "showall" sends neither. A search or
    // item filter also sends neither and so covers the whole catalogue.
    const bool ownProducts = !m_search.isSet() && !m_itemFilter.isSet() && !actBar->tool(QStringLiteral("showall")).Checked();
    if (!m_search.isSet() && !m_itemFilter.isSet()) {
        if (ownProducts)
            parentId = m_category.id;
        else if (m_category.text != QStringLiteral("商品档案"))
            codePrefix = m_category.number;
    }
    const ui::Tool year = actBar->tool(QStringLiteral("puryear"));
    const QString quarter = actBar->tool(QStringLiteral("quarter")).text();
    // The function's 1 sums the stores; this build's box keeps them apart when ticked.
    const int totalStock = m_options.perStoreSwitch ? (chkStock->isChecked() ? 0 : 1) : (chkStock->isChecked() ? 1 : 0);
    // The values are bound by position and must follow the fourteen placeholders of the function
    // call in order. A disabled cut-off is sent as 2100-01-01 rather than null; unset criteria go
    // as null.
    QVariantList params{
        dtpDate->isEnabled() ? dtpDate->date() : QDate(2100, 1, 1),
        actBar->tool(QStringLiteral("stockname")).text(),
        totalStock,
        module().GetUserID(),
        parentId,
        codePrefix,
        m_search.kind,
        m_search.isSet() ? QVariant(m_search.text) : QVariant(),
        year.listIndex() > 0 ? QVariant(year.text()) : QVariant(),
        quarter == allQuarters || quarter.isEmpty() ? QVariant() : QVariant(quarter),
        m_itemFilter.fromNumber,
        m_itemFilter.toNumber,
        m_itemFilter.fragments.isEmpty() ? QVariant() : QVariant(m_itemFilter.fragments.join(QChar(0x1f))),
        showCost && bookValue,
    };
    // The group's placeholder stands in the where clause, after those of the function, so its
    // value has to come last.
    params += extra;

    db::Connection cn(module().GetConnString());
    cn.setCommandTimeout(240);
    auto rows = cn.OpenRecordset(sql, params);
    const std::vector<SizeName> sizes = readSizeGroups(cn);
    // All records are read before the grid is touched: a query that fails leaves the former list
    // standing.
    std::vector<StockBalRecord> records;
    for (; !rows->Eof(); rows->MoveNext()) {
        db::Recordset &r = *rows;
        StockBalRecord rec;
        rec.stock = r["FStock"].toString();
        rec.sizeId = r["FSizeID"].toInt();
        rec.purYear = r["FPurYear"].Value();
        rec.productNo = r["FProductNo"].toString();
        rec.number = r["FNumber"].toString();
        rec.name = r["FName"].toString();
        rec.color = r["FColor"].toString();
        rec.size = r["FSize"].Value();
        rec.pp = r["FPp"].toString();
        rec.shortName = r["FShortName"].toString();
        rec.qty = r["FQty"].toCurrency();
        rec.retailPrice = r["FRetailPrice"].Value();
        rec.retailAmount = r["FRetailAmount"].toCurrency();
        // Kept as a variant so that a null price, from a zero quantity or a missing cost right,
        // remains distinct from a price of 0.
        rec.price = r["FPrice"].Value();
        rec.amount = r["FAmount"].toCurrency();
        records.push_back(std::move(rec));
    }

    // The order matters: the columns are built first, then the stored format is applied, then the
    // cost columns are hidden over it, and the frozen count is checked against the new number of
    // columns. Redrawing stays off until the rows are in.
    Flex->setRedraw(false);
    m_header = buildStockBalColumns(*Flex, sizes, cmbPrice->currentIndex(), module().GetSizeColWidth());
    module().SetGridFormat(Flex, m_options.formatKey, false);
    hideCostColumns();
    applyFrozen();
    fillStockBal(*Flex, m_header, records, showCost, showRetail);
    Flex->setRedraw(true);
    showEmptyHint(cn, records.empty(), ownProducts);
}

// The tree opens on its root, which holds no product of its own in most
// stores: an empty list then says why and what shows the products below,
// rather than the window reading the whole catalogue's stock unasked.
void frmRp_StockBal::showEmptyHint(db::Connection &cn, bool empty, bool byCategory)
{
    bool below = false;
    // Only a list limited to a category's own products can be empty because its products lie
    // deeper, so the extra query is spared otherwise. It looks for an undeleted product whose
    // number starts with the category's: for 01, left(FNumber, 2) = '01' finds 01.03.5. "is
    // distinct from" also counts products with a null parent.
    if (empty && byCategory) {
        auto rs = cn.OpenRecordset(QStringLiteral("select exists (select 1 from t_ICItem where coalesce(FDel, 0) = 0 "
                                                  "and FParentID is distinct from ? "
                                                  "and left(FNumber, length(?)) = ?)"),
                                   {m_category.id, m_category.number, m_category.number});
        below = rs->value(0).toBool();
    }
    lblHint->setText(below ? QStringLiteral("“%1”下没有直接归入它的商品：请在左边选择下级类别，"
                                            "或按“显示全部”显示它和各级下级类别的商品。")
                                 .arg(m_category.text)
                           : QString());
    // Set on every fill, so a hint from an earlier category disappears with the next list.
    lblHint->setVisible(below);
}

void frmRp_StockBal::showLedger()
{
    const int row = Flex->Row();
    const int colNo = Flex->ColIndex(QStringLiteral("FProductNo"));
    const QString productNo = row >= Flex->FixedRows() && row < Flex->Rows() ? Flex->TextMatrix(row, colNo) : QString();
    auto refuse = [] { ui::MsgBox(QStringLiteral("请选择要查询的货号！"), ui::mb::Exclamation); };
    if (productNo.isEmpty()) return refuse();
    const QString number = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FNumber")));
    db::Recordset item;
    // The grid holds no product id, so it is looked up by number. A product gone since the fill
    // ends in the same message as an empty selection.
    item.Open(QStringLiteral("select FItemID from t_ICItem where FNumber = ?"), module().GetConnString(), {number});
    if (item.Eof()) return refuse();
    QString store = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FStock")));
    // The name for summed stores is no real store; an empty one goes to the ledger instead.
    if (store == QStringLiteral("全部仓库")) store.clear();
    QString color, size;
    const int col = Flex->Col();
    const int colColor = Flex->ColIndex(QStringLiteral("FColor"));
    // The size columns lie between colour and quantity. A click there narrows the ledger to that
    // colour and size; elsewhere both stay empty and the ledger covers the product as a whole.
    if (col > colColor && col < Flex->ColIndex(QStringLiteral("FQty"))) {
        db::Recordset group;
        group.Open(QStringLiteral("select FSizeID from t_ICItem where FProductNo = ? order by FItemID limit 1"),
                   module().GetConnString(), {productNo});
        if (group.Eof()) return;
        // One grid column stands for different sizes depending on the product's size group, and
        // each group has its own header row. The size name is read from that row, found through
        // the m_header of the last fill.
        size = Flex->TextMatrix(m_header.rowOf(group["FSizeID"].toInt()), col);
        color = Flex->TextMatrix(row, colColor);
    }
    // The bills behind the stock shown: the open month's, up to the cut-off
    // when one is set (from the start of its month when that is earlier).
    reportframe::DateRange range = reportframe::openMonthRange(module().GetCurYear(), module().GetCurPeriod());
    // For an open month of 2024-03-01 to 2024-03-31, a cut-off of 2024-02-10 gives 2024-02-01 to
    // 2024-02-10, and one of 2024-05-20 gives 2024-03-01 to 2024-05-20. The start can only move
    // back, so the range is never reversed.
    if (dtpDate->isEnabled()) {
        const QDate cutOff = dtpDate->date();
        range.to = cutOff;
        range.from = std::min(range.from, QDate(cutOff.year(), cutOff.month(), 1));
    }
    LedgerOptions ledgerOptions;
    // Passes on this window's module, so the ledger works with the same login values.
    ledgerOptions.module = m_options.module;
    auto *ledger = new FrmRp_StockMxz(ledgerOptions);
    // The criteria have to be in place before showReport puts the ledger on screen.
    ledger->Init(item["FItemID"].toInt(), number, productNo, color, size, range.from, range.to, store);
    ledger->showReport();
}

}  // namespace zq::stockreport::Internal
