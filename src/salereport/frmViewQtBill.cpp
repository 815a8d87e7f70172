/*
 * Lists counter sales bill by bill: the lines of each bill, a subtotal row after them and a total
 * at the end. The criteria come from the dialog or are preset through Init(), and both ways end in
 * LoadSalesDetail(), which checks the look-back limit, builds one SQL statement and walks its
 * result once. Each result row is a sale line with the figures of its bill repeated on it, and the
 * loop depends on the sort order to notice where a new bill begins. Cost and profit are queried
 * and written only while profit is switched on.
 */
#include "salereport/frmViewQtBill.h"

#include "common/context.h"
#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "salereport/module.h"
#include "salereport/salequery.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <iterator>

namespace zq::salereport::Internal {

namespace {

const QString posFormat = QStringLiteral("frmViewQtBill");
// The choice that means no filter. isAll() compares with this text, so the entry spelled out in
// the till list has to stay identical to it.
const QString all = QStringLiteral("(全部)");

// The comparison is exact: any other text, even one with a stray blank, is used as a name to
// filter by.
bool isAll(const QString &text) { return text.isEmpty() || text == all; }

// Column key and heading. The constructor aligns the first six to the left and the rest to the
// right, so a text column inserted at the front also moves that limit.
const char *const columns[][2] = {
    {"FDate", "日期"},          {"FBillNo", "单号"},       {"FName", "商品名称"},     {"FProductNo", "货号"},
    {"FColor", "颜色"},         {"FSize", "尺码"},         {"FQty", "数量"},          {"FGiftQty", "赠送数量"},
    {"FRetailPrice", "零售价"},
    {"FRetailAmount", "零售金额"}, {"FZkRate", "折扣"},     {"FPrice", "结算价"},      {"FAmount", "应收金额"},
    {"FOddMent", "少收金额"},   {"FSumAmount", "实收金额"}, {"FGetCash", "收现金"},    {"FGetDyq", "抵用券"},
    {"FGetBlank", "刷卡"},      {"FGetJfAmount", "积分兑现"}, {"FGetQk", "抵欠款"},   {"FQkAmount", "欠款金额"},
    {"FUnitCost", "单位成本"},  {"FCost", "销售成本"},     {"FProfit", "销售毛利"},   {"FRate", "毛利率"},
    {"FVipNo", "会员卡"},       {"FSaler", "导购员"},      {"FBiller", "收银员"},     {"FMemo", "备注"},
};

// The bill figures a subtotal row shows, in the order they are summed.
const char *const billFigures[] = {"FRetailAmount", "FAmount",   "FOddMent", "FSumAmount", "FGetCash",
                                   "FGetDyq",       "FGetBlank", "FGetJfAmount", "FGetQk", "FQkAmount"};
// Where each comes from in the query.
const char *const billSources[] = {"FSumRetailAmount", "FBzkBillAmount", "FOddMent", "FSumAmount", "FGetCash",
                                   "FGetDyq",          "FGetBlank",      "FGetJfAmount", "FGetQk", "FQkAmount"};
// The two arrays above run in parallel and must stay equally long: index 1, for instance, fills
// the column FAmount from the query field FBzkBillAmount. Index 3, FSumAmount, is also the base
// for the profit in the subtotal and total rows, so its position matters.
constexpr int figureCount = int(std::size(billFigures));

QString money(Currency v) { return amountText(v); }
// Profit as a percentage of the amount: 25 on 200 gives 25 * 100 / 200 = 12.5, shown as 12.50%.
// Multiplying first lets the rounding of the division fall on the percentage and not on the
// fraction. The amount must not be zero; both callers test that beforehand.
QString marginText(Currency profit, Currency amount)
{
    return vb::Format((profit * Currency(100) / amount).toVariant(), QStringLiteral("0.00")) + QLatin1Char('%');
}

}  // namespace

void checkLookBack(const QDate &from)
{
    reportframe::ReportModule &m = saleModule();
    // Limit and current date come from the database in one query, so the clock of the workstation
    // plays no part.
    db::Recordset rs;
    rs.Open(QStringLiteral("select coalesce(u.FDays, 0) as FDays, (select RtnValue from GetCurDate()) as FToday "
                           "from t_User u where u.FUserID = ?"),
            m.GetConnString(), {m.GetUserID()});
    if (rs.Eof()) return;   // lists nothing: the query asks for the user's row
    const int days = rs["FDays"].toInt();
    // Zero or fewer days mean no limit. With 30 days and a server date of 31 March the earliest
    // start allowed is 1 March; the day before it raises the error.
    if (days > 0 && from < rs["FToday"].toDate().addDays(-days))
        raise(QStringLiteral("查询天数跨度超过允许的天数！"));
}

frmViewQtBill_1::frmViewQtBill_1(QWidget *parent) : CriteriaDialog(parent)
{
    auto *form = new QFormLayout;
    dtpFromDate = reportframe::criteriaDateBox(this, "dtpFromDate");
    dtpToDate = reportframe::criteriaDateBox(this, "dtpToDate");
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    cmbStock = storeBox(this, "cmbStock");
    cmbClass = storeBox(this, "cmbClass");
    cmbMachine = storeBox(this, "cmbMachine");
    form->addRow(QStringLiteral("起始日期："), dtpFromDate);
    form->addRow(QStringLiteral("截止日期："), dtpToDate);
    form->addRow(QStringLiteral("专卖店："), cmbStock);
    form->addRow(QStringLiteral("班次："), cmbClass);
    form->addRow(QStringLiteral("收银机号："), cmbMachine);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmViewQtBill_1"), QStringLiteral("过滤条件"), form, true);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmViewQtBill_1::cmdOK_Click);
    cmbMachine->addItems(texts({"(全部)", "001", "002", "003", "004", "005", "006", "007"}));
    // A database failure is shown and not thrown on, so the dialog is still built, with the
    // entries that were added before it.
    try {
        cmbClass->addItem(all);
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_ClassName order by FItemID"), saleModule().GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) cmbClass->addItem(rs["FName"].toString());
        // A user bound to a store is offered his own alone (the listing
        // keeps him to it whatever he types).
        saleModule().offerStores(cmbStock, all);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Empty names become the all entry, and without a store the dates set above stay at today.
    Init({}, {}, {}, {}, {});
}

// The dates count only when a store comes with them; otherwise the boxes keep what they show. The
// names are set as edit text, so one that is not among the entries can be preset too.
void frmViewQtBill_1::Init(const QDate &FromDate, const QDate &ToDate, const QString &ClassName,
                           const QString &StockName, const QString &Machine)
{
    if (!StockName.isEmpty()) {
        dtpFromDate->setDate(FromDate);
        dtpToDate->setDate(ToDate);
    }
    cmbClass->setEditText(ClassName.isEmpty() ? all : ClassName);
    cmbStock->setEditText(StockName.isEmpty() ? all : StockName);
    cmbMachine->setEditText(Machine.isEmpty() ? all : Machine);
}

void frmViewQtBill_1::cmdOK_Click()
{
    // Checked before confirm(), so a refused start date leaves the dialog open for another try. A
    // database error during the check ends up in the same message box.
    try {
        checkLookBack(dtpFromDate->date());
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    confirm({dtpFromDate->date(), dtpToDate->date(), cmbStock->currentText(), cmbClass->currentText(),
             cmbMachine->currentText()});
}

frmViewQtBill::frmViewQtBill(QWidget *parent)
    : CriteriaWindow(saleModule(), posFormat, QStringLiteral("Pos销售明细表"), posFormat,
                     QStringLiteral("Pos销售明细表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"refresh", "刷新"}, {"filter", "过滤"},
              {"showml", "显示毛利"}, {"excel", "导出"}, {"exit", "关闭"}});
    setFrameOptions({.costsSummed = true});
    auto *labels = new QGridLayout(panel());
    Label1 = addTitleLabel(QStringLiteral("Pos销售明细表"));
    Label1->setObjectName(QStringLiteral("Label1"));
    lblStock = namedLabel(panel(), "lblStock", "专卖店：");
    lblDate = namedLabel(panel(), "lblDate", "日期：");
    lblClass = namedLabel(panel(), "lblClass", "班次：");
    lblMachine = namedLabel(panel(), "lblMachine", "收银机号：");
    labels->addWidget(Label1, 0, 0, 2, 1);
    labels->addWidget(lblStock, 0, 1);
    labels->addWidget(lblDate, 0, 2);
    labels->addWidget(lblClass, 1, 1);
    labels->addWidget(lblMachine, 1, 2);

    reportframe::headerRowGrid(*Flex);
    Flex->setCols(int(std::size(columns)));
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, QString::fromLatin1(columns[c][0]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(columns[c][1]));
    }
    // Replaces the heading given in the column table.
    Flex->setTextMatrix(0, Flex->ColIndex(QStringLiteral("FRetailAmount")), retailCaption());
    Flex->setCellAlignment(0, 0, 0, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    try {
        // The format comes first; alignment, heading height and hidden columns are set after it
        // and so hold whatever it brings.
        module().SetGridFormat(Flex, posFormat, false);
        for (int c = 0; c < Flex->Cols(); ++c)
            Flex->setColAlignment(c, c < 6 ? ui::FlexGrid::AlignLeftCenter : ui::FlexGrid::AlignRightCenter);
        Flex->setExplorerBar(2);
        Flex->setRowHeight(0, 420);
        // The tool and the four columns go together: without the right there is nothing for the
        // tool to switch.
        if (!module().CheckRight(QStringLiteral("188"), false)) {
            actBar->tool(QStringLiteral("showml")).setVisible(false);
            for (const char *k : {"FUnitCost", "FCost", "FProfit", "FRate"})
                Flex->setColHidden(Flex->ColIndex(QString::fromLatin1(k)), true);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Only stores the values. The query waits for firstActivation(), so the call has to come before
// the window is first activated.
void frmViewQtBill::Init(const QDate &FromDate, const QDate &ToDate, const QString &StockName,
                         const QString &ClassName, const QString &Machine)
{
    m_criteria = {FromDate, ToDate, StockName, ClassName, Machine};
}

// Covers shift and till only; the labels for store and dates are written by LoadSalesDetail().
void frmViewQtBill::showCriteria()
{
    lblClass->setText(QStringLiteral("班次：") + m_criteria.ClassName);
    lblMachine->setText(QStringLiteral("收银机号：") + (m_criteria.Machine.isEmpty() ? all : m_criteria.Machine));
}

// The store decides: with a name preset the listing runs at once, without one the filter tool is
// triggered as if it had been clicked. A caller who wants all stores listed directly must
// therefore pass "(全部)" and not an empty name.
void frmViewQtBill::firstActivation()
{
    if (m_criteria.StockName.isEmpty()) {
        actBar_ToolClick(QStringLiteral("filter"));
        return;
    }
    showCriteria();
    LoadSalesDetail();
}

std::unique_ptr<frmViewQtBill_1> frmViewQtBill::newDialog()
{
    auto dialog = std::make_unique<frmViewQtBill_1>(this);
    // Shift goes before store here, unlike in PosCriteria and in the window's own Init(). Both are
    // strings, so swapping them would still compile.
    dialog->Init(m_criteria.FromDate, m_criteria.ToDate, m_criteria.ClassName, m_criteria.StockName,
                 m_criteria.Machine);
    return dialog;
}

void frmViewQtBill::onTool(const QString &key)
{
    if (key == QLatin1String("showml")) {
        // Cost values are left out of the SQL while profit is off, so switching has to run the
        // query again; showing or hiding columns would not be enough.
        if (toggleProfit()) LoadSalesDetail();
    }
}

QStringList frmViewQtBill::headerCells() const
{
    const QString gap(5, QLatin1Char(' '));
    return {lblDate->text() + gap + lblStock->text() + gap + lblClass->text() + gap + lblMachine->text()};
}

// The limit check and the query both come before the grid is cleared, so a failure in either
// leaves the old rows in place. After that a single pass writes lines, subtotals and the total.
void frmViewQtBill::LoadSalesDetail()
{
    const PosCriteria &c = m_criteria;
    lblDate->setText(QStringLiteral("日期：") + reportframe::shortDate(c.FromDate) + QStringLiteral(" 至 ")
                     + reportframe::shortDate(c.ToDate));
    lblStock->setText(QStringLiteral("门店：") + c.StockName);
    ui::WaitCursor wait;
    // The look-back limit holds on every way in, the counter's too.
    checkLookBack(c.FromDate);
    // Read once, so that the SQL and the cells written from it agree throughout the run.
    const bool withCost = profitShown();

    // Each condition keeps its values next to its text. The shift and till parts are optional, and
    // a value list kept apart would fall out of step with the question marks.
    db::Condition where;
    if (!isAll(c.ClassName)) where &= db::Condition{QStringLiteral("t1.FClassName = ?"), {c.ClassName}};
    // An empty till (the counter without one set, the daily report) is every till.
    if (!isAll(c.Machine)) where &= db::Condition{QStringLiteral("coalesce(t1.FMachine, '') = ?"), {c.Machine}};
    // A user without a row of his own lists nothing; the limit holds in the query.
    where &= db::Condition{QStringLiteral("exists (select 1 from t_User lb where lb.FUserID = ? and "
                                          "(coalesce(lb.FDays, 0) <= 0 or t1.FDate >= "
                                          "(select RtnValue from GetCurDate()) - lb.FDays))"),
                           {module().GetUserID()}};
    // Supplies the SQL that follows the select list, and the values for it. The select list has no
    // question mark of its own, so src.values is complete as it stands. All stores are passed as
    // an empty name.
    const SaleSource src = saleSource(c.FromDate, c.ToDate, where, isAll(c.StockName) ? QString() : c.StockName,
                                      true);
    // With profit off a typed null takes the place of the cost, so the result keeps the same
    // fields and FProfit, computed from it, becomes null too.
    const QString cost = withCost ? shareOf(QStringLiteral("t2.FCost"), true) : QStringLiteral("null::numeric");
    const QString amount = shareOf(QStringLiteral("t2.FAmount"), true);
    // The t1 figures belong to the bill and repeat on each of its rows. The quantity is that of
    // t3, which carries colour and size, or the line's own from t2 where t3 has none; the line
    // amounts pass through shareOf() and are not selected plain. arg() replaces every occurrence
    // of a marker, so FProfit is built from the very expressions behind FSaleAmount and FCost.
    const QString sql =
        QStringLiteral("select t1.FInterID, t1.FSysTime, t1.FBillNo, t8.FUserName as FBiller, "
                       "case when t9.FVipID is not null then concat(t9.FVipNo, t9.FOwner) end as FVipNo, "
                       "t1.FSumQty, t1.FSumAmount, t1.FBzkBillAmount, t1.FSumOddMent as FOddMent, t1.FSumRetailAmount, "
                       "%1 as FSumCost, t1.FGetCash, t1.FGetDyq, t1.FGetBlank, t1.FGetJfAmount, t1.FGetQk, t1.FQkAmount, "
                       "t4.FName, t4.FProductNo, t3.FColor, t10.FName as FSize, coalesce(t3.FQty, t2.FQty) as FQty, "
                       "t2.FPrice, %2 as FAmount, t2.FZkRate, t2.FRetailPrice, %3 as FRetailAmount, %4 as FUnitCost, "
                       "%5 as FCost, %6 as FSaleAmount, %6 - %5 as FProfit, t6.FName as FSaler, t2.FMemo, "
                       "coalesce(t2.FPreSend, 0) as FPreSend ")
            .arg(withCost ? QStringLiteral("t1.FSumCost") : QStringLiteral("null::numeric"), amount,
                 shareOf(QStringLiteral("t2.FRetailAmount"), true),
                 withCost ? QStringLiteral("t2.FUnitCost") : QStringLiteral("null::numeric"), cost,
                 // A line's profit on what the customer owes for it, so the
                 // lines' profits add up to their bill's.
                 shareOf(saleAmount(), true))
        + src.sql + QStringLiteral(" order by t1.FSysTime desc nulls last, t1.FInterID desc, t2.FEntryID, t3.FColor, t3.FSizeID");
    db::Recordset rs;
    rs.Open(sql, module().GetConnString(), src.values);

    ui::FlexGrid &g = *Flex;
    g.setRedraw(false);
    g.setRows(1);
    // Cells are addressed by column key, so the order of the columns may change without touching
    // the code that fills them.
    auto col = [&g](const char *key) { return g.ColIndex(QString::fromLatin1(key)); };
    auto put = [&g, &col](int row, const char *key, const QString &text) { g.setTextMatrix(row, col(key), text); };
    // A null leaves the cell blank and is not turned into an amount.
    auto putMoney = [&](int row, const char *key, const db::Field &f) {
        if (!f.isNull()) put(row, key, money(f.toCurrency()));
    };

    // Zero stands for no bill yet: the first row opens a bill without writing a subtotal before
    // it.
    int currentBill = 0;
    int bills = 0;
    // Figures as stored with the bill, not summed from its lines; total takes them up once per
    // bill.
    Currency bill[figureCount], total[figureCount];
    // Quantities are summed line by line, goods sold apart from goods given.
    Currency billQty, billGiven, billCost, qtyTotal, givenTotal, costTotal;
    auto writeFigures = [&](int row, const Currency *figures, const Currency &qty, const Currency &given,
                            const Currency &costSum) {
        put(row, "FQty", qty.toString());
        if (!given.isZero()) put(row, "FGiftQty", given.toString());
        for (int i = 0; i < figureCount; ++i) put(row, billFigures[i], money(figures[i]));
        if (withCost) {
            put(row, "FCost", money(costSum));
            // Index 3 is FSumAmount: 200 against a cost of 150 gives a profit of 50 and a rate of
            // 25.00%.
            put(row, "FProfit", money(figures[3] - costSum));
            // The rate of the profit as shown.
            const Currency shown = Currency::fromString(money(figures[3] - costSum).remove(QLatin1Char(',')));
            if (!figures[3].isZero()) put(row, "FRate", marginText(shown, figures[3]));
        }
    };
    auto writeSubtotal = [&](int row) {
        put(row, "FBillNo", QStringLiteral("(小计)"));
        writeFigures(row, bill, billQty, billGiven, billCost);
        g.setCellBackColor(row, 0, row, g.Cols() - 1, 0xF2F9F3);
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        int row = g.Rows();
        g.setRows(row + 1);
        const int id = rs["FInterID"].toInt();
        // Works because the sort by time and then FInterID keeps the lines of a bill together.
        // Date, number, card and cashier are written on the first line of a bill only.
        if (id != currentBill) {
            // The row just added becomes the subtotal of the bill before, and another is added for
            // the current line: after a bill with lines in rows 1 and 2, row 3 is its subtotal and
            // row 4 starts the next bill. This has to happen before the sums below are
            // overwritten, since writeSubtotal() reads them.
            if (currentBill != 0) {
                writeSubtotal(row);
                row = g.Rows();
                g.setRows(row + 1);
            }
            currentBill = id;
            ++bills;
            if (!rs["FSysTime"].isNull()) put(row, "FDate", rs["FSysTime"].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            put(row, "FBillNo", rs["FBillNo"].toString());
            put(row, "FVipNo", rs["FVipNo"].toString());
            put(row, "FBiller", rs["FBiller"].toString());
            // Added on the first row of a bill only, as the figures repeat on the others: a bill
            // of 500 with three lines adds 500 to the total, not 1500.
            for (int i = 0; i < figureCount; ++i) {
                bill[i] = rs[QString::fromLatin1(billSources[i])].toCurrency();
                total[i] += bill[i];
            }
            billQty = billGiven = Currency();
            billCost = rs["FSumCost"].toCurrency();
            if (withCost) costTotal += billCost;
        }
        put(row, "FName", rs["FName"].toString());
        put(row, "FProductNo", rs["FProductNo"].toString());
        put(row, "FColor", rs["FColor"].toString());
        put(row, "FSize", rs["FSize"].toString());
        const Currency qty = rs["FQty"].toCurrency();
        // A gift or goods for points shows its row but was not sold.
        const bool sold = rs["FPreSend"].toInt() == 0;
        // Three pieces sold and one given make a subtotal of 3 and 1 in two columns, not 4 in one.
        put(row, sold ? "FQty" : "FGiftQty", qty.toString());
        putMoney(row, "FRetailPrice", rs["FRetailPrice"]);
        putMoney(row, "FRetailAmount", rs["FRetailAmount"]);
        if (!rs["FZkRate"].isNull()) put(row, "FZkRate", rs["FZkRate"].toCurrency().toString() + QLatin1Char('%'));
        putMoney(row, "FPrice", rs["FPrice"]);
        putMoney(row, "FAmount", rs["FAmount"]);
        if (withCost) {
            putMoney(row, "FUnitCost", rs["FUnitCost"]);
            putMoney(row, "FCost", rs["FCost"]);
            putMoney(row, "FProfit", rs["FProfit"]);
            const Currency lineAmount = rs["FSaleAmount"].toCurrency();
            // Without a profit, or with an amount of zero, the rate stays blank, which also keeps
            // marginText() from dividing by zero. A negative amount still gets a rate: -20 on -100
            // gives 20.00%.
            if (!rs["FProfit"].isNull() && !lineAmount.isZero())
                put(row, "FRate", marginText(rs["FProfit"].toCurrency(), lineAmount));
        }
        put(row, "FSaler", rs["FSaler"].toString());
        put(row, "FMemo", rs["FMemo"].toString());
        (sold ? billQty : billGiven) += qty;
        (sold ? qtyTotal : givenTotal) += qty;
    }
    // With the heading row alone nothing was found and no sums are written. Otherwise the last
    // bill still needs its subtotal, because the loop writes one only when another bill follows.
    if (g.Rows() > 1) {
        int row = g.Rows();
        g.setRows(row + 1);
        writeSubtotal(row);
        row = g.Rows();
        g.setRows(row + 1);
        put(row, "FBillNo", QStringLiteral("共%1单合计").arg(bills));
        writeFigures(row, total, qtyTotal, givenTotal, costTotal);
        g.setCellBackColor(row, 0, row, g.Cols() - 1, 0xF4FFFF);
    }
    g.setRedraw(true);
}

}  // namespace zq::salereport::Internal
