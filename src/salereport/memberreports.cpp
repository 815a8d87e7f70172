#include "salereport/memberreports.h"

#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "salereport/module.h"
#include "salereport/salewindows.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/waitcursor.h"

#include <functional>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <utility>
#include <vector>

namespace zq::salereport::Internal {

namespace {

QString moneyOf(const db::Field &f) { return f.isNull() ? QString() : amountText(f.toCurrency()); }
QString dateOf(const db::Field &f) { return f.isNull() ? QString() : reportframe::shortDate(f.toDate()); }
QString cellText(const ui::FlexGrid &g, int row, const char *key)
{
    return g.TextMatrix(row, g.ColIndex(QString::fromLatin1(key)));
}

}  // namespace

QWidget *openStatement(const QString &vipNo, int vipId)
{
    auto w = std::make_unique<frmRp_VipDzd>();
    w->Init(vipNo, vipId);
    w->showReport();
    return w.release();
}

// ---- open debts ----

frmRp_VipQkBal::frmRp_VipQkBal(QWidget *parent)
    : ReportWindow(saleModule(), QStringLiteral("frmRp_VipQkBal"), QStringLiteral("会员欠款余额表"),
                   QStringLiteral("frmRp_VipQkBal"), QStringLiteral("会员欠款余额表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"dzd", "查看对帐单"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    nuvTip->setCaption(QStringLiteral("会员欠款余额表"));
    reportframe::FrameOptions frame;
    frame.doubleClickTool = QStringLiteral("dzd");
    setFrameOptions(frame);
    reportframe::layKeyedGrid(module(), *Flex,
            {{"FOrder", "序号"}, {"FVipNo", "会员卡号"}, {"FOwner", "持卡人"}, {"FPhone", "联系电话"},
             {"FAmount", "应收余额"}, {"FEndTradeDate", "最后购买日期"}, {"FEndSettleDate", "最后还款日期"},
             {"FItemID", ""}},
            formatKey(), "FItemID");
}

void frmRp_VipQkBal::FillData()
{
    ui::WaitCursor wait;
    db::Recordset rs;
    rs.Open(QStringLiteral("select v.FVipID as FItemID, v.FVipNo, v.FOwner, v.FPhone, b.FAmount, b.FEndTradeDate, "
                           "b.FEndSettleDate from sp_VipQkBal() b join Vip v on v.FVipID = b.FOrgaID "
                           "where b.FAmount <> 0 order by v.FVipNo, v.FVipID"),
            module().GetConnString());
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    const auto put = std::bind_front(&reportframe::putCell, std::ref(g));
    Currency total;
    int shown = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Currency amount = rs["FAmount"].toCurrency();
        // A balance within a tenth of a cent is settled.
        if (amount.abs() <= Currency::fromString(QStringLiteral("0.001"))) continue;
        const int row = g.Rows();
        g.setRows(row + 1);
        put(row, "FOrder", QString::number(++shown));
        put(row, "FVipNo", rs["FVipNo"].toString());
        put(row, "FOwner", rs["FOwner"].toString());
        put(row, "FPhone", rs["FPhone"].toString());
        put(row, "FAmount", amountText(amount));
        put(row, "FItemID", rs["FItemID"].toString());
        put(row, "FEndTradeDate", dateOf(rs["FEndTradeDate"]));
        put(row, "FEndSettleDate", dateOf(rs["FEndSettleDate"]));
        total += amount;
    }
    if (shown > 0) {
        const int row = g.Rows();
        g.setRows(row + 1);
        g.setTextMatrix(row, 1, QStringLiteral("合计"));
        put(row, "FAmount", amountText(total));
        g.setCellBackColor(row, 0, row, g.Cols() - 1, 0xF4FFFF);
    }
}

void frmRp_VipQkBal::onTool(const QString &key)
{
    if (key == QLatin1String("export")) {
        module().ExportGrid(Flex, nuvTip->Caption());
    } else if (key == QLatin1String("dzd")) {
        const int row = Flex->Row();
        const int id = row >= 1 && row < Flex->Rows() ? qRound(Flex->ValueMatrix(row, Flex->ColIndex(QStringLiteral("FItemID")))) : 0;
        if (id == 0) {
            ui::MsgBox(QStringLiteral("请先在表中选择一个会员的行，再查看对帐单！"), ui::mb::Information);
            return;
        }
        m_statement = openStatement(cellText(*Flex, row, "FVipNo") + cellText(*Flex, row, "FOwner"), id);
    }
}

QString frmRp_VipQkBal::printTitle() const { return nuvTip->Caption(); }
QString frmRp_VipQkBal::exportTitle() const { return nuvTip->Caption(); }
int frmRp_VipQkBal::pageSetColumns() const { return Flex->Cols() - 1; }

// ---- statement ----

frmRp_VipDzd_1::frmRp_VipDzd_1(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    txtFromDate = reportframe::criteriaDateBox(this, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    txtVipNo = new QLineEdit(this);
    txtVipNo->setObjectName(QStringLiteral("txtVipNo"));
    txtOwner = new QLineEdit(this);
    txtOwner->setObjectName(QStringLiteral("txtOwner"));
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("会员卡号："), txtVipNo);
    form->addRow(QStringLiteral("持 卡 人："), txtOwner);
    const reportframe::CriteriaButtons b =
        reportframe::setUpCriteriaDialog(this, QStringLiteral("frmRp_VipDzd_1"), QStringLiteral("会员对帐单"), form, true);
    cmdOK = b.ok;
    cmdExit = b.exit;
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_VipDzd_1::cmdOK_Click);
    connect(txtVipNo, &QLineEdit::editingFinished, this, [this] {
        try {
            txtVipNo_LostFocus();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    // The first member stands ready, so the dialog runs as it opens.
    try {
        db::Recordset first;
        first.Open(QStringLiteral("select FVipNo from Vip where coalesce(FVipNo, '') <> '' order by FVipNo limit 1"),
                   saleModule().GetConnString());
        if (!first.Eof()) {
            txtVipNo->setText(first["FVipNo"].toString());
            txtVipNo_LostFocus();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

QDate frmRp_VipDzd_1::FromDate() const { return txtFromDate->date(); }
QDate frmRp_VipDzd_1::ToDate() const { return txtToDate->date(); }

void frmRp_VipDzd_1::txtVipNo_LostFocus()
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FVipID, FOwner from Vip where FVipNo = ? order by FVipID limit 1"),
            saleModule().GetConnString(), {txtVipNo->text()});
    if (rs.Eof()) {
        txtVipNo->clear();
        txtOwner->clear();
        m_vipId = 0;
        return;
    }
    if (!rs["FOwner"].isNull()) txtOwner->setText(rs["FOwner"].toString());
    m_vipId = rs["FVipID"].toInt();
}

void frmRp_VipDzd_1::cmdOK_Click()
{
    try {
        txtVipNo_LostFocus();
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    if (m_vipId == 0) {
        ui::MsgBox(QStringLiteral("请选择会员！"), ui::mb::Exclamation);
        txtVipNo->setFocus();
        return;
    }
    if (txtToDate->date() < txtFromDate->date()) {
        ui::MsgBox(QStringLiteral("截止日期不能小于起始日期！"), ui::mb::Exclamation);
        txtToDate->setFocus();
        return;
    }
    m_vipNo = txtVipNo->text() + txtOwner->text();
    m_ok = true;
    accept();
}

frmRp_VipDzd::frmRp_VipDzd(QWidget *parent)
    : ReportWindow(saleModule(), QStringLiteral("frmRp_VipDzd"), QStringLiteral("会员销售对帐单"),
                   QStringLiteral("frmRp_VipDzd"), QStringLiteral("销售对帐单"), parent)
{
    addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.gridLeft = 30;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("会员销售对帐单"));
    lblOrga = panelLabel(panel(), "lblOrga", "会员卡号：");
    lblDate = panelLabel(panel(), "lblDate", "查询日期：");
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblOrga, 1, 0);
    labels->addWidget(lblDate, 1, 1);
    reportframe::layKeyedGrid(module(), *Flex,
            {{"FDate", "日期"}, {"FTranType", "单据类型"}, {"FBillNo", "单号"}, {"FProductNo", "货号"},
             {"FName", "品名"}, {"FColorSize", "颜色尺码"}, {"FPrice", "单价"}, {"FAmount", "本单金额"},
             {"FCredit", "本单欠款"}, {"FDebit", "收款金额"}, {"FEndBal", "欠款余额"}, {"FRemark", "备注"},
             {"FInterID", ""}},
            formatKey(), "FInterID");
    // Columns move but never sort: the running balance rests on the order.
    Flex->setExplorerBar(2);
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        try {
            Flex_DblClick();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

void frmRp_VipDzd::Init(const QString &VipNo, int VipID)
{
    const QDate first(module().GetCurYear(), module().GetCurPeriod(), 1);
    if (!first.isValid()) zq::raise(QStringLiteral("当前会计期间设置有误！"));
    setCriteria(first, QDate::currentDate(), VipNo, VipID);
    lblDate->setText(QStringLiteral("查询日期：") + reportframe::shortDate(m_from) + QStringLiteral("～")
                     + reportframe::shortDate(m_to));
}

void frmRp_VipDzd::setCriteria(const QDate &from, const QDate &to, const QString &vipNo, int vipId)
{
    m_from = from;
    m_to = to;
    m_vipNo = vipNo;
    m_vipId = vipId;
    lblOrga->setText(QStringLiteral("会员卡号：") + vipNo);
    lblDate->setText(QStringLiteral("查询日期：") + reportframe::shortDate(from) + QStringLiteral(" ～ ")
                     + reportframe::shortDate(to));
}

void frmRp_VipDzd::firstActivation()
{
    if (m_vipId > 0)
        FillData();
    else if (runCriteria())
        FillData();
}

bool frmRp_VipDzd::runCriteria()
{
    frmRp_VipDzd_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setCriteria(dialog.FromDate(), dialog.ToDate(), dialog.VipNo(), dialog.VipID());
    return true;
}

void frmRp_VipDzd::FillData()
{
    ui::WaitCursor wait;
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from Rp_Dzd(?, ?, ?)"), module().GetConnString(), {m_from, m_to, m_vipId});
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    const auto put = std::bind_front(&reportframe::putCell, std::ref(g));
    Currency balance, amountSum, creditSum, debitSum;
    bool first = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = g.Rows();
        g.setRows(row + 1);
        const QString kind = rs["FTranType"].toString();
        if (first && kind == QStringLiteral("期初欠款")) balance = rs["FEndBal"].toCurrency();
        first = false;
        const Currency credit = rs["FCredit"].toCurrency(), debit = rs["FDebit"].toCurrency();
        balance += credit - debit;
        if (!rs["FDate"].isNull()) put(row, "FDate", reportframe::shortDate(rs["FDate"].toDate()));
        put(row, "FTranType", kind);
        put(row, "FBillNo", rs["FBillNo"].toString());
        put(row, "FProductNo", rs["FProductNo"].toString());
        put(row, "FName", rs["FName"].toString());
        if (!rs["FSize"].isNull())
            put(row, "FColorSize", QStringLiteral("颜色：") + rs["FColor"].toString() + QStringLiteral(" 尺码：")
                                       + rs["FSize"].toString());
        put(row, "FPrice", moneyOf(rs["FPrice"]));
        put(row, "FAmount", moneyOf(rs["FAmount"]));
        if (!credit.isZero()) put(row, "FCredit", amountText(credit));
        if (!debit.isZero()) put(row, "FDebit", amountText(debit));
        put(row, "FEndBal", amountText(balance));
        put(row, "FRemark", rs["FRemark"].toString());
        put(row, "FInterID", rs["FInterID"].toString());
        // Which bill the id is of.
        g.setRowData(row, rs["FBillKind"].toInt());
        if (kind == QStringLiteral("Pos单(小计)")) amountSum += rs["FAmount"].toCurrency();
        creditSum += credit;
        debitSum += debit;
    }
    if (g.Rows() > 1) {
        const int row = g.Rows();
        g.setRows(row + 1);
        put(row, "FTranType", QStringLiteral("合计"));
        put(row, "FCredit", amountText(creditSum));
        put(row, "FDebit", amountText(debitSum));
        put(row, "FAmount", amountText(amountSum));
        put(row, "FEndBal", g.TextMatrix(row - 1, g.ColIndex(QStringLiteral("FEndBal"))));
        g.setCellBackColor(row, 0, row, g.Cols() - 1, 0xF2F9F3);
        g.setRow(1);
        g.setCol(1);
    }
}

void frmRp_VipDzd::Flex_DblClick()
{
    const int row = Flex->Row();
    if (row < 1) return;
    const int id = qRound(Flex->ValueMatrix(row, Flex->ColIndex(QStringLiteral("FInterID"))));
    if (id == 0) return;
    // The kind the statement names: a refund (a negative receipt) is a
    // receipt all the same, whatever stock bill shares its inner id.
    const int kind = Flex->RowData(row).toInt();
    reportframe::viewBill(module(), kind, id);
}

void frmRp_VipDzd::onTool(const QString &key)
{
    if (key == QLatin1String("export")) module().ExportGrid(Flex, lblTitle->text());
}

QStringList frmRp_VipDzd::headerCells() const { return {lblOrga->text(), lblDate->text()}; }
int frmRp_VipDzd::pageSetColumns() const { return Flex->Cols() - 1; }

// ---- settlement detail ----

frmRp_VipSettleMxb_1::frmRp_VipSettleMxb_1(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    txtFromDate = reportframe::criteriaDateBox(this, "txtFromDate");
    txtToDate = reportframe::criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    const reportframe::CriteriaButtons b = reportframe::setUpCriteriaDialog(
        this, QStringLiteral("frmRp_VipSettleMxb_1"), QStringLiteral("会员结欠明细表"), form, true);
    cmdOk = b.ok;
    cmdExit = b.exit;
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (txtToDate->date() < txtFromDate->date()) {
            ui::MsgBox(QStringLiteral("截止日期不能小于起始日期！"), ui::mb::Exclamation);
            txtToDate->setFocus();
            return;
        }
        m_ok = true;
        accept();
    });
}

QDate frmRp_VipSettleMxb_1::FromDate() const { return txtFromDate->date(); }
QDate frmRp_VipSettleMxb_1::ToDate() const { return txtToDate->date(); }

frmRp_VipSettleMxb::frmRp_VipSettleMxb(QWidget *parent)
    : ReportWindow(saleModule(), QStringLiteral("frmRp_VipSettleMxb"), QStringLiteral("会员结欠明细表"),
                   QStringLiteral("frmRp_VipSettleMxb"), QStringLiteral("会员结欠明细表"), parent)
{
    addTools({{"preview", "预览"}, {"print", "打印"}, {"excel", "导出"}, {"pageset", "页面"}, {"refresh", "刷新"},
              {"filter", "过滤"}, {"dzd", "对账单"}, {"exit", "关闭"}});
    reportframe::FrameOptions frame;
    frame.gridLeft = 30;
    frame.doubleClickTool = QStringLiteral("dzd");
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(QStringLiteral("会员结欠明细表"));
    lblDate = panelLabel(panel(), "lblDate", "查询日期：");
    labels->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    reportframe::layKeyedGrid(module(), *Flex,
            {{"FVipNo", "会员卡号"}, {"FOwner", "持卡人"}, {"FBegBal", "期初结欠"}, {"FDebit", "本期结算"},
             {"FCredit", "本期销售"}, {"FEndBal", "期末结欠"}, {"FVipID", ""}},
            formatKey(), "FVipID");
}

void frmRp_VipSettleMxb::setRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    lblDate->setText(QStringLiteral("查询日期：") + reportframe::shortDate(from) + QStringLiteral("～")
                     + reportframe::shortDate(to));
}

bool frmRp_VipSettleMxb::runCriteria()
{
    frmRp_VipSettleMxb_1 dialog(this);
    dialog.exec();
    if (!dialog.Isok()) return false;
    setRange(dialog.FromDate(), dialog.ToDate());
    return true;
}

void frmRp_VipSettleMxb::FillData()
{
    ui::WaitCursor wait;
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from Rp_VipSettleMxb(?, ?)"), module().GetConnString(),
            {m_from.isValid() ? m_from : QDate(1899, 12, 30), m_to.isValid() ? m_to : QDate(1899, 12, 30)});
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    const auto put = std::bind_front(&reportframe::putCell, std::ref(g));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = g.Rows();
        g.setRows(row + 1);
        put(row, "FVipNo", rs["FVipNo"].toString());
        put(row, "FVipID", rs["FVipID"].toString());
        put(row, "FOwner", rs["FOwner"].toString());
        for (const char *k : {"FBegBal", "FCredit", "FDebit", "FEndBal"}) put(row, k, moneyOf(rs[QString::fromLatin1(k)]));
    }
    if (g.Rows() > 1) g.setCellBackColor(g.Rows() - 1, 0, g.Rows() - 1, g.Cols() - 1, 0xC0C0FF);
}

void frmRp_VipSettleMxb::onTool(const QString &key)
{
    if (key == QLatin1String("excel")) {
        module().ExportGrid(Flex, lblTitle->text());
    } else if (key == QLatin1String("dzd")) {
        const int row = Flex->Row();
        if (row < 1) return;
        m_statement = openStatement(cellText(*Flex, row, "FVipNo") + cellText(*Flex, row, "FOwner"),
                                    qRound(Flex->ValueMatrix(row, Flex->ColIndex(QStringLiteral("FVipID")))));
    }
}

QStringList frmRp_VipSettleMxb::headerCells() const { return {lblDate->text(), QString()}; }
int frmRp_VipSettleMxb::pageSetColumns() const { return Flex->Cols() - 1; }

}  // namespace zq::salereport::Internal
