/*
 * Shows the shop's replenishment requests in a grid, either one row per detail line or one row per
 * request, and opens, deletes and prints them. The criteria set m_condition, m_detail and
 * m_subtotals; SetFlexColumns then rebuilds the columns and RefreshList queries and fills the
 * rows, in that order, because filling looks columns up by key. The hidden FInterID cell ties a
 * grid row to its request, and ModifyOrder and DeleteOrder both start from it. After either has
 * done its work the list is loaded again with the same criteria.
 */
#include "replenish/frmOrderBillList.h"

#include "com/registry.h"
#include "common/money.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/savescope.h"
#include "replenish/POrderBill.h"
#include "replenish/frmOrderBillList_1.h"
#include "replenish/frmPurOrderBill.h"
#include "replenish/module.h"
#include "reportframe/groupfill.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QEventLoop>
#include <iterator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace zq::replenish {

namespace {

// The key does double duty: it becomes the grid's column key and is also the field name read from
// the recordset, so it must match a field of the query behind that layout.
struct ListColumn {
    const char *key;
    const char *caption;
};

// FInterID has to stay last here and in SimpleColumns, since pageSetColumns leaves out the last
// column. FBillNo has to stay at index 1 in both, where the total's mark is put.
const ListColumn DetailColumns[] = {
    {"FClosed", "发货"},        {"FBillNo", "补货单号"},   {"ForgaName", "专卖店"},      {"FDate", "订货日期"},
    {"FProductNo", "货号"},     {"Fname", "品名"},         {"FUnit", "单位"},            {"FColor", "颜色"},
    {"FSize", "尺码"},          {"FQty", "数量"},          {"FRetailPrice", "零售价"},   {"FRetailAmount", "零售金额"},
    {"FZkRate", "折扣率"},      {"FPrice", "单价"},        {"FAmount", "金额"},          {"FMemo", "备注"},
    {"FRemark", "单据备注"},    {"FSysTime", "制单时间"},  {"FOutStockDate", "出库时间"}, {"FInterID", ""},
};
const ListColumn SimpleColumns[] = {
    {"FClosed", "发货"},     {"FBillNo", "补货单号"},      {"ForgaName", "专卖店"},  {"FDate", "订货日期"},
    {"FQty", "数量"},        {"FRetailAmount", "零售金额"}, {"FAmount", "金额"},      {"FRemark", "单据备注"},
    {"FSysTime", "制单时间"}, {"FOutStockDate", "出库时间"}, {"FInterID", ""},
};

// The bytes run blue, green, red from the high end: 0xFFF4F0 is blue 0xFF = 255, green 0xF4 = 244,
// red 0xF0 = 240.
constexpr qint64 SubtotalTint = 0xFFF4F0;   // RGB(240, 244, 255)
constexpr qint64 TotalTint = 0xA4FFF7;      // RGB(247, 255, 164)

// The summed figures of a line, a request or the whole list.
struct ListFigures {
    Currency qty, amount, retail;
    ListFigures &operator+=(const ListFigures &o)
    {
        qty += o.qty;
        amount += o.amount;
        retail += o.retail;
        return *this;
    }
};

// A null gives an empty cell, not a zero. The key is compared in lower case, so the spelling used
// in the column tables doesn't matter; amounts and prices go through moneyText, while quantity and
// discount rate keep Currency's own text.
QString cellText(const QString &key, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) return QString();
    const QString k = key.toLower();
    if (k == QLatin1String("famount") || k == QLatin1String("fretailamount") || k == QLatin1String("fprice")
        || k == QLatin1String("fretailprice"))
        return common::moneyText(Currency::fromVariant(v));
    if (k == QLatin1String("fqty") || k == QLatin1String("fzkrate")) return Currency::fromVariant(v).toString();
    return vb::toText(v);
}

}  // namespace

// One module for the whole process, built on the first call and handed out by reference, so a
// connection string set on it holds for every user of it.
reportframe::ReportModule &replenishModule()
{
    static reportframe::ReportModule module{reportframe::ModuleOptions{}};
    return module;
}

