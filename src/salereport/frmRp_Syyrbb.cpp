/*
 * Turns the chosen period, store, cashier and shift into a query, lists its records in a grid and
 * closes them with a total row. The dialog fills its lists from the database and confirms the
 * criteria, which then serve the labels, the query, the day's detail window and the receipt alike.
 * The grid is more than display: openDay reads the date back from its cells, and the receipt is
 * handed the grid itself. FillData must therefore have run before either has anything to work on.
 */
#include "salereport/frmRp_Syyrbb.h"

#include "common/storebinding.h"
#include "core/error.h"
#include "db/recordset.h"
#include "salereport/dailyreceipt.h"
#include "salereport/frmViewQtBill.h"
#include "salereport/module.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <iterator>

namespace zq::salereport::Internal {

namespace {

const QString dailyFormat = QStringLiteral("frmRp_Syyrbb");
const QString everyone = QStringLiteral("(全部)");
// Written to the first cell of the total row and compared in openDay, which so avoids opening that
// row as a day. Both must use this one text.
const QString totalCaption = QStringLiteral("合计");

// From the third entry on, each key is also the field name FillData reads from the query, so a key
// added here needs a field of that name there. The first two columns are filled by position.
const char *const dailyColumns[][2] = {
    {"FDate", "日期"},           {"FBiller", "收银员"},         {"FBillCount", "单据数"},
    {"FSaleQty", "销售数量"},     {"FSaleAmount", "销售金额"},   {"FThQty", "退货数量"},
    {"FThAmount", "退货金额"},    {"FSumSale", "销售合计"},      {"FSumZkAmount", "促销优惠"},
    {"FSumAmount", "应收合计"},   {"FGetCash", "收到现金"},      {"FGetDyq", "收抵用券"},
    {"FGetBlank", "客户刷卡"},    {"FGetJfAmount", "积分兑现"},  {"FQkAmount", "欠款金额"},
    {"FVipCount", "会员消费单数"}, {"FVipYh", "为会员节省金额"}, {"FVipSaleAmount", "会员消费金额"},
    {"FUnVipSaleAmount", "非会员消费金额"},
};

// Decides from the key alone whether a column shows a plain number or money: FSaleQty and
// FBillCount are numbers, FSaleAmount is money. A money column keyed FDiscount would be taken for
// a number, since it contains "count".
bool countColumn(const QString &key)
{
    const QString k = key.toLower();
    return k.contains(QLatin1String("count")) || k.contains(QLatin1String("qty"));
}

}  // namespace

frmRp_Syyrbb_1::frmRp_Syyrbb_1(QWidget *parent) : CriteriaDialog(parent)
{
    auto *form = new QFormLayout;
    reportframe::addDateRows(form, this, txtFromDate, txtToDate);
    txtStock = new QComboBox(this);
    txtStock->setObjectName(QStringLiteral("txtStock"));
    txtBiller = new QComboBox(this);
    txtBiller->setObjectName(QStringLiteral("txtBiller"));
    txtClassName = new QComboBox(this);
    txtClassName->setObjectName(QStringLiteral("txtClassName"));
    form->addRow(QStringLiteral("专卖店："), txtStock);
    form->addRow(QStringLiteral("收银员："), txtBiller);
    form->addRow(QStringLiteral("班  次："), txtClassName);
    const reportframe::CriteriaButtons b = reportframe::setUpCriteriaDialog(
        this, QStringLiteral("frmRp_Syyrbb_1"), QStringLiteral("收银员日报表"), form, true);
    cmdOk = b.ok;
    cmdExit = b.exit;
    connect(cmdOk, &QPushButton::clicked, this, &frmRp_Syyrbb_1::cmdOk_Click);
    try {
        const reportframe::ReportModule &m = saleModule();
        db::Recordset rs;
        // Added before the query, so it becomes the current entry and is there even if the query
        // fails.
        txtBiller->addItem(everyone);
        rs.Open(QStringLiteral("select FUserName from t_User order by FUserName"), m.GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtBiller->addItem(rs["FUserName"].toString());
        rs.Close();
        // Each store by its id (names may repeat); a bound user is offered his own.
        const common::BoundStore bound = common::boundStore(m.GetConnString(), m.GetUserID());
        // A null parameter makes coalesce compare each id with itself, which lists all stores; a
        // bound id of 5 lists store 5 alone. The cast gives the null a type.
        rs.Open(QStringLiteral("select s.FItemID, s.FName from t_Stock s where s.FItemID = coalesce(?::integer, s.FItemID) "
                               "order by s.FNumber"),
                m.GetConnString(), {bound.id != 0 ? QVariant(bound.id) : QVariant()});
        for (; !rs.Eof(); rs.MoveNext()) txtStock->addItem(rs["FName"].toString(), rs["FItemID"].toInt());
        rs.Close();
        // The user's own store, or the first, is chosen already.
        txtStock->setCurrentIndex(txtStock->count() > 0 ? 0 : -1);
        txtClassName->addItem(everyone);
        rs.Open(QStringLiteral("select FName from t_ClassName order by FNumber"), m.GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtClassName->addItem(rs["FName"].toString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmRp_Syyrbb_1::cmdOk_Click()
{
    if (txtStock->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择仓库！"), ui::mb::Information);
        txtStock->setFocus();
        return;
    }
    // The store goes along both as id, which is unique, and as name, which the label and openDay
    // use.
    confirm({txtFromDate->date(), txtToDate->date(),
             txtBiller->currentText().isEmpty() ? everyone : txtBiller->currentText(),
             txtStock->currentData().toInt(), txtStock->currentText(), txtClassName->currentText()});
}

frmRp_Syyrbb::frmRp_Syyrbb(QWidget *parent)
    : CriteriaWindow(saleModule(), dailyFormat, QStringLiteral("收银员日报表"), dailyFormat,
                     QStringLiteral("收银员日报表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "过滤"},
              {"refresh", "刷新"}, {"printtxt", "打印营业报表(小票)"}, {"exit", "关闭"}});
    QGridLayout *labels = layPanel(QStringLiteral("收银员日报表"), lblTitle,
                                   {{&lblDate, "lblDate", "查询日期："},
                                    {&lblStock, "lblStock", "专卖店："},
                                    {&lblBiller, "lblBiller", "收银员："},
                                    {&lblClass, "lblClass", "班次："},
                                    {nullptr, "Label1", "小票格式："}});
    // The receipt's paper, beside its caption.
    cmbPrinter = new QComboBox(panel());
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter->addItems({QStringLiteral("58mm"), QStringLiteral("76mm")});
    // Nothing is preselected, so PrintDailySummary can insist on a deliberate choice.
    cmbPrinter->setCurrentIndex(-1);
    labels->addWidget(cmbPrinter, 1, 5);

    ui::FlexGrid &g = *Flex;
    reportframe::headerRowGrid(g);
    g.setCols(int(std::size(dailyColumns)));
    for (int c = 0; c < g.Cols(); ++c) {
        g.setColKey(c, QString::fromLatin1(dailyColumns[c][0]));
        g.setTextMatrix(0, c, QString::fromUtf8(dailyColumns[c][1]));
        g.setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    g.setCellAlignment(0, 0, 0, g.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    g.setRowHeight(0, 420);
    g.setRowHeightMin(380);
    g.setExplorerBar(3);
    try {
        module().SetGridFormat(Flex, dailyFormat, false);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Errors are caught here because an exception must not escape from a slot into Qt's event
    // loop.
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        try {
            openDay();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

bool frmRp_Syyrbb::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) raise();
    return ReportWindow::event(e);
}

void frmRp_Syyrbb::showCriteria()
{
    const DailyCriteria &c = m_criteria;
    lblClass->setText(QStringLiteral("班次：") + c.ClassName);
    // This text is also handed to the receipt and to headerCells, so a change of wording shows
    // there too.
    lblDate->setText(reportframe::rangeText(QStringLiteral("报表日期："), c.FromDate, c.ToDate, QStringLiteral(" 至 ")));
    lblStock->setText(QStringLiteral("专卖店：") + c.StockName);
    lblBiller->setText(QStringLiteral("收银员：") + c.Biller);
}

void frmRp_Syyrbb::FillData()
{
    ui::WaitCursor wait;
    const DailySql q = cashierDailySql(m_criteria, module().GetUserID());
    db::Recordset rs;
    rs.Open(q.sql, module().GetConnString(), q.values);
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    std::vector<Currency> sums(size_t(g.Cols()));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = g.Rows();
        g.setRows(row + 1);
        g.setTextMatrix(row, 0, reportframe::shortDate(rs["FDate"].toDate()));
        g.setTextMatrix(row, 1, rs["FBiller"].toString());
        for (int c = 2; c < g.Cols(); ++c) {
            const QString key = g.ColKey(c);
            const db::Field f = rs[key];
            if (f.isNull()) continue;
            const Currency v = f.toCurrency();
            // Null and zero alike leave the cell blank, while the total row does write its zeros.
            if (v.isZero()) continue;
            g.setTextMatrix(row, c, countColumn(key) ? v.toString() : amountText(v));
            // Adds the field's full value, not the text shown: three rows of 1.004 read 1.00 each
            // but total 3.01.
            sums[size_t(c)] += v;
        }
    }
    if (g.Rows() > 1) {
        // The total row: the exact sums, to the cent.
        const int row = g.Rows();
        g.setRows(row + 1);
        g.setTextMatrix(row, 0, totalCaption);
        for (int c = 2; c < g.Cols(); ++c)
            g.setTextMatrix(row, c, countColumn(g.ColKey(c)) ? sums[size_t(c)].toString() : amountText(sums[size_t(c)]));
    }
}

// Returns null when the current row stands for no day: the header, a row out of range, the total
// row or a text that is no date.
QWidget *frmRp_Syyrbb::openDay(bool modal)
{
    const int row = Flex->Row();
    if (row < 1 || row >= Flex->Rows()) return nullptr;
    const QString day = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FDate")));
    if (day == totalCaption) return nullptr;
    // Reads back what FillData wrote with shortDate, so the two formats must stay compatible.
    const QDate date = reportframe::dateOfText(day);
    if (!date.isValid()) return nullptr;
    auto *detail = new frmViewQtBill(this);
    // The day serves as both ends of the period. Of the criteria only the store name goes along,
    // not the cashier or the shift.
    detail->Init(date, date, m_criteria.StockName, QString(), QString());
    // The caller gets the window initialised but without showReport having been called; showing it
    // is left to him.
    if (!modal) return detail;
    // Set before showReport, since Qt applies a change of modality to a visible window only once
    // it is hidden and shown again.
    detail->setWindowModality(Qt::ApplicationModal);
    detail->showReport();
    return detail;
}

// Store and cashier share the second cell, kept apart by seven spaces.
QStringList frmRp_Syyrbb::headerCells() const
{
    return {lblDate->text(), lblStock->text() + QString(7, QLatin1Char(' ')) + lblBiller->text()};
}

void frmRp_Syyrbb::onTool(const QString &key)
{
    if (key == QLatin1String("printtxt")) PrintDailySummary();
}

void frmRp_Syyrbb::PrintDailySummary()
{
    if (cmbPrinter->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择打印机！"), ui::mb::Information);
        cmbPrinter->setFocus();
        return;
    }
    // Nothing listed: no total row to print.
    if (Flex->Rows() < 2) {
        ui::MsgBox(QStringLiteral("没有数据，不能打印！"), ui::mb::Information);
        return;
    }
    // Index 1 is 76mm by the order in which the constructor added the papers, so reordering that
    // list would change what this flag means. The message below appears only if this call returns
    // without throwing.
    printDailyReceipt(*Flex, lblDate->text(), cmbPrinter->currentIndex() == 1, m_criteria, module().GetUserID());
    ui::MsgBox(QStringLiteral("打印完成！"), ui::mb::Information);
}

}  // namespace zq::salereport::Internal
