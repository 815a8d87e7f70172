/*
 * Lists the bills of one kind, or their lines, in a grid and runs the toolbar actions on them.
 * Init stores the kind, reads rights and layout, and leaves a flag that makes the first show or
 * activation ask for a filter. The chosen filter sets the query, then LoadListLayout builds the
 * columns and FillList the rows, in that order, because filling finds its columns by the keys the
 * layout sets. Actions take bill ids from the hidden FInterID column, check the right, change the
 * data through m_data and fill the list again. Most of them run inside runAction, which shows a
 * thrown Error.
 */
#include "bills/frmSearchBill.h"

#include "billdata/PublicData.h"
#include "billdata/module.h"
#include "bills/billformat.h"
#include "bills/billkinds.h"
#include "bills/billwindows.h"
#include "bills/frmPageSet.h"
#include "bills/frmSearchBill_1.h"
#include "bills/module.h"
#include "com/registry.h"
#include "common/headoffice.h"
#include "common/money.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "db/savescope.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"
#include "ui/windowplace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <optional>
#include <vector>
#include <utility>

namespace zq::bills {

namespace {

// Colours hold red in the lowest byte, so full red is 0x0000FF and not 0xFF0000.
constexpr qint64 Red = 0x0000FF;
constexpr qint64 SubtotalBack = 0xFFF4F0;
constexpr qint64 TotalBack = 0xA4FFF7;
const char16_t CheckMark[] = u"※";

// The base must not be zero; each caller tests that first. A profit of 25 on a base of 200 gives
// 0.125, then 12.5, and is shown as a percentage.
QString rateText(const Currency &profit, const Currency &base) { return (profit / base * 100).toString(2) + QLatin1Char('%'); }

// A field's value as a list cell shows it: numbers in their shortest
// decimal form, dates as dates (with the time when there is one).
QString generalText(const QVariant &value)
{
    if (value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        // A time of exactly midnight counts as no time, so 2024-05-03 00:00:00 is shown as
        // 2024-05-03.
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
    // Going through Currency keeps binary rounding tails of a double out of the cell.
    case QMetaType::Float: return Currency::fromVariant(value).toString();
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toString();
    return value.toString();
}

// Lists whose purchase prices need right 702.
bool pricesNeedRight(int kind)
{
    static const QSet<int> kinds = {11, 15, 25, 31, 112, 114, 115, 125};
    return kinds.contains(kind);
}

// Lists whose total row carries no quantity or retail total.
bool partnerOrLending(int kind) { return kind == 13 || kind == 17 || kind == 21 || kind == 23 || kind == 27; }

}  // namespace

frmSearchBill::frmSearchBill(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSearchBill"));
    setWindowTitle(QStringLiteral("专卖店业务清单"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("tools"), ui::BandKind::ToolBar);
    // The keys are what actBar_ToolClick compares against and what the enabling code looks tools
    // up by, so a renamed key has to change in all these places. Captions are UTF-8 text, hence
    // the different conversion.
    const struct { const char *key, *caption; } tools[] = {
        {"new", "新增"},          {"modify", "修改"},     {"delete", "删除"},      {"check", "审核单据"},
        {"uncheck", "反审单据"},  {"blankout", "作废"},   {"unblankout", "复用"},  {"filter", "过滤"},
        {"refresh", "刷新"},      {"pageset", "页面"},    {"printdata", "打印"},   {"preview", "预览"},
        {"showml", "显示毛利"},   {"exit", "关闭"},
    };
    for (const auto &t : tools)
        actBar->addTool(QStringLiteral("tools"), QString::fromLatin1(t.key), QString::fromUtf8(t.caption));
    actBar->tool(QStringLiteral("check")).setToolTip(QStringLiteral("审核选中的单据"));
    actBar->tool(QStringLiteral("uncheck")).setToolTip(QStringLiteral("反审选中的单据"));
    actBar->tool(QStringLiteral("showml")).setVisible(false);

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("NuvctlLable1"));
    lblTitle = new QLabel(QStringLiteral("POS销售清单"), band);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("楷体_GB2312"), 21);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    auto *filterCaption = new QLabel(QStringLiteral("高级条件："), band);
    lblFilter = new QLabel(QStringLiteral("<无>"), band);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setTextFormat(Qt::PlainText);
    lblBillTotal = new QLabel(QStringLiteral("单数："), band);
    lblBillTotal->setObjectName(QStringLiteral("lblBillTotal"));
    QFont countFont(QStringLiteral("宋体"), 9);
    countFont.setBold(true);
    lblBillTotal->setFont(countFont);
    auto *bandBox = new QVBoxLayout(band);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(filterCaption);
    filterRow->addWidget(lblFilter, 1);
    filterRow->addWidget(lblBillTotal);
    bandBox->addWidget(lblTitle, 0, Qt::AlignHCenter);
    bandBox->addLayout(filterRow);
    box->addWidget(band);

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setEditable(ui::FlexGrid::EditNone);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    Flex->setExplorerBar(ui::FlexGrid::ExplorerMove);
    box->addWidget(Flex, 1);

