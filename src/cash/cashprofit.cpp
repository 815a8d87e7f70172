// The profit statement and the expense summary.

#include "cash/cashquery.h"
#include "cash/cashreports.h"
#include "common/money.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zq::cash {

namespace {

// Runs two cash reports, the profit statement and the expense summary, each as a criteria dialog
// plus a grid window. A window's runCriteria opens its dialog, and on confirmation takeCriteria
// copies the choices into the window's fields, from which FillData queries a Report and writes the
// grid. The expense grid has columns that depend on the data, so it runs two queries on one Report
// and finds its cells by column key. Both dialogs restore their last choices in the constructor
// and save them in done().
constexpr qint64 SybTotalTint = 0xC0C0FF;   // RGB(255, 192, 192)
// The constructor reads the settings under this name and done() writes them under it, so both must
// use the same one for the last criteria to come back.
const QString SybDialog = QStringLiteral("Syb");
const QString ExpenseDialog = QStringLiteral("ExpenseHzb");
// Report::GetSyb compares the store name with this same text to drop the store filter. If the two
// literals differed, it would look for a store of this name.
const QString AllStores = QStringLiteral("(全部)");

// Settings of the cash reports' dialogs: ZqSyJxc, "DefaultValue".
reportframe::ReportModule settingsModule(const CashContext &ctx)
{
    reportframe::ReportModule m{reportframe::ModuleOptions{}};
    m.SetConnString(ctx.connString);
    m.SetUserID(ctx.userId);
    return m;
}

// Each entry is both a field of the GetSyb recordset and a column key of the grid. FillData also
// uses its position as the index into totals and shown, which are sized for six.
const char *const SybAmountKeys[] = {"FInCome", "FCost", "FProfit", "FOtherIncome", "FSaleExpense", "FNetProfit"};
// What right 188 guards: the cost and what would reveal it.
const char *const SybCostKeys[] = {"FCost", "FProfit", "FNetProfit"};

// The caller must rule out a zero whole, since it is the divisor. A part of 2 in a whole of 3
// gives 200 / 3, rounded to 66.67%.
QString shareText(Currency part, Currency whole)
{
    const Decimal6 share = Decimal6::fromCurrency(part) * Decimal6(100) / Decimal6::fromCurrency(whole);
    return share.roundHalfAwayFromZero(2).toString(2) + QLatin1Char('%');
}

}  // namespace

// ---- the profit statement ---------------------------------------------

frmRp_Syb_1::frmRp_Syb_1(const CashContext &ctx, QWidget *parent) : CashCriteriaDialog(ctx, parent)
{
    dtpFromDate = reportframe::criteriaDateBox(this, "dtpFromDate");
    dtpToDate = reportframe::criteriaDateBox(this, "dtpToDate");
    cmbStockName = new QComboBox(this);
    cmbStockName->setObjectName(QStringLiteral("cmbStockName"));
    cmbStockName->setEditable(true);
    cmbTotal = new QComboBox(this);
    cmbTotal->setObjectName(QStringLiteral("cmbTotal"));
    cmbTotal->setEditable(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("起始日期："), dtpFromDate);
    form->addRow(QStringLiteral("截止日期："), dtpToDate);
    form->addRow(QStringLiteral("专卖店："), cmbStockName);
    form->addRow(QStringLiteral("汇总依据："), cmbTotal);
    const auto b = reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_Syb_1"), QStringLiteral("过滤"), form);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_Syb_1::cmdOK_Click);
    // These captions are the ones GetSyb looks up to choose its labels. The box is editable, so
    // other text can be typed; GetSyb then returns no rows and the grid shows just its heading.
    cmbTotal->addItems({QStringLiteral("专卖店"), QStringLiteral("日期"), QStringLiteral("月份"), QStringLiteral("季度"),
                        QStringLiteral("年度")});
    const reportframe::ReportModule m = settingsModule(m_ctx);
    try {
        // A user bound to a store is offered his store alone.
        m.offerStores(cmbStockName, AllStores);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // A kept place beyond the list (a store removed since) selects nothing.
    auto place = [&](QComboBox *box, const char *key) {
        bool ok = false;
        const int i = m.criteriaSetting(SybDialog, key, QStringLiteral("0")).toInt(&ok);
        // A kept "2" selects the third entry; text that is no number, a negative or a position
        // past the end gives -1. With nothing selected in cmbTotal, cmdOK_Click asks for a
        // grouping.
        box->setCurrentIndex(ok && i >= 0 && i < box->count() ? i : -1);
    };
    place(cmbTotal, "TotalName");
    place(cmbStockName, "Stock");
    auto date = [&](QDateEdit *box, const char *key) {
        // A missing or unreadable kept date falls back to today, so both boxes start with a valid
        // date.
        const QDate d = reportframe::dateOfText(m.criteriaSetting(SybDialog, key));
        box->setDate(d.isValid() ? d : QDate::currentDate());
    };
    date(dtpFromDate, "FromDate");
    date(dtpToDate, "ToDate");
}

void frmRp_Syb_1::cmdOK_Click()
{
    if (cmbTotal->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Information);
        cmbTotal->setFocus();
        return;
    }
    // The choices are taken over after the check has passed, so a refused click leaves the earlier
    // ones as they were.
    m_from = dtpFromDate->date();
    m_to = dtpToDate->date();
    m_total = cmbTotal->currentText();
    m_stock = cmbStockName->currentText();
    confirm();
}

