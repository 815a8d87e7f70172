/*
 * Shows the stock ledger of one product: receipts, issues and balance line by line, with a double
 * click opening the bill behind a line. Criteria come either from Init, before the window is first
 * activated, or from the criteria dialog; both pass through takeCriteria, and FillData then reads
 * m_criteria. The constructor decides once which columns the user gets and records them in
 * m_columns, which FillData uses to match grid columns to recordset fields. The hidden FInterID
 * column carries the bill's id from FillData to Flex_DblClick.
 */
#include "stockreport/FrmRp_StockMxz.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "stockreport/frmRp_StockMxz_1.h"
#include "stockreport/mdlStockMan.h"
#include "stockreport/stockreport.h"
#include "ui/flexgrid.h"
#include "ui/gridfit.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QGridLayout>
#include <QLabel>

namespace zq::stockreport::Internal {

namespace {

const QString ledgerKey = QStringLiteral("FrmRp_StockMxz");
// The red byte is the lowest: 0xF3 is 243, 0xF9 is 249 and 0xF2 is 242.
constexpr qint64 ledgerMarkColor = 0xF2F9F3;   // RGB(243, 249, 242)

// One ledger column: the grid key, the captions of both header rows and the recordset field. A
// null field means that FillData's figure loop skips the column.
struct LedgerColumn {
    const char *key, *top, *bottom, *field;
    bool cost;      // empty without the cost right
    bool amount;    // "#,0.00", else a plain number
};
// The order is the order on screen. FillData writes the first four by number, and pageSetColumns
// counts on FInterID being last.
const LedgerColumn ledgerColumns[] = {
    {"FDate", "日期", "日期", nullptr, false, false},
    {"FtranType", "事务类型", "事务类型", nullptr, false, false},
    {"FBillNo", "单据号", "单据号", nullptr, false, false},
    {"FExp", "摘要", "摘要", nullptr, false, false},
    {"FInQty", "入库", "数量", "FInQty", false, false},
    {"FInPrice", "入库", "单价", "FInPrice", true, true},
    {"FInbal", "入库", "金额", "FInBal", true, true},
    {"FOutQty", "出库", "数量", "FOutQty", false, false},
    {"FOutPrice", "出库", "单位成本", "FOutPrice", true, true},
    {"FOutBal", "出库", "成本", "FOutBal", true, true},
    {"FSalePrice", "出库", "销售单价", "FSalePrice", true, true},
    {"FSaleAmount", "出库", "销售金额", "FSaleAmount", true, true},
    {"FEndQty", "结存", "数量", "FEndQty", false, false},
    {"FEndPrice", "结存", "单价", "FEndPrice", true, true},
    {"FEndBal", "结存", "金额", "FEndBal", true, true},
    {"FInterID", "", "", nullptr, false, false},
};

// Each layout of the two keeps its own format.
QString formatKeyOf(const LedgerOptions &options)
{
    // Takes the options as an argument because it runs for the base class's constructor, before
    // m_options is set.
    if (!options.twoLayouts) return ledgerKey;
    // The suffix tells whether costs are hidden: "FrmRp_StockMxzFalse" with right 702,
    // "FrmRp_StockMxzTrue" without it.
    return ledgerKey + (options.module().CheckRight(QStringLiteral("702"), false) ? QStringLiteral("False") : QStringLiteral("True"));
}

}  // namespace

FrmRp_StockMxz::FrmRp_StockMxz(QWidget *parent) : FrmRp_StockMxz(LedgerOptions{}, parent) {}

FrmRp_StockMxz::FrmRp_StockMxz(const LedgerOptions &options, QWidget *parent)
    : ReportWindow(options.module(), QStringLiteral("FrmRp_StockMxz"), QStringLiteral("库存台帐"), formatKeyOf(options),
                   QStringLiteral("库存台帐"), parent),
      m_options(options)
{
    setFrameOptions({.costsSummed = true, .costRight = QStringLiteral("702")});
    // The two tool sets differ in one key each, "viewbill" or "export"; onTool answers both.
    if (m_options.twoLayouts)
        addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"},
                  {"viewbill", "查看原单"}, {"refresh", "刷新"}, {"exit", "关闭"}});
    else
        addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"}, {"refresh", "刷新"},
                  {"export", "导出"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), panel());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblTitle = addTitleLabel(QStringLiteral("商品库存台帐"));
    lblItem = label("lblItem", "商品名称：");
    lblProductno = label("lblProductno", "货号：");
    lblStock = label("lblStock", "查询仓库：");
    lblDate = label("lblDate", "日期范围：");
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblItem, 1, 0);
    labels->addWidget(lblProductno, 1, 1);
    labels->addWidget(lblStock, 2, 0);
    labels->addWidget(lblDate, 2, 1);

    connect(Flex, &ui::FlexGrid::DblClick, this, &FrmRp_StockMxz::Flex_DblClick);
    try {
        m_canSeeCost = module().CheckRight(QStringLiteral("702"), false);
        // Only this case drops the cost columns. With a single layout and no cost right they stay
        // in the grid, and FillData leaves their cells empty.
        const bool oneRow = m_options.twoLayouts && !m_canSeeCost;
        std::vector<HeaderColumn> header;
        for (int i = 0; i < int(std::size(ledgerColumns)); ++i) {
            const LedgerColumn &col = ledgerColumns[i];
            if (oneRow && col.cost) continue;
            // Maps grid column to table index. With one header row the list is 0, 1, 2, 3, 4, 7,
            // 12, 15, so grid column 6 is FEndQty.
            m_columns.push_back(i);
            // Without the cost right the balance is "结余" under one header row.
            const char *single = qstrcmp(col.key, "FEndQty") == 0 ? "结余" : col.top;
            header.push_back({col.key, oneRow ? single : col.top, oneRow ? single : col.bottom});
        }
        layTwoRowHeader(*Flex, header);
        if (oneRow) {
            // The second row's captions are copied up before the grid is cut to one row, which
            // would otherwise take them away.
            for (int c = 0; c < Flex->Cols(); ++c) Flex->setTextMatrix(0, c, Flex->TextMatrix(1, c));
            Flex->setRows(1);
            Flex->setFixedRows(1);
        }
        Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
        Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
        module().SetGridFormat(Flex, ledgerKey, false);
        // Follows FixedRows, so it centres one header row or two alike.
        Flex->setCellAlignment(0, 0, Flex->FixedRows() - 1, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
        // Hidden, but its text can still be read, which Flex_DblClick depends on.
        Flex->setColHidden(Flex->ColIndex(QStringLiteral("FInterID")), true);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmRp_StockMxz::takeCriteria(const LedgerCriteria &c)
{
    // Init and the dialog both come through here, so neither can set another store for a bound
    // user.
    m_criteria = c;
    // A user bound to a store reads that store only.
    const QString bound = module().GetUserStockName();
    if (!bound.isEmpty()) m_criteria.StockName = bound;
}

void FrmRp_StockMxz::Init(int ItemID, const QString &ItemNumber, const QString &ProductNo, const QString &Color,
                          const QString &Size, const QDate &FromDate, const QDate &ToDate, const QString &StockName)
{
    // Filled by position: the order must match the members of LedgerCriteria.
    takeCriteria({ItemID, ItemNumber, ProductNo, Color, Size, FromDate, ToDate, StockName});
    // Makes firstActivation fill the grid at once instead of asking for criteria.
    m_preset = true;
}

void FrmRp_StockMxz::firstActivation()
{
    if (!m_preset) {
        // Without preset criteria the window starts as if the filter tool had been clicked.
        actBar_ToolClick(QStringLiteral("filter"));
        return;
    }
    lblDate->setText(QStringLiteral("日期:") + shortDate(m_criteria.FromDate) + QStringLiteral(" ～ ")
                     + shortDate(m_criteria.ToDate));
    lblProductno->setText(QStringLiteral("货号：") + m_criteria.ProductNo);
    FillData();
}

bool FrmRp_StockMxz::runCriteria()
{
    frmRp_StockMxz_1 dialog(module(), this);
    // Once a product has been chosen, the dialog opens on the current criteria, so they can be
    // adjusted.
    if (!m_criteria.ProductNo.isEmpty()) dialog.Init(m_criteria);
    dialog.exec();
    // Cancelling leaves the criteria and labels as they were, and false reports that nothing new
    // was chosen.
    if (!dialog.IsOk()) return false;
    takeCriteria(dialog.criteria());
    lblDate->setText(QStringLiteral("日期范围：") + shortDate(m_criteria.FromDate) + QStringLiteral("～")
                     + shortDate(m_criteria.ToDate));
    lblProductno->setText(QStringLiteral("货号：") + m_criteria.ProductNo);
    return true;
}

void FrmRp_StockMxz::FillData()
{
    ui::WaitCursor wait;
    const LedgerCriteria &c = m_criteria;
    lblStock->setText(QStringLiteral("查询仓库：") + (c.StockName.isEmpty() ? QStringLiteral("(全部仓库)") : c.StockName));
    db::Recordset item;
    item.Open(QStringLiteral("select FNumber, FName from t_icitem where FItemID = ?"), module().GetConnString(), {c.ItemID});
    // If the product is not found, both labels keep their earlier text.
    if (!item.Eof()) {
        lblItem->setText(QStringLiteral("商品名称：(") + item["FNumber"].toString() + QStringLiteral(")")
                         + item["FName"].toString());
        lblProductno->setText(c.Size.isEmpty() ? QStringLiteral("货号：") + c.ProductNo + QStringLiteral("(所有颜色和尺码)")
                                               : QStringLiteral("货号：") + c.ProductNo + QStringLiteral("  颜色：")
                                                     + c.Color + QStringLiteral("  尺码：") + c.Size);
    }
    std::shared_ptr<db::Recordset> rs;
    try {
        rs = StockReport(module()).GetStockMxz(c.ItemID, c.Color, c.Size, c.FromDate, c.ToDate, c.StockName);
    } catch (const Error &e) {
        // Gives the normal cursor back before the message waits for the user. Returning here
        // leaves the previous lines in the grid, as it has not been cleared yet.
        wait.restore();
        ui::MsgBox(e.description(), ui::mb::Exclamation);
        return;
    }
    Flex->setRedraw(false);
    // Cutting back to the header drops the lines of the previous query.
    Flex->setRows(Flex->FixedRows());
    for (; !rs->Eof(); rs->MoveNext()) {
        db::Recordset &r = *rs;
        Flex->setRows(Flex->Rows() + 1);
        const int row = Flex->Rows() - 1;
        const QString kind = r["FTranType"].toString();
        Flex->setTextMatrix(row, 0, r["FDate"].isNull() ? QString() : shortDate(r["FDate"].toDate()));
        Flex->setTextMatrix(row, 1, kind);
        Flex->setTextMatrix(row, 2, r["FBillNo"].toString());
        Flex->setTextMatrix(row, 3, r["FExp"].toString());
        // A line without a bill leaves this cell empty, which Flex_DblClick reads as id 0 and
        // ignores.
        if (!r["FStockInterID"].isNull())
            Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FInterID")), r["FStockInterID"].toString());
        for (int col = 0; col < Flex->Cols(); ++col) {
            const LedgerColumn &lc = ledgerColumns[m_columns[size_t(col)]];
            // Skips the text columns written above, and keeps costs out of the grid itself for a
            // user without the right.
            if (!lc.field || (lc.cost && !m_canSeeCost)) continue;
            const Currency v = r[QString::fromLatin1(lc.field)].toCurrency();
            // The row is new and its cells empty, so skipping a zero leaves it blank.
            if (v.isZero()) continue;
            // An amount of 1234.5 shows as "1,234.50"; a quantity stays a plain number.
            Flex->setTextMatrix(row, col, lc.amount ? vb::Format(v.toVariant(), QStringLiteral("#,0.00")) : v.toString());
        }
        // Tints the opening balance and month total lines, recognised by the exact text in
        // FTranType.
        if (kind == QStringLiteral("期初余额") || kind == QStringLiteral("本月合计"))
            Flex->setCellBackColor(row, 0, row, Flex->Cols() - 1, ledgerMarkColor);
    }
    ui::widenToFit(Flex, 0, 2);   // dates, kinds and bill numbers whole
    Flex->setRedraw(true);
    // Selects the first ledger line; an empty ledger has none to select.
    if (Flex->Rows() > Flex->FixedRows()) Flex->Select(Flex->FixedRows(), 0);
}

void FrmRp_StockMxz::Flex_DblClick()
{
    try {
        const int row = Flex->Row();
        if (row < Flex->FixedRows()) return;
        // Empty or non-numeric text converts to 0, which ends the call below.
        const int billId = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FInterID"))).toInt();
        if (billId == 0) return;
        // A handler in the options takes over entirely; the bill object below serves only when
        // none is set.
        if (m_options.viewBill) return m_options.viewBill(billId);
        auto runBill = com::createObject(QStringLiteral("ZqDj_IkpNu.RunBill"));
        // Init passes the connection and the user, so it comes before ViewBill.
        com::call(runBill.get(), QStringLiteral("Init"), {module().GetConnString(), module().GetUserID(), module().GetUserName()});
        com::call(runBill.get(), QStringLiteral("ViewBill"), {0, billId});
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void FrmRp_StockMxz::onTool(const QString &key)
{
    if (key == QLatin1String("export")) module().ExportGrid(Flex, windowTitle());
    else if (key == QLatin1String("viewbill")) Flex_DblClick();
}

QStringList FrmRp_StockMxz::headerCells() const { return {lblDate->text(), lblItem->text()}; }

// Leaves out the last column, the hidden FInterID.
int FrmRp_StockMxz::pageSetColumns() const { return Flex->Cols() - 1; }

}  // namespace zq::stockreport::Internal
