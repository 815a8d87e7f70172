#include "salereport/frmRp_Syyrbb.h"

#include "core/error.h"
#include "db/recordset.h"
#include "print/portwriter.h"
#include "reportframe/criteriadialog.h"
#include "salereport/frmViewQtBill.h"
#include "salereport/module.h"
#include "salereport/salewindows.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>

#include <iterator>

namespace zq::salereport::Internal {

namespace {

const QString dailyFormat = QStringLiteral("frmRp_Syyrbb");
const QString everyone = QStringLiteral("(全部)");
const QString totalCaption = QStringLiteral("合计");

const char *const dailyColumns[][2] = {
    {"FDate", "日期"},           {"FBiller", "收银员"},         {"FBillCount", "单据数"},
    {"FSaleQty", "销售数量"},     {"FSaleAmount", "销售金额"},   {"FThQty", "退货数量"},
    {"FThAmount", "退货金额"},    {"FSumSale", "销售合计"},      {"FSumZkAmount", "促销优惠"},
    {"FSumAmount", "应收合计"},   {"FGetCash", "收到现金"},      {"FGetDyq", "收抵用卷"},
    {"FGetBlank", "客户刷卡"},    {"FGetJfAmount", "积分兑现"},  {"FQkAmount", "欠款金额"},
    {"FVipCount", "会员消费单数"}, {"FVipYh", "为会员节省金额"}, {"FVipSaleAmount", "会员消费金额"},
    {"FUnVipSaleAmount", "非会员消费金额"},
};

bool countColumn(const QString &key)
{
    const QString k = key.toLower();
    return k.contains(QLatin1String("count")) || k.contains(QLatin1String("qty"));
}

}  // namespace

DailySql cashierDailySql(const DailyCriteria &c, int userId)
{
    DailySql s;
    db::Condition bills{QStringLiteral("h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FOutStockID = ? "
                                       "and h.FDate between ? and ?"),
                        {c.StockID, c.FromDate, c.ToDate}};
    // A user bound to a store reads his own store's bills only.
    db::Recordset user;
    user.Open(QStringLiteral("select coalesce(FStockID, 0) as FStockID from t_User where FUserID = ?"),
              saleModule().GetConnString(), {userId});
    const int bound = user.Eof() ? 0 : user["FStockID"].toInt();
    if (bound != 0) bills &= db::Condition{QStringLiteral("h.FOutStockID = ?"), {bound}};
    if (!c.ClassName.isEmpty() && c.ClassName != everyone)
        bills &= db::Condition{QStringLiteral("h.FClassName = ?"), {c.ClassName}};
    // The bills' figures and their lines' each summed once per day and
    // cashier, then put side by side.
    s.sql = QStringLiteral(
                "with b as (select h.FDate, h.FBillerID, count(*)::integer as FBillCount, "
                " sum(coalesce(h.FGetDyq, 0)) as FGetDyq, sum(coalesce(h.FGetBlank, 0)) as FGetBlank, "
                " sum(h.FGetCash) as FGetCash, sum(h.FSumZkAmount) as FSumZkAmount, sum(h.FSumAmount) as FSumAmount, "
                " sum(h.FGetJfAmount) as FGetJfAmount, sum(coalesce(h.FQkAmount, 0)) as FQkAmount, "
                " sum(case when coalesce(h.FVipID, 0) <> 0 then h.FSumAmount end) as FVipSaleAmount, "
                " sum(case when coalesce(h.FVipID, 0) = 0 then h.FSumAmount end) as FUnVipSaleAmount, "
                " count(case when coalesce(h.FVipID, 0) > 0 then 1 end)::integer as FVipCount "
                " from ICStockBill h where %1 group by h.FDate, h.FBillerID), "
                "l as (select h.FDate, h.FBillerID, "
                " sum(case when e.FQty > 0 then e.FQty end) as FSaleQty, "
                " sum(case when e.FQty > 0 then zq_SaleAmount(e.FAmount, e.FOddMentEntry) end) as FSaleAmount, "
                " sum(case when coalesce(e.FQty, 0) <= 0 then e.FQty end) as FThQty, "
                " sum(case when coalesce(e.FQty, 0) <= 0 then zq_SaleAmount(e.FAmount, e.FOddMentEntry) end) as FThAmount, "
                " sum(case when coalesce(h.FVipID, 0) > 0 then coalesce(e.FRetailAmount, 0) - coalesce(e.FAmount, 0) "
                "  end) as FVipYh "
                " from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID where %1 "
                " group by h.FDate, h.FBillerID) "
                "select b.FDate, coalesce(u.FUserName, '') as FBiller, b.FBillCount, l.FSaleQty, l.FSaleAmount, "
                " l.FThQty, l.FThAmount, coalesce(l.FSaleAmount, 0) + coalesce(l.FThAmount, 0) as FSumSale, "
                " b.FSumZkAmount, b.FSumAmount, b.FGetCash, b.FGetDyq, b.FGetBlank, b.FGetJfAmount, b.FQkAmount, "
                " b.FVipCount, l.FVipYh, b.FVipSaleAmount, b.FUnVipSaleAmount "
                "from b left join l on l.FDate = b.FDate and l.FBillerID is not distinct from b.FBillerID "
                "left join t_User u on u.FUserID = b.FBillerID "
                "where (?::varchar = '(全部)' or coalesce(u.FUserName, '') = ?) "
                "order by b.FDate, coalesce(u.FUserName, ''), b.FBillerID")
                .arg(bills.sql);
    s.values = bills.values + bills.values;
    s.values << c.Biller << c.Biller;
    return s;
}

int DisplayWidth(const QString &text)
{
    QStringEncoder gbk("GB18030");
    int width = 0;
    for (const QChar ch : text) width += QByteArray(gbk.encode(QString(ch))).size() > 1 ? 2 : 1;
    return width;
}

// ---- criteria ----

frmRp_Syyrbb_1::frmRp_Syyrbb_1(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    txtFromDate = reportframe::criteriaDateBox(this, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    txtStock = new QComboBox(this);
    txtStock->setObjectName(QStringLiteral("txtStock"));
    txtBiller = new QComboBox(this);
    txtBiller->setObjectName(QStringLiteral("txtBiller"));
    txtClassName = new QComboBox(this);
    txtClassName->setObjectName(QStringLiteral("txtClassName"));
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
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
        txtBiller->addItem(everyone);
        rs.Open(QStringLiteral("select FUserName from t_User order by FUserName"), m.GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) txtBiller->addItem(rs["FUserName"].toString());
        rs.Close();
        // Each store by its id (names may repeat); a bound user is offered his own.
        rs.Open(QStringLiteral("select s.FItemID, s.FName from t_Stock s where s.FItemID = coalesce((select "
                               "nullif(u.FStockID, 0) from t_User u where u.FUserID = ?), s.FItemID) order by s.FNumber"),
                m.GetConnString(), {m.GetUserID()});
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
    m_criteria.Biller = txtBiller->currentText().isEmpty() ? everyone : txtBiller->currentText();
    if (txtStock->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择仓库！"), ui::mb::Information);
        txtStock->setFocus();
        return;
    }
    m_criteria.FromDate = txtFromDate->date();
    m_criteria.ToDate = txtToDate->date();
    m_criteria.StockID = txtStock->currentData().toInt();
    m_criteria.StockName = txtStock->currentText();
    m_criteria.ClassName = txtClassName->currentText();
    m_ok = true;
    accept();
}

// ---- report ----

frmRp_Syyrbb::frmRp_Syyrbb(QWidget *parent)
    : ReportWindow(saleModule(), dailyFormat, QStringLiteral("收银员日报表"), dailyFormat, QStringLiteral("收银员日报表"),
                   parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "过滤"},
              {"refresh", "刷新"}, {"printtxt", "打印营业报表(小票)"}, {"exit", "关闭"}});
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("收银员日报表"));
    lblDate = namedLabel(panel(), "lblDate", "查询日期：");
    lblStock = namedLabel(panel(), "lblStock", "专卖店：");
    lblBiller = namedLabel(panel(), "lblBiller", "收银员：");
    lblClass = namedLabel(panel(), "lblClass", "班次：");
    cmbPrinter = new QComboBox(panel());
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter->addItems({QStringLiteral("58mm"), QStringLiteral("76mm")});
    cmbPrinter->setCurrentIndex(-1);
    labels->addWidget(lblTitle, 0, 0, 1, 5, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    labels->addWidget(lblStock, 1, 1);
    labels->addWidget(lblBiller, 1, 2);
    labels->addWidget(lblClass, 1, 3);
    labels->addWidget(namedLabel(panel(), "Label1", "小票格式："), 1, 4);
    labels->addWidget(cmbPrinter, 1, 5);

    ui::FlexGrid &g = *Flex;
    g.setFixedCols(0);
    g.setFixedRows(1);
    g.setRows(1);
    g.setCols(int(std::size(dailyColumns)));
    for (int c = 0; c < g.Cols(); ++c) {
        g.setColKey(c, QString::fromLatin1(dailyColumns[c][0]));
        g.setTextMatrix(0, c, QString::fromUtf8(dailyColumns[c][1]));
        g.setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
    }
    g.setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    g.setCellAlignment(0, 0, 0, g.Cols() - 1, ui::FlexGrid::AlignCenterCenter);
    g.setRowHeight(0, 420);
    g.setRowHeightMin(380);
    g.setExplorerBar(3);
    try {
        module().SetGridFormat(Flex, dailyFormat, false);
    } catch (const Error &e) {
        ui::showError(e);
    }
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

bool frmRp_Syyrbb::runCriteria()
{
    frmRp_Syyrbb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setCriteria(dialog.criteria());
    return true;
}

void frmRp_Syyrbb::setCriteria(const DailyCriteria &c)
{
    m_criteria = c;
    lblClass->setText(QStringLiteral("班次：") + c.ClassName);
    lblDate->setText(QStringLiteral("报表日期：") + reportframe::shortDate(c.FromDate) + QStringLiteral(" 至 ")
                     + reportframe::shortDate(c.ToDate));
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
            if (v.isZero()) continue;
            g.setTextMatrix(row, c, countColumn(key) ? v.toString() : amountText(v));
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

QWidget *frmRp_Syyrbb::openDay(bool modal)
{
    const int row = Flex->Row();
    if (row < 1 || row >= Flex->Rows()) return nullptr;
    const QString day = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FDate")));
    if (day == totalCaption) return nullptr;
    const QDate date = reportframe::dateOfText(day);
    if (!date.isValid()) return nullptr;
    auto *detail = new frmViewQtBill(this);
    detail->Init(date, date, m_criteria.StockName, QString(), QString());
    if (!modal) return detail;
    detail->setWindowModality(Qt::ApplicationModal);
    detail->showReport();
    return detail;
}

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
    ui::FlexGrid &g = *Flex;
    // Nothing listed: no total row to print.
    if (g.Rows() < 2) {
        ui::MsgBox(QStringLiteral("没有数据，不能打印！"), ui::mb::Information);
        return;
    }
    const bool wide = cmbPrinter->currentIndex() == 1;
    const int wLabel = wide ? 14 : 10, wCount = wide ? 10 : 7, wAmount = wide ? 14 : 12;
    const int lineWidth = wLabel + wCount + wAmount;
    const int last = g.Rows() - 1;
    auto cell = [&g, last](const char *key) { return g.TextMatrix(last, g.ColIndex(QString::fromLatin1(key))); };
    auto value = [&g, last](const char *key) { return g.ValueMatrixCurrency(last, g.ColIndex(QString::fromLatin1(key))); };
    auto line = [&](const QString &label, const QString &count, const QString &amount) {
        return label + reportframe::RepeatString(QStringLiteral(" "), wLabel - DisplayWidth(label))
             + reportframe::RepeatString(QStringLiteral(" "), wCount - DisplayWidth(count)) + count
             + reportframe::RepeatString(QStringLiteral(" "), wAmount - DisplayWidth(amount)) + amount;
    };
    auto title = [&](const QString &t) {
        const int space = lineWidth - DisplayWidth(t);
        // Half a column goes to the even neighbour.
        const int n = (space % 2 == 0) ? space / 2 : ((space / 2) % 2 == 0 ? space / 2 : space / 2 + 1);
        const QString dashes = reportframe::RepeatString(QStringLiteral("-"), n);
        return dashes + t + dashes;
    };

    // The two sections read for the printout.
    const reportframe::ReportModule &m = module();
    db::Recordset cashiers;
    cashiers.Open(QStringLiteral("select h.FBillerID, coalesce(u.FUserName, '') as FBiller, sum(h.FSumAmount) as FSumAmount, "
                                 "count(*)::integer as FBillCount from ICStockBill h "
                                 "left join t_User u on u.FUserID = h.FBillerID "
                                 "where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FOutStockID = ? "
                                 "and h.FDate between ? and ? and h.FOutStockID = coalesce((select nullif(b.FStockID, 0) "
                                 "from t_User b where b.FUserID = ?), h.FOutStockID) "
                                 "group by h.FBillerID, u.FUserName order by coalesce(u.FUserName, ''), h.FBillerID"),
                  m.GetConnString(), {m_criteria.StockID, m_criteria.FromDate, m_criteria.ToDate, m.GetUserID()});
    db::Recordset categories;
    categories.Open(QStringLiteral("select coalesce(ic.FGroup1, '') as FGroup1, sum(e.FQty) as FQty, "
                                   "sum(zq_SaleAmount(e.FAmount, e.FOddMentEntry)) as FAmount "
                                   "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID "
                                   "join t_ICItem i on i.FItemID = e.FItemID "
                                   "left join zq_ItemCategory ic on ic.FItemID = i.FItemID "
                                   "left join t_User u on u.FUserID = h.FBillerID "
                                   "where h.FTranType = 99 and coalesce(h.FDeleted, 0) = 0 and h.FOutStockID = ? "
                                   "and h.FDate between ? and ? and h.FOutStockID = coalesce((select nullif(b.FStockID, 0) "
                                   "from t_User b where b.FUserID = ?), h.FOutStockID) "
                                   "and (?::varchar = '(全部)' or coalesce(u.FUserName, '') = ?) "
                                   "group by coalesce(ic.FGroup1, '') order by 1"),
                    m.GetConnString(),
                    {m_criteria.StockID, m_criteria.FromDate, m_criteria.ToDate, m.GetUserID(), m_criteria.Biller,
                     m_criteria.Biller});

    QStringList lines;
    QList<QByteArray> raw;   // escape items by their place in `lines`
    auto esc = [&](QByteArray bytes) {
        raw << bytes;
        lines << QString();
    };
    const QString blank = QStringLiteral(" ");
    esc(QByteArray("\x1b\x33\x0b", 3));
    esc(QByteArray("\x1b\x21\x29", 3));
    lines << QStringLiteral("销售日报表");
    esc(QByteArray("\x1b\x21\x00", 3));
    esc(QByteArray("\x1b\x14", 2));
    esc(QByteArray("\x1b\x33\x28", 3));
    lines << lblDate->text() << QStringLiteral("    ");
    lines << title(QStringLiteral("会员销售情况"))
          << line(QStringLiteral("会员卡销售"), cell("FVipCount"), cell("FVipSaleAmount"))
          << line(QStringLiteral("非会员卡销售"), (value("FBillCount") - value("FVipCount")).toString(),
                  cell("FUnVipSaleAmount"))
          << line(QStringLiteral("为会员节省"), QString(), cell("FVipYh")) << blank;
    lines << title(QStringLiteral("销售情况"))
          << line(QStringLiteral("销售合计"), value("FBillCount").toString(), cell("FSumSale"))
          << line(QStringLiteral("折扣与折让"), QString(), cell("FSumZkAmount"))
          << line(QStringLiteral("应收合计"), QString(), cell("FSumAmount"))
          << line(QStringLiteral("收到现金"), QString(), cell("FGetCash"))
          << line(QStringLiteral("收抵用券"), QString(), cell("FGetDyq"))
          << line(QStringLiteral("刷卡金额"), QString(), cell("FGetBlank"))
          << line(QStringLiteral("欠款金额"), QString(), cell("FQkAmount"))
          << line(QStringLiteral("积分换金额"), QString(), cell("FGetJfAmount")) << blank;
    lines << title(QStringLiteral("退货情况")) << line(QStringLiteral("退货件数"), QString(), value("FThQty").toString())
          << line(QStringLiteral("退货金额"), QString(), cell("FThAmount")) << blank;
    lines << title(QStringLiteral("收银员销售报表"))
          << line(QStringLiteral("收银员"), QStringLiteral("数量"), QStringLiteral("金额"));
    for (; !cashiers.Eof(); cashiers.MoveNext())
        lines << line(cashiers["FBiller"].toString(), cashiers["FBillCount"].toString(),
                      amountText(cashiers["FSumAmount"].toCurrency()));
    lines << blank << title(QStringLiteral("商品分类销售报表"))
          << line(QStringLiteral("类别"), QStringLiteral("数量"), QStringLiteral("金额"));
    for (; !categories.Eof(); categories.MoveNext())
        lines << line(categories["FGroup1"].toString(), categories["FQty"].toCurrency().toString(),
                      amountText(categories["FAmount"].toCurrency()));
    lines << blank
          << QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    esc(QByteArray("\x1b\x4a\x50", 3));

    const QString port = settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Default"),
                                              QStringLiteral("PrintPort"), QStringLiteral("LPT1"));
    print::PortWriter out(port);
    int next = 0;
    for (const QString &l : lines) {
        if (l.isNull())
            out.writeRawLine(raw[next++]);
        else
            out.writeLine(l);
    }
    out.close();
    ui::MsgBox(QStringLiteral("打印完成！"), ui::mb::Information);
}

}  // namespace zq::salereport::Internal