// The comma expression sets the connection string first and then passes the same module on, so the
// base class already receives it connected. SetFlexColumns comes last, giving the window its
// headings before any query has run.
frmOrderBillList::frmOrderBillList(QWidget *parent)
    : ReportWindow((replenishModule().SetConnString(GetConnString()), replenishModule()),
                   QStringLiteral("frmOrderBillList"), QStringLiteral("补货申请单清单"), QString(),
                   GetOrgaName() + QStringLiteral("补货申请单"), parent)
{
    addTools({{"printdata", "打印"}, {"excel", "导出数据"}, {"pageset", "页面设置"}, {"new", "新增"},
              {"modify", "修改"}, {"delete", "删除"}, {"filter", "过滤"}, {"refresh", "刷新"}, {"exit", "关闭"}});
    auto *row = new QHBoxLayout(panel());
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *title = addTitleLabel(QStringLiteral("补货申请单清单"));
    title->setObjectName(QStringLiteral("lblTranType"));
    row->addWidget(title);
    auto *label = new QLabel(QStringLiteral("查询条件："), panel());
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label);
    m_lblFilter = new QLabel(panel());
    m_lblFilter->setObjectName(QStringLiteral("lblFilter"));
    row->addWidget(m_lblFilter, 1);
    // Placeholder text until RefreshList writes the real count.
    m_lblBillTotal = new QLabel(QStringLiteral("共几单"), panel());
    m_lblBillTotal->setObjectName(QStringLiteral("lblBillTotal"));
    QFont count = bold;
    count.setPointSizeF(10.5);
    m_lblBillTotal->setFont(count);
    m_lblBillTotal->setStyleSheet(QStringLiteral("color: rgb(0, 192, 0);"));
    row->addWidget(m_lblBillTotal);
    reportframe::FrameOptions options;
    // Names the tool key that onTool routes to ModifyOrder.
    options.doubleClickTool = QStringLiteral("modify");
    setFrameOptions(options);
    SetFlexColumns();
}

// Leaves out the hidden FInterID, the last column in both layouts: 20 detail columns give 19.
int frmOrderBillList::pageSetColumns() const { return Flex->Cols() - 1; }

QString frmOrderBillList::countText() const { return m_lblBillTotal->text(); }