// QDialog comes through here on accept and on reject, so the criteria are kept even when the user
// cancels.
void frmRp_Syb_1::done(int result)
{
    const reportframe::ReportModule m = settingsModule(m_ctx);
    // Stored as a position, not as text, to match how the constructor restores it. Reordering the
    // groupings would therefore change what a kept setting means. A kept -1 restores as no
    // selection.
    m.keepCriteria(SybDialog, "TotalName", QString::number(cmbTotal->currentIndex()));
    m.keepCriteria(SybDialog, "Stock", QString::number(cmbStockName->currentIndex()));
    m.keepCriteria(SybDialog, "FromDate", reportframe::shortDate(dtpFromDate->date()));
    m.keepCriteria(SybDialog, "ToDate", reportframe::shortDate(dtpToDate->date()));
    QDialog::done(result);
}

frmRp_Syb::frmRp_Syb(const CashContext &ctx, QWidget *parent)
    : CashReportWindow(ctx, {"frmRp_Syb", "", "营业利润表", 420, false, 0}, parent)
{
    addStandardTools();
    setFrameOptions({.costsSummed = true, .costRight = QStringLiteral("188")});
    auto *labels = new QGridLayout(panel());
    lblTitle = addLargeTitle();
    lblDate = addLabel("lblDate", QStringLiteral("报表日期："));
    lblStock = addLabel("lblStock", QStringLiteral("专卖店："));
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblStock, 1, 1);
    setColumns({{"FTotalName", "日期"}, {"FInCome", "销售收入"}, {"FCost", "销售成本"}, {"FProfit", "销售毛利"},
                {"FOtherIncome", "其他收入"}, {"FSaleExpense", "经营费用"}, {"FNetProfit", "净利润"}});
    // Must follow setColumns, because hideCost finds the columns by the keys set there.
    hideCost();
}

// Hiding the columns is one half of the guard; GetSyb also returns NULL for these fields to a user
// without right 188. Profit has to go with cost: income 1000 and profit 400 would give away a cost
// of 600.
void frmRp_Syb::hideCost()
{
    if (module().CheckRight(QStringLiteral("188"), false)) return;
    for (const char *key : SybCostKeys) Flex->setColHidden(col(key), true);
}

void frmRp_Syb::takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &totalName,
                             const QString &stockName)
{
    m_from = fromDate;
    m_to = toDate;
    lblDate->setText(QStringLiteral("报表日期：") + reportframe::shortDate(fromDate) + QStringLiteral(" ～ ")
                     + reportframe::shortDate(toDate));
    m_total = totalName;
    // The first column holds whatever the report is grouped by, so its heading changes from the
    // initial 日期 to the chosen grouping.
    Flex->setTextMatrix(0, 0, totalName);
    m_stock = stockName;
    lblStock->setText(QStringLiteral("专卖店：") + stockName);
}