    connect(actBar, &ui::ToolBands::ToolClick, this, &frmSearchBill::actBar_ToolClick);
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] { runAction([this] { ModifyCurrentBill(); }); });
    connect(Flex, &ui::FlexGrid::AfterMoveColumn, this, [this](int, int &) { columnMoved(); });
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int col) { columnResized(col); });
    // The signal comes before the grid has moved, so the new row is passed on instead of being
    // read from Flex. A move within one row changes no tool.
    connect(Flex, &ui::FlexGrid::BeforeRowColChange, this, [this](int oldRow, int, int newRow, int, bool &) {
        if (newRow != oldRow) setToolStates(newRow);
    });
    Flex->installEventFilter(this);
}

frmSearchBill::~frmSearchBill() = default;

void frmSearchBill::Init(int tranType)
{
    // Set first, because the title, the layout, the rights and the query all depend on it.
    m_kind = tranType;
    ui::setMaximized(this);
    try {
        loadWindow();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchBill::loadWindow()
{
    const QString title = listTitle(m_kind);
    if (!title.isEmpty()) lblTitle->setText(title);
    // Showing cost and profit is offered for counter sales alone; for other kinds the tool stays
    // hidden as the constructor left it.
    if (m_kind == billdata::kind::CounterSale) actBar->tool(QStringLiteral("showml")).setVisible(true);
    setWindowTitle(lblTitle->text());
    m_filterPending = true;
    // Has to be known before LoadListLayout below, which hides the price columns by it.
    m_seePrices = CheckRight(QStringLiteral("702"), false);
    // Kept for the window's life for checking, deleting and restoring; FillList opens a separate
    // one for each reading.
    m_data = std::make_unique<billdata::PublicData>();
    m_data->Init(GetConnString());
    LoadListLayout();
    try {
        m_headOffice = common::readHeadOfficeLink(GetConnString()).linked();
    } catch (const Error &) {
        // Set up on another computer, whose key this one lacks: linked all the same.
        m_headOffice = true;
    }
}

// The first time the window comes up, the filter dialog asks what to list.
bool frmSearchBill::event(QEvent *e)
{
    const bool handled = QWidget::event(e);
    // Show and WindowActivate may both arrive, in either order. The flag is cleared before the
    // call is queued, so the dialog opens once, and queuing lets this event finish before the
    // dialog starts its own event loop.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && m_filterPending) {
        m_filterPending = false;
        QMetaObject::invokeMethod(this, [this] { AskFilter(); }, Qt::QueuedConnection);
    }
    return handled;
}

// The Delete key deletes the current bill wherever the focus is.
bool frmSearchBill::eventFilter(QObject *watched, QEvent *e)
{
    // Returning true keeps the grid from handling the key as well. The deletion goes through
    // runAction because an Error must not escape into Qt's event delivery.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        runAction([this] { DeleteCurrentBill(false); });
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- filter

void frmSearchBill::AskFilter()
{
    try {
        raise();
        activateWindow();
        frmSearchBill_1 dialog(this);
        dialog.Init(m_kind);
        dialog.exec();
        // Cancelling leaves the query, the layout and the rows as they were.
        if (!dialog.OK()) return;
        applyFilter({dialog.QuerySql(), dialog.QueryTip(), dialog.ShowDetail(), dialog.TotalBill()});
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The layout is read again even if only the query changed, since lists of bills and lists of lines
// have separate layouts. It also empties the grid, so FillList has to follow.
void frmSearchBill::applyFilter(const FilterChoice &choice)
{
    lblFilter->setText(choice.tip);
    m_query = choice.query;
    m_showDetail = choice.showDetail;
    m_totalBill = choice.totalBill;
    LoadListLayout();
    FillList();
}

// ---------------------------------------------------------------- layout

void frmSearchBill::LoadListLayout()
{
    ui::WaitCursor wait;
    try {
        const QList<ListColumnFormat> columns = readListLayout(GetConnString(), m_kind, m_showDetail);
        // Cutting the grid to the header row and no columns drops the old cells and column
        // settings before the new columns are made.
        Flex->setRows(1);
        Flex->setCols(0);
        Flex->setFixedRows(1);
        Flex->setFixedCols(0);
        Flex->setSelectionMode(ui::FlexGrid::SelectionListBox);
        Flex->setCols(int(columns.size()));
        for (int c = 0; c < columns.size(); ++c) {
            const ListColumnFormat &f = columns.at(c);
            Flex->setTextMatrix(0, c, f.name);
            // The key ties a column to its field. Filling, saving the layout and reading ids all
            // go by it, so users can move columns freely.
            Flex->setColKey(c, f.key);
            Flex->setColAlignment(c, f.align);
            Flex->setColWidth(c, f.width);
            Flex->setColHidden(c, f.hidden);
            Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        }
        Flex->setRowHeight(0, 420);
        // The id column has to exist even though it is never shown: currentBill and GetSelectedIDs
        // read the bill's id from its cells.
        const int idCol = Flex->ColIndex(QStringLiteral("FInterID"));
        if (idCol >= 0) Flex->setColHidden(idCol, true);
        // Comes after the stored settings, so a layout that shows these columns cannot override a
        // missing right.
        if (!m_seePrices && pricesNeedRight(m_kind)) {
            for (const char *key : {"FPrice", "FAmount", "FZkRate", "FSumAmount"}) {
                const int c = Flex->ColIndex(QString::fromLatin1(key));
                if (c >= 0) Flex->setColHidden(c, true);
            }
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchBill::columnMoved()
{
    QStringList keys;
    // Keys are collected from left to right after the move, so the whole new order is saved and
    // not just the moved column.
    for (int c = 0; c < Flex->Cols(); ++c) keys << Flex->ColKey(c);
    try {
        saveColumnOrder(GetConnString(), m_kind, m_showDetail, keys);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchBill::columnResized(int col)
{
    if (col < 0 || col >= Flex->Cols()) return;
    // A column dragged narrower than 50 is closed completely before the width is saved: 30 is
    // stored as 0, while 50 stays 50.
    if (Flex->ColWidth(col) < 50) Flex->setColWidth(col, 0);
    try {
        saveColumnWidth(GetConnString(), m_kind, m_showDetail, Flex->ColKey(col), Flex->ColWidth(col));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchBill::setToolStates(int row)
{
    // The header row and rows outside the grid leave the tools in their last state.
    if (row < 1 || row >= Flex->Rows()) return;
    const int checkedCol = Flex->ColIndex(QStringLiteral("FChecked"));
    const int deletedCol = Flex->ColIndex(QStringLiteral("FDeleted"));
    // A list without an FChecked column is treated as checked, which turns off check, delete,
    // blank out and restore for it.
    const bool checked = checkedCol < 0 || Flex->TextMatrix(row, checkedCol) == QString(QChar(CheckMark[0]));
    const bool blankedOut = deletedCol >= 0 && !Flex->TextMatrix(row, deletedCol).isEmpty();
    // Each tool needs both the user's right and a fitting row. With all rights, an unchecked and
    // blanked out bill enables check, delete and unblankout, and disables uncheck and blankout.
    actBar->tool(QStringLiteral("check")).setEnabled(m_may.check && !checked);
    actBar->tool(QStringLiteral("uncheck")).setEnabled(m_may.check && checked);
    actBar->tool(QStringLiteral("delete")).setEnabled(m_may.remove && !checked);
    actBar->tool(QStringLiteral("blankout")).setEnabled(m_may.blankOut && !checked && !blankedOut);
    actBar->tool(QStringLiteral("unblankout")).setEnabled(m_may.blankOut && !checked && blankedOut);
}

void frmSearchBill::readToolRights()
{
    // A kind without rights (none listed for it) leaves the tools as they are.
    auto may = [this](int digit) {
        const QString code = GetBillRight(m_kind, digit);
        return code.isEmpty() || CheckRight(code, false);
    };
    // The values are assigned by position, so their order has to match the members of m_may: add,
    // remove, check, blankOut.
    m_may = {may(action::New), may(action::Delete), may(action::Check), may(action::BlankOut)};
    actBar->tool(QStringLiteral("new")).setEnabled(m_may.add);
    // This loop only disables. Enabling depends on the row as well and is left to setToolStates,
    // whereas "new" needs no row and is set directly above.
    for (const char *key : {"check", "uncheck", "delete", "blankout", "unblankout"})
        if (!(QLatin1String(key) == QLatin1String("delete") ? m_may.remove
              : QLatin1String(key) == QLatin1String("blankout") || QLatin1String(key) == QLatin1String("unblankout")
                  ? m_may.blankOut
                  : m_may.check))
            actBar->tool(QLatin1String(key)).setEnabled(false);
}

// ---------------------------------------------------------------- filling

void frmSearchBill::FillList()
{
    ui::WaitCursor wait;
    try {
        // Read before any row is selected, because setToolStates combines these rights with the
        // state of the row.
        readToolRights();
        billdata::PublicData data;
        data.Init(GetConnString());
        db::RecordsetPtr rs = data.GetBillData(m_kind, m_query, GetUserID(), m_showDetail);
        // Taken once and read again after each MoveNext, so the list has to follow the recordset's
        // current record.
        db::FieldList fields = rs->Fields();
        // A field the query does not return gives a null value instead of an error, so the same
        // code can serve bill lists and line lists.
        auto field = [&](const char *name) -> QVariant {
            const int i = fields.indexOf(QLatin1String(name));
            return i < 0 ? QVariant() : fields.Item(i).Value();
        };
        auto money = [&](const char *name) { return Currency::fromVariant(field(name)); };
        auto col = [&](const char *key) { return Flex->ColIndex(QString::fromLatin1(key)); };
        // A column missing from the user's layout is skipped silently, so callers need not know
        // which columns are shown.
        auto put = [&](int row, const char *key, const QString &text) {
            const int c = col(key);
            if (c >= 0) Flex->setTextMatrix(row, c, text);
        };
        const bool cost = costMode() && m_kind == billdata::kind::CounterSale;
        // Subtotals make sense only where a bill can have several rows, so the choice has no
        // effect in a list of bills.
        const bool subtotals = m_showDetail && m_totalBill;

        struct Sums { Currency qty, amount, retail, cost, profit; };
        Sums bill, total;
        Currency oddMent, settled;
        // Has to be read before the rows are cut to the header, or the user's place in the list
        // would be lost.
        const int rememberedRow = Flex->Row();
        Flex->setRows(1);
        // A set, because in a line list the same bill comes up once for every line, while the
        // count at the end is of bills.
        QSet<int> bills;

        // Copies the bill number from the row just above, so it must run before the next bill's
        // first row is added. The row gets no FInterID, which keeps it from being taken for a
        // bill.
        auto appendSubtotal = [&] {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            const int billNoCol = col("FBillNo");
            if (billNoCol >= 0) Flex->setTextMatrix(r, billNoCol, Flex->TextMatrix(r - 1, billNoCol) + QStringLiteral("(小计)"));
            put(r, "FQty", bill.qty.toString());
            put(r, "FAmount", common::moneyText(bill.amount));
            put(r, "FRetailAmount", common::moneyText(bill.retail));
            if (cost) {
                put(r, "FCost", common::moneyText(bill.cost));
                put(r, "FProfit", common::moneyText(bill.profit));
                // The rate comes from the sums and is not an average of the line rates: profits of
                // 10 on 100 and 30 on 300 give 40 on 400, which is 10%.
                if (!bill.amount.isZero()) put(r, "FProfitRate", rateText(bill.profit, bill.amount));
            }
            Flex->setCellBackColor(r, 0, r, Flex->Cols() - 1, SubtotalBack);
        };

        // What each column shows, worked out once: a list of thousands of
        // bills is filled again after every blank-out, restore and delete.
        enum class Shown { General, Amount, SumCostOrProfit, CostOrProfit, ProfitRate };
        struct Column {
            int field;
            Shown shown;
        };
        // Written in lower case because the column keys are lowered before the comparison. A key
        // missing here is shown as a plain value instead of as money.
        static const QSet<QString> amounts = {
            QStringLiteral("fsumamount"), QStringLiteral("fsumretailamount"), QStringLiteral("foddment"),
            QStringLiteral("fsettleamount"), QStringLiteral("famount"), QStringLiteral("fretailamount"),
            QStringLiteral("fgetcash"), QStringLiteral("fgetblank"), QStringLiteral("fgetdyq"),
            QStringLiteral("fjfexchange")};
        std::vector<Column> columns;
        for (int c = 0; c < Flex->Cols(); ++c) {
            const QString key = Flex->ColKey(c).toLower();
            Shown shown = Shown::General;
            if (amounts.contains(key)) shown = Shown::Amount;
            else if (key == QLatin1String("fsumcost") || key == QLatin1String("fsumprofit")) shown = Shown::SumCostOrProfit;
            else if (key == QLatin1String("fcost") || key == QLatin1String("fprofit")) shown = Shown::CostOrProfit;
            else if (key == QLatin1String("fprofitrate")) shown = Shown::ProfitRate;
            // The key is in lower case here while field() asks with mixed case, so both rely on a
            // field look-up that ignores case. A column without a field gets -1 and stays blank.
            columns.push_back({int(fields.indexOf(key)), shown});
        }
        const bool showCosts = costMode();
        // Each line's profit is measured against its own amount, each bill's against the bill's
        // sum.
        const int rateBaseCol = col(m_showDetail ? "FAmount" : "FSumAmount");
        const int profitCol = col("FProfit");

        // Starting with the first record's id keeps a subtotal from being written above the first
        // row; -1 marks an empty result.
        int summing = rs->Eof() ? -1 : field("FInterID").toInt();
        for (; !rs->Eof(); rs->MoveNext()) {
            const int interId = field("FInterID").toInt();
            // A change of id closes the bill before it, so the records have to come grouped by
            // bill. With ids 7, 7, 9 the subtotal of 7 is written when 9 is met, and that of 9
            // after the loop.
            if (interId != summing) {
                if (subtotals && summing > 0) appendSubtotal();
                summing = interId;
                bill = {};
            }
            // Blanked out bills are counted too, since this comes before the test that skips them.
            bills.insert(interId);
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            for (int c = 0; c < int(columns.size()); ++c) {
                const Column &column = columns[size_t(c)];
                const QVariant value = column.field < 0 ? QVariant() : fields.Item(column.field).Value();
                QString text;
                switch (column.shown) {
                case Shown::Amount:
                    if (!value.isNull()) text = common::moneyText(Currency::fromVariant(value));
                    break;
                case Shown::SumCostOrProfit:
                    if (showCosts && !value.isNull()) {
                        text = common::moneyText(Currency::fromVariant(value));
                        // In this case the rate is taken from the record's fields and put straight
                        // into its own column, wherever that column stands.
                        if (!money("FSumAmount").isZero())
                            put(r, "FProfitRate", rateText(money("FSumProfit"), money("FSumAmount")));
                    }
                    break;
                case Shown::CostOrProfit:
                    if (showCosts && !value.isNull()) text = common::moneyText(Currency::fromVariant(value));
                    break;
                case Shown::ProfitRate:
                    if (showCosts) {
                        const Currency base = rateBaseCol >= 0 ? Flex->ValueMatrixCurrency(r, rateBaseCol) : Currency();
                        const Currency profit = profitCol >= 0 ? Flex->ValueMatrixCurrency(r, profitCol) : Currency();
                        if (!base.isZero()) text = rateText(profit, base);
                    }
                    break;
                case Shown::General:
                    text = generalText(value);
                    break;
                }
                // An empty rate is not written, because a cost or profit column further left may
                // already have put the rate into that cell.
                if (!text.isEmpty() || column.shown != Shown::ProfitRate) Flex->setTextMatrix(r, c, text);
            }
            // A bill counts as live while FDeleted reads as empty text; any other text marks it as
            // blanked out.
            const bool live = field("FDeleted").toString().isEmpty();
            // Added before the test for live bills, so a blanked out bill still gets a subtotal of
            // its own lines although the grand total leaves it out.
            if (m_showDetail) {
                bill.qty += money("FQty");
                bill.amount += money("FAmount");
                bill.retail += money("FRetailAmount");
                if (cost) {
                    bill.cost += money("FCost");
                    bill.profit += money("FProfit");
                }
            }
            // A blanked out bill stays visible in red, and continue keeps its figures out of every
            // total below.
            if (!live) {
                Flex->setCellForeColor(r, 0, r, Flex->Cols() - 1, Red);
                continue;
            }
            if (m_showDetail) {
                total.qty += money("FQty");
                total.amount += money("FAmount");
                total.retail += money("FRetailAmount");
            } else {
                if (!partnerOrLending(m_kind)) {
                    total.qty += money("FSumQty");
                    total.retail += money("FSumRetailAmount");
                }
                // Summed only when the layout has the column, which is also the only place the sum
                // would appear.
                if (col("FSumAmount") >= 0) total.amount += money("FSumAmount");
                if (m_kind == billdata::kind::Payment || m_kind == billdata::kind::Receipt) {
                    oddMent += money("FOddMent");
                    settled += money("FSettleAmount");
                }
            }
            if (cost) {
                total.cost += money("FCost");
                total.profit += money("FProfit");
            }
        }
        rs->Close();
        // No change of id follows the last bill, so its subtotal is written here. An empty result
        // still has -1 and gets none.
        if (subtotals && summing > 0) appendSubtotal();

        // The total row is added only below at least one record, so an empty list keeps just its
        // header. From here on the last row of a filled list is the total.
        if (Flex->Rows() > 1) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            put(r, "FBillNo", QStringLiteral("合计"));
            Flex->setCellBackColor(r, 0, r, Flex->Cols() - 1, TotalBack);
            if (m_showDetail) {
                put(r, "FQty", total.qty.toString());
                put(r, "FRetailAmount", common::moneyText(total.retail));
                put(r, "FAmount", common::moneyText(total.amount));
            } else {
                if (!partnerOrLending(m_kind)) {
                    put(r, "FSumQty", total.qty.toString());
                    put(r, "FSumRetailAmount", common::moneyText(total.retail));
                }
                // For these two kinds the amount cell of the total row is left blank.
                if (m_kind != billdata::kind::Lent && m_kind != billdata::kind::LentBack)
                    put(r, "FSumAmount", common::moneyText(total.amount));
                if (m_kind == billdata::kind::Payment || m_kind == billdata::kind::Receipt) {
                    put(r, "FOddMent", common::moneyText(oddMent));
                    put(r, "FSettleAmount", common::moneyText(settled));
                }
            }
            if (cost) {
                put(r, "FCost", common::moneyText(total.cost));
                put(r, "FProfit", common::moneyText(total.profit));
                if (!total.amount.isZero()) put(r, "FProfitRate", rateText(total.profit, total.amount));
            }
        }

        const int n = Flex->Rows();
        // Returns to the same row number, not to the same bill. With 12 rows including header and
        // total, a remembered row 5 is selected again; a remembered row 11 or beyond falls to the
        // last row, 11. When the header row was current, the first record is selected instead.
        if (rememberedRow > 0 && rememberedRow < n - 1) {
            Flex->Select(rememberedRow, 0);
            Flex->ShowCell(rememberedRow, 0);
        } else if (rememberedRow > 0 && n > 1) {
            Flex->Select(n - 1, 0);
            Flex->ShowCell(n - 1, 0);
        } else if (n > 1) {
            Flex->Select(1, std::min(1, Flex->Cols() - 1));
        }
        lblBillTotal->setText(QStringLiteral("共%1张单据").arg(bills.size()));
        raise();
    } catch (const Error &e) {
        // Puts the normal cursor back before the message, since wait lives until the method ends
        // and would keep the busy cursor over the box.
        wait.restore();
        ui::MsgBox(e.description());
    }
}

// ---------------------------------------------------------------- toolbar

bool frmSearchBill::costMode() const { return actBar->tool(QStringLiteral("showml")).Checked(); }

// Actions can throw from any depth and end early; the Error is shown here once instead of escaping
// into Qt's signal or event delivery. Other exception types are not caught.
void frmSearchBill::runAction(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchBill::actBar_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    runAction([&] {
        if (k == QLatin1String("preview")) PrintBillList(false);
        else if (k == QLatin1String("printdata")) PrintBillList(true);
        else if (k == QLatin1String("pageset")) {
            frmPageSet dialog(this);
            dialog.Init(m_kind, m_showDetail);
            dialog.exec();
            // The page settings can change the columns, so the layout is read again before the
            // rows are filled. A cancelled dialog leaves both alone.
            if (dialog.IsOk()) {
                LoadListLayout();
                FillList();
            }
        } else if (k == QLatin1String("new")) NewBill();
        else if (k == QLatin1String("modify")) ModifyCurrentBill();
        else if (k == QLatin1String("delete")) DeleteCurrentBill(false);
        else if (k == QLatin1String("check")) CheckSelectedBills();
        else if (k == QLatin1String("uncheck")) UnCheckSelectedBills();
        else if (k == QLatin1String("blankout")) DeleteCurrentBill(true);
        else if (k == QLatin1String("unblankout")) RestoreCurrentBill();
        else if (k == QLatin1String("filter")) AskFilter();
        else if (k == QLatin1String("refresh")) FillList();
        else if (k == QLatin1String("showml")) toggleCostMode();
        else if (k == QLatin1String("exit")) close();
    });
}

void frmSearchBill::toggleCostMode()
{
    ui::Tool tool = actBar->tool(QStringLiteral("showml"));
    // Turning the mode off needs neither right nor password.
    if (tool.Checked()) {
        tool.setChecked(false);
        FillList();
        return;
    }
    // The result is not used, so a missing right stops the steps below only by CheckRight
    // throwing.
    CheckRight(QStringLiteral("188"));
    auto login = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
    // The tool is checked only after the password check succeeds; otherwise the list stays as it
    // was, without costs.
    if (!com::call(login.get(), QStringLiteral("CheckPwd"), {GetConnString(), GetUserID()}).toBool()) return;
    tool.setChecked(true);
    FillList();
}

// ---------------------------------------------------------------- actions

int frmSearchBill::currentBill() const
{
    // Gives 0 when there is no bill to act on: the header row, an empty list, or a subtotal or
    // total row, whose empty id cell converts to 0. Callers treat 0 as nothing to do.
    const int r = Flex->Row();
    const int c = Flex->ColIndex(QStringLiteral("FInterID"));
    if (r < 1 || c < 0 || Flex->Rows() <= 1) return 0;
    return Flex->TextMatrix(r, c).toInt();
}

QList<int> frmSearchBill::GetSelectedIDs() const
{
    QList<int> ids;
    const int c = Flex->ColIndex(QStringLiteral("FInterID"));
    if (c < 0) return ids;
    for (int i = 0; i < Flex->SelectedRows(); ++i) {
        const int id = Flex->TextMatrix(Flex->SelectedRow(i), c).toInt();
        // Lines of one bill share an id, and subtotal and total rows have none. Selecting two
        // lines of bill 7, its subtotal and a line of bill 9 gives 7 and 9.
        if (id > 0 && !ids.contains(id)) ids << id;
    }
    return ids;
}

void frmSearchBill::CheckSelectedBills()
{
    {
        // A server out of reach at the right's look-up is told as no bill checked.
        const db::SaveScope checking(db::SaveAction::Check);
        CheckRight(GetBillRight(m_kind, action::Check));
    }
    const QList<int> ids = GetSelectedIDs();
    if (ids.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有需要审核的单据!"), ui::mb::Exclamation);
        return;
    }
    reportChecked(true, ids);
}

void frmSearchBill::UnCheckSelectedBills()
{
    // Ends without a message when the current row is no bill, even if other selected rows are.
    if (currentBill() == 0) return;
    {
        const db::SaveScope unchecking(db::SaveAction::Uncheck);
        CheckRight(GetBillRight(m_kind, action::Check));
    }
    const QList<int> ids = GetSelectedIDs();
    if (ids.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有需要反审核的单据!"), ui::mb::Exclamation);
        return;
    }
    reportChecked(false, ids);
}

// Says how many bills changed: those checked or unchecked by someone else
// since the list was filled are not counted, and none at all is said so.
void frmSearchBill::reportChecked(bool check, const QList<int> &ids)
{
    QStringList listed;
    // The ids go to the data layer as one comma-separated text such as 7,9, so all selected bills
    // are handled in one call.
    for (int id : ids) listed << QString::number(id);
    int changed = 0;
    {
        // The inner block ends the busy cursor and the save scope before any message box opens.
        ui::WaitCursor wait;
        const db::SaveScope checking(check ? db::SaveAction::Check : db::SaveAction::Uncheck);
        changed = check ? m_data->CheckBill(m_kind, listed.join(QLatin1Char(',')), GetUserID())
                        : m_data->UnCheckBill(m_kind, listed.join(QLatin1Char(',')), GetUserID());
    }
    if (changed == 0)
        ui::MsgBox(check ? QStringLiteral("没有需要审核的单据!") : QStringLiteral("没有需要反审核的单据!"),
                   ui::mb::Exclamation);
    else if (check)
        ui::MsgBox(QStringLiteral("审核完成！共审核%1张单据。").arg(changed), ui::mb::Information);
    else
        ui::MsgBox(QStringLiteral("反审核完成！共反审核%1张单据。").arg(changed), ui::mb::Information);
    // Runs even when nothing changed, because that means the list no longer matches the stored
    // bills.
    FillList();
}

void frmSearchBill::DeleteCurrentBill(bool blankOut)
{
    const int id = currentBill();
    if (id == 0) return;
    // With a head office link this extra question comes first; answering no ends here, before any
    // right is checked.
    if (m_headOffice
        && ui::MsgBox(QStringLiteral("联网模式下作废或者删除单据将导致库存与总部不符，是否继续？"),
                      ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    // A server out of reach on the way is told as the bill not blanked out
    // or not deleted; the list read after it is not.
    std::optional<db::SaveScope> changing(std::in_place, blankOut ? db::SaveAction::BlankOut : db::SaveAction::Delete);
    CheckRight(GetBillRight(m_kind, blankOut ? action::BlankOut : action::Delete));
    const QString verb = blankOut ? QStringLiteral("作废") : QStringLiteral("删除");
    if (ui::MsgBox(QStringLiteral("您是否真的要%1选定的单据？").arg(verb), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    {
        ui::WaitCursor wait;
        // Tells the data object who is acting before the change is made, as DelBill itself is not
        // given the user.
        m_data->SetUserID(GetUserID());
        // One call serves both actions: blankOut true blanks the bill out, false deletes it.
        m_data->DelBill(id, m_kind, GetCurYear(), GetCurPeriod(), blankOut);
    }
    // Ends the scope by hand before the list is read; on the early returns and on an Error the
    // destructor ends it.
    changing.reset();
    FillList();
}

void frmSearchBill::RestoreCurrentBill()
{
    const int id = currentBill();
    if (id == 0) return;
    std::optional<db::SaveScope> restoring(std::in_place, db::SaveAction::Restore);
    // Restoring needs the same right as blanking out; there is no separate one.
    CheckRight(GetBillRight(m_kind, action::BlankOut));
    if (ui::MsgBox(QStringLiteral("您是否真的要恢复选定的已作废单据？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    {
        ui::WaitCursor wait;
        m_data->SetUserID(GetUserID());
        m_data->UnblankOut(id, m_kind, GetCurYear(), GetCurPeriod());
    }
    restoring.reset();
    FillList();
}

void frmSearchBill::NewBill()
{
    CheckRight(GetBillRight(m_kind, action::New));
    if (m_kind == billdata::kind::CounterSale) {
        ui::MsgBox(QStringLiteral("不允许在这里增加前台收银单!"), ui::mb::Exclamation);
        return;
    }
    const BillWindow window = billWindow(m_kind);
    // A kind with no window of its own ends here without a message.
    if (window.name.isEmpty()) return;
    QVariantList init;
    // The arguments have to match the window's Init. Where both are wanted, kind 112 gives 112 and
    // 0, as in frmPurRkd::Init, with 0 asking for a new bill.
    if (window.initOnNew) {
        if (window.initTakesKind) init << m_kind;
        init << 0;
    }
    openBillWindow(window.name, init, false);
}

void frmSearchBill::ModifyCurrentBill()
{
    const int id = currentBill();
    if (id == 0) return;
    if (m_kind == billdata::kind::CounterSale) {
        CheckRight(GetBillRight(m_kind, action::Modify));
        db::Recordset rs;
        // The bill's state is read from the database and not from the grid, which may be out of
        // date since it was filled. coalesce turns missing marks into 0, so the comparisons below
        // need no null test.
        rs.Open(QStringLiteral("select FDate, coalesce(FDeleted, 0) as FDeleted, coalesce(FCheckerID, 0) as FCheckerID "
                               "from ICStockBill where FInterID = ?"),
                GetConnString(), {id});
        QString refusal;
        // The test for no record has to come first, because the others read fields of the current
        // record. The first reason that applies is the one shown.
        if (rs.Eof()) refusal = QStringLiteral("单据不存在!");
        else if (rs["FDeleted"].toInt() != 0) refusal = QStringLiteral("不能修改已经作废的单据！");
        else if (rs["FCheckerID"].toInt() > 0) refusal = QStringLiteral("不能修改已经审核的单据！");
        else if (rs["FDate"].toDate() < QDate(GetCurYear(), GetCurPeriod(), 1))
            refusal = QStringLiteral("不能修改以前月份的单据！");
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::mb::Exclamation);
            return;
        }
        // Closed before the till program takes over, so this reading is not left open while the
        // bill is being changed there.
        rs.Close();
        auto pos = com::createObject(QStringLiteral("ZqPos_Ikpnu.RunPos"));
        com::call(pos.get(), QStringLiteral("ModifyPosBill"), {id, GetUserID(), GetUserName(), GetConnString()});
        return;
    }
    const BillWindow window = billWindow(m_kind);
    if (!window.name.isEmpty()) {
        QVariantList init;
        if (window.initTakesKind) init << m_kind;
        // Same argument order as in NewBill, with the bill's id in place of 0.
        init << id;
        openBillWindow(window.name, init, false);
    }
    raise();
    FillList();
}

void frmSearchBill::PrintBillList(bool printNow)
{
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    // The header is a list of rows, each a list of cells. Wrapping the inner list in a QVariant
    // keeps it as one element; without it the braces could copy the inner list and lose a level.
    const QVariantList header{QVariant(QVariantList{QStringLiteral("查询条件：") + lblFilter->text()})};
    // The name passed carries the kind, for example frmSearchBill112, so each kind of list is told
    // apart. The grid itself is handed over, so the printout is made from what the list holds now.
    com::call(printer.get(), QStringLiteral("DoPrint"),
              {printNow, GetConnString(), QStringLiteral("frmSearchBill%1").arg(m_kind), lblTitle->text(),
               QVariant(header), QVariant::fromValue(static_cast<QObject *>(Flex))});
}

}  // namespace zq::bills