void frmOrderBillList::SetFlexColumns()
{
    ui::WaitCursor wait;
    // The key holds the shop and the layout, so each combination has its own format: shop 7 in
    // detail gives frmOrderBillList7_True.
    setFormatKey(QStringLiteral("frmOrderBillList") + QString::number(GetOrgaID()) + QLatin1Char('_')
                 + (m_detail ? QStringLiteral("True") : QStringLiteral("False")));
    // Drops all data rows, so whoever calls this must fill the list again afterwards.
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    const ListColumn *cols = m_detail ? DetailColumns : SimpleColumns;
    const int n = m_detail ? int(std::size(DetailColumns)) : int(std::size(SimpleColumns));
    Flex->setCols(n);
    for (int c = 0; c < n; ++c) {
        Flex->setColKey(c, QLatin1String(cols[c].key));
        Flex->setTextMatrix(0, c, QString::fromUtf8(cols[c].caption));
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    Flex->setRowHeight(0, 420);
    // A format that can't be applied is reported, and the window carries on with the columns set
    // up above.
    try {
        module().SetGridFormat(Flex, formatKey(), false);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Hidden after the format is applied, so the format can't bring the column back into view. Its
    // text stays readable for modify and delete.
    Flex->setColHidden(Flex->ColIndex(QStringLiteral("FInterID")), true);
}

// Sets the criteria without the dialog and reloads at once. m_detail must be set before
// SetFlexColumns, which picks the column table by it.
void frmOrderBillList::setCriteria(const db::Condition &condition, const QString &tip, bool detail, bool subtotals)
{
    m_lblFilter->setText(tip);
    m_condition = condition;
    m_detail = detail;
    m_subtotals = subtotals;
    SetFlexColumns();
    RefreshList();
}

// Returns false on cancel with the criteria and the grid untouched. On true the columns are
// rebuilt but still empty: loading the rows is left to the caller.
bool frmOrderBillList::runCriteria()
{
    raise();
    frmOrderBillList_1 dialog(this);
    dialog.exec();
    if (!dialog.OK()) return false;
    m_lblFilter->setText(dialog.QueryTip());
    m_condition = dialog.QuerySql();
    m_detail = dialog.ShowDetail();
    m_subtotals = dialog.TotalBill();
    SetFlexColumns();
    return true;
}

int frmOrderBillList::appendRow()
{
    Flex->setRows(Flex->Rows() + 1);
    return Flex->Rows() - 1;
}

void frmOrderBillList::RefreshList()
{
    ui::WaitCursor wait;
    try {
        // The base condition is built afresh on each load and m_condition is only read, so
        // repeated refreshes don't pile up conditions.
        db::Condition where = storeRequests();
        where &= m_condition;
        POrderBill store;
        db::RecordsetPtr rs = m_detail ? store.GetBillList(where) : store.GetBillList_Simple(where);

        // Read before setRows(1) drops the rows. The query has already run by now, so one that
        // throws leaves the grid as it was.
        const int remembered = Flex->Row();
        Flex->setRows(1);
        const int qtyCol = Flex->ColIndex(QStringLiteral("FQty")), amountCol = Flex->ColIndex(QStringLiteral("FAmount")),
                  retailCol = Flex->ColIndex(QStringLiteral("FRetailAmount"));
        // lastSeen starts at -1 so that the first request counts as new.
        int requests = 0, lastSeen = -1;
        reportframe::GroupFillOptions options;
        // Subtotals by request, named by its bill number, in the detail when asked for.
        options.twoLevels = m_detail && m_subtotals;
        options.minSubtotalRows = 1;
        options.subtotalNamesGroup = options.lastSubtotalNamed = true;
        // Lines are grouped by the internal id, while the bill number is what the subtotal shows.
        options.groupKey = QStringLiteral("FInterID");
        options.nameKey = options.subtotalKey = QStringLiteral("FBillNo");
        options.totalColumn = 1;
        options.totalMark = QStringLiteral("合计");
        options.subtotalColor = SubtotalTint;
        options.totalColor = TotalTint;
        reportframe::GroupFill<ListFigures> fill;
        // A request is counted whenever the id differs from the line before, so the lines of one
        // request must arrive together: ids 5, 5, 8 count as 2, but 5, 8, 5 would count as 3.
        fill.writeItem = [&](int r, db::Recordset &record) {
            const int id = record.value("FInterID").toInt();
            if (id != lastSeen) ++requests;
            lastSeen = id;
            for (int c = 0; c < Flex->Cols(); ++c) {
                const QString key = Flex->ColKey(c);
                Flex->setTextMatrix(r, c, cellText(key, record.value(key)));
            }
            ListFigures line;
            const QVariant q = record.value("FQty"), a = record.value("FAmount"), ra = record.value("FRetailAmount");
            // A null field is skipped, leaving that figure at its initial value.
            if (!q.isNull()) line.qty = Currency::fromVariant(q);
            if (!a.isNull()) line.amount = Currency::fromVariant(a);
            if (!ra.isNull()) line.retail = Currency::fromVariant(ra);
            return line;
        };
        fill.writeSums = [&](int r, const ListFigures &f) {
            Flex->setTextMatrix(r, qtyCol, f.qty.toString());
            Flex->setTextMatrix(r, amountCol, f.amount.toString());
            Flex->setTextMatrix(r, retailCol, f.retail.toString());
        };
        fill.writeTotal = [&](int r, const ListFigures &f) {
            Flex->setTextMatrix(r, qtyCol, f.qty.toString());
            Flex->setTextMatrix(r, amountCol, common::moneyText(f.amount));
            Flex->setTextMatrix(r, retailCol, common::moneyText(f.retail));
        };
        reportframe::fillGroups(*Flex, *rs, options, fill);
        // The row number is kept, not the request, so the selection may land on another request
        // after a change. With 8 rows now in the grid, a remembered row 3 is selected again, while
        // row 9 falls back to the last row, 7. Without a remembered row the first data row is
        // taken.
        if (remembered > 0 && remembered < Flex->Rows() - 1) {
            Flex->Select(remembered, 0);
            Flex->ShowCell(remembered, 0);
        } else if (remembered > 0 && Flex->Rows() > 1) {
            Flex->Select(Flex->Rows() - 1, 0);
            Flex->ShowCell(Flex->Rows() - 1, 0);
        } else if (Flex->Rows() > 1) {
            Flex->Select(1, 1);
        }
        m_lblBillTotal->setText(Flex->Rows() > 1 ? QStringLiteral("共%1张单据").arg(requests)
                                                 : QStringLiteral("共 0 张单据"));
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
}

// Reached from both the tool and the Delete key. An FInterID cell that is empty or not a number
// converts to 0, and such a row is ignored. Any text in FClosed marks the request as shipped and
// refuses the deletion before the user is asked.
void frmOrderBillList::DeleteOrder()
{
    if (Flex->Rows() <= 1) return;
    const int row = Flex->Row();
    const int id = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FInterID"))).toInt();
    if (id <= 0) return;
    if (!Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FClosed"))).isEmpty()) {
        ui::MsgBox(QStringLiteral("不能删除已经发货的单据！"), ui::mb::Exclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("您是否真的要删除选定的单据？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    try {
        // Lives until the end of the try block, so it spans deleteRequest and has ended before the
        // list is reloaded.
        const db::SaveScope deleting(db::SaveAction::Delete);
        deleteRequest(id);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    RefreshList();
}

void frmOrderBillList::ModifyOrder()
{
    if (Flex->Rows() <= 1) return;
    const int id = Flex->TextMatrix(Flex->Row(), Flex->ColIndex(QStringLiteral("FInterID"))).toInt();
    if (id <= 0) return;
    // The window deletes itself on closing, so a plain pointer would dangle; QPointer turns null
    // instead.
    QPointer<frmPurOrderBill> window = new frmPurOrderBill;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->init(id);
    QEventLoop loop;
    // Connected before the window is shown, so its destruction can't be missed.
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->showWindow();
    // If the window is already gone after showWindow, the loop must not start: the quit signal has
    // passed and nothing would end it. Otherwise this waits until the window is destroyed, so the
    // refresh below sees the saved changes.
    if (window) loop.exec();
    RefreshList();
}

void frmOrderBillList::printGrid()
{
    // The name passed here holds the shop but not the layout, unlike formatKey, so detail and
    // simple lists print under the same name. The grid itself is handed over as a QObject pointer.
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    com::call(printer.get(), QStringLiteral("DoPrint"),
              {false, GetConnString(), QStringLiteral("frmOrderBillList") + QString::number(GetOrgaID()),
               GetOrgaName() + QStringLiteral(" 补货申请单"), QVariant(),
               QVariant::fromValue(static_cast<QObject *>(Flex))});
}

void frmOrderBillList::onTool(const QString &key)
{
    if (key == QLatin1String("printdata")) {
        printGrid();
    } else if (key == QLatin1String("new")) {
        // Opened without waiting, unlike ModifyOrder; the window frees itself when closed.
        auto *w = new frmPurOrderBill;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->showWindow();
    } else if (key == QLatin1String("modify")) {
        ModifyOrder();
    } else if (key == QLatin1String("delete")) {
        DeleteOrder();
    }
}

void frmOrderBillList::keyPressEvent(QKeyEvent *event)
{
    // Delete is used up here and doesn't reach the base class, even when DeleteOrder finds nothing
    // to delete.
    if (event->key() == Qt::Key_Delete) {
        DeleteOrder();
        return;
    }
    ReportWindow::keyPressEvent(event);
}

}  // namespace zq::replenish