// Returns false when the dialog was not confirmed, leaving the window's criteria and labels
// untouched.
bool frmRp_Syb::runCriteria()
{
    frmRp_Syb_1 dialog(m_ctx, this);
    dialog.exec();
    if (!dialog.isok()) return false;
    takeCriteria(dialog.FromDate(), dialog.toDate(), dialog.TotalName(), dialog.StockName());
    return true;
}

QStringList frmRp_Syb::headerCells() const
{
    return {QStringLiteral("报表日期：") + reportframe::shortDate(m_from) + QStringLiteral("～")
                + reportframe::shortDate(m_to),
            lblStock->text()};
}

void frmRp_Syb::FillData()
{
    ui::WaitCursor wait;
    Report report(m_ctx);
    const db::RecordsetPtr rs = report.GetSyb(m_from, m_to, m_stock, m_total);
    // Keeps the heading row and drops the rows of the previous run before new ones are appended.
    Flex->setRows(1);
    // Totals are the exact sums; a column the user may not see stays empty.
    Currency totals[6];
    bool shown[6] = {};
    // One record per label, already merged from sales, other income and expenses. A day with
    // nothing but 300 of expenses still gets a row, with income 0 and, where cost may be seen, net
    // profit -300.
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = appendRow();
        Flex->setTextMatrix(row, 0, rs->Fields(QStringLiteral("FGroupBy")).Value().toString());
        for (int i = 0; i < 6; ++i) {
            const QVariant v = rs->Fields(QString::fromLatin1(SybAmountKeys[i])).Value();
            // GetSyb turns missing sums into 0, so a NULL here means the user lacks right 188. The
            // cell stays blank and shown stays false, which keeps the total blank too instead of
            // showing a misleading 0.
            if (v.isNull()) continue;
            shown[i] = true;
            const Currency amount = Currency::fromVariant(v);
            setAmount(row, SybAmountKeys[i], amount, true);
            totals[i] += amount;
        }
    }
    // Only the heading is there, so no total row is written for an empty result.
    if (Flex->Rows() < 2) return;
    const int row = appendRow();
    Flex->setTextMatrix(row, 0, QStringLiteral("★合计★"));
    for (int i = 0; i < 6; ++i)
        if (shown[i]) setAmount(row, SybAmountKeys[i], totals[i]);
    colourRow(row, SybTotalTint);
}

// ---- the expense summary's criteria -------------------------------------

frmRp_ExpenseHzb_1::frmRp_ExpenseHzb_1(const CashContext &ctx, QWidget *parent) : CashCriteriaDialog(ctx, parent)
{
    auto box = [this](const char *name, const char *caption, int type) {
        auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setDataType(type);
        return b;
    };
    txtFromDate = box("txtFromDate", "开始日期：", ui::SuperTextbox::DateType);
    txtToDate = box("txtToDate", "截止日期：", ui::SuperTextbox::DateType);
    txtTotal1 = box("txtTotal1", "纵向汇总依据1：", ui::SuperTextbox::TextType);
    txtTotal2 = box("txtTotal2", "纵向汇总依据2：", ui::SuperTextbox::TextType);
    txtTotal3 = box("txtTotal3", "横向汇总依据：", ui::SuperTextbox::TextType);
    // The blank entry comes first in this box alone, because the second grouping is optional;
    // cmdOk_Click accepts it empty but insists on the other two.
    txtTotal2->AddItem(QString());
    for (ui::SuperTextbox *b : {txtTotal1, txtTotal2, txtTotal3}) {
        b->setShowType(1);
        for (const QString &caption : expenseGroupings()) b->AddItem(caption);
    }
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(SSTab1);
    auto *frame = new QVBoxLayout(page);
    for (QWidget *w : {txtFromDate, txtToDate, txtTotal1, txtTotal2, txtTotal3}) frame->addWidget(w);
    frame->addStretch();
    SSTab1->addTab(page, QStringLiteral("基本条件(&A)"));
    Filter1 = new outside::ConditionBuilder(SSTab1);
    Filter1->setObjectName(QStringLiteral("Filter1"));
    connect(Filter1, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    SSTab1->addTab(Filter1, QStringLiteral("高级条件(&B)"));
    auto *content = new QVBoxLayout;
    content->addWidget(SSTab1);
    const auto b = reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_ExpenseHzb_1"), QStringLiteral("过滤"),
                                                    content, true);
    cmdOk = b.ok;
    cmdExit = b.exit;
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    connect(cmdOk, &QPushButton::clicked, this, &frmRp_ExpenseHzb_1::cmdOk_Click);
    // An error while reading the settings or filling the field list is shown, and the dialog still
    // opens with what was loaded up to then.
    try {
        const reportframe::ReportModule m = settingsModule(m_ctx);
        // The last groupings, else expense item down and month across: the
        // dialog runs as it opens.
        txtTotal1->setText(m.criteriaSetting(ExpenseDialog, "GroupByText.1", QStringLiteral("费用项目")));
        txtTotal2->setText(m.criteriaSetting(ExpenseDialog, "GroupByText.2"));
        txtTotal3->setText(m.criteriaSetting(ExpenseDialog, "GroupByText.3", QStringLiteral("月份")));
        // The expressions use the table aliases of expenseSource: t3 expense item, t6 claimant, t5
        // department. The finished condition is appended to that query's where clause, so renaming
        // an alias there means changing it here.
        Filter1->SetFieldList(m_ctx.connString,
                              {QStringLiteral("费用项目031)"), QStringLiteral("报销人101)"), QStringLiteral("部门141)")},
                              {QStringLiteral("t3.FName"), QStringLiteral("t6.FName"), QStringLiteral("t5.FName")},
                              QStringLiteral("frmRp_ExpenseHzb_1"), QStringLiteral("ikpo"));
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_ExpenseHzb_1::cmdOk_Click()
{
    // Returns nothing, so the checks below can report, set the focus and leave the method in one
    // return statement.
    auto refuse = [](ui::SuperTextbox *box, const QString &text) {
        ui::MsgBox(text, ui::mb::Information);
        box->SetFocus();
    };
    const QString t1 = txtTotal1->text().trimmed(), t2 = txtTotal2->text().trimmed(), t3 = txtTotal3->text().trimmed();
    // Only the ten groupings are known to the query.
    const QStringList &known = expenseGroupings();
    if (!known.contains(t1)) return refuse(txtTotal1, QStringLiteral("请选择汇总依据1！"));
    if (!t2.isEmpty() && !known.contains(t2)) return refuse(txtTotal2, QStringLiteral("请选择汇总依据2！"));
    if (!known.contains(t3)) return refuse(txtTotal3, QStringLiteral("请横向汇总依据！"));
    // The caption's colon is removed for the message, so 开始日期： is quoted as “开始日期”.
    for (ui::SuperTextbox *b : {txtFromDate, txtToDate})
        if (!b->date().isValid()) return refuse(b, QStringLiteral("“%1”不是有效的日期！").arg(b->Caption().remove(QStringLiteral("："))));
    bool valid = true;
    // GetCondition reports through valid whether the entered conditions can be used. If not, the
    // dialog stays open and turns to the second tab, where they are entered.
    const db::Condition condition = Filter1->GetCondition(valid);
    if (!valid) {
        SSTab1->setCurrentIndex(1);
        return;
    }
    // Reached when every check has passed, so the fields never hold a mix of old and new criteria.
    m_from = txtFromDate->date();
    m_to = txtToDate->date();
    m_total[0] = t1;
    m_total[1] = t2;
    m_total[2] = t3;
    m_condition = condition;
    m_tip = Filter1->ConditionTip();
    confirm();
}

void frmRp_ExpenseHzb_1::done(int result)
{
    // A failure to save is shown but must not stop the dialog from closing, so QDialog::done is
    // called outside the try. The dates and the advanced condition are not kept.
    try {
        const reportframe::ReportModule m = settingsModule(m_ctx);
        m.keepCriteria(ExpenseDialog, "GroupByText.1", txtTotal1->text());
        m.keepCriteria(ExpenseDialog, "GroupByText.2", txtTotal2->text());
        m.keepCriteria(ExpenseDialog, "GroupByText.3", txtTotal3->text());
    } catch (const Error &e) {
        ui::showError(e);
    }
    QDialog::done(result);
}

// ---- the expense summary window -----------------------------------------

frmRp_ExpenseHzb::frmRp_ExpenseHzb(const CashContext &ctx, QWidget *parent)
    : CashReportWindow(ctx, {"frmRp_ExpenseHzb", "费用汇总表", "费用汇总表", 0, true, 0}, parent)
{
    addTools({{"print", "打印"}, {"preview", "预览"}, {"export", "导出"}, {"filter", "过滤"}, {"refresh", "刷新"},
              {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.narrowColumns = true;
    frame.saveWidthsOnClose = true;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addLargeTitle();
    lblDate = addLabel("lblDate", QStringLiteral("查询期间："));
    lblFilter = addLabel("lblFilter", QStringLiteral("高级条件："));
    QFont small = lblFilter->font();
    small.setPointSizeF(9);
    lblFilter->setFont(small);
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblFilter, 1, 1);
    Flex->setExplorerBar(ui::FlexGrid::ExplorerSortMove);
    // The total row stays out of a sort and comes back after it.
    connect(Flex, &ui::FlexGrid::BeforeSort, this, [this](int, int &) {
        // The total row is known by its caption in column 1 of the last row. It is cut off so that
        // it is not sorted in among the data rows; AfterSort writes it again.
        if (Flex->Rows() > Flex->FixedRows() + 1 && Flex->TextMatrix(Flex->Rows() - 1, 1) == QStringLiteral("合计"))
            Flex->setRows(Flex->Rows() - 1);
    });
    connect(Flex, &ui::FlexGrid::AfterSort, this, [this](int, int) {
        if (Flex->Rows() <= Flex->FixedRows()) return;
        // The order numbers moved with their rows, so they are counted again from 1: with two
        // fixed rows, row 2 gets 1 and row 3 gets 2.
        for (int r = Flex->FixedRows(); r < Flex->Rows(); ++r)
            Flex->setTextMatrix(r, 0, QString::number(r - Flex->FixedRows() + 1));
        // The row amounts are unchanged by a sort, so the totals are summed again without going
        // through the shares.
        writeTotals(false);
    });
}

void frmRp_ExpenseHzb::takeCriteria(const QDate &fromDate, const QDate &toDate, const QString &total1,
                                    const QString &total2, const QString &total3, const db::Condition &condition,
                                    const QString &tip)
{
    m_from = fromDate;
    m_to = toDate;
    m_total1 = total1;
    m_total2 = total2;
    m_total3 = total3;
    m_condition = condition;
    // Lets FillData run its queries; until this is set it opens the criteria dialog instead.
    m_haveCriteria = true;
    // The key varies with the second grouping: 部门 gives frmRp_ExpenseHzb部门, and an empty one gives
    // the bare name.
    setFormatKey(QStringLiteral("frmRp_ExpenseHzb") + total2);
    lblFilter->setText(QStringLiteral("高级条件：") + tip);
    lblDate->setText(QStringLiteral("报表日期：") + reportframe::shortDate(fromDate) + QStringLiteral("～")
                     + reportframe::shortDate(toDate));
}

bool frmRp_ExpenseHzb::runCriteria()
{
    frmRp_ExpenseHzb_1 dialog(m_ctx, this);
    dialog.exec();
    if (!dialog.isok()) return false;
    takeCriteria(dialog.FromDate(), dialog.toDate(), dialog.Total1(), dialog.Total2(), dialog.Total3(),
                 dialog.QuerySql(), dialog.QueryTip());
    return true;
}

void frmRp_ExpenseHzb::FillData()
{
    // Without groupings there is nothing to run: ask for them.
    if (!m_haveCriteria) {
        // A confirmed dialog has set m_haveCriteria through takeCriteria, so the second call goes
        // straight to the queries and cannot recurse further. A cancelled one leaves the grid as
        // it is.
        if (runCriteria()) FillData();
        return;
    }
    ui::WaitCursor wait;
    // Values and rows from one snapshot, so they always agree.
    Report report(m_ctx);
    // Fetches the distinct values of the horizontal grouping, which become the columns. The same
    // report object must serve the second query, since the snapshot belongs to its connection.
    const db::RecordsetPtr fields = report.rp_ExpenseHzb_GetField(m_from, m_to, m_condition, m_total3);
    if (fields->Eof()) {
        // Shrinks the grid to a blank two-row heading, so nothing of an earlier result stays
        // behind the message.
        Flex->setCols(2);
        Flex->setRows(2);
        Flex->setFixedRows(2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) Flex->setTextMatrix(r, c, QString());
        ui::MsgBox(QStringLiteral("没有数据！"), ui::mb::Information);
        return;
    }
    const db::RecordsetPtr rs = report.Rp_ExpenseHzb(m_from, m_to, m_condition, m_total1, m_total2, m_total3);
    Flex->setRows(2);
    // Back to the three leading columns; the amount columns of the previous run go, as their
    // number and keys depend on the data.
    Flex->setCols(3);
    Flex->setFixedRows(2);
    const QStringList heads{QStringLiteral("序号"), m_total1, m_total2};
    const char *const keys[] = {"FOrder", "FTotal1", "FTotal2"};
    for (int c = 0; c < 3; ++c) {
        Flex->setColKey(c, QString::fromLatin1(keys[c]));
        Flex->setTextMatrix(0, c, heads[c]);
        // Both heading rows get the same text so that the column merge below joins them into one
        // tall cell.
        Flex->setTextMatrix(1, c, heads[c]);
        Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    // Each value adds a pair of columns, amount and share. Months 1 and 2 give columns 3 and 4 for
    // the first and 5 and 6 for the second.
    for (; !fields->Eof(); fields->MoveNext()) {
        const QString value = fields->Fields(0).Value().toString();
        const int c = Flex->Cols();
        Flex->setCols(c + 2);
        // The value is part of the key: month 3 gives FAmount_3 and FAmountRate_3. The row loop
        // and writeTotals find the columns by these names, so the prefixes must agree in all three
        // places.
        Flex->setColKey(c, QStringLiteral("FAmount_") + value);
        Flex->setColKey(c + 1, QStringLiteral("FAmountRate_") + value);
        Flex->setColWidth(c, 1100);
        Flex->setColWidth(c + 1, 900);
        for (int k : {c, c + 1}) {
            Flex->setColAlignment(k, ui::FlexGrid::AlignRightCenter);
            // The value stands over both columns of the pair, where the row merge joins it.
            // writeTotals also reads it back to get from a share column to its amount column.
            Flex->setTextMatrix(0, k, value);
        }
        Flex->setTextMatrix(1, c, QStringLiteral("金额"));
        Flex->setTextMatrix(1, c + 1, QStringLiteral("占比"));
    }
    // Cannot equal a real key, which always contains a dot, so the first record always starts a
    // row, even when both groupings are empty.
    QString previous = QStringLiteral("---");
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString v1 = rs->Fields(QStringLiteral("FTotal1")).Value().toString();
        const QString v2 = rs->Fields(QStringLiteral("FTotal2")).Value().toString();
        const QString key = v1 + QLatin1Char('.') + v2;
        // The query returns one record per row and column value, sorted by both row groupings, so
        // records of one row are adjacent and a changed key means a new row. Another sort order
        // would split rows.
        if (key != previous) {
            const int row = appendRow();
            Flex->setTextMatrix(row, 0, QString::number(++rows));
            Flex->setTextMatrix(row, 1, v1);
            Flex->setTextMatrix(row, 2, v2);
            previous = key;
        }
        const Currency amount = cashAmount(rs->Fields(QStringLiteral("FAmount")).Value());
        // Tested after the row was appended, so a group that sums to zero still has its row, with
        // a blank cell.
        if (amount.isZero()) continue;
        const int c = Flex->ColIndex(QStringLiteral("FAmount_") + rs->Fields(QStringLiteral("FTotal3")).Value().toString());
        // Both queries read one snapshot, so a value without a column is not expected. Stopping
        // here keeps an amount from being written to column -1.
        if (c < 0) zq::raise(QStringLiteral("数据已变化，请重新查询！"));
        Flex->setTextMatrix(Flex->Rows() - 1, c, common::moneyText(amount));
        // Keeps the exact amount beside the formatted text; cellAmount prefers it, so totals and
        // shares do not depend on how the text was formatted.
        Flex->setCell(Flex->Rows() - 1, c, QVariant::fromValue(amount));
    }
    Flex->setMergeCells(ui::FlexGrid::MergeFixedOnly);
    Flex->setMergeRow(0, true);
    Flex->setMergeRow(1, true);
    for (int c = 0; c < Flex->Cols(); ++c) Flex->setMergeCol(c, true);
    // Must come after all rows are filled, since it sums them and appends the total as the last
    // row.
    if (rows > 0) writeTotals(true);
    Flex->setRowHeight(0, 420);
    Flex->setRowHeight(1, 420);
    // Set after the column alignments, which would otherwise leave the headings left or right
    // aligned like their data.
    Flex->setCellAlignment(0, 0, 1, Flex->Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    Flex->setColAlignment(0, ui::FlexGrid::AlignCenterCenter);
    Flex->setColWidth(0, 400);
    Flex->setColWidth(1, 1200);
    Flex->setColWidth(2, 1200);
    // Without a second grouping the query delivers an empty FTotal2, so the column is hidden
    // rather than removed and the column positions stay the same.
    Flex->setColHidden(2, m_total2.isEmpty());
}

Currency frmRp_ExpenseHzb::cellAmount(int row, int c) const
{
    // The exact amount kept with the cell; else what it shows.
    const QVariant exact = Flex->Cell(row, c);
    if (exact.metaType() == QMetaType::fromType<Currency>()) return exact.value<Currency>();
    // The separators are taken out before parsing, so 1,234.50 reads as 1234.50. A blank cell or
    // text that does not parse counts as zero.
    return Currency::parse(Flex->TextMatrix(row, c).remove(QLatin1Char(','))).value_or(Currency());
}

void frmRp_ExpenseHzb::writeTotals(bool withShares)
{
    // last is fixed before the total row is appended, so the total is not summed into itself.
    const int first = Flex->FixedRows(), last = Flex->Rows() - 1;
    const int total = appendRow();
    // The sort handler recognises the total row by this caption, so the two texts must stay the
    // same.
    Flex->setTextMatrix(total, col("FTotal1"), QStringLiteral("合计"));
    for (int c = 0; c < Flex->Cols(); ++c) {
        // The underscore matters: FAmountRate_ keys do not begin with FAmount_, so share columns
        // are left out of the sums.
        if (!Flex->ColKey(c).startsWith(QStringLiteral("FAmount_"), Qt::CaseInsensitive)) continue;
        Currency sum;
        for (int r = first; r <= last; ++r) sum += cellAmount(r, c);
        Flex->setTextMatrix(total, c, common::moneyText(sum));
        Flex->setCell(total, c, QVariant::fromValue(sum));
    }
    if (!withShares) return;
    // Each row's part of its column's total, exactly.
    for (int c = 0; c < Flex->Cols(); ++c) {
        if (!Flex->ColKey(c).startsWith(QStringLiteral("FAmountRate_"), Qt::CaseInsensitive)) continue;
        const int amountCol = Flex->ColIndex(QStringLiteral("FAmount_") + Flex->TextMatrix(0, c));
        const auto amountAt = [&](int r) { return cellAmount(r, amountCol); };
        const Currency whole = amountAt(total);
        // The total row is included and shows its own share. Amounts 300 and 100 give 75.00%,
        // 25.00% and 100.00% in the total.
        for (int r = first; r <= total; ++r) {
            const Currency part = amountAt(r);
            // A zero total cannot be divided by: with 50 and -50 in a column, its shares all stay
            // blank. A zero or blank amount gets no share either.
            if (!whole.isZero() && !part.isZero()) Flex->setTextMatrix(r, c, shareText(part, whole));
        }
    }
}

}  // namespace zq::cash
